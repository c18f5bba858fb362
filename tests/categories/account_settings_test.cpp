// Settings that overwrite the target, copied between two simulated
// companies: inventory settings, the accounts of the posting-period
// categories (G/L account determination and the G/L settings for
// inventory), the G/L settings for tax setup and for banks. Nothing is ever
// added or removed; every case runs with the target as server type 5 and
// with the default dialect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "categories/category_classes.h"
#include "categories/category_support.h"
#include "engine/category_factory.h"
#include "engine/di_interface.h"
#include "platform/host/company.h"
#include "tests/categories/category_copy.h"
#include "tests/support/copy_fixture.h"
#include "tests/support/stored_blocks.h"

namespace {

using dpx::test::CopyFixture;
using Lines = std::vector<std::string>;

// The category keys handed to the factory; each one also opens every log line its category writes,
// as the expected lines below show.
constexpr const char* kInventory = "DPX_TRN_INVENTORYSETTINGS_100";
constexpr const char* kDetermination = "DPX_TRN_GLACCTDETERMINATION_100";
constexpr const char* kInventoryAccounts = "DPX_TRN_GLINVNTRYSETTINGS_100";
constexpr const char* kTaxSetup = "DPX_TRN_GLTAXDEFSETTINGS_100";
constexpr const char* kBankSettings = "DPX_TRN_GLBANKSETTINGS_100";

// Returns the blocks the shared helper read from the base, so a test can store them and read them
// back as a file later; the tests use method 0 as the removal pass, 2 as Update Existing Records
// and 3 as Add New Records.
std::vector<DPX_OperationArgs> Copy(CopyFixture& fx, const std::string& key, uint8_t method) {
  return dpx::test::CopyCategory(fx, key, method);
}

// Writes hand-built blocks straight into the target, with no read from the base. This is how
// records that look like they came from a configuration file reach the manager. The category
// classes are registered before the factory is asked for the key's manager.
void Write(CopyFixture& fx, const std::string& key, std::vector<DPX_OperationArgs> blocks, uint8_t method) {
  RegisterCategoryClasses();
  DPX_CategoryFactory(&fx.context).createManager(key)->writeData(std::move(blocks), method);
}

// Result rows come back joined by commas, as expected values such as "T24:A1:A2:A1,T24B:::,T25:::"
// show, so one string compares a whole table.
std::string Target(CopyFixture& fx, const std::string& sql) { return CopyFixture::Column(*fx.target, sql); }

// This flag decides, for each company, whether accounts travel by format code or by account code;
// see the flag test below.
void SetAccountFlag(dpx::host::Company& company, bool on) {
  CopyFixture::Exec(company, std::string("UPDATE CINF SET EnableAccountSegmentation = ") + (on ? "1" : "0"));
}

// The base's name carries an ampersand, angle brackets and a doubled quote, and the expected lines
// check that it appears unescaped as "Base & <Co>'s". The target's name shows that the company
// name itself is never copied.
void Names(CopyFixture& fx) {
  CopyFixture::Exec(*fx.base, "UPDATE OADM SET CompnyName = 'Base & <Co>''s'");
  CopyFixture::Exec(*fx.target, "UPDATE OADM SET CompnyName = 'Target Ltd'");
}

// Each test runs once for every server type listed in kServerTypes; see the instantiation at the
// end.
class AccountSettings : public ::testing::TestWithParam<int> {};

// --- Every category: the removal pass changes nothing and writes no line.

TEST_P(AccountSettings, TheRemovalPassOfEachCategoryChangesNothing) {
  // Each key gets a fresh fixture, so no earlier category's pass can leave changes behind in the
  // target.
  for (const char* key : {kInventory, kDetermination, kInventoryAccounts, kTaxSetup, kBankSettings}) {
    SCOPED_TRACE(key);
    CopyFixture fx(GetParam());
    // The same rows go into both companies so that every record has a match. The base is then made
    // to differ, so that any write the pass makes would show up.
    const char* rows =
        "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('A1', 'Cash', '1100');"
        "INSERT INTO OACP (PeriodCat, PeriodName, BeginningofFinancialYear, SubPeriodType, StockAccount)"
        " VALUES ('P24', 'Year', '20240101', 0, NULL);"
        "INSERT INTO OWHT (WTCode, WTName, Account) VALUES ('W1', 'Tax', NULL);"
        "INSERT INTO ODSC (AbsEntry, CountryCod, BankCode, BankName) VALUES (1, 'IE', 'BK', 'Bank');";
    CopyFixture::Exec(*fx.base, rows);
    CopyFixture::Exec(*fx.target, rows);
    CopyFixture::Exec(*fx.base,
                      "UPDATE OACP SET StockAccount = 'A1', DebitorsFollowUpAccount = 'A1';"
                      "UPDATE OWHT SET Account = 'A1'; UPDATE ODSC SET BankName = 'Renamed';"
                      "UPDATE OADM SET PriceSystem = 1, BankCountry = 'IE', VendorDdct = 1");
    // IFNULL gives NULL columns a placeholder because in SQL, NULL concatenated with anything is
    // NULL, and that would hide every other value in the snapshot.
    const std::string before = Target(fx, "SELECT IFNULL(StockAccount, '-') FROM OACP") +
                               Target(fx, "SELECT IFNULL(Account, '-') FROM OWHT") +
                               Target(fx, "SELECT BankName FROM ODSC") +
                               Target(fx, "SELECT IFNULL(PriceSystem, 0) || IFNULL(BankCountry, '-') FROM OADM");
    Copy(fx, key, 0);
    EXPECT_EQ(Target(fx, "SELECT IFNULL(StockAccount, '-') FROM OACP") +
                  Target(fx, "SELECT IFNULL(Account, '-') FROM OWHT") + Target(fx, "SELECT BankName FROM ODSC") +
                  Target(fx, "SELECT IFNULL(PriceSystem, 0) || IFNULL(BankCountry, '-') FROM OADM"),
              before);
    // The pass must also stay silent: a single log line would mean it touched a record.
    EXPECT_TRUE(fx.logLines().empty()) << ::testing::PrintToString(fx.logLines());
  }
}

// --- Inventory settings.

TEST_P(AccountSettings, InventorySettingsOverwriteTheTargetsValues) {
  CopyFixture fx(GetParam());
  Names(fx);
  // DefaultWarehouse holds a quote, an ampersand and angle brackets to check that the value
  // reaches the target unchanged.
  CopyFixture::Exec(*fx.base,
                    "UPDATE OADM SET ContinuousStockManagement = 1, ContinuousStockSystem = 2, PriceSystem = 1,"
                    " UsePASystem = 1, UniqueSerialNo = 3, DefaultforBatchStatus = 1, DefaultWarehouse = 'W''1 & <2>',"
                    " GLMethod = 2, SetItemsWarehouses = 1, WTLiableExpense = 1;"
                    "UPDATE CINF SET EnableStockRelNoCostPrice = 1, SRIManagementSystem = 1,"
                    " AutoSRICreationOnReceipt = 1, AutoCreateCustomerEqCard = 1");
  // The flags are concatenated in the order they are set, so the expected "121131211" reads 1, 2,
  // 1, 1, 3, 1, 2, 1, 1 for the nine columns from ContinuousStockManagement to WTLiableExpense.
  const std::string values =
      "SELECT ContinuousStockManagement || ContinuousStockSystem || PriceSystem || UsePASystem || UniqueSerialNo ||"
      " DefaultforBatchStatus || GLMethod || SetItemsWarehouses || WTLiableExpense || ':' || DefaultWarehouse FROM OADM";
  const std::string info =
      "SELECT EnableStockRelNoCostPrice || SRIManagementSystem || AutoSRICreationOnReceipt || AutoCreateCustomerEqCard"
      " FROM CINF";
  Copy(fx, kInventory, 3);  // Add New Records overwrites the settings too
  EXPECT_EQ(Target(fx, values), "121131211:W'1 & <2>");
  EXPECT_EQ(Target(fx, info), "1111");
  // The copy must leave the target's company name alone, even though it writes other OADM columns.
  EXPECT_EQ(Target(fx, "SELECT CompnyName FROM OADM"), "Target Ltd");
  // The whole category produces one line, with the base's name and the target's name in their own
  // fields.
  EXPECT_EQ(fx.logLines(), Lines{"DPX_TRN_INVENTORYSETTINGS_100|213|402||Base & <Co>'s|||Target Ltd|"});
}

TEST_P(AccountSettings, InventorySettingsFromAFileKeepWhatTheRecordLacksAndRefuseWhatDoesNotParse) {
  struct Case {
    const char* record;
    // The expected values are joined with '|' in the same order that the query below builds them.
    const char* values;  // PriceSystem, GLMethod, DefaultWarehouse, SRIManagementSystem afterwards
    bool stored;
  };
  const std::vector<Case> cases = {
      // Element names of any case are found; an absent element keeps the target's value.
      {"<BOM><InventorySettings><pricesystem>1</pricesystem><DEFAULTWAREHOUSE>W9</DEFAULTWAREHOUSE>"
       "<srimanagementsystem>1</srimanagementsystem></InventorySettings></BOM>",
       "1|2|W9|1", true},
      {"<BOM><InventorySettings><PriceSystem>1", "0|2|W0|0", false},
      {"<BOM><Other><PriceSystem>1</PriceSystem></Other></BOM>", "0|2|W0|0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    // A fresh fixture for each case, so each record starts from the same known target values.
    CopyFixture fx(GetParam());
    // These target values are known, so any value the record lacks shows up as kept: 0, 2, W0 and
    // 0.
    CopyFixture::Exec(*fx.target, "UPDATE OADM SET PriceSystem = 0, GLMethod = 2, DefaultWarehouse = 'W0';"
                                  "UPDATE CINF SET SRIManagementSystem = 0");
    // The block is built by hand as OADM table rows carrying one data item, which is the shape a
    // file record takes.
    DPX_OperationArgs block;
    block.setWithValues(kInventory, "OADM", &fx.context, 1, DPX_OperationArgs::kTableRows);
    block.dataItems.push_back(dpx::categories::Record(c.record));
    Write(fx, kInventory, {block}, 4);
    // In the first case GLMethod is absent from the record and keeps the target's 2, while the
    // other three take the record's values.
    EXPECT_EQ(Target(fx, "SELECT PriceSystem || '|' || GLMethod || '|' || DefaultWarehouse FROM OADM") + "|" +
                  Target(fx, "SELECT SRIManagementSystem FROM CINF"),
              c.values);
    const Lines lines = fx.logLines();
    ASSERT_EQ(lines.size(), 1u);
    // A stored record is the only one whose line carries 402; the truncated record and the one
    // under the wrong element change nothing and still write one line.
    EXPECT_EQ(lines[0].find("|213|402|") != std::string::npos, c.stored) << lines[0];
  }
  // The administration record refused: the company information is not stored either.
  CopyFixture fx(GetParam());
  // The base differs from the target in both tables, so a partly stored record would show up in
  // either query.
  CopyFixture::Exec(*fx.base, "UPDATE OADM SET PriceSystem = 1; UPDATE CINF SET SRIManagementSystem = 1");
  // The first UpdateAdminInfo call fails with code -99 and this text, following the call-count
  // reading given in the fault comment further down.
  fx.target->InjectFault("UpdateAdminInfo", 1, -99, "Settings locked");
  Copy(fx, kInventory, 4);
  // "00" means neither table took the base's 1, so the CINF values are not written when the OADM
  // record fails.
  EXPECT_EQ(Target(fx, "SELECT IFNULL(PriceSystem, 0) FROM OADM") + Target(fx, "SELECT IFNULL(SRIManagementSystem, 0) FROM CINF"),
            "00");
  const Lines lines = fx.logLines();
  ASSERT_EQ(lines.size(), 1u);
  // The refusal line is marked 403 and carries the fault's text.
  EXPECT_NE(lines[0].find("|213|403|"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("Settings locked"), std::string::npos) << lines[0];
}

// --- The accounts of the posting-period categories.

// The base's 2024 category and the target's two of that start (T24, then
// T24B) and one of 2025; each chart knows format code 1100.
void SeedPeriods(CopyFixture& fx) {
  // The base has categories starting in 2023 and 2024. In the target, A1 and A2 carry other format
  // codes, T1 and T2 carry the base's codes 1100 and 1300, and T9's format code is 'A1'.
  CopyFixture::Exec(*fx.base,
                    "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('A1', 'Cash', '1100'), ('A2', 'Stock', '1300');"
                    "INSERT INTO OACP (PeriodCat, PeriodName, BeginningofFinancialYear, SubPeriodType,"
                    " DebitorsFollowUpAccount, StockAccount, DecreaseGLAcc, InvoicePaymentBP) VALUES"
                    " ('P23', 'Y23', '20230101', 0, 'A1', 'A2', 'A2', 'C1'), ('P24', 'Y24', '20240101', 0, 'A1', 'A2', 'A1', 'C1')");
  CopyFixture::Exec(*fx.target,
                    "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('A1', 'Old cash', '9100'),"
                    " ('A2', 'Old stock', '9300'), ('T1', 'Cash', '1100'), ('T2', 'Stock', '1300'), ('T9', 'Odd', 'A1');"
                    "INSERT INTO OACP (PeriodCat, PeriodName, BeginningofFinancialYear, SubPeriodType,"
                    " DebitorsFollowUpAccount, StockAccount, DecreaseGLAcc) VALUES"
                    " ('T24', 'Y24', '20240101', 0, NULL, NULL, NULL), ('T25', 'Y25', '20250101', 0, NULL, NULL, NULL),"
                    " ('T24B', 'Second', '20240101', 0, NULL, NULL, NULL)");
}

// The line of the base's 2023 category, which no target category matches.
std::string No2023Category(const std::string& key) {
  // This is the exact line expected for the base's P23 category in the tests that copy it.
  return key + "|213|403|2023-01-01|||||The target has no period category whose financial year begins on 2023-01-01";
}

// Lists each target category as its code followed by its receivables, stock and decrease accounts.
// Ordering by PeriodCat puts T24 before T24B.
const char* const kPeriodAccounts =
    "SELECT PeriodCat || ':' || IFNULL(DebitorsFollowUpAccount, '') || ':' || IFNULL(StockAccount, '') || ':' ||"
    " IFNULL(DecreaseGLAcc, '') FROM OACP ORDER BY PeriodCat";

TEST_P(AccountSettings, AnAccountsRecordUpdatesTheFirstTargetCategoryOfItsStart) {
  struct Case {
    const char* key;
    const char* rows;
    Lines lines;
  };
  // Only T24 takes the accounts; T24B has the same start but stays empty. Determination also
  // writes the ten OADM settings, which accounts for its extra OADM line.
  const std::vector<Case> cases = {
      {kDetermination, "T24:A1:A2:A1,T24B:::,T25:::",
       {No2023Category(kDetermination), "DPX_TRN_GLACCTDETERMINATION_100|213|402|T24||T24|||",
        "DPX_TRN_GLACCTDETERMINATION_100|213|402|OADM||OADM|Target Ltd||"}},
      // The inventory accounts leave the receivables account alone.
      {kInventoryAccounts, "T24::A2:A1,T24B:::,T25:::",
       {No2023Category(kInventoryAccounts), "DPX_TRN_GLINVNTRYSETTINGS_100|213|402|T24||T24|||"}},
  };
  for (const Case& c : cases) {
    // Every writing method gives T24 the same rows; the methods differ only in what they log for
    // the 2023 category.
    for (uint8_t method : {1, 2, 3, 4}) {
      SCOPED_TRACE(std::string(c.key) + " method " + std::to_string(method));
      CopyFixture fx(GetParam());
      Names(fx);
      SeedPeriods(fx);
      Copy(fx, c.key, method);
      EXPECT_EQ(Target(fx, kPeriodAccounts), c.rows);
      // Update Existing Records leaves the category the target lacks alone, without a line.
      Lines lines = c.lines;
      // Method 2 writes no line for the 2023 category, so that line is removed from the expected
      // list for it alone.
      if (method == 2) std::erase(lines, No2023Category(c.key));
      EXPECT_EQ(fx.logLines(), lines);
    }
  }
}

TEST_P(AccountSettings, AccountsTravelByFormatCodeWhereEachCompanysFlagSaysSo) {
  struct Case {
    bool baseFlag, targetFlag;
    const char* rows;
    const char* line;
  };
  // Traced: with both flags on, base A2 becomes format code 1300, which maps to target T2, and A1
  // becomes 1100, which maps to T1. With only the target's flag on, base codes are read as format
  // codes: 'A1' finds T9 and 'A2' finds nothing.
  const std::vector<Case> cases = {
      {false, false, "T24::A2:A1,", "|213|402|T24||T24|||"},  // codes unchanged
      {true, true, "T24::T2:T1,", "|213|402|T24||T24|||"},    // by format code both ways
      // 'A1' read as a format code; none is 'A2', so the stock account stays and the line names it.
      {false, true, "T24:::T9,", "|213|402|T24||T24|||Written without StockAccount 'A2': the target has none"},
      {true, false, "T24:::,", "|213|403|"},  // '1300' is no account code of the target
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.baseFlag) + std::to_string(c.targetFlag));
    CopyFixture fx(GetParam());
    SeedPeriods(fx);
    SetAccountFlag(*fx.base, c.baseFlag);
    SetAccountFlag(*fx.target, c.targetFlag);
    Copy(fx, kInventoryAccounts, 4);
    // Only T24's row and its trailing comma are compared, because the expected prefix ends there.
    EXPECT_EQ(Target(fx, kPeriodAccounts).substr(0, std::string(c.rows).size()), c.rows);
    const Lines lines = fx.logLines();
    // Two lines are expected: one for the 2023 category and one for T24.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], No2023Category(kInventoryAccounts));
    EXPECT_NE(lines[1].find(c.line), std::string::npos) << lines[1];
  }
}

// A format code the target lacks leaves that account as the target has it;
// the category's other accounts are written, and the line succeeds naming
// the one left out, in both categories that carry a period category's
// accounts.
TEST_P(AccountSettings, AnAccountTheTargetLacksIsNamedAndTheOthersAreWritten) {
  struct Case {
    const char* key;
    const char* rows;
    const char* line;
  };
  const std::vector<Case> cases = {
      {kDetermination, "T24:T1:A2:T1,T24B:::,T25:::",
       "DPX_TRN_GLACCTDETERMINATION_100|213|402|T24||T24|||Written without StockAccount '1300': the target has none"},
      {kInventoryAccounts, "T24::A2:T1,T24B:::,T25:::",
       "DPX_TRN_GLINVNTRYSETTINGS_100|213|402|T24||T24|||Written without StockAccount '1300': the target has none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    CopyFixture fx(GetParam());
    SeedPeriods(fx);
    SetAccountFlag(*fx.base, true);
    SetAccountFlag(*fx.target, true);
    // After this change no target account has format code 1300, and T24's stock account is set
    // beforehand so the kept value is visible.
    CopyFixture::Exec(*fx.target, "UPDATE OACT SET FormatCode = '7300' WHERE AcctCode = 'T2';"
                                  "UPDATE OACP SET StockAccount = 'A2' WHERE PeriodCat = 'T24'");
    Copy(fx, c.key, 4);
    // Tracing determination: receivables A1 becomes 1100, which maps to T1; stock stays A2;
    // decrease A1 maps to T1. Inventory accounts leave receivables empty.
    EXPECT_EQ(Target(fx, kPeriodAccounts), c.rows);
    const Lines lines = fx.logLines();
    // At least two lines, because determination also writes its OADM line after the T24 line.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], c.line);
  }
}

TEST_P(AccountSettings, ACategoryTheTargetCannotFetchIsPassedOverAndARefusedUpdateSaysWhy) {
  CopyFixture fx(GetParam());
  SeedPeriods(fx);
  // The 2023 record walks all three categories first; then T24 cannot be fetched.
  fx.target->InjectFault("GetPeriodCategory", 4);
  Copy(fx, kInventoryAccounts, 4);
  EXPECT_EQ(Target(fx, kPeriodAccounts), "T24:::,T24B::A2:A1,T25:::");
  EXPECT_EQ(fx.logLines(),
            (Lines{No2023Category(kInventoryAccounts), "DPX_TRN_GLINVNTRYSETTINGS_100|213|402|T24B||T24B|||"}));

  // The second copy can fetch T24 again, but the first update fails with this code and text.
  fx.target->InjectFault("UpdatePeriodCategory", 1, -99, "Period's accounts locked");
  Copy(fx, kInventoryAccounts, 4);
  // The refused update leaves T24 empty, and T24B keeps what the first copy wrote because this
  // time the record went to T24.
  EXPECT_EQ(Target(fx, kPeriodAccounts), "T24:::,T24B::A2:A1,T25:::");
  EXPECT_EQ(fx.logLines().back(), "DPX_TRN_GLINVNTRYSETTINGS_100|213|403|T24||T24|||Period's accounts locked");
}

TEST_P(AccountSettings, TheTenSettingsFollowTheirRulesAndAFileListsThePeriodCategories) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base,
                    "UPDATE OADM SET ChangeDefReconARAccounts = 1, TaxDefinitionforVatitem = '',"
                    " TaxDefinitionforVatservice = 'S''1 & <2>', ChangeDefReconAPAccounts = 1,"
                    " WithholdingTaxPHandle = '', TaxGroupforPurchaseItem = NULL, TaxGroupforServicePurchase = 'G2',"
                    " VendorDdct = 1, CustomersDeductionatSource = 1, SHandleWT = 1");
  CopyFixture::Exec(*fx.target,
                    "UPDATE OADM SET ChangeDefReconARAccounts = 0, TaxDefinitionforVatitem = 'old1',"
                    " TaxDefinitionforVatservice = 'old2', ChangeDefReconAPAccounts = 0, WithholdingTaxPHandle = 'old3',"
                    " TaxGroupforPurchaseItem = 'old4', TaxGroupforServicePurchase = 'old5', VendorDdct = 0,"
                    " CustomersDeductionatSource = 0, SHandleWT = 0");
  SeedPeriods(fx);
  // The blocks are kept so they can be read back as a file below.
  const auto blocks = Copy(fx, kDetermination, 2);
  // Traced: an empty TaxDefinitionforVatitem keeps old1, but an empty WithholdingTaxPHandle clears
  // the target's value. The NULL TaxGroupforPurchaseItem keeps old4, and the five flags all become
  // 1.
  EXPECT_EQ(Target(fx, "SELECT ChangeDefReconARAccounts || ChangeDefReconAPAccounts || VendorDdct ||"
                       " CustomersDeductionatSource || SHandleWT || '|' || TaxDefinitionforVatitem || '|' ||"
                       " TaxDefinitionforVatservice || '|' || IFNULL(WithholdingTaxPHandle, '') || '|' ||"
                       " TaxGroupforPurchaseItem || '|' || TaxGroupforServicePurchase FROM OADM"),
            "11111|old1|S'1 & <2>||old4|G2");
  // Listed from a configuration file: the period categories by their start, not the settings.
  RegisterCategoryClasses();
  // Wraps the copied blocks so the manager reads them as a stored configuration file.
  dpx::test::StoredBlocks file(blocks);
  auto manager = DPX_CategoryFactory(&fx.context).createManager(kDetermination);
  // One row for each base category, P23 then P24, named only by its start date.
  EXPECT_EQ(manager->readFromFile(&file)->getListRows(),
            (std::vector<std::vector<std::string>>{{"2023-01-01"}, {"2024-01-01"}}));
}

