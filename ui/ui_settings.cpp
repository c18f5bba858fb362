/*
 * Saves and restores a user's layout through QSettings: window geometry and the maximised flag,
 * splitter sizes, dialog sizes, and a header's column widths and order. Lists of numbers are
 * stored as comma-joined text and parsed strictly, so a damaged value reads as empty and fails the
 * count checks of its reader. Restored geometry is clamped into a screen's available area.
 * DPX_ColumnMemory watches mouse presses on its header and saves only a resize or move made while
 * a button is down. Each function opens its own QSettings, so nothing is cached between calls.
 */
#include "ui/ui_settings.h"

#include <algorithm>

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QWidget>

namespace dpx::ui {

namespace {

// A list of numbers as one readable settings value ("120,80,300").
QString Joined(const QList<int>& numbers) {
  QStringList parts;
  for (int n : numbers) parts << QString::number(n);
  return parts.join(',');
}

// The numbers of such a value; empty when any part is not a number.
QList<int> Split(const QString& text) {
  QList<int> numbers;
  // Empty parts are skipped, so "1,,2" gives [1, 2] and an empty value gives an empty list.
  for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int n = part.toInt(&ok);
    if (!ok) return {};
    numbers << n;
  }
  return numbers;
}

// Windows with the same objectName share one entry.
QString WindowKey(const QWidget* window) { return "windows/" + window->objectName(); }

}  // namespace

std::unique_ptr<QSettings> UserSettings() {
  // A new QSettings on each call; what a caller writes goes out when the returned object is
  // destroyed.
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Vorn Quillon", "Duplora");
}

QSize FittedSize(const QSize& size, const QRect& available) {
  // Each side is clamped separately: 1920x1200 in a 1366x728 area gives 1366x728.
  return {std::min(size.width(), available.width()), std::min(size.height(), available.height())};
}

QRect FittedRect(const QRect& rect, const QRect& available) {
  // The size is clamped first, so the moves below can never push one edge out while pulling the
  // other in. For example, a rect at x=1200 and 400 wide in an area 1366 wide has right()=1599,
  // and moveRight leaves it starting at x=966.
  QRect fitted(rect.topLeft(), FittedSize(rect.size(), available));
  if (fitted.right() > available.right()) fitted.moveRight(available.right());
  if (fitted.bottom() > available.bottom()) fitted.moveBottom(available.bottom());
  if (fitted.left() < available.left()) fitted.moveLeft(available.left());
  if (fitted.top() < available.top()) fitted.moveTop(available.top());
  return fitted;
}

