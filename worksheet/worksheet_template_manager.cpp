// The worksheet template: read once, looked up by leaf id, copied into new
// worksheets and stamped onto read ones.
#include "worksheet/worksheet_template_manager.h"

#include <stdexcept>
#include <utility>

#include <fmt/printf.h>

#include "engine/ui_services.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "worksheet/worksheet_manager.h"

using dpx::DPX_LogScope;
using dpx::E_FAIL;
using dpx::HRESULT;
using dpx::S_OK;

namespace {

// Host string shown by updateWorksheetFromTemplate when a worksheet node has no node in the
// template.
constexpr uint32_t kInvalidData = 10036;

// The substitute that tells the copy "cannot be copied with this method".
constexpr int kSubstituteNotCopied = 33;

// 0, 5 and 32 fail; 1 to 4 and 33 pass.
bool IsValidSubstitute(int method) { return (method >= 1 && method <= 4) || method == kSubstituteNotCopied; }

// The leaf id of the parent: the id cut before its last '.'; false at the top.
bool CutToParent(std::string& leafId) {
  // "3.2.5" becomes "3.2", then "3", then the call returns false; a dot at index 0 also ends the
  // walk, so ".5" counts as top level.
  const size_t dot = leafId.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  leafId.erase(dot);
  return true;
}

}  // namespace

// A function-local static, built on the first call with the thread-safe initialization C++11 gives
// it, and the same object for the whole process.
DPX_WorksheetTemplateManager& DPX_WorksheetTemplateManager::instance() {
  static DPX_WorksheetTemplateManager one;
  return one;
}

DPX_WorksheetTemplateManager& DPX_WorksheetTemplateManager::getInstance(DPX_ConnectionContext* context) {
  DPX_WorksheetTemplateManager& one = instance();
  // Every call replaces the context, so a later read or string update uses the context of the last
  // caller.
  one.context_ = context;
  if (!one.initialized_) one.initialize();
  // The add-on may start again in a client whose language changed while it
  // was not loaded: the names come in the language of the day.
  else if (one.language_ != dpx::Ui().getLanguage()) one.updateStrings();
  return one;
}

// Empties the instance without reading; the next getInstance reads from the new path. Node
// pointers and references handed out before no longer point into the template.
void DPX_WorksheetTemplateManager::setTemplatePath(const std::string& path) {
  DPX_WorksheetTemplateManager& instance = DPX_WorksheetTemplateManager::instance();
  instance.pathOverride_ = path;
  instance.initialized_ = false;
  instance.template_ = DPX_Worksheet();
  instance.nodeMap_.clear();
  instance.leafKeyMap_.clear();
}

std::string DPX_WorksheetTemplateManager::templatePath() const {
  // The folder text and the file name are joined with no separator added.
  if (!pathOverride_.empty()) return pathOverride_;
  std::string folder;
  DPX_Util::GetModuleFolder(folder);
  return fmt::sprintf("%s%s", folder, "WorkSheet.tpl");
}

HRESULT DPX_WorksheetTemplateManager::initialize() {
  DPX_LogScope log("DPX_WorksheetTemplateManager::initialize");
  // Cleared first, so a failed read leaves an empty template, empty maps and initialized_ still
  // false.
  template_ = DPX_Worksheet();
  nodeMap_.clear();
  leafKeyMap_.clear();
  DPX_WorksheetManager reader(context_);
  const HRESULT status = reader.readWorksheet(template_, templatePath());
  // Negative HRESULTs are failures; a positive success code is passed on as the result.
  if (status < 0) {
    template_ = DPX_Worksheet();
    return status;
  }
  initialized_ = true;
  language_ = dpx::Ui().getLanguage();
  const std::vector<DPX_WorksheetNode>& nodes = template_.getNodes();
  // The maps must be filled before updateFlags, which finds ancestors through nodeMap_.
  for (size_t i = 0; i < nodes.size(); ++i) {
    nodeMap_.emplace_back(nodes[i].getLeafId(), i);
    if (nodes[i].isLeaf()) leafKeyMap_.emplace_back(nodes[i].getStringKey(), nodes[i].getLeafId());
  }
  updateFlags();
  validateSubstitutes();
  return status;
}

