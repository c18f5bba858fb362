// Users' column preferences and personal menus copied to the users of the
// same code in the target. Every case runs with the target as server type 5
// and with the default dialect.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "categories/category_support.h"
#include "categories/customization/user_display_settings_manager.h"
#include "categories/customization/user_menus_manager.h"
#include "engine/host_application.h"
#include "platform/host/host.h"
#include "tests/categories/category_copy.h"
#include "tests/support/copy_fixture.h"

namespace {

using dpx::test::CopyFixture;
using Lines = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

// Each case builds its own CopyFixture from GetParam(), so every server type in
// dpx::test::kServerTypes gets a fresh base and target.
class UserSettings : public ::testing::TestWithParam<int> {};

// Every log line starts with the key of the category that wrote it, as the expected lines show.
constexpr const char* kPreferences = "DPX_TRN_USRDSPSETTINGS_100";
constexpr const char* kMenus = "DPX_TRN_USRMENUS_100";
// A code that must be quoted in SQL and escaped in XML.
const std::string kOdd = "o'b&<c>";

// Both INTERNAL_K and USERID get `key`, which is the number that CPRF and CUMI hold in UserSign.
// `code` is pasted into the SQL as it is, so callers must double any quote themselves.
void AddUser(dpx::host::Company& company, int key, const std::string& code) {
  CopyFixture::Exec(company, "INSERT INTO OUSR (INTERNAL_K, USERID, USER_CODE, U_NAME, SUPERUSER, Locked) VALUES (" +
                                 std::to_string(key) + ", " + std::to_string(key) + ", '" + code + "', 'Name of " +
                                 code + "', 'N', 'N');");
}

// clerk (2 in both), o'b&<c> (10 in the base, 20 in the target), oneil (11, base only).
void SeedUsers(CopyFixture& fx) {
  // The doubled quote stores kOdd. The odd user's key differs between base (10) and target (20),
  // so the copy can only match users by code.
  AddUser(*fx.base, 10, "o''b&<c>");
  AddUser(*fx.base, 11, "oneil");
  AddUser(*fx.target, 20, "o''b&<c>");
}

// Rows come back joined by commas and sorted by user, form, item and column, so two companies can
// be compared as one string.
std::string Preferences(dpx::host::Company& company) {
  return CopyFixture::Column(company, "SELECT UserSign || ':' || FormID || ':' || ItemID || ':' || ColID || ':' || Width "
                                      "FROM CPRF ORDER BY UserSign, FormID, ItemID, ColID");
}

// --- Column preferences.

TEST_P(UserSettings, PreferencesGoToTheTargetUserOfTheSameCodeFormByForm) {
  // Each of the copy methods 1 to 4 must leave the same rows in the target. Only their log lines
  // differ, and only for oneil.
  for (uint8_t method : {1, 2, 3, 4}) {
    SCOPED_TRACE("method " + std::to_string(method));
    // A fresh fixture for each method keeps one method's writes out of the next method's checks.
    CopyFixture fx(GetParam());
    SeedUsers(fx);
    CopyFixture::Exec(*fx.base, "INSERT INTO CPRF VALUES ('139', 2, '38', '1', 120), ('139', 2, '38', '3', 80),"
                                "('134', 10, '5', '-1', 60), ('150', 11, '5', '-1', 70);");
    // The odd user's other form stays; its form 134 is replaced.
    CopyFixture::Exec(*fx.target, "INSERT INTO CPRF VALUES ('134', 20, '7', '-1', 10), ('150', 20, '5', '-1', 55);");
    dpx::test::CopyCategory<DPX_UserDisplaySettingsManager>(fx, kPreferences, method);
    // Worked example: the base row ('134', 10, '5', '-1', 60) arrives as 20:134:5:-1:60, because
    // user 10's code belongs to target key 20. The target's old 20:134:7 row is gone.
    EXPECT_EQ(Preferences(*fx.target), "2:139:38:1:120,2:139:38:3:80,20:134:5:-1:60,20:150:5:-1:55");
    // oneil, whom the target lacks, gets a line that says so, but under
    // Update Existing Records, which leaves such a record alone.
    Lines lines = {"DPX_TRN_USRDSPSETTINGS_100|213|402|" + kOdd + "|134|" + kOdd + "|||",
                   "DPX_TRN_USRDSPSETTINGS_100|213|402|clerk|139|clerk|||"};
    // For methods 1, 3 and 4 oneil gets a 403 line; for method 2 no line is logged for oneil.
    if (method != 2) lines.push_back("DPX_TRN_USRDSPSETTINGS_100|213|403|oneil|150||||The target has no user 'oneil'");
    EXPECT_EQ(fx.logLines(), lines);
  }
  CopyFixture fx(GetParam());
  SeedUsers(fx);
  CopyFixture::Exec(*fx.base, "INSERT INTO CPRF VALUES ('139', 2, '38', '1', 120);");
  // Method 0 copies nothing and logs nothing, even though the base has a preference row.
  dpx::test::CopyCategory<DPX_UserDisplaySettingsManager>(fx, kPreferences, 0);
  EXPECT_EQ(Preferences(*fx.target), "");
  EXPECT_TRUE(fx.logLines().empty());
}

// The record list shows a record for each form and user: each has its line,
// whether the records of one user stand together in the block or apart.
TEST_P(UserSettings, EveryFormOfEveryUserHasItsOwnLine) {
  CopyFixture fx(GetParam());
  SeedUsers(fx);
  auto record = [](const std::string& user, const std::string& form) {
    return dpx::categories::Record("<BOM><ColumnsPreferences><User>" + user +
                                   "</User><ColumnPreference><FormID>" + form +
                                   "</FormID><ItemID>5</ItemID><ColID>-1</ColID><Width>9</Width></ColumnPreference>"
                                   "</ColumnsPreferences></BOM>");
  };
  DPX_OperationArgs block;
  block.set(kPreferences, "CPRF", 1, 300);
  // Clerk's records come first, in the middle and last, with the unknown user's two records
  // between them. The odd code is XML-escaped here, yet its log line shows kOdd unescaped.
  block.dataItems = {record("clerk", "139"), record("clerk", "150"), record("o'b&amp;&lt;c&gt;", "134"),
                     record("nobody", "1"),  record("nobody", "2"),   record("clerk", "134")};
  // writeData is called directly with method 4 and the single block, without going through
  // CopyCategory.
  DPX_UserDisplaySettingsManager(&fx.context, kPreferences).writeData({block}, 4);
  // All three of clerk's forms land under key 2. The two records of "nobody" add no rows, only
  // their 403 lines.
  EXPECT_EQ(Preferences(*fx.target), "2:134:5:-1:9,2:139:5:-1:9,2:150:5:-1:9,20:134:5:-1:9");
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_USRDSPSETTINGS_100|213|402|clerk|139|clerk|||",
                                  "DPX_TRN_USRDSPSETTINGS_100|213|402|clerk|150|clerk|||",
                                  "DPX_TRN_USRDSPSETTINGS_100|213|402|" + kOdd + "|134|" + kOdd + "|||",
                                  "DPX_TRN_USRDSPSETTINGS_100|213|403|nobody|1||||The target has no user 'nobody'",
                                  "DPX_TRN_USRDSPSETTINGS_100|213|403|nobody|2||||The target has no user 'nobody'",
                                  "DPX_TRN_USRDSPSETTINGS_100|213|402|clerk|134|clerk|||"}));
}

