// The check: a game as the engine will read it. Each problem is one line naming the
// author's file and line (or the data file and its record), with a check id that --no
// switches off; then the game's statistics.
#include "kit/analysis/check.h"

#include <algorithm>
#include <deque>
#include <set>

#include "common/font.h"
#include "common/packed_image.h"
#include "engine/world/formats.h"
#include "engine/world/scramble.h"
#include "kit/analysis/game.h"
#include "kit/analysis/ways.h"
#include "kit/cli/commands.h"
#include "kit/cli/report.h"
#include "kit/source/text.h"
#include "platform/codepage.h"

namespace kit {

// Judges a loaded game by running a row of passes over its data files and turning what they find
// into diagnostics, counts and a summary line. CheckCommand parses the options, loads the game and
// calls CheckGame, which drives one Checker through the passes. They share its rule list, its
// counters and its diagnostics, so order matters: the rules are collected before the passes that
// read them, and the counters are read after the last pass. Findings made here go through Report,
// which drops switched-off ids and moves the position from the data file to the author's source.
const std::vector<CheckInfo>& Checks() {
  static const std::vector<CheckInfo> checks = {
      {"missing-file", "a data file missing, or shorter than the engine reads"},
      {"picture-header", "a picture whose header does not fit its record"},
      {"text-length", "a text longer than the engine keeps or shows"},
      {"text-charset", "a text with control codes or bytes without a letter"},
      {"rule-refs", "a rule naming an item, message or place that does not exist"},
      {"exit-off-map", "an exit that leads off the map"},
      {"exit-dead-end", "an exit into a place that cannot be left"},
      {"place-trap", "a place that can be entered but from which no way leads back"},
      {"place-unreachable", "a named place that no way reaches"},
      {"item-nowhere", "an item a rule needs that lies nowhere and that no rule adds"},
      {"item-unused", "an item that lies nowhere, that no rule adds and that no rule or the ending names"},
      {"icon-size", "an icon larger than the 41 x 41 board cell"},
      {"message-unused", "a message no rule shows"},
      {"place-name-fit", "a place name that does not fit the place-name box"},
      {"message-missing",
       "a message that a deadly place, an ending or one of the engine's own rules shows, without text"},
      {"deadly-place", "a place of the source on a deadly cell that the source does not call deadly"},
      {"special-number", "an item numbered by the source with a number the engine gives a meaning"},
  };
  return checks;
}

namespace {

using world::FateRecord;
using world::ItemId;

// Holds references into the loaded game rather than copies, so the LoadedGame must outlive the
// Checker; CheckGame keeps it as a local within the caller's game.
struct Checker {
  const LoadedGame& game;
  const FileSet& files;
  std::set<std::string> off;
  Diagnostics found;

  Checker(const LoadedGame& g, std::set<std::string> disabled) : game(g), files(g.built.files), off(std::move(disabled)) {}

  // The index counts lines or records from 1, as the origins table does. A game loaded from a disk
  // keeps the data file and index as its position; a source game has them replaced by the author's
  // file and line where an origin is known.
  void Report(bool error, const std::string& id, const std::string& file, int index, const std::string& message) {
    // Dropping the finding here keeps it out of the error and warning counts too, so a
    // switched-off check cannot change the command's exit code.
    if (off.count(id)) return;
    Where where{file, std::max(index, 1)};
    if (game.fromSource) {
      if (const Where* w = game.built.origins.Find(file, index))
        where = {w->file, std::max(w->line, 1)};
      else if (const Where* last = LastLineOf(file))
        where = {last->file, std::max(last->line, 1)};
    }
    (error ? found.Error(where, id, message) : found.Warn(where, id, message));
  }
  // A line beyond what a source text gives (outro.txt with too few lines) is told at the
  // text's last line: the author's file, never the data file.
  const Where* LastLineOf(const std::string& file) const {
    // For other files a missing origin leaves the data file's own name and index standing, because
    // Report then gets null.
    if (file != kOutroFile && file != world::kMessagesFile) return nullptr;
    // The origins are looked up by lower-case file name; a file without recorded origins, or with
    // an empty record, gives null instead of an entry to dereference.
    auto f = game.built.origins.at.find(Lower(file));
    if (f == game.built.origins.at.end() || f->second.empty()) return nullptr;
    return &f->second.rbegin()->second;
  }
  void Error(const std::string& id, const std::string& file, int index, const std::string& m) { Report(true, id, file, index, m); }
  void Warn(const std::string& id, const std::string& file, int index, const std::string& m) { Report(false, id, file, index, m); }

  // A missing file reads as empty text, so the passes need no null test and simply find no lines
  // or records. The static string keeps the returned reference valid after the call.
  const std::string& Bytes(const std::string& name) {
    static const std::string empty;
    const std::string* b = files.Find(name);
    return b ? *b : empty;
  }

