/*
 * Keeps an open-addressed hash table of 32-bit handles over keys appended, each after a length
 * prefix, to pieces that never move. insert grows the table at three quarters full, probes
 * linearly for the key or an empty slot and, for a new key, has store append it and return its
 * handle: piece number << 20, plus its place, plus 1, so 0 marks an empty slot. find probes the
 * same way, keys walks the pieces in order, and grow rehashes handles while the keys stay put.
 */
#include "engine/match_keys.h"

#include <cstring>
#include <functional>
#include <string>

#include "platform/framework/host_error.h"

namespace {

constexpr unsigned kPlaceBits = 20;
constexpr size_t kPieceSize = size_t{1} << kPlaceBits;
// With at most 4095 pieces the largest handle is 4095 << 20, below 2^32; a piece numbered 4095
// could reach exactly 2^32.
constexpr size_t kMostPieces = (size_t{1} << (32 - kPlaceBits)) - 1;  // so that no slot wraps to 0

// The length before a key: one byte below 128, else two bytes of seven bits
// and one further byte for the rest.
size_t LengthSize(size_t length) { return length < 0x80 ? 1 : length < 0x4000 ? 2 : 6; }

void PutLength(char* at, size_t length) {
  auto* out = reinterpret_cast<unsigned char*>(at);
  if (length < 0x80) {
    out[0] = static_cast<unsigned char>(length);
  } else if (length < 0x4000) {
    // A length of 300 (0x12C) is written 0x81 0x2C, which KeyFrom reads back as (0x81 & 0x3F) << 8
    // | 0x2C; longer lengths take 0xC0, a 0 and four bytes in memory order.
    out[0] = static_cast<unsigned char>(0x80 | (length >> 8));
    out[1] = static_cast<unsigned char>(length & 0xFF);
  } else {
    out[0] = 0xC0;
    out[1] = 0;
    const auto wide = static_cast<uint32_t>(length);
    std::memcpy(out + 2, &wide, sizeof wide);
  }
}

std::string_view KeyFrom(const char* at) {
  const auto* in = reinterpret_cast<const unsigned char*>(at);
  if (in[0] < 0x80) return {at + 1, in[0]};
  if (in[0] < 0xC0) return {at + 2, (size_t{in[0] & 0x3Fu} << 8) | in[1]};
  uint32_t wide = 0;
  std::memcpy(&wide, in + 2, sizeof wide);
  return {at + 6, wide};
}

}  // namespace

uint32_t DPX_MatchKeys::find(std::string_view key) const {
  // Before the first insert there are no slots, and every key reads as absent.
  if (slots_.empty()) return 0;
  return slots_[slotOf(key, std::hash<std::string_view>{}(key))];
}

uint32_t DPX_MatchKeys::insert(std::string_view key) {
  // Three quarters full at most, so that a search meets an empty slot soon.
  if ((size_ + 1) * 4 > slots_.size() * 3) grow();
  const size_t slot = slotOf(key, std::hash<std::string_view>{}(key));
  // A key already present keeps its first number; nothing is stored again.
  if (slots_[slot] != 0) return slots_[slot];
  slots_[slot] = store(key);
  ++size_;
  return slots_[slot];
}

std::vector<std::string_view> DPX_MatchKeys::keys() const {
  std::vector<std::string_view> keys;
  keys.reserve(size_);
  for (const Piece& piece : pieces_)
    for (size_t at = 0; at < piece.used;) {
      const std::string_view key = KeyFrom(piece.bytes.get() + at);
      keys.push_back(key);
      at += LengthSize(key.size()) + key.size();
    }
  return keys;
}

void DPX_MatchKeys::clear() {
  // Swapping with empty vectors gives their memory back, which clear() would keep.
  std::vector<Piece>().swap(pieces_);
  std::vector<uint32_t>().swap(slots_);
  size_ = 0;
}

uint32_t DPX_MatchKeys::store(std::string_view key) {
  if (key.size() > UINT32_MAX)
    throw dpx::HostError(dpx::E_OUTOFMEMORY, "DPX_MatchKeys", "A match value is too long to be remembered");
  const size_t need = LengthSize(key.size()) + key.size();
  // What a piece has left when a key does not fit stays unused; keys() stops at `used`.
  if (pieces_.empty() || pieces_.back().room - pieces_.back().used < need) {
    if (pieces_.size() >= kMostPieces)
      throw dpx::HostError(dpx::E_OUTOFMEMORY, "DPX_MatchKeys",
                           "The write has added more rows than it can tell apart from the target's own");
    // A key longer than a piece has one of its own, so that it starts at 0.
    Piece piece;
    // A key thus always starts below place 2^20, as the handle needs; an oversized piece is full
    // once its key is in.
    piece.room = need > kPieceSize ? need : kPieceSize;
    piece.bytes = std::make_unique<char[]>(piece.room);
    pieces_.push_back(std::move(piece));
  }
  Piece& piece = pieces_.back();
  const size_t place = piece.used;
  PutLength(piece.bytes.get() + place, key.size());
  std::memcpy(piece.bytes.get() + place + LengthSize(key.size()), key.data(), key.size());
  piece.used += need;
  // Piece 2, place 100 give (2 << 20) + 101 = 2097253; handles rise in insertion order.
  return static_cast<uint32_t>(((pieces_.size() - 1) << kPlaceBits) + place + 1);
}

size_t DPX_MatchKeys::slotOf(std::string_view key, size_t hash) const {
  // The mask needs a power-of-two size, kept by grow starting at 1024 and doubling; the load limit
  // leaves an empty slot, so the probe ends.
  const size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask)
    if (slots_[slot] == 0 || keyAt(slots_[slot]) == key) return slot;
}

std::string_view DPX_MatchKeys::keyAt(uint32_t slot) const {
  const uint32_t at = slot - 1;
  return KeyFrom(pieces_[at >> kPlaceBits].bytes.get() + (at & (kPieceSize - 1)));
}

void DPX_MatchKeys::grow() {
  // After the swap slots_ is the new zeroed table; each old handle is placed again by its key's
  // hash.
  std::vector<uint32_t> old(slots_.empty() ? 1024 : slots_.size() * 2, 0);
  old.swap(slots_);
  for (uint32_t slot : old)
    if (slot != 0) slots_[slotOf(keyAt(slot), std::hash<std::string_view>{}(keyAt(slot)))] = slot;
}