TEST_P(UserSettings, AnUnknownTargetUserOrARefusedUpdateLogs403) {
  CopyFixture fx(GetParam());
  SeedUsers(fx);
  CopyFixture::Exec(*fx.target, "INSERT INTO CPRF VALUES ('139', 2, '38', '1', 1);");
  // The injected fault makes UpdateColumnsPreferences fail with -99. Its message then appears as
  // the last field of clerk's 403 line.
  fx.target->InjectFault("UpdateColumnsPreferences", 1, -99, "Preferences locked");
  DPX_UserDisplaySettingsManager writer(&fx.context, kPreferences);
  writer.writeUserPreferences("clerk", {2, "<ColumnPreference><FormID>139</FormID><ItemID>38</ItemID><ColID>1</ColID>"
                                           "<Width>5</Width></ColumnPreference>"});
  // Key 99 is in neither company, so the line carries "Invalid User 99" under the code ghost.
  writer.writeUserPreferences("ghost", {99, ""});
  // The refused update leaves width 1 in the target, not the 5 that was sent.
  EXPECT_EQ(Preferences(*fx.target), "2:139:38:1:1");
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_USRDSPSETTINGS_100|213|403|clerk||clerk|||Preferences locked",
                                  "DPX_TRN_USRDSPSETTINGS_100|213|403|ghost||ghost|||Invalid User 99"}));
}

