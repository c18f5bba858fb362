// The notice of a copy that did not complete: why it stopped (the reason its
// stop line in the copy log gives), where the copy log is, and a button that
// opens that log in the log viewer. The reason is the one the status bar
// showed while the copy ran; here it is whole, wrapped to the box.
#pragma once

#include <string>

#include <QMessageBox>

class QPushButton;

class DPX_CopyFailedBox : public QMessageBox {
  Q_OBJECT

 public:
  // `text` says why and where the log is; `logPath` is the log the button opens.
  DPX_CopyFailedBox(const std::string& text, const std::string& logPath, QWidget* parent);

  // Shows the notice over the main window; the log viewer opens on the copy
  // log when the user asks for it.
  static void Show(const std::string& text, const std::string& logPath);

  bool logChosen() const;

 private:
  QPushButton* log_ = nullptr;
};
