// The users' list and reads shared by the categories of the users' defaults.
#include "categories/finance/user_defaults_category.h"

#include <iterator>
#include <set>

#include "categories/category_support.h"
#include "categories/gathered_lines.h"
#include "engine/copy_log.h"
#include "engine/di_record_support.h"
#include "engine/left_out_field.h"
#include "engine/record_text.h"
#include "engine/sql_statement.h"
#include "engine/target_batch.h"
#include "platform/framework/log_scope.h"
#include "platform/host/business_object.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"

namespace {

constexpr int32_t kUserType = 12;

// The target's user of a user code.
struct TargetUser {
  bool exists = false;
  int64_t number = 0;  // USERID, by which the rows name it
  std::string name;
};

TargetUser FindTargetUser(dpx::host::Company& target, const std::string& code) {
  DPX_SqlStatement select(target.DbServerType());
  select.setTable("OUSR");
  select.addColumn("USERID");
  select.addColumn("U_NAME");
  select.addValue("USER_CODE", code, DPX_SqlStatement::kAlpha);
  auto recordset = target.NewRecordset();
  recordset->DoQuery(select.buildSelect());
  if (recordset->RecordCount() < 1) return {};
  recordset->MoveFirst();
  return {true, recordset->Field(0).toInt64(), recordset->Field(1).toText()};
}

// A row's value of a column; "" when it has none.
std::string RowValue(const DPX_OperationArgs::DataItem& row, const std::string& column) {
  std::string value;
  dpx::recordtext::ElementValue(row.xml, column, 0, row.xml.size(), value);
  return value;
}

// The number of the target's user a row belongs to, after the translation; -1 for none.
int64_t RowUser(const DPX_OperationArgs::DataItem& row, const DPX_UserRowTable& rows) {
  const std::string value = RowValue(row, rows.userColumn);
  return value.empty() ? -1 : dpx::LeadingInt(value);
}

// A row as its user's line names it: its keys beside the user's, which stay
// as the base has them (a referenced value would show the target's key).
std::string RowName(const DPX_OperationArgs::DataItem& row, const DPX_UserRowTable& rows) {
  std::string name;
  for (const std::string& key : rows.keyColumns)
    if (key != rows.userColumn) name += (name.empty() ? "" : ", ") + RowValue(row, key);
  return name;
}

using dpx::categories::GatheredLines;

DPX_ObjectCategoryDefinition UsersDefinition(bool withGroup, std::vector<DPX_DependentBlock> dependents) {
  DPX_ObjectCategoryDefinition d{kUserType, "OUSR", "", "UserCode", "USER_CODE", ""};
  d.dependents = std::move(dependents);
  d.keyColumns = {"INTERNAL_K"};
  d.keyProperties = {"UserCode", "UserName"};
  d.columns = {"USER_CODE", "U_NAME"};
  d.properties = {"UserCode", "UserName"};
  d.columnFlags = {0, 0};
  if (withGroup) {
    d.columns.push_back("DfltsGroup");
    d.properties.push_back("Defaults");
    d.columnFlags.push_back(0);
  }
  d.listProperties = {"UserCode", "UserName"};
  return d;
}

}  // namespace

DPX_UserDefaultsCategory::DPX_UserDefaultsCategory(DPX_ConnectionContext* context, const std::string& categoryKey,
                                                   bool withGroup, bool firstBlock,
                                                   std::vector<DPX_DependentBlock> dependents)
    : DPX_ObjectCategory(context, categoryKey, UsersDefinition(withGroup, std::move(dependents))),
      m_firstBlock(firstBlock) {}

DPX_TableInfo* DPX_UserDefaultsCategory::readFromFile(dpx::ConfigurationSource* configuration) {
  if (!m_firstBlock) return DPX_ObjectCategory::readFromFile(configuration);
  return readStoredList(configuration, false, m_keyProperties, m_properties, "row");
}

DPX_OperationArgs DPX_UserDefaultsCategory::readUsers(const std::vector<DPX_DetailRecord>& chosen) {
  if (chosen.empty()) return readBaseRecords(kUserType, "OUSR", m_keyColumns, "");
  // The users' block is the list of users the copy writes for: the picked
  // ones, each with its one line. A pick the base no longer has is none.
  DPX_OperationArgs users = readBaseObjects(kUserType, "OUSR", chosen);
  std::erase_if(users.dataItems, [](const DPX_OperationArgs::DataItem& item) { return item.xml.empty(); });
  return users;
}

