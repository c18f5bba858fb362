/*
 * Builds the SQL text for reading, inserting and updating an object type's records and for
 * checking its references, and caches it for each type. SqlOf looks the type up by address in a
 * map guarded by a function-static mutex, and calls Build only when the type is not there yet.
 * Build maps the key properties to their columns. It then assembles the header select, insert and
 * update, one existing-row check per reference, and, for each line, a select, an insert and the
 * row-diff statements. MakeLineRows is given the line's finished RowInsert so that its column list
 * follows the insert's order exactly.
 */
#include "platform/host/object_sql.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/framework/text.h"
#include "platform/host/company_store.h"

namespace dpx::host {

namespace {

using Q = CompanyStore;

// Skips properties without a column and write-only ones. columns keeps pointers into props, so
// that vector must outlive the result. With whereColumns {A, B} and tail " LIMIT 1", the text ends
// WHERE A = ? AND B = ? LIMIT 1, each name quoted.
RowSelect MakeSelect(const std::vector<PropertyDef>& props, const std::string& table,
                     const std::vector<std::string>& whereColumns, const std::string& tail) {
  RowSelect select;
  std::string list;
  for (const PropertyDef& p : props) {
    if (p.column.empty() || p.writeOnly) continue;
    // The separator is chosen from select.columns rather than from list, which keeps the text in
    // step with the pointers pushed.
    list += (select.columns.empty() ? "" : ", ") + Q::Quote(p.column);
    select.columns.push_back(&p);
  }
  select.sql = "SELECT " + list + " FROM " + Q::Quote(table);
  for (size_t i = 0; i < whereColumns.size(); ++i)
    select.sql += (i ? " AND " : " WHERE ") + Q::Quote(whereColumns[i]) + " = ?";
  select.sql += tail;
  return select;
}

// A property whose column equals a leading column, ignoring case, is left out so the column is not
// named twice. For example, leading {DocEntry, LineNum} with properties DocEntry and ItemCode
// gives three columns and three markers, and properties holds only ItemCode. Unlike MakeSelect,
// write-only properties are kept.
RowInsert MakeInsert(const std::string& table, const std::vector<PropertyDef>& props,
                     const std::vector<std::string>& leading) {
  RowInsert insert;
  insert.leading = leading.size();
  std::string cols, marks;
  auto add = [&](const std::string& column) {
    cols += (cols.empty() ? "" : ", ") + Q::Quote(column);
    marks += marks.empty() ? "?" : ", ?";
  };
  for (const std::string& c : leading) add(c);
  for (const PropertyDef& p : props) {
    if (p.column.empty()) continue;
    bool taken = false;
    for (const std::string& c : leading) taken = taken || EqualsIgnoreCase(c, p.column);
    if (taken) continue;
    add(p.column);
    insert.properties.push_back(&p);
  }
  insert.sql = "INSERT INTO " + Q::Quote(table) + " (" + cols + ") VALUES (" + marks + ")";
  return insert;
}

// Leaves out read-only properties and the key properties, matched by property name. Each probe
// column is "col IS ? COLLATE BINARY", which is 1 when the stored value equals the bound one, two
// NULLs included. The probe stays empty when nothing is writable.
RowUpdate MakeUpdate(const ObjectTypeDef& t, const std::vector<std::string>& keyColumns) {
  RowUpdate update;
  std::string list;
  for (const PropertyDef& p : t.properties) {
    if (p.column.empty() || p.readOnly) continue;
    if (std::find(t.keyProperties.begin(), t.keyProperties.end(), p.property) != t.keyProperties.end()) continue;
    list += (update.properties.empty() ? "" : ", ") + Q::Quote(p.column) + " IS ? COLLATE BINARY";
    update.properties.push_back(&p);
  }
  // The probe reuses this same clause, so its key parameters come after one parameter per written
  // property.
  for (size_t i = 0; i < keyColumns.size(); ++i) update.where += (i ? " AND " : " WHERE ") + Q::Quote(keyColumns[i]) + " = ?";
  if (!update.properties.empty()) update.probe = "SELECT " + list + " FROM " + Q::Quote(t.mainTable) + update.where;
  return update;
}

// distinct turns false if any column is rowid, _rowid_ or oid, or repeats an earlier one ignoring
// case. For example, columns (DocEntry, LineNum) give SELECT rowid, typeof(DocEntry), +DocEntry,
// typeof(LineNum), +LineNum.
LineRows MakeLineRows(const LineDef& l, const std::vector<std::string>& parent, const RowInsert& insert) {
  LineRows rows;
  std::vector<std::string> leading = parent;
  if (!l.lineNumColumn.empty()) leading.push_back(l.lineNumColumn);
  rows.columns = leading;
  for (const PropertyDef* p : insert.properties) rows.columns.push_back(p->column);
  rows.distinct = true;
  std::string list;
  for (size_t i = 0; i < rows.columns.size(); ++i) {
    const std::string& c = rows.columns[i];
    for (const char* rowid : {"rowid", "_rowid_", "oid"}) rows.distinct = rows.distinct && !EqualsIgnoreCase(c, rowid);
    for (size_t j = 0; j < i; ++j) rows.distinct = rows.distinct && !EqualsIgnoreCase(c, rows.columns[j]);
    // "+c" gives the value without the column's declared type, which the
    // store would read a text by.
    list += ", typeof(" + Q::Quote(c) + "), +" + Q::Quote(c);
  }
  rows.select = "SELECT rowid" + list + " FROM " + Q::Quote(l.table);
  for (size_t i = 0; i < parent.size(); ++i) rows.select += (i ? " AND " : " WHERE ") + Q::Quote(parent[i]) + " = ?";
  rows.update = "UPDATE " + Q::Quote(l.table) + " SET ";
  rows.remove = "DELETE FROM " + Q::Quote(l.table) + " WHERE rowid = ?";
  return rows;
}

ObjectSql Build(const ObjectTypeDef& t) {
  ObjectSql sql;
  std::vector<std::string> keyColumns;
  for (const std::string& k : t.keyProperties) keyColumns.push_back(t.findProperty(k)->column);
  sql.header = MakeSelect(t.properties, t.mainTable, keyColumns, " LIMIT 1");
  sql.headerInsert = MakeInsert(t.mainTable, t.properties, {});
  sql.headerUpdate = MakeUpdate(t, keyColumns);
  for (const ReferenceDef& ref : t.references)
    sql.references.push_back({ReferenceSites(t, ref), "SELECT 1 FROM " + Q::Quote(ref.table) + " WHERE " +
                                                          Q::Quote(ref.column) + " = ? LIMIT 1"});
  for (const LineDef& l : t.lines) {
    std::vector<std::string> parent;
    // Parent columns are paired by position with the key properties, and any extras beyond the
    // key's length are dropped.
    for (size_t i = 0; i < l.parentColumns.size() && i < t.keyProperties.size(); ++i) parent.push_back(l.parentColumns[i]);
    sql.lines.push_back(
        MakeSelect(l.properties, l.table, parent, l.lineNumColumn.empty() ? "" : " ORDER BY " + Q::Quote(l.lineNumColumn)));
    std::vector<std::string> leading = parent;
    if (!l.lineNumColumn.empty()) leading.push_back(l.lineNumColumn);
    sql.lineInserts.push_back(MakeInsert(l.table, l.properties, leading));
    sql.lineRows.push_back(MakeLineRows(l, parent, sql.lineInserts.back()));
  }
  return sql;
}

}  // namespace

// The cache keys on the registry object's address. The lock is held while Build runs, so threads
// that race on a new type build it only once. References returned stay valid because std::map
// nodes do not move when later entries are added.
const ObjectSql& SqlOf(const ObjectTypeDef& type) {
  static std::mutex mutex;
  static std::map<const ObjectTypeDef*, ObjectSql> built;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = built.find(&type);
  if (it == built.end()) it = built.emplace(&type, Build(type)).first;
  return it->second;
}

}  // namespace dpx::host
