// Single records picked in a worksheet's record list, copied from a base
// company as the desktop tool copies them: a pick the base has gets the one
// line of its record, and a pick the base lacks gets one "403" line that names
// it as the record list showed it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "categories/category_classes.h"
#include "worksheet/record_pick.h"
#include "engine/category_factory.h"
#include "engine/connection_context.h"
#include "engine/di_interface.h"
#include "engine/table_info.h"
#include "engine/util.h"
#include "tests/support/copy_fixture.h"
#include "tests/support/test_dir.h"
#include "worksheet/configuration_manager.h"
#include "worksheet/worksheet.h"

namespace {

using Lines = std::vector<std::string>;

// Copies a worksheet whose only selection is the given picks of `key`.
void CopyPicks(dpx::test::CopyFixture& fx, const std::string& key, std::vector<DPX_SelectionObject> picks,
               int method) {
  RegisterCategoryClasses();
  DPX_Worksheet worksheet;
  worksheet.setCopyMethod(method);
  DPX_WorksheetNode node;
  node.setLeafId("1");
  node.setStringKey(key);
  node.setIsLeaf(true);
  node.setSelected(DPX_WorksheetNode::kSelectedPartly);
  for (DPX_SelectionObject& pick : picks) node.addSelectionObject(std::move(pick));
  worksheet.getNodes().push_back(node);
  dpx::test::TestDir work;
  fx.context.setTargetFile((work / "DPX_Config.xml").string());
  fx.context.setCopyMethod(method);
  DPX_ConfigurationManager manager(&fx.context);
  EXPECT_EQ(manager.writeConfiguration(worksheet, false), dpx::S_OK) << key;
}

// The pick of a listed record as the desktop tool makes it.
DPX_SelectionObject PickOf(const DPX_DetailRecord& record, const std::string& table) {
  return DPX_PickOfRecord(record, table);
}

// The first record of the category's list in the base, picked.
DPX_SelectionObject FirstListed(DPX_ConnectionContext& context, const std::string& key) {
  RegisterCategoryClasses();
  auto manager = DPX_CategoryFactory(&context).createManager(key);
  if (!manager) {
    ADD_FAILURE() << "no manager for " << key;
    return {};
  }
  const DPX_TableInfo* list = manager->collectDetails();
  EXPECT_FALSE(list->getDetailRecords().empty()) << key;
  if (list->getDetailRecords().empty()) return {};
  return PickOf(list->getDetailRecords().front(), list->getTableName());
}

const char* const kPickedCategories[] = {
    "DPX_TRN_WAREHOUSES_100",    "DPX_TRN_ACCOUNTS_100",      "DPX_TRN_ITEMGROUPS_100",
    "DPX_TRN_MANUFACTURERS_100", "DPX_TRN_PRICELISTDEFS_100", "DPX_TRN_MANUALJOURNALENTRIES_100",
};

class SinglePicks : public ::testing::TestWithParam<int> {};

// A picked record the base has is copied under its one line, and no line
// says that the base lacks it.
TEST_P(SinglePicks, APickTheBaseHasGetsItsOneLine) {
  for (const char* key : kPickedCategories) {
    SCOPED_TRACE(key);
    dpx::test::CopyFixture fx(GetParam(), true);
    RegisterCategoryClasses();
    CopyPicks(fx, key, {FirstListed(fx.context, key)}, 4);
    const Lines lines = fx.logLines();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind(std::string(key) + "|", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].find("not in the base"), std::string::npos) << lines[0];
  }
}

// A pick the base no longer has gets one line, which names it by what its
// record list showed (the warehouse's code), not by the category's columns.
TEST_P(SinglePicks, APickTheBaseLacksIsNamedAsTheListShowedIt) {
  dpx::test::CopyFixture fx(GetParam(), true);
  DPX_SelectionObject gone;
  gone.setTableName("OWHS");
  gone.addKeyField("WhsCode", "GONE", "db_Alpha");
  gone.addSubsKeyField("WarehouseCode", "GONE", "db_Alpha");
  CopyPicks(fx, "DPX_TRN_WAREHOUSES_100", {FirstListed(fx.context, "DPX_TRN_WAREHOUSES_100"), gone}, 4);
  const Lines lines = fx.logLines();
  ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
  // Said while the selection is read, before the picks the base has are written.
  EXPECT_EQ(lines[0], "DPX_TRN_WAREHOUSES_100|212|403|GONE|||||The picked record is not in the base; it is not copied");
  EXPECT_NE(lines[1].find("|402|"), std::string::npos) << lines[1];
}

INSTANTIATE_TEST_SUITE_P(ServerTypes, SinglePicks, ::testing::ValuesIn(dpx::test::kServerTypes));

}  // namespace
