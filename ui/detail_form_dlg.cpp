/*
 * A pane that shows one worksheet category. A table category appears as a grid with tick boxes,
 * sorting and filtering, a detail category appears as a form of label and edit pairs filled from
 * its first record, and a note appears below or, for a category without records, above. viewFor
 * loads a category's records and keeps one view per leaf id in views_; the rows' ticks live there
 * and are reported to the tree through onChangeLeafData. setCurrentNode first saves the form's
 * edits and the grid's column widths for the category being left, then clears the pane and shows
 * the new one. updateWorksheet turns the ticked rows, with any edited cells, into the nodes'
 * selection objects.
 */
#include "ui/detail_form_dlg.h"

#include <fmt/printf.h>

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "engine/table_info.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/framework/string_table.h"
#include "ui/column_sizing.h"
#include "ui/gui_manager.h"
#include "ui/grid_list_ctrl.h"
#include "ui/qt_text.h"
#include "ui/table_model.h"
#include "ui/tree_form_dlg.h"
#include "ui/ui_settings.h"
#include "worksheet/record_pick.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_node.h"

using dpx::DPX_LogScope;
using dpx::HRESULT;
using dpx::ui::Q;
using dpx::ui::S;

namespace {

// The label and edit of each field of a details category, in field order.
constexpr int kLabelIds[DPX_DetailFormDlg::kDetailFields] = {1136, 1072, 1073, 1144, 1154, 1156, 1158, 1160, 1162,
                                                            1164, 1166, 1168, 1170, 1172, 1174, 1176, 1178, 1180};
// Paired with kLabelIds by index: form row i holds label i and edit i.
constexpr int kEditIds[DPX_DetailFormDlg::kDetailFields] = {1137, 1070, 1071, 1145, 1155, 1157, 1159, 1161, 1163,
                                                           1165, 1167, 1169, 1171, 1173, 1175, 1177, 1179, 1181};

// Strings are loaded in the language the GUI manager reports at the time of the call.
std::string Load(uint32_t id) { return dpx::StringTable::Load(id, DPX_GUIManager::getInstance().getLanguage()); }

}  // namespace

DPX_DetailFormDlg::DPX_DetailFormDlg(QWidget* parent) : QWidget(parent) {
  setObjectName("DPX_DetailFormDlg");
  auto* layout = new QVBoxLayout(this);
  caption_ = new QLabel(this);
  caption_->setObjectName("906");
  QFont bold = caption_->font();
  bold.setBold(true);
  bold.setUnderline(true);
  caption_->setFont(bold);
  layout->addWidget(caption_);

  grid_ = new CGridListCtrl(this, false);
  grid_->setObjectName("905");
  model_ = new DPX_TableModel(this);
  grid_->setModel(model_);
  sizing_ = new DPX_ColumnSizing(grid_, DPX_ColumnSizing::Give::ToHeadings);
  // The model's tick and edit callbacks lead back into this pane, so the view's rows and the tree
  // stay in step.
  model_->onTick = [this](int row, bool ticked) { setRowChecked(row, ticked); };
  model_->onCellEdited = [this](int row, int column) { onCellEdited(row, column); };
  // Header section 0 is the tick column, so section 1 sorts view column 0; a click on section 0
  // passes -1, which sortByColumn accepts.
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    sortByColumn(section - 1);
  });
  connect(grid_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int section) {
    if (section == 0) toggleAllChecks();
  });
  layout->addWidget(grid_, 1);
  // The key is set per category in showTable, before any restore.
  columnMemory_ = new DPX_ColumnMemory(grid_->horizontalHeader(), {});

  details_ = new QWidget(this);
  auto* form = new QGridLayout(details_);
  for (int i = 0; i < kDetailFields; ++i) {
    auto* label = new QLabel(details_);
    label->setObjectName(QString::number(kLabelIds[i]));
    auto* edit = new QLineEdit(details_);
    edit->setObjectName(QString::number(kEditIds[i]));
    // Each edit writes back to the view as soon as its editing ends.
    connect(edit, &QLineEdit::editingFinished, this, [this] { saveCurrentDetails(); });
    form->addWidget(label, i, 0);
    form->addWidget(edit, i, 1);
    labels_.push_back(label);
    edits_.push_back(edit);
  }
  // An empty stretching row under the last field keeps the fields at the top.
  form->setRowStretch(kDetailFields, 1);
  layout->addWidget(details_, 1);

  auto* note = new QWidget(this);
  note->setObjectName("note");
  auto* noteLayout = new QHBoxLayout(note);
  noteLayout->setContentsMargins(0, 0, 0, 0);
  noteIcon_ = new QLabel(note);
  noteIcon_->setObjectName("908");
  noteIcon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  noteText_ = new QPlainTextEdit(note);
  noteText_->setObjectName("907");
  noteText_->setReadOnly(true);
  noteText_->setMaximumHeight(70);
  QFont small = noteText_->font();
  // One point smaller than the default font, but never below 6 points.
  small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1));
  noteText_->setFont(small);
  noteLayout->addWidget(noteIcon_, 0, Qt::AlignTop);
  noteLayout->addWidget(noteText_, 1);
  layout->addWidget(note);
  // Everything stays hidden until a node is set.
  clear();
}

