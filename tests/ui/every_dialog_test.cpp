// Every dialog and message box of the desktop tool, opened as a user opens
// it: in German none shows a text of the English string table (Qt's own
// buttons, file dialogs and print dialog included), and in both languages
// each opens at least as wide as its title needs.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QTest>

#include "engine/company_handle.h"
#include "engine/connection_context.h"
#include "platform/framework/text.h"
#include "tests/ui/dialog_driving.h"
#include "tests/ui/worksheet_fixture.h"
#include "ui/log_file_dlg.h"
#include "ui/qt_text.h"
#include "ui/worksheet_properties_form_dlg.h"

namespace dpx::test {
namespace {

// Texts that read the same in German.
const std::set<QString> kSameInBoth = {"OK", "Name", "Filter", "Status", "Info", "...", "NUM"};

// Qt's own English texts, shown when its translations are not loaded.
const std::set<QString> kQtEnglish = {
    "Yes", "No", "Cancel", "Open", "Save", "Choose", "Look in:", "File name:", "Files of type:", "Size", "Type",
    "Date Modified", "Directory:", "Back", "Forward", "Parent Directory", "Create New Folder", "List View",
    "Detail View", "Print", "Printer", "Properties", "Close", "Apply", "Options", "Copies:", "Collate", "Pages"};

// The texts of a string table file by id ("\n", "\r", "\t" and "\\" escaped).
std::map<long, QString> ReadTable(const std::filesystem::path& file) {
  std::map<long, QString> table;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string text;
    for (size_t i = tab + 1; i < line.size(); ++i) {
      if (line[i] != '\\' || i + 1 == line.size()) {
        text += line[i];
        continue;
      }
      const char c = line[++i];
      text += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
    }
    table[std::stol(line.substr(0, tab))] = QString::fromStdString(text);
  }
  return table;
}

// The English texts a German window must not show: each English text of the
// string tables that no German text equals, and Qt's own.
std::set<QString> EnglishOnly() {
  const auto english = ReadTable(ProgramFolder() / "strings" / "1033.txt");
  const auto german = ReadTable(ProgramFolder() / "strings" / "1031.txt");
  EXPECT_GT(english.size(), 400u);
  std::set<QString> germanTexts;
  for (const auto& [id, text] : german) germanTexts.insert(text.trimmed());
  std::set<QString> out(kQtEnglish.begin(), kQtEnglish.end());
  for (const auto& [id, text] : english) {
    const QString t = text.trimmed();
    if (!t.isEmpty() && !germanTexts.count(t) && !kSameInBoth.count(t)) out.insert(t);
  }
  return out;
}

// Every text a user reads in a window: its title, the texts of its visible
// controls, list headings, the entries of its combo boxes, read-only fields
// and (outside file dialogs, whose lists hold file names) list cells.
std::vector<std::pair<std::string, QString>> VisibleTexts(QWidget* window) {
  std::vector<std::pair<std::string, QString>> out{{"title", window->windowTitle()}};
  const bool fileDialog = qobject_cast<QFileDialog*>(window) != nullptr;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window)) continue;
    const std::string where = (w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName()).toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) out.push_back({where, Plain(b->text())});
    if (auto* l = qobject_cast<QLabel*>(w)) out.push_back({where, Plain(l->text())});
    if (auto* g = qobject_cast<QGroupBox*>(w)) out.push_back({where, Plain(g->title())});
    if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly()) out.push_back({where, e->text()});
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) out.push_back({where, c->itemText(i)});
    if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model())
      for (int s = 0; s < h->count(); ++s)
        if (!h->isSectionHidden(s)) out.push_back({where, h->model()->headerData(s, h->orientation()).toString()});
    auto* v = qobject_cast<QAbstractItemView*>(w);
    if (!v || fileDialog || !v->model() || qobject_cast<QHeaderView*>(w)) continue;
    for (int r = 0; r < std::min(v->model()->rowCount(), 50); ++r)
      for (int c = 0; c < v->model()->columnCount(); ++c)
        out.push_back({where, v->model()->data(v->model()->index(r, c)).toString()});
  }
  return out;
}

class EveryDialog : public WorksheetFixture {
 protected:
  void TearDown() override {
    if (gui().logViewer()) delete gui().logViewer();
    WorksheetFixture::TearDown();
    std::filesystem::remove_all(dir);
  }

  // What is checked in each window.
  using Check = std::function<void(QWidget*)>;
  using Handler = ModalDriver::Handler;

