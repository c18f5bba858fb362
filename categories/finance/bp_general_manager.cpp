// Business partners: the business-object family with two tables of rows first.
#include "categories/finance/bp_general_manager.h"

#include "categories/key_by_name.h"

namespace {

// Builds a dependent block for a code-and-name table. The one key column is the code, the record
// list shows code and name, and rows are matched by the name column. Every block made here has
// fixedMethod 4 and carries the counter object type it is given.
DPX_DependentBlock NamedRows(const char* table, const char* keyColumn, const char* nameColumn, int32_t counter) {
  DPX_DependentBlock rows;
  rows.table = table;
  rows.keyColumns = {keyColumn};
  rows.listColumns = {keyColumn, nameColumn};
  rows.matchColumn = nameColumn;
  rows.fixedMethod = 4;
  rows.counterObjectType = counter;
  return rows;
}

DPX_ObjectCategoryDefinition Definition() {
  // Partners are read ordered by FatherCard, then ChannlBP, while the list query takes every
  // partner code unordered. FatherCard is also set as the parent column and property.
  DPX_ObjectCategoryDefinition d{2, "OCRD", "SELECT CardCode FROM OCRD ORDER BY FatherCard, ChannlBP", "CardCode",
                                 "CardCode", ""};
  d.listQuery = "SELECT CardCode FROM OCRD";
  d.parentColumn = "FatherCard";
  d.parentProperty = "FatherCard";
  // Customer and vendor groups share one table, and a name may stand in
  // both: a group is the one of that name and that type.
  d.references = {{"GroupCode", "", "OCRG", "GroupCode", {"GroupName", "GroupType"}, 2,
                   DPX_ReferenceCondition::kAlways, "group"},
                  {"CommissionGroupCode", "", "OCOG", "GroupCode", {"GroupName"}},
                  {"CreditCardCode", "", "OCRC", "CreditCard", {"CardName"}},
                  {"PayTermsGrpCode", "", "OCTG", "GroupNum", {"PymntGroup"}},
                  {"PriceListNum", "", "OPLN", "ListNum", {"ListName"}},
                  {"ShippingType", "", "OSHP", "TrnspCode", {"TrnspName"}},
                  {"SalesPersonCode", "", "OSLP", "SlpCode", {"SlpName"}},
                  {"Territory", "", "OTER", "territryID", {"descript"}},
                  {"DefaultTechnician", "", "OHEM", "empID", {"lastName", "firstName"}},
                  // A currency or a project is the same code in every company, if the company has it.
                  {"Currency", "", "OCRN", "CurrCode", {"CurrCode"}, 0},
                  {"ProjectCode", "", "OPRJ", "PrjCode", {"PrjCode"}, 0},
                  DPX_AccountReference("DebitorAccount"),
                  DPX_AccountReference("DownPaymentClearAct"),
                  // Translated like the partner's own accounts.
                  DPX_AccountReference("AccountCode", "BPAccountReceivablePayble")};
  // Two dependent code-and-name tables. OIDC is keyed by Code and matched by Name, with counter
  // 138. OTNN is keyed by FormCode and matched by Form1099, with counter 145. mapReferences walks
  // this same list.
  d.dependents = {NamedRows("OIDC", "Code", "Name", 138), NamedRows("OTNN", "FormCode", "Form1099", 145)};
  // Customer, Vendor, Lead.
  d.listTexts = {DPX_ListText::StringTable(1, {{{"0", "cCustomer"}, 10}, {{"1", "cSupplier"}, 11}}, 12),
                 DPX_ListText::Lookup(4, "OCRG", "GroupCode", "GroupName"),
                 DPX_ListText::Lookup(6, "OCTG", "GroupNum", "PymntGroup"),
                 DPX_ListText::Lookup(7, "OPLN", "ListNum", "ListName")};
  return d;
}

}  // namespace

DPX_BPGeneralManager::DPX_BPGeneralManager(DPX_ConnectionContext* context, const std::string& categoryKey)
    : DPX_ObjectCategory(context, categoryKey, Definition()) {
  m_keyColumns = {"CardCode"};
  m_keyProperties = {"CardCode"};
  // Columns and properties pair by position, so both lists must keep twelve entries in the same
  // order: GroupNum is PayTermsGrpCode, ListNum is PriceListNum, validFor is Valid and frozenFor
  // is Frozen.
  m_columns = {"CardCode", "CardType", "CardName", "CardFName", "GroupCode", "Currency",
               "GroupNum", "ListNum",  "Priority", "WTCode",    "validFor",  "frozenFor"};
  m_properties = {"CardCode",        "CardType",     "CardName", "CardForeignName", "GroupCode", "Currency",
                  "PayTermsGrpCode", "PriceListNum", "Priority", "WTCode",          "Valid",     "Frozen"};
  m_listColumns = {"CardCode", "CardName"};
  // There is one flag per column, in the same order, and only CardName and CardFName carry 1.
  m_columnFlags = {0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
}

// Acts only on a table that is one of the dependents, and any other table leaves rowXml as it is.
// For a dependent, the row's key column is mapped by its match column; for OTNN, FormCode is
// chosen by the Form1099 text. front() is defined because NamedRows gives each block exactly one
// key column.
void DPX_BPGeneralManager::mapReferences(std::string tableName, std::string& rowXml, int32_t mode) {
  for (const DPX_DependentBlock& rows : m_definition.dependents)
    if (rows.table == tableName)
      dpx::categories::MapKeyByNameOrNextNumber(m_context, tableName, rowXml, mode, rows.keyColumns.front(),
                                                rows.matchColumn);
}
