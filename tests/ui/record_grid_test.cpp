// The record grid on a table of its own: the model's cells and ticks, the
// in-place editor, and the filter and sort dialogs.
#include <set>

#include <gtest/gtest.h>

#include <QAbstractTableModel>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include "engine/util.h"
#include "ui/column_sizing.h"
#include "ui/filter_table_dlg.h"
#include "ui/grid_list_ctrl.h"
#include "ui/in_place_edit.h"
#include "ui/sort_table_dlg.h"
#include "ui/table_model.h"

namespace {

using dpx::fieldtype::kAlpha;
using dpx::fieldtype::kNumeric;

// Builds the three-column view most cases start from. Code is read-only and Rate is numeric. The
// third row holds only its code, so its Name and Rate cells do not exist at all; they are not
// merely empty.
DPX_TableView Currencies() {
  DPX_TableView view;
  view.columnNames = {"Code", "Name", "Rate"};
  view.columnTypes = {kAlpha, kAlpha, kNumeric};
  view.readOnly = {true, false, false};
  view.setRows({{"EUR", "Euro", "1"}, {"USD", "Dollar", "2"}, {"GBP"}});
  return view;
}

// A grid on a view, with the edits its model reports.
struct GridOnView {
  // The callback is set before the view is attached, so every edit the model reports is caught.
  // Edits made through the model land in the caller's view, as the edit cases check, so that view
  // must outlive this object.
  explicit GridOnView(DPX_TableView& view) {
    // Reports view columns, not model columns. Editing model cell (0, 2), the first row's Name,
    // records {0, 1}.
    model.onCellEdited = [this](int row, int column) { edits.emplace_back(row, column); };
    // With false every row is listed. The selection case shows that true lists only the selected
    // rows.
    model.setView(&view, false);
    grid.setModel(&model);
    grid.resize(500, 200);
  }
  // Callers assert the result, because pixel and editor checks need the grid exposed first.
  bool show() {
    grid.show();
    return QTest::qWaitForWindowExposed(&grid);
  }
  // Declared before the grid, so the grid, which points at this model, is destroyed first.
  DPX_TableModel model;
  CGridListCtrl grid{nullptr, false};
  std::vector<std::pair<int, int>> edits;
};

TEST(RecordGrid, AViewSharesTheListsTextsAndKeepsItsEditsAndRowsToItself) {
  auto list = std::make_shared<DPX_ListRows>();
  list->push_back({"EUR", "Euro"});
  list->push_back({"USD"});
  DPX_TableView a;
  a.setList(list);
  ASSERT_EQ(a.rowCount(), 2);
  // b is copied before the edit, so it must still read the old text afterwards.
  DPX_TableView b = a;
  EXPECT_TRUE(a.setCell(0, 1, "Euro Zone"));
  // Row 1 was given only one cell, so writing its column 1 fails and its cell count stays 1.
  EXPECT_FALSE(a.setCell(1, 1, "Dollar")) << "a cell the row lacks is never made";
  EXPECT_EQ(a.cell(0, 1), "Euro Zone");
  EXPECT_TRUE(a.isEdited(0));
  EXPECT_EQ(b.cell(0, 1), "Euro") << "a copy of the view keeps its own texts";
  EXPECT_EQ(list->cell(0, 1), "Euro") << "the base's list never changes";
  EXPECT_EQ(a.cellCount(1), 1u);

  // Rows added after a copy go to that copy alone. The second row added to c takes index 1, its
  // position.
  DPX_TableView c;
  c.addRow({"1"});
  DPX_TableView d = c;
  d.addRow({"2"});
  c.addRow({"3"});
  EXPECT_EQ(c.cells(1), std::vector<std::string>{"3"});
  EXPECT_EQ(d.cells(1), std::vector<std::string>{"2"});
  EXPECT_EQ(c.rows[1].index, 1);
}

TEST(RecordGrid, AMissingCellShowsHashesAndIsNeverWritten) {
  DPX_TableView view = Currencies();
  DPX_TableModel model;
  model.setView(&view, false);
  ASSERT_EQ(model.rowCount(), 3);
  // The view's three columns plus a leading one, so view column c is model column c + 1. Model
  // cell (2, 2) is GBP's Name, which does not exist.
  ASSERT_EQ(model.columnCount(), 4);
  EXPECT_EQ(model.data(model.index(2, 2), Qt::DisplayRole).toString(), "#########");
  EXPECT_FALSE(model.flags(model.index(2, 2)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.setData(model.index(2, 2), "x", Qt::EditRole));
  EXPECT_EQ(view.cellCount(2), 1u);
  // Model column 1 is Code, which is read-only.
  EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable) << "read-only column";
  // Read-only cells are painted in this fixed grey.
  EXPECT_EQ(model.data(model.index(0, 1), Qt::BackgroundRole).value<QBrush>().color(), QColor(0xE6, 0xE6, 0xE6));
  // Model column 3 is the numeric Rate, so it aligns right.
  EXPECT_EQ(model.data(model.index(0, 3), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Code");
}

TEST(RecordGrid, HeadingsAlignAsTheirCellsWithTheImageRightOfTheText) {
  DPX_TableView view = Currencies();
  DPX_TableModel model;
  model.setView(&view, false);
  struct Case {
    int section;
    Qt::Alignment horizontal;
  };
  // Heading 0 is the leading column, and headings 1 to 3 are Code, Name and Rate. Only the numeric
  // Rate aligns right.
  for (const Case& c : {Case{0, Qt::AlignLeft}, Case{1, Qt::AlignLeft}, Case{2, Qt::AlignLeft}, Case{3, Qt::AlignRight}}) {
    SCOPED_TRACE(c.section);
    const auto heading = Qt::Alignment(model.headerData(c.section, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
    EXPECT_EQ(heading & Qt::AlignHorizontal_Mask, c.horizontal);
    // The leading column's heading is checked, but its cells are not compared.
    if (c.section == 0) continue;
    const auto cell = Qt::Alignment(model.data(model.index(0, c.section), Qt::TextAlignmentRole).toInt());
    EXPECT_EQ(cell & Qt::AlignHorizontal_Mask, c.horizontal);
  }

  // A filter on the left-aligned Name: its image stands in the right half.
  view.addFilterRule(1, 10, "x", "");
  // Filtering is switched on and the model refreshed, so the Name heading picks up the filter
  // image.
  view.filterActive = true;
  model.refresh();
  CGridListCtrl grid(nullptr, false);
  grid.setModel(&model);
  grid.resize(500, 200);
  // Name is model column 2. At 160 pixels wide, its halves are 80 pixels each.
  grid.setColumnWidth(2, 160);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  // The header is grabbed to an image and scanned only across Name's section, from its viewport
  // position for 160 pixels.
  const QImage header = grid.horizontalHeader()->grab().toImage();
  const int left = grid.horizontalHeader()->sectionViewportPosition(2);
  int imagePixels = 0, leftHalf = 0;
  for (int x = left; x < left + 160; ++x)
    for (int y = 0; y < header.height(); ++y) {
      // Pixels of exactly this colour count as the filter image. Any of them in the left 80 pixels
      // fails the check.
      if (header.pixelColor(x, y) != QColor(40, 110, 200)) continue;
      ++imagePixels;
      if (x < left + 80) ++leftHalf;
    }
  EXPECT_GT(imagePixels, 0) << "no filter image on the heading";
  EXPECT_EQ(leftHalf, 0);
}

TEST(RecordGrid, RowsShownFollowTheSelectionViewFilterAndSort) {
  DPX_TableView view = Currencies();
  // Only row 1, USD, is selected, so listing selected rows alone gives just it.
  view.rows[1].selected = true;
  DPX_TableModel model;
  model.setView(&view, true);
  EXPECT_EQ(model.shownRows(), std::vector<int>{1});
  // Rows are marked only after the rule is set and filtering is on, then the view is attached
  // again to reread them. USD drops out although its S is upper case.
  view.addFilterRule(0, 10, "s", "");  // code does not contain "s"
  view.filterActive = true;
  view.markFilteredRows();
  model.setView(&view, false);
  EXPECT_EQ(model.shownRows(), (std::vector<int>{0, 2}));
  // With the filter off, a descending sort on Code orders USD, GBP, EUR, which are view rows 1, 2,
  // 0. Refill rebuilds the list after the sort.
  view.filterActive = false;
  view.setSort(0, false);
  model.refill();
  EXPECT_EQ(model.shownRows(), (std::vector<int>{1, 2, 0}));
}

TEST(RecordGrid, TheInPlaceEditorOpensOnEditableCellsAndEscapeKeepsTheText) {
  DPX_TableView view = Currencies();
  GridOnView shown(view);
  auto& [model, grid, edits] = shown;
  ASSERT_TRUE(shown.show());

  // F2 with no current index opens no editor. The editor is looked up by its object name "909".
  QTest::keyClick(&grid, Qt::Key_F2);  // no cell cursor: nothing opens
  EXPECT_EQ(grid.findChild<QPlainTextEdit*>("909"), nullptr);

  // Right from model column 2 moves to 3, the last column. A further Right, or Left at column 0,
  // does not move.
  grid.setCurrentIndex(model.index(0, 2));
  QTest::keyClick(&grid, Qt::Key_Right);
  EXPECT_EQ(grid.currentIndex().column(), 3);
  QTest::keyClick(&grid, Qt::Key_Right);
  EXPECT_EQ(grid.currentIndex().column(), 3) << "the last column stays";
  grid.setCurrentIndex(model.index(0, 0));
  QTest::keyClick(&grid, Qt::Key_Left);
  EXPECT_EQ(grid.currentIndex().column(), 0) << "the first column stays";

  grid.setCurrentIndex(model.index(0, 2));
  QTest::keyClick(&grid, Qt::Key_F2);
  auto* editor = grid.findChild<QPlainTextEdit*>("909");
  ASSERT_NE(editor, nullptr);
  editor->setPlainText("Changed");
  // Escape closes the editor. Deferred deletes are flushed so the closed editor is gone before the
  // next lookup.
  QTest::keyClick(editor, Qt::Key_Escape);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(view.cell(0, 1), "Euro");

  // The cursor is still on (0, 2), so F2 reopens the same cell.
  QTest::keyClick(&grid, Qt::Key_F2);
  editor = grid.findChild<QPlainTextEdit*>("909");
  ASSERT_NE(editor, nullptr);
  editor->setPlainText("Euro Zone");
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::qWait(20);  // the delegate commits on a queued call
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(view.cell(0, 1), "Euro Zone");
  // Exactly one edit is reported, given in view columns.
  EXPECT_EQ(edits, (std::vector<std::pair<int, int>>{{0, 1}}));

  // A second click on the current cell edits it; a read-only column never.
  const QRect cell = grid.visualRect(model.index(1, 2));
  // The two single clicks are spaced wider than the double-click interval, so the second is a
  // plain click on the now-current cell. QTRY_VERIFY polls because the editor may open late.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  QTRY_VERIFY(grid.findChild<QPlainTextEdit*>("909") && grid.findChild<QPlainTextEdit*>("909")->isVisible());
  QTest::keyClick(grid.findChild<QPlainTextEdit*>("909"), Qt::Key_Escape);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Model column 1 is the read-only Code. An editor that exists but is hidden also counts as not
  // opened.
  grid.setCurrentIndex(model.index(1, 1));
  QTest::keyClick(&grid, Qt::Key_F2);
  QTest::qWait(20);
  const auto* open = grid.findChild<QPlainTextEdit*>("909");
  EXPECT_TRUE(!open || !open->isVisible());
}

// The editor grows to its text within the grid and never shrinks; a column
// narrower than 5 pixels is not edited; the cursor cell is drawn sunken; an
// edit open when the grid is given another category is dropped.
TEST(RecordGrid, TheEditorGrowsToItsTextAndTheCursorCellIsSunken) {
  DPX_TableView view = Currencies();
  DPX_TableModel model;
  model.setView(&view, false);
  CGridListCtrl grid(nullptr, false);
  grid.setModel(&model);
  grid.resize(400, 200);
  // Column 3, Rate, is set to 3 pixels, under the 5-pixel limit for editing.
  grid.setColumnWidth(0, 24);
  grid.setColumnWidth(1, 40);
  grid.setColumnWidth(2, 60);
  grid.setColumnWidth(3, 3);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

  // Cursor on "Euro": its cell is filled with the button face; the cell
  // beside it keeps the window colour.
  grid.setCurrentIndex(model.index(0, 2));
  // The viewport is rendered into an image so cell colours can be read. The 3-pixel offsets stay
  // clear of the cell frame.
  QImage shot(grid.viewport()->size(), QImage::Format_RGB32);
  grid.viewport()->render(&shot);
  const QRect cursorCell = grid.visualRect(model.index(0, 2));
  const QRect plainCell = grid.visualRect(model.index(1, 2));
  EXPECT_EQ(shot.pixel(cursorCell.left() + 3, cursorCell.top() + 3), grid.palette().button().color().rgb());
  EXPECT_NE(shot.pixel(plainCell.left() + 3, plainCell.top() + 3), grid.palette().button().color().rgb());
  // The sunken frame: the outer edge's top left is the button shadow.
  EXPECT_EQ(shot.pixel(cursorCell.left(), cursorCell.top()), grid.palette().dark().color().rgb());

  QTest::keyClick(&grid, Qt::Key_F2);
  auto* editor = grid.findChild<QPlainTextEdit*>("909");
  ASSERT_NE(editor, nullptr);
  // The Name cell is 60 pixels wide, and the editor starts no wider than 70.
  const int start = editor->width();
  EXPECT_LE(start, 70) << "a short text fits the cell";
  editor->setPlainText("The single currency of the euro area, with a name far wider than its column");
  EXPECT_GT(editor->width(), start);
  // The right edge stays 2 pixels inside the viewport.
  EXPECT_LE(editor->x() + editor->width(), grid.viewport()->width() - 2) << "within the grid";
  const int grown = editor->width();
  editor->setPlainText("E");
  // Going back to one letter keeps the grown width.
  EXPECT_EQ(editor->width(), grown) << "it never shrinks";
  QTest::keyClick(editor, Qt::Key_Escape);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(view.cell(0, 1), "Euro");

  // Another category shown while a cell is edited: the edit is dropped and
  // lands in neither table.
  DPX_TableView other = Currencies();
  // other differs in row 0's Name, so a write into either table would show.
  other.setCell(0, 1, "Other");
  grid.setCurrentIndex(model.index(0, 2));
  QTest::keyClick(&grid, Qt::Key_F2);
  editor = grid.findChild<QPlainTextEdit*>("909");
  ASSERT_NE(editor, nullptr);
  editor->setPlainText("Typed");
  // The view is swapped while the editor holds unsaved text.
  model.setView(&other, false);
  // The wait covers any queued commit and the deletes. Afterwards neither table holds "Typed" and
  // no editor remains.
  QTest::qWait(20);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(view.cell(0, 1), "Euro");
  EXPECT_EQ(other.cell(0, 1), "Other");
  EXPECT_EQ(grid.findChild<QPlainTextEdit*>("909"), nullptr);

  // Model column 3 is the Rate column narrowed to 3 pixels.
  grid.setCurrentIndex(model.index(0, 3));  // 3 pixels wide
  QTest::keyClick(&grid, Qt::Key_F2);
  QTest::qWait(20);
  const auto* open = grid.findChild<QPlainTextEdit*>("909");
  EXPECT_TRUE(!open || !open->isVisible());
}

// The editor holds a cell's lines: Ctrl+Enter starts a new one, Enter ends
// the edit; a cell only looked at keeps its CR LF; scrolling the grid ends an
// open edit with what was typed.
TEST(RecordGrid, TheEditorIsMultiLineAndScrollingEndsTheEdit) {
  DPX_TableView view = Currencies();
  // The cell holds CR LF, while the editor shows a bare line feed.
  view.setCell(0, 1, "Line one\r\nLine two");
  // 97 more rows make the grid scrollable.
  for (int r = 3; r < 100; ++r) view.addRow({"X" + std::to_string(r), "Row " + std::to_string(r), "1"});
  GridOnView shown(view);
  auto& [model, grid, edits] = shown;
  grid.setColumnWidth(2, 160);
  ASSERT_TRUE(shown.show());
  // Uses EXPECT because gtest's ASSERT works only in functions returning void. Callers assert the
  // returned pointer.
  const auto openEditor = [&](int row) {
    grid.setCurrentIndex(model.index(row, 2));
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* editor = grid.findChild<QPlainTextEdit*>("909");
    EXPECT_TRUE(editor && editor->isVisible()) << "no editor on row " << row;
    return editor;
  };
  // Deferred deletes are flushed first, or a closed editor would still be found.
  const auto closed = [&] {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return grid.findChild<QPlainTextEdit*>("909") == nullptr;
  };

  auto* editor = openEditor(0);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->toPlainText(), "Line one\nLine two");
  EXPECT_GE(editor->height(), 2 * editor->fontMetrics().lineSpacing()) << "both lines show";
  // Return on untouched text closes with no report and leaves the CR LF as stored.
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(closed());
  EXPECT_EQ(view.cell(0, 1), "Line one\r\nLine two") << "looked at, not changed";
  EXPECT_TRUE(edits.empty());

  editor = openEditor(0);
  ASSERT_NE(editor, nullptr);
  const int twoLines = editor->height();
  // Ctrl+End goes to the end of the text and Ctrl+Return opens a new line. On commit, lines are
  // joined with CR LF again.
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClicks(editor, "three");
  EXPECT_TRUE(editor->isVisible()) << "Ctrl+Enter does not end the edit";
  EXPECT_GT(editor->height(), twoLines) << "the box grows with its lines";
  // Keypad Enter also ends the edit.
  QTest::keyClick(editor, Qt::Key_Enter);
  EXPECT_TRUE(closed());
  EXPECT_EQ(view.cell(0, 1), "Line one\r\nLine two\r\nthree");
  EXPECT_EQ(edits, (std::vector<std::pair<int, int>>{{0, 1}}));

  editor = openEditor(1);
  ASSERT_NE(editor, nullptr);
  editor->setPlainText("Typed before the scroll");
  // Moving the scrollbar five steps ends the edit and commits the typed text into row 1.
  grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->value() + 5);
  EXPECT_TRUE(closed()) << "the scroll ended the edit";
  EXPECT_EQ(view.cell(1, 1), "Typed before the scroll");
}

// A cell or heading its column cuts tells its whole text as a tooltip; one
// shown whole tells nothing.
TEST(RecordGrid, ACutCellShowsItsWholeTextAsATooltip) {
  DPX_TableView view = Currencies();
  // Far wider than its column, and holding & and < > characters.
  const std::string longName = "The single currency of the euro area & <its> members, named at length";
  view.setCell(1, 1, longName);
  view.columnNames[2] = "Exchange Rate Against The Local Currency";
  GridOnView shown(view);
  auto& [model, grid, edits] = shown;
  // Name gets 80 pixels and Rate 60, too narrow for the long text and the long heading.
  grid.setColumnWidth(2, 80);
  grid.setColumnWidth(3, 60);
  ASSERT_TRUE(shown.show());
  // Hides any earlier tooltip and waits up to ten seconds for it to go, so a stale text is not
  // read. It then sends a tooltip help event at the point and returns the shown text, or an empty
  // string.
  const auto tipAt = [](QWidget* area, QPoint at) {
    // A tooltip hides a moment after it is told to.
    QToolTip::hideText();
    QElapsedTimer waited;
    waited.start();
    while (QToolTip::isVisible() && waited.elapsed() < 10000) QTest::qWait(20);
    EXPECT_FALSE(QToolTip::isVisible()) << "the last tooltip did not hide";
    QHelpEvent help(QEvent::ToolTip, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  // "Euro" fits in 80 pixels, so no tooltip shows.
  EXPECT_EQ(tipAt(grid.viewport(), grid.visualRect(model.index(0, 2)).center()), "") << "'Euro' shows whole";
  // The expected text goes through TooltipText, so its formatting is not fixed here.
  EXPECT_EQ(tipAt(grid.viewport(), grid.visualRect(model.index(1, 2)).center()),
            CInPlaceEdit::TooltipText(QString::fromStdString(longName)));
  QHeaderView* header = grid.horizontalHeader();
  // A point 10 pixels into the Rate heading.
  const QPoint heading(header->sectionViewportPosition(3) + 10, header->height() / 2);
  EXPECT_EQ(tipAt(header->viewport(), heading), CInPlaceEdit::TooltipText("Exchange Rate Against The Local Currency"));
  // Taken before Code is widened to 200. Widening does not move the section's left edge, so the
  // point stays inside Code.
  const QPoint shortHeading(header->sectionViewportPosition(1) + 5, header->height() / 2);
  grid.setColumnWidth(1, 200);
  EXPECT_EQ(tipAt(header->viewport(), shortHeading), "") << "'Code' shows whole";
  // Hides the last tooltip so it does not linger past this case.
  QToolTip::hideText();
}

// A model of a million rows that counts which rows the sizing read.
class MillionRows : public QAbstractTableModel {
 public:
  static constexpr int kRows = 1000000;
  // Mutable because data is const. The set keeps each row once, however often it is read.
  mutable std::set<int> rowsRead;
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kRows; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
  QVariant data(const QModelIndex& index, int role) const override {
    // Only display reads are recorded. Other roles give right alignment for column 2 and nothing
    // else.
    if (role != Qt::DisplayRole) return role == Qt::TextAlignmentRole && index.column() == 2 ? int(Qt::AlignRight) : QVariant();
    rowsRead.insert(index.row());
    if (index.column() == 0) return QString("C%1").arg(index.row());
    // The last row gives 999999 × 1000 = 999999000, which still fits in an int.
    if (index.column() == 2) return QString("%1.00").arg(index.row() * 1000);
    // The last row has the longest name, so sizing that skips the end of the list cuts it.
    return index.row() == kRows - 1 ? QString("The last record, whose name is far longer than any other name here")
                                    : QString("Record %1").arg(index.row());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return int(section == 2 ? Qt::AlignRight : Qt::AlignLeft);
    if (role != Qt::DisplayRole) return {};
    return QStringList{"Code", "Name", "Amount"}.value(section);
  }
};

// Columns open as wide as their headings and a sample of their cells, read
// from the top and the end of the list and not from every row; the widest
// column of text takes the room left and gives way first when there is none.
TEST(ColumnSizing, SizesToASampleOfTheRowsAndTheNameColumnStretches) {
  MillionRows model;
  CGridListCtrl grid(nullptr, false);
  grid.setModel(&model);
  grid.resize(900, 300);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  auto* sizing = new DPX_ColumnSizing(&grid, DPX_ColumnSizing::Give::ToHeadings);
  // Cleared so only the rows read by fit are counted, not those read while painting.
  model.rowsRead.clear();
  sizing->fit(DPX_ColumnSizing::kWidestText);
  // At most 500 of the million rows are read.
  EXPECT_LE(model.rowsRead.size(), 500u) << "a bounded sample, not a million rows";
  EXPECT_TRUE(model.rowsRead.count(MillionRows::kRows - 1)) << "the end of the list is measured too";
  // Column 1, Name, is the stretch column.
  EXPECT_EQ(sizing->stretchColumn(), 1) << "the widest text column, not the right-aligned amounts";

  const QFontMetrics metrics(grid.font());
  // A cell counts as shown whole when its text is narrower than the column minus 4 pixels.
  const auto whole = [&](int row, int column) {
    const QString text = model.data(model.index(row, column), Qt::DisplayRole).toString();
    return metrics.horizontalAdvance(text) < grid.columnWidth(column) - 4;
  };
  QHeaderView* header = grid.horizontalHeader();
  // The stretched column fills the viewport exactly.
  EXPECT_EQ(header->length(), grid.viewport()->width()) << "the name column takes the room left";
  EXPECT_TRUE(whole(MillionRows::kRows - 1, 1));
  EXPECT_TRUE(whole(MillionRows::kRows - 1, 0));
  EXPECT_TRUE(whole(MillionRows::kRows - 1, 2));

  // A narrow grid: the names give way, the codes and amounts stay whole.
  grid.resize(300, 300);
  // Lets the resize reach the sizing before widths are read.
  QApplication::processEvents();
  EXPECT_FALSE(whole(MillionRows::kRows - 1, 1));
  EXPECT_TRUE(whole(MillionRows::kRows - 1, 0));
  EXPECT_TRUE(whole(MillionRows::kRows - 1, 2));
  // No column is narrower than its heading's size hint.
  for (int c = 0; c < 3; ++c) EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << "heading " << c;

  // A width the user sets stays; the name column still follows the grid.
  grid.resize(900, 300);
  QApplication::processEvents();
  // A width the user sets; later resizes must keep it.
  grid.setColumnWidth(0, 150);
  grid.resize(1000, 300);
  QApplication::processEvents();
  EXPECT_EQ(grid.columnWidth(0), 150);
  EXPECT_EQ(header->length(), grid.viewport()->width());
}

TEST(RecordGrid, AWideTableKeepsFlagsRulesAndLinesForEveryColumn) {
  // Wider than 20 list columns and 10 sort lines.
  constexpr int kColumns = 25;
  DPX_TableView view;
  for (int c = 0; c < kColumns; ++c) {
    view.columnNames.push_back("c" + std::to_string(c));
    view.columnTypes.push_back(kAlpha);
    // Only view column 23 is read-only.
    view.readOnly.push_back(c == 23);
  }
  for (int r = 0; r < 2; ++r) {
    std::vector<std::string> cells;
    // Cell text is r × 100 + c, so row 1 column 24 reads "124" and row 0 reads "24".
    for (int c = 0; c < kColumns; ++c) cells.push_back(std::to_string(r * 100 + c));
    view.addRow(cells);
  }
  view.setSort(23, true);
  // Rule 1 with "124" on column 24 leaves one row, as the row count shows.
  view.addFilterRule(24, 1, "124", "");
  view.filterActive = true;
  view.markFilteredRows();

  DPX_TableModel model;
  model.setView(&view, false);
  // 25 view columns plus the leading one.
  ASSERT_EQ(model.columnCount(), kColumns + 1);
  ASSERT_EQ(model.rowCount(), 1);
  // View column 23 is model column 24.
  EXPECT_FALSE(model.flags(model.index(0, 24)) & Qt::ItemIsEditable) << "column 23 is read-only";
  EXPECT_EQ(model.data(model.index(0, 24), Qt::BackgroundRole).value<QBrush>().color(), QColor(0xE6, 0xE6, 0xE6));
  EXPECT_TRUE(model.flags(model.index(0, 25)) & Qt::ItemIsEditable);
  // The sorted view column 23 and the filtered view column 24 carry heading images. Code, at model
  // column 1, has none.
  EXPECT_FALSE(model.headerData(24, Qt::Horizontal, Qt::DecorationRole).isNull()) << "sorted";
  EXPECT_FALSE(model.headerData(25, Qt::Horizontal, Qt::DecorationRole).isNull()) << "filtered";
  EXPECT_TRUE(model.headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());

  DPX_FilterTableDlg filter(nullptr, &view, nullptr);
  // One rule box per column, from rule_0 to rule_24; no rule_25 exists.
  auto* last = filter.findChild<QComboBox*>("rule_24");
  ASSERT_NE(last, nullptr);
  // Each rule box item carries its rule number as item data.
  EXPECT_EQ(last->currentIndex(), last->findData(1));
  EXPECT_EQ(filter.findChild<QComboBox*>("rule_25"), nullptr);
  filter.accept();
  ASSERT_EQ(view.filterRules.size(), 1u);
  EXPECT_EQ(view.filterRules[0].column, 24);

  DPX_SortTableDlg sort(nullptr, &view, nullptr);
  EXPECT_NE(sort.findChild<QComboBox*>("sortColumn_25"), nullptr) << "a line for every column and the ticks";
  // In this box, item index is view column + 2, so the sort on column 23 shows index 25.
  EXPECT_EQ(sort.findChild<QComboBox*>("1081")->currentIndex(), 23 + 2);
}

TEST(FilterDialog, RulePositionsClearAndOk) {
  DPX_TableView view = Currencies();
  view.addFilterRule(2, 5, "1", "");
  DPX_FilterTableDlg dialog(nullptr, &view, nullptr);
  auto* rateRule = dialog.findChild<QComboBox*>("1103");
  ASSERT_NE(rateRule, nullptr);
  // A numeric column is offered 11 rules, a text column 15.
  EXPECT_EQ(rateRule->count(), 11) << "no text rules on a numeric column";
  EXPECT_EQ(dialog.findChild<QComboBox*>("1101")->count(), 15);
  // Rule 5 sits at position 5 in the numeric box.
  EXPECT_EQ(rateRule->currentIndex(), 5);
  EXPECT_EQ(dialog.findChild<QComboBox*>("1203")->currentText(), "1");
  EXPECT_EQ(dialog.findChild<QComboBox*>("1104"), nullptr) << "no line beyond the columns";

  // Button "3" clears the dialog's lines only; the view changes on OK.
  dialog.findChild<QPushButton*>("3")->click();
  EXPECT_EQ(view.filterRules.size(), 1u) << "Clear keeps the rules until OK";
  rateRule->setCurrentIndex(10);  // "Is Not Empty" at position 10 is rule 14
  // setCurrentIndex does not emit activated, so the signal is sent by hand to run the dialog's
  // handler.
  emit rateRule->activated(10);
  // This rule takes no value, so the value box is disabled.
  EXPECT_FALSE(dialog.findChild<QComboBox*>("1203")->isEnabled());
  auto* nameRule = dialog.findChild<QComboBox*>("1102");
  nameRule->setCurrentIndex(9);
  emit nameRule->activated(9);
  dialog.findChild<QComboBox*>("1202")->setEditText("ur");
  dialog.accept();
  // The Name rule comes back first here, then the Rate rule.
  ASSERT_EQ(view.filterRules.size(), 2u);
  EXPECT_EQ(view.filterRules[0].column, 1);
  EXPECT_EQ(view.filterRules[0].rule, 9);
  EXPECT_EQ(view.filterRules[0].value.toText(), "ur");
  EXPECT_EQ(view.filterRules[1].rule, 14);
}

TEST(SortDialog, LinesBecomeKeysAndTheTickColumnIsOfferedOutsideLogMode) {
  DPX_TableView view = Currencies();
  view.setSort(1, false);
  DPX_SortTableDlg dialog(nullptr, &view, nullptr);
  auto* first = dialog.findChild<QComboBox*>("1081");
  ASSERT_NE(first, nullptr);
  // Index 0 is no key and index 1 the tick column, so the columns start at 2 and Name is at 3.
  EXPECT_EQ(first->itemText(1), "[SELECTED]");
  EXPECT_EQ(first->currentIndex(), 3);
  // The order box shows index 1 for the key set with false.
  EXPECT_EQ(dialog.findChild<QComboBox*>("1091")->currentIndex(), 1);
  // Clear returns the first line to index 0.
  dialog.findChild<QPushButton*>("3")->click();
  EXPECT_EQ(first->currentIndex(), 0);
  // Item 1 makes the first key the tick column.
  first->setCurrentIndex(1);
  dialog.findChild<QComboBox*>("1082")->setCurrentIndex(4);  // Rate, no order: ascending
  dialog.accept();
  ASSERT_EQ(view.sortRules.size(), 2u);
  EXPECT_EQ(view.sortRules[0].column, DPX_TableView::kCheckColumn);
  EXPECT_EQ(view.sortRules[1].column, 2);
  EXPECT_TRUE(view.sortRules[1].ascending);

  // With the fourth argument true, the dialog offers no tick entry and item 1 is the first column,
  // Code.
  DPX_SortTableDlg log(nullptr, &view, nullptr, true);
  EXPECT_EQ(log.findChild<QComboBox*>("1081")->itemText(1), "Code");
}

}  // namespace
