// What the record families share: field lists, last errors, element
// walking and null-safe copy-log lines.
#include "engine/di_record_support.h"

#include <algorithm>

#include <xercesc/dom/DOMNode.hpp>

#include "engine/connection_context.h"
#include "engine/copy_log.h"
#include "engine/dom_parser.h"
#include "engine/sql_statement.h"
#include "engine/table_info.h"
#include "engine/util.h"
#include "platform/framework/text.h"
#include "platform/host/bridge.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"
#include "platform/host/sql_dialect.h"

namespace dpx::records {

namespace {
// Shared by BaseCompany and TargetCompany: a null company becomes a HostError with E_POINTER whose
// text names which one is missing, e.g. "No target company". A non-null pointer is returned as is,
// so callers may dereference the result without checking.
std::shared_ptr<dpx::host::Company> Require(std::shared_ptr<dpx::host::Company> company, const char* which) {
  if (!company) throw dpx::HostError(dpx::E_POINTER, "DPX_DIInterface", std::string("No ") + which + " company");
  return company;
}
}  // namespace

// The context is checked first because getBaseCompany is called on it. Both failures throw rather
// than return null.
std::shared_ptr<dpx::host::Company> BaseCompany(DPX_ConnectionContext* context) {
  if (!context) throw dpx::HostError(dpx::E_POINTER, "DPX_DIInterface", "No connection context");
  return Require(context->getBaseCompany(), "base");
}

std::shared_ptr<dpx::host::Company> TargetCompany(DPX_ConnectionContext* context) {
  if (!context) throw dpx::HostError(dpx::E_POINTER, "DPX_DIInterface", "No connection context");
  return Require(context->getTargetCompany(), "target");
}

// Unlike the companies, a missing context or log is not an error: the null result is what LogLine
// takes as "no copy running".
DPX_CopyLog* CurrentCopyLog(DPX_ConnectionContext* context) { return context ? context->copyLog : nullptr; }

// The headings and types read for `columns` are paired with `editableFlags` by position in
// setColumns, so callers keep the flags in the same order and count as the columns.
void DescribeColumns(DPX_TableInfo& info, DPX_ConnectionContext* context, const std::string& table,
                     const std::vector<std::string>& columns, const std::vector<int32_t>& editableFlags) {
  info.setTableName(table);
  info.setContext(context);
  std::vector<std::string> headings;
  std::vector<int32_t> types;
  info.readFieldTypes(table, columns, headings, types);
  info.setColumns(headings, editableFlags, types);
}

// Each listed row gives the name from field 0 and the type code from field 2. Both a HostError
// from the bridge and a null list yield an empty result, so an unknown table looks the same as one
// without fields.
std::vector<FieldInfo> ReadFieldList(dpx::host::Company& company, const std::string& table) {
  std::vector<FieldInfo> fields;
  std::shared_ptr<dpx::host::Recordset> list;
  try {
    list = company.NewBridge()->GetTableFieldList(table);
  } catch (const dpx::HostError&) {
    return fields;  // a table the host does not know has no fields
  }
  if (!list) return fields;
  list->MoveFirst();
  while (!list->EoF()) {
    fields.push_back({list->Field(0).toText(), list->Field(2).toInt32()});
    list->MoveNext();
  }
  return fields;
}

const FieldInfo* FindFieldExact(const std::vector<FieldInfo>& fields, const std::string& name) {
  for (const FieldInfo& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

// The exact pass covers the whole list before the case-blind one. With both "Code" and "CODE"
// listed, looking up "CODE" returns "CODE" even when "Code" comes first.
const FieldInfo* FindField(const std::vector<FieldInfo>& fields, const std::string& name) {
  if (const FieldInfo* exact = FindFieldExact(fields, name)) return exact;
  for (const FieldInfo& f : fields)
    if (dpx::EqualsIgnoreCase(f.name, name)) return &f;
  return nullptr;
}

// An empty property name and a failed get both give "", the same as a property whose display text
// is empty.
std::string PropertyText(dpx::host::HostObject& object, const std::string& property) {
  if (property.empty()) return {};
  dpx::Variant value;
  if (dpx::Failed(object.get(property, value))) return {};
  return DPX_Util::VariantToDisplayText(value);
}

// Index 0, the code, is skipped. Names {"Code","Name","Sub"} give "<Name text>, <Sub text>"; one
// name or none gives "".
std::string DescriptionText(dpx::host::HostObject& object, const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 1; i < names.size(); ++i) text += (i > 1 ? ", " : "") + PropertyText(object, names[i]);
  return text;
}

// A failed status is raised as FailedHostCall so that RaisedErrorText takes the host's last error
// as the reason. A call that succeeds but finds nothing returns false.
bool GetByKey(dpx::host::HostObject& object, const std::vector<dpx::Variant>& keys) {
  dpx::Variant found;
  const dpx::HRESULT hr = object.invoke("GetByKey", keys, found);
  if (dpx::Failed(hr)) throw FailedHostCall(hr, object.typeName(), "Call of GetByKey failed");
  return found.toBool();
}

// The error code is read and dropped. Only '\n' is removed and no space is put in its place:
// "a\nb" becomes "ab", and any '\r' stays.
std::string LastErrorText(dpx::host::Company& company) {
  int code = 0;
  std::string text;
  company.GetLastError(code, text);
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  return text;
}

// The order is: a HostError's own non-empty description (except for FailedHostCall), then the
// company's last error, then e.what(). A null company skips the last error.
std::string RaisedErrorText(dpx::host::Company* company, const std::exception& e) {
  const auto* host = dynamic_cast<const dpx::HostError*>(&e);
  if (host && !host->description().empty() && !dynamic_cast<const FailedHostCall*>(&e)) return host->description();
  std::string text = company ? LastErrorText(*company) : std::string();
  return text.empty() ? std::string(e.what()) : text;
}

// Fields are read by position from the current row only; the cursor is not moved.
std::vector<dpx::Variant> RowValues(dpx::host::Recordset& recordset, size_t count) {
  std::vector<dpx::Variant> values;
  values.reserve(count);
  for (size_t i = 0; i < count; ++i) values.push_back(recordset.Field(static_cast<int>(i)));
  return values;
}

// Texts are handed to ParseInt64; types other than integer, real and text are refused.
bool ReadIntegerKey(const dpx::Variant& value, int64_t& out) {
  if (value.isInteger()) {
    out = value.toInt64();
    return true;
  }
  if (value.isReal()) {
    double d = value.toDouble();
    // Truncating to int64 and back keeps only whole numbers: 42.0 gives 42, while 42.5 truncates
    // to 42, compares unequal and is refused.
    if (d != static_cast<double>(static_cast<int64_t>(d))) return false;
    out = static_cast<int64_t>(d);
    return true;
  }
  if (value.type() == dpx::VarType::Text) return dpx::ParseInt64(value.toText(), out);
  return false;
}

// Only the bytes 'a' to 'z' change, without any locale. Other bytes, such as UTF-8 multibyte
// sequences, are copied unchanged.
std::string UpperAscii(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// When the first child is a text or comment node, the walk goes on over its siblings.
bool FirstChildElement(DPX_DOMParser& parser) {
  auto* start = parser.getCursor();
  if (!parser.move(0, true)) return false;
  if (parser.getCursor()->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) return true;
  if (NextSiblingElement(parser)) return true;
  // On failure, NextSiblingElement puts the cursor back on that first child, not on the parent.
  // Restoring `start` here keeps the "cursor unchanged" promise.
  parser.setCursor(start);
  return false;
}

bool NextSiblingElement(DPX_DOMParser& parser) {
  auto* start = parser.getCursor();
  // Non-element siblings are skipped. When the siblings run out, the cursor goes back to `start`.
  while (parser.move(1, true)) {
    if (parser.getCursor()->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) return true;
  }
  parser.setCursor(start);
  return false;
}

bool GotoChildNamed(DPX_DOMParser& parser, const std::string& name) {
  auto* start = parser.getCursor();
  if (!FirstChildElement(parser)) return false;
  do {
    if (dpx::EqualsIgnoreCase(parser.getNodeName(), name)) return true;
  } while (NextSiblingElement(parser));
  // After a failed search the cursor sits on an element child, so it is put back on the parent.
  parser.setCursor(start);
  return false;
}

namespace {
// Each thread has its own chain. The constructor pushes itself and the destructor restores
// `previous_`, so collectors nest like a stack and must end in reverse order of creation on the
// same thread.
thread_local UnloggedFailures* currentUnlogged = nullptr;
}  // namespace

UnloggedFailures::UnloggedFailures() : previous_(currentUnlogged) { currentUnlogged = this; }
UnloggedFailures::~UnloggedFailures() { currentUnlogged = previous_; }
UnloggedFailures* UnloggedFailures::Current() { return currentUnlogged; }
// The swap leaves `lines_` empty, so a later take returns only lines added since this one.
std::vector<UnloggedFailures::Line> UnloggedFailures::take() {
  std::vector<Line> lines;
  lines.swap(lines_);
  return lines;
}

// `unlogged_` is set only when there is no log. Resetting `pending_` and `failed_` keeps a
// previous record's failure from being kept again with this line.
void LogLine::start(const std::string& categoryKey, int32_t action) {
  if (unlogged_) {
    pending_ = {categoryKey, {}, {}, {}};
    failed_ = false;
  }
  if (!log_) return;
  log_->clearRecord();
  log_->setCategoryNo(categoryKey);
  log_->setAction(action);
}
void LogLine::start(const std::string& categoryKey, int32_t action, const std::string& baseCode,
                    const std::string& baseDescription) {
  // The base code and description go through the setters so that they reach both `pending_` and
  // the log.
  start(categoryKey, action);
  this->baseCode(baseCode);
  this->baseDescription(baseDescription);
}
void LogLine::leftOut(const std::vector<DPX_LeftOutField>& fields) { NoteLeftOut(log_, fields); }
void LogLine::fail(const std::string& text) {
  // The note is appended with no separator: text "Bad value" and note " (row 3)" give "Bad value
  // (row 3)".
  result("403");
  error(failureNote_.empty() ? text : text + failureNote_);
}
void LogLine::result(const std::string& result) {
  // Only "403" marks the line failed. A later result call with another code clears the mark again.
  if (unlogged_) failed_ = result == "403";
  if (log_) log_->setResult(result);
}
void LogLine::error(const std::string& text) {
  if (unlogged_) pending_.error = text;
  if (log_) log_->setError(text);
}
void LogLine::baseCode(const std::string& text) {
  if (unlogged_) pending_.baseCode = text;
  if (log_) log_->setBaseCode(text);
}
void LogLine::baseDescription(const std::string& text) {
  if (unlogged_) pending_.baseDescription = text;
  if (log_) log_->setBaseDescription(text);
}
void LogLine::targetCode(const std::string& text) {
  // Target values go to the log only; `pending_` has no place for them.
  if (log_) log_->setTargetCode(text);
}
void LogLine::targetDescription(const std::string& text) {
  if (log_) log_->setTargetDescription(text);
}
void LogLine::targetFormerDescription(const std::string& text) {
  if (log_) log_->setTargetFormerDescription(text);
}
void LogLine::write(bool write) {
  // A failure is never hidden, whatever the writer's log switch.
  if (unlogged_ && failed_) unlogged_->add(pending_);
  // The flag is passed only to the log. A failed line without a log is kept whatever the flag
  // says.
  if (log_) log_->writeRecord(write);
}

// For columns {a,b,c}, key {1,2,3} and no upTo, the result is "a >= ? AND (a > ? OR b >= ? AND (b
// > ? OR c > ?))" with values 1,1,2,2,3. The last column is strict, which leaves the keyed row
// out; upTo uses "<=" there, which takes the row in. Empty columns give "". `key` needs at least
// as many entries as `columns`.
std::string KeyAfter(const std::vector<std::string>& columns, const std::vector<dpx::Variant>& key,
                     std::vector<dpx::Variant>& values, bool upTo) {
  const char* const within = upTo ? " <= ?" : " >= ?";
  const char* const beyond = upTo ? " < ? OR " : " > ? OR ";
  std::string condition, closing;
  for (size_t k = 0; k < columns.size(); ++k) {
    if (k + 1 == columns.size()) {
      condition += columns[k] + (upTo ? " <= ?" : " > ?");
      values.push_back(key[k]);
      break;
    }
    condition += columns[k] + within + " AND (" + columns[k] + beyond;
    closing += ")";
    values.push_back(key[k]);
    values.push_back(key[k]);
  }
  return condition + closing;
}

std::string RowIs(const std::vector<std::string>& columns, const std::vector<dpx::Variant>& row,
                  std::vector<dpx::Variant>& values) {
  std::string condition;
  // The loop stops at the shorter of the two lists. Columns {a,b} with row {5, empty} give "a = ?
  // AND b IS NULL" with values {5}; "= NULL" would never match in SQL.
  for (size_t k = 0; k < columns.size() && k < row.size(); ++k) {
    condition += (k ? " AND " : "") + columns[k];
    if (row[k].isEmpty()) {
      condition += " IS NULL";
      continue;
    }
    condition += " = ?";
    values.push_back(row[k]);
  }
  return condition;
}

dpx::host::BoundSql NextKeyRows(int32_t serverType, const std::string& table, const std::string& columns,
                                const std::vector<std::string>& keyColumns, const std::vector<dpx::Variant>& after,
                                size_t rows, const std::string& condition) {
  std::vector<std::string> keys;
  // The same server-named keys feed both KeyAfter and ORDER BY, so the slice boundary and the
  // order agree.
  for (const std::string& key : keyColumns) keys.push_back(DPX_SqlStatement::ColumnName(serverType, key));
  const bool limitFirst = dpx::host::SqlDialect::Family(serverType) == 0;
  dpx::host::BoundSql sql;
  sql.text = "SELECT " + (limitFirst ? "TOP " + std::to_string(rows) + " " : std::string()) + columns + " FROM " +
             DPX_SqlStatement::TableName(serverType, table);
  // The caller's condition is parenthesised so that an OR inside it cannot bind with the key
  // condition's AND.
  std::string where = condition.empty() ? std::string() : "(" + condition + ")";
  if (!after.empty()) where += (where.empty() ? "" : " AND ") + KeyAfter(keys, after, sql.values);
  if (!where.empty()) sql.text += " WHERE " + where;
  sql.text += " ORDER BY ";
  for (size_t k = 0; k < keys.size(); ++k) sql.text += (k ? ", " : "") + keys[k];
  // Family 0 puts "TOP n" after SELECT and other families append "LIMIT n". For family 0 with 500
  // rows, keys {k} and after {7}, the text is "SELECT TOP 500 * FROM <table> WHERE k > ? ORDER BY
  // k" with values {7}.
  if (!limitFirst) sql.text += " LIMIT " + std::to_string(rows);
  return sql;
}

}  // namespace dpx::records
