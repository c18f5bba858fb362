#include "categories/finance/entry_twins.h"

#include <algorithm>
#include <functional>

namespace {

// Postings read back at most this many at a time.
constexpr size_t kReadAtOnce = 500;

}  // namespace

DPX_EntryTwins::DPX_EntryTwins(Digest digest) : digest_(std::move(digest)) {}

uint64_t DPX_EntryTwins::StandardDigest(std::string_view posting) { return std::hash<std::string_view>{}(posting); }

void DPX_EntryTwins::add(std::string_view posting, int64_t key) { entries_.emplace_back(digest_(posting), key); }

void DPX_EntryTwins::ready() {
  // The keys came in order: that order stays among the entries of one digest.
  std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

void DPX_EntryTwins::clear() { Entries().swap(entries_); }

std::pair<DPX_EntryTwins::Entries::iterator, DPX_EntryTwins::Entries::iterator> DPX_EntryTwins::withDigest(
    uint64_t digest) {
  return std::equal_range(entries_.begin(), entries_.end(), std::pair<uint64_t, int64_t>{digest, 0},
                          [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::vector<std::optional<int64_t>> DPX_EntryTwins::take(const std::vector<std::string>& postings,
                                                         const ReadPostings& read) {
  std::vector<uint64_t> digests;
  digests.reserve(postings.size());
  for (const std::string& posting : postings) digests.push_back(digest_(posting));

  // The postings read back for this call. First those of the entries most
  // likely asked for: for a digest met n times, its first n entries not taken.
  std::unordered_map<int64_t, std::string> known;
  std::vector<int64_t> wanted;
  auto readWanted = [&] {
    for (auto& [key, posting] : read(wanted)) known.emplace(key, std::move(posting));
    wanted.clear();
  };
  {
    std::unordered_map<uint64_t, size_t> met;
    for (const uint64_t d : digests) ++met[d];
    for (const auto& [d, n] : met) {
      size_t left = n;
      for (auto [at, end] = withDigest(d); at != end && left > 0; ++at) {
        if (at->second == kTaken) continue;
        wanted.push_back(at->second);
        --left;
        if (wanted.size() == kReadAtOnce) readWanted();
      }
    }
    if (!wanted.empty()) readWanted();
  }

  std::vector<std::optional<int64_t>> twins(postings.size());
  for (size_t i = 0; i < postings.size(); ++i) {
    for (auto [at, end] = withDigest(digests[i]); at != end; ++at) {
      if (at->second == kTaken) continue;
      if (!known.count(at->second)) {
        // Entries of this digest whose postings differ: read the next ones.
        for (auto next = at; next != end && wanted.size() < kReadAtOnce; ++next)
          if (next->second != kTaken && !known.count(next->second)) wanted.push_back(next->second);
        readWanted();
      }
      const auto posting = known.find(at->second);
      if (posting == known.end()) {
        at->second = kTaken;  // no longer in the target: no twin of anything
        continue;
      }
      if (posting->second != postings[i]) continue;
      twins[i] = std::exchange(at->second, kTaken);
      break;
    }
  }
  return twins;
}
