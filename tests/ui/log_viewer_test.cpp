// The copy-log viewer: reading a log file into rows (and refusing malformed
// records), sorting and filtering the rows shown, the export and the printing
// of what is shown, and opening the viewer from the copy-completed notice.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "platform/framework/text.h"
#include "tests/ui/dialog_driving.h"
#include "tests/ui/worksheet_fixture.h"
#include "ui/grid_list_ctrl.h"
#include "ui/in_place_edit.h"
#include "ui/log_file_dlg.h"
#include "ui/printed_pages.h"
#include "worksheet/worksheet_template_manager.h"

namespace dpx::test {
namespace {

// Six fields separated by '|': a start time, the base and target companies, a copy method (2022
// shows as Replace All) and two more numbers. The end time joins it later from the end-marker
// line.
constexpr const char* kHeader = "2026-12-10 09:00:00|DEMO_BASE|DEMO_TARGET|2022|403|1";

// Builds on WorksheetFixture, which provides context, frame, gui, screenshot and the scripted
// modal driver modals. SetUp takes the first two leaf categories of the worksheet template that
// have a string key. records and expected cells refer to them by index 0 and 1.
class LogViewer : public WorksheetFixture {
 protected:
  void SetUp() override {
    WorksheetFixture::SetUp();
    // Two categories of the template, with the number, path and name it gives.
    for (const auto& node : DPX_WorksheetTemplateManager::getInstance(context()).getTemplate().getNodes()) {
      if (!node.isLeaf() || node.getStringKey().empty()) continue;
      Category c{node.getStringKey(), node.getLeafId(), "", ""};
      // Fills name and path from the category's number, the same source the viewer uses for the
      // first three cells of a row.
      DPX_WorksheetTemplateManager::getInstance(context()).getNodeNameFromID(c.number, c.name, c.path);
      categories.push_back(c);
      if (categories.size() == 2) break;
    }
    // The tests index categories[0] and [1], so anything short of two stops here.
    ASSERT_EQ(categories.size(), 2u);
  }
  void TearDown() override {
    // A viewer the controller still reports is deleted before the fixture's own teardown. Viewers
    // held in a test's unique_ptr are gone by then.
    if (gui().logViewer()) delete gui().logViewer();
    WorksheetFixture::TearDown();
    // The folder goes last, once no viewer can still be reading its files.
    std::filesystem::remove_all(dir);
  }

  // A log file in UTF-16 LE with a byte-order mark, lines ended by CR LF.
  std::string writeLog(const std::string& name, const std::vector<std::string>& lines) {
    std::filesystem::create_directories(dir);
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    const auto path = (dir / name).string();
    // FF FE is the UTF-16 little-endian byte-order mark. The text is converted after the CR LF
    // endings are added, so the endings are UTF-16 too.
    std::ofstream(path, std::ios::binary) << "\xFF\xFE" << Utf8ToUtf16LEBytes(text);
    return path;
  }
  // A record of category `c` with the nine fields.
  std::string record(int c, const std::string& action, const std::string& result, const std::string& code,
                     const std::string& description = "Desc") {
    // The fields are key, action, result, base code, base description, target code, target
    // description, "Former", and an empty tenth field after the trailing '|'. Anything appended
    // lands in that last field, which the viewer shows as Error. Appending "|extra" makes eleven.
    return categories[static_cast<size_t>(c)].key + "|" + action + "|" + result + "|" + code + "|" + description +
           "|" + code + "|" + description + "|Former|";
  }
  // A viewer on the file, owned by the test.
  std::unique_ptr<DPX_LogFileDlg> viewer(const std::string& path, int mode = 2) {
    // Mode 2 opens the viewer titled "Copy Configuration Log"; mode 1 is the one the
    // copy-completed notice opens.
    auto v = std::make_unique<DPX_LogFileDlg>(context(), mode, path, frame());
    // Without this, closing the viewer would delete an object the returned unique_ptr still owns.
    v->setAttribute(Qt::WA_DeleteOnClose, false);
    return v;
  }
  static QString shown(DPX_LogFileDlg* v, int row, int column) {
    // Reads through the model, so the value is what the viewer shows after sorting and filtering.
    return v->model()->data(v->model()->index(row, column), Qt::DisplayRole).toString();
  }

  // The filter dialog's answer: only the rows whose Result is "Failed".
  static void KeepFailedRows(QWidget* w) {
    EXPECT_EQ(w->objectName(), "DPX_FilterTableDlg");
    // The rule is picked by its item data, the same 1 that addFilterRule takes as its second
    // argument below, with "Failed" as the value to compare.
    auto* rule = w->findChild<QComboBox*>("1105");  // the line of column 4, Result
    rule->setCurrentIndex(rule->findData(1));
    w->findChild<QComboBox*>("1205")->setEditText("Failed");
    // Button "1" confirms the dialog and applies the rule.
    ClickButton(w, "1");
  }