  // ---- files and pictures ----
  void FilesPresent() {
    for (const auto& name : EngineFiles())
      if (!files.Has(name)) Error("missing-file", name, 1, "the file is missing: korvex stops with an input/output error");
    // Each picture file is a run of equal records. The size test looks at the file as a whole,
    // while Pictures then examines whichever records are complete, so a short file can give both
    // kinds of finding.
    for (const auto& pf : PictureFiles()) {
      const std::string& bytes = Bytes(pf.name);
      if (bytes.empty()) continue;
      const size_t full = pf.recordSize * size_t(pf.count);
      // These two may be shorter than their full size without a finding; their complete records
      // still have their headers checked.
      const bool lenient = std::string(pf.name) == "sign.img" || std::string(pf.name) == "title.img";
      if (bytes.size() < full && !lenient)
        Error("missing-file", pf.name, int(bytes.size() / pf.recordSize) + 1,
              "the file holds " + std::to_string(bytes.size()) + " bytes; korvex reads " + std::to_string(full));
      Pictures(pf.name, bytes, pf.recordSize, pf.count);
    }
    // The tables of fixed size. The Has test below keeps a missing file from being called short as
    // well, since Bytes would give it a length of 0.
    for (const auto& [name, bytes, size] : {std::tuple{world::kMapFile, &Bytes(world::kMapFile), world::kMapFileSize},
                                            std::tuple{world::kPictureNumbersFile, &Bytes(world::kPictureNumbersFile), size_t(100)},
                                            std::tuple{world::kSingleRulesFile, &Bytes(world::kSingleRulesFile),
                                                       size_t(world::kItemCount) * 8 * world::kFateRecordSize}})
      if (files.Has(name) && bytes->size() < size)
        Error("missing-file", name, 1, "the file holds " + std::to_string(bytes->size()) + " bytes; korvex reads " + std::to_string(size));
    const std::string& pictures = Bytes(world::kPictureNumbersFile);
    // A set, because many places may share one picture and its file should be examined and
    // reported once.
    std::set<int> numbers;
    // The cast to uint8_t keeps picture numbers from 128 up positive where char is signed. Bytes
    // after the hundredth belong to no place and are passed over.
    for (size_t i = 0; i < pictures.size() && i < 100; ++i) numbers.insert(uint8_t(pictures[i]));
    for (int n : numbers) {
      const std::string name = world::LocationPictureFile(uint8_t(n));
      const std::string& bytes = Bytes(name);
      // A missing picture is reported at the table that asks for it, a short one at the picture
      // file itself. The header is read only when the record is long enough.
      if (!files.Has(name)) Error("missing-file", world::kPictureNumbersFile, 1, "picture " + std::to_string(n) + " is used but " + name + " is missing");
      else if (bytes.size() < world::kLocationPictureSize) Error("missing-file", name, 1, "shorter than a location picture's 9606 bytes");
      else Pictures(name, bytes, world::kLocationPictureSize, 1);
    }
    LineCount(world::kVerbNamesFile, 9, false, "the names of verbs 2..10");
    LineCount(world::kPlaceNamesFile, 100, true, "the names of the 100 places");
    LineCount(kOutroFile, 147, true, "the ending's 147 lines");
  }

  // Too few lines is a warning, since the rest read as empty. An absent file is left to
  // FilesPresent's own test of the engine's files.
  void LineCount(const std::string& name, size_t want, bool scrambled, const char* what) {
    if (!files.Has(name)) return;
    const size_t have = SplitDataLines(Bytes(name)).lines.size();
    (void)scrambled;
    // The index is that of the first line lacking: an ending of 140 lines is reported at 141. In a
    // source game that line has no origin, which is the case LastLineOf answers.
    if (have < want) Warn("missing-file", name, int(have) + 1, std::string("holds ") + std::to_string(have) + " lines of " + what + "; the rest read as empty");
  }

  // Compares the height in each record's header with the rows that the record's bytes can hold;
  // fewer rows than the height means the header promises more pixels than are stored.
  void Pictures(const std::string& name, const std::string& bytes, size_t recordSize, int count) {
    for (int i = 0; i < count; ++i) {
      const size_t at = size_t(i) * recordSize;
      // A record cut off by the end of the file is not looked at, so no header is read past the
      // last byte; the files pass has its own finding for the length.
      if (at + recordSize > bytes.size()) break;
      const uint8_t* record = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
      const auto size = graph::PackedImageSize(record);
      if (graph::SafeImageRows(record, recordSize) < size.height)
        Error("picture-header", name, i + 1, "the header gives " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                                                 " pixels, more than the record's " + std::to_string(recordSize) + " bytes hold");
    }
  }

  // ---- texts ----
  void Text(const std::string& file, int index, std::string_view text, size_t capacity, const char* what) {
    // A capacity of 0 turns the length test off, for texts whose limit the caller tests in another
    // way.
    if (capacity && text.size() > capacity)
      Warn("text-length", file, index, std::string(what) + " has " + std::to_string(text.size()) + " characters; the engine keeps " + std::to_string(capacity));
    // Taking each char as uint8_t matters: a signed accented letter would be negative and pass for
    // a control code below 32. The loop stops at the first bad code, so a text gets one such
    // warning however many it holds.
    for (uint8_t c : text)
      if (c < 32 || c == 127 || c == 255) {
        Warn("text-charset", file, index, std::string(what) + " holds the code " + std::to_string(c) + ", which the font has no letter for");
        break;
      }
  }

