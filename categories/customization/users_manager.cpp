// Users with the departments and branches they name.
#include "categories/customization/users_manager.h"

#include <fmt/printf.h>

#include <algorithm>

#include "categories/gathered_lines.h"
#include "categories/key_by_name.h"
#include "engine/company_transaction.h"
#include "engine/connection_context.h"
#include "engine/copy_log.h"
#include "engine/di_record_support.h"
#include "engine/operation_args.h"
#include "engine/record_text.h"
#include "engine/sql_statement.h"
#include "platform/framework/log_scope.h"
#include "platform/host/business_object.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"

namespace {

constexpr int32_t kUserType = 12;
constexpr int32_t kDepartmentCounter = 119;
constexpr int32_t kBranchCounter = 118;

// The name of a department or branch by its code; "" for a user without one.
std::string NameOf(dpx::host::Company& base, const std::string& table, const std::string& code) {
  int64_t key = 0;
  if (code.empty() || !dpx::records::ReadIntegerKey(dpx::Variant(code), key)) return "";
  const char* text = base.DbServerType() == 5 ? "SELECT \"Name\" FROM %s WHERE \"Code\" = %lld"
                                              : "SELECT Name FROM %s WHERE Code = %lld";
  auto recordset = base.NewRecordset();
  recordset->DoQuery(fmt::sprintf(text, table, static_cast<long long>(key)));
  if (recordset->RecordCount() < 1) return "";
  recordset->MoveFirst();
  return recordset->Field(0).toText();
}

namespace rt = dpx::recordtext;

// A right of the user the copy runs as that no record may take away: a
// yes-or-no property whose "yes" (1) is the right, or its "no".
struct KeptRight {
  const char* property;
  bool yesIsTheRight;
  const char* reason;
  bool heldBy(const std::string& text) const { return (text == "1") == yesIsTheRight; }
  const char* kept() const { return yesIsTheRight ? "1" : "0"; }
};
constexpr KeptRight kKeptRights[] = {
    {"Superuser", true, "the user the copy runs as keeps its superuser right"},
    {"Locked", false, "the user the copy runs as is never locked"},
};

// The record's text with every element `name` holding `text` instead.
std::string WithEveryElement(const std::string& xml, std::string_view name, std::string_view text) {
  std::string out;
  size_t from = 0;
  for (size_t at = rt::FindStartTag(xml, name, 0, xml.size()); at != rt::npos;
       at = rt::FindStartTag(xml, name, from, xml.size())) {
    const size_t end = rt::ElementEnd(xml, at);
    if (end == rt::npos) break;  // the host refuses the broken record when it reads it
    out.append(xml, from, at - from);
    out += rt::TextElement(name, text);
    from = end;
  }
  out.append(xml, from);
  return out;
}

// The text of the last element `name` of a record (the one the host takes).
std::string LastElementText(const std::string& xml, std::string_view name) {
  std::string text;
  for (size_t at = rt::FindStartTag(xml, name, 0, xml.size()); at != rt::npos;
       at = rt::FindStartTag(xml, name, at + 1, xml.size()))
    text = rt::FirstText(xml, at);
  return text;
}

// The name of the department or branch a user's field names by its
// dependency record; "" when it names none.
std::string NamedRow(const std::string& xml, const std::string& field) {
  namespace rt = dpx::recordtext;
  const size_t row = rt::FindStartTag(xml, "row", 0, xml.size());
  if (row == rt::npos) return {};
  const size_t at = rt::FindChild(xml, row, field);
  if (at == rt::npos || !rt::HasChildElement(xml, at)) return {};
  std::string name;
  rt::ElementValue(xml, field, 0, xml.size(), name);
  return name;
}

using dpx::categories::GatheredLines;

}  // namespace

