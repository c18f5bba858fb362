// Texts between the engine (UTF-8 std::string) and Qt (QString), and the
// string-table texts of the window in the host client's current language.
#pragma once

#include <cstdint>
#include <string>

#include <QString>
#include <QStringList>

namespace dpx::ui {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

// The text of a string id in the host client's current language.
QString Text(uint32_t stringId);

// The captions of one menu (or of the menu bar) with a mnemonic each, so that
// Alt and a letter reach every entry in any language: the first letter of a
// word that no caption before took, else any such letter of the caption; an
// "&" of the text itself is kept as text. A caption without a free letter
// gets none.
QStringList WithMnemonics(const QStringList& captions);

}  // namespace dpx::ui
