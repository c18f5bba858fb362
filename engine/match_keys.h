// The match keys of the rows a write has added to the target, so that a row
// of a later slice meeting one of them is not taken for a row the target
// had. A write of a million rows remembers a million keys: they are held in
// one buffer with an open-addressing index into it, a few bytes beyond the
// key's own text each, not a node per key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DPX_MatchKeys {
 public:
  // 1 when the key was added, 0 otherwise.
  size_t count(std::string_view key) const;
  void insert(std::string_view key);
  void clear();
  size_t size() const { return size_; }

 private:
  // The slot that holds the key, or the empty one where it would go.
  size_t slotOf(std::string_view key, size_t hash) const;
  std::string_view keyAt(uint64_t slot) const;
  void grow();

  std::string keys_;             // each key after its length in four bytes
  std::vector<uint64_t> slots_;  // 1 + the key's place in keys_; 0 for an empty slot
  size_t size_ = 0;
};
