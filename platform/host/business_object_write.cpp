// Add, Update and Remove of the generic business object: key numbering, the
// refusals a host makes (duplicate key, missing reference, record still
// referenced), and the writes, each in one savepoint so that a refused or
// failed write leaves nothing behind, inside the caller's transaction when
// one is open.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/framework/text.h"
#include "platform/host/business_object.h"
#include "platform/host/company.h"
#include "platform/host/company_store.h"
#include "platform/host/host_codes.h"
#include "platform/host/object_sql.h"
#include "platform/host/property_values.h"

namespace dpx::host {

using namespace bo_detail;
using Q = CompanyStore;

namespace {

struct Refusal {
  int code = 0;
  std::string text;
};

std::string Describe(const ObjectTypeDef& t, const PropertyValues& h) {
  std::vector<Variant> key;
  for (const std::string& k : t.keyProperties) {
    auto it = h.find(k);
    key.push_back(it == h.end() ? Variant() : it->second);
  }
  return t.name + " '" + KeyDisplay(key) + "'";
}

Variant ValueOf(const PropertyValues& values, const std::string& property) {
  auto it = values.find(property);
  return it == values.end() ? Variant() : it->second;
}

// " WHERE a = ? AND b = ?" over the given properties.
std::string WhereOf(const ObjectTypeDef& t, const std::vector<std::string>& props, const PropertyValues& values,
                    std::vector<Variant>& params) {
  std::string sql;
  for (size_t i = 0; i < props.size(); ++i) {
    const PropertyDef* p = t.findProperty(props[i]);
    sql += (i ? " AND " : " WHERE ") + Q::Quote(p->column) + " = ?";
    params.push_back(ToColumnValue(*p, ValueOf(values, props[i])));
  }
  return sql;
}

Refusal CheckReferences(CompanyStore& store, const ObjectTypeDef& t, const PropertyValues& header,
                        const std::map<std::string, std::vector<PropertyValues>>& lines) {
  const std::vector<ReferenceCheck>& checks = SqlOf(t).references;
  // Lines often name the same record (one account on every warehouse line):
  // a lookup that found it is not asked again.
  std::vector<std::pair<const std::string*, Variant>> found;
  for (size_t n = 0; n < t.references.size(); ++n) {
    const ReferenceDef& ref = t.references[n];
    std::vector<std::pair<const PropertyDef*, Variant>> values;
    // A row of another kind names a record of another table.
    auto ofKind = [&](const PropertyValues& row) {
      return ref.kindProperty.empty() || ValueOf(row, ref.kindProperty).toText() == ref.kind;
    };
    for (const ReferenceSite& site : checks[n].sites) {
      if (!site.line) {
        if (ofKind(header)) values.emplace_back(site.property, ValueOf(header, ref.property));
        continue;
      }
      auto it = lines.find(site.line->element);
      if (it != lines.end())
        for (const PropertyValues& row : it->second)
          if (ofKind(row)) values.emplace_back(site.property, ValueOf(row, ref.property));
    }
    for (auto& [p, v] : values) {
      if (ref.emptyAllowed && IsNoReferenceValue(v)) continue;
      if (IsEmptyPropertyValue(v))
        return {kErrMissingReference, t.name + ": '" + ref.property + "' must name a record of " + ref.table};
      std::pair<const std::string*, Variant> lookup{&checks[n].sql, ToColumnValue(*p, v)};
      if (std::find(found.begin(), found.end(), lookup) != found.end()) continue;
      if (store.query(*lookup.first, {lookup.second}).rows.empty())
        return {kErrMissingReference, Describe(t, header) + " refers to " + ref.table + "." + ref.column + " = '" +
                                          v.toText() + "', which does not exist"};
      found.push_back(std::move(lookup));
    }
  }
  return {};
}

// Unique property sets; `self` (a WHERE on the record's key) excludes the
// record itself on Update.
Refusal CheckUnique(CompanyStore& store, const ObjectTypeDef& t, const PropertyValues& header,
                    const std::vector<Variant>* selfKey) {
  for (const auto& set : t.uniqueProperties) {
    std::vector<Variant> params;
    std::string sql = "SELECT 1 FROM " + Q::Quote(t.mainTable) + WhereOf(t, set, header, params);
    if (selfKey) {
      sql += " AND NOT (";
      for (size_t i = 0; i < t.keyProperties.size(); ++i) {
        const PropertyDef* kp = t.findProperty(t.keyProperties[i]);
        sql += (i ? " AND " : "") + Q::Quote(kp->column) + " = ?";
        params.push_back(ToColumnValue(*kp, (*selfKey)[i]));
      }
      sql += ")";
    }
    if (!store.query(sql + " LIMIT 1", params).rows.empty()) {
      std::string what;
      for (const std::string& p : set) what += (what.empty() ? "" : ", ") + p + " '" + ValueOf(header, p).toText() + "'";
      return {kErrDuplicateKey, "This entry already exists: " + t.name + " with " + what + " (table " + t.mainTable + ")"};
    }
  }
  return {};
}

// The values a prepared INSERT binds for one row: the leading values, then the properties'.
std::vector<Variant> InsertValues(const RowInsert& insert, const PropertyValues& values, std::vector<Variant> leading) {
  leading.reserve(insert.leading + insert.properties.size());
  for (const PropertyDef* p : insert.properties) leading.push_back(ToColumnValue(*p, ValueOf(values, p->property)));
  return leading;
}

// One row by its prepared INSERT.
void InsertRow(CompanyStore& store, const RowInsert& insert, const PropertyValues& values,
               std::vector<Variant> leading) {
  store.exec(insert.sql, InsertValues(insert, values, std::move(leading)));
}

// The values of a line table's parent key columns for the record of `key`.
std::vector<Variant> ParentValues(const ObjectTypeDef& t, const LineDef& l, const std::vector<Variant>& key) {
  std::vector<Variant> parent;
  for (size_t i = 0; i < l.parentColumns.size() && i < key.size(); ++i)
    parent.push_back(ToColumnValue(*t.findProperty(t.keyProperties[i]), key[i]));
  return parent;
}

std::vector<Variant> KeyOf(const ObjectTypeDef& t, const PropertyValues& header) {
  std::vector<Variant> key;
  for (const std::string& k : t.keyProperties) key.push_back(ValueOf(header, k));
  return key;
}

const std::vector<PropertyValues>& LinesOf(const LineDef& l,
                                           const std::map<std::string, std::vector<PropertyValues>>& lines) {
  static const std::vector<PropertyValues> none;
  auto it = lines.find(l.element);
  return it == lines.end() ? none : it->second;
}

// Inserts the lines of line table `n`, numbered from 0 where the table numbers them.
void WriteLinesOf(CompanyStore& store, const ObjectTypeDef& t, size_t n, const std::vector<Variant>& key,
                  const std::vector<PropertyValues>& lines) {
  const LineDef& l = t.lines[n];
  const RowInsert& insert = SqlOf(t).lineInserts[n];
  const std::vector<Variant> parent = ParentValues(t, l, key);
  int lineNum = 0;
  for (const PropertyValues& row : lines) {
    std::vector<Variant> leading = parent;
    if (!l.lineNumColumn.empty()) leading.emplace_back(lineNum);
    ++lineNum;
    InsertRow(store, insert, row, std::move(leading));
  }
}

void WriteLines(CompanyStore& store, const ObjectTypeDef& t, const PropertyValues& header,
                const std::map<std::string, std::vector<PropertyValues>>& lines) {
  const std::vector<Variant> key = KeyOf(t, header);
  for (size_t n = 0; n < t.lines.size(); ++n)
    if (lines.count(t.lines[n].element)) WriteLinesOf(store, t, n, key, LinesOf(t.lines[n], lines));
}

void DeleteLinesOf(CompanyStore& store, const ObjectTypeDef& t, size_t n, const std::vector<Variant>& key) {
  const LineDef& l = t.lines[n];
  std::string sql = "DELETE FROM " + Q::Quote(l.table);
  for (size_t i = 0; i < l.parentColumns.size() && i < key.size(); ++i)
    sql += (i ? " AND " : " WHERE ") + Q::Quote(l.parentColumns[i]) + " = ?";
  store.exec(sql, ParentValues(t, l, key));
}

void DeleteLines(CompanyStore& store, const ObjectTypeDef& t, const std::vector<Variant>& key) {
  for (size_t n = 0; n < t.lines.size(); ++n) DeleteLinesOf(store, t, n, key);
}

// A stored value (its class as typeof() names it, and the value) is what
// binding `bound` would store: the same class and the same value, a text to
// the byte and a real to the bit. A value the column's type would convert
// differs in its class, and is written again.
bool Holds(const Variant& storedClass, const Variant& stored, const Variant& bound) {
  const std::string kind = storedClass.toText();
  if (bound.isEmpty()) return kind == "null";
  if (bound.isInteger() || bound.type() == VarType::Bool)
    return kind == "integer" && stored.isInteger() && stored.toInt64() == bound.toInt64();
  if (bound.isReal()) {
    const double held = stored.toDouble(), given = bound.toDouble();
    return kind == "real" && stored.isReal() && std::memcmp(&held, &given, sizeof held) == 0;
  }
  return kind == "text" && stored.type() == VarType::Text && stored.toText() == bound.toText();
}

// Writes line table `n`'s lines over the rows the record holds (`stored`,
// read by LineRows::select, in rowid order): the rows past the lines' end
// are removed, line i goes over the i-th row, writing only the columns
// whose value changes, and the lines past the rows' end are inserted. The
// rows then hold what deleting and inserting them would leave, in the same
// rowid order among them. False when a write was refused (a key that a row
// not yet written over still holds, a constraint): the rows are then half
// written.
bool OverwriteLines(CompanyStore& store, const ObjectTypeDef& t, size_t n, const std::vector<Variant>& key,
                    const std::vector<PropertyValues>& lines, const QueryResult& stored) {
  const LineDef& l = t.lines[n];
  const LineRows& rows = SqlOf(t).lineRows[n];
  const RowInsert& insert = SqlOf(t).lineInserts[n];
  const std::vector<Variant> parent = ParentValues(t, l, key);
  try {
    for (size_t i = lines.size(); i < stored.rows.size(); ++i)
      if (store.exec(rows.remove, {stored.rows[i][0]}) != 1) return false;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::vector<Variant> leading = parent;
      if (!l.lineNumColumn.empty()) leading.emplace_back(static_cast<int32_t>(i));
      std::vector<Variant> values = InsertValues(insert, lines[i], std::move(leading));
      if (i >= stored.rows.size()) {
        store.exec(insert.sql, values);
        continue;
      }
      const std::vector<Variant>& row = stored.rows[i];
      std::string sets;
      std::vector<Variant> params;
      for (size_t c = 0; c < values.size(); ++c)
        if (!Holds(row[1 + 2 * c], row[2 + 2 * c], values[c])) {
          sets += (sets.empty() ? "" : ", ") + Q::Quote(rows.columns[c]) + " = ?";
          params.push_back(std::move(values[c]));
        }
      if (sets.empty()) continue;
      params.push_back(row[0]);
      if (store.exec(rows.update + sets + " WHERE rowid = ?", params) != 1) return false;
    }
  } catch (const HostError& e) {
    if (e.code() != kHrSqlError) throw;
    return false;
  }
  return true;
}

// The lines of an Update. Deleting the record's rows and inserting its lines
// again would move every row and its index entries, though most lines hold
// what they held: the rows are read and written over, writing only what
// changes. A table with a column its INSERT leaves out (a row written over
// would keep its value there), or whose rows a write over was refused for,
// has its rows deleted and its lines inserted, which leaves what it always
// left and raises what it always raised; so does every table when one
// cannot be read. Until the connection holds the database for writing,
// every row is deleted and inserted, so that a locked or read-only database
// refuses the Update as it refuses any write.
void UpdateLines(CompanyStore& store, const ObjectTypeDef& t, const PropertyValues& header,
                 const std::map<std::string, std::vector<PropertyValues>>& lines, const std::vector<Variant>& key) {
  const ObjectSql& statements = SqlOf(t);
  std::vector<QueryResult> stored(t.lines.size());
  std::vector<bool> overwrite(t.lines.size(), false);
  if (store.writing()) {
    try {
      for (size_t n = 0; n < t.lines.size(); ++n) {
        const LineRows& rows = statements.lineRows[n];
        stored[n] = store.query(rows.select, ParentValues(t, t.lines[n], key));
        std::sort(stored[n].rows.begin(), stored[n].rows.end(),
                  [](const auto& a, const auto& b) { return a[0].toInt64() < b[0].toInt64(); });
        overwrite[n] = rows.distinct && store.columnsOf(t.lines[n].table).size() == rows.columns.size();
      }
    } catch (const HostError& e) {
      if (e.code() != kHrSqlError) throw;
      overwrite.assign(t.lines.size(), false);
      stored.assign(t.lines.size(), {});
    }
  }
  if (std::find(overwrite.begin(), overwrite.end(), true) == overwrite.end()) {
    DeleteLines(store, t, key);
    WriteLines(store, t, header, lines);
    return;
  }
  for (size_t n = 0; n < t.lines.size(); ++n) {
    if (overwrite[n] && OverwriteLines(store, t, n, key, LinesOf(t.lines[n], lines), stored[n])) continue;
    DeleteLinesOf(store, t, n, key);
    WriteLinesOf(store, t, n, key, LinesOf(t.lines[n], lines));
  }
}

// A value that compares equal to the stored one yet is stored otherwise.
bool IsNegativeZero(const Variant& v) { return v.isReal() && v.toDouble() == 0.0 && std::signbit(v.toDouble()); }

// Writes the header's columns into the main table's row of `key`; false
// when there is no such row. A column that already holds its value is
// left as it is: rewriting it would change nothing in the row, yet move the
// row's index entries and the pages under them. Until the connection holds
// the database for writing, every column is written, so that a locked or
// read-only database refuses the Update as it refuses any write.
bool UpdateHeader(CompanyStore& store, const ObjectTypeDef& t, const PropertyValues& header,
                  const std::vector<Variant>& key) {
  const RowUpdate& update = SqlOf(t).headerUpdate;
  const size_t count = update.properties.size();
  std::vector<Variant> values(count);
  std::vector<bool> write(count, false);
  bool any = false;
  for (size_t j = 0; j < count; ++j) {
    const PropertyDef& p = *update.properties[j];
    Variant v = ValueOf(header, p.property);
    if (p.writeOnly && IsEmptyPropertyValue(v)) continue;   // a password not given stays
    values[j] = ToColumnValue(p, v);
    write[j] = any = true;
  }
  if (!any) return true;
  std::vector<Variant> keyValues;
  for (size_t i = 0; i < t.keyProperties.size(); ++i)
    keyValues.push_back(ToColumnValue(*t.findProperty(t.keyProperties[i]), key[i]));
  if (store.writing()) {
    std::vector<Variant> params = values;
    params.insert(params.end(), keyValues.begin(), keyValues.end());
    const QueryResult stored = store.query(update.probe, params);
    if (stored.rows.empty()) return false;
    for (size_t j = 0; j < count; ++j)
      if (write[j] && stored.rows[0][j].toInt64() == 1 && !IsNegativeZero(values[j])) write[j] = false;
  }
  std::string sets;
  std::vector<Variant> params;
  for (size_t j = 0; j < count; ++j)
    if (write[j]) {
      sets += (sets.empty() ? "" : ", ") + Q::Quote(update.properties[j]->column) + " = ?";
      params.push_back(std::move(values[j]));
    }
  if (sets.empty()) return true;
  params.insert(params.end(), keyValues.begin(), keyValues.end());
  return store.exec("UPDATE " + Q::Quote(t.mainTable) + " SET " + sets + update.where, params) != 0;
}

int Refuse(Company& company, int code, const std::string& text) {
  company.SetLastError(code, text);
  return code;
}

// Every write starts here: it needs a connection, and a test may have asked
// this call (of any type, or of this type) to be refused.
int StartWrite(Company& company, const ObjectTypeDef& t, const char* operation) {
  company.RequireConnected(operation);
  int code;
  std::string text;
  if (company.TakeFault(operation, code, text) ||
      company.TakeFault(std::string(operation) + ":" + std::to_string(t.type), code, text))
    return Refuse(company, code, text);
  if (company.TakeTransactionFault(code, text)) return code;
  return 0;
}

// The end of a write that went through.
int Done(Company& company) {
  company.SetLastError(0, "");
  return 0;
}

}  // namespace