DPX_OperationArgs DPX_UserDefaultsCategory::readUserRows(const DPX_UserRowTable& rows,
                                                         const std::vector<DPX_DetailRecord>& chosen) {
  dpx::DPX_LogScope scope("DPX_UserDefaultsCategory::readUserRows");
  DPX_OperationArgs block;
  if (chosen.empty()) {
    block = readBaseTable(rows.table, "", 0);
  } else {
    // The picks name users by their internal key; the table names them by
    // their number.
    auto base = dpx::records::BaseCompany(m_context);
    std::vector<DPX_DetailRecord> users;
    for (const DPX_DetailRecord& pick : chosen) {
      int64_t key = 0;
      if (pick.getKeyCount() == 0 || !dpx::records::ReadIntegerKey(pick.getKeyValue(0), key)) continue;
      DPX_SqlStatement select(base->DbServerType());
      select.setTable("OUSR");
      select.addColumn("USERID");
      select.addValue("INTERNAL_K", std::to_string(key), DPX_SqlStatement::kNumeric);
      auto recordset = base->NewRecordset();
      recordset->DoQuery(select.buildSelect());
      recordset->MoveFirst();
      if (recordset->RecordCount() < 1) {
        scope.LogError("User %lld not found; its rows of %s are not read", static_cast<long long>(key), rows.table);
        continue;
      }
      DPX_DetailRecord user;
      user.addKeyValue(rows.userColumn, dpx::Variant(recordset->Field(0).toInt64()));
      users.push_back(std::move(user));
    }
    // No user to read: no row either (an empty pick list would read them all).
    if (users.empty()) return block;
    block = readBaseRows(rows.table, std::move(users));
  }
  dpx::categories::ResolveReferences(*this, m_context, block, rows.references);
  return block;
}

std::vector<DPX_DIInterface::DroppedRow> DPX_UserDefaultsCategory::prepareRows(DPX_OperationArgs& block,
                                                                              const DPX_UserRowTable& rows,
                                                                              uint8_t method) {
  block.context = m_context;
  block.setWithValues(m_categoryKey, rows.table, m_context, 1, DPX_OperationArgs::kTableRows);
  // A row of a user the target lacks is not written: nothing is made for
  // such a user, and its line says so.
  std::vector<DroppedRow> dropped;
  std::vector<DPX_ReferenceField> others;
  for (const DPX_ReferenceField& reference : rows.references)
    if (reference.field == rows.userColumn) {
      std::vector<DroppedRow> more = mapDependenciesToTarget(block, reference.field, "row", reference.declared());
      std::move(more.begin(), more.end(), std::back_inserter(dropped));
    } else {
      others.push_back(reference);
    }
  dpx::categories::MapReferencesToTarget(*this, m_context, block, others);
  buildTableXml(block, rows.keyColumns, rows.columns, rows.keyColumns, method);
  return dropped;
}

void DPX_UserDefaultsCategory::writeUserRows(DPX_OperationArgs& block, const DPX_UserRowTable& rows, uint8_t method) {
  prepareRows(block, rows, method);
  if (method == 2)
    updateTargetRows(std::move(block));
  else
    copyTableRecords(std::move(block), -1, "Code");
}

