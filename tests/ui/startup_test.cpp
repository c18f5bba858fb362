// Start-up of the desktop tool inside the host client: the connection, the
// superuser gate, the host's events, the menus and the main frame.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QTest>

#include "engine/connection_context.h"
#include "engine/settings_manager.h"
#include "platform/host/company.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/duplora.h"
#include "ui/lock_key_state.h"
#include "ui/my_dispatch.h"
#include "ui/tools_manager.h"

namespace dpx::test {
namespace {

using Startup = DesktopFixture;

// An empty connection string is turned away before the connect hook is ever called, so
// InitInstance fails without building an add-on or a frame and without showing any box.
TEST_F(Startup, AnEmptyConnectionStringMakesNoAddOnAndNoWindow) {
  app = std::make_unique<TestApp>();
  bool tried = false;
  // connectWith stands in for the connection step; the flag records whether InitInstance reached
  // it.
  app->connectWith = [&](DPX_Duplora&) {
    tried = true;
    return 0L;
  };
  EXPECT_FALSE(app->InitInstance(""));
  EXPECT_FALSE(tried);
  EXPECT_EQ(app->addOn(), nullptr);
  EXPECT_EQ(app->mainFrame(), nullptr);
  EXPECT_TRUE(modals.seen.empty());
}

// The connect hook's result decides the start: 0 and 2 start the tool, while 1, -1 and any
// exception do not. A HostError's own text reaches the box word for word; any other exception
// falls back to kConnectFailed.
TEST_F(Startup, ConnectResultsDecideWhetherTheWindowIsMade) {
  struct Case {
    const char* name;
    std::function<long(DPX_Duplora&)> connect;
    bool started;
    std::string box;
  };
  const Case cases[] = {
      {"one", [](DPX_Duplora& a) { a.Connect(0); return 1L; }, false, DPX_DuploraApp::kConnectFailed},
      {"negative", [](DPX_Duplora&) { return -1L; }, false, DPX_DuploraApp::kConnectFailed},
      {"host error", [](DPX_Duplora&) -> long { throw HostError(E_FAIL, "x", "The client said no"); }, false,
       "The client said no"},
      {"other exception", [](DPX_Duplora&) -> long { throw std::runtime_error("boom"); }, false,
       DPX_DuploraApp::kConnectFailed},
      {"zero", [](DPX_Duplora& a) { return a.Connect(0); }, true, ""},
      {"two", [](DPX_Duplora& a) { a.Connect(0); return 2L; }, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case clears the recorded boxes and builds a fresh app, so a box or frame from the
    // previous case cannot satisfy this one.
    modals.seen.clear();
    app = std::make_unique<TestApp>();
    app->connectWith = c.connect;
    EXPECT_EQ(app->InitInstance(client.connectionString()), c.started);
    if (c.started) {
      ASSERT_NE(frame(), nullptr);
      // A successful start builds the frame but keeps it hidden until the menu entry opens it.
      EXPECT_FALSE(frame()->isVisible());
      EXPECT_TRUE(modals.seen.empty());
    } else {
      EXPECT_EQ(frame(), nullptr);
      EXPECT_EQ(app->addOn(), nullptr);
      // Each failing case shows exactly one box, and it is always the one named
      // DPX_DuploraAppError.
      ASSERT_EQ(modals.seen.size(), 1u);
      EXPECT_EQ(modals.seen[0].objectName, "DPX_DuploraAppError");
      EXPECT_EQ(modals.seen[0].text, c.box);
    }
    app.reset();
    // The GUI manager is a singleton that outlives the app, so it is destroyed as well; otherwise
    // the next case would find the previous case's frame.
    DPX_GUIManager::destroyInstance();
  }
}

// When the string names no client, the framework's own error text is shown, and it contains the
// connection string that failed.
TEST_F(Startup, AConnectionStringNamingNoClientShowsTheFrameworksText) {
  app = std::make_unique<TestApp>();
  EXPECT_FALSE(app->InitInstance("HostClient:nobody"));
  ASSERT_EQ(modals.seen.size(), 1u);
  EXPECT_NE(modals.seen[0].text.find("HostClient:nobody"), std::string::npos) << modals.seen[0].text;
}

TEST_F(Startup, StartedItAddsTheEntryAndKeepsTheFrameHidden) {
  ASSERT_TRUE(start());
  ASSERT_NE(entry(), nullptr);
  EXPECT_EQ(entry()->text(), "Open Duplora");
  EXPECT_TRUE(entry()->isEnabled());
  EXPECT_FALSE(frame()->isVisible());
  const auto& form = client.form(hostclient::HostClient::kMenuForm, 1);
  // A freeze depth back at 0 means every freeze of the menu form was matched by a thaw.
  EXPECT_EQ(form.freezeDepth, 0) << "the form is thawed after every batch";
  EXPECT_GE(form.updates, 2) << "the removal and the add batch";
}

// Overriding user() makes the fixture log in as "clerk", who is not a superuser.
class ClerkStartup : public DesktopFixture {
  std::string user() const override { return "clerk"; }
};

TEST_F(ClerkStartup, AnOrdinaryUserIsToldOnceAndNothingElseHappens) {
  EXPECT_FALSE(start());
  ASSERT_EQ(modals.seen.size(), 1u);
  EXPECT_EQ(modals.seen[0].objectName, "HostClientMessageBox");
  EXPECT_EQ(modals.seen[0].text, "User 'clerk' is not a superuser. Access is denied.");
  EXPECT_EQ(frame(), nullptr);
  EXPECT_EQ(addOnEntries(), 0);
  // After the denial, a language change and the client's exit must not add a second box, which
  // shows that the gated add-on ignores later host events.
  EXPECT_TRUE(client.company()->Connected()) << "the gate never logs the client off";
  client.setLanguage(kHostLanguageGerman);
  client.exitClient();
  EXPECT_EQ(modals.seen.size(), 1u);
}

// The sink is driven directly here, without the app. A failed OnApplicationLoad leaves no context,
// and each later event then returns S_OK without starting the GUI.
TEST_F(ClerkStartup, TheSinkWithoutAContextIgnoresEveryLaterEvent) {
  MyDispatch sink;
  auto company = client.newAddOnCompany();
  EXPECT_EQ(sink.OnApplicationLoad(&client, company), E_FAIL);
  EXPECT_FALSE(company->Connected());
  EXPECT_EQ(sink.context(), nullptr);
  bool bubble = true;
  EXPECT_EQ(sink.OnMenuEvent({kEntry, true}, bubble), S_OK);
  EXPECT_EQ(sink.OnChangeLanguage(), S_OK);
  EXPECT_EQ(sink.OnApplicationUnload(), S_OK);
  EXPECT_EQ(sink.OnCompanyEvent(client.newAddOnCompany()), S_OK);
  EXPECT_FALSE(DPX_GUIManager::getInstance().isStarted());
  // The box count stays at one across all the later events.
  EXPECT_EQ(modals.seen.size(), 1u);
}

TEST_F(Startup, OnlyTheEntrysOwnMenuEventBeforeActionStartsTheWindow) {
  ASSERT_TRUE(start());
  auto* sink = static_cast<MyDispatch*>(app->addOn()->sink());
  auto& gui = DPX_GUIManager::getInstance();
  struct Case {
    std::string uid;
    bool before;
  };
  // None of these starts the window: kEntry after the action, a different uid, and another uid in
  // the same style. The entry's event before the action is the only one that does.
  for (const Case& c : {Case{kEntry, false}, Case{"DPX_@OTHER", true},
                        Case{"dpx_@dpx_mnu_mo_openapplication_100", true}}) {
    SCOPED_TRACE(c.uid);
    bool bubble = true;
    EXPECT_EQ(sink->OnMenuEvent({c.uid, c.before}, bubble), S_OK);
    // bubble stays true, so the host goes on handling each of these events.
    EXPECT_TRUE(bubble);
    EXPECT_FALSE(gui.isStarted());
  }
  bool bubble = true;
  EXPECT_EQ(sink->OnMenuEvent({kEntry, true}, bubble), S_OK);
  EXPECT_TRUE(gui.isStarted());
  EXPECT_TRUE(frame()->isVisible());
  // Opening the window shows exactly one modal, the welcome dialog.
  EXPECT_EQ(modals.names(), std::vector<std::string>{"DPX_WelcomeFormDlg"});
  // A second event while the window is started returns S_OK and shows no further box.
  EXPECT_EQ(sink->OnMenuEvent({kEntry, true}, bubble), S_OK) << "already started";
  EXPECT_EQ(modals.seen.size(), 1u);
}

TEST_F(Startup, AfterStartWithoutAWorksheetTheRulesDecideEveryCommand) {
  ASSERT_TRUE(start());
  open();
  ASSERT_TRUE(frame()->isVisible());
  EXPECT_TRUE(frame()->isMaximized());
  EXPECT_EQ(frame()->windowTitle(), "Vorn Quillon Duplora");
  // These ids are exactly the commands that are enabled after start when no worksheet is open.
  const std::set<uint32_t> expected = {500, 504, 506, 507, 508, 515, 516, 523, 524};
  for (const auto& e : DPX_GUIManager::getInstance().menuStateTable().entries()) {
    SCOPED_TRACE(e.id);
    EXPECT_EQ(e.enabled, expected.count(e.id) > 0);
    // An id is checked against its QAction only when the frame has a command for it; the other ids
    // are checked in the table alone.
    if (QAction* command = frame()->command(e.id)) {
      EXPECT_EQ(command->isEnabled(), e.enabled);
    }
  }
  // The entry stays disabled while the window is open, so the tool cannot be opened twice.
  EXPECT_FALSE(entry()->isEnabled());
  EXPECT_TRUE(frame()->findChild<QMenu*>("500")->isEnabled());
  EXPECT_FALSE(frame()->findChild<QMenu*>("501")->isEnabled()) << "the Edit menu waits for a worksheet";
  EXPECT_EQ(Plain(frame()->command(512)->text()), "Copy Configuration to Target Company...");
  EXPECT_FALSE(frame()->command(513)->isEnabled()) << "Print stays off";
}

TEST_F(Startup, ExitAndTheCloseBoxHideTheFrameAndEnableTheEntryAgain) {
  ASSERT_TRUE(start());
  // Both ways out are run on the same frame in turn, and the frame is reopened before each one.
  for (const char* how : {"exit", "close box"}) {
    SCOPED_TRACE(how);
    open();
    ASSERT_TRUE(frame()->isVisible());
    // The QPointer turns null if the frame is deleted, so it tells hiding apart from destruction.
    QPointer<DPX_MainFrame> kept = frame();
    if (std::string(how) == "exit") frame()->command(516)->trigger();
    else frame()->close();
    ASSERT_FALSE(kept.isNull()) << "never destroyed";
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_TRUE(entry()->isEnabled());
    EXPECT_FALSE(DPX_GUIManager::getInstance().isStarted());
  }
}

TEST_F(Startup, ALanguageChangeRelabelsTheOneEntryAndTheFiveMenus) {
  ASSERT_TRUE(start());
  open();
  client.setLanguage(kHostLanguageGerman);
  // The language change relabels the existing entry instead of adding a second one.
  EXPECT_EQ(addOnEntries(), 1);
  ASSERT_NE(entry(), nullptr);
  EXPECT_EQ(entry()->text(), "Duplora öffnen");
  EXPECT_FALSE(entry()->isEnabled()) << "the window is still open";
  const QStringList german = {"Datei", "Bearbeiten", "Ansicht", "Daten", "Hilfe"};
  const auto items = frame()->menuBar()->actions();
  ASSERT_EQ(items.size(), 5);
  // Exactly five menus are on the bar, and each is compared through Plain against its German
  // caption, in order.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Plain(items[i]->text()), german[i]);
  EXPECT_EQ(Plain(frame()->command(516)->text()), "Beenden");
}

TEST_F(Startup, TheMenuStateTableDecidesTheMenusAndEveryEntryOf505) {
  ASSERT_TRUE(start());
  std::vector<bool> states;
  // Every changed signal records the entry's enabled state, so each client call that touches it
  // can be counted.
  QObject::connect(entry(), &QAction::changed, [&] { states.push_back(entry()->isEnabled()); });
  DPX_MenuStateTable table;
  table.add(505, false);
  table.add(505, true);
  table.add(506, true);
  ASSERT_EQ(DPX_GUIManager::getInstance().getToolsManager()->enableMenu(table), S_OK);
  // The two 505 rows, false then true, each reach the entry in table order, so the last row
  // decides its final state.
  EXPECT_EQ(states, (std::vector<bool>{false, true})) << "two client calls, in table order";
  // Menus 500 to 504 have no row in this table and end up disabled, while 506, listed as true,
  // ends up enabled.
  for (const char* menu : {"500", "501", "502", "503", "504"}) EXPECT_FALSE(frame()->findChild<QMenu*>(menu)->isEnabled());
  EXPECT_TRUE(frame()->command(506)->isEnabled());
}

TEST_F(Startup, ATimedStatusTextClearsItselfAndANewTextCancelsThePendingClear) {
  ASSERT_TRUE(start());
  QLabel* pane = frame()->findChild<QLabel*>("messagePane");
  ASSERT_NE(pane, nullptr);
  const QFont normal = pane->font();
  // The third argument is a delay before the text clears: with 30 the text clears by itself.
  frame()->setStatusText("Copying", false, 30);
  EXPECT_EQ(pane->text(), "Copying");
  EXPECT_TRUE(pane->font().bold());
  // QTRY polls for up to 2000 ms, so the 30 ms timer does not have to fire exactly on time.
  QTRY_COMPARE_WITH_TIMEOUT(pane->text(), QString(), 2000);
  EXPECT_FALSE(pane->font().bold());

  frame()->setStatusText("first", true, 30);
  // A delay of 0 stops the pending clear of "first", so "second" is still shown after 80 ms.
  frame()->setStatusText("second", true, 0);
  EXPECT_FALSE(frame()->statusTimerActive());
  QTest::qWait(80);
  EXPECT_EQ(pane->text(), "second");

  frame()->setProgressRange("Reading", 0, 40);
  frame()->setProgressPos(10);
  auto* progress = frame()->findChild<QProgressBar*>("499");
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->maximum(), 40);
  EXPECT_EQ(progress->value(), 10);
}

TEST_F(Startup, HelpOpensTheFileOfTheHostLanguageOrTheEnglishOneOrSaysWhyNot) {
  // A lower-case "pt" gives the English file name while "PT" gives its own, and a folder that ends
  // in "/" does not get a doubled slash.
  EXPECT_EQ(DPX_GUIManager::helpFilePath("/opt/p", "pt"), "/opt/p/Help_DPXDuplora_EN.chm");
  EXPECT_EQ(DPX_GUIManager::helpFilePath("/opt/p/", "PT"), "/opt/p/Help_DPXDuplora_PT.chm");
  ASSERT_TRUE(start());
  std::vector<std::string> opened;
  bool opens = true;
  // The stub opener records each target it is given and returns `opens`, to mimic whether any
  // program accepts the file.
  DPX_GUIManager::getInstance().setHelpOpener([&](const std::string& t) {
    opened.push_back(t);
    return opens;
  });
  client.setLanguage(kHostLanguageGerman);
  // None beside the executable: the user is told which file is missing.
  const std::string besideProgram = (ProgramFolder() / "Help_DPXDuplora_DE.chm").string();
  // No help folder is set yet, so the file is looked for beside the program; when it is missing
  // nothing is opened and the box names the path that was tried.
  frame()->command(523)->trigger();
  EXPECT_TRUE(opened.empty());
  ASSERT_FALSE(modals.seen.empty());
  EXPECT_EQ(modals.seen.back().text, "Die Hilfe ist nicht installiert: '" + besideProgram + "' wurde nicht gefunden.");

  // The pid in the folder name keeps concurrent runs from sharing a folder.
  const auto folder = std::filesystem::temp_directory_path() / ("dpx-help-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  DPX_GUIManager::getInstance().setHelpFolder(folder.string());
  const std::string german = (folder / "Help_DPXDuplora_DE.chm").string();
  const std::string english = (folder / "Help_DPXDuplora_EN.chm").string();
  struct Case {
    const char* name;
    std::vector<std::string> files;  // a name ending in "/" is a folder
    bool opens;
    std::string opened;  // "" when nothing is opened
    std::string message;  // "" when no box shows
  };
  // German wins when both files exist, and English is the fallback. A folder with the help's name
  // does not count as the file. When the opener refuses, it was still called before the box
  // appears.
  const Case cases[] = {
      {"both", {german, english}, true, german, ""},
      {"English only", {english}, true, english, ""},
      {"a folder of the help's name", {german + "/"}, true, "",
       "Die Hilfe ist nicht installiert: '" + german + "' wurde nicht gefunden."},
      {"nothing opens it", {german}, false, german,
       "Die Hilfe '" + german + "' kann nicht geöffnet werden: kein Programm auf diesem Computer öffnet sie."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const auto& f : c.files) {
      // A trailing "/" makes a directory; any other name gets a small file.
      if (f.back() == '/') std::filesystem::create_directories(f);
      else std::ofstream(f) << "help";
    }
    opened.clear();
    opens = c.opens;
    // The count is taken before the trigger, so only boxes raised by this case are checked.
    const size_t boxes = modals.seen.size();
    frame()->command(523)->trigger();
    EXPECT_EQ(opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{"file:///" + c.opened});
    if (c.message.empty()) {
      EXPECT_EQ(modals.seen.size(), boxes);
    } else {
      ASSERT_EQ(modals.seen.size(), boxes + 1);
      EXPECT_EQ(modals.seen.back().objectName, "DPX_MessageBox");
      EXPECT_EQ(modals.seen.back().text, c.message);
    }
  }
  std::filesystem::remove_all(folder);
}

TEST_F(Startup, TheWelcomeDialogsDefaultTakesTheNewWorksheetRoadAndCancelDoesNothing) {
  ASSERT_TRUE(start());
  auto* context = DPX_GUIManager::getInstance().getContext();
  DPX_SettingsManager settings(context);
  ASSERT_EQ(settings.getSettingsFromDatabase(), S_OK);
  // Method 4 and backup off are stored first, so any change made by the dialog shows up when the
  // settings are read back.
  settings.setCopyMethod(4);
  settings.setForceBackup(false);
  ASSERT_EQ(settings.saveSettingsToDatabase(), S_OK);

  modals.script.push_back(ModalDriver::Click("2"));
  EXPECT_EQ(DPX_GUIManager::getInstance().showWelcomeForm(), S_FALSE);
  DPX_SettingsManager after(context);
  ASSERT_EQ(after.getSettingsFromDatabase(), S_OK);
  // The settings are reloaded from the database rather than read from the first manager, so the
  // check sees what was actually stored.
  EXPECT_EQ(after.getCopyMethod(), 4) << "Cancel changes nothing";

  modals.script.push_back([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Welcome to Duplora");
    EXPECT_EQ(w->findChild<QAbstractButton*>("1010")->text(), "Existing Duplora Worksheet");
    w->findChild<QAbstractButton*>("1")->click();
  });
  // The worksheet properties dialog comes next; cancelled, the road stops there with 1.
  EXPECT_EQ(DPX_GUIManager::getInstance().showWelcomeForm(), S_FALSE);
  // The copy method and the backup flag are stored before the properties dialog is cancelled, so
  // they stay even though showWelcomeForm returns S_FALSE.
  ASSERT_EQ(after.getSettingsFromDatabase(), S_OK);
  EXPECT_EQ(after.getCopyMethod(), 1);
  EXPECT_TRUE(after.getForceBackup());
}

TEST_F(Startup, UnloadDisablesThenRemovesTheEntry) {
  ASSERT_TRUE(start());
  open();
  std::vector<std::string> steps;
  // The lambda captures the action pointer itself rather than calling entry() again when the
  // signal fires.
  QObject::connect(entry(), &QAction::changed, [&, e = entry()] { steps.push_back(e->isEnabled() ? "on" : "off"); });
  QObject::connect(entry(), &QObject::destroyed, [&] { steps.push_back("removed"); });
  client.exitClient();
  // Removal is the last step recorded and happens exactly once; the frame is hidden and no entry
  // is left.
  EXPECT_EQ(steps.back(), "removed");
  EXPECT_EQ(std::count(steps.begin(), steps.end(), std::string("removed")), 1);
  EXPECT_FALSE(frame()->isVisible());
  EXPECT_EQ(addOnEntries(), 0);
}

TEST_F(Startup, ACompanyChangeUnloadsAndAddsNoNewEntry) {
  ASSERT_TRUE(start());
  std::string error;
  // A company change counts as an unload: afterwards no entry is added again and the GUI is not
  // started.
  ASSERT_TRUE(client.changeCompany("DEMO_TARGET", error)) << error;
  EXPECT_EQ(addOnEntries(), 0);
  EXPECT_FALSE(DPX_GUIManager::getInstance().isStarted());
}

TEST_F(Startup, EveryMenuReachesEachEntryByItsOwnMnemonicInBothLanguages) {
  ASSERT_TRUE(start());
  open();
  // The mnemonic letter of a caption ("&File" -> 'f'); 0 for none.
  auto mnemonic = [](const QString& text) {
    // The bound i + 1 < size means a trailing "&" gives no letter. For "Save && &Close" the "&&"
    // is skipped as a literal ampersand, and 'c' is returned.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
      if (text[i] != '&') continue;
      if (text[i + 1] != '&') return text[i + 1].toLower();
      ++i;
    }
    return QChar();
  };
  for (const int language : {kHostLanguageEnglish, kHostLanguageGerman}) {
    SCOPED_TRACE(language);
    client.setLanguage(language);
    // The menu bar counts as one group and each menu's items as another; within a group every item
    // needs a letter, and no two items may share one. Separators are skipped.
    std::vector<QList<QAction*>> groups{frame()->menuBar()->actions()};
    for (QAction* item : frame()->menuBar()->actions()) groups.push_back(item->menu()->actions());
    for (const auto& group : groups) {
      QString letters;
      for (QAction* action : group) {
        if (action->isSeparator()) continue;
        const QChar letter = mnemonic(action->text());
        EXPECT_FALSE(letter.isNull()) << action->text().toStdString();
        EXPECT_FALSE(letters.contains(letter)) << action->text().toStdString() << " repeats a letter of "
                                               << letters.toStdString();
        letters += letter;
      }
    }
  }
  // The loop ends in German, so this confirms the bar still shows German until English is set
  // again.
  EXPECT_EQ(frame()->menuBar()->actions()[0]->text(), "&Datei");
  client.setLanguage(kHostLanguageEnglish);
  EXPECT_EQ(frame()->menuBar()->actions()[0]->text(), "&File");

  // Alt+F opens File.
  frame()->activateWindow();
  // The frame is made the active window first, so the Alt+F key reaches its menu bar.
  QApplication::setActiveWindow(frame());
  QTest::keyClick(frame(), Qt::Key_F, Qt::AltModifier);
  // Opening the popup can be delayed, so this polls for up to 5 s before reading the popup's
  // object name.
  QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() != nullptr, 5000);
  EXPECT_EQ(QApplication::activePopupWidget()->objectName(), "500");
  QApplication::activePopupWidget()->close();
}

TEST_F(Startup, TheStatusBarShowsTheLockKeysBesideTheMessageAndTheProgress) {
  ASSERT_TRUE(start());
  open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  std::map<Qt::Key, bool> locks{{Qt::Key_CapsLock, true}, {Qt::Key_NumLock, false}, {Qt::Key_ScrollLock, true}};
  // The stub reader answers from the map, so the panes show whatever the map says at the moment
  // they are read.
  frame()->setLockKeyReader([&](Qt::Key key) { return locks[key]; });
  auto texts = [&] {
    QStringList out;
    for (Qt::Key key : {Qt::Key_CapsLock, Qt::Key_NumLock, Qt::Key_ScrollLock}) out << frame()->lockKeyPane(key)->text();
    return out;
  };
  EXPECT_EQ(texts(), (QStringList{"CAP", "", "SCRL"}));
  // Left to right: the message, the progress bar, caps, num and scroll lock.
  std::vector<int> lefts{frame()->messagePane()->x(), frame()->progressBar()->x()};
  for (Qt::Key key : {Qt::Key_CapsLock, Qt::Key_NumLock, Qt::Key_ScrollLock}) {
    ASSERT_TRUE(frame()->lockKeyPane(key)->isVisible());
    lefts.push_back(frame()->lockKeyPane(key)->x());
  }
  // Sorted with no equal neighbours means the x positions strictly increase.
  EXPECT_TRUE(std::is_sorted(lefts.begin(), lefts.end()) && std::adjacent_find(lefts.begin(), lefts.end()) == lefts.end())
      << ::testing::PrintToString(lefts);

  // A lock key pressed anywhere in the program is followed at once.
  locks = {{Qt::Key_CapsLock, false}, {Qt::Key_NumLock, true}, {Qt::Key_ScrollLock, true}};
  // The key goes to the splitter, not the frame, so a lock key pressed in a child widget still
  // makes the panes read the keys again.
  QTest::keyClick(frame()->splitter(), Qt::Key_NumLock);
  EXPECT_EQ(texts(), (QStringList{"", "NUM", "SCRL"}));
  locks[Qt::Key_CapsLock] = true;
  client.setLanguage(kHostLanguageGerman);
  // Caps was switched on in the map without any key press, so the language change alone makes the
  // panes read the keys again as well as relabel them.
  EXPECT_EQ(texts(), (QStringList{"UF", "NUM", "RF"}));
}

TEST_F(Startup, WithoutKeyboardLightsTheLockPanesShowWhatTheWindowSystemReportsWithKeys) {
  ASSERT_TRUE(start());
  open();
  // Under X each key event carries the modifier state: Lock is caps lock and
  // Mod2 num lock; the state is the one before the event.
  constexpr quint32 kLock = 0x02, kMod2 = 0x10;
  frame()->lockKeyState().setMasks(DPX_LockKeyState::ForPlatform("xcb"));
  struct Case {
    const char* name;
    QEvent::Type type;
    int key;
    quint32 state;
    QString caps, num;
  };
  // Each state is the one before the event. A lock key's press flips that lock, so Lock on becomes
  // off; its release changes nothing. Any other key takes the state as it is.
  const Case cases[] = {
      {"a letter with caps lock on", QEvent::KeyPress, Qt::Key_A, kLock, "CAP", ""},
      {"its release with both on", QEvent::KeyRelease, Qt::Key_A, kLock | kMod2, "CAP", "NUM"},
      {"caps lock pressed while on turns it off", QEvent::KeyPress, Qt::Key_CapsLock, kLock | kMod2, "", "NUM"},
      {"its release still carries Lock and says nothing", QEvent::KeyRelease, Qt::Key_CapsLock, kLock | kMod2, "",
       "NUM"},
      {"num lock pressed while on turns it off", QEvent::KeyPress, Qt::Key_NumLock, kMod2, "", ""},
      {"caps lock pressed while off turns it on", QEvent::KeyPress, Qt::Key_CapsLock, 0, "CAP", ""},
      {"a key with no lock", QEvent::KeyPress, Qt::Key_B, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The X state is passed as nativeModifiers; scan code and virtual key are 0.
    QKeyEvent event(c.type, c.key, Qt::NoModifier, 0, 0, c.state);
    QApplication::sendEvent(frame()->splitter(), &event);
    EXPECT_EQ(frame()->lockKeyPane(Qt::Key_CapsLock)->text(), c.caps);
    EXPECT_EQ(frame()->lockKeyPane(Qt::Key_NumLock)->text(), c.num);
  }
  // Caps is switched on through an event, so the language change can be seen relabelling a pane
  // that is lit.
  QKeyEvent on(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 0, 0, kLock);
  QApplication::sendEvent(frame()->splitter(), &on);
  client.setLanguage(kHostLanguageGerman);
  EXPECT_EQ(frame()->lockKeyPane(Qt::Key_CapsLock)->text(), "UF");

  // Platforms whose key events carry no such state report nothing.
  for (const char* platform : {"offscreen", "wayland", "windows"}) {
    DPX_LockKeyState state(DPX_LockKeyState::ForPlatform(platform));
    // On these platforms take reports nothing for the same event, and isOn has no value.
    EXPECT_FALSE(state.take(on)) << platform;
    EXPECT_FALSE(state.isOn(Qt::Key_CapsLock).has_value()) << platform;
  }
}

TEST_F(Startup, ScreenshotOfTheStartedMainWindow) {
  ASSERT_TRUE(start());
  open();
  frame()->setStatusText("Ready", true, 0);
  // The short wait lets the status text paint before the window is grabbed.
  QTest::qWait(20);
  EXPECT_TRUE(frame()->grab().save(QString::fromStdString(screenshot("main-window.png").string())));
}

}  // namespace
}  // namespace dpx::test
