#pragma once
// Qt's own texts — the standard buttons of message boxes, the print, printer
// set-up and file dialogs — come from the translations Qt is installed with
// (on Debian the qt6-translations-l10n package), so that on a Japanese desktop
// they speak Japanese like the rest of the program. The few texts of those
// dialogs that Qt's translations leave in English ("Pages" in the print
// dialog, "Folder" in a file dialog's list) come from the program's own
// translation in the program folder's "translations", taken before Qt's.

#include <QLocale>
#include <QString>

class QTranslator;

namespace mk {

// Installs Qt's translations for `locale` into the application, then the
// program's own for Qt's dialogs (installProgramQtTranslations); the
// translators belong to the application. Returns Qt's, nullptr when Qt has
// none for the locale.
QTranslator* installQtTranslations(const QLocale& locale = QLocale::system());

// Installs "mikuta_qt_<language>.qm" from `folder` (by default the program
// folder's "translations"); nullptr when there is none for the locale.
QTranslator* installProgramQtTranslations(const QLocale& locale, const QString& folder = QString());

}  // namespace mk
