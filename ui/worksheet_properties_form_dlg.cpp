/*
 * A modal dialog that edits where a copy reads from (a company or a configuration file) and where
 * it writes to (a company and a file). Opening it writes the force-backup setting, reloads the
 * configuration folder, and fills the fields from the connection context. The choose buttons edit
 * the local handles baseCompany_ and targetCompany_ through the GUI manager's forms. accept()
 * works out what changed against the context, refuses incomplete input, and runs checkChoice's
 * version, localization and confirmation checks. Only after all of these pass do commitBase and
 * commitTarget write the choice into the context and disconnect handles that nothing keeps.
 */
#include "ui/worksheet_properties_form_dlg.h"

#include <cstdlib>
#include <exception>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "engine/connection_context.h"
#include "engine/settings_manager.h"
#include "engine/sql_statement.h"
#include "engine/ui_services.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"
#include "ui/context_target.h"
#include "ui/dialog_texts.h"
#include "ui/gui_manager.h"
#include "ui/qt_text.h"
#include "ui/tree_form_dlg.h"
#include "ui/version_check.h"
#include "worksheet/configuration_manager.h"
#include "worksheet/selection_manager.h"
#include "worksheet/worksheet.h"

using dpx::ui::Q;
using dpx::ui::S;

namespace {

// String-table ids passed to Text for the dialog's refusals and questions.
constexpr uint32_t kSelectSourceCompany = 10006;
constexpr uint32_t kSelectSourceFile = 10007;
constexpr uint32_t kChooseOtherTarget = 10031;
constexpr uint32_t kSelectionsRemoved = 10032;
constexpr uint32_t kBaseVersionHigher = 10045;
constexpr uint32_t kLocalizationsDiffer = 10051;
constexpr uint32_t kPartialConfiguration = 10053;

// Looks up the text of an id and converts it from Qt's string type.
std::string Text(uint32_t id) { return S(dpx::ui::Text(id)); }

// A check that failed: its message in the status bar and the focus on the field.
bool Refuse(uint32_t textId, QWidget* field) {
  DPX_Util::ShowError(Text(textId), false);
  field->setFocus();
  // Returns false so that a check can end with return Refuse(...).
  return false;
}

// Any answer other than yes counts as a refusal.
bool Confirmed(uint32_t questionId) { return DPX_Util::AskQuestion(Text(questionId), false, 2) == dpx::mb::kIdYes; }

}  // namespace

