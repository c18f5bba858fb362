// User-defined tables, fields and table contents copied between two
// simulated companies over the copy methods 0 to 4, against definitions
// that exist in the target (B, under another number or description) or not
// (A), beside one only the target has (C); the program's own tables and the
// other excluded tables are never touched. Every case runs with the target
// as server type 5 and with the default dialect.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "categories/category_classes.h"
#include "categories/customization/user_defined_fields_manager.h"
#include "categories/customization/user_defined_tables_content_manager.h"
#include "categories/customization/user_defined_tables_manager.h"
#include "engine/category_factory.h"
#include "platform/host/host.h"
#include "tests/categories/category_copy.h"
#include "tests/support/copy_fixture.h"

namespace {

using dpx::test::CopyFixture;
using dpx::test::MethodCase;
using Lines = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

// Builds a table definition through the host's business object 153 and fails if Add does not
// return 0, printing the company's last error; a gtest ASSERT inside a void helper returns only
// from the helper, so the calling test goes on running after a failed add.
void AddTable(dpx::host::Company& company, const std::string& name, const std::string& description, int type = 0) {
  auto table = company.NewBusinessObject(153);
  table->SetProperty("TableName", dpx::Variant(name));
  table->SetProperty("TableDescription", dpx::Variant(description));
  table->SetProperty("TableType", dpx::Variant(type));
  ASSERT_EQ(table->Add(), 0) << company.GetLastErrorDescription();
}

// The table is passed with its "@" prefix, as the callers show with "@CARS". The type defaults to
// 0, which the fields list shows as "Alphanumeric"; type 2 shows as "Numeric".
void AddField(dpx::host::Company& company, const std::string& table, const std::string& name,
              const std::string& description, int type = 0) {
  auto field = company.NewBusinessObject(152);
  field->SetProperty("TableName", dpx::Variant(table));
  field->SetProperty("Name", dpx::Variant(name));
  field->SetProperty("Description", dpx::Variant(description));
  field->SetProperty("Type", dpx::Variant(type));
  ASSERT_EQ(field->Add(), 0) << company.GetLastErrorDescription();
}

// The program's own tables and the version tables in both companies.
void AddOwnTables(dpx::host::Company& company) {
  // Each of the four tables gets one "Data" field, so both companies start with four such rows in
  // CUFD; the fields test later expects exactly "4" of them in the target.
  for (const char* name : {"DPXNOTE", "DPXSETT", "DPXUDTV", "ZKEXTDBVERSION"}) {
    AddTable(company, name, std::string("own ") + name);
    AddField(company, std::string("@") + name, "Data", "own data");
  }
}

// Lists the physical "@" tables from sqlite_master by name; Column joins the results with commas,
// which gives the shape the expected strings use.
std::string UserTables(dpx::host::Company& company) {
  return CopyFixture::Column(company, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE '@%' ORDER BY name");
}

class UserDefinitions : public ::testing::TestWithParam<int> {};

// --- User tables.

constexpr const char* kTablesKey = "DPX_TRN_UDT_100";

// A is AA, which only the base has; B is BB, in both with different descriptions; C is CC, which
// only the target has. DPXNOTEX only starts with an own table's name, so it is copied like any
// other user table.
void SeedTables(CopyFixture& fx) {
  AddOwnTables(*fx.base);
  AddOwnTables(*fx.target);
  AddTable(*fx.base, "AA", "Alpha");
  AddTable(*fx.base, "BB", "Beta", 1);
  AddTable(*fx.base, "DPXNOTEX", "Not ours");
  AddTable(*fx.target, "BB", "Beta old", 1);
  AddTable(*fx.target, "CC", "Gamma");
}

const char* kTableRows = "SELECT TableName || ':' || Descr FROM OUTB ORDER BY TableName";
// ZKEXTDBVERSION sorts after every user table, so the cases append it to these strings. kOwnAndX
// puts DPXNOTEX in its sorted place, between DPXNOTE and DPXSETT.
const char* kOwn = "DPXNOTE:own DPXNOTE,DPXSETT:own DPXSETT,DPXUDTV:own DPXUDTV";
const char* kOwnAndX = "DPXNOTE:own DPXNOTE,DPXNOTEX:Not ours,DPXSETT:own DPXSETT,DPXUDTV:own DPXUDTV";

// Method 0 removes only CC; AA and DPXNOTEX are not added. Methods 1 and 4 add AA and DPXNOTEX
// with 212 lines and rewrite BB's description with a 213 line. Method 2 touches only BB. Method 3
// adds the new tables but leaves BB as "Beta old". CC survives every method except 0.
const std::vector<MethodCase> kTableCases = {
    // The removal pass leaves BB: the base has it, and the write pass updates it in place.
    {0, "BB:Beta old," + std::string(kOwn) + ",ZKEXTDBVERSION:own ZKEXTDBVERSION",
     {"DPX_TRN_UDT_100|404|402|||CC|CC||"}},
    {1, "AA:Alpha,BB:Beta,CC:Gamma," + std::string(kOwnAndX) + ",ZKEXTDBVERSION:own ZKEXTDBVERSION",
     {"DPX_TRN_UDT_100|212|402|AA|AA||||", "DPX_TRN_UDT_100|213|402|BB|BB|BB|BB|BB|",
      "DPX_TRN_UDT_100|212|402|DPXNOTEX|DPXNOTEX||||"}},
    {2, "BB:Beta,CC:Gamma," + std::string(kOwn) + ",ZKEXTDBVERSION:own ZKEXTDBVERSION",
     {"DPX_TRN_UDT_100|213|402|BB|BB|BB|BB|BB|"}},
    {3, "AA:Alpha,BB:Beta old,CC:Gamma," + std::string(kOwnAndX) + ",ZKEXTDBVERSION:own ZKEXTDBVERSION",
     {"DPX_TRN_UDT_100|212|402|AA|AA||||", "DPX_TRN_UDT_100|212|402|DPXNOTEX|DPXNOTEX||||"}},
    {4, "AA:Alpha,BB:Beta,CC:Gamma," + std::string(kOwnAndX) + ",ZKEXTDBVERSION:own ZKEXTDBVERSION",
     {"DPX_TRN_UDT_100|212|402|AA|AA||||", "DPX_TRN_UDT_100|213|402|BB|BB|BB|BB|BB|",
      "DPX_TRN_UDT_100|212|402|DPXNOTEX|DPXNOTEX||||"}},
};

TEST_P(UserDefinitions, UserTablesByCopyMethod) {
  for (const MethodCase& c : kTableCases) {
    SCOPED_TRACE("method " + std::to_string(c.method));
    // Each method gets a new fixture, so no case sees rows written by an earlier one.
    CopyFixture fx(GetParam());
    SeedTables(fx);
    const std::vector<DPX_OperationArgs> blocks = dpx::test::CopyCategory(fx, kTablesKey, c.method);
    ASSERT_EQ(blocks.size(), 1u);
    // The three items are AA, BB and DPXNOTEX; the four own tables that SeedTables gave the base
    // are left out.
    EXPECT_EQ(blocks[0].dataItems.size(), 3u) << "the own tables are never read";
    EXPECT_EQ(CopyFixture::Column(*fx.target, kTableRows), c.rows);
    EXPECT_EQ(fx.logLines(), c.lines);
    // Every table of OUTB, and only those, has its "@" table.
    std::string expected;
    // Builds the expected list from OUTB, so the definitions and the physical tables must match
    // both ways. Under method 0, for example, "@CC" has to be gone together with CC's row.
    for (const auto& row : CopyFixture::Rows(*fx.target, "SELECT '@' || TableName FROM OUTB ORDER BY '@' || TableName"))
      expected += (expected.empty() ? "" : ",") + row[0];
    EXPECT_EQ(UserTables(*fx.target), expected);
  }
}

TEST_P(UserDefinitions, UserTablesListShowsTypeTextsAndNeverTheOwnTables) {
  CopyFixture fx(GetParam());
  SeedTables(fx);
  // Type 4 should show as "Document Lines". The list reads only the base, so CC is absent and BB
  // shows the base's "Beta".
  AddTable(*fx.base, "ODD", "Odd type", 4);
  DPX_UserDefinedTablesManager manager(&fx.context, kTablesKey);
  EXPECT_EQ(manager.collectDetails()->getListRows(), (Rows{{"AA", "Alpha", "No Object"},
                                                           {"BB", "Beta", "Master Data"},
                                                           {"DPXNOTEX", "Not ours", "No Object"},
                                                           {"ODD", "Odd type", "Document Lines"}}));
}

// --- User fields.

constexpr const char* kFieldsKey = "DPX_TRN_UDF_100";

// @CARS exists in both companies, so only the fields differ. The ACRD row goes in through raw SQL,
// because its host table's name begins with "A" and the list must never show it.
void SeedFields(CopyFixture& fx) {
  AddOwnTables(*fx.base);
  AddOwnTables(*fx.target);
  for (auto* company : {fx.base.get(), fx.target.get()}) AddTable(*company, "CARS", "Cars");
  // A field of a host table whose name begins with "A".
  CopyFixture::Exec(*fx.base, "INSERT INTO CUFD (TableID, FieldID, AliasID, Descr, TypeID, SYS) "
                              "VALUES ('ACRD', 1, 'Never', 'never listed', 'A', 'N')");
  // Base: AA (FieldID 1), then BB (2). Target: BB under 1 with another description, CC (2).
  AddField(*fx.base, "@CARS", "AA", "Alpha", 0);
  AddField(*fx.base, "@CARS", "BB", "Beta", 2);
  AddField(*fx.base, "@CARS", "Sys", "system field");
  // Sys is added through the host first and only then marked SYS = 'Y'. No case's expected rows
  // ever show @CARS.Sys.
  CopyFixture::Exec(*fx.base, "UPDATE CUFD SET SYS = 'Y' WHERE AliasID = 'Sys'");
  AddField(*fx.target, "@CARS", "BB", "Beta old", 2);
  AddField(*fx.target, "@CARS", "CC", "Gamma", 1);
}

// Rows are ordered by FieldID, which shows the target's numbering. BB is 2 in the base and 1 in
// the target, yet it is matched by name and stays at 1. The added AA takes 3, after the target's
// CC at 2.
const char* kFieldRows =
    "SELECT TableID || '.' || AliasID || ':' || FieldID || ':' || Descr FROM CUFD WHERE TableID = '@CARS' ORDER BY FieldID";

// Method 0 drops only CC and leaves BB's old description. Methods 1 and 4 add AA and update BB.
// Method 2 only updates BB. Method 3 only adds AA.
const std::vector<MethodCase> kFieldCases = {
    {0, "@CARS.BB:1:Beta old", {"DPX_TRN_UDF_100|404|402|||@CARS|CC||"}},
    {1, "@CARS.BB:1:Beta,@CARS.CC:2:Gamma,@CARS.AA:3:Alpha",
     {"DPX_TRN_UDF_100|212|402|@CARS|AA||||", "DPX_TRN_UDF_100|213|402|@CARS|BB|@CARS|BB|BB|"}},
    {2, "@CARS.BB:1:Beta,@CARS.CC:2:Gamma", {"DPX_TRN_UDF_100|213|402|@CARS|BB|@CARS|BB|BB|"}},
    {3, "@CARS.BB:1:Beta old,@CARS.CC:2:Gamma,@CARS.AA:3:Alpha", {"DPX_TRN_UDF_100|212|402|@CARS|AA||||"}},
    {4, "@CARS.BB:1:Beta,@CARS.CC:2:Gamma,@CARS.AA:3:Alpha",
     {"DPX_TRN_UDF_100|212|402|@CARS|AA||||", "DPX_TRN_UDF_100|213|402|@CARS|BB|@CARS|BB|BB|"}},
};

TEST_P(UserDefinitions, UserFieldsByCopyMethodAreFoundByName) {
  for (const MethodCase& c : kFieldCases) {
    SCOPED_TRACE("method " + std::to_string(c.method));
    CopyFixture fx(GetParam());
    SeedFields(fx);
    dpx::test::CopyCategory(fx, kFieldsKey, c.method);
    EXPECT_EQ(CopyFixture::Column(*fx.target, kFieldRows), c.rows);
    EXPECT_EQ(fx.logLines(), c.lines);
    // The table's U_ columns follow the fields; the own tables keep theirs.
    std::string columns;
    // The ESCAPE '!' makes the underscore literal, because in LIKE a bare "_" matches any single
    // character. The query compares the U_ columns of @CARS with the CUFD aliases, so removing CC
    // must also drop its U_CC column.
    for (const auto& row : CopyFixture::Rows(*fx.target, "SELECT name FROM pragma_table_info('@CARS') WHERE name LIKE 'U!_%' ESCAPE '!' ORDER BY name"))
      columns += (columns.empty() ? "" : ",") + row[0];
    std::string expected;
    for (const auto& row : CopyFixture::Rows(*fx.target, "SELECT 'U_' || AliasID FROM CUFD WHERE TableID = '@CARS' ORDER BY 1"))
      expected += (expected.empty() ? "" : ",") + row[0];
    EXPECT_EQ(columns, expected);
    // The four own tables' Data fields must survive every method.
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT COUNT(*) FROM CUFD WHERE AliasID = 'Data'"), "4");
  }
}

TEST_P(UserDefinitions, UserFieldsListShowsTypeTextsButNoSystemOrATableFields) {
  CopyFixture fx(GetParam());
  SeedFields(fx);
  DPX_UserDefinedFieldsManager manager(&fx.context, kFieldsKey);
  // Sys (SYS = 'Y') and the ACRD field are both filtered out, which leaves the base's two @CARS
  // fields with their type texts.
  EXPECT_EQ(manager.collectDetails()->getListRows(),
            (Rows{{"@CARS", "AA", "Alpha", "Alphanumeric"}, {"@CARS", "BB", "Beta", "Numeric"}}));
}

// A Replace All here runs method 0 and then method 1 on one fixture, and neither pass may log a
// 403 line. The row V tests whether data in shared tables and fields outlives the two passes.
TEST_P(UserDefinitions, ReplaceAllOfTheDefinitionsKeepsTheDataOfTablesAndFieldsBothHave) {
  for (const char* key : {kTablesKey, kFieldsKey}) {
    SCOPED_TRACE(key);
    CopyFixture fx(GetParam());
    SeedFields(fx);
    CopyFixture::Exec(*fx.target, "INSERT INTO \"@CARS\" (Code, Name, U_BB, U_CC) VALUES ('V', 'Van', 7, 'x')");
    dpx::test::CopyCategory(fx, key, 0);
    dpx::test::CopyCategory(fx, key, 1);
    for (const std::string& line : fx.logLines()) EXPECT_EQ(line.find("|403|"), std::string::npos) << line;
    // The field only the target has goes with a Replace All of the fields.
    const bool fields = std::string(key) == kFieldsKey;
    // Replacing the fields removes CC, the field only the target has, and with it the U_CC column.
    // That is why the fields query cannot name U_CC, while the tables run keeps it as "x".
    EXPECT_EQ(CopyFixture::Column(*fx.target, fields ? "SELECT Code || ':' || Name || ':' || U_BB FROM \"@CARS\""
                                                     : "SELECT Code || ':' || Name || ':' || U_BB || ':' || U_CC "
                                                       "FROM \"@CARS\""),
              fields ? "V:Van:7" : "V:Van:7:x");
  }
}

// --- User table contents.

constexpr const char* kContentsKey = "DPX_TRN_UDTCONT_100";

// Both companies get CARS with a Color field, EMPTY, and MASTER of type 1, plus one row each in
// @DPXSETT and @MASTER. None of those rows may change. Only the target has a row in EMPTY.
void SeedContents(CopyFixture& fx) {
  AddOwnTables(*fx.base);
  AddOwnTables(*fx.target);
  for (auto* company : {fx.base.get(), fx.target.get()}) {
    AddTable(*company, "CARS", "Cars");
    AddField(*company, "@CARS", "Color", "Color");
    AddTable(*company, "EMPTY", "Empty in the base");
    AddTable(*company, "MASTER", "Has an object", 1);
    CopyFixture::Exec(*company, "INSERT INTO \"@DPXSETT\" (Code, Name, U_Data) VALUES ('S', 'own', 'x');"
                                "INSERT INTO \"@MASTER\" (Code, Name) VALUES ('M', 'object row');");
  }
  // The "&", "<" and doubled quote check that names reach both the table and the log lines
  // unchanged.
  CopyFixture::Exec(*fx.base, "INSERT INTO \"@CARS\" (Code, Name, U_Color) VALUES ('A', 'Van & <trailer>', 'White'),"
                              "('B', 'Boss''s car', 'Black');");
  CopyFixture::Exec(*fx.target, "INSERT INTO \"@CARS\" (Code, Name, U_Color) VALUES ('B', 'Old car', 'Grey'),"
                                "('C', 'Truck', 'Red'); INSERT INTO \"@EMPTY\" (Code, Name) VALUES ('E', 'target only');");
}

const char* kCarRows = "SELECT Code || ':' || Name || ':' || U_Color FROM \"@CARS\" ORDER BY Code";

// Method 0 empties both tables it has blocks for and logs B, C and E with 404 lines. Methods 1 and
// 4 add A and overwrite B, and C stays. Method 2 only overwrites B. Method 3 only adds A, so B
// keeps "Old car".
const std::vector<MethodCase> kContentCases = {
    {0, "", {"DPX_TRN_UDTCONT_100|404|402|||B|Old car||", "DPX_TRN_UDTCONT_100|404|402|||C|Truck||",
             "DPX_TRN_UDTCONT_100|404|402|||E|target only||"}},
    {1, "A:Van & <trailer>:White,B:Boss's car:Black,C:Truck:Red",
     {"DPX_TRN_UDTCONT_100|212|402|A|@CARS: Van & <trailer>||||", "DPX_TRN_UDTCONT_100|213|402|B|@CARS: Boss's car|B|@CARS: Boss's car|@CARS: Old car|"}},
    {2, "B:Boss's car:Black,C:Truck:Red", {"DPX_TRN_UDTCONT_100|213|402|B|@CARS: Boss's car|B|@CARS: Boss's car|@CARS: Old car|"}},
    {3, "A:Van & <trailer>:White,B:Old car:Grey,C:Truck:Red", {"DPX_TRN_UDTCONT_100|212|402|A|@CARS: Van & <trailer>||||"}},
    {4, "A:Van & <trailer>:White,B:Boss's car:Black,C:Truck:Red",
     {"DPX_TRN_UDTCONT_100|212|402|A|@CARS: Van & <trailer>||||", "DPX_TRN_UDTCONT_100|213|402|B|@CARS: Boss's car|B|@CARS: Boss's car|@CARS: Old car|"}},
};

TEST_P(UserDefinitions, TableContentsByCopyMethod) {
  for (const MethodCase& c : kContentCases) {
    SCOPED_TRACE("method " + std::to_string(c.method));
    CopyFixture fx(GetParam());
    SeedContents(fx);
    const std::vector<DPX_OperationArgs> blocks = dpx::test::CopyCategory(fx, kContentsKey, c.method);
    // One block per table without an object, the empty one too; never the own tables.
    std::string names;
    // EMPTY gets a block even though the base holds no rows in it. MASTER (type 1) and the own
    // tables get none.
    for (const DPX_OperationArgs& block : blocks) names += (names.empty() ? "" : ",") + block.tableName;
    EXPECT_EQ(names, "@CARS,@EMPTY");
    EXPECT_EQ(CopyFixture::Column(*fx.target, kCarRows), c.rows);
    EXPECT_EQ(fx.logLines(), c.lines);
    // The own table's and the object table's rows must come through as "S,M" after every method.
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code FROM \"@DPXSETT\" UNION ALL SELECT Code FROM \"@MASTER\""),
              "S,M");
  }
}

