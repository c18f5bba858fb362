// The copy command: the questions before the copy, the backup check of the
// target, the copy log, and what a failure leaves behind.
#include <algorithm>

#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "engine/settings_manager.h"
#include "engine/copy_stop.h"
#include "platform/host/company.h"
#include "platform/host/company_store.h"
#include "platform/host/server_catalogue.h"
#include "tests/ui/dialog_driving.h"
#include "tests/ui/worksheet_fixture.h"
#include "ui/copy_completed_form_dlg.h"
#include "ui/log_file_dlg.h"

namespace dpx::test {
namespace {

size_t FilesIn(const std::filesystem::path& folder) {
  size_t n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    ++n;
  return n;
}

class CopyCommand : public WorksheetFixture {
 protected:
  void SetUp() override {
    WorksheetFixture::SetUp();
    target = server.target();
    context()->setTargetCompany(target);
    context()->setTargetName("Demo Target & Sons");
    context()->setCopyMethod(4);
    for (const auto& node : worksheet()->getNodes())
      if (node.isLeaf() && node.isQueriesNode() && itemOf(node.getLeafId()) >= 0) queries = node.getLeafId();
    ASSERT_FALSE(queries.empty()) << "the template has a queries category";
    DPX_SettingsManager settings(context());
    ASSERT_EQ(settings.getSettingsFromDatabase(), S_OK);
    logFolder = settings.getLogFileFolder();
  }

