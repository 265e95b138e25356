/*
 * Turns the program's arguments into a CommandLine and carries out the class report's two ways of
 * running. parseCommandLine walks the arguments once, fills a ReportRequest and stops at the first
 * error, then checks the options against each other. answerCommandLine prints the usage for help
 * or an error. writeReportExports reads the answer keys and the class folders, applies the roster
 * and the period, and writes whichever of the CSV, workbook and PDF were named; it writes nothing
 * when the roster or a folder cannot be read. runReportWindow sets up the explanation lookup and
 * the content folder, shows the report window, starts reading, and runs the event loop until the
 * window closes.
 */
#include "report/ReportCommand.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

#include "records/RecordPaths.h"
#include "report/ClassReader.h"
#include "report/ClassRoster.h"
#include "report/CsvExport.h"
#include "report/ReportPrint.h"
#include "report/ReportWindow.h"
#include "report/XlsxExport.h"
#include "startup/Locations.h"
#include "startup/Startup.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"
#include "ui/Platform.h"

namespace mk::report {

namespace {

// Messages go to the error output in the local 8-bit encoding, one per line.
void tell(const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stderr);
  std::fputc('\n', stderr);
}

// Qt's own options that take a value, and those that do not: a desktop may
// start any Qt program with them.
const QStringList QtOptionsWithValue = {
    QStringLiteral("-platform"),        QStringLiteral("-platformpluginpath"),
    QStringLiteral("-platformtheme"),   QStringLiteral("-display"),
    QStringLiteral("-style"),           QStringLiteral("-stylesheet"),
    QStringLiteral("-qwindowgeometry"), QStringLiteral("-qwindowtitle"),
    QStringLiteral("-qwindowicon"),     QStringLiteral("-geometry"),
    QStringLiteral("-title"),           QStringLiteral("-name"),
    QStringLiteral("-session")};
// The option naming a file, and where its file goes.
QString* fileOption(ReportRequest& request, const QString& option) {
  // Gives the request field that an option fills, or null for any other option. The caller passes
  // the part before '=', so "--csv" and "--csv=FILE" both match.
  if (option == QStringLiteral("--csv")) return &request.csvFile;
  if (option == QStringLiteral("--pdf")) return &request.pdfFile;
  if (option == QStringLiteral("--xlsx")) return &request.xlsxFile;
  if (option == QStringLiteral("--roster")) return &request.rosterFile;
  return nullptr;
}

// These are Qt options that take no value: they are accepted and skipped without using the next
// argument.
const QStringList QtOptionsAlone = {QStringLiteral("-reverse"), QStringLiteral("-nograb"),
                                    QStringLiteral("-dograb"), QStringLiteral("-sync"),
                                    QStringLiteral("-widgetcount")};

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
  CommandLine line;
  // The first argument is the program name and is dropped.
  const QStringList args = arguments.mid(1);
  ReportRequest request;
  bool report = false;
  bool pageGiven = false;
  QStringList loose;  // arguments that are not options
  // The loop stops at the first error, so only that error is reported.
  for (int i = 0; i < args.size() && line.error.isEmpty(); ++i) {
    const QString& a = args[i];
    if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
      line.help = true;
    } else if (a == QStringLiteral("--report")) {
      report = true;
    } else if (QString* file = fileOption(request, a.section(QLatin1Char('='), 0, 0))) {
      // "--csv FILE" or "--csv=FILE".
      if (a.contains(QLatin1Char('=')))
        *file = a.section(QLatin1Char('='), 1);
      else if (i + 1 < args.size())
        *file = args[++i];
      else
        line.error = a + QStringLiteral(" にはファイル名が要ります");
      // "--csv=" with nothing after '=' gets the same message as a missing value; an error set
      // just above is not overwritten.
      if (line.error.isEmpty() && file->isEmpty())
        line.error = a + QStringLiteral(" にはファイル名が要ります");
    } else if (const QString option = a.section(QLatin1Char('='), 0, 0);
               option == QStringLiteral("--since") || option == QStringLiteral("--until")) {
      // The value is taken after '=' or from the next argument. A missing value becomes an empty
      // string, which fails the date check below and is reported.
      const QString value = a.contains(QLatin1Char('='))
                                ? a.section(QLatin1Char('='), 1)
                                : (i + 1 < args.size() ? args[++i] : QString());
      // The value must match the yyyy-MM-dd pattern exactly; anything else gives an invalid date.
      const QDate date = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
      if (!date.isValid())
        line.error = option + QStringLiteral(" には日付（YYYY-MM-DD）が要ります: ") + value;
      else
        (option == QStringLiteral("--since") ? request.period.since : request.period.until) = date;
    } else if (a.section(QLatin1Char('='), 0, 0) == QStringLiteral("--page")) {
      // Read the same way as the dates: after '=' or from the next argument.
      const QString value = a.contains(QLatin1Char('='))
                                ? a.section(QLatin1Char('='), 1)
                                : (i + 1 < args.size() ? args[++i] : QString());
      bool number = false;
      const int page = value.toInt(&number);
      // Only 1..PageCount is accepted, so "--page=0" or "--page x" is an error that quotes the
      // value.
      if (!number || page < 1 || page > PageCount)
        line.error =
            QStringLiteral("--page にはページの番号（1～%1）が要ります: ").arg(PageCount) + value;
      else
        line.page = page, pageGiven = true;
    } else if (QtOptionsWithValue.contains(a)) {
      // Skips the next argument as this option's value, leaving it to Qt; only the exact option
      // name matches here.
      ++i;
    } else if (QtOptionsAlone.contains(a)) {
    } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
      // Any other argument that starts with '-' is unknown. A lone "-" is not treated as an option
      // and becomes a loose argument.
      line.error = QStringLiteral("知らないオプションです: ") + a;
    } else {
      loose << a;
    }
  }
  // Help wins: any error found alongside --help or -h is cleared.
  if (line.help) {
    line.error.clear();
    return line;
  }
  if (!line.error.isEmpty()) return line;
  // Checked only when both dates are given; both days are included, so equal dates are allowed.
  if (request.period.since && request.period.until &&
      *request.period.since > *request.period.until) {
    line.error = QStringLiteral("--since の日付が --until の日付より後です");
    return line;
  }
  // --page belongs to the worksheet, so it is refused together with --report.
  if (report && pageGiven) {
    line.error = QStringLiteral("--page は問題ページを開くときに使います");
    return line;
  }
  // Without --report, the report's own options are an error, and so are loose arguments. Either
  // way line.report stays empty, so the worksheet opens at line.page.
  if (!report) {
    if (request.writesOnly() || !request.rosterFile.isEmpty() || !request.period.isAll())
      line.error = QStringLiteral(
          "--csv、--pdf、--xlsx、--roster、--since、--until は "
          "--report といっしょに使います");
    else if (!loose.isEmpty())
      line.error = QStringLiteral("知らない引数です: ") + loose.first();
    return line;
  }
  // Loose arguments are the class or student folders.
  request.folders = loose;
  // An export needs folders; the window alone may start without them and ask for one.
  if (request.writesOnly() && request.folders.isEmpty())
    line.error = QStringLiteral("フォルダーを指定してください");
  else
    line.report = request;
  return line;
}

