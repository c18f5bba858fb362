#include "ui/screen_fit.h"

#include <algorithm>

#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace {

// The frame a window manager puts around a window that shows none yet: a
// border and a title bar.
constexpr QSize kAssumedFrame(16, 40);

QRect FreeArea(const QWidget* widget) {
  const QScreen* screen = widget->screen();
  if (!screen && widget->parentWidget()) screen = widget->parentWidget()->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

QSize Frame(const QWidget* window) {
  const QSize frame = window->frameGeometry().size() - window->geometry().size();
  return window->isVisible() && !frame.isEmpty() ? frame : kAssumedFrame;
}

// A scrolling area as tall as the screen lets its lines be, and as wide as
// they are with the scroll bar beside them.
class LinesArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override {
    const QSize lines = widget() ? widget()->sizeHint() : QSize();
    const int frame = 2 * frameWidth();
    // The headings, the buttons and the margins around the lines take a few
    // lines' height of the screen.
    const int room = DPX_ScreenRoom(this).height() - 8 * fontMetrics().height();
    return {lines.width() + frame + verticalScrollBar()->sizeHint().width(),
            std::min(lines.height() + frame, std::max(room, 4 * fontMetrics().height()))};
  }
  QSize minimumSizeHint() const override {
    return {sizeHint().width(), std::min(sizeHint().height(), 4 * fontMetrics().height())};
  }
};

}  // namespace

QSize DPX_ScreenRoom(const QWidget* widget) {
  const QWidget* window = widget->window();
  const QRect area = FreeArea(window);
  if (area.isEmpty()) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  return area.size() - Frame(window);
}

void DPX_KeepOnScreen(QWidget* window) {
  const QRect area = FreeArea(window);
  if (area.isEmpty()) return;
  const QSize size = window->size().boundedTo(DPX_ScreenRoom(window));
  if (size != window->size()) window->resize(size);
  // The frame's top left corner inside the area, and its bottom right too.
  const QSize frame = Frame(window);
  QRect outer(window->pos(), size + frame);
  outer.moveRight(std::min(outer.right(), area.right()));
  outer.moveBottom(std::min(outer.bottom(), area.bottom()));
  outer.moveLeft(std::max(outer.left(), area.left()));
  outer.moveTop(std::max(outer.top(), area.top()));
  if (outer.topLeft() != window->pos()) window->move(outer.topLeft());
}

QGridLayout* DPX_AddScrollingLines(QWidget* dialog, QGridLayout* into, int row, int columns) {
  auto* area = new LinesArea(dialog);
  area->setObjectName("lines");
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* lines = new QWidget(area);
  auto* grid = new QGridLayout(lines);
  grid->setContentsMargins(0, 0, 0, 0);
  area->setWidget(lines);
  into->addWidget(area, row, 0, 1, columns);
  return grid;
}
