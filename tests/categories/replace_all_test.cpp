// Replace All in the business-object family, through the copy driver: the
// removal pass takes away only the target's records the base has none of;
// a target record the base has is replaced by the write pass, or stays as it
// was, with a line saying so, when the target refuses the base's record.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/categories/category_copy.h"
#include "tests/support/copy_fixture.h"

namespace {

using dpx::test::CopyFixture;
using Lines = std::vector<std::string>;

constexpr const char* kItemsKey = "DPX_TRN_ITEMSLEAF_100";
constexpr const char* kGroupsKey = "DPX_TRN_ITEMGROUPS_100";

size_t Count(const Lines& lines, const std::string& part) {
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

class ReplaceAll : public ::testing::TestWithParam<int> {};

// I1 names a warehouse the target lacks, so the target refuses the base's
// I1: the target's own I1 stays, warehouse rows and all. I2 is replaced,
// down to its warehouse rows; I3 is added; T9, which the base lacks, goes.
TEST_P(ReplaceAll, ATargetRecordTheTargetRefusesToReplaceStaysWithALineSayingSo) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base,
                    "INSERT INTO OWHS (WhsCode, WhsName) VALUES ('01', 'General'), ('02', 'Yard');"
                    "INSERT INTO OITM (ItemCode, ItemName) VALUES ('I1', 'Bolt'), ('I2', 'Nut'), ('I3', 'Screw');"
                    "INSERT INTO OITW (ItemCode, WhsCode) VALUES ('I1', '01'), ('I1', '02'), ('I2', '01');");
  CopyFixture::Exec(*fx.target,
                    "INSERT INTO OWHS (WhsCode, WhsName) VALUES ('01', 'General'), ('09', 'Old yard');"
                    "INSERT INTO OITM (ItemCode, ItemName) VALUES ('I1', 'Old bolt'), ('I2', 'Old nut'), ('T9', 'Own');"
                    "INSERT INTO OITW (ItemCode, WhsCode) VALUES ('I1', '09'), ('I2', '01'), ('I2', '09');");

  EXPECT_EQ(dpx::test::CopyThroughDriver(fx, kItemsKey, 1), dpx::S_OK);

  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT ItemCode || ':' || ItemName FROM OITM ORDER BY ItemCode"),
            "I1:Old bolt,I2:Nut,I3:Screw");
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT ItemCode || ':' || WhsCode FROM OITW ORDER BY ItemCode, WhsCode"),
            "I1:09,I2:01");
  const Lines lines = fx.logLines();
  EXPECT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
  EXPECT_EQ(Count(lines, "|404|402|||T9|Own||"), 1u) << ::testing::PrintToString(lines);
  EXPECT_EQ(Count(lines, "|213|402|I2|Nut|I2|Nut|Old nut|"), 1u) << ::testing::PrintToString(lines);
  EXPECT_EQ(Count(lines, "|212|402|I3|Screw||||"), 1u) << ::testing::PrintToString(lines);
  // The refused record's line: the host's reason, and that the target's record stays.
  const auto refused = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.find("|403|I1|Bolt|I1|") != std::string::npos; });
  ASSERT_NE(refused, lines.end()) << ::testing::PrintToString(lines);
  EXPECT_NE(refused->find("|213|"), std::string::npos) << *refused;
  EXPECT_NE(refused->find("02"), std::string::npos) << *refused;
  EXPECT_NE(refused->find("; the target's record stays as it was"), std::string::npos) << *refused;
}

// A record matched by name under another key (the group "Tools", 100 in the
// base and 107 in the target) is replaced where it stands: the target's
// items that name it keep naming it, and the host has nothing to refuse.
TEST_P(ReplaceAll, AMatchedRecordIsReplacedInPlaceUnderTheTargetsKey) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "INSERT INTO OITB (ItmsGrpCod, ItmsGrpNam) VALUES (100, 'Tools'), (101, 'Parts');");
  CopyFixture::Exec(*fx.target,
                    "INSERT INTO OITB (ItmsGrpCod, ItmsGrpNam) VALUES (107, 'Tools'), (108, 'Spare');"
                    "INSERT INTO OITM (ItemCode, ItemName, ItmsGrpCod) VALUES ('T1', 'Hammer', 107);");

  EXPECT_EQ(dpx::test::CopyThroughDriver(fx, kGroupsKey, 1), dpx::S_OK);

  const Lines lines = fx.logLines();
  EXPECT_EQ(Count(lines, "|403|"), 0u) << ::testing::PrintToString(lines);
  EXPECT_EQ(Count(lines, "|404|402|||108|Spare|"), 1u) << ::testing::PrintToString(lines);
  EXPECT_EQ(Count(lines, "|213|402|"), 1u) << ::testing::PrintToString(lines);
  EXPECT_EQ(Count(lines, "|212|402|"), 1u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT ItmsGrpNam FROM OITB ORDER BY ItmsGrpNam"), "Parts,Tools");
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT ItmsGrpNam FROM OITM JOIN OITB USING (ItmsGrpCod)"), "Tools");
}

INSTANTIATE_TEST_SUITE_P(ReplaceAllCopy, ReplaceAll, ::testing::ValuesIn(dpx::test::kServerTypes),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "ServerType" + std::to_string(info.param);
                         });

}  // namespace