// A host client that describes form 139 as "T", or no form at all.
class Client : public dpx::HostApplication {
 public:
  explicit Client(bool describes) : describes_(describes) {}
  void probe() override {}
  int language() override { return 0; }
  int messageBox(const std::string&, int, const std::string&, const std::string&, const std::string&) override {
    return 1;
  }
  void setStatusBarErrorMessage(const std::string&) override {}
  // Any form other than 139, or any form at all when describes_ is false, throws a HostError. This
  // is the path the manager must survive when a form has no description.
  std::string formDescription(const std::string& formId) override {
    if (describes_ && formId == "139") return "T";
    throw dpx::HostError(dpx::E_INVALIDARG, "Forms", "No form " + formId);
  }

 private:
  bool describes_;
};

TEST_P(UserSettings, FormLabelsNameTheFormAndItsUserFields) {
  CopyFixture fx(GetParam());
  SeedUsers(fx);
  CopyFixture::Exec(*fx.base, "INSERT INTO CPRF VALUES ('139', 2, '38', '1', 1), ('-139', 2, 'U_X', '-1', 1);");
  fx.context.setApplication(std::make_shared<Client>(true));
  DPX_UserDisplaySettingsManager manager(&fx.context, kPreferences);
  // A negative form id is labelled with the description of its positive form plus "[User-Defined
  // Fields]" and keeps "-139" in parentheses. That row sorts before form 139.
  EXPECT_EQ(manager.collectDetails()->getListRows(),
            (Rows{{"Clerk O'Hara", "T [User-Defined Fields] (-139)"}, {"Clerk O'Hara", "T (139)"}}));
  fx.context.setApplication(std::make_shared<Client>(false));
  std::string label = "139";
  // When the host throws, formLabel still returns 0 and falls back to the id itself followed by
  // the id in parentheses.
  EXPECT_EQ(manager.formLabel("139", label), 0);
  EXPECT_EQ(label, "139 (139)");
}

TEST(UserRecordText, UserElementsAreInsertedRemovedAndReadBack) {
  std::string text = "<BOM><ColumnsPreferences><ColumnPreference><FormID>139</FormID></ColumnPreference></ColumnsPreferences></BOM>";
  // The code is passed in escaped. userCodeOf gives it back unescaped: "a&amp;b" becomes "a&b".
  insertUserElement(text, "a&amp;b");
  EXPECT_EQ(userCodeOf(text), "a&b");
  EXPECT_EQ(extractFormId(text), "139");
  removeUserElement(text);
  EXPECT_EQ(text.find("<User>"), std::string::npos);
  // On text with no ColumnsPreferences element, insert followed by remove leaves "<BOM/>"
  // untouched, and both readers return an empty string.
  std::string none = "<BOM/>";
  insertUserElement(none, "x");
  removeUserElement(none);
  EXPECT_EQ(none, "<BOM/>");
  EXPECT_EQ(userCodeOf(none), "");
  EXPECT_EQ(extractFormId(none), "");
  std::string entries = "<A/>";
  wrapColumnsPreferences(entries);
  EXPECT_EQ(entries, "<ColumnsPreferences><A/></ColumnsPreferences>");
}

// --- User menus.

