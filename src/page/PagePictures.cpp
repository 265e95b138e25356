/*
 * Draws the described pictures, number lines and formulas, as vectors and text at paint time, with
 * fonts sized in pixels of the target DPI. paintPagePicture saves the painter, clips it to the
 * rectangle, draws the kind asked for and restores the painter. Number-line ticks, labels and
 * points all take their x from numberLineX. A formula too large for its rectangle is shrunk once.
 */
#include "page/PagePictures.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "page/DescribedPage.h"
#include "page/Formula.h"
#include "ui/Units.h"

namespace mk::page {

namespace {

const QString PageFontName = QStringLiteral("ＭＳ Ｐ明朝");

// The page font at `points`, sized in pixels of a `dpi` device so that
// measuring and drawing agree on any device.
QFont pictureFont(double points, bool bold, double dpi) {
  QFont font = programFont(PageFontName, points, bold);
  // Pixel size is points × dpi / 72, at least 1: 11 pt at 96 dpi gives round(14.67) = 15 px.
  font.setPixelSize(std::max(1, qRound(points * dpi / 72.0)));
  return font;
}

// Value min sits at 5% of the width and max at 93%: across 573 px, −5 lands at 28.65 and +5 at
// 532.89.
constexpr double LineLeft = 0.05, LineSpan = 0.88;  // of the width: -5 .. +5
constexpr double LineY = 0.56;                      // of the height

void paintNumberLine(QPainter& p, const PageDescription::Picture& line, const QRectF& r,
                     double dpi) {
  // lineMax is raised to at least lineMin + 1, so the tick loop always draws two ticks or more.
  const int lineMin = line.lineMin, lineMax = std::max(line.lineMin + 1, line.lineMax);
  const double y = r.top() + r.height() * LineY;
  const double tick = r.height() * 0.09;
  const double pen = std::max(1.0, dpi / 96.0);
  p.setPen(QPen(Qt::black, pen, Qt::SolidLine, Qt::FlatCap));
  // The axis spans 1.5% to 97.5% of the width, wider than the 5%–93% the values use, so every tick
  // sits on it.
  const double left = r.left() + r.width() * 0.015, right = r.left() + r.width() * 0.975;
  p.drawLine(QPointF(left, y), QPointF(right, y));
  QPainterPath arrow;  // the line runs on to the right, towards the larger numbers
  arrow.moveTo(right + r.width() * 0.012, y);
  arrow.lineTo(right - r.width() * 0.006, y - tick * 0.8);
  arrow.lineTo(right - r.width() * 0.006, y + tick * 0.8);
  arrow.closeSubpath();
  p.fillPath(arrow, Qt::black);

  const QFont numbers = pictureFont(11, false, dpi);
  const QFontMetricsF nm(numbers);
  p.setFont(numbers);
  for (int v = lineMin; v <= lineMax; ++v) {
    const double x = r.left() + numberLineX(v, r.width(), lineMin, lineMax);
    const double h = (v == 0 || v % 5 == 0) ? tick * 1.5 : tick;
    p.drawLine(QPointF(x, y - h), QPointF(x, y + h));
    // Only multiples of five get a number: with −5..5 these are −5, 0 and +5.
    if (v % 5 != 0) continue;
    const QString label = v < 0 ? QString(QChar(0x2212)) + QString::number(-v)
                                : (v > 0 ? QStringLiteral("+") : QString()) + QString::number(v);
    // The sign hangs left of the tick so that the digit stands under it.
    const double digitWidth = nm.horizontalAdvance(QString::number(std::abs(v)));
    // For −5 the label starts at the tick, minus half the width of "5", minus the sign's width; 0
    // has no sign to shift.
    const double lx = x - digitWidth / 2 - (v != 0 ? nm.horizontalAdvance(label.left(1)) : 0);
    p.drawText(QPointF(lx, y + tick * 1.6 + nm.ascent()), label);
  }

  const QFont letters = pictureFont(12, true, dpi);
  const QFontMetricsF lm(letters);
  p.setFont(letters);
  p.setBrush(Qt::black);
  const double dot = std::max(2.0, r.height() * 0.045);
  for (const PageDescription::LinePoint& point : line.points) {
    const double x = r.left() + numberLineX(point.value, r.width(), lineMin, lineMax);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(x, y), dot, dot);
    p.setPen(QPen(Qt::black, pen));
    const QString& letter = point.letter;
    const double w = lm.horizontalAdvance(letter);
    p.drawText(QPointF(x - w / 2, y - tick * 1.6 - lm.descent()), letter);
  }
}

void paintProblem(QPainter& p, const QString& notation, const QRectF& r, double dpi) {
  const FormulaRow formula = parseFormula(notation);
  QFont font = pictureFont(14.25, true, dpi);
  FormulaExtent ext = measureFormula(formula, font);
  const double margin = 2 * dpi / 96.0;
  // fit is the smaller of the width and height ratios after the margin; extents under 1 count as
  // 1.
  const double fit = std::min((r.width() - margin) / std::max(1.0, ext.width),
                              (r.height() - margin) / std::max(1.0, ext.height()));
  if (fit < 1) {  // shrink a formula that would not fit its picture
    // 14.25 pt at 96 dpi is 19 px; with fit 0.83 it becomes int(15.77) = 15 px, and the formula is
    // then measured again.
    font.setPixelSize(std::max(1, int(font.pixelSize() * fit)));
    ext = measureFormula(formula, font);
  }
  p.setPen(Qt::black);
  const double baseline = r.top() + (r.height() - ext.height()) / 2 + ext.ascent;
  drawFormula(p, formula, font, QPointF(r.left() + margin / 2, baseline));
}

}  // namespace

double numberLineX(double value, double width, int min, int max) {
  // span never falls below 1, so equal or reversed ends do not divide by zero.
  const double span = std::max(1, max - min);
  return width * LineLeft + (value - min) / span * width * LineSpan;
}

void paintPagePicture(QPainter& painter, const PageDescription::Picture& picture,
                      const QRectF& rect, double dpi) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setClipRect(rect);
  if (picture.kind == PageDescription::Picture::Kind::NumberLine)
    paintNumberLine(painter, picture, rect, dpi);
  else
    paintProblem(painter, picture.notation, rect, dpi);
  painter.restore();
}

void paintPagePicture(QPainter& painter, int index, const QRectF& rect, double dpi) {
  const std::vector<PageDescription::Picture>& pictures = pageOneDescription().pictures;
  // An index outside page 1's pictures paints nothing.
  if (index < 0 || index >= static_cast<int>(pictures.size())) return;
  paintPagePicture(painter, pictures[index], rect, dpi);
}

PagePicture::PagePicture(PageDescription::Picture picture, QWidget* parent)
    : QWidget(parent), m_picture(std::move(picture)) {
  setObjectName(m_picture.name);
  // Mouse events pass through the picture to what lies beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PagePicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintPagePicture(painter, m_picture, QRectF(rect()), logicalDpiY());
}

}  // namespace mk::page
