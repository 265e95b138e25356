#pragma once
// A small typesetter for the problem pictures: a formula written in the page
// content's notation is drawn as a textbook prints it, fractions stacked over
// a bar and exponents raised. The notation and the measuring pass are in
// FormulaLayout.h; this adds the page's fonts and the drawing pass.

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "page/FormulaLayout.h"

class QPainter;

namespace mk::page {

// The metrics of `font` for the measuring pass: sizes are the font's pixel
// size, or its point size when it has none.
class FontFormulaMetrics : public FormulaMetrics {
 public:
  explicit FontFormulaMetrics(const QFont& font);
  double baseSize() const { return m_baseSize; }
  // The font at `size`: the given font, only resized.
  QFont font(double size) const;

  double scaledSize(double size, double factor) const override;
  FaceMetrics face(double size) const override;
  double advance(double size, const QString& text) const override;

 private:
  QFont m_font;
  bool m_pixels;
  double m_baseSize;
};

// Measures `row` in `font` (pixels of the painter the formula is drawn on).
FormulaExtent measureFormula(const FormulaRow& row, const QFont& font);

// Lays out `row` in `font` with its baseline starting at `origin`.
FormulaBox layoutFormula(const FormulaRow& row, const QFont& font, QPointF origin);

// Draws one run of glyphs laid out in `font` (a Glyphs box); the default sets
// it upright in that font.
using GlyphRunDrawer =
    std::function<void(QPainter& painter, const FormulaBox& run, const QFont& font)>;

// Draws the boxes laid out in `font`, in the painter's pen colour; the glyph
// runs through `drawGlyphs` when one is given (the explanation pictures set
// letters in italic so).
void drawFormulaBoxes(QPainter& painter, const FormulaBox& box, const QFont& font,
                      const GlyphRunDrawer& drawGlyphs = {});

// Draws `row` with its baseline starting at `origin`, in the painter's pen
// colour.
void drawFormula(QPainter& painter, const FormulaRow& row, const QFont& font, QPointF origin);

}  // namespace mk::page
