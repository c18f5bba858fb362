// A set of texts held compactly, each with a number: the match keys of the
// rows a write has added. A million keys are held in pieces of a mebibyte
// that never move, each key after its length in one or two bytes, with an
// index of four bytes a slot into them; no node per key, and no copy of all
// keys when they outgrow their room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class DPX_MatchKeys {
 public:
  // 1 when the key was added, 0 otherwise.
  size_t count(std::string_view key) const { return find(key) != 0 ? 1 : 0; }
  // The number the key was given when it was added, 0 for a key never added.
  // A key keeps its number until clear(); a key added later has a higher one.
  uint32_t find(std::string_view key) const;
  // Adds the key, if it is not there yet, and gives its number. Raises
  // dpx::HostError when the keys outgrow what the index can address (about
  // 4 GiB of keys): the row that brings it cannot be told apart.
  uint32_t insert(std::string_view key);
  void clear();
  size_t size() const { return size_; }
  // Every key, in the order they were added; valid until the next insert or clear.
  std::vector<std::string_view> keys() const;

 private:
  struct Piece {
    std::unique_ptr<char[]> bytes;
    size_t used = 0;
    size_t room = 0;
  };

  // The slot that holds the key, or the empty one where it would go.
  size_t slotOf(std::string_view key, size_t hash) const;
  std::string_view keyAt(uint32_t slot) const;
  uint32_t store(std::string_view key);
  void grow();

  std::vector<Piece> pieces_;
  std::vector<uint32_t> slots_;  // 1 + the piece's number << 20 + the key's place in it; 0 for an empty slot
  size_t size_ = 0;
};
