// Every dialog of the program, the file dialogs included, opens at least as
// wide as its title needs (a title cut to "Welcom… uplora" names nothing),
// at the size the user last left it, and never larger than the screen it
// opens on; its size is kept for the next time when it closes. One watcher
// on the application does this for all of them, so a new dialog needs
// nothing of its own: a dialog is known by its objectName (its class name).
// Message boxes size themselves to their text and title and are left alone.
#pragma once

#include <QObject>

class QDialog;
class QString;

class DPX_DialogGeometry : public QObject {
  Q_OBJECT

 public:
  // Watches every dialog of the application while it lives.
  explicit DPX_DialogGeometry(QObject* parent = nullptr);
  ~DPX_DialogGeometry() override;

  // The width a window's title needs in its title bar: the text in the
  // title's bold font, and room for the window's icon and buttons.
  static int TitleWidth(const QString& title);
  // What is done to a dialog as it opens (the watcher calls it).
  static void FitOnOpen(QDialog* dialog);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
