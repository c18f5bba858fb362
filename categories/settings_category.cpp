// Shared slots of the settings categories.
#include "categories/settings_category.h"

#include <charconv>
#include <cstdint>
#include <fmt/printf.h>

#include "engine/di_record_support.h"
#include "engine/dom_parser.h"
#include "engine/operation_args.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/host/business_object.h"
#include "platform/host/company.h"
#include "platform/host/company_service.h"
#include "platform/host/recordset.h"

using dpx::records::LogLine;

namespace {

// The admin table is where the main settings record lives and where a period-bound row list looks
// up the base's current period; blocks of this table carry the main record when the definition has
// an element.
constexpr const char* kAdminTable = "OADM";
constexpr const char* kCompanyName = "CompanyName";
constexpr const char* kPeriodColumn = "CurrPeriod";
constexpr const char* kSucceeded = "402";
constexpr const char* kFailed = "403";

// The object's name as errors show it. Any object other than kCompanyInfo is named AdminInfo.
const char* ObjectName(DPX_SettingsField::Object object) {
  return object == DPX_SettingsField::kCompanyInfo ? "CompanyInfo" : "AdminInfo";
}

// True when any field belongs to `object`; with `writtenOnly`, only fields marked written count.
// Callers use it to ask the host for CompanyInfo only when some field needs it.
bool Uses(const std::vector<DPX_SettingsField>& fields, DPX_SettingsField::Object object, bool writtenOnly) {
  for (const DPX_SettingsField& f : fields)
    if (f.object == object && (f.written || !writtenOnly)) return true;
  return false;
}

// The record text of one field; false when the record holds no element for
// it (a value without a code, an optional value the host cannot give). A
// read the host refuses otherwise raises, so that a category that cannot be
// read is reported whole rather than saved with a hole in it.
bool ReadField(const std::shared_ptr<dpx::host::HostObject>& object, const DPX_SettingsField& field,
               std::string& text) {
  dpx::Variant value;
  const dpx::HRESULT hr = DPX_Util::GetPropertyByName(object, field.name, value);
  // An optional field that the host cannot read leaves its element out; any other failed read
  // raises with the object's name.
  if (dpx::Failed(hr)) {
    if (field.optional) return false;
    throw dpx::HostError(hr, ObjectName(field.object),
                         "The setting '" + field.name + "' of " + ObjectName(field.object) + " could not be read");
  }
  // A coded field travels as its code. With codes {("A",1),("B",2)}, a host value of 2 gives "B".
  // A host value with no code leaves the element out, because false is returned.
  if (!field.codes.empty()) {
    const int64_t hostValue = value.toInt64();
    for (const auto& [code, codeValue] : field.codes)
      if (codeValue == hostValue) {
        text = code;
        return true;
      }
    return false;
  }
  // Uncoded fields travel as text unchanged, or as numbers in the form ReadNumber parses back.
  text = field.kind == DPX_SettingsField::kText ? value.toText() : DPX_SettingsCategory::FormatNumber(value, field.kind);
  return true;
}

// Empty text means a reference field that names no row; putFields then leaves the target's value
// as it is.
bool IsNoValue(const std::string& text) { return text.empty(); }

// A carriage return in a value would reach the reader as a line feed (XML
// normalises line ends), so it is written as a character reference, as the
// table rows write it. The record's markup holds none: every one is a value's.
std::string KeepCarriageReturns(std::string xml) {
  std::string out;
  out.reserve(xml.size());
  for (char c : xml) {
    // For example, "a\r\nb" becomes "a&#xD;\nb", so the reader gets the carriage return back.
    if (c == '\r') out += "&#xD;";
    else out += c;
  }
  return out;
}

}  // namespace

// Everything that is read or written is driven by the moved-in definition. The base class keeps
// the context and the category key.
DPX_SettingsCategory::DPX_SettingsCategory(DPX_ConnectionContext* context, const std::string& categoryKey,
                                           DPX_SettingsCategoryDefinition definition)
    : DPX_DIInterface(context, categoryKey), m_definition(std::move(definition)) {}

// A double is printed with %f, so 1.5 gives "1.500000". Every other kind is printed as a 64-bit
// integer, so 7 gives "7".
std::string DPX_SettingsCategory::FormatNumber(const dpx::Variant& value, DPX_SettingsField::Kind kind) {
  if (kind == DPX_SettingsField::kDouble) return fmt::sprintf("%f", value.toDouble());
  return fmt::sprintf("%d", static_cast<long long>(value.toInt64()));
}

