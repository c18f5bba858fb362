// The recordset: dialect translation, then the company database.
#include "platform/host/recordset.h"

#include "platform/framework/text.h"
#include "platform/host/company.h"
#include "platform/host/host_codes.h"
#include "platform/host/record_xml.h"
#include "platform/host/sql_dialect.h"

namespace dpx::host {

Recordset::Recordset(std::shared_ptr<Company> company) : company_(std::move(company)) {}

// Plain text goes through SqlDialect::Translate with no values. A bound statement goes through the
// company's TranslatedSql with its values.
int Recordset::DoQuery(const std::string& sql) { return run(sql, {}, false); }

int Recordset::DoQuery(const BoundSql& statement) { return run(statement.text, statement.values, true); }

// Checks the connection first, then consumes an injected DoQuery fault, then an SQL fault matched
// on this text and these values. Each sets the company's last error before it throws.
void Recordset::takeFaults(const std::string& sql, const std::vector<Variant>& values) {
  company_->RequireConnected("DoQuery");
  int code;
  std::string text;
  if (company_->TakeFault("DoQuery", code, text)) {
    company_->SetLastError(code, text);
    throw HostError(kHrInjected, "Recordset", text);
  }
  if (company_->TakeSqlFault(sql, values, text)) {
    company_->SetLastError(kErrGeneral, text);
    throw HostError(kHrSqlError, "Recordset", text);
  }
}

// Holds at most the current row: result_.rows has one entry, which MoveNext overwrites in place.
// The first row is fetched here. If there is none, the cursor is dropped and the rows are cleared,
// so EoF is true at once.
int Recordset::DoQueryForward(const std::string& sql) {
  cursor_.reset();
  result_ = QueryResult();
  pos_ = 0;
  moved_ = false;
  takeFaults(sql, {});
  std::string table;
  try {
    cursor_ = std::make_unique<CompanyStore::RowCursor>(
        company_->store(), SqlDialect::Translate(company_->DbServerType(), sql, &table));
    result_.columns = cursor_->columns();
    const bool any = cursor_->next(result_.rows.emplace_back());
    result_.types = cursor_->types();
    if (!any) {
      cursor_.reset();
      result_.rows.clear();
    }
  } catch (const HostError& e) {
    cursor_.reset();
    result_ = QueryResult();
    company_->SetLastError(LastErrorCodeOf(e.code()), e.description());
    throw;
  }
  // tableName_ changes only on success, so a failed query leaves the old name beside an empty
  // result.
  tableName_ = std::move(table);
  return 0;
}

// Loads every row into result_. On failure the result is emptied and pos_ reset, so EoF reads
// true.
int Recordset::run(const std::string& sql, const std::vector<Variant>& values, bool bound) {
  cursor_.reset();
  moved_ = false;
  takeFaults(sql, values);
  int code;
  std::string text;
  const size_t verb = sql.find_first_not_of(" \t\r\n");
  // Only text whose first word is SELECT, ignoring case, counts as a read. A statement that opens
  // with WITH still goes through the transaction fault check below.
  const bool reads = verb != std::string::npos && EqualsIgnoreCase(std::string_view(sql).substr(verb, 6), "SELECT");
  // Unlike takeFaults, this fault is thrown without setting the company's last error.
  if (!reads && company_->TakeTransactionFault(code, text))
    throw HostError(kHrInjected, "Recordset", text);
  std::string table;
  try {
    if (bound) {
      company_->store().query(company_->TranslatedSql(sql, table), values, result_);
    } else {
      company_->store().query(SqlDialect::Translate(company_->DbServerType(), sql, &table), {}, result_);
    }
  } catch (const HostError& e) {
    result_ = QueryResult();
    pos_ = 0;
    company_->SetLastError(LastErrorCodeOf(e.code()), e.description());
    throw;
  }
  tableName_ = std::move(table);
  pos_ = 0;
  return 0;
}

// Drops any open cursor and clears moved_, so a result handed in behaves like one loaded by
// DoQuery.
void Recordset::SetResult(QueryResult result, std::string tableName) {
  cursor_.reset();
  moved_ = false;
  result_ = std::move(result);
  tableName_ = std::move(tableName);
  pos_ = 0;
}

int Recordset::RecordCount() const { return static_cast<int>(result_.rows.size()); }
// A forward-only recordset may still rewind until its first MoveNext sets moved_.
void Recordset::MoveFirst() {
  if (moved_) throw HostError(E_FAIL, "Recordset", "A forward-only recordset cannot go back to its first row");
  pos_ = 0;
}
// When loaded, pos_ stops at RecordCount, so extra calls at the end stay at EoF. When
// forward-only, pos_ stays at 0 and the single row is refilled. When the cursor runs out or fails,
// the rows are cleared, which makes RecordCount 0 and EoF true.
void Recordset::MoveNext() {
  if (!cursor_) {
    if (pos_ < RecordCount()) ++pos_;
    return;
  }
  moved_ = true;
  try {
    if (cursor_->next(result_.rows.front())) return;
  } catch (const HostError& e) {
    cursor_.reset();
    result_.rows.clear();
    company_->SetLastError(LastErrorCodeOf(e.code()), e.description());
    throw;
  }
  cursor_.reset();
  result_.rows.clear();
}
bool Recordset::EoF() const { return pos_ >= RecordCount(); }
// True both for an empty result and at the first row.
bool Recordset::BoF() const { return RecordCount() == 0 || pos_ == 0; }
int Recordset::FieldCount() const { return static_cast<int>(result_.columns.size()); }

Variant Recordset::Field(int index) const {
  if (index < 0 || index >= FieldCount())
    throw HostError(E_INVALIDARG, "Recordset", "Field index " + std::to_string(index) + " out of range");
  if (EoF()) throw HostError(kHrNoCurrentRow, "Recordset", "No current row");
  return result_.rows[static_cast<size_t>(pos_)][static_cast<size_t>(index)];
}

std::string Recordset::FieldName(int index) const {
  if (index < 0 || index >= FieldCount())
    throw HostError(E_INVALIDARG, "Recordset", "Field index " + std::to_string(index) + " out of range");
  return result_.columns[static_cast<size_t>(index)];
}

// Unlike Field and FieldName, an index out of range gives -1 instead of throwing.
int Recordset::FieldType(int index) const {
  if (index < 0 || index >= FieldCount()) return -1;
  return result_.types[static_cast<size_t>(index)];
}

namespace {
// An element name from a column or table name: letters, digits, "_", "-"
// and "." stay; anything else becomes "_" ("@" is dropped at the front).
std::string ElementName(const std::string& name) {
  std::string s = name;
  if (!s.empty() && s[0] == '@') s.erase(0, 1);
  for (char& c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
          static_cast<unsigned char>(c) >= 0x80))
      c = '_';
  // The prefix keeps the result a valid name start. For example, "1st" becomes "_1st", "" becomes
  // "_", and "Doc Total" has already become "Doc_Total".
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || s[0] == '.') s = "_" + s;
  return s;
}
}  // namespace