  // Reads the lines from the raw files rather than from the loaded tables, so that a text is
  // measured at its full length. Verb names are stored plain; place names, item names and messages
  // are unscrambled first, or the code test would judge scrambled bytes.
  void Texts(const std::unique_ptr<world::GameData>& t) {
    // Verb 2 is on the first line, so verb v has array index v - 2 and is reported at line v - 1.
    for (int v = 2; v <= 10; ++v) {
      const DataLines d = SplitDataLines(Bytes(world::kVerbNamesFile));
      if (size_t(v - 2) < d.lines.size()) Text(world::kVerbNamesFile, v - 1, d.lines[size_t(v - 2)], world::kVerbNameCapacity, "the verb name");
    }
    const DataLines places = SplitDataLines(Bytes(world::kPlaceNamesFile));
    for (size_t i = 0; i < places.lines.size() && i < 100; ++i)
      Text(world::kPlaceNamesFile, int(i) + 1, world::UnscrambleLine(places.lines[i]), world::kPlaceNameCapacity, "the place name");
    const DataLines items = SplitDataLines(Bytes(world::kItemNamesFile));
    for (size_t i = 0; i < items.lines.size(); ++i) Text(world::kItemNamesFile, int(i) + 1, world::UnscrambleLine(items.lines[i]), 255, "the item name");
    // The surplus is told once, at the first line past the limit, however many lines follow; the
    // messages below are treated the same way.
    if (items.lines.size() > size_t(world::kItemCount)) Warn("text-length", world::kItemNamesFile, world::kItemCount + 1, "lines after the 150th are never read");
    const DataLines messages = SplitDataLines(Bytes(world::kMessagesFile));
    for (size_t i = 0; i < messages.lines.size(); ++i) {
      const std::string m = world::UnscrambleLine(messages.lines[i]);
      // The 0 leaves only the character test; the length is compared with the message box's 60
      // characters on the next line, where message 21 is exempt.
      Text(world::kMessagesFile, int(i) + 1, m, 0, "the message");
      if (m.size() > 60 && i + 1 != 21) Warn("text-length", world::kMessagesFile, int(i) + 1, "the message has " + std::to_string(m.size()) + " characters; the message box shows 60");
    }
    if (messages.lines.size() > size_t(world::kMessagesRead)) Warn("text-length", world::kMessagesFile, world::kMessagesRead + 1, "lines after the 401st are never read");
    (void)t;
  }

  void PlaceNames(const std::unique_ptr<world::GameData>& t) {
    for (int i = 0; i < 100; ++i) {
      const std::string& name = t->PlaceNames[size_t(i)];
      if (name.empty()) continue;
      const int width = graph::font::TextWidth(name, 6);
      // Whole multiples of 140 pixels choose the case: up to 139 gives 0 and one line, 140 to 279
      // gives 1 and two lines, 280 and more gives at least 2 and an empty box.
      const unsigned lines = unsigned(width) / 140;
      if (lines >= 2) {
        Warn("place-name-fit", world::kPlaceNamesFile, i + 1, "the name is " + std::to_string(width) + " pixels wide; from 280 the box shows nothing");
      } else if (lines == 1) {
        // Split as the box splits it: at a space near the middle, the first line cut at 15.
        std::vector<int> spaces;
        // Positions count from 1 and no more than the first six spaces are kept, so later spaces
        // can neither be chosen nor shift the target.
        for (size_t k = 0; k < name.size() && spaces.size() < 6; ++k)
          if (name[k] == ' ') spaces.push_back(int(k) + 1);
        // Starts at 250, beyond the end of an ordinary name, and stays there when the name has no
        // space; the second line is then empty. For "OLD STONE BRIDGE" the spaces are at 4 and 10
        // and the target is 16 / 2 = 8: distance 4 is under 250, so b becomes 4, then distance 2
        // is under 4, so b becomes 10. The lines are "OLD STONE" and "BRIDGE".
        int b = 250;
        if (!spaces.empty()) {
          const int target = int(name.size()) / int(spaces.size());
          for (int p : spaces)
            if (std::abs(p - target) < b) b = p;
        }
        const std::string first = name.substr(0, std::min<size_t>(size_t(std::max(b - 1, 0)), 15));
        const std::string rest = b < int(name.size()) ? name.substr(size_t(b)) : "";
        // The 1 stands for the space dropped at the split. A sum below the name's length means
        // that the cut at 15 characters lost letters; otherwise each line must still be at most
        // 140 pixels wide.
        if (first.size() + 1 + rest.size() < name.size() || graph::font::TextWidth(first, 6) > 140 || graph::font::TextWidth(rest, 6) > 140)
          Warn("place-name-fit", world::kPlaceNamesFile, i + 1,
               "the name splits into \"" + platform::KamenickyToUtf8(first) + "\" and \"" + platform::KamenickyToUtf8(rest) + "\", which do not fit the box's two lines");
      }
    }
  }

  // ---- rules and the world ----
  struct Rule {
    FateRecord r;
    // The position to report, in Report's terms: for a single rule its slot in the file, for a
    // pair rule the record's number. Pairs that share a record therefore share a position.
    std::string file;
    int index;
    // A second of 0 marks a single rule, and the later passes tell the two kinds apart by it. In a
    // pair rule picked is the lower item number.
    ItemId picked = 0, second = 0;
    int verb = 0;  // 2..9, or 10 for a pair rule
  };
  // Filled by CollectRules in file order, single rules before pair rules, and read by the passes
  // after it. Where a finding is told once, this order decides which rule it is told at.
  std::vector<Rule> rules;

