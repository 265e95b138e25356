#include "mainwin/PagePrint.h"

#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QWidget>
#include <algorithm>

namespace mk {

namespace {

PrintResult beginJob(QPainter& painter) {
  QPrinter& printer = currentPrinter();
  const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
  if (!toFile && printer.printerName().isEmpty()) return PrintResult::NoPrinter;
  if (toFile && printer.outputFileName().isEmpty()) return PrintResult::FileError;
  if (!painter.begin(&printer)) return toFile ? PrintResult::FileError : PrintResult::PrinterError;
  return PrintResult::Printed;
}

// The page drawn by its own widgets, so that its texts reach the printer as
// text; the answer boxes draw their pictures inside their single border.
PrintResult renderPage(QWidget& page) {
  QPainter painter;
  if (const PrintResult r = beginJob(painter); r != PrintResult::Printed) return r;
  QPrinter& printer = currentPrinter();
  const QSizeF paper = printer.pageLayout().paintRectPixels(printer.resolution()).size();
  const QSizeF size = page.size();
  const double scale =
      std::min({1.0, paper.width() / size.width(), paper.height() / size.height()});
  // Rendered straight onto a printer, a widget becomes one picture; recorded
  // first, its texts and lines are replayed onto the paper as they were drawn.
  QPicture picture;
  page.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
  painter.scale(scale, scale);
  painter.drawPicture(0, 0, picture);
  return painter.end() ? PrintResult::Printed : PrintResult::PrinterError;
}

}  // namespace

PagePrintOutcome PrintWorksheetPage(QWidget* page) {
  if (!page || !page->isVisible()) return PagePrintOutcome::PageHidden;
  const PrintResult result = renderPage(*page);
  reportPrintFailure(result);
  return result == PrintResult::Printed ? PagePrintOutcome::Printed : PagePrintOutcome::Failed;
}

void SetUpPrinter(QWidget* parent) { showPrinterSetup(parent); }

}  // namespace mk
