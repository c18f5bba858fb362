// Table categories, writing: rows of a host table without a business object
// are matched with the target's rows, then deleted, inserted or updated by
// plain SQL in the target's dialect, one copy-log line per row.
//
// Every row stands on its own: a statement the target rejects, or a value the
// statement builder refuses, gives that row a "403" line with the reason and
// the next row follows. Rows are written by their own fields, each one the
// target's field list knows (a file may carry any element name, and the
// target may have more or other columns than the base). The host's
// next-number counter (ONNM) only ever moves up, and only for numeric keys.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

#include "engine/company_transaction.h"
#include "engine/connection_context.h"
#include "engine/copy_log.h"
#include "engine/di_interface.h"
#include "engine/di_record_support.h"
#include "engine/dom_parser.h"
#include "engine/record_text.h"
#include "engine/sql_statement.h"
#include "engine/target_batch.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/framework/text.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"

#include <xercesc/dom/DOMNode.hpp>

using dpx::records::FieldInfo;
using dpx::records::LogLine;
using RowField = DPX_OperationArgs::DataItem::RowField;

namespace {

// The first of a row's fields named by each of some names, ASCII case
// ignored. The rows of a block name the same fields one after the other: the
// places found in the row before serve every row of the same names.
class NamedFields {
 public:
  explicit NamedFields(std::vector<std::string> names) : names_(std::move(names)) {}

  // Finds the names in `row`, which the lookups then read.
  void read(const std::vector<RowField>& row) {
    row_ = &row;
    if (made_ && row.size() == rowNames_.size() &&
        std::equal(row.begin(), row.end(), rowNames_.begin(),
                   [](const RowField& field, const std::string& name) { return field.name == name; }))
      return;
    made_ = true;
    rowNames_.clear();
    for (const RowField& field : row) rowNames_.push_back(field.name);
    places_.assign(names_.size(), kNone);
    for (size_t n = 0; n < names_.size(); ++n)
      for (size_t f = 0; f < row.size() && places_[n] == kNone; ++f)
        if (dpx::recordtext::SameNameIgnoringCase(row[f].name, names_[n])) places_[n] = f;
  }

  // The field the name at `n` names in the row read last; null without one.
  const RowField* operator[](size_t n) const { return places_[n] == kNone ? nullptr : &(*row_)[places_[n]]; }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  std::vector<std::string> names_;
  bool made_ = false;
  std::vector<std::string> rowNames_;
  std::vector<size_t> places_;
  const std::vector<RowField>* row_ = nullptr;
};

// A row names itself by its key values: without them it would be added again
// on every copy. A field holds a value, not elements (a reference's "dep"
// record aside): the empty text must not be written over the target's value.
// Raises HostError naming the field otherwise. `keyValues` takes the key
// values in the order of `keyColumns`.
// `named` has read the row's fields (FieldsOf), and its names from
// `firstKey` on are the key columns: the first field of a name, ASCII case
// ignored, is the one a key column names.
void CheckRowValues(const dpx::recordtext::ElementTree& text, uint32_t row, const NamedFields& named, size_t firstKey,
                    const std::vector<std::string>& keyColumns, std::vector<std::string>& keyValues) {
  using Tree = dpx::recordtext::ElementTree;
  keyValues.resize(keyColumns.size());
  for (size_t k = 0; k < keyColumns.size(); ++k) {
    const RowField* field = named[firstKey + k];
    if (field) keyValues[k] = field->text;
    if (!field || keyValues[k].empty())
      throw dpx::HostError(dpx::E_INVALIDARG, "DPX_DIInterface",
                           "The row has no value for its key field '" + keyColumns[k] + "'");
  }
  for (uint32_t field = text[row].firstChild; field != Tree::kNone; field = text[field].nextSibling)
    for (uint32_t inner = text[field].firstChild; inner != Tree::kNone; inner = text[inner].nextSibling)
      if (text.name(inner) != "dep")
        throw dpx::HostError(dpx::E_INVALIDARG, "DPX_DIInterface",
                             "The field '" + std::string(text.name(field)) + "' holds elements, not a value");
}

constexpr const char* kSucceeded = "402";
constexpr const char* kFailed = "403";

// A table name as it stands in the XML of a row: without the leading "@".
std::string ElementNameOf(const std::string& table) {
  return !table.empty() && table[0] == '@' ? table.substr(1) : table;
}

namespace rt = dpx::recordtext;

// The "row" element of a per-row record: BOM > BO > (AdmInfo, the table
// element) > row. kNone when the record is not so shaped.
uint32_t RecordRow(const rt::ElementTree& record) {
  constexpr uint32_t none = rt::ElementTree::kNone;
  const uint32_t root = record.root();
  // An element the text does not close never gets its end.
  if (root == none || record[root].after == 0) return none;
  const uint32_t bo = record[root].firstChild;
  const uint32_t admInfo = bo == none ? none : record[bo].firstChild;
  const uint32_t table = admInfo == none ? none : record[admInfo].nextSibling;
  const uint32_t row = table == none ? none : record[table].firstChild;
  return row != none && record.name(row) == "row" ? row : none;
}

// Whether assigning `text` to a key column of the one target row that holds
// `held` there leaves the row as it is: the same text, or the same whole
// number, which the column keeps in one form. An UPDATE that assigns no key
// column leaves the table's indexes alone.
bool AssignsHeldKey(const FieldInfo& field, const std::string& text, const dpx::Variant& held) {
  if (field.type != DPX_SqlStatement::kAlpha && field.type != DPX_SqlStatement::kNumeric) return false;
  if (text.empty() || held.isEmpty()) return false;
  if (field.type == DPX_SqlStatement::kAlpha) return held.type() == dpx::VarType::Text && held.toText() == text;
  return held.isInteger() && held.toText() == text;
}

// Whether the target holds what an assignment would write: NULL, the same
// text to the byte, or the same number (a column keeps 10 and 10.0 as one,
// but -0 apart).
// A value written into the statement as text counts as a change.
bool HoldsAlready(const DPX_ValuePair& pair, const dpx::Variant& held) {
  if (pair.isNull) return held.isEmpty();
  if (!pair.isBound || held.isEmpty()) return false;
  const dpx::Variant& value = pair.bound;
  if (value.type() == dpx::VarType::Text) return held.type() == dpx::VarType::Text && held.toText() == value.toText();
  const bool number = value.isInteger() || value.isReal(), heldNumber = held.isInteger() || held.isReal();
  if (!number || !heldNumber) return false;
  // -0 equals 0, yet a column without a numeric type keeps it as it came.
  for (const dpx::Variant* v : {&value, &held})
    if (v->isReal() && v->toDouble() == 0.0 && std::signbit(v->toDouble())) return false;
  if (value.isInteger() && held.isInteger()) return value.toInt64() == held.toInt64();
  // Past 2^53 a whole number and a double may compare equal and differ.
  constexpr int64_t exact = int64_t{1} << 53;
  for (const dpx::Variant* v : {&value, &held})
    if (v->isInteger() && (v->toInt64() > exact || v->toInt64() < -exact)) return false;
  return value.toDouble() == held.toDouble();
}

// Whether every assignment writes what the one target row holds already.
bool RowHoldsAlready(const std::vector<DPX_ValuePair>& assignments, const std::vector<std::string>& heldColumns,
                     const std::vector<dpx::Variant>& heldValues) {
  for (const DPX_ValuePair& pair : assignments) {
    const auto column = std::find(heldColumns.begin(), heldColumns.end(), pair.column);
    const size_t at = static_cast<size_t>(column - heldColumns.begin());
    if (column == heldColumns.end() || at >= heldValues.size() || !HoldsAlready(pair, heldValues[at])) return false;
  }
  return true;
}

// The fields of the row at `row`, in their order.
std::vector<RowField> FieldsOf(const dpx::recordtext::ElementTree& record, uint32_t row) {
  std::vector<RowField> fields;
  size_t count = 0;
  for (uint32_t child = record[row].firstChild; child != dpx::recordtext::ElementTree::kNone;
       child = record[child].nextSibling)
    ++count;
  fields.reserve(count);
  for (uint32_t child = record[row].firstChild; child != dpx::recordtext::ElementTree::kNone;
       child = record[child].nextSibling)
    fields.push_back({std::string(record.name(child)), record.firstText(child),
                      dpx::recordtext::IsNil(record.text(), record[child].start)});
  return fields;
}

// What the field names of a row resolve to in the target's field list: the
// field each one names (null for none), the key column it is (its place among
// the upper-cased keys) and its spelling in the dialect. The rows of a block
// name the same fields one after the other: the plan of the row before serves
// every row of the same names, and only a row of other names is looked up.
class RowPlan {
 public:
  struct Child {
    const FieldInfo* field = nullptr;
    size_t key = std::string::npos;
    std::string spelled;  // "" where the dialect refuses the name
  };

