/*
 * A modal about box: the program's icon beside a line with the program's name and version and a
 * line of notice text, a single OK button that closes it, and the window brought to the front as
 * it is built.
 */
#include "ui/about_box.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialog_texts.h"
#include "ui/program_icon.h"
#include "ui/qt_text.h"

namespace {
// "Copies configuration and master data between companies."
constexpr uint32_t kNotice = 10044;
}  // namespace

DPX_AboutBox::DPX_AboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("DPX_AboutBox");
  setModal(true);
  // The same text is the window title and the start of the version line.
  const QString product = dpx::ui::Text(2041);
  setWindowTitle(product);
  setWindowIcon(dpx::ui::ProgramIcon());
  auto* layout = new QVBoxLayout(this);
  // The program's icon beside its version and a line on what it does.
  auto* row = new QHBoxLayout;
  auto* icon = new QLabel(this);
  // The program icon drawn at 32 by 32 pixels.
  icon->setPixmap(dpx::ui::ProgramIcon().pixmap(32, 32));
  // The icon stays level with the first line of text when the two text lines are taller than it.
  icon->setAlignment(Qt::AlignTop);
  row->addWidget(icon);
  auto* lines = new QVBoxLayout;
  auto* version = DPX_NewControl<QLabel>(this, "1075");
  version->setText(QString("%1 %2").arg(product, kVersion));
  lines->addWidget(version);
  auto* notice = new QLabel(this);
  notice->setText(dpx::ui::Text(kNotice));
  lines->addWidget(notice);
  // Stretch factor 1 gives the row's spare width to the text, not the icon.
  row->addLayout(lines, 1);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
  ok->setObjectName("1");
  ok->setText(dpx::ui::Text(1));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  raise();
  activateWindow();
}