  struct Category {
    std::string key, number, name, path;
  };
  std::vector<Category> categories;
  // The process id keeps runs of the suite that overlap from sharing a folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("dpx-log-viewer-" + std::to_string(getpid()));
};

// Records are counted from the line after the header. A malformed line stops the reading there, so
// later good lines are lost, and one message box names it. An empty category is refused on a
// succeeded line, but accepted on the copy's own failed line, result 403.
TEST_F(LogViewer, ReadsRecordsAndRefusesMalformedLines) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // after the header
    bool endMarker;
    int rows;
    std::string message;  // empty: no message box
  };
  const std::string path = (dir / "case.txt").string();
  const std::vector<Case> cases = {
      {"ten fields accepted, empty line skipped",
       {record(0, "212", "402", "A1"), "", record(1, "213", "403", "B1") + "|extra"}, true, 2, ""},
      {"eight fields", {record(0, "212", "402", "A1"), "K|212|402|a|b|c|d|e", record(1, "212", "402", "B2")}, true,
       1, "Wrong format in the line 2 of the log file - \n'K|212|402|a|b|c|d|e'"},
      {"separator first", {"|212|402|a|b|c|d|e|f"}, true, 0,
       "Invalid value in the log file - '" + path +
           "' \nLine 1: '|212|402|a|b|c|d|e|f'\nColumn 1:  is not a valid 'Category No."},
      // A copy that stopped before its first category says why in a failed
      // line of its own, without a category.
      {"the copy's own failed line", {record(0, "212", "402", "A1"), "|212|403||||||the target is locked"}, true, 2,
       ""},
      {"unknown action", {record(0, "212", "402", "A1"), record(0, "999", "402", "A2")}, true, 1,
       "Invalid value in the log file - '" + path + "' \nLine 2: '" + record(0, "999", "402", "A2") +
           "'\nColumn 2: 999 is not a valid 'Trans. Type"},
      {"result as text", {record(0, "212", "Failed", "A1")}, true, 0,
       "Invalid value in the log file - '" + path + "' \nLine 1: '" + record(0, "212", "Failed", "A1") +
           "'\nColumn 3: Failed is not a valid 'Result"},
      {"no end marker", {record(0, "212", "402", "A1"), record(1, "404", "10024", "B1")}, false, 2, ""},
  };
  // Each case writes the header, its lines and an optional end marker to the same file, then opens
  // a fresh viewer on it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines{kHeader};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    // The end marker carries the end time after it and never becomes a row.
    if (c.endMarker) lines.push_back("<DPX_LOG_END>2026-12-10 09:05:00");
    writeLog("case.txt", lines);
    // Taken before the viewer is built, so only that viewer's message boxes are counted.
    const size_t seen = modals.seen.size();
    auto v = viewer(path);
    EXPECT_EQ(v->model()->rowCount(), c.rows);
    EXPECT_EQ(v->view().rowCount(), c.rows);
    if (c.message.empty()) {
      EXPECT_EQ(modals.seen.size(), seen);
    } else {
      ASSERT_EQ(modals.seen.size(), seen + 1);
      EXPECT_EQ(modals.seen.back().text, c.message);
    }
    // headerLine is the first line as read, whatever happened after it.
    EXPECT_EQ(v->headerLine(), kHeader);
    // The end time joins the header only when reading reached the marker.
    const bool ended = c.endMarker && c.message.empty();
    EXPECT_EQ(v->header(), ended ? std::string(kHeader) + "|2026-12-10 09:05:00" : std::string(kHeader));
  }
}

