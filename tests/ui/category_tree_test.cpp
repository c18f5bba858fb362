// The category tree and the record list on a small worksheet of their own:
// three levels, a user-defined category, one without localization transfer,
// queries and print layouts, and dependencies (one of them on every top-level
// category "1" to "7"). The categories with records list them from a manager
// of the test's own.
#include <functional>
#include <map>
#include <memory>
#include <numeric>

#include <fmt/printf.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "categories/finance/items_manager.h"
#include "categories/finance/price_list_manager.h"
#include "engine/di_interface.h"
#include "engine/util.h"
#include "platform/host/server_catalogue.h"
#include "tests/ui/worksheet_fixture.h"
#include "ui/grid_list_ctrl.h"

namespace dpx::test {
namespace {

// A category manager that lists `records` records of its own: a read-only
// code, a name and, past two columns, fields of their own.
class ListedManager : public DPX_DIInterface {
 public:
  // Builds the column list "Code", "Name", then "Field 2" up to "Field columns-1"; columns = 3,
  // for example, gives Code, Name, Field 2. Each record becomes both a list row and a detail
  // record, and the two use the same code, so the grid and the detail pane show the same record.
  explicit ListedManager(int records, int columns = 2) {
    std::vector<std::string> names{"Code", "Name"};
    for (int c = 2; c < columns; ++c) names.push_back("Field " + std::to_string(c));
    std::vector<int32_t> editable(names.size(), 1);
    // Only the code column is marked not editable, which is why the details test expects the
    // code's line edit to be read-only.
    editable[0] = 0;
    m_tableInfo.setTableName("OTST");
    m_tableInfo.setColumns(names, editable, std::vector<int32_t>(names.size(), dpx::fieldtype::kAlpha));
    m_tableInfo.setTextList(names);
    for (int i = 0; i < records; ++i) {
      // The code is zero-padded to five digits: i = 7 gives "C00007" and i = 50000 gives "C50000",
      // the last code the large-list test expects.
      const std::string code = fmt::sprintf("C%05d", i);
      std::vector<std::string> cells{code, "Record " + std::to_string(i)};
      // Every extra column holds its own index as text, so "Field 2" reads "2" in every record.
      for (int c = 2; c < columns; ++c) cells.push_back(std::to_string(c));
      m_tableInfo.addListRow(cells);
      DPX_DetailRecord record;
      record.addKeyValue("Code", dpx::Variant(code));
      // Group cycles 0, 1, 2 over the records (i = 4 gives 1). The large-list test expects the
      // edited record's subsKey field to be named Group.
      record.addValue("Group", dpx::Variant(int32_t{i % 3}));
      m_tableInfo.addRow(std::move(record));
    }
  }
  // Reading does nothing and reports 0, so everything the worksheet shows comes from the table
  // info built in the constructor.
  int32_t readFromDB(std::vector<DPX_OperationArgs>&, std::vector<DPX_DetailRecord>) override { return 0; }
  // Hands out a pointer to the member. It stays valid only as long as the manager does, and the
  // node that holds the shared_ptr keeps the manager alive.
  DPX_TableInfo* collectDetails() override { return &m_tableInfo; }
  // Writes are dropped, so tests can only see edits in the node's selection objects.
  void writeData(std::vector<DPX_OperationArgs>, uint8_t) override {}
};

// String ids the worksheet node reads as user-defined, queries and print layouts.
constexpr uint32_t kUserDefined = 702, kQueries = 701, kPrintLayouts = 707;
// The copy method that "2.3" and "2.4" prohibit; only "2.3" also names substitute 33, and the
// uncopyable-categories test depends on that difference.
constexpr int kCopyMethodWithSubstitute = 2;

// Each test starts from the small tree below, with three records in "1.1" (C00000 to C00002),
// which many tests tick row by row.
class SmallWorksheet : public WorksheetFixture {
 protected:
  void SetUp() override {
    WorksheetFixture::SetUp();
    // If the base fixture failed fatally there is no worksheet to rebuild, so the tree is left
    // alone.
    if (HasFatalFailure()) return;
    show(3);
  }
  void TearDown() override {
    // Several tests set the base company to server type 2 to lock "2.1". The demo server's type is
    // put back before the base fixture tears down, and only when a context exists.
    if (auto base = context() ? context()->getBaseCompany() : nullptr) base->SetDbServerType(server.serverType());
    WorksheetFixture::TearDown();
  }