// --- Tax setup and banks.

TEST_P(AccountSettings, TaxRecordsTheTargetHasGetTheBasesAccountsAndNothingIsAddedOrRemoved) {
  for (uint8_t method : {1, 2, 4}) {
    SCOPED_TRACE("method " + std::to_string(method));
    CopyFixture fx(GetParam());
    CopyFixture::Exec(*fx.base,
                      "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('A1', 'Tax''s & <due>', '1100'),"
                      " ('A2', 'Withheld', '1400');"
                      "INSERT INTO OSTT (AbsId, Name) VALUES (1, 'State'), (2, 'County');"
                      "INSERT INTO OSTA (Code, Type, Name, AOrPTaxAccount) VALUES ('NY', 1, 'New York', 'A1'),"
                      " ('BO', 2, 'Base only', 'A1');"
                      "INSERT INTO OWHT (WTCode, WTName, Account) VALUES ('W1', 'Ten', 'A2'), ('WB', 'Base', 'A2');"
                      "INSERT INTO OIND (Code, Name) VALUES ('I1', 'Index & <1>'), ('IB', 'Base')");
    // T1 and T2 carry the base accounts' names. The target's A1 is a different account that shares
    // only the base code. State 7 is named like base state 1.
    CopyFixture::Exec(*fx.target,
                      "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('T1', 'Tax''s & <due>', '1100'),"
                      " ('T2', 'Withheld', '1400'), ('A1', 'Other', '9999');"
                      "INSERT INTO OSTT (AbsId, Name) VALUES (7, 'State');"
                      "INSERT INTO OSTA (Code, Type, Name, AOrPTaxAccount) VALUES ('NY', 7, 'NY old', NULL),"
                      " ('TG', 7, 'Target only', NULL);"
                      "INSERT INTO OWHT (WTCode, WTName, Account) VALUES ('W1', 'Old', NULL), ('WT', 'Target', NULL);"
                      "INSERT INTO OIND (Code, Name) VALUES ('I1', 'Old'), ('IT', 'Target')");
    Copy(fx, kTaxSetup, method);
    // Flags clear: authority accounts go by code, withholding accounts by name.
    EXPECT_EQ(Target(fx, "SELECT Code || Type || ':' || Name || ':' || IFNULL(AOrPTaxAccount, '') FROM OSTA ORDER BY Code"),
              "NY7:New York:A1,TG7:Target only:");
    EXPECT_EQ(Target(fx, "SELECT WTCode || ':' || WTName || ':' || IFNULL(Account, '') FROM OWHT ORDER BY WTCode"),
              "W1:Ten:T2,WT:Target:");
    EXPECT_EQ(Target(fx, "SELECT Code || ':' || Name FROM OIND ORDER BY Code"), "I1:Index & <1>,IT:Target");
    // States are written with a 402 line, yet the target row still reads 7State, because only the
    // name comes across.
    EXPECT_EQ(Target(fx, "SELECT AbsId || Name FROM OSTT"), "7State");
    // A record the target lacks is refused on a line of its own by a method
    // that adds; Update Existing Records leaves it alone, without a line.
    const std::string none = "||||The target has no such record to update; this category adds none";
    Lines lines = {"DPX_TRN_GLTAXDEFSETTINGS_100|213|403|IB|Base" + none,
                   "DPX_TRN_GLTAXDEFSETTINGS_100|213|402|I1|Index & <1>|I1|Index & <1>|Old|",
                   "DPX_TRN_GLTAXDEFSETTINGS_100|213|403|2|County" + none,
                   "DPX_TRN_GLTAXDEFSETTINGS_100|213|402|1|State|7|State|State|",
                   "DPX_TRN_GLTAXDEFSETTINGS_100|213|403|BO|" + none,
                   "DPX_TRN_GLTAXDEFSETTINGS_100|213|402|NY|7|NY|7|7|",
                   "DPX_TRN_GLTAXDEFSETTINGS_100|213|403|WB|Base" + none,
                   "DPX_TRN_GLTAXDEFSETTINGS_100|213|402|W1|Ten|W1|Ten|Old|"};
    // Method 2 drops every refusal line and keeps the update lines in their order.
    if (method == 2) std::erase_if(lines, [](const std::string& line) { return line.find("|403|") != std::string::npos; });
    EXPECT_EQ(fx.logLines(), lines);
  }
}