// This is the reverse of FormatNumber for a record's text. It returns false on text that does not
// parse, leaving the caller to report it.
bool DPX_SettingsCategory::ReadNumber(const std::string& text, DPX_SettingsField::Kind kind, dpx::Variant& value) {
  // A record without a number (an empty element) holds 0, as the host's own empty number does.
  if (text.empty()) {
    value = kind == DPX_SettingsField::kDouble ? dpx::Variant(0.0) : dpx::Variant(int32_t{0});
    return true;
  }
  if (kind == DPX_SettingsField::kDouble) {
    double number = 0;
    if (!dpx::ParseDouble(text, number)) return false;
    value = dpx::Variant(number);
    return true;
  }
  int64_t number = 0;
  // Whole numbers must fit 32 bits. "3000000000" is over INT32_MAX, so it is refused rather than
  // stored wrapped.
  if (!dpx::ParseInt64(text, number) || number < INT32_MIN || number > INT32_MAX) return false;
  value = dpx::Variant(static_cast<int32_t>(number));
  return true;
}

// The company name comes first, and only in the definition's main element. Then each field follows
// in definition order, skipping any field ReadField leaves out.
std::string DPX_SettingsCategory::buildRecord(const std::string& element, const std::vector<DPX_SettingsField>& fields,
                                              const std::shared_ptr<dpx::host::HostObject>& adminInfo,
                                              const std::shared_ptr<dpx::host::HostObject>& companyInfo) const {
  std::vector<std::pair<std::string, std::string>> elements;
  if (m_definition.hasCompanyName && element == m_definition.element) {
    std::string name;
    ReadField(adminInfo, {kCompanyName}, name);
    elements.emplace_back(kCompanyName, name);
  }
  for (const DPX_SettingsField& field : fields) {
    std::string text;
    if (ReadField(field.object == DPX_SettingsField::kCompanyInfo ? companyInfo : adminInfo, field, text))
      elements.emplace_back(field.name, text);
  }

  // The first element's call passes the record element, and the closing call passes only the
  // record element. A record with no fields gets its header and opening tag here instead.
  std::string xml;
  if (elements.empty()) {
    // Only a record without any element gets here; it is still well formed.
    xml = "<?xml version=\"1.0\" encoding=\"UTF-16\" ?><BOM><" + element + ">";
  }
  for (size_t i = 0; i < elements.size(); ++i)
    DPX_Util::WrapInBOM(xml, elements[i].first, elements[i].second, i == 0 ? element : "");
  DPX_Util::WrapInBOM(xml, "", "", element);
  return KeepCarriageReturns(std::move(xml));
}

// Without a period column, the whole table is read. Otherwise only the rows of the base's current
// period are read, and that period is taken from the admin table's first row.
DPX_OperationArgs DPX_SettingsCategory::readRows(const DPX_SettingsRows& rows) {
  if (rows.periodColumn.empty()) return readBaseTable(rows.table, "", 0);
  auto base = dpx::records::BaseCompany(m_context);
  const int32_t serverType = base->DbServerType();
  DPX_SqlStatement current(serverType);
  current.setTable(kAdminTable);
  current.addColumn(kPeriodColumn);
  auto recordset = base->NewRecordset();
  recordset->DoQuery(current.buildSelect());
  const std::string period = recordset->RecordCount() > 0 ? recordset->Field(0).toText() : std::string();

  DPX_SqlStatement select(serverType);
  select.setTable(rows.table);
  // A company without a current period has address lines whose period is
  // NULL; an empty number is the builder's NULL, while a period that is
  // called "NULL" stays a text.
  select.addValue(rows.periodColumn, period, period.empty() ? DPX_SqlStatement::kNumeric : DPX_SqlStatement::kAlpha);
  return readBaseTable(rows.table, select.buildSelect(), 1);
}