  // Replaces the open worksheet's categories by the small tree; "1.1" lists `records` records.
  void show(int records) {
    // The tree form is shown with false before the nodes are replaced and with true once every
    // node is added, so the new nodes are taken up in a single refresh at the end.
    ASSERT_EQ(gui().showTreeForm(false), S_OK);
    auto& nodes = worksheet()->getNodes();
    nodes.clear();
    // Every node starts selectable and with localization transfer on. The returned reference
    // points into the vector, so each caller uses it before the next add, because a push_back may
    // move the elements.
    auto add = [&](const std::string& id, const std::string& name, bool leaf) -> DPX_WorksheetNode& {
      DPX_WorksheetNode node;
      node.setLeafId(id);
      node.setDisplayName(name);
      node.setIsLeaf(leaf);
      node.setAllowSelection(true);
      node.setLocalizationTransfer(true);
      nodes.push_back(std::move(node));
      return nodes.back();
    };
    // The details title matches the manager's table name, OTST.
    auto table = [&](DPX_WorksheetNode& node, int count) {
      node.setDataAreaFormat(DPX_WorksheetNode::kFormatTable);
      node.setDataInterface(std::make_shared<ListedManager>(count));
      node.setDetailsTitle("OTST");
    };
    // Each id is stored as given; it does not have to name a node that exists.
    auto depends = [](DPX_WorksheetNode& node, std::initializer_list<const char*> ids) {
      for (const char* id : ids) node.addDependency(id);
      node.setHasDependencies(true);
    };
    // The tree has three levels: "1" holds "1.1" and the branch "1.2", whose leaves are "1.2.1"
    // and "1.2.2".
    add("1", "Setup", false);
    table(add("1.1", "Currencies", true), records);
    add("1.2", "General", false);
    // Units needs Currencies. Many tests tick "1.2.1" alone to get a category missing a
    // dependency.
    depends(add("1.2.1", "Units", true), {"1.1"});
    DPX_WorksheetNode& terms = add("1.2.2", "Terms", true);
    // Without localization transfer, Terms is the category that locks when the target company has
    // another localization.
    terms.setLocalizationTransfer(false);
    terms.setDataAreaFormat(DPX_WorksheetNode::kFormatNoRecords);
    // The note keeps the entity "&gt;", and the notes test expects it shown as ">".
    terms.setNoteText("Prices &gt; 0 only");
    add("2", "Customization", false);
    DPX_WorksheetNode& userTables = add("2.1", "User Tables", true);
    // The user-defined string id is what locks "2.1" when the base is on server type 2 or the
    // target is on type 3 or 5.
    userTables.setStringId(kUserDefined);
    table(userTables, 2);
    add("2.2", "Queries", true).setStringId(kQueries);
    DPX_WorksheetNode& layouts = add("2.3", "Layouts", true);
    layouts.setStringId(kPrintLayouts);
    // Layouts prohibits method 2 and names substitute 33. Alerts (next line) prohibits the same
    // method but names no substitute, so it is never listed as uncopyable.
    layouts.addProhibitedCopyMethod(kCopyMethodWithSubstitute);
    layouts.setSubstituteCopyMethod(33);
    add("2.4", "Alerts", true).addProhibitedCopyMethod(kCopyMethodWithSubstitute);
    add("3", "Transactions", false);
    // Journal needs "1" to "7", but only "1" to "3" exist, so even Select All leaves some of its
    // dependencies unticked.
    depends(add("3.1", "Journal", true), {"1", "2", "3", "4", "5", "6", "7"});
    // A dependency on the branch "1.2" counts both of its leaves, which is the count of 2 the
    // display test expects.
    depends(add("3.2", "Orders", true), {"1.2"});
    DPX_WorksheetNode& company = add("3.3", "Company Details", true);
    company.setDataAreaFormat(DPX_WorksheetNode::kFormatDetail);
    // Three columns give the detail pane three field pairs: Code, Name and Field 2, with the
    // values C00000, "Record 0" and "2".
    company.setDataInterface(std::make_shared<ListedManager>(1, 3));
    ASSERT_EQ(gui().showTreeForm(true), S_OK);
  }

