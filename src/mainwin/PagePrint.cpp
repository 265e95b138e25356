#include "mainwin/PagePrint.h"

#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QWidget>
#include <algorithm>

namespace mk {

namespace {

// The page drawn by its own widgets, so that its texts reach the printer as
// text; the answer boxes draw their pictures inside their single border.
PrintResult renderPage(QWidget& page) {
  QPainter painter;
  if (const PrintResult r = startPrintJob(painter); r != PrintResult::Printed) return r;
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
