// User-defined object registrations in a document of their own.
#include "categories/customization/user_defined_objects_manager.h"

#include "categories/list_text.h"
#include "engine/configuration_source.h"
#include "engine/connection_context.h"
#include "engine/di_record_support.h"
#include "engine/dom_parser.h"
#include "engine/operation_args.h"
#include "engine/record_text.h"
#include "engine/sql_statement.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/host/company.h"
#include "platform/host/host_object.h"
#include "platform/host/recordset.h"

namespace {

// The same business-object type is used to read a registration from the base and to build one in
// the target.
constexpr int32_t kRegistrationType = 206;
// Root element name of a registration document. writeObjectXml passes it with the first element it
// writes and again with its closing call.
constexpr const char* kRoot = "UDO";

using ObjectPtr = DPX_UserDefinedObjectsManager::ObjectPtr;

// The record list's type column: "Master Data" for object type 1, "Document" otherwise.
const DPX_ListText kTypeText = DPX_ListText::StringTable(1, {{{"1"}, 36}}, 37);

// Reads one property by name. A failing HRESULT is thrown as a HostError naming the property, so
// one unreadable property stops the whole document being built.
dpx::Variant Get(const ObjectPtr& object, const std::string& name) {
  dpx::Variant value;
  const dpx::HRESULT hr = DPX_Util::GetPropertyByName(object, name, value);
  if (dpx::Failed(hr)) throw dpx::HostError(hr, object->typeName(), "Property '" + name + "' cannot be read");
  return value;
}

// Sets one property by name. On failure the HostError's text holds the value as text, which shows
// which stored value the host would not take.
void Put(const ObjectPtr& object, const std::string& name, const dpx::Variant& value) {
  const dpx::HRESULT hr = DPX_Util::PutPropertyByName(object, name, value);
  if (dpx::Failed(hr))
    throw dpx::HostError(hr, object->typeName(), "Property '" + name + "' cannot be set to '" + value.toText() + "'");
}

// Invokes a method on the host object. Only the HRESULT is checked; the returned value is
// discarded.
void Call(const ObjectPtr& object, const std::string& name, const std::vector<dpx::Variant>& args = {}) {
  dpx::Variant ignored;
  const dpx::HRESULT hr = object->invoke(name, args, ignored);
  if (dpx::Failed(hr)) throw dpx::HostError(hr, object->typeName(), "Call of " + name + " failed");
}

// Fetches a line collection of the registration. It also throws when the call succeeds but returns
// no object, so callers can use the result without a null check.
ObjectPtr Collection(const ObjectPtr& registration, const std::string& name) {
  ObjectPtr lines;
  const dpx::HRESULT hr = registration->getObject(name, lines);
  if (dpx::Failed(hr) || !lines) throw dpx::HostError(hr, registration->typeName(), "No line collection " + name);
  return lines;
}

// Reads the property as a 32-bit integer and writes it as text, which is the form readObjectXml
// parses back with BSTRToInt.
std::string IntText(const ObjectPtr& object, const std::string& name) {
  return DPX_Util::IntToBSTR(Get(object, name).toInt32());
}

// One line collection of the document: its lines in order, each element
// holding the given properties (true: an integer). "Count" follows "Code"
// in a child-table line.
struct LineField {
  // Property name on each line; it is also the element name in the document.
  const char* name;
  // True: the value is read through IntText and, in ReadLines, parsed back into an integer.
  bool integer;
};
// Writes the collection element with one child per line, named prefix plus index. With two child
// tables this gives <ChildTables><CT_0>…</CT_0><CT_1>…</CT_1></ChildTables>. With withCount, each
// line also holds, right after Code, the collection's Count, so both lines would hold
// <Count>2</Count>.
void WriteLines(std::string& xml, const ObjectPtr& registration, const std::string& collection,
                const std::string& linePrefix, std::initializer_list<LineField> fields, bool withCount) {
  const ObjectPtr lines = Collection(registration, collection);
  xml += "<" + collection + ">";
  // The collection's Count is read again on every pass, and each line is made current with
  // SetCurrentLine before its properties are read.
  for (int32_t i = 0; i < Get(lines, "Count").toInt32(); ++i) {
    Call(lines, "SetCurrentLine", {dpx::Variant(i)});
    const std::string tag = linePrefix + std::to_string(i);
    xml += "<" + tag + ">";
    for (const LineField& field : fields) {
      const std::string value = field.integer ? IntText(lines, field.name) : Get(lines, field.name).toText();
      // With an empty root name, WrapInBOM appends just this element to the text built so far.
      DPX_Util::WrapInBOM(xml, field.name, value, "");
      if (withCount && std::string(field.name) == "Code")
        DPX_Util::WrapInBOM(xml, "Count", std::to_string(Get(lines, "Count").toInt32()), "");
    }
    xml += "</" + tag + ">";
  }
  xml += "</" + collection + ">";
}

// Adds one line per element child of `collection` below the document's
// root (cursor there), setting the named properties; a line without Code is
// left out, and the others keep their positions for SetCurrentLine.
struct SetField {
  // Property name set on each added line; it is also the element read below the line.
  const char* name;
  // True: the element's text is parsed with BSTRToInt before it is set.
  bool integer;
};
// Walks the children of the collection element in order. When the collection element is absent, no
// line is added. For children CT_0 with Code "A", CT_1 without Code and CT_2 with Code "B", two
// lines are added and SetCurrentLine receives 0, then 2.
void ReadLines(DPX_DOMParser& parser, const ObjectPtr& registration, const std::string& collection,
               std::initializer_list<SetField> fields) {
  // The cursor is put back on the root on both exits, so the next ReadLines call searches from the
  // root again.
  auto* root = parser.getCursor();
  if (parser.findElement(collection) == 0) {
    parser.setCursor(root);
    return;
  }
  const ObjectPtr lines = Collection(registration, collection);
  int32_t position = 0;
  if (dpx::records::FirstChildElement(parser)) {
    do {
      // The Code element decides whether the line is added, but Code itself is not among the
      // properties set.
      if (!DPX_DIInterface::getChildText(parser, "Code").empty()) {
        Call(lines, "Add");
        for (const SetField& field : fields) {
          const std::string text = DPX_DIInterface::getChildText(parser, field.name);
          Put(lines, field.name, field.integer ? dpx::Variant(DPX_Util::BSTRToInt(text)) : dpx::Variant(text));
        }
        Call(lines, "SetCurrentLine", {dpx::Variant(position)});
      }
      // The position counts every child, added or not, so it matches the index in the stored
      // line's element name.
      ++position;
    } while (dpx::records::NextSiblingElement(parser));
  }
  parser.setCursor(root);
}

// Whether the registration document holds its object type.
bool CarriesType(std::string_view xml) {
  namespace rt = dpx::recordtext;
  // Works on the text without building a DOM: root element, then its first child, then an
  // ObjectType child of that. An empty ObjectType element still counts as carried.
  const size_t root = rt::RootElement(xml);
  const size_t udo = root == rt::npos ? rt::npos : rt::FirstChildElement(xml, root);
  return udo != rt::npos && rt::FindChild(xml, udo, "ObjectType") != rt::npos;
}

// The document's root element ("UDO"), cursor on it; false when the record cannot be read.
bool OpenDocument(DPX_DOMParser& parser, const std::string& xml) {
  // A record that does not parse, or whose root has no child element, gives false. Otherwise the
  // cursor ends on the root's first child, and getChildText reads the registration's fields from
  // there.
  if (!parser.loadXML(xml)) return false;
  parser.resetCursor();
  return dpx::records::FirstChildElement(parser);
}

}  // namespace