  // Gathers both kinds of rule into one list, leaving out empty slots. The single rules are
  // decoded straight from their file; the pair rules are found through the pair table, whose
  // entries point into a second file.
  void CollectRules(const std::unique_ptr<world::GameData>& t) {
    const std::string& single = Bytes(world::kSingleRulesFile);
    // Stops at a record cut off by the end of the file, and at the last item's last verb when the
    // file is longer than that.
    for (size_t i = 0; i + world::kFateRecordSize <= single.size() && i / world::kFateRecordSize < size_t(world::kItemCount) * 8; i += world::kFateRecordSize) {
      const FateRecord r = world::DecodeFateRecord(reinterpret_cast<const uint8_t*>(single.data()) + i);
      if (r == world::EmptyFate) continue;
      // Each item has eight records in a row, for verbs 2 to 9. Slot 17 is item 17 / 8 + 1 = 3
      // with verb 17 % 8 + 2 = 3, and is reported as record 18.
      const int n = int(i / world::kFateRecordSize);
      rules.push_back({r, world::kSingleRulesFile, n + 1, ItemId(n / 8 + 1), 0, n % 8 + 2});
    }
    const std::string& pairs = Bytes(world::kPairRulesFile);
    for (int index = 1; index <= world::kPairCount; ++index) {
      // Records count from 1, so that 0 can mean a pair without a rule.
      const uint8_t rec = t->PairTable[size_t(index - 1)];
      if (!rec) continue;
      // The table is a triangle: the pairs whose higher item is b follow those with a smaller one,
      // and b * (b - 1) / 2 is the last index of b's run. Index 5 stops at b = 4, since 3 gives 3
      // and 4 gives 6; three entries come before that run, so a = 5 - 3 = 2 and the pair is 2 with
      // 4.
      int b = 2;
      while (b * (b - 1) / 2 < index) ++b;
      const ItemId a = ItemId(index - (b - 1) * (b - 2) / 2);
      const size_t at = size_t(rec - 1) * world::kFateRecordSize;
      // The fault is reported at the pair table's entry, which names the record, and the pair is
      // skipped, so nothing is decoded past the file's end and later passes do not see the rule.
      if (at + world::kFateRecordSize > pairs.size()) {
        Error("missing-file", world::kPairTableFile, index, "the pair's rule is record " + std::to_string(rec) + " of fate_003.gdt, which ends before it");
        continue;
      }
      rules.push_back({world::DecodeFateRecord(reinterpret_cast<const uint8_t*>(pairs.data()) + at), world::kPairRulesFile, rec, a,
                       ItemId(b), game::kTwoObjectVerb});
    }
  }

  // Accepts any number, those out of range included, and answers false for an absent line as for
  // an empty one, so callers may pass a rule's message number unchecked.
  static bool HasText(const std::unique_ptr<world::GameData>& t, int message) {
    return message >= 1 && message <= world::kMessagesRead && t->MessageLines[size_t(message - 1)] &&
           !t->MessageLines[size_t(message - 1)]->empty();
  }

  // The messages the engine shows by itself: the deadly places the hero can reach, the
  // take and put-down rules, the random answers, a full place, the opening lock.
  void EngineMessages(const std::unique_ptr<world::GameData>& t, const Ways& ways, const world::WorldState& w) {
    auto need = [&](int message, const std::string& file, int index, const std::string& who) {
      if (!HasText(t, message))
        Error("message-missing", file, index,
              who + " shows message " + std::to_string(message) + ", which has no text");
    };
    for (const auto& d : game::kDeadlyPlaces) {
      // A deadly place that no way reaches needs no message, because the hero cannot die there.
      const int i = world::MapIndex(d.place);
      if (ways.reached[size_t(i)]) need(d.message, world::kMapFile, i + 1, "the deadly place " + At(i));
    }
    for (int m = 1; m <= game::kRandomMessages; ++m) need(m, world::kMessagesFile, m, "a command without a rule");
    for (int m : {game::kMsgTakeCarried, game::kMsgCannotTake, game::kMsgTaken})
      need(m, world::kMessagesFile, m, "the take verb");
    for (int m : {game::kMsgPutDownHere, game::kMsgPutDown}) need(m, world::kMessagesFile, m, "the put-down verb");
    // The lock's message is needed when its place starts with the shut exits value or when some
    // rule sets that value there; otherwise the lock has nothing to open.
    bool adds = false, lockShuts = w.Map[size_t(world::MapIndex(game::kLockPlace))].exits == game::kLockShut;
    for (const auto& rule : rules) {
      adds = adds || rule.r.AddId1 || rule.r.AddId2;
      lockShuts =
          lockShuts || (rule.r.ExitsAt == world::PlaceNumber(game::kLockPlace) && rule.r.ExitsValue == game::kLockShut);
    }
    if (adds)
      need(game::kMsgNoRoom, world::kMessagesFile, game::kMsgNoRoom, "a rule that adds an item to a full place");
    if (lockShuts)
      need(game::kMsgLockOpens, world::kMapFile, world::MapIndex(game::kLockPlace) + 1, "the combination lock");
  }

