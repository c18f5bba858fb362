// Master-data categories copied between two simulated companies: credit card
// payments and payment methods, business partners, item groups, warehouses
// and items. Every case runs with the target as server type 5 and with the
// default dialect; what counts is the target's rows and the copy-log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "categories/category_classes.h"
#include "categories/finance/bp_general_manager.h"
#include "categories/finance/credit_card_payment_methods_manager.h"
#include "categories/finance/credit_card_payments_manager.h"
#include "categories/finance/item_groups_manager.h"
#include "categories/finance/items_manager.h"
#include "categories/finance/warehouses_manager.h"
#include "engine/category_factory.h"
#include "engine/configuration_source.h"
#include "platform/host/host.h"
#include "tests/categories/category_copy.h"
#include "tests/support/copy_fixture.h"
#include "tests/support/stored_blocks.h"

namespace {

using dpx::test::CopyFixture;
using Lines = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

// Each test seeds a base and a target company through CopyFixture, copies one master-data category
// from base to target, and then checks the target's rows and the copy log's pipe-separated lines.
// A copy goes either through Copy, which reads the whole category and writes it under a numbered
// copy method, or through readFromDB with chosen records followed by Write. The seed data puts the
// same name under different keys in each company, so the expected rows show whether a reference
// was matched by name, by code or by format code. Every loop builds a new fixture for each case,
// so no case sees another's rows or log lines.
constexpr const char* kPaymentsKey = "DPX_TRN_CCPAYMENTS_100";
constexpr const char* kMethodsKey = "DPX_TRN_CCPAYMNTMETHODS_100";
constexpr const char* kPartnersKey = "DPX_TRN_BPGENERALINFO_100";
constexpr const char* kGroupsKey = "DPX_TRN_ITEMGROUPS_100";
constexpr const char* kWarehousesKey = "DPX_TRN_WAREHOUSES_100";
constexpr const char* kItemsKey = "DPX_TRN_ITEMSLEAF_100";

// Read yields the category's blocks (a vector of DPX_OperationArgs, as the parent-chain tests
// show), and Write takes such blocks plus a copy method.
constexpr auto* Read = &dpx::test::ReadCategory;
constexpr auto* Write = &dpx::test::WriteCategory;

// Copy passes every block Read returns for the key straight to Write, so each record the base
// holds in that category is offered to the target under the given method.
void Copy(CopyFixture& fx, const std::string& key, uint8_t method) { Write(fx, key, Read(fx, key), method); }

// List registers the category classes before it asks the factory for the key's manager, on every
// call, and returns the manager's list rows; the tests seed only the base, or list names the base
// resolves, so these rows show the base's data.
Rows List(CopyFixture& fx, const std::string& key) {
  RegisterCategoryClasses();
  auto manager = DPX_CategoryFactory(&fx.context).createManager(key);
  return manager->collectDetails()->getListRows();
}

// Sets EnableAccountSegmentation on every CINF row of the company to 1 or 0; the account tests
// call it on each company after seeding the accounts and before seeding the records that name
// them.
void SetAccountFlag(dpx::host::Company& company, bool on) {
  CopyFixture::Exec(company, std::string("UPDATE CINF SET EnableAccountSegmentation = ") + (on ? "1" : "0") + ";");
}

// The parameter is a server type from kServerTypes, and each test hands it to every CopyFixture it
// builds.
class MasterData : public ::testing::TestWithParam<int> {};

// One expected outcome per copy method: the target's rows as comma-joined "Code:Name" text and the
// log lines in the order they are written.
struct MethodCase {
  uint8_t method;
  std::string rows;
  Lines lines;
};

// --- Credit card payments: due dates found by name.

const std::vector<MethodCase> kPaymentCases = {
    // The removal pass keeps the due date the base has too, for the write pass to replace.
    {0, "5:B", {"DPX_TRN_CCPAYMENTS_100|404|402|||6|C||"}},
    {1, "5:B,6:C,7:A", {"DPX_TRN_CCPAYMENTS_100|212|402|1|A||||", "DPX_TRN_CCPAYMENTS_100|213|402|2|B|5|B|B|"}},
    {2, "5:B,6:C", {"DPX_TRN_CCPAYMENTS_100|213|402|2|B|5|B|B|"}},
    {3, "5:B,6:C,7:A", {"DPX_TRN_CCPAYMENTS_100|212|402|1|A||||"}},
    {4, "5:B,6:C,7:A", {"DPX_TRN_CCPAYMENTS_100|212|402|1|A||||", "DPX_TRN_CCPAYMENTS_100|213|402|2|B|5|B|B|"}},
};

// The base has 1:A and 2:B and the target has 5:B and 6:C. Under method 0, C goes because the base
// has no C, and the line names the target's 6|C. Methods 1 and 4 add A as 7 and update B where it
// stands at 5. Method 2 only updates B, and method 3 only adds A.
TEST_P(MasterData, CreditCardPaymentsByCopyMethod) {
  for (const MethodCase& c : kPaymentCases) {
    SCOPED_TRACE("method " + std::to_string(c.method));
    CopyFixture fx(GetParam());
    CopyFixture::Exec(*fx.base, "INSERT INTO OCDT (Code, Name) VALUES (1, 'A'), (2, 'B');");
    CopyFixture::Exec(*fx.target, "INSERT INTO OCDT (Code, Name) VALUES (5, 'B'), (6, 'C');");
    Copy(fx, kPaymentsKey, c.method);
    // Column joins the query's values with commas, so the expected rows compare as one string.
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code || ':' || Name FROM OCDT ORDER BY Code"), c.rows);
    EXPECT_EQ(fx.logLines(), c.lines);
  }
}

// --- Payment methods: the card and the due date they name travel by name.

void SeedPaymentMethods(CopyFixture& fx) {
  // Both companies hold the same card names and due-date names under other codes. The card name
  // carries a doubled quote, an ampersand and angle brackets, so it matches only if quoting and
  // escaping survive every step of the copy.
  CopyFixture::Exec(*fx.base,
                    "INSERT INTO OCRC (CreditCard, CardName) VALUES (1, 'Visa'), (2, 'Master''s & <Card>');"
                    "INSERT INTO OCDT (Code, Name) VALUES (1, 'Monthly'), (2, 'Quarterly');"
                    "INSERT INTO OCRP (CrTypeCode, CrTypeName, CreditCard, DueTerms) VALUES "
                    "(0, 'Zero', 1, 1), (1, 'A', 2, 2), (2, 'B', 1, 1);");
  CopyFixture::Exec(*fx.target,
                    "INSERT INTO OCRC (CreditCard, CardName) VALUES (4, 'Master''s & <Card>'), (9, 'Visa');"
                    "INSERT INTO OCDT (Code, Name) VALUES (6, 'Quarterly'), (8, 'Monthly');"
                    "INSERT INTO OCRP (CrTypeCode, CrTypeName, CreditCard, DueTerms) VALUES "
                    "(5, 'B', 4, 6), (6, 'C', 9, 8);");
}

// One "code:name:card:due date" value per target payment method, ordered by code, which is what
// each case's rows string holds.
const char* kMethodRows =
    "SELECT CrTypeCode || ':' || CrTypeName || ':' || CreditCard || ':' || DueTerms FROM OCRP ORDER BY CrTypeCode";

// Traced for method 1: Zero uses card 1 (Visa) and due date 1 (Monthly), so it arrives as
// 7:Zero:9:8. A uses Master's card and Quarterly, so it arrives as 8:A:4:6. B is updated in place
// at 5 with 9:8. Method 3 adds only Zero and A and leaves B at 4:6.
const std::vector<MethodCase> kMethodCases = {
    // The removal pass keeps the method the base has too, for the write pass to replace.
    {0, "5:B:4:6", {"DPX_TRN_CCPAYMNTMETHODS_100|404|402|||C|8||"}},
    {1, "5:B:9:8,6:C:9:8,7:Zero:9:8,8:A:4:6",
     {"DPX_TRN_CCPAYMNTMETHODS_100|212|402|Zero|8||||", "DPX_TRN_CCPAYMNTMETHODS_100|213|402|B|8|B|8|6|",
      "DPX_TRN_CCPAYMNTMETHODS_100|212|402|A|6||||"}},
    {2, "5:B:9:8,6:C:9:8", {"DPX_TRN_CCPAYMNTMETHODS_100|213|402|B|8|B|8|6|"}},
    {3, "5:B:4:6,6:C:9:8,7:Zero:9:8,8:A:4:6",
     {"DPX_TRN_CCPAYMNTMETHODS_100|212|402|Zero|8||||", "DPX_TRN_CCPAYMNTMETHODS_100|212|402|A|6||||"}},
    {4, "5:B:9:8,6:C:9:8,7:Zero:9:8,8:A:4:6",
     {"DPX_TRN_CCPAYMNTMETHODS_100|212|402|Zero|8||||", "DPX_TRN_CCPAYMNTMETHODS_100|213|402|B|8|B|8|6|",
      "DPX_TRN_CCPAYMNTMETHODS_100|212|402|A|6||||"}},
};

// A fresh fixture per method, because every case must start from the seed; the removal pass and
// the updates change the target's rows.
TEST_P(MasterData, PaymentMethodsFindTheirCardAndDueDateByName) {
  for (const MethodCase& c : kMethodCases) {
    SCOPED_TRACE("method " + std::to_string(c.method));
    CopyFixture fx(GetParam());
    SeedPaymentMethods(fx);
    Copy(fx, kMethodsKey, c.method);
    EXPECT_EQ(CopyFixture::Column(*fx.target, kMethodRows), c.rows);
    EXPECT_EQ(fx.logLines(), c.lines);
  }
}

// The list shows the card and due-date names, not their codes. The base's method coded 0, 'Zero',
// does not appear even though method 1 copies it. D's due date 2 still resolves to Quarterly.
TEST_P(MasterData, PaymentMethodListShowsNamesAndHidesKeysUpToZero) {
  CopyFixture fx(GetParam());
  SeedPaymentMethods(fx);
  // A card the base lacks shows as its number, not as the previous row's card.
  CopyFixture::Exec(*fx.base, "INSERT INTO OCRP (CrTypeCode, CrTypeName, CreditCard, DueTerms) VALUES (3, 'D', 77, 2);");
  EXPECT_EQ(List(fx, kMethodsKey), (Rows{{"A", "Master's & <Card>", "Quarterly"},
                                         {"B", "Visa", "Monthly"},
                                         {"D", "77", "Quarterly"}}));
}

// --- Business partners.

// Every table a partner names, in both companies under other keys.
void SeedPartnerReferences(CopyFixture& fx) {
  // Traps for copying by code: the target's group 921 is 'Other' while the base's X is 927 there.
  // Employee 1 is Al Smith in the target but Jo Smith in the base, so a match on last name alone
  // is ambiguous. The target's _B1 is a different account.
  CopyFixture::Exec(*fx.base,
                    "INSERT INTO OCRG (GroupCode, GroupName, GroupType) VALUES (921, 'X', 'C');"
                    "INSERT INTO OCOG (GroupCode, GroupName) VALUES (1, 'Com');"
                    "INSERT INTO OCRC (CreditCard, CardName) VALUES (1, 'Visa');"
                    "INSERT INTO OCTG (GroupNum, PymntGroup) VALUES (3, 'Net 30');"
                    "INSERT INTO OPLN (ListNum, ListName) VALUES (1, 'Base''s & <list>');"
                    "INSERT INTO OSHP (TrnspCode, TrnspName) VALUES (1, 'Courier');"
                    "INSERT INTO OSLP (SlpCode, SlpName) VALUES (1, 'Ann');"
                    "INSERT INTO OTER (territryID, descript) VALUES (1, 'North');"
                    "INSERT INTO OHEM (empID, lastName, firstName) VALUES (1, 'Smith', 'Jo'), (2, 'Smith', 'Al');"
                    "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('_B1', 'Receivables', '1100');");
  CopyFixture::Exec(*fx.target,
                    "INSERT INTO OCRG (GroupCode, GroupName, GroupType) VALUES (921, 'Other', 'C'), (927, 'X', 'C');"
                    "INSERT INTO OCOG (GroupCode, GroupName) VALUES (4, 'Com');"
                    "INSERT INTO OCRC (CreditCard, CardName) VALUES (5, 'Visa');"
                    "INSERT INTO OCTG (GroupNum, PymntGroup) VALUES (7, 'Net 30');"
                    "INSERT INTO OPLN (ListNum, ListName) VALUES (2, 'Base''s & <list>');"
                    "INSERT INTO OSHP (TrnspCode, TrnspName) VALUES (2, 'Courier');"
                    "INSERT INTO OSLP (SlpCode, SlpName) VALUES (6, 'Ann');"
                    "INSERT INTO OTER (territryID, descript) VALUES (3, 'North');"
                    "INSERT INTO OHEM (empID, lastName, firstName) VALUES (1, 'Smith', 'Al'), (8, 'Smith', 'Jo');"
                    "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('_B1', 'Bank', '1000'), "
                    "('_T1', 'Receivables', '1100');");
}

// The nine columns in which C1 names another table, joined with ':' in a fixed order that the
// expected string follows.
const char* kPartnerReferences =
    "SELECT GroupCode || ':' || CommissionGroupCode || ':' || CreditCardCode || ':' || GroupNum || ':' || ListNum "
    "|| ':' || ShippingType || ':' || SalesPersonCode || ':' || Territory || ':' || DefaultTechnician FROM OCRD "
    "WHERE CardCode = 'C1'";

// Methods 1, 3 and 4 all add C1 because the target lacks it. The expected values trace the seed:
// group X→927, Com→4, Visa→5, Net 30→7, the list→2, Courier→2, Ann→6, North→3, and Jo Smith→8,
// which shows that first and last name are both matched.
TEST_P(MasterData, PartnersArriveWithTheTargetsKeysOfTheRowsTheyName) {
  for (uint8_t method : {uint8_t{1}, uint8_t{3}, uint8_t{4}}) {
    SCOPED_TRACE("method " + std::to_string(method));
    CopyFixture fx(GetParam());
    SeedPartnerReferences(fx);
    CopyFixture::Exec(*fx.base,
                      "INSERT INTO OCRD (CardCode, CardType, CardName, GroupCode, CommissionGroupCode, CreditCardCode, "
                      "GroupNum, ListNum, ShippingType, SalesPersonCode, Territory, DefaultTechnician) VALUES "
                      "('C1', 'C', 'O''Brien & <Co>', 921, 1, 1, 3, 1, 1, 1, 1, 1);");
    Copy(fx, kPartnersKey, method);
    EXPECT_EQ(CopyFixture::Column(*fx.target, kPartnerReferences), "927:4:5:7:2:2:6:3:8");
    EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_BPGENERALINFO_100|212|402|C1|O'Brien & <Co>||||"}));
  }
}

// A currency and a project are found in the target by their codes; one the
// target lacks is left out, and the partner's line names it.
TEST_P(MasterData, APartnersCurrencyAndProjectTheTargetLacksAreNamedOnItsLine) {
  // C1's USD and P1 exist in the target under the same codes and stay. C2 already exists in the
  // target, and its base GBP and P3 do not, so both are left out and the target's own USD and P1
  // stay. C3 names neither, so it gets no error text.
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "INSERT INTO OCRN (CurrCode, CurrName) VALUES ('USD', 'US Dollar'), ('GBP', 'Pound');"
                              "INSERT INTO OPRJ (PrjCode, PrjName) VALUES ('P1', 'Alpha'), ('P3', 'Base''s & <own>');"
                              "INSERT INTO OCRD (CardCode, CardType, CardName, Currency, ProjectCod) VALUES "
                              "('C1', 'C', 'Dollar', 'USD', 'P1'), ('C2', 'C', 'Pound', 'GBP', 'P3'), "
                              "('C3', 'C', 'None', NULL, NULL);");
  CopyFixture::Exec(*fx.target, "INSERT INTO OCRN (CurrCode, CurrName) VALUES ('USD', 'Dollar (US)');"
                                "INSERT INTO OPRJ (PrjCode, PrjName) VALUES ('P1', 'Old alpha');"
                                "INSERT INTO OCRD (CardCode, CardType, CardName, Currency, ProjectCod) VALUES "
                                "('C2', 'C', 'Old', 'USD', 'P1');");
  Copy(fx, kPartnersKey, 4);
  // COALESCE turns the NULL fields of C3 into empty text; concatenating with NULL would otherwise
  // make the whole value NULL.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT CardCode || ':' || COALESCE(Currency, '') || ':' || "
                                            "COALESCE(ProjectCod, '') FROM OCRD ORDER BY CardCode"),
            "C1:USD:P1,C2:USD:P1,C3::");
  EXPECT_EQ(fx.logLines(),
            (Lines{"DPX_TRN_BPGENERALINFO_100|212|402|C1|Dollar||||",
                   "DPX_TRN_BPGENERALINFO_100|213|402|C2|Pound|C2|Pound|Old|Written without Currency 'GBP': the "
                   "target has none; Written without ProjectCode 'P3': the target has none",
                   "DPX_TRN_BPGENERALINFO_100|212|402|C3|None||||"}));
}

