/*
 * A modal notice shown after a copy, with an OK button and a button that opens the log viewer and
 * then closes the notice. When the context's copy log can be read, CountLines counts its record
 * lines and those whose result field is "403", and the notice shows the count. When a line failed,
 * the log button is the default and has focus. The control texts are applied last, by the object
 * names set as each control is built.
 */
#include "ui/copy_completed_form_dlg.h"

#include <fstream>
#include <iterator>

#include <fmt/printf.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/connection_context.h"
#include "engine/copy_log_record.h"
#include "platform/framework/text.h"
#include "ui/dialog_texts.h"
#include "ui/gui_manager.h"
#include "ui/log_file_dlg.h"
#include "ui/qt_text.h"

namespace {

// "%d of the %d lines of the copy log failed." and "None of the %d lines of the copy log failed."
constexpr uint32_t kLinesFailed = 10078;
constexpr uint32_t kNoLineFailed = 10079;

}  // namespace

DPX_CopyCompletedFormDlg::DPX_CopyCompletedFormDlg(DPX_ConnectionContext* context, QWidget* parent,
                                                   const std::string& notCopied)
    : QDialog(parent), context_(context) {
  setObjectName("DPX_CopyCompletedFormDlg");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DPX_NewControl<QLabel>(this, "1051"));
  if (!notCopied.empty()) {
    auto* label = DPX_NewControl<QLabel>(this, "notCopied");
    label->setText(dpx::ui::Q(notCopied));
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  int lines = 0, failed = 0;
  // With no context, or a log that cannot be read, the count label is left out and OK stays the
  // default.
  const bool counted = context_ && CountLines(context_->getLogFile(), lines, failed);
  if (counted) {
    auto* label = DPX_NewControl<QLabel>(this, "failedLines");
    // The failing text takes the failed count first, then the total, so 3 failures among 120 lines
    // fill its two %d in that order.
    label->setText(failed > 0 ? dpx::ui::Q(fmt::sprintf(dpx::ui::S(dpx::ui::Text(kLinesFailed)), failed, lines))
                              : dpx::ui::Q(fmt::sprintf(dpx::ui::S(dpx::ui::Text(kNoLineFailed)), lines)));
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
  ok->setObjectName("1");
  // The log button is created without text; DPX_ApplyTexts gives it its text through its object
  // name "1050".
  QPushButton* log = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
  log->setObjectName("1050");
  // A failed line is what the user wants to read next: Enter opens the log.
  QPushButton* first = counted && failed > 0 ? log : ok;
  first->setDefault(true);
  first->setFocus();
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(log, &QPushButton::clicked, this, &DPX_CopyCompletedFormDlg::OnBnClickedLog);
  layout->addWidget(buttons);
  DPX_ApplyTexts(this, 2064, {{"1051", 10034}, {"1050", 2004}, {"1", 1}});
}

void DPX_CopyCompletedFormDlg::OnBnClickedLog() {
  DPX_GUIManager::getInstance().showReportForm(true);
  accept();
}

bool DPX_CopyCompletedFormDlg::CountLines(const std::string& path, int& lines, int& failed) {
  // The counts are zero when the method returns false.
  lines = failed = 0;
  std::string bytes, why;
  if (!dpx::ReadHandedFile(path, bytes, why)) return false;
  // The log is read as UTF-16LE bytes and converted to UTF-8 before it is split into lines.
  const std::string text = dpx::Utf16LEBytesToUtf8(bytes);
  // The first line is the header; the end marker ends the records.
  size_t at = text.find('\n');
  // `at` is always the index of a newline; the loop stops when no newline is left or the last one
  // ends the text.
  while (at != std::string::npos && at + 1 < text.size()) {
    const size_t end = text.find('\n', at + 1);
    const std::string line = text.substr(at + 1, (end == std::string::npos ? text.size() : end) - at - 1);
    at = end;
    // A starts-with test: the end marker stops counting, and nothing after it is counted.
    if (line.rfind(DPX_LogFileDlg::kEndMarker, 0) == 0) break;
    const auto fields = DPX_LogFileDlg::tokenize(line, '|');
    // A line too short to have a result field, such as an empty one, counts neither as a line nor
    // as a failure.
    if (fields.size() <= DPX_CopyLogRecord::kResult) continue;
    ++lines;
    if (fields[DPX_CopyLogRecord::kResult] == "403") ++failed;
  }
  return true;
}