// Every argument, the program name included, is decoded from the local 8-bit encoding;
// parseCommandLine then drops the first one.
CommandLine commandLineOf(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return parseCommandLine(arguments);
}

QString usageText() {
  return QStringLiteral(
      "使い方 / Usage:\n"
      "  mikuta [--page N]\n"
      "      問題ページを開きます（N ページ、1～3）。 / Opens the worksheet (page N, 1 to 3).\n"
      "  mikuta --report [フォルダー…]\n"
      "      成績表の画面を開きます。 / Opens the class report window.\n"
      "  mikuta --report フォルダー… --csv ファイル\n"
      "      成績表を CSV ファイルに書いて終わります（画面は要りません）。\n"
      "      Writes the class report as a CSV file and ends (no display needed).\n"
      "  mikuta --report フォルダー… --pdf ファイル\n"
      "      成績表を PDF ファイルに書いて終わります（画面は要りません）。\n"
      "      Writes the printable class report as a PDF file and ends (no display needed).\n"
      "  mikuta --report フォルダー… --xlsx ファイル\n"
      "      成績表を Excel ブック（一覧・問題別・解答）に書いて終わります。\n"
      "      Writes the class report as an Excel workbook (three sheets) and ends.\n"
      "  --since YYYY-MM-DD / --until YYYY-MM-DD\n"
      "      その日から／その日までに書いた解答だけを数えます（両端の日を含む）。\n"
      "      Counts only the answers written from / up to that day (both days included).\n"
      "  --roster ファイル\n"
      "      名簿（番号と氏名の列がある CSV か .xlsx）の氏名を番号の横に出します。\n"
      "      Shows the names of a roster (a CSV or .xlsx with 番号 and 氏名 columns).\n"
      "  mikuta --help | -h\n"
      "      この説明を表示します。 / Prints this help.\n"
      "\n"
      "フォルダーは KvoSoft1 フォルダー（d<番号> の生徒フォルダーを含む）か、生徒フォルダーです。\n"
      "A folder is a KvoSoft1 folder holding d<number> student folders, or one student folder.\n"
      "終了コード / Exit status: 0 完了 / done;  1 書けなかった / an export could not be written;\n"
      "  2 指定の誤り、読めないフォルダー / a command line error, or a folder that cannot be "
      "read.\n");
}

