// Dependencies and reference translation. Records refer to each other by
// internal keys, which differ from company to company. While the base is
// read, a reference field is replaced by a dependency record naming the
// referenced table, its key column, the columns that identify the row in any
// company and their values in the base:
//   <Field><dep><tableName>T</tableName><fField>K</fField>
//     <fKeyFields><fField>N</fField>...</fKeyFields>
//     <fKeyValues><fValue>v</fValue>...</fKeyValues></dep></Field>
// While the target is written, the dependency record is looked up in the
// target by those values and the field gets the target's key back.
//
// A dependency record may come from a configuration file, so it may name
// only what the category declares for the field: the table, key column and
// identifying columns the base read wrote. Any other record is refused and
// costs its record a "403" line; otherwise it could read any column of the
// target (a password) into the field and the copy log. The names are used
// only as the target's field list of that table spells them.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/connection_context.h"
#include "engine/detail_record.h"
#include "engine/di_interface.h"
#include "engine/di_record_support.h"
#include "engine/dom_parser.h"
#include "engine/sql_statement.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "engine/record_text.h"
#include "platform/framework/text.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"

namespace {

namespace rt = dpx::recordtext;

// Texts of the element children of the cursor's child `name`.
std::vector<std::string> ChildTexts(DPX_DOMParser& parser, const std::string& name) {
  std::vector<std::string> texts;
  auto* start = parser.getCursor();
  if (dpx::records::GotoChildNamed(parser, name) && dpx::records::FirstChildElement(parser)) {
    do texts.push_back(parser.getText());
    while (dpx::records::NextSiblingElement(parser));
  }
  parser.setCursor(start);
  return texts;
}

// The target's field lists, by table name.
using FieldLists = std::map<std::string, std::vector<dpx::records::FieldInfo>>;

const std::vector<dpx::records::FieldInfo>& FieldListOf(FieldLists& lists, dpx::host::Company& target,
                                                        const std::string& table) {
  auto found = lists.find(table);
  if (found == lists.end()) found = lists.emplace(table, dpx::records::ReadFieldList(target, table)).first;
  return found->second;
}

using rt::DependencyRecord;

// The dependency record under the cursor's element; false when it holds none.
bool ReadDependency(DPX_DOMParser& parser, DependencyRecord& out) {
  auto* start = parser.getCursor();
  if (!dpx::records::GotoChildNamed(parser, "dep")) return false;
  out.table = DPX_DIInterface::getChildText(parser, "tableName");
  out.keyField = DPX_DIInterface::getChildText(parser, "fField");
  out.keyFields = ChildTexts(parser, "fKeyFields");
  out.keyValues = ChildTexts(parser, "fKeyValues");
  parser.setCursor(start);
  return true;
}

using rt::ReadDependency;

// Whether the dependency record names one of the declared forms exactly.
bool IsDeclared(const DependencyRecord& dep, const DPX_DeclaredReferences& declared) {
  for (const DPX_DeclaredReference& d : declared)
    if (dep.table == d.table && dep.keyField == d.keyColumn && dep.keyFields == d.shownColumns) return true;
  return false;
}

// What a refused dependency record names, for its record's line.
std::string RefusalText(const std::string& field, const DependencyRecord& dep) {
  std::string shown;
  for (const std::string& f : dep.keyFields) shown += (shown.empty() ? "" : ", ") + f;
  return "The reference " + field + " names " + dep.table + "." + dep.keyField + " by " + shown +
         ", which the field does not refer to; the record is not written";
}

// The target's key of the row a dependency record names; the field lists
// already read are kept in `lists`.
int32_t FindTargetKey(const DependencyRecord& dep, const DPX_DeclaredReferences& declared,
                      dpx::host::Recordset& recordset, dpx::host::Company& target, int32_t serverType,
                      FieldLists& lists, std::string& value) {
  if (!IsDeclared(dep, declared)) return DPX_DIInterface::kRefusedReference;
  if (dep.keyFields.size() != dep.keyValues.size() || dep.keyFields.empty()) return 0;

  // Names from the record are used only as the target spells its own fields.
  const std::vector<dpx::records::FieldInfo>& fields = FieldListOf(lists, target, dep.table);
  if (fields.empty() || !dpx::records::FindFieldExact(fields, dep.keyField)) return 0;
  DPX_SqlStatement statement(serverType);
  statement.setTable(dep.table);
  statement.addColumn(dep.keyField);
  for (size_t i = 0; i < dep.keyFields.size(); ++i) {
    const dpx::records::FieldInfo* f = dpx::records::FindFieldExact(fields, dep.keyFields[i]);
    if (!f) return 0;
#ifndef DPX_BROKEN_TARGET_LOOKUP  // the copy tests' proof: the first row for every reference
    statement.addValue(f->name, dep.keyValues[i], f->type);
#endif
  }
  DPX_SqlText sql;
  try {
    sql = statement.buildSelect();
  } catch (const DPX_SqlValueRefused&) {
    return 0;  // a value that cannot name a row of that kind
  }
  recordset.DoQuery(sql);
  if (recordset.RecordCount() <= 0) return 0;
  // Several rows of that identity under different keys: which one the base
  // meant cannot be told, and the reference is not guessed.
  const std::vector<std::vector<dpx::Variant>>& rows = recordset.result().rows;
  const std::string first = rows.front().empty() ? std::string() : rows.front().front().toText();
  for (const std::vector<dpx::Variant>& row : rows)
    if (row.empty() || row.front().toText() != first) return DPX_DIInterface::kSeveralRows;
  value = first;
  return 1;
}

// The target's keys for the dependency records of one mapping call. Records
// that share a reference cost one lookup, and each table's field list is
// read once (the target's structure stays as it is during a write).
class TargetKeyLookup {
 public:
  TargetKeyLookup(DPX_ConnectionContext* context, const std::string& field, const DPX_DeclaredReferences& declared)
      : target_(dpx::records::TargetCompany(context)),
        recordset_(target_->NewRecordset()),
        serverType_(target_->DbServerType()),
        field_(field),
        declared_(declared) {}