  // Clears every tick, then clicks the check boxes of `ids` in order.
  void ticks(const std::vector<std::string>& ids) {
    // Clearing first makes the clicks the only ticks. A click on a ticked box would untick it, so
    // the result depends on the order of `ids`.
    tree()->selectAll(false);
    for (const auto& id : ids) tick(id);
  }
  // A third company on the demo server, of its own localization.
  void catalogueCompany(const std::string& db, const std::string& localization) {
    // Creates the company with the demo server's own server type, so only its localization differs
    // from the demo companies.
    host::ServerCatalogue catalogue(server.serverDir());
    catalogue.createCompany({db, "Demo " + localization, 930100, localization, server.serverType()});
    catalogue.addUser(db, "manager", "manager", "manager", true);
  }
  // Expected texts are loaded in the GUI's language, so the tests do not depend on which language
  // is set.
  std::string text(uint32_t id) { return StringTable::Load(id, gui().getLanguage()); }
  std::string status() { return frame()->messagePane()->text().toStdString(); }
  // A locked category loses the user-checkable flag, and this reads that flag for the row of
  // `leafId`.
  bool checkable(const std::string& leafId) {
    return tree()->model()->flags(indexOf(leafId)) & Qt::ItemIsUserCheckable;
  }
};

// States are 0 for unticked, 1 for ticked and 2 for partly ticked. For example, clicking only
// "1.1" leaves "1.2" at 0 and makes "1" partial, because one of its two children is ticked.
TEST_F(SmallWorksheet, TheParentRuleAsATable) {
  struct Case {
    std::vector<std::string> clicks;
    int currencyRecords;  // records of "1.1" ticked in the grid afterwards; -1 none
    std::map<std::string, int> states;
  };
  // Each case starts from cleared ticks. The clicks are applied in order, then the listed states
  // are checked; nodes not listed are not checked.
  const Case cases[] = {
      {{"1.1", "1.2.1", "1.2.2"}, -1, {{"1.2", 1}, {"1", 1}}},
      {{}, -1, {{"1.2", 0}, {"1", 0}}},
      {{"1.2.1"}, -1, {{"1.2", 2}, {"1", 2}}},
      {{"1.1"}, -1, {{"1.2", 0}, {"1", 2}}},
      {{"1.2"}, -1, {{"1.2.1", 1}, {"1.2.2", 1}, {"1", 2}}},
      // A partial child makes every ancestor partial, even beside checked siblings.
      {{"1.2"}, 1, {{"1.1", 2}, {"1.2", 1}, {"1", 2}}},
      {{"1.1", "1.2"}, 2, {{"1.1", 2}, {"1", 2}}},
      // Clicking a partial parent unticks its whole subtree.
      {{"1.2.1", "1"}, -1, {{"1", 0}, {"1.2", 0}, {"1.2.1", 0}}},
  };
  for (const auto& c : cases) {
    // The case number is the element's offset in the array, so a failure names the row of the
    // table.
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    ticks(c.clicks);
    // All three rows of "1.1" are unticked first and then the first n ticked, so n = 1 or 2 of its
    // 3 records makes "1.1" partial even after its box was ticked.
    if (c.currencyRecords >= 0) {
      ASSERT_TRUE(tree()->selectLeaf("1.1"));
      tickRow(0, false);
      tickRow(1, false);
      tickRow(2, false);
      for (int r = 0; r < c.currencyRecords; ++r) tickRow(r);
    }
    // Case six traced: clicking "1.2" ticks the branch, one record of "1.1" makes it 2, and "1"
    // becomes 2 although "1.2" is fully ticked.
    for (const auto& [id, expected] : c.states) EXPECT_EQ(state(id), expected) << id;
  }
}

TEST_F(SmallWorksheet, AClickOnTheLabelSelectsAndOnTheBoxTicks) {
  QTreeView* view = tree()->tree();
  frame()->resize(900, 600);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  const QModelIndex index = indexOf("2");
  // The indicator rect is worked out the way the style draws it for this row, so the clicks below
  // land on the box or beside it without fixed pixel offsets.
  const QRect rect = view->visualRect(index);
  QStyleOptionViewItem option;
  option.initFrom(view);
  option.rect = rect;
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
  ASSERT_TRUE(box.isValid());

  // Thirty pixels right of the box and at the row's height lands on the label: the row becomes
  // current but its tick does not change.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(box.right() + 30, rect.center().y()));
  EXPECT_EQ(tree()->currentNode()->getLeafId(), "2");
  EXPECT_EQ(state("2"), 0) << "the label only selects";
  // A click on the box ticks "2" and its whole subtree, "2.4" among them.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
  EXPECT_EQ(state("2"), 1);
  EXPECT_EQ(state("2.4"), 1);
  // Waiting longer than the double-click interval makes the next click a new single click rather
  // than a double click.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
  EXPECT_EQ(state("2"), 0);
}

// DEMO_US gives a target with the same localization. Switching the target to DEMO_TARGET or
// changing server types decides which of "2.1" and "1.2.2" lock.
TEST_F(SmallWorksheet, ServerTypesAndLocalizationsUntickAndLockTheirCategories) {
  catalogueCompany("DEMO_US", "US");  // the demo target is of localization GB
  struct Case {
    const char* name;
    std::function<void()> apply;
    bool userDefinedLocked, termsLocked;
  };
  // The server type is set on the connection before it becomes the target, so the lock check sees
  // the type of that case.
  auto targetOf = [this](const char* db, int type) {
    auto target = server.connect(db);
    target->SetDbServerType(type);
    context()->setTargetCompany(target);
  };
  // User-defined "2.1" locks for the base on type 2 and for the target on types 3 or 5. Terms
  // "1.2.2" locks only for the target of another localization.
  const Case cases[] = {
      {"same server type and localization", [&] { targetOf("DEMO_US", 6); }, false, false},
      {"base on type 2", [&] { context()->getBaseCompany()->SetDbServerType(2); }, true, false},
      {"target on type 3", [&] { targetOf("DEMO_US", 3); }, true, false},
      {"target on type 5", [&] { targetOf("DEMO_US", 5); }, true, false},
      {"target of another localization", [&] { targetOf("DEMO_TARGET", 6); }, false, true},
  };
  // The locked role is what the delegate reads to draw the grey box; the tooltip role carries the
  // reason.
  auto locked = [this](const std::string& id) { return tree()->model()->data(indexOf(id), DPX_TreeModel::kLockedRole).toBool(); };
  auto reason = [this](const std::string& id) {
    return tree()->model()->data(indexOf(id), Qt::ToolTipRole).toString().toStdString();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Ticking "2.1" alone leaves "2.2" to "2.4" unticked, so "2" starts partial at 2.
    ticks({"2.1", "1.2.2"});
    ASSERT_EQ(state("2.1"), 1);
    ASSERT_EQ(state("2"), 2);
    c.apply();
    // Locks are worked out again only here. Between apply() and this call the old ticks and flags
    // still stand.
    tree()->showHeaderData();
    // Locking also unticks. When "2.1" was the only ticked child of "2", the parent falls back to
    // 0.
    EXPECT_EQ(state("2.1"), c.userDefinedLocked ? 0 : 1);
    EXPECT_EQ(state("1.2.2"), c.termsLocked ? 0 : 1);
    EXPECT_EQ(state("2"), c.userDefinedLocked ? 0 : 2) << "the parent follows the unticked child";
    EXPECT_EQ(checkable("2.1"), !c.userDefinedLocked);
    EXPECT_EQ(checkable("1.2.2"), !c.termsLocked);
    // Locked ones look locked, and say why.
    EXPECT_EQ(locked("2.1"), c.userDefinedLocked);
    EXPECT_EQ(locked("1.2.2"), c.termsLocked);
    EXPECT_FALSE(locked("2.2"));
    // The tooltip gives string 164 for the server-type lock and 10074 for the localization lock,
    // and is empty when nothing is locked.
    EXPECT_EQ(reason("2.1"), c.userDefinedLocked ? text(164) : "");
    EXPECT_EQ(reason("1.2.2"), c.termsLocked ? text(10074) : "");
    EXPECT_EQ(reason("2.2"), "");
    // A click on a locked category changes nothing; its parent's click passes it by.
    tree()->selectAll(false);
    tick("2.1");
    tick("1.2.2");
    EXPECT_EQ(state("2.1"), c.userDefinedLocked ? 0 : 1);
    EXPECT_EQ(state("1.2.2"), c.termsLocked ? 0 : 1);
    // A click on the parent "2" ticks every child except a locked one. With "2.1" locked, "2" can
    // reach only the partial state 2.
    tree()->selectAll(false);
    tick("2");
    EXPECT_EQ(state("2.1"), c.userDefinedLocked ? 0 : 1);
    EXPECT_EQ(state("2.2"), 1);
    EXPECT_EQ(state("2"), c.userDefinedLocked ? 2 : 1) << "a parent is ticked only when all its children are";
    // Select All ticks a parent only when all its children are ticked.
    tree()->selectAll(true);
    EXPECT_EQ(state("2"), c.userDefinedLocked ? 2 : 1);
    EXPECT_EQ(state("1.2"), c.termsLocked ? 2 : 1);
    EXPECT_EQ(state("1"), c.termsLocked ? 2 : 1);
    EXPECT_EQ(state("3"), 1);
    // Writing the tree back to the worksheet must keep every node's selected flag equal to the
    // state the tree shows, locked nodes included.
    tree()->updateCurrentWorksheet();
    for (const auto& node : worksheet()->getNodes()) EXPECT_EQ(node.getSelected(), state(node.getLeafId())) << node.getLeafId();

    // Base type, target and locks are reset at the end of each case, so the next case starts with
    // "2.1" and "1.2.2" checkable again.
    context()->getBaseCompany()->SetDbServerType(server.serverType());
    context()->setTargetCompany(nullptr);
    tree()->showHeaderData();
    EXPECT_TRUE(checkable("2.1"));
    EXPECT_TRUE(checkable("1.2.2"));
  }
}

TEST_F(SmallWorksheet, ALockedCategoryIsDrawnGreyedBoxAndAll) {
  // Server type 2 on the base locks "2.1", because it carries the user-defined string id.
  context()->getBaseCompany()->SetDbServerType(2);  // "2.1" is user-defined: locked
  tree()->showHeaderData();
  tree()->selectAll(false);
  frame()->resize(900, 600);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  QTreeView* view = tree()->tree();
  view->expandAll();
  // The check boxes of two unticked siblings, one locked, as drawn.
  auto box = [&](const std::string& id) {
    const QRect rect = view->visualRect(indexOf(id));
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = rect;
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect area = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    return view->viewport()->grab(area).toImage();
  };
  const QImage lockedBox = box("2.1"), openBox = box("2.2");
  ASSERT_FALSE(lockedBox.isNull());
  // The rows differ only by the lock, so any pixel difference comes from the greyed drawing.
  EXPECT_NE(lockedBox, openBox) << "the locked category's box is drawn greyed";
  // "2.2" is made current before the screenshot, so the locked row is drawn unselected.
  ASSERT_TRUE(tree()->selectLeaf("2.2"));
  EXPECT_TRUE(frame()->grab().save(QString::fromStdString(screenshot("tree-with-a-locked-category.png").string())));
  // It can still be selected, to read its records and note.
  ASSERT_TRUE(tree()->selectLeaf("2.1"));
  EXPECT_EQ(tree()->currentNode()->getLeafId(), "2.1");
}

// Each step acts on the tree left by the previous step, so the order of the cases matters.
TEST_F(SmallWorksheet, SelectAllBringsTheDependencyQuestionUpToDate) {
  struct Case {
    const char* name;
    std::function<void()> act;
    bool unselectedDependencies;  // question 10055 is asked
  };
  // Traced: ticking everything leaves "3.1" waiting on "4" to "7", so the question is asked;
  // unticking "3.1" then leaves nothing unmet.
  const Case cases[] = {
      {"a category ticked without what it needs", [&] { ticks({"1.2.1"}); }, true},
      {"everything cleared", [&] { tree()->selectAll(false); }, false},
      {"everything ticked but the one that needs all others",
       [&] {
         tree()->selectAll(true);
         tick("3.1");
       },
       false},
      {"everything ticked", [&] { tree()->selectAll(true); }, true},  // "3.1" needs categories 4 to 7, which are not
      {"cleared again", [&] { tree()->selectAll(false); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    EXPECT_EQ(tree()->hasUnselectedDependencies(), c.unselectedDependencies);
  }
}

TEST_F(SmallWorksheet, DisplayingDependenciesCountsThemOrSaysWhy) {
  struct Case {
    const char* shown;
    std::vector<std::string> ticked;
    bool selectionView;
    std::string status;
    std::vector<std::string> boxes;
  };
  // Each case gives the category shown, its ticks, whether the selection view is on, and the
  // status line and message boxes expected from command 517.
  const Case cases[] = {
      {"1.2.1", {"1.1"}, false, text(10039), {}},  // its one dependency is ticked
      {"1.2.1", {}, false, fmt::sprintf(text(10038), 1), {}},
      {"3.2", {}, false, fmt::sprintf(text(10038), 2), {}},  // a dependency on a parent: both its leaves
      {"3.1", {}, false, "", {text(10040)}},
      // The currencies are not in the selection view: counted, and a warning says so.
      {"1.2.1", {"1.2.1"}, true, fmt::sprintf(text(10038), 1), {text(10041)}},
  };
  // Case three traced: Orders needs the branch "1.2", so both of its leaves count and the status
  // reads string 10038 with 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ticks(c.ticked);
    if (c.selectionView) tree()->toggleSelectionView();
    ASSERT_TRUE(tree()->selectLeaf(c.shown));
    // The pane and the list of recorded modals are cleared first, so only what this trigger
    // produced is compared.
    frame()->messagePane()->clear();
    modals.seen.clear();
    QAction* display = frame()->command(517);
    ASSERT_TRUE(display->isEnabled());
    display->trigger();
    EXPECT_EQ(status(), c.status);
    std::vector<std::string> boxes;
    for (const auto& seen : modals.seen) boxes.push_back(seen.text);
    EXPECT_EQ(boxes, c.boxes);
    // While its dependencies are displayed, the category shown is drawn bold. Command 518 removes
    // the bold and then disables itself.
    EXPECT_EQ(tree()->model()->data(indexOf(c.shown), Qt::FontRole).value<QFont>().bold(), true);
    QAction* hide = frame()->command(518);
    ASSERT_TRUE(hide->isEnabled());
    hide->trigger();
    EXPECT_FALSE(hide->isEnabled());
    EXPECT_FALSE(tree()->model()->data(indexOf(c.shown), Qt::FontRole).value<QFont>().bold());
    // The selection view is switched back off, so the next case starts in the normal tree.
    if (c.selectionView) tree()->toggleSelectionView();
  }
}

TEST_F(SmallWorksheet, TheAllDependenciesViewMarksWhatTheTickedCategoriesNeed) {
  // Images: 1 a ticked category missing a dependency, 2 such a one below a
  // collapsed node, 3 a category a ticked one needs, 4 one below a collapsed node.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::map<std::string, int> images;
  };
  // Only the ids listed in a step are checked. The images track ticks immediately and follow
  // collapsed nodes: image 4 sits on "1" and "1.2" while their marked leaves are hidden.
  const Step steps[] = {
      {"units ticked, view off", [&] { tick("1.2.1"); }, {{"1.2.1", 1}, {"1.2", 2}, {"1", 2}, {"1.1", 0}}},
      {"view on", [&] { frame()->command(32806)->trigger(); },
       {{"1.1", 3}, {"1.2.1", 1}, {"1.2", 2}, {"1", 4}, {"1.2.2", 0}}},
      {"orders ticked: both leaves of its parent dependency", [&] { tick("3.2"); },
       {{"1.2.2", 3}, {"1.2.1", 1}, {"1.2", 4}, {"3.2", 1}, {"3", 2}}},
      {"currencies ticked", [&] { tick("1.1"); }, {{"1.1", 0}, {"1.2.1", 0}, {"1.2.2", 3}, {"1", 4}}},
      {"units and orders unticked", [&] { tick("1.2.1"); tick("3.2"); },
       {{"1.1", 0}, {"1.2.2", 0}, {"1", 0}, {"3", 0}}},
      {"undo brings orders back", [&] { tree()->undoSelection(); }, {{"1.2.2", 3}, {"1", 4}}},
      {"select all: nothing is missing", [&] { tree()->selectAll(true); },
       {{"1.1", 0}, {"1.2.2", 0}, {"1", 0}, {"3", 0}}},
      {"clear all", [&] { tree()->selectAll(false); }, {{"1.1", 0}, {"1.2.1", 0}, {"1", 0}}},
      {"units ticked, view off again", [&] { tick("1.2.1"); frame()->command(32806)->trigger(); },
       {{"1.1", 0}, {"1.2.1", 1}, {"1", 2}}},
  };
  // Command 517 is disabled before any step, since no category with dependencies has been shown
  // yet.
  EXPECT_FALSE(frame()->command(517)->isEnabled()) << "the category shown has no dependencies";
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    for (const auto& [id, expected] : step.images) EXPECT_EQ(image(id), expected) << id;
  }
  // The last step triggered 32806 again, so the all-dependencies view must end off, both in the
  // tree and on the command's check mark.
  EXPECT_FALSE(tree()->isShowAllDependencies());
  EXPECT_FALSE(frame()->command(32806)->isChecked());

