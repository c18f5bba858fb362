// A record list's texts and records held packed give back exactly what was
// put in: every cell, every value with its type, over many pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/detail_records.h"
#include "engine/list_rows.h"

namespace {

TEST(PackedList, TextsComeBackAsWrittenAcrossPiecesAndRepeats) {
  // Enough rows for several pieces; names repeat row after row (a reference
  // back), change, come back after another text, and rows differ in length.
  std::vector<std::vector<std::string>> written;
  // Item names repeat for ten rows running, the list cell is empty on every third row, every
  // seventh row drops its last cell and every eleventh row adds a 300-character cell. Rows
  // therefore hold two to four cells; row 0, for example, drops one cell and gains one, keeping
  // three.
  for (int r = 0; r < 60000; ++r) {
    const std::string item = "Item name of a fair length " + std::to_string(r / 10);
    std::vector<std::string> cells{item, r % 3 == 0 ? "" : "List " + std::to_string(r % 10), std::to_string(r * 7)};
    if (r % 7 == 0) cells.pop_back();
    if (r % 11 == 0) cells.push_back(std::string(300, static_cast<char>('a' + r % 26)));
    written.push_back(cells);
  }
  DPX_ListRows rows;
  for (const auto& cells : written) rows.push_back(cells);
  ASSERT_EQ(rows.size(), written.size());
  // compared counts every cell checked one by one. Over 150000 confirms that most of the roughly
  // 180000 cells were read.
  size_t compared = 0;
  for (size_t r = 0; r < written.size(); ++r) {
    ASSERT_EQ(rows.cellCount(r), written[r].size()) << "row " << r;
    for (size_t c = 0; c < written[r].size(); ++c, ++compared) ASSERT_EQ(rows.cell(r, c), written[r][c]) << r << "," << c;
    // A cell index equal to the row's count reads as empty text instead of throwing.
    EXPECT_EQ(rows.cell(r, written[r].size()), "") << "a cell beyond the row is empty";
  }
  // Comparing with the nested vector and iterating from begin to end both give back the rows
  // exactly as written.
  EXPECT_TRUE(rows == written);
  EXPECT_GT(compared, 150000u);
  std::vector<std::vector<std::string>> iterated(rows.begin(), rows.end());
  EXPECT_EQ(iterated, written);
}

TEST(PackedList, RecordsKeepEveryValueWithItsTypeAndShareTheirNames) {
  using dpx::Variant;
  using dpx::VarType;
  // One value of each kind, including empty, null, narrow integer and real types, a string with an
  // embedded zero byte, a date and bytes, so that both the value and its type must survive
  // packing.
  const std::vector<Variant> values = {
      Variant(),
      Variant::null(),
      Variant(int32_t{-5}),
      Variant(int64_t{1} << 40),
      Variant::integer(VarType::I2, 7),
      Variant::integer(VarType::UI4, 4000000000LL),
      Variant(2.5),
      Variant::real(VarType::R4, -0.125),
      Variant(true),
      Variant(false),
      Variant(std::string()),
      Variant(std::string("Ä text with \0 inside", 22)),
      Variant(dpx::DateTime{2026, 12, 14, 9, 52, 0}),
      Variant(std::vector<uint8_t>{0, 255, 7}),
  };
  auto names = std::make_shared<const DPX_DetailRecord::Names>(DPX_DetailRecord::Names{{"Key"}, {"Value"}, false});
  auto keyNames = std::make_shared<const DPX_DetailRecord::Names>(DPX_DetailRecord::Names{{"A", "B"}, {}, true});
  DPX_DetailRecords records;
  for (const Variant& v : values) records.push_back(DPX_DetailRecord(names, {Variant(int32_t{1})}, {v}));
  // After the fourteen records that share names come a key-only row whose fields are its keys, a
  // record with names of its own, and an empty record.
  records.push_back(DPX_DetailRecord(keyNames, {Variant("x"), Variant::null()}));
  DPX_DetailRecord own;
  own.addValue("Own", Variant("y"));
  records.push_back(own);
  records.push_back(DPX_DetailRecord());

  ASSERT_EQ(records.size(), values.size() + 3);
  for (size_t i = 0; i < values.size(); ++i) {
    // Each record is read back by value. sharedNames equal to names shows the same names pointer
    // comes back, not a separate copy.
    const DPX_DetailRecord record = records[i];
    EXPECT_EQ(record.getValue(0), values[i]) << "value " << i;
    EXPECT_EQ(record.getValue(0).type(), values[i].type()) << "value " << i;
    EXPECT_EQ(record.getText(0), "Value");
    EXPECT_EQ(record.sharedNames(), names) << "the names stay shared";
  }
  const DPX_DetailRecord keys = records[values.size()];
  EXPECT_EQ(keys.getKeyNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(keys.getValues(), (std::vector<Variant>{Variant("x"), Variant::null()}));
  EXPECT_EQ(records[values.size() + 1].getNames(), std::vector<std::string>{"Own"});
  EXPECT_EQ(records[values.size() + 1].getValue(0), Variant("y"));
  EXPECT_EQ(records.back().getValueCount(), 0u);
  // toVector unpacks the whole list into one record per entry.
  EXPECT_EQ(records.toVector().size(), records.size());
}

}  // namespace