void DPX_UserDefaultsCategory::writeUsersRows(std::vector<DPX_OperationArgs>& blocks, const DPX_UserRowTable& rows,
                                              uint8_t method, uint8_t copyMethod) {
  dpx::DPX_LogScope scope("DPX_UserDefaultsCategory::writeUsersRows");
  DPX_OperationArgs users, block;
  for (DPX_OperationArgs& from : blocks) {
    DPX_OperationArgs* to = from.tableName == m_definition.table ? &users
                            : from.tableName == rows.table       ? &block
                                                                 : nullptr;
    if (to) std::move(from.dataItems.begin(), from.dataItems.end(), std::back_inserter(to->dataItems));
  }
  const std::vector<DroppedRow> dropped = prepareRows(block, rows, method);
  auto target = dpx::records::TargetCompany(m_context);
  DPX_CopyLog* log = dpx::records::CurrentCopyLog(m_context);
  std::vector<bool> claimed(block.dataItems.size(), false);
  std::set<std::string> codes;  // of the users copied
  dpx::TargetBatch batch(m_context);
  for (const DPX_OperationArgs::DataItem& user : users.dataItems) {
    std::string code, name;
    try {
      auto record = target->GetBusinessObjectFromXML(dpx::recordtext::WithoutDependencyRecords(user.xml), 0);
      code = dpx::records::PropertyText(*record, "UserCode");
      name = dpx::records::PropertyText(*record, "UserName");
    } catch (const dpx::HostError& e) {
      dpx::records::LogLine line(log);
      line.start(m_categoryKey, 2);
      line.fail("The user's record cannot be read: " + dpx::categories::ErrorText(e));
      line.write(true);
      continue;
    }
    codes.insert(code);
    const TargetUser found = FindTargetUser(*target, code);
    if (!found.exists && !dpx::categories::OwesLineForAbsent(copyMethod)) continue;
    std::vector<size_t> own;
    for (size_t i = 0; found.exists && i < block.dataItems.size(); ++i)
      if (!claimed[i] && RowUser(block.dataItems[i], rows) == found.number) {
        claimed[i] = true;
        own.push_back(i);
      }
    batch.write([this, &block, &rows, code, name, found, own] {
      writeUserLine(block, rows, own, code, name, found.exists ? &found.name : nullptr);
    });
  }
  batch.commit();
  // A row whose user is none of the block's (a file may hold such rows) is
  // not written: it would land on whichever target user has its number.
  for (size_t i = 0; i < block.dataItems.size(); ++i) {
    if (claimed[i]) continue;
    dpx::records::LogLine line(log);
    line.start(m_categoryKey, block.dataItems[i].exists ? 2 : 3, RowName(block.dataItems[i], rows), "");
    line.fail("Not written: the row's user is none of the users copied");
    line.write(true);
  }
  // A row of a user the target lacks is told on that user's line; one of a
  // user none of the block's is not, and gets its own.
  for (const DroppedRow& row : dropped) {
    if (codes.count(row.value)) continue;
    DPX_OperationArgs::DataItem item;
    item.xml = row.row;
    dpx::records::LogLine line(log);
    line.start(m_categoryKey, 3, RowName(item, rows), "");
    line.fail("Not written: the row's user is none of the users copied; " + dpx::categories::NoTargetUser(row.value));
    line.write(true);
  }
}

void DPX_UserDefaultsCategory::writeUserLine(const DPX_OperationArgs& block, const DPX_UserRowTable& rows,
                                             const std::vector<size_t>& own, const std::string& code,
                                             const std::string& name, const std::string* targetName) {
  DPX_CopyLog* log = dpx::records::CurrentCopyLog(m_context);
  dpx::records::LogLine line(log);
  if (!targetName) {
    line.start(m_categoryKey, 2, code, name);
    line.fail(dpx::categories::NoTargetUser(code));
    line.write(true);
    return;
  }
  std::vector<std::string> refused;
  std::vector<DPX_LeftOutField> leftOut;
  std::vector<DPX_CopyLogRecord> outcomes;
  {
    GatheredLines gathering(log, outcomes);
    for (size_t i : own) {
      const DPX_OperationArgs::DataItem& row = block.dataItems[i];
      outcomes.clear();
      if (row.exists)
        updateTableRows(block.tableName, row, block.keyNames);
      else
        insertTableRows(block.tableName, row, -1, "Code");
      if (!log) continue;
      const std::string reason =
          outcomes.empty() ? "it cannot be read as a row" : outcomes.back().get(DPX_CopyLogRecord::kError);
      if (outcomes.empty() || outcomes.back().get(DPX_CopyLogRecord::kResult) != "402")
        refused.push_back("Row '" + RowName(row, rows) + "' not written: " +
                          (reason.empty() ? std::string("the target refused it") : reason));
      else
        leftOut.insert(leftOut.end(), row.leftOut.begin(), row.leftOut.end());
    }
  }
  line.start(m_categoryKey, 2, code, name);
  line.targetCode(code);
  line.targetDescription(*targetName);
  if (refused.empty()) {
    line.result("402");
    line.leftOut(leftOut);
  } else {
    // A failed line names no notes by itself: the rows that were written
    // still say what they went without.
    std::string text;
    for (const std::string& sentence : refused) text += (text.empty() ? "" : "; ") + sentence;
    for (const DPX_LeftOutField& field : leftOut) text += "; " + dpx::records::LeftOutSentence(field);
    line.fail(text);
  }
  line.write(true);
}
