// The program's user tables: created on a fresh company, notes 1 to 30
// refilled on every load, and each version-check result taking its path.
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "engine/connection_context.h"
#include "engine/db_def.h"
#include "engine/udt_manager.h"
#include "engine/util.h"
#include "platform/host/company_store.h"
#include "platform/host/host.h"
#include "tests/engine/engine_fakes.h"
#include "tests/support/demo_server.h"

namespace {

using dpx::test::DemoServerFixture;

// Probes a table by asking the bridge for its field list: a HostError is read as "table absent",
// while any other exception type propagates and fails the calling test.
bool TableExists(const std::shared_ptr<dpx::host::Company>& company, const std::string& table) {
  try {
    company->NewBridge()->GetTableFieldList(table);
    return true;
  } catch (const dpx::HostError&) {
    return false;
  }
}

// Note number -> how many rows carry it, and its key.
std::map<int, std::pair<int, std::string>> Notes(const std::shared_ptr<dpx::host::Company>& company) {
  // Grouping by U_ID lets duplicates show up. A note stored twice gets count 2 and keeps the key
  // of whichever of its rows the recordset returned last.
  std::map<int, std::pair<int, std::string>> notes;
  auto rs = company->NewRecordset();
  const int type = company->DbServerType();
  // Table and column names go through UserTableName and UserColumn with the company's own server
  // type, so the same query works on every type the suite runs on.
  rs->DoQuery("SELECT " + dpx::UserColumn(type, "U_ID") + ", " + dpx::UserColumn(type, "U_String") + " FROM " +
              dpx::UserTableName(type, "@DPXNOTE"));
  for (rs->MoveFirst(); !rs->EoF(); rs->MoveNext()) {
    auto& entry = notes[rs->Field(0).toInt32()];
    ++entry.first;
    entry.second = rs->Field(1).toText();
  }
  return notes;
}

void ExpectNotes1To30Once(const std::shared_ptr<dpx::host::Company>& company) {
  const auto notes = Notes(company);
  // Checking the size first makes any extra note number, such as 0 or 31, fail even when notes 1
  // to 30 are all present.
  ASSERT_EQ(notes.size(), 30u);
  for (int n = 1; n <= 30; ++n) {
    ASSERT_TRUE(notes.count(n)) << n;
    EXPECT_EQ(notes.at(n).first, 1) << "note " << n;
    // Keys follow the pattern DPX_LMS_NOTE<n>_0, so note 12 must carry "DPX_LMS_NOTE12_0".
    EXPECT_EQ(notes.at(n).second, "DPX_LMS_NOTE" + std::to_string(n) + "_0");
  }
}

// Parameterized by server type; each value from the instantiation below runs the whole scenario
// against its own demo server.
class UserTablesOnServerType : public ::testing::TestWithParam<int> {};

TEST_P(UserTablesOnServerType, FreshCompanyGetsTablesAndNotesOnceEvenAfterASecondLoad) {
  DemoServerFixture server(GetParam(), false);
  auto company = server.base();
  ASSERT_FALSE(TableExists(company, "@DPXSETT"));
  ASSERT_FALSE(TableExists(company, "@DPXNOTE"));

  DPX_ConnectionContext context;
  context.setCompany(company);
  auto app = std::make_shared<dpx::test::ScriptedApplication>();
  context.setApplication(app);

  // CheckVersion gives 1 before checkCompany and 0 after it. Together these show that checkCompany
  // both builds the tables and records a version that the check accepts.
  dpx::DbDef definition(app, company, "DPX", 3);
  int check = -1;
  definition.CheckVersion(check);
  EXPECT_EQ(check, 1);

  EXPECT_EQ(DPX_UDTManager(&context).checkCompany(), 0);
  EXPECT_TRUE(TableExists(company, "@DPXSETT"));
  EXPECT_TRUE(TableExists(company, "@DPXNOTE"));
  ExpectNotes1To30Once(company);
  definition.CheckVersion(check);
  EXPECT_EQ(check, 0);

  // A second load changes no row: each note keeps its code, and a note whose
  // key was changed gets its key back.
  const std::string table = dpx::UserTableName(GetParam(), "@DPXNOTE");
  // Corrupts the key of note 7 through the host's query path, so the next load has one row to
  // restore.
  company->NewRecordset()->DoQuery("UPDATE " + table + " SET " + dpx::UserColumn(GetParam(), "U_String") +
                                   " = 'changed' WHERE " + dpx::UserColumn(GetParam(), "U_ID") + " = 7");
  // Reads the store directly and joins code, name and key into one string, so a single map
  // comparison covers all three columns of every note.
  auto rows = [&] {  // note number -> "code:name:key"
    std::map<int, std::string> all;
    for (const auto& row : company->store().query("SELECT U_ID, Code || ':' || Name || ':' || U_String "
                                                  "FROM \"@DPXNOTE\"").rows)
      all[static_cast<int>(row[0].toInt64())] = row[1].toText();
    return all;
  };
  // The snapshot is taken after the corruption, so entry 7 holds "changed" and is left out of the
  // final comparison.
  std::map<int, std::string> before = rows();
  EXPECT_EQ(DPX_UDTManager(&context).checkCompany(), 0);
  ExpectNotes1To30Once(company);
  // The repairing load shows no message box at all.
  EXPECT_TRUE(app->boxes.empty());
  std::map<int, std::string> after = rows();
  ASSERT_EQ(before.size(), 30u);
  ASSERT_EQ(after.size(), 30u);
  const std::string renewed = after[7];
  // For note 7 only the part after the last colon, its key, is checked; its code and name are not
  // compared.
  EXPECT_EQ(renewed.substr(renewed.rfind(':')), ":DPX_LMS_NOTE7_0");
  before.erase(7);
  after.erase(7);
  // The other 29 rows must keep code, name and key, so the reload updates rows in place rather
  // than deleting and reinserting them.
  EXPECT_EQ(after, before);

  // DPXNOTI1 keeps one row per note number: a second row of note 5 is refused.
  const std::string insert = "INSERT INTO " + dpx::UserTableName(GetParam(), "@DPXNOTE") + " (" +
                             dpx::UserColumn(GetParam(), "Code") + ", " + dpx::UserColumn(GetParam(), "Name") + ", " +
                             dpx::UserColumn(GetParam(), "U_ID") + ") VALUES ('99999999', '99999999', 5)";
  // The new row reuses note number 5, so the unique key on U_ID must make the host throw.
  EXPECT_THROW(company->NewRecordset()->DoQuery(insert), dpx::HostError);
  // The refused insert must leave all 30 notes untouched.
  ExpectNotes1To30Once(company);
  // A company whose notes table lacks its key gets it at the next load.
  company->store().execScript("DELETE FROM OUKD; DELETE FROM UKD1; DROP INDEX \"uk_@DPXNOTE_DPXNOTI1\"");
  company->NewRecordset()->DoQuery(insert);
  definition.CheckVersion(check);
  // A missing key makes CheckVersion report 1, just as a missing table does.
  EXPECT_EQ(check, 1);
  // The duplicate row of note 5 is removed before the next load, so the key is rebuilt over unique
  // note numbers.
  company->NewRecordset()->DoQuery("DELETE FROM " + dpx::UserTableName(GetParam(), "@DPXNOTE") + " WHERE " +
                                   dpx::UserColumn(GetParam(), "Code") + " = '99999999'");
  EXPECT_EQ(DPX_UDTManager(&context).checkCompany(), 0);
  definition.CheckVersion(check);
  EXPECT_EQ(check, 0);
  // The same insert is refused again, which proves checkCompany recreated the key.
  EXPECT_THROW(company->NewRecordset()->DoQuery(insert), dpx::HostError);

  // The settings table has every field of the definition.
  auto fields = company->NewBridge()->GetTableFieldList("@DPXSETT");
  // Each settings field paired with the field type it must have.
  const std::pair<const char*, int> expected[] = {
      {"U_CpyMethod", dpx::fieldtype::kNumeric}, {"U_RTCF", dpx::fieldtype::kNumeric},
      {"U_FRFMUDF", dpx::fieldtype::kAlpha},     {"U_FBACKUP", dpx::fieldtype::kAlpha},
      {"U_CFFolder", dpx::fieldtype::kAlpha},    {"U_WSFolder", dpx::fieldtype::kAlpha},
      {"U_LFFolder", dpx::fieldtype::kAlpha}};
  int found = 0;
  // Column 0 of the field list holds the name and column 2 the type. Each match raises found, so a
  // missing field leaves it below 7.
  for (fields->MoveFirst(); !fields->EoF(); fields->MoveNext())
    for (const auto& [name, type] : expected)
      if (fields->Field(0).toText() == name) {
        ++found;
        EXPECT_EQ(fields->Field(2).toInt32(), type) << name;
      }
  EXPECT_EQ(found, 7);
}

// Runs the parameterized scenario once per listed server type. Every helper given GetParam()
// builds names for that same type.
INSTANTIATE_TEST_SUITE_P(Dialects, UserTablesOnServerType, ::testing::Values(2, 3, 5, 6));

// Writes the version row as another program (or an interrupted run) left it.
void SetVersionRow(const std::shared_ptr<dpx::host::Company>& company, const std::string& version,
                   const std::string& state) {
  // The UPDATE has no WHERE clause, so every row of the version table gets the given version and
  // state.
  const int type = company->DbServerType();
  const std::string table = dpx::UserTableName(type, "@DPXUDTV");
  company->NewRecordset()->DoQuery("UPDATE " + table + " SET " + dpx::UserColumn(type, "U_Version") + " = " +
                                   dpx::UserText(type, version) + ", " + dpx::UserColumn(type, "U_State") + " = " +
                                   dpx::UserText(type, state));
}

TEST(UserTableDefinition, CheckReadsTheRecordedVersionAndState) {
  DemoServerFixture server(6, false);
  auto company = server.base();
  dpx::DbDef definition(nullptr, company, "DPX", 3);
  ASSERT_EQ(definition.Create(135, false, dpx::DbVersion("0.00.00.00.00")), 0);
  dpx::DbVersion file;
  // Each case below is built relative to the definition's own file version, so they hold whatever
  // that version is.
  definition.GetFileVersion(file);
  ASSERT_FALSE(file.isZero());

  // If the file version's major is 1, the "newer, same major" case writes "1.99.00.00.00" and the
  // "newer major" case writes "2.00.00.00.00".
  struct Case {
    std::string version, state;
    int expected;
  } cases[] = {
      {file.GetVersionAsText(), "C", 0},
      {"0.50.00.00.00", "C", 1},                                    // older: upgrade
      {std::to_string(file.major()) + ".99.00.00.00", "C", 2},     // newer, same major
      {std::to_string(file.major() + 1) + ".00.00.00.00", "C", 3}, // newer major
      {file.GetVersionAsText(), "U", 4},                            // interrupted upgrade
  };
  // Each case overwrites the whole row, so no case depends on what the previous one left.
  for (const auto& c : cases) {
    SetVersionRow(company, c.version, c.state);
    int check = -1;
    definition.CheckVersion(check);
    EXPECT_EQ(check, c.expected) << c.version << " " << c.state;
    dpx::DbVersion recorded;
    definition.GetDBVersion(recorded);
    // GetDBVersion returns the recorded text as stored, even for the interrupted state.
    EXPECT_EQ(recorded, dpx::DbVersion(c.version));
  }
  // A field that went missing needs the create again.
  SetVersionRow(company, file.GetVersionAsText(), "C");
  // Drops the field from both the field metadata and the actual table. CheckVersion then reports 1
  // although the recorded version and state match the file.
  company->NewRecordset()->DoQuery("DELETE FROM CUFD WHERE TableID = N'@DPXSETT' AND AliasID = N'WSFolder'");
  company->store().dropColumn("@DPXSETT", "U_WSFolder");
  int check = -1;
  definition.CheckVersion(check);
  EXPECT_EQ(check, 1);
  EXPECT_EQ(definition.Create(135, false, dpx::DbVersion("0.00.00.00.00")), 0);
  definition.CheckVersion(check);
  EXPECT_EQ(check, 0);
}

// A definition whose check result the test chooses; Create is counted and can fail.
class ScriptedDbDef : public dpx::DbDef {
 public:
  // creates points to a counter owned by the caller, which must outlive this definition.
  ScriptedDbDef(std::shared_ptr<dpx::host::Company> company, int result, int* creates, bool failCreate)
      : DbDef(nullptr, std::move(company), "DPX", 3), result_(result), creates_(creates), failCreate_(failCreate) {}
  // Reports the chosen result without reading the version row.
  void CheckVersion(int& result) override { result = result_; }
  dpx::HRESULT Create(int id, bool flag, const dpx::DbVersion& version) override {
    // Counts before deciding whether to fail, so a refused create still counts as one.
    ++*creates_;
    if (failCreate_) throw dpx::HostError(dpx::DPX_E_CREATE_FAILED, "DbDef", "refused");
    return DbDef::Create(id, flag, version);
  }

