// The chart-of-accounts and finance categories of the business-object family
// that differ only in their lists: credit cards, budgets and segment codes.
#include <utility>

#include "categories/finance/finance_category_tables.h"

namespace {

// Credit cards (table OCRC, business object 36) are found in the target by
// their name; a card's G/L account travels by its format code when the
// charts name accounts so.
DPX_ObjectCategoryRow CreditCards() {
  DPX_ObjectCategoryDefinition d{36, "OCRC", "", "CreditCardName", "CardName", ""};
  d.references = {DPX_AccountReference("GLAccount")};
  d.keyColumns = {"CreditCard"};
  d.keyProperties = {"CreditCardName"};
  d.columns = {"CardName", "Phone", "CompanyId"};
  d.properties = {"CreditCardName", "Telephone", "CompanyID"};
  d.columnFlags = {1, 1, 1};
  d.listProperties = {"CreditCardName", "CompanyID"};
  return {"DPX_TRN_CREDITCARDS_100", "DPX_CreditCardsManager", std::move(d)};
}

// A table a budget names, found in the target by its name.
DPX_DependentBlock NamedObjects(const char* table, int32_t objectType, const char* keyColumn, const char* property,
                                const char* column) {
  DPX_DependentBlock block;
  block.table = table;
  block.objectType = objectType;
  block.keyColumns = {keyColumn};
  block.listColumns = {property, property};
  block.matchProperty = property;
  block.matchColumn = column;
  block.fixedMethod = 4;
  return block;
}

// Budgets (table OBGT, business object 77) with the budget scenarios (OBGS,
// 91) and distribution methods (OBGD, 78) they name. Scenarios and methods
// travel whole, found in the target by their names and written first without
// copy-log lines, whatever the copy method; a budget names its scenario and
// method by their names, its account as every record names an account, and
// is found in the target by its scenario and account. Its lines name it as
// the record list shows it: its scenario's and its account's names. The
// removal pass removes budgets only.
DPX_ObjectCategoryRow Budgets() {
  DPX_ObjectCategoryDefinition d{77, "OBGT", "", "", "", ""};
  d.matchProperties = {"BudgetScenario", "AccountCode"};
  d.matchColumns = {"Instance", "AcctCode", "BgdCode"};
  // A budget is its scenario's and its account's: the scenario travels by
  // its name, the account as the user knows it (its format code where both
  // charts name accounts so, else its code), never by a name two accounts
  // may share. A budget whose scenario or account the target lacks (or holds
  // more than one of) is not written, and its line names which. The method
  // may go without.
  d.references = {{"AccountCode", "", "OACT", "AcctCode", {"FormatCode"}, 0, DPX_ReferenceCondition::kRequiredAccount,
                   "account"},
                  {"BudgetScenario", "", "OBGS", "AbsId", {"Name"}, 2, DPX_ReferenceCondition::kRequired,
                   "budget scenario"},
                  {"DivisionCode", "", "OBGD", "BgdCode", {"BgdName"}, 2}};
  d.dependents = {NamedObjects("OBGS", 91, "AbsId", "Name", "Name"),
                  NamedObjects("OBGD", 78, "BgdCode", "Description", "BgdName")};
  d.listTexts = {DPX_ListText::Lookup(0, "OBGS", "AbsId", "Name"), DPX_ListText::Lookup(1, "OACT", "AcctCode", "AcctName"),
                 DPX_ListText::ObjectName(2, 78, "Description")};
  d.keyColumns = {"AbsId"};
  d.keyProperties = {"BudgetScenario", "AccountCode"};
  d.columns = {"Instance", "AcctCode", "BgdCode"};
  d.properties = {"BudgetScenario", "AccountCode", "DivisionCode"};
  d.columnFlags = {0, 0, 0};
  d.listProperties = {"BudgetScenario", "AccountCode"};
  return {"DPX_TRN_BUDGET_100", "DPX_BudgetManager", std::move(d)};
}

// Segment codes (table OASC, business object 143) are found in the target by
// their segment's number and their code; the record list shows the segment's
// name in place of its number. A code keeps its segment number.
DPX_ObjectCategoryRow SegmentCodes() {
  DPX_ObjectCategoryDefinition d{143, "OASC", "", "", "", ""};
  d.matchProperties = {"SegmentID", "Code"};
  d.matchColumns = {"SegmentId", "Code"};
  d.listTexts = {DPX_ListText::ObjectName(0, 142, "Name")};
  d.keyColumns = {"SegmentId", "Code"};
  d.keyProperties = {"SegmentID", "Code"};
  d.columns = {"SegmentId", "Code", "Name", "ShortName"};
  d.properties = {"SegmentID", "Code", "Name", "ShortName"};
  d.columnFlags = {0, 0, 1, 1};
  d.listProperties = {"SegmentID", "Code"};
  return {"DPX_TRN_SEGMENTCODES_100", "DPX_SegmentCodesManager", std::move(d)};
}

}  // namespace

const std::vector<DPX_ObjectCategoryRow>& FinanceObjectCategories() {
  static const std::vector<DPX_ObjectCategoryRow> rows = {CreditCards(), Budgets(), SegmentCodes()};
  return rows;
}

void RegisterFinanceObjectCategories() { RegisterDefinitionRows<DPX_ObjectCategory>(FinanceObjectCategories()); }