// Customer and vendor groups share one table, and one name may stand in
// both. A partner's group is the target's group of that name and that type;
// where the target has none, or more than one, the partner is written
// without it and its line says so.
TEST_P(MasterData, APartnersGroupIsTheTargetsGroupOfTheSameNameAndType) {
  // One target group set per case, with the expected groups of C1 and V1 and the text that ends
  // C1's line.
  struct Case {
    const char* name;
    const char* targetGroups;
    std::string groups;  // CardCode:GroupCode of C1 and V1 in the target
    std::string customerError;
  };
  // The first case lists the vendor 'Retail' before the customer one, so taking the first match by
  // name alone would give C1 group 5 instead of 6. In the third case two customer groups named
  // 'Retail' (5 and 7) make the match ambiguous. V1 always finds exactly one 'S' group.
  const std::vector<Case> cases = {
      {"the vendor group first", "(5, 'Retail', 'S'), (6, 'Retail', 'C')", "C1:6,V1:5", ""},
      {"no customer group", "(5, 'Retail', 'S')", "C1:,V1:5",
       "Written without GroupCode 'Retail, C': the target has none"},
      {"two customer groups", "(5, 'Retail', 'C'), (6, 'Retail', 'S'), (7, 'Retail', 'C')", "C1:,V1:6",
       "Written without GroupCode 'Retail, C': the target has more than one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyFixture fx(GetParam());
    CopyFixture::Exec(*fx.base, "INSERT INTO OCRG (GroupCode, GroupName, GroupType) VALUES "
                                "(3, 'Retail', 'C'), (4, 'Retail', 'S');"
                                "INSERT INTO OCRD (CardCode, CardType, CardName, GroupCode) VALUES "
                                "('C1', 'C', 'Shop', 3), ('V1', 'S', 'Maker', 4);");
    CopyFixture::Exec(*fx.target,
                      std::string("INSERT INTO OCRG (GroupCode, GroupName, GroupType) VALUES ") + c.targetGroups + ";");
    Copy(fx, kPartnersKey, 4);
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT CardCode || ':' || COALESCE(GroupCode, '') FROM OCRD "
                                              "ORDER BY CardCode"),
              c.groups);
    // The error is appended as the last field of C1's fixed line; V1's line never carries one.
    EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_BPGENERALINFO_100|212|402|C1|Shop||||" + c.customerError,
                                    "DPX_TRN_BPGENERALINFO_100|212|402|V1|Maker||||"}));
  }
}