DPX_WorksheetPropertiesFormDlg::DPX_WorksheetPropertiesFormDlg(DPX_ConnectionContext* context, QWidget* parent)
    : QDialog(parent), context_(context), guiManager_(&DPX_GUIManager::getInstance()) {
  setObjectName("DPX_WorksheetPropertiesFormDlg");
  setModal(true);
  auto* layout = new QGridLayout(this);
  auto button = [this](const char* id, void (DPX_WorksheetPropertiesFormDlg::*handler)()) {
    // The id becomes the button's objectName, and enableBaseButtons finds buttons 1015 and 1016 by
    // it.
    auto* b = DPX_NewControl<QPushButton>(this, id);
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };
  baseCompanyRadio_ = DPX_NewControl<QRadioButton>(this, "1011");
  baseFileRadio_ = DPX_NewControl<QRadioButton>(this, "1012");
  baseCompanyEdit_ = DPX_NewControl<QLineEdit>(this, "1013");
  baseFileEdit_ = DPX_NewControl<QLineEdit>(this, "1014");
  targetCompanyEdit_ = DPX_NewControl<QLineEdit>(this, "1017");
  targetFileEdit_ = DPX_NewControl<QLineEdit>(this, "1018");
  // The base edits are read-only, so they change only through the choose forms. The target edits
  // can be typed in, and accept() checks the typed company name against the chosen handle.
  baseCompanyEdit_->setReadOnly(true);
  baseFileEdit_->setReadOnly(true);
  baseFileEdit_->setMinimumWidth(320);
  auto* baseLabel = DPX_NewControl<QLabel>(this, "902");
  auto* targetLabel = DPX_NewControl<QLabel>(this, "904");
  layout->addWidget(baseLabel, 0, 0, 1, 3);
  layout->addWidget(baseCompanyRadio_, 1, 0);
  layout->addWidget(baseCompanyEdit_, 1, 1);
  layout->addWidget(button("1015", &DPX_WorksheetPropertiesFormDlg::chooseBaseCompany), 1, 2);
  layout->addWidget(baseFileRadio_, 2, 0);
  layout->addWidget(baseFileEdit_, 2, 1);
  layout->addWidget(button("1016", &DPX_WorksheetPropertiesFormDlg::chooseBaseFile), 2, 2);
  layout->addWidget(targetLabel, 3, 0, 1, 3);
  layout->addWidget(DPX_NewControl<QLabel>(this, "1021"), 4, 0);
  layout->addWidget(targetCompanyEdit_, 4, 1);
  layout->addWidget(button("1019", &DPX_WorksheetPropertiesFormDlg::chooseTargetCompany), 4, 2);
  layout->addWidget(DPX_NewControl<QLabel>(this, "1022"), 5, 0);
  layout->addWidget(targetFileEdit_, 5, 1);
  layout->addWidget(button("1020", &DPX_WorksheetPropertiesFormDlg::chooseTargetFile), 5, 2);
  layout->addWidget(button("1035", &DPX_WorksheetPropertiesFormDlg::showOptions), 6, 0);
  layout->addWidget(DPX_AddDialogButtons(this), 6, 1, 1, 2);
  // The two radios share a parent and are auto-exclusive, so watching one of them covers both.
  connect(baseCompanyRadio_, &QRadioButton::toggled, this, &DPX_WorksheetPropertiesFormDlg::enableBaseButtons);

  // This runs every time the dialog is built, so the database setting is rewritten on each
  // opening.
  setForceBackupByServerType();
  DPX_SettingsManager settings(context_);
  settings.updateSettingsFromDatabase();
  // The folder is where the open and save file forms start.
  configurationFolder_ = settings.getConfigurationFolder();
  DPX_ApplyTexts(this, 2008,
                 {{"902", 902}, {"904", 904}, {"1011", 2010}, {"1012", 2011}, {"1021", 2013}, {"1022", 2014},
                  {"1015", 8}, {"1016", 8}, {"1019", 8}, {"1020", 8}, {"1035", 2015}, {"1", 1}, {"2", 2}});

  const auto base = context_->getBaseCompany();
  if (base) {
    baseCompany_.setCompany(base);
    // A password is copied only for a connection that does not use trusted sign-in.
    if (!base->UseTrusted()) baseCompany_.setDbPassword(context_->getBaseDbPassword());
    baseCompanyEdit_->setText(Q(baseCompany_.getCompanyName()));
    baseCompanyRadio_->setChecked(true);
  } else if (!context_->getBaseFile().empty()) {
    baseFileEdit_->setText(Q(context_->getBaseFile()));
    baseFileRadio_->setChecked(true);
  } else {
    // With neither a company nor a file, the company radio is checked with an empty name, and
    // accept() will refuse until one is chosen.
    baseCompanyRadio_->setChecked(true);
  }
  targetCompanyEdit_->setText(Q(context_->getTargetName()));
  // The stored target name is shown first. When the context hands over a target company, its real
  // name replaces that text.
  if (DPX_TakeContextTarget(context_, targetCompany_))
    targetCompanyEdit_->setText(Q(targetCompany_.getCompanyName()));
  targetFileEdit_->setText(Q(context_->getTargetFile()));
  // When only the file radio was checked, the company radio never toggled, so the buttons are set
  // here directly.
  enableBaseButtons();
}

void DPX_WorksheetPropertiesFormDlg::setForceBackupByServerType() {
  dpx::DPX_LogScope log("DPX_WorksheetPropertiesFormDlg::setForceBackupByServerType");
  const auto company = context_->getCompany();
  if (!company) return;
  try {
    const int type = company->DbServerType();
    // Servers of these types keep no backup history the copy could check.
    const bool noBackupHistory = type == 2 || type == 3 || type == 5;
    // The statement is built for this server type.
    DPX_SqlStatement statement(type);
    statement.setTable("@DPXSETT");
    statement.addValue("U_FBACKUP", noBackupHistory ? "N" : "Y", DPX_SqlStatement::kAlpha);
    // A non-zero result is only logged: the dialog opens even when the setting cannot be written.
    if (company->NewRecordset()->DoQuery(statement.buildUpdate()) != 0)
      log.LogError("The force-backup setting cannot be updated: %s", company->GetLastErrorDescription());
  } catch (const std::exception& e) {
    log.LogError("The force-backup setting cannot be updated: %s", e.what());
  }
}

