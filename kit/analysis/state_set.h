// A set of packed states: each state's bytes lie one after another in large blocks, and an
// open-addressing hash table of state numbers finds them again. A few million states of a
// hundred bytes each fit in a few hundred megabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

class PackedStates {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  // The number of the state with these bytes (at most 65535 bytes), and whether it is
  // new; kNone when it is new but the set already holds limit states.
  std::pair<uint32_t, bool> Insert(std::string_view bytes, size_t limit);
  uint32_t Find(std::string_view bytes) const;  // kNone when absent
  std::string_view Bytes(uint32_t id) const;
  size_t Size() const { return offsets_.size(); }
  size_t MemoryBytes() const;

 private:
  static constexpr size_t kBlockSize = size_t(1) << 24;
  static constexpr uint64_t kEmpty = ~uint64_t(0);
  uint32_t Lookup(std::string_view bytes, uint32_t hash, size_t& slot) const;
  void Grow();

  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  size_t used_ = 0;                // bytes used in the last block
  std::vector<uint64_t> offsets_;  // block * kBlockSize + offset of each state's length
  // A slot holds the high half of a state's hash (which also chose the slot) above its
  // number, kEmpty when empty: a probe reads the state's bytes only when the hashes
  // agree, and growing does not read them at all. On a set too large for the caches, a
  // probe then costs one miss, not two.
  std::vector<uint64_t> table_;
};

uint64_t HashBytes(std::string_view bytes);

}  // namespace kit