  // A handler that checks the window it gets and then closes it as the
  // driver would.
  Handler checked(const Check& check, Handler then = {}) {
    return [this, check, then](QWidget* w) {
      check(w);
      opened.push_back(w->objectName().toStdString());
      if (then) then(w);
      else Close(w);
    };
  }
  static void Close(QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      if (box->escapeButton()) box->escapeButton()->click();
      else box->buttons().first()->click();
    } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
      dialog->reject();
    }
  }

  // A copy log of one record, as a copy writes it.
  std::string writeLog() {
    std::filesystem::create_directories(dir);
    std::string key;
    for (const auto& node : worksheet()->getNodes())
      if (node.isLeaf() && !node.getStringKey().empty()) key = node.getStringKey();
    const std::string text = "2026-12-10 09:00:00|DEMO_BASE|DEMO_TARGET|2022|2029|1\r\n" + key +
                             "|212|403|A|Desc|A|Desc|Former|locked\r\n<DPX_LOG_END>2026-12-10 09:05:00\r\n";
    const auto path = (dir / "copy.txt").string();
    std::ofstream(path, std::ios::binary) << "\xFF\xFE" << Utf8ToUtf16LEBytes(text);
    return path;
  }

  // Opens every dialog and box of the program in turn, each checked by
  // `check`; the names of the windows opened, in order.
  void openEveryDialog(const Check& check) {
    gui().setHelpFolder(dir.string());
    std::filesystem::create_directories(dir);
    auto run = [&](std::vector<Handler> handlers, const std::function<void()>& open) {
      for (auto& h : handlers) modals.script.push_back(std::move(h));
      open();
      EXPECT_TRUE(modals.script.empty()) << "not every expected window opened after " << opened.size();
      modals.script.clear();
    };
    run({checked(check)}, [&] { gui().showWelcomeForm(); });
    run({checked(check)}, [&] { frame()->command(514)->trigger(); });
    run({checked(check)}, [&] { frame()->command(515)->trigger(); });
    run({checked(check)}, [&] {
      std::string chosen;
      gui().browseForFolder(frame(), ui::S(ui::Text(401)), dir.string(), chosen);
    });
    DPX_CompanyHandle company;
    // The company choice opens with the server login before it.
    run({checked(check), checked(check)},
        [&] { gui().showChooseCompanyForm(company, ""); });
    run({checked(check)}, [&] { frame()->command(512)->trigger(); });
    run({checked(check)}, [&] { gui().showCopyCompletedForm(); });
    run({checked(check)}, [&] { frame()->command(524)->trigger(); });
    run({checked(check)}, [&] { frame()->command(523)->trigger(); });
    ASSERT_TRUE(tree()->selectLeaf("2.2.1.1"));
    run({checked(check)}, [&] { frame()->command(521)->trigger(); });
    run({checked(check)}, [&] { frame()->command(522)->trigger(); });
    run({checked(check)}, [&] { frame()->command(510)->trigger(); });
    // Another worksheet: the question on the open one (No), then the file dialog.
    run({checked(check, ModalDriver::Click("7")), checked(check)}, [&] { frame()->command(507)->trigger(); });

    // The log viewer and what it opens.
    run({checked(check, ChooseFile(writeLog()))}, [&] { frame()->command(508)->trigger(); });
    DPX_LogFileDlg* viewer = gui().logViewer();
    ASSERT_NE(viewer, nullptr);
    check(viewer);
    opened.push_back(viewer->objectName().toStdString());
    run({checked(check)}, [&] { ClickButton(viewer, "1047"); });
    run({checked(check)}, [&] { frame()->command(32803)->trigger(); });
    run({checked(check)}, [&] { frame()->command(32804)->trigger(); });
    run({checked(check)}, [&] { ClickButton(viewer, "1075"); });
    run({checked(check)}, [&] { ClickButton(viewer, "1074"); });
  }

  // The windows openEveryDialog opens, in its order.
  const std::vector<std::string> kAll = {
      "DPX_WelcomeFormDlg", "DPX_WorksheetPropertiesFormDlg", "DPX_CopyOptionsFormDlg", "folderDialog",
      "DPX_ServerLoginFormDlg", "DPX_ChooseCompanyFormDlg", "DPX_CopyConfigFormDlg",
      "DPX_CopyCompletedFormDlg", "DPX_AboutBox", "DPX_MessageBox", "DPX_SortTableDlg", "DPX_FilterTableDlg",
      "saveFileDialog", "DPX_MessageBox", "openFileDialog", "openFileDialog", "DPX_LogFileDlg",
      "DPX_LogAdditionalInfoDlg", "DPX_FilterTableDlg", "DPX_SortTableDlg", "saveFileDialog", "QPrintDialog"};

  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("dpx-every-dialog-" + std::to_string(getpid()));
  std::vector<std::string> opened;
};

