// Print layouts through the report-layout service.
#include "categories/customization/print_layouts_manager.h"

#include "engine/configuration_source.h"
#include "engine/connection_context.h"
#include "engine/di_record_support.h"
#include "engine/dom_parser.h"
#include "engine/operation_args.h"
#include "engine/sql_statement.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/host/company.h"
#include "platform/host/company_service.h"
#include "platform/host/recordset.h"
#include "platform/host/report_layout_service.h"

namespace {

// Replaces every occurrence of from with to, scanning left to right; each new search starts just
// past the inserted text, so the inserted text is never searched again. For example,
// "&amp;lt;b&amp;gt;" with from "&amp;gt;" and to "&gt;" becomes "&amp;lt;b&gt;".
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Builds the service's layout-parameter object with LayoutCode set to the given code. getLayout,
// updateLayout and deleteLayout each address a layout through it by the company's own code.
std::shared_ptr<dpx::host::ServiceObject> Params(const DPX_PrintLayoutsManager::ServicePtr& service,
                                                 const std::string& code) {
  auto params = service->GetDataInterface(dpx::host::ReportLayoutService::kLayoutParams);
  params->setValue("LayoutCode", dpx::Variant(code));
  return params;
}

// The records that name a layout by its code, which a Replace All must not
// leave naming nothing: house bank accounts' templates.
constexpr const char* kNamingTable = "DSC1";
// The WHERE clause of namedLayouts is appended by hand, so this column name also goes through
// DPX_SqlStatement::ColumnName for the server's spelling.
constexpr const char* kNamingColumn = "TemplateName";

// The layout element of a record, cursor on it; false when the record holds none.
bool LoadLayout(DPX_DOMParser& parser, const std::string& record) {
  // readFromDB checks the "<BOM>"-wrapped text with this before a record travels. readFromFile and
  // writeData call it before reading any field with getChildText, and skip the record when it
  // returns false.
  return parser.loadXML(record) && parser.move(0, true);
}

}  // namespace

// The list columns depend on the mode. Mode 1 shows name, author, notes and type code; any other
// mode shows only name and notes. m_columnFlags holds one flag per column, in the same order.
DPX_PrintLayoutsManager::DPX_PrintLayoutsManager(DPX_ConnectionContext* context, const std::string& categoryKey,
                                                 int32_t mode)
    : DPX_DIInterface(context, categoryKey), m_mode(mode) {
  if (m_mode == 1) {
    m_columns = {"DocName", "Author", "Notes", "TypeCode"};
    m_columnFlags = {1, 0, 1, 0};
  } else {
    m_columns = {"DocName", "Notes"};
    m_columnFlags = {1, 1};
  }
  // A layout is known by its name and type, whether the list shows the type.
  m_keyColumns = {"DocName", "TypeCode"};
}

// Describes the RDOC columns of m_columns into m_tableInfo. collectDetails and readFromFile call
// it before they add rows, so the headings match the texts addLayoutRow builds for the same mode.
bool DPX_PrintLayoutsManager::initialize() {
  dpx::records::DescribeColumns(m_tableInfo, m_context, "RDOC", m_columns, m_columnFlags);
  return true;
}

// Picks one of three statements from removable and the mode, each in two spellings. It appends the
// codes it finds, skipping empty ones, and never clears codes. In mode 1, removable changes
// nothing: the same statement lists every layout not authored by "System" whose type code does not
// start with "USR".
void DPX_PrintLayoutsManager::listLayouts(dpx::host::Company& company, std::vector<std::string>& codes,
                                          bool removable) {
  // On server type 5 the column names are double-quoted; on any other server type they stay bare.
  const bool quoted = company.DbServerType() == 5;
  // The host's own query layouts are listed, yet never removed.
  const char* sql =
      removable && m_mode != 1
          ? (quoted ? "SELECT \"DocCode\" FROM RDOC WHERE \"Author\" <> 'System' AND (\"TypeCode\" LIKE 'USRT%' "
                      "OR \"TypeCode\" LIKE 'USRP%')"
                    : "SELECT DocCode FROM RDOC WHERE Author <> 'System' AND (TypeCode LIKE 'USRT%' OR TypeCode "
                      "LIKE 'USRP%')")
      : m_mode == 1
          ? (quoted ? "SELECT \"DocCode\" FROM RDOC WHERE (\"Author\" <> 'System' AND (\"TypeCode\" NOT LIKE 'USR%'))"
                    : "SELECT DocCode FROM RDOC WHERE (Author <> 'System' AND  (TypeCode NOT LIKE 'USR%'))")
          : (quoted ? "SELECT \"DocCode\" FROM RDOC WHERE (\"Author\" <> 'System'  AND (\"TypeCode\" LIKE 'USRT%')) "
                      "OR \"TypeCode\" LIKE 'USRP%'"
                    : "SELECT DocCode FROM RDOC WHERE (Author <> 'System'  AND (TypeCode LIKE 'USRT%')) OR TypeCode "
                      "LIKE 'USRP%'");
  auto recordset = company.NewRecordset();
  recordset->DoQuery(sql);
  // The recordset is walked from MoveFirst until EoF, so a query with no rows appends nothing.
  for (recordset->MoveFirst(); !recordset->EoF(); recordset->MoveNext()) {
    const std::string code = recordset->Field(0).toText();
    if (!code.empty()) codes.push_back(code);
  }
}

