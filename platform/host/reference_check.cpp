// Finds the references of a company that name no record, from the
// references the registry declares on its object types.
#include "platform/host/reference_check.h"

#include <set>
#include <tuple>

#include "platform/host/company_store.h"
#include "platform/host/object_registry.h"

namespace dpx::host {

namespace {

// One declared reference as columns: a header property is a column of the
// main table, a line property a column of its line table.
struct ReferenceColumn {
  std::string table, column, toTable, toColumn;
  bool emptyAllowed = true;
  std::vector<std::string> keyColumns;  // what names the row holding it
  std::string kindColumn, kind;         // only rows of that kind refer
};

std::vector<ReferenceColumn> DeclaredReferences() {
  std::vector<ReferenceColumn> out;
  std::set<std::tuple<std::string, std::string, std::string, std::string, std::string>> seen;
  auto add = [&](ReferenceColumn column) {
    if (column.column.empty()) return;
    if (!seen.insert({column.table, column.column, column.toTable, column.toColumn, column.kind}).second) return;
    out.push_back(std::move(column));
  };
  for (const ObjectTypeDef& t : ObjectRegistry::Instance().types()) {
    for (const ReferenceDef& ref : t.references)
      for (const ReferenceSite& site : ReferenceSites(t, ref)) {
        std::vector<std::string> keys;
        if (site.line) {
          keys = site.line->parentColumns;
          if (!site.line->lineNumColumn.empty()) keys.push_back(site.line->lineNumColumn);
        } else {
          for (size_t i = 0; i < t.keyProperties.size(); ++i)
            if (!t.keyColumn(i).empty()) keys.push_back(t.keyColumn(i));
        }
        const std::string& from = site.table(t);
        add({from, site.property->column, ref.table, ref.column, ref.emptyAllowed, keys, KindColumn(t, ref, from),
             ref.kind});
      }
  }
  return out;
}

bool NamesNothing(const Variant& value) {
  if (value.isEmpty()) return true;
  const std::string text = value.toText();
  int64_t n;
  return text.empty() || (ParseInt64(text, n) && n == -1);
}

}  // namespace

std::string DanglingReference::text() const {
  return table + "." + column + " '" + value + "' names no " + referencedTable + "." + referencedColumn +
         " (record " + record + ")";
}

std::vector<DanglingReference> ReferenceCheck::Run(CompanyStore& store) {
  using Q = CompanyStore;
  std::vector<DanglingReference> found;
  for (const ReferenceColumn& ref : DeclaredReferences()) {
    if (!store.tableExists(ref.table) || !store.tableExists(ref.toTable)) continue;
    // The referenced row is looked for as the host's own check on Add looks
    // for it, so that the company's comparison rules hold for both.
    std::string select = "SELECT f." + Q::Quote(ref.column);
    for (const std::string& key : ref.keyColumns) select += ", f." + Q::Quote(key);
    if (ref.keyColumns.empty()) select += ", f.rowid";
    select += " FROM " + Q::Quote(ref.table) + " f WHERE NOT EXISTS (SELECT 1 FROM " + Q::Quote(ref.toTable) +
              " r WHERE r." + Q::Quote(ref.toColumn) + " = f." + Q::Quote(ref.column) + ")";
    std::vector<Variant> args;
    if (!ref.kindColumn.empty()) {
      select += " AND f." + Q::Quote(ref.kindColumn) + " = ?";
      args.push_back(Variant(ref.kind));
    }
    select += " ORDER BY f.rowid";
    for (const auto& row : store.query(select, args).rows) {
      if (ref.emptyAllowed && NamesNothing(row[0])) continue;
      DanglingReference d{ref.table, ref.column, row[0].toText(), ref.toTable, ref.toColumn, ""};
      for (size_t i = 1; i < row.size(); ++i) {
        const std::string name = ref.keyColumns.empty() ? "rowid" : ref.keyColumns[i - 1];
        d.record += (i > 1 ? ", " : "") + name + " '" + row[i].toText() + "'";
      }
      found.push_back(std::move(d));
    }
  }
  return found;
}

}  // namespace dpx::host
