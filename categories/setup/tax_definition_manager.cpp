// Tax definitions. The seven tables, their keys and references are one
// table of data driving the reading and writing loops.
#include "categories/setup/tax_definition_manager.h"

#include <algorithm>
#include <functional>
#include <map>

#include "categories/category_support.h"
#include "categories/reference_field.h"
#include "engine/connection_context.h"
#include "engine/di_record_support.h"
#include "engine/operation_args.h"
#include "engine/record_text.h"
#include "engine/sql_statement.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/host/business_object.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"

namespace {

constexpr const char* kIndicators = "OIND";
// The category that puts the base's accounts in place of the transport account.
constexpr const char* kTaxSettingsCategory = "DPX_TRN_GLTAXDEFSETTINGS_100";
constexpr int32_t kIndicatorsObjectCode = 135;

// A reference a record carries to another table.
struct TaxReference {
  const char* field;
  const char* parent;      // line element holding the field, "" for the header row
  const char* table;
  const char* keyColumn;
  const char* shownBy;     // the column that names the row in any company
  int32_t fieldType;
  bool accountFormatOnly;  // travels only when the companies' account-format flag is set
};

struct TaxTable {
  const char* table;
  int32_t objectType;
  std::vector<std::string> keyColumns;
  std::vector<std::string> matchProperties;
  std::vector<std::string> matchColumns;
  std::vector<std::string> listColumns;
  std::vector<TaxReference> references;
  bool mapAfterCompare = false;
};

TaxReference Account(const char* field) { return {field, "", "OACT", "AcctCode", "FormatCode", 0, true}; }

const std::vector<TaxTable>& Tables() {
  static const std::vector<TaxTable> tables = {
      {"OSTT", 127, {"AbsId"}, {"Name"}, {"Name"}, {"Numerator", "Name"}, {}},
      {"OSTA", 126, {"Code", "Type"}, {"Code", "Type"}, {"Code", "Type"}, {"Code", "Type"},
       {{"Type", "", "OSTT", "AbsId", "Name", 2, false}, Account("AOrPTaxAccount"), Account("AOrRTaxAccount"),
        Account("DeferredTaxAccount"), Account("UseTaxAccount")}},
      {"OSTC", 128, {"Code"}, {"Code"}, {"Code"}, {"Code", "Name"},
       {{"STATaxOnTaxType", "SalesTaxCodes_Lines", "OSTT", "AbsId", "Name", 0, false},
        {"STAType", "SalesTaxCodes_Lines", "OSTT", "AbsId", "Name", 0, false}}},
      {"OVTG", 5, {"Code"}, {"Code"}, {"Code"}, {"Code", "Name"},
       {Account("AquisitionTax"), Account("DeferredTaxAcc"), Account("NonDeductAcc"), Account("TaxAccount")}},
      {"ODDG", 117, {"Numerator"}, {"GroupCode", "GroupName"}, {"DdgCode", "DdgName"}, {"GroupCode", "GroupName"}, {}},
      {"OWHT", 178, {"WTCode"}, {"WTCode"}, {"WTCode"}, {"WTCode", "WTName"}, {Account("Account")}, true},
  };
  return tables;
}

// An account reference as every category maps it.
DPX_ReferenceField AccountField(const TaxReference& ref) { return DPX_AccountReference(ref.field, ref.parent); }

// Whether the record's first row holds the field as a dependency record.
bool HoldsDependency(const std::string& xml, const char* field) {
  namespace rt = dpx::recordtext;
  const size_t root = rt::RootElement(xml);
  const size_t row = root == rt::npos ? rt::npos : rt::FindDescendant(xml, root, "row");
  const size_t at = row == rt::npos ? rt::npos : rt::FindChild(xml, row, field);
  return at != rt::npos && rt::HasChildElement(xml, at);
}

// The account field of the block's records by the rule every category
// follows: the target's account of the base's format code under the
// target's flag, else the account as it stands where the target has it,
// else left out and named on the record's line. One exception: an account
// an added record names by its code alone (the base does not name its
// accounts by format code) stays as it is, so that the transport account
// stands in for one the target lacks (authorities, VAT groups) and a
// withholding tax naming one is refused, as the removal pass foresaw.
// Without the transport account (nothing of the copy would replace it)
// every record follows the rule.
void MapAccount(DPX_DIInterface& manager, DPX_ConnectionContext* context, DPX_OperationArgs& block,
                const TaxReference& ref, bool transportStandsIn) {
  std::vector<DPX_OperationArgs::DataItem> all = std::move(block.dataItems);
  block.dataItems.clear();
  DPX_OperationArgs mapped = block;
  std::vector<size_t> taken;
  for (size_t i = 0; i < all.size(); ++i)
    if (!transportStandsIn || all[i].exists || HoldsDependency(all[i].xml, ref.field)) {
      taken.push_back(i);
      mapped.dataItems.push_back(std::move(all[i]));
    }
  dpx::categories::MapReferencesToTarget(manager, context, mapped, {AccountField(ref)});
  for (size_t k = 0; k < taken.size() && k < mapped.dataItems.size(); ++k) all[taken[k]] = std::move(mapped.dataItems[k]);
  block.dataItems = std::move(all);
}

const TaxTable* FindTable(const std::string& name) {
  for (const TaxTable& t : Tables())
    if (name == t.table) return &t;
  return nullptr;
}

// The account properties an added record gets the transport account in:
// those naming an account the target lacks (authorities, VAT groups), or the
// one left empty (withholding taxes).
struct TransportAccounts {
  int32_t objectType;
  std::vector<const char*> properties;
  bool replaceNamed;  // true: a named account the target lacks is replaced; false: an empty one is filled
};

const std::vector<TransportAccounts>& TransportRules() {
  static const std::vector<TransportAccounts> rules = {
      {126, {"AOrPTaxAccount", "AOrRTaxAccount", "DeferredTaxAccount", "NonDeductibleAccount", "UseTaxAccount"}, true},
      {5, {"AquisitionTax", "DeferredTaxAcc", "NonDeductAcc", "TaxAccount"}, true},
      {178, {"Account"}, false},
  };
  return rules;
}

// The account properties an added record of the type gets the transport
// account in when they are empty; none for the other types.
std::vector<const char*> FilledWhenEmpty(int32_t objectType) {
  for (const TransportAccounts& rule : TransportRules())
    if (rule.objectType == objectType && !rule.replaceNamed) return rule.properties;
  return {};
}

// Leaves out of the record's first row each of the properties that holds no
// value, so that an update keeps what the target's record holds there.
void LeaveOutEmpty(std::string& xml, const std::vector<const char*>& properties) {
  namespace rt = dpx::recordtext;
  for (const char* property : properties) {
    const size_t root = rt::RootElement(xml);
    const size_t row = root == rt::npos ? rt::npos : rt::FindDescendant(xml, root, "row");
    if (row == rt::npos) return;
    const size_t field = rt::FindChild(xml, row, property);
    size_t begin = 0, end = 0, after = 0;
    if (field == rt::npos || rt::HasChildElement(xml, field) || !rt::FirstText(xml, field).empty() ||
        !rt::ElementContent(xml, field, begin, end, after))
      continue;
    xml.erase(field, after - field);
  }
}

// Whether the target holds the account.
bool TargetHasAccount(dpx::host::Company& target, const std::string& account) {
  DPX_SqlStatement select(target.DbServerType());
  select.setTable("OACT");
  select.addColumn("AcctCode");
  select.addValue("AcctCode", account, DPX_SqlStatement::kAlpha);
  auto recordset = target.NewRecordset();
  recordset->DoQuery(select.buildSelect());
  return recordset->RecordCount() > 0;
}

// The account the record's first row names in the property, "" for none.
std::string AccountOf(const std::string& xml, const char* property) {
  namespace rt = dpx::recordtext;
  const size_t root = rt::RootElement(xml);
  if (root == rt::npos) return {};
  const size_t row = rt::FindDescendant(xml, root, "row");
  if (row == rt::npos) return {};
  std::string value;
  if (!rt::ElementValue(xml, property, row, rt::ElementEnd(xml, row), value)) return {};
  return value;
}

// The texts that identify the record in any company.
std::vector<std::string> MatchTexts(dpx::host::HostObject& object, const TaxTable& t) {
  std::vector<std::string> texts;
  for (const std::string& property : t.matchProperties) texts.push_back(dpx::records::PropertyText(object, property));
  return texts;
}

// The removal pass of one table. A base record the add will refuse (an
// account it keeps that the target lacks) would leave the target without
// the record it has: that record of the target stays, with a line saying why.
void RemoveUnlessRefused(DPX_DIInterface& manager, DPX_OperationArgs& block, const TaxTable& t,
                         const std::function<void()>& mapReferences) {
  const std::vector<const char*> keptAccounts = FilledWhenEmpty(t.objectType);  // an add keeps what these name
  auto target = dpx::records::TargetCompany(manager.getContext());
  std::map<std::vector<std::string>, std::string> refused;  // the record's texts -> the account the target lacks
  if (!keptAccounts.empty()) {
    mapReferences();
    for (const DPX_OperationArgs::DataItem& item : block.dataItems) {
      const std::string xml = dpx::recordtext::WithoutDependencyRecords(item.xml);
      std::string missing;
      for (const char* property : keptAccounts) {
        const std::string account = AccountOf(xml, property);
        if (account.empty()) continue;
        if (!TargetHasAccount(*target, account)) {
          missing = account;
          break;
        }
      }
      if (missing.empty()) continue;
      try {
        refused.emplace(MatchTexts(*target->GetBusinessObjectFromXML(xml, 0), t), missing);
      } catch (const dpx::HostError&) {
        // A record the host cannot read matches no record of the target.
      }
    }
  }
  if (refused.empty()) {
    manager.removeTargetRecords(block, t.keyColumns, t.listColumns, "");
    return;
  }
  auto existing = target->NewBusinessObject(t.objectType);
  manager.removeTargetRecords(block, t.keyColumns, t.listColumns, "", [&](const std::vector<dpx::Variant>& keys) {
    if (!dpx::records::GetByKey(*existing, keys)) return false;
    const auto found = refused.find(MatchTexts(*existing, t));
    if (found == refused.end()) return false;
    dpx::records::LogLine line(dpx::records::CurrentCopyLog(manager.getContext()));
    line.start(manager.getCategoryKey(), 0);
    line.targetCode(dpx::records::PropertyText(*existing, t.listColumns[0]));
    line.targetDescription(dpx::records::PropertyText(*existing, t.listColumns[1]));
    line.fail("Kept: the base's record would be refused, the target has no account '" + found->second + "'");
    line.write(true);
    return true;
  });
}

// Whether the target's record of the keys names the transport account in the property.
bool NamesTransportAccount(dpx::host::Company& target, int32_t objectType, const std::vector<dpx::Variant>& keys,
                           const char* property) {
  auto object = target.NewBusinessObject(objectType);
  return !keys.empty() && dpx::records::GetByKey(*object, keys) &&
         dpx::records::PropertyText(*object, property) == DPX_TaxDefinitionManager::kTransportAccount;
}

// Whether a later category of the copy puts the base's accounts into the
// tax records in place of the transport account: the G/L settings for tax
// setup, written by a method that runs them. A category written on its own,
// outside the copy driver, follows the plain rule and lets it stand in.
bool TransportAccountReplacedLater(DPX_ConnectionContext* context) {
  if (!context || context->writeMethods.empty()) return true;
  const auto settings = context->writeMethods.find(kTaxSettingsCategory);
  return settings != context->writeMethods.end() && settings->second != 3;
}

}  // namespace

