/*
 * Shows a worksheet's categories as a tree of check boxes under the base and target names. The
 * user's ticks are kept apart from the worksheet nodes until updateCurrentWorksheet writes them
 * back. Ticks live in states_ by leaf id as 0 unticked, 1 ticked and 2 partial. A change runs
 * setItemState down the subtree and updateParentStatus up to the root, then remarkAll recomputes
 * the warning and dependency images from the stored states. previousStates_ holds the selection
 * before the last user change for a one-step undo, and busy_ is set while the model is rebuilt so
 * that the view's signals are ignored.
 */
#include "ui/tree_form_dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <fmt/printf.h>

#include "engine/connection_context.h"
#include "engine/ui_services.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/framework/string_table.h"
#include "platform/host/company.h"
#include "ui/detail_form_dlg.h"
#include "ui/gui_manager.h"
#include "ui/qt_text.h"
#include "ui/tree_model.h"
#include "worksheet/configuration_manager.h"
#include "worksheet/selection_manager.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_node.h"

using dpx::DPX_LogScope;
using dpx::HRESULT;
using dpx::ui::Q;

namespace {

// Strings come in the GUI manager's current language.
std::string Load(uint32_t id) { return dpx::StringTable::Load(id, DPX_GUIManager::getInstance().getLanguage()); }

// Server types whose databases cannot hold user-defined categories.
bool WithoutUserDefined(const std::shared_ptr<dpx::host::Company>& company) {
  // A missing company imposes no lock.
  if (!company) return false;
  const int type = company->DbServerType();
  return type == 2 || type == 3 || type == 5;
}

// A dependency id covers the leaf itself and every leaf below it.
bool Covers(const std::string& dependency, const std::string& leafId) {
  // A prefix match must end at a '.': dependency "3.1" covers "3.1" and "3.1.4" but not "3.10".
  return leafId == dependency || (leafId.size() > dependency.size() && leafId.compare(0, dependency.size(), dependency) == 0 &&
                                  leafId[dependency.size()] == '.');
}

// The parent rule: checked when every child is, unchecked when none is,
// partial otherwise (a partial child makes the parent partial).
int ParentState(const std::vector<int>& childStates) {
  int checked = 0;
  for (size_t seen = 1; seen <= childStates.size(); ++seen) {
    const int s = childStates[seen - 1];
    // A partial child, a 0 after a 1, or a 1 after a 0 (the count of 1s falls behind the children
    // seen) each make the parent partial. For [1, 1, 0] the third child returns 2; for [1, 1] the
    // result is 1; for no children or all 0 it is 0.
    if (s == 2 || (s == 0 && checked > 0) || (s == 1 && ++checked < static_cast<int>(seen))) return 2;
  }
  return checked > 0 ? 1 : 0;
}

// Draws a locked category greyed, its check box with it; it stays selectable,
// so that its records and note can still be read.
class LockedLookDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!index.data(DPX_TreeModel::kLockedRole).toBool()) return;
    // Only the drawing options change; the item's own flags are untouched, which keeps it
    // selectable.
    option->state &= ~QStyle::State_Enabled;
    option->palette.setCurrentColorGroup(QPalette::Disabled);
  }
};

// Why a category may not be ticked under this base and target.
constexpr uint32_t kOnlyBetweenMsSql = 164;
constexpr uint32_t kOnlyWithinALocalization = 10074;

}  // namespace