  // The plan of `row` in `fields` (a list that stays as it is while the plan
  // lives) with the key columns `upperKeys` (the same for every row).
  void read(const std::vector<RowField>& row, const std::vector<FieldInfo>& fields,
            const std::vector<std::string>& upperKeys, int32_t serverType) {
    if (made_ && serverType == serverType_ && row.size() == names_.size() &&
        std::equal(row.begin(), row.end(), names_.begin(),
                   [](const RowField& field, const std::string& name) { return field.name == name; }))
      return;
    made_ = true;
    serverType_ = serverType;
    names_.clear();
    children_.clear();
    std::vector<const FieldInfo*> named;
    size_t keys = 0;
    bool twice = false;
    for (const RowField& child : row) {
      names_.push_back(child.name);
      Child& plan = children_.emplace_back();
      plan.field = dpx::records::FindField(fields, child.name);
      if (!plan.field) continue;
      twice = twice || std::find(named.begin(), named.end(), plan.field) != named.end();
      named.push_back(plan.field);
      const auto key = std::find_if(upperKeys.begin(), upperKeys.end(), [&plan](const std::string& k) {
        return rt::SameNameIgnoringCase(k, plan.field->name);
      });
      if (key != upperKeys.end()) {
        plan.key = static_cast<size_t>(key - upperKeys.begin());
        ++keys;
      }
      DPX_SqlStatement::ColumnName(serverType, plan.field->name, plan.spelled);
    }
    keysOnce_ = !twice && keys == upperKeys.size();
  }

  const Child& operator[](size_t child) const { return children_[child]; }
  // Whether the row names every key column, and no field twice.
  bool keysOnce() const { return keysOnce_; }

 private:
  bool made_ = false;
  int32_t serverType_ = 0;
  std::vector<std::string> names_;
  std::vector<Child> children_;
  bool keysOnce_ = false;
};

// Adds every field of the row that the target's field list knows to the
// statement (the assignments), with the target's spelling and type, and the
// key columns among them to keyStatement (the WHERE), as `plan` (read for the
// row) resolves them. With `heldKeys` (the key values of the one target row
// the row updates, in the order of the key columns) a key column that would
// be assigned what the row holds is left out of the assignments, unless
// nothing else is assigned. Returns the number added; unknown names are
// collected with the values they held.
size_t AddRowFields(const std::vector<RowField>& row, const RowPlan& plan, DPX_SqlStatement& statement,
                    DPX_SqlStatement* keyStatement, std::vector<DPX_LeftOutField>& unknown,
                    const std::vector<dpx::Variant>* heldKeys = nullptr) {
  size_t added = 0;
  std::vector<std::pair<const RowPlan::Child*, const std::string*>> held;  // the key assignments left out
  // The update's row is the matched one only when the row names every key
  // column once; a field given twice is assigned its last value. Any other
  // row is assigned as it stands.
  if (heldKeys && !plan.keysOnce()) heldKeys = nullptr;
  for (size_t c = 0; c < row.size(); ++c) {
    const RowField& child = row[c];
    const std::string& text = child.text;
    const RowPlan::Child& named = plan[c];
    const FieldInfo* field = named.field;
    if (!field) {
      unknown.push_back({0, child.name, text, dpx::records::kTargetHasNone});
      continue;
    }
    // A memo cannot be compared on every server, so the builder leaves memo
    // values out there; as an assigned value it is plain text, and leaving it
    // out would copy the row without it (an address format without its format).
    const int32_t assignedType = field->type == DPX_SqlStatement::kMemo ? DPX_SqlStatement::kAlpha : field->type;
    const bool isKey = keyStatement && named.key != std::string::npos;
    const bool nil = child.nil && text.empty();
    if (isKey && heldKeys && !nil && named.key < heldKeys->size() &&
        AssignsHeldKey(*field, text, (*heldKeys)[named.key]))
      held.emplace_back(&named, &text);
    // NULL stays NULL and an empty text stays an empty text.
    else if (nil) statement.addNull(field->name);
    else statement.addSpelledValue(field->name, named.spelled, text, assignedType, true);
    if (isKey) keyStatement->addSpelledValue(field->name, named.spelled, text, field->type);
    ++added;
  }
  // A row of nothing but its keys is still written, as it always was.
  if (statement.values().empty())
    for (const auto& [named, text] : held)
      statement.addSpelledValue(named->field->name, named->spelled, *text, named->field->type, true);
  return added;
}

// A match key (AppendMatchValue's values one after the other) as a text
// that is the same for every two keys the target might take for one: case
// folded (a server may compare texts without case) and numbers in one form
// ("1", "1.0", "01").
std::string LooseMatchKey(std::string_view key) {
  std::string loose;
  loose.reserve(key.size());
  std::string value;
  while (!key.empty()) {
    const size_t colon = key.find(':');
    if (colon == std::string_view::npos) break;
    size_t length = 0;  // the digits before the colon
    for (size_t i = 0; i < colon && key[i] >= '0' && key[i] <= '9'; ++i) length = length * 10 + (key[i] - '0');
    value.assign(key.substr(colon + 1, length));
    key.remove_prefix(std::min(key.size(), colon + 1 + length));
    if (DPX_SqlStatement::IsSqlNumber(value)) {
      dpx::AppendDouble(DPX_SqlStatement::NumberAsDouble(value), loose);
    } else {
      const size_t from = loose.size();
      loose += value;
      for (size_t i = from; i < loose.size(); ++i)
        if (loose[i] >= 'A' && loose[i] <= 'Z') loose[i] = static_cast<char>(loose[i] - 'A' + 'a');
    }
    // Keys that run together alike only cost their rows the shorter update.
    loose += '\n';
  }
  return loose;
}

// A row's lookup in the target, made ready before the row's turn: the row's
// fields, the texts it is told by, its match key and statement, or why it
// cannot be looked up.
struct RowLookup {
  std::vector<RowField> fields;
  std::string baseCode, baseDescription;
  std::exception_ptr refused;  // raised in the row's turn, as its lookup would raise it
  std::string matchKey;
  // The row's statement. Where it is the block's usual one (`usual`), only
  // its values are kept here.
  dpx::host::BoundSql select;
  bool usual = false;
  bool answered = false;                           // its window's statement found the row's target rows:
  const std::vector<dpx::Variant>* found = nullptr;  // the one found, or none