  // An item counts as existing when its number is in range and its name is not empty. The tests
  // for range and null come first, so 0 and numbers past the last item are simply false.
  bool ItemExists(const std::unique_ptr<world::GameData>& t, int item) {
    return item >= 1 && item <= world::kItemCount && t->ItemNames[size_t(item - 1)] && !t->ItemNames[size_t(item - 1)]->empty();
  }

  // Checks what each rule refers to, field by field, so one rule can give several findings.
  // messageCount is the number of lines in the file, which may be more than the engine reads.
  void RuleRefs(const std::unique_ptr<world::GameData>& t, int messageCount) {
    for (const auto& rule : rules) {
      const FateRecord& r = rule.r;
      // An id of 0 means that the field is unused and is not reported.
      auto item = [&](int id, const char* role) {
        if (id && !ItemExists(t, id))
          Error("rule-refs", rule.file, rule.index, std::string(role) + " item " + std::to_string(id) + " has no name: no such item" +
                                                        (id == world::kItemCount + 1 ? " (one past the 150 items)" : ""));
      };
      // Only numbers above 100 are reported; 0 passes here, unlike in the exits change below,
      // which must name a place on the map.
      auto place = [&](int at, const char* role) {
        if (at > 100) Error("rule-refs", rule.file, rule.index, std::string(role) + " place " + std::to_string(at) + " is not on the map (places are 1..100)");
      };
      // A number past the file's end or past what the engine reads is told as not existing; the
      // second test is left with lines that are there but empty. The two cannot both be reported
      // for one rule.
      if (r.MessageNumber && (r.MessageNumber > messageCount || r.MessageNumber > world::kMessagesRead))
        Error("rule-refs", rule.file, rule.index, "message " + std::to_string(r.MessageNumber) + " does not exist (chats.ctx has " + std::to_string(messageCount) + " lines, korvex reads 401)");
      else if (r.MessageNumber && !HasText(t, r.MessageNumber))
        Error("rule-refs", rule.file, rule.index,
              "the rule shows message " + std::to_string(r.MessageNumber) + ", which has no text");
      item(rule.picked, "the picked");
      if (rule.second) item(rule.second, "the second");
      // In a single rule a PickedAction of 2 to 254 is the number of the item that replaces the
      // picked one; 0, 1 and 255 are no item numbers here, and a pair rule's value is not looked
      // up.
      if (!rule.second && r.PickedAction >= 2 && r.PickedAction <= 254) item(r.PickedAction, "the replacement");
      item(r.RemoveId1, "the removed");
      item(r.RemoveId2, "the removed");
      item(r.AddId1, "the added");
      item(r.AddId2, "the added");
      // A place is checked only when its item is set, because the place of an unused removal or
      // addition has no effect to point anywhere.
      if (r.RemoveId1) place(r.RemoveAt1, "the removal's");
      if (r.RemoveId2) place(r.RemoveAt2, "the removal's");
      if (r.AddId1) place(r.AddAt1, "the addition's");
      if (r.AddId2) place(r.AddAt2, "the addition's");
      if (r.ExitsValue && (r.ExitsAt < 1 || r.ExitsAt > 100))
        Error("rule-refs", rule.file, rule.index, "the exits change names place " + std::to_string(r.ExitsAt) + ", not one of 1..100");
      if (r.EndingCode && !HasText(t, game::kEndBoxMessageBase + r.EndingCode))
        Error("message-missing", rule.file, rule.index,
              std::string(r.EndingCode == 1 ? "the won" : "the lost") + " ending's end box shows message " +
                  std::to_string(game::kEndBoxMessageBase + r.EndingCode) + ", which has no text");
    }
  }

  // Counted by World and read for the statistics; both stay 0 when the start map cannot be set up.
  // A place can count in one without the other.
  int reachable = 0, named = 0;

  // An item as the author knows it: by its key in a source, else by its number.
  std::string ItemText(int item) const {
    // Falls back to the number when the source gave the item no key, and for numbers outside the
    // table of names.
    if (game.fromSource && item >= 0 && item < 256 && !game.built.names.items[size_t(item)].empty())
      return "item " + Quoted(game.built.names.items[size_t(item)]);
    return "item " + std::to_string(item);
  }

  // A place as the author knows it: by its key in a source, else by its column and row.
  std::string At(int i) const {
    // The map index runs down the columns: 23 is column 23 / 10 + 1 = 3 and row 23 % 10 + 1 = 4.
    // The names table goes by place number instead, so the cell is converted before the lookup.
    const int x = i / 10 + 1, y = i % 10 + 1;
    if (game.fromSource && !game.built.names.places[size_t(world::PlaceNumber(x, y))].empty())
      return Quoted(game.built.names.places[size_t(world::PlaceNumber(x, y))]);
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  }

  // Where a place is reported: its own map record, or, for a place the source does not
  // list, the way that first enters it.
  std::pair<std::string, int> PlaceRecord(const Ways& ways, int place) const {
    // One number holds both the kind of way and its origin, with the kinds in rising ranges:
    // start, exit, pair, lock. The tests must run from the highest range down, or a lock would be
    // taken for a pair or an exit.
    const int how = ways.enteredBy[size_t(place)];
    if (!game.fromSource || game.built.origins.Find(world::kMapFile, place + 1) || how == Ways::kStart) return {world::kMapFile, place + 1};
    if (how >= Ways::kByLock) return {world::kMapFile, PlaceIndex(game::kLockPlace) + 1};
    if (how >= Ways::kByPair) {
      // Entry by the special pair is reported at that pair's own rule; without one in the list, at
      // the place where the pair is used.
      for (const auto& rule : rules)
        if (rule.verb == game::kTwoObjectVerb && rule.picked == game::kPairLow && rule.second == game::kPairHigh) return {rule.file, rule.index};
      return {world::kMapFile, how - Ways::kByPair + 1};
    }
    // An exit is stored as four times its cell plus its direction: an offset of 93 is cell 23,
    // direction 1, so the way starts at record 24 and leads east.
    return {world::kMapFile, (how - Ways::kByExit) / 4 + 1};
  }