  std::shared_ptr<host::Company> target;
  std::string queries;
  std::string logFolder;
};

TEST_F(CopyCommand, QuestionsBackupAndLogAsATable) {
  const std::string copyMethodQuestion =
      "Queries and Print layouts should be copied as default with copy method of 'Add new records without updating "
      "existing records'. Change the copy method accordingly?";
  const std::string recommendBackup =
      "We highly recommend that you backup the target company before performing the copy process. Continue?";
  const std::string mustBackup = "You must backup your target database before performing the copy process";
  struct Case {
    const char* name;
    bool forceBackup;
    std::vector<std::string> backups;           // finish times of the target's backups
    // The buttons clicked in the windows as they come: "1" OK of the copy
    // dialog, of a box or of the completed notice, "6" Yes, "7" No.
    std::vector<const char*> clicks;
    std::vector<std::string> asked;             // the boxes' texts, in order
    bool copied;                                // the completed dialog shows
    int method;                                 // the copy method afterwards (context and settings)
  };
  const Case cases[] = {
      {"queries only, No", false, {}, {"7", "1", "6", "1"}, {copyMethodQuestion, recommendBackup}, true, 4},
      {"queries only, Yes", false, {}, {"6", "1", "6", "1"}, {copyMethodQuestion, recommendBackup}, true, 3},
      {"method 3 already", false, {}, {"1", "6", "1"}, {recommendBackup}, true, 3},
      {"force backup off, No", false, {}, {"1", "7"}, {recommendBackup}, false, 3},
      {"no backup", true, {}, {"1", "1"}, {mustBackup}, false, 3},
      {"backup 61 minutes ago", true, {MinutesAgo(61)}, {"1", "1"}, {mustBackup}, false, 3},
      {"backup 59 minutes ago", true, {MinutesAgo(59)}, {"1", "1"}, {}, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tree()->selectAll(false);
    tick(queries);
    context()->setForceBackup(c.forceBackup);
    for (const auto& b : c.backups) host::ServerCatalogue(server.serverDir()).recordBackup("DEMO_TARGET", b);
    const size_t logs = FilesIn(logFolder);
    const size_t seen = modals.seen.size();
    for (const char* button : c.clicks) modals.script.push_back(ModalDriver::Click(button));
    const HRESULT result = gui().showCopyConfigForm();
    std::vector<std::string> boxes;
    bool completed = false;
    for (size_t i = seen; i < modals.seen.size(); ++i) {
      if (modals.seen[i].objectName == "DPX_MessageBox") boxes.push_back(modals.seen[i].text);
      completed = completed || modals.seen[i].objectName == "DPX_CopyCompletedFormDlg";
    }
    EXPECT_EQ(boxes, c.asked);
    EXPECT_EQ(completed, c.copied);
    EXPECT_EQ(result, c.copied ? S_OK : S_FALSE);
    EXPECT_EQ(FilesIn(logFolder), logs + (c.copied ? 1 : 0)) << "a log only for a copy that ran";
    EXPECT_EQ(context()->getCopyMethod(), c.method);
    EXPECT_EQ(worksheet()->getCopyMethod() == 3, c.method == 3);
    DPX_SettingsManager settings(context());
    ASSERT_EQ(settings.getSettingsFromDatabase(), S_OK);
    if (c.method == 3) {
      EXPECT_EQ(settings.getCopyMethod(), 3);
    }
    modals.script.clear();
  }
}

TEST_F(CopyCommand, AnUnusableLogFolderLeadsToTheOptions) {
  context()->setForceBackup(false);
  tick(queries);
  context()->setCopyMethod(3);
  DPX_SettingsManager settings(context());
  ASSERT_EQ(settings.getSettingsFromDatabase(), S_OK);
  const auto file = server.root() / "plain-file";
  std::ofstream(file) << "x";
  settings.setLogFileFolder((file / "logs").string() + "/");
  ASSERT_EQ(settings.saveSettingsToDatabase(), S_OK);
  modals.script = {ModalDriver::Click("1"), ModalDriver::Click("6"), ModalDriver::Click("1")};
  EXPECT_EQ(gui().showCopyConfigForm(), S_FALSE) << "the options dialog was cancelled";
  const auto names = modals.names();
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 1], "DPX_CopyOptionsFormDlg");
  EXPECT_EQ(modals.seen[names.size() - 2].text,
            "Failed to create default folders for application files. Check options for default folder assignment.");
}

TEST_F(CopyCommand, AFailedCopyEndsItsLogAndRestoresTheTargetFile) {
  context()->setForceBackup(false);
  context()->setCopyMethod(3);
  tick(queries);
  context()->setTargetFile("/kept/target.xml");
  target->InjectFault("EndTransaction", 1);
  modals.script = {ModalDriver::Click("1"), ModalDriver::Click("6")};
  const HRESULT result = gui().showCopyConfigForm();
  EXPECT_LT(result, 0) << modals.names().back();
  const auto names = modals.names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "DPX_CopyCompletedFormDlg"), 0);
  // The user is told that the copy did not complete, why, and where its lines are.
  ASSERT_EQ(names.back(), "DPX_CopyFailedBox");
  const std::string message = modals.seen.back().text;
  EXPECT_EQ(message.rfind("The copy did not complete: ", 0), 0u) << message;
  EXPECT_NE(message.find("The copy log '" + context()->getLogFile() + "' holds the lines written until then."),
            std::string::npos)
      << message;
  EXPECT_EQ(context()->getTargetFile(), "/kept/target.xml");
  EXPECT_EQ(context()->copyLog, nullptr);
  const std::string log = ReadUtf16Text(context()->getLogFile());
  EXPECT_NE(log.find("<DPX_LOG_END>"), std::string::npos) << log;
}