TEST_F(EveryDialog, InGermanNoDialogOrBoxShowsAnEnglishText) {
  const std::set<QString> english = EnglishOnly();
  ASSERT_TRUE(english.count("Base:") && english.count("Cancel") && english.count("Yes"));
  std::vector<std::string> found;
  std::set<std::string> shot;
  auto check = [&](QWidget* w) {
    if (auto* files = qobject_cast<QFileDialog*>(w)) files->setViewMode(QFileDialog::Detail);
    for (const auto& [where, text] : VisibleTexts(w))
      if (english.count(text.trimmed()))
        found.push_back(w->objectName().toStdString() + " " + where + ": \"" + text.toStdString() + "\"");
    // The question with three buttons, and a file dialog with its headings.
    auto* box = qobject_cast<QMessageBox*>(w);
    const std::string name = box && box->buttons().size() == 3 ? "german-message-box.png"
                             : qobject_cast<QFileDialog*>(w) && w->objectName() == "openFileDialog"
                                 ? "german-file-dialog.png"
                                 : "";
    if (name.empty() || shot.count(name)) return;
    shot.insert(name);
    QTest::qWait(50);
    EXPECT_TRUE(w->grab().save(QString::fromStdString(screenshot(name).string()))) << name;
  };
  // The language changes with the worksheet open: its warning is the first box.
  modals.script.push_back(checked(check));
  client.setLanguage(kHostLanguageGerman);
  ASSERT_EQ(opened, std::vector<std::string>{"DPX_MessageBox"});
  opened.clear();
  openEveryDialog(check);
  EXPECT_EQ(opened, kAll);
  EXPECT_TRUE(found.empty()) << "English texts in German windows:\n" << ::testing::PrintToString(found);
  EXPECT_EQ(shot.size(), 2u);
  // The worksheet properties' labels, and Qt's buttons, read German.
  DPX_WorksheetPropertiesFormDlg properties(context(), frame());
  EXPECT_EQ(properties.findChild<QLabel*>("902")->text().toStdString(), "Basis:");
  EXPECT_EQ(properties.findChild<QLabel*>("904")->text().toStdString(), "Ziel:");
  QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(Plain(box.button(QMessageBox::Yes)->text()).toStdString(), "Ja");
  EXPECT_EQ(Plain(box.button(QMessageBox::Cancel)->text()).toStdString(), "Abbrechen");

  // Back in English, Qt's texts are English again.
  client.setLanguage(kHostLanguageEnglish);
  QMessageBox english2(QMessageBox::Question, "", "", QMessageBox::Yes);
  EXPECT_EQ(Plain(english2.button(QMessageBox::Yes)->text()).toStdString(), "Yes");
}

TEST_F(EveryDialog, EachOpensAsWideAsItsTitleInBothLanguages) {
  // The title's text in a bold title font and the least room a title bar
  // gives its icon and three buttons, each about a line and a half wide.
  auto least = [](const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 6 * metrics.height();
  };
  for (const int language : {kHostLanguageEnglish, kHostLanguageGerman}) {
    SCOPED_TRACE(language);
    if (language == kHostLanguageGerman) {
      modals.script.push_back(ModalDriver::Click("1"));
      client.setLanguage(language);
      modals.script.clear();
      ASSERT_TRUE(gui().isWorksheetOpen());
    }
    std::vector<std::string> cut;
    opened.clear();
    openEveryDialog([&](QWidget* w) {
      // Message boxes fit their titles themselves.
      if (qobject_cast<QMessageBox*>(w)) return;
      if (w->width() < least(w->windowTitle()))
        cut.push_back(w->objectName().toStdString() + " " + std::to_string(w->width()) + " px for \"" +
                      w->windowTitle().toStdString() + "\"");
    });
    EXPECT_EQ(opened, kAll);
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
    if (gui().logViewer()) delete gui().logViewer();
    // The next round starts on an open worksheet again.
    if (!gui().isWorksheetOpen()) {
      context()->setBaseCompany(context()->getCompany());
      ASSERT_EQ(gui().showWorksheet(), S_OK);
    }
  }
}

}  // namespace
}  // namespace dpx::test