// Reads one row of listed columns into a block with a single data item. It returns false and
// leaves the block untouched when the base table is empty.
bool DPX_SettingsCategory::readTableRecord(const DPX_SettingsTableRecord& record, DPX_OperationArgs& block) {
  auto base = dpx::records::BaseCompany(m_context);
  DPX_SqlStatement select(base->DbServerType());
  select.setTable(record.table);
  for (const DPX_SettingsField& column : record.columns) select.addColumn(column.name);
  auto recordset = base->NewRecordset();
  recordset->DoQuery(select.buildSelect());
  if (recordset->RecordCount() == 0) return false;  // the base has no such row: nothing to carry

  std::string xml;
  for (size_t i = 0; i < record.columns.size(); ++i) {
    const DPX_SettingsField& column = record.columns[i];
    // The columns were added in the order of record.columns, so field i is column i.
    const dpx::Variant value = recordset->Field(static_cast<int>(i));
    // NULL stays empty: an empty number goes back as NULL.
    std::string text;
    // Numbers are written as 32-bit integers and texts as they stand. An empty value stays empty
    // text.
    if (!value.isEmpty())
      text = column.kind == DPX_SettingsField::kText ? value.toText()
                                  : fmt::sprintf("%d", static_cast<long long>(static_cast<int32_t>(value.toInt64())));
    DPX_Util::WrapInBOM(xml, column.name, text, i == 0 ? record.element : "");
  }
  DPX_Util::WrapInBOM(xml, "", "", record.element);
  block.setWithValues(m_categoryKey, record.table, m_context, 1, DPX_OperationArgs::kTableRows);
  DPX_OperationArgs::DataItem item;
  item.xml = KeepCarriageReturns(std::move(xml));
  block.dataItems.push_back(std::move(item));
  return true;
}

// Blocks come in a fixed order: rowsFirst, saved records, the main record, table records, then
// rowsLast. They are gathered in `read` and appended only at the end. The detail records are
// ignored, and the result is always 0.
int32_t DPX_SettingsCategory::readFromDB(std::vector<DPX_OperationArgs>& blocks, std::vector<DPX_DetailRecord>) {
  dpx::DPX_LogScope scope("DPX_SettingsCategory::readFromDB");
  std::vector<DPX_OperationArgs> read;
  auto addRows = [&](const std::vector<DPX_SettingsRows>& list) {
    for (const DPX_SettingsRows& rows : list) {
      DPX_OperationArgs block = readRows(rows);
      // A row list that reads no rows adds no block.
      if (!block.dataItems.empty()) read.push_back(std::move(block));
    }
  };
  // Each settings record becomes a block of its own. Dependency records for reference fields are
  // added only when the record belongs to the admin table.
  auto addRecord = [&](const std::string& table, const std::string& element, const std::string& xml) {
    DPX_OperationArgs block;
    block.setWithValues(m_categoryKey, table, m_context, 1, DPX_OperationArgs::kTableRows);
    DPX_OperationArgs::DataItem item;
    item.xml = xml;
    block.dataItems.push_back(std::move(item));
    // References travel by the name of the row they name.
    for (const DPX_SettingsField& field : m_definition.fields)
      if (!field.referenceTable.empty() && table == kAdminTable)
        resolveDependency(block, field.name, DPX_SqlStatement::kNumeric, field.referenceTable, field.referenceKey,
                          field.referenceName, element);
    read.push_back(std::move(block));
  };

  addRows(m_definition.rowsFirst);
  if (!m_definition.savedRecords.empty() || !m_definition.element.empty()) {
    auto service = dpx::records::BaseCompany(m_context)->GetCompanyService();
    std::shared_ptr<dpx::host::HostObject> companyInfo;
    for (const DPX_SettingsSavedRecord& saved : m_definition.savedRecords) {
      // CompanyInfo is fetched at most once and shared by every saved record and the main record.
      // AdminInfo is fetched again for each record that uses it.
      if (!companyInfo && Uses(saved.fields, DPX_SettingsField::kCompanyInfo, false))
        companyInfo = service->GetCompanyInfo();
      std::shared_ptr<dpx::host::HostObject> adminInfo;
      if (Uses(saved.fields, DPX_SettingsField::kAdminInfo, false)) adminInfo = service->GetAdminInfo();
      addRecord(saved.table, saved.element, buildRecord(saved.element, saved.fields, adminInfo, companyInfo));
    }
    if (!m_definition.element.empty()) {
      // The main record always gets AdminInfo, since its company name is read from there.
      std::shared_ptr<dpx::host::HostObject> adminInfo = service->GetAdminInfo();
      if (!companyInfo && Uses(m_definition.fields, DPX_SettingsField::kCompanyInfo, false))
        companyInfo = service->GetCompanyInfo();
      addRecord(kAdminTable, m_definition.element,
                buildRecord(m_definition.element, m_definition.fields, adminInfo, companyInfo));
    }
  }
  for (const DPX_SettingsTableRecord& record : m_definition.tableRecords) {
    DPX_OperationArgs block;
    if (readTableRecord(record, block)) read.push_back(std::move(block));
  }
  addRows(m_definition.rowsLast);

  for (DPX_OperationArgs& block : read) blocks.push_back(std::move(block));
  return 0;
}