// A target held by another connection stops the copy: the notice says why,
// as the log's stop line does, gives the log's path, fits the screen, and its
// Log File button opens the log in the viewer.
TEST_F(CopyCommand, ACopyStoppedByALockedTargetSaysWhyAndOpensItsLog) {
  context()->setForceBackup(false);
  context()->setCopyMethod(3);
  tick(queries);
  auto other = server.target();
  other->StartTransaction();
  other->store().exec("UPDATE OADM SET CompnyName = CompnyName");
  const std::string reason =
      "The target company 'DEMO_TARGET' cannot be written (The company database DEMO_TARGET is locked by another "
      "connection); the copy stopped here";
  bool onScreen = false;
  modals.script = {ModalDriver::Click("1"), ModalDriver::Click("6"), [&](QWidget* w) {
                     const QRect screen = w->screen()->availableGeometry();
                     onScreen = screen.contains(w->frameGeometry());
                     auto* log = w->findChild<QAbstractButton*>("1050");
                     ASSERT_NE(log, nullptr) << w->objectName().toStdString() << " offers no log";
                     EXPECT_EQ(log->text(), "Log File");
                     EXPECT_TRUE(w->grab().save(QString::fromStdString(screenshot("copy-failed-with-reason.png").string())));
                     log->click();
                   }};
  const HRESULT result = gui().showCopyConfigForm();
  other->EndTransaction(host::kEndRollback);
  EXPECT_EQ(result, DPX_E_COPY_STOPPED);
  ASSERT_EQ(modals.names().back(), "DPX_CopyFailedBox") << modals.seen.back().text;
  const std::string& text = modals.seen.back().text;
  EXPECT_EQ(text, "The copy did not complete: " + reason + ". The copy log '" + context()->getLogFile() +
                      "' holds the lines written until then.");
  EXPECT_TRUE(onScreen) << "the notice lies within the screen";

  // The log viewer on that log, its stop line giving the same reason.
  DPX_LogFileDlg* viewer = gui().logViewer();
  ASSERT_NE(viewer, nullptr) << "Log File opened no viewer";
  EXPECT_EQ(viewer->path(), context()->getLogFile());
  EXPECT_EQ(viewer->mode(), 1);
  ASSERT_GE(viewer->model()->rowCount(), 1);
  const int last = viewer->model()->rowCount() - 1;
  EXPECT_EQ(viewer->model()->data(viewer->model()->index(last, 10), Qt::DisplayRole).toString().toStdString(), reason);
  delete viewer;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(CopyCommand, TheWindowLivesThroughTheCopyAndTheNoticeCountsTheFailedLines) {
  // Replace All of the queries: the target's "Target only query", which the
  // base lacks, is still used by a formatted search of the target, so its
  // removal fails; "Open orders", used too, is in the base and is updated
  // in place rather than removed.
  context()->setForceBackup(false);
  context()->setCopyMethod(1);
  tree()->selectAll(false);
  tick(queries);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  QWidget* treeArea = tree()->tree()->viewport();
  PaintCounter painted(treeArea);
  std::string failedLines = "(no notice)";
  bool logOffered = false;
  modals.script = {ModalDriver::Click("7"),  // keep Replace All
                   ModalDriver::Click("1"),  // the copy dialog
                   [&](QWidget* w) {
                     // The last question: what it covered of the tree is to be painted again.
                     treeArea->update();
                     ClickButton(w, "6");
                   },
                   [&](QWidget* w) {
                     auto* label = w->findChild<QLabel*>("failedLines");
                     failedLines = label ? label->text().toStdString() : "";
                     logOffered = w->findChild<QPushButton*>("1050")->isDefault();
                     EXPECT_TRUE(
                         w->grab().save(QString::fromStdString(screenshot("copy-completed-with-failures.png").string())));
                     static_cast<QDialog*>(w)->accept();
                   }};
  // Per change of the bar: its value and maximum, the status text, and the
  // tree's paints so far.
  struct Step {
    int value, maximum;
    std::string status;
    int paints;
  };
  std::vector<Step> steps;
  QProgressBar* bar = frame()->progressBar();
  bool triedToClose = false, keptOpen = false;
  const auto watch = QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int v) {
    steps.push_back({v, bar->maximum(), frame()->messagePane()->text().toStdString(), painted.paints});
    if (triedToClose || v == 0) return;
    // The window's close box while records are written: the copy goes on.
    triedToClose = true;
    frame()->close();
    keptOpen = frame()->isVisible() && gui().isWorksheetOpen();
  });
  const int paintsBefore = painted.paints;
  EXPECT_EQ(gui().showCopyConfigForm(), S_OK) << ::testing::PrintToString(modals.names());
  QObject::disconnect(watch);

  // The bar moved record by record through the queries, under their name.
  const std::string writing = "Writing 'Queries'";
  std::vector<int> values;
  int paintedDuringTheCopy = 0;
  for (const Step& step : steps) {
    if (step.status != writing || step.value == 0) continue;
    values.push_back(step.value);
    EXPECT_LE(step.value, step.maximum);
    if (step.value < step.maximum) paintedDuringTheCopy = std::max(paintedDuringTheCopy, step.paints - paintsBefore);
  }
  ASSERT_GE(values.size(), 2u) << "records of the queries";
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], static_cast<int>(i) + 1);
  EXPECT_GT(paintedDuringTheCopy, 0) << "the tree was painted again while records were still being written";
  EXPECT_TRUE(triedToClose && keptOpen) << "nothing closes the window or its worksheet during a copy";

  // The notice counts the log's failed lines and offers the log first.
  int lines = 0, failed = 0;
  ASSERT_TRUE(DPX_CopyCompletedFormDlg::CountLines(context()->getLogFile(), lines, failed));
  const std::string log = ReadUtf16Text(context()->getLogFile());
  EXPECT_EQ(failed, 1) << log;
  EXPECT_NE(log.find("DPX_TRN_QUERIES_100|404|403|||2|Target only query||Query '2, 8' cannot be removed: "),
            std::string::npos)
      << log;
  EXPECT_EQ(failedLines, "1 of the " + std::to_string(lines) + " lines of the copy log failed.");
  EXPECT_TRUE(logOffered);
}

