// The target's journal entries by a digest of their posting: sixteen bytes
// an entry, however long its lines, so a target of a million entries is
// held in 16 MB. A digest only names candidates: a posting's text is read
// back from the target to confirm a twin, so two postings that share a
// digest are never taken for one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class DPX_EntryTwins {
 public:
  using Digest = std::function<uint64_t(std::string_view)>;
  // The postings of the entries with these keys, by key; an entry the
  // target no longer has is left out.
  using ReadPostings = std::function<std::unordered_map<int64_t, std::string>(const std::vector<int64_t>&)>;

  explicit DPX_EntryTwins(Digest digest = StandardDigest);

  static uint64_t StandardDigest(std::string_view posting);

  // Adds a target entry; entries are added in the order of their keys.
  void add(std::string_view posting, int64_t key);
  // To be called once every entry is added, before take.
  void ready();
  // For each posting, in order, the key of its twin: the first entry, in
  // key order, not taken before whose posting is the same; that entry is
  // then taken. Each entry stands for one posting: two equal postings need
  // two equal entries. Raises what `read` raises.
  std::vector<std::optional<int64_t>> take(const std::vector<std::string>& postings, const ReadPostings& read);
  void clear();
  size_t size() const { return entries_.size(); }

 private:
  static constexpr int64_t kTaken = -1;
  using Entries = std::vector<std::pair<uint64_t, int64_t>>;  // digest, key (kTaken once taken)

  std::pair<Entries::iterator, Entries::iterator> withDigest(uint64_t digest);

  Digest digest_;
  Entries entries_;
};