  // The counts: one per ticked category that needs the leaf.
  tree()->toggleShowAllDependencies();
  ticks({"1.2.1", "3.2"});
  const auto& nodes = worksheet()->getNodes();
  // A leaf id that is not in the worksheet gives -1, so a misspelt id cannot pass as a count of 0.
  auto count = [&](const std::string& id) {
    for (const auto& n : nodes)
      if (n.getLeafId() == id) return n.getDependentCount();
    return -1;
  };
  // With Units and Orders ticked: Units needs "1.1"; Orders needs "1.2", which is "1.2.1" and
  // "1.2.2". So each of these three counts 1.
  EXPECT_EQ(count("1.1"), 1);
  EXPECT_EQ(count("1.2.1"), 1);
  EXPECT_EQ(count("1.2.2"), 1);
  // Unticking Orders drops "1.2.2" to 0, while "1.1" keeps the count of 1 from Units.
  tick("3.2");
  EXPECT_EQ(count("1.2.2"), 0);
  EXPECT_EQ(count("1.1"), 1);
}

// A category is listed only when it is ticked, its prohibited method is the current copy method,
// and it names substitute 33, so Layouts is the only one that can appear.
TEST_F(SmallWorksheet, UncopyableCategoriesAreTheTickedOnesWithSubstitute33) {
  struct Case {
    int copyMethod;
    std::vector<std::string> ticked;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {kCopyMethodWithSubstitute, {"2.3", "2.4"}, {"Layouts"}},
      {kCopyMethodWithSubstitute, {"2.4"}, {}},
      {1, {"2.3", "2.4"}, {}},
      {kCopyMethodWithSubstitute, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    context()->setCopyMethod(c.copyMethod);
    ticks(c.ticked);
    // The list starts with "stale", so the test checks that the call replaces the list rather than
    // appending to it, also when the result is empty.
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(tree()->getUncopyableCategories(names), !c.names.empty());
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(SmallWorksheet, QueriesOrLayoutsSelectedOnlyWhenNothingElseIs) {
  // Ticking "2" ticks its whole subtree, including "2.1" and "2.4", so it counts as something else
  // ticked; the same goes for "1.1" beside "2.2".
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{}, false}, {{"2.2"}, true}, {{"2.3"}, true}, {{"2.2", "2.3"}, true}, {{"2.2", "1.1"}, false}, {{"2"}, false},
  };
  for (const auto& [ticked, expected] : cases) {
    SCOPED_TRACE(testing::Message() << ticked.size() << " ticked");
    ticks(ticked);
    EXPECT_EQ(tree()->hasQueriesOrLayoutsSelected(), expected);
  }
}

// --- The record list ------------------------------------------------------

TEST_F(SmallWorksheet, ACategoryWithoutSingleRecordSelectionTicksEveryRecord) {
  // With single selection turned off for "1.1", one row's tick stands for all its records: ticking
  // row 1 ticks all three, and unticking row 0 clears all three.
  for (auto& node : worksheet()->getNodes())
    if (node.getLeafId() == "1.1") node.setAllowSelection(false);
  ASSERT_TRUE(tree()->selectLeaf("1.1"));
  ASSERT_EQ(detail()->model()->rowCount(), 3);
  tickRow(1);
  EXPECT_TRUE(ticked(0) && ticked(1) && ticked(2));
  EXPECT_EQ(state("1.1"), 1);
  tickRow(0, false);
  EXPECT_FALSE(ticked(0) || ticked(1) || ticked(2));
  EXPECT_EQ(state("1.1"), 0);
}

TEST_F(SmallWorksheet, RecordsOfALockedCategoryCannotBeTicked) {
  context()->getBaseCompany()->SetDbServerType(2);
  tree()->showHeaderData();
  ASSERT_TRUE(tree()->selectLeaf("2.1"));
  ASSERT_EQ(detail()->model()->rowCount(), 2);
  // Neither a single tick nor toggling all changes a locked category's rows.
  tickRow(0);
  detail()->toggleAllChecks();
  EXPECT_FALSE(ticked(0) || ticked(1));
  EXPECT_EQ(state("2.1"), 0);
  tree()->updateCurrentWorksheet();
  // After writing back, no node holds selection objects, so nothing from the locked "2.1" would be
  // copied.
  for (const auto& node : worksheet()->getNodes()) EXPECT_TRUE(node.getSelectionObjects().empty()) << node.getLeafId();
}

TEST_F(SmallWorksheet, TheTickColumnHeadingActsOnEveryRowShown) {
  ASSERT_TRUE(tree()->selectLeaf("1.1"));
  auto* header = detail()->grid()->horizontalHeader();
  frame()->resize(900, 600);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  auto doubleClick = [&] {
    // Five pixels into section 0 at half the header's height hits the tick column's heading.
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(0) + 5, header->height() / 2));
  };
  doubleClick();
  EXPECT_TRUE(ticked(0) && ticked(1) && ticked(2));
  EXPECT_EQ(state("1.1"), 1);
  doubleClick();
  EXPECT_FALSE(ticked(0) || ticked(1) || ticked(2));
  EXPECT_EQ(state("1.1"), 0);