// Collects each non-null TemplateName of DSC1 in the company into a set, so duplicates collapse.
// writeData's removal pass checks each removable layout code against this set.
std::set<std::string> DPX_PrintLayoutsManager::namedLayouts(dpx::host::Company& company) {
  DPX_SqlStatement statement(company.DbServerType());
  statement.setTable(kNamingTable);
  statement.addColumn(kNamingColumn);
  const std::string column = DPX_SqlStatement::ColumnName(company.DbServerType(), kNamingColumn);
  auto recordset = company.NewRecordset();
  recordset->DoQuery(statement.buildSelect() + " WHERE " + column + " IS NOT NULL");
  std::set<std::string> codes;
  for (recordset->MoveFirst(); !recordset->EoF(); recordset->MoveNext()) codes.insert(recordset->Field(0).toText());
  return codes;
}

// Matches the name and the type code exactly. Outside server type 5 the name goes into an N''
// literal and the type code into a plain one. When several layouts match, the code of the first
// row after MoveFirst is returned.
std::string DPX_PrintLayoutsManager::findTargetLayout(dpx::host::Company& company, const std::string& name,
                                                      const std::string& typeCode) {
  const bool quoted = company.DbServerType() == 5;
  // Both texts come from a record: neither may end the literal it stands in.
  const std::string sql = quoted ? "SELECT \"DocCode\" FROM RDOC WHERE (\"DocName\" = '" +
                                       DPX_Util::EscapeSqlText(name) + "' AND \"TypeCode\" = '" +
                                       DPX_Util::EscapeSqlText(typeCode) + "')"
                                 : "SELECT DocCode FROM RDOC WHERE (DocName = N'" + DPX_Util::EscapeSqlText(name) +
                                       "' AND TypeCode = '" + DPX_Util::EscapeSqlText(typeCode) + "')";
  auto recordset = company.NewRecordset();
  recordset->DoQuery(sql);
  // An empty code means "no such layout". readFromDB then skips the chosen record, and writeData
  // adds the layout instead.
  if (recordset->RecordCount() < 1) return "";
  recordset->MoveFirst();
  return recordset->Field(0).toText();
}

std::shared_ptr<dpx::host::ServiceDocument> DPX_PrintLayoutsManager::getLayout(const ServicePtr& service,
                                                                               const std::string& code) {
  return service->GetLayout(Params(service, code));
}

// Only a HostError thrown by GetAsXML is caught: it is logged and gives "". The replacements then
// turn, for example, "&amp;lt;b&amp;gt;" into "&lt;b&gt;". Other entities stay as the service
// rendered them.
std::string DPX_PrintLayoutsManager::unescapeXml(const ServicePtr& service, const std::string& code) {
  if (code.empty()) return "";
  auto layout = getLayout(service, code);
  std::string text;
  try {
    text = layout->GetAsXML();
  } catch (const dpx::HostError& e) {
    dpx::DPX_LogScope("DPX_PrintLayoutsManager::unescapeXml").LogError("Layout %s not rendered: %s", code, e.what());
    return "";
  }
  ReplaceAll(text, "&amp;gt;", "&gt;");
  ReplaceAll(text, "&amp;lt;", "&lt;");
  ReplaceAll(text, "&amp;quot;", "&quot;");
  return text;
}

// The new code is read from the object AddLayout returns. An empty code fails the line with the
// target's last error text. The line uses action 3, the same action writeData gives an unreadable
// stored record.
std::string DPX_PrintLayoutsManager::addLayout(const ServicePtr& service, const std::string& xml) {
  auto layout = service->GetLayoutFromXML(xml);
  const std::string code = service->AddLayout(layout)->value("LayoutCode").toText();
  dpx::records::LogLine line(dpx::records::CurrentCopyLog(m_context));
  line.start(m_categoryKey, 3, code, layout->property("Name"));
  if (code.empty()) line.fail(dpx::records::LastErrorText(*dpx::records::TargetCompany(m_context)));
  else line.result("402");
  line.write(true);
  return code;
}

