// Item groups: the business-object family with a cycle and account references.
#include "categories/finance/item_groups_manager.h"

#include "engine/di_record_support.h"
#include "engine/sql_statement.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"

namespace {

const char* const kAccounts[] = {
    "InventoryAccount", "CostAccount", "CostOfGoodsSold", "TransfersAccount", "RevenuesAccount", "VarianceAccount",
    "DecreasingAccount", "IncreasingAccount", "ReturningAccount", "ExpensesAccount", "EURevenuesAccount",
    "EUExpensesAccount", "ForeignRevenuesAccount", "ForeignExpensesAccount", "ExemptRevenuesAccount",
    "PriceDifferencesAccount", "ExchangeRateDifferencesAccount", "GoodsClearingAccount", "PurchaseAccount",
    "PAReturnAccount", "PurchaseOffsetAccount", "DecreaseGLAccount", "IncreaseGLAccount",
    "StockInflationAdjustAccount", "StockInflationOffsetAccount", "WIPMaterialAccount", "WIPMaterialVarianceAccount",
    "CostInflationAccount", "CostInflationOffsetAccount", "ExpenseClearingAct", "ExpenseOffsetAccount",
    "SalesCreditAcc", "SalesCreditForeignAcc", "SalesCreditEUAcc", "PurchaseCreditAcc", "ForeignPurchaseCreditAcc",
    "EUPurchaseCreditAcc", "NegativeInventoryAdjustmentAccount"};

DPX_ObjectCategoryDefinition Definition() {
  DPX_ObjectCategoryDefinition d{52, "OITB", "", "GroupName", "ItmsGrpNam", ""};
  d.references = {{"CycleCode", "", "OCYC", "Code", {"Name"}}};
  for (const char* account : kAccounts) d.references.push_back(DPX_AccountReference(account));
  return d;
}

}  // namespace

DPX_ItemGroupsManager::DPX_ItemGroupsManager(DPX_ConnectionContext* context, const std::string& categoryKey)
    : DPX_ObjectCategory(context, categoryKey, Definition()) {
  m_keyColumns = {"ItmsGrpCod"};
  m_keyProperties = {"GroupName"};
  m_columns = {"ItmsGrpNam"};
  m_properties = {"GroupName"};
  m_listColumns = {"Number", "GroupName"};
  m_columnFlags = {1};
}

void DPX_ItemGroupsManager::afterRemoval() {
  // The history of a group the host would not remove (items still name it)
  // stays with the group; that of a group removed goes with it.
  auto target = dpx::records::TargetCompany(m_context);
  const int32_t type = target->DbServerType();
  const std::string group = DPX_SqlStatement::ColumnName(type, "ItmsGrpCod");
  target->NewRecordset()->DoQuery("DELETE FROM " + DPX_SqlStatement::TableName(type, "AITB") + " WHERE " + group +
                                  " NOT IN (SELECT " + group + " FROM " + DPX_SqlStatement::TableName(type, "OITB") +
                                  ")");
}