// Action 404 reads "Deleted" and result 403 "Failed". The category key is replaced by the
// template's number, path and name. An empty Error shows as one blank. Non-ASCII text survives the
// UTF-16 round trip.
TEST_F(LogViewer, ARowHoldsElevenCellsTranslated) {
  const auto path = writeLog("one.txt", {kHeader, record(1, "404", "403", "C9", "Ünïcødé 日本"), "<DPX_LOG_END>x"});
  auto v = viewer(path);
  ASSERT_EQ(v->model()->rowCount(), 1);
  ASSERT_EQ(v->model()->columnCount(), DPX_LogFileDlg::kColumns);
  const auto& c = categories[1];
  const std::vector<std::string> expected{c.number, c.path, c.name, "Deleted", "Failed", "C9",
                                          "Ünïcødé 日本", "C9", "Ünïcødé 日本", "Former", " "};
  for (int col = 0; col < DPX_LogFileDlg::kColumns; ++col)
    EXPECT_EQ(shown(v.get(), 0, col).toStdString(), expected[static_cast<size_t>(col)]) << col;
  EXPECT_EQ(v->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Category No.");
  EXPECT_EQ(v->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Category Path");
  EXPECT_EQ(v->model()->headerData(10, Qt::Horizontal, Qt::DisplayRole).toString(), "Error");
  EXPECT_EQ(v->windowTitle().toStdString(), "Copy Configuration Log - '" + path + "'");
}

TEST_F(LogViewer, EmptyFileAndUnopenableFile) {
  const auto empty = writeLog("empty.txt", {});
  // Truncating after writeLog leaves zero bytes, not even the byte-order mark. Such a file opens
  // with no rows and no message box.
  std::ofstream(empty, std::ios::binary | std::ios::trunc).close();
  const size_t seen = modals.seen.size();
  auto v = viewer(empty);
  EXPECT_EQ(v->model()->rowCount(), 0);
  EXPECT_EQ(modals.seen.size(), seen);

  // A file that does not exist gives exactly one "Could not open file" box.
  auto missing = viewer((dir / "missing.txt").string());
  EXPECT_EQ(missing->model()->rowCount(), 0);
  ASSERT_EQ(modals.seen.size(), seen + 1);
  EXPECT_EQ(modals.seen.back().text, "Could not open file '" + (dir / "missing.txt").string() + "'");

  // A FIFO picked as the log is refused at once, not waited on.
  const auto fifo = dir / "fifo.txt";
  // Opening a FIFO for reading blocks until a writer appears. The viewer instead refuses it with
  // the same message as a missing file.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  auto waiting = viewer(fifo.string());
  EXPECT_EQ(waiting->model()->rowCount(), 0);
  ASSERT_EQ(modals.seen.size(), seen + 2);
  EXPECT_EQ(modals.seen.back().text, "Could not open file '" + fifo.string() + "'");
}

TEST_F(LogViewer, EveryLineOfALargeLogIsShown) {
  std::vector<std::string> lines{kHeader};
  // Alternates the two categories over 50001 records; the code of the last row shows that none
  // were dropped.
  for (int i = 0; i < 50001; ++i) lines.push_back(record(i % 2, "212", "402", "R" + std::to_string(i)));
  auto v = viewer(writeLog("large.txt", lines));
  EXPECT_EQ(v->model()->rowCount(), 50001);
  EXPECT_EQ(shown(v.get(), 50000, 5), "R50000");
}

TEST_F(LogViewer, HeaderClicksSortAndTheExportHoldsTheRowsShown) {
  const auto path = writeLog("export.txt", {kHeader, record(0, "212", "402", "B", "Ünïcødé 日本"),
                                            record(1, "213", "403", "X"), record(0, "212", "402", "A"),
                                            record(1, "212", "402", "C"), "<DPX_LOG_END>end"});
  auto v = viewer(path);
  auto* header = v->grid()->horizontalHeader();
  // The first click on column 5, Base Code, sorts ascending, so "A" leads. The second reverses the
  // order, so "X" leads.
  header->sectionClicked(5);
  EXPECT_EQ(shown(v.get(), 0, 5), "A");
  header->sectionClicked(5);  // the same column again: the other way round
  EXPECT_EQ(shown(v.get(), 0, 5), "X");
  // Keeps the rows whose Result column matches "Succeeded", which drops the one record with result
  // 403.
  v->view().addFilterRule(4, 1, "Succeeded", "");
  v->ApplyFilterRules();
  ASSERT_EQ(v->model()->rowCount(), 3);
  // The controller reports only on its own viewer, and this one is not it.
  EXPECT_TRUE(gui().updateLogFilterCheck() == false) << "not the log viewer of the controller";

  // The export writes only the rows shown, in the shown order: C, B, A after the descending sort
  // and the filter.
  const auto out = (dir / "export.xls").string();
  ASSERT_TRUE(v->exportToExcel(out));
  std::ifstream in(out, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // Each exported row starts with "#" and ends with a tab and CR LF after the blank Error cell.
  const auto row = [&](int c, const std::string& code, const std::string& description) {
    const auto& cat = categories[static_cast<size_t>(c)];
    return "#" + cat.number + "\t" + cat.path + "\t" + cat.name + "\tAdded\tSucceeded\t" + code + "\t" + description +
           "\t" + code + "\t" + description + "\tFormer\t \t\r\n";
  };
  // EF BB BF is the UTF-8 byte-order mark. The heading line has the same trailing tab as the rows.
  const std::string expected =
      "\xEF\xBB\xBF"
      "Category No.\tCategory Path\tCategory\tTrans. Type\tResult\tBase Code\tBase Desc.\tTarget Code\t"
      "Target Desc.\tTarget Former Desc.\tError\t\r\n" +
      row(1, "C", "Desc") + row(0, "B", "Ünïcødé 日本") + row(0, "A", "Desc");
  EXPECT_EQ(bytes, expected);

  // Removing the filter brings back all four rows.
  v->UnApplyFilterRules();
  EXPECT_EQ(v->model()->rowCount(), 4);
}

// The stop line of a copy: why it stopped, longer than any column.
constexpr const char* kStopReason =
    "The target company 'DEMO_TARGET' cannot be written (The company database DEMO_TARGET is locked by another "
    "connection); the copy stopped here";

// Columns 0, 4, 5 and 7 (number, result and both codes) show their heading and every cell uncut.
// The header spans the viewport exactly, so there is no horizontal scroll. Error, the last column,
// is at least as wide as its heading's hint.
TEST_F(LogViewer, ColumnsOpenSizedToWhatTheyHoldWithTheErrorColumnInView) {
  // Codes longer than a 14.8th of the grid, every result the copy writes,
  // and the stop line with its reason in the Error column.
  const auto path = writeLog("whole.txt", {kHeader, record(0, "212", "402", "ITEM-000000000042-BLUE"),
                                           record(1, "213", "403", "PARTNER-C0000000000017"),
                                           record(0, "404", "10024", "A"), record(1, "212", "403", "") + kStopReason,
                                           "<DPX_LOG_END>2026-12-10 09:05:00"});
  auto v = viewer(path);
  v->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(v.get()));
  const QRect screen = v->screen()->availableGeometry();
  EXPECT_LE(v->width(), screen.width()) << "the viewer opens within the screen";
  EXPECT_LE(v->height(), screen.height());
  auto* grid = v->findChild<CGridListCtrl*>("1048");
  ASSERT_NE(grid, nullptr);
  QHeaderView* header = grid->horizontalHeader();
  const QFontMetrics metrics(grid->font());
  // The cell text loses a focus-frame margin plus one pixel on each side. If PM_FocusFrameHMargin
  // is 2, margins is 2 * (2 + 1) = 6.
  const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
  const auto wholeIn = [&](int column, const QString& text) {
    // elidedText returns the text unchanged exactly when it fits, so equality means no ellipsis.
    return metrics.elidedText(text, Qt::ElideRight, grid->columnWidth(column) - margins) == text;
  };
  const auto checkColumns = [&](const char* size) {
    SCOPED_TRACE(size);
    // Number, result and codes whole, headings and cells.
    for (int column : {0, 4, 5, 7}) {
      EXPECT_TRUE(wholeIn(column, v->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()))
          << "heading of column " << column;
      for (int row = 0; row < v->model()->rowCount(); ++row)
        EXPECT_TRUE(wholeIn(column, shown(v.get(), row, column))) << "row " << row << ", column " << column;
    }
    // The Error column is the last and ends at the grid's right edge: the
    // grid does not scroll, and the column shows at least its heading.
    EXPECT_EQ(header->length(), grid->viewport()->width());
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(grid->columnWidth(10), header->sectionSizeHint(10));
  };
  checkColumns("as opened");
  // On a wider screen (1400 pixels) the Error column takes a third of the grid.
  v->resize(1400, 500);
  // Runs the layout the resize queued before any column is measured.
  QApplication::processEvents();
  checkColumns("1400 wide");
  // At 1400 pixels the Error column gets at least a third of the viewport.
  EXPECT_GE(grid->columnWidth(10), grid->viewport()->width() / 3);
  // Checks the horizontal part of the Result heading's alignment only.
  const auto heading = Qt::Alignment(v->model()->headerData(4, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
  EXPECT_EQ(heading & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

  // The reason the column cuts is whole in the cell's tooltip.
  const QRect stopCell = grid->visualRect(v->model()->index(3, 10));
  // Hidden first, so an earlier tooltip cannot be what text() returns.
  QToolTip::hideText();
  // A tooltip help event at the centre of row 3, column 10, the stop line's Error cell, with its
  // global position mapped from the viewport.
  QHelpEvent help(QEvent::ToolTip, stopCell.center(), grid->viewport()->mapToGlobal(stopCell.center()));
  QApplication::sendEvent(grid->viewport(), &help);
  // The cut reason comes back whole, formatted as CInPlaceEdit::TooltipText formats it.
  EXPECT_EQ(QToolTip::text(), CInPlaceEdit::TooltipText(kStopReason));
  QToolTip::hideText();
  EXPECT_TRUE(v->grab().save(QString::fromStdString(screenshot("log-viewer-error-readable.png").string())));
}

// The notice's button 1050 opens the controller's viewer in mode 1, visible and not modal, titled
// "Approve Target Company Updates", with Cancel hidden. Action 2022 reads "Replace All". Command
// 32803 toggles the filter: on through the dialog, off on the second trigger.
TEST_F(LogViewer, TheCompletedNoticeOpensTheCopyLogAndTheContextMenuFilters) {
  const auto path = writeLog("copy.txt", {kHeader, record(0, "212", "402", "A"), record(1, "213", "403", "B"),
                                          record(0, "2022", "402", "C"), "<DPX_LOG_END>2026-12-10 09:05:00"});
  // The notice opens the log file set in the context.
  context()->setLogFile(path);
  modals.script.push_back([&](QWidget* w) { ClickButton(w, "1050"); });
  EXPECT_EQ(gui().showCopyCompletedForm(), S_OK);
  DPX_LogFileDlg* v = gui().logViewer();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->objectName(), "DPX_LogFileDlg");
  EXPECT_EQ(v->mode(), 1);
  EXPECT_TRUE(v->isVisible());
  EXPECT_FALSE(v->isModal());
  EXPECT_EQ(v->windowTitle(), "Approve Target Company Updates");
  EXPECT_EQ(v->model()->rowCount(), 3);
  EXPECT_EQ(shown(v, 2, 3), "Replace All");
  EXPECT_EQ(v->findChild<QAbstractButton*>("1075")->text(), "Save as Excel...");
  EXPECT_FALSE(v->findChild<QAbstractButton*>("2")->isVisible());
  // Lets pending paints finish before the window is grabbed.
  QTest::qWait(30);
  EXPECT_TRUE(v->grab().save(QString::fromStdString(screenshot("log-viewer.png").string())));

  // Filter Table... with a rule set in its dialog; a second time removes it.
  modals.script.push_back(KeepFailedRows);
  // With no filter applied, 32803 opens the filter dialog, answered by KeepFailedRows; one row
  // with result 403 remains.
  frame()->command(32803)->trigger();
  EXPECT_EQ(v->model()->rowCount(), 1);
  EXPECT_TRUE(gui().updateLogFilterCheck());
  // With a filter applied, the same command removes it without a dialog, and the check clears.
  frame()->command(32803)->trigger();
  EXPECT_EQ(v->model()->rowCount(), 3);
  EXPECT_FALSE(gui().updateLogFilterCheck());

  // OK closes the window, which deletes itself.
  ClickButton(v, "1");
  // Closing posts a deferred delete. Flushing it runs the deletion, after which the controller
  // reports no viewer.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(gui().logViewer(), nullptr);
}

// Errors far longer than the screen is wide: the Filter Table dialog still
// lies within the screen with Filter and Cancel on it, its value lists are
// as wide as a short value, and an open list cuts a long error with an
// ellipsis.
TEST_F(LogViewer, TheFilterDialogFitsTheScreenWhateverTheErrorsHold) {
  // Six errors are padded past 400 characters by repeating one sentence, then end with their own
  // number, so each is distinct. The longest is kept to find its list entry.
  std::vector<std::string> lines{kHeader};
  std::string longest;
  for (int i = 0; i < 6; ++i) {
    std::string error = "Error " + std::to_string(i) + ": ";
    while (error.size() < 400) error += "the host refused the record for a reason it spells out at length; ";
    error += "end " + std::to_string(i);
    if (error.size() > longest.size()) longest = error;
    // The error is appended to the empty last field, so it shows in the Error column.
    lines.push_back(record(i % 2, "212", "403", "R" + std::to_string(i)) + error);
  }
  lines.push_back("<DPX_LOG_END>2026-12-10 09:05:00");
  auto v = viewer(writeLog("long-errors.txt", lines));
  v->show();
  // 32803 acts on the viewer the controller knows. It is cleared again at the end so that TearDown
  // does not delete the viewer v owns.
  gui().setLogViewer(v.get());
  bool checked = false;
  modals.script.push_back([&](QWidget* w) {
    // However the checks end, the dialog is closed.
    const auto cancel = qScopeGuard([w] { ClickButton(w, "2"); });
    // The guard set up just above clicks Cancel ("2") however the lambda ends, including an ASSERT
    // returning early, so the modal dialog never stays open.
    ASSERT_EQ(w->objectName(), "DPX_FilterTableDlg");
    const QRect screen = w->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(w->frameGeometry()))
        << w->frameGeometry().width() << "x" << w->frameGeometry().height() << " on " << screen.width() << "x"
        << screen.height();
    for (const char* id : {"1", "2"}) {
      auto* button = w->findChild<QAbstractButton*>(id);
      ASSERT_NE(button, nullptr) << id;
      EXPECT_TRUE(button->isVisible()) << id;
      EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()))) << "button " << id;
    }
    auto* errors = w->findChild<QComboBox*>("1211");  // the line of column 10, Error
    ASSERT_NE(errors, nullptr);
    // The value list is narrower than half the screen, although its entries are far wider.
    EXPECT_LT(errors->width(), screen.width() / 2);
    EXPECT_TRUE(w->grab().save(QString::fromStdString(screenshot("filter-dialog-within-screen.png").string())));
    // Enabled explicitly so that showPopup opens the list.
    errors->setEnabled(true);
    errors->showPopup();
    QWidget* popup = errors->view()->window();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_LE(popup->width(), screen.width());
    // findText compares whole entries, so only the full longest error matches.
    const int item = errors->findText(QString::fromStdString(longest));
    ASSERT_GT(item, 0);
    const QRect shown = errors->view()->visualRect(errors->model()->index(item, 0));
    // The entry's cell is narrower than the text's full advance, so the open list cuts it and does
    // not widen to fit.
    EXPECT_LT(shown.width(), errors->view()->fontMetrics().horizontalAdvance(QString::fromStdString(longest)))
        << "the entry is cut";
    // The whole error stays reachable through the entry's tooltip role.
    EXPECT_EQ(errors->itemData(item, Qt::ToolTipRole).toString().toStdString(), longest);
    EXPECT_TRUE(ShotWithPopup(w, popup).save(QString::fromStdString(screenshot("filter-dialog-long-errors-cut.png").string())));
    errors->hidePopup();
    checked = true;
  });
  // checked confirms the scripted lambda ran, which is only the case if 32803 opened the dialog.
  frame()->command(32803)->trigger();
  EXPECT_TRUE(checked) << "no Filter Table dialog";
  gui().setLogViewer(nullptr);
}