  void clear() {
    baseCode.clear();
    baseDescription.clear();
    refused = nullptr;
    matchKey.clear();
    select.text.clear();
    select.values.clear();
    usual = answered = false;
    found = nullptr;
  }
};

// Looks up the rows of a window of a block with one statement: the rows'
// conditions joined by OR. Each target row found goes to the rows whose
// values its first key fields hold, compared loosely (LooseMatchKey): a
// row takes part only where no other row of the window is alike with other
// values, so that a target row only ever goes to rows the target itself
// matched with it. A row with exactly one target row, or none, is answered;
// one with more is looked up alone, so that which of them comes first is the
// target's. When the statement fails, or a row comes back that no row takes,
// no row is answered: each is looked up alone.
class WindowLookup {
 public:
  static constexpr size_t kRows = 64;
  static constexpr size_t kFewest = 8;

  // `select`: the select list, whose first fields are the key columns;
  // `usualWhere`: " WHERE " and the conditions of a row, with `keyCount`
  // values, the key columns' values in the same order.
  WindowLookup(std::shared_ptr<dpx::host::Company> target, const std::string& select, const std::string& usualWhere,
               size_t keyCount)
      : recordset_(target->NewRecordset()), keyCount_(keyCount) {
    constexpr std::string_view kWhere = " WHERE ";
    const std::string condition = "(" + usualWhere.substr(kWhere.size()) + ")";
    statement_.text = select + std::string(kWhere);
    for (size_t r = 0; r < kRows; ++r) statement_.text += (r ? " OR " : "") + condition;
  }

  void answer(std::vector<RowLookup>& window, size_t rows) {
    keys_.clear();
    groups_.clear();
    alike_.clear();
    statement_.values.clear();
    for (size_t r = 0; r < rows; ++r) {
      const RowLookup& row = window[r];
      if (!row.usual || row.refused || row.select.values.size() != keyCount_) continue;
      const size_t from = keys_.size();
      keys_ += LooseMatchKey(row.matchKey);
      groups_.push_back({from, keys_.size() - from, r, 0, nullptr});
    }
    // Rows alike (by their loose keys) stand side by side, the first of them first.
    std::stable_sort(groups_.begin(), groups_.end(),
                     [this](const Group& a, const Group& b) { return key(a) < key(b); });
    size_t kept = 0;
    for (size_t g = 0; g < groups_.size(); ++g) {
      if (kept > 0 && key(groups_[kept - 1]) == key(groups_[g])) {
        // The same values again share the first one's target rows; other values are looked up alone.
        if (window[groups_[kept - 1].row].matchKey == window[groups_[g].row].matchKey) alike_.push_back(groups_[g]);
        continue;
      }
      groups_[kept++] = groups_[g];
    }
    // A few rows are looked up one by one: a statement each costs them no more.
    if (kept < kFewest) return;
    groups_.resize(kept);
    for (const Group& g : groups_) {
      const auto& values = window[g.row].select.values;
      statement_.values.insert(statement_.values.end(), values.begin(), values.end());
    }
    // Conditions without a row take NULL values, which match nothing.
    statement_.values.resize(kRows * keyCount_);
    try {
      recordset_->DoQuery(statement_);
    } catch (const dpx::HostError&) {
      return;
    }
    std::string matchKey;
    for (const std::vector<dpx::Variant>& targetRow : recordset_->result().rows) {
      if (targetRow.size() < keyCount_) return;
      matchKey.clear();
      for (size_t k = 0; k < keyCount_; ++k) dpx::records::AppendMatchValue(matchKey, targetRow[k].toText());
      const std::string loose = LooseMatchKey(matchKey);
      const auto at = std::lower_bound(groups_.begin(), groups_.end(), std::string_view(loose),
                                       [this](const Group& g, std::string_view k) { return key(g) < k; });
      if (at == groups_.end() || key(*at) != loose) return;
      if (at->targetRows++ == 0) at->first = &targetRow;
    }
    auto answerRow = [&window](size_t row, const Group& g) {
      if (g.targetRows > 1) return;
      window[row].answered = true;
      window[row].found = g.first;
    };
    for (const Group& g : groups_) answerRow(g.row, g);
    for (const Group& a : alike_) {
      const auto at = std::lower_bound(groups_.begin(), groups_.end(), key(a),
                                       [this](const Group& g, std::string_view k) { return key(g) < k; });
      answerRow(a.row, *at);
    }
  }

 private:
  struct Group {
    size_t keyFrom, keySize;  // the row's loose key in keys_
    size_t row;               // its place in the window
    size_t targetRows;
    const std::vector<dpx::Variant>* first;
  };
  std::string_view key(const Group& g) const { return std::string_view(keys_).substr(g.keyFrom, g.keySize); }

  std::shared_ptr<dpx::host::Recordset> recordset_;  // holds the rows found until the next window
  size_t keyCount_;
  dpx::host::BoundSql statement_;
  std::string keys_;
  std::vector<Group> groups_;
  std::vector<Group> alike_;  // rows with the values of a row before them, which share its target rows
};

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Reads a row's record (`xml`, the item's text as mapped) and adds its fields that the target knows to
// `statement` (and its key columns to `keyStatement`). A field the target's
// table lacks (a column of another version, any name a file carries) goes
// without its value, and the row's line names it when it held one. Raises
// HostError when the record is not shaped as a table row.
// The fields the comparison read are taken as they are; others are read here.
// `plan` is read for the row, and kept for the next.
void ReadRowFields(const DPX_OperationArgs::DataItem& item, const std::string& xml, const std::string& table,
                   const std::vector<FieldInfo>& fields, RowPlan& plan, DPX_SqlStatement& statement,
                   DPX_SqlStatement* keyStatement, const std::vector<std::string>& upperKeys,
                   dpx::DPX_LogScope& scope, LogLine& line, const std::vector<dpx::Variant>* heldKeys = nullptr) {
  const bool readBefore = item.readRow && item.readRow->xml == xml;
  std::vector<RowField> read;
  if (!readBefore) {
    // One walk of the record serves every lookup of its fields.
    const rt::ElementTree record(xml);
    const uint32_t row = RecordRow(record);
    if (row == rt::ElementTree::kNone)
      throw dpx::HostError(dpx::E_INVALIDARG, "DPX_DIInterface", "The record is not shaped as a row of " + table);
    read = FieldsOf(record, row);
  }
  const std::vector<RowField>& row = readBefore ? item.readRow->fields : read;
  plan.read(row, fields, upperKeys, statement.serverType());
  std::vector<DPX_LeftOutField> unknown;
  AddRowFields(row, plan, statement, keyStatement, unknown, heldKeys);
  if (unknown.empty()) return;
  std::vector<std::string> names;
  for (const DPX_LeftOutField& field : unknown) names.push_back(field.field);
  scope.LogWarning("Fields unknown to the target left out: %s", Join(names));
  std::erase_if(unknown, [](const DPX_LeftOutField& field) { return field.value.empty(); });
  line.leftOut(unknown);
}

}  // namespace

struct DPX_DIInterface::TargetFields {
  explicit TargetFields(std::string tableName, bool deferCounter = false)
      : table(std::move(tableName)), deferCounter(deferCounter) {}

  const std::vector<FieldInfo>& of(dpx::host::Company& target) {
    if (!read) {
      list = dpx::records::ReadFieldList(target, table);
      read = true;
    }
    return list;
  }

  // The key columns in upper case, as the fields are told apart by them.
  const std::vector<std::string>& upperKeys(const std::vector<std::string>& keyColumns) {
    if (!keysRead) {
      for (const std::string& k : keyColumns) keys.push_back(dpx::records::UpperAscii(k));
      keysRead = true;
    }
    return keys;
  }

  std::string table;
  bool read = false;
  std::vector<FieldInfo> list;
  bool keysRead = false;
  std::vector<std::string> keys;
  // What the rows' names resolve to, for the updates (with the key columns) and the inserts.
  RowPlan updatePlan, insertPlan;

