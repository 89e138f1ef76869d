// Small host-side helpers that are not DOS services: the one writer of whole files (the
// saves of the DOS file services, screenshots, text dumps), the flushes it makes, and how
// near two names are (for "did you mean").
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// ---- whole files, written so that no one ever sees half of one ----

// The step of a whole-file write that failed.
enum class WriteStep { Create, Write, Flush, Close, Rename, FlushFolder };

struct WholeFileError {
  int error = 0;  // the errno value; 0: written
  WriteStep step = WriteStep::Create;
};

struct WholeFileWay {
  uint32_t mode = 0644;  // the new file's permission bits
  bool useUmask = true;  // the process's umask takes bits off them (the DOS saves: exactly mode)
  bool replace = true;   // false: a name that is taken, by anything (a link too), is left alone (EEXIST)
};

// Writes bytes as the whole file at path. They go to a new file beside it, under a name of
// its own ending in ".new" that is created exclusively (never an existing file, never
// through a link planted in the folder), are flushed to the disk, and only then renamed
// to path: a reader sees the old file or the whole new one, a failure costs nothing but
// the file beside, which is removed. What stands at path is replaced (a link itself, never
// the file it points to) or, without way.replace, kept. Then the folder is flushed; a
// failure there (FlushFolder) leaves the new file in place.
WholeFileError WriteWholeFileSafely(const std::string& path, const void* bytes, size_t size, const WholeFileWay& way);

// The same as a plain answer: false when the file is not in place.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

// Writes bytes as a new file under the first of nameFor(1) .. nameFor(count) that names
// nothing at all (a dangling link counts as taken and is never written through) and that
// no one else takes meanwhile. The name used, or "" when none was free or the write failed.
std::string WriteWholeFileAtFreeName(const std::function<std::string(int)>& nameFor, int count, std::string_view bytes);

// fsync that a signal does not cut short; a device or a file system that cannot sync is
// no failure of the data.
bool SyncToDisk(int fd);
// Makes a rename in the folder of path durable; false when the folder's flush failed. A
// folder that cannot be opened (no read permission) is left to the system.
bool SyncFolderOf(const std::string& path);

// How many single-character insertions, deletions and changes turn a into b.
size_t EditDistance(std::string_view a, std::string_view b);

}  // namespace platform
