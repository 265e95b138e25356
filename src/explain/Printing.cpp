#include "explain/Printing.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <memory>

#include "ui/MessageBox.h"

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

void showPrinterSetup(QWidget* parent) {
  if (PrinterSetupHook) {
    PrinterSetupHook(currentPrinter());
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