  // The statements a row is written by.
  enum Statement { kAssignments, kKeys, kInsert, kStatements };
  // The statement `which` of the table under `serverType`, without values:
  // every row of the block uses the same one, which keeps its room.
  DPX_SqlStatement& statement(Statement which, int32_t serverType) {
    std::optional<DPX_SqlStatement>& kept = statements[which];
    if (!kept || kept->serverType() != serverType) {
      kept.emplace(serverType);
      kept->setTable(table);
    }
    kept->clearValues();
    return *kept;
  }
  std::optional<DPX_SqlStatement> statements[kStatements];
  // A block raises the next number once, after its last row: the counter
  // ends past the highest key written, as it would row by row.
  bool deferCounter = false;
  bool counterDue = false;
};

namespace {

// Keeps the host's next automatic key above every key now in the table. The
// counter never goes down, and a key column that holds text leaves it alone.
void RaiseCounter(DPX_ConnectionContext* context, const std::string& table, int32_t counterObjectType,
                  const std::string& counterKeyColumn) {
  dpx::DPX_LogScope scope("DPX_DIInterface::insertTableRows");
  try {
    auto target = dpx::records::TargetCompany(context);
    const int32_t serverType = target->DbServerType();
    auto recordset = target->NewRecordset();
    const std::string column = DPX_SqlStatement::ColumnName(serverType, counterKeyColumn);
    recordset->DoQuery(fmt::sprintf("SELECT MAX(%s) FROM %s", column, DPX_SqlStatement::TableName(serverType, table)));
    int64_t highest = 0;
    if (recordset->RecordCount() > 0) {
      const dpx::Variant value = recordset->Field(0);
      if (!value.isEmpty() && !dpx::records::ReadIntegerKey(value, highest)) {
        scope.LogInfo("Key column %s of %s is not numeric; the next number stays", counterKeyColumn, table);
        return;
      }
    }
    const std::string autoKey = DPX_SqlStatement::ColumnName(serverType, "AutoKey");
    const std::string objectCode = DPX_SqlStatement::ColumnName(serverType, "ObjectCode");
    recordset->DoQuery(
        fmt::sprintf("SELECT %s FROM ONNM WHERE %s = '%d'", autoKey, objectCode, counterObjectType));
    if (recordset->RecordCount() == 0) return;
    int64_t current = 0;
    dpx::records::ReadIntegerKey(recordset->Field(0), current);
    if (highest + 1 <= current) return;
    recordset->DoQuery(fmt::sprintf("UPDATE ONNM SET %s = %d WHERE %s = '%d'", autoKey,
                                    static_cast<long long>(highest + 1), objectCode, counterObjectType));
  } catch (const dpx::HostError& e) {
    scope.LogError("Next number of object %d not updated: %s", counterObjectType, e.what());
  }
}

}  // namespace

int32_t DPX_DIInterface::buildObjectXml(DPX_OperationArgs& block, const std::string& keyColumn,
                                        const std::vector<std::string>& descriptionColumns,
                                        const std::string& matchColumn, uint8_t method) {
  return buildTableXml(block, {keyColumn}, descriptionColumns, {matchColumn}, method);
}

int32_t DPX_DIInterface::buildTableXml(DPX_OperationArgs& block, const std::vector<std::string>& keyColumns,
                                       const std::vector<std::string>& descriptionColumns,
                                       const std::vector<std::string>& matchColumns, uint8_t method) {
  dpx::DPX_LogScope scope("DPX_DIInterface::buildTableXml");
  if (method == 0) return 1;  // the removal pass needs no preparation

  block.descriptionNames = descriptionColumns;
  block.keyNames = keyColumns;
  if (block.dataItems.empty()) return 0;

  // A block read from the base holds one record with all rows; a block from
  // a file may hold several. Every one of them is split into its rows.
  std::vector<DPX_OperationArgs::DataItem> stored;
  stored.swap(block.dataItems);
  int32_t result = 1;
  for (const DPX_OperationArgs::DataItem& storedItem : stored)
    if (!splitTableRows(block, storedItem, keyColumns, descriptionColumns, matchColumns, method)) result = 0;
  // Rows of several records were told apart only record by record.
  if (stored.size() > 1)
    for (DPX_OperationArgs::DataItem& item : block.dataItems) item.soleMatch = false;
  return result;
}