void DPX_WorksheetPropertiesFormDlg::enableBaseButtons() {
  findChild<QPushButton*>("1015")->setEnabled(baseCompanyRadio_->isChecked());
  findChild<QPushButton*>("1016")->setEnabled(baseFileRadio_->isChecked());
}

void DPX_WorksheetPropertiesFormDlg::chooseBaseCompany() {
  // An empty handle is seeded from the connected target (handle and password together) or else
  // from the program's own company, so the form opens on a live connection.
  if (!baseCompany_.getCompany()) {
    const auto target = targetCompany_.getCompany();
    if (target && target->Connected()) baseCompany_ = targetCompany_;
    else baseCompany_.setCompany(context_->getCompany());
  }
  // The field changes only when the form returns S_OK.
  if (guiManager_->showChooseCompanyForm(baseCompany_, "") == dpx::S_OK)
    baseCompanyEdit_->setText(Q(baseCompany_.getCompanyName()));
}

void DPX_WorksheetPropertiesFormDlg::chooseTargetCompany() {
  if (!targetCompany_.getCompany()) {
    const auto base = baseCompany_.getCompany();
    if (base && base->Connected()) targetCompany_ = baseCompany_;
    else targetCompany_.setCompany(context_->getCompany());
  }
  // The typed target name is passed to the form as its starting choice.
  if (guiManager_->showChooseCompanyForm(targetCompany_, S(targetCompanyEdit_->text())) == dpx::S_OK)
    targetCompanyEdit_->setText(Q(targetCompany_.getCompanyName()));
}

void DPX_WorksheetPropertiesFormDlg::chooseBaseFile() {
  std::string path = S(baseFileEdit_->text());
  // path is both the form's start and its result. A cancelled form or an empty choice leaves the
  // field as it was.
  if (guiManager_->showOpenFileForm(Text(2032), configurationFolder_, path, "xml", 2031, Text(1)) == dpx::S_OK &&
      !path.empty())
    baseFileEdit_->setText(Q(path));
}

void DPX_WorksheetPropertiesFormDlg::chooseTargetFile() {
  std::string path = S(targetFileEdit_->text());
  if (path.empty()) {
    std::string name;
    if (baseCompanyRadio_->isChecked()) name = S(baseCompanyEdit_->text());
    else DPX_Util::GetFileName(S(baseFileEdit_->text()), name);
    // An empty target file gets a default name from the base: a company named Sales gives
    // "Sales_config.xml".
    if (!name.empty()) path = name + "_config.xml";
  }
  if (guiManager_->showSaveFileForm(Text(2033), configurationFolder_, path, "xml", 2031, Text(1)) == dpx::S_OK &&
      !path.empty())
    targetFileEdit_->setText(Q(path));
}

void DPX_WorksheetPropertiesFormDlg::showOptions() {
  // The folder is reloaded only after the options form returns S_OK.
  if (guiManager_->showOptionsForm() != dpx::S_OK) return;
  DPX_SettingsManager settings(context_);
  settings.updateSettingsFromDatabase();
  configurationFolder_ = settings.getConfigurationFolder();
}

