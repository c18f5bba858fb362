// Print layouts, authorizations and additional authorizations copied between
// two simulated companies. Every case runs with the target as server type 5
// and with the default dialect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "categories/customization/additional_authorization_manager.h"
#include "categories/customization/authorizations_manager.h"
#include "categories/customization/print_layouts_manager.h"
#include "platform/host/host.h"
#include "tests/categories/category_copy.h"
#include "tests/support/copy_fixture.h"

namespace {

using dpx::test::CopyFixture;
using Lines = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

// Parameterized by server type: each test hands GetParam() to its CopyFixture, and the suite is
// instantiated at the end over dpx::test::kServerTypes, so every test runs once for each value
// there.
class UserCategories : public ::testing::TestWithParam<int> {};

// --- Print layouts.

constexpr const char* kDocuments = "DPX_TRN_DOCREP_100";
// The second kind of layout the same manager class copies. In these tests it touches only the
// USRT1 layouts (the base's USRT3 and the target's USRT9). kDocuments leaves those alone and
// covers the INV1 and DLN2 layouts.
constexpr const char* kQueries = "DPX_TRN_QUERYLAYOUTS_100";
// Author and Notes are left out, so the expected strings hold code, name, type code and body for
// each row. Column joins the rows with commas, which works here because no seeded value contains
// one. Ordering by DocCode keeps the comparison stable.
constexpr const char* kLayoutRows = "SELECT DocCode || ':' || DocName || ':' || TypeCode || ':' || Body FROM RDOC ORDER BY DocCode";

// values is one or more parenthesized tuples in the listed column order, already quoted for SQL,
// with an apostrophe doubled as in 'O''Brien''s'.
void InsertLayout(dpx::host::Company& company, const std::string& values) {
  CopyFixture::Exec(company, "INSERT INTO RDOC (DocCode, DocName, Author, Notes, TypeCode, Body) VALUES " + values + ";");
}

// "Invoice & <Co>" in both under other codes; "O'Brien's" only in the base;
// the host's own layouts in the target.
void SeedLayouts(CopyFixture& fx) {
  // INV11's body holds an attribute and an escaped ampersand, and both must arrive unchanged. Its
  // name and type code match the target's INV17 although the codes differ. USRT3 is the base's
  // only query layout.
  InsertLayout(*fx.base, "('INV11', 'Invoice & <Co>', 'clerk', 'New', 'INV1', '<Page><F a=\"1\">x &amp; y</F></Page>'),"
                         "('DLN12', 'O''Brien''s', 'clerk', '', 'DLN2', ''),"
                         "('USRT3', 'Sales query', 'clerk', '', 'USRT1', '<Q/>')");
  // INV13 and USRP4 have System as their author. The removal passes below take out INV17 and USRT9
  // and leave these two in place.
  InsertLayout(*fx.target, "('INV17', 'Invoice & <Co>', 'manager', 'Old', 'INV1', '<Page/>'),"
                           "('INV13', 'System invoice', 'System', '', 'INV1', ''),"
                           "('USRP4', 'System query print', 'System', '', 'USRP', ''),"
                           "('USRT9', 'Target query', 'manager', '', 'USRT1', '')");
}

// The expectations for one copy method: the target's rows as kLayoutRows renders them after the
// copy, and the copy-log lines in order.
struct LayoutCase {
  uint8_t method;
  std::string rows;
  Lines lines;
};

TEST_P(UserCategories, LayoutsAreMatchedByNameAndTypeAndUpdatedUnderTheirOwnCodes) {
  const std::string invoice = "Invoice & <Co>";
  // INV17 after an update keeps the target's code, name and type and takes the base's body. The
  // target's Author and Notes are not part of the rendering.
  const std::string updated = "INV17:Invoice & <Co>:INV1:<Page><F a=\"1\">x &amp; y</F></Page>";
  // Method 2 only updates INV17, so O'Brien's stays out. Method 3 only adds, so O'Brien's arrives
  // under the new code DLN25 and INV17 keeps <Page/>. Method 4 does both and writes the update
  // line first. No method removes INV13, USRP4 or USRT9.
  const std::vector<LayoutCase> cases = {
      {2, "INV13:System invoice:INV1:," + updated + ",USRP4:System query print:USRP:,USRT9:Target query:USRT1:",
       {"DPX_TRN_DOCREP_100|213|402||" + invoice + "|INV17|||"}},
      {3,
       "DLN25:O'Brien's:DLN2:,INV13:System invoice:INV1:,INV17:Invoice & <Co>:INV1:<Page/>,"
       "USRP4:System query print:USRP:,USRT9:Target query:USRT1:",
       {"DPX_TRN_DOCREP_100|212|402|DLN25|O'Brien's||||"}},
      {4,
       "DLN25:O'Brien's:DLN2:,INV13:System invoice:INV1:," + updated +
           ",USRP4:System query print:USRP:,USRT9:Target query:USRT1:",
       {"DPX_TRN_DOCREP_100|213|402||" + invoice + "|INV17|||", "DPX_TRN_DOCREP_100|212|402|DLN25|O'Brien's||||"}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE("method " + std::to_string(c.method));
    // Each method gets a freshly seeded fixture, so no case sees the writes of an earlier one.
    CopyFixture fx(GetParam());
    SeedLayouts(fx);
    dpx::test::CopyCategory<DPX_PrintLayoutsManager>(fx, kDocuments, c.method);
    EXPECT_EQ(CopyFixture::Column(*fx.target, kLayoutRows), c.rows);
    // The lines are checked after the first copy only. The fixture's log accumulates across
    // copies, as the repeated superuser lines in the authorization tests show.
    EXPECT_EQ(fx.logLines(), c.lines);
    // A second identical copy finds every layout where the first left it.
    dpx::test::CopyCategory<DPX_PrintLayoutsManager>(fx, kDocuments, c.method);
    // Only the rows are compared again. A second add of O'Brien's or a second INV17 would change
    // this rendering.
    EXPECT_EQ(CopyFixture::Column(*fx.target, kLayoutRows), c.rows);
  }
}

// Replace All is pass 0 (removal) followed by pass 1 (writing). Both run on one fixture, so the
// second pass sees what the first removed.
TEST_P(UserCategories, ReplaceAllRemovesOnlyTheLayoutsOfItsKind) {
  {
    CopyFixture fx(GetParam());
    SeedLayouts(fx);
    dpx::test::CopyCategory<DPX_PrintLayoutsManager>(fx, kDocuments, 0);
    dpx::test::CopyCategory<DPX_PrintLayoutsManager>(fx, kDocuments, 1);
    // Target query survives because kDocuments does not touch the USRT1 layout. INV13 and USRP4
    // survive both passes.
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT DocName FROM RDOC ORDER BY DocName"),
              "Invoice & <Co>,O'Brien's,System invoice,System query print,Target query");
    // Only the first line is pinned. Pass 0 removes INV17 and keeps INV13, and INV17's name
    // returns through pass 1.
    EXPECT_EQ(fx.logLines().front(), "DPX_TRN_DOCREP_100|404|402|||INV17|||");
  }
  {
    // Query layouts: the host's own query print layouts stay, as its own document layouts do.
    CopyFixture fx(GetParam());
    SeedLayouts(fx);
    dpx::test::CopyCategory<DPX_PrintLayoutsManager>(fx, kQueries, 0);
    // On the query kind, pass 0 removes only USRT9. USRP4 stays, as INV13 does for documents.
    EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_QUERYLAYOUTS_100|404|402|||USRT9|||"}));
    dpx::test::CopyCategory<DPX_PrintLayoutsManager>(fx, kQueries, 1);
    // After pass 1 the base's USRT3 has arrived as Sales query and Target query is gone. No
    // document layout was added, so O'Brien's is absent.
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT DocName FROM RDOC ORDER BY DocName"),
              "Invoice & <Co>,Sales query,System invoice,System query print");
  }
}

