#pragma once
// The page's pictures Image1 to Image6: the number line of problem [１] and
// the problems of answer boxes 19 to 23. They are drawn from vectors and text
// whenever they are painted, so they stay sharp at any screen density and on
// paper.

#include <QRectF>
#include <QString>
#include <QWidget>
#include <array>

#include "page/PageDescription.h"

class QPainter;

namespace mk::page {

inline constexpr int PagePictureCount = 6;  // Image1 .. Image6

// A point of the number line: its full-width letter and its value.
struct NumberLinePoint {
  const char* letter;  // UTF-8, "Ａ" .. "Ｆ"
  double value;
};
inline constexpr std::array<NumberLinePoint, 6> NumberLinePoints{
    {{"Ａ", -4}, {"Ｂ", -2.5}, {"Ｃ", -0.5}, {"Ｄ", 1}, {"Ｅ", 2.5}, {"Ｆ", 4}}};
inline constexpr int NumberLineMin = -5, NumberLineMax = 5;

// The problems of boxes 19..23 (pictures Image2..Image6) in the content's
// formula notation (see Formula.h).
inline constexpr std::array<const char*, 5> ProblemNotations{{
    "(1)  -3^2+(-2)^3",
    "(2)  (-\\frac{3}{4})÷\\frac{9}{8}",
    "(3)  (-\\frac{1}{2})^3×4",
    "(4)  (-6)÷\\frac{3}{4}-(-2)^2",
    "(5)  72 を素因数分解しなさい。",
}};

// Paints a described picture into `rect` of the painter, in logical pixels of
// a device with `dpi` dots per inch.
void paintPagePicture(QPainter& painter, const PageDescription::Picture& picture,
                      const QRectF& rect, double dpi);
// Page 1's picture `index` (0 = Image1 .. 5 = Image6).
void paintPagePicture(QPainter& painter, int index, const QRectF& rect, double dpi);

// The x of a number-line value inside a number line from `min` to `max` drawn
// across `width` (the line's own margins included); for the figure and its
// tests.
double numberLineX(double value, double width, int min = NumberLineMin, int max = NumberLineMax);

// An Image control of the page: shows its picture, drawn at paint time.
class PagePicture : public QWidget {
 public:
  PagePicture(PageDescription::Picture picture, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PageDescription::Picture m_picture;
};

}  // namespace mk::page
