#include <QApplication>
#include <QCoreApplication>
#include <QIcon>

#include "answer/AnswerModel.h"
#include "mainwin/Program.h"
#include "report/ReportCommand.h"
#include "startup/Startup.h"
#include "startup/frmFirst.h"
#include "ui/QtTranslations.h"
#include "ui/Session.h"
#include "ui/Units.h"

int main(int argc, char** argv) {
  const mk::report::CommandLine line = mk::report::commandLineOf(argc, argv);
  // Help and a command line that cannot be followed are answered before any
  // windowing system is touched.
  if (line.help || !line.error.isEmpty()) return mk::report::answerCommandLine(line);
  // The class report's exports need no display: scripts on a school server
  // run them without one. The CSV alone needs no windowing system at all.
  if (line.report && line.report->needsNoWindowing()) {
    QCoreApplication app(argc, argv);
    return mk::report::writeReportExports(*line.report);
  }
  if (line.report && line.report->writesOnly()) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The worksheet's state for the whole run; it outlives every window.
  mk::Session session;
  QApplication app(argc, argv);
  mk::installFontSubstitutions();
  mk::installQtTranslations();  // Qt's standard dialogs in the desktop's language
  if (line.report && line.report->writesOnly()) return mk::report::writeReportExports(*line.report);
  QApplication::setWindowIcon(QIcon(mk::programIcon(64)));
  if (line.report) return mk::report::runReportWindow(session, *line.report);
  // The page the worksheet opens with (a teacher's desktop entry may name one).
  mk::Answers(session).CurrentPage = static_cast<std::int16_t>(line.page);
  mk::installMainWindow(session);
  if (mk::Main(session) == mk::StartupOutcome::End) return 0;
  return app.exec();
}
