#include "explain/Printing.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <memory>

#include "startup/Locations.h"
#include "ui/Files.h"
#include "ui/MessageBox.h"
#include "ui/Platform.h"
#include "ui/Session.h"

namespace mk {

QPrinter& currentPrinter() {
  // Process-wide like the printer it stands for; never destroyed, so it
  // cannot outlive the application object's print support in the wrong order.
  static QPrinter* printer = [] {
    // Screen resolution: documents, lists and window pictures keep the sizes
    // they have on screen; text stays sharp because it is printed as text.
    auto* p = new QPrinter(QPrinter::ScreenResolution);
    p->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    return p;
  }();
  return *printer;
}

void usePdfOutput(const QString& path) {
  QPrinter& printer = currentPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
}

PrintResult startPrintJob(QPainter& painter) {
  QPrinter& printer = currentPrinter();
  // Without any printer Qt falls back to PDF output with no file: that is
  // "no printer" to the student, not a file that failed.
  const bool toFile = !printer.outputFileName().isEmpty();
  if (!toFile && printer.printerName().isEmpty()) return PrintResult::NoPrinter;
  if (!painter.begin(&printer)) return toFile ? PrintResult::FileError : PrintResult::PrinterError;
  return PrintResult::Printed;
}

namespace {

QSizeF paintSize(const QPrinter& printer) {
  return printer.pageLayout().paintRectPixels(printer.resolution()).size();
}

}  // namespace

PrintResult printDocument(const QTextDocument& document) {
  QPainter painter;
  if (PrintResult r = startPrintJob(painter); r != PrintResult::Printed) return r;
  QPrinter& printer = currentPrinter();
  std::unique_ptr<QTextDocument> copy(document.clone());
  copy->documentLayout()->setPaintDevice(&printer);
  const QSizeF size = paintSize(printer);
  copy->setPageSize(size);
  const int pages = copy->pageCount();
  for (int page = 0; page < pages; ++page) {
    if (page > 0 && !printer.newPage()) return PrintResult::PrinterError;
    painter.save();
    painter.translate(0, -page * size.height());
    copy->drawContents(&painter, QRectF(QPointF(0, page * size.height()), size));
    painter.restore();
  }
  return painter.end() ? PrintResult::Printed : PrintResult::PrinterError;
}

PrintResult printLines(const QStringList& lines, const QFont& font) {
  QPainter painter;
  if (PrintResult r = startPrintJob(painter); r != PrintResult::Printed) return r;
  QPrinter& printer = currentPrinter();
  painter.setFont(font);
  const QFontMetricsF metrics(painter.font(), &printer);
  const double pageHeight = paintSize(printer).height();
  double y = 0;
  for (const QString& line : lines) {
    if (y + metrics.height() > pageHeight && y > 0) {
      if (!printer.newPage()) return PrintResult::PrinterError;
      y = 0;
    }
    painter.drawText(QPointF(0, y + metrics.ascent()), line);
    y += metrics.lineSpacing();
  }
  return painter.end() ? PrintResult::Printed : PrintResult::PrinterError;
}

PrintResult printImage(const QImage& image) {
  QPainter painter;
  if (PrintResult r = startPrintJob(painter); r != PrintResult::Printed) return r;
  const QSizeF area = paintSize(currentPrinter());
  if (!image.isNull()) {
    QSizeF size = image.size();
    size.scale(area, Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
  }
  return painter.end() ? PrintResult::Printed : PrintResult::PrinterError;
}

void reportPrintFailure(PrintResult result) {
  if (result == PrintResult::Printed || result == PrintResult::PrinterError) return;
  showMessage(QStringLiteral("印刷失敗です。Err no=") + QString::number(int(result)));
}

QDateTime printTime() { return Platform::instance().currentTime(); }

QString pdfFallbackFileName(const QString& studentNumber, const QString& what,
                            const QDateTime& when) {
  QString name =
      studentNumber + u'_' + what + u'_' + when.toString(QStringLiteral("yyyy-MM-dd_HHmm"));
  // Characters that Linux, a school's Windows share or a USB stick refuse in a
  // name, and a leading dot that would hide the file from the student.
  for (QChar& c : name) {
    if (c.unicode() < 32 || c.unicode() == 127 || QStringLiteral("/\\:*?\"<>|").contains(c))
      c = u'_';
  }
  if (name.startsWith(u'.')) name[0] = u'_';
  return name + QStringLiteral(".pdf");
}

namespace {

// The first name in `folder` not taken yet: `fileName`, else with "_2", "_3" ...
// before ".pdf".
QString freePath(const QString& folder, const QString& fileName) {
  const QString stem = fileName.chopped(4);
  QString path = folder + u'/' + fileName;
  for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
    path = folder + u'/' + stem + u'_' + QString::number(n) + QStringLiteral(".pdf");
  return path;
}

// The folder for printouts without a printer, made when missing; "" when it
// cannot be had.
QString pdfFallbackFolder() {
  const QString documents = Platform::instance().documentsFolder();
  if (!isUsableFolder(documents)) return {};
  const QString folder = resolvePath(documents, PdfFallbackFolderName);
  if (!QDir().mkpath(folder)) return {};
  return folder;
}

PrintResult printIntoPdf(const QString& target, const std::function<PrintResult()>& print) {
  TemporaryBeside file(target);
  if (!file.isValid()) return PrintResult::FileError;
  QPrinter& printer = currentPrinter();
  const QPrinter::OutputFormat format = printer.outputFormat();
  const QString previous = printer.outputFileName();
  usePdfOutput(file.path());
  PrintResult result = print();
  // The next printout looks for a printer again: one may have been set up since.
  printer.setOutputFileName(previous);
  printer.setOutputFormat(format);
  if (result == PrintResult::Printed && !file.commit()) result = PrintResult::FileError;
  return result;
}

}  // namespace

PrintResult printOrSaveAsPdf(const QString& studentNumber, const QString& what,
                             const std::function<PrintResult()>& print) {
  PrintResult result = print();
  if (result == PrintResult::NoPrinter) {
    const QString folder = pdfFallbackFolder();
    const QString target =
        folder.isEmpty() ? QString()
                         : freePath(folder, pdfFallbackFileName(studentNumber, what, printTime()));
    result = target.isEmpty() ? PrintResult::FileError : printIntoPdf(target, print);
    if (result == PrintResult::Printed) {
      showMessage(QStringLiteral("プリンターがないので、PDFファイルに保存しました。\r\n") +
                  QDir::toNativeSeparators(target));
      return result;
    }
  }
  reportPrintFailure(result);
  return result;
}

PrintingStandIns& printingStandIns(Session& s) { return s.part<PrintingStandIns>(); }

void showPrinterSetup(Session& s, QWidget* parent) {
  if (const auto& setUp = printingStandIns(s).printerSetup) {
    setUp(currentPrinter());
    return;
  }
  QPrintDialog dialog(&currentPrinter(), parent);
  dialog.setWindowTitle(QStringLiteral("プリンターの設定"));
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.exec();  // the dialog itself keeps or drops the changes
}

}  // namespace mk