int32_t DPX_DIInterface::splitTableRows(DPX_OperationArgs& block, const DPX_OperationArgs::DataItem& stored,
                                        const std::vector<std::string>& keyColumns,
                                        const std::vector<std::string>& descriptionColumns,
                                        const std::vector<std::string>& matchColumns, uint8_t method) {
  dpx::DPX_LogScope scope("DPX_DIInterface::buildTableXml");
  const std::string& blockXml = stored.xml;
  auto target = dpx::records::TargetCompany(m_context);
  auto recordset = target->NewRecordset();
  const int32_t serverType = target->DbServerType();
  const std::vector<FieldInfo> fields = dpx::records::ReadFieldList(*target, block.tableName);

  // BOM > BO > (AdmInfo, the table element) > rows, cut from the block's
  // text: a block of any number of rows is never made a document.
  // One walk of the block's text serves every lookup below.
  constexpr uint32_t none = rt::ElementTree::kNone;
  const rt::ElementTree tree(blockXml);
  const uint32_t root = tree.root();
  if (root == none || tree[root].after == 0) {
    DPX_DOMParser parser;  // only to say what is wrong with the text
    const std::string errors = parser.loadXML(blockXml) ? std::string("The rows are not complete") : parser.getErrors();
    LogLine line(dpx::records::CurrentCopyLog(m_context));
    line.start(m_categoryKey, -1);
    line.result("10020");  // Could not read dataset
    line.error(errors);
    line.write(true);
    scope.LogError("Rows of table %s cannot be read", block.tableName);
    return 0;
  }
  const uint32_t bo = tree[root].firstChild;
  const uint32_t admInfo = bo == none ? none : tree[bo].firstChild;
  const uint32_t tableElement = admInfo == none ? none : tree[admInfo].nextSibling;
  if (tableElement == none) return 1;  // no table element: no rows

  const std::string elementName = ElementNameOf(block.tableName);
  const std::string recordStart = "<BOM><BO><AdmInfo><Object>-1</Object></AdmInfo><" + elementName + ">";
  const std::string recordEnd = "</" + elementName + "></BO></BOM>";
  // Only a plain name leaves the rows' records shaped as the block's rows are.
  const bool plainName = !elementName.empty() && elementName.find_first_of("<>/?! \t\r\n") == std::string::npos;
  const std::string declaration = DPX_XmlParser::kDeclaration;
  const size_t keyCount = keyColumns.size();
  DPX_AddedKeys& added = addedMatches(block);
  std::map<std::string, bool> knownFields;  // user-defined fields, looked up once for all rows
  // The lookup of every row selects the same columns by the same match
  // columns; only its values differ.
  DPX_SqlStatement lookup(serverType);
  lookup.setTable(block.tableName);
  for (const std::string& k : keyColumns) lookup.addColumn(k);
  for (const std::string& d : descriptionColumns) lookup.addColumn(d);
  // Where a row's update finds its row by what its match found (keys that
  // are the match columns), every column a row may assign but memos (which
  // not every server compares): an update that would write what its one
  // target row already holds is not run.
  const size_t heldFrom = lookup.columns().size();
  if (keyColumns == matchColumns)
    for (const FieldInfo& field : fields)
      if (std::string spelled; field.type != DPX_SqlStatement::kMemo &&
                               DPX_SqlStatement::ColumnName(serverType, field.name, spelled))
        lookup.addColumn(field.name);
  const auto heldColumns =
      std::make_shared<const std::vector<std::string>>(lookup.columns().begin() + heldFrom, lookup.columns().end());
  std::vector<int32_t> matchTypes;
  std::vector<std::string> matchSpelled(matchColumns.size());  // "" where the dialect refuses the name
  for (size_t m = 0; m < matchColumns.size(); ++m) {
    const FieldInfo* field = dpx::records::FindField(fields, matchColumns[m]);
    matchTypes.push_back(field ? field->type : DPX_SqlStatement::kAlpha);
    DPX_SqlStatement::ColumnName(serverType, matchColumns[m], matchSpelled[m]);
  }
  // The fields each row is read by: its code and description, then its match values.
  const size_t describedBy = std::min<size_t>(descriptionColumns.size(), 2);
  std::vector<std::string> namedBy(descriptionColumns.begin(), descriptionColumns.begin() + describedBy);
  namedBy.insert(namedBy.end(), matchColumns.begin(), matchColumns.end());
  NamedFields named(std::move(namedBy));
  // Each row's lookup is that SELECT, made once, with the WHERE of its own
  // values: `match` takes them row after row, and `select` keeps its room.
  std::optional<DPX_SqlText> selectPart;  // none where the select list or the table is refused
  try {
    selectPart = lookup.buildSelect();
  } catch (const dpx::HostError&) {
    // each row meets the refusal in its turn, below
  }
  DPX_SqlStatement match(serverType);
  std::vector<std::string> matchValues;
  // The block's usual statement: the select list and the WHERE of every row
  // whose values are all bound.
  std::string usualWhere, usualSelect;
  dpx::host::BoundSql where;  // a row's WHERE, made in the same room row after row
  // Makes the row's lookup ready: what its turn below would do up to running
  // the statement, without a side effect.
  auto prepare = [&](uint32_t row, RowLookup& lookupOf) {
    lookupOf.clear();
    lookupOf.fields = FieldsOf(tree, row);
    named.read(lookupOf.fields);
    const auto childText = [&named](size_t n) {
      const RowField* field = named[n];
      return field ? field->text : std::string();
    };
    if (descriptionColumns.size() > 0) lookupOf.baseCode = childText(0);
    if (descriptionColumns.size() > 1) lookupOf.baseDescription = childText(1);
    try {
      CheckRowValues(tree, row, named, describedBy, matchColumns, matchValues);
      match.clearValues();
      for (size_t m = 0; m < matchColumns.size(); ++m) {
        match.addSpelledValue(matchColumns[m], matchSpelled[m], matchValues[m], matchTypes[m]);
        dpx::records::AppendMatchValue(lookupOf.matchKey, matchValues[m]);
      }
      // Without a condition the SELECT would match the target's first row, whatever it is.
      if (match.values().empty())
        throw dpx::HostError(dpx::E_INVALIDARG, "DPX_DIInterface", "The row has no value to match it by in the target");
      if (selectPart) {
        where.text.clear();
        where.values.clear();
        match.appendWhereTo(where);
        if (usualWhere.empty() && where.values.size() == matchColumns.size() && where.text.rfind(" WHERE ", 0) == 0) {
          usualWhere = where.text;
          usualSelect = selectPart->text + usualWhere;
        }
        lookupOf.usual = !usualWhere.empty() && where.text == usualWhere;
        if (!lookupOf.usual) lookupOf.select.text = selectPart->text + where.text;
        if (selectPart->values.empty()) {
          lookupOf.select.values.swap(where.values);
        } else {
          lookupOf.select.values = selectPart->values;
          lookupOf.select.values.insert(lookupOf.select.values.end(), where.values.begin(), where.values.end());
        }
      } else {
        // The lookup is refused: the row's whole statement raises what for.
        DPX_SqlStatement whole = lookup;
        for (size_t m = 0; m < matchColumns.size(); ++m) whole.addValue(matchColumns[m], matchValues[m], matchTypes[m]);
        lookupOf.select = whole.buildSelect();
      }
    } catch (const dpx::HostError&) {
      lookupOf.refused = std::current_exception();
    }
  };
  // Where a row's match columns are its key, at most one target row is its:
  // the rows of a window are looked up together.
  const bool byKey = keyColumns == matchColumns && selectPart && selectPart->values.empty() &&
                     std::all_of(matchTypes.begin(), matchTypes.end(), [](int32_t type) {
                       return type == DPX_SqlStatement::kAlpha || type == DPX_SqlStatement::kNumeric ||
                              type == DPX_SqlStatement::kFloat;
                     });
  std::optional<WindowLookup> together;
  std::vector<RowLookup> window(WindowLookup::kRows);
  size_t windowFrom = 0, windowRows = 0;  // the ordinal of the window's first row, and its rows
  int32_t result = 1;
  // The lookups of the block read one state of the target: one read
  // transaction, not one for each statement.
  dpx::CompanyTransaction reading(target);
  // The match key of each row written, by its place among the block's rows.
  std::vector<std::pair<size_t, std::string>> matchKeys;
  size_t rows = 0;
  for (uint32_t row = tree[tableElement].firstChild; row != none; row = tree[row].nextSibling) ++rows;
  // Room for every row at once: the rows are not moved each time the list grows.
  if (block.dataItems.capacity() < block.dataItems.size() + rows)
    block.dataItems.reserve(std::max(block.dataItems.size() + rows, 2 * block.dataItems.capacity()));
  matchKeys.reserve(rows);
  size_t ordinal = 0;
  for (uint32_t row = tree[tableElement].firstChild; row != none; row = tree[row].nextSibling, ++ordinal) {
    if (ordinal == windowFrom + windowRows) {
      windowFrom = ordinal;
      windowRows = 0;
      for (uint32_t ahead = row; ahead != none && windowRows < window.size(); ahead = tree[ahead].nextSibling)
        prepare(ahead, window[windowRows++]);
      if (byKey && !usualWhere.empty()) {
        if (!together) together.emplace(target, selectPart->text, usualWhere, keyCount);
        together->answer(window, windowRows);
      }
    }
    RowLookup& lookupOf = window[ordinal - windowFrom];
    const size_t rowStart = tree[row].start;
    const std::string_view rowText = std::string_view(blockXml).substr(rowStart, tree[row].after - rowStart);
    DPX_OperationArgs::DataItem item;
    if (!stored.leftOut.empty()) item.leftOut = dpx::records::LeftOutOfRows(stored.leftOut, ordinal, 1);
    // A row without user-defined fields passes the check unchanged but for
    // the declaration the check writes, so it gets that without being parsed
    // again. A block of another connection is checked against its own target.
    const bool checkFields = dpx::records::MayHoldUserFields(rowText) ||
                             (block.context != nullptr && block.context != m_context);
    item.xml.reserve((checkFields ? 0 : declaration.size()) + recordStart.size() + rowText.size() + recordEnd.size());
    if (!checkFields) item.xml = declaration;
    item.xml += recordStart;
    item.xml += rowText;
    item.xml += recordEnd;
    // The row's fields are read once, here, for its names, its match and,
    // where its record reads as the row does in the block, its write.
    std::vector<RowField> read = std::move(lookupOf.fields);
    if (!checkFields && plainName && tree.name(row) == "row")
      item.readRow = std::make_shared<const DPX_OperationArgs::DataItem::ReadRow>(
          DPX_OperationArgs::DataItem::ReadRow{item.xml, std::move(read)});
    item.baseCode = std::move(lookupOf.baseCode);
    item.baseDescription = std::move(lookupOf.baseDescription);

    try {
      // A row whose user-defined fields the target lacks is dropped on its own
      // (with its "10024" line) and the other rows go on.
      if (checkFields && !checkUserFields(block, item.xml, &knownFields, &item.leftOut)) {
        result = 0;
        continue;
      }
      if (lookupOf.refused) std::rethrow_exception(lookupOf.refused);
      std::string matchKey = std::move(lookupOf.matchKey);
      size_t targetRows = 0;
      const std::vector<dpx::Variant>* first = lookupOf.found;
      if (lookupOf.answered) {
        targetRows = first ? 1 : 0;
      } else {
        if (lookupOf.usual) lookupOf.select.text = usualSelect;
        recordset->DoQuery(lookupOf.select);
        targetRows = static_cast<size_t>(recordset->RecordCount());
        if (targetRows > 0) first = &recordset->result().rows.front();
      }
      // A row an earlier slice of this write inserted is no row the target had.
      if (targetRows > 0 && added.count(matchKey) == 0) {
        if (method == 3) continue;  // existing rows stay untouched
        item.exists = true;
        // The update finds its row by its key columns: they are the match
        // columns, or what the match found tells nothing of the update's row.
        item.soleMatch = keyColumns == matchColumns && targetRows == 1;
        const auto field = [first](size_t i) -> const dpx::Variant& {
          if (i >= first->size())
            throw dpx::HostError(dpx::E_INVALIDARG, "Recordset", "Field index " + std::to_string(i) + " out of range");
          return (*first)[i];
        };
        item.keyValues.clear();
        for (size_t k = 0; k < keyCount; ++k) item.keyValues.push_back(field(k));
        if (!descriptionColumns.empty()) item.targetCode = DPX_Util::VariantToDisplayText(field(keyCount));
        if (descriptionColumns.size() > 1)
          item.targetFormerDescription = DPX_Util::VariantToDisplayText(field(keyCount + 1));
        if (item.soleMatch) {
          item.heldColumns = heldColumns;
          item.heldValues.assign(first->begin() + static_cast<std::ptrdiff_t>(std::min(heldFrom, first->size())),
                                 first->end());
        }
      } else {
        if (method == 2) continue;  // only existing rows are updated
        item.exists = false;
        added.insert(matchKey);
      }
      matchKeys.emplace_back(block.dataItems.size(), std::move(matchKey));
      block.dataItems.push_back(std::move(item));
    } catch (const dpx::HostError& e) {
      // The row cannot be matched: it is reported and left out.
      LogLine line(dpx::records::CurrentCopyLog(m_context));
      line.start(m_categoryKey, -1, item.baseCode, item.baseDescription);
      line.fail(e.what());
      line.write(m_logRecords != 0);
      scope.LogError("Row of %s not matched with the target: %s", block.tableName, e.what());
    }
  }
  reading.commit();
  // A target row that two rows of the block may name is written by the
  // first of them before the second: the key values the second read are no
  // longer sure.
  if (std::none_of(matchKeys.begin(), matchKeys.end(),
                   [&block](const auto& key) { return block.dataItems[key.first].soleMatch; }))
    return result;
  std::unordered_map<std::string, size_t> rowsOfKey;
  rowsOfKey.reserve(matchKeys.size());
  std::vector<const size_t*> rowsOfEach;  // the count of each row's key, found once
  rowsOfEach.reserve(matchKeys.size());
  for (const auto& key : matchKeys) {
    size_t& same = rowsOfKey[LooseMatchKey(key.second)];
    ++same;
    rowsOfEach.push_back(&same);
  }
  for (size_t k = 0; k < matchKeys.size(); ++k)
    if (*rowsOfEach[k] > 1) block.dataItems[matchKeys[k].first].soleMatch = false;
  return result;
}

