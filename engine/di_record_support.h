// Small helpers that the record families (reading, comparing and writing
// records of the base and target companies) share: the target's field list
// of a table, the company's last error as one line, walking the element
// children of a record XML node, and a copy-log line that is simply dropped
// when no copy is under way (listing and saving run without a log).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/left_out_field.h"
#include "platform/framework/host_error.h"
#include "platform/framework/variant.h"
#include "platform/host/bound_sql.h"

class DPX_ConnectionContext;
class DPX_CopyLog;
class DPX_DOMParser;
class DPX_TableInfo;

namespace dpx::host {
class Company;
class HostObject;
class Recordset;
}  // namespace dpx::host

namespace dpx::records {

// The companies and the copy log of a context; a missing company raises
// HostError, a missing log (no copy under way) is null.
std::shared_ptr<dpx::host::Company> BaseCompany(DPX_ConnectionContext* context);
std::shared_ptr<dpx::host::Company> TargetCompany(DPX_ConnectionContext* context);
DPX_CopyLog* CurrentCopyLog(DPX_ConnectionContext* context);

// Prepares a category's record list: the table, the context, and the
// headings and types of the columns with their editable flags.
void DescribeColumns(DPX_TableInfo& info, DPX_ConnectionContext* context, const std::string& table,
                     const std::vector<std::string>& columns, const std::vector<int32_t>& editableFlags);

// One field of a table as the host's bridge lists it.
struct FieldInfo {
  std::string name;
  int32_t type = 0;  // host field type code: 0 alpha, 1 memo, 2 numeric, 3 date, 4 float
};

// The field list of a table in a company; empty when the company does not
// know the table (the bridge refuses unknown tables).
std::vector<FieldInfo> ReadFieldList(dpx::host::Company& company, const std::string& table);
// The field of that name: exact spelling first, then ignoring ASCII case.
const FieldInfo* FindField(const std::vector<FieldInfo>& fields, const std::string& name);
// Only the exact spelling: identifiers that come from a file must name a field as the host spells it.
const FieldInfo* FindFieldExact(const std::vector<FieldInfo>& fields, const std::string& name);

// Display text of a property of a host object, "" when it has none.
std::string PropertyText(dpx::host::HostObject& object, const std::string& property);
// The text that describes a record in the copy log, from the names of the
// values that describe it (the first is its code): the second value's text;
// a record that only more values tell apart (a partner's catalog number of
// an item) shows them all after it, joined by ", ".
std::string DescriptionText(dpx::host::HostObject& object, const std::vector<std::string>& names);
// Raised where a host call told of its failure by its status alone: the
// reason is the host's last error, which that very call left.
class FailedHostCall : public dpx::HostError {
 public:
  using dpx::HostError::HostError;
};

// "GetByKey" by name: true when found; raises FailedHostCall when the call itself fails.
bool GetByKey(dpx::host::HostObject& object, const std::vector<dpx::Variant>& keys);

// The company's last error text with every line feed removed.
std::string LastErrorText(dpx::host::Company& company);
// The reason a write of one record raised: the raised error's own text,
// which is this record's; the company's last error only where the error
// carries none of its own (a status-only failure), as that call left it.
std::string RaisedErrorText(dpx::host::Company* company, const std::exception& e);

// The next `rows` rows of a table in the order of its key columns: the
// `columns` (as the server names them, "*" for all) of the rows after the
// row whose key values are `after` (from the first row when it is empty)
// for which `condition` holds too ("" for every row).
dpx::host::BoundSql NextKeyRows(int32_t serverType, const std::string& table, const std::string& columns,
                                const std::vector<std::string>& keyColumns, const std::vector<dpx::Variant>& after,
                                size_t rows, const std::string& condition = {});
// The condition that holds for the rows after the row whose key values are
// `key`, in the order of the key columns `columns` (as the server names
// them): k1 >= ? AND (k1 > ? OR k2 >= ? AND (k2 > ? OR ... kn > ?)), each
// column's own bound first, so that the server walks the key's index from
// there instead of reading the whole table again. With `upTo`, the rows up
// to that row and with it (k1 <= ? AND (k1 < ? OR ... kn <= ?)). Its values
// are appended to `values`.
std::string KeyAfter(const std::vector<std::string>& columns, const std::vector<dpx::Variant>& key,
                     std::vector<dpx::Variant>& values, bool upTo = false);

// The condition that holds for the rows whose `columns` (as the server names
// them) hold the values of `row`: each column equal to its value, bound in
// `values`, or NULL where the value is.
std::string RowIs(const std::vector<std::string>& columns, const std::vector<dpx::Variant>& row,
                  std::vector<dpx::Variant>& values);

// Values of fields 0..count-1 of the recordset's current row.
std::vector<dpx::Variant> RowValues(dpx::host::Recordset& recordset, size_t count);

// Whether a value is an integer key (an integer value, or a text that is a whole decimal number).
bool ReadIntegerKey(const dpx::Variant& value, int64_t& out);

std::string UpperAscii(const std::string& text);

// Appends one match value to the text that stands for a record's match
// values together; the values are kept apart so that no two lists meet.
inline void AppendMatchValue(std::string& key, const std::string& value) {
  key += std::to_string(value.size());
  key += ':';
  key += value;
}

// Whether a record's text may hold a user-defined field ("U_" element), so
// that the user-field check has something to look at.
inline bool MayHoldUserFields(std::string_view xml) { return xml.find("<U_") != std::string_view::npos; }

// Element-only walking from the cursor: to the first element child, to the
// next element sibling. False (cursor unchanged) when there is none.
bool FirstChildElement(DPX_DOMParser& parser);
bool NextSiblingElement(DPX_DOMParser& parser);
// To the cursor's first element child named `name`, ASCII case ignored.
// False (cursor unchanged) when there is none.
bool GotoChildNamed(DPX_DOMParser& parser, const std::string& name);

// The action a copy method takes with a record, as a line's Trans. Type:
// the removal pass (0) deletes, method 2 updates, and every method that adds
// (1, 3, 4) would have added what the target lacks.
inline int32_t ActionOfMethod(int32_t method) { return method == 0 || method == 2 ? method : 3; }

// The "403" lines of records or tables refused while no copy runs. A save
// reads the base without a copy log, so what a category refuses while
// reading would pass without a word; while one of these lives, each such
// line is kept here instead, for the save to name what it left out. One
// reading at a time: the newest one lives until it ends.
class UnloggedFailures {
 public:
  struct Line {
    std::string categoryKey, baseCode, baseDescription, error;
  };
  UnloggedFailures();
  ~UnloggedFailures();
  UnloggedFailures(const UnloggedFailures&) = delete;
  UnloggedFailures& operator=(const UnloggedFailures&) = delete;