TEST_P(UserCategories, ReplaceAllKeepsALayoutTargetRecordsNameAndTheBasesLayoutUpdatesIt) {
  CopyFixture fx(GetParam());
  SeedLayouts(fx);
  // The target's house bank account prints on its invoice layout, and on one the base lacks.
  InsertLayout(*fx.target, "('RCT12', 'Receipt', 'manager', '', 'RCT1', '')");
  // Records 1 and 2 name INV17 and RCT12 by their codes. Record 3 names no layout.
  CopyFixture::Exec(*fx.target, "INSERT INTO DSC1 (AbsEntry, BankCode, Account, TemplateName) VALUES "
                                "(1, 'BOA', '1001', 'INV17'), (2, 'BOA', '2002', 'RCT12'), (3, 'BOA', '3003', NULL);");
  // Pass 0 writes a failure line for each layout that a DSC1 record still names and removes
  // neither of them. No other document layout is removed here.
  dpx::test::CopyCategory<DPX_PrintLayoutsManager>(fx, kDocuments, 0);
  dpx::test::CopyCategory<DPX_PrintLayoutsManager>(fx, kDocuments, 1);
  // INV17 keeps its code and takes the base's body. RCT12 survives although the base lacks it.
  // O'Brien's is added under a new code, DLN26 here.
  EXPECT_EQ(CopyFixture::Column(*fx.target, kLayoutRows),
            "DLN26:O'Brien's:DLN2:,INV13:System invoice:INV1:,"
            "INV17:Invoice & <Co>:INV1:<Page><F a=\"1\">x &amp; y</F></Page>,RCT12:Receipt:RCT1:,"
            "USRP4:System query print:USRP:,USRT9:Target query:USRT1:");
  // The two kept-while-used lines come from pass 0 and precede the two lines of pass 1.
  EXPECT_EQ(fx.logLines(),
            (Lines{"DPX_TRN_DOCREP_100|404|403|||INV17|||Kept while used: records of DSC1 in the target still name it",
                   "DPX_TRN_DOCREP_100|404|403|||RCT12|||Kept while used: records of DSC1 in the target still name it",
                   "DPX_TRN_DOCREP_100|213|402||Invoice & <Co>|INV17|||",
                   "DPX_TRN_DOCREP_100|212|402|DLN26|O'Brien's||||"}));
}