  std::string EnteredText(const Ways& ways, int place) const {
    // The order must match the exit bits, because the remainder after division by 4 picks the name
    // directly.
    static const char* names[] = {"north", "east", "south", "west"};
    const int how = ways.enteredBy[size_t(place)];
    if (how == Ways::kStart) return "";
    if (how >= Ways::kByLock) return " (through the lock)";
    if (how >= Ways::kByPair) return " (by the special pair used at " + At(how - Ways::kByPair) + ")";
    return " (by the exit " + std::string(names[(how - Ways::kByExit) % 4]) + " of " + At((how - Ways::kByExit) / 4) + ")";
  }

  void World(const std::unique_ptr<world::GameData>& t) {
    world::WorldState w;
    // Without a start map there is nothing to walk, so the whole pass is skipped, the engine's
    // message test included.
    if (!StartMap(files, w)) return;
    const std::string& rawMap = Bytes(world::kMapFile);
    // Index d is the exit's bit number: 1 is north, 2 east, 4 south and 8 west, with rows counted
    // downwards. An exits value of 6 therefore opens east and south.
    static const int dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};
    static const char* names[] = {"north", "east", "south", "west"};
    for (int i = 0; i < 100; ++i) {
      // A place's map record is 11 bytes with the exits first. The byte is taken from the file as
      // it stands, before the start map's cells are used for the walk.
      const uint8_t raw = uint8_t(rawMap[size_t(i) * 11]);
      // The low four bits are the exits; the range from 64 to 79 is the same sixteen combinations
      // with the bit of value 64 set as well.
      if (!((raw <= 15) || (raw >= 64 && raw <= 79)))
        Error("exit-off-map", world::kMapFile, i + 1, "the exits byte " + std::to_string(raw) + " is not one of 0..15 and 64..79");
    }
    std::vector<WayRule> wayRules;
    for (const auto& rule : rules) wayRules.push_back({rule.r, rule.verb, rule.picked, rule.second});
    const Ways ways = FindWays(w, *t, wayRules);
    auto indexOf = [](int x, int y) { return world::MapIndex(x, y); };
    for (int x = 1; x <= 10; ++x)
      for (int y = 1; y <= 10; ++y)
        for (int d = 0; d < 4; ++d) {
          if (!(w.Map[size_t(indexOf(x, y))].exits & (1 << d))) continue;
          const int nx = x + dx[d], ny = y + dy[d];
          if (nx < 1 || nx > 10 || ny < 1 || ny > 10) {
            Error("exit-off-map", world::kMapFile, indexOf(x, y) + 1, "place " + At(indexOf(x, y)) + " has an exit " + names[d] + " off the map");
            // The neighbour has no cell, so the dead-end test below must not compute an index for
            // it.
            continue;
          }
          // A place without exits can still be left when a rule may open one, the lock
          // opens there, or the special pair can be used there.
          const int n = indexOf(nx, ny);
          if ((w.Map[size_t(n)].exits & 15) == 0 && ways.exits[size_t(n)] == 0 && !ways.pairFrom[size_t(n)])
            Warn("exit-dead-end", world::kMapFile, indexOf(x, y) + 1,
                 "the exit " + std::string(names[d]) + " of " + At(indexOf(x, y)) + " leads into " + At(n) + ", which has no exit and no way out");
        }
    for (size_t k = 0; k < rules.size(); ++k) {
      const Rule& rule = rules[k];
      // A change naming a place outside 1..100 is already told by RuleRefs and has no cell to
      // measure from.
      if (!rule.r.ExitsValue || rule.r.ExitsAt < 1 || rule.r.ExitsAt > 100) continue;
      // The test is on the place the rule changes, not on where the rule is used: opening north at
      // row 1 leads to row 0, which is off the map.
      const auto p = world::PlaceToCell(rule.r.ExitsAt);
      for (int d = 0; d < 4; ++d)
        if ((rule.r.ExitsValue & (1 << d)) && (p.x + dx[d] < 1 || p.x + dx[d] > 10 || p.y + dy[d] < 1 || p.y + dy[d] > 10))
          Error("exit-off-map", rule.file, rule.index, std::string("the rule opens an exit ") + names[d] + " off the map");
    }
    EngineMessages(t, ways, w);
    const int start = indexOf(game::kStartPlace.x, game::kStartPlace.y);
    // The places from which some way leads to the start. Together with the reached places this
    // finds the traps: places that can be entered but are not in this set.
    const PlaceSet back = ways.Leading(start);
    for (int i = 0; i < 100; ++i) {
      const bool hasName = !t->PlaceNames[size_t(i)].empty();
      named += hasName;
      reachable += ways.reached[size_t(i)];
      // Only named places are told as unreachable, so unused cells of the map stay silent; the
      // trap test below takes unnamed places too.
      if (hasName && !ways.reached[size_t(i)]) Warn("place-unreachable", world::kMapFile, i + 1, "no way from the start reaches place " + At(i));
      if (ways.reached[size_t(i)] && !back[size_t(i)]) {
        // The position may be another place's record or a rule, so that the author is sent to
        // something the source really contains.
        const auto [file, index] = PlaceRecord(ways, i);
        Warn("place-trap", file, index, "place " + At(i) + " can be entered" + EnteredText(ways, i) + " but no way leads from it back to the start");
      }
    }
  }