// Wraps the rows in BOM, BO and AdmInfo, then in an element named after the table, "Recordset"
// when none is set. Each row holds one child per column. A forward-only recordset gives only its
// current row.
std::string Recordset::GetAsXML() const {
  std::string table = ElementName(tableName_.empty() ? "Recordset" : tableName_);
  std::string xml = "<BOM><BO><AdmInfo><Object>oRecordset</Object></AdmInfo><" + table + ">";
  // Each column's tags, spelled once for all rows.
  struct Tags {
    std::string open, close, nil;
  };
  std::vector<Tags> tags;
  for (const std::string& c : result_.columns) {
    const std::string name = ElementName(c);
    tags.push_back({"<" + name + ">", "</" + name + ">", "<" + name + " nil=\"true\"/>"});
  }
  std::string value;
  for (const auto& row : result_.rows) {
    xml += "<row>";
    for (size_t i = 0; i < row.size(); ++i) {
      // NULL is no value, as in a business object's XML; an empty text is one.
      if (row[i].isEmpty()) {
        xml += tags[i].nil;
        continue;
      }
      xml += tags[i].open;
      value.clear();
      row[i].appendText(value);
      AppendEscapedXml(value, xml);
      xml += tags[i].close;
    }
    xml += "</row>";
  }
  xml += "</" + table + "></BO></BOM>";
  return xml;
}

// Both "EoF" and "EOF", and both "BoF" and "BOF", are accepted. Other names go to HostObject::get.
HRESULT Recordset::get(const std::string& name, Variant& out) {
  if (name == "RecordCount") out = Variant(RecordCount());
  else if (name == "EoF" || name == "EOF") out = Variant(EoF());
  else if (name == "BoF" || name == "BOF") out = Variant(BoF());
  else if (name == "FieldCount") out = Variant(FieldCount());
  else return HostObject::get(name, out);
  return S_OK;
}

// A wrong argument count gives E_INVALIDARG. A HostError from a member becomes its HRESULT, so
// callers get codes rather than exceptions. Unmatched names fall through to get.
HRESULT Recordset::invoke(const std::string& name, const std::vector<Variant>& args, Variant& out) {
  out = Variant();
  try {
    if (name == "DoQuery") {
      if (args.size() != 1) return E_INVALIDARG;
      out = Variant(DoQuery(args[0].toText()));
    } else if (name == "MoveFirst") {
      MoveFirst();
    } else if (name == "MoveNext") {
      MoveNext();
    } else if (name == "Field" || name == "Fields") {
      if (args.size() != 1) return E_INVALIDARG;
      out = Field(args[0].toInt32());
    } else if (name == "FieldName") {
      if (args.size() != 1) return E_INVALIDARG;
      out = Variant(FieldName(args[0].toInt32()));
    } else if (name == "GetAsXML") {
      out = Variant(GetAsXML());
    } else {
      return get(name, out);
    }
  } catch (const HostError& e) {
    return e.code();
  }
  return S_OK;
}

// Lists the names that invoke and get handle in this file, both spellings included.
bool Recordset::hasMember(const std::string& name) const {
  static const char* names[] = {"DoQuery", "MoveFirst", "MoveNext", "Field", "Fields", "FieldName", "GetAsXML",
                                "RecordCount", "EoF", "EOF", "BoF", "BOF", "FieldCount"};
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

}  // namespace dpx::host