  // The lines kept so far, which are forgotten here.
  std::vector<Line> take();
  // The one that keeps lines now; null when none lives.
  static UnloggedFailures* Current();
  void add(Line line) { lines_.push_back(std::move(line)); }

 private:
  UnloggedFailures* previous_;
  std::vector<Line> lines_;
};

// The current line of the copy log, or nothing when no copy runs (a failed
// line is then kept by the UnloggedFailures that lives, if one does).
class LogLine {
 public:
  explicit LogLine(DPX_CopyLog* log) : log_(log), unlogged_(log ? nullptr : UnloggedFailures::Current()) {}
  void start(const std::string& categoryKey, int32_t action);
  // A line about one record: its category, action and the base's code and description.
  void start(const std::string& categoryKey, int32_t action, const std::string& baseCode,
             const std::string& baseDescription);
  // The fields the record is written without: named in Error when the line succeeds.
  void leftOut(const std::vector<DPX_LeftOutField>& fields);
  // Result "403" with the reason, and the note given before, if any.
  void fail(const std::string& text);
  // What every failure of the line adds to its reason.
  void noteOnFailure(const std::string& note) { failureNote_ = note; }
  void result(const std::string& result);
  void error(const std::string& text);
  void baseCode(const std::string& text);
  void baseDescription(const std::string& text);
  void targetCode(const std::string& text);
  void targetDescription(const std::string& text);
  void targetFormerDescription(const std::string& text);
  void write(bool write);

 private:
  DPX_CopyLog* log_;
  UnloggedFailures* unlogged_;
  UnloggedFailures::Line pending_;  // the line, kept only without a log
  bool failed_ = false;
  std::string failureNote_;
};

}  // namespace dpx::records
