// The keys a write has added: each is found again exactly, however many
// came before it, however long it is, and no key that was never added is
// taken for one that was.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/added_keys.h"
#include "engine/match_keys.h"

namespace {

TEST(MatchKeys, FindsExactlyTheKeysAdded) {
  DPX_MatchKeys keys;
  std::set<std::string> added;
  // Short keys, keys with each length form, and keys that fill the pieces
  // they are kept in past their ends, among many ordinary ones.
  const std::string lengths[] = {"",
                                 "a",
                                 std::string(127, 'b'),
                                 std::string(128, 'b'),
                                 std::string(0x3FFF, 'c'),
                                 std::string(0x4000, 'c'),
                                 std::string((size_t{1} << 20) - 7, 'd'),
                                 std::string((size_t{1} << 20) + 3, 'e'),
                                 std::string(3 << 20, 'f')};
  for (int i = 0; i < 300000; ++i) {
    std::string key = "10:ITEM" + std::to_string(i) + "1:" + std::to_string(i % 10);
    if (i % 40000 == 0) key = lengths[(i / 40000) % std::size(lengths)] + std::to_string(i);
    keys.insert(key);
    added.insert(key);
  }
  for (const std::string& key : lengths) {
    keys.insert(key);
    added.insert(key);
  }
  keys.insert("10:ITEM51:5");  // added before: counted once
  EXPECT_EQ(keys.size(), added.size());
  for (const std::string& key : added) ASSERT_EQ(keys.count(key), 1u) << key.substr(0, 40);
  for (const char* never : {"10:ITEM1:1", "10:ITEM300001:1", "b", "10:ITEM5", " 10:ITEM51:5"})
    EXPECT_EQ(keys.count(never), 0u) << never;
  EXPECT_EQ(keys.count(std::string(129, 'b')), 0u);
  EXPECT_EQ(keys.count(std::string(3 << 20, 'f') + "x"), 0u);

  // Each key keeps the number it was given; a key added later has a higher one.
  const uint32_t first = keys.find("10:ITEM51:5");
  EXPECT_NE(first, 0u);
  EXPECT_EQ(keys.insert("10:ITEM51:5"), first);
  const uint32_t later = keys.insert("a key added last");
  EXPECT_GT(later, keys.find(std::string(3 << 20, 'f')));
  EXPECT_EQ(keys.find("a key added last"), later);
  EXPECT_EQ(keys.find("never added"), 0u);

  keys.clear();
  EXPECT_EQ(keys.size(), 0u);
  EXPECT_EQ(keys.count("a"), 0u);
  keys.insert("a");
  EXPECT_EQ(keys.count("a"), 1u);
}

// Past the keys it holds in memory the set keeps them in sorted runs of a
// file: a key is still found in whichever run it went to, at a run's first
// or last place or between its marks, and a key never added is not, even
// one that sorts next to an added one or is a prefix of it.
TEST(AddedKeys, FindsExactlyTheKeysAddedOnceTheyLeaveMemory) {
  DPX_AddedKeys keys(1000);
  std::set<std::string> added;
  for (int i = 0; i < 60000; ++i) {
    std::string key = std::to_string(i % 7) + ":ITEM" + std::to_string(i) + "|" + std::to_string(i % 10);
    if (i % 997 == 0) key = std::string(static_cast<size_t>(i % 5000), 'x') + key;
    keys.insert(key);
    added.insert(key);
    if (i % 5 == 0) keys.insert(key);  // again, whether it is still held or no longer
  }
  for (const std::string& key : {std::string(), std::string(1, '\0'), std::string(300000, 'z')}) {
    keys.insert(key);
    added.insert(key);
  }
  for (int i = 0; i < 2500; ++i) keys.insert("filler " + std::to_string(i));  // the last ones out of memory
  for (const std::string& key : added) ASSERT_EQ(keys.count(key), 1u) << key.substr(0, 40);
  for (const std::string& key : added) {
    ASSERT_EQ(keys.count(key + "!"), 0u) << key.substr(0, 40);
    if (!key.empty() && added.count(key.substr(0, key.size() - 1)) == 0) {
      ASSERT_EQ(keys.count(key.substr(0, key.size() - 1)), 0u) << key.substr(0, 40);
    }
  }
  for (const char* never : {"", "0", "~", "0:ITEM1|1", "9:ITEM0|0", "filler 2500"})
    if (added.count(never) == 0) {
      EXPECT_EQ(keys.count(never), 0u) << never;
    }

  keys.clear();
  EXPECT_EQ(keys.count("0:ITEM0|0"), 0u);
  EXPECT_EQ(keys.count("filler 1"), 0u);
  keys.insert("a");
  EXPECT_EQ(keys.count("a"), 1u);
}

}  // namespace
