#pragma once
// The problem pictures' typesetter without painting: the formula notation, its
// parse tree, and the measuring pass that turns a tree into positioned boxes.
// The pass reads the face only through FormulaMetrics, so it runs on any
// metrics (the page's font, or fixed numbers in a test) and draws nothing;
// the drawing pass (Formula.h) only reads the boxes.
//
// Notation: \frac{numerator}{denominator}; ^ followed by one character or by
// {...}; parentheses around a fraction grow to its height; every other
// character stands for itself ("-" is printed as the minus sign "−").
//
// The definitions live in Formula.cpp, the one file that the explanation
// pictures' tool compiles to set formulas as the page does.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

namespace mk::page {

struct FormulaNode;
using FormulaRow = std::vector<FormulaNode>;

struct FormulaNode {
  enum class Kind { Text, Fraction, Exponent, Group };
  Kind kind = Kind::Text;
  QString text;              // Text
  FormulaRow first, second;  // Fraction: numerator, denominator; Exponent, Group: first
};

// Parses the notation; unbalanced braces or parentheses are closed at the end.
FormulaRow parseFormula(const QString& notation);

// The plain reading of a parsed formula, the notation without its markup
// (a fraction reads "3/4", an exponent "^2"), for tests and tool tips.
QString formulaText(const FormulaRow& row);

// Extent of a laid-out formula: width, height above and below the baseline.
struct FormulaExtent {
  double width = 0, ascent = 0, descent = 0;
  double height() const { return ascent + descent; }
};

// The proportions of the typesetter. Lengths are fractions of the line height
// (the "em") of the face the item is set in; scales are of that face's size.
struct FormulaRatios {
  // Numerator and denominator are set a little smaller, so that a stacked
  // fraction stays close to the height of two lines and its digits to the
  // size of the line's own.
  double fractionScale;
  // Numerator and denominator keep this distance from the bar, so that a
  // numerator's descender or a denominator's capital never touches it.
  double fractionGap;
  // The bar reaches this far beyond the wider of numerator and denominator
  // on each side, so that it reads as covering both.
  double fractionOverhang;
  // The bar's thickness.
  double fractionBar;
  // Room after a fraction, so that the next sign does not touch the bar.
  double afterFraction;
  // An exponent is set clearly smaller than its base, as in the textbook.
  double exponentScale;
  // The least raise of an exponent's baseline, even after a low base.
  double exponentRaise;
  // How much of an exponent's height may hang below the top of its base:
  // the exponent sits at the base's upper right corner, neither floating
  // above it nor sinking beside it.
  double exponentHang;
  // Room before an exponent, so that it does not touch its base.
  double beforeExponent;
  // Room after an exponent, so that the next sign does not touch it.
  double afterExponent;
  // A grown parenthesis takes this width beside its fraction ...
  double parenWidth;
  // ... and reaches this far beyond the fraction's top and bottom.
  double parenReach;
  // The stroke of a grown parenthesis, near that of the face's bold glyphs.
  double parenStroke;
  // Across its width, an opening parenthesis's ends stand at `parenEnds` and
  // its bulge pulls towards `parenBulge`; a closing one is the mirror image.
  double openParenEnds, openParenBulge;
  double closeParenEnds, closeParenBulge;
  // Strokes are never thinner than one pixel, so that bars and parentheses
  // stay visible in a picture shrunk to fit.
  double minStroke;  // pixels, not a fraction of the em
  // Without a minus sign in the face, the bar's height above the baseline is
  // this fraction of the x-height: the middle of a lower-case letter.
  double axisOfXHeight;
};

inline constexpr FormulaRatios Ratios{
    .fractionScale = 0.9,
    .fractionGap = 0.1,
    .fractionOverhang = 0.12,
    .fractionBar = 0.05,
    .afterFraction = 0.06,
    .exponentScale = 0.68,
    .exponentRaise = 0.38,
    .exponentHang = 0.45,
    .beforeExponent = 0.03,
    .afterExponent = 0.08,
    .parenWidth = 0.32,
    .parenReach = 0.04,
    .parenStroke = 0.07,
    .openParenEnds = 0.85,
    .openParenBulge = 0.1,
    .closeParenEnds = 0.15,
    .closeParenBulge = 0.9,
    .minStroke = 1.0,
    .axisOfXHeight = 0.5,
};
static_assert(Ratios.openParenEnds + Ratios.closeParenEnds == 1.0 &&
                  Ratios.openParenBulge + Ratios.closeParenBulge == 1.0,
              "a closing parenthesis mirrors the opening one");

// What the measuring pass reads of the face at one size, in pixels.
struct FaceMetrics {
  double em = 0;          // the line height, unit of the ratios
  double ascent = 0;      // above the baseline
  double descent = 0;     // below the baseline
  double capHeight = 0;   // top of a digit: an exponent hangs from it
  double axis = 0;        // the fraction bar's height above the baseline
  double openParen = 0;   // advance of "(" ...
  double closeParen = 0;  // ... and of ")"
};

// The face a formula is set in. Sizes are the face's own (pixels or points,
// as the font was given); the measuring pass only passes them back.
class FormulaMetrics {
 public:
  virtual ~FormulaMetrics() = default;
  // The size `factor` times `size`, as the face can be set (whole pixels for
  // a face sized in pixels).
  virtual double scaledSize(double size, double factor) const = 0;
  virtual FaceMetrics face(double size) const = 0;
  // The advance of `text` as printed, in pixels.
  virtual double advance(double size, const QString& text) const = 0;
};

// A positioned box of a laid-out formula, in the picture's coordinates
// (pixels, y downwards). Composite boxes hold their parts in drawing order;
// only Glyphs, Bar and Arc leave ink.
struct FormulaBox {
  enum class Kind {
    Row,       // parts: items side by side on one baseline
    Glyphs,    // a run of text in one size
    Fraction,  // parts: numerator row, denominator row, bar
    Exponent,  // parts: items on the raised baseline
    Group,     // parts: opening parenthesis (Glyphs or Arc), inner row, closing one
    Bar,       // a fraction bar: a straight stroke from `from` to `to`
    Arc,       // a parenthesis grown to a fraction's height: a curve from `from`
               // to `to` pulled towards `control`
  };
  Kind kind = Kind::Row;
  QRectF rect;                // what the box covers: for Glyphs the advance from
                              // ascent to descent, for Bar the stroke, for Arc its slot
  QPointF baseline;           // left end of the baseline the box stands on (not Bar, Arc)
  FormulaExtent extent;       // as measured around `baseline` (not Bar, Arc)
  QString text;               // Glyphs: as printed
  double size = 0;            // Glyphs: the face size
  QPointF from, control, to;  // Bar, Arc
  double stroke = 0;          // Bar, Arc: pen width in pixels
  std::vector<FormulaBox> parts;
};

// Lays out `row` set at `size` of `metrics` with its baseline starting at
// `origin`; returns the Row box. Its extent does not depend on `origin`.
FormulaBox layoutFormula(const FormulaRow& row, const FormulaMetrics& metrics, double size,
                         QPointF origin);

// The extent alone, without building boxes.
FormulaExtent measureFormula(const FormulaRow& row, const FormulaMetrics& metrics, double size);

}  // namespace mk::page