DPX_TaxDefinitionManager::DPX_TaxDefinitionManager(DPX_ConnectionContext* context, const std::string& categoryKey)
    : DPX_DIInterface(context, categoryKey) {}

DPX_TableInfo* DPX_TaxDefinitionManager::readFromFile(dpx::ConfigurationSource*) { return &m_tableInfo; }

DPX_TableInfo* DPX_TaxDefinitionManager::collectDetails() { return &m_tableInfo; }

int32_t DPX_TaxDefinitionManager::readFromDB(std::vector<DPX_OperationArgs>& blocks, std::vector<DPX_DetailRecord>) {
  dpx::DPX_LogScope scope("DPX_TaxDefinitionManager::readFromDB");

  DPX_OperationArgs indicators = readBaseTable(kIndicators, "", 0);
  if (!indicators.dataItems.empty()) blocks.push_back(std::move(indicators));
  for (const TaxTable& t : Tables()) {
    DPX_OperationArgs block = readBaseRecords(t.objectType, t.table, t.keyColumns, "");
    if (block.dataItems.empty()) continue;
    for (const TaxReference& ref : t.references) {
      if (ref.accountFormatOnly) {
        // An account travels as every account does: by its format code under
        // the base's flag, keeping its own code beside it.
        dpx::categories::ResolveReferences(*this, m_context, block, {AccountField(ref)});
        continue;
      }
      resolveDependency(block, ref.field, ref.fieldType, ref.table, ref.keyColumn, ref.shownBy, "row", ref.parent);
    }
    blocks.push_back(std::move(block));
  }
  return 0;
}

