// The statements of an object type's reads and writes. They follow from its
// registry entry alone, which does not change once built, so each type's are
// put together once and kept: a record fetched or added no longer assembles
// and quotes its column lists again.
#pragma once

#include <string>
#include <vector>

#include "platform/host/object_registry.h"

namespace dpx::host {

// A SELECT of the readable columns, one parameter for each key column.
struct RowSelect {
  std::string sql;
  std::vector<const PropertyDef*> columns;     // in the order selected; a line without any is not read
};

// An INSERT of one row: the leading columns first (a line's parent key and
// line number, given by the writer), then each property with a column that
// is not one of them.
struct RowInsert {
  std::string sql;
  size_t leading = 0;
  std::vector<const PropertyDef*> properties;  // after the leading values
};

// The main table's columns an Update writes (not read-only, not the key),
// and a SELECT that tells for each of them whether the row holds the value
// given for it (one parameter each, then the key's), compared as stored:
// the column's own type conversion applies, and texts compare byte by byte.
struct RowUpdate {
  std::vector<const PropertyDef*> properties;
  std::string probe;
  std::string where;  // " WHERE key = ?..."
};

// The rows a record holds in one line table, as stored, for an Update that
// writes over them only what changes. `select` gives each row's rowid, then
// for every column of the line's INSERT (in its order) the class SQLite
// stores the value as and the value itself; one parameter for each parent
// key column (the rows a delete of the record's lines would take). It does
// not sort them: an ORDER BY rowid would sort what the parent's index finds.
struct LineRows {
  std::vector<std::string> columns;  // the INSERT's: the leading columns, then the properties'
  bool distinct = false;             // no column named twice, none named as the rowid
  std::string select;
  std::string update;                // "UPDATE t SET " (the changed columns and " WHERE rowid = ?" follow)
  std::string remove;                // one row by its rowid
};

// One reference of the type: where its values stand, and the SELECT that
// finds the record a value names (one parameter, the value).
struct ReferenceCheck {
  std::vector<ReferenceSite> sites;
  std::string sql;
};

struct ObjectSql {
  RowSelect header;                 // the main table's row by the key, LIMIT 1
  std::vector<RowSelect> lines;     // parallel to the type's lines: by the parent key, in line order
  RowInsert headerInsert;
  RowUpdate headerUpdate;
  std::vector<ReferenceCheck> references;  // parallel to the type's references
  std::vector<RowInsert> lineInserts;  // parallel to the type's lines
  std::vector<LineRows> lineRows;      // parallel to the type's lines
};

// The statements of a registered type, built on first use.
const ObjectSql& SqlOf(const ObjectTypeDef& type);

}  // namespace dpx::host