DPX_TreeFormDlg::DPX_TreeFormDlg(QWidget* parent) : QWidget(parent) {
  setObjectName("DPX_TreeFormDlg");
  auto* layout = new QGridLayout(this);
  auto* baseLabel = new QLabel(this);
  // These object names are how showCurrentWorksheet finds the labels again with findChild.
  baseLabel->setObjectName("902");
  baseEdit_ = new QLineEdit(this);
  baseEdit_->setObjectName("903");
  baseEdit_->setReadOnly(true);
  auto* targetLabel = new QLabel(this);
  targetLabel->setObjectName("904");
  targetEdit_ = new QLineEdit(this);
  targetEdit_->setObjectName("906");
  targetEdit_->setReadOnly(true);
  caption_ = new QLabel(this);
  caption_->setObjectName("905");
  QFont bold = caption_->font();
  bold.setBold(true);
  bold.setUnderline(true);
  caption_->setFont(bold);
  tree_ = new QTreeView(this);
  tree_->setObjectName("901");
  tree_->setHeaderHidden(true);
  model_ = new DPX_TreeModel(this);
  tree_->setModel(model_);
  // The tree is the delegate's parent and so owns it.
  tree_->setItemDelegate(new LockedLookDelegate(tree_));
  layout->addWidget(baseLabel, 0, 0);
  layout->addWidget(baseEdit_, 0, 1);
  layout->addWidget(targetLabel, 1, 0);
  layout->addWidget(targetEdit_, 1, 1);
  layout->addWidget(caption_, 2, 0, 1, 2);
  layout->addWidget(tree_, 3, 0, 1, 2);
  // Every move of the current item refreshes the current node, the detail form and the menus,
  // unless busy_ is set.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { onChangeSelectedNode(); });
  auto remember = [this](const QModelIndex& index, bool expanded) {
    // Expansions made by fillTree run with busy_ set and are not recorded. The user's expansions
    // are kept by leaf id so a rebuilt tree restores them, and the marks are redone because a
    // collapsed parent summarises its children.
    if (busy_) return;
    const int item = model_->itemOf(index);
    if (item < 0) return;
    expanded_[model_->items()[static_cast<size_t>(item)].node->getLeafId()] = expanded;
    remarkAll();
  };
  connect(tree_, &QTreeView::expanded, this, [remember](const QModelIndex& i) { remember(i, true); });
  connect(tree_, &QTreeView::collapsed, this, [remember](const QModelIndex& i) { remember(i, false); });
}

DPX_TreeFormDlg::~DPX_TreeFormDlg() = default;

int DPX_TreeFormDlg::stateOf(const std::string& leafId) const {
  auto it = states_.find(leafId);
  // An unknown leaf id reads as unticked.
  return it == states_.end() ? 0 : it->second;
}

int DPX_TreeFormDlg::imageOf(const std::string& leafId) const {
  auto it = images_.find(leafId);
  return it == images_.end() ? 0 : it->second;
}

void DPX_TreeFormDlg::setImage(const std::string& leafId, int image) { images_[leafId] = image; }

void DPX_TreeFormDlg::storeState(const std::string& leafId, int state) {
  auto it = states_.find(leafId);
  // Only ids already present are updated. states_ gets its keys in showCurrentWorksheet, so this
  // never adds an entry.
  if (it != states_.end()) it->second = state;
}

bool DPX_TreeFormDlg::isDisabled(const DPX_WorksheetNode& node) const {
  // A node is locked when either condition holds; showHeaderData sets both flags.
  return (userDefinedDisabled_ && node.isUserDefinedNode()) || (localizationDisabled_ && !node.isLocalizationTransfer());
}

std::string DPX_TreeFormDlg::lockReason(const DPX_WorksheetNode& node) const {
  std::string reason;
  if (userDefinedDisabled_ && node.isUserDefinedNode()) reason = Load(kOnlyBetweenMsSql);
  // When both locks apply, the two reasons are joined by a line break.
  if (localizationDisabled_ && !node.isLocalizationTransfer())
    reason += (reason.empty() ? "" : "\n") + Load(kOnlyWithinALocalization);
  return reason;
}

bool DPX_TreeFormDlg::isTableShown() const {
  return currentNode_ && currentNode_->getDataAreaFormat() == DPX_WorksheetNode::kFormatTable && currentEnabled_;
}

bool DPX_TreeFormDlg::isExpanded(int item) const { return tree_->isExpanded(model_->indexOf(item)); }

HRESULT DPX_TreeFormDlg::showCurrentWorksheet() {
  DPX_LogScope log("DPX_TreeFormDlg::showCurrentWorksheet");
  // Every flag and map is reset first. worksheet_ is cleared before showHeaderData, so there it
  // only sets the lock flags and unticks nothing.
  selectionView_ = dependencyDisplay_ = undoAvailable_ = userDefinedDisabled_ = localizationDisabled_ = false;
  currentLeafId_.clear();
  currentEnabled_ = false;
  shownNode_ = nullptr;
  states_.clear();
  previousStates_.clear();
  marks_.clear();
  images_.clear();
  expanded_.clear();
  findChild<QLabel*>("902")->setText(Q(Load(2039)));
  findChild<QLabel*>("904")->setText(Q(Load(2040)));
  caption_->setText(Q(Load(405)));
  worksheet_ = nullptr;
  showHeaderData();
  DPX_SelectionManager* selection = DPX_GUIManager::getInstance().getSelectionManager();
  worksheet_ = selection ? selection->getWorksheet() : nullptr;
  if (!worksheet_) return dpx::E_FAIL;

  busy_ = true;
  dpx::WaitCursor wait;
  for (auto& node : worksheet_->getNodes()) {
    // Locked nodes are unticked before their state is recorded, so they start unticked in both the
    // current and the previous selection.
    if (isDisabled(node)) node.setSelected(DPX_WorksheetNode::kNotSelected);
    // The previous selection starts equal to the current one, so an undo before any change
    // restores the same ticks.
    states_[node.getLeafId()] = previousStates_[node.getLeafId()] = node.getSelected();
    expanded_[node.getLeafId()] = false;
    marks_[node.getLeafId()] = images_[node.getLeafId()] = 0;
  }
  fillTree();
  // The all-dependencies view outlives a worksheet: its counts start from this one's ticks.
  if (showAllDependencies_) refreshDependencyMarks();
  HRESULT result = dpx::S_OK;
  try {
    if (detailForm_) result = detailForm_->initializeWorksheet(worksheet_);
  } catch (const std::exception& e) {
    log.LogError("The record list cannot show the worksheet: %s", e.what());
    result = dpx::E_FAIL;
  }
  if (dpx::Failed(result)) return result;
  busy_ = false;
  // With busy_ cleared, the current item chosen by fillTree is passed to the detail form and the
  // menus.
  onChangeSelectedNode();
  return result;
}