TEST_P(UserCategories, ARefusedLayoutLeavesTheTargetsLayoutsAsTheyWere) {
  // operation is the host call that receives the fault. method is the copy method that makes the
  // manager call it.
  struct Case {
    const char* operation;
    uint8_t method;
    std::string line;
  };
  // The refused add's line has an empty code field, where the successful add in the first test
  // carries DLN25.
  for (const Case& c : {Case{"UpdateLayout", 2, "DPX_TRN_DOCREP_100|213|403||Invoice & <Co>|INV17|||Layout store full"},
                        Case{"AddLayout", 3, "DPX_TRN_DOCREP_100|212|403||O'Brien's||||Layout store full"}}) {
    SCOPED_TRACE(c.operation);
    CopyFixture fx(GetParam());
    SeedLayouts(fx);
    const std::string before = CopyFixture::Column(*fx.target, kLayoutRows);
    // Arms the target so that the named operation fails with this message. The message becomes the
    // last field of the log line.
    fx.target->InjectFault(c.operation, 1, -99, "Layout store full");
    dpx::test::CopyCategory<DPX_PrintLayoutsManager>(fx, kDocuments, c.method);
    // Compared with the snapshot taken before the copy: a refused update or add leaves every
    // target row untouched.
    EXPECT_EQ(CopyFixture::Column(*fx.target, kLayoutRows), before);
    EXPECT_EQ(fx.logLines(), (Lines{c.line}));
  }
}