void DPX_TaxDefinitionManager::writeIndicators(DPX_OperationArgs& block, uint8_t method) {
  block.setWithValues(m_categoryKey, kIndicators, m_context, 1, DPX_OperationArgs::kTableRows);
  const std::vector<std::string> list = {"Code", "Name"};
  if (method == 0) {
    deleteTargetRows(block, list, "", 0);
    return;
  }
  buildObjectXml(block, "Name", list, "Name", method);
  switch (method) {
    case 2:
      updateTargetRows(block);
      break;
    case 3:
      addTargetRows(block, kIndicatorsObjectCode, "Code");
      break;
    default:
      copyTableRecords(block, kIndicatorsObjectCode, "Code");
      break;
  }
}

void DPX_TaxDefinitionManager::writeData(std::vector<DPX_OperationArgs> blocks, uint8_t method) {
  dpx::DPX_LogScope scope("DPX_TaxDefinitionManager::writeData");
  // Removing in reading order would remove tax types while authorities and
  // codes still name them, and the target refuses that.
  if (method == 0) std::reverse(blocks.begin(), blocks.end());
  m_transportStandsIn = TransportAccountReplacedLater(m_context);

  for (DPX_OperationArgs& block : blocks) {
    if (block.tableName == kIndicators) {
      writeIndicators(block, method);
      continue;
    }
    const TaxTable* t = FindTable(block.tableName);
    if (!t) continue;  // not a table of this category
    block.setWithValues(m_categoryKey, t->table, m_context, 0, t->objectType);
    auto mapOthers = [&] {
      for (const TaxReference& ref : t->references)
        if (!ref.accountFormatOnly)
          mapDependencyToTarget(block, ref.field, "row", {{ref.table, ref.keyColumn, {ref.shownBy}}}, "", ref.parent);
    };
    auto mapAccounts = [&] {
      for (const TaxReference& ref : t->references)
        if (ref.accountFormatOnly) MapAccount(*this, m_context, block, ref, m_transportStandsIn);
    };
    if (method == 0) {
      RemoveUnlessRefused(*this, block, *t, [&] {
        mapOthers();
        mapAccounts();
      });
      continue;
    }
    if (!t->mapAfterCompare) mapOthers();
    if (t->matchProperties.size() == 1)
      compareWithTarget(block, t->matchProperties[0], t->matchColumns[0], t->keyColumns, t->listColumns, method);
    else
      compareRecordsWithTarget(block, t->matchProperties, t->matchColumns, t->keyColumns, t->listColumns, method);
    if (t->mapAfterCompare) mapOthers();
    // The accounts once the records are compared: whether a record is added decides what stands in.
    mapAccounts();
    // An account the base leaves empty is filled on an add (the transport
    // account); an update keeps what the target's record has there, so that
    // a second copy does not empty what the first one filled. The transport
    // account an earlier copy left, which nothing of this copy replaces,
    // gives way to the base's value.
    if (const auto filled = FilledWhenEmpty(t->objectType); !filled.empty()) {
      auto target = dpx::records::TargetCompany(m_context);
      for (DPX_OperationArgs::DataItem& item : block.dataItems) {
        if (!item.exists) continue;
        std::vector<const char*> kept;
        for (const char* property : filled)
          if (m_transportStandsIn || !NamesTransportAccount(*target, t->objectType, item.keyValues, property))
            kept.push_back(property);
        LeaveOutEmpty(item.xml, kept);
      }
    }
    dpx::categories::WriteObjectsByMethod(*this, block, method);
  }
}