DPX_UserDefinedObjectsManager::DPX_UserDefinedObjectsManager(DPX_ConnectionContext* context,
                                                             const std::string& categoryKey)
    : DPX_DIInterface(context, categoryKey) {
  // Registrations are keyed by Code. The record list shows code and name, and the TYPE column
  // takes its text from kTypeText.
  m_keyColumns = {"Code"};
  m_keyProperties = {"Name"};
  m_columns = {"Name", "TYPE"};
  m_properties = {"Name", "ObjectType"};
  m_listColumns = {"Code", "Name"};
  m_columnFlags = {0, 0};
}

bool DPX_UserDefinedObjectsManager::initialize() {
  dpx::records::DescribeColumns(m_tableInfo, m_context, "OUDO", m_columns, m_columnFlags);
  return true;
}

// One row per OUDO code of the base. A code for which readRecordKeys yields no texts is skipped,
// and the type number is replaced by its list text before the row is added.
DPX_TableInfo* DPX_UserDefinedObjectsManager::collectDetails() {
  dpx::DPX_LogScope scope("DPX_UserDefinedObjectsManager::collectDetails");
  initialize();
  auto recordset = listObjectKeys("OUDO", m_keyColumns);
  for (recordset->MoveFirst(); !recordset->EoF(); recordset->MoveNext()) {
    std::vector<std::string> texts =
        readRecordKeys(kRegistrationType, *recordset, m_keyColumns, m_keyProperties, m_properties);
    if (texts.empty()) continue;
    ApplyListTexts(m_context, {kTypeText}, texts);
    m_tableInfo.addListRow(texts);
  }
  return &m_tableInfo;
}