TEST_P(UserCategories, ABaseLayoutWhoseTextIsNoXmlStaysBehindWithItsLineAndTheOthersTravel) {
  CopyFixture fx(GetParam());
  SeedLayouts(fx);
  // The unescaped & makes this body XML that is not well-formed.
  InsertLayout(*fx.base, "('INV18', 'Broken', 'clerk', '', 'INV1', '<Page>Smith & Sons</Page>')");
  // The copy method is set on the context as well as passed to the copy.
  fx.context.setCopyMethod(4);
  const std::vector<DPX_OperationArgs> blocks = dpx::test::CopyCategory<DPX_PrintLayoutsManager>(fx, kDocuments, 4);
  ASSERT_EQ(blocks.size(), 1u);
  // Of the base's three document layouts, only INV11 and DLN12 are in the block. INV18 was left
  // out while reading.
  ASSERT_EQ(blocks[0].dataItems.size(), 2u);
  const Lines lines = fx.logLines();
  // The failure line for INV18, then the update of INV17 and the add of O'Brien's.
  ASSERT_EQ(lines.size(), 3u);
  // An rfind from position 0 is a prefix test, so the parser's own message after the parenthesis
  // is not pinned.
  EXPECT_EQ(lines[0].rfind("DPX_TRN_DOCREP_100|212|403|INV18|||||The layout's text in the base is no well-formed XML (", 0),
            0u)
      << lines[0];
  // No Broken row reaches the target, while the other layouts travel.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT DocName FROM RDOC ORDER BY DocName"),
            "Invoice & <Co>,O'Brien's,System invoice,System query print,Target query");
}

TEST_P(UserCategories, LayoutListsShowTheKindsColumnsAndKeyByNameAndType) {
  CopyFixture fx(GetParam());
  SeedLayouts(fx);
  DPX_PrintLayoutsManager documents(&fx.context, kDocuments, 1);
  // Document layouts list name, author, notes and type code. Only the base's INV1 and DLN2 layouts
  // appear, and USRT3 is not listed.
  EXPECT_EQ(documents.collectDetails()->getListRows(),
            (Rows{{"Invoice & <Co>", "clerk", "New", "INV1"}, {"O'Brien's", "clerk", "", "DLN2"}}));
  // A chosen layout is found again by its name and type code.
  const DPX_DetailRecord chosen = documents.getTableInfo().getDetailRecords().at(1);
  EXPECT_EQ(chosen.getKeyValue(0).toText(), "O'Brien's");
  std::vector<DPX_OperationArgs> blocks;
  DPX_PrintLayoutsManager reader(&fx.context, kDocuments, 1);
  // Passing the one chosen record reads only that layout from the base.
  reader.readFromDB(blocks, {chosen});
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks[0].dataItems.size(), 1u);
  // The record carries name, author, notes as Remarks and type code, with the apostrophes escaped.
  // Neither the base's code DLN12 nor the empty body appears.
  EXPECT_EQ(blocks[0].dataItems[0].xml,
            "<BOM><ReportLayout><Name>O&apos;Brien&apos;s</Name><Author>clerk</Author><Remarks></Remarks>"
            "<TypeCode>DLN2</TypeCode></ReportLayout></BOM>");
  DPX_PrintLayoutsManager queries(&fx.context, kQueries, 2);
  // The query kind lists two columns and only the base's USRT3 layout.
  EXPECT_EQ(queries.collectDetails()->getListRows(), (Rows{{"Sales query", ""}}));
}

