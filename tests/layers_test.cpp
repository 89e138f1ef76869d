// The layers hold: every #include of the tree goes from a folder to one that its rules
// allow (ARCHITECTURE.md), SDL stays inside the window's backend, and nothing above the
// platform reaches POSIX.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The layer a file or an included header belongs to: its folder from the source root,
// except that the engine's leaf headers are layers of their own and the programs' mains
// (engine/main.cpp, presenter/main.cpp, installer/main.cpp) are the programs, which pick
// their backend.
std::string LayerOf(const std::string& path) {
  if (path == "engine/layout.h" || path == "engine/colours.h") return path;
  if (path == "engine/main.cpp" || path == "presenter/main.cpp" || path == "installer/main.cpp") return "main";
  // The kit's folders are one layer, but for the studio's server, which only the command
  // line starts, and the command line.
  if (path.rfind("kit/studio/", 0) == 0) return "kit/studio";
  if (path.rfind("kit/cli/", 0) == 0) return "kit/cli";
  if (path.rfind("kit/", 0) == 0) return "kit";
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

const std::set<std::string> kEngineBelowCore = {"engine/world",    "engine/board",   "engine/action",
                                                "engine/screens",  "engine/stories", "engine/layout.h",
                                                "engine/colours.h"};

// Which layers each layer may include. A layer missing here is code that only tests,
// measures or builds the rest (tests, bench, fuzzing, tools) and may reach everything.
const std::map<std::string, std::set<std::string>>& AllowedLayers() {
  static const std::map<std::string, std::set<std::string>> allowed = [] {
    std::map<std::string, std::set<std::string>> a;
    a["platform"] = {"platform", "platform/headless"};  // the test host is part of the core
    a["platform/headless"] = {"platform", "platform/headless"};
    a["platform/display"] = {"platform", "platform/display"};
    a["platform/sdl"] = {"platform", "platform/display", "platform/sdl"};
    a["platform/terminal"] = {"platform", "platform/terminal"};
    a["platform/web"] = {"platform", "platform/display", "platform/web"};
    a["common"] = {"platform", "common"};
    // The leaves: the geometry includes nothing, the colours only the graphics library.
    a["engine/layout.h"] = {};
    a["engine/colours.h"] = {"common"};
    const std::set<std::string> base = {"platform", "common", "engine/layout.h", "engine/colours.h"};
    a["engine/world"] = base;
    a["engine/world"].insert("engine/world");
    a["engine/board"] = a["engine/world"];
    a["engine/board"].insert("engine/board");
    // Commands, the screens and the stories call each other the way the game's operations do.
    for (const char* middle : {"engine/action", "engine/screens", "engine/stories"}) {
      a[middle] = base;
      a[middle].insert(kEngineBelowCore.begin(), kEngineBelowCore.end());
    }
    a["engine/core"] = a["engine/action"];
    a["engine/core"].insert("engine/core");
    a["presenter"] = {"platform", "common", "presenter"};
    a["installer"] = {"platform", "installer"};
    a["main"] = {"platform", "platform/sdl", "platform/terminal", "engine/core", "presenter", "installer"};
    a["kit"] = a["engine/core"];
    a["kit"].insert({"kit", "kit/cli", "installer"});  // the distribution's list of files
    // The studio's server (and its HTTP library) is the command line's alone.
    a["kit/cli"] = a["kit"];
    a["kit/cli"].insert("kit/studio");
    a["kit/studio"] = a["kit/cli"];
    a["webpage"] = {"platform", "platform/headless", "platform/web", "common", "engine/core", "presenter", "webpage"};
    return a;
  }();
  return allowed;
}

// The system headers that only the platform may use: the window's library, and POSIX.
bool IsPlatformOnlySystemHeader(const std::string& header) {
  static const std::regex posix(R"(^(unistd|fcntl|dirent|poll|signal|termios|pwd|dlfcn)\.h$|^sys/)");
  return header.rfind("SDL", 0) == 0 || header.rfind("X11/", 0) == 0 || std::regex_search(header, posix);
}

// The forbidden edges of one file's text: "FILE:LINE: includes HEADER (LAYER may not)".
std::vector<std::string> ForbiddenIncludes(const std::string& path, const std::string& text) {
  std::vector<std::string> found;
  const std::string layer = LayerOf(path);
  const auto rules = AllowedLayers().find(layer);
  if (rules == AllowedLayers().end()) return found;
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::smatch m;
    if (!std::regex_search(line, m, include)) continue;
    const std::string header = m[2];
    bool bad = false;
    if (m[1] == "<") {
      const bool sdl = header.rfind("SDL", 0) == 0 || header.rfind("X11/", 0) == 0;
      bad = IsPlatformOnlySystemHeader(header) &&
            (sdl ? layer != "platform/sdl" : layer.rfind("platform", 0) != 0 && layer.rfind("kit", 0) != 0);
    } else {
      bad = !rules->second.count(LayerOf(header));
    }
    if (bad) found.push_back(path + ":" + std::to_string(number) + ": includes " + header + " (" + layer + " may not)");
  }
  return found;
}