  // A filter hides a row: the heading ticks the rows shown, not the hidden one.
  DPX_TableView* view = detail()->currentView();
  ASSERT_NE(view, nullptr);
  view->addFilterRule(0, 2, "C00001", "");  // code is not C00001
  detail()->applyFilterRules();
  ASSERT_EQ(detail()->model()->rowCount(), 2);
  doubleClick();
  // With C00001 filtered out, the heading ticks only the two rows shown, so "1.1" has 2 of 3
  // records ticked and is partial.
  EXPECT_EQ(state("1.1"), 2);
  // `rows` still holds the hidden record at index 1, and it stays unticked.
  EXPECT_FALSE(view->rows[1].selected);
  // One row ticked at the last refill: the next double click clears.
  detail()->clearFilter();
  ASSERT_EQ(detail()->model()->rowCount(), 3);
  doubleClick();
  EXPECT_EQ(state("1.1"), 0);
}

TEST_F(SmallWorksheet, NotesShowTheirTextBelowATableOrAtTheTopAlone) {
  for (auto& node : worksheet()->getNodes())
    if (node.getLeafId() == "1.1") node.setNoteText("Rates &gt; 1 &gt; 0");
  struct Case {
    const char* leaf;
    QString text;
    bool atTop;
  };
  // A note of a category without records is shown alone at the top of the pane; a table's note
  // comes after the grid. Both decode "&gt;".
  const Case cases[] = {{"1.2.2", "Prices > 0 only", true}, {"1.1", "Rates > 1 > 0", false}};
  // The note's position in the pane's layout shows where it sits: index 0 when alone, after the
  // grid's index otherwise.
  auto* layout = qobject_cast<QVBoxLayout*>(detail()->layout());
  ASSERT_NE(layout, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.leaf);
    ASSERT_TRUE(tree()->selectLeaf(c.leaf));
    auto* note = detail()->findChild<QWidget*>("note");
    ASSERT_TRUE(note && note->isVisibleTo(detail()));
    EXPECT_EQ(detail()->findChild<QPlainTextEdit*>("907")->toPlainText(), c.text);
    const int position = layout->indexOf(note);
    EXPECT_EQ(position == 0, c.atTop);
    EXPECT_EQ(detail()->grid()->isVisibleTo(detail()), !c.atTop);
    if (!c.atTop) {
      EXPECT_GT(position, layout->indexOf(detail()->grid()));
    }
  }
}