// Any non-zero result from UpdateLayout fails the line with the target's last error text. The line
// carries the target's code, because the base code is unknown here.
void DPX_PrintLayoutsManager::updateLayout(const ServicePtr& service, const std::string& code, const std::string& xml) {
  auto layout = service->GetLayoutFromXML(xml);
  const int result = service->UpdateLayout(Params(service, code), layout);
  dpx::records::LogLine line(dpx::records::CurrentCopyLog(m_context));
  line.start(m_categoryKey, 2, "", layout->property("Name"));
  line.targetCode(code);
  if (result != 0) line.fail(dpx::records::LastErrorText(*dpx::records::TargetCompany(m_context)));
  else line.result("402");
  line.write(true);
}

// The line gets action 0, result "402" and the removed code as its target code. The return value
// of DeleteLayout is not read.
void DPX_PrintLayoutsManager::deleteLayout(const ServicePtr& service, const std::string& code) {
  service->DeleteLayout(Params(service, code));
  dpx::records::LogLine line(dpx::records::CurrentCopyLog(m_context));
  line.start(m_categoryKey, 0);
  line.result("402");
  line.targetCode(code);
  line.write(true);
}

// One RDOC block is pushed and 0 returned, even when no layout qualifies. With no choice, every
// layout listLayouts finds travels. With a choice, each chosen record is looked up in the base by
// its first two key values.
int32_t DPX_PrintLayoutsManager::readFromDB(std::vector<DPX_OperationArgs>& blocks,
                                            std::vector<DPX_DetailRecord> chosen) {
  dpx::DPX_LogScope scope("DPX_PrintLayoutsManager::readFromDB");
  DPX_OperationArgs block;
  block.set(m_categoryKey, "RDOC", 1, DPX_OperationArgs::kTableRows);
  auto base = dpx::records::BaseCompany(m_context);
  auto service = base->GetCompanyService()->GetReportLayoutService();
  std::vector<std::string> codes;
  if (chosen.empty()) {
    listLayouts(*base, codes);
  } else {
    for (const DPX_DetailRecord& record : chosen) {
      // Keys 0 and 1 are DocName and TypeCode, in the order addLayoutRow adds them; a record with
      // fewer keys cannot be matched and is skipped.
      if (record.getKeyCount() < 2) continue;
      const std::string code =
          findTargetLayout(*base, record.getKeyValue(0).toText(), record.getKeyValue(1).toText());
      if (!code.empty()) codes.push_back(code);
    }
  }
  for (const std::string& code : codes) {
    std::string text = unescapeXml(service, code);
    // An empty text means the code was empty or GetAsXML failed; unescapeXml has already logged
    // that, and no copy line is written.
    if (text.empty()) continue;
    DPX_Util::RemoveUpToMarker(text);
    DPX_OperationArgs::DataItem item;
    // The wrapper gives the layout a single root, so LoadLayout can place the cursor on the layout
    // element beneath it.
    item.xml = "<BOM>" + text + "</BOM>";
    // The record goes into the configuration file as it stands: a layout
    // text that is no XML would make the whole file unreadable, so it stays
    // behind, with its line, and the other layouts travel.
    if (DPX_DOMParser parser; !LoadLayout(parser, item.xml)) {
      const std::string reason =
          "The layout's text in the base is no well-formed XML (" + parser.firstError() + "); it is not copied";
      scope.LogError("Layout %s: %s", code, reason);
      dpx::records::LogLine line(dpx::records::CurrentCopyLog(m_context));
      // ActionOfMethod turns the copy method into the line's action, so the line reads as the add
      // or update that did not happen.
      line.start(m_categoryKey, dpx::records::ActionOfMethod(m_context->getCopyMethod()), code, "");
      line.fail(reason);
      line.write(true);
      continue;
    }
    block.dataItems.push_back(std::move(item));
  }
  blocks.push_back(std::move(block));
  return 0;
}

// The row's texts follow m_columns. Mode 1 gives name, author, remarks and type code; any other
// mode gives name and remarks. The detail record's keys are DocName then TypeCode, the order
// readFromDB reads them back as keys 0 and 1.
void DPX_PrintLayoutsManager::addLayoutRow(const std::string& name, const std::string& author,
                                           const std::string& remarks, const std::string& typeCode) {
  std::vector<std::string> row = {name};
  if (m_mode == 1) row.push_back(author);
  row.push_back(remarks);
  if (m_mode == 1) row.push_back(typeCode);
  m_tableInfo.setTextList(m_columns);
  m_tableInfo.addListRow(std::move(row));
  DPX_DetailRecord record;
  // A pick names the layout by the fields of its stored record, whether the
  // list was read from a company or from a file.
  record.addKeyValue("DocName", dpx::Variant(name));
  record.addKeyValue("TypeCode", dpx::Variant(typeCode));
  record.addValue("DocName", dpx::Variant(name));
  record.addValue("TypeCode", dpx::Variant(typeCode));
  m_tableInfo.addRow(std::move(record));
}