void DPX_TreeFormDlg::clear() {
  // busy_ keeps the model reset from running onChangeSelectedNode; the stored states and marks are
  // kept.
  busy_ = true;
  baseEdit_->clear();
  targetEdit_->clear();
  model_->reset({});
  if (detailForm_) detailForm_->clear();
  worksheet_ = nullptr;
  currentNode_ = shownNode_ = nullptr;
  currentLeafId_.clear();
  currentEnabled_ = dependencyDisplay_ = selectionView_ = false;
  busy_ = false;
}

HRESULT DPX_TreeFormDlg::showHeaderData() {
  DPX_LogScope log("DPX_TreeFormDlg::showHeaderData");
  DPX_ConnectionContext* context = DPX_GUIManager::getInstance().getContext();
  if (!context) return dpx::E_FAIL;
  const auto base = context->getBaseCompany();
  const auto target = context->getTargetCompany();
  std::string text;
  // Without a base company the base file's name is shown instead.
  if (base) {
    try {
      text = base->CompanyName();
    } catch (const std::exception& e) {
      log.LogWarning("The base company's name cannot be read: %s", e.what());
    }
  } else {
    DPX_Util::GetFileName(context->getBaseFile(), text);
  }
  baseEdit_->setText(Q(text));
  std::string file;
  DPX_Util::GetFileName(context->getTargetFile(), file);
  const std::string name = context->getTargetName();
  // With no target file only the target name is shown; with one, "name / file", or just the file
  // when the name is empty.
  targetEdit_->setText(Q(context->getTargetFile().empty() ? name : (name.empty() ? file : name + " / " + file)));

  const bool ud = WithoutUserDefined(base) || WithoutUserDefined(target);
  bool loc = false;
  // The localization lock is only considered with a connected target. It applies when the target's
  // localization differs from the base's, which is read from the base company, or from the
  // configuration preview when there is none.
  if (target && target->Connected()) {
    std::string targetLoc, baseLoc;
    DPX_Util::GetLocalization(0, target, targetLoc);
    if (base) {
      DPX_Util::GetLocalization(0, base, baseLoc);
    } else {
      DPX_ConfigurationManager preview(context);
      // A failed preview leaves the base localization empty.
      if (preview.previewConfiguration() == dpx::S_OK) baseLoc = preview.header().localization;
    }
    loc = targetLoc != baseLoc;
  }
  const bool shown = worksheet_ != nullptr;
  // Unticking happens only when a lock turns on while a worksheet is shown; a lock turning off
  // leaves the ticks as they are.
  const bool newlyDisabled = shown && ((ud && !userDefinedDisabled_) || (loc && !localizationDisabled_));
  const bool changed = shown && (ud != userDefinedDisabled_ || loc != localizationDisabled_);
  userDefinedDisabled_ = ud;
  localizationDisabled_ = loc;
  if (newlyDisabled) {
    for (auto& node : worksheet_->getNodes()) {
      if (!isDisabled(node)) continue;
      node.setSelected(DPX_WorksheetNode::kNotSelected);
      if (detailForm_) detailForm_->selectNodeRecords(&node, false);
      // The current and the previous selection both lose the tick, so an undo cannot bring a
      // locked category back.
      states_[node.getLeafId()] = previousStates_[node.getLeafId()] = 0;
    }
    busy_ = true;
    // The rebuild runs under busy_, so the current-item signal it causes does not reach
    // onChangeSelectedNode.
    fillTree();
    // The parents of the categories unticked here follow the parent rule.
    for (int root : model_->roots()) updateSubtreeParents(root);
    model_->refresh();
    busy_ = false;
  }
  // Any change of the locks refreshes whether the current node is enabled.
  if (changed) onChangeSelectedNode();
  return dpx::S_OK;
}

