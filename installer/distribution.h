// The distribution disk: the 45 files install copies, in its order and the case of its
// list. The installer copies them; the kit's dist writes exactly these (and install).
#pragma once

#include <array>
#include <string_view>

namespace installer {

inline constexpr int kFileCount = 45;

inline constexpr std::array<std::string_view, kFileCount> kDistributionFiles = {
    "MORVANE.FAQ",  "README.TXT",   "ACT.SET",      "CHATS.CTX",    "CROSS.SET",    "KORVEX.EXE",   "FATE_001.GDT",
    "FATE_003.GDT", "FATE_004.GDT", "GET.GDT",      "GUYS.IMG",     "HOOD_000.LIM", "HOOD_001.LIM", "HOOD_002.LIM",
    "HOOD_003.LIM", "HOOD_004.LIM", "HOOD_005.LIM", "HOOD_006.LIM", "HOOD_007.LIM", "HOOD_008.LIM", "HOOD_009.LIM",
    "HOOD_010.LIM", "HOOD_011.LIM", "HOOD_012.LIM", "HOOD_013.LIM", "HOOD_014.LIM", "HOOD_015.LIM", "HOOD_016.LIM",
    "HOOD_017.LIM", "HOOD_018.LIM", "HOOD_019.LIM", "ITEM.SET",     "ITEMS.CTX",    "LIM.GDT",      "LOGO.IMG",
    "MAP.GDT",      "MENU.SET",     "OUTRO.CTX",    "PLACES.CTX",   "SIGN.IMG",     "TITLE.IMG",    "VERBS.PTX",
    "!TORVINA.BAT", "TELLAR2.EXE",  "INTRO.PTX",
};

// The game's identity (its name and the texts that name it, read by korvex): not on the
// list, since a game without one is whole; copied after the list when the distribution
// disk holds it, so that an installed game keeps its name.
inline constexpr std::string_view kIdentityFile = "GAME.INI";

}  // namespace installer
