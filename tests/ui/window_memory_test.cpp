// What the desktop keeps for its user between runs: the main window's place,
// size and split, the size of each dialog, and the column widths the user
// dragged in the log viewer and the record list; all fitted into the screen
// the window opens on.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include "platform/framework/text.h"
#include "tests/ui/dialog_driving.h"
#include "tests/ui/worksheet_fixture.h"
#include "ui/grid_list_ctrl.h"
#include "ui/log_file_dlg.h"
#include "ui/ui_settings.h"

namespace dpx::test {
namespace {

QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// A user's drag of the right edge of a column by `by` pixels on the header.
void DragColumnEdge(QHeaderView* header, int column, int by) {
  const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
  const QPoint from(edge, header->height() / 2);
  const QPoint to = from + QPoint(by, 0);
  QWidget* viewport = header->viewport();
  QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(viewport, &release);
}

QList<int> Widths(const QHeaderView* header) {
  QList<int> widths;
  for (int c = 0; c < header->count(); ++c) widths << header->sectionSize(c);
  return widths;
}

class WindowMemory : public WorksheetFixture {
 protected:
  void TearDown() override {
    WorksheetFixture::TearDown();
    std::filesystem::remove_all(dir);
  }
  // Ends the tool (the new worksheet is not saved) and starts it again with
  // its window open and, when asked, a new worksheet.
  void restart(bool worksheet) {
    modals.script.push_back(ModalDriver::Click("7"));
    gui().closeDuplora();
    modals.script.clear();
    app.reset();
    DPX_GUIManager::destroyInstance();
    ASSERT_TRUE(start());
    open();
    if (!worksheet) return;
    context()->setBaseCompany(context()->getCompany());
    ASSERT_EQ(gui().showWorksheet(), S_OK);
  }

  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("dpx-window-memory-" + std::to_string(getpid()));
};

TEST_F(WindowMemory, TheMainWindowAndItsSplitComeBackWithinTheScreen) {
  // Nothing saved: maximised.
  EXPECT_TRUE(frame()->isMaximized());
  frame()->showNormal();
  const QRect left(Screen().topLeft() + QPoint(30, 20), QSize(620, 440));
  frame()->setGeometry(left);
  frame()->splitter()->setSizes({150, 400});
  const QList<int> split = frame()->splitter()->sizes();
  restart(true);
  EXPECT_FALSE(frame()->isMaximized());
  EXPECT_EQ(frame()->geometry(), left);
  ASSERT_EQ(frame()->splitter()->sizes().size(), 2);
  EXPECT_NEAR(frame()->splitter()->sizes()[0], split[0], 2) << "the tree pane keeps its width";

  // Left maximised: maximised again.
  frame()->showMaximized();
  restart(false);
  EXPECT_TRUE(frame()->isMaximized());

  // Left on a screen that is no longer there, or larger than this one: within it.
  for (const QRect& saved : {QRect(5000, 4000, 700, 500), QRect(-300, -200, 4000, 3000)}) {
    SCOPED_TRACE(saved.x());
    frame()->showNormal();
    frame()->hide();
    ui::UserSettings()->setValue("windows/DPX_MainFrame/geometry", saved);
    ui::UserSettings()->setValue("windows/DPX_MainFrame/maximized", false);
    app.reset();
    DPX_GUIManager::destroyInstance();
    ASSERT_TRUE(start());
    open();
    EXPECT_TRUE(Screen().contains(frame()->frameGeometry()));
  }
}

TEST_F(WindowMemory, ADialogOpensAtTheSizeTheUserLeftItNeverLargerThanTheScreenNorSmallerThanItsControls) {
  struct Case {
    const char* name;
    uint32_t command;  // what opens the dialog
    std::function<QSize(QWidget*)> leave;  // what the user does to its size; the size it should come back at
    std::function<void(QWidget*, const QSize&)> check;
  };
  const auto exactly = [](QWidget* w, const QSize& left) { EXPECT_EQ(w->size(), left); };
  const auto grown = [](QWidget* w) {
    w->resize(w->size() + QSize(90, 50));
    return w->size();
  };
  const auto huge = [](QWidget*) {
    ui::SaveDialogSize("DPX_CopyOptionsFormDlg", QSize(5000, 4000));
    return QSize();
  };
  const auto tiny = [](QWidget*) {
    ui::SaveDialogSize("DPX_CopyOptionsFormDlg", QSize(10, 10));
    return QSize();
  };
  const Case cases[] = {
      {"options left larger", 515, grown, exactly},
      {"the open file dialog left larger", 508, grown, exactly},
      {"saved larger than the screen", 515, huge,
       [](QWidget* w, const QSize&) {
         EXPECT_LE(w->width(), Screen().width());
         EXPECT_LE(w->height(), Screen().height());
       }},
      {"saved smaller than its controls", 515, tiny,
       [](QWidget* w, const QSize&) {
         EXPECT_GE(w->width(), w->minimumSizeHint().width());
         EXPECT_GE(w->height(), w->minimumSizeHint().height());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QSize left;
    modals.script = {[&](QWidget* w) {
      left = c.leave(w);
      static_cast<QDialog*>(w)->reject();
    }};
    frame()->command(c.command)->trigger();
    // The size was saved as the dialog closed (unless the case wrote its own).
    if (!left.isValid()) left = ui::SavedDialogSize("DPX_CopyOptionsFormDlg");
    bool seen = false;
    modals.script = {[&](QWidget* w) {
      seen = true;
      c.check(w, left);
      static_cast<QDialog*>(w)->reject();
    }};
    frame()->command(c.command)->trigger();
    EXPECT_TRUE(seen);
  }
}

TEST_F(WindowMemory, ColumnWidthsTheUserDraggedAreKeptPerListAndComputedOnesAreNot) {
  // The log viewer.
  std::filesystem::create_directories(dir);
  std::string key;
  for (const auto& node : worksheet()->getNodes())
    if (node.isLeaf() && !node.getStringKey().empty()) key = node.getStringKey();
  const auto path = (dir / "copy.txt").string();
  std::ofstream(path, std::ios::binary)
      << "\xFF\xFE"
      << Utf8ToUtf16LEBytes("2026-12-10 09:00:00|B|T|2022|2029|1\r\n" + key +
                            "|212|403|A|Desc|A|Desc|Former|locked\r\n<DPX_LOG_END>2026-12-10 09:05:00\r\n");
  QList<int> dragged;
  QList<int> computed;
  {
    DPX_LogFileDlg viewer(context(), 2, path, frame());
    viewer.setAttribute(Qt::WA_DeleteOnClose, false);
    viewer.show();
    QHeaderView* header = viewer.grid()->horizontalHeader();
    computed = Widths(header);
    ASSERT_NE(DPX_ColumnMemory::of(header), nullptr);
    EXPECT_FALSE(DPX_ColumnMemory::of(header)->hasSaved()) << "the program's own widths are not the user's";
    DragColumnEdge(header, 2, 70);
    dragged = Widths(header);
    ASSERT_EQ(dragged[2], computed[2] + 70) << "the drag reached the header";
    EXPECT_TRUE(DPX_ColumnMemory::of(header)->hasSaved());
  }
  {
    DPX_LogFileDlg viewer(context(), 2, path, frame());
    viewer.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(Widths(viewer.grid()->horizontalHeader()), dragged);
  }

  // The record list: per category.
  ASSERT_TRUE(tree()->selectLeaf("2.2.1.1"));
  QHeaderView* header = detail()->grid()->horizontalHeader();
  ASSERT_GE(header->count(), 3);
  const QList<int> currencies = Widths(header);
  DragColumnEdge(header, 1, 50);
  const QList<int> currenciesDragged = Widths(header);
  ASSERT_EQ(currenciesDragged[1], currencies[1] + 50);
  std::string other;
  for (const auto& node : worksheet()->getNodes()) {
    if (!node.isLeaf() || node.getLeafId() == "2.2.1.1" || node.getDataAreaFormat() != DPX_WorksheetNode::kFormatTable)
      continue;
    if (tree()->selectLeaf(node.getLeafId()) && detail()->grid()->isVisible()) {
      other = node.getLeafId();
      break;
    }
  }
  ASSERT_FALSE(other.empty());
  EXPECT_NE(Widths(header).value(1), currenciesDragged[1]) << "another category keeps its computed widths";
  ASSERT_TRUE(tree()->selectLeaf("2.2.1.1"));
  EXPECT_EQ(Widths(header), currenciesDragged);
}

}  // namespace
}  // namespace dpx::test