  // For the child `field` of the row at `row`: -1 when the row has no such
  // child or it holds no dependency record (a plain value stays as it is);
  // otherwise `at` and `after` span that child and the result is 1 with the
  // target's key, 0 when the target has no such row, or kRefusedReference
  // with the reason in `key` when the record names what the field may not.
  int32_t find(std::string_view text, size_t row, const std::string& field, size_t& at, size_t& after,
               std::string& key) {
    at = rt::FindChild(text, row, field);
    if (at == rt::npos) return -1;
    size_t begin, end;
    if (!rt::ElementContent(text, at, begin, end, after)) return -1;
    if (!rt::FirstText(text, at).empty() || !rt::HasChildElement(text, at)) return -1;
    return lookUp(text, at, text.substr(begin, end - begin), key);
  }

  // For the field element at `at`, which holds elements and no text, its
  // content `record`: find's result. With a tree of the text, the element
  // `element` of it is the field, and the record is read from the tree;
  // without, from a tree of the field alone.
  // With `mapped`, where the target has the row: the field's element naming
  // it, which the lookup keeps for as long as it lives.
  int32_t lookUp(std::string_view text, size_t at, std::string_view content, std::string& key,
                 const rt::ElementTree* tree = nullptr, uint32_t element = rt::ElementTree::kNone,
                 const std::string** mapped = nullptr) {
    auto found = known_.find(content);
    if (found == known_.end()) {
      Known known;
      DependencyRecord dep;
      bool read;
      if (tree) {
        read = ReadDependency(*tree, element, dep);
      } else {
        // The field ends with the end tag its content runs to.
        const size_t contentEnd = static_cast<size_t>(content.data() - text.data()) + content.size();
        const size_t gt = text.find('>', contentEnd);
        const rt::ElementTree fieldTree(text.substr(at, gt == rt::npos ? rt::npos : gt + 1 - at));
        read = !fieldTree.empty() && ReadDependency(fieldTree, fieldTree.root(), dep);
      }
      known.result =
          read ? FindTargetKey(dep, declared_, *recordset_, *target_, serverType_, fieldLists_, known.key) : 0;
      if (known.result == DPX_DIInterface::kRefusedReference) known.key = RefusalText(field_, dep);
      if (known.result == 1) known.element = rt::TextElement(field_, known.key);
      found = known_.emplace(std::string(content), std::move(known)).first;
    }
    const Known& known = found->second;
    if (known.result != 0) key = known.key;
    if (mapped) *mapped = &known.element;
    return known.result;
  }

 private:
  std::shared_ptr<dpx::host::Company> target_;
  std::shared_ptr<dpx::host::Recordset> recordset_;
  int32_t serverType_;
  std::string field_;
  const DPX_DeclaredReferences& declared_;
  // By the dependency record's text; a record met before is found without a
  // copy of its text, by its hash: records of one table share most of their text.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  struct Known {
    int32_t result = 0;
    std::string key;
    std::string element;  // the field naming the target's row, where found
  };
  std::unordered_map<std::string, Known, TextHash, std::equal_to<>> known_;
  FieldLists fieldLists_;
};

// A record's text rebuilt while its rows are walked in the original text:
// the parts between edits are copied once, so a block of many rows costs
// one pass whatever is edited.
class RecordEdit {
 public:
  explicit RecordEdit(const std::string& text) : text_(text) {}

  // Leaves out the element [at, after) of the row at `row` and, unless
  // `element` is empty, appends `element` as the row's last child.
  void moveToEnd(size_t row, size_t at, size_t after, const std::string& element) {
    size_t begin, end, rowAfter;
    if (!rt::ElementContent(text_, row, begin, end, rowAfter)) return;
    copyTo(at);
    copied_ = after;
    if (element.empty()) return;
    copyTo(end);
    out_ += element;
  }
  // Leaves out the element [at, after).
  void remove(size_t at, size_t after) {
    copyTo(at);
    copied_ = after;
  }
  // The edited text; false when nothing was edited.
  bool finish(std::string& result) {
    if (!edited_) return false;
    copyTo(text_.size());
    // Every record of a block is held until it is written: none keeps room it does not use.
    if (out_.capacity() - out_.size() > 64) out_.shrink_to_fit();
    result = std::move(out_);
    return true;
  }

 private:
  void copyTo(size_t position) {
    if (!edited_) {
      out_.reserve(text_.size() + 256);
      edited_ = true;
    }
    if (position > copied_) out_.append(text_, copied_, position - copied_);
    copied_ = std::max(copied_, position);
  }

  const std::string& text_;
  std::string out_;
  size_t copied_ = 0;
  bool edited_ = false;
};

// A record's text and the edits made to it step by step, over its elements
// found in one pass: each step asks and edits as if it read the text the
// steps before it left, which is written out once at the end. An edit is
// tagged with its step, so that the text a step began with can be given back.
class RecordPlan {
 public:
  static constexpr uint32_t kNone = rt::ElementTree::kNone;
  static constexpr size_t kNever = SIZE_MAX;
  static constexpr std::string_view kDependency = "dep";

  // A field of a row: one of the record's elements, or one a step appended.
  struct Field {
    uint32_t element = kNone;
    size_t appended = rt::npos;
    explicit operator bool() const { return element != kNone || appended != rt::npos; }
  };

