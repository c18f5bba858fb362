// The shared record operations of the category base, driven by a bare
// manager: chosen rows read by their keys (apostrophes included), dependency
// records shown by their natural key in the record list, child rows whose
// reference the target cannot satisfy left out, and the element readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/detail_record.h"
#include "engine/di_interface.h"
#include "engine/dom_parser.h"
#include "engine/operation_args.h"
#include "engine/sql_statement.h"
#include "platform/host/host.h"
#include "tests/support/copy_fixture.h"

namespace {

using dpx::test::CopyFixture;

// A manager with no category of its own: the tests call the shared operations.
class BareManager : public DPX_DIInterface {
 public:
  // Passes the connection context and the category key to the base. The currency test's log line
  // starts with this key.
  BareManager(DPX_ConnectionContext* context, const std::string& key) : DPX_DIInterface(context, key) {}
  // readFromDB and writeData do nothing, so only the shared operations of the base run.
  // collectDetails hands back the inherited m_tableInfo.
  int32_t readFromDB(std::vector<DPX_OperationArgs>&, std::vector<DPX_DetailRecord>) override { return 0; }
  DPX_TableInfo* collectDetails() override { return &m_tableInfo; }
  void writeData(std::vector<DPX_OperationArgs>, uint8_t) override {}
};

// Each test runs once for each server type in dpx::test::kServerTypes, given to CopyFixture. One
// test also reads the parameter to choose a quoted column name for type 5.
class RecordFamilies : public ::testing::TestWithParam<int> {};

// Builds a selection record with a single key column and its value. The tests pass several of
// these to pick rows, e.g. B'L and OWN out of three index rows.
DPX_DetailRecord Chosen(const std::string& name, const dpx::Variant& value) {
  DPX_DetailRecord record;
  record.addKeyValue(name, value);
  return record;
}

TEST_P(RecordFamilies, ChosenRowsAreReadByTheirKeys) {
  CopyFixture fx(GetParam());
  // The doubled apostrophe in the SQL literal stores the code B'L, so the chosen value must carry
  // an apostrophe through to the query.
  CopyFixture::Exec(*fx.base, "DELETE FROM OIDX; INSERT INTO OIDX (IdexCode, IndexName) VALUES "
                              "('CPI', 'Prices'), ('B''L', 'Bread'), ('OWN', 'Own');");
  BareManager manager(&fx.context, "DPX_TRN_INDEXES_100");
  // Both chosen records come back in one block with a single data item holding every matching row.
  // The unchosen CPI row is absent from it.
  DPX_OperationArgs block = manager.readBaseRows("OIDX", {Chosen("IdexCode", "B'L"), Chosen("IdexCode", "OWN")});
  EXPECT_EQ(block.tableName, "OIDX");
  EXPECT_EQ(block.severalRows, 1);
  EXPECT_EQ(block.hostObjectType, 300);
  ASSERT_EQ(block.dataItems.size(), 1u);
  const std::string& xml = block.dataItems[0].xml;
  // The apostrophe comes back escaped as &apos; in the item's XML.
  EXPECT_NE(xml.find("<IdexCode>B&apos;L</IdexCode>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<IdexCode>OWN</IdexCode>"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("CPI"), std::string::npos) << xml;

  // No row matches: the block comes back without data item.
  EXPECT_TRUE(manager.readBaseRows("OIDX", {Chosen("IdexCode", "NONE")}).dataItems.empty());
}

TEST_P(RecordFamilies, ChildRowsWhoseReferenceTheTargetLacksAreLeftOutAndReturned) {
  CopyFixture fx(GetParam());
  // Only the target holds these categories: Sales has id 7 and Stock has id 8. No row named
  // Missing exists there.
  CopyFixture::Exec(*fx.target, "DELETE FROM OQCN; INSERT INTO OQCN (CategoryId, CatName) VALUES (7, 'Sales'), (8, 'Stock');");
  // Builds a Cat field that holds a dependency record instead of a value. It names table OQCN, the
  // reference column CategoryId, and CatName as the natural key with the given value.
  auto dep = [](const std::string& name) {
    return "<Cat><dep><tableName>OQCN</tableName><fField>CategoryId</fField><fKeyFields><fField>CatName</fField>"
           "</fKeyFields><fKeyValues><fValue>" + name + "</fValue></fKeyValues></dep></Cat>";
  };
  DPX_OperationArgs block;
  block.setWithValues("K", "T", &fx.context, 1, 300);
  DPX_OperationArgs::DataItem item;
  // Row 4 holds a plain -1 instead of a dependency record. The expected XML shows it kept as it
  // is.
  item.xml = "<BOM><BO><AdmInfo><Object>-1</Object></AdmInfo><T>"
             "<row><N>1</N>" + dep("Sales") + "</row>"
             "<row><N>2</N>" + dep("Missing") + "</row>"
             "<row><N>3</N>" + dep("Stock") + "</row>"
             "<row><N>4</N><Cat>-1</Cat></row>"
             // The same references again: looked up once, mapped alike.
             "<row><N>5</N>" + dep("Missing") + "</row>"
             "<row><N>6</N>" + dep("Sales") + "</row>"
             "</T></BO></BOM>";
  block.dataItems.push_back(item);
  BareManager manager(&fx.context, "K");
  // Found beforehand, the rows that will leave are the same, and the block stays as it is.
  const auto rowsOf = [](const std::vector<DPX_DIInterface::DroppedRow>& dropped) {
    std::vector<std::string> out;
    for (const auto& row : dropped) out.push_back(std::to_string(row.item) + " " + row.row + " " + row.value);
    return out;
  };
  // Rows 2 and 5 both name Missing, and each is reported in document order from item 0, even
  // though the value repeats.
  const std::vector<std::string> expected = {"0 <row><N>2</N>" + dep("Missing") + "</row> Missing",
                                             "0 <row><N>5</N>" + dep("Missing") + "</row> Missing"};
  // rowsTheTargetCannotTake only reports; the check after it shows the item's XML untouched.
  EXPECT_EQ(rowsOf(manager.rowsTheTargetCannotTake(block, "Cat", "row", {{"OQCN", "CategoryId", {"CatName"}}})),
            expected);
  EXPECT_EQ(block.dataItems[0].xml, item.xml);
  // mapDependenciesToTarget returns the same dropped rows and also rewrites the item. Each
  // resolvable dependency becomes the target's id (Sales to 7, Stock to 8), row 4 keeps -1, and
  // rows 2 and 5 are removed.
  EXPECT_EQ(rowsOf(manager.mapDependenciesToTarget(block, "Cat", "row", {{"OQCN", "CategoryId", {"CatName"}}})),
            expected);
  const std::string& xml = block.dataItems[0].xml;
  EXPECT_NE(xml.find("<row><N>1</N><Cat>7</Cat></row><row><N>3</N><Cat>8</Cat></row><row><N>4</N><Cat>-1</Cat></row>"
                     "<row><N>6</N><Cat>7</Cat></row>"),
            std::string::npos)
      << xml;
  EXPECT_EQ(xml.find("<N>2</N>"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("<N>5</N>"), std::string::npos) << xml;
}

TEST_P(RecordFamilies, StoredRowsAreListedWithTheNaturalKeyOfTheirDependencies) {
  CopyFixture fx(GetParam());
  BareManager manager(&fx.context, "K");
  DPX_OperationArgs::DataItem item;
  item.xml = "<BOM><BO><AdmInfo><Object>160</Object></AdmInfo><UserQueries>"
             "<row><QueryDescription>QA</QueryDescription><QueryCategory><dep><tableName>OQCN</tableName>"
             "<fField>CategoryId</fField><fKeyFields><fField>CatName</fField></fKeyFields><fKeyValues>"
             "<fValue>Sales</fValue></fKeyValues></dep></QueryCategory></row>"
             "</UserQueries></BO></BOM>";
  // parseKeyValues reads the fields in the order given. The plain QueryDescription gives QA, the
  // QueryCategory dependency gives its natural key value Sales rather than an id, and the absent
  // field gives an empty text.
  const std::vector<std::string> last =
      manager.parseKeyValues(item, {"QueryDescription"}, {"QueryDescription", "QueryCategory", "Absent"}, "row");
  EXPECT_EQ(last, (std::vector<std::string>{"QA", "Sales", ""}));
  // The key column's value lands in one detail record of the table info, and the field names
  // passed become its text list.
  const DPX_TableInfo& info = manager.getTableInfo();
  ASSERT_EQ(info.getDetailRecords().size(), 1u);
  EXPECT_EQ(info.getDetailRecords()[0].getKeyValue(0).toText(), "QA");
  EXPECT_TRUE(info.getListRows().empty());  // the caller appends the last row itself
  EXPECT_EQ(info.getTextList(), (std::vector<std::string>{"QueryDescription", "QueryCategory", "Absent"}));
}

TEST_P(RecordFamilies, ListedRecordsOfSeveralKeysAreAskedForASecondTime) {
  CopyFixture fx(GetParam());
  // IntrnalKey 5 and QCategory 2 together form the key, and the name is stored with an apostrophe
  // through the doubled literal.
  CopyFixture::Exec(*fx.base, "DELETE FROM OUQR; INSERT INTO OUQR (IntrnalKey, QCategory, QName, QType) VALUES "
                              "(5, 2, 'Bob''s stock', 'R');");
  BareManager manager(&fx.context, "K");
  const std::vector<std::string> keyColumns{"IntrnalKey", "QCategory"};
  // Lists the OUQR keys by both columns, then reads the records of object type 160 by those keys.
  // The result is one QueryDescription text per record found.
  auto read = [&] {
    auto keys = manager.listObjectKeys("OUQR", keyColumns);
    return manager.readRecordKeys(160, *keys, keyColumns, {"InternalKey"}, {"QueryDescription"});
  };
  // The first answer is "not found", the second call finds the record.
  fx.base->InjectFault("GetByKeyNotFound", 1);
  // With one injected not-found, the record is still read, and its text comes back unescaped.
  EXPECT_EQ(read(), std::vector<std::string>{"Bob's stock"});
  // Faults on the first and second lookups make the read give the record up and return nothing.
  // Two asks are therefore all it makes for one record.
  fx.base->InjectFault("GetByKeyNotFound", 1);
  fx.base->InjectFault("GetByKeyNotFound", 2);
  EXPECT_TRUE(read().empty());
  EXPECT_EQ(manager.getTableInfo().getDetailRecords().size(), 1u);

  // Condition pairs are final: their columns and values are not quoted again.
  DPX_ValuePair pair;
  // Type 5 writes column names in double quotes, so the final pair must already carry them. The
  // value keeps its doubled apostrophe exactly as it will be written.
  pair.column = GetParam() == 5 ? "\"QName\"" : "QName";
  pair.value = "Bob''s stock";
  // queryObjectKeys uses the pair as given and finds the one row, key 5.
  auto found = manager.queryObjectKeys("OUQR", {"IntrnalKey"}, {pair});
  ASSERT_EQ(found->RecordCount(), 1);
  EXPECT_EQ(found->Field(0).toInt32(), 5);
}

TEST_P(RecordFamilies, UpdateExistingRecordsReportsAMatchedRecordTheTargetWillNotGive) {
  CopyFixture fx(GetParam());
  // Both databases hold EUR and JPY under different names, so each base record has a target record
  // to match by code.
  const std::string insert = "DELETE FROM OCRN; INSERT INTO OCRN (CurrCode, CurrName, Locked) VALUES ";
  CopyFixture::Exec(*fx.base, insert + "('EUR', 'Euro', 'N'), ('JPY', 'Yen', 'N');");
  CopyFixture::Exec(*fx.target, insert + "('EUR', 'Old euro', 'N'), ('JPY', 'Old yen', 'N');");
  const std::string key = "DPX_TRN_CURRENCYSETTINGS_100";
  BareManager manager(&fx.context, key);
  // Reads both currencies as object type 37, one data item per record.
  DPX_OperationArgs block = manager.readBaseObjects(37, "OCRN", {Chosen("CurrCode", "EUR"), Chosen("CurrCode", "JPY")});
  ASSERT_EQ(block.dataItems.size(), 2u);
  // The records are compared last first: JPY's target record is matched, but not given by its key.
  fx.target->InjectFault("GetByKeyNotFound", 1);
  // The call returns 1 and removes JPY's data item, while EUR stays with its target code set.
  EXPECT_EQ(manager.compareWithTarget(block, "Code", "CurrCode", {"CurrCode"}, {"Code", "Name"}, 2), 1);
  ASSERT_EQ(block.dataItems.size(), 1u);
  EXPECT_EQ(block.dataItems[0].targetCode, "EUR");
  // The log line holds the category key, two fixed numbers, JPY's code and base name, empty fields
  // and the reason text.
  EXPECT_EQ(fx.logLines(), std::vector<std::string>{key + "|213|403|JPY|Yen||||The target's record that matches it "
                                                          "was not found by its key"});
}

TEST(RecordElements, ChildElementsAreFoundIgnoringCaseAndDependenciesComeBackWhole) {
  DPX_DOMParser parser;
  // The parser's cursor sits on the row element, whose children the lookups below search.
  ASSERT_TRUE(parser.loadXML("<row><Code>5</Code><Empty/><Ref><dep><tableName>T</tableName></dep></Ref></row>"));
  std::string text = "unchanged";
  // Names match ignoring case: "code" finds Code, which returns 0 and gives its text.
  EXPECT_EQ(DPX_DIInterface::findChildElement(parser, "code", text), 0);
  EXPECT_EQ(text, "5");
  // A missing child returns -1 and leaves the text as it was.
  EXPECT_EQ(DPX_DIInterface::findChildElement(parser, "Missing", text), -1);
  EXPECT_EQ(text, "5");
  // An empty element returns 0 and clears the text.
  EXPECT_EQ(DPX_DIInterface::findChildElement(parser, "Empty", text), 0);
  EXPECT_EQ(text, "");
  // A child that holds a dependency returns 1 and gives the element's whole XML, tags included.
  EXPECT_EQ(DPX_DIInterface::findChildElement(parser, "Ref", text), 1);
  EXPECT_NE(text.find("<Ref><dep><tableName>T</tableName></dep></Ref>"), std::string::npos) << text;
  // getChildText gives only the text and also ignores case.
  EXPECT_EQ(DPX_DIInterface::getChildText(parser, "CODE"), "5");
  EXPECT_EQ(parser.getNodeName(), "row");  // the cursor stays where it was
}

// Names each instance by its server type, e.g. ServerType5, so a failure shows which type it came
// from.
INSTANTIATE_TEST_SUITE_P(RecordFamilies, RecordFamilies, ::testing::ValuesIn(dpx::test::kServerTypes),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "ServerType" + std::to_string(info.param);
                         });

}  // namespace