// show() rebuilds the whole tree, so "1.1" lists 50,001 records for this test only.
TEST_F(SmallWorksheet, EveryRecordIsShownAndAnEditFarDownIsWritten) {
  // More records than a grid of a fixed size would hold.
  constexpr int kRecords = 50'001;
  show(kRecords);
  ASSERT_TRUE(tree()->selectLeaf("1.1"));
  auto* model = detail()->model();
  ASSERT_EQ(model->rowCount(), kRecords);
  // Column 1 holds the code and column 2 the name, the same columns the filter and sort tests
  // read.
  EXPECT_EQ(cell(kRecords - 1, 1), "C50000");
  detail()->toggleAllChecks();
  EXPECT_TRUE(ticked(kRecords - 1));
  EXPECT_EQ(state("1.1"), 1);
  // The edit goes through the model, as the grid's editor would send it, on the last row.
  ASSERT_TRUE(model->setData(model->index(kRecords - 1, 2), "Edited far down", Qt::EditRole));
  tree()->updateCurrentWorksheet();
  const DPX_WorksheetNode* node = tree()->currentNode();
  // Fully ticked: the edited record only, with its key, subsKey and edit.
  ASSERT_EQ(node->getSelectionObjects().size(), 1u);
  // The selection object holds the key (Code), the subsKey (Group) and, as additional data, only
  // the edited field, Name.
  const auto& object = node->getSelectionObjects()[0];
  ASSERT_EQ(object.getKey().size(), 1u);
  EXPECT_EQ(object.getKey()[0].getValue(), "C50000");
  ASSERT_EQ(object.getSubsKey().size(), 1u);
  EXPECT_EQ(object.getSubsKey()[0].getFieldName(), "Group");
  ASSERT_EQ(object.getAdditionalData().size(), 1u);
  EXPECT_EQ(object.getAdditionalData()[0].getFieldName(), "Name");
  EXPECT_EQ(object.getAdditionalData()[0].getValue(), "Edited far down");
}

TEST_F(SmallWorksheet, ADetailsCategoryShowsItsFieldsAndWritesAnEdit) {
  ASSERT_TRUE(tree()->selectLeaf("3.3"));
  const std::pair<const char*, const char*> fields[] = {{"1136", "Code"}, {"1072", "Name"}, {"1073", "Field 2"}};
  for (const auto& [label, heading] : fields) {
    auto* l = detail()->findChild<QLabel*>(label);
    ASSERT_NE(l, nullptr) << label;
    EXPECT_EQ(l->text().toStdString(), heading);
    EXPECT_TRUE(l->isVisibleTo(detail()));
  }
  // The pane has more label pairs than the three fields; label 1144 belongs to an unused pair and
  // stays hidden.
  EXPECT_FALSE(detail()->findChild<QLabel*>("1144")->isVisibleTo(detail()));
  // The code field is read-only because its editable flag is 0 in ListedManager.
  EXPECT_TRUE(detail()->findChild<QLineEdit*>("1137")->isReadOnly());
  auto* name = detail()->findChild<QLineEdit*>("1070");
  EXPECT_EQ(name->text(), "Record 0");

  tick("3.3");
  name->setText("Our company");
  // setText alone does not emit editingFinished, so the signal is emitted by hand to have the pane
  // take the edit.
  emit name->editingFinished();
  tree()->updateCurrentWorksheet();
  const DPX_WorksheetNode* node = tree()->currentNode();
  ASSERT_EQ(node->getSelectionObjects().size(), 1u);
  const auto& edits = node->getSelectionObjects()[0].getAdditionalData();
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].getFieldName(), "Name");
  EXPECT_EQ(edits[0].getValue(), "Our company");

  // More fields than the pane has pairs: nothing is shown.
  DPX_WorksheetNode* wide = tree()->currentNode();
  // One column more than kDetailFields makes setCurrentNode fail with E_FAIL, and the pane then
  // hides its labels rather than showing part of the fields.
  wide->setDataInterface(std::make_shared<ListedManager>(1, DPX_DetailFormDlg::kDetailFields + 1));
  EXPECT_EQ(detail()->setCurrentNode(wide, true), E_FAIL);
  EXPECT_FALSE(detail()->findChild<QLabel*>("1136")->isVisibleTo(detail()));
}

