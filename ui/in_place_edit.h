// The in-place cell editor of the grids: a multi-line box over the cell that
// grows to its text; Enter or leaving it ends the edit in the model's setData
// (Qt::EditRole), Ctrl+Enter starts a new line, Escape keeps the old text.
// A cell's line breaks come back as they were (CR LF stays CR LF), and a cell
// whose text was not changed is not written.
// The delegate also draws the grid's cell cursor (the current cell of the
// current row as a sunken cell) and shows the whole text of a cell that its
// column cuts as the cell's tooltip.
#pragma once

#include <QStyledItemDelegate>

class QPlainTextEdit;

class CInPlaceEdit : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr const char* kEditorId = "909";
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  // Grows the editor to the right and downwards, up to 2 pixels inside the
  // grid's client area, so that its whole text shows; it never shrinks.
  // Beyond the bottom the box scrolls.
  static void fitToText(QPlainTextEdit* editor);
  // A text as a tooltip shows it: wrapped to the screen, its line breaks kept.
  static QString TooltipText(const QString& text);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;
};