  // Over the elements of a text, read here for this plan alone. A plan's
  // own reading passes over what dependency records hold: the steps read a
  // dependency record from its text, and only the first time they meet it.
  explicit RecordPlan(const std::string& text)
      : own_(std::in_place, text, kDependency), text_(text), tree_(*own_), removedAt_(tree_.size(), kNever) {}
  // Over the item's elements, kept with it for the steps after: read here
  // unless a step before read them from the text it still holds. Without
  // `keep`, as over the item's text, which must stay as it is meanwhile.
  explicit RecordPlan(DPX_OperationArgs::DataItem& item, bool keep = true)
      : kept_(keep ? item.reading() : nullptr),
        own_(keep ? std::nullopt : std::make_optional<rt::ElementTree>(item.xml, kDependency)),
        text_(keep ? kept_->text() : item.xml),
        tree_(keep ? kept_->tree() : *own_),
        removedAt_(tree_.size(), kNever) {}

  // As FirstRow over the text as it stands.
  uint32_t firstRow(const std::string& rowName, const std::string& parentName, bool parentRequired) const {
    if (tree_.empty()) return kNone;
    auto removed = [this](uint32_t e) { return removedAt_[e] != kNever; };
    uint32_t scope = tree_.root();
    if (!parentName.empty()) {
      const uint32_t parent = tree_.findDescendant(scope, parentName, removed);
      if (parent != kNone) scope = parent;
      else if (parentRequired) return kNone;
    }
    return tree_.findDescendant(scope, rowName, removed);
  }
  uint32_t nextRow(uint32_t row) const {
    uint32_t next = tree_[row].nextSibling;
    while (next != kNone && removedAt_[next] != kNever) next = tree_[next].nextSibling;
    return next;
  }
  // As FindChild: the row's own elements first, then those appended to it.
  Field findField(uint32_t row, std::string_view name) const {
    Field field;
    for (uint32_t c = tree_[row].firstChild; c != kNone; c = tree_[c].nextSibling)
      if (removedAt_[c] == kNever && rt::SameNameIgnoringCase(tree_.name(c), name)) {
        field.element = c;
        return field;
      }
    for (size_t a = 0; a < appended_.size(); ++a)
      if (appended_[a].row == row && appended_[a].removedAt == kNever &&
          rt::SameNameIgnoringCase(appended_[a].name, name)) {
        field.appended = a;
        return field;
      }
    return field;
  }
  // The text holding the field and where the field starts in it.
  std::string_view fieldText(const Field& f) const {
    return f.element != kNone ? std::string_view(text_) : std::string_view(appended_[f.appended].text());
  }
  size_t fieldAt(const Field& f) const { return f.element != kNone ? tree_[f.element].start : 0; }
  std::string firstText(const Field& f) const {
    return f.element != kNone ? tree_.firstText(f.element) : rt::FirstText(fieldText(f), 0);
  }
  bool holdsElements(const Field& f) const {
    return f.element != kNone ? tree_.hasChildElement(f.element) : rt::HasChildElement(fieldText(f), 0);
  }
  // The tree of the text as it came, which holds the field unless a step
  // appended it; none where the tree does not hold what a dependency record holds.
  const rt::ElementTree* treeOf(const Field& f) const { return f.element != kNone && !own_ ? &tree_ : nullptr; }
  std::string_view content(const Field& f) const {
    if (f.element != kNone) return tree_.content(f.element);
    size_t begin = 0, end = 0, after = 0;
    const std::string_view text = fieldText(f);
    return rt::ElementContent(text, 0, begin, end, after) ? text.substr(begin, end - begin) : std::string_view();
  }

  void remove(const Field& f, size_t step) {
    if (f.element != kNone)
      removedAt_[f.element] = step;
    else
      appended_[f.appended].removedAt = step;
  }
  // Takes the field out of its place and appends `element` (a field named
  // `name`) as the row's last child.
  void moveToEnd(uint32_t row, const Field& f, const std::string& name, std::string element, size_t step) {
    remove(f, step);
    appended_.push_back({row, name, std::move(element), nullptr, step, kNever});
  }
  // As above, with an element the plan does not copy: it must outlast the plan.
  void moveToEndShared(uint32_t row, const Field& f, const std::string& name, const std::string& element,
                       size_t step) {
    remove(f, step);
    appended_.push_back({row, name, std::string(), &element, step, kNever});
  }
  void removeRow(uint32_t row, size_t step) { removedAt_[row] = step; }
  bool edited() const {
    return !appended_.empty() ||
           std::any_of(removedAt_.begin(), removedAt_.end(), [](size_t s) { return s != kNever; });
  }

  // The text as the steps before `beforeStep` left it; with `row`, where
  // that row starts in it.
  std::string text(size_t beforeStep = kNever, uint32_t row = kNone, size_t* rowAt = nullptr) const {
    struct Edit {
      size_t at, end;
      const std::string* insert;  // null: a cut [at, end), or the row's start when at == end
    };
    // The cuts come in the order of the text; the appended fields in the
    // order the steps appended them, each at its row's end. Where two edits
    // meet at one place, a cut goes first and appended fields keep their order.
    std::vector<Edit> cuts;
    for (uint32_t e = 0; e < tree_.size();) {
      if (removedAt_[e] < beforeStep) {
        cuts.push_back({tree_[e].start, tree_[e].after, nullptr});
        e = tree_[e].subtreeEnd;
        continue;
      }
      if (e == row) cuts.push_back({tree_[e].start, tree_[e].start, nullptr});
      ++e;
    }
    std::vector<Edit> inserts;
    size_t extra = 0;
    for (const Appended& a : appended_)
      if (a.addedAt < beforeStep && !(a.removedAt < beforeStep)) {
        inserts.push_back({tree_[a.row].contentEnd, tree_[a.row].contentEnd, &a.text()});
        extra += a.text().size();
      }
    auto before = [](const Edit& a, const Edit& b) { return a.at < b.at; };
    if (!std::is_sorted(inserts.begin(), inserts.end(), before))
      std::stable_sort(inserts.begin(), inserts.end(), before);
    std::vector<Edit> edits(cuts.size() + inserts.size());
    std::merge(cuts.begin(), cuts.end(), inserts.begin(), inserts.end(), edits.begin(), before);
    std::string out;
    out.reserve(text_.size() + extra);
    size_t copied = 0;
    for (const Edit& edit : edits) {
      if (edit.at < copied) continue;  // inside an element cut out
      out.append(text_, copied, edit.at - copied);
      copied = edit.end;
      if (edit.insert) out += *edit.insert;
      else if (edit.at == edit.end && rowAt) *rowAt = out.size();
    }
    out.append(text_, copied, std::string::npos);
    return out;
  }