  void Items(const std::unique_ptr<world::GameData>& t) {
    world::WorldState w;
    if (!StartMap(files, w)) return;
    // Indexed by item id, with room for ids above the last real item. Empty slots and unused rule
    // fields mark entry 0, which is why the test of needed items skips 0.
    std::array<bool, world::kItemIdCount> present{};
    for (const auto& cell : w.Map)
      for (ItemId i : cell.slots) present[i] = true;
    present[game::kStartingItem] = true;
    for (const auto& rule : rules) {
      present[rule.r.AddId1] = present[rule.r.AddId2] = true;
      // The item that replaces the picked one enters the story just as an added one does, by the
      // same range of numbers as in RuleRefs.
      if (!rule.second && rule.r.PickedAction >= 2 && rule.r.PickedAction <= 254) present[rule.r.PickedAction] = true;
    }
    // Keeps the warning to one for each item, given at the first rule that needs it, however many
    // rules do.
    std::set<int> told;
    for (const auto& rule : rules) {
      for (ItemId need : {rule.picked, rule.second, rule.r.RemoveId1, rule.r.RemoveId2})
        if (need && !present[need] && told.insert(need).second)
          Warn("item-nowhere", rule.file, rule.index,
               ItemText(need) + " (" +
                   platform::KamenickyToUtf8(t->ItemNames[size_t(std::min<int>(need, 150) - 1)]
                                                 ? *t->ItemNames[size_t(std::min<int>(need, 150) - 1)]
                                                 : "") +
                   ") lies nowhere at the start and no rule adds it");
    }
    // Items nothing brings into the story and nothing names: left over from an earlier plan.
    std::array<bool, world::kItemIdCount> named{};
    // Counts the items that a rule acts on or removes. Added and replacement items need no mark
    // here, because they are already present and so cannot be reported as unused.
    for (const auto& rule : rules)
      for (ItemId i : {rule.picked, rule.second, rule.r.RemoveId1, rule.r.RemoveId2}) named[i] = true;
    // An item shown by the ending has a purpose even if it can never be picked up.
    for (int item : EndingItems()) named[size_t(item)] = true;
    for (int i = 1; i <= world::kItemCount; ++i)
      if (ItemExists(t, i) && !present[size_t(i)] && !named[size_t(i)])
        Warn("item-unused", world::kItemNamesFile, i,
             ItemText(i) + " (" + platform::KamenickyToUtf8(*t->ItemNames[size_t(i - 1)]) +
                 ") lies nowhere at the start, no rule adds it, and no rule or ending page names it");
  }

  // The items whose pictures the ending's thirteen pages show: the number lines.
  std::vector<int> EndingItems() {
    std::vector<int> items;
    const DataLines lines = SplitDataLines(Bytes(kOutroFile));
    // The number lines are 13, 18, 23 and so on to 73, counted from 1: thirteen lines, one for
    // each page.
    for (size_t line = 13; line <= 73; line += 5) {
      // An ending that stops early gives the items of the pages it has; the lines it lacks are
      // LineCount's finding.
      if (line > lines.lines.size()) break;
      const std::string text = world::UnscrambleLine(lines.lines[line - 1]);
      size_t k = text.find_first_not_of(' ');
      if (k == std::string::npos) continue;
      // Leading spaces are skipped, but the number must then run to the line's end. A line of "
      // 12" gives item 12, while "12 x" gives none.
      const auto n = ReadDecimal(text, k, 255);
      if (n && k == text.size() && *n >= 1 && *n <= 255) items.push_back(*n);
    }
    return items;
  }

