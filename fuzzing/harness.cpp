// The table of harnesses and what they share.
#include "fuzzing/harness.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fuzzing {

// The table is built on the first call and lives until exit, so the pointers FindHarness returns
// into it stay valid. Entries that share an init rely on it returning early once its work folder
// is set.
const std::vector<Harness>& Harnesses() {
  static const std::vector<Harness> table = {
      {"item_set", InitGameFiles, RunItemSet},
      {"verbs_ptx", InitGameFiles, RunVerbsPtx},
      {"items_ctx", InitGameFiles, RunItemsCtx},
      {"chats_ctx", InitGameFiles, RunChatsCtx},
      {"get_gdt", InitGameFiles, RunGetGdt},
      {"places_ctx", InitGameFiles, RunPlacesCtx},
      {"lim_gdt", InitGameFiles, RunLimGdt},
      {"menu_set", InitGameFiles, RunMenuSet},
      {"act_set", InitGameFiles, RunActSet},
      {"fate_004_gdt", InitGameFiles, RunFate004Gdt},
      {"cross_set", InitGameFiles, RunCrossSet},
      {"map_gdt", InitGameFiles, RunMapGdt},
      {"location_picture", InitGameFiles, RunLocationPicture},
      {"fate_001_gdt", InitGameFiles, RunFate001Gdt},
      {"fate_003_gdt", InitGameFiles, RunFate003Gdt},
      {"sign_img", InitGameFiles, RunSignImg},
      {"title_img", InitGameFiles, RunTitleImg},
      {"logo_img", InitGameFiles, RunLogoImg},
      {"guys_img", InitGameFiles, RunGuysImg},
      {"outro_ctx", InitGameFiles, RunOutroCtx},
      {"game_ini", InitGameFiles, RunGameIni},
      {"story_file", InitGameFiles, RunStoryFile},
      {"story_directory", InitGameFiles, RunStoryDirectory},
      {"presentation", InitPresentation, RunPresentation},
      {"input_script", InitInputScript, RunInputScript},
      {"kit_source", InitKit, RunKitSource},
      {"kit_png", InitKit, RunKitPng},
      {"kit_unpack", InitKit, RunKitUnpack},
  };
  return table;
}

// Compares the text of the names exactly and gives null when none matches; LLVMFuzzerInitialize
// aborts on that.
const Harness* FindHarness(const std::string& name) {
  for (const auto& h : Harnesses())
    if (name == h.name) return &h;
  return nullptr;
}

// abort skips the atexit handlers, so the work folders stay on disk after a failure.
void Broken(const std::string& what) {
  std::fprintf(stderr, "fuzzing: broken: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

namespace {

std::vector<std::string>& WorkFolders() {
  static std::vector<std::string> folders;
  return folders;
}

void RemoveWorkFolders() {
  // The harnesses enter their work folders, so the process steps out before deleting them; if it
  // cannot, nothing is removed.
  if (chdir("/") != 0) return;
  for (const auto& folder : WorkFolders()) std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace

std::string MakeWorkFolder(const std::string& what) {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. With TMPDIR=/var/tmp and "kit" the pattern is
  // /var/tmp/morvane-fuzz-kit-XXXXXX.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvane-fuzz-" + what + "-XXXXXX";
  // mkdtemp overwrites the six X's in place, so from here on pattern holds the real folder's path.
  if (!mkdtemp(pattern.data())) Broken("cannot make a work folder");
  // Calling WorkFolders() before atexit constructs the list first; exit unwinds in reverse, so the
  // handler runs while the list still exists. The emptiness test registers it once.
  if (WorkFolders().empty()) std::atexit(RemoveWorkFolders);
  WorkFolders().push_back(pattern);
  return pattern;
}

void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  // A failed open also leaves the stream in a failed state, so this one test covers opening and
  // writing.
  if (!out) Broken("cannot write " + path);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  WriteBytes(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // RunKitSource compares against this exact text to delete a file that the source did not have,
  // so both must change together.
  if (!in) return "<missing>";
  std::stringstream s;
  // An empty file inserts nothing and sets the fail bit on s, yet str() still returns an empty
  // string, distinct from the missing marker.
  s << in.rdbuf();
  return s.str();
}

}  // namespace fuzzing