 private:
  int result_;
  int* creates_;
  bool failCreate_;
};

// One path through checkCompany: the injected check result, the answers to give, whether Create
// throws, and the expected result, create count, number of boxes shown and whether notes appear.
struct PathCase {
  const char* name;
  int check;
  std::vector<int> answers;  // to the upgrade questions (1 Exit, 2 Upgrade)
  bool failCreate;
  dpx::HRESULT result;
  int creates;
  size_t questions;
  bool notesWritten;
};

TEST(UserTablesCheck, EachVersionCheckResultTakesItsPath) {
  // For example, "interrupted, upgrade then exit" answers 2 and then 1. That asks two questions,
  // creates nothing and ends with DPX_E_HOST_REFUSED, while "upgrade twice" creates once and
  // writes the notes.
  const PathCase cases[] = {
      {"current", 0, {}, false, 0, 0, 0, true},
      {"missing", 1, {}, false, 0, 1, 0, true},
      {"missing, create refused", 1, {}, true, dpx::DPX_E_CREATE_FAILED, 1, 0, false},
      {"newer", 2, {}, false, 0, 0, 0, true},
      {"leave alone", 3, {}, false, 0, 0, 0, false},
      {"interrupted, exit", 4, {1}, false, dpx::DPX_E_HOST_REFUSED, 0, 1, false},
      {"interrupted, upgrade then exit", 4, {2, 1}, false, dpx::DPX_E_HOST_REFUSED, 0, 2, false},
      {"interrupted, upgrade twice", 4, {2, 2}, false, 0, 1, 2, true},
      {"unknown", 7, {}, false, dpx::E_INVALIDARG, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DemoServerFixture server(6, false);
    auto company = server.base();
    // The tables exist (without notes) so that every path can write notes.
    ASSERT_EQ(dpx::DbDef(nullptr, company, "DPX", 3).Create(135, false, dpx::DbVersion()), 0);
    DPX_ConnectionContext context;
    context.setCompany(company);
    auto app = std::make_shared<dpx::test::ScriptedApplication>();
    // The scripted application gives these answers in order, one per question box.
    app->answers.assign(c.answers.begin(), c.answers.end());
    context.setApplication(app);
    int creates = 0;
    // The factory is process-wide, and the lambda captures c and creates by reference.
    DPX_UDTManager::SetDbDefFactory([&](auto, auto co) {
      return std::make_unique<ScriptedDbDef>(co, c.check, &creates, c.failCreate);
    });
    const dpx::HRESULT result = DPX_UDTManager(&context).checkCompany();
    // Reset right after the call, so later tests get the real definition and no reference to this
    // iteration's locals stays installed.
    DPX_UDTManager::SetDbDefFactory(nullptr);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(creates, c.creates);
    EXPECT_EQ(app->boxes.size(), c.questions);
    EXPECT_EQ(Notes(company).size(), c.notesWritten ? 30u : 0u);
  }
}

TEST(UserTablesCheck, EveryFailedNoteIsReportedAndTheCheckStillSucceeds) {
  DemoServerFixture server(6, false);
  // The injected check reports 0, so nothing is created. Each of the 30 note writes then fails and
  // shows one box, yet checkCompany still returns 0.
  auto company = server.base();  // no tables: every note write fails
  DPX_ConnectionContext context;
  context.setCompany(company);
  auto app = std::make_shared<dpx::test::ScriptedApplication>();
  context.setApplication(app);
  int creates = 0;
  DPX_UDTManager::SetDbDefFactory([&](auto, auto co) { return std::make_unique<ScriptedDbDef>(co, 0, &creates, false); });
  EXPECT_EQ(DPX_UDTManager(&context).checkCompany(), 0);
  DPX_UDTManager::SetDbDefFactory(nullptr);
  EXPECT_EQ(app->boxes.size(), 30u);
  EXPECT_EQ(creates, 0);
}

}  // namespace
