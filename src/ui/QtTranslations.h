#pragma once
// Qt's own texts — the standard buttons of message boxes, the print, printer
// set-up and file dialogs — come from the translations Qt is installed with
// (on Debian the qt6-translations-l10n package), so that on a Japanese desktop
// they speak Japanese like the rest of the program.

#include <QLocale>

class QTranslator;

namespace mk {

// Installs Qt's translations for `locale` into the application; the
// translator belongs to the application. nullptr when Qt has none for it.
QTranslator* installQtTranslations(const QLocale& locale = QLocale::system());

}  // namespace mk
