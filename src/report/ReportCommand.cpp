#include "report/ReportCommand.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

#include "report/ClassReader.h"
#include "report/CsvExport.h"
#include "report/ReportPrint.h"
#include "report/ReportWindow.h"
#include "startup/Locations.h"
#include "startup/Startup.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"
#include "ui/Platform.h"

namespace mk::report {

namespace {

void tell(const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stderr);
  std::fputc('\n', stderr);
}

int writeExports(const ReportRequest& request, const AnswerKeys& keys) {
  if (request.folders.isEmpty()) {
    tell(QStringLiteral("mikuta --report: フォルダーを指定してください"));
    return 2;
  }
  const ClassReport report = readClass(request.folders, keys);
  for (const QString& note : report.notes) tell(note);
  for (const StudentResult& s : report.students)
    if (!s.notes.isEmpty())
      tell(s.number + QStringLiteral(": ") + s.notes.join(QStringLiteral("／")));
  int status = 0;
  if (!request.csvFile.isEmpty() && !writeClassCsv(request.csvFile, report)) {
    tell(QStringLiteral("CSV ファイルを書けませんでした: ") + request.csvFile);
    status = 1;
  }
  if (!request.pdfFile.isEmpty()) {
    const PrintResult result = writeClassPdf(request.pdfFile, report, keys);
    if (result != PrintResult::Printed) {
      tell(QStringLiteral("PDF ファイルを書けませんでした (%1): ").arg(int(result)) +
           request.pdfFile);
      status = 1;
    }
  }
  return status;
}

}  // namespace

std::optional<ReportRequest> parseReportArguments(const QStringList& arguments) {
  const QStringList args = arguments.mid(1);
  if (!args.contains(QStringLiteral("--report"))) return std::nullopt;
  ReportRequest request;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QStringLiteral("--report")) continue;
    if (a == QStringLiteral("--csv") || a == QStringLiteral("--pdf")) {
      if (i + 1 >= args.size()) {
        request.error = a + QStringLiteral(" にはファイル名が要ります");
        break;
      }
      (a == QStringLiteral("--csv") ? request.csvFile : request.pdfFile) = args[++i];
    } else if (a.startsWith(QStringLiteral("--csv="))) {
      request.csvFile = a.mid(6);
    } else if (a.startsWith(QStringLiteral("--pdf="))) {
      request.pdfFile = a.mid(6);
    } else if (a.startsWith(QStringLiteral("--"))) {
      request.error = QStringLiteral("知らないオプションです: ") + a;
      break;
    } else {
      request.folders << a;
    }
  }
  return request;
}

std::optional<ReportRequest> reportRequestOf(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return parseReportArguments(arguments);
}

int runReport(Session& session, const ReportRequest& request) {
  if (!request.error.isEmpty()) {
    tell(QStringLiteral("mikuta --report: ") + request.error);
    return 2;
  }
  const QString programFolder = Platform::instance().programFolder();
  const AnswerKeys keys = readAnswerKeys(programFolder);
  if (request.writesOnly()) return writeExports(request, keys);

  // The explanations open as from the page: the map beside the program, and
  // the content folder beside it (the report never asks for a disc).
  LoadExplanationMap(ExplanationMap(session));
  Locations& places = locations(session);
  if (places.ContentRoot.isEmpty())
    places.ContentRoot = resolvePath(programFolder, QStringLiteral("CDROM"));
  ReportWindow window(session, keys);
  window.show();
  QStringList folders = request.folders;
  if (folders.isEmpty())
    if (const QString chosen = askClassFolder(&window); !chosen.isEmpty()) folders << chosen;
  if (!folders.isEmpty()) window.startReading(folders);
  return QApplication::exec();
}

}  // namespace mk::report