TEST_F(CopyCommand, UnselectedDependenciesAndCategoriesTheMethodCannotCopyAreAskedFor) {
  context()->setForceBackup(false);
  context()->setCopyMethod(3);
  tree()->selectAll(false);
  std::vector<std::string> names;
  for (const auto& node : worksheet()->getNodes()) {
    const auto& prohibited = node.getProhibitedCopyMethods();
    if (!node.isLeaf() || node.getSubstituteCopyMethod() != 33 || itemOf(node.getLeafId()) < 0 ||
        std::find(prohibited.begin(), prohibited.end(), 3) == prohibited.end())
      continue;
    tick(node.getLeafId());
    names.push_back(node.getDisplayName());
    if (names.size() == 2) break;
  }
  ASSERT_FALSE(names.empty()) << "the template has settings categories that method 3 leaves alone";
  std::string list;
  for (const auto& name : names) list += "\r\n " + name;
  // They depend on categories left unticked: No to that question stops the copy.
  modals.script = {ModalDriver::Click("1"), ModalDriver::Click("7")};
  EXPECT_EQ(gui().showCopyConfigForm(), S_FALSE);
  EXPECT_EQ(modals.seen.back().text,
            "Some selected categories may depend on other unselected categories. This may result in a failure to copy "
            "the content to target databases. Continue?");
  modals.script = {ModalDriver::Click("1"), ModalDriver::Click("6"), ModalDriver::Click("7")};
  EXPECT_EQ(gui().showCopyConfigForm(), S_FALSE);
  EXPECT_EQ(modals.seen.back().text,
            "The following selected categories cannot be copied with copy method 'Add new records without updating "
            "existing records' and will not be copied:\r\n" + list + "\r\n\r\n Continue?");

  // Yes to both: the copy runs, and its completed notice names what it did not copy.
  std::string notice = "(no notice)";
  modals.script = {ModalDriver::Click("1"), ModalDriver::Click("6"), ModalDriver::Click("6"), ModalDriver::Click("6"),
                   [&notice](QWidget* w) {
                     if (w->objectName() == "DPX_CopyCompletedFormDlg") {
                       auto* label = w->findChild<QLabel*>("notCopied");
                       notice = label ? label->text().toStdString() : "";
                     }
                     if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->accept();
                   }};
  EXPECT_EQ(gui().showCopyConfigForm(), S_OK);
  std::string named;
  for (const auto& name : names) named += (named.empty() ? "" : ", ") + name;
  EXPECT_EQ(notice, "Not copied by method 3: " + named);
}

TEST_F(CopyCommand, ServersWithoutBackupHistoryAreNotAskedForIt) {
  context()->setForceBackup(true);
  for (const int type : {2, 3, 5, 6}) {
    SCOPED_TRACE(type);
    // A query of the history fails here: only type 6 may ask for it.
    target->InjectSqlFault("backupset", 1);
    target->SetDbServerType(type);
    EXPECT_EQ(gui().checkRecentBackup(), type != 6);
  }
  target->SetDbServerType(6);
  host::ServerCatalogue(server.serverDir()).recordBackup("DEMO_TARGET", MinutesAgo(30));
  EXPECT_TRUE(gui().checkRecentBackup());
  context()->setForceBackup(false);
  target->InjectSqlFault("backupset", 1);
  EXPECT_TRUE(gui().checkRecentBackup()) << "force backup off: no query";
}

}  // namespace
}  // namespace dpx::test