// Lists the base's layouts of the mode and takes each row's fields from the layout object's
// properties, not from RDOC columns.
DPX_TableInfo* DPX_PrintLayoutsManager::collectDetails() {
  dpx::DPX_LogScope scope("DPX_PrintLayoutsManager::collectDetails");
  initialize();
  auto base = dpx::records::BaseCompany(m_context);
  auto service = base->GetCompanyService()->GetReportLayoutService();
  std::vector<std::string> codes;
  listLayouts(*base, codes);
  for (const std::string& code : codes) {
    auto layout = getLayout(service, code);
    addLayoutRow(layout->property("Name"), layout->property("Author"), layout->property("Remarks"),
                 layout->property("TypeCode"));
  }
  return &m_tableInfo;
}

// Reads only the first stored block of the category. A record that does not parse is logged and
// left out of the list. The author is read only in mode 1, the only mode whose row shows it.
DPX_TableInfo* DPX_PrintLayoutsManager::readFromFile(dpx::ConfigurationSource* configuration) {
  dpx::DPX_LogScope scope("DPX_PrintLayoutsManager::readFromFile");
  initialize();
  if (!configuration) return &m_tableInfo;
  std::vector<DPX_OperationArgs> blocks;
  configuration->getData(m_categoryKey, blocks);
  if (blocks.empty()) return &m_tableInfo;
  for (const DPX_OperationArgs::DataItem& item : blocks.front().dataItems) {
    DPX_DOMParser parser;
    if (!LoadLayout(parser, item.xml)) {
      scope.LogError("A stored layout of %s could not be read", m_categoryKey);
      continue;
    }
    addLayoutRow(getChildText(parser, "Name"), m_mode == 1 ? getChildText(parser, "Author") : "",
                 getChildText(parser, "Remarks"), getChildText(parser, "TypeCode"));
  }
  return &m_tableInfo;
}

// Method 0 is the removal pass. Every removable target layout that no DSC1 record names is
// removed; each named one gets a failed line instead, and nothing is written. Other methods run
// only when at least one block is given and method is at most 4.
void DPX_PrintLayoutsManager::writeData(std::vector<DPX_OperationArgs> blocks, uint8_t method) {
  dpx::DPX_LogScope scope("DPX_PrintLayoutsManager::writeData");
  auto target = dpx::records::TargetCompany(m_context);
  auto service = target->GetCompanyService()->GetReportLayoutService();
  if (method == 0) {
    std::vector<std::string> codes;
    listLayouts(*target, codes, true);
    const std::set<std::string> named = namedLayouts(*target);
    for (const std::string& code : codes) {
      if (!named.contains(code)) {
        deleteLayout(service, code);
        continue;
      }
      // Removing it would leave the records that name it naming nothing.
      dpx::records::LogLine line(dpx::records::CurrentCopyLog(m_context));
      line.start(m_categoryKey, 0);
      line.targetCode(code);
      line.fail(std::string("Kept while used: records of ") + kNamingTable + " in the target still name it");
      line.write(true);
    }
    return;
  }
  if (blocks.empty() || method > 4) return;
  for (const DPX_OperationArgs::DataItem& item : blocks.front().dataItems) {
    DPX_DOMParser parser;
    if (!LoadLayout(parser, item.xml)) {
      dpx::records::LogLine line(dpx::records::CurrentCopyLog(m_context));
      line.start(m_categoryKey, 3);
      line.fail("The stored layout is no XML");
      line.write(true);
      continue;
    }
    // The service receives the text the parser serializes from the record it has just accepted.
    const std::string layoutXml = parser.serialize(true);
    // The base's code means nothing in the target, so the target's layout is found by the stored
    // name and type code.
    const std::string code = findTargetLayout(*target, getChildText(parser, "Name"), getChildText(parser, "TypeCode"));
    if (code.empty()) {
      // A layout the target lacks is added for every method except 2, which only updates. Method 3
      // therefore adds new layouts and, below, skips the existing ones.
      if (method != 2) addLayout(service, layoutXml);
      continue;
    }
    // Replace All's removal pass keeps a layout that target records name: the base's layout of its name
    // takes its place, as an update, like any other method that updates.
    if (method == 3) continue;
    // In place: the target's records that name the layout by its code keep naming it.
    updateLayout(service, code, layoutXml);
  }
}
