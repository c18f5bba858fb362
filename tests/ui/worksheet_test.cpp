// The worksheet on screen: the category tree and its check rules, the record
// list of a category, and saving what is ticked.
#include <fstream>
#include <functional>
#include <iterator>

#include <QAbstractButton>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include "tests/ui/dialog_driving.h"
#include "tests/ui/worksheet_fixture.h"

namespace dpx::test {
namespace {

constexpr const char* kCurrencies = "2.2.1.1";

// The welcome dialog answered with "Existing Duplora Worksheet".
void ChooseExistingWorksheet(QWidget* w) {
  // The radio button is looked up by its object name. The assertion message carries the dialog's
  // object name, so a wrong dialog reaching this handler is named in the failure.
  auto* existing = w->findChild<QRadioButton*>("1010");
  ASSERT_NE(existing, nullptr) << w->objectName().toStdString();
  existing->setChecked(true);
  // Accepting closes the welcome dialog; in the tests below, the next scripted handler then picks
  // the worksheet file.
  static_cast<QDialog*>(w)->accept();
}

// Saved worksheets and configuration files are UTF-16. The helper gives their text as a
// std::string, so the tests can search it with find.
std::string ReadFile(const std::filesystem::path& path) { return ReadUtf16Text(path); }

class WorksheetOnScreen : public WorksheetFixture {
 protected:
  std::string parentOf(const std::string& leafId) { return leafId.substr(0, leafId.rfind('.')); }

