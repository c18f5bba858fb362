// The worksheet node: copying, levels, dependencies and the category tests.
#include "worksheet/worksheet_node.h"

#include <algorithm>
#include <stdexcept>

#include "engine/detail_record.h"
#include "engine/di_interface.h"
#include "engine/table_info.h"
#include "engine/ui_services.h"
#include "engine/util.h"

namespace {

// True when prefix is the start of text; an empty prefix always matches.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Builds through copyFrom, so the copy gets the source's computed level and a dependent count of
// zero, not the source's own values.
DPX_WorksheetNode::DPX_WorksheetNode(const DPX_WorksheetNode& other) { copyFrom(other); }

DPX_WorksheetNode& DPX_WorksheetNode::operator=(const DPX_WorksheetNode& other) {
  if (this != &other) {
    DPX_WorksheetNode copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void DPX_WorksheetNode::copyFrom(const DPX_WorksheetNode& other) {
  elementName_ = other.elementName_;
  leafId_ = other.leafId_;
  stringKey_ = other.stringKey_;
  stringId_ = other.stringId_;
  displayName_ = other.displayName_;
  noteNumber_ = other.noteNumber_;
  noteStringId_ = other.noteStringId_;
  noteText_ = other.noteText_;
  selected_ = other.selected_;
  dataAreaFormat_ = other.dataAreaFormat_;
  allowSelection_ = other.allowSelection_;
  localizationTransfer_ = other.localizationTransfer_;
  prohibitedCopyMethods_ = other.prohibitedCopyMethods_;
  substituteCopyMethod_ = other.substituteCopyMethod_;
  dependencies_.clear();
  // Re-adding through addDependency drops any id already covered by an earlier one, so {"3.2",
  // "3.2.5"} becomes {"3.2"}.
  for (const std::string& id : other.dependencies_) addDependency(id);
  selectionObjects_ = other.selectionObjects_;
  // getLevel rather than level_: a source with level 0 hands over the level derived from its leaf
  // id, and the copy keeps that number from then on.
  level_ = other.getLevel();
  isLeaf_ = other.isLeaf_;
  available_ = other.available_;
  hasDependencies_ = other.hasDependencies_;
  // The manager is shared, and with it the records it listed: the details
  // stay valid for as long as any node holds the manager.
  dataInterface_ = other.dataInterface_;
  details_ = other.details_;
  detailsTitle_ = other.detailsTitle_;
  // The copy starts with no dependents, whatever the source had counted.
  dependentCount_ = 0;
}

bool DPX_WorksheetNode::isProhibitedCopyMethod(int method) const {
  return std::find(prohibitedCopyMethods_.begin(), prohibitedCopyMethods_.end(), method) !=
         prohibitedCopyMethods_.end();
}

// Matches the id itself and any descendant of a dependency: with {"3.2"}, both "3.2" and "3.2.5"
// match, but "3.25" does not, because the character after the prefix must be '.'.
bool DPX_WorksheetNode::dependsOn(const std::string& leafId) const {
  for (const std::string& d : dependencies_) {
    if (d == leafId) return true;
    if (leafId.size() > d.size() && StartsWith(leafId, d) && leafId[d.size()] == '.') return true;
  }
  return false;
}

// Skips ids already covered, but an ancestor added after its descendant is still appended:
// {"3.2.5"} plus "3.2" holds both.
void DPX_WorksheetNode::addDependency(const std::string& leafId) {
  if (!dependsOn(leafId)) dependencies_.push_back(leafId);
}

// A bad index throws std::out_of_range instead of reading past the list.
std::string DPX_WorksheetNode::getDependency(int index) const {
  if (index < 0 || index >= getDependencyCount()) {
    throw std::out_of_range("dependency index " + std::to_string(index) + " out of range");
  }
  return dependencies_[static_cast<size_t>(index)];
}

// A stored nonzero level wins; otherwise the level is one plus the dots after the first character,
// so "1.4.2" gives 3, and "" or "7" gives 1.
int DPX_WorksheetNode::getLevel() const {
  if (level_ != 0) return level_;
  if (leafId_.size() < 2) return 1;
  return 1 + static_cast<int>(std::count(leafId_.begin() + 1, leafId_.end(), '.'));
}

// The category is recognised by string id alone, not by leaf id.
bool DPX_WorksheetNode::isUserDefinedNode() const {
  switch (stringId_) {
    case 702: case 147: case 148: case 149: case 704: case 705: case 706:
      return true;
    default:
      return false;
  }
}

bool DPX_WorksheetNode::isQueriesNode() const { return stringId_ == 701; }

bool DPX_WorksheetNode::isPrintLayoutNode() const {
  return stringId_ == 707 || stringId_ == 708 || stringId_ == 709;
}

// Cached details are dropped only when the manager really changes; passing the current manager
// again keeps them.
void DPX_WorksheetNode::setDataInterface(std::shared_ptr<DPX_DIInterface> manager) {
  if (manager != dataInterface_) {
    // Records listed by another manager are no longer this node's.
    details_ = nullptr;
    detailsTitle_.clear();
  }
  dataInterface_ = std::move(manager);
}

void DPX_WorksheetNode::releaseDataInterface() {
  // The listed records live in the manager; they go with it.
  details_ = nullptr;
  dataInterface_.reset();
}

// Returns 0 with the cached records, or lists them through the manager and returns 1; a null list
// is not cached, so the next call lists again.
int DPX_WorksheetNode::loadDetails(DPX_TableInfo*& details) {
  if (details_ != nullptr) {
    details = details_;
    return 0;
  }
  if (!dataInterface_) throw std::logic_error("node " + leafId_ + " has no category manager to list its records");
  dpx::WaitCursor wait;
  try {
    details_ = dataInterface_->collectDetails();
  } catch (...) {
    // The rows listed before the failure are not the list's first rows of
    // the next try: it would show them twice.
    dataInterface_->getTableInfo().clearRows();
    throw;
  }
  detailsTitle_ = details_ != nullptr ? details_->getTableName() : std::string();
  details = details_;
  return 1;
}

// An object matches when the count of its key fields equal in name and text to one of the record's
// n entries reaches n; with no entries the first object matches, and null means none did.
DPX_SelectionObject* DPX_WorksheetNode::matchSelection(const DPX_DetailRecord& record, bool useFieldValues) {
  const std::vector<std::string>& names = useFieldValues ? record.getNames() : record.getKeyNames();
  const std::vector<dpx::Variant>& values = useFieldValues ? record.getValues() : record.getKeyValues();
  const size_t n = names.size();
  std::vector<std::string> texts;
  texts.reserve(n);
  // Values missing at the end compare as empty text, so a record with three names and two values
  // tests the third name against "".
  for (size_t i = 0; i < n; ++i) texts.push_back(i < values.size() ? DPX_Util::VariantToString(values[i]) : std::string());

  for (DPX_SelectionObject& object : selectionObjects_) {
    size_t count = 0;
    for (const DPX_SelectionField& field : object.getKey()) {
      for (size_t i = 0; i < n; ++i) {
        if (field.getFieldName() == names[i] && field.getValue() == texts[i]) ++count;
      }
    }
    if (count == n) return &object;
  }
  return nullptr;
}