DPX_UsersManager::DPX_UsersManager(DPX_ConnectionContext* context, const std::string& categoryKey)
    : DPX_ObjectCategory(context, categoryKey,
                         {.objectType = kUserType,
                          .table = "OUSR",
                          .matchProperty = "UserCode",
                          .matchColumn = "USER_CODE",
                          // The target's superusers are never candidates for removal.
                          .removalSql = "SELECT INTERNAL_K FROM OUSR WHERE SUPERUSER <> 'Y'",
                          // A defaults group the target lacks is left out and
                          // named: the user is written all the same.
                          .references = {{"Defaults", "", "OUDG", "Code", {"Code"}, 0}}}) {
  m_keyColumns = {"INTERNAL_K"};
  m_keyProperties = {"UserCode", "UserName"};
  m_columns = {"USER_CODE", "U_NAME", "SUPERUSER", "E_Mail", "PortNum", "Fax", "Department", "Branch"};
  m_properties = {"UserCode", "UserName", "Superuser", "eMail", "MobilePhoneNumber", "FaxNumber", "Department",
                  "Branch"};
  m_listColumns = {"UserCode", "UserName"};
  m_columnFlags = {0, 1, 0, 1, 1, 1, 0, 0};
}

bool DPX_UsersManager::initialize() {
  m_tableInfo.setTableName("OUSR");
  m_tableInfo.setContext(m_context);
  std::vector<std::string> headings;
  std::vector<int32_t> types;
  m_tableInfo.readFieldTypes("OUSR", m_columns, headings, types);
  // The list shows the department's and the branch's names there.
  for (size_t i = 6; i < types.size(); ++i) types[i] = DPX_SqlStatement::kAlpha;
  m_tableInfo.setColumns(headings, m_columnFlags, types);
  return true;
}

DPX_TableInfo* DPX_UsersManager::collectDetails() {
  dpx::DPX_LogScope scope("DPX_UsersManager::collectDetails");
  initialize();
  auto base = dpx::records::BaseCompany(m_context);
  auto recordset = listObjectKeys("OUSR", m_keyColumns);
  for (recordset->MoveFirst(); !recordset->EoF(); recordset->MoveNext()) {
    std::vector<std::string> texts = readRecordKeys(kUserType, *recordset, m_keyColumns, m_keyProperties, m_properties);
    if (texts.size() < 8) continue;
    texts[6] = NameOf(*base, "OUDP", texts[6]);
    texts[7] = NameOf(*base, "OUBR", texts[7]);
    m_tableInfo.addListRow(texts);
  }
  return &m_tableInfo;
}

int32_t DPX_UsersManager::readFromDB(std::vector<DPX_OperationArgs>& blocks, std::vector<DPX_DetailRecord> chosen) {
  dpx::DPX_LogScope scope("DPX_UsersManager::readFromDB");
  // Departments and branches travel whole, whatever users are chosen: the
  // writer takes from them the ones its users name. The additional
  // authorizations are a category of their own.
  for (const char* table : {"OUDP", "OUBR"}) {
    DPX_OperationArgs rows = readBaseTable(table, "", 0);
    if (!rows.dataItems.empty()) blocks.push_back(std::move(rows));
  }

  DPX_OperationArgs users = chosen.empty() ? readBaseRecords(kUserType, "OUSR", m_keyColumns, "")
                                           : readBaseObjects(kUserType, "OUSR", chosen);
  resolveDependency(users, "Department", DPX_SqlStatement::kNumeric, "OUDP", "Code", "Name", "row");
  resolveDependency(users, "Branch", DPX_SqlStatement::kNumeric, "OUBR", "Code", "Name", "row");
  resolveReferences(users);
  if (!users.dataItems.empty()) blocks.push_back(std::move(users));
  return 0;
}

void DPX_UsersManager::prepareNamedRows(DPX_OperationArgs& block) {
  m_logRecords = 0;
  const std::string table = block.tableName;
  block.setWithValues(m_categoryKey, table, m_context, 1, DPX_OperationArgs::kTableRows);
  buildObjectXml(block, "Name", {"Code", "Name"}, "Name", 4);
  m_logRecords = 1;
}

