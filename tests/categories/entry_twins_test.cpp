// A journal entry's twin in the target is found by the digest of its
// posting and confirmed by the posting itself: the answers must be those of
// comparing the texts, whatever the digest lets through.
#include "categories/finance/entry_twins.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Twins = std::vector<std::optional<int64_t>>;

struct Digests {
  const char* name;
  DPX_EntryTwins::Digest digest;
};

void PrintTo(const Digests& digests, std::ostream* out) { *out << digests.name; }

class EntryTwins : public ::testing::TestWithParam<Digests> {
 protected:
  // Target entries 1..n with these postings; `gone` are no longer in the target.
  void fill(const std::vector<std::string>& postings, std::vector<int64_t> gone = {}) {
    for (size_t i = 0; i < postings.size(); ++i) {
      const int64_t key = static_cast<int64_t>(i) + 1;
      twins.add(postings[i], key);
      if (std::find(gone.begin(), gone.end(), key) == gone.end()) target[key] = postings[i];
    }
    twins.ready();
  }
  Twins take(const std::vector<std::string>& postings) {
    return twins.take(postings, [this](const std::vector<int64_t>& keys) {
      largestRead = std::max(largestRead, keys.size());
      std::unordered_map<int64_t, std::string> found;
      for (const int64_t key : keys)
        if (const auto at = target.find(key); at != target.end()) found.emplace(key, at->second);
      return found;
    });
  }

  DPX_EntryTwins twins{GetParam().digest};
  std::unordered_map<int64_t, std::string> target;
  size_t largestRead = 0;
};

TEST_P(EntryTwins, EachEntryIsTheTwinOfOnePostingEqualToItsOwn) {
  fill({"a", "c", "a", "b", "a"}, {5});
  // In key order, each entry once; the entry the target lost is no twin.
  EXPECT_EQ(take({"a", "b", "x", "a"}), (Twins{1, 4, std::nullopt, 3}));
  EXPECT_EQ(take({"a", "c", "b"}), (Twins{std::nullopt, 2, std::nullopt}));
}

TEST_P(EntryTwins, ManyEntriesOfOneDigestAreReadBackInBoundedBatches) {
  std::vector<std::string> postings;
  for (int i = 0; i < 1700; ++i) postings.push_back("posting " + std::to_string(i % 1300));
  fill(postings);
  // Every posting of the target found twice over, some twice in one call.
  Twins expected;
  std::vector<std::string> asked;
  for (int i = 1299; i >= 0; i -= 7) {
    asked.push_back("posting " + std::to_string(i));
    expected.emplace_back(i + 1);
    if (i < 400) {
      asked.push_back("posting " + std::to_string(i));
      expected.emplace_back(i + 1301);
    }
  }
  asked.push_back("posting 1300");
  expected.emplace_back(std::nullopt);
  EXPECT_EQ(take(asked), expected);
  EXPECT_LE(largestRead, 500u);
}

TEST_P(EntryTwins, AFailedReadIsRaisedAndTakesNothing) {
  fill({"a", "b"});
  EXPECT_THROW(twins.take({"a"}, [](const std::vector<int64_t>&) -> std::unordered_map<int64_t, std::string> {
    throw std::runtime_error("the target is gone");
  }),
               std::runtime_error);
  EXPECT_EQ(take({"b", "a"}), (Twins{2, 1}));
}

INSTANTIATE_TEST_SUITE_P(
    Digests, EntryTwins,
    ::testing::Values(Digests{"Standard", DPX_EntryTwins::StandardDigest},
                      // Every posting shares one digest: only the texts tell them apart.
                      Digests{"OneForAll", [](std::string_view) -> uint64_t { return 7; }},
                      // Postings of one length share a digest.
                      Digests{"ByLength", [](std::string_view p) -> uint64_t { return p.size(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