DPX_DetailFormDlg::~DPX_DetailFormDlg() = default;

void DPX_DetailFormDlg::clear() {
  // Only the shown state is reset; views_ and keptWidths_ are kept for when the category is shown
  // again.
  currentNode_ = nullptr;
  enabled_ = false;
  model_->setView(nullptr, false);
  caption_->hide();
  grid_->hide();
  details_->hide();
  for (auto* label : labels_) label->clear();
  for (auto* edit : edits_) edit->clear();
  noteText_->clear();
  findChild<QWidget*>("note")->hide();
}

// Empties the views and kept widths. For a worksheet read from a file, a view is built at once for
// every available leaf of detail or table format; otherwise views are built when a category is
// first shown. A null worksheet also returns S_OK.
HRESULT DPX_DetailFormDlg::initializeWorksheet(DPX_Worksheet* worksheet) {
  DPX_LogScope log("DPX_DetailFormDlg::initializeWorksheet");
  caption_->setText(Q(Load(406)));
  selectionView_ = false;
  views_.clear();
  keptWidths_.clear();
  worksheet_ = worksheet;
  if (!worksheet_ || !worksheet_->isSourceFromFile()) return dpx::S_OK;
  for (auto& node : worksheet_->getNodes()) {
    const int format = node.getDataAreaFormat();
    if (!node.isLeaf() || !node.isAvailable() ||
        (format != DPX_WorksheetNode::kFormatDetail && format != DPX_WorksheetNode::kFormatTable))
      continue;
    viewFor(node);
  }
  return dpx::S_OK;
}

// Returns null only when no description was obtained.
DPX_TableView* DPX_DetailFormDlg::viewFor(DPX_WorksheetNode& node) {
  DPX_LogScope log("DPX_DetailFormDlg::viewFor");
  DPX_TableInfo* description = nullptr;
  int listed = 0;
  // A list read from the base company shows its progress: a big category
  // takes a while, under the wait cursor, with the window painted.
  const bool reading = !node.getDetails();
  const std::string loading = fmt::sprintf(Load(10072), node.getDisplayName());
  if (reading)
    DPX_Util::SetProgress(loading, 0, 100);
  else
    DPX_Util::ShowInformation(loading, false);
  try {
    // An exception is logged, not passed on.
    listed = node.loadDetails(description);
  } catch (const std::exception& e) {
    log.LogError("The records of '%s' cannot be listed: %s", node.getStringKey(), e.what());
  }
  // Ends whichever kind of progress display the start chose.
  if (reading)
    DPX_Util::ResetProgress();
  else
    DPX_Util::SetStatusText();
  if (!description) return nullptr;
  // A description kept from before this pane's views were emptied still gets its view.
  if (listed == 1 || views_.count(node.getLeafId()) == 0)
    buildTableView(node, *description, worksheet_ && worksheet_->isSourceFromFile());
  // The entry always exists here: either it was just built, or an existing view is returned with
  // its ticks and edits intact.
  return &views_[node.getLeafId()];
}