void DPX_TreeFormDlg::fillTree() {
  DPX_LogScope log("DPX_TreeFormDlg::FillTree");
  std::vector<DPX_TreeModel::Item> items;
  if (worksheet_) {
    // Categories not available in a source file are left out, and the selection view also leaves
    // out unticked ones.
    const bool fromFile = worksheet_->isSourceFromFile();
    std::vector<int> lastAtLevel;
    for (auto& node : worksheet_->getNodes()) {
      if (fromFile && !node.isAvailable()) continue;
      if (selectionView_ && stateOf(node.getLeafId()) == 0) continue;
      // A level below 1 counts as 1.
      const int level = std::max(1, node.getLevel());
      // A node whose parent level has no item goes under the nearest one above.
      int parent = -1;
      // lastAtLevel[l - 1] holds the last item at level l. For levels 1 then 3, the level-3 node
      // searches from level 1 (the list has one entry) and goes under the level-1 item.
      for (int l = std::min(level - 1, static_cast<int>(lastAtLevel.size())); l >= 1 && parent < 0; --l)
        parent = lastAtLevel[static_cast<size_t>(l - 1)];
      const int index = static_cast<int>(items.size());
      items.push_back({&node, parent, {}});
      if (parent >= 0) items[static_cast<size_t>(parent)].children.push_back(index);
      // Resizing to this level drops the entries of deeper levels, so later nodes cannot hang
      // under items before this one. A skipped level is filled with -1, and the search above steps
      // past it.
      lastAtLevel.resize(static_cast<size_t>(level), -1);
      lastAtLevel[static_cast<size_t>(level - 1)] = index;
    }
  }
  model_->reset(std::move(items));
  int toSelect = -1;
  const auto& all = model_->items();
  for (size_t i = 0; i < all.size(); ++i) {
    const std::string& id = all[i].node->getLeafId();
    if (id == currentLeafId_) toSelect = static_cast<int>(i);
    // Expansion is restored from expanded_, whose indexing inserts false for a leaf id not seen
    // before.
    if (!all[i].children.empty() && expanded_[id]) tree_->setExpanded(model_->indexOf(static_cast<int>(i)), true);
  }
  // If the previous current leaf is not in the tree, the first root becomes current.
  if (toSelect < 0 && !model_->roots().empty()) toSelect = model_->roots().front();
  if (toSelect >= 0) {
    const QModelIndex index = model_->indexOf(toSelect);
    tree_->scrollTo(index);
    tree_->setCurrentIndex(index);
  }
  remarkAll();
}

void DPX_TreeFormDlg::setItemState(int item, int state) {
  const auto& entry = model_->items()[static_cast<size_t>(item)];
  DPX_WorksheetNode* node = entry.node;
  // The node takes the requested state before the lock check, but a locked node asked to tick
  // keeps its stored state and nothing else changes.
  node->setSelected(state);
  if (state != 0 && isDisabled(*node)) return;
  const int old = stateOf(node->getLeafId());
  storeState(node->getLeafId(), state);
  if (!entry.children.empty()) {
    // Children are set first, and a locked child refuses a tick, so the parent's stored state is
    // recomputed from its children afterwards.
    for (int child : entry.children) setItemState(child, state);
    // A locked child keeps its own state: the parent shows what its children
    // hold, not what it was asked to be.
    storeState(node->getLeafId(), childrenState(item));
    node->setSelected(stateOf(node->getLeafId()));
  } else if ((state == 0 || state == 1) && detailForm_) {
    detailForm_->selectNodeRecords(node, state == 1);
  }
  if (!showAllDependencies_) return;
  // Only a change between unticked and ticked changes what the category needs.
  const int now = stateOf(node->getLeafId());
  // A partial parent turning ticked changes no counts, since both states are non-zero; going from
  // 0 to 1 adds one to each leaf it covers.
  if (old == 0 && now != 0) addDependentCounts(*node, +1);
  else if (old != 0 && now == 0) addDependentCounts(*node, -1);
  // Only this item's image is redone here; the callers in this file redo the rest of the marks
  // afterwards.
  markItemAllDependencies(item);
}

