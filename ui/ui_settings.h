// What the desktop tool keeps for its user between runs: the place and size
// of the main window, the sizes of its dialogs, the split between the tree
// and the record list, and the column widths a user dragged in a list. They
// live in the user's own settings (QSettings), never in a worksheet or the
// company's database, and what is read back is fitted into the screen the
// window opens on: a size saved on a larger screen never puts a window's
// buttons out of reach.
#pragma once

#include <memory>

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

class QHeaderView;
class QSettings;
class QSplitter;
class QWidget;

namespace dpx::ui {

// The user's settings of the desktop tool.
std::unique_ptr<QSettings> UserSettings();

// A size no larger than the available area of a screen.
QSize FittedSize(const QSize& size, const QRect& available);
// A window's rectangle cut to the available area and moved into it.
QRect FittedRect(const QRect& rect, const QRect& available);
// The available area of the screen a window opens on: its parent's screen,
// its own, or the primary one.
QRect AvailableArea(const QWidget* window);

// The main window: shows it where and as large as the user left it (maximised
// when it was) and true; false, showing nothing, when nothing is saved.
bool ShowSavedWindow(QWidget* window);
void SaveWindow(const QWidget* window);

// The split of a splitter, under its objectName.
void SaveSplitter(const QSplitter* splitter);
bool RestoreSplitter(QSplitter* splitter);

// The size a dialog had when it was last closed, under its objectName; an
// invalid size when none is saved.
QSize SavedDialogSize(const QString& name);
void SaveDialogSize(const QString& name, const QSize& size);

}  // namespace dpx::ui

// Keeps the widths and the order of a list's columns that the user set: a
// width dragged or double-clicked on the header, and a column moved, are
// saved at once under the list's key. Widths the program gives its columns
// itself are not saved, so a list the user never touched keeps sizing its
// columns to what it shows. Owned by the header.
class DPX_ColumnMemory : public QObject {
  Q_OBJECT

 public:
  DPX_ColumnMemory(QHeaderView* header, QString key);

  // The memory a header has; null when none.
  static DPX_ColumnMemory* of(const QHeaderView* header);

  // The list's key (the record list has one per category).
  void setKey(const QString& key) { key_ = key; }
  const QString& key() const { return key_; }
  // Puts the saved widths and order on the header: false, changing nothing,
  // when none are saved under the key for this many columns.
  bool restore();
  // Whether the user set the columns under the key.
  bool hasSaved() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void save() const;

  QHeaderView* header_;
  QString key_;
  bool pressed_ = false;
  bool resizedByHand_ = false;
};
