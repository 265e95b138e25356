#pragma once
// A small typesetter for the problem pictures: a formula written in the page
// content's notation is drawn as a textbook prints it, fractions stacked over
// a bar and exponents raised.
//
// Notation: \frac{numerator}{denominator}; ^ followed by one character or by
// {...}; parentheses around a fraction grow to its height; every other
// character stands for itself ("-" is printed as the minus sign "−").

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;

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

// Measures `row` in `font` (pixels of the painter the formula is drawn on).
FormulaExtent measureFormula(const FormulaRow& row, const QFont& font);

// Draws `row` with its baseline starting at `origin`, in the painter's pen
// colour.
void drawFormula(QPainter& painter, const FormulaRow& row, const QFont& font, QPointF origin);

}  // namespace mk::page