// Help prints to standard output and returns 0. Any other line is treated as an error: the message
// and the usage go to the error output, and the result is 2.
int answerCommandLine(const CommandLine& line) {
  if (line.help) {
    std::fputs(usageText().toLocal8Bit().constData(), stdout);
    return 0;
  }
  tell(QStringLiteral("mikuta: ") + line.error);
  std::fputs(usageText().toLocal8Bit().constData(), stderr);
  return 2;
}

int writeReportExports(const ReportRequest& request) {
  // With no folder, nothing is read and the result is 2.
  if (request.folders.isEmpty()) {
    tell(QStringLiteral("mikuta --report: フォルダーを指定してください"));
    return 2;
  }
  // The keys are read from the program folder; the class reading, the workbook and the PDF all use
  // them.
  const AnswerKeys keys = readAnswerKeys(Platform::instance().programFolder());
  ClassReport report = readClass(request.folders, keys);
  // A named roster that cannot be read stops the export with 2 before anything is written, after
  // its notes are printed.
  if (!request.rosterFile.isEmpty()) {
    const Roster roster = readRoster(request.rosterFile);
    if (!roster.readable) {
      for (const QString& note : roster.notes) tell(note);
      tell(QStringLiteral("mikuta --report: 名簿を読めないので、何も書きませんでした: ") +
           request.rosterFile);
      return 2;
    }
    applyRoster(report, roster);
  }
  // The period is applied after the roster and before any note is printed.
  applyPeriod(report, request.period);
  for (const QString& note : report.notes) tell(note);
  // Students marked notStarted have their notes left out of the output.
  for (const StudentResult& s : report.students)
    if (!s.notes.isEmpty() && !s.notStarted)
      tell(s.number + QStringLiteral(": ") + s.notes.join(QStringLiteral("／")));
  // A named folder that cannot be read at all is an error, not an empty
  // class: a header-only file would say that nobody answered.
  if (!report.unreadableFolders.isEmpty()) {
    tell(QStringLiteral("mikuta --report: 読めないフォルダーがあるので、何も書きませんでした"));
    return 2;
  }
  // Each export is tried on its own, so one failure does not stop the others; any failure makes
  // the result 1.
  int status = 0;
  if (!request.csvFile.isEmpty() && !writeClassCsv(request.csvFile, report)) {
    tell(QStringLiteral("CSV ファイルを書けませんでした: ") + request.csvFile);
    status = 1;
  }
  if (!request.xlsxFile.isEmpty() && !writeClassXlsx(request.xlsxFile, report, keys)) {
    tell(QStringLiteral("Excel ファイルを書けませんでした: ") + request.xlsxFile);
    status = 1;
  }
  if (!request.pdfFile.isEmpty()) {
    const PrintResult result = writeClassPdf(request.pdfFile, report, keys);
    if (result != PrintResult::Printed) {
      // The numeric PrintResult value is shown in parentheses.
      tell(QStringLiteral("PDF ファイルを書けませんでした (%1): ").arg(int(result)) +
           request.pdfFile);
      status = 1;
    }
  }
  return status;
}

int runReportWindow(Session& session, const ReportRequest& request) {
  const QString programFolder = Platform::instance().programFolder();
  // The keys are read once here and handed to the window.
  const AnswerKeys keys = readAnswerKeys(programFolder);
  // The explanations open as from the page: the map beside the program, and
  // the content folder beside it (the report never asks for a disc).
  LoadExplanationMap(ExplanationMap(session));
  Locations& places = locations(session);
  // Only an empty ContentRoot is filled, with the "CDROM" folder resolved beside the program
  // folder; a value already set stays.
  if (places.ContentRoot.isEmpty())
    places.ContentRoot = resolvePath(programFolder, QStringLiteral("CDROM"));
  ReportWindow window(session, keys);
  // The report ends with its window: the explanations and histories it
  // opened close with it.
  QObject::connect(&window, &ReportWindow::closed, [&window] {
    // Closing the report window closes every other visible top-level window, then ends the event
    // loop that QApplication::exec runs below.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != &window && w->isVisible()) w->close();
    QApplication::quit();
  });
  // Dates from the command line preset the window's period, choosing the Dates mode.
  if (!request.period.isAll()) window.setPeriod(PeriodChoice::Dates, request.period);
  window.show();
  QStringList folders = request.folders;
  // With no folder named, the user is asked for one; if they cancel, the window stays open with
  // nothing read.
  if (folders.isEmpty())
    if (const QString chosen = askClassFolder(&window); !chosen.isEmpty()) folders << chosen;
  if (!folders.isEmpty()) window.startReading(folders);
  // The roster is handed over after reading has started.
  if (!request.rosterFile.isEmpty()) window.useRoster(request.rosterFile);
  return QApplication::exec();
}

}  // namespace mk::report