TEST_P(AccountSettings, TheTransportAccountGoesOnlyWhenNoRecordNamesIt) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "not named");
    for (const char* key : {kTaxSetup, kBankSettings}) {
      CopyFixture fx(GetParam());
      // The target has the transport account plus a VAT group whose tax account can name it.
      CopyFixture::Exec(*fx.target, "INSERT INTO OACT (AcctCode, AcctName) VALUES ('DXTRANSACCT', 'Transport');"
                                    "INSERT INTO OVTG (Code, Name, TaxAccount) VALUES ('V1', 'VAT', NULL)");
      if (named) CopyFixture::Exec(*fx.target, "UPDATE OVTG SET TaxAccount = 'DXTRANSACCT'");
      Copy(fx, key, 0);
      // After the removal pass, the transport account remains only when the VAT group names it.
      EXPECT_EQ(Target(fx, "SELECT COUNT(*) FROM OACT WHERE AcctCode = 'DXTRANSACCT'"), named ? "1" : "0") << key;
    }
  }
}

TEST_P(AccountSettings, BankSettingsUpdateWhatTheTargetHasAndTheDefaultBankButNotItsBranch) {
  CopyFixture fx(GetParam());
  Names(fx);
  CopyFixture::Exec(*fx.base,
                    "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('A1', 'Bank', '1000');"
                    "INSERT INTO ODSC (AbsEntry, CountryCod, BankCode, BankName) VALUES (1, 'IE', 'BK', 'Bank & <Co>''s'),"
                    " (2, 'DE', 'BO', 'Base only');"
                    "INSERT INTO RDOC (DocCode, DocName, TypeCode) VALUES ('INV11', 'Invoice & <Co>''s', 'INV1');"
                    "INSERT INTO DSC1 (AbsEntry, BankCode, Account, Branch, BankKey, GLAccount, TemplateName) VALUES"
                    " (1, 'BK', '11', 'Main', 1, 'A1', 'INV11'), (2, 'BO', '22', 'Base', 2, 'A1', NULL);"
                    "UPDATE OADM SET BankCountry = 'IE', DefaultBankNo = 'BK', DefaultBankAccount = '11',"
                    " DefaultBranch = 'Main'");
  CopyFixture::Exec(*fx.target,
                    "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('A1', 'Bank', '1000');"
                    "INSERT INTO ODSC (AbsEntry, CountryCod, BankCode, BankName) VALUES (4, 'IE', 'BK', 'Old');"
                    "INSERT INTO RDOC (DocCode, DocName, TypeCode) VALUES ('INV17', 'Invoice & <Co>''s', 'INV1');"
                    "INSERT INTO DSC1 (AbsEntry, BankCode, Account, Branch, BankKey, GLAccount) VALUES"
                    " (5, 'BK', '11', 'Old', 4, NULL);"
                    "UPDATE OADM SET BankCountry = 'FR', DefaultBankNo = 'TB', DefaultBankAccount = '99',"
                    " DefaultBranch = 'Paris'");
  Copy(fx, kBankSettings, 4);
  // The bank keeps the target's AbsEntry 4 and takes the base's name.
  EXPECT_EQ(Target(fx, "SELECT AbsEntry || ':' || BankName FROM ODSC"), "4:Bank & <Co>'s");
  // The layout is the target's of the same name.
  EXPECT_EQ(Target(fx, "SELECT AbsEntry || ':' || Branch || ':' || IFNULL(GLAccount, '') || ':' || TemplateName FROM DSC1"),
            "5:Main:A1:INV17");
  // Country, default bank and default account come from the base; the default branch stays Paris.
  EXPECT_EQ(Target(fx, "SELECT BankCountry || DefaultBankNo || DefaultBankAccount || DefaultBranch FROM OADM"),
            "IEBK11Paris");
  // The account and the bank the target lacks are refused on lines of their own.
  const std::string none = "||||The target has no such record to update; this category adds none";
  // Lines appear in this order: the accounts, refused then written, then the banks the same way,
  // then the OADM line for the default bank.
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_GLBANKSETTINGS_100|213|403|BO|22" + none,
                                  "DPX_TRN_GLBANKSETTINGS_100|213|402|BK|11|BK|11|11|",
                                  "DPX_TRN_GLBANKSETTINGS_100|213|403|BO|Base only" + none,
                                  "DPX_TRN_GLBANKSETTINGS_100|213|402|BK|Bank & <Co>'s|BK|Bank & <Co>'s|Old|",
                                  "DPX_TRN_GLBANKSETTINGS_100|213|402|OADM||OADM|Target Ltd||"}));
}

// Instantiates every test above once for each server type in kServerTypes.
INSTANTIATE_TEST_SUITE_P(ServerTypes, AccountSettings, ::testing::ValuesIn(dpx::test::kServerTypes));

}  // namespace