// The record grid offers commands 522 and 521 and the log grid offers 32803 and 32804, each under
// the same captions as the Data menu's filter and sort commands.
TEST_F(SmallWorksheet, TheGridsContextMenuOffersTheirTableCommands) {
  const std::pair<bool, QStringList> cases[] = {{false, {"522", "521"}}, {true, {"32803", "32804"}}};
  // Both grids' commands read like the Data menu's.
  const QStringList captions{frame()->command(522)->text(), frame()->command(521)->text()};
  ASSERT_EQ((QStringList{Plain(captions[0]), Plain(captions[1])}), (QStringList{"Filter Table...", "Sort Table..."}));
  for (const auto& [logGrid, expected] : cases) {
    SCOPED_TRACE(logGrid ? "log grid" : "record grid");
    CGridListCtrl grid(nullptr, logGrid);
    grid.resize(300, 200);
    grid.show();
    QStringList offered, texts;
    // The context menu runs its own event loop inside sendEvent, so this timer fires while the
    // menu is open, records its actions and closes it. If no popup is open, the lists stay empty
    // and the comparison fails.
    QTimer::singleShot(50, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* action : menu->actions()) {
        offered << action->objectName();
        texts << action->text();
      }
      menu->close();
    });
    // The event carries both the local position and the matching global position of the same
    // viewport point.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), grid.viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(grid.viewport(), &event);
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(texts.join('|').toStdString(), captions.join('|').toStdString());
  }
}

TEST_F(SmallWorksheet, SelectAllRecordsActsOnTheTableShownWithoutAnUndoStep) {
  ASSERT_TRUE(tree()->selectLeaf("1.2.2"));
  EXPECT_FALSE(frame()->command(529)->isEnabled()) << "a category without a table";
  ASSERT_TRUE(tree()->selectLeaf("1.1"));
  ASSERT_TRUE(frame()->command(529)->isEnabled());
  // Command 529 ticks all three rows, which makes "1.1" ticked and "1" partial. Neither 529 nor
  // 530 adds an undo step.
  frame()->command(529)->trigger();
  EXPECT_TRUE(ticked(0) && ticked(1) && ticked(2));
  EXPECT_EQ(state("1.1"), 1);
  EXPECT_EQ(state("1"), 2);
  EXPECT_FALSE(tree()->canUndo());
  frame()->command(530)->trigger();
  EXPECT_FALSE(ticked(0) || ticked(1) || ticked(2));
  EXPECT_EQ(state("1"), 0);
  EXPECT_FALSE(tree()->canUndo());
}

TEST_F(SmallWorksheet, TheSelectionViewShowsTickedRecordsOnly) {
  ASSERT_TRUE(tree()->selectLeaf("1.1"));
  tickRow(0);
  tickRow(2);
  frame()->command(519)->trigger();
  ASSERT_TRUE(tree()->isSelectionView());
  ASSERT_EQ(tree()->currentNode()->getLeafId(), "1.1");
  ASSERT_EQ(detail()->model()->rowCount(), 2);
  tickRow(0, false);  // a row unticked leaves the view at once; the category stays
  ASSERT_EQ(detail()->model()->rowCount(), 1);
  EXPECT_EQ(cell(0, 1), "C00002");
  // In the selection view a category stays while it has a ticked record; once the last is
  // unticked, itemOf returns -1.
  EXPECT_GE(itemOf("1.1"), 0);
  tickRow(0, false);  // the last one: the category leaves the tree
  EXPECT_EQ(itemOf("1.1"), -1);
  EXPECT_TRUE(tree()->isSelectionView());
}

TEST_F(SmallWorksheet, TheDataMenuSortsAndFiltersTheRecordsShown) {
  ASSERT_TRUE(tree()->selectLeaf("1.1"));
  auto* model = detail()->model();
  // Sort by the code, descending.
  modals.script = {[](QWidget* w) {
    w->findChild<QComboBox*>("1081")->setCurrentIndex(2);  // after the empty line and the ticks
    w->findChild<QComboBox*>("1091")->setCurrentIndex(1);
    static_cast<QDialog*>(w)->accept();
  }};
  // Sorting descending on the code puts C00002 first and C00000 last. The header's decoration
  // marks the sorted column.
  frame()->command(521)->trigger();
  EXPECT_EQ(cell(0, 1), "C00002");
  EXPECT_EQ(cell(2, 1), "C00000");
  EXPECT_FALSE(model->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());

  // Filter: names that contain "1". A text column offers every rule by its name.
  QStringList rules;
  // The script collects every rule name before choosing one, so the full list can be checked after
  // the dialog closes.
  modals.script = {[&](QWidget* w) {
    auto* rule = w->findChild<QComboBox*>("1102");
    for (int i = 0; i < rule->count(); ++i) rules << rule->itemText(i);
    // Chosen as the user chooses it, so the value boxes follow the rule.
    rule->setCurrentIndex(9);
    emit rule->activated(9);
    auto* value = w->findChild<QComboBox*>("1202");
    EXPECT_TRUE(value->isEnabled());
    value->setEditText("1");
    // The screenshot shows the rule list open over the dialog.
    rule->showPopup();
    QWidget* list = rule->view()->window();
    // The popup list opens asynchronously, so the test waits up to 5000 ms for it to be visible
    // before taking the screenshot.
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), 5000);
    EXPECT_TRUE(ShotWithPopup(w, list).save(QString::fromStdString(screenshot("filter-table.png").string())));
    rule->hidePopup();
    static_cast<QDialog*>(w)->accept();
  }};
  frame()->command(522)->trigger();
  EXPECT_EQ(rules, QStringList({"", "Equal", "Not Equal", "In Range", "Out of Range", "Greater than",
                                "Greater or Equal", "Smaller than", "Smaller or Equal", "Contains",
                                "Does Not Contain", "Start with", "End with", "Is Empty", "Is Not Empty"}));
  // Of "Record 0" to "Record 2", only "Record 1" contains "1".
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_EQ(cell(0, 2), "Record 1");
  EXPECT_TRUE(frame()->command(522)->isChecked());
  EXPECT_FALSE(model->headerData(2, Qt::Horizontal, Qt::DecorationRole).isNull());

  // The command again takes the filter away without a dialog; the rules stay for the next use.
  modals.seen.clear();
  frame()->command(522)->trigger();
  EXPECT_EQ(model->rowCount(), 3);
  EXPECT_TRUE(modals.seen.empty());
  EXPECT_FALSE(frame()->command(522)->isChecked());
  // Removing the filter keeps its one rule in the view, so the next filter dialog can start from
  // it.
  EXPECT_EQ(detail()->currentView()->filterRules.size(), 1u);
  EXPECT_EQ(cell(0, 1), "C00002") << "the sort stays";
}

