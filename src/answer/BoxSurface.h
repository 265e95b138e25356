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
#include <QSize>
#include <QString>
#include <functional>

namespace mk {

class BoxSurface {
 public:
  // Sets the pixel size (device pixels) and the logical scale of the surface:
  // x from 0 to `unitsWide`, y from `top` downwards over `unitsHigh`.
  void setGeometry(QSize pixels, double devicePixelRatio, double unitsWide, double top,
                   double unitsHigh);

  void clear();  // white
  void setFont(const QString& programFontName, bool bold, double points);
  void setColor(QColor color);
  void printText(double x, double y, const QString& text);
  void drawLine(double x1, double y1, double x2, double y2);  // one pixel wide

  const QImage& image() const { return m_image; }

  // Called after every change, so the widget showing the surface repaints.
  std::function<void()> changed;

 private:
  QImage m_image;
  // remaining state is the answer folder's to choose
};

// The surfaces of answer boxes 0..30.
BoxSurface& boxSurface(int box);

}  // namespace mk
