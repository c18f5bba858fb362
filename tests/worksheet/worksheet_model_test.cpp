// The worksheet model's rules: levels from leaf ids, dependencies that cover
// their subtrees, what a node copy keeps, and which selection object stands
// for a listed record.
#include <gtest/gtest.h>

#include "engine/detail_record.h"
#include "engine/di_interface.h"
#include "engine/table_info.h"
#include "platform/framework/host_error.h"
#include "worksheet/worksheet.h"

namespace {

// Builds a node with the given leaf id and stored level; a stored level of 0 counts as none
// stored, so the level is then worked out from the leaf id (see the next test).
DPX_WorksheetNode NodeWithLeafId(const std::string& leafId, int level = 0) {
  DPX_WorksheetNode node;
  node.setLeafId(leafId);
  node.setLevel(level);
  return node;
}

TEST(WorksheetNode, LevelComesFromTheLeafIdUnlessOneIsStored) {
  const struct {
    const char* leafId;
    int stored;
    int level;
  } cases[] = {{"1.2.3", 0, 3}, {"1.2.3", 2, 2}, {"7", 0, 1}, {"12.10", 0, 2}, {".5", 0, 1}, {"", 0, 1}};
  // The level is the number of dot-separated parts of the leaf id: "1.2.3" gives 3 and "12.10"
  // gives 2, so it counts parts, not digits. A nonzero stored level wins, so "1.2.3" stored as 2
  // stays 2. The expected values also require level 1 both for ".5" and for an empty id.
  for (const auto& c : cases) EXPECT_EQ(NodeWithLeafId(c.leafId, c.stored).getLevel(), c.level) << c.leafId;
}

TEST(WorksheetNode, ADependencyCoversItsWholeSubtreeAndNothingElse) {
  DPX_WorksheetNode node;
  node.addDependency("1.2");
  const struct {
    const char* id;
    bool covered;
  } cases[] = {{"1.2", true}, {"1.2.7", true}, {"1.2.5.1", true}, {"1.27", false}, {"1", false}, {"1.", false},
               {"2.1.2", false}};
  for (const auto& c : cases) EXPECT_EQ(node.dependsOn(c.id), c.covered) << c.id;

  node.addDependency("1.2.7");  // covered: not added
  node.addDependency("1.3");
  // Dependencies keep insertion order. The sibling "1.3" is kept beside "1.2", since neither
  // covers the other.
  EXPECT_EQ(node.getDependencies(), (std::vector<std::string>{"1.2", "1.3"}));
  // getDependency checks bounds: with two entries, index 2 and index -1 both throw
  // std::out_of_range.
  EXPECT_THROW(node.getDependency(2), std::out_of_range);
  EXPECT_THROW(node.getDependency(-1), std::out_of_range);
}

TEST(WorksheetNode, ACopyKeepsTheChoiceFixesTheLevelAndStartsWithoutDependents) {
  DPX_WorksheetNode source = NodeWithLeafId("3.1.4");
  source.addDependency("2.1.1");
  source.addDependency("2");  // stored after 2.1.1, which it covers
  source.addProhibitedCopyMethod(1);
  source.setSubstituteCopyMethod(4);
  DPX_SelectionObject object;
  object.addKeyField("ItemCode", "A1", "db_Alpha");
  object.setTableName("OITM");
  source.addSelectionObject(object);
  source.setSelected(DPX_WorksheetNode::kSelectedPartly);
  source.addDependentCount(1);
  source.addDependentCount(1);

  // The copy's level comes from the leaf id "3.1.4", so it is 3. The source added two dependents,
  // but the copy's dependent count starts at 0.
  const DPX_WorksheetNode copy = source;
  EXPECT_EQ(copy.getLevel(), 3);
  EXPECT_EQ(copy.getDependencies(), (std::vector<std::string>{"2.1.1", "2"}));
  EXPECT_EQ(copy.getSelectionObjects(), source.getSelectionObjects());
  EXPECT_EQ(copy.getSelectionObjects()[0].getTableName(), "OITM");
  EXPECT_EQ(copy.getProhibitedCopyMethods(), std::vector<int>{1});
  EXPECT_EQ(copy.getSubstituteCopyMethod(), 4);
  EXPECT_EQ(copy.getSelected(), DPX_WorksheetNode::kSelectedPartly);
  EXPECT_EQ(copy.getDependentCount(), 0);

  // A dependency list written out of order is cleaned up by the copy.
  DPX_WorksheetNode later;
  later = NodeWithLeafId("5");
  later.addDependency("2");
  // "3" is not under "2", so the node built by assignment does not depend on it.
  EXPECT_FALSE(later.dependsOn("3"));
}

TEST(WorksheetNode, CategoryTestsFollowTheStringId) {
  const struct {
    uint32_t id;
    bool userDefined, queries, printLayout;
  } cases[] = {{702, true, false, false}, {147, true, false, false}, {148, true, false, false},
               {149, true, false, false}, {704, true, false, false}, {705, true, false, false},
               {706, true, false, false}, {701, false, true, false},  {707, false, false, true},
               {708, false, false, true}, {709, false, false, true},  {703, false, false, false},
               {801, false, false, false}, {0, false, false, false}};
  // The flags follow the string id alone. 147–149 and 702 and 704–706 are user-defined, 701 is
  // queries, and 707–709 are print layout. 703, 801 and 0 set none, and no id in the table sets
  // two flags.
  for (const auto& c : cases) {
    DPX_WorksheetNode node;
    node.setStringId(c.id);
    EXPECT_EQ(node.isUserDefinedNode(), c.userDefined) << c.id;
    EXPECT_EQ(node.isQueriesNode(), c.queries) << c.id;
    EXPECT_EQ(node.isPrintLayoutNode(), c.printLayout) << c.id;
  }
}

TEST(WorksheetNode, ASelectionObjectMatchesARecordWhenEveryColumnHasItsKeyField) {
  DPX_WorksheetNode node;
  DPX_SelectionObject b2, a1, a1lower, twoKeys;
  b2.addKeyField("ItemCode", "B2", "db_Alpha");
  a1.addKeyField("ItemCode", "A1", "db_Alpha");
  a1lower.addKeyField("ItemCode", "a1", "db_Alpha");
  twoKeys.addKeyField("Code", "7", "db_Numeric");
  twoKeys.addKeyField("Line", "2", "db_Numeric");
  node.addSelectionObject(b2);
  node.addSelectionObject(a1);
  node.addSelectionObject(twoKeys);

  DPX_DetailRecord item;
  item.addKeyValue("ItemCode", dpx::Variant("A1"));
  item.addValue("ItemName", dpx::Variant("Pump"));
  // With false, the selection objects' key fields are compared with the record's key values. b2 is
  // skipped and a1 matches, even though the record also carries the plain value ItemName.
  DPX_SelectionObject* found = node.matchSelection(item, false);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->getKey()[0].getValue(), "A1");
  // The result points into the node's own selection list (index 1), not at a copy.
  EXPECT_EQ(found, &node.getSelectionObjects()[1]);