TEST_F(LogViewer, SaveAsExcelAddsTheExtensionToANameTypedWithoutIt) {
  auto v = viewer(writeLog("typed.txt", {kHeader, record(0, "212", "402", "A"), "<DPX_LOG_END>end"}));
  // ChooseFile answers the save dialog with a name that has no extension.
  modals.script.push_back(ChooseFile((dir / "typed name").string()));
  v->OnBnClickedSaveAsExcel();
  // ".xls" is added, and nothing is written under the bare name.
  EXPECT_TRUE(std::filesystem::exists(dir / "typed name.xls"));
  EXPECT_FALSE(std::filesystem::exists(dir / "typed name"));
}

TEST_F(LogViewer, OpenLogFileShowsTheChosenFile) {
  const auto path = writeLog("chosen.txt", {kHeader, record(0, "212", "402", "A"), "<DPX_LOG_END>end"});
  // Command 508's file dialog gets this path; the controller then opens a mode-2 viewer on it.
  modals.script.push_back(ChooseFile(path));
  frame()->command(508)->trigger();
  DPX_LogFileDlg* v = gui().logViewer();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->mode(), 2);
  EXPECT_EQ(v->path(), path);
  EXPECT_EQ(v->model()->rowCount(), 1);

  // Cancelled: no new viewer.
  frame()->command(508)->trigger();
  // Without a chosen file the controller keeps its old viewer and opens none.
  EXPECT_EQ(gui().logViewer(), v);
}