void DPX_DIInterface::sliceTableRows(DPX_OperationArgs& block,
                                     const std::function<void(DPX_OperationArgs&)>& write) {
  constexpr size_t kSliceBytes = DPX_OperationArgs::kSliceBytes;
  constexpr size_t kSliceRows = DPX_OperationArgs::kSliceRecords;
  std::vector<DPX_OperationArgs::DataItem> stored;
  stored.swap(block.dataItems);
  bool handed = false;
  auto handOn = [&block, &write, &handed](DPX_OperationArgs::DataItem item) {
    DPX_OperationArgs slice = block;
    slice.continuesTable = block.continuesTable || handed;
    slice.dataItems.push_back(std::move(item));
    write(slice);
    handed = true;
  };
  for (DPX_OperationArgs::DataItem& item : stored) {
    const std::string& xml = item.xml;
    // A record no longer than a slice holds no more rows than one: it is
    // handed on without being walked.
    if (xml.size() <= kSliceBytes) {
      handOn(std::move(item));
      continue;
    }
    const size_t root = rt::RootElement(xml);
    // Inside a closed root every element is closed: a first child is found
    // after its parent's start tag, without walking the parent to its end
    // (the table's rows are walked once, not once for each level above them).
    auto firstChild = [&xml](size_t parent) {
      const size_t tagEnd = rt::StartTagEnd(xml, parent);
      return tagEnd == rt::npos || xml[tagEnd - 1] == '/' ? rt::npos : rt::ElementAtOrAfter(xml, tagEnd + 1);
    };
    const size_t bo = root == rt::npos || rt::ElementEnd(xml, root) == rt::npos ? rt::npos : firstChild(root);
    const size_t admInfo = bo == rt::npos ? rt::npos : firstChild(bo);
    const size_t table = admInfo == rt::npos ? rt::npos : rt::NextSiblingElement(xml, admInfo);
    size_t begin = 0, contentEnd = 0, after = 0;
    if (table == rt::npos || !rt::ElementContent(xml, table, begin, contentEnd, after) ||
        contentEnd - begin <= kSliceBytes) {
      handOn(std::move(item));
      continue;
    }
    // The rows of each slice between the stored record's own opening (up to
    // the table element's content) and closing.
    size_t first = rt::ElementAtOrAfter(xml, begin);
    size_t firstOrdinal = 0;  // of the slice's first row among the record's rows
    while (first != rt::npos) {
      size_t rows = 0;
      size_t end = first;
      size_t row = first;  // ends as the row after the slice's last
      while (row != rt::npos && rows < kSliceRows && end - first < kSliceBytes) {
        const size_t rowEnd = rt::ElementEnd(xml, row);
        if (rowEnd == rt::npos) break;
        end = rowEnd;
        ++rows;
        row = rt::ElementAtOrAfter(xml, rowEnd);
      }
      if (rows == 0) break;
      DPX_OperationArgs::DataItem part;
      part.xml.reserve(begin + (end - first) + (xml.size() - contentEnd));
      part.xml.append(xml, 0, begin);
      part.xml.append(xml, first, end - first);
      part.xml.append(xml, contentEnd, std::string::npos);
      part.leftOut = dpx::records::LeftOutOfRows(item.leftOut, firstOrdinal, rows);
      firstOrdinal += rows;
      handOn(std::move(part));
      first = row;
    }
    std::string().swap(item.xml);
  }
}

int32_t DPX_DIInterface::copyTableRecords(DPX_OperationArgs block, int32_t counterObjectType,
                                          const std::string& counterKeyColumn) {
  TargetFields fields(block.tableName, true);
  {
    dpx::TargetBatch batch(m_context);
    for (const DPX_OperationArgs::DataItem& item : block.dataItems)
      batch.write([&, row = &item] {
        if (row->exists)
          updateTableRow(block.tableName, *row, block.keyNames, fields);
        else
          insertTableRow(block.tableName, *row, counterObjectType, counterKeyColumn, fields);
      });
    batch.commit();
  }
  if (fields.counterDue) RaiseCounter(m_context, block.tableName, counterObjectType, counterKeyColumn);
  return 1;
}

int32_t DPX_DIInterface::addTargetRows(DPX_OperationArgs block, int32_t counterObjectType,
                                       const std::string& counterKeyColumn) {
  TargetFields fields(block.tableName, true);
  {
    dpx::TargetBatch batch(m_context);
    for (const DPX_OperationArgs::DataItem& item : block.dataItems)
      batch.write([&, row = &item] { insertTableRow(block.tableName, *row, counterObjectType, counterKeyColumn, fields); });
    batch.commit();
  }
  if (fields.counterDue) RaiseCounter(m_context, block.tableName, counterObjectType, counterKeyColumn);
  return 1;
}