TEST_P(UserDefinitions, ARowsValueInAFieldTheTargetLacksIsNamedOnItsLine) {
  const std::string without = "Written without U_Bought '2024-01-31': the target has none";
  // Method 2 writes only B, which holds the date, so its single line carries the suffix. Under
  // method 4 A's line has none, since A has no value in U_Bought.
  for (const MethodCase& c : std::vector<MethodCase>{
           {2, "", {"DPX_TRN_UDTCONT_100|213|402|B|@CARS: Boss's car|B|@CARS: Boss's car|@CARS: Old car|" + without}},
           {4, "",
            {"DPX_TRN_UDTCONT_100|212|402|A|@CARS: Van & <trailer>||||",
             "DPX_TRN_UDTCONT_100|213|402|B|@CARS: Boss's car|B|@CARS: Boss's car|@CARS: Old car|" + without}}}) {
    SCOPED_TRACE("method " + std::to_string(c.method));
    CopyFixture fx(GetParam());
    SeedContents(fx);
    // Only the base has the field; only B holds a value in it.
    AddField(*fx.base, "@CARS", "Bought", "Bought");
    CopyFixture::Exec(*fx.base, "UPDATE \"@CARS\" SET U_Bought = '2024-01-31' WHERE Code = 'B'");
    dpx::test::CopyCategory(fx, kContentsKey, c.method);
    Lines lines = fx.logLines();
    // Drops any lines for @EMPTY, so the comparison covers only the @CARS rows.
    std::erase_if(lines, [](const std::string& line) { return line.find("|@EMPTY|") != std::string::npos; });
    EXPECT_EQ(lines, c.lines);
  }
}