int DPX_TreeFormDlg::childrenState(int item) const {
  const auto& items = model_->items();
  std::vector<int> states;
  for (int child : items[static_cast<size_t>(item)].children)
    states.push_back(stateOf(items[static_cast<size_t>(child)].node->getLeafId()));
  return ParentState(states);
}

void DPX_TreeFormDlg::updateParentStatus(int item) {
  DPX_LogScope log("DPX_TreeFormDlg::UpdateParentStatus");
  const auto& items = model_->items();
  // Ancestors are recomputed nearest first, since each one reads its children's updated states.
  for (int p = items[static_cast<size_t>(item)].parent; p >= 0; p = items[static_cast<size_t>(p)].parent)
    storeState(items[static_cast<size_t>(p)].node->getLeafId(), childrenState(p));
}

void DPX_TreeFormDlg::updateSubtreeParents(int item) {
  const auto& entry = model_->items()[static_cast<size_t>(item)];
  if (entry.children.empty()) return;
  // Post-order: every child is settled before its parent reads it, so states flow up from the
  // leaves.
  for (int child : entry.children) updateSubtreeParents(child);
  storeState(entry.node->getLeafId(), childrenState(item));
}

void DPX_TreeFormDlg::afterUserChange() {
  if (!selectionView_) {
    // In the selection view, the flag is cleared and then toggled back on, which rebuilds the tree
    // around the new ticks. The toggle's call to onChangeSelectedNode refreshes the menus.
    DPX_GUIManager::getInstance().enableMenuOptions();
  } else {
    selectionView_ = false;
    toggleSelectionView();
  }
  remarkAll();
}

void DPX_TreeFormDlg::onCheckItem(int item) {
  DPX_LogScope log("DPX_TreeFormDlg::OnCheckItem");
  if (item < 0 || !worksheet_) return;
  DPX_WorksheetNode* node = model_->items()[static_cast<size_t>(item)].node;
  // A locked category ignores clicks entirely.
  if (isDisabled(*node)) return;
  // The selection is saved before the change, so undo brings back the state before this click.
  previousStates_ = states_;
  if (detailForm_) detailForm_->saveCurrentSelectionStatus();
  // A click ticks an unticked item and unticks a ticked or partial one.
  const int state = stateOf(node->getLeafId()) == 0 ? 1 : 0;
  setItemState(item, state);
  updateParentStatus(item);
  undoAvailable_ = true;
  worksheet_->setModified(true);
  afterUserChange();
}

HRESULT DPX_TreeFormDlg::onChangeLeafData(int state, int hint) {
  DPX_LogScope log("DPX_TreeFormDlg::onChangeLeafData");
  if (busy_) return dpx::S_OK;
  const int item = model_->itemOf(tree_->currentIndex());
  if (item < 0 || !worksheet_) return dpx::S_FALSE;
  worksheet_->setModified(true);
  const int old = stateOf(model_->items()[static_cast<size_t>(item)].node->getLeafId());
  // A partial item is left alone unless hint is set, and a state equal to the stored one changes
  // nothing; the worksheet is marked modified either way.
  if ((old == 2 && !hint) || state == old) return dpx::S_OK;
  setItemState(item, state);
  updateParentStatus(item);
  // The selection view is rebuilt only when the item enters or leaves the unticked state, since
  // that decides whether it is listed.
  if (selectionView_ && (old == 0) != (state == 0)) {
    selectionView_ = false;
    toggleSelectionView();
  }
  remarkAll();
  return dpx::S_OK;
}

void DPX_TreeFormDlg::selectAll(bool select) {
  if (!worksheet_) return;
  const int target = select ? 1 : 0;
  bool changes = false;
  // A parent follows its children: one beside a locked child stays partial
  // however often all is selected.
  for (const auto& node : worksheet_->getNodes())
    changes = changes || (stateOf(node.getLeafId()) != target && !(select && (isDisabled(node) || !node.isLeaf())));
  // A node counts as a change only when it differs from the target. When ticking, locked nodes and
  // parents are skipped, so nothing remains once every tickable leaf matches.
  if (!changes) return;
  previousStates_ = states_;
  if (detailForm_) detailForm_->saveCurrentSelectionStatus();
  const bool view = selectionView_;
  // The selection view is left first because it hides unticked items, which the walk over the
  // roots would otherwise miss.
  if (view) toggleSelectionView();
  busy_ = true;
  for (int root : model_->roots()) setItemState(root, target);
  busy_ = false;
  worksheet_->setModified(true);
  // The menus are refreshed only when undo first becomes available.
  if (!undoAvailable_) {
    undoAvailable_ = true;
    if (!selectionView_) DPX_GUIManager::getInstance().enableMenuOptions();
  }
  if (view) toggleSelectionView();
  // The warning flag follows the new selection; the images are those of a
  // select-all (no collapsed marks while the all-dependencies view is on).
  remarkTree();
  // These flags hold only for the refresh below and are cleared right after it.
  suppressCollapsedMarks_ = showAllDependencies_;
  selectAllValue_ = select;
  refreshDependencyMarks();
  suppressCollapsedMarks_ = selectAllValue_ = false;
}