TEST_F(LogViewer, TheContextMenuFiltersTheViewerItIsShownIn) {
  const auto path = writeLog("two.txt", {kHeader, record(0, "212", "402", "A"), record(1, "213", "403", "B"),
                                         "<DPX_LOG_END>end"});
  // Two answers queued for the two file dialogs; both open the same file.
  modals.script = {ChooseFile(path), ChooseFile(path)};
  frame()->command(508)->trigger();
  QPointer<DPX_LogFileDlg> older = gui().logViewer();
  frame()->command(508)->trigger();
  QPointer<DPX_LogFileDlg> newer = gui().logViewer();
  ASSERT_TRUE(older && newer && older != newer);

  // The older viewer's context menu, closed again, then its Filter Table...
  QTimer::singleShot(50, [] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) menu->close();
  });
  // A context menu sent to the older viewer's grid makes it the viewer 32803 acts on. The timer
  // queued above closes the menu, so the test continues even if the menu runs its own event loop.
  QWidget* viewport = older->grid()->viewport();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), viewport->mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(viewport, &event);
  modals.script.push_back(KeepFailedRows);
  // Only older is filtered to its single 403 row; newer keeps both rows.
  frame()->command(32803)->trigger();
  EXPECT_EQ(older->model()->rowCount(), 1);
  EXPECT_EQ(newer->model()->rowCount(), 2);
  // newer is deleted here, and QPointer makes older's checks safe should it be deleted elsewhere.
  delete newer.data();
}