 private:
  struct Appended {
    uint32_t row;
    std::string name;
    std::string element;
    const std::string* shared;  // the element, where the plan does not hold it
    size_t addedAt;
    size_t removedAt;
    const std::string& text() const { return shared ? *shared : element; }
  };
  std::shared_ptr<const rt::ReadRecord> kept_;  // holds the tree and its text while the item's text changes
  std::optional<rt::ElementTree> own_;
  const std::string& text_;
  const rt::ElementTree& tree_;
  std::vector<size_t> removedAt_;  // by element: the step that took it out
  std::vector<Appended> appended_;
};

// The first row of a record, under its first element `parentName` when one
// is named: npos when the record has none (or is not a record).
size_t FirstRow(std::string_view text, const std::string& rowName, const std::string& parentName,
                bool parentRequired) {
  size_t scope = rt::RootElement(text);
  if (scope == rt::npos || rt::ElementEnd(text, scope) == rt::npos) return rt::npos;
  if (!parentName.empty()) {
    const size_t parent = rt::FindDescendant(text, scope, parentName);
    if (parent != rt::npos) scope = parent;
    else if (parentRequired) return rt::npos;
  }
  return rt::FindDescendant(text, scope, rowName);
}

// The "403" line of a record whose reference is refused, named by the
// values that identify a listed record of the category (or, without them,
// the first two values of its row: its code and, mostly, its name).
// With `namesByDependency`, a value that is still a dependency record shows
// the values that name its row (a price list by its name).
void LogRefusedReference(const DPX_OperationArgs& block, DPX_ConnectionContext* context,
                         const std::vector<std::string>& listColumns, std::string_view text, size_t row,
                         const std::string& reason, bool namesByDependency = false) {
  std::string names[2];
  size_t shown = 0;
  for (size_t i = 0; i < listColumns.size() && i < 2; ++i) {
    const size_t at = rt::FindChild(text, row, listColumns[i]);
    if (at == rt::npos) continue;
    names[i] = namesByDependency && rt::HasChildElement(text, at) ? dpx::records::DependencyKeyText(text, at)
                                                                   : rt::FirstText(text, at);
    ++shown;
  }
  if (shown == 0)
    for (size_t e = rt::FirstChildElement(text, row); e != rt::npos && shown < 2; e = rt::NextSiblingElement(text, e))
      if (!rt::HasChildElement(text, e)) names[shown++] = rt::FirstText(text, e);
  dpx::DPX_LogScope scope("DPX_DIInterface::mapDependencyToTarget");
  scope.LogError("%s", reason);
  dpx::records::LogLine line(dpx::records::CurrentCopyLog(context));
  // The record would have been updated (Update Existing Records) or added.
  line.start(block.categoryKey, context && context->getCopyMethod() == 2 ? 2 : 3, names[0], names[1]);
  line.fail(reason);
  line.write(true);
}

// The reason of a record refused for a row the target lacks: "The target
// has no price list 'Retail'", the row named as the dependency record at
// `field` names it and called what its declared table is; with `several`,
// "The target has more than one price list 'Retail'".
std::string MissingRowText(std::string_view text, size_t field, const DPX_DeclaredReferences& declared,
                           bool several = false) {
  DependencyRecord dep;
  ReadDependency(text, field, dep);
  std::string what = dep.table;
  for (const DPX_DeclaredReference& d : declared)
    if (d.table == dep.table && !d.what.empty()) what = d.what;
  // A record without values that kept its key names a row the base itself
  // lacks: the target may well hold a row under that key, but not this one.
  bool named = false;
  for (const std::string& v : dep.keyValues) named = named || !v.empty();
  const size_t at = rt::FindChild(text, field, "dep");
  const bool baseLacks = !named && at != rt::npos && rt::FindChild(text, at, "fBaseKey") != rt::npos;
  const char* lead = several ? "The target has more than one " : baseLacks ? "The base has no " : "The target has no ";
  return lead + what + " '" + dpx::records::DependencyKeyText(text, field) + "'";
}

// Takes the records marked refused out of the block.
void DropRefused(DPX_OperationArgs& block, const std::vector<bool>& refused) {
  size_t kept = 0;
  for (size_t i = 0; i < block.dataItems.size(); ++i)
    if (!refused[i]) {
      if (kept != i) block.dataItems[kept] = std::move(block.dataItems[i]);
      ++kept;
    }
  block.dataItems.resize(kept);
}

// Whether the rows after this one are walked too.
bool WalksAllRows(const DPX_OperationArgs& block, const std::string& parentName) {
  return block.severalRows == 1 || !parentName.empty();
}

// What the target holds for one row's reference field (TargetKeyLookup::find).
struct RowLookup {
  size_t row = 0;
  int32_t found = -1;
  std::string key;
  size_t at = 0, after = 0;
};