// Accounts under the four combinations of the companies' segmentation
// flags. The base's _B1 is "1100" and the target has an account of that code
// too (another one) and "1100" as _T1; the base's _B2 is "2100", which the
// target has as _T2 only.
void SeedAccounts(CopyFixture& fx) {
  CopyFixture::Exec(*fx.base, "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES "
                              "('_B1', 'Receivables', '1100'), ('_B2', 'Down payments', '2100');");
  CopyFixture::Exec(*fx.target, "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES "
                                "('_B1', 'Bank', '1000'), ('_T1', 'Receivables', '1100'), "
                                "('_T2', 'Down payments', '2100');");
}

// One case per combination of the base's and the target's segmentation flags.
struct FlagCase {
  bool base;
  bool target;
  std::string accounts;  // the target's DebitorAccount, DownPaymentClearAct and account lines
  std::string error;     // the partner's line's Error column
};

// Translated by format code where both companies use segmentation; else
// each account stands as the base has it where the target has that code,
// and is left out, named on the line, where it has not.
TEST_P(MasterData, PartnerAccountsUnderEveryCombinationOfSegmentationFlags) {
  // With the base unsegmented, _B1 stays because the target has that code, while _B2, which it
  // lacks, is named twice: once as the partner's field and once as the account line.
  const std::string unsegmentedBase =
      "Written without DownPaymentClearAct '_B2': the target has none; "
      "Written without AccountCode '_B2': the target has none";
  // Only with both flags on are accounts translated by format code (1100→_T1, 2100→_T2). With only
  // the base on, the left-out account is named by its format code '2100', not by '_B2'.
  const std::vector<FlagCase> cases = {
      {false, false, "_B1::_B1,", unsegmentedBase},
      {false, true, "_B1::_B1,", unsegmentedBase},
      {true, true, "_T1:_T2:_T1,_T2", ""},
      {true, false, "_B1::_B1,",
       "Written without DownPaymentClearAct '2100': the target names its accounts otherwise; "
       "Written without AccountCode '2100': the target names its accounts otherwise"},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(std::string("base flag ") + (c.base ? "on" : "off") + ", target flag " + (c.target ? "on" : "off"));
    CopyFixture fx(GetParam());
    SeedAccounts(fx);
    SetAccountFlag(*fx.base, c.base);
    SetAccountFlag(*fx.target, c.target);
    CopyFixture::Exec(*fx.base,
                      "INSERT INTO OCRD (CardCode, CardType, CardName, DebitorAccount, DownPaymentClearAct) "
                      "VALUES ('C1', 'C', 'P', '_B1', '_B2');"
                      "INSERT INTO CRD3 (CardCode, LineNum, AcctType, AcctCode) VALUES "
                      "('C1', 0, 'D', '_B1'), ('C1', 1, 'P', '_B2');");
    Copy(fx, kPartnersKey, 4);
    // The last part joins C1's CRD3 account codes in LineNum order. "_B1," shows that the second
    // line is still written, only without its account.
    EXPECT_EQ(CopyFixture::Column(*fx.target,
                                  "SELECT COALESCE(DebitorAccount, '') || ':' || COALESCE(DownPaymentClearAct, '') "
                                  "|| ':' || (SELECT GROUP_CONCAT(COALESCE(AcctCode, ''), ',') FROM "
                                  "(SELECT AcctCode FROM CRD3 ORDER BY LineNum)) FROM OCRD"),
              c.accounts);
    EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_BPGENERALINFO_100|212|402|C1|P||||" + c.error}));
  }
}