// The view's columns and rows come from the description, and each row's tick from the node's
// selection state. Columns past the editable flags, or flagged 0, are read-only, and columns
// without a type are alphanumeric. For example, 3 headings with editable flags {1} leave columns 1
// and 2 read-only.
void DPX_DetailFormDlg::buildTableView(DPX_WorksheetNode& node, const DPX_TableInfo& description, bool fromFile) {
  DPX_TableView view;
  view.columnNames = description.getHeadings();
  const auto& editable = description.getEditableFlags();
  const auto& types = description.getColumnTypes();
  for (size_t c = 0; c < view.columnNames.size(); ++c) {
    view.readOnly.push_back(c >= editable.size() || editable[c] == 0);
    view.columnTypes.push_back(c < types.size() ? types[c] : dpx::fieldtype::kAlpha);
  }
  view.setList(description.sharedListRows());
  const int state = node.getSelected();
  const auto& records = description.getDetailRecords();
  const auto& names = description.getTextList();
  // The records the selection names are looked for when it names any: a
  // record's edited texts stand in the selection that names it.
  const bool partly = state == DPX_WorksheetNode::kSelectedPartly;
  // Whole ticks every row; partly ticks only the rows that match one of the node's selection
  // objects; any other state leaves all rows unticked.
  for (DPX_TableRow& row : view.rows) {
    const auto r = static_cast<size_t>(row.index);
    // A match is looked for only when the node has selection objects and the row has a record.
    const DPX_SelectionObject* match = r < records.size() && !node.getSelectionObjects().empty()
                                           ? node.matchSelection(records[r], fromFile)
                                           : nullptr;
    row.selected = state == DPX_WorksheetNode::kSelectedWhole || (partly && match);
    // The saved tick starts equal to the tick, so the first restore finds nothing to undo.
    row.savedSelected = row.selected;
    if (!match) continue;
    // Values stored in a matching selection object are written into the cells whose text-list name
    // equals the field name.
    for (const auto& field : match->getAdditionalData()) {
      for (size_t c = 0; c < names.size(); ++c)
        if (names[c] == field.getFieldName()) view.setCell(row.index, static_cast<int>(c), field.getValue());
    }
  }
  // Replaces any earlier view of this leaf, together with its ticks and edits.
  views_[node.getLeafId()] = std::move(view);
}

// Saving and width keeping need currentNode_, which clear() resets, so both run before it.
HRESULT DPX_DetailFormDlg::setCurrentNode(DPX_WorksheetNode* node, bool enabled) {
  saveCurrentDetails();
  keepColumnWidths();
  clear();
  currentNode_ = node;
  enabled_ = enabled;
  if (!node) return dpx::S_OK;
  switch (node->getDataAreaFormat()) {
    case DPX_WorksheetNode::kFormatNoRecords:
      showNote();
      return dpx::S_OK;
    case DPX_WorksheetNode::kFormatDetail:
      // May return E_FAIL; the other formats always return S_OK.
      return showDetails();
    case DPX_WorksheetNode::kFormatTable:
      showTable();
      showNote();
      return dpx::S_OK;
    default:
      return dpx::S_OK;
  }
}

void DPX_DetailFormDlg::showTable() {
  DPX_LogScope log("DPX_DetailFormDlg::ShowTable");
  DPX_TableView* view = viewFor(*currentNode_);
  if (!view) return;
  model_->setView(view, selectionView_);
  allChecked_ = false;
  // allChecked_ is true when any shown row is ticked, so a double click on the tick heading first
  // clears them.
  for (int r : model_->shownRows()) allChecked_ = allChecked_ || view->rows[static_cast<size_t>(r)].selected;
  caption_->show();
  grid_->show();
  // The widths the user gave this category's columns, or its columns sized
  // to what they hold, the widest text column taking the room left.
  const auto kept = keptWidths_.find(currentNode_->getLeafId());
  if (kept != keptWidths_.end()) sizing_->restore(kept->second);
  else sizing_->fit(DPX_ColumnSizing::kWidestText);
  // The widths the user gave this category's columns in an earlier run win
  // over the computed ones.
  columnMemory_->setKey(Q("DPX_DetailFormDlg/" + currentNode_->getStringKey()));
  columnMemory_->restore();
}

// Only widths a user changed are kept; an untouched grid forgets them, so the category is fitted
// anew next time.
void DPX_DetailFormDlg::keepColumnWidths() {
  if (!currentNode_ || !model_->view()) return;
  if (sizing_->touched()) keptWidths_[currentNode_->getLeafId()] = sizing_->kept();
  else keptWidths_.erase(currentNode_->getLeafId());
}