QRect AvailableArea(const QWidget* window) {
  // A child window follows its top-level parent's screen, but only while that parent is shown.
  const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  QScreen* screen = parent && parent->isVisible() ? parent->screen() : window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  // The 800x600 fallback is used only when the application has no screen at all.
  return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

bool ShowSavedWindow(QWidget* window) {
  const auto settings = UserSettings();
  const QString key = WindowKey(window);
  // A missing entry reads as an invalid QRect, so the caller falls back to its own default
  // placement.
  const QRect saved = settings->value(key + "/geometry").toRect();
  if (!saved.isValid()) return false;
  // The screen the window was on when it is still there, else the primary one.
  QScreen* screen = QGuiApplication::screenAt(saved.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  // With no screen at all the saved rect is its own area, so FittedRect leaves it unchanged.
  const QRect available = screen ? screen->availableGeometry() : saved;
  // The geometry is set before showing, so a maximised window returns to the saved rect when it is
  // restored.
  window->setGeometry(FittedRect(saved, available));
  if (settings->value(key + "/maximized").toBool()) {
    window->showMaximized();
    return true;
  }
  window->showNormal();
  // The window's frame, once the window system has put one round it, is
  // within the screen too.
  const QRect frame = window->frameGeometry();
  if (!available.contains(frame)) {
    // The margins are the frame's thickness on each side, for example 30 at the top for a title
    // bar. The frame is fitted and those margins are removed again, giving the client geometry
    // that setGeometry expects.
    const QRect inner = window->geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    window->setGeometry(FittedRect(frame, available).marginsRemoved(margins));
  }
  return true;
}

void SaveWindow(const QWidget* window) {
  const auto settings = UserSettings();
  const QString key = WindowKey(window);
  // A maximised window comes back maximised, and at its normal size when the
  // user restores it.
  settings->setValue(key + "/geometry", window->isMaximized() ? window->normalGeometry() : window->geometry());
  settings->setValue(key + "/maximized", window->isMaximized());
}

void SaveSplitter(const QSplitter* splitter) {
  UserSettings()->setValue("splitters/" + splitter->objectName(), Joined(splitter->sizes()));
}

bool RestoreSplitter(QSplitter* splitter) {
  const QList<int> sizes = Split(UserSettings()->value("splitters/" + splitter->objectName()).toString());
  // A pane dragged shut stays shut; a split of another number of panes is not this one.
  if (sizes.size() != splitter->count() || std::all_of(sizes.begin(), sizes.end(), [](int s) { return s <= 0; }))
    return false;
  splitter->setSizes(sizes);
  return true;
}

// A missing entry reads as an invalid QSize.
QSize SavedDialogSize(const QString& name) { return UserSettings()->value("dialogs/" + name + "/size").toSize(); }

void SaveDialogSize(const QString& name, const QSize& size) {
  UserSettings()->setValue("dialogs/" + name + "/size", size);
}

}  // namespace dpx::ui

DPX_ColumnMemory::DPX_ColumnMemory(QHeaderView* header, QString key)
    : QObject(header), header_(header), key_(std::move(key)) {
  // of() finds the memory by this objectName.
  setObjectName("columnMemory");
  // Mouse events for the sections arrive at the viewport, not at the header itself.
  header_->viewport()->installEventFilter(this);
  connect(header_, &QHeaderView::sectionResized, this, [this] {
    // A resize is only noted here. It is saved once the button is released, so a drag writes once
    // and not on every step.
    if (pressed_) resizedByHand_ = true;
  });
  connect(header_, &QHeaderView::sectionMoved, this, [this] {
    if (pressed_) save();
  });
}

DPX_ColumnMemory* DPX_ColumnMemory::of(const QHeaderView* header) {
  // Only a direct child counts. A null header gives null.
  return header ? header->findChild<DPX_ColumnMemory*>("columnMemory", Qt::FindDirectChildrenOnly) : nullptr;
}

bool DPX_ColumnMemory::eventFilter(QObject* watched, QEvent* event) {
  // A width changed while a mouse button is down on the header is the user's
  // (a drag, or a double click on a section's edge).
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      pressed_ = true;
      break;
    case QEvent::MouseButtonRelease:
      // Both flags are cleared on every release, so a later resize by the program is never taken
      // for the user's.
      if (resizedByHand_) save();
      pressed_ = resizedByHand_ = false;
      break;
    default:
      break;
  }
  // The event is never consumed, so the header still handles every press and release.
  return QObject::eventFilter(watched, event);
}

bool DPX_ColumnMemory::hasSaved() const {
  const auto settings = dpx::ui::UserSettings();
  // Only the number of widths is checked. The order is not.
  return dpx::ui::Split(settings->value("columns/" + key_ + "/widths").toString()).size() == header_->count();
}

void DPX_ColumnMemory::save() const {
  if (key_.isEmpty()) return;
  QList<int> widths;
  QList<int> order;
  // Widths are stored by logical index. The order is stored as the logical index in each visual
  // slot, so a third column dragged to the front gives "2,0,1".
  for (int logical = 0; logical < header_->count(); ++logical) widths << header_->sectionSize(logical);
  for (int visual = 0; visual < header_->count(); ++visual) order << header_->logicalIndex(visual);
  const auto settings = dpx::ui::UserSettings();
  settings->setValue("columns/" + key_ + "/widths", dpx::ui::Joined(widths));
  settings->setValue("columns/" + key_ + "/order", dpx::ui::Joined(order));
}

bool DPX_ColumnMemory::restore() {
  if (key_.isEmpty()) return false;
  const auto settings = dpx::ui::UserSettings();
  const QList<int> widths = dpx::ui::Split(settings->value("columns/" + key_ + "/widths").toString());
  const QList<int> order = dpx::ui::Split(settings->value("columns/" + key_ + "/order").toString());
  const int count = header_->count();
  if (count == 0 || widths.size() != count) return false;
  // Widths apply even when the order below is refused, and a negative width becomes 0.
  for (int logical = 0; logical < count; ++logical) header_->resizeSection(logical, std::max(0, widths[logical]));
  // The order only when it names each column once.
  QList<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  bool whole = sorted.size() == count;
  // "2,0,1" sorts to 0,1,2 and is applied. "0,0,1" fails at index 1, so the columns keep their
  // current order.
  for (int i = 0; whole && i < count; ++i) whole = sorted[i] == i;
  if (whole && header_->sectionsMovable()) {
    // Each slot is filled in turn from the left, and slots already filled are never moved again.
    // For [2,0,1], logical 2 moves from visual 2 to 0, after which logical 0 is already at 1 and
    // logical 1 at 2. pressed_ is false here, so these moves do not trigger a save.
    for (int visual = 0; visual < count; ++visual) header_->moveSection(header_->visualIndex(order[visual]), visual);
  }
  return true;
}
