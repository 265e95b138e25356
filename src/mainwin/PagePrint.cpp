#include "mainwin/PagePrint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "answer/AnswerModel.h"
#include "answer/Caret.h"
#include "page/LinkArea.h"
#include "records/Roster.h"
#include "startup/Locations.h"
#include "ui/Session.h"
#include "ui/Units.h"

namespace mk {

namespace {

// The page as printed: without the caret of the current box and without the
// border that the mouse lit on a problem, both put back when printing ends.
class PrintLook {
 public:
  PrintLook(Session& s, QWidget& page) : m_caret(s) {
    for (auto* area : page.findChildren<page::LinkArea*>()) {
      if (!area->hasBorder()) continue;
      area->setBorder(false);
      m_lit.push_back(area);
    }
  }
  ~PrintLook() {
    for (auto* area : m_lit) area->setBorder(true);
  }
  PrintLook(const PrintLook&) = delete;
  PrintLook& operator=(const PrintLook&) = delete;

 private:
  CaretTakenOff m_caret;
  std::vector<page::LinkArea*> m_lit;
};

double millimetres(const QPrinter& printer, double mm) { return printer.resolution() * mm / 25.4; }

// Draws the header line, whose printout it is, and gives how far the page
// must move down to leave it room: nothing when it fits in the top margin
// clear of the edge a printer cannot reach.
double drawHeader(QPainter& painter, QPrinter& printer, const QString& text) {
  painter.setFont(programFont(QStringLiteral("ＭＳ ゴシック"), 9));
  const QFontMetricsF metrics(painter.font(), &printer);
  const double gap = millimetres(printer, 2);
  const double margin = printer.pageLayout().marginsPixels(printer.resolution()).top();
  const bool inMargin = margin >= metrics.height() + gap + millimetres(printer, 5);
  const double top = inMargin ? -(metrics.height() + gap) : 0;
  painter.setPen(Qt::black);
  painter.drawText(QPointF(0, top + metrics.ascent()), text);
  return inMargin ? 0 : metrics.height() + gap;
}

// The page drawn by its own widgets, so that its texts reach the printer as
// text; the answer boxes draw their pictures inside their single border.
PrintResult renderPage(Session& s, QWidget& page, const QString& header) {
  QPainter painter;
  if (const PrintResult r = startPrintJob(painter); r != PrintResult::Printed) return r;
  QPrinter& printer = currentPrinter();
  const double shift = drawHeader(painter, printer, header);
  const QSizeF paper = printer.pageLayout().paintRectPixels(printer.resolution()).size();
  const QSizeF size = page.size();
  const double scale =
      std::min({1.0, paper.width() / size.width(), (paper.height() - shift) / size.height()});
  // Rendered straight onto a printer, a widget becomes one picture; recorded
  // first, its texts and lines are replayed onto the paper as they were drawn.
  QPicture picture;
  {
    const PrintLook look(s, page);
    page.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
  }
  painter.translate(0, shift);
  painter.scale(scale, scale);
  painter.drawPicture(0, 0, picture);
  return painter.end() ? PrintResult::Printed : PrintResult::PrinterError;
}

}  // namespace

QString pageHeader(const QString& studentNumber, const QString& name, int page,
                   const QDateTime& when) {
  QString number =
      studentNumber.isEmpty() ? QString() : QStringLiteral("生徒番号 ") + studentNumber + u'　';
  if (!studentNumber.isEmpty() && !name.isEmpty()) number += name + u'　';
  return number + when.toString(QStringLiteral("yyyy年M月d日 H:mm")) +
         QStringLiteral("　ミクタ 正負の数 P") + QString::number(page);
}

PagePrintOutcome printWorksheetPage(Session& s, QWidget* page) {
  if (!page || !page->isVisible()) return PagePrintOutcome::PageHidden;
  const int pageNumber = Answers(s).CurrentPage;
  const Locations& places = locations(s);
  const QString header = pageHeader(
      places.StudentNumber, nameFromRosterBeside(places.StudentFolder, places.StudentNumber),
      pageNumber, printTime());
  const PrintResult result =
      printOrSaveAsPdf(places.StudentNumber, QStringLiteral("P") + QString::number(pageNumber),
                       [&] { return renderPage(s, *page, header); });
  return result == PrintResult::Printed ? PagePrintOutcome::Printed : PagePrintOutcome::Failed;
}

void setUpPrinter(Session& s, QWidget* parent) { showPrinterSetup(s, parent); }

}  // namespace mk