// The lookups of the rows of a record: every row when `allRows`; otherwise
// the first, and the rows after it while the one before cannot be written.
std::vector<RowLookup> LookUpRows(std::string_view xml, const std::string& rowName, bool allRows,
                                  TargetKeyLookup& lookup, const std::string& field) {
  std::vector<RowLookup> hits;
  for (size_t row = FirstRow(xml, rowName, "", false); row != rt::npos;) {
    RowLookup hit;
    hit.row = row;
    hit.found = lookup.find(xml, row, field, hit.at, hit.after, hit.key);
    const bool dropped = hit.found == 0 || hit.found == DPX_DIInterface::kRefusedReference ||
                         hit.found == DPX_DIInterface::kSeveralRows;
    hits.push_back(std::move(hit));
    row = dropped || allRows ? rt::NextSiblingElement(xml, row) : rt::npos;
  }
  return hits;
}

// A row the target cannot take (RowLookup found 0 or kSeveralRows), ending at `rowEnd`.
DPX_DIInterface::DroppedRow DroppedOf(size_t item, std::string_view xml, const RowLookup& hit, size_t rowEnd) {
  return {item, std::string(xml.substr(hit.row, rowEnd - hit.row)), dpx::records::DependencyKeyText(xml, hit.at),
          hit.found == DPX_DIInterface::kSeveralRows ? dpx::records::kTargetHasSeveral : ""};
}

}  // namespace

int32_t DPX_DIInterface::findChildElement(DPX_DOMParser& parser, const std::string& name, std::string& text) {
  auto* start = parser.getCursor();
  if (!dpx::records::GotoChildNamed(parser, name)) {
    parser.setCursor(start);
    return -1;
  }
  int32_t result = 0;
  std::string value = parser.getText();
  if (value.empty() && parser.countElements() > 0) {
    value = parser.serialize(true);
    result = 1;
  }
  text = value;
  parser.setCursor(start);
  return result;
}

std::string DPX_DIInterface::getChildText(DPX_DOMParser& parser, const std::string& name) {
  auto* start = parser.getCursor();
  std::string text;
  if (dpx::records::GotoChildNamed(parser, name)) text = parser.getText();
  parser.setCursor(start);
  return text;
}

dpx::Variant DPX_DIInterface::getChildValue(DPX_DOMParser& parser, const std::string& name) {
  auto* start = parser.getCursor();
  dpx::Variant value;
  std::string nil;
  if (dpx::records::GotoChildNamed(parser, name) && !(parser.getAttribute("nil", nil) && nil == "true"))
    value = dpx::Variant(parser.getText());
  parser.setCursor(start);
  return value;
}

int32_t DPX_DIInterface::writeDependency(DPX_DOMParser& parser, const std::string& field, const std::string& table,
                                         const std::string& keyField, const std::vector<std::string>& keyFields,
                                         const std::vector<std::string>& keyValues) {
  parser.removeCurrent();  // the cursor goes to the row
  parser.addEmptyElement(field, true);
  parser.addEmptyElement("dep", true);
  parser.addElement("tableName", table, "", "", false);
  parser.addElement("fField", keyField, "", "", false);
  parser.addEmptyElement("fKeyFields", true);
  for (const std::string& f : keyFields) parser.addElement("fField", f, "", "", false);
  parser.move(0, false);
  parser.addEmptyElement("fKeyValues", true);
  for (size_t i = 0; i < keyFields.size(); ++i)
    parser.addElement("fValue", i < keyValues.size() ? keyValues[i] : std::string(), "", "", false);
  parser.move(0, false);
  return 1;
}

int32_t DPX_DIInterface::resolveDependency(DPX_OperationArgs& block, const std::string& field, int32_t fieldType,
                                           const std::string& table, const std::string& keyField,
                                           const std::string& keyFieldName, const std::string& rowName,
                                           const std::string& parentName) {
  return resolveDependencies(block, field, fieldType, table, keyField, {keyFieldName}, rowName, parentName);
}

int32_t DPX_DIInterface::resolveDependencies(DPX_OperationArgs& block, const std::string& field, int32_t fieldType,
                                             const std::string& table, const std::string& keyField,
                                             const std::vector<std::string>& keyFields, const std::string& rowName,
                                             const std::string& parentName, bool keepsBaseKey) {
  return resolveReferenceSteps(block,
                               {{field, fieldType, table, keyField, keyFields, rowName, parentName, keepsBaseKey}});
}