void DPX_UsersManager::addNamedRow(const DPX_OperationArgs::DataItem& user, const std::string& field,
                                   DPX_OperationArgs& rows, int32_t counterObjectType, NamedRowsAdded& added) {
  const std::string name = NamedRow(user.xml, field);
  if (name.empty()) return;
  // The row is the base's of that name that the target lacks; one the target
  // has (or a name the base lacks) is left as it is.
  auto row = std::find_if(rows.dataItems.begin(), rows.dataItems.end(), [&](const DPX_OperationArgs::DataItem& item) {
    return !item.exists && item.baseDescription == name;
  });
  if (row == rows.dataItems.end()) return;
  DPX_OperationArgs single;
  single.setWithValues(m_categoryKey, rows.tableName, m_context, 1, DPX_OperationArgs::kTableRows);
  single.dataItems.push_back(*row);
  std::vector<DPX_CopyLogRecord> outcome;
  {
    GatheredLines gathering(dpx::records::CurrentCopyLog(m_context), outcome);
    m_logRecords = 0;
    copyTableRecords(std::move(single), counterObjectType, "Code");
    m_logRecords = 1;
  }
  if (!outcome.empty() && outcome.back().get(DPX_CopyLogRecord::kResult) != "402") {
    added.notes.push_back(field + " '" + name + "' could not be added to the target: " +
                          outcome.back().get(DPX_CopyLogRecord::kError));
    return;
  }
  added.notes.push_back(field + " '" + name + "' added to the target");
  added.rows.push_back(&*row);
}

void DPX_UsersManager::writeUser(DPX_OperationArgs user, uint8_t method, DPX_OperationArgs& departments,
                                 DPX_OperationArgs& branches) {
  DPX_CopyLog* log = dpx::records::CurrentCopyLog(m_context);
  // The departments and branches added for the user are written with it or
  // not at all: a user the target refuses, or the method leaves alone,
  // changes nothing.
  dpx::CompanyTransaction transaction(dpx::records::TargetCompany(m_context));
  NamedRowsAdded added;
  if (method != 2) {
    addNamedRow(user.dataItems.front(), "Department", departments, kDepartmentCounter, added);
    addNamedRow(user.dataItems.front(), "Branch", branches, kBranchCounter, added);
  }
  std::vector<DPX_CopyLogRecord> lines;
  m_refusedRight = false;
  {
    GatheredLines gathering(log, lines);
    mapDependencyToTarget(user, "Department", "row", {{"OUDP", "Code", {"Name"}}});
    mapDependencyToTarget(user, "Branch", "row", {{"OUBR", "Code", {"Name"}}});
    writeMainBlock(user, method);
  }
  const bool written = !log || std::any_of(lines.begin(), lines.end(), [](const DPX_CopyLogRecord& line) {
    return line.get(DPX_CopyLogRecord::kResult) == "402";
  });
  if (written) {
    transaction.commit();
    for (DPX_OperationArgs::DataItem* row : added.rows) row->exists = true;
  }
  if (!log) return;
  for (DPX_CopyLogRecord& line : lines) {
    if (written && line.get(DPX_CopyLogRecord::kResult) == "402") {
      std::string text = line.get(DPX_CopyLogRecord::kError);
      for (const std::string& note : added.notes) text += (text.empty() ? "" : "; ") + note;
      line.set(DPX_CopyLogRecord::kError, text);
      // Written without a right the running user keeps: the change the
      // record asked for did not happen.
      if (m_refusedRight) line.set(DPX_CopyLogRecord::kResult, "403");
    }
    log->writeGathered(line);
  }
}

