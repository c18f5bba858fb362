#include "ui/copy_failed_box.h"

#include <filesystem>

#include <QPushButton>

#include "ui/duplora_app.h"
#include "ui/gui_manager.h"
#include "ui/main_frame.h"
#include "ui/qt_text.h"

namespace {
// The box's caption, its OK and its log button.
constexpr uint32_t kCaption = 2041;
constexpr uint32_t kOk = 1;
constexpr uint32_t kLogFile = 2004;
}  // namespace

DPX_CopyFailedBox::DPX_CopyFailedBox(const std::string& text, const std::string& logPath, QWidget* parent)
    : QMessageBox(parent) {
  setObjectName("DPX_CopyFailedBox");
  setIcon(QMessageBox::Critical);
  setWindowTitle(dpx::ui::Text(kCaption));
  // A reason may hold '<' and '&': it is shown as it was written.
  setTextFormat(Qt::PlainText);
  setText(dpx::ui::Q(text));
  QPushButton* ok = addButton(QMessageBox::Ok);
  ok->setObjectName("1");
  ok->setText(dpx::ui::Text(kOk));
  setEscapeButton(ok);
  std::error_code ec;
  if (!logPath.empty() && std::filesystem::is_regular_file(logPath, ec)) {
    // What the user wants to read next: Enter opens the log.
    log_ = addButton(dpx::ui::Text(kLogFile), QMessageBox::ActionRole);
    log_->setObjectName("1050");
    setDefaultButton(log_);
  } else {
    setDefaultButton(ok);
  }
}

bool DPX_CopyFailedBox::logChosen() const { return log_ && clickedButton() == log_; }

void DPX_CopyFailedBox::Show(const std::string& text, const std::string& logPath) {
  DPX_CopyFailedBox box(text, logPath, DPX_DuploraApp::MainFrame());
  box.exec();
  if (box.logChosen()) DPX_GUIManager::getInstance().showReportForm(true);
}