TEST_F(LogViewer, ResizingKeepsTheGridsMarginsAndTheButtonsInTheBottomCorners) {
  const auto path = writeLog("resize.txt", {kHeader, record(0, "212", "402", "A"), "<DPX_LOG_END>end"});
  auto v = viewer(path);
  // Never hidden again; destroying it while shown is part of what runs.
  v->show();  // and destroyed while it is shown
  auto* grid = v->grid();
  const auto button = [&](const char* id) { return v->findChild<QAbstractButton*>(id)->geometry(); };
  // What the window shows at its first size.
  const QRect g = grid->geometry();
  // right and below are measured from QRect::right() and bottom(), which are one less than left +
  // width and top + height. The checks after each resize use the same form, so the one-pixel
  // offset cancels out.
  const int left = g.left(), top = g.top(), right = v->width() - g.right(), below = v->height() - g.bottom();
  const int bottom = v->height() - button("1").bottom();
  const int okWidth = button("1").width();
  EXPECT_EQ(button("1").left(), left);
  EXPECT_GT(below, bottom) << "the buttons stand below the grid";
  // The columns fill the grid at first; a width the user sets stays through
  // a refill of the grid.
  EXPECT_EQ(grid->horizontalHeader()->length(), grid->viewport()->width());
  std::vector<int> widths;
  for (int c = 0; c < DPX_LogFileDlg::kColumns; ++c) widths.push_back(grid->columnWidth(c));
  // A width set by hand must survive a filter being applied and removed, both of which refill the
  // grid.
  grid->setColumnWidth(4, 150);  // the user widens a column
  widths[4] = 150;
  v->view().addFilterRule(4, 1, "Failed", "");
  v->ApplyFilterRules();
  v->UnApplyFilterRules();
  for (int c = 0; c < DPX_LogFileDlg::kColumns; ++c)
    EXPECT_EQ(grid->columnWidth(c), widths[static_cast<size_t>(c)]) << c;

  // 100 by 100 is below the minimum, so the size grows to it. expandedTo gives the size expected
  // for every request, small or not.
  for (const QSize asked : {QSize(1300, 700), QSize(620, 260), QSize(100, 100), QSize(900, 420)}) {
    SCOPED_TRACE(asked.width());
    v->resize(asked);
    const QSize size = v->size();
    EXPECT_GE(size.width(), 450);
    EXPECT_GE(size.height(), 200);
    EXPECT_EQ(size, asked.expandedTo(v->minimumSize()));
    const QRect r = grid->geometry();
    EXPECT_EQ(r.left(), left);
    EXPECT_EQ(r.top(), top);
    EXPECT_EQ(size.width() - r.right(), right);
    EXPECT_EQ(size.height() - r.bottom(), below);
    // OK at the bottom left; 1075, 1074 and 1047 from left to right at the
    // bottom right, whole, and clear of OK and the hidden Cancel.
    EXPECT_EQ(button("1").topLeft(), QPoint(left, size.height() - bottom - button("1").height() + 1));
    // QRect::bottom() is top + height - 1, hence the + 1 above when finding OK's top from its
    // bottom gap.
    const QRect save = button("1075"), print = button("1074"), info = button("1047");
    for (const QRect& b : {save, print, info}) EXPECT_EQ(b.bottom(), button("1").bottom());
    EXPECT_EQ(size.width() - info.right(), right);
    EXPECT_LT(save.right(), print.left());
    EXPECT_LT(print.right(), info.left());
    // Save starts at least two OK widths from the grid's left edge, which keeps it clear of OK and
    // of the hidden Cancel.
    EXPECT_GE(save.left(), left + 2 * okWidth);
    // The user's widths stay; the Error column follows the window.
    EXPECT_EQ(grid->columnWidth(4), 150);
    // The columns are required to fill the grid only at 1300 wide.
    if (asked.width() >= 1300) {
      EXPECT_EQ(grid->horizontalHeader()->length(), grid->viewport()->width());
    }
  }
  // The program's icon at the title bar's and the task switcher's size.
  const QList<QSize> sizes = v->windowIcon().availableSizes();
  // The window icon offers both 16 and 32 pixel sizes.
  EXPECT_TRUE(sizes.contains(QSize(16, 16)));
  EXPECT_TRUE(sizes.contains(QSize(32, 32)));
}

// Each character 10 units wide (a surrogate pair is one character), pages 100
// units wide, lines 10 high.
TEST(PrintedPages, WrapsLinesToThePageWidthAndCountsThePages) {
  // A page holds pageHeight / 10 lines, rounded down but at least one. With 39 that is 3, so 7
  // lines take 3 pages; with 5 it is 1. No lines gives no pages.
  struct Case {
    const char* name;
    QStringList text;
    int pageHeight;
    QStringList lines;
    int pages;
  };
  // One code point outside the BMP, two UTF-16 units, so twelve of them are 24 units but 120 wide.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  // The TAB case: "abc\tdefg\thij" expands to 19 characters, 190 wide. The last blank within 100
  // breaks after "abc", and the rest breaks after "defg": 4 lines, 2 pages of 3.
  const std::vector<Case> cases = {
      {"empty", {}, 30, {}, 0},
      {"exact fit", {"abcdefghij"}, 30, {"abcdefghij"}, 1},
      {"one over, no blank", {"abcdefghijk"}, 30, {"abcdefghij", "k"}, 1},
      {"overlong without blanks", {QString(25, 'x')}, 30, {QString(10, 'x'), QString(10, 'x'), QString(5, 'x')}, 1},
      {"breaks after the last blank that fits", {"hello world again"}, 30, {"hello", "world", "again"}, 1},
      {"a blank right after what fits", {"abcdefghij   klm"}, 30, {"abcdefghij", "klm"}, 1},
      {"TABs to the next stop of eight", {"a\tb", "abc\tdefg\thij"}, 30, {"a       b", "abc", "defg", "hij"}, 2},
      {"empty lines and leading blanks stay", {"", "  ab", ""}, 30, {"", "  ab", ""}, 1},
      {"leading blanks are no break", {"   " + QString(12, 'x')}, 30, {"   " + QString(7, 'x'), QString(5, 'x')}, 1},
      {"pages filled exactly", {"1", "2", "3", "4", "5", "6"}, 30, {"1", "2", "3", "4", "5", "6"}, 2},
      {"a part page rounds up", {"1", "2", "3", "4", "5", "6", "7"}, 39, {"1", "2", "3", "4", "5", "6", "7"}, 3},
      {"a page lower than a line holds one", {"1", "2"}, 5, {"1", "2"}, 2},
      {"surrogate pairs stay whole", {QString(emoji).repeated(12)}, 30,
       {emoji.repeated(10), emoji.repeated(2)}, 1},
  };
  // toUcs4 counts code points, not UTF-16 units, so a surrogate pair measures 10.
  const auto width = [](const QString& s) { return static_cast<int>(s.toUcs4().size()) * 10; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The arguments are the text, the width measure, page width 100, the case's page height, and
    // line height 10.
    const DPX_PrintedPages printed = DPX_PrintedPages::wrap(c.text, width, 100, c.pageHeight, 10);
    EXPECT_EQ(printed.lines, c.lines) << printed.lines.join("|").toStdString();
    EXPECT_EQ(printed.pages, c.pages);
    for (const auto& line : printed.lines) EXPECT_LE(width(line), 100) << line.toStdString();
    // Only the blanks at a break are dropped.
    const auto ink = [](const QStringList& lines) { return lines.join("").remove(' ').remove('\t'); };
    // Spaces and TABs are removed on both sides, so dropped break blanks and TAB expansion do not
    // count. Any other character lost or added fails.
    EXPECT_EQ(ink(printed.lines), ink(c.text));
    // The pages hold every line once, in order.
    QStringList paged;
    // Each page's lines in turn, joined together, must give back lines exactly.
    for (int page = 0; page < printed.pages; ++page) paged += printed.linesOfPage(page);
    EXPECT_EQ(paged, printed.lines);
  }
}