int32_t DPX_DIInterface::updateTargetRows(DPX_OperationArgs block) {
  TargetFields fields(block.tableName);
  dpx::TargetBatch batch(m_context);
  for (const DPX_OperationArgs::DataItem& item : block.dataItems)
    batch.write([&, row = &item] { updateTableRow(block.tableName, *row, block.keyNames, fields); });
  batch.commit();
  return 1;
}

int32_t DPX_DIInterface::updateTableRows(const std::string& table, DPX_OperationArgs::DataItem item,
                                         const std::vector<std::string>& keyColumns) {
  TargetFields fields(table);
  return updateTableRow(table, item, keyColumns, fields);
}

int32_t DPX_DIInterface::insertTableRows(const std::string& table, DPX_OperationArgs::DataItem item,
                                         int32_t counterObjectType, const std::string& counterKeyColumn) {
  TargetFields fields(table);
  return insertTableRow(table, item, counterObjectType, counterKeyColumn, fields);
}

int32_t DPX_DIInterface::updateTableRow(const std::string& table, const DPX_OperationArgs::DataItem& item,
                                        const std::vector<std::string>& keyColumns, TargetFields& fields) {
  dpx::DPX_LogScope scope("DPX_DIInterface::updateTableRows");
  LogLine line(dpx::records::CurrentCopyLog(m_context));
  line.start(m_categoryKey, 2, item.baseCode, item.baseDescription);
  line.leftOut(item.leftOut);
  if (item.replaces) line.noteOnFailure("; the target's row stays as it was");

  std::shared_ptr<dpx::host::Company> target;
  try {
    target = dpx::records::TargetCompany(m_context);
    const int32_t serverType = target->DbServerType();
    DPX_SqlStatement& assignments = fields.statement(TargetFields::kAssignments, serverType);
    DPX_SqlStatement& keys = fields.statement(TargetFields::kKeys, serverType);

    std::string xml = item.xml;
    mapReferences(table, xml, 2);

    ReadRowFields(item, xml, table, fields.of(*target), fields.updatePlan, assignments, &keys,
                  fields.upperKeys(keyColumns), scope, line, item.soleMatch ? &item.keyValues : nullptr);

    if (keys.values().empty()) {
      // Without a key the UPDATE would change every row of the table.
      line.fail("The row has no value for its key columns " + Join(keyColumns));
    } else if (assignments.values().empty()) {
      line.fail("No field of the row is known to the target's table " + table);
    } else {
      // A row that holds every value already is left as it is; a value the
      // statement refused is one it does not hold, and the update says why.
      const bool unchanged = item.soleMatch && item.heldColumns && assignments.isValid() && keys.isValid() &&
                             RowHoldsAlready(assignments.values(), *item.heldColumns, item.heldValues);
      if (unchanged || target->NewRecordset()->DoQuery(assignments.buildUpdate() + keys.buildWhere()) == 0) {
        line.targetCode(item.targetCode);
        line.targetDescription(item.baseDescription);
        line.targetFormerDescription(item.targetFormerDescription);
        line.result(kSucceeded);
      } else {
        line.fail(dpx::records::LastErrorText(*target));
      }
    }
  } catch (const dpx::HostError& e) {
    line.fail(e.what());
    scope.LogError("Row of %s not updated: %s", table, e.what());
  }
  line.write(m_logRecords != 0);
  return 1;
}

int32_t DPX_DIInterface::insertTableRow(const std::string& table, const DPX_OperationArgs::DataItem& item,
                                        int32_t counterObjectType, const std::string& counterKeyColumn,
                                        TargetFields& fields) {
  dpx::DPX_LogScope scope("DPX_DIInterface::insertTableRows");
  LogLine line(dpx::records::CurrentCopyLog(m_context));
  line.start(m_categoryKey, 3, item.baseCode, item.baseDescription);
  line.leftOut(item.leftOut);

  std::shared_ptr<dpx::host::Company> target;
  bool inserted = false;
  try {
    target = dpx::records::TargetCompany(m_context);
    auto recordset = target->NewRecordset();
    const int32_t serverType = target->DbServerType();
    DPX_SqlStatement& statement = fields.statement(TargetFields::kInsert, serverType);

    std::string xml = item.xml;
    mapReferences(table, xml, 3);

    ReadRowFields(item, xml, table, fields.of(*target), fields.insertPlan, statement, nullptr, {}, scope, line);

    if (statement.values().empty()) {
      line.fail("No field of the row is known to the target's table " + table);
    } else if (recordset->DoQuery(statement.buildInsert()) == 0) {
      line.result(kSucceeded);
      inserted = true;
    } else {
      line.fail(dpx::records::LastErrorText(*target));
    }
  } catch (const dpx::HostError& e) {
    line.fail(e.what());
    scope.LogError("Row of %s not inserted: %s", table, e.what());
  }
  line.write(m_logRecords != 0);

  if (counterObjectType == -1 || !inserted || !target) return 1;
  if (fields.deferCounter)
    fields.counterDue = true;
  else
    RaiseCounter(m_context, table, counterObjectType, counterKeyColumn);
  return 1;
}

int32_t DPX_DIInterface::deleteTargetRows(DPX_OperationArgs block, const std::vector<std::string>& descriptionColumns,
                                          std::string filter, int32_t filterInDialect,
                                          const std::vector<std::string>& keyColumns) {
  return deleteTargetRows(std::move(block), descriptionColumns, std::move(filter), filterInDialect, keyColumns,
                          KeepRows{});
}