int32_t DPX_DIInterface::resolveReferenceSteps(DPX_OperationArgs& block, const std::vector<DPX_ResolveStep>& steps) {
  dpx::DPX_LogScope scope("DPX_DIInterface::resolveDependencies");
  auto base = dpx::records::BaseCompany(block.context ? block.context : m_context);
  auto recordset = base->NewRecordset();
  const int32_t serverType = base->DbServerType();

  // Each distinct reference of a field is looked up once per block, and its
  // dependency record is made once: (the field's new element, or "" to leave it).
  std::vector<std::unordered_map<std::string, std::string>> resolved(steps.size());
  auto resolve = [&](size_t s, const std::string& value) -> const std::string& {
    if (auto known = resolved[s].find(value); known != resolved[s].end()) return known->second;
    const DPX_ResolveStep& step = steps[s];
    std::string element;
    try {
      DPX_SqlStatement statement(serverType);
      statement.setTable(step.table);
      for (const std::string& k : step.keyFields) statement.addColumn(k);
      statement.addValue(step.keyField, value, step.fieldType);
      recordset->DoQuery(statement.buildSelect());
      std::vector<std::string> keyValues(step.keyFields.size());
      const bool haveRow = recordset->RecordCount() > 0;
      if (haveRow)
        for (size_t c = 0; c < step.keyFields.size(); ++c)
          keyValues[c] = recordset->Field(static_cast<int>(c)).toText();
      // A negative reference ("none", "all") stays unless the base has such a row.
      if (haveRow || dpx::LeadingInt(value) >= 0) {
        element = "<" + step.field + "><dep>" + rt::TextElement("tableName", step.table) +
                  rt::TextElement("fField", step.keyField);
        element += "<fKeyFields>";
        for (const std::string& f : step.keyFields) element += rt::TextElement("fField", f);
        element += "</fKeyFields><fKeyValues>";
        for (const std::string& v : keyValues) element += rt::TextElement("fValue", v);
        element += "</fKeyValues>";
        // A row the base itself lacks has no values to name it by: its key
        // travels along, so that a line can still say what the record held.
        if (step.keepsBaseKey || !haveRow) element += rt::TextElement("fBaseKey", value);
        element += "</dep></" + step.field + ">";
      }
    } catch (const DPX_SqlValueRefused& e) {
      // a value that is no key of that kind stays as it is
      scope.LogWarning("Reference %s = '%s' left as it is: %s", step.field, value, e.what());
    }
    return resolved[s].emplace(value, std::move(element)).first->second;
  };

  for (DPX_OperationArgs::DataItem& item : block.dataItems) {
    // Nothing after the resolution reads the base's record by its elements
    // (its text goes on to the file): they are not kept.
    RecordPlan plan(item.xml);
    for (size_t s = 0; s < steps.size(); ++s) {
      const DPX_ResolveStep& step = steps[s];
      for (uint32_t row = plan.firstRow(step.rowName, step.parentName, false); row != RecordPlan::kNone;
           row = WalksAllRows(block, step.parentName) ? plan.nextRow(row) : RecordPlan::kNone) {
        const RecordPlan::Field at = plan.findField(row, step.field);
        if (!at) continue;  // the row has no such field
        // A field that holds elements and no text is already a dependency record.
        const std::string value = plan.firstText(at);
        if (value.empty() || value == "NULL") continue;
        // The element stays in `resolved` for as long as the plan.
        const std::string& element = resolve(s, value);
        if (!element.empty()) plan.moveToEndShared(row, at, step.field, element, s);
      }
    }
    if (plan.edited()) item.xml = plan.text();
  }
  return 1;
}

int32_t DPX_DIInterface::findTargetKey(DPX_DOMParser& parser, dpx::host::Recordset& recordset,
                                       dpx::host::Company& target, int32_t serverType, const std::string& field,
                                       const DPX_DeclaredReferences& declared, std::string& value) {
  (void)field;
  DependencyRecord dep;
  if (!ReadDependency(parser, dep)) return 0;
  FieldLists lists;
  return FindTargetKey(dep, declared, recordset, target, serverType, lists, value);
}

int32_t DPX_DIInterface::mapDependencyToTarget(DPX_OperationArgs& block, const std::string& field,
                                               const std::string& rowName, const DPX_DeclaredReferences& declared,
                                               const std::string& fallback, const std::string& parentName,
                                               bool required) {
  return mapReferenceSteps(
      block, {{DPX_MapStep::kMap, field, rowName, declared, fallback, parentName, required, std::string()}});
}

int32_t DPX_DIInterface::keepBaseKeysInTarget(DPX_OperationArgs& block, const std::string& field,
                                              const std::string& rowName, const DPX_DeclaredReference& declared,
                                              const std::string& reason, const std::string& parentName) {
  return mapReferenceSteps(
      block, {{DPX_MapStep::kKeepBaseKey, field, rowName, {declared}, std::string(), parentName, false, reason}});
}

namespace {

// Whether the target has a row under a key of the base (keepBaseKeysInTarget):
// the row is looked for under its key alone, as a dependency record that
// names it by its key would find it; each key once.
class BaseKeyCheck {
 public:
  BaseKeyCheck(DPX_ConnectionContext* context, const DPX_DeclaredReference& declared)
      : target_(dpx::records::TargetCompany(context)),
        recordset_(target_->NewRecordset()),
        serverType_(target_->DbServerType()),
        declared_(declared),
        byKey_{{declared.table, declared.keyColumn, {declared.keyColumn}}} {}

  bool targetHas(const std::string& key) {
    if (auto found = known_.find(key); found != known_.end()) return found->second;
    std::string value;
    const DependencyRecord dep{declared_.table, declared_.keyColumn, {declared_.keyColumn}, {key}};
    const bool has = FindTargetKey(dep, byKey_, *recordset_, *target_, serverType_, lists_, value) == 1;
    return known_.emplace(key, has).first->second;
  }

 private:
  std::shared_ptr<dpx::host::Company> target_;
  std::shared_ptr<dpx::host::Recordset> recordset_;
  int32_t serverType_;
  DPX_DeclaredReference declared_;
  DPX_DeclaredReferences byKey_;
  FieldLists lists_;
  std::map<std::string, bool> known_;  // by the base's key: whether the target has that row
};

}  // namespace