  DPX_DetailRecord numbered;
  numbered.addKeyValue("Code", dpx::Variant(int32_t{7}));
  numbered.addKeyValue("Line", dpx::Variant(int32_t{2}));
  // The key fields hold text such as "7", yet they match the record's int32 key values, so the
  // comparison spans these value types.
  EXPECT_EQ(node.matchSelection(numbered, false), &node.getSelectionObjects()[2]);
  DPX_DetailRecord otherLine;
  otherLine.addKeyValue("Code", dpx::Variant(int32_t{7}));
  otherLine.addKeyValue("Line", dpx::Variant(int32_t{3}));
  // Every key field must match: Code agrees but Line is 3, not 2, so there is no match.
  EXPECT_EQ(node.matchSelection(otherLine, false), nullptr);

  // Matching is exact: a different letter case is another record.
  DPX_WorksheetNode caseOnly;
  caseOnly.addSelectionObject(a1lower);
  EXPECT_EQ(caseOnly.matchSelection(item, false), nullptr);
  // With field values the record's listed fields are compared instead.
  DPX_SelectionObject byName;
  byName.addKeyField("ItemName", "Pump", "db_Alpha");
  caseOnly.addSelectionObject(byName);
  // With true, byName's field ItemName is compared with the record's value "Pump". The key-only
  // a1lower still fails, so index 1 is returned.
  EXPECT_EQ(caseOnly.matchSelection(item, true), &caseOnly.getSelectionObjects()[1]);
}

// A category manager that counts how often it lists its records and notes
// when it is deleted.
class CountingManager : public DPX_DIInterface {
 public:
  // The counters are references to the test's locals, so they must outlive every copy of the
  // manager.
  CountingManager(int& listed, int& deleted) : listed_(listed), deleted_(deleted) {}
  ~CountingManager() override { ++deleted_; }
  int32_t readFromDB(std::vector<DPX_OperationArgs>&, std::vector<DPX_DetailRecord>) override { return 0; }
  // Each call counts one listing and returns a pointer to the member table, so the pointer lives
  // only as long as the manager.
  DPX_TableInfo* collectDetails() override {
    ++listed_;
    table_.setTableName("OITM");
    return &table_;
  }
  void writeData(std::vector<DPX_OperationArgs>, uint8_t) override {}

 private:
  DPX_TableInfo table_;
  int& listed_;
  int& deleted_;
};