TEST_P(UserCategories, LayoutsWithoutBlocksWriteNothing) {
  CopyFixture fx(GetParam());
  SeedLayouts(fx);
  DPX_PrintLayoutsManager writer(&fx.context, kDocuments, 1);
  // Method 4 with no blocks leaves the target with its four seeded rows and writes no line.
  writer.writeData({}, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT COUNT(*) FROM RDOC"), "4");
  EXPECT_TRUE(fx.logLines().empty());
}

// --- Authorizations.

constexpr const char* kAuthorizations = "DPX_TRN_AUTHORIZATIONSLEAF_100";

// key fills both INTERNAL_K and USERID. code and name are spliced into the SQL as they are, so
// they must not contain a single quote.
void AddUser(dpx::host::Company& company, int key, const std::string& code, const std::string& name,
             bool superuser = false) {
  CopyFixture::Exec(company, "INSERT INTO OUSR (INTERNAL_K, USERID, USER_CODE, U_NAME, SUPERUSER, Locked) VALUES (" +
                                 std::to_string(key) + ", " + std::to_string(key) + ", '" + code + "', '" + name +
                                 "', '" + (superuser ? "Y" : "N") + "', 'N');");
}

// Lists the user's permissions as id=value and leaves out zero values, so a permission set to 0
// looks the same as one never written. The ordering is on the text of PermId.
std::string Permissions(dpx::host::Company& company, const std::string& user) {
  return CopyFixture::Column(company, "SELECT PermId || '=' || Value FROM HOST_USERPERM WHERE UserCode = '" + user +
                                          "' AND Value <> 0 ORDER BY PermId");
}

TEST_P(UserCategories, AuthorizationsGoToTheUserOfTheSameCode) {
  CopyFixture fx(GetParam());
  // The same user code appears under different keys and names in the two companies, and the copy
  // matches by code.
  AddUser(*fx.base, 10, "auditor", "Auditor & <Reviews>");
  AddUser(*fx.target, 20, "auditor", "Auditor (target)");
  // manager is a superuser in the target, so these rows must not reach it.
  CopyFixture::Exec(*fx.base, "INSERT INTO HOST_USERPERM VALUES ('auditor', '142', 1), ('auditor', '331', 2),"
                              "('manager', '142', 2);");
  // After the copy, 203 no longer shows a non-zero value. The base's set therefore replaces the
  // target's rather than merging with it.
  CopyFixture::Exec(*fx.target, "INSERT INTO HOST_USERPERM VALUES ('auditor', '203', 1);");
  // Add-only overwrites too: permissions always belong to an existing user.
  dpx::test::CopyCategory<DPX_AuthorizationsManager>(fx, kAuthorizations, 3);
  EXPECT_EQ(Permissions(*fx.target, "auditor"), "142=1,331=2");
  EXPECT_EQ(Permissions(*fx.target, "manager"), "");  // superusers are never copied
  // A line for clerk precedes auditor's. Each name field repeats the base's name unescaped.
  EXPECT_EQ(fx.logLines(),
            (Lines{"DPX_TRN_AUTHORIZATIONSLEAF_100|213|402|clerk|Clerk O'Hara|clerk|Clerk O'Hara|Clerk O'Hara|",
                   "DPX_TRN_AUTHORIZATIONSLEAF_100|213|402|auditor|Auditor & <Reviews>|auditor|Auditor & "
                   "<Reviews>|Auditor & <Reviews>|"}));
  // logLines() accumulates, so a count still at 2 after pass 0 means the removal pass logged
  // nothing.
  dpx::test::CopyCategory<DPX_AuthorizationsManager>(fx, kAuthorizations, 0);
  EXPECT_EQ(fx.logLines().size(), 2u);  // the removal pass leaves every permission
}

// Builds one user's record as a file carries it. The user code doubles as the name, and elements
// holds permission elements such as <A142>1</A142>.
std::string AuthorizationRecord(const std::string& user, const std::string& elements) {
  return "<?xml version=\"1.0\" encoding=\"UTF-16\" ?><BOM><Authorizations><USER_CODE>" + user +
         "</USER_CODE><U_NAME>" + user + "</U_NAME>" + elements + "</Authorizations></BOM>";
}

TEST_P(UserCategories, AuthorizationRecordsOfSuperusersUnknownUsersAndRefusals) {
  CopyFixture fx(GetParam());
  // Before any write, clerk holds 142=5 and manager holds 142=3 in the target.
  CopyFixture::Exec(*fx.target, "INSERT INTO HOST_USERPERM VALUES ('clerk', '142', 5), ('manager', '142', 3);");
  DPX_OperationArgs block;
  block.set(kAuthorizations, "OPRM", 1, 300);
  // manager is a superuser in the target, and nobody is a user the target lacks.
  for (const char* user : {"manager", "nobody"}) {
    DPX_OperationArgs::DataItem item;
    item.xml = AuthorizationRecord(user, "<A142>1</A142>");
    block.dataItems.push_back(item);
  }
  const Lines superuser = {"DPX_TRN_AUTHORIZATIONSLEAF_100|213|402|manager|manager|manager|||Not written: a "
                           "superuser in the target, who has every permission"};
  // Update Existing Records leaves the user the target lacks alone, without a line.
  DPX_AuthorizationsManager(&fx.context, kAuthorizations).writeData({block}, 2);
  EXPECT_EQ(fx.logLines(), superuser);
  // Method 4 again logs the superuser line and now also writes a failure line for nobody.
  // manager's 142 stays at 3.
  DPX_AuthorizationsManager(&fx.context, kAuthorizations).writeData({block}, 4);
  EXPECT_EQ(Permissions(*fx.target, "manager"), "142=3");
  // The target's superuser keeps its permissions, and its line says why; the
  // user the target lacks is named as such, with no target record.
  EXPECT_EQ(fx.logLines(), (Lines{superuser[0], superuser[0],
                                  "DPX_TRN_AUTHORIZATIONSLEAF_100|213|403|nobody|nobody||||The target has no user "
                                  "'nobody'"}));

  // A missing element writes 0; one refused update fails the user's line.
  block.dataItems.resize(1);
  // Only clerk remains, with 142 missing and 203 given as " 7x". After the write, 142 no longer
  // shows a non-zero value and 203 reads as 7.
  block.dataItems[0].xml = AuthorizationRecord("clerk", "<A203> 7x</A203>");
  // Makes the target refuse an UpdateUserPermission call with this message.
  fx.target->InjectFault("UpdateUserPermission", 5, -99, "Permission locked");
  DPX_AuthorizationsManager(&fx.context, kAuthorizations).writeData({block}, 2);
  EXPECT_EQ(Permissions(*fx.target, "clerk"), "203=7");
  // The refusal fails clerk's line, but 203=7 is in the target, so the values already written are
  // not undone.
  EXPECT_EQ(fx.logLines().back(),
            "DPX_TRN_AUTHORIZATIONSLEAF_100|213|403|clerk|clerk|clerk|clerk|clerk|Permission locked");
}

TEST_P(UserCategories, AChosenKeyThatNamesNoUserIsSkipped) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "INSERT INTO HOST_USERPERM VALUES ('clerk', '142', 1);");
  DPX_DetailRecord clerk, missing;
  // Keys are given as text: 2 names clerk, and 77 names no user.
  clerk.addKeyValue("INTERNAL_K", dpx::Variant("2"));
  missing.addKeyValue("INTERNAL_K", dpx::Variant("77"));
  std::vector<DPX_OperationArgs> blocks;
  DPX_AuthorizationsManager(&fx.context, kAuthorizations).readFromDB(blocks, {clerk, missing});
  ASSERT_EQ(blocks.size(), 1u);
  // A single item: the key 77 produces no record.
  ASSERT_EQ(blocks[0].dataItems.size(), 1u);
  // The record carries the base's name with its apostrophe escaped, followed by the permission
  // element A142 with value 1.
  EXPECT_NE(blocks[0].dataItems[0].xml.find("<USER_CODE>clerk</USER_CODE><U_NAME>Clerk O&apos;Hara</U_NAME><A142>1</A142>"),
            std::string::npos);
}

