// "Copy To Target Company": the notice after a copy, with the way to its log,
// how many lines of the log failed and, when the copy method did not copy
// some categories, their names. When a line failed, the log is what the
// notice offers first (its default button).
#pragma once

#include <QDialog>
#include <string>

#include "platform/framework/host_error.h"

class DPX_ConnectionContext;

class DPX_CopyCompletedFormDlg : public QDialog {
  Q_OBJECT

 public:
  // notCopied: the line naming the categories the copy did not copy ("" for none).
  DPX_CopyCompletedFormDlg(DPX_ConnectionContext* context, QWidget* parent, const std::string& notCopied = {});

  // Counts the record lines of a copy log and those of them that failed
  // ("403"); false when the file cannot be read.
  static bool CountLines(const std::string& path, int& lines, int& failed);

 private:
  // Opens the log viewer on the copy just finished, then closes.
  void OnBnClickedLog();

  DPX_ConnectionContext* context_;
};
