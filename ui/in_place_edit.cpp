#include "ui/in_place_edit.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolTip>
#include <qdrawutil.h>

namespace {

// A cell's text with its line breaks as the editor holds them.
QString EditorText(const QString& cell) {
  QString text = cell;
  return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace

QWidget* CInPlaceEdit::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* editor = new QPlainTextEdit(parent);
  editor->setObjectName(kEditorId);
  // One line of the cell per line of the box, scrolled sideways, never wrapped.
  editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  editor->setTabChangesFocus(true);
  editor->document()->setDocumentMargin(1);
  connect(editor, &QPlainTextEdit::textChanged, editor, [editor] { fitToText(editor); });
  return editor;
}

void CInPlaceEdit::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* box = qobject_cast<QPlainTextEdit*>(editor);
  if (!box) {
    QStyledItemDelegate::setEditorData(editor, index);
    return;
  }
  box->setPlainText(EditorText(index.data(Qt::EditRole).toString()));
  box->selectAll();
}

void CInPlaceEdit::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* box = qobject_cast<QPlainTextEdit*>(editor);
  if (!box) {
    QStyledItemDelegate::setModelData(editor, model, index);
    return;
  }
  const QString cell = index.data(Qt::EditRole).toString();
  // The raw text: non-breaking blanks stay what they are.
  QString text = box->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  // Looked at, not changed: the cell keeps its text as it was, line breaks and all.
  if (text == EditorText(cell)) return;
  if (cell.contains(QLatin1String("\r\n"))) text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  model->setData(index, text, Qt::EditRole);
}

void CInPlaceEdit::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  QStyledItemDelegate::updateEditorGeometry(editor, option, index);
  if (auto* box = qobject_cast<QPlainTextEdit*>(editor)) fitToText(box);
}

void CInPlaceEdit::fitToText(QPlainTextEdit* editor) {
  const QWidget* client = editor->parentWidget();
  if (!client) return;
  // The text's lines, the frame, the document's margins and 5 to spare.
  const QSize text = editor->fontMetrics().size(Qt::TextExpandTabs, EditorText(editor->toPlainText()));
  const int chrome = 2 * editor->frameWidth() + 2 * static_cast<int>(editor->document()->documentMargin()) +
                     editor->cursorWidth() + 5;
  const QSize needed(text.width() + chrome, text.height() + chrome);
  const QSize limit(client->width() - 2 - editor->x(), client->height() - 2 - editor->y());
  const QSize size = needed.boundedTo(limit).expandedTo(editor->size());
  if (size != editor->size()) editor->resize(size);
}

bool CInPlaceEdit::eventFilter(QObject* object, QEvent* event) {
  auto* box = qobject_cast<QPlainTextEdit*>(object);
  if (box && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter ends the edit; Ctrl+Enter starts a new line of the cell.
      if (key->modifiers() & Qt::ControlModifier) {
        box->insertPlainText(QStringLiteral("\n"));
        return true;
      }
      emit commitData(box);
      emit closeEditor(box, QAbstractItemDelegate::NoHint);
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

QString CInPlaceEdit::TooltipText(const QString& text) {
  return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

bool CInPlaceEdit::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index) {
  if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid() ||
      index.data(Qt::ToolTipRole).isValid())
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  // A cell that needs more room than its column gives, or more lines than
  // its row shows, tells its whole text.
  const QString text = index.data(Qt::DisplayRole).toString();
  // The cursor cell keeps two blanks free on either side.
  const auto* grid = qobject_cast<const QTableView*>(parent());
  const int needed = grid && index == grid->currentIndex()
                         ? option.fontMetrics.horizontalAdvance(text) +
                               4 * option.fontMetrics.horizontalAdvance(QLatin1Char(' '))
                         : sizeHint(option, index).width();
  const bool cut = !text.trimmed().isEmpty() && (needed > option.rect.width() || text.contains(QLatin1Char('\n')));
  if (!cut) {
    QToolTip::hideText();
    event->ignore();
    return false;
  }
  QToolTip::showText(event->globalPos(), TooltipText(text), view->viewport(), option.rect);
  return true;
}

void CInPlaceEdit::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* grid = qobject_cast<const QTableView*>(parent());
  // A check-box cell keeps its box.
  if (!grid || index != grid->currentIndex() || index.data(Qt::CheckStateRole).isValid()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The cell cursor: the cell filled with the button face, its text on one
  // line with an ellipsis, aligned as its column's heading, inside a margin
  // of two blanks, and a sunken frame.
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QPalette& palette = opt.palette;
  painter->save();
  painter->fillRect(opt.rect, palette.button());
  const int margin = 2 * opt.fontMetrics.horizontalAdvance(QLatin1Char(' '));
  const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
  const QVariant headingAlignment = index.model()->headerData(index.column(), Qt::Horizontal, Qt::TextAlignmentRole);
  const QVariant cellAlignment = index.data(Qt::TextAlignmentRole);
  const int horizontal =
      ((headingAlignment.isValid() ? headingAlignment.toInt() : cellAlignment.toInt()) & Qt::AlignRight)
          ? Qt::AlignRight
          : Qt::AlignLeft;
  painter->setPen(palette.color(QPalette::ButtonText));
  painter->setFont(opt.font);
  painter->drawText(textRect, horizontal | Qt::AlignVCenter | Qt::TextSingleLine,
                    opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, textRect.width()));
  qDrawWinPanel(painter, opt.rect, palette, true);
  painter->restore();
}