void DPX_TaxDefinitionManager::prepareObject(int32_t objectType, const std::shared_ptr<dpx::host::BusinessObject>& object,
                                             int32_t operation) {
  // An update keeps the accounts it has; without a later category to put
  // the real accounts in, an added record keeps the base's, as mapped.
  if (operation == 2 || !m_transportStandsIn) return;
  createTransportAccount();
  for (const TransportAccounts& rule : TransportRules()) {
    if (rule.objectType != objectType) continue;
    for (const char* property : rule.properties) {
      dpx::Variant value;
      const bool absent = dpx::Failed(DPX_Util::GetPropertyByName(object, property, value));
      const bool empty = absent || value.toText().empty();
      if (rule.replaceNamed == empty) continue;
      // An account the target holds is the record's own: the transport
      // account only stands in for one the target does not have yet, or a
      // later copy would replace it again.
      if (rule.replaceNamed && TargetHasAccount(*dpx::records::TargetCompany(m_context), value.toText())) continue;
      // A refusal told by its status alone: the host's last error says why.
      if (dpx::Failed(DPX_Util::PutPropertyByName(object, property, dpx::Variant(kTransportAccount))))
        throw dpx::records::FailedHostCall(dpx::E_FAIL, "DPX_TaxDefinitionManager",
                                           std::string("No access to property ") + property);
    }
  }
}