// The form shows the first record only; with no rows, the edits stay empty. A view with more
// columns than kDetailFields, for example 19 against 18, shows nothing and returns E_FAIL.
HRESULT DPX_DetailFormDlg::showDetails() {
  DPX_LogScope log("DPX_DetailFormDlg::ShowDetails");
  DPX_TableView* view = viewFor(*currentNode_);
  if (!view) return dpx::S_OK;
  if (view->columnCount() > kDetailFields) {
    log.LogDbg0("too many fields");
    return dpx::E_FAIL;
  }
  const DPX_TableRow* first = view->rows.empty() ? nullptr : &view->rows.front();
  for (int i = 0; i < view->columnCount(); ++i) {
    labels_[static_cast<size_t>(i)]->setText(Q(view->columnNames[static_cast<size_t>(i)]));
    QLineEdit* edit = edits_[static_cast<size_t>(i)];
    edit->setText(first ? Q(std::string(view->cell(first->index, i))) : QString());
    edit->setReadOnly(view->isReadOnly(i));
  }
  // Pairs beyond the view's column count are hidden.
  for (int i = 0; i < kDetailFields; ++i) {
    labels_[static_cast<size_t>(i)]->setVisible(i < view->columnCount());
    edits_[static_cast<size_t>(i)]->setVisible(i < view->columnCount());
  }
  caption_->show();
  details_->show();
  return dpx::S_OK;
}

void DPX_DetailFormDlg::showNote() {
  if (!currentNode_ || currentNode_->getNoteText().empty()) return;
  QString text = Q(currentNode_->getNoteText());
  // Only "&gt;" is turned back into a character; the text is set as plain text.
  text.replace("&gt;", ">");
  noteText_->setPlainText(text);
  QWidget* note = findChild<QWidget*>("note");
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  // The note is taken out of the layout and put back at the top or the bottom, depending on the
  // category's format.
  layout->removeWidget(note);
  // A category without records has its note at the top of the pane.
  if (currentNode_->getDataAreaFormat() == DPX_WorksheetNode::kFormatNoRecords) layout->insertWidget(0, note);
  else layout->addWidget(note);
  note->show();
}

// Copies the form's edits into the first row of the current detail view. While the worksheet is
// not yet marked modified, the tree is told, with 1 or 0 from the first row's tick.
void DPX_DetailFormDlg::saveCurrentDetails() {
  if (!currentNode_ || currentNode_->getDataAreaFormat() != DPX_WorksheetNode::kFormatDetail) return;
  auto it = views_.find(currentNode_->getLeafId());
  if (it == views_.end() || it->second.rows.empty()) return;
  DPX_TableView& view = it->second;
  const DPX_TableRow& first = view.rows.front();
  for (size_t i = 0; i < edits_.size() && i < view.cellCount(first.index); ++i) {
    const std::string text = S(edits_[i]->text());
    if (text == view.cell(first.index, static_cast<int>(i))) continue;
    view.setCell(first.index, static_cast<int>(i), text);
    if (worksheet_ && !worksheet_->isModified() && tree_) tree_->onChangeLeafData(first.selected ? 1 : 0, 0);
    break;
  }
}

DPX_TableView* DPX_DetailFormDlg::currentView() {
  if (!currentNode_) return nullptr;
  auto it = views_.find(currentNode_->getLeafId());
  return it == views_.end() ? nullptr : &it->second;
}

void DPX_DetailFormDlg::refillGrid() {
  model_->refill();
  allChecked_ = false;
  if (DPX_TableView* view = currentView())
    for (int r : model_->shownRows()) allChecked_ = allChecked_ || view->rows[static_cast<size_t>(r)].selected;
}

void DPX_DetailFormDlg::setRowChecked(int viewRow, bool ticked) { setRowsChecked({viewRow}, ticked); }