void DPX_TreeFormDlg::selectAllDetails(bool select) {
  const int target = select ? 1 : 0;
  const int item = model_->itemOf(tree_->currentIndex());
  // Acts only while the current category is shown as an enabled table and its stored state differs
  // from the target.
  if (!isTableShown() || item < 0 || stateOf(currentNode_->getLeafId()) == target) return;
  setItemState(item, target);
  updateParentStatus(item);
  worksheet_->setModified(true);
  afterUserChange();
}

void DPX_TreeFormDlg::undoSelection() {
  if (!undoAvailable_ || !worksheet_) return;
  const bool view = selectionView_;
  // Leaving the selection view and entering it again rebuilds the tree from the restored states.
  if (view) toggleSelectionView();
  // The previous selection becomes the current one, and the current one what
  // the next undo brings back.
  std::swap(states_, previousStates_);
  // The detail form brings back its own saved record selection alongside.
  if (detailForm_) detailForm_->restorePreviousSelectionStatus();
  worksheet_->setModified(true);
  if (view) toggleSelectionView();
  remarkTree();
  refreshDependencyMarks();
}

void DPX_TreeFormDlg::toggleSelectionView() {
  selectionView_ = !selectionView_;
  if (detailForm_) detailForm_->setSelectionView(selectionView_);
  busy_ = true;
  fillTree();
  busy_ = false;
  onChangeSelectedNode();
}

void DPX_TreeFormDlg::toggleShowAllDependencies() {
  showAllDependencies_ = !showAllDependencies_;
  // Turning the view off resets every dependent count to zero before the images are redone.
  refreshDependencyMarks();
}

bool DPX_TreeFormDlg::selectLeaf(const std::string& leafId) {
  const auto& items = model_->items();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].node->getLeafId() != leafId) continue;
    tree_->setCurrentIndex(model_->indexOf(static_cast<int>(i)));
    return true;
  }
  // False when the leaf is not in the tree, for example when the selection view hides it.
  return false;
}

void DPX_TreeFormDlg::onChangeSelectedNode() {
  DPX_LogScope log("DPX_TreeFormDlg::OnChangeSelectedNode");
  if (busy_) return;
  const int item = model_->itemOf(tree_->currentIndex());
  if (item >= 0) {
    currentNode_ = model_->items()[static_cast<size_t>(item)].node;
    currentLeafId_ = currentNode_->getLeafId();
    currentHasDependencies_ = currentNode_->hasDependencies();
    // A locked category can be current but is passed on as not enabled.
    currentEnabled_ = !isDisabled(*currentNode_);
  } else {
    // With no current item the dependency display is switched off too.
    currentNode_ = shownNode_ = nullptr;
    currentLeafId_.clear();
    currentEnabled_ = currentHasDependencies_ = dependencyDisplay_ = false;
  }
  if (detailForm_) detailForm_->setCurrentNode(currentNode_, currentEnabled_);
  DPX_GUIManager::getInstance().enableMenuOptions();
}

void DPX_TreeFormDlg::hideDependencies() {
  if (!dependencyDisplay_) return;
  dependencyDisplay_ = false;
  shownNode_ = nullptr;
  remarkAll();
}

void DPX_TreeFormDlg::showDependencies() {
  // Any earlier display is cleared first, and the remarkAll below counts the new node's
  // dependencies into dependencyCount_.
  hideDependencies();
  if (!currentNode_) return;
  shownNode_ = currentNode_;
  dependencyDisplay_ = true;
  remarkAll();
  bool all = true;
  // Depending on each of the ids "1" to "7" gives its own message; otherwise the count found while
  // marking decides which message is shown.
  for (int i = 1; i <= 7; ++i) all = all && shownNode_->dependsOn(fmt::sprintf("%d", i));
  if (all) {
    DPX_Util::ShowInformation(Load(10040), true);
  } else if (dependencyCount_ == 0) {
    DPX_Util::ShowInformation(Load(10039), false);
  } else {
    DPX_Util::ShowInformation(fmt::sprintf(Load(10038), dependencyCount_), false);
    // The extra warning follows when some dependencies lie outside the filtered tree.
    if (hiddenDependencyCount_ > 0) DPX_Util::ShowWarning(Load(10041), true);
  }
}

