/*
 * Runs the program's window, menus and dialogs through one lazily created manager that holds the
 * connection context, the open worksheet's selection and configuration managers, the menu-state
 * table and the current log viewer. Commands from the main frame land in methods here. Each method
 * checks the flags started_, worksheetOpen_ and copying_, runs modal dialogs, and calls into the
 * tree form, the settings manager and the worksheet objects. Results are HRESULTs, with S_FALSE
 * where the user cancelled or there was nothing to do. After each change of state,
 * enableMenuOptions recomputes the enabled flags from the rule table and hands them to the tools
 * manager, which initialize creates. A worksheet becomes open only through showWorksheet and stops
 * being open only through closeWorksheet, which also resets the context.
 */
#include "ui/gui_manager.h"

#include <filesystem>

#include <fmt/printf.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

#include "engine/connection_context.h"
#include "engine/settings_manager.h"
#include "engine/ui_services.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/framework/string_table.h"
#include "platform/hostclient/add_on_util.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"
#include "ui/detail_form_dlg.h"
#include "ui/duplora.h"
#include "ui/duplora_app.h"
#include "ui/filter_table_dlg.h"
#include "ui/about_box.h"
#include "ui/choose_company_form_dlg.h"
#include "ui/copy_completed_form_dlg.h"
#include "ui/copy_failed_box.h"
#include "ui/copy_config_form_dlg.h"
#include "ui/copy_options_form_dlg.h"
#include "ui/log_file_dlg.h"
#include "ui/main_frame.h"
#include "ui/qt_text.h"
#include "ui/qt_translations.h"
#include "ui/sort_table_dlg.h"
#include "ui/tools_manager.h"
#include "ui/tree_form_dlg.h"
#include "ui/ui_settings.h"
#include "ui/welcome_form_dlg.h"
#include "ui/worksheet_properties_form_dlg.h"
#include "worksheet/configuration_manager.h"
#include "worksheet/copy_run.h"
#include "worksheet/selection_manager.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_manager.h"
#include "worksheet/worksheet_template_manager.h"

using dpx::DPX_LogScope;
using dpx::HRESULT;
using dpx::ui::Q;
using dpx::ui::S;

namespace {

// Holds the one manager; destroyInstance resets it, so a later getInstance builds a fresh one with
// no context.
std::unique_ptr<DPX_GUIManager>& Instance() {
  static std::unique_ptr<DPX_GUIManager> instance;
  return instance;
}

// Reads the language through getInstance, so calling it can create the manager if none exists yet.
std::string Load(uint32_t id) { return dpx::StringTable::Load(id, DPX_GUIManager::getInstance().getLanguage()); }

// What decides a command's enabled state.
enum class Rule { NotStarted, Always, Open, OpenCanDisplayDependencies, OpenCanHideDependencies, OpenCanUndo,
                  OpenTableShown };

// One rule applies to every id in its list.
struct MenuRule {
  std::vector<uint32_t> ids;
  Rule rule;
};

// Ids no rule names (500, 504, 513, 516, 523, 524) keep their state.
const std::vector<MenuRule> kMenuRules = {
    {{505}, Rule::NotStarted},
    {{506, 507, 508, 515}, Rule::Always},
    {{501, 502, 503, 509, 510, 511, 512, 514, 519, 527, 528, 32806, 32808}, Rule::Open},
    {{517}, Rule::OpenCanDisplayDependencies},
    {{518}, Rule::OpenCanHideDependencies},
    {{520}, Rule::OpenCanUndo},
    {{521, 522, 529, 530}, Rule::OpenTableShown},
};

// Linear search that returns the first rule listing the id, or null; enableMenuOptions skips ids
// that return null.
const MenuRule* FindRule(uint32_t id) {
  for (const auto& r : kMenuRules)
    for (uint32_t i : r.ids)
      if (i == id) return &r;
  return nullptr;
}

// The start-up menu states: every command the window has, in this order.
const std::vector<std::pair<std::vector<uint32_t>, bool>> kInitialMenuStates = {
    {{505, 500, 501, 502, 503, 504, 506, 507, 508}, true},
    {{509, 510, 511, 512, 513, 514, 515}, false},
    {{516}, true},
    {{517, 518, 519, 520, 527, 528, 529, 530, 521, 522}, false},
    {{523, 524}, true},
    {{32808, 32806}, false},
};

// "The file '%s' cannot be opened as a worksheet: %s."
constexpr uint32_t kNotAWorksheet = 10075;
// "The copy did not complete: %s. The copy log '%s' holds the lines written
// until then.", and the reason when none is known.
constexpr uint32_t kCopyNotCompleted = 10076;
constexpr uint32_t kCopyEndedByAnError = 10077;

// "The configuration file was saved without:", before the list of what it lacks.
constexpr uint32_t kSavedWithout = 10033;

// The help files that exist, by language code.
constexpr const char* kHelpFileBase = "Help_DPXDuplora";
// String-table id whose text, when not empty, replaces kHelpFileBase in helpFilePath.
constexpr uint32_t kHelpFileBaseId = 400;
// "The help is not installed: '%s' was not found." and "The help '%s' cannot
// be opened: no program on this computer opens it."
constexpr uint32_t kHelpNotInstalled = 10042;
constexpr uint32_t kHelpNotOpened = 10043;

}  // namespace

// The first call builds the manager without a context; initialize must follow, or the menu methods
// get E_FAIL because no tools manager exists.
DPX_GUIManager& DPX_GUIManager::getInstance() {
  auto& instance = Instance();
  if (!instance) instance.reset(new DPX_GUIManager());
  return *instance;
}

void DPX_GUIManager::destroyInstance() { Instance().reset(); }

