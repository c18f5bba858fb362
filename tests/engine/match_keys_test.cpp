// The keys a write has added: each is found again exactly, however many
// came before it, however long it is, and no key that was never added is
// taken for one that was.
#include <gtest/gtest.h>

#include <set>
#include <string>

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

}  // namespace