TEST(Layers, ACheckerFindsAPlantedForbiddenInclude) {
  struct Case {
    const char* path;
    const char* text;
    bool forbidden;
  } cases[] = {
      {"engine/world/world.cpp", "#include \"engine/core/flow.h\"\n", true},  // the bottom uses the top
      {"engine/action/fate.cpp", "#include \"engine/core/flow.h\"\n", true},
      {"engine/screens/title.cpp", "  #  include \"platform/sdl/sdl_backend.h\"\n", true},
      {"common/graph.cpp", "#include \"engine/world/world.h\"\n", true},
      {"installer/dialogue.cpp", "#include <SDL.h>\n", true},
      {"engine/stories/story_io.cpp", "#include <unistd.h>\n", true},
      {"platform/host.cpp", "#include \"common/graph.h\"\n", true},
      {"kit/build.cpp", "#include \"platform/sdl/speaker.h\"\n", true},
      {"kit/source/build.cpp", "#include \"kit/studio/server.h\"\n", true},
      {"kit/cli/studio_command.cpp", "#include \"kit/studio/server.h\"\n#include <poll.h>\n", false},
      {"engine/action/fate.cpp", "#include \"engine/board/board.h\"\n#include \"engine/layout.h\"\n", false},
      {"engine/world/world.cpp", "#include \"engine/colours.h\"\n", false},
      {"engine/colours.h", "#include \"common/graph.h\"\n", false},
      {"engine/colours.h", "#include \"engine/screens/play_screen.h\"\n", true},  // a leaf uses nothing above it
      {"engine/layout.h", "#include \"common/graph.h\"\n", true},
      {"engine/core/korvex.cpp", "#include \"engine/stories/stories.h\"\n", false},
      {"platform/sdl/speaker.cpp", "#include <SDL.h>\n#include <unistd.h>\n", false},
      {"kit/files.cpp", "#include <sys/stat.h>\n#include \"engine/world/formats.h\"\n", false},
      {"engine/main.cpp", "#include \"platform/sdl/sdl_backend.h\"\n", false},
      {"tests/anything_test.cpp", "#include \"platform/sdl/speaker.h\"\n", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ForbiddenIncludes(c.path, c.text).empty(), !c.forbidden) << c.path << ": " << c.text;
}

TEST(Layers, EveryIncludeOfTheTreeIsAllowed) {
  const fs::path root = MORVANE_SOURCE_DIR;
  std::vector<std::string> found;
  int files = 0;
  for (const char* top : {"platform", "common", "engine", "presenter", "installer", "kit", "webpage"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const auto bad = ForbiddenIncludes(entry.path().lexically_relative(root).generic_string(), text.str());
      found.insert(found.end(), bad.begin(), bad.end());
      ++files;
    }
  }
  EXPECT_GT(files, 100);
  for (const auto& line : found) ADD_FAILURE() << line;
}

}  // namespace