// The same rule for the accounts of item groups, warehouses and the
// warehouse lines of items: one account the target has under the base's
// code, one it has only under another code.
struct AccountCategoryCase {
  const char* key;
  const char* seed;     // the base's record, naming _B1 and _B2
  const char* written;  // SELECT of the two accounts in the target
  const char* line;     // the record's line up to its Error column
  const char* second;   // the field that holds _B2
};

// Three categories times four flag combinations gives twelve fixtures, each copied with method 4.
TEST_P(MasterData, AccountsOfGroupsWarehousesAndItemsStandOrAreNamedWhereOnlyTheBaseIsSegmented) {
  const std::vector<AccountCategoryCase> cases = {
      {kGroupsKey,
       "INSERT INTO OITB (ItmsGrpCod, ItmsGrpNam, InventoryAccount, CostAccount) VALUES (3, 'X', '_B1', '_B2');",
       "SELECT COALESCE(InventoryAccount, '') || ':' || COALESCE(CostAccount, '') FROM OITB",
       "DPX_TRN_ITEMGROUPS_100|212|402|3|X||||", "CostAccount"},
      {kWarehousesKey,
       "INSERT INTO OWHS (WhsCode, WhsName, StockAccount, ExpenseAccount) VALUES ('01', 'General', '_B1', '_B2');",
       "SELECT COALESCE(StockAccount, '') || ':' || COALESCE(ExpenseAccount, '') FROM OWHS",
       "DPX_TRN_WAREHOUSES_100|212|402|01|General||||", "ExpenseAccount"},
      {kItemsKey,
       "INSERT INTO OWHS (WhsCode, WhsName) VALUES ('01', 'General');"
       "INSERT INTO OITM (ItemCode, ItemName) VALUES ('I1', 'Bolt');"
       "INSERT INTO OITW (ItemCode, WhsCode, RevenuesAccount, ExpensesAccount) VALUES ('I1', '01', '_B1', '_B2');",
       "SELECT COALESCE(RevenuesAccount, '') || ':' || COALESCE(ExpensesAccount, '') FROM OITW",
       "DPX_TRN_ITEMSLEAF_100|212|402|I1|Bolt||||", "ExpensesAccount"},
  };
  for (const AccountCategoryCase& category : cases) {
    for (const bool baseFlag : {false, true})
      for (const bool targetFlag : {false, true}) {
        SCOPED_TRACE(std::string(category.key) + ", base flag " + (baseFlag ? "on" : "off") + ", target flag " +
                     (targetFlag ? "on" : "off"));
        CopyFixture fx(GetParam());
        SeedAccounts(fx);
        // Item warehouse lines name warehouse '01', so the target gets it too and only the
        // accounts differ between runs. The test compares pointers, which holds because each case
        // stores the kItemsKey constant itself.
        if (category.key == kItemsKey) CopyFixture::Exec(*fx.target, "INSERT INTO OWHS (WhsCode, WhsName) VALUES ('01', 'General');");
        SetAccountFlag(*fx.base, baseFlag);
        SetAccountFlag(*fx.target, targetFlag);
        CopyFixture::Exec(*fx.base, category.seed);
        Copy(fx, category.key, 4);
        // Only the both-on case translates. Otherwise the first account stands as _B1 and the
        // second is left empty.
        const bool translated = baseFlag && targetFlag;
        EXPECT_EQ(CopyFixture::Column(*fx.target, category.written), translated ? "_T1:_T2" : "_B1:");
        std::string error;
        // For example, the item groups with only the base on give "Written without CostAccount
        // '2100': the target names its accounts otherwise"; with the base off, '_B2' with "the
        // target has none".
        if (!translated)
          error = std::string("Written without ") + category.second + " '" + (baseFlag ? "2100" : "_B2") +
                  "': " + (baseFlag ? "the target names its accounts otherwise" : "the target has none");
        EXPECT_EQ(fx.logLines(), (Lines{category.line + error}));
      }
  }
}

// Indicator codes and 1099 forms: by name under every method but the removal pass, never logged.
struct RowsCase {
  uint8_t method;
  std::string indicators;
  std::string forms;
};

