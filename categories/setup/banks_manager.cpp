// Banks: the business-object family, matched by country and bank code.
#include "categories/setup/banks_manager.h"

#include "engine/di_record_support.h"
#include "engine/operation_args.h"
#include "engine/record_text.h"
#include "engine/sql_statement.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"

namespace rt = dpx::recordtext;

namespace {

constexpr const char* kDefaultAccount = "DefaultBankAccountKey";

// The first value of the first row of a statement run in the company; empty when no row.
dpx::Variant FirstValue(dpx::host::Company& company, const DPX_SqlStatement& statement) {
  auto recordset = company.NewRecordset();
  recordset->DoQuery(statement.buildSelect());
  if (recordset->RecordCount() < 1) return {};
  return recordset->Field(0);
}

std::string ChildText(const std::string& xml, size_t row, const char* name) {
  const size_t at = rt::FindChild(xml, row, name);
  return at == rt::npos ? std::string() : rt::FirstText(xml, at);
}

}  // namespace

DPX_ObjectCategoryDefinition DPX_BanksManager::definitionOfBanks() {
  DPX_ObjectCategoryDefinition d{3, "ODSC", "", "", "", ""};
  d.matchProperties = {"CountryCode", "BankCode"};
  d.matchColumns = {"CountryCod", "BankCode"};
  d.references = {{kDefaultAccount, "", "DSC1", "AbsEntry", {"BankCode", "Account"}, 2}};
  return d;
}

DPX_BanksManager::DPX_BanksManager(DPX_ConnectionContext* context, const std::string& categoryKey)
    : DPX_ObjectCategory(context, categoryKey, definitionOfBanks()) {
  m_keyColumns = {"AbsEntry"};
  m_keyProperties = {"BankCode"};
  m_columns = {"CountryCod", "BankCode", "BankName", "PostOffice", "DfltBranch", "DfltAcct"};
  m_properties = {"CountryCode", "BankCode", "BankName", "PostOffice", "BranchforOutgoingChecks",
                  "AccountforOutgoingChecks"};
  m_columnFlags = {0, 0, 1, 0, 0, 0};
  m_listColumns = {"BankCode", "BankName"};
}

dpx::Variant DPX_BanksManager::targetAccountKey(dpx::host::Company& target, const std::string& country,
                                                const std::string& bankCode, const std::string& account,
                                                dpx::Variant* bankKey) {
  const int32_t serverType = target.DbServerType();
  DPX_SqlStatement bank(serverType);
  bank.setTable("ODSC");
  bank.addColumn("AbsEntry");
  bank.addValue("BankCode", bankCode, DPX_SqlStatement::kAlpha);
  if (!country.empty()) bank.addValue("CountryCod", country, DPX_SqlStatement::kAlpha);
  const dpx::Variant bankFound = FirstValue(target, bank);
  if (bankKey) *bankKey = bankFound;
  if (bankFound.isEmpty()) return {};

  DPX_SqlStatement accounts(serverType);
  accounts.setTable("DSC1");
  accounts.addColumn("AbsEntry");
  accounts.addValue("BankKey", bankFound.toText(), DPX_SqlStatement::kNumeric);
  accounts.addValue("Account", account, DPX_SqlStatement::kAlpha);
  return FirstValue(target, accounts);
}

void DPX_BanksManager::mapReferencesToTarget(DPX_OperationArgs& block) {
  // An account number is a bank's own: two banks of one code in two
  // countries, or two banks, may each have an account of the same number.
  // A dependency record of another form is left to the family's translation,
  // which refuses it.
  const DPX_ReferenceField& reference = m_definition.references.front();
  auto target = dpx::records::TargetCompany(block.context ? block.context : m_context);
  for (DPX_OperationArgs::DataItem& item : block.dataItems) {
    const size_t row = rt::FindDescendant(item.xml, rt::RootElement(item.xml), "row");
    const size_t at = row == rt::npos ? rt::npos : rt::FindChild(item.xml, row, kDefaultAccount);
    rt::DependencyRecord dep;
    if (at == rt::npos || !rt::ReadDependency(item.xml, at, dep)) continue;
    if (dep.table != reference.table || dep.keyField != reference.keyColumn || dep.keyValues.empty() ||
        dep.keyValues.size() != dep.keyFields.size() || dep.keyFields.front() != "BankCode")
      continue;
    // A file written before the number travelled names the account by the
    // bank's code alone; the bank's own default account number stands in.
    std::string account;
    if (dep.keyFields == reference.shownColumns)
      account = dep.keyValues[1];
    else if (dep.keyFields.size() == 1)
      account = ChildText(item.xml, row, "AccountforOutgoingChecks");
    else
      continue;
    const std::string country = ChildText(item.xml, row, "CountryCode");
    const std::string& bankCode = dep.keyValues.front();
    size_t begin = 0, end = 0, after = 0;
    if (!rt::ElementContent(item.xml, at, begin, end, after)) continue;
    const dpx::Variant key =
        account.empty() ? dpx::Variant() : targetAccountKey(*target, country, bankCode, account);
    if (key.isEmpty()) {
      // The target applies its own default, and the bank's line says so.
      item.leaveOut(kDefaultAccount, country + ", " + bankCode + ", " + account);
      item.xml.erase(at, after - at);
    } else {
      item.xml.replace(at, after - at, rt::TextElement(kDefaultAccount, key.toText()));
    }
  }
  DPX_ObjectCategory::mapReferencesToTarget(block);
}
