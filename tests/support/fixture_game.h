// A small but complete game written with the data formats' own writers: seven places
// around the start, a dozen named items, rules of every kind and three location pictures.
// The scenario tests play it; `make-fixture-game DIR` writes it for ./play.
//
// The map (exits both ways unless said):
//
//             Tower (5,6)
//                 |   opened by the key on the tower door
//             Church (5,7)
//                 |
//  Well (4,8) -- Square (5,8) -- Smithy (6,8)
//      |              |
//      v one way      |
//  Cellar (4,9) -- Path (5,9)
//
// A way through: take the key in the smithy, use it with the tower door in the church,
// read the spell book in the tower, use the bucket at the well (a ring and the bucket
// land in the cellar), go down, take the ring and cast a spell on it: the story is won.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/world/formats.h"
#include "engine/world/world.h"
#include "tests/support/headless.h"

namespace testing_support {

namespace fixture {

// Items (names in Czech in the game).
constexpr world::ItemId kKey = 1;          // klíč, takeable, in the smithy
constexpr world::ItemId kStone = 2;        // kámen, takeable, on the square
constexpr world::ItemId kBench = 3;        // lavička, fixed, on the square
constexpr world::ItemId kCandle = 4;       // svíčka, takeable, in the church
constexpr world::ItemId kSpellBook = 5;    // kniha kouzel, takeable, in the tower
constexpr world::ItemId kClosedChest = 6;  // zavřená truhla, fixed, in the cellar
constexpr world::ItemId kOpenChest = 7;    // otevřená truhla, fixed
constexpr world::ItemId kCoin = 8;         // zlatá mince, takeable, from the chest
constexpr world::ItemId kLantern = 9;      // lucerna, takeable, carried at the start
constexpr world::ItemId kBucket = 10;      // vědro, takeable, at the well
constexpr world::ItemId kRing = 11;        // prsten, takeable, appears in the cellar
constexpr world::ItemId kTowerDoor = 12;   // dveře věže, fixed, in the church
constexpr world::ItemId kNamedItems = 12;  // items 13..150 are called "věc č. N"

// Places.
constexpr world::Place kSquare{5, 8}, kChurch{5, 7}, kTower{5, 6}, kSmithy{6, 8}, kWell{4, 8},
    kCellar{4, 9}, kPath{5, 9};
using world::PlaceNumber;

// Verbs 2..10: Prozkoumej, Vezmi, Polož, Zmáčkni, Čti, Otevři, Použij, Kouzli, Použij s.
constexpr int kExamineVerb = 2, kOpenVerb = 7, kUseVerb = 8;

// Rules. Messages 30.. belong to them; 302 ends the story lost, 301 won.
//   examine (2) the bench: message 30; the stone: 31; the lantern: 37; the key: 38
//   open (7) the closed chest: replaced by the open chest, a coin added here; message 32
//   use (8) the bucket: the bucket is gone, the ring and the bucket added in the cellar; 33
//   read (6) the spell book: message 34 (spells are learnt by the engine's own rule)
//   cast (9) on the ring: message 35, EndingCode 1
//   use (8) the candle: message 36, EndingCode 2 (end box 302)
//   use with (10) key and tower door (pair rule 1): the key is used up, the church's
//     exits become 69 (visited, north and south); message 39
constexpr int kMsgBench = 30, kMsgStone = 31, kMsgChestOpens = 32, kMsgBucket = 33, kMsgBookRead = 34,
              kMsgWon = 35, kMsgCandle = 36, kMsgLantern = 37, kMsgKey = 38, kMsgDoorOpens = 39;
constexpr int kMessageLines = 309;  // chats.ctx: lines 1..309; line 21 a one-character placeholder
constexpr uint8_t kChurchOpened = 69;

// Location pictures: 1 the square, the well and the path; 2 the church and the tower;
// 3 the smithy and the cellar; 0 every other place. Pixel (2, 2) of picture n shows its
// sky colour.
uint8_t PictureSkyColour(int picture);
uint8_t PictureNumberOf(world::Place p);

// Icons are 41 x 41: a 2-pixel frame, a band at rows 30..35 in the frame colour and eight
// 7 x 7 cells (rows 10..16 and 18..24, columns from 5 in steps of 8) that show the bits of
// a code, bit 7 first, white for 1 and dark grey for 0. Item n has code n and frame colour
// 1 + (n - 1) % 15; verb v code 160 + v, frame colour 14; menu entry m code 176 + m, frame 11.
uint8_t ItemIconFrameColour(world::ItemId item);

}  // namespace fixture

struct FixtureRule {
  world::ItemId item = 0;
  int verb = 2;  // 2..9
  world::FateRecord record;
};

struct FixtureOptions {
  // Items laid into the first free slot of a place, after the fixture's own.
  std::vector<std::pair<world::Place, world::ItemId>> extraItems;
  // Exits bytes written in place of the fixture's own.
  std::vector<std::pair<world::Place, uint8_t>> exits;
  // Single-item rules written in place of the fixture's own (or of an empty record).
  std::vector<FixtureRule> rules;
};

// Writes every file the engine reads into dir (which must exist): the data files, the
// rule files, the location pictures, the title, logo and ending pictures and the ending
// text. No story files and no story directory.
void WriteFixtureGame(const std::string& dir, const FixtureOptions& options = {});

// The fixture game in a fresh temporary folder that is the current directory (for the
// DOS file services' relative names too) until the object goes; then the old one is back.
class FixtureGameDir {
 public:
  explicit FixtureGameDir(const FixtureOptions& options = {});
  ~FixtureGameDir();
  FixtureGameDir(const FixtureGameDir&) = delete;
  FixtureGameDir& operator=(const FixtureGameDir&) = delete;
  const TempDir& Dir() const { return dir_; }
  std::string File(const std::string& name) const { return dir_.File(name); }
  void Write(const std::string& name, const std::string& bytes) const { dir_.Write(name, bytes); }
  std::string Read(const std::string& name) const { return dir_.Read(name); }
  void Remove(const std::string& name) const;

 private:
  TempDir dir_;
  std::string previous_;
};

}  // namespace testing_support