// Nothing happens unless at least one valid row would change. In a disabled pane the model is
// refreshed, so the boxes go back to the view's ticks. Categories that do not allow a selection
// are ticked or cleared as a whole.
void DPX_DetailFormDlg::setRowsChecked(const std::vector<int>& viewRows, bool ticked) {
  DPX_TableView* view = currentView();
  if (!view) return;
  bool changes = false;
  for (int r : viewRows)
    changes = changes || (r >= 0 && r < view->rowCount() && view->rows[static_cast<size_t>(r)].selected != ticked);
  if (!changes) return;
  if (!enabled_) {
    model_->refresh();  // the boxes stay clear
    return;
  }
  if (currentNode_->isAllowSelection()) {
    for (int r : viewRows)
      if (r >= 0 && r < view->rowCount()) view->rows[static_cast<size_t>(r)].selected = ticked;
  } else {
    selectNodeRecords(currentNode_, ticked);
  }
  // The tree hears once, however many rows changed: a heading double click on
  // a long table stays one pass over its rows.
  int n = 0;
  for (const auto& r : view->rows) n += r.selected ? 1 : 0;
  // State 0 means none ticked, 1 all, 2 some. Hint 2 means a tick completed the set, 1 means a
  // clear emptied it. For example, ticking the last open row of 10 gives n 10, state 1 and hint 2.
  const int state = n == 0 ? 0 : (n == view->rowCount() ? 1 : 2);
  const int hint = ticked && n == view->rowCount() ? 2 : (!ticked && n == 0 ? 1 : 0);
  if (tree_) tree_->onChangeLeafData(state, hint);
  // In the selection view the shown rows can change, so the grid is refilled rather than
  // repainted.
  if (selectionView_ && state != 0) refillGrid();
  else model_->refresh();
}

// A detail category ticks its first row only; a table category ticks every row. Only the current
// category's grid is redrawn.
void DPX_DetailFormDlg::selectNodeRecords(DPX_WorksheetNode* node, bool selected) {
  if (!node) return;
  auto it = views_.find(node->getLeafId());
  if (it == views_.end()) return;
  DPX_TableView& view = it->second;
  if (node->getDataAreaFormat() == DPX_WorksheetNode::kFormatDetail) {
    if (!view.rows.empty()) view.rows.front().selected = selected;
    return;
  }
  if (node->getDataAreaFormat() != DPX_WorksheetNode::kFormatTable) return;
  for (auto& row : view.rows) row.selected = selected;
  if (node != currentNode_) return;
  allChecked_ = selected && !view.rows.empty();
  // Sorted by the tick column, the row order depends on the ticks, so the model must refill.
  if (view.sortColumn == DPX_TableView::kCheckColumn) model_->refill();
  else model_->refresh();
}

void DPX_DetailFormDlg::toggleAllChecks() {
  DPX_TableView* view = currentView();
  if (!view || view->rows.empty()) return;
  allChecked_ = !allChecked_;
  // Every row shown, not a first part of them: no tick stays hidden.
  const bool target = allChecked_;
  const std::vector<int> rows = model_->shownRows();  // a copy: the refill after the tick changes the list
  setRowsChecked(rows, target);
  // setRowsChecked may refill the grid, which recomputes allChecked_ from the shown rows, so the
  // toggled value is set again.
  allChecked_ = target;
}

void DPX_DetailFormDlg::sortByColumn(int column) {
  DPX_TableView* view = currentView();
  if (!view || view->rowCount() < 2 || column < -1 || column >= view->columnCount()) return;
  // A new column sorts ascending; clicking the sorted column again reverses it. Views with fewer
  // than 2 rows are not sorted.
  const bool ascending = column != view->sortColumn ? true : !view->sortAscending;
  // A header click replaces any sort rules set before.
  view->sortRules.clear();
  view->setSort(column, ascending);
  applySortRules();
}

void DPX_DetailFormDlg::applySortRules() { model_->refill(); }

void DPX_DetailFormDlg::applyFilterRules() {
  DPX_TableView* view = currentView();
  if (!view) return;
  // The filter is active only while it has rules.
  view->filterActive = !view->filterRules.empty();
  view->markFilteredRows();
  refillGrid();
}

void DPX_DetailFormDlg::clearFilter() {
  DPX_TableView* view = currentView();
  if (!view) return;
  view->filterActive = false;
  refillGrid();
}

void DPX_DetailFormDlg::onCellEdited(int viewRow, int column) {
  DPX_TableView* view = currentView();
  if (!view) return;
  // An edit in the sort column can move its row, so the model refills.
  if (view->rowCount() > 1 && view->sortColumn == column) model_->refill();
  if (worksheet_ && !worksheet_->isModified() && tree_)
    tree_->onChangeLeafData(view->rows[static_cast<size_t>(viewRow)].selected ? 1 : 0, 0);
}