// Only the last stored block is read, and initialize runs only when a block exists. A record
// OpenDocument cannot open is skipped without a log entry.
DPX_TableInfo* DPX_UserDefinedObjectsManager::readFromFile(dpx::ConfigurationSource* configuration) {
  std::vector<DPX_OperationArgs> blocks;
  if (!configuration) return &m_tableInfo;
  configuration->getData(m_categoryKey, blocks);
  if (blocks.empty()) return &m_tableInfo;
  initialize();
  for (const DPX_OperationArgs::DataItem& item : blocks.back().dataItems) {
    DPX_DOMParser parser;
    if (!OpenDocument(parser, item.xml)) continue;
    const std::string code = getChildText(parser, "Code");
    DPX_DetailRecord record;
    record.addKeyValue("Code", dpx::Variant(code));
    m_tableInfo.addRow(record);
    // The stored type as it stands: "1", "3" or empty.
    m_tableInfo.addListRow({code, getChildText(parser, "ObjectType")});
  }
  return &m_tableInfo;
}

// A block is pushed only when it holds at least one registration, so a read that finds none adds
// no block.
int32_t DPX_UserDefinedObjectsManager::readFromDB(std::vector<DPX_OperationArgs>& blocks,
                                                  std::vector<DPX_DetailRecord> chosen) {
  DPX_OperationArgs block = chosen.empty() ? readAllObjects() : readChosenObjects(chosen);
  if (!block.dataItems.empty()) blocks.push_back(std::move(block));
  return 0;
}

// A registration that GetByKey cannot find, or whose lookup throws, is logged and gets a failed
// line; false is returned. Only that lookup is inside the try, so a HostError from writeObjectXml
// reaches the caller.
bool DPX_UserDefinedObjectsManager::appendRegistration(DPX_OperationArgs& block, dpx::host::Company& base,
                                                       const std::string& code) {
  auto registration = base.GetBusinessObject(kRegistrationType);
  std::string reason = "not found";
  bool found = false;
  try {
    found = dpx::records::GetByKey(*registration, {dpx::Variant(code)});
  } catch (const dpx::HostError& e) {
    reason = e.what();
  }
  if (!found) {
    dpx::DPX_LogScope scope("DPX_UserDefinedObjectsManager::readFromDB");
    scope.LogError("Registration '%s' cannot be read from the base (%s); it is left out", code, reason);
    // A copy under way shows the registration it leaves behind.
    dpx::records::LogLine line(dpx::records::CurrentCopyLog(m_context));
    line.start(m_categoryKey, dpx::records::ActionOfMethod(m_context->getCopyMethod()), code, "");
    line.fail("The registration cannot be read from the base (" + reason + "); it is not copied");
    line.write(true);
    return false;
  }
  DPX_OperationArgs::DataItem item;
  item.xml = writeObjectXml(registration);
  block.dataItems.push_back(std::move(item));
  return true;
}

DPX_OperationArgs DPX_UserDefinedObjectsManager::readAllObjects() {
  auto base = dpx::records::BaseCompany(m_context);
  auto recordset = base->NewRecordset();
  const std::string sql = "SELECT Code FROM OUDO";
  // On server type 5 the statement is passed through DPX_SqlStatement::parse before it runs.
  recordset->DoQuery(base->DbServerType() == 5 ? DPX_SqlStatement::parse(sql) : sql);
  DPX_OperationArgs block;
  block.context = m_context;
  // When the base has no registration, the block is returned without set(), and readFromDB drops
  // it as empty.
  if (recordset->RecordCount() < 1) return block;
  block.set(m_categoryKey, "OUDO", 0, kRegistrationType);
  // All codes first: reading the registrations runs other statements.
  std::vector<std::string> codes;
  for (recordset->MoveFirst(); !recordset->EoF(); recordset->MoveNext()) codes.push_back(recordset->Field(0).toText());
  for (const std::string& code : codes) appendRegistration(block, *base, code);
  return block;
}

// Each chosen record's first key value is taken as the code; records without keys are skipped. The
// block is set up even when every lookup fails.
DPX_OperationArgs DPX_UserDefinedObjectsManager::readChosenObjects(const std::vector<DPX_DetailRecord>& chosen) {
  auto base = dpx::records::BaseCompany(m_context);
  DPX_OperationArgs block;
  block.context = m_context;
  block.set(m_categoryKey, "OUDO", 0, kRegistrationType);
  for (const DPX_DetailRecord& record : chosen)
    if (record.getKeyCount() > 0) appendRegistration(block, *base, record.getKeyValue(0).toText());
  return block;
}

