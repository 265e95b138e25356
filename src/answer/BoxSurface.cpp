#include "answer/BoxSurface.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "answer/AnswerModel.h"
#include "ui/Session.h"
#include "ui/Units.h"

namespace mk {

namespace {

constexpr double MetresPerInch = 0.0254;

// The image's resolution tells the painter how many logical pixels a point is,
// so point sizes follow the page's screen and not the box's logical scale.
void setImageDpi(QImage& image, double dpi) {
  const int dotsPerMetre = static_cast<int>(std::lround(dpi / MetresPerInch));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
}

}  // namespace

void BoxSurface::setGeometry(QSize pixels, double devicePixelRatio, double unitsWide, double top,
                             double unitsHigh) {
  m_image = QImage(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  m_image.setDevicePixelRatio(devicePixelRatio > 0 ? devicePixelRatio : 1.0);
  setImageDpi(m_image, m_dpi);
  m_unitsWide = unitsWide > 0 ? unitsWide : 1;
  m_top = top;
  m_unitsHigh = unitsHigh > 0 ? unitsHigh : 1;
  m_image.fill(Qt::white);
  forgetFonts();  // the metrics follow the picture's resolution
  notify();
}

void BoxSurface::setLogicalDpi(double dpi) {
  if (dpi <= 0) return;
  m_dpi = dpi;
  forgetFonts();
  if (!m_image.isNull()) setImageDpi(m_image, m_dpi);
}

QPointF BoxSurface::toPixels(double x, double y) const {
  const QSizeF logical = m_image.deviceIndependentSize();
  return {x * logical.width() / m_unitsWide, (y - m_top) * logical.height() / m_unitsHigh};
}

void BoxSurface::clear() {
  if (m_log) m_log->push_back(SurfaceOp{});
  m_underCaret = QImage();
  m_caretShown = false;
  if (!m_image.isNull()) m_image.fill(Qt::white);
  notify();
}

void BoxSurface::setFont(const QString& programFontName, bool bold, double points) {
  if (programFontName == m_fontName && bold == m_bold && points == m_points) return;
  m_fontName = programFontName;
  m_bold = bold;
  m_points = points;
  m_current = nullptr;
}

// The font, its ascent and its shaped glyphs on the picture, made once per
// font: a box prints one glyph at a time in two or three sizes, and building
// the font, its metrics and the glyphs' shapes for every glyph cost more than
// drawing them.
BoxSurface::FontCache& BoxSurface::font() {
  if (m_current) return *m_current;
  const auto [it, added] = m_fonts.try_emplace({m_fontName, m_bold, m_points});
  FontCache& cache = it->second;
  if (!added) return *(m_current = &cache);
  cache.font = QFont(programFont(m_fontName, m_points, m_bold), &m_image);
  cache.ascent = QFontMetricsF(cache.font, &m_image).ascent();
  cache.raw = QRawFont::fromFont(cache.font);
  return *(m_current = &cache);
}

// The glyphs of `text` in the current font, shaped once. Nothing when the
// font itself lacks a character (a face found by fallback draws it): those
// are drawn with drawText.
const QGlyphRun* BoxSurface::glyphRun(const QString& text) {
  FontCache& cache = font();
  if (const auto it = cache.runs.constFind(text); it != cache.runs.constEnd())
    return it->glyphIndexes().isEmpty() ? nullptr : &*it;
  QGlyphRun run;
  if (cache.raw.isValid()) {
    const QList<quint32> glyphs = cache.raw.glyphIndexesForString(text);
    const bool covered = !glyphs.isEmpty() && !glyphs.contains(0u) &&
                         text.size() == glyphs.size() &&
                         std::none_of(text.begin(), text.end(),
                                      [](QChar c) { return c.isSurrogate() || c.isMark(); });
    if (covered) {
      const QList<QPointF> advances = cache.raw.advancesForGlyphIndexes(glyphs);
      QList<QPointF> positions;
      QPointF pen;
      for (const QPointF& advance : advances) {
        positions << pen;
        pen += advance;
      }
      run.setRawFont(cache.raw);
      run.setGlyphIndexes(glyphs);
      run.setPositions(positions);
    }
  }
  const auto it = cache.runs.insert(text, run);
  return it->glyphIndexes().isEmpty() ? nullptr : &*it;
}

void BoxSurface::setColor(QColor color) { m_colour = color; }

void BoxSurface::printText(double x, double y, const QString& text) {
  if (m_log) {
    SurfaceOp op;
    op.type = SurfaceOp::Type::Text;
    op.text = text;
    op.x = x;
    op.y = y;
    op.colour = m_colour;
    op.fontName = m_fontName;
    op.bold = m_bold;
    op.points = m_points;
    m_log->push_back(op);
  }
  if (m_image.isNull() || text.isEmpty()) return;
  std::optional<QPainter> own;
  QPainter& painter = this->painter(own);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const FontCache& cache = font();
  painter.setFont(cache.font);
  painter.setPen(m_colour);
  const QPointF topLeft = toPixels(x, y);
  const QPointF baseline(topLeft.x(), topLeft.y() + cache.ascent);
  if (const QGlyphRun* run = glyphRun(text))
    painter.drawGlyphRun(baseline, *run);
  else
    painter.drawText(baseline, text);
  own.reset();
  notify();
}

void BoxSurface::logLine(double x1, double y1, double x2, double y2) {
  if (!m_log) return;
  SurfaceOp op;
  op.type = SurfaceOp::Type::Line;
  op.x = x1;
  op.y = y1;
  op.x2 = x2;
  op.y2 = y2;
  op.colour = m_colour;
  m_log->push_back(op);
}

// Lines fall on whole logical pixels, one pixel wide, so a white line drawn
// over a blue one with the same end points erases it completely.
QRectF BoxSurface::lineCells(double x1, double y1, double x2, double y2) const {
  const QPointF a = toPixels(x1, y1);
  const QPointF b = toPixels(x2, y2);
  const QPointF pa(std::floor(a.x()), std::floor(a.y()));
  const QPointF pb(std::floor(b.x()), std::floor(b.y()));
  return QRectF(pa, pb).normalized().adjusted(0, 0, 1, 1);
}

void BoxSurface::drawLine(double x1, double y1, double x2, double y2) {
  logLine(x1, y1, x2, y2);
  if (m_image.isNull()) return;
  std::optional<QPainter> own;
  QPainter& painter = this->painter(own);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QRectF cells = lineCells(x1, y1, x2, y2);
  if (cells.width() == 1 || cells.height() == 1) {
    painter.fillRect(cells, m_colour);
  } else {
    const QPointF a = toPixels(x1, y1);
    const QPointF b = toPixels(x2, y2);
    painter.setPen(QPen(m_colour, 1.0));
    painter.drawLine(QPointF(std::floor(a.x()), std::floor(a.y())),
                     QPointF(std::floor(b.x()), std::floor(b.y())));
  }
  own.reset();
  notify();
}

void BoxSurface::drawCaret(double x, double y1, double y2, QColor colour) {
  m_underCaret = QImage();
  m_caretShown = true;
  if (!m_image.isNull()) {
    const QRectF cells = lineCells(x, y1, x, y2);
    const double ratio = m_image.devicePixelRatio();
    const QRect device(
        QPoint(qRound(cells.left() * ratio), qRound(cells.top() * ratio)),
        QPoint(qRound(cells.right() * ratio) - 1, qRound(cells.bottom() * ratio) - 1));
    m_underCaret = m_image.copy(device);
    m_underCaret.setDevicePixelRatio(ratio);
    m_caretCells = cells;
  }
  setColor(colour);
  drawLine(x, y1, x, y2);
}

void BoxSurface::eraseCaret(double x, double y1, double y2) {
  setColor(Qt::white);
  if (!m_caretShown) {
    // The box was cleared since the caret was drawn: there is nothing to
    // erase, and a white line would only cut into the glyphs drawn since.
    logLine(x, y1, x, y2);
    return;
  }
  m_caretShown = false;
  if (m_underCaret.isNull() || lineCells(x, y1, x, y2) != m_caretCells) {
    drawLine(x, y1, x, y2);
    return;
  }
  logLine(x, y1, x, y2);
  QPainter painter(&m_image);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(m_caretCells.topLeft(), m_underCaret);
  painter.end();
  m_underCaret = QImage();
  notify();
}

void BoxSurface::forgetFonts() {
  m_fonts.clear();
  m_current = nullptr;
}

void BoxSurface::notify() {
  if (m_batchPainter)
    m_batchChanged = true;
  else if (changed)
    changed();
}

QPainter& BoxSurface::painter(std::optional<QPainter>& own) {
  if (m_batchPainter) return *m_batchPainter;
  own.emplace(&m_image);
  return *own;
}

// A painter begun on the picture costs about as much as printing a glyph.
BoxSurface::Batch::Batch(BoxSurface& surface) : m_surface(surface) {
  if (!surface.m_batchPainter && !surface.m_image.isNull()) {
    surface.m_batchPainter.emplace(&surface.m_image);
    surface.m_batchChanged = false;
    m_began = true;
  }
}

BoxSurface::Batch::~Batch() {
  if (!m_began) return;
  m_surface.m_batchPainter.reset();
  if (m_surface.m_batchChanged) m_surface.notify();
}

namespace {

// The boxes' pictures belong to the session, with one for requests outside
// the boxes.
struct BoxSurfaces {
  std::array<BoxSurface, BoxCount> boxes;
  BoxSurface scratch;
};

}  // namespace

BoxSurface& boxSurface(Session& s, int box) {
  BoxSurfaces& surfaces = s.part<BoxSurfaces>();
  if (box < 0 || box >= BoxCount) return surfaces.scratch;
  return surfaces.boxes[box];
}

}  // namespace mk
