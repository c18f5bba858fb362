// Qt's own texts in the host client's language: the buttons of a message box
// (Yes, No, Cancel), the file dialogs (their labels, buttons and column
// headings) and the print dialog are Qt's, not the program's string tables',
// and read Qt's translations. They are loaded at start-up and again at each
// change of the host language; a language Qt has no translation for, or a
// system without Qt's translations installed, keeps Qt's English texts.
#pragma once

#include <string>

namespace dpx::ui {

// Installs Qt's translations for a host language in place of the ones
// installed before; false when none could be loaded (English needs none).
bool LoadQtTranslations(int hostLanguage);

// The translation file Qt's texts are read from for a host language ("" for
// English): "qtbase_de.qm" in Qt's translations folder.
std::string QtTranslationFile(int hostLanguage);

}  // namespace dpx::ui
