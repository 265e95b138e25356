#include <QApplication>
#include <QIcon>

#include "mainwin/Program.h"
#include "report/ReportCommand.h"
#include "startup/Startup.h"
#include "startup/frmFirst.h"
#include "ui/QtTranslations.h"
#include "ui/Session.h"
#include "ui/Units.h"

int main(int argc, char** argv) {
  // The worksheet's state for the whole run; it outlives every window.
  mk::Session session;
  // The class report's exports need no display: scripts on a school server
  // run them without one.
  const std::optional<mk::report::ReportRequest> report = mk::report::reportRequestOf(argc, argv);
  if (report && report->needsNoDisplay()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  mk::installFontSubstitutions();
  mk::installQtTranslations();  // Qt's standard dialogs in the desktop's language
  QApplication::setWindowIcon(QIcon(mk::programIcon(64)));
  if (report) return mk::report::runReport(session, *report);
  mk::installMainWindow(session);
  if (mk::Main(session) == mk::StartupOutcome::End) return 0;
  return app.exec();
}