void DPX_TreeFormDlg::remarkTree() {
  dependencyCount_ = hiddenDependencyCount_ = 0;
  unselectedDependencies_ = false;
  for (int root : model_->roots()) markItem(root);
  // Dependencies hidden from the tree are only looked for when the tree is filtered, by the
  // selection view or by a source file.
  if (dependencyDisplay_ && shownNode_ && worksheet_ && (selectionView_ || worksheet_->isSourceFromFile())) {
    std::map<const DPX_WorksheetNode*, bool> inTree;
    for (const auto& item : model_->items()) inTree[item.node] = true;
    for (const auto& node : worksheet_->getNodes()) {
      // An unticked leaf missing from the tree that the shown node depends on counts both as a
      // dependency and as a hidden one.
      if (!node.isLeaf() || stateOf(node.getLeafId()) != 0 || inTree.count(&node)) continue;
      if (!shownNode_->dependsOn(node.getLeafId())) continue;
      ++dependencyCount_;
      ++hiddenDependencyCount_;
    }
  }
  model_->refresh();
}

void DPX_TreeFormDlg::markItem(int item) {
  const auto& items = model_->items();
  const auto& entry = items[static_cast<size_t>(item)];
  const DPX_WorksheetNode* node = entry.node;
  const int state = stateOf(node->getLeafId());
  int image = 0;
  // Image 1 warns that a ticked or partial leaf has a dependency that is not fully ticked.
  if (node->isLeaf() && state != 0 && node->hasDependencies()) {
    for (const std::string& dependency : node->getDependencies()) {
      if (stateOf(dependency) == 1) continue;
      unselectedDependencies_ = true;
      image = 1;
      for (int p = entry.parent; p >= 0; p = items[static_cast<size_t>(p)].parent) {
        const std::string& id = items[static_cast<size_t>(p)].node->getLeafId();
        // Collapsed ancestors whose mark is still 0 get image 2. A parent is marked before its
        // children, so its own image is already in place and is only raised from 0.
        if (!isExpanded(p) && marks_[id] == 0) marks_[id] = images_[id] = 2;
      }
      break;
    }
  }
  // While one node's dependencies are shown, a leaf it depends on that is not fully ticked gets
  // image 3 and is counted. A collapsed parent gets image 4 when it, or an unticked node below it,
  // is among those dependencies.
  if (dependencyDisplay_ && shownNode_ && node != shownNode_ && state != 1) {
    if (node->isLeaf()) {
      if (shownNode_->dependsOn(node->getLeafId())) {
        image = 3;
        ++dependencyCount_;
      }
    } else if (!isExpanded(item)) {
      bool below = shownNode_->dependsOn(node->getLeafId());
      for (const std::string& d : shownNode_->getDependencies())
        below = below || (Covers(node->getLeafId(), d) && d != node->getLeafId() && stateOf(d) != 1);
      if (below) image = 4;
    }
  }
  // marks_ keeps this pass's image for leafImage to fall back on; images_ is what imageOf reports.
  marks_[node->getLeafId()] = images_[node->getLeafId()] = image;
  for (int child : entry.children) markItem(child);
}

void DPX_TreeFormDlg::remarkAll() {
  remarkTree();
  // The all-dependencies images overwrite those of remarkTree in images_, while marks_ keeps the
  // earlier ones.
  if (showAllDependencies_) markAllDependencies();
}

void DPX_TreeFormDlg::refreshDependencyMarks() {
  if (!worksheet_) return;
  dpx::WaitCursor wait;
  // Counts are rebuilt from scratch: every node is reset, then each ticked or partial node adds
  // one to every leaf that its dependencies cover.
  for (auto& node : worksheet_->getNodes()) node.resetDependentCount();
  if (showAllDependencies_) {
    for (const auto& node : worksheet_->getNodes())
      if (stateOf(node.getLeafId()) != 0) addDependentCounts(node, +1);
  }
  markAllDependencies();
}

void DPX_TreeFormDlg::addDependentCounts(const DPX_WorksheetNode& node, int delta) {
  if (!worksheet_) return;
  // Every leaf inside a dependency's subtree is counted: dependency "2" adds delta to "2" and to
  // "2.5", once for each dependency that covers it.
  for (const std::string& dependency : node.getDependencies()) {
    for (auto& leaf : worksheet_->getNodes())
      if (leaf.isLeaf() && Covers(dependency, leaf.getLeafId())) leaf.addDependentCount(delta);
  }
}

