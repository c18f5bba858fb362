#include "ui/dialog_geometry.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QMessageBox>

#include "ui/ui_settings.h"

namespace {

// Set on a dialog once it has been fitted: a dialog shown again keeps the
// size it has.
constexpr const char* kFitted = "dpxFitted";

// The dialogs this watcher sizes: the program's and the file dialogs, known
// by name; message boxes size themselves.
QDialog* Watched(QObject* object) {
  auto* dialog = qobject_cast<QDialog*>(object);
  if (!dialog || !dialog->isWindow() || qobject_cast<QMessageBox*>(dialog)) return nullptr;
  return dialog->objectName().isEmpty() ? nullptr : dialog;
}

}  // namespace

DPX_DialogGeometry::DPX_DialogGeometry(QObject* parent) : QObject(parent) {
  setObjectName("DPX_DialogGeometry");
  qApp->installEventFilter(this);
}

DPX_DialogGeometry::~DPX_DialogGeometry() {
  if (qApp) qApp->removeEventFilter(this);
}

int DPX_DialogGeometry::TitleWidth(const QString& title) {
  // Window managers draw titles bold in about the application's font size,
  // after the window's icon and before its three buttons; eight lines' height
  // leaves room for them at any scale.
  QFont font = QApplication::font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

void DPX_DialogGeometry::FitOnOpen(QDialog* dialog) {
  const QRect available = dpx::ui::AvailableArea(dialog);
  // The title only raises the least width the controls already need.
  const int controls = std::max(dialog->minimumWidth(), dialog->minimumSizeHint().width());
  const int title = std::min(TitleWidth(dialog->windowTitle()), available.width());
  if (title > controls) dialog->setMinimumWidth(title);
  // The size the user left, within this screen; a dialog never sized by the
  // user keeps the size it gives itself.
  QSize size = dialog->size().expandedTo(dialog->minimumSize());
  const QSize saved = dpx::ui::SavedDialogSize(dialog->objectName());
  if (saved.isValid()) size = dpx::ui::FittedSize(saved.expandedTo(dialog->minimumSize()), available);
  if (size != dialog->size()) dialog->resize(size);
}

bool DPX_DialogGeometry::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::Show && type != QEvent::Hide) return QObject::eventFilter(watched, event);
  QDialog* dialog = Watched(watched);
  // A window minimised or covered is not closed.
  if (!dialog || event->spontaneous()) return QObject::eventFilter(watched, event);
  if (type == QEvent::Show && !dialog->property(kFitted).toBool()) {
    dialog->setProperty(kFitted, true);
    // Before the dialog's own show, which centres it on its parent at this size.
    FitOnOpen(dialog);
  } else if (type == QEvent::Hide && dialog->property(kFitted).toBool()) {
    dpx::ui::SaveDialogSize(dialog->objectName(),
                            dialog->isMaximized() ? dialog->normalGeometry().size() : dialog->size());
  }
  return QObject::eventFilter(watched, event);
}