// A category manager whose first list fails after its first row.
class FailingOnceManager : public DPX_DIInterface {
 public:
  int32_t readFromDB(std::vector<DPX_OperationArgs>&, std::vector<DPX_DetailRecord>) override { return 0; }
  DPX_TableInfo* collectDetails() override {
    for (const char* code : {"A1", "A2"}) {
      m_tableInfo.addKeyRow({"ItemCode"}, {dpx::Variant(std::string(code))});
      m_tableInfo.addListRow({code});
      if (!failed_) {
        failed_ = true;
        throw dpx::HostError(dpx::E_FAIL, "OITM", "The company database is locked by another connection");
      }
    }
    return &m_tableInfo;
  }
  void writeData(std::vector<DPX_OperationArgs>, uint8_t) override {}

 private:
  bool failed_ = false;
};

TEST(WorksheetNode, AListThatFailedIsListedWholeAndOnceTheNextTime) {
  DPX_WorksheetNode node;
  node.setDataInterface(std::make_shared<FailingOnceManager>());
  DPX_TableInfo* details = nullptr;
  EXPECT_THROW(node.loadDetails(details), dpx::HostError);
  EXPECT_EQ(node.getDetails(), nullptr);
  // A second call lists again and returns 1, meaning the details were newly loaded.
  ASSERT_EQ(node.loadDetails(details), 1);
  ASSERT_NE(details, nullptr);
  ASSERT_EQ(details->getListRows().size(), 2u);
  EXPECT_EQ(details->getListRows().cell(0, 0), "A1");
  EXPECT_EQ(details->getListRows().cell(1, 0), "A2");
  ASSERT_EQ(details->getDetailRecords().size(), 2u);
  EXPECT_EQ(details->getDetailRecords()[0].getKeyValues().at(0).toText(), "A1");
}

TEST(WorksheetNode, RecordsAreListedOnceAndTheManagerIsDeletedOnceWhateverWasCopied) {
  int listed = 0, deleted = 0;
  {
    DPX_Worksheet ws;
    DPX_WorksheetNode node;
    node.setDataInterface(std::make_shared<CountingManager>(listed, deleted));
    DPX_TableInfo* details = nullptr;
    EXPECT_EQ(node.loadDetails(details), 1);
    ASSERT_NE(details, nullptr);
    // The details title is the table name the manager set while listing.
    EXPECT_EQ(node.getDetailsTitle(), "OITM");
    EXPECT_EQ(node.loadDetails(details), 0);
    EXPECT_EQ(listed, 1);

    // Copies share the manager and its records; releasing one copy leaves the others working.
    ws.getNodes().push_back(node);
    ws.getNodes().push_back(node);
    DPX_WorksheetNode assigned;
    assigned = ws.getNodes()[0];
    // Releasing clears this node's details and its share of the manager. The vector copies and
    // assigned still hold the manager, so nothing is deleted.
    node.releaseDataInterface();
    EXPECT_EQ(node.getDetails(), nullptr);
    EXPECT_EQ(deleted, 0);
    // A copy still holds the shared details, so it loads nothing new and sees the same table.
    EXPECT_EQ(ws.getNodes()[1].loadDetails(details), 0);
    EXPECT_EQ(details->getTableName(), "OITM");
    ws.releaseDataInterfaces();
    ws.releaseDataInterfaces();
    EXPECT_EQ(deleted, 0);
    assigned.releaseDataInterface();
    EXPECT_EQ(deleted, 1);
  }
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(listed, 1);

  // Nodes destroyed without a release do not leak their manager either.
  {
    DPX_WorksheetNode node;
    node.setDataInterface(std::make_shared<CountingManager>(listed, deleted));
    DPX_WorksheetNode copy = node;
  }
  EXPECT_EQ(deleted, 2);
}

TEST(SelectionField, TypeNamesOfHostFieldTypes) {
  const std::pair<int, const char*> cases[] = {{0, "db_Alpha"}, {1, "db_Memo"},  {2, "db_Numeric"},
                                               {3, "db_Date"},  {4, "db_Float"}, {7, ""}, {-1, ""}};
  for (const auto& [type, name] : cases) {
    DPX_SelectionField field("F", "v", "old");
    // Codes 0–4 map to the host type names. Any other code, such as 7 or -1, leaves the type
    // empty.
    field.setTypeFromFieldType(type);
    EXPECT_EQ(field.getType(), name) << type;
  }
}

TEST(Worksheet, ANewWorksheetHasNoOptionsNoTreeAndNoFile) {
  DPX_Worksheet ws;
  // A new worksheet reports -1 for both the copy method and RTCF, and every flag is off.
  EXPECT_EQ(ws.getCopyMethod(), -1);
  EXPECT_EQ(ws.getRTCF(), -1);
  EXPECT_FALSE(ws.isFRFMUDF() || ws.isBackup() || ws.isApproval() || ws.isModified());
  EXPECT_TRUE(ws.getNodes().empty());
  EXPECT_TRUE(ws.isFilePathEmpty());
  EXPECT_FALSE(ws.isSourceFromFile());
  EXPECT_FALSE(ws.hasSourceDB());
}

}  // namespace
