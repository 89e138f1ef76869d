// The packed state set: blocks of bytes, an offset per state, and an open table of
// hashes and state numbers with linear probing, kept at most half full.
#include "kit/analysis/state_set.h"

#include <cstring>

namespace kit {

namespace {

// Each step can be undone (a shift folded in by xor, a product with an odd number), so two
// different words never mix to the same value.
uint64_t Mix(uint64_t v) {
  v ^= v >> 33;
  v *= 0xFF51AFD7ED558CCDull;
  v ^= v >> 33;
  v *= 0xC4CEB9FE1A85EC53ull;
  v ^= v >> 33;
  return v;
}

}  // namespace

uint64_t HashBytes(std::string_view bytes) {
  // The length goes into the seed because the tail is padded with zeros; otherwise a state and the
  // same state with a zero byte added could hash alike. Of 20 bytes, two words are read whole and
  // 4 bytes form the tail.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t v;
    std::memcpy(&v, bytes.data() + i, 8);
    h = (h ^ Mix(v)) * 0x9FB21C651E98DF25ull;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
  return Mix(h ^ Mix(tail + 1));
}

std::string_view PackedStates::Bytes(uint32_t id) const {
  const uint64_t at = offsets_[id];
  const uint8_t* p = blocks_[size_t(at / kBlockSize)].get() + at % kBlockSize;
  // The length is stored low byte first. The view stays valid while the set grows, since new
  // states never move the blocks.
  const size_t length = size_t(p[0]) | size_t(p[1]) << 8;
  return {reinterpret_cast<const char*>(p + 2), length};
}

uint32_t PackedStates::Lookup(std::string_view bytes, uint32_t hash, size_t& slot) const {
  // The mask needs a table size that is a power of two, and the loop ends because the table always
  // has an empty slot. On kNone, slot is where the new entry belongs.
  const size_t mask = table_.size() - 1;
  for (slot = hash & mask;; slot = (slot + 1) & mask) {
    const uint64_t entry = table_[slot];
    if (entry == kEmpty) return kNone;
    const uint32_t id = uint32_t(entry);
    if (uint32_t(entry >> 32) == hash && Bytes(id) == bytes) return id;
  }
}

uint32_t PackedStates::Find(std::string_view bytes) const {
  // Without a table the mask in Lookup would be meaningless.
  if (table_.empty()) return kNone;
  size_t slot = 0;
  return Lookup(bytes, uint32_t(HashBytes(bytes) >> 32), slot);
}

void PackedStates::Grow() {
  std::vector<uint64_t> table(table_.empty() ? 1024 : table_.size() * 2, kEmpty);
  const size_t mask = table.size() - 1;
  for (const uint64_t entry : table_) {
    if (entry == kEmpty) continue;
    // The entries are all different, so a free slot is enough and no bytes are compared.
    size_t slot = size_t(entry >> 32) & mask;
    while (table[slot] != kEmpty) slot = (slot + 1) & mask;
    table[slot] = entry;
  }
  table_ = std::move(table);
}

std::pair<uint32_t, bool> PackedStates::Insert(std::string_view bytes, size_t limit) {
  // Growing comes before the lookup because it would make the slot found there stale. A table of
  // 1024 holds 512 states and doubles before the next one.
  if ((offsets_.size() + 1) * 2 > table_.size()) Grow();
  const uint32_t hash = uint32_t(HashBytes(bytes) >> 32);
  size_t slot = 0;
  const uint32_t found = Lookup(bytes, hash, slot);
  if (found != kNone) return {found, false};
  // States already known are still found when the set is full. The second bound keeps a number
  // from being kNone and an entry from looking like kEmpty.
  if (offsets_.size() >= limit || offsets_.size() >= kNone - 1) return {kNone, true};
  const size_t need = bytes.size() + 2;
  // A state never spans two blocks, so Bytes can return one piece; the rest of the old block stays
  // unused.
  if (blocks_.empty() || used_ + need > kBlockSize) {
    blocks_.push_back(std::make_unique<uint8_t[]>(kBlockSize));
    used_ = 0;
  }
  uint8_t* p = blocks_.back().get() + used_;
  p[0] = uint8_t(bytes.size());
  p[1] = uint8_t(bytes.size() >> 8);
  std::memcpy(p + 2, bytes.data(), bytes.size());
  const uint32_t id = uint32_t(offsets_.size());
  offsets_.push_back(uint64_t(blocks_.size() - 1) * kBlockSize + used_);
  used_ += need;
  table_[slot] = uint64_t(hash) << 32 | id;
  return {id, true};
}

size_t PackedStates::MemoryBytes() const {
  return blocks_.size() * kBlockSize + offsets_.capacity() * sizeof(uint64_t) + table_.capacity() * sizeof(uint64_t);
}

}  // namespace kit