void DPX_WorksheetTemplateManager::validateSubstitutes() {
  DPX_LogScope log("DPX_WorksheetTemplateManager::validateSubstitutes");
  for (DPX_WorksheetNode& node : template_.getNodes()) {
    // Nodes without prohibited methods are left alone whatever their substitute; prohibited {2,3}
    // with substitute 7 is logged as invalid and reset.
    if (node.getProhibitedCopyMethods().empty() || IsValidSubstitute(node.getSubstituteCopyMethod())) continue;
    std::string methods;
    for (int m : node.getProhibitedCopyMethods()) methods += (methods.empty() ? "" : ",") + std::to_string(m);
    if (node.getSubstituteCopyMethod() == DPX_WorksheetNode::kNoSubstitute) {
      log.LogError("Node '%s' (%s) of the worksheet template prohibits copy methods %s without a substitute",
                   node.getLeafId(), node.getStringKey(), methods);
    } else {
      log.LogError("Node '%s' (%s) of the worksheet template has the invalid substitute copy method %d",
                   node.getLeafId(), node.getStringKey(), node.getSubstituteCopyMethod());
    }
    // Whatever the file says, a prohibited method must never turn into
    // another operation: without a valid substitute the category is not
    // copied with it.
    node.setSubstituteCopyMethod(DPX_WorksheetNode::kNoSubstitute);
  }
}

const DPX_WorksheetNode* DPX_WorksheetTemplateManager::findNode(const std::string& leafId) const {
  // Linear scan in node order; the pointer points into template_ and stays valid until the
  // template is read again or replaced.
  for (const auto& [id, index] : nodeMap_) {
    if (id == leafId) return &template_.getNodes()[index];
  }
  return nullptr;
}

DPX_WorksheetNode* DPX_WorksheetTemplateManager::findNode(const std::string& leafId) {
  // Reuses the const lookup; the node is reached through this non-const manager, so handing it out
  // for change is allowed.
  return const_cast<DPX_WorksheetNode*>(std::as_const(*this).findNode(leafId));
}

bool DPX_WorksheetTemplateManager::hasNode(const std::string& leafId) const { return findNode(leafId) != nullptr; }

const DPX_WorksheetNode& DPX_WorksheetTemplateManager::getNode(const std::string& leafId) const {
  const DPX_WorksheetNode* node = findNode(leafId);
  if (node == nullptr) throw std::out_of_range("no template node '" + leafId + "'");
  return *node;
}

// Only leaves are in leafKeyMap_, so a key carried by an inner node is not found.
HRESULT DPX_WorksheetTemplateManager::getLeafIdFromStringKey(const std::string& stringKey, std::string& leafId) const {
  leafId.clear();
  for (const auto& [key, id] : leafKeyMap_) {
    if (key == stringKey) {
      leafId = id;
      return S_OK;
    }
  }
  return E_FAIL;
}

HRESULT DPX_WorksheetTemplateManager::getNodeNameFromID(const std::string& leafId, std::string& name,
                                                        std::string& path) const {
  DPX_LogScope log("DPX_WorksheetTemplateManager::getNodeNameFromID");
  name.clear();
  path.clear();
  const DPX_WorksheetNode* node = findNode(leafId);
  if (node == nullptr) {
    log.LogError("Node '%s' not found in worksheet template!", leafId);
    return E_FAIL;
  }
  name = node->getDisplayName();
  std::string id = leafId;
  // Walks up from the nearest ancestor and puts each name in front: for "3.2.5", with "3" named A
  // and "3.2" named B, the path is "B", then "A>B".
  while (CutToParent(id)) {
    const DPX_WorksheetNode* ancestor = findNode(id);
    if (ancestor == nullptr) {
      log.LogError("Node '%s' not found in worksheet template!", id);
      // On a missing ancestor the name stays set and the path holds the part built so far.
      return E_FAIL;
    }
    path = path.empty() ? ancestor->getDisplayName() : fmt::sprintf("%s>%s", ancestor->getDisplayName(), path);
  }
  return S_OK;
}

