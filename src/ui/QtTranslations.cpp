#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "ui/Platform.h"

namespace mk {

namespace {

QTranslator* install(const QLocale& locale, const QString& name, const QString& folder) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(locale, name, QStringLiteral("_"), folder) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

}  // namespace

QTranslator* installQtTranslations(const QLocale& locale) {
  // "qt_<language>" gathers the translations of every Qt module installed.
  QTranslator* qt =
      install(locale, QStringLiteral("qt"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  // Installed after Qt's, the program's own is asked first; it holds only the
  // texts Qt's lacks, so everything else still comes from Qt's.
  installProgramQtTranslations(locale);
  return qt;
}

QTranslator* installProgramQtTranslations(const QLocale& locale, const QString& folder) {
  const QString from = folder.isEmpty()
                           ? Platform::instance().programFolder() + QStringLiteral("/translations")
                           : folder;
  return install(locale, QStringLiteral("mikuta_qt"), from);
}

}  // namespace mk
