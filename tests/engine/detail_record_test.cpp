// A listed record: keys and fields kept apart, reads outside the lists refused.
#include "engine/detail_record.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The default record grows two lists through addKeyValue and addValue. getText(i) and getValue(i)
// index the field list only, so index 1 is "Amount" and not the key "Code".
TEST(DetailRecord, KeysAndFieldsAreSeparateListsAndBadIndexesThrow) {
  DPX_DetailRecord record;
  record.addKeyValue("Code", dpx::Variant("A1"));
  record.addValue("Name", dpx::Variant("First"));
  record.addValue("Amount", dpx::Variant(2.5));
  EXPECT_EQ(record.getKeyCount(), 1u);
  EXPECT_EQ(record.getValueCount(), 2u);
  EXPECT_EQ(record.getKeyValue(0).toText(), "A1");
  EXPECT_EQ(record.getKeyName(0), "Code");
  EXPECT_EQ(record.getText(1), "Amount");
  EXPECT_EQ(record.getValue(1).toDouble(), 2.5);
  // With one key and two fields, key index 1 and field index 2 are past the end and throw
  // std::out_of_range, as does key index 0 on a record with no keys.
  EXPECT_THROW(record.getKeyValue(1), std::out_of_range);
  EXPECT_THROW(record.getText(2), std::out_of_range);
  EXPECT_THROW(record.getValue(2), std::out_of_range);
  EXPECT_THROW(DPX_DetailRecord().getKeyValue(0), std::out_of_range);
}

// The records of a list share their names; a record given a field of its own
// takes its own copy, and the others keep theirs.
TEST(DetailRecord, RecordsShareTheirNamesUntilOneChangesThem) {
  // Names holds the key names, the field names and a flag. With the flag false the fields are
  // their own list, unlike the table row below.
  auto names = std::make_shared<const DPX_DetailRecord::Names>(
      DPX_DetailRecord::Names{{"Code"}, {"Name", "Amount"}, false});
  DPX_DetailRecord first(names, {dpx::Variant("A1")}, {dpx::Variant("First"), dpx::Variant(2.5)});
  DPX_DetailRecord second(names, {dpx::Variant("A2")}, {dpx::Variant("Second"), dpx::Variant(3.0)});
  // Both records report the same Names object, so the names are held once for the list and not per
  // record.
  EXPECT_EQ(&first.getNames(), &second.getNames());
  DPX_DetailRecord copy = second;
  // copy was taken from second before these changes, so the checks below show that adding a field
  // and a key gave second its own names while first and copy keep the shared ones.
  second.addValue("Extra", dpx::Variant("x"));
  second.addKeyValue("Line", dpx::Variant(int64_t{7}));
  for (const DPX_DetailRecord* unchanged : {&first, &copy}) {
    EXPECT_EQ(unchanged->getNames(), (std::vector<std::string>{"Name", "Amount"}));
    EXPECT_EQ(unchanged->getKeyNames(), std::vector<std::string>{"Code"});
  }
  EXPECT_EQ(second.getNames(), (std::vector<std::string>{"Name", "Amount", "Extra"}));
  EXPECT_EQ(second.getKeyNames(), (std::vector<std::string>{"Code", "Line"}));
  EXPECT_EQ(second.getKeyValue(1).toInt64(), 7);
  EXPECT_EQ(copy.getValue(0).toText(), "Second");

  // A table's row: its fields are its keys, until it is given a field.
  auto keys = std::make_shared<const DPX_DetailRecord::Names>(DPX_DetailRecord::Names{{"Item", "List"}, {}, true});
  // With the flag true the row is given key values only, and getNames and getValue read those keys
  // as its fields; index 1 is the List value 2.
  DPX_DetailRecord row(keys, {dpx::Variant("I1"), dpx::Variant(int64_t{2})});
  EXPECT_EQ(row.getNames(), (std::vector<std::string>{"Item", "List"}));
  EXPECT_EQ(row.getValue(1).toInt64(), 2);
  // Once given a field, the row's fields are its two keys followed by Price, while getKeyCount
  // stays 2.
  row.addValue("Price", dpx::Variant(1.5));
  EXPECT_EQ(row.getNames(), (std::vector<std::string>{"Item", "List", "Price"}));
  EXPECT_EQ(row.getValues(), (std::vector<dpx::Variant>{dpx::Variant("I1"), dpx::Variant(int64_t{2}), dpx::Variant(1.5)}));
  EXPECT_EQ(row.getKeyCount(), 2u);

  // The value counts must match the names: names wants one key and two fields, and keys wants two
  // keys, so a record with fewer values is refused with std::invalid_argument.
  EXPECT_THROW(DPX_DetailRecord(names, {dpx::Variant("A3")}), std::invalid_argument);
  EXPECT_THROW(DPX_DetailRecord(keys, {dpx::Variant("I1")}), std::invalid_argument);
}
