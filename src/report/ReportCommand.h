#pragma once
// The command line of the class report:
//   mikuta --report [FOLDER…]                  the report window
//   mikuta --report FOLDER… --csv FILE         writes the CSV and ends
//   mikuta --report FOLDER… --pdf FILE         writes the PDF and ends
//   mikuta --report FOLDER… --xlsx FILE        writes the workbook and ends
//   --since YYYY-MM-DD, --until YYYY-MM-DD     only the answers of those days
//   --roster FILE                              names from the teacher's roster
// (--csv and --pdf together write both), and `mikuta --help` (or -h) prints
// the usage. The report takes neither the single-instance lock nor the work
// area, so it runs beside a student's run.

#include <QString>
#include <QStringList>
#include <optional>

#include "report/ClassReader.h"

namespace mk {
class Session;
}

namespace mk::report {

struct ReportRequest {
  QStringList folders;
  QString csvFile;
  QString pdfFile;
  QString xlsxFile;
  QString rosterFile;  // names beside the numbers, "" for none
  Period period;       // --since / --until, both days included
  QString error;       // a command line that cannot be followed, as the user is told
  bool writesOnly() const {
    return !csvFile.isEmpty() || !pdfFile.isEmpty() || !xlsxFile.isEmpty();
  }
  // Exports end without a window: no display is needed. The CSV and the
  // workbook need no windowing system at all; the PDF is drawn with fonts,
  // off screen.
  bool needsNoWindowing() const { return writesOnly() && pdfFile.isEmpty(); }
};

// What the command line asks for.
struct CommandLine {
  bool help = false;                    // print the usage and end
  QString error;                        // a command line that cannot be followed
  std::optional<ReportRequest> report;  // the class report, else the worksheet
  int page = 1;                         // the worksheet page to open (--page N)
};

// The arguments, program name first. Options of the windowing system that
// Qt takes itself (-platform, -display, -style …) are left to it.
CommandLine parseCommandLine(const QStringList& arguments);
// The same on main's arguments, before any application object exists.
CommandLine commandLineOf(int argc, char** argv);

// The usage, in Japanese and English.
QString usageText();

// Prints the usage (to standard output for --help, to the error output with
// the error for a command line that cannot be followed) and returns the exit
// status: 0 for help, 2 for an error.
int answerCommandLine(const CommandLine& line);

// Writes the exports under any application object (a core one is enough for
// the CSV) and returns the exit status: 0 done, 1 an export could not be
// written, 2 no folder named or a named folder that cannot be read (nothing
// is written then).
int writeReportExports(const ReportRequest& request);

// Shows the report window under the application object and runs until it
// closes.
int runReportWindow(Session& session, const ReportRequest& request);

}  // namespace mk::report