int BusinessObject::Add() {
  const ObjectTypeDef& t = *type_;
  auto refuse = [&](int code, const std::string& text) { return Refuse(*company_, code, text); };
  if (int fault = StartWrite(*company_, t, "Add")) return fault;
  if (t.keyProperties.empty()) return refuse(kErrGeneral, t.name + " records cannot be added");
  CompanyStore& store = company_->store();
  try {
    readLines();
    CompanyStore::Savepoint sp(store);
    // The host gives numbered keys itself, whatever the XML carried.
    if (t.keyPolicy != KeyPolicy::Given) {
      std::string numbered = t.numberedProperty.empty() ? t.keyProperties[0] : t.numberedProperty;
      const PropertyDef* np = t.findProperty(numbered);
      std::vector<Variant> params;
      std::string sql = "SELECT IFNULL(MAX(" + Q::Quote(np->column) + "), 0) + 1 FROM " + Q::Quote(t.mainTable) +
                        WhereOf(t, t.numberWithin, header_, params);
      int64_t next = std::max<int64_t>(1, store.query(sql, params).rows[0][0].toInt64());
      if (t.keyPolicy == KeyPolicy::ObjectCounter) {
        std::string code = t.objectCode.empty() ? std::to_string(t.type) : t.objectCode;
        auto r = store.query("SELECT AutoKey FROM ONNM WHERE ObjectCode = ?", {Variant(code)});
        if (!r.rows.empty()) next = std::max(next, r.rows[0][0].toInt64());
        if (r.rows.empty())
          store.exec("INSERT INTO ONNM (ObjectCode, AutoKey, DfltSeries) VALUES (?, ?, 0)", {Variant(code), Variant(next + 1)});
        else
          store.exec("UPDATE ONNM SET AutoKey = ? WHERE ObjectCode = ?", {Variant(next + 1), Variant(code)});
      }
      header_[numbered] = Variant(static_cast<int32_t>(next));
    }
    for (const std::string& k : t.keyProperties)
      if (IsEmptyPropertyValue(ValueOf(header_, k)))
        return refuse(kErrInvalidValue, t.name + ": the key '" + k + "' is missing");
    std::vector<Variant> params;
    if (!store.query("SELECT 1 FROM " + Q::Quote(t.mainTable) + WhereOf(t, t.keyProperties, header_, params) + " LIMIT 1",
                     params)
             .rows.empty())
      return refuse(kErrDuplicateKey,
                    "This entry already exists: " + Describe(t, header_) + " (table " + t.mainTable + ")");
    Refusal r = CheckUnique(store, t, header_, nullptr);
    if (!r.code) r = CheckReferences(store, t, header_, lines_);
    if (r.code) return refuse(r.code, r.text);
    InsertRow(store, SqlOf(t).headerInsert, header_, {});
    WriteLines(store, t, header_, lines_);
    if (t.hooks.afterAdd) {
      std::string error;
      int code = t.hooks.afterAdd(store, t, header_, error);
      if (code) return refuse(code, error);
    }
    sp.commit();
  } catch (const HostError& e) {
    return refuse(LastErrorCodeOf(e.code()), e.description());
  }
  return Done(*company_);
}