  // The currencies in the record list; the grid's model rows.
  DPX_TableModel* showCurrencies() {
    // Selecting the leaf refills the detail pane, so the model returned belongs to the currencies.
    // EXPECT is used instead of ASSERT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(tree()->selectLeaf(kCurrencies));
    return detail()->model();
  }
};

TEST_F(WorksheetOnScreen, TickingFollowsTheParentRuleAndUndoTakesItBack) {
  const std::string parent = parentOf(kCurrencies);
  // itemOf returns -1 for an id that is not shown in the tree, so this assertion guards the
  // indexing on the next line.
  const int parentItem = itemOf(parent);
  ASSERT_GE(parentItem, 0);
  // The parent's child count decides the expected parent state. With one child, the parent follows
  // it wholly; with more children, the parent turns partial.
  const auto siblings = tree()->model()->items()[static_cast<size_t>(parentItem)].children.size();
  tick(kCurrencies);
  EXPECT_EQ(state(kCurrencies), 1);
  EXPECT_EQ(state(parent), siblings == 1 ? 1 : 2);
  EXPECT_EQ(state(parentOf(parent)), 2) << "an ancestor with other unticked children is partial";
  EXPECT_TRUE(worksheet()->isModified());
  EXPECT_TRUE(frame()->command(520)->isEnabled()) << "undo is offered";

  // The first undo must clear both the leaf's tick and the parent's partial state, which shows
  // that the whole propagation is a single undo step.
  tree()->undoSelection();
  EXPECT_EQ(state(kCurrencies), 0);
  EXPECT_EQ(state(parent), 0);
  tree()->undoSelection();
  EXPECT_EQ(state(kCurrencies), 1) << "a second undo brings the tick back";

  // Ticking the partial parent unticks its whole subtree.
  tick(parent);
  EXPECT_EQ(state(parent), 0);
  EXPECT_EQ(state(kCurrencies), 0);
  // Two ticks on the top category 2 must end where they started, with the currencies leaf still
  // unticked.
  tick("2");
  tick("2");
  EXPECT_EQ(state("2"), 0);
  EXPECT_EQ(state(kCurrencies), 0);
}

TEST_F(WorksheetOnScreen, TheParentRuleAsATable) {
  // All, none and some children ticked, and a partial child.
  const std::string parent = parentOf(kCurrencies);
  const auto& items = tree()->model()->items();
  const auto& children = items[static_cast<size_t>(itemOf(parent))].children;
  // GTEST_SKIP ends the test here. With a single child, the all-ticked and some-ticked cases
  // cannot be told apart.
  if (children.size() < 2) GTEST_SKIP() << "the currencies have no sibling in this template";
  // Ticking every child in turn must leave the parent fully ticked.
  for (int child : children) tick(items[static_cast<size_t>(child)].node->getLeafId());
  EXPECT_EQ(state(parent), 1);
  // Ticking an already ticked child unticks it, so the parent has some children ticked and reads
  // partial.
  tick(items[static_cast<size_t>(children[0])].node->getLeafId());
  EXPECT_EQ(state(parent), 2);
  // Only children that are still ticked are ticked again, because ticking an unticked child would
  // tick it. Afterwards no child is ticked and the parent reads 0.
  for (int child : children)
    if (state(items[static_cast<size_t>(child)].node->getLeafId()) == 1) tick(items[static_cast<size_t>(child)].node->getLeafId());
  EXPECT_EQ(state(parent), 0);
  // One record of the currencies ticked makes the category, and every ancestor, partial.
  auto* model = showCurrencies();
  ASSERT_GE(model->rowCount(), 1);
  model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  EXPECT_EQ(state(kCurrencies), 2);
  EXPECT_EQ(state(parent), 2);
  EXPECT_EQ(state("2"), 2);
}

TEST_F(WorksheetOnScreen, ALabelClickOnlySelectsAndShowsTheRecords) {
  auto* model = showCurrencies();
  EXPECT_EQ(state(kCurrencies), 0);
  ASSERT_EQ(tree()->currentNode()->getLeafId(), kCurrencies);
  ASSERT_GE(model->rowCount(), 2) << "the demo company has several currencies";
  EXPECT_TRUE(detail()->grid()->isVisible());
  // Column 0 is the tick column. It has an empty heading and holds each row's check state.
  EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "");
  EXPECT_EQ(model->data(model->index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_TRUE(frame()->command(521)->isEnabled()) << "a record table offers sort and filter";
}

// Each category's record list opens with its columns sized to what they
// hold, at the font of scale 1 and of scale 1.5 on a 1400-pixel window: no
// heading is cut, the names show whole where the list has room and the
// columns end at its right edge; a width the user set stays when the
// category is shown again.
TEST_F(WorksheetOnScreen, RecordListColumnsShowTheirHeadingsAndNamesWhole) {
  constexpr const char* kPartners = "4.1.1";
  frame()->resize(1400, 900);
  frame()->show();
  // The window must be exposed before measuring, so that the header and viewport have real sizes
  // for the width checks.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  QTableView* grid = detail()->grid();
  QHeaderView* header = grid->horizontalHeader();
  // The grid's own font is kept so it can be restored after the scaled runs, leaving the later
  // width checks at the normal size.
  const QFont normal = grid->font();
  // The cell's tooltip tells its whole text.
  const auto tells = [&](int row, int column) {
    const QModelIndex index = detail()->model()->index(row, column);
    const QRect rect = grid->visualRect(index);
    QHelpEvent help(QEvent::ToolTip, rect.center(), grid->viewport()->mapToGlobal(rect.center()));
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.font = grid->font();
    option.widget = grid;
    option.rect = rect;
    const bool shown = grid->itemDelegate()->helpEvent(&help, grid, option, index);
    QToolTip::hideText();
    return shown;
  };
  for (const double scale : {1.0, 1.5}) {
    QFont font = normal;
    // Only the grid's font is set here. The heading metrics below are read from the header after
    // the refill, so they follow whatever font the header has then.
    font.setPointSizeF(normal.pointSizeF() * scale);
    grid->setFont(font);
    for (const char* leaf : {kCurrencies, kPartners}) {
      SCOPED_TRACE(std::string(leaf) + " at scale " + std::to_string(scale));
      ASSERT_TRUE(tree()->selectLeaf(leaf));
      // processEvents lets pending layout and sizing events run before any width is read.
      QApplication::processEvents();
      auto* model = detail()->model();
      ASSERT_GE(model->rowCount(), 2);
      const QFontMetrics headingMetrics(header->font());
      // A cell's text stands inside a margin on either side and the grid's line.
      const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
      EXPECT_GE(header->length(), grid->viewport()->width()) << "the columns reach the list's right edge";
      // The loop starts at column 1, leaving out the tick column, which has no heading.
      for (int c = 1; c < model->columnCount(); ++c) {
        const QString heading = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // elidedText returns the heading unchanged only when it fits the width left after the
        // margins, so equality means the heading is not cut.
        EXPECT_EQ(headingMetrics.elidedText(heading, Qt::ElideRight, header->sectionSize(c) - margins), heading);
        // The names whole; any other cell whole, or whole in its tooltip.
        const bool names = heading == "BP Name" || heading == "Currency";
        for (int r = 0; r < model->rowCount(); ++r) {
          const QString text = cell(r, c);
          const bool whole = grid->fontMetrics().elidedText(text, Qt::ElideRight, grid->columnWidth(c) - margins) == text;
          EXPECT_TRUE(whole || (!names && tells(r, c))) << heading.toStdString() << ": " << text.toStdString();
        }
      }
      // The partner list at scale 1.5 is also saved as an image in the fixture's screenshot
      // folder, for a person to look at.
      if (scale == 1.5 && std::string(leaf) == kPartners) {
        EXPECT_TRUE(frame()->grab().save(QString::fromStdString(screenshot("record-list-scale-1.5.png").string())));
      }
    }
  }
  // The normal font is restored before the width memory is checked, so those widths are measured
  // at scale 1.
  grid->setFont(normal);

  ASSERT_TRUE(tree()->selectLeaf(kCurrencies));
  QApplication::processEvents();
  grid->setColumnWidth(1, 222);  // the user widens the first column
  ASSERT_TRUE(tree()->selectLeaf(kPartners));
  QApplication::processEvents();
  // Another category is sized to its own texts, so the hand-set width of 222 must not carry over
  // to it.
  EXPECT_NE(grid->columnWidth(1), 222) << "another category is sized to its own texts";
  ASSERT_TRUE(tree()->selectLeaf(kCurrencies));
  QApplication::processEvents();
  // Coming back to the currencies restores the hand-set width instead of sizing the column again.
  EXPECT_EQ(grid->columnWidth(1), 222);
}

TEST_F(WorksheetOnScreen, TheSelectionViewShowsTickedCategoriesOnlyAndKeepsItself) {
  tick(kCurrencies);
  ASSERT_EQ(gui().toggleSelectionView(), S_OK);
  EXPECT_TRUE(frame()->command(519)->isChecked());
  const auto& items = tree()->model()->items();
  // The loop runs over the shown items only. In the selection view, each of them must be ticked or
  // partial, never 0.
  for (const auto& item : items) EXPECT_NE(state(item.node->getLeafId()), 0) << item.node->getLeafId();
  EXPECT_GE(itemOf(kCurrencies), 0);
  tick(kCurrencies);  // unticked: it leaves the view, which stays on
  EXPECT_EQ(itemOf(kCurrencies), -1);
  EXPECT_TRUE(tree()->isSelectionView());
}

TEST_F(WorksheetOnScreen, RecordTicksAndEditsBecomeSelectionObjects) {
  auto* model = showCurrencies();
  ASSERT_GE(model->rowCount(), 2);
  // An edit in an unticked row writes nothing...
  const int nameColumn = 2;
  ASSERT_TRUE(model->flags(model->index(1, nameColumn)) & Qt::ItemIsEditable)
      << "the currency name can be edited";
  ASSERT_TRUE(model->setData(model->index(1, nameColumn), "Edited name", Qt::EditRole));
  // The tests call updateCurrentWorksheet before reading selection objects; it carries the grid's
  // ticks and edits into the current node.
  tree()->updateCurrentWorksheet();
  auto* node = tree()->currentNode();
  EXPECT_TRUE(node->getSelectionObjects().empty());
  // ...ticked later, it writes key, subsKey and the edit.
  model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole);
  tree()->updateCurrentWorksheet();
  ASSERT_EQ(node->getSelectionObjects().size(), 1u);
  const auto& object = node->getSelectionObjects()[0];
  EXPECT_FALSE(object.getKey().empty());
  // The edited name comes back as the object's single additional value. The key is only checked to
  // be set.
  ASSERT_EQ(object.getAdditionalData().size(), 1u);
  EXPECT_EQ(object.getAdditionalData()[0].getValue(), "Edited name");

  // A fully ticked category writes the edited rows only.
  // The heading's double click acts by what the last refill showed: none ticked, so all.
  detail()->toggleAllChecks();
  EXPECT_EQ(state(kCurrencies), 1);
  // Each call flips all rows at once, so the category state goes 1, then 0, then 1.
  detail()->toggleAllChecks();
  EXPECT_EQ(state(kCurrencies), 0);
  detail()->toggleAllChecks();
  EXPECT_EQ(state(kCurrencies), 1);
  tree()->updateCurrentWorksheet();
  EXPECT_EQ(node->getSelectionObjects().size(), 1u);
}

TEST_F(WorksheetOnScreen, CopyNodeTextPutsUnicodeOnTheClipboard) {
  showCurrencies();
  // The name mixes accented Latin, Latin Extended and CJK characters, so any copy that passed
  // through a narrower encoding would change it.
  tree()->currentNode()->setDisplayName("Währungen ĉ 通貨");
  ASSERT_EQ(gui().copyTreeNodeText(), S_OK);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Währungen ĉ 通貨"));
}

TEST_F(WorksheetOnScreen, ATickedCurrencyIsWhatTheFileHoldsAndTheWorksheetKeepsTickAndEdit) {
  auto* model = showCurrencies();
  ASSERT_GE(model->rowCount(), 2);
  // The column-1 texts of the first two rows are kept. The ticked one must appear in the saved
  // file and the other must not.
  const QString ticked = cell(0, 1), other = cell(1, 1);
  model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  ASSERT_TRUE(model->setData(model->index(0, 2), "Renamed currency", Qt::EditRole));
  // One of several rows is ticked, so the category is partial.
  EXPECT_EQ(state(kCurrencies), 2);

  const auto config = server.root() / "config.xml";
  modals.script = {ChooseFile(config.string())};
  ASSERT_EQ(gui().saveConfigurationFile(), S_OK);
  const std::string text = ReadFile(config);
  // The searches wrap each value in > and <, so they match an element's whole text and not a part
  // of some longer value.
  EXPECT_NE(text.find(">" + ticked.toStdString() + "<"), std::string::npos) << "the ticked currency";
  EXPECT_NE(text.find(">Renamed currency<"), std::string::npos) << "with its edited name";
  EXPECT_EQ(text.find(">" + other.toStdString() + "<"), std::string::npos) << "no other currency";

  const auto sheet = server.root() / "sheet.xml";
  modals.script = {ChooseFile(sheet.string())};
  ASSERT_EQ(gui().saveWorksheet(true, true), S_OK);
  ASSERT_EQ(gui().closeWorksheet(true), S_OK);
  // Throughout these tests, the splitter's visibility stands for whether a worksheet is shown.
  EXPECT_FALSE(frame()->splitter()->isVisible());

  // Reopening goes through the welcome form. The first handler picks an existing worksheet and the
  // second chooses the file just saved.
  modals.script = {ChooseExistingWorksheet, ChooseFile(sheet.string())};
  ASSERT_EQ(gui().showWelcomeForm(), S_OK);
  ASSERT_TRUE(frame()->splitter()->isVisible());
  // The partial state comes back from the file before any record list is shown.
  EXPECT_EQ(state(kCurrencies), 2);
  frame()->resize(1000, 650);
  // qWait processes events, so the resize takes effect before the list is shown and the screenshot
  // is taken.
  QTest::qWait(20);
  model = showCurrencies();
  int tickedRows = 0;
  // Every row that comes back ticked must be the one ticked before, carrying the edited name. The
  // count after the loop requires exactly one such row.
  for (int r = 0; r < model->rowCount(); ++r) {
    if (model->data(model->index(r, 0), Qt::CheckStateRole).toInt() != Qt::Checked) continue;
    ++tickedRows;
    EXPECT_EQ(cell(r, 1), ticked);
    EXPECT_EQ(cell(r, 2), "Renamed currency");
  }
  EXPECT_EQ(tickedRows, 1);
  EXPECT_TRUE(frame()->grab().save(QString::fromStdString(screenshot("worksheet.png").string())));
}

TEST_F(WorksheetOnScreen, TheWorksheetAndConfigurationSaveDialogsAddXmlToANameTypedWithoutIt) {
  showCurrencies();
  // A ticked row gives both saves something to write.
  tickRow(0);
  struct Case {
    const char* name;
    std::function<HRESULT()> save;
  };
  const Case cases[] = {
      {"Save Worksheet As", [&] { return gui().saveWorksheet(true, true); }},
      {"Save Configuration File", [&] { return gui().saveConfigurationFile(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The typed name has no extension and contains a space; each save dialog is answered with this
    // name.
    const auto typed = server.root() / (std::string(c.name) + " typed");
    modals.script = {ChooseFile(typed.string())};
    // On failure, the message lists the names of the dialogs that were seen.
    ASSERT_EQ(c.save(), S_OK) << ::testing::PrintToString(modals.names());
    EXPECT_TRUE(std::filesystem::exists(typed.string() + ".xml"));
    // Only the name with .xml added may exist; the name as typed must not.
    EXPECT_FALSE(std::filesystem::exists(typed));
  }
}

TEST_F(WorksheetOnScreen, ANewFileBaseShowsOnlyTheFilesCategoriesAndRecords) {
  auto* model = showCurrencies();
  ASSERT_GE(model->rowCount(), 2);
  const QString kept = cell(0, 1);
  tickRow(0);
  const auto config = server.root() / "one_currency.xml";
  modals.script = {ChooseFile(config.string())};
  ASSERT_EQ(gui().saveConfigurationFile(), S_OK);

  // The base becomes that file and the worksheet is read again, as a change
  // of the worksheet's properties does it.
  context()->setBaseCompany(nullptr);
  context()->setBaseFile(config.string());
  context()->setTargetFile("");
  // The tree form is hidden, the worksheet is read again, and then the form is shown again, in
  // that order, so the panes are rebuilt from the refreshed worksheet.
  ASSERT_EQ(gui().showTreeForm(false), S_OK);
  ASSERT_EQ(gui().getSelectionManager()->refreshWorksheet(), S_OK);
  ASSERT_EQ(gui().showTreeForm(true), S_OK);
  ASSERT_TRUE(worksheet()->isSourceFromFile());

  int absent = 0;
  for (const auto& node : worksheet()->getNodes()) {
    // Only leaves marked unavailable are checked, and each must be missing from the shown tree.
    if (!node.isLeaf() || node.isAvailable()) continue;
    EXPECT_EQ(itemOf(node.getLeafId()), -1) << node.getLeafId() << " is not in the file";
    ++absent;
  }
  // Requiring at least one absent leaf makes sure the loop above actually tested something.
  EXPECT_GT(absent, 0);
  model = showCurrencies();
  ASSERT_EQ(model->rowCount(), 1) << "the file's currency, none of the company's";
  EXPECT_EQ(cell(0, 1), kept);
}

TEST_F(WorksheetOnScreen, AWorksheetOnAnotherCompanyIsNotOpenedWithoutAChoiceOfCompany) {
  struct Case {
    const char* name;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"base", [&] { context()->setBaseCompany(server.target()); }},
      {"target", [&] { context()->setTargetCompany(server.target()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case closes the worksheet at its end, so a later case reopens it on the context's own
    // company.
    if (!gui().isWorksheetOpen()) {
      context()->setBaseCompany(context()->getCompany());
      ASSERT_EQ(gui().showWorksheet(), S_OK);
    }
    // Points the base or the target at another company before saving, so the saved worksheet
    // refers to that company.
    c.set();
    const auto sheet = server.root() / (std::string(c.name) + "_elsewhere.xml");
    modals.script = {ChooseFile(sheet.string())};
    ASSERT_EQ(gui().saveWorksheet(true, true), S_OK);
    ASSERT_EQ(gui().closeWorksheet(true), S_OK);

    modals.script = {ChooseExistingWorksheet, ChooseFile(sheet.string())};
    // The result is not checked here. What counts is that no worksheet is open afterwards and the
    // panes stay hidden.
    gui().showWelcomeForm();
    EXPECT_FALSE(gui().isWorksheetOpen());
    EXPECT_FALSE(frame()->splitter()->isVisible());
  }
}

TEST_F(WorksheetOnScreen, TheSaveQuestionOnCloseAsATable) {
  // A worksheet never saved is asked about even when nothing changed.
  const std::string question = "Do you want to save the current worksheet?";
  const auto sheet = server.root() / "saved-on-close.xml";
  // Rejecting the file dialog stands for the user cancelling it.
  const ModalDriver::Handler cancelDialog = [](QWidget* w) { static_cast<QDialog*>(w)->reject(); };
  // How the worksheet is closed: the Close command, the window's Exit, or the
  // client's Exit (which unloads the add-on unless the user keeps the worksheet).
  enum class By { Close, WindowExit, ClientExit, ClientCloseBox };
  struct Case {
    const char* name;
    std::vector<ModalDriver::Handler> answers;
    HRESULT result;
    bool stillOpen;
    bool saved;
    // Cases that leave out by are closed with the Close command.
    By by = By::Close;
  };
  // Each case gives the scripted answers, the expected result, whether the worksheet stays open
  // and whether the file gets written.
  const Case cases[] = {
      {"Exit, Cancel", {ModalDriver::Click("2")}, S_FALSE, true, false, By::WindowExit},
      {"the client's Exit, Cancel", {ModalDriver::Click("2")}, S_FALSE, true, false, By::ClientExit},
      {"the client's close box, Cancel", {ModalDriver::Click("2")}, S_FALSE, true, false, By::ClientCloseBox},
      {"the client's Exit, Yes, then the file dialog cancelled",
       {ModalDriver::Click("6"), cancelDialog},
       S_FALSE,
       true,
       false,
       By::ClientExit},
      {"Cancel", {ModalDriver::Click("2")}, S_FALSE, true, false},
      {"Yes, then the file dialog cancelled", {ModalDriver::Click("6"), cancelDialog}, S_FALSE, true, false},
      {"No", {ModalDriver::Click("7")}, S_OK, false, false},
      {"Yes, then a file", {ModalDriver::Click("6"), ChooseFile(sheet.string())}, S_OK, false, true},
      // Last: the client goes, and the add-on with it.
      {"the client's Exit, No", {ModalDriver::Click("7")}, S_OK, false, false, By::ClientExit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!gui().isWorksheetOpen()) {
      context()->setBaseCompany(context()->getCompany());
      ASSERT_EQ(gui().showWorksheet(), S_OK);
    }
    // Removing the file first makes the saved check depend on this case alone.
    std::filesystem::remove(sheet);
    // seen marks where this case's dialogs begin; the save question must be the first of them.
    const size_t seen = modals.seen.size();
    modals.script.assign(c.answers.begin(), c.answers.end());
    switch (c.by) {
      case By::WindowExit:
        frame()->command(516)->trigger();
        EXPECT_TRUE(frame()->isVisible()) << "the window stays with its worksheet";
        break;
      case By::ClientExit:
        // exitClient reports whether the client went away, which is expected only when the result
        // is S_OK.
        EXPECT_EQ(client.exitClient(), c.result == S_OK);
        EXPECT_EQ(addOnEntries(), c.result == S_OK ? 0 : 1) << "the add-on is unloaded only when the user lets it go";
        EXPECT_EQ(frame()->isVisible(), c.stillOpen);
        break;
      case By::ClientCloseBox:
        // The close box is tried only with Cancel, so the client refuses to close and the add-on
        // stays loaded.
        EXPECT_FALSE(client.close()) << "the client stays";
        EXPECT_EQ(addOnEntries(), 1);
        break;
      case By::Close:
        EXPECT_EQ(gui().closeWorksheet(false), c.result);
        break;
    }
    ASSERT_GT(modals.seen.size(), seen);
    EXPECT_EQ(modals.seen[seen].text, question);
    EXPECT_EQ(gui().isWorksheetOpen(), c.stillOpen);
    EXPECT_EQ(frame()->splitter()->isVisible(), c.stillOpen);
    EXPECT_EQ(std::filesystem::exists(sheet), c.saved);
    // Leftover handlers are cleared so they cannot answer a dialog in the next case.
    modals.script.clear();
  }
}

TEST_F(WorksheetOnScreen, AFileThatIsNotAWorksheetIsNamedWithWhyAndTheOpenOneStays) {
  struct Case {
    const char* name;
    std::string content;  // UTF-8; empty: the file dialog is cancelled
    std::string why;
  };
  const Case cases[] = {
      {"text", "Dear customer,\nthis is a letter.", ""},
      {"XML of another kind", "<?xml version=\"1.0\"?><invoice><line/></invoice>",
       "it holds no category tree (no body with nodes)"},
      {"a worksheet of unknown categories",
       "<?xml version=\"1.0\"?><twinlyWorksheet version=\"1.0\"><body><node leaf_id=\"99.1\"/></body></twinlyWorksheet>",
       "its category tree holds categories this program does not have"},
      {"the file dialog cancelled", "", ""},
  };
  tree()->selectAll(true);  // something of the user's own to keep
  const DPX_Worksheet* open = worksheet();
  // The state of the top category 1 is kept to compare after each failed attempt.
  const int ticked = tree()->stateOf("1");
  ASSERT_NE(ticked, 0);
  const std::string path = (server.root() / "not-a-worksheet.xml").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Writes the bytes as given. Truncating replaces whatever the previous case wrote to the same
    // path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
    const size_t seen = modals.seen.size();
    modals.script = {ModalDriver::Click("7")};  // no, the open worksheet is not saved first
    // With empty content, the file dialog is cancelled and openWorksheet returns S_FALSE rather
    // than a failure code.
    if (c.content.empty()) {
      modals.script.push_back([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
      EXPECT_EQ(gui().openWorksheet(), S_FALSE);
    } else {
      modals.script.push_back(ChooseFile(path));
      // A negative HRESULT is a failure.
      EXPECT_LT(gui().openWorksheet(), 0);
      // Three new dialogs are expected: the save question, the file dialog, and the message
      // explaining why the file was refused.
      ASSERT_EQ(modals.seen.size(), seen + 3) << ::testing::PrintToString(modals.names());
      const std::string message = modals.seen.back().text;
      const std::string start = "The file '" + path + "' cannot be opened as a worksheet: ";
      // rfind(start, 0) returns 0 only when the message begins with start.
      EXPECT_EQ(message.rfind(start, 0), 0u) << message;
      // Requiring characters past the prefix shows that a reason follows, even in the case that
      // leaves the exact wording open.
      EXPECT_GT(message.size(), start.size() + 1) << "it says why";
      if (!c.why.empty()) {
        EXPECT_EQ(message, start + c.why + ".");
      }
    }
    EXPECT_TRUE(gui().isWorksheetOpen());
    // Pointer equality shows that the same worksheet object is kept, not a reloaded copy.
    EXPECT_EQ(worksheet(), open) << "the open worksheet stays as it was";
    EXPECT_TRUE(frame()->splitter()->isVisible());
    EXPECT_EQ(tree()->stateOf("1"), ticked) << "with its ticks";
  }
}

TEST_F(WorksheetOnScreen, ALanguageChangeSaysToReopenAnOpenWorksheetOnly) {
  // Said in the new language.
  const std::string reopen =
      "Die Sprache der Anwendung wurde geändert. Um die Texte im aktuellen Arbeitsblatt zu aktualisieren, müssen Sie "
      "das Arbeitsblatt schließen und erneut öffnen.";
  // Collects the texts of message boxes only, starting at index from, so other dialogs are left
  // aside.
  auto boxes = [this](size_t from) {
    std::vector<std::string> texts;
    for (size_t i = from; i < modals.seen.size(); ++i)
      if (modals.seen[i].objectName == "DPX_MessageBox") texts.push_back(modals.seen[i].text);
    return texts;
  };
  size_t seen = modals.seen.size();
  // Switching languages while a worksheet is open must show exactly one box, worded in the new
  // language.
  client.setLanguage(kHostLanguageGerman);
  EXPECT_EQ(boxes(seen), std::vector<std::string>{reopen});
  EXPECT_TRUE(gui().isWorksheetOpen());

  ASSERT_EQ(gui().closeWorksheet(true), S_OK);
  seen = modals.seen.size();
  // With no worksheet open, switching back must show no box at all.
  client.setLanguage(kHostLanguageEnglish);
  EXPECT_TRUE(boxes(seen).empty()) << "no worksheet, nothing to reopen";
}

TEST_F(WorksheetOnScreen, ARecordListShownAgainIsBuiltFromTheListedRecords) {
  auto* model = showCurrencies();
  const int listed = model->rowCount();
  ASSERT_GE(listed, 2);
  tickRow(1);
  // Writes the row tick into the node before the panes let go, so the tick stays with the
  // category.
  tree()->updateCurrentWorksheet();
  // The panes let go of the worksheet and show it again: the record lists
  // start afresh while the categories keep what they listed.
  ASSERT_EQ(gui().showTreeForm(false), S_OK);
  ASSERT_EQ(gui().showTreeForm(true), S_OK);
  model = showCurrencies();
  // The same row count shows that the list is rebuilt from the records the category had listed,
  // with row 1 still ticked.
  ASSERT_EQ(model->rowCount(), listed);
  EXPECT_FALSE(ticked(0));
  EXPECT_TRUE(ticked(1));
  EXPECT_EQ(state(kCurrencies), 2);
}

}  // namespace
}  // namespace dpx::test