// Elements follow a fixed order: flags, texts, ManageSeries, Name, ObjectType, OverwriteDllfile
// and TableName, then the three line collections. The first call opens the root with kRoot, and
// the last call passes only kRoot.
std::string DPX_UserDefinedObjectsManager::writeObjectXml(const ObjectPtr& registration) {
  std::string xml;
  DPX_Util::WrapInBOM(xml, "CanCancel", IntText(registration, "CanCancel"), kRoot);
  for (const char* flag : {"CanClose", "CanCreateDefaultForm", "CanDelete", "CanFind", "CanLog", "CanYearTransfer"})
    DPX_Util::WrapInBOM(xml, flag, IntText(registration, flag), "");
  for (const char* text : {"Code", "ExtensionName", "LogTableName"})
    DPX_Util::WrapInBOM(xml, text, Get(registration, text).toText(), "");
  DPX_Util::WrapInBOM(xml, "ManageSeries", IntText(registration, "ManageSeries"), "");
  DPX_Util::WrapInBOM(xml, "Name", Get(registration, "Name").toText(), "");
  // Every type travels, master data (1) and documents (3) as any other: a
  // registration left without its type would reach the target as type 0.
  DPX_Util::WrapInBOM(xml, "ObjectType", IntText(registration, "ObjectType"), "");
  DPX_Util::WrapInBOM(xml, "OverwriteDllfile", IntText(registration, "OverwriteDllfile"), "");
  DPX_Util::WrapInBOM(xml, "TableName", Get(registration, "TableName").toText(), "");
  WriteLines(xml, registration, "ChildTables", "CT_",
             {{"Code", false}, {"LogTableName", false}, {"SonNumber", true}, {"TableName", false}}, true);
  WriteLines(xml, registration, "FindColumns", "FiC_",
             {{"Code", false}, {"ColumnAlias", false}, {"ColumnDescription", false}}, false);
  WriteLines(xml, registration, "FormColumns", "FoC_",
             {{"Code", false}, {"FormColumnAlias", false}, {"FormColumnDescription", false}, {"SonNumber", true}},
             false);
  DPX_Util::WrapInBOM(xml, "", "", kRoot);
  return xml;
}

// Fills a new target business object from the document: scalar properties first, then the three
// line collections. Nothing is added or updated here. A document that cannot be opened throws
// E_INVALIDARG with the parser's errors.
ObjectPtr DPX_UserDefinedObjectsManager::readObjectXml(const DPX_OperationArgs::DataItem& record) {
  auto target = dpx::records::TargetCompany(m_context);
  ObjectPtr registration = target->GetBusinessObject(kRegistrationType);
  DPX_DOMParser parser;
  if (!OpenDocument(parser, record.xml))
    throw dpx::HostError(dpx::E_INVALIDARG, "DPX_UserDefinedObjectsManager",
                         "The registration cannot be read: " + parser.getErrors());
  for (const char* flag : {"CanCancel", "CanClose", "CanCreateDefaultForm", "CanDelete", "CanFind", "CanLog",
                           "CanYearTransfer", "ManageSeries", "OverwriteDllfile"})
    Put(registration, flag, dpx::Variant(DPX_Util::BSTRToInt(getChildText(parser, flag))));
  for (const char* text : {"Code", "ExtensionName", "LogTableName", "Name"})
    Put(registration, text, dpx::Variant(getChildText(parser, text)));
  Put(registration, "ObjectType", dpx::Variant(DPX_Util::BSTRToInt(getChildText(parser, "ObjectType"))));
  Put(registration, "TableName", dpx::Variant(getChildText(parser, "TableName")));
  // Each collection starts again from the root cursor OpenDocument left; a collection missing from
  // the document adds no lines.
  ReadLines(parser, registration, "ChildTables", {{"LogTableName", false}, {"TableName", false}});
  ReadLines(parser, registration, "FindColumns", {{"ColumnAlias", false}, {"ColumnDescription", false}});
  ReadLines(parser, registration, "FormColumns",
            {{"FormColumnAlias", false}, {"FormColumnDescription", false}, {"SonNumber", true}});
  return registration;
}