std::vector<std::string> DPX_TaxDefinitionManager::RecordsNamingTransportAccount(DPX_ConnectionContext* context) {
  auto target = dpx::records::TargetCompany(context);
  std::vector<std::string> records;
  for (const TransportAccounts& rule : TransportRules()) {
    const auto table = std::find_if(Tables().begin(), Tables().end(),
                                    [&](const TaxTable& t) { return t.objectType == rule.objectType; });
    if (table == Tables().end()) continue;
    for (const char* property : rule.properties) {
      DPX_SqlStatement select(target->DbServerType());
      select.setTable(table->table);
      for (const std::string& column : table->keyColumns) select.addColumn(column);
      select.addValue(property, kTransportAccount, DPX_SqlStatement::kAlpha);
      auto recordset = target->NewRecordset();
      recordset->DoQuery(select.buildSelect());
      for (; !recordset->EoF(); recordset->MoveNext()) {
        std::string key;
        for (int i = 0; i < recordset->FieldCount(); ++i)
          key += (i ? ", " : "") + DPX_Util::VariantToDisplayText(recordset->Field(i));
        records.push_back(std::string(table->table) + " '" + key + "' in " + property);
      }
    }
  }
  return records;
}

void DPX_TaxDefinitionManager::createTransportAccount() {
  dpx::DPX_LogScope scope("DPX_TaxDefinitionManager::createTransportAccount");
  try {
    auto target = dpx::records::TargetCompany(m_context);
    const bool quoted = target->DbServerType() == 5;
    auto recordset = target->NewRecordset();
    recordset->DoQuery(quoted ? "SELECT \"AcctCode\" FROM OACT WHERE \"AcctCode\" = 'DXTRANSACCT'"
                              : "SELECT AcctCode FROM OACT WHERE AcctCode = 'DXTRANSACCT'");
    if (recordset->RecordCount() > 0) return;
    recordset->DoQuery(quoted ? "INSERT INTO OACT (\"AcctCode\", \"AcctName\") VALUES ('DXTRANSACCT', 'Duplora transport account')"
                              : "INSERT INTO OACT (AcctCode, AcctName) VALUES ('DXTRANSACCT', 'Duplora transport account')");
  } catch (const std::exception& e) {
    // The add that follows names the account all the same; the target says then whether it can do without.
    scope.LogWarning("The transport account could not be made in the target: %s", e.what());
  }
}
