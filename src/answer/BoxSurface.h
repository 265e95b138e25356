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
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <QSize>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "answer/BoxSetup.h"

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

  // Keeps one painter on the picture while it lives, for a run of prints and
  // lines such as a whole box drawn glyph by glyph, and calls `changed` once
  // at its end instead of after each. The caret is not drawn meanwhile.
  class Batch {
   public:
    explicit Batch(BoxSurface& surface);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    BoxSurface& m_surface;
    bool m_began = false;  // an inner batch leaves the painter to the outer one
  };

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
  double m_unitsWide = FrameUnitsWide, m_top = FrameTop, m_unitsHigh = FrameUnitsHigh;
  double m_dpi = 96;
  // What printing in one font needs, made once per font on this picture.
  struct FontCache {
    QFont font;
    double ascent = 0;
    QRawFont raw;
    QHash<QString, QGlyphRun> runs;  // by text; no glyphs: drawn with drawText
  };
  // The batch's painter, else a new one in `own`.
  QPainter& painter(std::optional<QPainter>& own);
  FontCache& font();
  void forgetFonts();
  const QGlyphRun* glyphRun(const QString& text);

  QString m_fontName;
  bool m_bold = false;
  double m_points = 9;
  std::map<std::tuple<QString, bool, double>, FontCache> m_fonts;  // cleared with the picture
  FontCache* m_current = nullptr;                                  // the one of the three above
  QColor m_colour = Qt::black;
  std::vector<SurfaceOp>* m_log = nullptr;
  std::optional<QPainter> m_batchPainter;  // while a Batch lives
  bool m_batchChanged = false;
};

// The surfaces of answer boxes 0..30 (an index outside them gets a scratch
// surface that nobody shows).
class Session;
BoxSurface& boxSurface(Session& session, int box);

}  // namespace mk