int BusinessObject::Update() {
  const ObjectTypeDef& t = *type_;
  auto refuse = [&](int code, const std::string& text) { return Refuse(*company_, code, text); };
  if (int fault = StartWrite(*company_, t, "Update")) return fault;
  if (!positioned_ && !t.updateByKey)
    return refuse(kErrNotPositioned, t.name + ": no record fetched; call GetByKey before Update");
  CompanyStore& store = company_->store();
  try {
    readLines();
    if (!positioned_) {
      // Filled without GetByKey: the record is the one its key values name.
      std::vector<Variant> params;
      if (store.query("SELECT 1 FROM " + Q::Quote(t.mainTable) + WhereOf(t, t.keyProperties, header_, params) +
                          " LIMIT 1",
                      params)
              .rows.empty())
        return refuse(kErrRecordNotFound, Describe(t, header_) + " does not exist");
      fetchedKey_.clear();
      for (const std::string& k : t.keyProperties) fetchedKey_.push_back(ValueOf(header_, k));
    }
    CompanyStore::Savepoint sp(store);
    for (size_t i = 0; i < t.keyProperties.size(); ++i) header_[t.keyProperties[i]] = fetchedKey_[i];
    Refusal r = CheckUnique(store, t, header_, t.keyProperties.empty() ? nullptr : &fetchedKey_);
    if (!r.code) r = CheckReferences(store, t, header_, lines_);
    if (r.code) return refuse(r.code, r.text);
    if (!UpdateHeader(store, t, header_, fetchedKey_))
      return refuse(kErrRecordNotFound, Describe(t, header_) + " no longer exists");
    UpdateLines(store, t, header_, lines_, fetchedKey_);
    if (t.hooks.afterUpdate) {
      std::string error;
      int code = t.hooks.afterUpdate(store, t, header_, error);
      if (code) return refuse(code, error);
    }
    sp.commit();
  } catch (const HostError& e) {
    return refuse(LastErrorCodeOf(e.code()), e.description());
  }
  return Done(*company_);
}

