// The files of a game source as the studio serves them: every path a request names is
// checked to stay inside the source folder (relative, no "..", no hidden part, and once
// links are resolved still inside), and every write is atomic.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kit::studio {

// A request the studio refuses: the HTTP status and a plain sentence.
struct ApiError : std::runtime_error {
  int status;
  ApiError(int code, const std::string& message) : std::runtime_error(message), status(code) {}
};

// A quoted ETag of bytes ("\"16 hex digits\"").
std::string ETagOf(const std::string& bytes);

class SourceFiles {
 public:
  // root: the source folder (made absolute and resolved here).
  explicit SourceFiles(const std::string& root);
  const std::string& Root() const { return root_; }

  // The files below the folder, relative, sorted; hidden names and backups (name~) left
  // out, links that lead out of the folder (or to folders) not followed.
  std::vector<std::string> List() const;
  // The absolute real path of a file the request names (it need not exist); ApiError 400
  // for a path that is empty, absolute, has a "..", "." or hidden part or a backup's
  // name, or resolves outside the folder.
  std::string Resolve(const std::string& relative) const;
  // nullopt when the file is missing.
  std::optional<std::string> Read(const std::string& relative) const;
  // Writes through a temporary file in the same folder (created exclusively, written,
  // flushed to the disk), renamed over the file; makes missing folders. Returns the ETag.
  std::string Write(const std::string& relative, const std::string& bytes) const;
  // False when there was no such file.
  bool Remove(const std::string& relative) const;

 private:
  std::string root_;
};

}  // namespace kit::studio
