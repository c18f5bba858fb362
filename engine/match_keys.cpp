#include "engine/match_keys.h"

#include <cstring>
#include <functional>

size_t DPX_MatchKeys::count(std::string_view key) const {
  if (slots_.empty()) return 0;
  return slots_[slotOf(key, std::hash<std::string_view>{}(key))] != 0 ? 1 : 0;
}

void DPX_MatchKeys::insert(std::string_view key) {
  // Three quarters full at most, so that a search meets an empty slot soon.
  if ((size_ + 1) * 4 > slots_.size() * 3) grow();
  const size_t slot = slotOf(key, std::hash<std::string_view>{}(key));
  if (slots_[slot] != 0) return;
  const auto length = static_cast<uint32_t>(key.size());
  slots_[slot] = keys_.size() + 1;
  keys_.append(reinterpret_cast<const char*>(&length), sizeof length);
  keys_.append(key);
  ++size_;
}

void DPX_MatchKeys::clear() {
  std::string().swap(keys_);
  std::vector<uint64_t>().swap(slots_);
  size_ = 0;
}

size_t DPX_MatchKeys::slotOf(std::string_view key, size_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask)
    if (slots_[slot] == 0 || keyAt(slots_[slot]) == key) return slot;
}

std::string_view DPX_MatchKeys::keyAt(uint64_t slot) const {
  const size_t at = static_cast<size_t>(slot - 1);
  uint32_t length = 0;
  std::memcpy(&length, keys_.data() + at, sizeof length);
  return std::string_view(keys_).substr(at + sizeof length, length);
}

void DPX_MatchKeys::grow() {
  std::vector<uint64_t> old(slots_.empty() ? 1024 : slots_.size() * 2, 0);
  old.swap(slots_);
  for (uint64_t slot : old)
    if (slot != 0) slots_[slotOf(keyAt(slot), std::hash<std::string_view>{}(keyAt(slot)))] = slot;
}