// Reading from a file and collecting details both hand back the same table info member.
DPX_TableInfo* DPX_SettingsCategory::readFromFile(dpx::ConfigurationSource*) { return &m_tableInfo; }

DPX_TableInfo* DPX_SettingsCategory::collectDetails() { return &m_tableInfo; }

// Sets the record's values on the host objects without storing them. It stops at the first
// refusal, with `error` saying why, so a failed call leaves nothing for writeRecord to store.
bool DPX_SettingsCategory::putFields(DPX_DOMParser& parser, const std::shared_ptr<dpx::host::BusinessObject>& adminInfo,
                                     const std::shared_ptr<dpx::host::BusinessObject>& companyInfo,
                                     dpx::host::Company& target, std::string& error) const {
  // The settings entries are fetched from the target only when a field is blocked by an entry, and
  // at most once per call.
  std::vector<dpx::host::SettingsEntry> entries;
  bool entriesRead = false;
  auto put = [&](const std::shared_ptr<dpx::host::BusinessObject>& object, const std::string& name,
                 const dpx::Variant& value, const std::string& text) {
    const dpx::HRESULT hr = DPX_Util::PutPropertyByName(object, name, value);
    if (dpx::Succeeded(hr)) return true;
    // A setting the target lacks is reported by name. For any other refusal, the target's last
    // error is appended.
    if (hr == dpx::DISP_E_MEMBERNOTFOUND) {
      error = "The target has no setting '" + name + "'";
    } else {
      // A value the host refuses sets its last error, which says why.
      error = "The target refused the value '" + text + "' of the setting '" + name + "'";
      const std::string reason = dpx::records::LastErrorText(target);
      if (!reason.empty()) error += ": " + reason;
    }
    return false;
  };

  if (m_definition.writesCompanyName) {
    std::string name;
    // The company name is written only when the record carries it and the definition allows it.
    if (findChildElement(parser, kCompanyName, name) == 0 && !put(adminInfo, kCompanyName, dpx::Variant(name), name))
      return false;
  }
  for (const DPX_SettingsField& field : m_definition.fields) {
    if (!field.written) continue;
    std::string text;
    // A setting the record does not carry (a file from before the setting
    // was copied, a template without a code, a reference the target cannot
    // match) keeps the target's value instead of being blanked.
    if (findChildElement(parser, field.name, text) != 0) continue;
    if (!field.referenceTable.empty() && IsNoValue(text)) continue;
    // A field tied to an entry is skipped when the first entry whose code starts with that number
    // has status 1. When no entry matches, the field is written.
    if (field.blockedByEntry != 0) {
      if (!entriesRead) {
        entries = target.GetCompanyService()->GetSettingsEntries();
        entriesRead = true;
      }
      bool blocked = false;
      for (const dpx::host::SettingsEntry& entry : entries)
        if (dpx::LeadingInt(entry.code) == field.blockedByEntry) {
          blocked = entry.status == 1;
          break;
        }
      if (blocked) continue;
    }
    dpx::Variant value;
    // The code is looked up in the field's code list; with duplicate codes, the last matching pair
    // sets the value. An unknown code is skipped, so the target keeps its value.
    if (!field.codes.empty()) {
      bool known = false;
      for (const auto& [code, hostValue] : field.codes)
        if (code == text) {
          value = dpx::Variant(hostValue);
          known = true;
        }
      if (!known) continue;
    } else if (field.kind == DPX_SettingsField::kNumber || field.kind == DPX_SettingsField::kDouble) {
      // A text taken for 0, or "NaN" stored as no value, would change the setting unseen.
      if (!ReadNumber(text, field.kind, value)) {
        error = "The value '" + text + "' of the setting '" + field.name + "' is not a " +
                (field.kind == DPX_SettingsField::kDouble ? "number" : "whole number") + " the setting can hold";
        return false;
      }
    } else {
      // Text fields are put as the record carries them.
      value = dpx::Variant(text);
    }
    if (!put(field.object == DPX_SettingsField::kCompanyInfo ? companyInfo : adminInfo, field.name, value, text))
      return false;
  }
  return true;
}