int32_t DPX_DIInterface::deleteTargetRows(DPX_OperationArgs block, const std::vector<std::string>& descriptionColumns,
                                          std::string filter, int32_t filterInDialect,
                                          const std::vector<std::string>& keyColumns, const KeepRows& kept) {
  dpx::DPX_LogScope scope("DPX_DIInterface::deleteTargetRows");
  DPX_CopyLog* log = dpx::records::CurrentCopyLog(m_context);
  struct Listed {
    std::string code, description;
    std::vector<dpx::Variant> identity;  // the values it is removed by, where rows of its table stay
  };
  std::vector<Listed> listed;
  std::shared_ptr<dpx::host::Company> target;
  std::shared_ptr<dpx::host::Recordset> recordset;
  int32_t serverType = 0;
  const bool keeping = kept.keeps && !kept.columns.empty();
  bool keptAny = false;  // of the rows listed last, one stays
  // The listing itself failed: one line for the table.
  auto listingFailed = [&](const dpx::HostError& e) {
    scope.LogError("Rows of %s not removed: %s", block.tableName, e.what());
    LogLine line(log);
    line.start(m_categoryKey, 0);
    line.fail(e.what());
    line.write(m_logRecords != 0);
  };
  // The values of `count` fields of the row the recordset stands on, from field `from`.
  auto fieldsFrom = [&](size_t from, size_t count) {
    std::vector<dpx::Variant> values;
    for (size_t f = from; f < from + count; ++f) values.push_back(recordset->Field(static_cast<int>(f)));
    return values;
  };
  // The listed row the recordset stands on: its code and description are the
  // first two of the `shown` fields. The values `kept` asks about follow the
  // `identified` fields after the description columns, which the row goes
  // by (none: it goes by the values asked about). A row kept is not listed.
  auto listRow = [&](int shown, size_t identified) {
    std::vector<dpx::Variant> asked;
    if (keeping) {
      asked = fieldsFrom(descriptionColumns.size() + identified, kept.columns.size());
      if (kept.keeps(asked)) {
        keptAny = true;
        return;
      }
    }
    Listed row;
    if (shown > 0) row.code = DPX_Util::VariantToDisplayText(recordset->Field(0));
    if (shown > 1) row.description = DPX_Util::VariantToDisplayText(recordset->Field(1));
    row.identity = identified > 0 ? fieldsFrom(descriptionColumns.size(), identified) : std::move(asked);
    listed.push_back(std::move(row));
  };
  // Removes the listed rows by `deletion`, which removes exactly them.
  //
  // The rows are reported only once the DELETE has run, with its outcome, and
  // the removal is committed only once their lines are in the copy log: a
  // log that cannot take them all (a full disk, however many lines came
  // before) leaves every listed row in the target and stops the copy, so that
  // no row goes without its line.
  auto removeListed = [&](const dpx::host::BoundSql& deletion) {
    bool deleted = false;
    std::string error;
    auto writeLines = [&] {
      for (const Listed& row : listed) {
        LogLine line(log);
        line.start(m_categoryKey, 0);
        line.targetCode(row.code);
        line.targetDescription(row.description);
        if (deleted)
          line.result(kSucceeded);
        else
          line.fail(error);
        line.write(m_logRecords != 0);
      }
    };
    dpx::TargetBatch::RefuseLeftover(target);
    std::optional<dpx::CompanyTransaction> removal;
    try {
      removal.emplace(target);
      if (recordset->DoQuery(deletion) == 0)
        deleted = true;
      else
        error = dpx::records::LastErrorText(*target);
    } catch (const dpx::HostError& e) {
      error = e.what();
      scope.LogError("Rows of %s not removed: %s", block.tableName, e.what());
    }
    // Lines that a caller holds are the caller's to put in the log.
    const bool holds = log && !log->holdsLines();
    if (holds) log->holdLines();
    try {
      writeLines();
      if (holds) log->releaseLines();
    } catch (...) {
      if (holds) log->dropLines();
      throw;  // the removal is rolled back with it
    }
    if (!deleted || !removal) return;
    try {
      removal->commit();
    } catch (const dpx::HostError& e) {
      if (holds) log->takeBackLines();
      scope.LogError("Removal of the rows of %s not committed: %s", block.tableName, e.what());
      deleted = false;
      error = e.what();
      writeLines();
    }
  };

  std::string condition;  // the filter without its "WHERE"
  bool sliced = !keyColumns.empty() && !descriptionColumns.empty();
  std::string columns, table;  // of a sliced listing: the description and key columns, the table
  std::vector<std::string> keys;
  std::vector<std::string> identityColumns;  // as the server names them: those a row stays by
  try {
    target = dpx::records::TargetCompany(m_context);
    recordset = target->NewRecordset();
    serverType = target->DbServerType();
    if (serverType == 5 && filterInDialect == 0 && !filter.empty())
      filter = "WHERE " + DPX_SqlStatement::splitClauses(filter);
    const size_t first = filter.find_first_not_of(' ');
    if (first != std::string::npos) {
      if (filter.size() - first > 5 && dpx::EqualsIgnoreCase(filter.substr(first, 5), "WHERE") &&
          filter[first + 5] == ' ')
        condition = filter.substr(first + 6);
      else
        sliced = false;  // a filter that is more than a condition is run as it stands
    }
    table = DPX_SqlStatement::TableName(serverType, block.tableName);
    if (sliced) {
      for (const std::string& d : descriptionColumns)
        columns += (columns.empty() ? "" : ", ") + DPX_SqlStatement::ColumnName(serverType, d);
      for (const std::string& k : keyColumns) {
        keys.push_back(DPX_SqlStatement::ColumnName(serverType, k));
        columns += ", " + keys.back();
      }
      if (keeping)
        for (const std::string& k : kept.columns) columns += ", " + DPX_SqlStatement::ColumnName(serverType, k);
      identityColumns = keys;
    } else {
      DPX_SqlStatement statement(serverType);
      for (const std::string& d : descriptionColumns) statement.addColumn(d);
      if (keeping)
        for (const std::string& k : kept.columns) {
          statement.addColumn(k);
          identityColumns.push_back(DPX_SqlStatement::ColumnName(serverType, k));
        }
      statement.setTable(block.tableName);
      recordset->DoQuery(statement.buildSelect() + " " + filter);
      const int shown = static_cast<int>(std::min<size_t>(descriptionColumns.size(), 2));
      for (; !recordset->EoF(); recordset->MoveNext()) listRow(shown, 0);
    }
  } catch (const dpx::HostError& e) {
    listingFailed(e);
    return 1;
  }
  // Where rows of the table stay, the listed rows go by their own values, a
  // few at a time, each few under its own commit.
  auto removeEach = [&] {
    std::vector<Listed> rows;
    rows.swap(listed);
    constexpr size_t kFew = 64;
    for (size_t from = 0; from < rows.size(); from += kFew) {
      listed.assign(std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(from)),
                    std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), from + kFew))));
      dpx::host::BoundSql deletion;
      std::string any;
      for (const Listed& row : listed)
        any += (any.empty() ? "(" : " OR (") + dpx::records::RowIs(identityColumns, row.identity, deletion.values) + ")";
      deletion.text = "DELETE FROM " + table + " WHERE " + (condition.empty() ? "" : "(" + condition + ") AND ") + "(" +
                      any + ")";
      removeListed(deletion);
    }
  };
  if (!sliced) {
    if (listed.empty()) return 1;
    if (keptAny) {
      removeEach();
      return 1;
    }
    DPX_SqlStatement deletion(serverType);
    deletion.setTable(block.tableName);
    removeListed(deletion.buildDelete() + " " + filter);
    return 1;
  }

  // A table with a key is listed and removed a bounded slice of rows at a
  // time in the key's order, each slice under its own commit once its lines
  // are in the log: a table of a million rows is never listed whole. A slice
  // the log cannot take stays in the target with the rows after it.
  constexpr size_t kRows = DPX_OperationArgs::kSliceRecords;
  const int shown = static_cast<int>(std::min<size_t>(descriptionColumns.size(), 2));
  std::vector<dpx::Variant> after;  // the key values of the last row of the slice before
  for (;;) {
    listed.clear();
    keptAny = false;
    size_t seen = 0;
    std::vector<dpx::Variant> last;
    try {
      recordset->DoQuery(dpx::records::NextKeyRows(serverType, block.tableName, columns, keyColumns, after, kRows,
                                                   condition));
      for (; !recordset->EoF(); recordset->MoveNext(), ++seen) {
        listRow(shown, keyColumns.size());
        last = fieldsFrom(descriptionColumns.size(), keyColumns.size());
      }
    } catch (const dpx::HostError& e) {
      listingFailed(e);
      return 1;
    }
    if (seen == 0) return 1;
    if (keptAny) {
      removeEach();
    } else {
      // The rows of the slice: those the filter takes after the slice before,
      // up to and with the slice's last row.
      dpx::host::BoundSql deletion;
      std::string where = condition.empty() ? std::string() : "(" + condition + ")";
      if (!after.empty()) where += (where.empty() ? "" : " AND ") + dpx::records::KeyAfter(keys, after, deletion.values);
      where += (where.empty() ? "" : " AND ") + dpx::records::KeyAfter(keys, last, deletion.values, true);
      deletion.text = "DELETE FROM " + table + " WHERE " + where;
      removeListed(deletion);
    }
    if (seen < kRows) return 1;
    after = std::move(last);
  }
}

int32_t DPX_DIInterface::logTargetError() {
  LogLine line(dpx::records::CurrentCopyLog(m_context));
  line.result(kFailed);
  try {
    line.error(dpx::records::LastErrorText(*dpx::records::TargetCompany(m_context)));
  } catch (const dpx::HostError&) {
    // no target: the line keeps its result without a text
  }
  return 1;
}