  // Icons are painted for the board's cells, 41 pixels a side; a larger picture fits its
  // record but spills over the cell's frame.
  static constexpr int kIconSide = 41;
  // Measures each complete icon by the size in its header. A last record cut off by the file's end
  // is not read, and an icon of exactly 41 on both sides passes.
  void IconSizes() {
    for (const char* name : {world::kItemIconsFile, world::kVerbIconsFile, world::kMenuIconsFile}) {
      const std::string& bytes = Bytes(name);
      for (size_t at = 0, i = 1; at + world::kIconImageSize <= bytes.size(); at += world::kIconImageSize, ++i) {
        const auto size = graph::PackedImageSize(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
        if (size.width > kIconSide || size.height > kIconSide)
          Warn("icon-size", name, int(i), "the icon is " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                                              " pixels, larger than the 41 x 41 board cell");
      }
    }
  }

  // Filled by Messages: the texts that something shows, out of the messages with text. Empty lines
  // count in neither.
  int used = 0, messageTotal = 0;

  void Messages(int count, const std::unique_ptr<world::GameData>& t) {
    // Messages taken as shown whether or not a rule names them; the loop below adds 1 to 10. A
    // number left out here would be reported as unused when no rule shows it.
    std::set<int> shown = {11, 12, 13, 14, 15, 16, 21, 275, 301, 306, 307, 308, 309};
    for (int i = 1; i <= 10; ++i) shown.insert(i);
    for (const auto& rule : rules) {
      if (rule.r.MessageNumber) shown.insert(rule.r.MessageNumber);
      // An ending shows its end box's message, so code 1 uses message 301.
      if (rule.r.EndingCode) shown.insert(300 + rule.r.EndingCode);
    }
    // Bounded by the file's lines and by what the engine reads, so the table of messages is not
    // indexed past its end.
    for (int n = 1; n <= std::min(count, world::kMessagesRead); ++n) {
      const bool hasText = t->MessageLines[size_t(n - 1)] && !t->MessageLines[size_t(n - 1)]->empty();
      if (!hasText) continue;
      ++messageTotal;
      if (shown.count(n)) ++used;
      else Warn("message-unused", world::kMessagesFile, n, "message " + std::to_string(n) + " is shown by no rule");
    }
  }
};

}  // namespace

CheckResult CheckGame(const LoadedGame& game, const std::set<std::string>& disabled) {
  Checker c(game, disabled);
  // What the build found worth a warning is said where the author wrote it.
  for (const auto& d : game.built.warnings.All())
    if (!disabled.count(d.id)) c.found.Add(d);
  // One set of loaded tables serves the passes that take it, so they judge the same names,
  // messages and pair table.
  auto tables = GameTables(c.files);
  const int messageCount = int(SplitDataLines(c.Bytes(world::kMessagesFile)).lines.size());
  c.FilesPresent();
  c.Texts(tables);
  c.PlaceNames(tables);
  // Must come before the four passes below that walk the rules; with an empty list they would find
  // no fault in any rule and would call nearly every message unused.
  c.CollectRules(tables);
  c.RuleRefs(tables, messageCount);
  c.World(tables);
  c.Items(tables);
  c.IconSizes();
  c.Messages(messageCount, tables);
  CheckResult r;
  // The lines and both counts are taken before the diagnostics are moved into the result, because
  // the Checker's own copy cannot be relied on afterwards.
  for (const auto& d : c.found.All()) r.lines.push_back(d.Line());
  r.errors = c.found.Errors();
  r.warnings = c.found.Warnings();
  r.found = std::move(c.found);
  int items = 0, pictures = 0;
  for (int i = 1; i <= world::kItemCount; ++i) items += c.ItemExists(tables, i);
  // Counts the location pictures in the file set, including those that no place uses.
  for (const auto& [name, bytes] : c.files.Files()) pictures += IsLocationPictureName(Lower(name));
  int single = 0, pair = 0;
  // The conditional names one of the two counters, so the increment applies to whichever kind the
  // rule is.
  for (const auto& rule : c.rules) (rule.second ? pair : single)++;
  // A clean game says so in plain words, so that nothing in its report reads as a problem.
  const std::string verdict = r.errors == 0 && r.warnings == 0
                                  ? std::string("clean")
                                  : std::to_string(r.errors) + " errors, " + std::to_string(r.warnings) + " warnings";
  // The values are given by position, so their order must stay that of the statistics type's
  // fields.
  r.statistics = {c.reachable, c.named, items, single + pair, single, pair, c.used, c.messageTotal, pictures};
  r.summary = verdict + "; places reachable " +
              std::to_string(c.reachable) + " (" + std::to_string(c.named) + " named), items " + std::to_string(items) +
              ", rules " + std::to_string(single + pair) + " (" + std::to_string(single) + " single, " + std::to_string(pair) +
              " pair), messages used " + std::to_string(c.used) + " of " + std::to_string(c.messageTotal) +
              ", location pictures " + std::to_string(pictures);
  return r;
}

// Settles the options before the game is loaded, so a mistyped command ends with the usage message
// and without any checking. --no may be given several times, once for each id.
int CheckCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  std::vector<std::string> pos;
  std::vector<std::pair<std::string, std::string>> opts;
  std::string error;
  if (!SplitArgs(args, {}, {"--no", kFormatOption}, pos, opts, error)) return Usage(err, error);
  Format format;
  if (!ReadFormat(opts, format, error)) return Usage(err, error);
  if (pos.size() != 1) return Usage(err, "check takes DISK or SRC");
  std::set<std::string> disabled;
  for (const auto& [name, id] : opts) {
    if (name != "--no") continue;
    bool known = false;
    std::vector<std::string> ids;
    // Goes through the whole list even after a match, so that ids is complete when Suggest looks
    // for a similar name.
    for (const auto& c : Checks()) known = known || id == c.id, ids.push_back(c.id);
    if (!known) return Usage(err, "no check is called '" + id + "'" + Suggest(id, ids));
    disabled.insert(id);
  }
  const LoadedGame game = LoadGame(pos[0]);
  const CheckResult r = CheckGame(game, disabled);
  PrintDiagnostics(out, format, r.found.All(), {pos[0], r.summary, {}});
  // Warnings alone leave the exit code at success; one error is enough for the problem code.
  return r.errors ? kExitProblems : kExitOk;
}

}  // namespace kit
