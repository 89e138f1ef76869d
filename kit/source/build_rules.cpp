// The build of rules.toml: the single-item and pair rules as rule records.
#include "kit/source/builder.h"

namespace kit::building {

// Turns each [[rule]] into a fixed-size record. A rule for one item goes straight to the slot its
// item and verb determine. A rule for a pair goes through a table that maps the pair to a record
// number, and rules that state no number wait in pending until all stated ones are known.
// NeedsText(), Effects() and Bytes() do the parts both kinds share. Verbs, items, places and
// messages must already have their numbers, because rules refer to them by key.
void Builder::Rules() {
  const std::string file = Shown("rules.toml");
  toml::table t = Toml("rules.toml", true);
  Fields top(t, file, {"rule"});
  // Eight records per item, for verbs 2 to 9: verb 1 has no rules and verb 10 works on pairs. A
  // combination without a rule stays all zero.
  std::string single(size_t(world::kItemCount) * 8 * world::kFateRecordSize, '\0');
  std::array<uint8_t, world::kPairCount> pairTable{};
  // Keyed by record number, not by pair, since several pairs may share one record. The position is
  // kept for error texts and origins.
  std::map<int, std::pair<FateRecord, Where>> pairRecords;
  std::map<uint32_t, Where> pairSeen;
  std::map<uint32_t, Where> singleSeen;
  struct PendingPair {
    FateRecord record;
    uint32_t pair;
    Where where;
  };
  std::vector<PendingPair> pending;
  const toml::array* rules = top.Array("rule");
  if (rules) {
    for (const auto& node : *rules) {
      Try([&] {
        if (!node.is_table()) Fail(At(file, node), "each [[rule]] is a table");
        const toml::table& rt = *node.as_table();
        Fields f(rt, file,
                 {"verb", "item", "items", "message", "replace", "consume", "picked_action", "remove", "add", "exits",
                  "ending", "record", "bytes"});
        const Where where = f.WhereTable();
        const toml::node* verbNode = f.Get("verb");
        if (!verbNode) Fail(where, "a rule needs its verb");
        const int verb = Resolve(*verbNode, verbKeys, file, "verb", 1, 10);
        if (verb == 1) Fail(At(file, *verbNode), "the walk verb has no rules");
        FateRecord r;
        if (const auto* m = f.Get("message")) {
          r.MessageNumber = uint16_t(Message(*m, file));
          // Message 0 means the rule shows none, so it needs no text.
          if (r.MessageNumber) NeedsText(r.MessageNumber, At(file, *m), "the rule shows");
        }
        Effects(f, r);
        if (const auto* e = f.Get("ending")) {
          if (e->is_integer())
            r.EndingCode = uint8_t(IntegerIn(*e, file, 0, 255, "an ending code"));
          else if (e->is_string() && *e->value<std::string_view>() == "won")
            r.EndingCode = 1;
          else {
            const int m = Message(*e, file);
            // The code is the message number less 300 and has to fit in a byte: 302 gives 2 and
            // 555 gives 255. Code 1 is taken by "won", and 0 means the story goes on.
            if (m < 302 || m > 555)
              Fail(At(file, *e), "a lost ending names its end box message, numbered 302..555; this one is message " +
                                     std::to_string(m));
            r.EndingCode = uint8_t(m - 300);
          }
          if (r.EndingCode)
            NeedsText(game::kEndBoxMessageBase + r.EndingCode, At(file, *e), "the ending's end box shows");
        }
        if (verb == 10) {
          const toml::array* items = f.Array("items");
          if (!items || items->size() != 2)
            Fail(f.WhereOf("items"), "a rule of verb 10 names its two items: items = [\"a\", \"b\"]");
          if (f.Get("item")) Fail(f.WhereOf("item"), "a rule of verb 10 names two items with 'items', not 'item'");
          const int a = Resolve(*items->get(0), itemKeys, file, "item", 1, 150);
          const int b = Resolve(*items->get(1), itemKeys, file, "item", 1, 150);
          if (a == b) Fail(At(file, *items->get(1)), "a pair rule needs two different items");
          // Sorting makes the order in the source irrelevant: ["a", "b"] and ["b", "a"] are the
          // same pair and count as a duplicate.
          const int low = std::min(a, b), high = std::max(a, b);
          if (const toml::array* consume = f.Array("consume")) {
            for (const auto& c : *consume) {
              const int n = Resolve(c, itemKeys, file, "item", 1, 150);
              if (n != low && n != high) Fail(At(file, c), "'consume' lists items of the pair only");
              // Bit 1 consumes the lower-numbered item and bit 2 the higher, regardless of the
              // order written. For items 40 and 7, consuming 40 gives 2 and consuming both gives
              // 3.
              r.PickedAction |= uint8_t(n == low ? 1 : 2);
            }
          } else if (f.Get("consume")) {
            Fail(f.WhereOf("consume"), "'consume' of a pair rule is a list of its items");
          }
          if (f.Get("replace"))
            Fail(f.WhereOf("replace"), "a pair rule cannot replace its items; use 'consume' and 'add'");
          // Read after consume so that the raw value wins over it.
          if (auto pa = f.Integer("picked_action", 0, 255)) r.PickedAction = uint8_t(*pa);
          // Replaces the entire record, the message and effects included. The readable fields have
          // been checked by then all the same.
          if (f.Get("bytes")) r = Bytes(f);
          const uint32_t pair = world::PairIndex(uint8_t(low), uint8_t(high));
          if (pairSeen.count(pair))
            Fail(where, "the pair already has a rule (line " + std::to_string(pairSeen[pair].line) + ")");
          pairSeen[pair] = where;
          if (auto rec = f.Integer("record", 1, kMaxPairRecords)) {
            auto it = pairRecords.find(int(*rec));
            // Pairs may name the same record as long as their contents are equal. Two such rules
            // with record = 4 yield one record and two table entries holding 4.
            if (it != pairRecords.end() && !(it->second.first == r))
              Fail(f.WhereOf("record"), "record " + std::to_string(*rec) + " is shared with the rule at line " +
                                            std::to_string(it->second.second.line) + ", which says something else");
            pairRecords[int(*rec)] = {r, where};
            // Pair indexes count from 1, and a table entry of 0 means the pair has no rule.
            pairTable[pair - 1] = uint8_t(*rec);
          } else {
            // Cannot be numbered yet, because a later rule may still claim any number with
            // 'record'.
            pending.push_back({r, pair, where});
          }
        } else {
          if (f.Get("items")) Fail(f.WhereOf("items"), "only verb 10 takes two items; this rule names one with 'item'");
          const toml::node* itemNode = f.Get("item");
          if (!itemNode) Fail(where, "a rule needs its item");
          const int item = Resolve(*itemNode, itemKeys, file, "item", 1, 150);
          if (f.Get("record")) Fail(f.WhereOf("record"), "'record' belongs to pair rules");
          if (const auto* c = f.Get("consume")) {
            if (!c->is_boolean()) Fail(At(file, *c), "'consume' of a single-item rule is true or false");
            // For a single item this byte is 0 to keep it, 1 to consume it, or the number of the
            // item that takes its place.
            if (*c->value<bool>()) r.PickedAction = 1;
          }
          if (const auto* rep = f.Get("replace")) {
            if (r.PickedAction) Fail(At(file, *rep), "a rule either consumes or replaces its item");
            // The range starts at 2 because a 1 in this byte already means consumed, so item 1
            // cannot be a replacement.
            const int n = Resolve(*rep, itemKeys, file, "item", 2, 254);
            r.PickedAction = uint8_t(n);
          }
          if (auto pa = f.Integer("picked_action", 0, 255)) r.PickedAction = uint8_t(*pa);
          if (f.Get("bytes")) r = Bytes(f);
          // This index counts from 0, unlike the pair index, so the origin below adds 1.
          const uint32_t index = world::SingleRuleRecord(uint8_t(item), verb);
          if (singleSeen.count(index))
            Fail(where, "verb " + std::to_string(verb) + " on this item already has a rule (line " +
                            std::to_string(singleSeen[index].line) + ")");
          singleSeen[index] = where;
          world::EncodeFateRecord(r, reinterpret_cast<uint8_t*>(&single[index * world::kFateRecordSize]));
          out.origins.Set(world::kSingleRulesFile, int(index) + 1, where);
        }
      });
    }
  }
  // Fills the gaps between stated numbers: with records 1 and 3 stated, two waiting rules get 2
  // and 4. Each takes a record of its own, even if another has the same content.
  int next = 1;
  for (const auto& p : pending) {
    while (pairRecords.count(next)) ++next;
    if (next > kMaxPairRecords)
      return Fail(p.where, "more than 255 pair rules: the pair table holds record numbers up to 255");
    pairRecords[next] = {p.record, p.where};
    pairTable[p.pair - 1] = uint8_t(next);
  }
  std::string records;
  // The file reaches up to the highest record number; a number nobody used leaves a zeroed record,
  // so the others keep their positions.
  const int count = pairRecords.empty() ? 0 : pairRecords.rbegin()->first;
  records.assign(size_t(count) * world::kFateRecordSize, '\0');
  for (const auto& [n, rec] : pairRecords) {
    world::EncodeFateRecord(rec.first, reinterpret_cast<uint8_t*>(&records[size_t(n - 1) * world::kFateRecordSize]));
    out.origins.Set(world::kPairRulesFile, n, rec.second);
  }
  for (const auto& [pair, where] : pairSeen) out.origins.Set(world::kPairTableFile, int(pair), where);
  out.files.Put(world::kSingleRulesFile, single);
  out.files.Put(world::kPairRulesFile, records);
  out.files.Put(world::kPairTableFile, std::string(pairTable.begin(), pairTable.end()));
}

// Reports a message that is missing or empty. It stays quiet when the text exists but could not be
// read, or when the messages as a whole are broken, as those errors are already known. The error
// is caught in its own Try, so the calling rule goes on and can show further errors.
void Builder::NeedsText(int message, const Where& where, const char* who) {
  auto it = messages.find(message);
  if ((it == messages.end() || it->second.empty()) && !unreadText.count(message) && !brokenKinds.count("message"))
    Try([&] {
      Fail(where, std::string(who) + " message " + std::to_string(message) + ", which has no text in messages.txt",
           "message-missing");
    });
}

void Builder::Effects(const Fields& f, FateRecord& r) {
  const std::string& file = f.File();
  // Writes the first entry of the list to the first item and place pair and the second to the
  // other. An absent list leaves the record's fields as they were.
  auto moves = [&](const char* key, const char* placeKey, uint8_t& id1, uint8_t& at1, uint8_t& id2, uint8_t& at2) {
    const toml::array* list = f.Array(key);
    if (!list) return;
    if (list->size() > 2) Fail(At(file, *list->get(2)), std::string("a rule has room for two in '") + key + "'");
    for (size_t i = 0; i < list->size(); ++i) {
      const toml::node& n = *list->get(i);
      if (!n.is_table()) Fail(At(file, n), std::string("each entry of '") + key + "' is { item = ..., " + placeKey + " = ... }");
      Fields e(*n.as_table(), file, {"item", placeKey});
      const toml::node* item = e.Get("item");
      // The place may be left out, which stores 0, the same value as "here".
      const toml::node* place = e.Get(placeKey);
      if (!item) Fail(e.WhereTable(), "the entry names no item");
      (i == 0 ? id1 : id2) = uint8_t(Item(*item, file));
      (i == 0 ? at1 : at2) = place ? uint8_t(Place(*place, file, true)) : 0;
    }
  };
  moves("remove", "from", r.RemoveId1, r.RemoveAt1, r.RemoveId2, r.RemoveAt2);
  moves("add", "to", r.AddId1, r.AddAt1, r.AddId2, r.AddAt2);
  if (const toml::table* ex = f.Table("exits")) {
    Fields e(*ex, file, {"place", "set", "visited", "value"});
    const toml::node* place = e.Get("place");
    if (!place) Fail(e.WhereTable(), "an exits change names its place");
    r.ExitsAt = uint8_t(Place(*place, file, false));
    // Built up in steps: the directions, then the visited mark on top, then a raw value that
    // replaces both. Setting north and east gives 1 | 2 = 3.
    uint8_t value = 0;
    if (const toml::array* set = e.Array("set")) value = Directions(*set, file);
    if (e.Boolean("visited").value_or(false)) value |= world::kVisitedMark;
    if (auto raw = e.Integer("value", 0, 255)) value = uint8_t(*raw);
    // The record has no separate flag for a change of exits, so a 0 would silently do nothing.
    if (value == 0)
      Fail(e.WhereTable(), "an exits byte of 0 means no change: a place cannot lose all its exits unless it stays visited");
    r.ExitsValue = value;
  }
}

// Decodes a complete record given as hex. The caller must have seen that 'bytes' is there, because
// the value is used without a test.
FateRecord Builder::Bytes(const Fields& f) {
  const std::string hex = *f.String("bytes");
  std::string bytes;
  // The size is tested before decoding, which reads a full record from the buffer.
  if (!HexBytes(hex, bytes) || bytes.size() != world::kFateRecordSize)
    Fail(f.WhereOf("bytes"), "'bytes' holds the record's 14 bytes in hex");
  return world::DecodeFateRecord(reinterpret_cast<const uint8_t*>(bytes.data()));
}

}  // namespace kit::building