void DPX_TreeFormDlg::markAllDependencies() {
  for (size_t i = 0; i < model_->items().size(); ++i) markItemAllDependencies(static_cast<int>(i));
  model_->refresh();
}

int DPX_TreeFormDlg::leafImage(int item) const {
  const DPX_WorksheetNode* node = model_->items()[static_cast<size_t>(item)].node;
  const int state = stateOf(node->getLeafId());
  const auto mark = marks_.find(node->getLeafId());
  const int kept = mark == marks_.end() ? 0 : mark->second;
  // Needed by a ticked category and not fully ticked itself.
  if (showAllDependencies_ ? state != 1 && node->getDependentCount() > 0 : kept == 3) return 3;
  // The warning kept from remarkTree shows only on a fully ticked leaf, and never during a
  // select-all refresh.
  if (state == 1 && kept == 1 && !selectAllValue_) return 1;
  return 0;
}

void DPX_TreeFormDlg::markItemAllDependencies(int item) {
  const auto& entry = model_->items()[static_cast<size_t>(item)];
  if (entry.node->isLeaf()) setImage(entry.node->getLeafId(), leafImage(item));
  else markCollapsedItem(item);
}

void DPX_TreeFormDlg::markCollapsedItem(int item) {
  const auto& items = model_->items();
  int image = 0;
  // An expanded parent shows nothing, since its children show their own images; a collapsed one
  // summarises its whole subtree.
  if (!suppressCollapsedMarks_ && !isExpanded(item)) {
    bool dependency = false, warning = false;
    std::vector<int> pending{item};
    while (!pending.empty()) {
      const int i = pending.back();
      pending.pop_back();
      const auto& entry = items[static_cast<size_t>(i)];
      if (entry.node->isLeaf()) {
        const int leaf = leafImage(i);
        dependency = dependency || leaf == 3;
        warning = warning || (leaf == 1 && stateOf(entry.node->getLeafId()) != 0);
      }
      pending.insert(pending.end(), entry.children.begin(), entry.children.end());
    }
    // A dependency outranks a warning: image 4 is chosen over 2.
    if (dependency) image = 4;
    else if (warning && !selectAllValue_) image = 2;
  }
  setImage(items[static_cast<size_t>(item)].node->getLeafId(), image);
}

HRESULT DPX_TreeFormDlg::updateCurrentWorksheet() {
  DPX_LogScope log("DPX_TreeFormDlg::updateCurrentWorksheet");
  if (!worksheet_) return dpx::S_OK;
  // Partial parents are written back to their nodes as 2.
  for (auto& node : worksheet_->getNodes()) node.setSelected(stateOf(node.getLeafId()));
  return detailForm_ ? detailForm_->updateWorksheet() : dpx::S_OK;
}

bool DPX_TreeFormDlg::hasQueriesOrLayoutsSelected() const {
  if (!worksheet_) return false;
  bool any = false;
  for (const auto& node : worksheet_->getNodes()) {
    if (stateOf(node.getLeafId()) == 0) continue;
    any = true;
    // True only when something is ticked and every ticked leaf is a query or print-layout
    // category; ticked parents count towards something being ticked.
    if (node.isLeaf() && !node.isQueriesNode() && !node.isPrintLayoutNode()) return false;
  }
  return any;
}

bool DPX_TreeFormDlg::getUncopyableCategories(std::vector<std::string>& names) const {
  names.clear();
  DPX_ConnectionContext* context = DPX_GUIManager::getInstance().getContext();
  if (!worksheet_ || !context) return false;
  const int method = context->getCopyMethod();
  for (const auto& node : worksheet_->getNodes()) {
    // Only ticked or partial nodes are checked, and they are listed by the names shown to the
    // user.
    if (stateOf(node.getLeafId()) == 0) continue;
    for (int prohibited : node.getProhibitedCopyMethods())
      if (prohibited == method && node.getSubstituteCopyMethod() == 33) names.push_back(node.getDisplayName());
  }
  return !names.empty();
}

bool DPX_TreeFormDlg::allSelectedHaveLocalizationTransfer() const {
  if (!worksheet_) return true;
  // Parents are not checked, and with no worksheet the answer is true.
  for (const auto& node : worksheet_->getNodes())
    if (node.isLeaf() && stateOf(node.getLeafId()) != 0 && !node.isLocalizationTransfer()) return false;
  return true;
}

void DPX_TreeFormDlg::getCurrentNodeName(std::string& name) const {
  name = currentNode_ ? currentNode_->getDisplayName() : std::string();
}
