/*
 * Keeps a single translator for Qt's own texts, picks its file from the host language's ISO code
 * and replaces it on each language change.
 */
#include "ui/qt_translations.h"

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/framework/log_scope.h"
#include "platform/hostclient/add_on_util.h"

namespace dpx::ui {

namespace {

// The one translator of Qt's texts that is installed; replaced at each change.
std::unique_ptr<QTranslator>& Installed() {
  // The static keeps the installed translator alive, because the application only holds a pointer
  // to an installed translator.
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

}  // namespace

std::string QtTranslationFile(int hostLanguage) {
  const QString code = QString::fromStdString(hostclient::AddOnUtil::ISOLangIDFromLanguage(hostLanguage)).toLower();
  // English is Qt's built-in language, so no file is named and nothing is loaded.
  if (code == "en") return {};
  return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath("qtbase_" + code + ".qm").toStdString();
}

bool LoadQtTranslations(int hostLanguage) {
  auto& installed = Installed();
  // The old translator is removed first, so switching to English or failing to load falls back to
  // English and not to the previous language.
  if (installed) {
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  const std::string file = QtTranslationFile(hostLanguage);
  if (file.empty()) return false;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QString::fromStdString(file))) {
    DPX_LogScope log("dpx::ui::LoadQtTranslations");
    log.LogWarning("Qt's texts stay in English: '%s' cannot be read (Qt's translations are not installed)", file);
    return false;
  }
  QCoreApplication::installTranslator(translator.get());
  // The translator is kept only after it loaded and was installed; a failed load destroys it here.
  installed = std::move(translator);
  return true;
}

}  // namespace dpx::ui
