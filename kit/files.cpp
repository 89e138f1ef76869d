// Disks in memory and folders on disk.
#include "kit/files.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "kit/diagnostics.h"

namespace fs = std::filesystem;

namespace kit {

// Reads folders into case-blind disks in memory and writes results back by way of temporary names.
// ReadFolder hands each regular file of a folder to ReadFile and stores the bytes in a FileSet
// under the lower-case name. Both writers build their output under a name from TempBeside and
// rename it into place last, so a failure while writing leaves only the temporary to delete.
// Failures are raised through Fail with a path as the position.
std::string Lower(std::string_view s) {
  std::string out(s);
  // Only A to Z change, so keys do not depend on the locale and bytes above 127 pass through.
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// A name that differs only in case replaces the bytes and the written name alike: MAP.GDT after
// map.gdt leaves one entry, written MAP.GDT.
void FileSet::Put(const std::string& name, std::string bytes) { files_[Lower(name)] = {name, std::move(bytes)}; }

// The pointer leads into the map's own entry: adding other files leaves it valid, removing this
// one does not.
const std::string* FileSet::Find(std::string_view name) const {
  auto it = files_.find(Lower(name));
  return it == files_.end() ? nullptr : &it->second.bytes;
}

void FileSet::Remove(std::string_view name) { files_.erase(Lower(name)); }

std::vector<std::pair<std::string, const std::string*>> FileSet::Files() const {
  std::vector<std::pair<std::string, const std::string*>> out;
  for (const auto& [key, entry] : files_) out.push_back({entry.name, &entry.bytes});
  return out;
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::error_code ec;
  // Missing paths, folders and paths that cannot be examined all give nullopt; problems found
  // after this point throw.
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const auto size = fs::file_size(path, ec);
  if (ec) Fail({path}, "cannot read the file: " + ec.message());
  if (size > kMaxFileBytes) Fail({path}, "the file is " + std::to_string(size) + " bytes long, more than a game's file can be");
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail({path}, "cannot open the file");
  std::string bytes(size_t(size), '\0');
  in.read(bytes.data(), std::streamsize(bytes.size()));
  // Catches a file that shrank after its size was taken.
  if (size_t(in.gcount()) != bytes.size()) Fail({path}, "cannot read the file whole");
  return bytes;
}

FileSet ReadFolder(const std::string& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) Fail({dir}, "not a folder");
  FileSet set;
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    if (++count > 4096) Fail({dir}, "the folder holds more than 4096 files, not a game's disk");
    auto bytes = ReadFile(entry.path().string());
    // A file that vanished since the listing is skipped. Names differing only in case end as one
    // entry, the last one listed.
    if (bytes) set.Put(entry.path().filename().string(), std::move(*bytes));
  }
  if (ec) Fail({dir}, "cannot read the folder: " + ec.message());
  return set;
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

namespace {

// The temporary shares the target's parent because a rename cannot cross file systems; out/disk
// gives out/.disk.kit-PID-NUMBER.
std::string TempBeside(const fs::path& target) {
  std::random_device rd;
  const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  return (parent / ("." + target.filename().string() + ".kit-" + std::to_string(::getpid()) + "-" + std::to_string(rd() % 100000)))
      .string();
}

void WriteBytes(const fs::path& path, const std::string& bytes, const std::string& shown) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Closed before the test, since buffered bytes may fail only when they are flushed.
  out.close();
  if (!out) Fail({shown}, "cannot write " + path.string());
}

}  // namespace

void WriteFolderAtomically(const std::string& out, const std::vector<OutFile>& files) {
  fs::path target(out);
  // "disk/" has an empty last part; dropping the slash puts the temporary beside the folder and
  // not inside it.
  if (target.filename().empty()) target = target.parent_path();
  std::error_code ec;
  if (fs::exists(target, ec) && !fs::is_directory(target, ec)) Fail({out}, "exists and is not a folder");
  const fs::path temp = TempBeside(target);
  try {
    fs::create_directories(temp);
    for (const auto& f : files) {
      const fs::path path = temp / f.name;
      fs::create_directories(path.parent_path());
      WriteBytes(path, f.bytes, out);
      if (f.executable)
        fs::permissions(path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add);
    }
    // A folder cannot be renamed onto one that has files in it, so the existing one steps aside
    // first and is deleted once the new one is in place.
    fs::path old;
    if (fs::exists(target)) {
      old = TempBeside(target);
      fs::rename(target, old);
    }
    fs::rename(temp, target);
    if (!old.empty()) fs::remove_all(old, ec);
  } catch (const fs::filesystem_error& e) {
    fs::remove_all(temp, ec);
    Fail({out}, std::string("cannot write the folder: ") + e.code().message());
  } catch (...) {
    // Errors from WriteBytes already name the output, so they pass on unchanged after the
    // clean-up.
    fs::remove_all(temp, ec);
    throw;
  }
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string temp = TempBeside(fs::path(path));
  try {
    WriteBytes(temp, bytes, path);
    // For a single file the rename replaces an existing one in one step, so nothing has to step
    // aside.
    fs::rename(temp, path);
  } catch (const fs::filesystem_error& e) {
    std::error_code ec;
    fs::remove(temp, ec);
    Fail({path}, std::string("cannot write the file: ") + e.code().message());
  } catch (...) {
    std::error_code ec;
    fs::remove(temp, ec);
    throw;
  }
}

}  // namespace kit
