// The fixture game: its content, composed here and written with the formats' writers.
#include "tests/support/fixture_game.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "common/packed_image.h"
#include "engine/world/scramble.h"
#include "platform/codepage.h"
#include "platform/dosfile.h"

namespace testing_support {

using world::FateRecord;
using world::ItemId;
using world::Place;

namespace fixture {

// Supplies the background that LocationPicture paints before anything else. The four results
// differ and no scene draws above row 4, so the top rows of a location picture are enough to tell
// which one it is.
uint8_t PictureSkyColour(int picture) {
  switch (picture) {
    case 1: return 9;
    case 2: return 1;
    case 3: return 0;
    default: return 8;
  }
}

// Places not listed here share picture 0, the empty land. The results stay within 0 to 3, the
// numbers WriteFixtureGame writes picture files for.
uint8_t PictureNumberOf(Place p) {
  if (p == kSquare || p == kWell || p == kPath) return 1;
  if (p == kChurch || p == kTower) return 2;
  if (p == kSmithy || p == kCellar) return 3;
  return 0;
}

// Cycles through colours 1 to 15 and skips 0, the icon background, so the frame stays visible.
// Item 15 gets 15 and item 16 starts again at 1; items 15 apart share a colour.
uint8_t ItemIconFrameColour(ItemId item) { return uint8_t(1 + (item - 1) % 15); }

}  // namespace fixture

namespace {

using namespace fixture;

std::string K(const std::string& utf8) { return platform::Utf8ToKamenicky(utf8); }

void WriteFile(const std::string& dir, const std::string& name, const std::string& bytes) {
  // Binary mode stops platforms with newline translation from expanding 0x0A bytes, which would
  // shift the fixed-size records in these files.
  std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // A failed open leaves the stream in a failed state and the write does not clear it, so this one
  // check covers both.
  if (!out) throw std::runtime_error("cannot write " + dir + "/" + name);
}

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// ---- pictures ----

struct Canvas {
  // Pixels are held row by row, one byte with a colour number for each.
  int width, height;
  std::vector<uint8_t> pixels;
  Canvas(int w, int h, uint8_t colour) : width(w), height(h), pixels(size_t(w) * size_t(h), colour) {}
  // Both corners are inclusive and the rectangle is clipped to the canvas, so coordinates outside
  // it are harmless. If a second corner lies before the first, nothing is painted.
  void Fill(int x1, int y1, int x2, int y2, uint8_t colour) {
    for (int y = std::max(y1, 0); y <= std::min(y2, height - 1); ++y)
      for (int x = std::max(x1, 0); x <= std::min(x2, width - 1); ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
  }
  void Frame(int thickness, uint8_t colour) {
    Fill(0, 0, width - 1, thickness - 1, colour);
    Fill(0, height - thickness, width - 1, height - 1, colour);
    Fill(0, 0, thickness - 1, height - 1, colour);
    Fill(width - thickness, 0, width - 1, height - 1, colour);
  }
  // PackImage reports failure with an empty result. That becomes a logic_error, because the
  // pictures are composed in this source and a wrong size is a programming mistake, not a disk
  // problem.
  std::string Pack(size_t recordSize) const {
    auto record = graph::PackImage(width, height, pixels, recordSize);
    if (record.empty()) throw std::logic_error("fixture picture does not fit its record");
    return Bytes(record);
  }
};

// Draws the low eight bits of the code as two rows of four blocks, highest bit first, so icons can
// be told apart by their pixels. Code 177 is 10110001: the top row is lit, dark, lit, lit and the
// bottom row is dark, dark, dark, lit. Codes 256 apart give the same blocks.
std::string Icon(int code, uint8_t frameColour) {
  Canvas c(41, 41, 0);
  c.Frame(2, frameColour);
  c.Fill(2, 30, 38, 35, frameColour);
  for (int bit = 0; bit < 8; ++bit) {
    // Blocks are 7 pixels wide at a step of 8, which leaves a one-pixel gap. Bit 5 lands at x 13,
    // y 18; the last block ends at x 35, y 24, clear of the bar and the frame.
    const int x = 5 + (bit % 4) * 8, y = 10 + (bit / 4) * 8;
    c.Fill(x, y, x + 6, y + 6, (code >> (7 - bit)) & 1 ? 15 : 8);
  }
  return c.Pack(world::kIconImageSize);
}

// 1 the centre; 2..5 the north, east, south and west arms open; 6..9 the same closed.
std::string CrossPiece(int n) {
  if (n == 1) {
    Canvas c(30, 30, 7);
    c.Fill(10, 10, 19, 19, 14);
    return c.Pack(world::kCrossPictureSize);
  }
  const bool open = n <= 5;
  // Both groups of four fold onto 0 to 3 in the order north, east, south, west: pieces 3 and 7
  // both give 1, east.
  const int direction = (n - 2) % 4;
  Canvas c(30, 30, open ? 10 : 8);
  c.Frame(2, open ? 15 : 4);
  const uint8_t mark = open ? 15 : 0;
  switch (direction) {
    case 0: c.Fill(12, 3, 17, 8, mark); break;
    case 1: c.Fill(21, 12, 26, 17, mark); break;
    case 2: c.Fill(12, 21, 17, 26, mark); break;
    default: c.Fill(3, 12, 8, 17, mark); break;
  }
  return c.Pack(world::kCrossPictureSize);
}

std::string LocationPicture(int n) {
  // Later fills cover earlier ones, so the order within a scene matters: ground first, then the
  // building, then details such as the door or the flame.
  Canvas c(195, 96, PictureSkyColour(n));
  switch (n) {
    case 1:  // the village square: a house on the green
      c.Fill(0, 64, 194, 95, 2);
      c.Fill(40, 40, 90, 70, 6);
      c.Fill(36, 30, 94, 39, 4);
      c.Fill(60, 55, 70, 70, 0);
      break;
    case 2:  // the church and its tower
      c.Fill(0, 70, 194, 95, 10);
      c.Fill(85, 15, 110, 75, 7);
      c.Fill(96, 4, 99, 14, 15);
      c.Fill(92, 7, 103, 9, 15);
      break;
    case 3:  // the forge fire in the dark
      c.Fill(0, 78, 194, 95, 6);
      c.Fill(80, 50, 115, 80, 4);
      c.Fill(90, 58, 105, 78, 14);
      break;
    default:  // an empty land
      c.Fill(0, 60, 194, 95, 7);
      break;
  }
  return c.Pack(world::kLocationPictureSize);
}

// A plain picture for the title and ending screens: bands of colour inside a frame.
std::string Poster(int width, int height, size_t size, uint8_t frame, uint8_t first) {
  Canvas c(width, height, 0);
  for (int band = 0; band < 6; ++band) {
    // A band ends one row before the next one's start, computed by the same division, so no gap
    // appears when the height is not a multiple of 6. With height 194 the first three bands cover
    // rows 0-31, 32-63 and 64-96. Three colours are used, twice over.
    c.Fill(0, band * height / 6, width - 1, (band + 1) * height / 6 - 1, uint8_t(first + band % 3));
  }
  // Drawn last because the bands span the full width and would cover it.
  c.Frame(3, frame);
  return c.Pack(size);
}

// ---- texts ----

std::vector<std::string> ItemNames() {
  // Position gives the item number, starting at 1. If kNamedItems grows, add names here too: the
  // missing entries would be null pointers, which cannot be turned into strings.
  const char* names[kNamedItems] = {"klíč",           "kámen",      "lavička",  "svíčka",
                                    "kniha kouzel",   "zavřená truhla", "otevřená truhla", "zlatá mince",
                                    "lucerna",        "vědro",      "prsten",   "dveře věže"};
  std::vector<std::string> lines;
  for (int i = 1; i <= world::kItemCount; ++i) {
    lines.push_back(K(i <= kNamedItems ? names[i - 1] : "věc č. " + std::to_string(i)));
  }
  return lines;
}

std::vector<std::string> Messages() {
  // Line n of the file is message n; numbers that are not set below stay as empty lines, which
  // keeps the later ones in position.
  std::vector<std::string> lines(kMessageLines);
  // Turns the message number, counted from 1, into an index without a range check, so
  // kMessageLines must be at least as large as the highest number set, and 309 is among them.
  auto set = [&](int n, const char* text) { lines[size_t(n - 1)] = K(text); };
  const char* random[10] = {"Nic se nestalo.", "To nepůjde.",      "Tohle tě nikam nedovede.",
                            "Zkus něco jiného.", "Marná snaha.",   "Hm, nic.",
                            "To by nemělo smysl.", "Nic zvláštního.", "Tudy cesta nevede.",
                            "Ani omylem."};
  for (int i = 1; i <= 10; ++i) set(i, random[i - 1]);
  set(11, "Tu věc přece už neseš.");
  set(12, "Ta věc tu už leží.");
  set(13, "To se nedá vzít.");
  set(14, "Vzal jsi");
  set(15, "Položil jsi");
  set(16, "Zámek cvakl a otevřel se.");
  set(21, "-");  // a placeholder: the play screen writes the tombstone over it
  set(kMsgBench, "Stará dřevěná lavička, sedávají na ní babky.");
  set(kMsgStone, "Obyčejný šedý kámen.");
  set(kMsgChestOpens, "Truhla se se skřípěním otevřela.");
  set(kMsgBucket, "Provaz se přetrhl a vědro spadlo do studny.");
  set(kMsgBookRead, "Přečetl jsi knihu a naučil ses kouzlit.");
  set(kMsgWon, "Prsten zazářil a kletba nad vsí je zlomena!");
  set(kMsgCandle, "Svíčka chytla a oheň se rozběhl po lavicích.");
  set(kMsgLantern, "Tvoje věrná lucerna.");
  set(kMsgKey, "Malý železný klíč.");
  set(kMsgDoorOpens, "Klíč zapadl do zámku a dveře věže se otevřely.");
  set(275, "Na to tu není dost místa.");
  set(301, "Zlomil jsi kletbu. Vyhrál jsi!");
  set(302, "Kostel lehl popelem a ty s ním.");
  set(306, "Spadl jsi z útesu.");
  set(307, "Utopil ses v bažině.");
  set(308, "Sežral tě drak.");
  set(309, "Propadl ses do hrobky.");
  return lines;
}

std::vector<std::string> PlaceNames() {
  std::vector<std::string> lines;
  // The order is x outside, y inside, so a place sits on line (x - 1) * kMapSide + y. The picture
  // numbers in WriteFixtureGame use the same order.
  for (int x = 1; x <= world::kMapSide; ++x) {
    for (int y = 1; y <= world::kMapSide; ++y) {
      const Place p{uint8_t(x), uint8_t(y)};
      std::string name = "Pustina";
      if (p == kSquare) name = "Náves";
      if (p == kChurch) name = "Kostel svatého Václava";
      if (p == kTower) name = "Věž";
      if (p == kSmithy) name = "Kovárna";
      if (p == kWell) name = "Studna";
      if (p == kCellar) name = "Sklep pod studnou";
      if (p == kPath) name = "Cesta k temnému lesu";
      lines.push_back(K(name));
    }
  }
  return lines;
}

// The layout is positional: 12 text lines, 13 pages of an item number plus four lines, then 35
// pairs of lines, 147 in all. Adding or dropping a line shifts everything after it.
std::vector<std::string> Outro() {
  std::vector<std::string> lines;
  for (int i = 1; i <= 12; ++i) lines.push_back(K("Závěrečný text, řádek " + std::to_string(i) + "."));
  for (int page = 1; page <= 13; ++page) {
    // Pages beyond the named items carry number 151 instead.
    const int item = page <= kNamedItems ? page : 151;
    lines.push_back(std::to_string(item));
    for (int i = 1; i <= 4; ++i)
      lines.push_back(K("Strana " + std::to_string(page) + ", řádek " + std::to_string(i)));
  }
  for (int pair = 1; pair <= 35; ++pair) {
    lines.push_back(K("Poděkování " + std::to_string(pair)));
    lines.push_back(K("Morvane 1994"));
  }
  return lines;
}

// ---- the world and its rules ----

void Lay(world::MapCell& cell, ItemId item) {
  // Zero marks a free slot, so items fill a cell in the order they are laid. A cell with no free
  // slot is left unchanged.
  for (auto& slot : cell.slots) {
    if (slot == 0) {
      slot = item;
      return;
    }
  }
}

std::array<world::MapCell, world::kPlaceCount> Map(const FixtureOptions& options) {
  world::WorldState w;
  using world::kExitEast, world::kExitNorth, world::kExitSouth, world::kExitWest;
  w.Cell(kSquare).exits = kExitNorth | kExitEast | kExitSouth | kExitWest;
  w.Cell(kChurch).exits = kExitSouth;  // the tower door opens the north exit
  w.Cell(kTower).exits = kExitSouth;
  w.Cell(kSmithy).exits = kExitWest;
  w.Cell(kWell).exits = kExitEast | kExitSouth;  // down into the cellar, no way back up
  w.Cell(kCellar).exits = kExitEast;
  w.Cell(kPath).exits = kExitNorth | kExitWest;
  Lay(w.Cell(kSquare), kStone);
  Lay(w.Cell(kSquare), kBench);
  Lay(w.Cell(kChurch), kCandle);
  Lay(w.Cell(kChurch), kTowerDoor);
  Lay(w.Cell(kTower), kSpellBook);
  Lay(w.Cell(kSmithy), kKey);
  Lay(w.Cell(kWell), kBucket);
  Lay(w.Cell(kCellar), kClosedChest);
  // The options come after the standard world: extra items take the slots still free, while an
  // exits entry replaces the whole set for that place, so it must repeat the standard exits it
  // wants to keep.
  for (const auto& [place, item] : options.extraItems) Lay(w.Cell(place), item);
  for (const auto& [place, exits] : options.exits) w.Cell(place).exits = exits;
  return w.Map;
}

std::vector<FixtureRule> SingleRules() {
  std::vector<FixtureRule> rules;
  // Returns a pointer into the vector so the caller can fill in further fields. The next call may
  // reallocate the vector and leave that pointer dangling, so finish one record before adding
  // another.
  auto message = [&](ItemId item, int verb, int msg) {
    FixtureRule r{item, verb, {}};
    r.record.MessageNumber = uint16_t(msg);
    rules.push_back(r);
    return &rules.back().record;
  };
  message(kBench, kExamineVerb, kMsgBench);
  message(kStone, kExamineVerb, kMsgStone);
  message(kLantern, kExamineVerb, kMsgLantern);
  message(kKey, kExamineVerb, kMsgKey);
  FateRecord* chest = message(kClosedChest, kOpenVerb, kMsgChestOpens);
  chest->PickedAction = kOpenChest;
  chest->AddId1 = kCoin;  // here: the cellar, where the chest stands
  FateRecord* bucket = message(kBucket, kUseVerb, kMsgBucket);
  bucket->PickedAction = 255;
  bucket->AddId1 = kRing;
  // The place is given explicitly because the bucket stands at the well while the ring and the
  // bucket are to appear in the cellar below it.
  bucket->AddAt1 = uint8_t(PlaceNumber(kCellar));
  bucket->AddId2 = kBucket;
  bucket->AddAt2 = uint8_t(PlaceNumber(kCellar));
  message(kSpellBook, 6, kMsgBookRead);
  message(kRing, 9, kMsgWon)->EndingCode = 1;
  message(kCandle, kUseVerb, kMsgCandle)->EndingCode = 2;
  return rules;
}

std::string SingleRulesFile(const FixtureOptions& options) {
  // Eight records are reserved per item and start as zeros; combinations without a rule stay that
  // way.
  std::string bytes(world::kItemCount * 8 * world::kFateRecordSize, '\0');
  auto put = [&](const FixtureRule& r) {
    const uint32_t record = world::SingleRuleRecord(r.item, r.verb);
    world::EncodeFateRecord(r.record, reinterpret_cast<uint8_t*>(&bytes[record * world::kFateRecordSize]));
  };
  for (const auto& r : SingleRules()) put(r);
  // Written after the built-in rules, so a test's rule for the same item and verb overwrites the
  // whole built-in record, with no merging of fields.
  for (const auto& r : options.rules) put(r);
  return bytes;
}

// The table has one byte per item pair, giving the number of its record in the second file.
// Records count from 1, leaving 0 for pairs without a rule.
struct PairRules {
  std::string table;    // fate_004.gdt
  std::string records;  // fate_003.gdt
};

PairRules PairRuleFiles() {
  PairRules files{std::string(world::kPairCount, '\0'), {}};
  FateRecord door;
  door.MessageNumber = kMsgDoorOpens;
  door.PickedAction = 1;  // the key (the lower item number) is used up
  door.ExitsValue = kChurchOpened;
  door.ExitsAt = uint8_t(PlaceNumber(kChurch));
  uint8_t record[world::kFateRecordSize];
  world::EncodeFateRecord(door, record);
  files.records.append(reinterpret_cast<const char*>(record), sizeof record);
  // PairIndex counts from 1, hence the subtraction. The value 1 names the first record, just
  // appended; another rule would append its record and store 2.
  files.table[world::PairIndex(kKey, kTowerDoor) - 1] = char(1);
  return files;
}

}  // namespace

// The directory must already exist, since opening a file does not create it. A failure throws and
// leaves the files written so far in place.
void WriteFixtureGame(const std::string& dir, const FixtureOptions& options) {
  std::string icons;
  for (int n = 1; n <= world::kIconCount; ++n) icons += Icon(n, ItemIconFrameColour(ItemId(n)));
  WriteFile(dir, world::kItemIconsFile, icons);

  // Verb names go through the plain line encoder, unlike the item names, messages and place names,
  // which are scrambled.
  WriteFile(dir, world::kVerbNamesFile,
            world::EncodeTextLines({K("Prozkoumej"), K("Vezmi"), K("Polož"), K("Zmáčkni"), K("Čti"),
                                    K("Otevři"), K("Použij"), K("Kouzli"), K("Použij s")}));
  WriteFile(dir, world::kItemNamesFile, world::EncodeScrambledLines(ItemNames()));
  WriteFile(dir, world::kMessagesFile, world::EncodeScrambledLines(Messages()));

  std::string takeFlags(world::kItemCount, '\0');
  // Items missing from this list, among them the bench, the closed chest and the tower door, keep
  // flag 0.
  for (ItemId item : {kKey, kStone, kCandle, kSpellBook, kCoin, kLantern, kBucket, kRing}) takeFlags[item - 1] = 1;
  WriteFile(dir, world::kTakeFlagsFile, takeFlags);

  WriteFile(dir, world::kPlaceNamesFile, world::EncodeScrambledLines(PlaceNames()));

  std::string pictureNumbers;
  for (int x = 1; x <= world::kMapSide; ++x)
    for (int y = 1; y <= world::kMapSide; ++y) pictureNumbers += char(PictureNumberOf(Place{uint8_t(x), uint8_t(y)}));
  WriteFile(dir, world::kPictureNumbersFile, pictureNumbers);

  std::string menu, verbs, cross;
  // Menu codes start at 177 and verb codes at 161, and the frame colours 11 and 14 also set the
  // two groups apart.
  for (int m = 1; m <= world::kMenuIconCount; ++m) menu += Icon(176 + m, 11);
  for (int v = 1; v <= world::kVerbCount; ++v) verbs += Icon(160 + v, 14);
  for (int n = 1; n <= world::kCrossPictureCount; ++n) cross += CrossPiece(n);
  WriteFile(dir, world::kMenuIconsFile, menu);
  WriteFile(dir, world::kVerbIconsFile, verbs);
  WriteFile(dir, world::kCrossFile, cross);

  // Table and records come from one call because the table's numbers refer to positions in those
  // records.
  const PairRules pairs = PairRuleFiles();
  WriteFile(dir, world::kPairTableFile, pairs.table);
  WriteFile(dir, world::kPairRulesFile, pairs.records);
  WriteFile(dir, world::kSingleRulesFile, SingleRulesFile(options));

  // Sized in advance because EncodeMap writes through a bare pointer and cannot grow the string.
  std::string map(world::kMapFileSize, '\0');
  world::EncodeMap(Map(options), reinterpret_cast<uint8_t*>(map.data()));
  WriteFile(dir, world::kMapFile, map);

  for (int n = 0; n <= 3; ++n) WriteFile(dir, world::LocationPictureFile(uint8_t(n)), LocationPicture(n));

  // The title and ending pictures: 192 x 194, 328 x 281, 192 x 68 and 320 x 200.
  WriteFile(dir, "sign.img", Poster(192, 194, 18630, 14, 4));
  // The record sizes of these four pictures are half a byte per pixel plus 6: 328 * 281 / 2 + 6 =
  // 46090. Changing a picture's dimensions means changing its size as well.
  WriteFile(dir, "title.img", Poster(328, 281, 46090, 15, 1));
  WriteFile(dir, "logo.img", Poster(192, 68, 6534, 14, 9));
  WriteFile(dir, "guys.img", Poster(320, 200, 32006, 15, 11));
  WriteFile(dir, "outro.ctx", world::EncodeScrambledLines(Outro()));
}

// The old directory is saved before anything changes. Writing the game comes before the switch, so
// if it throws, the working directory is still the old one, which matters because the destructor
// does not run for an unfinished object. The working directory belongs to the whole process, so
// nested instances must end in reverse order.
FixtureGameDir::FixtureGameDir(const FixtureOptions& options) : previous_(std::filesystem::current_path()) {
  WriteFixtureGame(dir_.path(), options);
  std::filesystem::current_path(dir_.path());
  platform::dos::ResetLocation();  // relative names are taken from here on
}

FixtureGameDir::~FixtureGameDir() {
  std::error_code ec;
  // The error_code form keeps a failure, such as the old directory having vanished, from throwing
  // out of the destructor. The switch happens here because dir_ is destroyed after this body, when
  // the process should no longer be inside it.
  std::filesystem::current_path(previous_, ec);
  platform::dos::ResetLocation();
}

// Lets a test take one file out of the finished game. Removing a name that does not exist is not
// an error.
void FixtureGameDir::Remove(const std::string& name) const { std::filesystem::remove(dir_.File(name)); }

}  // namespace testing_support