int BusinessObject::Remove() {
  const ObjectTypeDef& t = *type_;
  auto refuse = [&](int code, const std::string& text) { return Refuse(*company_, code, text); };
  if (int fault = StartWrite(*company_, t, "Remove")) return fault;
  if (!positioned_) return refuse(kErrNotPositioned, t.name + ": no record fetched; call GetByKey before Remove");
  if (t.keyProperties.empty()) return refuse(kErrGeneral, t.name + " records cannot be removed");
  CompanyStore& store = company_->store();
  PropertyValues key;
  for (size_t i = 0; i < t.keyProperties.size(); ++i) key[t.keyProperties[i]] = fetchedKey_[i];
  try {
    // The row as stored, for the values other records refer to.
    std::vector<Variant> params;
    auto row = store.query("SELECT * FROM " + Q::Quote(t.mainTable) + WhereOf(t, t.keyProperties, key, params), params);
    if (row.rows.empty()) return refuse(kErrRecordNotFound, Describe(t, key) + " no longer exists");
    for (const auto& in : ObjectRegistry::Instance().referencesTo(t.mainTable)) {
      Variant target;
      for (size_t c = 0; c < row.columns.size(); ++c)
        if (EqualsIgnoreCase(row.columns[c], in.toColumn)) target = row.rows[0][c];
      if (target.isEmpty()) continue;
      std::string where = " WHERE " + Q::Quote(in.fromColumn) + " = ?";
      std::vector<Variant> args{target};
      if (!in.kindColumn.empty()) {
        where += " AND " + Q::Quote(in.kindColumn) + " = ?";
        args.push_back(Variant(in.kind));
      }
      auto n = store.query("SELECT COUNT(*) FROM " + Q::Quote(in.fromTable) + where, args);
      int64_t count = n.rows[0][0].toInt64();
      if (count > 0)
        return refuse(kErrStillReferenced, Describe(t, key) + " cannot be removed: " + std::to_string(count) +
                                               " record(s) of " + in.fromTable + " (" + in.type->name +
                                               ") still refer to it in " + in.fromColumn);
    }
    CompanyStore::Savepoint sp(store);
    if (t.hooks.beforeRemove) {
      std::string error;
      PropertyValues all = header_;
      for (auto& [k, v] : key) all[k] = v;
      int code = t.hooks.beforeRemove(store, t, all, error);
      if (code) return refuse(code, error);
    }
    DeleteLines(store, t, fetchedKey_);
    params.clear();
    store.exec("DELETE FROM " + Q::Quote(t.mainTable) + WhereOf(t, t.keyProperties, key, params), params);
    sp.commit();
  } catch (const HostError& e) {
    return refuse(LastErrorCodeOf(e.code()), e.description());
  }
  positioned_ = false;
  return Done(*company_);
}

}  // namespace dpx::host