// The block is tied to the admin table, its references are mapped to target rows, and the record
// is parsed. The names are logged, the fields are put, and then both objects are stored. Every
// outcome ends on one log line, which is written at the end.
void DPX_SettingsCategory::writeRecord(DPX_OperationArgs block) {
  dpx::DPX_LogScope scope("DPX_SettingsCategory::writeRecord");
  block.setWithValues(m_categoryKey, kAdminTable, m_context, 0, DPX_OperationArgs::kTableRows);
  LogLine line(dpx::records::CurrentCopyLog(m_context));
  line.start(m_categoryKey, 2);

  auto fail = [&](const std::string& error) {
    line.result(kFailed);
    line.error(error);
    scope.LogError("Settings not copied: %s", error);
  };

  try {
    DPX_DOMParser parser;
    if (block.dataItems.empty()) {
      fail("The category brings no settings record");
    } else {
      auto target = dpx::records::TargetCompany(m_context);
      auto service = target->GetCompanyService();
      std::shared_ptr<dpx::host::BusinessObject> adminInfo = service->GetAdminInfo();
      std::shared_ptr<dpx::host::BusinessObject> companyInfo;
      if (Uses(m_definition.fields, DPX_SettingsField::kCompanyInfo, true)) companyInfo = service->GetCompanyInfo();
      // References name the target's own rows.
      for (const DPX_SettingsField& field : m_definition.fields)
        if (!field.referenceTable.empty())
          mapDependencyToTarget(block, field.name, m_definition.element,
                                {{field.referenceTable, field.referenceKey, {field.referenceName}}});
      if (block.dataItems.empty()) return;  // a reference it may not carry: refused on a line of its own
      // The line lists the fields the mapping left out.
      line.leftOut(block.dataItems.front().leftOut);

      if (!parser.loadXML(block.dataItems.front().xml) || parser.findElement(m_definition.element) == 0) {
        fail("The settings record holds no element '" + m_definition.element + "'");
      } else {
        // The base's and target's company names go into the code columns or the description
        // columns of the line, as the definition chooses.
        if (m_definition.hasCompanyName) {
          const std::string baseName = getChildText(parser, kCompanyName);
          const std::string targetName = dpx::records::PropertyText(*adminInfo, kCompanyName);
          if (m_definition.namesInCodes) {
            line.baseCode(baseName);
            line.targetCode(targetName);
          } else {
            line.baseDescription(baseName);
            line.targetFormerDescription(targetName);
          }
        }
        std::string refused;
        if (!putFields(parser, adminInfo, companyInfo, *target, refused)) {
          fail(refused);  // nothing is stored: the target keeps every setting it had
        } else {
          // Both objects are stored even when the first refuses (unless the
          // definition says otherwise); one refusal fails the line.
          std::string reason;
          // AdminInfo is stored first. Its failure text is read at once, before a later call can
          // change the last error.
          const int adminResult = service->UpdateAdminInfo(adminInfo);
          if (adminResult != 0) reason = dpx::records::LastErrorText(*target);
          // CompanyInfo is stored only when it was fetched. When the definition orders it after
          // AdminInfo, it is stored only if AdminInfo succeeded; for example, adminResult 1 then
          // means no second update.
          const bool storeInfo = companyInfo && (adminResult == 0 || !m_definition.companyInfoAfterAdminInfo);
          const int infoResult = storeInfo ? service->UpdateCompanyInfo(companyInfo) : 0;
          // When both updates fail, the first reason is the one kept.
          if (infoResult != 0 && reason.empty()) reason = dpx::records::LastErrorText(*target);
          if (adminResult != 0 || infoResult != 0) {
            fail(reason.empty() ? std::string("The target refused the settings") : reason);
          } else {
            line.result(kSucceeded);
            if (m_definition.writesCompanyName) line.targetDescription(getChildText(parser, kCompanyName));
          }
        }
      }
    }
  } catch (const dpx::HostError& e) {
    fail(e.description().empty() ? std::string(e.what()) : e.description());
  } catch (const std::exception& e) {
    fail(e.what());
  }
  line.write(true);
}