// Runs `script` on the base and lists leaf 1.1's records with `manager`.
void ListUnderLeaf11(DPX_ConnectionContext& context, DPX_Worksheet& worksheet, const std::string& script,
                     const std::shared_ptr<DPX_DIInterface>& manager) {
  // A ";" is added to the script before it runs on the base company.
  context.getBaseCompany()->store().execScript(script + ";");
  // Only "1.1" gets the real manager; the other leaves keep the small tree's managers.
  for (DPX_WorksheetNode& node : worksheet.getNodes())
    if (node.getLeafId() == "1.1") node.setDataInterface(manager);
}

// Watches the bar while a list fills: every step but its emptying, whether
// each came under the wait cursor, and what `atEachStep` reads then.
QMetaObject::Connection WatchSteps(QProgressBar* bar, std::vector<int>& steps, bool& underWaitCursor,
                                   std::function<void()> atEachStep = {}) {
  // `steps` and `underWaitCursor` are captured by reference, so the caller keeps both alive until
  // it disconnects; `atEachStep` is copied into the lambda.
  return QObject::connect(bar, &QProgressBar::valueChanged, [&steps, &underWaitCursor, atEachStep](int value) {
    // Zero is the bar emptying once the list is filled, so it is not recorded as a step.
    if (value == 0) return;
    steps.push_back(value);
    const QCursor* cursor = QApplication::overrideCursor();
    // The flag only ever goes from true to false: one step without an override wait cursor spoils
    // it for good.
    underWaitCursor = underWaitCursor && cursor && cursor->shape() == Qt::WaitCursor;
    if (atEachStep) atEachStep();
  });
}

TEST_F(SmallWorksheet, AListReadFromTheBaseMovesTheProgressBarUnderTheWaitCursor) {
  std::string insert = "DELETE FROM OITM; INSERT INTO OITM (ItemCode, ItemName) VALUES ";
  // Every row but the first gets a leading ", ", so the values form a single valid list: I00000 to
  // I01799.
  for (int i = 0; i < 1800; ++i) insert += fmt::sprintf("%s('I%05d', 'Item %d')", i ? ", " : "", i, i);
  ListUnderLeaf11(*context(), *worksheet(), insert,
                  std::make_shared<DPX_ItemsManager>(context(), "DPX_TRN_ITEMSLEAF_100"));

  // What the status bar shows while the list fills, a step per query of the base.
  QProgressBar* bar = frame()->progressBar();
  std::vector<int> steps;
  bool underWaitCursor = true;
  std::string shown;
  auto watch = WatchSteps(bar, steps, underWaitCursor, [&] { shown = status(); });
  ASSERT_TRUE(tree()->selectLeaf("1.1"));
  QObject::disconnect(watch);
  EXPECT_EQ(detail()->model()->rowCount(), 1800);
  EXPECT_EQ(cell(1799, 1), "I01799");
  // The exact step values are fixed for these 1800 item rows; a change in how the base is queried
  // changes them.
  EXPECT_EQ(steps, (std::vector<int>{27, 55, 83, 100}));
  EXPECT_TRUE(underWaitCursor);
  // The value read at the last step shows string 10072 filled with the category's name.
  EXPECT_EQ(shown, fmt::sprintf(text(10072), "Currencies"));
  // Done: the bar is empty again and the cursor is the user's.
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // A list already read is shown again without reading the base.
  steps.clear();
  // This connection also records 0, so any change of the bar, even emptying it, would show that
  // the base was read again.
  watch = QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { steps.push_back(value); });
  ASSERT_TRUE(tree()->selectLeaf("1.2.1"));
  ASSERT_TRUE(tree()->selectLeaf("1.1"));
  QObject::disconnect(watch);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(detail()->model()->rowCount(), 1800);
}

// A table's list is read as its rows come, and moves the bar by their share.
TEST_F(SmallWorksheet, ATablesListMovesTheProgressBarByTheShareOfItsRowsListed) {
  std::string insert = "DELETE FROM ITM1; INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) VALUES ";
  // Three rows per item, with price lists 1 to 3. For example, i = 4 gives ('I00001', 2, 4.5,
  // 'USD').
  for (int i = 0; i < 1500; ++i) insert += fmt::sprintf("%s('I%05d', %d, %d.5, 'USD')", i ? ", " : "", i / 3, 1 + i % 3, i);
  ListUnderLeaf11(*context(), *worksheet(), insert,
                  std::make_shared<DPX_PriceListManager>(context(), "DPX_TRN_PRICELISTSLEAF_100"));

  QProgressBar* bar = frame()->progressBar();
  std::vector<int> steps;
  bool underWaitCursor = true;
  auto watch = WatchSteps(bar, steps, underWaitCursor);
  ASSERT_TRUE(tree()->selectLeaf("1.1"));
  QObject::disconnect(watch);
  EXPECT_EQ(detail()->model()->rowCount(), 1500);
  std::vector<int> everyStep(100);
  std::iota(everyStep.begin(), everyStep.end(), 1);
  // The bar must pass through every percent from 1 to 100 exactly once, in order.
  EXPECT_EQ(steps, everyStep);
  EXPECT_TRUE(underWaitCursor);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace dpx::test