TEST_P(MasterData, IndicatorCodesAndFormsAreWrittenByNameAndNeverLogged) {
  // Method 0 leaves both tables as the target had them. Every other method finds Export at 5 by
  // name, adds 'Domestic & <EU>' as 10 although its base code 5 is the target's Export code, and
  // adds O'Reilly's form as 7. Method 2 adds these rows as well.
  const std::vector<RowsCase> cases = {
      {0, "5:Export,9:Target", "6:1099-MISC"},
      {1, "5:Export,9:Target,10:Domestic & <EU>", "6:1099-MISC,7:O'Reilly's 1099"},
      {2, "5:Export,9:Target,10:Domestic & <EU>", "6:1099-MISC,7:O'Reilly's 1099"},
      {3, "5:Export,9:Target,10:Domestic & <EU>", "6:1099-MISC,7:O'Reilly's 1099"},
      {4, "5:Export,9:Target,10:Domestic & <EU>", "6:1099-MISC,7:O'Reilly's 1099"},
  };
  for (const RowsCase& c : cases) {
    SCOPED_TRACE("method " + std::to_string(c.method));
    CopyFixture fx(GetParam());
    CopyFixture::Exec(*fx.base,
                      "INSERT INTO OIDC (Code, Name) VALUES (1, 'Export'), (5, 'Domestic & <EU>');"
                      "INSERT INTO OTNN (FormCode, Form1099) VALUES (1, '1099-MISC'), (2, 'O''Reilly''s 1099');"
                      "INSERT INTO OCRD (CardCode, CardType, CardName) VALUES ('C1', 'C', 'P');");
    CopyFixture::Exec(*fx.target,
                      "INSERT INTO OIDC (Code, Name) VALUES (5, 'Export'), (9, 'Target');"
                      "INSERT INTO OTNN (FormCode, Form1099) VALUES (6, '1099-MISC');"
                      "INSERT INTO OCRD (CardCode, CardType, CardName) VALUES ('C1', 'C', 'Old');");
    Copy(fx, kPartnersKey, c.method);
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code || ':' || Name FROM OIDC ORDER BY Code"), c.indicators);
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT FormCode || ':' || Form1099 FROM OTNN ORDER BY FormCode"),
              c.forms);
    // Only the partner has a line (none under method 3, which leaves it alone,
    // nor in the removal pass, which keeps a partner the base has too for the
    // write pass to replace); the rows have none.
    const Lines lines = fx.logLines();
    // Under methods 1, 2 and 4 the single line is C1's update, because the target already has C1.
    ASSERT_EQ(lines.size(), c.method == 3 || c.method == 0 ? 0u : 1u);
    // Whatever lines there are, each must be C1's; a line for an indicator or form row would fail
    // here.
    for (const std::string& line : lines) EXPECT_NE(line.find("|C1|"), std::string::npos) << line;
  }
}

// Rows written without lines of their own are never refused in silence: a
// refused indicator code gets a "403" line naming it, and the others stay
// without lines.
TEST_P(MasterData, ARefusedIndicatorCodeHasALineOfItsOwn) {
  // The base's Domestic code 5 collides with the target's Export code 5, and the injected fault
  // hits only the statement that writes Domestic.
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base,
                    "INSERT INTO OIDC (Code, Name) VALUES (1, 'Export'), (5, 'Domestic & <EU>');"
                    "INSERT INTO OCRD (CardCode, CardType, CardName) VALUES ('C1', 'C', 'P');");
  CopyFixture::Exec(*fx.target, "INSERT INTO OIDC (Code, Name) VALUES (5, 'Export');");
  // The first statement naming the row looks it up in the target; the second writes it.
  fx.target->InjectSqlFault("Domestic", 2, "The disk is full");
  Copy(fx, kPartnersKey, 4);
  // Export was matched by name, and the refused Domestic is absent, so the target keeps only its
  // own row.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code || ':' || Name FROM OIDC ORDER BY Code"), "5:Export");
  const Lines lines = fx.logLines();
  ASSERT_EQ(lines.size(), 2u);
  // rfind with position 0 tests for a prefix, since the text after the fields carries the fault's
  // message.
  EXPECT_EQ(lines[0].rfind("DPX_TRN_BPGENERALINFO_100|212|403|5|Domestic & <EU>||||", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("The disk is full"), std::string::npos) << lines[0];
  // The refusal does not stop the partner, which is still written after it.
  EXPECT_EQ(lines[1], "DPX_TRN_BPGENERALINFO_100|212|402|C1|P||||");
}

// The base's O'Reilly form (1) must be found as the target's 4 through a name with two quotes.
// 'Other' then gets the next code, 5, and both partners are written after the forms.
TEST_P(MasterData, AFormWithAnApostropheIsFoundAndThePartnersAfterItAreWritten) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base,
                    "INSERT INTO OTNN (FormCode, Form1099) VALUES (1, 'O''Reilly''s 1099'), (2, 'Other');"
                    "INSERT INTO OCRD (CardCode, CardType, CardName) VALUES ('C1', 'C', 'P'), ('C2', 'S', 'Q');");
  CopyFixture::Exec(*fx.target, "INSERT INTO OTNN (FormCode, Form1099) VALUES (4, 'O''Reilly''s 1099');");
  Copy(fx, kPartnersKey, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT FormCode || ':' || Form1099 FROM OTNN ORDER BY FormCode"),
            "4:O'Reilly's 1099,5:Other");
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT CardCode FROM OCRD ORDER BY CardCode"), "C1,C2");
}

// A sorts before its parent P, yet P is written first and logged first, so A's FatherCard names a
// row that already exists.
TEST_P(MasterData, AParentIsAddedBeforeTheChildThatSortsFirst) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base,
                    "INSERT INTO OCRD (CardCode, CardType, CardName, FatherCard) VALUES "
                    "('A', 'C', 'Child', 'P'), ('P', 'C', 'Parent', NULL);");
  Copy(fx, kPartnersKey, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT CardCode || ':' || COALESCE(FatherCard, '') FROM OCRD "
                                            "ORDER BY CardCode"),
            "A:P,P:");
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_BPGENERALINFO_100|212|402|P|Parent||||",
                                  "DPX_TRN_BPGENERALINFO_100|212|402|A|Child||||"}));
}