HRESULT DPX_WorksheetTemplateManager::getWorksheetTemplate(DPX_Worksheet& worksheet) const {
  std::vector<DPX_WorksheetNode>& nodes = worksheet.getNodes();
  nodes.clear();
  nodes.reserve(template_.getNodes().size());
  // Each node goes through the copy constructor, so the copies start with no dependents and a
  // level fixed from the template node.
  for (const DPX_WorksheetNode& node : template_.getNodes()) nodes.push_back(node);
  return S_OK;
}

HRESULT DPX_WorksheetTemplateManager::updateWorksheetFromTemplate(DPX_Worksheet& worksheet) const {
  DPX_LogScope log("DPX_WorksheetTemplateManager::updateWorksheetFromTemplate");
  // Nodes are updated in order, and the loop stops at the first unknown leaf id, leaving the
  // earlier nodes already updated.
  for (DPX_WorksheetNode& node : worksheet.getNodes()) {
    const DPX_WorksheetNode* rules = findNode(node.getLeafId());
    if (rules == nullptr) {
      log.LogError("Node '%s' not found in worksheet template!", node.getLeafId());
      DPX_Util::ShowError(HostText(kInvalidData), false);
      return E_FAIL;
    }
    // Display name, element name and selection state stay as read; only the rule fields come from
    // the template.
    node.setStringKey(rules->getStringKey());
    node.setStringId(rules->getStringId());
    node.setNoteNumber(rules->getNoteNumber());
    node.setNoteStringId(rules->getNoteStringId());
    node.setDataAreaFormat(rules->getDataAreaFormat());
    node.setAllowSelection(rules->isAllowSelection());
    node.setLocalizationTransfer(rules->isLocalizationTransfer());
    // A worksheet file can carry rules of its own; only the template's count,
    // so a file never stops or changes the copy of a category.
    node.getProhibitedCopyMethods() = rules->getProhibitedCopyMethods();
    node.setSubstituteCopyMethod(rules->getSubstituteCopyMethod());
    node.setLevel(rules->getLevel());
    // Dependencies are merged: the file's own stay, and the template's ids are added unless one
    // already covers them.
    for (const std::string& id : rules->getDependencies()) node.addDependency(id);
    node.setHasDependencies(rules->hasDependencies());
    if (node.isLeaf() && node.getSelected() == DPX_WorksheetNode::kSelectedPartly && !rules->isAllowSelection()) {
      // Picks on a category that is copied only as a whole would be read as
      // anything but what the user chose: nothing of it is copied.
      const std::string message = fmt::sprintf(
          "The worksheet picks single records of %s, which is copied only as a whole; the category is not copied",
          node.getStringKey());
      log.LogWarning("%s", message);
      DPX_Util::ShowError(message, false);
      node.setSelected(DPX_WorksheetNode::kNotSelected);
      node.getSelectionObjects().clear();
    }
  }
  return S_OK;
}

HRESULT DPX_WorksheetTemplateManager::updateFlags() {
  DPX_LogScope log("DPX_WorksheetTemplateManager::updateFlags");
  std::vector<DPX_WorksheetNode>& nodes = template_.getNodes();
  for (size_t i = 0; i < nodes.size(); ++i) {
    nodes[i].setHasDependencies(nodes[i].getDependencyCount() > 0);
    std::string id = nodes[i].getLeafId();
    // Localization transfer spreads upward: a node that has it sets it on every ancestor, and
    // since the flag is only ever set, never cleared, node order does not matter.
    while (CutToParent(id)) {
      DPX_WorksheetNode* ancestor = findNode(id);
      if (ancestor == nullptr) {
        log.LogError("Node '%s' not found in worksheet template!", id);
        // The id is already cut, so continue goes on with the next ancestor up.
        continue;
      }
      if (nodes[i].isLocalizationTransfer()) ancestor->setLocalizationTransfer(true);
    }
  }
  // Missing ancestors are only logged; the result is always S_OK.
  return S_OK;
}

HRESULT DPX_WorksheetTemplateManager::updateStrings() {
  // The language is recorded before the reload, so after a failed reload getInstance does not try
  // again until the language changes once more.
  language_ = dpx::Ui().getLanguage();
  DPX_WorksheetManager manager(context_);
  return manager.updateStrings(template_);
}
