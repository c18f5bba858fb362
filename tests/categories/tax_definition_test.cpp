// Tax definitions between two simulated companies: the seven tables copied
// as one whole, tax types matched by name under other internal numbers, the
// transport account put into the accounts of added records, accounts by
// format code when both companies say so, and Replace All removing in the
// reverse order. Each case runs with the target as server type 5 and with the
// default dialect.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "categories/category_classes.h"
#include "categories/setup/tax_definition_manager.h"
#include "platform/host/host.h"
#include "tests/categories/category_copy.h"
#include "tests/support/copy_fixture.h"
#include "tests/support/test_dir.h"
#include "worksheet/configuration_manager.h"
#include "worksheet/worksheet.h"

namespace {

using dpx::test::CopyFixture;
using Lines = std::vector<std::string>;

constexpr const char* kKey = "DPX_TRN_TAXDEFINITION_100";

// Tax types of one name under other numbers; authorities, VAT groups,
// deduction groups, withholding taxes and indicators in both companies and
// in one of them; accounts of one format code under other codes.
void Seed(CopyFixture& fx) {
  CopyFixture::Exec(*fx.base,
                    "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('_SYS001', 'Payable', '1100'), "
                    "('_SYS002', 'Deferred', '1200'), ('_SYS004', 'Withheld', '1400'), ('_VAT', 'VAT', '1300');"
                    "INSERT INTO OSTT (AbsId, Name) VALUES (1, 'State'), (2, 'County & <City>'), (3, 'Base''s own');"
                    "INSERT INTO OSTA (Code, Type, Name, AOrPTaxAccount, DeferredTaxAccount) VALUES "
                    "('NY', 1, 'New York', '_SYS001', '_SYS002'), ('EMP', 1, 'No accounts', NULL, NULL);"
                    "INSERT INTO OSTA (Code, Type, Name, AOrPTaxAccount, AOrRTaxAccount, UseTaxAccount) VALUES "
                    "('OWN', 3, 'O''Brien''s', '_SYS001', '_SYS001', '_SYS004');"
                    "INSERT INTO OSTC (Code, Name) VALUES ('NY', 'New York');"
                    "INSERT INTO STC1 (STCCode, LineNum, STAType) VALUES ('NY', 0, 1);"
                    "INSERT INTO OVTG (Code, Name, AquisitionTax, TaxAccount) VALUES ('V1', 'VAT', NULL, '_VAT'), "
                    "('V2', 'Reduced & <7%>', '_VAT', '_VAT');"
                    "INSERT INTO ODDG (Numerator, DdgCode, DdgName) VALUES (1, 'DG1', 'Deduction & 1'), (2, 'DG2', 'Base''s');"
                    "INSERT INTO OWHT (WTCode, WTName, Account) VALUES ('W1', 'Ten', '_SYS004'), ('W2', 'None', NULL), "
                    "('W3', 'Set', '_SYS004');"
                    "INSERT INTO OIND (Code, Name) VALUES ('AB', 'Alpha & <Beta>'), ('I1', 'Index one');");
  CopyFixture::Exec(*fx.target,
                    "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('_T01', 'Payable', '1100'), "
                    "('_T04', 'Deferred', '1200'), ('_T03', 'Withheld', '1400'), ('_VAT', 'VAT', '1300'), "
                    "('_SYS004', 'Other', '9400');"
                    "INSERT INTO OSTT (AbsId, Name) VALUES (1, 'County & <City>'), (2, 'State'), (4, 'Target only');"
                    "INSERT INTO OSTA (Code, Type, Name, AOrPTaxAccount) VALUES ('NY', 2, 'NY old', '_T01'), "
                    "('TGT', 4, 'Target only', NULL);"
                    "INSERT INTO OVTG (Code, Name, TaxAccount) VALUES ('V1', 'VAT old', '_VAT');"
                    "INSERT INTO ODDG (Numerator, DdgCode, DdgName) VALUES (5, 'DG1', 'Deduction & 1'), (6, 'DGT', 'T');"
                    "INSERT INTO OWHT (WTCode, WTName, Account) VALUES ('W1', 'old', '_T03');"
                    "INSERT INTO OIND (Code, Name) VALUES ('I1', 'Index one'), ('X9', 'Target''s');");
}

void AccountsByFormatCode(CopyFixture& fx) {
  for (auto* company : {fx.base.get(), fx.target.get()})
    CopyFixture::Exec(*company, "UPDATE CINF SET EnableAccountSegmentation = 1;");
}

void Copy(CopyFixture& fx, uint8_t method) {
  dpx::test::CopyCategory<DPX_TaxDefinitionManager>(fx, kKey, method);
}

std::string Column(CopyFixture& fx, const std::string& sql) { return CopyFixture::Column(*fx.target, sql); }

int Count(const Lines& lines, const std::string& part) {
  int n = 0;
  for (const std::string& l : lines) n += l.find(part) != std::string::npos;
  return n;
}

const char* kAuthorities =
    "SELECT Code || ':' || Type || ':' || IFNULL(AOrPTaxAccount, '') || ':' || IFNULL(AOrRTaxAccount, '') || ':' || "
    "IFNULL(DeferredTaxAccount, '') || ':' || IFNULL(UseTaxAccount, '') FROM OSTA ORDER BY Code";

class TaxDefinitions : public ::testing::TestWithParam<int> {};

// Added authorities and VAT groups name the transport account wherever the
// base names an account the target lacks, and keep the ones it has;
// withholding taxes take it only where the base names none.
TEST_P(TaxDefinitions, AddedRecordsNameTheTransportAccount) {
  CopyFixture fx(GetParam());
  Seed(fx);
  Copy(fx, 3);
  // The category has no record list: it is copied whole.
  EXPECT_TRUE(DPX_TaxDefinitionManager(&fx.context, kKey).collectDetails()->getListRows().empty());
  const Lines lines = fx.logLines();
  EXPECT_EQ(Count(lines, "|403|"), 0) << ::testing::PrintToString(lines);
  EXPECT_EQ(Column(fx, "SELECT AcctName FROM OACT WHERE AcctCode = 'DXTRANSACCT'"), "Duplora transport account");
  // "Base's own" is new in the target (5); the two authorities of State use its number there (2).
  EXPECT_EQ(Column(fx, "SELECT AbsId || ':' || Name FROM OSTT ORDER BY AbsId"),
            "1:County & <City>,2:State,4:Target only,5:Base's own");
  EXPECT_EQ(Column(fx, kAuthorities),
            "EMP:2::::,NY:2:_T01:::,OWN:5:DXTRANSACCT:DXTRANSACCT::_SYS004,TGT:4::::");
  EXPECT_EQ(Column(fx, "SELECT Code || ':' || IFNULL(AquisitionTax, '') || ':' || IFNULL(TaxAccount, '') FROM OVTG "
                       "ORDER BY Code"),
            "V1::_VAT,V2:_VAT:_VAT");
  EXPECT_EQ(Column(fx, "SELECT WTCode || ':' || IFNULL(Account, '') FROM OWHT ORDER BY WTCode"),
            "W1:_T03,W2:DXTRANSACCT,W3:_SYS004");
  EXPECT_EQ(Column(fx, "SELECT Numerator || ':' || DdgCode FROM ODDG ORDER BY Numerator"), "5:DG1,6:DGT,7:DG2");
  EXPECT_EQ(Column(fx, "SELECT Code || ':' || Name FROM OIND ORDER BY Code"), "AB:Alpha & <Beta>,I1:Index one,X9:Target's");
  // The code's line names State as the target numbers it.
  EXPECT_EQ(Column(fx, "SELECT STCCode || ':' || STAType FROM STC1"), "NY:2");
}

// An update takes the base's accounts (by format code here) and makes no transport account.
TEST_P(TaxDefinitions, UpdatesKeepTheirAccountsByFormatCodeAndMakeNoTransportAccount) {
  CopyFixture fx(GetParam());
  Seed(fx);
  AccountsByFormatCode(fx);
  Copy(fx, 2);
  const Lines lines = fx.logLines();
  EXPECT_EQ(Count(lines, "|403|"), 0) << ::testing::PrintToString(lines);
  // State, County, NY, V1, DG1, W1 and the indicator I1.
  EXPECT_EQ(Count(lines, "|213|402|"), 7) << ::testing::PrintToString(lines);
  EXPECT_EQ(Column(fx, "SELECT COUNT(*) FROM OACT WHERE AcctCode = 'DXTRANSACCT'"), "0");
  EXPECT_EQ(Column(fx, kAuthorities), "NY:2:_T01::_T04:,TGT:4::::");
  EXPECT_EQ(Column(fx, "SELECT WTCode || ':' || WTName || ':' || Account FROM OWHT"), "W1:Ten:_T03");
}

// Under the flag an added authority and an added withholding tax take the
// target's accounts of the base's format codes.
TEST_P(TaxDefinitions, AddedRecordsUnderTheFlagMapAccountsAndTypesByName) {
  CopyFixture fx(GetParam());
  Seed(fx);
  AccountsByFormatCode(fx);
  Copy(fx, 4);
  const Lines lines = fx.logLines();
  EXPECT_EQ(Count(lines, "|403|"), 0) << ::testing::PrintToString(lines);
  EXPECT_EQ(Column(fx, "SELECT WTCode || ':' || IFNULL(Account, '') FROM OWHT ORDER BY WTCode"),
            "W1:_T03,W2:DXTRANSACCT,W3:_T03");
  EXPECT_EQ(Column(fx, kAuthorities),
            "EMP:2::::,NY:2:_T01::_T04:,OWN:5:_T01:_T01::_T03,TGT:4::::");
  EXPECT_EQ(Column(fx, "SELECT STCCode || ':' || STAType FROM STC1"), "NY:2");
}

// Replace All removes records before the records they name, so the target
// refuses nothing, and the write pass adds every record back.
TEST_P(TaxDefinitions, ReplaceAllRemovesInReverseOrderAndAddsEverythingBack) {
  CopyFixture fx(GetParam());
  Seed(fx);
  CopyFixture::Exec(*fx.target,
                    "INSERT INTO OSTC (Code, Name) VALUES ('TC', 'Target code');"
                    "INSERT INTO STC1 (STCCode, LineNum, STAType) VALUES ('TC', 0, 4);");
  Copy(fx, 0);
  Lines lines = fx.logLines();
  EXPECT_EQ(Count(lines, "|403|"), 0) << ::testing::PrintToString(lines);
  EXPECT_EQ(Count(lines, "|404|402|"), 12) << ::testing::PrintToString(lines);
  EXPECT_EQ(Column(fx, "SELECT (SELECT COUNT(*) FROM OSTT) + (SELECT COUNT(*) FROM OSTA) + (SELECT COUNT(*) FROM OSTC) + "
                       "(SELECT COUNT(*) FROM OVTG) + (SELECT COUNT(*) FROM ODDG) + (SELECT COUNT(*) FROM OWHT) + "
                       "(SELECT COUNT(*) FROM OIND)"),
            "0");
  // The withholding taxes go first, the indicators last.
  EXPECT_NE(lines.front().find("|W1|old|"), std::string::npos) << lines.front();
  EXPECT_NE(lines.back().find("|X9|Target's|"), std::string::npos) << lines.back();

  Copy(fx, 1);
  lines = fx.logLines();
  EXPECT_EQ(Count(lines, "|403|"), 0) << ::testing::PrintToString(lines);
  EXPECT_EQ(Column(fx, "SELECT Name FROM OSTT ORDER BY Name"), "Base's own,County & <City>,State");
  EXPECT_EQ(Column(fx, "SELECT Code FROM OSTA ORDER BY Code"), "EMP,NY,OWN");
  EXPECT_EQ(Column(fx, "SELECT Code FROM OSTC"), "NY");
  EXPECT_EQ(Column(fx, "SELECT Code FROM OVTG ORDER BY Code"), "V1,V2");
  EXPECT_EQ(Column(fx, "SELECT DdgCode FROM ODDG ORDER BY DdgCode"), "DG1,DG2");
  EXPECT_EQ(Column(fx, "SELECT WTCode FROM OWHT ORDER BY WTCode"), "W1,W2,W3");
  EXPECT_EQ(Column(fx, "SELECT Code FROM OIND ORDER BY Code"), "AB,I1");
}

// A VAT group's accounts travel by format code as the authorities' do.
TEST_P(TaxDefinitions, AnUpdatedVatGroupTakesTheTargetsAccountsByFormatCode) {
  CopyFixture fx(GetParam());
  Seed(fx);
  AccountsByFormatCode(fx);
  CopyFixture::Exec(*fx.base, "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('_BV', 'Output VAT', '1500');"
                              "UPDATE OVTG SET TaxAccount = '_BV', AquisitionTax = '_SYS002' WHERE Code = 'V1';");
  CopyFixture::Exec(*fx.target, "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('_TV', 'Output VAT', '1500');");
  Copy(fx, 2);
  const Lines lines = fx.logLines();
  EXPECT_EQ(Count(lines, "|403|"), 0) << ::testing::PrintToString(lines);
  EXPECT_EQ(Column(fx, "SELECT Code || ':' || Name || ':' || IFNULL(AquisitionTax, '') || ':' || IFNULL(TaxAccount, '') "
                       "FROM OVTG ORDER BY Code"),
            "V1:VAT:_T04:_TV");
}

// Replace All never leaves the target without a record it had because the
// base's one cannot be added: the target's record stays, and a line says why.
TEST_P(TaxDefinitions, ReplaceAllKeepsTheTargetsRecordWhenTheBasesOneWouldBeRefused) {
  CopyFixture fx(GetParam());
  Seed(fx);
  // The target has no account _SYS001, and a withholding tax keeps the account it names.
  CopyFixture::Exec(*fx.base, "UPDATE OWHT SET Account = '_SYS001' WHERE WTCode = 'W1';");
  Copy(fx, 0);
  Lines lines = fx.logLines();
  EXPECT_EQ(Count(lines, "|404|403|||W1|old||Kept: the base's record would be refused, the target has no account "
                         "'_SYS001'"),
            1)
      << ::testing::PrintToString(lines);
  EXPECT_EQ(Count(lines, "|403|"), 1) << ::testing::PrintToString(lines);
  EXPECT_EQ(Column(fx, "SELECT WTCode || ':' || WTName || ':' || Account FROM OWHT"), "W1:old:_T03");
  // The kept record is then updated without the account it lacks, which its line names.
  Copy(fx, 1);
  EXPECT_EQ(Column(fx, "SELECT WTCode || ':' || WTName || ':' || IFNULL(Account, '') FROM OWHT ORDER BY WTCode"),
            "W1:Ten:_T03,W2:None:DXTRANSACCT,W3:Set:_SYS004");
  lines = fx.logLines();
  EXPECT_EQ(Count(lines, "|213|402|W1|Ten|W1|Ten|old|Written without Account '_SYS001': the target has none"), 1)
      << ::testing::PrintToString(lines);
  EXPECT_EQ(Column(fx, "SELECT Code FROM OVTG ORDER BY Code"), "V1,V2");
}

// A second identical copy changes no account the first one gave: an added
// authority or VAT group names the accounts the target has, an update
// leaves out those the target lacks, and a
// withholding tax the base names no account for keeps the transport account
// it was added with. A withholding tax's named account is still updated.
TEST_P(TaxDefinitions, ASecondCopyKeepsTheAccountsTheFirstGave) {
  for (uint8_t again : {2, 4}) {
    SCOPED_TRACE("second copy by method " + std::to_string(again));
    CopyFixture fx(GetParam());
    Seed(fx);
    Copy(fx, 4);
    const char* withholding = "SELECT WTCode || ':' || IFNULL(Account, '') FROM OWHT ORDER BY WTCode";
    const char* vatGroups = "SELECT Code || ':' || IFNULL(AquisitionTax, '') || ':' || IFNULL(TaxAccount, '') FROM OVTG "
                            "ORDER BY Code";
    EXPECT_EQ(Column(fx, withholding), "W1:_SYS004,W2:DXTRANSACCT,W3:_SYS004");
    const std::string authorities = Column(fx, kAuthorities);
    EXPECT_EQ(Column(fx, vatGroups), "V1::_VAT,V2:_VAT:_VAT");
    CopyFixture::Exec(*fx.base, "UPDATE OWHT SET Account = '_SYS002' WHERE WTCode = 'W3';");
    CopyFixture::Exec(*fx.target, "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('_SYS002', 'Other', '9200');");
    Copy(fx, again);
    EXPECT_EQ(Column(fx, withholding), "W1:_SYS004,W2:DXTRANSACCT,W3:_SYS002");
    // NY's deferred account _SYS002 stands as it is now that the target has it; the rest stays.
    EXPECT_EQ(authorities, "EMP:2::::,NY:2:_T01:::,OWN:5:DXTRANSACCT:DXTRANSACCT::_SYS004,TGT:4::::");
    EXPECT_EQ(Column(fx, kAuthorities), "EMP:2::::,NY:2:_T01::_SYS002:,OWN:5:DXTRANSACCT:DXTRANSACCT::_SYS004,TGT:4::::");
    EXPECT_EQ(Column(fx, vatGroups), "V1::_VAT,V2:_VAT:_VAT");
    EXPECT_EQ(Count(fx.logLines(), "|403|"), 0) << ::testing::PrintToString(fx.logLines());
  }
}

// An update takes an account as every category does: as it stands where
// the target has it, and otherwise without it, named on the record's line
// (never refused for it). NY names _SYS001 and _SYS002, which the target
// lacks; W1 names _SYS004, which the target has under that code.
TEST_P(TaxDefinitions, AnUpdateWritesAnAccountAsItStandsOrNamesItsAbsence) {
  struct Case {
    bool baseByFormatCode;
    const char* authorities;
    const char* withholding;
    std::vector<std::string> named;  // sentences NY's line holds
  };
  const Case cases[] = {
      {false, "NY:2:_T01:::,TGT:4::::", "W1:_SYS004",
       {"Written without AOrPTaxAccount '_SYS001': the target has none",
        "Written without DeferredTaxAccount '_SYS002': the target has none"}},
      {true, "NY:2:_T01:::,TGT:4::::", "W1:_SYS004",
       {"Written without AOrPTaxAccount '1100': the target names its accounts otherwise",
        "Written without DeferredTaxAccount '1200': the target names its accounts otherwise"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baseByFormatCode ? "base by format code" : "neither by format code");
    CopyFixture fx(GetParam());
    Seed(fx);
    if (c.baseByFormatCode) CopyFixture::Exec(*fx.base, "UPDATE CINF SET EnableAccountSegmentation = 1;");
    Copy(fx, 2);
    const Lines lines = fx.logLines();
    EXPECT_EQ(Count(lines, "|403|"), 0) << ::testing::PrintToString(lines);
    EXPECT_EQ(Column(fx, kAuthorities), c.authorities);
    EXPECT_EQ(Column(fx, "SELECT WTCode || ':' || IFNULL(Account, '') FROM OWHT ORDER BY WTCode"), c.withholding);
    EXPECT_EQ(Count(lines, "|213|402|NY|"), 1) << ::testing::PrintToString(lines);
    for (const std::string& sentence : c.named)
      EXPECT_EQ(Count(lines, sentence), 1) << sentence << ::testing::PrintToString(lines);
  }
}

// A put the target refuses fails that record with the host's reason; the next record follows.
TEST_P(TaxDefinitions, ARefusedAccountPutFailsOnlyItsRecord) {
  CopyFixture fx(GetParam());
  Seed(fx);
  // V2 names an account the target lacks, so its add puts the transport account.
  CopyFixture::Exec(*fx.base, "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('_BV', 'Base VAT', '1500');"
                              "UPDATE OVTG SET TaxAccount = '_BV' WHERE Code = 'V2';");
  fx.target->InjectFault("put:VAT Group.TaxAccount", 1, -72, "Account fields are locked");
  Copy(fx, 3);
  const Lines lines = fx.logLines();
  EXPECT_EQ(Count(lines, "|403|"), 1) << ::testing::PrintToString(lines);
  EXPECT_EQ(Count(lines, "Account fields are locked"), 1) << ::testing::PrintToString(lines);
  EXPECT_EQ(Column(fx, "SELECT Code FROM OVTG ORDER BY Code"), "V1");
  EXPECT_EQ(Column(fx, "SELECT WTCode FROM OWHT ORDER BY WTCode"), "W1,W2,W3");
}

// --- The transport account at the end of a whole copy, through the copy driver.

constexpr const char* kTaxSettingsKey = "DPX_TRN_GLTAXDEFSETTINGS_100";

// The target's tax records that name the transport account, as "<table> <code>".
std::vector<std::string> RecordsNamingTheTransportAccount(CopyFixture& fx) {
  std::vector<std::string> named;
  for (const auto& row : CopyFixture::Rows(
           *fx.target,
           "SELECT 'OSTA', Code FROM OSTA WHERE 'DXTRANSACCT' IN (IFNULL(AOrPTaxAccount, ''), IFNULL(AOrRTaxAccount, ''), "
           "IFNULL(DeferredTaxAccount, ''), IFNULL(NonDeductibleAccount, ''), IFNULL(UseTaxAccount, '')) "
           "UNION ALL SELECT 'OVTG', Code FROM OVTG WHERE 'DXTRANSACCT' IN (IFNULL(AquisitionTax, ''), "
           "IFNULL(DeferredTaxAcc, ''), IFNULL(NonDeductAcc, ''), IFNULL(TaxAccount, '')) "
           "UNION ALL SELECT 'OWHT', WTCode FROM OWHT WHERE Account = 'DXTRANSACCT'"))
    named.push_back(row[0] + " " + row[1]);
  return named;
}

// The tax definitions, and the G/L settings for tax setup after them where
// asked, copied by the driver as a worksheet of the template has them: the
// settings are not copied by Add New Records Without Updating (3).
void CopyThroughDriver(CopyFixture& fx, uint8_t method, bool withSettings) {
  RegisterCategoryClasses();
  dpx::test::TestDir dir;
  fx.context.setTargetFile((dir / "DPX_Config.xml").string());
  fx.context.setCopyMethod(method);
  std::vector<std::string> keys = {kKey};
  if (withSettings) keys.push_back(kTaxSettingsKey);
  DPX_Worksheet worksheet = dpx::test::WholeCategoryWorksheet(keys, method);
  for (DPX_WorksheetNode& node : worksheet.getNodes())
    if (node.getStringKey() == kTaxSettingsKey) {
      node.addProhibitedCopyMethod(3);
      node.setSubstituteCopyMethod(33);
    }
  EXPECT_EQ(DPX_ConfigurationManager(&fx.context).writeConfiguration(worksheet, false), dpx::S_OK);
  // The lines held for the end of the copy (the transport account kept while used).
  fx.log->writeEndMarker();
}

// No copy leaves a tax record naming the transport account without a line
// that says so. Where no later category of the copy puts the base's
// accounts in, an added record is written as the base has it: a withholding
// tax without an account has none, an authority's account the target lacks
// is left out and named on its line. A transport account an earlier copy
// left in a withholding tax gives way to the base's value.
TEST_P(TaxDefinitions, NoCopyLeavesTheTransportAccountInARecordWithoutALineSayingSo) {
  const char* dirty = "INSERT INTO OACT (AcctCode, AcctName) VALUES ('DXTRANSACCT', 'Duplora transport account');"
                      "INSERT INTO OWHT (WTCode, WTName, Account) VALUES ('W2', 'Earlier', 'DXTRANSACCT');";
  struct Case {
    const char* name;
    uint8_t method;
    bool withSettings;
    const char* target;       // run on the target before the copy
    const char* withholding;  // the target's withholding taxes afterwards
  };
  const std::vector<Case> cases = {
      {"alone, method 3", 3, false, "", "W1:_T03,W2:,W3:_SYS004"},
      {"alone, method 4", 4, false, "", "W1:_SYS004,W2:,W3:_SYS004"},
      {"settings not copied by method 3", 3, true, "", "W1:_T03,W2:,W3:_SYS004"},
      {"an earlier copy's transport account, method 4", 4, false, dirty, "W1:_SYS004,W2:,W3:_SYS004"},
      // The settings put the base's accounts in, withholding accounts by
      // name (Withheld is _T03 in the target): W2 has none.
      {"with the settings, method 4", 4, true, "", "W1:_T03,W2:,W3:_T03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyFixture fx(GetParam());
    Seed(fx);
    CopyFixture::Exec(*fx.target, c.target);
    CopyThroughDriver(fx, c.method, c.withSettings);
    EXPECT_EQ(Column(fx, "SELECT WTCode || ':' || IFNULL(Account, '') FROM OWHT ORDER BY WTCode"), c.withholding);
    const Lines lines = fx.logLines();
    for (const std::string& record : RecordsNamingTheTransportAccount(fx)) {
      const std::string code = "'" + record.substr(5);
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find("|403|") != std::string::npos && line.find("DXTRANSACCT") != std::string::npos &&
               line.find(record.substr(0, 4) + " " + code) != std::string::npos;
      })) << record << " names the transport account without a line: " << ::testing::PrintToString(lines);
    }
    if (c.withSettings && c.method != 3) continue;
    // Nothing replaces the transport account: no record names it, and the
    // added authority's account the target lacks is named on its line.
    EXPECT_EQ(RecordsNamingTheTransportAccount(fx), std::vector<std::string>{});
    if (std::string(c.target).empty()) {
      EXPECT_EQ(Column(fx, "SELECT COUNT(*) FROM OACT WHERE AcctCode = 'DXTRANSACCT'"), "0");
    }
    EXPECT_EQ(Column(fx, "SELECT IFNULL(AOrPTaxAccount, '') || ':' || IFNULL(UseTaxAccount, '') FROM OSTA "
                         "WHERE Code = 'OWN'"),
              ":_SYS004");
    EXPECT_EQ(Count(lines, "|402|OWN|"), 1) << ::testing::PrintToString(lines);
    EXPECT_EQ(Count(lines, "_SYS001"), c.method == 3 ? 1 : 2) << ::testing::PrintToString(lines);
  }
}

INSTANTIATE_TEST_SUITE_P(ServerTypes, TaxDefinitions, ::testing::ValuesIn(dpx::test::kServerTypes),
                         [](const auto& info) { return "ServerType" + std::to_string(info.param); });

}  // namespace