std::string Menus(dpx::host::Company& company) {
  // Entries are sorted by user and then by position, so a menu's order is part of the comparison.
  return CopyFixture::Column(company, "SELECT UserSign || ':' || Position || ':' || Entry FROM CUMI "
                                      "ORDER BY UserSign, Position");
}

TEST_P(UserSettings, MenusReplaceTheWholeMenuOfTheUserOfTheSameCode) {
  CopyFixture fx(GetParam());
  SeedUsers(fx);
  // The escaped entry text must reach the target byte for byte, with no unescaping on the way.
  CopyFixture::Exec(*fx.base, "INSERT INTO CUMI VALUES (2, 0, '<MenuItem><Name>A &amp; &lt;b&gt;</Name></MenuItem>'),"
                              "(2, 1, '<MenuItem><Name>B</Name></MenuItem>'), (11, 0, '<MenuItem/>');");
  CopyFixture::Exec(*fx.target, "INSERT INTO CUMI VALUES (2, 0, '<MenuItem><Name>Old</Name></MenuItem>'),"
                                "(20, 0, '<MenuItem><Name>Odd</Name></MenuItem>');");
  // Method 0 is run first to show it neither writes nor logs. Only the method 3 run that follows
  // changes the target.
  dpx::test::CopyCategory<DPX_UserMenusManager>(fx, kMenus, 0);
  EXPECT_TRUE(fx.logLines().empty());
  dpx::test::CopyCategory<DPX_UserMenusManager>(fx, kMenus, 3);
  // The odd user's empty base menu empties its target menu; oneil is not in
  // the target, and its line says so. A line names the base's user by its
  // code (the odd user is 10 in the base), the target's by its key.
  EXPECT_EQ(Menus(*fx.target),
            "2:0:<MenuItem><Name>A &amp; &lt;b&gt;</Name></MenuItem>,2:1:<MenuItem><Name>B</Name></MenuItem>");
  // Fields after the status are: the base code twice, the target key, and the target code twice.
  // The manager (key 1) gets a 402 line even though neither company has menu rows for it.
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_USRMENUS_100|213|402|manager|manager|1|manager|manager|",
                                  "DPX_TRN_USRMENUS_100|213|402|clerk|clerk|2|clerk|clerk|",
                                  "DPX_TRN_USRMENUS_100|213|402|" + kOdd + "|" + kOdd + "|20|" + kOdd + "|" + kOdd + "|",
                                  "DPX_TRN_USRMENUS_100|213|403|oneil|oneil||||The target has no user 'oneil'"}));
}

TEST_P(UserSettings, AMenuTheTargetCannotStoreStaysAsItWas) {
  CopyFixture fx(GetParam());
  SeedUsers(fx);
  CopyFixture::Exec(*fx.base, "INSERT INTO CUMI VALUES (2, 0, '<MenuItem><Name>New</Name></MenuItem>');");
  CopyFixture::Exec(*fx.target, "INSERT INTO CUMI VALUES (2, 0, '<MenuItem><Name>Old</Name></MenuItem>');");
  // The store fails for clerk, so the target keeps its single "Old" entry. The old menu is not
  // deleted before the new one is refused.
  fx.target->InjectFault("StoreUserMenu", 1, -99, "Menu store failed");
  // Passing this detail record limits the copy to clerk. That is why a single line is expected and
  // the odd user's menu is not touched.
  DPX_DetailRecord clerk;
  clerk.addKeyValue("INTERNAL_K", dpx::Variant("2"));
  clerk.addKeyValue("USER_CODE", dpx::Variant("clerk"));
  dpx::test::CopyCategory<DPX_UserMenusManager>(fx, kMenus, 4, {clerk});
  EXPECT_EQ(Menus(*fx.target), "2:0:<MenuItem><Name>Old</Name></MenuItem>");
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_USRMENUS_100|213|403|clerk|clerk|2|clerk|clerk|Menu store failed"}));
}

// Each instance's name gets the suffix ServerType<n> for its server type.
INSTANTIATE_TEST_SUITE_P(UserServices, UserSettings, ::testing::ValuesIn(dpx::test::kServerTypes),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "ServerType" + std::to_string(info.param);
                         });

}  // namespace