// Two tables may each hold a row of one Code: the lines name their tables.
TEST_P(UserDefinitions, RowsOfOneCodeInTwoTablesAreToldApartOnTheirLines) {
  CopyFixture fx(GetParam());
  SeedContents(fx);
  for (auto* company : {fx.base.get(), fx.target.get()}) AddTable(*company, "BIKES", "Bikes");
  CopyFixture::Exec(*fx.base, "INSERT INTO \"@BIKES\" (Code, Name) VALUES ('A', 'Racer');");
  dpx::test::CopyCategory(fx, kContentsKey, 4);
  Lines added = fx.logLines();
  // Keeps only the 212 lines for Code A, then sorts them, so the check does not depend on which
  // table's block is written first.
  std::erase_if(added, [](const std::string& line) { return line.find("|212|402|A|") == std::string::npos; });
  std::sort(added.begin(), added.end());
  EXPECT_EQ(added, (Lines{"DPX_TRN_UDTCONT_100|212|402|A|@BIKES: Racer||||",
                          "DPX_TRN_UDTCONT_100|212|402|A|@CARS: Van & <trailer>||||"}));
}

TEST_P(UserDefinitions, ReplaceAllEmptiesExactlyTheTablesWithABlockAndLeavesTheCounters) {
  CopyFixture fx(GetParam());
  SeedContents(fx);
  // The target has UNTOUCHED but the base has no block for it, so the removal pass must not empty
  // it.
  AddTable(*fx.target, "UNTOUCHED", "No block");
  CopyFixture::Exec(*fx.target, "INSERT INTO \"@UNTOUCHED\" (Code, Name) VALUES ('U', 'stays')");
  // A table only the base has: nothing to empty in the target, and no line for it.
  AddTable(*fx.base, "NEWT", "Base only");
  // Snapshot of the numbering counters, compared after both passes to show that emptying tables
  // leaves them alone.
  const std::string counters = CopyFixture::Column(*fx.target, "SELECT ObjectCode || ':' || AutoKey FROM ONNM ORDER BY 1");
  dpx::test::CopyCategory(fx, kContentsKey, 0);
  // "DPX_TRN_UDTCONT_100" is 19 characters long, so find returns 19 only when "|404|402|" comes
  // straight after the key. Any other action, or a missing one, fails the check.
  for (const std::string& line : fx.logLines()) EXPECT_EQ(line.find("|404|402|"), 19u) << line;
  dpx::test::CopyCategory(fx, kContentsKey, 1);
  // Only the base's A and B remain, because the method 0 pass had already removed C and the
  // target's B.
  EXPECT_EQ(CopyFixture::Column(*fx.target, kCarRows), "A:Van & <trailer>:White,B:Boss's car:Black");
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT COUNT(*) FROM \"@EMPTY\""), "0");
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code FROM \"@UNTOUCHED\""), "U");
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT ObjectCode || ':' || AutoKey FROM ONNM ORDER BY 1"), counters);
}