void DPX_UsersManager::writeData(std::vector<DPX_OperationArgs> blocks, uint8_t method) {
  dpx::DPX_LogScope scope("DPX_UsersManager::writeData");
  DPX_OperationArgs departments, branches;
  for (DPX_OperationArgs& block : blocks) {
    if (block.tableName == "OUDP" || block.tableName == "OUBR") {
      // Kept for the users that name them; the removal pass leaves them.
      if (method != 0) prepareNamedRows(block.tableName == "OUDP" ? (departments = std::move(block))
                                                                  : (branches = std::move(block)));
    } else if (block.tableName == "OUSR") {
      m_logRecords = 1;
      block.context = m_context;
      block.set(m_categoryKey, "OUSR", 0, kUserType);
      if (method == 0) {
        writeMainBlock(block, method);
        continue;
      }
      // One user at a time: the rows it names go with it.
      std::vector<DPX_OperationArgs::DataItem> users = std::move(block.dataItems);
      for (DPX_OperationArgs::DataItem& item : users) {
        DPX_OperationArgs user = block;
        user.dataItems.push_back(std::move(item));
        writeUser(std::move(user), method, departments, branches);
      }
    }
    // A file's additional authorizations (OUPT) are their own category's:
    // this one leaves them as the target has them.
  }
}

void DPX_UsersManager::prepareObject(int32_t objectType, const std::shared_ptr<dpx::host::BusinessObject>& object,
                                     int32_t operation) {
  if (objectType != kUserType || operation != 3 || !object) return;
  // A user added without a defaults group keeps none, as the base has it:
  // '' in its place would be rewritten as no value by the next copy.
  dpx::Variant group;
  const bool grouped = dpx::Succeeded(object->get("Defaults", group)) && !group.isEmpty() && !group.toText().empty();
  const dpx::HRESULT hr = grouped ? object->put("Defaults", dpx::Variant(std::string())) : dpx::S_OK;
  // A refusal told by its status alone: the host's last error says why.
  if (dpx::Failed(hr)) throw dpx::records::FailedHostCall(hr, "DPX_UsersManager", "No access to property DftlsGroup");
  // The host's answer to the password does not stop the user.
  object->put("UserPassword", dpx::Variant(std::string(kNewUserPassword)));
}

void DPX_UsersManager::mapReferences(std::string tableName, std::string& rowXml, int32_t mode) {
  if (tableName != "OUDP" && tableName != "OUBR") return;
  dpx::categories::MapKeyByNameOrNextNumber(m_context, tableName, rowXml, mode, "Code", "Name");
}

void DPX_UsersManager::refuseCompared(DPX_OperationArgs& block, uint8_t method) {
  // Adding never touches a user the target has.
  if (method == 3) return;
  auto target = dpx::records::TargetCompany(m_context);
  const int64_t self = target->UserSignature();
  auto held = target->NewBusinessObject(kUserType);
  for (DPX_OperationArgs::DataItem& item : block.dataItems) {
    int64_t key = 0;
    if (!item.exists || item.keyValues.size() != 1 || !dpx::records::ReadIntegerKey(item.keyValues[0], key) ||
        key != self || !dpx::records::GetByKey(*held, item.keyValues))
      continue;
    std::shared_ptr<dpx::host::BusinessObject> asked;
    try {
      // Read as the host reads the record: "N", "0", "tNO" and no value all take the right.
      asked = target->GetBusinessObjectFromXML(rt::WithoutDependencyRecords(item.xml), 0);
    } catch (const dpx::HostError&) {
      continue;  // a record the host cannot read is refused by the write, with the host's words
    }
    for (const KeptRight& right : kKeptRights) {
      if (rt::FindStartTag(item.xml, right.property, 0, item.xml.size()) == rt::npos) continue;
      if (!right.heldBy(dpx::records::PropertyText(*held, right.property)) ||
          right.heldBy(dpx::records::PropertyText(*asked, right.property)))
        continue;
      // Noted as any field left out: the line fails for it only once the
      // rest of the user is written (writeUser), for the departments and
      // branches the user brings stand or fall with that write.
      item.leftOut.push_back({0, right.property, LastElementText(item.xml, right.property), right.reason});
      m_refusedRight = true;
      item.xml = WithEveryElement(item.xml, right.property, right.kept());
    }
  }
}