// Updates the target table's listed columns from the record. A column the record lacks is left out
// of the statement.
void DPX_SettingsCategory::writeTableRecord(const DPX_SettingsTableRecord& record, const DPX_OperationArgs& block) {
  dpx::DPX_LogScope scope("DPX_SettingsCategory::writeTableRecord");
  if (block.dataItems.empty()) return;
  DPX_DOMParser parser;
  // A record without its element raises to the caller, as a refused value does.
  if (!parser.loadXML(block.dataItems.front().xml) || parser.findElement(record.element) == 0)
    throw dpx::HostError(dpx::E_INVALIDARG, m_categoryKey,
                         "The " + record.table + " record holds no element '" + record.element + "'");
  auto target = dpx::records::TargetCompany(m_context);
  DPX_SqlStatement update(target->DbServerType());
  update.setTable(record.table);
  for (const DPX_SettingsField& column : record.columns) {
    std::string text;
    // A column the record does not carry keeps the target's value.
    if (findChildElement(parser, column.name, text) != 0) continue;
    update.addValue(column.name, text, column.kind == DPX_SettingsField::kText ? DPX_SqlStatement::kAlpha : DPX_SqlStatement::kNumeric);
  }
  // When no column was carried and the statement reports itself valid, no statement is run.
  if (update.values().empty() && update.isValid()) return;
  // A refused value raises to the copy driver, which reports the category.
  target->NewRecordset()->DoQuery(update.buildUpdate());
}

// Rows that do not follow the copy method are skipped under method 0 and are otherwise always
// handled as method 4, with record logging turned off. For example, method 2 on such rows goes to
// the default branch. Logging is set back to 1 afterwards.
void DPX_SettingsCategory::writeRows(const DPX_SettingsRows& rows, DPX_OperationArgs block, uint8_t method) {
  if (!rows.byCopyMethod && method == 0) return;
  const uint8_t how = rows.byCopyMethod ? method : 4;
  m_logRecords = rows.byCopyMethod ? 1 : 0;
  block.setWithValues(m_categoryKey, rows.table, m_context, 1, DPX_OperationArgs::kTableRows);
  // Method 0 deletes the target's rows, 2 updates them, and 3 adds them; every other method copies
  // them.
  switch (how) {
    case 0:
      deleteTargetRows(block, rows.descriptionColumns, "", 0);
      break;
    case 2:
      buildTableXml(block, rows.keyColumns, rows.descriptionColumns, rows.matchColumns, how);
      updateTargetRows(block);
      break;
    case 3:
      buildTableXml(block, rows.keyColumns, rows.descriptionColumns, rows.matchColumns, how);
      addTargetRows(block, rows.counterObjectType, rows.counterKeyColumn);
      break;
    default:
      buildTableXml(block, rows.keyColumns, rows.descriptionColumns, rows.matchColumns, how);
      copyTableRecords(block, rows.counterObjectType, rows.counterKeyColumn);
      break;
  }
  m_logRecords = 1;
}

// Each block goes to the writer for its table. Method 0 still reaches writeRows, where rows that
// follow the copy method delete the target's rows.
void DPX_SettingsCategory::writeData(std::vector<DPX_OperationArgs> blocks, uint8_t method) {
  dpx::DPX_LogScope scope("DPX_SettingsCategory::writeData");
  bool recordWritten = false;  // a second record of the category is passed over
  for (DPX_OperationArgs& block : blocks) {
    const std::string& table = block.tableName;
    // When the definition has a main element, only the first admin-table block is written, and
    // none is written under method 0. Without an element, an admin-table block falls through to
    // the table records and row lists.
    if (!m_definition.element.empty() && table == kAdminTable) {
      if (method != 0 && !recordWritten) writeRecord(std::move(block));
      recordWritten = true;
      continue;
    }
    for (const DPX_SettingsTableRecord& record : m_definition.tableRecords)
      if (table == record.table && method != 0) writeTableRecord(record, block);
    for (const auto* list : {&m_definition.rowsFirst, &m_definition.rowsLast})
      for (const DPX_SettingsRows& rows : *list)
        if (table == rows.table) writeRows(rows, block, method);
    // The saved records and blocks of other tables stay in the file.
  }
}
