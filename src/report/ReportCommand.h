#pragma once
// The command line of the class report:
//   mikuta --report [FOLDER…]                  the report window
//   mikuta --report FOLDER… --csv FILE         writes the CSV and ends
//   mikuta --report FOLDER… --pdf FILE         writes the PDF and ends
// (--csv and --pdf together write both). The report takes neither the
// single-instance lock nor the work area, so it runs beside a student's run.

#include <QString>
#include <QStringList>
#include <optional>

namespace mk {
class Session;
}

namespace mk::report {

struct ReportRequest {
  QStringList folders;
  QString csvFile;
  QString pdfFile;
  QString error;  // a command line that cannot be followed, as the user is told
  bool writesOnly() const { return !csvFile.isEmpty() || !pdfFile.isEmpty(); }
  // Exports and command line errors end without a window: no display is needed.
  bool needsNoDisplay() const { return writesOnly() || !error.isEmpty(); }
};

// nullopt when the arguments (program name first) do not ask for the report.
std::optional<ReportRequest> parseReportArguments(const QStringList& arguments);

// The same on main's arguments, before any application object exists.
std::optional<ReportRequest> reportRequestOf(int argc, char** argv);

// Runs the report under the application object: writes the exports and
// returns, or shows the window and runs until it closes. The exit status:
// 0 done, 1 an export could not be written, 2 a command line error.
int runReport(Session& session, const ReportRequest& request);

}  // namespace mk::report