void DPX_WorksheetPropertiesFormDlg::accept() {
  const bool baseIsCompany = baseCompanyRadio_->isChecked();
  const std::string baseFile = S(baseFileEdit_->text());
  const std::string targetFile = S(targetFileEdit_->text());
  const std::string baseName = S(baseCompanyEdit_->text());
  const std::string targetText = S(targetCompanyEdit_->text());
  // Any typed text counts as a company target, but the target is used as a company only when
  // targetValid also holds.
  const bool targetIsCompany = !targetText.empty();
  const auto target = targetCompany_.getCompany();
  const bool targetValid = targetIsCompany && target && target->Connected() &&
                           Q(targetText).compare(Q(targetCompany_.getCompanyName()), Qt::CaseInsensitive) == 0;
  const bool baseConnectionChanged = !DPX_Util::SameConnection(context_->getBaseCompany(), baseCompany_.getCompany());
  const bool targetConnectionChanged = !DPX_Util::SameConnection(context_->getTargetCompany(), target);

  if (!guiManager_->isWorksheetOpen()) {
    // With no worksheet open, everything counts as changed, so every check below runs.
    baseChanged_ = targetChanged_ = true;
  } else {
    // Switching between company and file is a change in itself. Otherwise the company or the file
    // path is compared.
    if ((context_->getBaseCompany() != nullptr) != baseIsCompany) baseChanged_ = true;
    else if (baseIsCompany) baseChanged_ = !DPX_Util::SameCompany(context_->getBaseCompany(), baseCompany_.getCompany());
    else baseChanged_ = baseFile != context_->getBaseFile();
    // A different target file is enough. Otherwise a valid target compares companies, and an
    // invalid one compares its text with the stored name.
    if (targetFile != context_->getTargetFile()) targetChanged_ = true;
    else if (targetValid) targetChanged_ = !DPX_Util::SameCompany(context_->getTargetCompany(), target);
    else targetChanged_ = targetText != context_->getTargetName();
  }
  if (!baseChanged_ && !targetChanged_ && !baseConnectionChanged && !targetConnectionChanged) {
    // Nothing changed, so the dialog closes as if cancelled and the caller does nothing.
    QDialog::reject();
    return;
  }

  if (baseIsCompany && baseName.empty()) {
    Refuse(kSelectSourceCompany, baseCompanyEdit_);
    return;
  }
  if (!baseIsCompany && baseFile.empty()) {
    Refuse(kSelectSourceFile, baseFileEdit_);
    return;
  }
  // The base and target cannot be the same company.
  if (baseIsCompany && targetValid && DPX_Util::SameCompany(baseCompany_.getCompany(), target)) {
    Refuse(kChooseOtherTarget, targetCompanyEdit_);
    return;
  }
  // A false result here keeps the dialog open with nothing committed.
  if (!checkChoice(baseIsCompany, targetValid, targetConnectionChanged)) return;

  // The base is committed first, and commitBase compares the new base with targetCompany_. The
  // target name is stored from the text even when it did not name a valid company.
  commitBase(baseIsCompany, baseConnectionChanged);
  commitTarget(targetIsCompany, targetValid, targetConnectionChanged);
  context_->setTargetName(targetText);
  QDialog::accept();
}

bool DPX_WorksheetPropertiesFormDlg::checkChoice(bool baseIsCompany, bool targetValid, bool targetConnectionChanged) {
  dpx::DPX_LogScope log("DPX_WorksheetPropertiesFormDlg::OnBnClickedOk");
  const std::string baseFile = S(baseFileEdit_->text());
  // The file's header is checked only for a base file that changed.
  const bool checkFile = baseChanged_ && !baseIsCompany;
  const bool checkVersion = targetValid && (targetConnectionChanged || baseChanged_);
  DPX_TreeFormDlg* tree = guiManager_->treeForm();
  // Localization is compared only when the version is. It is skipped when an open tree says every
  // selected category transfers its localization.
  const bool checkLocalization = checkVersion && (!guiManager_->isWorksheetOpen() || !tree ||
                                                  !tree->allSelectedHaveLocalizationTransfer());
  int64_t baseVersion = 0;
  std::string baseLocalization;
  bool partial = false;
  // The base's version and localization are read only when some check needs them.
  if (checkFile || checkVersion || checkLocalization) {
    if (baseIsCompany) {
      try {
        baseVersion = baseCompany_.getCompany()->Version();
      } catch (const std::exception& e) {
        log.LogError("The base company's version cannot be read: %s", e.what());
        DPX_Util::ShowError(e.what(), false);
        // A base whose version cannot be read keeps the dialog open.
        return false;
      }
      DPX_Util::GetLocalization(0, baseCompany_.getCompany(), baseLocalization);
    } else {
      DPX_ConfigurationManager::Header header;
      DPX_ConfigurationManager* open = guiManager_->getConfigurationManager();
      if (open && baseFile == context_->getBaseFile()) {
        header = open->header();
      } else {
        // The header of a file the worksheet does not use yet.
        const std::string previous = context_->getBaseFile();
        // The context's base file is swapped for the preview and put back before the result is
        // checked, so a failed preview leaves the context as it was.
        context_->setBaseFile(baseFile);
        DPX_ConfigurationManager preview(context_);
        const dpx::HRESULT hr = preview.previewConfiguration();
        context_->setBaseFile(previous);
        if (dpx::Failed(hr)) return false;
        header = preview.header();
      }
      // atol gives 0 for a version that is not a number.
      baseVersion = std::atol(header.dbVersion.c_str());
      baseLocalization = header.localization;
      partial = header.partialConfiguration;
    }
  }
  if (checkVersion) {
    int64_t targetVersion = 0;
    try {
      targetVersion = targetCompany_.getCompany()->Version();
    } catch (const std::exception& e) {
      // A failed read is only logged, and the comparison goes on with a target version of 0.
      log.LogError("The target company's version cannot be read: %s", e.what());
    }
    if (dpx::ui::BaseVersionIsHigher(baseVersion, targetVersion)) return Refuse(kBaseVersionHigher, targetCompanyEdit_);
  }
  if (guiManager_->isWorksheetOpen() && baseChanged_) {
    DPX_SelectionManager* selection = guiManager_->getSelectionManager();
    const DPX_Worksheet* worksheet = selection ? selection->getWorksheet() : nullptr;
    // A new base while a worksheet with a path or unsaved changes is open must be confirmed, since
    // its selections go.
    if (worksheet && (!worksheet->isFilePathEmpty() || worksheet->isModified()) && !Confirmed(kSelectionsRemoved))
      return false;
  }
  if (checkLocalization) {
    std::string targetLocalization;
    DPX_Util::GetLocalization(0, targetCompany_.getCompany(), targetLocalization);
    if (baseLocalization != targetLocalization && !Confirmed(kLocalizationsDiffer)) return false;
  }
  // The partial-configuration question is asked only for a changed file base.
  if (checkFile && partial && !Confirmed(kPartialConfiguration)) return false;
  return true;
}

