// The game as a web page: a folder that any static web server can serve, with the browser
// build's page program (taken from a site that ./web built), the page titled after the
// game, and the game's files packed beside it as game.tar (a plain ustar archive, which
// the page unpacks into the browser's storage).
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "engine/world/identity.h"
#include "kit/cli/commands.h"
#include "kit/output/web.h"
#include "kit/source/diagnostics.h"
#include "kit/source/files.h"
#include "platform/codepage.h"

namespace kit {
namespace {

// What the site takes from the browser build as it is; index.html gets the title.
const char* const kPageProgram[] = {"morvane.js", "morvane.wasm", "page.js", "page.css"};
constexpr int kTarBlock = 512;

std::string EscapedHtml(const std::string& text) {
  std::string html;
  for (char c : text) {
    if (c == '&') html += "&amp;";
    else if (c == '<') html += "&lt;";
    else if (c == '>') html += "&gt;";
    else if (c == '"') html += "&quot;";
    else html += c;
  }
  return html;
}

// A number in octal, right-aligned in width - 1 digits and a NUL, as ustar has it.
void PutOctal(std::string& header, size_t at, size_t width, uint64_t value) {
  for (size_t i = width - 1; i-- > 0; value >>= 3) header[at + i] = char('0' + (value & 7));
}

// One file's header block: the name, mode 644, the size, the rest zero or fixed.
std::string TarHeader(const std::string& name, size_t size) {
  std::string header(kTarBlock, '\0');
  header.replace(0, name.size(), name);
  PutOctal(header, 100, 8, 0644);
  PutOctal(header, 108, 8, 0);
  PutOctal(header, 116, 8, 0);
  PutOctal(header, 124, 12, size);
  PutOctal(header, 136, 12, 0);
  header[156] = '0';
  header.replace(257, 8, std::string("ustar\0" "00", 8));
  // The check sum counts its own field as blanks.
  header.replace(148, 8, 8, ' ');
  unsigned sum = 0;
  for (unsigned char c : header) sum += c;
  PutOctal(header, 148, 7, sum);
  return header;
}

}  // namespace

std::string TarOf(const FileSet& disk, const std::string& diskDir) {
  std::string tar;
  for (const auto& [name, bytes] : disk.Files()) {
    if (name.size() > 100) Fail({JoinPath(diskDir, name)}, "a file name longer than 100 characters");
    tar += TarHeader(name, bytes->size());
    tar += *bytes;
    tar.append((kTarBlock - bytes->size() % kTarBlock) % kTarBlock, '\0');
  }
  tar.append(2 * kTarBlock, '\0');  // the archive's end
  return tar;
}

int WebCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;
  std::string error;
  if (!SplitArgs(args, {"--force"}, {"--title", "--engine"}, positional, options, error)) return Usage(err, error);
  if (positional.size() != 2) return Usage(err, "web takes DISK and OUT");
  std::string title, engine = WebEngineFolder();
  for (const auto& [name, value] : options)
    if (name != "--force") (name == "--title" ? title : engine) = value;

  // Only the game's own files go into game.tar: no saved story, no note beside the game,
  // nothing a link leads to outside the disk.
  LeftOut leftOut;
  const FileSet disk = ReadFolder(positional[0], &leftOut);
  if (disk.Files().empty()) Fail({positional[0]}, "the disk holds no files");
  // Without --title the page is titled by the game's name (GAME.INI), as korvex's window is.
  if (title.empty()) {
    const std::string* identity = disk.Find(world::kIdentityFile);
    title = platform::KamenickyToUtf8(identity ? world::ParseIdentity(*identity).name : world::DefaultIdentity().name);
  }
  std::vector<OutFile> files;
  auto page = [&](const std::string& name) {
    auto bytes = ReadFile(JoinPath(engine, name));
    if (!bytes) Fail({JoinPath(engine, name)}, "the browser build is missing (run ./web, or name a built site with --engine)");
    return std::move(*bytes);
  };
  for (const char* name : kPageProgram) files.push_back({name, page(name), false});
  std::string index = page("index.html");
  const size_t open = index.find("<title>"), close = index.find("</title>");
  if (open == std::string::npos || close < open) Fail({JoinPath(engine, "index.html")}, "the page has no <title>");
  index.replace(open + 7, close - open - 7, EscapedHtml(title));
  files.push_back({"index.html", std::move(index), false});
  files.push_back({"game.tar", TarOf(disk, positional[0]), false});
  // The site holds exactly these files, no marker: the folder is web's own when it holds
  // nothing else.
  WriteFolderAtomically(positional[1], files,
                        {"web", {{"the disk folder", positional[0]}, {"the page program's site", engine}},
                         HasOption(options, "--force"), false});
  if (!leftOut.Empty()) std::fprintf(out, "%s\n", leftOut.Line().c_str());
  std::fprintf(out, "wrote the web site %s: %zu game files in game.tar, the page program from %s\n",
               positional[1].c_str(), disk.Files().size(), engine.c_str());
  return kExitOk;
}

}  // namespace kit