// A three-level chain whose codes sort against it: Z is the top, A its
// child, B A's child. However the records come (the key query's order, picks
// that tick the child first, stored records in any order), parents are
// written first.
TEST_P(MasterData, PartnersAreWrittenParentsFirstAlongTheirChain) {
  // The picks stay empty for the whole-category and stored orders. In the picked order, B is
  // requested before A and Z, and in the stored order the three records read are reversed before
  // Write. Each order runs under methods 3 and 4.
  enum class Order { kWholeCategory, kChildTickedFirst, kStoredChildFirst };
  for (const Order order : {Order::kWholeCategory, Order::kChildTickedFirst, Order::kStoredChildFirst})
    for (const uint8_t method : {uint8_t{3}, uint8_t{4}}) {
      SCOPED_TRACE("order " + std::to_string(static_cast<int>(order)) + ", method " + std::to_string(method));
      CopyFixture fx(GetParam());
      CopyFixture::Exec(*fx.base, "INSERT INTO OCRD (CardCode, CardType, CardName, FatherCard) VALUES "
                                  "('B', 'C', 'Grandchild', 'A'), ('A', 'C', 'Child', 'Z'), ('Z', 'C', 'Top', NULL);");
      RegisterCategoryClasses();
      std::vector<DPX_DetailRecord> picks;
      if (order == Order::kChildTickedFirst)
        for (const char* code : {"B", "A", "Z"}) {
          picks.emplace_back();
          // Each pick is a detail record that carries only the CardCode key.
          picks.back().addKeyValue("CardCode", dpx::Variant(std::string(code)));
        }
      std::vector<DPX_OperationArgs> blocks;
      DPX_CategoryFactory(&fx.context).createManager(kPartnersKey)->readFromDB(blocks, picks);
      // All three partners come in one block, whether picked or read whole, which the reversal
      // relies on.
      ASSERT_EQ(blocks.size(), 1u);
      ASSERT_EQ(blocks[0].dataItems.size(), 3u);
      if (order == Order::kStoredChildFirst) std::reverse(blocks[0].dataItems.begin(), blocks[0].dataItems.end());
      Write(fx, kPartnersKey, blocks, method);
      EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT CardCode || ':' || COALESCE(FatherCard, '') FROM OCRD "
                                                "ORDER BY CardCode"),
                "A:Z,B:A,Z:");
      // The log shows Z, A, B whatever the input order, so the writer orders by the chain and not
      // by code or input.
      EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_BPGENERALINFO_100|212|402|Z|Top||||",
                                      "DPX_TRN_BPGENERALINFO_100|212|402|A|Child||||",
                                      "DPX_TRN_BPGENERALINFO_100|212|402|B|Grandchild||||"}));
    }
}

// A child picked without its parent, which the target lacks too, is the
// one record the host refuses.
TEST_P(MasterData, AChildWhoseParentNeitherTravelsNorIsInTheTargetIsRefused) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "INSERT INTO OCRD (CardCode, CardType, CardName, FatherCard) VALUES "
                              "('A', 'C', 'Child', 'P'), ('P', 'C', 'Parent', NULL), ('C', 'C', 'Other', NULL);");
  RegisterCategoryClasses();
  // Only A and C are picked, so A travels without its parent P, which the target also lacks.
  std::vector<DPX_DetailRecord> picks(2);
  picks[0].addKeyValue("CardCode", dpx::Variant(std::string("A")));
  picks[1].addKeyValue("CardCode", dpx::Variant(std::string("C")));
  std::vector<DPX_OperationArgs> blocks;
  DPX_CategoryFactory(&fx.context).createManager(kPartnersKey)->readFromDB(blocks, picks);
  Write(fx, kPartnersKey, blocks, 4);
  // Only C reaches the target; A is refused and not written without its parent.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT CardCode FROM OCRD ORDER BY CardCode"), "C");
  const Lines lines = fx.logLines();
  // C, which has no parent, comes first.
  EXPECT_EQ(lines, (Lines{"DPX_TRN_BPGENERALINFO_100|212|402|C|Other||||",
                          "DPX_TRN_BPGENERALINFO_100|212|403|A|Child||||Business Partner 'A' refers to "
                          "OCRD.CardCode = 'P', which does not exist"}));
}

TEST_P(MasterData, ARefusedPartnerIsLoggedAndTheNextOneIsWritten) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "INSERT INTO OCRD (CardCode, CardType, CardName) VALUES "
                              "('C1', 'C', 'One'), ('C2', 'C', 'Two'), ('C3', 'C', 'Three');");
  // The injected fault makes the host refuse C2, and its message becomes the end of C2's line.
  fx.target->InjectFault("Add:2", 2, -99, "Refused by the test");
  Copy(fx, kPartnersKey, 4);
  // C3 is written after the refusal, so one refused record does not end the copy.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT CardCode FROM OCRD ORDER BY CardCode"), "C1,C3");
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_BPGENERALINFO_100|212|402|C1|One||||",
                                  "DPX_TRN_BPGENERALINFO_100|212|403|C2|Two||||Refused by the test",
                                  "DPX_TRN_BPGENERALINFO_100|212|402|C3|Three||||"}));
}

using dpx::test::StoredBlocks;

TEST_P(MasterData, CardTypesShowAsCustomerVendorOrLead) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base,
                    "INSERT INTO OCRG (GroupCode, GroupName, GroupType) VALUES (921, 'O''Neil & <X>', 'C');"
                    "INSERT INTO OCTG (GroupNum, PymntGroup) VALUES (3, 'Net 30');"
                    "INSERT INTO OPLN (ListNum, ListName) VALUES (1, 'Retail');"
                    "INSERT INTO OIDC (Code, Name) VALUES (1, 'Export');"
                    "INSERT INTO OCRD (CardCode, CardType, CardName, GroupCode, GroupNum, ListNum) VALUES "
                    "('C', 'C', 'Cust', 921, 3, 1), ('L', 'L', 'Lead', NULL, NULL, NULL), "
                    "('S', 'S', 'Supp', 42, NULL, NULL);");
  // Columns used: 1 the type, 4 the group's name, 6 the payment terms, 7 the price list.
  const Rows listed = List(fx, kPartnersKey);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0][1], "Customer");
  EXPECT_EQ(listed[0][4], "O'Neil & <X>");
  EXPECT_EQ(listed[0][6], "Net 30");
  EXPECT_EQ(listed[0][7], "Retail");
  EXPECT_EQ(listed[1][1], "Lead");
  EXPECT_EQ(listed[1][4], "");
  EXPECT_EQ(listed[2][1], "Vendor");
  // Lead L has no group and shows an empty cell.
  EXPECT_EQ(listed[2][4], "42");  // a group the base lacks shows as its code

  // From a file the types come as the host's names; the partners' block is the last.
  std::vector<DPX_OperationArgs> blocks = Read(fx, kPartnersKey);
  // Two blocks come back for the partners' key, and the partners are the second.
  ASSERT_EQ(blocks.size(), 2u);
  // A reference, so the replace below edits the block's stored XML in place before StoredBlocks
  // wraps the blocks.
  std::string& third = blocks[1].dataItems[2].xml;
  const std::string supplier = "<CardType>cSupplier</CardType>";
  ASSERT_NE(third.find(supplier), std::string::npos) << third;
  // Only the third partner's type changes, from cSupplier to cOther, to show how a type read from
  // a file is listed.
  third.replace(third.find(supplier), supplier.size(), "<CardType>cOther</CardType>");
  StoredBlocks file(blocks);
  DPX_BPGeneralManager manager(&fx.context, kPartnersKey);
  const Rows stored = manager.readFromFile(&file)->getListRows();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0][1], "Customer");
  EXPECT_EQ(stored[1][1], "Lead");
  // A type read from the file that is neither customer nor supplier, here cOther, lists as Lead.
  EXPECT_EQ(stored[2][1], "Lead");
}

