// The company's reference audit: clean demo companies have no dangling
// reference; what plain SQL leaves behind is found, header and line alike.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/host/company_store.h"
#include "platform/host/host.h"
#include "tests/support/demo_server.h"

namespace dpx::host {
namespace {

std::vector<std::string> Texts(const std::vector<DanglingReference>& found) {
  std::vector<std::string> out;
  for (const auto& d : found) out.push_back(d.text());
  return out;
}

TEST(ReferenceCheckTest, DemoCompaniesHaveNoDanglingReference) {
  for (int type : {5, 6}) {
    test::DemoServerFixture server(type);
    for (const char* db : {"DEMO_BASE", "DEMO_TARGET"})
      EXPECT_EQ(Texts(ReferenceCheck::Run(server.connect(db)->store())), std::vector<std::string>{})
          << db << " on server type " << type;
  }
}

TEST(ReferenceCheckTest, RowsThatPlainSqlLeftNamingNothingAreEachNamed) {
  test::DemoServerFixture server(6);
  auto base = server.connect("DEMO_BASE");
  CompanyStore& store = base->store();
  // Removing a cycle by SQL goes round the host's refusal to remove a named record.
  store.execScript("DELETE FROM OCYC WHERE Code = 1;"
                   "INSERT INTO ITM5 (ItemCode, LineNum, CycleCode) VALUES ('O''Hara & <1>', 0, 77);");
  const auto found = Texts(ReferenceCheck::Run(store));
  const std::vector<std::string> expected = {
      "OITB.CycleCode '1' names no OCYC.Code (record ItmsGrpCod '100')",
      "ITM5.CycleCode '77' names no OCYC.Code (record ItemCode 'O'Hara & <1>', LineNum '0')",
  };
  for (const std::string& line : expected)
    EXPECT_NE(std::find(found.begin(), found.end(), line), found.end()) << line;
  for (const std::string& line : found) EXPECT_NE(line.find("names no OCYC.Code"), std::string::npos) << line;
}

// A discount group names an item group, a manufacturer or an item property
// by object type and key: its key counts only against the kind it names.
TEST(ReferenceCheckTest, AKindFilteredReferenceCountsOnlyAgainstItsKind) {
  test::DemoServerFixture server(5);
  auto target = server.connect("DEMO_TARGET");
  CompanyStore& store = target->store();
  store.execScript("DELETE FROM OSPG;"
                   "INSERT INTO OSPG (CardCode, ObjType, ObjKey, Discount) VALUES "
                   "('C200', '52', '107', 1), ('C200', '43', '107', 2), ('C200', '8', '4', 3), "
                   "('C200', '43', '4', 4), ('C200', '99', '7', 5), ('C200', '8', '107', 6);");
  EXPECT_EQ(Texts(ReferenceCheck::Run(store)),
            (std::vector<std::string>{
                "OSPG.ObjKey '107' names no OMRC.FirmCode (record CardCode 'C200', ObjType '43', ObjKey '107')",
                "OSPG.ObjKey '4' names no OMRC.FirmCode (record CardCode 'C200', ObjType '43', ObjKey '4')",
                "OSPG.ObjKey '107' names no OITG.ItmsTypCod (record CardCode 'C200', ObjType '8', ObjKey '107')"}));
}

// A registration stands over a user table, and so does each of its child
// tables, named as the user tables are, without the '@'. A registration
// needs its table; a child-table line without one names nothing.
TEST(ReferenceCheckTest, ARegistrationOrChildTableOverAMissingUserTableIsNamed) {
  test::DemoServerFixture server(5);
  auto base = server.connect("DEMO_BASE");
  CompanyStore& store = base->store();
  store.execScript("INSERT INTO OUDO (Code, Name, TYPE, TableName) VALUES ('LOST', 'Lost', '1', 'NOSUCH'),"
                   "('BARE', 'Bare', '1', ''), ('AT', 'At', '1', '@CARS');"
                   "INSERT INTO UDO1 (Code, LineId, TableName, LogName) VALUES ('FLEET', 2, 'GONE', 'GONELOG'),"
                   "('FLEET', 3, '', '');");
  EXPECT_EQ(Texts(ReferenceCheck::Run(store)),
            (std::vector<std::string>{"OUDO.TableName 'NOSUCH' names no OUTB.TableName (record Code 'LOST')",
                                      "OUDO.TableName '' names no OUTB.TableName (record Code 'BARE')",
                                      "OUDO.TableName '@CARS' names no OUTB.TableName (record Code 'AT')",
                                      "UDO1.TableName 'GONE' names no OUTB.TableName (record Code 'FLEET', LineId '2')"}));
}

// A special price names its currency, and a journal entry's line its
// account: values that name none are found, each with its record; a price
// without a currency names nothing, a line without an account is named.
TEST(ReferenceCheckTest, ASpecialPricesCurrencyAndAJournalLinesAccountAreChecked) {
  test::DemoServerFixture server(6);
  auto target = server.connect("DEMO_TARGET");
  CompanyStore& store = target->store();
  store.execScript("INSERT INTO OSPP (ItemCode, CardCode, Price, Currency, Discount, ListNum) VALUES "
                   "('I002', 'C200', 1, 'XYZ', 0, 1), ('I002', '*1', 2, NULL, 0, 1);"
                   "INSERT INTO OJDT (TransId, Memo) VALUES (900, 'By hand');"
                   "INSERT INTO JDT1 (TransId, LineNum, Account, Debit, Credit) VALUES "
                   "(900, 0, 'NOPE', 5, 0), (900, 1, NULL, 0, 5);");
  EXPECT_EQ(Texts(ReferenceCheck::Run(store)),
            (std::vector<std::string>{
                "OSPP.Currency 'XYZ' names no OCRN.CurrCode (record ItemCode 'I002', CardCode 'C200')",
                "JDT1.Account 'NOPE' names no OACT.AcctCode (record TransId '900', LineNum '0')",
                "JDT1.Account '' names no OACT.AcctCode (record TransId '900', LineNum '1')"}));
}

TEST(ReferenceCheckTest, AnEmptyOrMinusOneReferenceNamesNothing) {
  test::DemoServerFixture server(5);
  auto base = server.connect("DEMO_BASE");
  CompanyStore& store = base->store();
  store.execScript("UPDATE OITB SET CycleCode = -1 WHERE ItmsGrpCod = 100;"
                   "UPDATE OITB SET CycleCode = NULL WHERE ItmsGrpCod <> 100;");
  EXPECT_EQ(Texts(ReferenceCheck::Run(store)), std::vector<std::string>{});
}

}  // namespace
}  // namespace dpx::host
