/*
 * Turns string ids into Qt texts in the controller's current language and gives a list of captions
 * one distinct keyboard mnemonic each.
 */
#include "ui/qt_text.h"

#include "platform/framework/string_table.h"
#include "ui/gui_manager.h"

namespace dpx::ui {

QString Text(uint32_t stringId) {
  return Q(StringTable::Load(stringId, DPX_GUIManager::getInstance().getLanguage()));
}

QStringList WithMnemonics(const QStringList& captions) {
  QStringList out;
  // used holds the lower-cased characters taken by earlier captions. Example: "File" then "Filter"
  // gives "&File"; Filter's word-start F is taken, so pass 1 picks i, giving "F&ilter".
  QString used;
  for (const QString& caption : captions) {
    // Word starts first, then every other letter or digit.
    qsizetype chosen = -1;
    for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
      for (qsizetype i = 0; i < caption.size() && chosen < 0; ++i) {
        const QChar c = caption[i];
        const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
        if (!c.isLetterOrNumber() || (pass == 0 && !wordStart) || used.contains(c.toLower())) continue;
        chosen = i;
      }
    }
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
      // The marker goes before the chosen character, and each literal & is doubled so Qt shows it
      // instead of treating it as a mnemonic.
      if (i == chosen) text += '&';
      text += caption[i] == '&' ? QStringLiteral("&&") : QString(caption[i]);
    }
    if (chosen >= 0) used += caption[chosen].toLower();
    out << text;
  }
  return out;
}

}  // namespace dpx::ui