// --- Item groups: found by name; the history of a group goes only with the
// group, which the removal pass removes when the base has none of its name.

struct GroupCase {
  // The fields are the copy method, the target's groups as "code:name:cycle", the count of AITB
  // history rows left, and the expected log lines.
  uint8_t method;
  std::string groups;
  size_t historyRows;
  Lines lines;
};

// The base's X uses cycle Weekly (1), which is the target's 4, while the target's 1 is Daily.
// Method 0 removes T and one history row, leaving one. Methods 1, 2 and 4 update X to cycle 4 at
// code 7. Method 3 changes nothing and logs nothing.
TEST_P(MasterData, ItemGroupsByNameAndTheirHistoryOnlyByTheRemovalPass) {
  const std::vector<GroupCase> cases = {
      {0, "7:X:", 1, {"DPX_TRN_ITEMGROUPS_100|404|402|||8|T||"}},
      {1, "7:X:4,8:T:", 2, {"DPX_TRN_ITEMGROUPS_100|213|402|3|X|7|X|X|"}},
      {2, "7:X:4,8:T:", 2, {"DPX_TRN_ITEMGROUPS_100|213|402|3|X|7|X|X|"}},
      {3, "7:X:,8:T:", 2, {}},
      {4, "7:X:4,8:T:", 2, {"DPX_TRN_ITEMGROUPS_100|213|402|3|X|7|X|X|"}},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE("method " + std::to_string(c.method));
    CopyFixture fx(GetParam());
    CopyFixture::Exec(*fx.base, "INSERT INTO OCYC (Code, Name) VALUES (1, 'Weekly');"
                                "INSERT INTO OITB (ItmsGrpCod, ItmsGrpNam, CycleCode) VALUES (3, 'X', 1);");
    CopyFixture::Exec(*fx.target, "INSERT INTO OCYC (Code, Name) VALUES (1, 'Daily'), (4, 'Weekly');"
                                  "INSERT INTO OITB (ItmsGrpCod, ItmsGrpNam) VALUES (7, 'X'), (8, 'T');"
                                  "INSERT INTO AITB (ItmsGrpCod, LogInstanc, ItmsGrpNam) VALUES (7, 1, 'X'), (8, 1, 'T');");
    Copy(fx, kGroupsKey, c.method);
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT ItmsGrpCod || ':' || ItmsGrpNam || ':' || "
                                              "COALESCE(CycleCode, '') FROM OITB ORDER BY ItmsGrpCod"),
              c.groups);
    // Counting rows instead of comparing them shows that history goes only when its group is
    // removed.
    EXPECT_EQ(CopyFixture::Rows(*fx.target, "SELECT * FROM AITB").size(), c.historyRows);
    EXPECT_EQ(fx.logLines(), c.lines);
  }
}

// A group the host will not remove (an item or a discount group still names
// it) stays with its history; the group the base has too stays for the write
// pass to replace. A discount group of another kind with the same key names
// something else.
TEST_P(MasterData, ReplaceAllKeepsTheHistoryOfAGroupTheHostKeeps) {
  // Each namer ties group 8 to another record. In OSPG only the row of ObjType '52' names group 8,
  // which is why the message counts one record.
  const struct {
    const char* namer;
    const char* why;
  } cases[] = {
      {"INSERT INTO OITM (ItemCode, ItemName, ItmsGrpCod) VALUES ('I1', 'Bolt', 8);",
       "Item Group '8' cannot be removed: 1 record(s) of OITM (Item) still refer to it in ItmsGrpCod"},
      {"INSERT INTO OSPG (CardCode, ObjType, ObjKey, Discount) VALUES ('C1', '52', '8', 1), ('C1', '43', '7', 2), "
       "('C1', '8', '7', 3);",
       "Item Group '8' cannot be removed: 1 record(s) of OSPG (Discount Group) still refer to it in ObjKey"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.namer);
    CopyFixture fx(GetParam());
    CopyFixture::Exec(*fx.base, "INSERT INTO OITB (ItmsGrpCod, ItmsGrpNam) VALUES (3, 'X');");
    CopyFixture::Exec(*fx.target, std::string("INSERT INTO OITB (ItmsGrpCod, ItmsGrpNam) VALUES (7, 'X'), (8, 'T');"
                                              "INSERT INTO AITB (ItmsGrpCod, LogInstanc, ItmsGrpNam) VALUES "
                                              "(7, 1, 'X'), (8, 1, 'T'), (8, 2, 'T & <old>');") +
                                      c.namer);
    // Method 0 alone, the removal pass, which tries to remove T because the base has no group of
    // that name.
    Copy(fx, kGroupsKey, 0);
    // Both groups stay: X because the base has it too, and T because the host refused to remove
    // it.
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT ItmsGrpCod || ':' || ItmsGrpNam FROM OITB ORDER BY ItmsGrpCod"),
              "7:X,8:T");
    // Both of group 8's history rows stay along with 7's, since its removal failed.
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT ItmsGrpCod || ':' || LogInstanc || ':' || ItmsGrpNam FROM AITB "
                                              "ORDER BY ItmsGrpCod, LogInstanc"),
              "7:1:X,8:1:T,8:2:T & <old>");
    const Lines lines = fx.logLines();
    ASSERT_EQ(lines.size(), 1u);
    // The line begins with the removal fields and the refused group's 8|T; the reason follows and
    // is checked by substring.
    EXPECT_EQ(lines[0].rfind("DPX_TRN_ITEMGROUPS_100|404|403|||8|T||", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
  }
}

// --- Warehouses: the locations of a matching name are updated first, none added, none logged.