int32_t DPX_DIInterface::mapReferenceSteps(DPX_OperationArgs& block, const std::vector<DPX_MapStep>& steps) {
  dpx::DPX_LogScope scope("DPX_DIInterface::mapDependencyToTarget");
  DPX_ConnectionContext* context = block.context ? block.context : m_context;
  std::vector<std::unique_ptr<TargetKeyLookup>> lookups;
  std::vector<std::unique_ptr<BaseKeyCheck>> checks;
  for (const DPX_MapStep& step : steps) {
    lookups.push_back(step.kind == DPX_MapStep::kMap
                          ? std::make_unique<TargetKeyLookup>(context, step.field, step.declared)
                          : nullptr);
    checks.push_back(step.kind == DPX_MapStep::kKeepBaseKey && !step.declared.empty()
                         ? std::make_unique<BaseKeyCheck>(context, step.declared.front())
                         : nullptr);
  }
  // A refused record's line, written once every record is mapped: the
  // lines come step by step, as if each step had run over the whole block.
  struct Refusal {
    size_t step;
    std::string text;  // the record as the step read it
    size_t row;
    std::string reason;
    bool namesByDependency;
  };
  std::vector<Refusal> refusals;
  std::vector<bool> refused(block.dataItems.size(), false);

  for (size_t i = 0; i < block.dataItems.size(); ++i) {
    DPX_OperationArgs::DataItem& item = block.dataItems[i];
    // A table block's rows are read again row by row after the mapping, not
    // by the block's elements: those are kept only for records.
    RecordPlan plan(item, block.severalRows != 1 || item.keptElements());
    for (size_t s = 0; s < steps.size() && !refused[i]; ++s) {
      const DPX_MapStep& step = steps[s];
      // A row of a table block is a record of its own; otherwise the data item is.
      const bool rowsAreRecords = block.severalRows == 1 && step.parentName.empty();
      // Without its parent element the record is left exactly as it was.
      size_t ordinal = 0;
      for (uint32_t row = plan.firstRow(step.rowName, step.parentName, true); row != RecordPlan::kNone;
           row = WalksAllRows(block, step.parentName) ? plan.nextRow(row) : RecordPlan::kNone, ++ordinal) {
        const RecordPlan::Field at = plan.findField(row, step.field);
        const std::string_view text = at ? plan.fieldText(at) : std::string_view();
        const size_t where = at ? plan.fieldAt(at) : 0;
        if (step.kind == DPX_MapStep::kKeepBaseKey) {
          // Written as it stands where the target has that row.
          if (!at) continue;
          std::string lacked;  // the row the target lacks, as the record names it
          std::string reason = step.reason;
          if (!plan.holdsElements(at)) {
            lacked = plan.firstText(at);
            if (lacked.empty() || lacked == "NULL" || checks[s]->targetHas(lacked)) continue;
            reason = dpx::records::kTargetHasNone;
          } else {
            const size_t dep = rt::FindChild(text, where, "dep");
            const size_t kept = dep == rt::npos ? rt::npos : rt::FindChild(text, dep, "fBaseKey");
            const std::string key = kept == rt::npos ? std::string() : rt::FirstText(text, kept);
            if (!key.empty() && checks[s]->targetHas(key)) {
              plan.moveToEnd(row, at, step.field, rt::TextElement(step.field, key), s);
              continue;
            }
            lacked = dpx::records::DependencyKeyText(text, where);
          }
          if (!step.required) {
            item.leaveOut(step.field, lacked, reason, ordinal);
            plan.remove(at, s);
            continue;
          }
          // A record that cannot go without the row is refused, and its line
          // names the row; updating only, it has no counterpart and no line.
          if (!(context && context->getCopyMethod() == 2)) {
            size_t rowAt = 0;
            std::string before = plan.text(s, row, &rowAt);
            if (!rowsAreRecords) rowAt = FirstRow(before, step.rowName, "", false);
            const std::string what = step.declared.empty()           ? std::string("row")
                                     : step.declared.front().what.empty() ? step.declared.front().table
                                                                          : step.declared.front().what;
            refusals.push_back({s, std::move(before), rowAt, "The target has no " + what + " '" + lacked + "'", true});
          }
          if (!rowsAreRecords) {
            refused[i] = true;
            break;
          }
          plan.removeRow(row, s);
          continue;
        }
        // Only a dependency record can be mapped: a plain value (empty,
        // "NULL", a negative "none") stays as it is.
        std::string key;
        int32_t found = -1;
        const std::string* mapped = nullptr;  // kept by the lookup, which outlasts the plan
        if (at && plan.firstText(at).empty() && plan.holdsElements(at))
          found = lookups[s]->lookUp(text, where, plan.content(at), key, plan.treeOf(at), at.element, &mapped);
        // Update Existing Records only: a record that cannot go without a row
        // the target lacks has no counterpart there to update (none can name
        // that row), and a record without one gets no line by this method.
        const bool noCounterpart = found == 0 && step.required && context && context->getCopyMethod() == 2;
        const bool several = found == kSeveralRows;
        if ((found == 0 || several) && step.required) {
          // The record cannot go without the row: it is refused, and its line
          // says what the target lacks (or holds more than one of).
          found = kRefusedReference;
          key = MissingRowText(text, where, step.declared, several);
        }
        if (found == kRefusedReference) {
          if (!noCounterpart) {
            size_t rowAt = 0;
            std::string before = plan.text(s, row, &rowAt);
            if (!rowsAreRecords) rowAt = FirstRow(before, step.rowName, "", false);
            refusals.push_back({s, std::move(before), rowAt, key, step.required});
          }
          if (!rowsAreRecords) {
            refused[i] = true;
            break;
          }
          plan.removeRow(row, s);
        } else if (found == 1) {
          plan.moveToEndShared(row, at, step.field, *mapped, s);
        } else if (found == 0 && !step.fallback.empty()) {
          plan.moveToEnd(row, at, step.field, rt::TextElement(step.field, step.fallback), s);
        } else if (found == 0 || several) {
          // The target applies its own default, and the record's line says so.
          item.leaveOut(step.field, dpx::records::DependencyKeyText(text, where),
                        several ? dpx::records::kTargetHasSeveral : dpx::records::kTargetHasNone, ordinal);
          plan.remove(at, s);
        }
      }
    }
    if (!refused[i] && plan.edited()) {
      item.xml = plan.text();
      item.read.reset();  // the elements read are those of the text before
    }
  }
  std::stable_sort(refusals.begin(), refusals.end(),
                   [](const Refusal& a, const Refusal& b) { return a.step < b.step; });
  for (const Refusal& r : refusals)
    LogRefusedReference(block, context, m_listColumns, r.text, r.row, r.reason, r.namesByDependency);
  DropRefused(block, refused);
  return 1;
}