void DPX_WorksheetPropertiesFormDlg::release(DPX_CompanyHandle& handle) {
  const auto company = handle.getCompany();
  // Handles that are empty or already disconnected are left alone.
  if (!company || !company->Connected()) return;
  // The company the program runs in, and what the context took, stay connected.
  if (company == context_->getCompany() || company == context_->getBaseCompany() ||
      company == context_->getTargetCompany())
    return;
  DPX_Util::Disconnect(handle, context_);
}

void DPX_WorksheetPropertiesFormDlg::commitBase(bool baseIsCompany, bool baseConnectionChanged) {
  const auto chosen = baseCompany_.getCompany();
  const auto target = targetCompany_.getCompany();
  if (baseIsCompany) {
    context_->setBaseFile("");
    // The base file is cleared even when the company connection stays the same.
    if (!baseConnectionChanged) return;
    if (context_->getBaseCompany() && !DPX_Util::SameConnection(context_->getBaseCompany(), target))
      context_->disconnectBaseCompany();
    context_->setBaseCompany(chosen);
    context_->setBaseDbPassword(baseCompany_.getDbPassword());
    return;
  }
  context_->setBaseFile(S(baseFileEdit_->text()));
  // The old base company is disconnected unless it is the target company, in which case the
  // context only drops its pointer to it.
  if (context_->getBaseCompany() && !DPX_Util::SameCompany(context_->getBaseCompany(), target))
    context_->disconnectBaseCompany();
  else
    context_->setBaseCompany(nullptr);
  context_->setBaseDbPassword("");
  // A newly chosen base handle that is not the target company is disconnected, since the context
  // keeps only the file.
  if (baseConnectionChanged && !DPX_Util::SameCompany(chosen, target)) release(baseCompany_);
}

void DPX_WorksheetPropertiesFormDlg::commitTarget(bool targetIsCompany, bool targetValid,
                                                  bool targetConnectionChanged) {
  // The target file is stored in every case.
  context_->setTargetFile(S(targetFileEdit_->text()));
  if (targetIsCompany && targetValid) {
    // The same connection as before is kept as it is.
    if (!targetConnectionChanged) return;
    context_->disconnectTargetCompany();
    context_->setTargetCompany(targetCompany_.getCompany());
    context_->setTargetDbPassword(targetCompany_.getDbPassword());
    return;
  }
  // Without a valid company, the context keeps no target connection and no password.
  context_->disconnectTargetCompany();
  context_->setTargetDbPassword("");
  // The chosen handle is released unless it holds the same company as the base handle.
  if (targetConnectionChanged && targetCompany_.getCompany() != baseCompany_.getCompany()) release(targetCompany_);
}
