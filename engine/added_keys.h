// The match keys of the rows a write has added to the target, so that a row
// of a later slice meeting one of them is not taken for a row the target
// had. The newest keys are held in memory; past a bound they move to a
// temporary file, sorted, as a run. Of each run memory keeps every
// 128th key, to find the part of the file a key would be in, and a filter
// of ten bits a key that tells most keys never added without reading the
// file. A write of ten million rows so holds under two bytes a row, not the
// twenty-odd its keys take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/match_keys.h"

class DPX_AddedKeys {
 public:
  // The keys held in memory before they move to the file.
  static constexpr size_t kHeldKeys = size_t{1} << 16;

  explicit DPX_AddedKeys(size_t heldKeys = kHeldKeys) : m_heldKeys(heldKeys == 0 ? 1 : heldKeys) {}

  // 1 when the key was added, 0 otherwise. Raises dpx::HostError when the
  // file cannot be read.
  size_t count(std::string_view key) const;
  // Adds the key. Raises dpx::HostError when the keys cannot be kept.
  void insert(std::string_view key);
  void clear();

 private:
  struct Run {
    uint64_t end = 0;                                    // the file offset past its last key
    std::vector<std::pair<std::string, uint64_t>> marks;  // every 128th key and where it starts
    std::vector<uint64_t> filter;                        // blocks of 512 bits, set by the keys' hashes
  };

  void spill();
  bool runHolds(const Run& run, std::string_view key, uint64_t hash, uint64_t mixed) const;

  size_t m_heldKeys;
  DPX_MatchKeys m_held;
  std::vector<Run> m_runs;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file{nullptr, &std::fclose};
  uint64_t m_fileEnd = 0;
};