std::vector<DPX_DIInterface::DroppedRow> DPX_DIInterface::mapDependenciesToTarget(
    DPX_OperationArgs& block, const std::string& field, const std::string& rowName,
    const DPX_DeclaredReferences& declared) {
  dpx::DPX_LogScope scope("DPX_DIInterface::mapDependenciesToTarget");
  DPX_ConnectionContext* context = block.context ? block.context : m_context;
  TargetKeyLookup lookup(context, field, declared);
  std::vector<DroppedRow> dropped;
  for (size_t i = 0; i < block.dataItems.size(); ++i) {
    DPX_OperationArgs::DataItem& item = block.dataItems[i];
    const std::string& xml = item.xml;
    RecordEdit edit(xml);
    for (const RowLookup& hit : LookUpRows(xml, rowName, block.severalRows == 1, lookup, field)) {
      if (hit.found == 1) {
        edit.moveToEnd(hit.row, hit.at, hit.after, rt::TextElement(field, hit.key));
        continue;
      }
      if (hit.found != 0 && hit.found != kRefusedReference && hit.found != kSeveralRows) continue;
      // The row cannot be satisfied in the target: it is not written, and
      // the row after it takes its place.
      if (hit.found == kRefusedReference) LogRefusedReference(block, context, m_listColumns, xml, hit.row, hit.key);
      const size_t rowEnd = rt::ElementEnd(xml, hit.row);
      if (rowEnd == rt::npos) continue;
      if (hit.found != kRefusedReference) {
        dropped.push_back(DroppedOf(i, xml, hit, rowEnd));
        scope.LogError("A row of %s is not written: its %s names '%s', which the target %s", block.tableName,
                       field, dropped.back().value, hit.found == 0 ? "lacks" : "holds more than once");
      }
      edit.remove(hit.row, rowEnd);
    }
    std::string edited;
    if (edit.finish(edited)) item.xml = std::move(edited);
  }
  return dropped;
}

std::vector<DPX_DIInterface::DroppedRow> DPX_DIInterface::rowsTheTargetCannotTake(
    const DPX_OperationArgs& block, const std::string& field, const std::string& rowName,
    const DPX_DeclaredReferences& declared) {
  TargetKeyLookup lookup(block.context ? block.context : m_context, field, declared);
  std::vector<DroppedRow> dropped;
  for (size_t i = 0; i < block.dataItems.size(); ++i) {
    const std::string& xml = block.dataItems[i].xml;
    for (const RowLookup& hit : LookUpRows(xml, rowName, block.severalRows == 1, lookup, field)) {
      const bool cannot = hit.found == 0 || hit.found == kSeveralRows;
      const size_t rowEnd = cannot ? rt::ElementEnd(xml, hit.row) : rt::npos;
      if (rowEnd != rt::npos) dropped.push_back(DroppedOf(i, xml, hit, rowEnd));
    }
  }
  return dropped;
}

std::vector<std::string> DPX_DIInterface::parseKeyValues(const DPX_OperationArgs::DataItem& item,
                                                         const std::vector<std::string>& keyProperties,
                                                         const std::vector<std::string>& properties,
                                                         const std::string& rowName) {
  std::vector<std::string> result;
  DPX_DOMParser parser;
  if (!parser.loadXML(item.xml)) return result;

  // A field's value for the record list: a dependency record shows its first
  // identifying value (the natural key), a missing field the empty text.
  auto valueOf = [&parser](const std::string& name) {
    std::string text;
    const int32_t r = findChildElement(parser, name, text);
    if (r == 1) {
      const size_t open = text.find("<fValue>");
      if (open == std::string::npos) return std::string();
      const size_t from = open + 8;
      const size_t close = text.find("</fValue>", from);
      return text.substr(from, close == std::string::npos ? std::string::npos : close - from);
    }
    return r == 0 ? text : std::string();
  };

  auto* root = parser.getCursor();
  const uint32_t rows = parser.findElement(rowName);
  std::vector<xercesc::DOMNode*> taken;
  for (uint32_t r = 0; r < rows; ++r) {
    taken.push_back(parser.getCursor());
    DPX_DetailRecord record;
    for (const std::string& key : keyProperties) {
      const std::string value = valueOf(key);
      record.addKeyValue(key, dpx::Variant(value));
      record.addValue(key, dpx::Variant(value));
    }
    m_tableInfo.addRow(record);
    if (!dpx::records::NextSiblingElement(parser) || parser.getNodeName() != rowName) break;
  }
  for (size_t r = 0; r < taken.size(); ++r) {
    parser.setCursor(taken[r]);
    result.clear();
    for (const std::string& property : properties) result.push_back(valueOf(property));
    // The caller appends the last row itself.
    if (r + 1 < taken.size()) m_tableInfo.addListRow(result);
  }
  m_tableInfo.setTextList(properties);
  parser.setCursor(root);
  return result;
}

DPX_DIInterface::RecordsetPtr DPX_DIInterface::queryObjectKeys(const std::string& table,
                                                               const std::vector<std::string>& columns,
                                                               const std::vector<DPX_ValuePair>& conditions) {
  auto base = dpx::records::BaseCompany(m_context);
  auto recordset = base->NewRecordset();
  DPX_SqlStatement statement(base->DbServerType());
  for (const std::string& c : columns) statement.addColumn(c);
  statement.setTable(table);
  // The pairs are final: their columns and values stand as the caller wrote them.
  statement.setValues(conditions);
  recordset->DoQuery(statement.buildSelect());
  return recordset;
}