// A viewer that tells what its print jobs did.
class PrintingViewer : public DPX_LogFileDlg {
 public:
  using DPX_LogFileDlg::DPX_LogFileDlg;
  using DPX_LogFileDlg::printed;
  // Counts of begin calls, pages, lines printed and end calls, read after a print.
  int begun = 0, pagesPrinted = 0, linesPrinted = 0, ended = 0;

 protected:
  // Counts, then defers to the viewer's own code, so the job prints as it normally would.
  bool OnBeginPrinting(QPainter& painter, QPrinter& printer) override {
    ++begun;
    return DPX_LogFileDlg::OnBeginPrinting(painter, printer);
  }
  // Pages must arrive in order from 0. Each page's lines come from printed(), so the sum can be
  // compared with printed().lines.
  bool OnPrint(QPainter& painter, int page) override {
    EXPECT_EQ(page, pagesPrinted);
    ++pagesPrinted;
    linesPrinted += static_cast<int>(printed().linesOfPage(page).size());
    return DPX_LogFileDlg::OnPrint(painter, page);
  }
  void OnEndPrinting() override { ++ended; }
};

// The number of page objects of a PDF file (the page tree is "/Pages").
int PdfPageCount(const std::filesystem::path& pdf) {
  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  int pages = 0;
  // The search resumes one past each hit, so no occurrence is skipped.
  for (size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
    pages += bytes.compare(at, 12, "/Type /Pages") != 0;
  return pages;
}

TEST_F(LogViewer, PrintsTheRowsShownOnTheComputedNumberOfPages) {
  std::vector<std::string> lines{kHeader};
  // Descriptions wider than a page, and more rows than a page holds.
  const std::string wide = "A description " + std::string(20, 'w') + " of many words to wrap " + std::string(200, 'z');
  // Every third record (i % 3 == 0) fails with 403; the other 100 succeed and pass the filter.
  for (int i = 0; i < 150; ++i)
    lines.push_back(record(i % 2, "212", i % 3 ? "402" : "403", "R" + std::to_string(i), wide));
  lines.push_back("<DPX_LOG_END>2026-12-10 09:05:00");
  const auto path = writeLog("print.txt", lines);
  PrintingViewer v(context(), 2, path, frame());
  v.setAttribute(Qt::WA_DeleteOnClose, false);
  v.view().addFilterRule(4, 1, "Succeeded", "");
  v.ApplyFilterRules();
  // Two clicks sort column 5 descending as text. "R98" is the highest succeeded code, since '9'
  // beats '1' in "R149", and R99 failed.
  v.OnHeaderClick(5);
  v.OnHeaderClick(5);
  ASSERT_EQ(v.model()->rowCount(), 100);

  // The headings and the rows shown, in the order shown, without the "#".
  const QStringList text = v.printedText();
  // One heading line plus the 100 rows shown.
  ASSERT_EQ(text.size(), 101);
  EXPECT_TRUE(text[0].startsWith("Category No.\tCategory Path\t"));
  EXPECT_TRUE(text[0].endsWith("Error\t"));
  // Row 98 is even, so it belongs to category 0.
  const auto& c = categories[0];  // row 98, the highest code shown
  EXPECT_EQ(text[1].toStdString(), c.number + "\t" + c.path + "\t" + c.name + "\tAdded\tSucceeded\tR98\t" + wide +
                                       "\tR98\t" + wide + "\tFormer\t \t");

  const auto pdf = dir / "log.pdf";
  // Printing to a PDF file makes the page count checkable in the file itself.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  ASSERT_TRUE(v.printTo(printer));
  EXPECT_EQ(printer.docName().toStdString(), "Copy Configuration Log - '" + path + "'");
  EXPECT_EQ(v.begun, 1);
  EXPECT_EQ(v.ended, 1);
  // Each row's wide description wraps, so there are more printed lines than text entries.
  EXPECT_GT(v.printed().lines.size(), text.size()) << "the wide rows wrap";
  EXPECT_GT(v.printed().pages, 1);
  EXPECT_EQ(v.pagesPrinted, v.printed().pages);
  EXPECT_EQ(v.linesPrinted, v.printed().lines.size());
  // The PDF holds as many pages as wrap computed and OnPrint was called for.
  EXPECT_EQ(PdfPageCount(pdf), v.printed().pages);
}

// In mode 1, Print (1074) is enabled and reads "Print Log". A rejected print dialog never reaches
// OnBeginPrinting. An accepted job that cannot be printed ends in one of two messages, and no file
// is created.
TEST_F(LogViewer, ACancelledPrintPrintsNothingAndARefusedOneSaysSo) {
  const auto path = writeLog("cancel.txt", {kHeader, record(0, "212", "402", "A"), "<DPX_LOG_END>end"});
  PrintingViewer v(context(), 1, path, frame());
  v.setAttribute(Qt::WA_DeleteOnClose, false);
  // Located by the object name "1074", as the other buttons are.
  auto* print = v.findChild<QAbstractButton*>("1074");
  ASSERT_NE(print, nullptr);
  EXPECT_TRUE(print->isEnabled());
  EXPECT_EQ(print->text(), "Print Log");
  const size_t seen = modals.seen.size();
  // All pages, with no page range, selection or file to choose; cancelled.
  modals.script.push_back([](QWidget* w) {
    // Checks that the dialog offers all pages and none of the four options below, then rejects it.
    auto* dialog = qobject_cast<QPrintDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->printRange(), QAbstractPrintDialog::AllPages);
    for (const auto option : {QAbstractPrintDialog::PrintToFile, QAbstractPrintDialog::PrintPageRange,
                              QAbstractPrintDialog::PrintSelection, QAbstractPrintDialog::PrintCurrentPage})
      EXPECT_FALSE(dialog->testOption(option)) << option;
    dialog->reject();
  });
  print->click();
  ASSERT_EQ(modals.seen.size(), seen + 1);
  EXPECT_EQ(modals.seen.back().objectName, "QPrintDialog");
  // After a cancelled dialog, neither OnBeginPrinting nor OnEndPrinting ran.
  EXPECT_EQ(v.begun, 0);
  EXPECT_EQ(v.ended, 0);

  // A job that no printer takes (none set up, or a file in a folder that is
  // not there) ends in a message, not in silence.
  const std::string refused = (dir / "no-such-folder" / "log.pdf").string();
  // Accepts with a PDF path inside a folder that does not exist.
  modals.script.push_back([&](QWidget* w) {
    auto* dialog = qobject_cast<QPrintDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(QString::fromStdString(refused));
    dialog->accept();
  });
  print->click();
  // Three boxes since seen was taken: the first dialog, the second dialog, and the message.
  ASSERT_EQ(modals.seen.size(), seen + 3);
  EXPECT_TRUE(modals.seen.back().text == "The log could not be printed: no printer is set up." ||
              modals.seen.back().text == "The log could not be printed on '" + refused + "': the printer refused the job.")
      << modals.seen.back().text;
  // The refused job leaves no file behind.
  EXPECT_FALSE(std::filesystem::exists(refused));
}

