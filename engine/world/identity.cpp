// The game's identity file.
#include "engine/world/identity.h"

#include <vector>

#include "platform/dosfile.h"

namespace world {
namespace {

// Built from the defaults on first use, so Identity() called before LoadIdentity() already returns
// usable texts.
GameIdentity& Current() {
  static GameIdentity identity = DefaultIdentity();
  return identity;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

// The initializers follow the field order of GameIdentity. Accented letters are code page bytes; a
// hex digit right after such an escape would be read as part of it.
GameIdentity DefaultIdentity() {
  // "Torvina: Brok jistě králem!", "Získá Brok Brokík ruku princezny?"
  return {"Torvina", "Torvina: Brok jist\x88 kr\xA0lem!", "Z\xA1sk\xA0 Brok Brok\xA1k ruku princezny?",
          "Sbohem, Torvina!"};
}

GameIdentity ParseIdentity(std::string_view bytes) {
  GameIdentity identity = DefaultIdentity();
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // A last line without a line feed is still parsed: find gives npos, substr takes the rest, and
    // the emptied view ends the loop.
    bytes = end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view bare = Trimmed(line);
    // Section headers are skipped unchecked, so keys count under any section.
    if (bare.empty() || bare[0] == ';' || bare[0] == '#' || bare[0] == '[') continue;
    // Only the first '=' splits: "name=A=B" gives the value "A=B".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = Trimmed(line.substr(0, equals));
    // The value is kept as written (a banner may start with blanks), the line end aside.
    const std::string value(line.substr(equals + 1));
    // Keys match by exact case; a repeated key's last value wins, and an empty value replaces the
    // default.
    if (key == "name")
      identity.name = value;
    else if (key == "banner")
      identity.banner = value;
    else if (key == "caption")
      identity.caption = value;
    else if (key == "farewell")
      identity.farewell = value;
  }
  return identity;
}

// Values are written unescaped, so one holding a line feed would not read back whole.
std::string IdentityFileBytes(const GameIdentity& identity) {
  return "[game]\r\nname=" + identity.name + "\r\nbanner=" + identity.banner + "\r\ncaption=" + identity.caption +
         "\r\nfarewell=" + identity.farewell + "\r\n";
}

void LoadIdentity() {
  GameIdentity& identity = Current();
  // Reset first, so a repeated call without the file drops the texts loaded earlier.
  identity = DefaultIdentity();
  if (!platform::dos::IsOrdinaryFile(kIdentityFile)) return;
  platform::dos::File file;
  file.Reset(kIdentityFile);
  std::vector<char> bytes(kIdentityFileLimit);
  // Shrinks the buffer to the count read, so no zero padding reaches the parser.
  bytes.resize(file.BlockRead(bytes.data(), uint32_t(bytes.size())));
  file.Close();
  identity = ParseIdentity(std::string_view(bytes.data(), bytes.size()));
}

const GameIdentity& Identity() { return Current(); }

}  // namespace world