// Takes a snapshot of every view's ticks, not just the current one.
HRESULT DPX_DetailFormDlg::saveCurrentSelectionStatus() {
  for (auto& [id, view] : views_)
    for (auto& row : view.rows) row.savedSelected = row.selected;
  return dpx::S_OK;
}

HRESULT DPX_DetailFormDlg::restorePreviousSelectionStatus() {
  bool currentChanged = false;
  for (auto& [id, view] : views_) {
    for (auto& row : view.rows) {
      if (row.selected == row.savedSelected) continue;
      // Swapping, not copying, so a second restore undoes the first.
      std::swap(row.selected, row.savedSelected);
      currentChanged = currentChanged || (currentNode_ && id == currentNode_->getLeafId());
    }
  }
  // The current table is rebuilt so the grid shows the restored ticks.
  if (currentChanged && currentNode_->getDataAreaFormat() == DPX_WorksheetNode::kFormatTable)
    setCurrentNode(currentNode_, enabled_);
  return dpx::S_OK;
}

HRESULT DPX_DetailFormDlg::updateWorksheet() {
  DPX_LogScope log("DPX_DetailFormDlg::updateWorksheet");
  // Pending form edits reach the view before the views are read.
  saveCurrentDetails();
  if (!worksheet_) return dpx::S_OK;
  const bool fromFile = worksheet_->isSourceFromFile();
  for (auto& node : worksheet_->getNodes()) {
    const int format = node.getDataAreaFormat();
    if (!node.isLeaf() || node.getSelected() == DPX_WorksheetNode::kNotSelected ||
        (format != DPX_WorksheetNode::kFormatDetail && format != DPX_WorksheetNode::kFormatTable) ||
        (fromFile && !node.isAvailable()))
      continue;
    // A whole category that was never listed has nothing to say.
    if (node.getSelected() == DPX_WorksheetNode::kSelectedWhole && !node.getDetails()) continue;
    // May load the category's records; a category whose records cannot be listed is skipped.
    if (!viewFor(node)) continue;
    writeSelectionObjects(node, *node.getDetails());
  }
  return dpx::S_OK;
}

// Rebuilds the node's selection objects from its view, one per ticked row. Under a whole
// selection, only edited rows are written; under a partial selection, every ticked row is. The
// edited columns are the cells that differ from the listed text or lie beyond it.
void DPX_DetailFormDlg::writeSelectionObjects(DPX_WorksheetNode& node, const DPX_TableInfo& description) {
  const int state = node.getSelected();
  node.getSelectionObjects().clear();
  if (state == DPX_WorksheetNode::kNotSelected) return;
  auto it = views_.find(node.getLeafId());
  if (it == views_.end() || it->second.rows.empty()) return;
  const DPX_TableView& view = it->second;
  const auto& listed = description.getListRows();
  const auto& records = description.getDetailRecords();
  const auto& names = description.getTextList();
  const auto& types = description.getColumnTypes();
  for (const auto& row : view.rows) {
    if (!row.selected) continue;
    const size_t r = static_cast<size_t>(row.index);
    std::vector<size_t> edited;
    if (view.isEdited(row.index)) {
      for (size_t c = 0; c < view.cellCount(row.index); ++c)
        if (r >= listed.size() || c >= listed.cellCount(r) || view.cell(row.index, static_cast<int>(c)) != listed.cell(r, c))
          edited.push_back(c);
    }
    if (edited.empty() && state == DPX_WorksheetNode::kSelectedWhole) continue;
    // A row without a detail record is never written.
    if (r >= records.size()) continue;
    const DPX_DetailRecord record = records[r];
    DPX_SelectionObject object = DPX_PickOfRecord(record, node.getDetailsTitle());
    for (size_t c : edited) {
      // A column without a text-list name gives a field with an empty name.
      DPX_SelectionField field(c < names.size() ? names[c] : std::string(), std::string(view.cell(row.index, static_cast<int>(c))), "");
      if (c < types.size()) field.setTypeFromFieldType(types[c]);
      object.addAdditionalDataField(field);
    }
    node.addSelectionObject(std::move(object));
  }
}
