// Windows that fit the screen they open on: a window is never larger than
// the screen's free area (the area less the task bars), and it lies wholly on
// it. Dialogs with a line per table column hold their lines in a scrolling
// area, so that a table of many columns does not make them taller than the
// screen.
#pragma once

#include <QSize>

class QGridLayout;
class QWidget;

// The size a window of `widget` may take on the screen it opens on: the
// screen's free area less the window's frame.
QSize DPX_ScreenRoom(const QWidget* widget);

// Shrinks a window larger than its screen's room to it and moves it wholly
// onto the screen.
void DPX_KeepOnScreen(QWidget* window);

// A grid of lines inside a scrolling area of `dialog`, added to its layout
// `into` at `row`: as wide as the lines need, as tall as the screen allows.
QGridLayout* DPX_AddScrollingLines(QWidget* dialog, QGridLayout* into, int row, int columns);