TEST_F(LogViewer, AdditionalInformationOfTheHeader) {
  struct Case {
    const char* name;
    std::string header;
    std::string end;            // after the marker; empty: no end line
    // parseHeader returns 0 once parsed and -1 with no end line. Otherwise it returns the failing
    // field, counted from 1, with the end time counting as 7.
    int failed;                 // parseHeader's answer
    std::string method;         // shown in 1056
    bool ignoreChecked = true;  // the box 1052
    std::string message = {};
  };
  const std::string path = (dir / "info.txt").string();
  const std::string line = record(0, "212", "402", "A");
  // 10009 is accepted and shown as an unknown copy method, whereas 12 fails at field 4. In these
  // cases box 1052 is unchecked only for the header whose last field is 1.
  const std::vector<Case> cases = {
      {"replace all, fail flag 1", "2026-12-10 09:00:00|B|T|2022|2029|1", "2026-12-10 09:05:00", 0, "Replace All",
       false},
      {"unknown method logged", "2026-12-10 09:00:00|B|T|10009|2027|0", "2026-12-10 09:05:00", 0,
       "Log Error: Unknown copy method", true},
      {"other flag number", "2026-12-10 09:00:00|B|T|2023|10010|7", "2026-12-10 09:05:00", 0,
       "Update Existing Records", true},
      {"no end line", "2026-12-10 09:00:00|B|T|2022|2029|1", "", -1, ""},
      {"bad start time", "yesterday|B|T|2022|2029|1", "2026-12-10 09:05:00", 1, "", true,
       "Invalid value in the log file - '" + path +
           "' \nLine 1: 'yesterday|B|T|2022|2029|1'\nColumn 1: yesterday is not a valid 'Time"},
      {"bad method", "2026-12-10 09:00:00|B|T|12|2029|1", "2026-12-10 09:05:00", 4, "", true,
       "Invalid value in the log file - '" + path +
           "' \nLine 1: '2026-12-10 09:00:00|B|T|12|2029|1'\nColumn 4: 12 is not a valid 'Copy Method"},
      {"bad end time", "2026-12-10 09:00:00|B|T|2022|2029|1", "never", 7, "", true,
       "Invalid value in the log file - '" + path + "' \nLine 1: '<DPX_LOG_END>never'\nColumn 1: never is not a valid 'Time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines{c.header, line};
    if (!c.end.empty()) lines.push_back("<DPX_LOG_END>" + c.end);
    writeLog("info.txt", lines);
    auto v = viewer(path);
    DPX_LogHeader header;
    // Parsed into a separate header for the checks; clicking 1047 below makes the viewer read the
    // header for itself.
    EXPECT_EQ(v->parseHeader(header), c.failed);
    const size_t seen = modals.seen.size();
    std::string method;
    bool checked = false;
    // The dialog is read and closed; a message box gets the driver's answer.
    if (c.failed == 0) {
      // Only a header that parses opens the dialog; the script reads method 1056 and box 1052,
      // then confirms with "1".
      modals.script.push_back([&](QWidget* w) {
        method = Edit(w, "1056").toStdString();
        checked = w->findChild<QAbstractButton*>("1052")->isChecked();
        if (method == "Log Error: Unknown copy method") {
          EXPECT_TRUE(w->grab().save(QString::fromStdString(screenshot("additional-info.png").string())));
        }
        ClickButton(w, "1");
      });
    }
    // 1047 shows the dialog for a good header, the message box for a bad one, and nothing when the
    // end line is missing.
    ClickButton(v.get(), "1047");
    if (c.failed < 0) {
      EXPECT_EQ(modals.seen.size(), seen);
      continue;
    }
    ASSERT_EQ(modals.seen.size(), seen + 1);
    // Both base and end time come from parseHeader's own result.
    if (c.failed == 0) {
      EXPECT_EQ(modals.seen.back().objectName, "DPX_LogAdditionalInfoDlg");
      EXPECT_EQ(method, c.method);
      EXPECT_EQ(checked, c.ignoreChecked);
      EXPECT_EQ(header.base, "B");
      EXPECT_FALSE(header.endTime.empty());
    } else {
      EXPECT_EQ(modals.seen.back().text, c.message);
    }
  }
}

}  // namespace
}  // namespace dpx::test