// --- Additional authorizations.

TEST_P(UserCategories, ReplaceAllRemovesHighLevelsFirstAndAddsLowLevelsFirst) {
  CopyFixture fx(GetParam());
  // AbsId order puts the leaf before its root, so the order of writing has to follow the levels,
  // not the keys.
  CopyFixture::Exec(*fx.base, "INSERT INTO OUPT (AbsId, Name, Levels, IsItem) VALUES (5, 'Leaf', 3, 'Y'),"
                              "(6, 'Root', 1, 'N'), (7, 'Branch & <twig>', 2, 'N');");
  // Old leaf sits at level 2, below Old root at level 1.
  CopyFixture::Exec(*fx.target, "INSERT INTO OUPT (AbsId, Name, Levels, IsItem) VALUES (1, 'Old root', 1, 'N'),"
                                "(2, 'Old leaf', 2, 'Y');");
  dpx::test::CopyCategory<DPX_AdditionalAuthorizationManager>(fx, "DPX_TRN_ADDITIONALAUT_100", 0);
  dpx::test::CopyCategory<DPX_AdditionalAuthorizationManager>(fx, "DPX_TRN_ADDITIONALAUT_100", 1);
  const Lines lines = fx.logLines();
  // Two removal lines, level 2 then level 1, followed by three add lines in level order 1, 2, 3.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[0].find("|404|402|"), std::string::npos);
  EXPECT_NE(lines[0].find("Old leaf"), std::string::npos);
  EXPECT_NE(lines[1].find("Old root"), std::string::npos);
  EXPECT_NE(lines[2].find("|212|402|Root|1"), std::string::npos);
  EXPECT_NE(lines[3].find("|212|402|Branch & <twig>|2"), std::string::npos);
  EXPECT_NE(lines[4].find("|212|402|Leaf|3"), std::string::npos);
  // The added rows keep the base's AbsIds 5, 6 and 7, and the target's 1 and 2 are gone.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT AbsId || ':' || Name FROM OUPT ORDER BY AbsId"),
            "5:Leaf,6:Root,7:Branch & <twig>");
}