TEST_P(UserDefinitions, ABlockNamingAnyOtherTableIsRefusedAndLeavesItAlone) {
  // The braces make both elements uint8_t, so the braced list deduces one type.
  for (uint8_t method : {uint8_t{0}, uint8_t{4}}) {
    SCOPED_TRACE("method " + std::to_string(method));
    CopyFixture fx(GetParam());
    SeedContents(fx);
    std::vector<DPX_OperationArgs> blocks;
    DPX_UserDefinedTablesContentManager(&fx.context, kContentsKey).readFromDB(blocks, {});
    ASSERT_FALSE(blocks.empty());
    // A file's blocks: one naming a host table, one an own table, one a table with an object.
    for (const char* name : {"OUSR", "@DPXSETT", "@MASTER"}) {
      DPX_OperationArgs other = blocks[0];
      other.tableName = name;
      // Each clone is inserted at the front, so the blocks run @MASTER, @DPXSETT, OUSR and then
      // the real ones. That is the order the first three lines are checked in.
      blocks.insert(blocks.begin(), other);
    }
    const std::string users = CopyFixture::Column(*fx.target, "SELECT USER_CODE FROM OUSR ORDER BY 1");
    DPX_UserDefinedTablesContentManager(&fx.context, kContentsKey).writeData(blocks, method);
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT USER_CODE FROM OUSR ORDER BY 1"), users);
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code FROM \"@DPXSETT\" UNION ALL SELECT Code FROM \"@MASTER\""),
              "S,M");
    const Lines lines = fx.logLines();
    ASSERT_GE(lines.size(), 3u);
    // The refused blocks' lines carry the method's own action, 404 under method 0 and 212 under
    // method 4, each with 403.
    const std::string action = method == 0 ? "404" : "212";
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(lines[i].rfind("DPX_TRN_UDTCONT_100|" + action + "|403|" + std::vector<std::string>{"@MASTER", "@DPXSETT", "OUSR"}[i] + "|", 0), 0u)
          << lines[i];
  }
}

// Names each instance "ServerType" followed by its parameter, in place of the plain index.
INSTANTIATE_TEST_SUITE_P(Customization, UserDefinitions, ::testing::ValuesIn(dpx::test::kServerTypes),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "ServerType" + std::to_string(info.param);
                         });

}  // namespace