// Does nothing in the removal pass. Each record's code is looked up in the target's OUDO. Method 3
// drops records the target already has and method 2 drops those it lacks. Kept records are marked
// as existing or not and take the code and the description used on their copy line.
void DPX_UserDefinedObjectsManager::findTargetObject(DPX_OperationArgs& block,
                                                     const std::vector<std::string>& listColumns, uint8_t method) {
  if (method == 0) return;
  auto target = dpx::records::TargetCompany(m_context);
  auto recordset = target->NewRecordset();
  for (size_t i = 0; i < block.dataItems.size();) {
    DPX_OperationArgs::DataItem& item = block.dataItems[i];
    DPX_DOMParser parser;
    const bool readable = OpenDocument(parser, item.xml);
    // A record that cannot be opened is looked up with an empty code.
    const std::string code = readable ? getChildText(parser, "Code") : std::string();
    // The code goes through the statement builder, so a code with "'" is found.
    DPX_SqlStatement statement(target->DbServerType());
    statement.setTable("OUDO");
    statement.addColumn("Code");
    statement.addColumn("Name");
    statement.addValue("Code", code, DPX_SqlStatement::kAlpha);
    recordset->DoQuery(statement.buildSelect());
    const bool exists = recordset->RecordCount() > 0;
    if ((exists && method == 3) || (!exists && method == 2)) {
      // After erase, the next record moves to index i, so i is not advanced.
      block.dataItems.erase(block.dataItems.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    item.exists = exists;
    item.baseCode = code;
    // The description is the element named by the second list column, which is Name for this
    // class.
    item.baseDescription = readable && listColumns.size() > 1 ? getChildText(parser, listColumns[1]) : std::string();
    ++i;
  }
}

// Each block is copied, given the context and reset to OUDO before matching. After
// findTargetObject, method 2 holds only existing registrations and method 3 only new ones.
void DPX_UserDefinedObjectsManager::writeData(std::vector<DPX_OperationArgs> blocks, uint8_t method) {
  dpx::DPX_LogScope scope("DPX_UserDefinedObjectsManager::writeData");
  for (const DPX_OperationArgs& stored : blocks) {
    DPX_OperationArgs block = stored;
    block.context = m_context;
    block.set(m_categoryKey, "OUDO", 0, kRegistrationType);
    findTargetObject(block, m_listColumns, method);
    for (const DPX_OperationArgs::DataItem& record : block.dataItems) {
      switch (method) {
        case 0:
          break;
        case 2:
          updateObject(record);
          break;
        case 3:
          addObject(record);
          break;
        default:  // Replace All's write pass and Add and Update
          record.exists ? updateObject(record) : addObject(record);
          break;
      }
    }
    // Only in the removal pass: target registrations are removed with the class's key and list
    // columns.
    if (method == 0) removeTargetRecords(block, m_keyColumns, m_listColumns, "");
  }
}

// Both paths share writeObject, which opens the line with action 3 for an add and 2 for an update.
void DPX_UserDefinedObjectsManager::addObject(const DPX_OperationArgs::DataItem& record) { writeObject(record, true); }

void DPX_UserDefinedObjectsManager::updateObject(const DPX_OperationArgs::DataItem& record) {
  writeObject(record, false);
}

// The line is written whatever happens. A HostError from reading the document, setting a property
// or invoking Add or Update fails only this registration. A result of 0 gives "402"; any other
// result fails with the target's last error text.
void DPX_UserDefinedObjectsManager::writeObject(const DPX_OperationArgs::DataItem& record, bool add) {
  dpx::DPX_LogScope scope(add ? "DPX_UserDefinedObjectsManager::addObject" : "DPX_UserDefinedObjectsManager::updateObject");
  dpx::records::LogLine line(dpx::records::CurrentCopyLog(m_context));
  line.start(m_categoryKey, add ? 3 : 2, record.baseCode, record.baseDescription);
  try {
    ObjectPtr registration = readObjectXml(record);
    // A file written before every type travelled holds none for a type
    // other than 1 and 3: the target's default stands in, and the line says so.
    if (!CarriesType(record.xml))
      line.leftOut({{0, "ObjectType", "", "the stored registration does not carry its type"}});
    dpx::Variant result;
    const dpx::HRESULT hr = registration->invoke(add ? "Add" : "Update", {}, result);
    if (dpx::Failed(hr)) throw dpx::HostError(hr, registration->typeName(), add ? "Add failed" : "Update failed");
    // A non-zero result with no error text on the target is reported as "Refused by the target".
    if (result.toInt32() == 0) {
      line.result("402");
    } else {
      const std::string text = dpx::records::LastErrorText(*dpx::records::TargetCompany(m_context));
      line.fail(text.empty() ? "Refused by the target" : text);
    }
  } catch (const dpx::HostError& e) {
    // A value the host would not take fails this registration only.
    line.fail(e.description().empty() ? std::string(e.what()) : e.description());
    scope.LogError("Registration %s not written: %s", record.baseCode, e.what());
  }
  line.write(true);
}
