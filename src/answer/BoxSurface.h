#pragma once
// The drawing surface of one answer box: a backing image at device resolution
// that keeps what was drawn on it, in the box's own units (see AnswerModel.h).
// The page's answer-box widget shows the image and repaints it on expose;
// nothing here needs a widget, so drawing is tested without a display.
//
// Coordinates are box units mapped through the box's logical scale; font sizes
// stay in points and are not scaled by it. Text is printed with the top left of
// its text cell at the given point.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

namespace mk {

// One drawing operation, as recorded by an operation log (for tests).
struct SurfaceOp {
  enum class Type { Clear, Text, Line };
  Type type = Type::Clear;
  QString text;           // Text
  double x = 0, y = 0;    // Text: top left; Line: start (box units)
  double x2 = 0, y2 = 0;  // Line: end
  QColor colour;          // Text and Line
  QString fontName;       // Text
  bool bold = false;      // Text
  double points = 0;      // Text
};

class BoxSurface {
 public:
  // Sets the pixel size (device pixels) and the logical scale of the surface:
  // x from 0 to `unitsWide`, y from `top` downwards over `unitsHigh`. The
  // picture is cleared to white.
  void setGeometry(QSize pixels, double devicePixelRatio, double unitsWide, double top,
                   double unitsHigh);

  // Dots per inch of a logical pixel, used to turn points into pixels (96 by
  // default; the page passes its screen's logical DPI).
  void setLogicalDpi(double dpi);
  double logicalDpi() const { return m_dpi; }

  void clear();  // white
  void setFont(const QString& programFontName, bool bold, double points);
  void setColor(QColor color);
  void printText(double x, double y, const QString& text);
  void drawLine(double x1, double y1, double x2, double y2);  // one pixel wide

  const QImage& image() const { return m_image; }

  // Records every operation from now on into `log` (nullptr stops recording).
  void setOperationLog(std::vector<SurfaceOp>* log) { m_log = log; }

  // Called after every change, so the widget showing the surface repaints.
  std::function<void()> changed;

  // The caret is a vertical line that blinks over glyphs. The pixels it covers
  // are kept, so erasing it gives them back instead of cutting a white sliver
  // out of a glyph it stood on. Both are logged as lines.
  void drawCaret(double x, double y1, double y2, QColor colour);
  // After a clear there is no caret on the surface and nothing is drawn.
  void eraseCaret(double x, double y1, double y2);

 private:
  QPointF toPixels(double x, double y) const;  // logical pixels
  void notify();

  void logLine(double x1, double y1, double x2, double y2);
  QRectF lineCells(double x1, double y1, double x2, double y2) const;  // axis-aligned lines

  QImage m_image;
  QImage m_underCaret;  // the pixels the shown caret covers
  QRectF m_caretCells;
  bool m_caretShown = false;
  double m_unitsWide = 320, m_top = -70, m_unitsHigh = 140;
  double m_dpi = 96;
  QString m_fontName;
  bool m_bold = false;
  double m_points = 9;
  QColor m_colour = Qt::black;
  std::vector<SurfaceOp>* m_log = nullptr;
};

// The surfaces of answer boxes 0..30 (an index outside them gets a scratch
// surface that nobody shows).
BoxSurface& boxSurface(int box);

}  // namespace mk