TEST_P(MasterData, LocationsOfAMatchingNameAreUpdatedNoneAddedNoneLogged) {
  // The target has no location of that name: the warehouse goes without one, and says so.
  const std::string kYardWithoutLocation =
      "DPX_TRN_WAREHOUSES_100|212|402|02|Yard||||Written without Location 'Base's & <Yard>': the target has none";
  // Method 1 is not run. The Yard location exists only in the base, and 'Main Hall' is 1 in the
  // base but 3 in the target.
  for (uint8_t method : {uint8_t{0}, uint8_t{2}, uint8_t{3}, uint8_t{4}}) {
    SCOPED_TRACE("method " + std::to_string(method));
    CopyFixture fx(GetParam());
    CopyFixture::Exec(*fx.base,
                      "INSERT INTO OLCT (Code, Location) VALUES (1, 'Main Hall'), (2, 'Base''s & <Yard>');"
                      "INSERT INTO OWHS (WhsCode, WhsName, Location) VALUES ('01', 'General', 1), ('02', 'Yard', 2);");
    CopyFixture::Exec(*fx.target,
                      "INSERT INTO OLCT (Code, Location) VALUES (3, 'Main Hall'), (4, 'Target''s');"
                      "INSERT INTO OWHS (WhsCode, WhsName, Location) VALUES ('01', 'Old', 4);");
    Copy(fx, kWarehousesKey, method);
    // The locations table is identical after every method, so locations are never added.
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code || ':' || Location FROM OLCT ORDER BY Code"),
              "3:Main Hall,4:Target's");
    const std::string warehouses = CopyFixture::Column(
        *fx.target, "SELECT WhsCode || ':' || WhsName || ':' || COALESCE(Location, '') FROM OWHS ORDER BY WhsCode");
    const Lines lines = fx.logLines();
    // default covers only method 4, since the loop runs 0, 2, 3 and 4.
    switch (method) {
      case 0:
        // The removal pass keeps the warehouse the base has too, for the write pass to replace.
        EXPECT_EQ(warehouses, "01:Old:4");
        EXPECT_EQ(lines, Lines{});
        break;
      case 2:
        // Method 2 updates warehouse 01 to General with location 3, found by name, and does not
        // add 02.
        EXPECT_EQ(warehouses, "01:General:3");
        EXPECT_EQ(lines, (Lines{"DPX_TRN_WAREHOUSES_100|213|402|01|General|01|General|Old|"}));
        break;
      case 3:
        // Method 3 adds 02 without a location and leaves 01 as it was.
        EXPECT_EQ(warehouses, "01:Old:4,02:Yard:");
        EXPECT_EQ(lines, (Lines{kYardWithoutLocation}));
        break;
      default:
        EXPECT_EQ(warehouses, "01:General:3,02:Yard:");
        EXPECT_EQ(lines, (Lines{"DPX_TRN_WAREHOUSES_100|213|402|01|General|01|General|Old|",
                                kYardWithoutLocation}));
        break;
    }
  }
}

// Column 2 is the location: its name when the base has it, its code (9) when the base does not,
// and empty for NULL.
TEST_P(MasterData, WarehouseListShowsTheLocationsNameOrItsCode) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base,
                    "INSERT INTO OLCT (Code, Location) VALUES (1, 'Main Hall');"
                    "INSERT INTO OWHS (WhsCode, WhsName, Location) VALUES "
                    "('01', 'General', 1), ('02', 'Lost', 9), ('03', 'None', NULL);");
  const Rows listed = List(fx, kWarehousesKey);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0][2], "Main Hall");
  EXPECT_EQ(listed[1][2], "9");
  EXPECT_EQ(listed[2][2], "");
}

// --- Items.

TEST_P(MasterData, ItemListShowsTypesGroupsAndManufacturersNeverAPreviousName) {
  // Traced: item type 0 lists as Item, 1 as Labor and 5 as Travel. Group 55 and manufacturer 66
  // are missing from the base and show as their codes, never as the name of the row before.
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base,
                    "INSERT INTO OITB (ItmsGrpCod, ItmsGrpNam) VALUES (100, 'Items & <Parts>');"
                    "INSERT INTO OMRC (FirmCode, FirmName) VALUES (1, 'Acme''s');"
                    "INSERT INTO OITM (ItemCode, ItemType, ItemName, ItmsGrpCod, FirmCode) VALUES "
                    "('I1', 0, 'Bolt', 100, 1), ('I2', 1, 'Hour', 55, 66), ('I3', 5, 'Trip', NULL, NULL);");
  const Rows listed = List(fx, kItemsKey);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ((std::vector<std::string>{listed[0][1], listed[0][4], listed[0][5]}),
            (std::vector<std::string>{"Item", "Items & <Parts>", "Acme's"}));
  EXPECT_EQ((std::vector<std::string>{listed[1][1], listed[1][4], listed[1][5]}),
            (std::vector<std::string>{"Labor", "55", "66"}));
  EXPECT_EQ((std::vector<std::string>{listed[2][1], listed[2][4], listed[2][5]}),
            (std::vector<std::string>{"Travel", "", ""}));
}

// Both flags are on, so the account translates by format code 4000 to _T3. The group goes by name
// to 107, not the target's 100 'Other'; unit m goes to 4; and the cycle Weekly goes to 3 in both
// OITM and ITM5.
TEST_P(MasterData, ItemsArriveWithTheTargetsGroupUnitsCycleAndAccounts) {
  CopyFixture fx(GetParam());
  SetAccountFlag(*fx.base, true);
  SetAccountFlag(*fx.target, true);
  CopyFixture::Exec(*fx.base,
                    "INSERT INTO OITB (ItmsGrpCod, ItmsGrpNam) VALUES (100, 'Tools');"
                    "INSERT INTO OLGT (UnitCode, UnitName) VALUES (1, 'm');"
                    "INSERT INTO OCYC (Code, Name) VALUES (1, 'Weekly');"
                    "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('_B3', 'Revenue', '4000');"
                    "INSERT INTO OWHS (WhsCode, WhsName) VALUES ('01', 'General');"
                    "INSERT INTO OITM (ItemCode, ItemType, ItemName, ItmsGrpCod, SalesHeightUnit, OrderIntervals) "
                    "VALUES ('I1', 0, 'Bolt', 100, 1, 1);"
                    "INSERT INTO ITM5 (ItemCode, LineNum, CycleCode) VALUES ('I1', 0, 1);"
                    "INSERT INTO OITW (ItemCode, WhsCode, RevenuesAccount) VALUES ('I1', '01', '_B3');");
  CopyFixture::Exec(*fx.target,
                    "INSERT INTO OITB (ItmsGrpCod, ItmsGrpNam) VALUES (100, 'Other'), (107, 'Tools');"
                    "INSERT INTO OLGT (UnitCode, UnitName) VALUES (4, 'm');"
                    "INSERT INTO OCYC (Code, Name) VALUES (3, 'Weekly');"
                    "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('_T3', 'Revenue', '4000');"
                    "INSERT INTO OWHS (WhsCode, WhsName) VALUES ('01', 'General');");
  Copy(fx, kItemsKey, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT ItmsGrpCod || ':' || SalesHeightUnit || ':' || OrderIntervals "
                                            "FROM OITM"),
            "107:4:3");
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT CycleCode FROM ITM5"), "3");
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT RevenuesAccount FROM OITW"), "_T3");
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_ITEMSLEAF_100|212|402|I1|Bolt||||"}));
}

// One instance per entry of kServerTypes, each named ServerType followed by its number.
INSTANTIATE_TEST_SUITE_P(MasterDataCopy, MasterData, ::testing::ValuesIn(dpx::test::kServerTypes),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "ServerType" + std::to_string(info.param);
                         });

}  // namespace
