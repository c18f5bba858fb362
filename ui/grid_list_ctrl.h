// The grid of the record list and of the copy-log viewer: a cell cursor that
// Left and Right move, editing of an editable cell by a second click or F2
// (the in-place editor), and a context menu of the window's table commands.
// Scrolling the grid ends an open edit, as leaving the editor does. A heading
// that its column cuts shows its whole text as a tooltip.
#pragma once

#include <QTableView>

class CGridListCtrl : public QTableView {
  Q_OBJECT

 public:
  // The log grid offers its own filter and sort commands.
  CGridListCtrl(QWidget* parent, bool logGrid);

  // Ends the open cell edit, if any, with the text typed so far.
  void endEdit();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  // A column narrower than 5 pixels is not edited in place.
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool logGrid_;
};
