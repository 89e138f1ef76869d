// The game's own name and the texts that name it: the window's title, the console banner's
// first line, the title screen's caption and the farewell. A game may carry them in the
// optional file GAME.INI beside its data files; without it (or for a key it leaves out)
// each is the engine's own text.
//
// GAME.INI is Kamenický text, lines ended by CR LF:
//   [game]
//   name=Torvina
//   banner=Torvina: Brok jistě králem!
//   caption=Získá Brok Brokík ruku princezny?
//   farewell=Sbohem, Torvina!
// Lines starting with ';' or '#', blank lines and unknown keys are passed over.
#pragma once

#include <string>
#include <string_view>

namespace world {

inline constexpr const char* kIdentityFile = "GAME.INI";
inline constexpr size_t kIdentityFileLimit = 4096;  // larger files are read this far

// The lengths the screens give each text, in characters (bytes of the code page).
inline constexpr size_t kMaxNameLength = 40;         // the window's title
inline constexpr size_t kMaxConsoleLineLength = 79;  // a console line without wrapping
// The caption is centred on the title screen's 640 columns at this text size.
inline constexpr int kCaptionTextSize = 5, kCaptionRoom = 640;

struct GameIdentity {
  std::string name;  // Kamenický, like the others
  std::string banner;
  std::string caption;
  std::string farewell;
};

// The engine's own texts, those of a disk without GAME.INI.
GameIdentity DefaultIdentity();

// The identity a file's bytes give (every key it lacks keeps its default).
GameIdentity ParseIdentity(std::string_view bytes);
// The file's bytes for an identity: every key, in the order above.
std::string IdentityFileBytes(const GameIdentity& identity);

// Reads GAME.INI through the DOS file services when the current directory has it; a
// missing file gives the defaults. The result is kept for the screens.
void LoadIdentity();
const GameIdentity& Identity();

}  // namespace world