DPX_GUIManager::DPX_GUIManager() {
  // Built here, before initialize, so enableMenuOptions and initializeWinMenu always find every
  // start-up entry.
  initMenuStates();
  // Help and folder browsing go through stored callables, so showHelp and browseForFolder need no
  // Qt call of their own; openUrl returns false when no program handles the URL.
  helpOpener_ = [](const std::string& target) { return QDesktopServices::openUrl(QUrl(Q(target))); };
  folderBrowser_ = [](QWidget* parent, const std::string& title, const std::string& initialFolder,
                      std::string& chosen) {
    // Qt's own dialog, in the host language wherever the program runs.
    QFileDialog dialog(parent, Q(title), Q(initialFolder));
    dialog.setObjectName("folderDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    // Cancel or an empty selection gives S_FALSE and leaves chosen as the caller passed it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return dpx::S_FALSE;
    chosen = S(dialog.selectedFiles().first());
    return dpx::S_OK;
  };
}

DPX_GUIManager::~DPX_GUIManager() = default;

void DPX_GUIManager::initMenuStates() {
  // Cleared first, so that calling this again restores the start-up table rather than adding to
  // it.
  menuStates_.clear();
  for (const auto& [ids, enabled] : kInitialMenuStates)
    for (uint32_t id : ids) menuStates_.add(id, enabled);
}

void DPX_GUIManager::initialize(DPX_ConnectionContext* context) {
  context_ = context;
  // Each call replaces the tools manager, so a second initialize drops whatever state the first
  // one held.
  toolsManager_ = std::make_unique<DPX_ToolsManager>(context);
}

int DPX_GUIManager::getLanguage() const {
  // Without a context the host language is asked for with a null application.
  return DPX_Util::HostLanguage(context_ ? context_->getApplication() : nullptr);
}

HRESULT DPX_GUIManager::initializeMainWindow() {
  DPX_LogScope log("DPX_GUIManager::initializeMainWindow");
  // The frame's commands are updated before the window menu is built from menuStates_.
  if (DPX_MainFrame* frame = DPX_DuploraApp::MainFrame()) frame->updateCommands();
  return initializeWinMenu();
}

HRESULT DPX_GUIManager::initializeWinMenu() {
  // Both menu builders report E_FAIL until initialize has created the tools manager.
  return toolsManager_ ? toolsManager_->initializeWinMenu(menuStates_) : dpx::E_FAIL;
}

HRESULT DPX_GUIManager::initializeQuillonMenu() {
  return toolsManager_ ? toolsManager_->initializeQuillonMenu() : dpx::E_FAIL;
}

HRESULT DPX_GUIManager::enableMenuOptions() {
  DPX_LogScope log("DPX_GUIManager::enableMenuOptions");
  try {
    // May be null. Every tree-dependent rule then yields false, so with a worksheet open but no
    // tree form, commands such as undo stay disabled.
    const DPX_TreeFormDlg* tree = treeForm();
    // Example: with a worksheet open and the tree showing a table, an OpenTableShown id such as
    // 521 becomes enabled; after closeWorksheet clears worksheetOpen_ it turns off again.
    for (auto& entry : menuStates_.entries()) {
      const MenuRule* rule = FindRule(entry.id);
      if (!rule) continue;
      switch (rule->rule) {
        // Enabled only until startDuplora sets started_, and again after closeDuplora clears it.
        case Rule::NotStarted: entry.enabled = !started_; break;
        case Rule::Always: entry.enabled = true; break;
        case Rule::Open: entry.enabled = worksheetOpen_; break;
        case Rule::OpenCanDisplayDependencies: entry.enabled = worksheetOpen_ && tree && tree->canDisplayDependencies(); break;
        case Rule::OpenCanHideDependencies: entry.enabled = worksheetOpen_ && tree && tree->canHideDependencies(); break;
        case Rule::OpenCanUndo: entry.enabled = worksheetOpen_ && tree && tree->canUndo(); break;
        case Rule::OpenTableShown: entry.enabled = worksheetOpen_ && tree && tree->isTableShown(); break;
      }
    }
  } catch (const std::exception& e) {
    // Entries set before the throw keep their new state, and the table is still handed to the
    // tools manager below.
    log.LogError("Exception occurred.");
  }
  // Without a tools manager the states are only kept here, and the result is S_OK.
  return toolsManager_ ? toolsManager_->enableMenu(menuStates_) : dpx::S_OK;
}

HRESULT DPX_GUIManager::startDuplora() {
  DPX_LogScope log("DPX_GUIManager::startDuplora");
  // A second start does nothing; closeDuplora clears started_ so the window can be shown again.
  if (started_) return dpx::S_OK;
  try {
    DPX_Util::SetStatusText();
    DPX_MainFrame* frame = DPX_DuploraApp::MainFrame();
    if (!frame) return dpx::E_FAIL;
    frame->setWindowTitle(dpx::ui::Text(2041));
    // Where the user left the window, else maximised.
    if (!dpx::ui::ShowSavedWindow(frame)) frame->showMaximized();
    frame->raise();
    frame->activateWindow();
    // This pass runs while started_ is still false; the second pass below runs after the welcome
    // form, which may have opened a worksheet or a log.
    enableMenuOptions();
    started_ = true;
    showWelcomeForm();
    enableMenuOptions();
    return dpx::S_OK;
  } catch (const std::exception& e) {
    log.LogError("Exception during start");
    return dpx::E_FAIL;
  }
}

HRESULT DPX_GUIManager::closeDuplora() {
  DPX_LogScope log("DPX_GUIManager::closeDuplora");
  // A running copy refuses the close with S_FALSE; the flag is set only around run.copy in
  // showCopyConfigForm.
  if (copying_) return dpx::S_FALSE;
  if (worksheetOpen_) {
    // Asks about saving; Cancel or a failed save ends the close here, and the window stays up.
    if (const HRESULT result = closeWorksheet(false); result != dpx::S_OK) return result;
  }
  try {
    started_ = false;
    enableMenuOptions();
    DPX_MainFrame* frame = DPX_DuploraApp::MainFrame();
    // The window is hidden, not destroyed, so a later startDuplora can show it again.
    if (frame && frame->isVisible()) frame->hide();
  } catch (const std::exception& e) {
    log.LogError("Exception during close");
  }
  return dpx::S_OK;
}

HRESULT DPX_GUIManager::changeLanguage() {
  DPX_LogScope log("DPX_GUIManager::changeLanguage");
  if (!context_) return dpx::S_OK;
  // Qt's own texts switch first, so the rebuilt menus and later dialogs use the new language.
  dpx::ui::LoadQtTranslations(getLanguage());
  try {
    if (dpx::Failed(initializeQuillonMenu())) log.LogError("Failed to add menu entry for Duplora to the tools menu");
    initializeWinMenu();
    enableMenuOptions();
  } catch (const std::exception& e) {
    log.LogError("Exception during change language");
  }
  // Template strings are refreshed even when the menu rebuild threw.
  DPX_WorksheetTemplateManager::getInstance(context_).updateStrings();
  if (worksheetOpen_) DPX_Util::ShowWarning(Load(10062), true);
  return dpx::S_OK;
}

HRESULT DPX_GUIManager::guarded() const {
  // S_FALSE when no worksheet is open and E_FAIL when the tree form is missing; the forwarded
  // commands return this as is and touch treeForm() only after S_OK.
  if (!worksheetOpen_) return dpx::S_FALSE;
  return treeForm() ? dpx::S_OK : dpx::E_FAIL;
}

DPX_TreeFormDlg* DPX_GUIManager::treeForm() const {
  DPX_MainFrame* frame = DPX_DuploraApp::MainFrame();
  return frame ? frame->treeForm() : nullptr;
}

// --- Worksheets -------------------------------------------------------------

HRESULT DPX_GUIManager::openNewWorksheet() {
  // Closes the open worksheet with the save question, then stores copy method 1 and forced backup
  // in the database settings before the properties form. A Cancel there returns S_FALSE with the
  // old worksheet already closed and these settings already saved.
  DPX_LogScope log("DPX_GUIManager::openNewWorksheet");
  if (worksheetOpen_) {
    if (const HRESULT result = closeWorksheet(false); result != dpx::S_OK) return result;
  }
  DPX_SettingsManager settings(context_);
  settings.getSettingsFromDatabase();
  settings.setCopyMethod(1);
  settings.setForceBackup(true);
  settings.saveSettingsToDatabase();
  if (const HRESULT result = showWorkSheetPropertiesForm(); result != dpx::S_OK) return result;
  return showWorksheet();
}

HRESULT DPX_GUIManager::openWorksheet() {
  DPX_LogScope log("DPX_GUIManager::openWorksheet");
  // The open worksheet is asked about first, but closed only once the chosen
  // file has shown itself a worksheet: a wrong file, or Cancel in the file
  // dialog, leaves the user's work on the screen.
  if (worksheetOpen_) {
    // Only the save question is asked here; S_FALSE from Cancel leaves everything as it was.
    if (const HRESULT result = askToSaveWorksheet(); result != dpx::S_OK) return result;
  }
  DPX_SettingsManager settings(context_);
  settings.updateSettingsFromDatabase();
  std::string path;
  // An empty preset path; the filter shows filter text 2031 with "*.xml", and a cancelled dialog
  // or an empty choice gives S_FALSE.
  if (showOpenFileForm(Load(2035), settings.getWorksheetFolder(), path, "xml", 2031, "") != dpx::S_OK || path.empty())
    return dpx::S_FALSE;
  std::string why;
  if (!isWorksheetFile(path, why)) {
    log.LogError("'%s' is not a worksheet: %s", path, why);
    DPX_Util::ShowError(fmt::sprintf(Load(kNotAWorksheet), path, why), true);
    return dpx::E_FAIL;
  }
  if (worksheetOpen_) {
    // noQuestion is true because the user was already asked above.
    if (const HRESULT result = closeWorksheet(true); result != dpx::S_OK) return result;
  }
  // The chosen path goes into the context, where showWorksheet's selection manager reads it.
  context_->setWorksheetFile(path);
  return showWorksheet();
}

bool DPX_GUIManager::isWorksheetFile(const std::string& path, std::string& why) {
  // Read into a worksheet of its own, without the companies it names: the
  // open worksheet and the connection context stay untouched.
  DPX_Worksheet scratch;
  DPX_WorksheetManager reader(context_);
  if (dpx::Failed(reader.readWorksheet(scratch, path))) {
    // The reader's own message when it has one, else a fixed reason.
    why = reader.lastError().empty() ? "it cannot be read" : reader.lastError();
    return false;
  }
  if (dpx::Failed(DPX_WorksheetTemplateManager::getInstance(context_).updateWorksheetFromTemplate(scratch))) {
    why = "its category tree holds categories this program does not have";
    return false;
  }
  return true;
}

HRESULT DPX_GUIManager::showWorksheet() {
  DPX_LogScope log("DPX_GUIManager::showWorksheet");
  // Set before the managers exist, so closeWorksheet in the failure branch below does not return
  // early and does its full teardown.
  worksheetOpen_ = true;
  configurationManager_ = std::make_unique<DPX_ConfigurationManager>(context_);
  selectionManager_ = std::make_unique<DPX_SelectionManager>(context_);
  if (selectionManager_->openWorksheet() != dpx::S_OK) {
    // A file that fails past its first reading still says which and why.
    const std::string why = selectionManager_->lastError();
    const std::string path = context_->getWorksheetFile();
    const HRESULT result = closeWorksheet(true);
    // Without a reason nothing is shown, and the result of the close is returned.
    if (!why.empty()) DPX_Util::ShowError(fmt::sprintf(Load(kNotAWorksheet), path, why), true);
    return result;
  }
  // A tree that fails to show returns before the menus are recomputed, and the worksheet stays
  // marked open.
  if (const HRESULT result = showTreeForm(true); dpx::Failed(result)) return result;
  enableMenuOptions();
  return dpx::S_OK;
}

HRESULT DPX_GUIManager::askToSaveWorksheet() {
  if (!worksheetOpen_ || !selectionManager_) return dpx::S_OK;
  const DPX_Worksheet* worksheet = selectionManager_->getWorksheet();
  // No question for a saved, unchanged worksheet; a worksheet with no file path is always asked
  // about.
  if (!worksheet->getFilePath().empty() && !worksheet->isModified()) return dpx::S_OK;
  const int answer = DPX_Util::AskQuestion(Load(10005), true, 2);
  if (answer == dpx::mb::kIdCancel) return dpx::S_FALSE;
  // A save the user cancelled in the file dialog keeps the worksheet open:
  // closing it then would lose what the user asked to keep.
  if (answer == dpx::mb::kIdYes) return saveWorksheet(false, true);
  // No also gives S_OK, so the caller goes on and discards the changes.
  return dpx::S_OK;
}

HRESULT DPX_GUIManager::closeWorksheet(bool noQuestion) {
  DPX_LogScope log("DPX_GUIManager::closeWorksheet");
  if (!worksheetOpen_) return dpx::S_OK;
  if (!noQuestion) {
    if (const HRESULT result = askToSaveWorksheet(); result != dpx::S_OK) return result;
  }
  // The tree is cleared before the context and managers are released; a failure there leaves the
  // worksheet open.
  if (const HRESULT result = showTreeForm(false); dpx::Failed(result)) return result;
  context_->reset();
  selectionManager_.reset();
  configurationManager_.reset();
  worksheetOpen_ = false;
  enableMenuOptions();
  return dpx::S_OK;
}

HRESULT DPX_GUIManager::saveWorksheet(bool saveAs, bool quiet) {
  DPX_LogScope log("DPX_GUIManager::saveWorksheet");
  if (!worksheetOpen_) return dpx::S_OK;
  if (!selectionManager_) return dpx::E_FAIL;
  const HRESULT result = selectionManager_->saveWorksheet(saveAs);
  // quiet hides the completion message; askToSaveWorksheet passes it so a close runs without an
  // extra box.
  if (result == dpx::S_OK && !quiet) DPX_Util::ShowOperationCompleted(true);
  return result;
}

HRESULT DPX_GUIManager::saveConfigurationFile() {
  DPX_LogScope log("DPX_GUIManager::saveConfigurationFile");
  if (!worksheetOpen_) return dpx::S_FALSE;
  DPX_TreeFormDlg* tree = treeForm();
  // E_FAIL when a worksheet is open but the tree form or a manager is missing.
  if (!tree || !configurationManager_ || !selectionManager_) return dpx::E_FAIL;
  const std::string previous = context_->getTargetFile();
  std::string folder, path = previous;
  // The first save proposes a name. Example: folder "C:/cfg" and base company "A/B:Co" give
  // "C:/cfg/ABCo_config.xml"; folder "C:/cfg/" gives the same path without a doubled slash.
  if (previous.empty()) {
    DPX_SettingsManager settings(context_);
    settings.getSettingsFromDatabase();
    folder = settings.getConfigurationFolder();
    std::string name;
    if (const auto base = context_->getBaseCompany()) {
      try {
        name = base->CompanyName();
      } catch (const std::exception& e) {
        log.LogWarning("The base company's name cannot be read: %s", e.what());
      }
      // Drops every character in the list, so the company name can stand as a file name.
      std::erase_if(name, [](char c) { return std::string_view("\\/:*<>?\"").find(c) != std::string_view::npos; });
    } else {
      // Without a base company the proposal takes its name from the base file.
      DPX_Util::GetFileName(context_->getBaseFile(), name);
    }
    // An empty name leaves path empty, so the dialog opens with no preset name.
    if (!name.empty()) path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name + "_config.xml";
  } else {
    // A later save starts in the folder of the previous file, with that file preset.
    DPX_Util::GetFolderName(previous, folder);
  }
  if (showSaveFileForm(Load(2033), folder, path, "xml", 2031, "") != dpx::S_OK) return dpx::S_FALSE;
  // The tree's selection is written into the worksheet before the dependency check, so the check
  // sees what is on screen.
  tree->updateCurrentWorksheet();
  if (tree->hasUnselectedDependencies() && DPX_Util::AskQuestion(Load(10055), false, 2) != dpx::mb::kIdYes)
    return dpx::S_FALSE;
  context_->setTargetFile(path);
  DPX_Worksheet* worksheet = selectionManager_->getWorksheet();
  // A new target file is part of the worksheet, so it is marked modified and the header is redrawn
  // to show the new file.
  if (path != previous) {
    worksheet->setModified(true);
    tree->showHeaderData();
  }
  HRESULT result = dpx::E_FAIL;
  try {
    // The flag is true when the context has no base company.
    result = configurationManager_->saveConfiguration(*worksheet, !context_->getBaseCompany());
  } catch (const std::exception& e) {
    log.LogError("The configuration file cannot be saved: %s", e.what());
  }
  // Failures, a thrown save included, return here without any message beyond the log.
  if (dpx::Failed(result)) return result;
  const auto& leftOut = configurationManager_->leftOut();
  if (leftOut.empty()) {
    DPX_Util::ShowOperationCompleted(true);
    return result;
  }
  // The file lacks part of the selection: the user is told what, not that
  // the save went well.
  std::string message = Load(kSavedWithout);
  for (const auto& line : leftOut) message += "\n" + line;
  DPX_Util::ShowError(message, true);
  return result;
}

HRESULT DPX_GUIManager::showWorkSheetPropertiesForm() {
  DPX_LogScope log("DPX_GUIManager::showWorkSheetPropertiesForm");
  DPX_WorksheetPropertiesFormDlg dialog(context_, DPX_DuploraApp::MainFrame());
  // Cancel gives S_FALSE and changes nothing here.
  if (dialog.exec() != QDialog::Accepted) return dpx::S_FALSE;
  // With no worksheet open, as in openNewWorksheet, S_OK lets the caller go on to showWorksheet.
  if (!worksheetOpen_) return dpx::S_OK;
  DPX_Worksheet* worksheet = selectionManager_->getWorksheet();
  worksheet->setConnectionFields(*context_);
  worksheet->setModified(true);
  // An unchanged base needs only the header redrawn. A new base clears the tree, rebuilds the
  // configuration manager for it, and refreshes the worksheet, and a failed refresh closes it
  // without a question.
  if (!dialog.baseChanged()) {
    if (DPX_TreeFormDlg* tree = treeForm()) tree->showHeaderData();
    return dpx::S_OK;
  }
  showTreeForm(false);
  configurationManager_ = std::make_unique<DPX_ConfigurationManager>(context_);
  if (selectionManager_->refreshWorksheet() != dpx::S_OK) return closeWorksheet(true);
  if (const HRESULT result = showTreeForm(true); dpx::Failed(result)) return result;
  enableMenuOptions();
  return dpx::S_OK;
}

HRESULT DPX_GUIManager::showTreeForm(bool show) {
  DPX_MainFrame* frame = DPX_DuploraApp::MainFrame();
  if (!frame) return dpx::E_FAIL;
  if (!show) {
    // Assumes the frame has a tree form; hiding clears it and folds the splitter away.
    frame->treeForm()->clear();
    frame->showSplitter(false);
    return dpx::S_OK;
  }
  const HRESULT result = frame->treeForm()->showCurrentWorksheet();
  // The splitter is shown even when showing the worksheet failed, and that failure is returned.
  frame->showSplitter(true);
  return result;
}

// --- Forwarded commands -----------------------------------------------------

HRESULT DPX_GUIManager::toggleSelectionView() {
  if (const HRESULT r = guarded(); r != dpx::S_OK) return r;
  treeForm()->toggleSelectionView();
  // Keeps the command's check mark equal to the tree's selection-view state after the toggle.
  if (DPX_MainFrame* frame = DPX_DuploraApp::MainFrame()) frame->command(519)->setChecked(treeForm()->isSelectionView());
  return dpx::S_OK;
}

HRESULT DPX_GUIManager::undoSelection() {
  if (const HRESULT r = guarded(); r != dpx::S_OK) return r;
  treeForm()->undoSelection();
  return dpx::S_OK;
}

HRESULT DPX_GUIManager::selectAllCategories(bool select) {
  if (const HRESULT r = guarded(); r != dpx::S_OK) return r;
  treeForm()->selectAll(select);
  return dpx::S_OK;
}

HRESULT DPX_GUIManager::selectAllDetails(bool select) {
  if (const HRESULT r = guarded(); r != dpx::S_OK) return r;
  treeForm()->selectAllDetails(select);
  return dpx::S_OK;
}

HRESULT DPX_GUIManager::showDependencies(bool show) {
  if (const HRESULT r = guarded(); r != dpx::S_OK) return r;
  if (show) treeForm()->showDependencies();
  else treeForm()->hideDependencies();
  // The menus are recomputed because the two dependency commands' rules ask the tree what it can
  // display or hide now.
  return enableMenuOptions();
}

HRESULT DPX_GUIManager::toggleShowAllDependencies() {
  if (const HRESULT r = guarded(); r != dpx::S_OK) return r;
  treeForm()->toggleShowAllDependencies();
  if (DPX_MainFrame* frame = DPX_DuploraApp::MainFrame())
    frame->command(32806)->setChecked(treeForm()->isShowAllDependencies());
  return dpx::S_OK;
}

// The argument is ignored: every call toggles.
HRESULT DPX_GUIManager::showAllDependencies(bool) {
  toggleShowAllDependencies();
  return enableMenuOptions();
}

HRESULT DPX_GUIManager::copyTreeNodeText() {
  // Works without guarded: only a tree form and a non-empty node name are needed.
  DPX_TreeFormDlg* tree = treeForm();
  if (!tree) return dpx::S_FALSE;
  std::string text;
  tree->getCurrentNodeName(text);
  if (text.empty()) return dpx::S_FALSE;
  // Unicode text: node names in every language reach the clipboard whole.
  QGuiApplication::clipboard()->setText(Q(text));
  return dpx::S_OK;
}

HRESULT DPX_GUIManager::SortTable() {
  DPX_TreeFormDlg* tree = treeForm();
  // Sorts the table shown in the detail form; no shown table gives S_FALSE.
  DPX_TableView* view = tree && tree->detailForm() ? tree->detailForm()->currentView() : nullptr;
  if (!view) return dpx::S_FALSE;
  DPX_SortTableDlg dialog(context_, view, DPX_DuploraApp::MainFrame());
  if (dialog.exec() != QDialog::Accepted) return dpx::S_FALSE;
  // The dialog only writes the view's rules; they take effect here, after OK.
  tree->detailForm()->applySortRules();
  return dpx::S_OK;
}

HRESULT DPX_GUIManager::FilterTable() {
  DPX_TreeFormDlg* tree = treeForm();
  DPX_TableView* view = tree && tree->detailForm() ? tree->detailForm()->currentView() : nullptr;
  if (!view) return dpx::S_FALSE;
  // The command toggles: an active filter is cleared without the dialog.
  if (view->filterActive) {
    tree->detailForm()->clearFilter();
    enableMenuOptions();
    return dpx::S_OK;
  }
  DPX_FilterTableDlg dialog(context_, view, DPX_DuploraApp::MainFrame());
  if (dialog.exec() != QDialog::Accepted) return dpx::S_FALSE;
  tree->detailForm()->applyFilterRules();
  // Recomputed because the filter state changed.
  enableMenuOptions();
  return dpx::S_OK;
}

HRESULT DPX_GUIManager::LogSortTable() {
  if (!logViewer_) return dpx::S_FALSE;
  DPX_SortTableDlg dialog(context_, &logViewer_->view(), logViewer_, true);
  // logViewer_ is checked again because it can change while the modal dialog runs.
  if (dialog.exec() != QDialog::Accepted || !logViewer_) return dpx::S_FALSE;
  logViewer_->ApplySortRules();
  return dpx::S_OK;
}

HRESULT DPX_GUIManager::LogFilterTable() {
  if (!logViewer_) return dpx::S_FALSE;
  // As for the record table, an active filter is removed without the dialog.
  if (logViewer_->view().filterActive) {
    logViewer_->UnApplyFilterRules();
    return dpx::S_OK;
  }
  DPX_FilterTableDlg dialog(context_, &logViewer_->view(), logViewer_);
  if (dialog.exec() != QDialog::Accepted || !logViewer_) return dpx::S_FALSE;
  logViewer_->ApplyFilterRules();
  return dpx::S_OK;
}

bool DPX_GUIManager::updateFilterCheck() {
  // False when no worksheet is open, no table is shown, or the detail form has no current view.
  DPX_TreeFormDlg* tree = worksheetOpen_ ? treeForm() : nullptr;
  if (!tree || !tree->isTableShown() || !tree->detailForm()) return false;
  const DPX_TableView* view = tree->detailForm()->currentView();
  return view && view->filterActive;
}

DPX_LogFileDlg* DPX_GUIManager::logViewer() const { return logViewer_; }

// Only stores the pointer; the manager never deletes the viewer.
void DPX_GUIManager::setLogViewer(DPX_LogFileDlg* viewer) { logViewer_ = viewer; }

bool DPX_GUIManager::updateLogFilterCheck() { return logViewer_ && logViewer_->view().filterActive; }

// --- Dialogs ----------------------------------------------------------------

HRESULT DPX_GUIManager::showWelcomeForm() {
  DPX_WelcomeFormDlg dialog(context_, DPX_DuploraApp::MainFrame());
  if (dialog.exec() != QDialog::Accepted) return dpx::S_FALSE;
  // The welcome form's first chosen action runs, in this order; OK with no choice gives S_FALSE.
  if (dialog.newWorksheetChosen()) return openNewWorksheet();
  if (dialog.existingWorksheetChosen()) return openWorksheet();
  if (dialog.logFileChosen()) return showReportForm();
  return dpx::S_FALSE;
}

HRESULT DPX_GUIManager::showReportForm() {
  DPX_SettingsManager settings(context_);
  settings.updateSettingsFromDatabase();
  std::string path;
  if (showOpenFileForm(Load(2037), settings.getLogFileFolder(), path, "txt", 2059, "") != dpx::S_OK || path.empty())
    return dpx::S_FALSE;
  // Mode 2 with a log file the user chose; the overload below passes mode 1 with the context's own
  // log file.
  return openLogViewer(2, path);
}

HRESULT DPX_GUIManager::showReportForm(bool) { return openLogViewer(1, context_->getLogFile()); }

HRESULT DPX_GUIManager::openLogViewer(int mode, const std::string& path) {
  // Modeless: show returns at once and the viewer outlives this call. Each call opens another
  // viewer, and logViewer_ then points at the newest.
  auto* viewer = new DPX_LogFileDlg(context_, mode, path, DPX_DuploraApp::MainFrame());
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
  logViewer_ = viewer;
  return dpx::S_OK;
}

HRESULT DPX_GUIManager::showCopyCompletedForm(const std::string& notCopied) {
  DPX_CopyCompletedFormDlg dialog(context_, DPX_DuploraApp::MainFrame(), notCopied);
  return dialog.exec() == QDialog::Accepted ? dpx::S_OK : dpx::S_FALSE;
}
HRESULT DPX_GUIManager::showOptionsForm() {
  DPX_LogScope log("DPX_GUIManager::showOptionsForm");
  DPX_SettingsManager settings(context_);
  // Current database settings go to the dialog, which edits this object.
  settings.updateSettingsFromDatabase();
  DPX_CopyOptionsFormDlg dialog(context_, &settings, DPX_DuploraApp::MainFrame());
  if (dialog.exec() != QDialog::Accepted) return dpx::S_FALSE;
  // The open worksheet takes what the dialog put into the context; after
  // Cancel nothing changed.
  if (worksheetOpen_ && selectionManager_) {
    DPX_Worksheet* worksheet = selectionManager_->getWorksheet();
    worksheet->setConnectionFields(*context_);
    worksheet->setModified(true);
  }
  return dpx::S_OK;
}

HRESULT DPX_GUIManager::showChooseCompanyForm(DPX_CompanyHandle& company, const std::string& initialName) {
  DPX_LogScope log("DPX_GUIManager::showChooseCompanyForm");
  QWidget* parent = QApplication::activeModalWidget();
  // An open modal dialog becomes the parent, so the chooser stays above it; otherwise the main
  // frame is the parent.
  if (!parent) parent = DPX_DuploraApp::MainFrame();
  DPX_ChooseCompanyFormDlg dialog(context_, &company, initialName, parent);
  return dialog.exec() == QDialog::Accepted ? dpx::S_OK : dpx::S_FALSE;
}

HRESULT DPX_GUIManager::browseForFolder(QWidget* parent, const std::string& title, const std::string& initialFolder,
                                        std::string& chosen) {
  // S_FALSE when no folder browser is set.
  return folderBrowser_ ? folderBrowser_(parent, title, initialFolder, chosen) : dpx::S_FALSE;
}
HRESULT DPX_GUIManager::showAboutForm() {
  DPX_AboutBox dialog(DPX_DuploraApp::MainFrame());
  dialog.exec();
  return dpx::S_OK;
}
HRESULT DPX_GUIManager::showCopyConfigForm() {
  DPX_LogScope log("DPX_GUIManager::showCopyConfigForm");
  if (!worksheetOpen_ || !selectionManager_ || !configurationManager_) return dpx::S_FALSE;
  DPX_TreeFormDlg* tree = treeForm();
  if (!tree) return dpx::E_FAIL;
  DPX_Worksheet* worksheet = selectionManager_->getWorksheet();
  constexpr int32_t kAddOnly = 3;
  // Queries and print layouts are copied as new records only.
  if (context_->getCopyMethod() != kAddOnly && tree->hasQueriesOrLayoutsSelected() &&
      DPX_Util::AskQuestion(fmt::sprintf(Load(10057), DPX_Util::GetCopyMethodText(kAddOnly)), false, 2) ==
          dpx::mb::kIdYes) {
    // After Yes, the add-only method goes into the worksheet, the context and the database
    // settings. A failed database save only shows an error, and the copy goes on.
    worksheet->setCopyMethod(kAddOnly);
    worksheet->setModified(true);
    context_->setCopyMethod(kAddOnly);
    DPX_SettingsManager settings(context_);
    if (settings.getSettingsFromDatabase() == dpx::S_OK) {
      settings.setCopyMethod(kAddOnly);
      if (dpx::Failed(settings.saveSettingsToDatabase())) DPX_Util::ShowError(Load(10004), false);
    }
  }

  // Remembered so that a target that became connected in the dialog also has its header redrawn,
  // even when it did not change.
  const auto previousTarget = context_->getTargetCompany();
  const bool wasConnected = previousTarget && previousTarget->Connected();
  DPX_CopyConfigFormDlg dialog(context_, DPX_DuploraApp::MainFrame());
  if (dialog.exec() != QDialog::Accepted) return dpx::S_FALSE;
  const auto target = context_->getTargetCompany();
  if (dialog.targetChanged()) {
    worksheet->setModified(true);
    tree->showHeaderData();
  } else if (!wasConnected && target && target->Connected()) {
    tree->showHeaderData();
  }

  tree->updateCurrentWorksheet();
  if (tree->hasUnselectedDependencies() && DPX_Util::AskQuestion(Load(10055), false, 2) != dpx::mb::kIdYes)
    return dpx::S_FALSE;
  std::vector<std::string> names;
  if (tree->getUncopyableCategories(names)) {
    std::string list;
    // Each name on its own line after a space. Example: "A" and "B" give "\r\n A\r\n B\r\n".
    for (const auto& name : names) list += "\r\n " + name;
    list += "\r\n";
    const std::string question =
        fmt::sprintf(Load(10058), DPX_Util::GetCopyMethodText(context_->getCopyMethod()), list);
    if (DPX_Util::AskQuestion(question, false, 2) != dpx::mb::kIdYes) return dpx::S_FALSE;
  }
  // With forced backup off the user must agree to copy without it; with it on, checkRecentBackup
  // decides below.
  if (!context_->getForceBackup() && DPX_Util::AskQuestion(Load(219), false, 2) != dpx::mb::kIdYes)
    return dpx::S_FALSE;
  if (!checkRecentBackup()) {
    DPX_Util::ShowWarning(Load(218), true);
    return dpx::S_FALSE;
  }

  DPX_CopyRun run(context_);
  std::string refusal;
  // The refusal text is shown as the run wrote it.
  if (!run.lockTarget(refusal)) {
    DPX_Util::ShowError(refusal, true);
    return dpx::S_FALSE;
  }
  // A log that cannot be opened sends the user to the options form. Cancel there ends with
  // S_FALSE; after OK the settings are read again and openLog is retried.
  while (!run.openLog()) {
    DPX_Util::ShowError(Load(10019), true);
    if (showOptionsForm() != dpx::S_OK) return dpx::S_FALSE;
    DPX_SettingsManager settings(context_);
    settings.updateSettingsFromDatabase();
  }
  HRESULT result = dpx::E_FAIL;
  std::string ended;
  {
    // The window repaints while the copy runs on this thread; nothing may
    // close it or its worksheet meanwhile.
    dpx::WaitCursor wait;
    // While set, closeDuplora refuses, and the flag is cleared as soon as the copy returns.
    copying_ = true;
    result = run.copy(*worksheet, *configurationManager_, !context_->getBaseCompany(), ended);
    copying_ = false;
  }
  if (!ended.empty()) log.LogError("%s", ended);
  if (dpx::Failed(result)) {
    // The reason comes from the copy run, else from the configuration manager, else from a fixed
    // text.
    std::string why = ended.empty() ? configurationManager_->lastError() : ended;
    if (why.empty()) why = Load(kCopyEndedByAnError);
    DPX_CopyFailedBox::Show(fmt::sprintf(Load(kCopyNotCompleted), why, context_->getLogFile()),
                            context_->getLogFile());
    return result;
  }
  // Success shows what was not copied; the dialog's OK or Cancel becomes S_OK or S_FALSE.
  return showCopyCompletedForm(configurationManager_->notCopiedNotice());
}

bool DPX_GUIManager::checkRecentBackup() {
  DPX_LogScope log("DPX_GUIManager::checkRecentBackup");
  // No check when backups are not forced; without a target company the copy is refused.
  if (!context_->getForceBackup()) return true;
  const auto target = context_->getTargetCompany();
  if (!target) return false;
  try {
    const int type = target->DbServerType();
    // These server types are accepted without a query.
    if (type == 2 || type == 3 || type == 5) return true;
    // The newest backup of the target's database finished at most 60 minutes ago.
    dpx::host::BoundSql query;
    query.text =
        "SELECT 1 AS Expr1 FROM msdb.dbo.backupset WHERE (database_name = ?) AND (GETDATE() <= DATEADD(minute, 60, "
        "(SELECT     MAX(backup_finish_date) FROM msdb..backupset WHERE database_name = ?)))";
    // The same database name fills both placeholders. Example: with the newest backup finished at
    // 10:00, a check at 10:45 finds a row and passes, and one at 11:05 finds none.
    query.values = {dpx::Variant(target->CompanyDB()), dpx::Variant(target->CompanyDB())};
    auto recordset = target->NewRecordset();
    if (recordset->DoQuery(query) != 0) {
      log.LogError("The backup history cannot be read: %s", target->GetLastErrorDescription());
      return false;
    }
    // With no backup history at all, MAX gives NULL, the comparison is not true, and no row comes
    // back, so the check fails.
    return recordset->RecordCount() > 0;
  } catch (const std::exception& e) {
    log.LogError("The backup history cannot be read: %s", e.what());
    return false;
  }
}

std::string DPX_GUIManager::helpFilePath(const std::string& folder, const std::string& code) {
  // Example: folder "C:/app", base text B and supported code "DE" give "C:/app/B_DE.chm"; an
  // unsupported code gives "C:/app/B_EN.chm".
  std::string base = dpx::StringTable::Load(kHelpFileBaseId);
  if (base.empty()) base = kHelpFileBase;
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + base + "_" + (DPX_Duplora::isSupportedLanguage(code) ? code : "EN") + ".chm";
}

HRESULT DPX_GUIManager::showHelp() {
  // A set help folder wins; otherwise the program module's folder is used.
  std::string folder = helpFolder_;
  if (folder.empty()) DPX_Util::GetModuleFolder(folder);
  const std::string code = dpx::hostclient::AddOnUtil::ISOLangIDFromLanguage(getLanguage());
  // The help of the host language, else the English help.
  std::string path = helpFilePath(folder, code);
  std::error_code ec;
  // The error_code overload does not throw: a file-system error reads as a missing file and leads
  // to the English fallback.
  if (!std::filesystem::is_regular_file(path, ec)) path = helpFilePath(folder, "EN");
  if (!std::filesystem::is_regular_file(path, ec)) {
    // The message names the host-language path, not the English one also tried.
    DPX_Util::ShowInformation(fmt::sprintf(Load(kHelpNotInstalled), helpFilePath(folder, code)), true);
    return dpx::S_FALSE;
  }
  if (helpOpener_ && helpOpener_("file:///" + path)) return dpx::S_OK;
  DPX_Util::ShowError(fmt::sprintf(Load(kHelpNotOpened), path), true);
  return dpx::E_FAIL;
}

namespace {

// One filter of a file dialog: the filter text, with the extension's pattern
// when the text carries none.
QString Filter(uint32_t textId, const std::string& extension) {
  QString text = Q(Load(textId));
  const QString pattern = "*." + Q(extension);
  // Example: "Worksheets" with "xml" gives "Worksheets (*.xml)"; a text that already has "(" is
  // used as it is.
  if (!text.contains('(')) text += " (" + pattern + ")";
  return text;
}

HRESULT RunFileDialog(bool save, const std::string& title, const std::string& initialFolder, std::string& path,
                      const std::string& extension, uint32_t filterTextId, const std::string& okText) {
  QFileDialog dialog(DPX_DuploraApp::MainFrame(), Q(title));
  dialog.setObjectName(save ? "saveFileDialog" : "openFileDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Opening requires an existing file; saving accepts any name.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList filters{Filter(filterTextId, extension)};
  // Open dialogs add a second, all-files filter, with Qt's "*" in place of "*.*", which would
  // match only names containing a dot.
  if (!save) filters << Q(Load(2034)).replace("*.*", "*");
  dialog.setNameFilters(filters);
  const QFileInfo preset(Q(path));
  // A preset file with another suffix selects the all-files filter so it stays visible. Example:
  // preset "run.txt" when the extension is "xml".
  if (!save && !path.empty() && preset.suffix() != Q(extension)) dialog.selectNameFilter(filters.value(1));
  if (!initialFolder.empty()) dialog.setDirectory(Q(initialFolder));
  // path may hold a full path; selecting it after the directory presets both folder and name.
  if (!path.empty()) dialog.selectFile(Q(path));
  if (!okText.empty()) dialog.setLabelText(QFileDialog::Accept, Q(okText));
  // A name typed without an extension gets the file type's.
  if (save) dialog.setDefaultSuffix(Q(extension));
  // Cancel or no selection returns S_FALSE and leaves path as passed.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return dpx::S_FALSE;
  path = S(dialog.selectedFiles().first());
  return dpx::S_OK;
}

}  // namespace

HRESULT DPX_GUIManager::showOpenFileForm(const std::string& title, const std::string& initialFolder, std::string& path,
                                         const std::string& extension, uint32_t filterTextId,
                                         const std::string& okText) {
  // Open mode of the shared dialog; only path is written back, and only on OK.
  return RunFileDialog(false, title, initialFolder, path, extension, filterTextId, okText);
}

HRESULT DPX_GUIManager::showSaveFileForm(const std::string& title, const std::string& initialFolder, std::string& path,
                                         const std::string& extension, uint32_t filterTextId,
                                         const std::string& okText) {
  // Save mode of the shared dialog: any name is accepted, and the extension is added when none is
  // typed.
  return RunFileDialog(true, title, initialFolder, path, extension, filterTextId, okText);
}