TEST_P(UserCategories, OnlyTheFirstBlockOfAdditionalAuthorizationsIsWritten) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "INSERT INTO OUPT (AbsId, Name, Levels, IsItem) VALUES (5, 'First', 1, 'N');");
  std::vector<DPX_OperationArgs> blocks;
  // An empty selection reads every entry into one block.
  DPX_AdditionalAuthorizationManager(&fx.context, "DPX_TRN_ADDITIONALAUT_100").readFromDB(blocks, {});
  ASSERT_EQ(blocks.size(), 1u);
  // A file's second block holds the same entry under another name.
  blocks.push_back(blocks[0]);
  const std::string from = "<Name>First</Name>";
  // second refers into blocks[1]. It is taken after the push_back, because growing the vector
  // would invalidate it.
  std::string& second = blocks[1].dataItems[0].xml;
  ASSERT_NE(second.find(from), std::string::npos);
  second.replace(second.find(from), from.size(), "<Name>Second</Name>");
  // Method 4 writes First from the first block. The renamed copy in the second block is neither
  // written nor logged.
  DPX_AdditionalAuthorizationManager(&fx.context, "DPX_TRN_ADDITIONALAUT_100").writeData(blocks, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT AbsId || ':' || Name FROM OUPT ORDER BY AbsId"), "5:First");
  EXPECT_EQ(fx.logLines().size(), 1u);
}

// Test names end in ServerType followed by the parameter, for example ServerType5.
INSTANTIATE_TEST_SUITE_P(UserServices, UserCategories, ::testing::ValuesIn(dpx::test::kServerTypes),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "ServerType" + std::to_string(info.param);
                         });

}  // namespace
