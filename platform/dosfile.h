// The DOS file services on a POSIX system: drives mapped to host directories, names
// matched without regard to case, byte and record files, text files with the DOS line
// rules, and the numbered input/output errors that end a program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

// ---- numbered input/output errors ----

// Where console lines go (Kamenický bytes, no line end). The host installs one that writes
// the text screen and stdout; with none, the line goes to stdout in UTF-8.
void SetConsoleSink(void (*sink)(std::string_view kamenickyLine));

// Ends the program with a numbered error: one console line
//   Runtime error <code>: <meaning> (<what> "<name>")
// then ProgramEnd{code}. The name is the one the program gave, in Kamenický.
[[noreturn]] void FailIo(int code, std::string_view what, std::string_view dosName);

// ---- drives and directories ----

// Forgets the current drive and directories: the program is back at its start location,
// the process's working directory as it is now. A program run starts here.
void ResetLocation();

bool DriveExists(char letter);
// Makes the drive current, in the directory it last had (its root at first). False, and
// nothing changes, when the drive does not exist.
bool SetDrive(char letter);
// The current drive's letter; 0 at the start location, which lies on no drive.
char CurrentDrive();
// The host directory of the current drive and directory.
std::string CurrentHostDir();

// Changes the current directory; a path with a drive letter makes that drive current too.
// Returns 0, or 3 when the directory does not exist.
int TryChDir(std::string_view path);
void ChDir(std::string_view path);  // FailIo 3 on failure
// Creates a directory. Returns 0; 5 when it exists (in any letter case) or cannot be
// created; 3 when its parent directory is missing.
int TryMkDir(std::string_view path);
void MkDir(std::string_view path);  // FailIo with the code of TryMkDir

// Deletes an ordinary file (Pascal's Erase). Returns 0; 2 when there is no such file; 3
// when its directory is missing; 5 when it is a directory or cannot be deleted.
int TryErase(std::string_view name);

// The host path of a DOS path, each name matched without regard to case: an exact match
// wins, else the first case-insensitive match in sorted order, else the name as given.
// Empty when the path's drive does not exist, or when a symbolic link would take a path
// on a drive out of that drive's directory.
std::string HostPath(std::string_view dosPath);

struct DriveSpace {
  uint64_t totalBytes = 0;
  uint64_t freeBytes = 0;
};
// The size of the file system holding the drive's directory and what it has available
// to the user, the latter at most MORVANE_DRIVE_<X>_FREE_KB KB. False for a drive that
// does not exist.
bool GetDriveSpace(char letter, DriveSpace& space);

// An ordinary file of that name exists (not a directory). A name with * or ? in its last
// part matches when an ordinary file fits the pattern; opening it then fails.
bool IsOrdinaryFile(std::string_view name);

// Gives the file toDos the permission bits of fromDos (the installer keeps the programs'
// executable bits). False when either file is missing or the change fails.
bool CopyModeBits(std::string_view fromDos, std::string_view toDos);

// ---- files ----

// A byte or record file, as Pascal's untyped and typed files: positions and counts are in
// records. Only an ordinary file opens for reading (anything else: error 5). Files created
// get mode 0644; a read-only file is not written (error 5). Every failure ends the program
// with FailIo.
class File {
 public:
  File() = default;
  ~File();  // closes silently
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  void Reset(std::string_view name, uint32_t recordSize = 1);    // open for reading
  void Rewrite(std::string_view name, uint32_t recordSize = 1);  // create or truncate
  void Read(void* buffer, uint32_t records);               // FailIo 100 when short
  uint32_t BlockRead(void* buffer, uint32_t records);      // whole records that arrived
  void Write(const void* buffer, uint32_t records);        // FailIo 101 when short
  uint32_t BlockWrite(const void* buffer, uint32_t records);  // records written (disk full: fewer)
  void Seek(uint32_t record);
  uint64_t Size();  // in whole records
  bool Eof();
  void Flush();  // to the disk
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Puts a finished file in place of finalName (any letter case), replacing it in one
  // step: a save is written beside, flushed, then moved over the old one.
  static void ReplaceFile(std::string_view tempName, std::string_view finalName);
  // Writes a whole file so that a failure never costs the old one: the bytes go to a new
  // file beside it (a name of its own ending in ".new", created so that it is never an
  // existing file or a link), are flushed to the disk and only then renamed over it; then
  // the folder is flushed. The replaced file's permission bits are kept; a read-only one
  // is refused with 5. A failure ends the program with its numbered error naming the file
  // (not the one beside it, which is removed on the way out; a failed flush of the folder
  // after the rename is 101 with the new file in place).
  static void WriteWhole(std::string_view name, const void* bytes, uint32_t size);

 private:
  void RequireOpen(std::string_view what) const;  // FailIo 103 when closed
  void CloseSilently();

  int fd_ = -1;
  uint32_t recordSize_ = 1;
  std::string name_;  // as the program gave it, for the error messages
};

// An advisory lock (flock) on a file, for programs that read a file and write it back in
// turn, each changing only its own part: while one holds it, the others' locks wait. It is
// taken on the file the name stands for now (a file created empty when there is none, and
// removed again if it is still empty when the lock goes without anything written); a
// writer that replaces the file (File::WriteWhole) under the lock hands the lock on with
// it, since a waiting lock that finds its file replaced takes the new one. A name that is
// not an ordinary file (a link, a directory, a device) gives no lock, and the program
// goes on without one.
class FileLock {
 public:
  explicit FileLock(std::string_view name);  // waits for the lock
  ~FileLock();                               // lets it go
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  bool created_ = false;  // the file was made empty for the lock
  std::string host_;
};

// A text file of lines: reading ends a line at CR LF, LF or a lone CR; a Ctrl-Z byte
// (26) ends the text, and so do the first 64 MB; past the end every line reads empty.
// Writing ends lines with CR LF.
class TextFile {
 public:
  TextFile() = default;
  ~TextFile();  // writes what is buffered and closes, silently
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void Reset(std::string_view name);
  void Rewrite(std::string_view name);
  bool Eof();  // nothing left before the end or a Ctrl-Z
  // One line; characters beyond capacity are cut and the rest of the line skipped.
  std::string ReadLine(size_t capacity = 255);
  // A decimal number from the current line, after leading blanks; the rest of the line is
  // skipped. FailIo 106 when the line holds no number; 0 when the text has ended.
  int32_t ReadInt();
  void WriteLine(std::string_view line);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  enum class Mode { Closed, Input, Output };
  void Require(Mode mode, std::string_view what);  // FailIo 103, 104 or 105 otherwise
  int Peek();  // the next byte, or -1 at the end of the file
  bool FlushOutput();  // writes the buffered lines; false when not all went out
  void CloseSilently();

  int fd_ = -1;
  Mode mode_ = Mode::Closed;
  std::string name_;
  std::vector<char> buffer_;
  size_t pos_ = 0;      // next byte of buffer_ to read
  bool atEnd_ = false;  // the last read found the end of the file
  uint64_t readLeft_ = 0;  // bytes the reader may still take from the file
};

// A whole decimal number with optional sign, blanks allowed before and after.
bool TryParseInt(std::string_view text, int32_t& value);

}  // namespace platform::dos
