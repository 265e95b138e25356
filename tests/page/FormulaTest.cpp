// The problem pictures' typesetter in its two passes: the measuring pass with
// fixed metrics, where the ratio table gives exact positions, and with the
// page's font, where the boxes keep their relations; the drawing pass puts
// its ink where the boxes say.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "page/Formula.h"
#include "page/PagePictures.h"
#include "ui/Units.h"

namespace mk {
namespace {

using page::FormulaBox;
using Kind = page::FormulaBox::Kind;

// A face whose every number is a simple fraction of its size, so that the
// positions of a layout can be worked out by hand: digits and signs half a
// size wide, parentheses 0.3; ascent 0.8, descent 0.2, cap height 0.7, the
// minus sign's middle 0.25 above the baseline; sizes scale without rounding.
class FixedMetrics : public page::FormulaMetrics {
 public:
  double scaledSize(double size, double factor) const override { return size * factor; }
  page::FaceMetrics face(double size) const override {
    return {.em = size,
            .ascent = 0.8 * size,
            .descent = 0.2 * size,
            .capHeight = 0.7 * size,
            .axis = 0.25 * size,
            .openParen = 0.3 * size,
            .closeParen = 0.3 * size};
  }
  double advance(double size, const QString& text) const override {
    return 0.5 * size * text.size();
  }
};

const FixedMetrics Fixed;
constexpr double FixedSize = 20;
const QPointF FixedOrigin(10, 40);

FormulaBox fixedLayout(const char* notation) {
  return page::layoutFormula(page::parseFormula(QString::fromUtf8(notation)), Fixed, FixedSize,
                             FixedOrigin);
}

const FormulaBox& at(const FormulaBox& root, const std::vector<int>& path) {
  const FormulaBox* box = &root;
  for (int i : path) {
    EXPECT_LT(i, int(box->parts.size()));
    if (i >= int(box->parts.size())) return root;
    box = &box->parts[i];
  }
  return *box;
}

constexpr double Eps = 1e-9;

void expectNear(QPointF actual, QPointF expected) {
  EXPECT_NEAR(actual.x(), expected.x(), Eps);
  EXPECT_NEAR(actual.y(), expected.y(), Eps);
}

void expectNear(const QRectF& actual, const QRectF& expected) {
  EXPECT_NEAR(actual.x(), expected.x(), Eps);
  EXPECT_NEAR(actual.y(), expected.y(), Eps);
  EXPECT_NEAR(actual.width(), expected.width(), Eps);
  EXPECT_NEAR(actual.height(), expected.height(), Eps);
}

// Size 20 at (10, 40): em 20, ascent 16, descent 4, cap height 14, axis 5.
// A fraction's parts are set at 18, an exponent at 13.6.
TEST(FormulaLayout, FixedMetricsPlaceEveryBoxWhereTheRatiosSay) {
  struct Row {
    const char* what;
    const char* notation;
    std::vector<int> path;
    Kind kind;
    QRectF rect;
  };
  const Row rows[] = {
      // 3 and 4 are 9 wide; the bar overhangs by 2.4 on each side: 13.8; 1.2 after it.
      {"a fraction's line", "\\frac{3}{4}", {}, Kind::Row, {10, 15, 15, 40}},
      {"a fraction", "\\frac{3}{4}", {0}, Kind::Fraction, {10, 15, 13.8, 40}},
      // Baseline 40 - axis 5 - gap 2 - descent 3.6 = 29.4.
      {"a numerator", "\\frac{3}{4}", {0, 0}, Kind::Row, {12.4, 15, 9, 18}},
      // Baseline 40 - axis 5 + gap 2 + ascent 14.4 = 51.4.
      {"a denominator", "\\frac{3}{4}", {0, 1}, Kind::Row, {12.4, 37, 9, 18}},
      {"a fraction bar", "\\frac{3}{4}", {0, 2}, Kind::Bar, {10, 34.5, 13.8, 1}},
      // Raised to hang 0.45 of its ascent 10.88 below the cap height 14:
      // baseline 40 - 9.104, 0.6 after the base.
      {"an exponent", "3^4", {1}, Kind::Exponent, {20.6, 20.016, 6.8, 13.6}},
      {"an exponent's line", "3^4", {}, Kind::Row, {10, 20.016, 18.4, 23.984}},
      // A tall exponent is raised by the least raise 7.6 only.
      {"an exponent fraction", "2^{\\frac{1}{2}}", {1}, Kind::Exponent, {20.6, 15.4, 10.2, 27.2}},
      {"the face's own opening parenthesis", "(-2)", {0, 0}, Kind::Glyphs, {10, 24, 6, 20}},
      {"a group's inside", "(-2)", {0, 1, 0}, Kind::Glyphs, {16, 24, 20, 20}},
      {"the face's own closing parenthesis", "(-2)", {0, 2}, Kind::Glyphs, {36, 24, 6, 20}},
      // 6.4 wide, reaching 0.8 beyond the fraction's ascent 25 and descent 15.
      {"a grown opening parenthesis", "(\\frac{3}{4})", {0, 0}, Kind::Arc, {10, 14.2, 6.4, 41.6}},
      {"a fraction in parentheses",
       "(\\frac{3}{4})",
       {0, 1, 0},
       Kind::Fraction,
       {16.4, 15, 13.8, 40}},
      {"a grown closing parenthesis", "(\\frac{3}{4})", {0, 2}, Kind::Arc, {31.4, 14.2, 6.4, 41.6}},
      {"a line with grown parentheses", "(\\frac{3}{4})", {}, Kind::Row, {10, 14.2, 27.8, 41.6}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const FormulaBox root = fixedLayout(row.notation);
    const FormulaBox& box = at(root, row.path);
    EXPECT_EQ(box.kind, row.kind);
    expectNear(box.rect, row.rect);
  }
}

TEST(FormulaLayout, StrokesAndGlyphsCarryWhatTheDrawingNeeds) {
  struct Stroke {
    const char* what;
    const char* notation;
    double size;
    std::vector<int> path;
    QPointF from, control, to;
    double stroke;
  };
  const Stroke strokes[] = {
      {"a bar on the axis", "\\frac{3}{4}", 20, {0, 2}, {10, 35}, {}, {23.8, 35}, 1},
      {"a thin bar widened to a pixel",
       "\\frac{3}{4}",
       10,
       {0, 2},
       {10, 37.5},
       {},
       {16.9, 37.5},
       1},
      {"a thick bar", "\\frac{3}{4}", 40, {0, 2}, {10, 30}, {}, {37.6, 30}, 2},
      // Ends at 0.85 of the 6.4 width, the bulge pulled to 0.1, at mid height.
      {"an opening arc",
       "(\\frac{3}{4})",
       20,
       {0, 0},
       {15.44, 14.2},
       {10.64, 35},
       {15.44, 55.8},
       1.4},
      {"a closing arc",
       "(\\frac{3}{4})",
       20,
       {0, 2},
       {32.36, 14.2},
       {37.16, 35},
       {32.36, 55.8},
       1.4},
  };
  for (const Stroke& s : strokes) {
    SCOPED_TRACE(s.what);
    const FormulaBox root = page::layoutFormula(page::parseFormula(QString::fromUtf8(s.notation)),
                                                Fixed, s.size, FixedOrigin);
    const FormulaBox& box = at(root, s.path);
    expectNear(box.from, s.from);
    if (box.kind == Kind::Arc) expectNear(box.control, s.control);
    expectNear(box.to, s.to);
    EXPECT_NEAR(box.stroke, s.stroke, Eps);
  }

  struct Glyphs {
    const char* what;
    const char* notation;
    std::vector<int> path;
    const char* text;
    double size;
    QPointF baseline;
  };
  const Glyphs glyphs[] = {
      {"a minus sign printed as such", "-3+2", {0}, "−3+2", 20, {10, 40}},
      {"a numerator set smaller", "\\frac{3}{4}", {0, 0, 0}, "3", 18, {12.4, 29.4}},
      {"an exponent set smaller still", "3^4", {1, 0}, "4", 13.6, {20.6, 30.896}},
      // The inner fraction, 13.5 wide, 22.5 up and 13.5 down, is centred over
      // a bar of 18.3 with its baseline at 40 - 5 - 2 - 13.5; its numerator
      // at 19.5 - 4.5 - 1.8 - 3.24 over its bar of 12.42.
      {"a numerator of a numerator",
       "\\frac{\\frac{1}{2}}{3}",
       {0, 0, 0, 0, 0},
       "1",
       16.2,
       {14.56, 9.96}},
  };
  for (const Glyphs& g : glyphs) {
    SCOPED_TRACE(g.what);
    const FormulaBox root = fixedLayout(g.notation);
    const FormulaBox& box = at(root, g.path);
    ASSERT_EQ(box.kind, Kind::Glyphs);
    EXPECT_EQ(box.text, QString::fromUtf8(g.text));
    EXPECT_NEAR(box.size, g.size, Eps);
    expectNear(box.baseline, g.baseline);
  }
}

// Formulas of the page and harder ones of the same notation.
std::vector<QString> relationNotations() {
  std::vector<QString> notations;
  for (const char* problem : page::ProblemNotations)
    notations.push_back(QString::fromUtf8(problem));
  for (const char* n :
       {"\\frac{\\frac{1}{2}}{3}", "(\\frac{1}{2})^{\\frac{1}{2}}", "x^{y^{z}}", "((\\frac{1}{2}))",
        "\\frac{(-\\frac{1}{2})^2}{3}", "2^{-3}", "\\frac{3}{4}^2",
        "(-\\frac{12}{345})^{2}+\\frac{-7}{8}", "\\frac{1}{(\\frac{2}{3})}", "((1+2)^3)^4", "2^3^4",
        "\\frac{}{}", "x^", "-2-(-3)×(-1)"})
    notations.push_back(QString::fromUtf8(n));
  return notations;
}

bool inside(const QRectF& inner, const QRectF& outer) {
  return inner.left() >= outer.left() - Eps && inner.right() <= outer.right() + Eps &&
         inner.top() >= outer.top() - Eps && inner.bottom() <= outer.bottom() + Eps;
}

double overlapArea(const QRectF& a, const QRectF& b) {
  const double w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
  const double h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
  return w > 0 && h > 0 ? w * h : 0;
}

bool isLeaf(const FormulaBox& box) {
  return box.kind == Kind::Glyphs || box.kind == Kind::Bar || box.kind == Kind::Arc;
}

void collectLeaves(const FormulaBox& box, std::vector<const FormulaBox*>& leaves) {
  if (isLeaf(box)) leaves.push_back(&box);
  for (const FormulaBox& part : box.parts) collectLeaves(part, leaves);
}

// Checks the relations of `box`'s parts, and of theirs.
void expectRelations(const FormulaBox& box) {
  for (const FormulaBox& part : box.parts) EXPECT_TRUE(inside(part.rect, box.rect));
  switch (box.kind) {
    case Kind::Row:
    case Kind::Exponent:
      for (size_t i = 0; i < box.parts.size(); ++i) {
        if (i > 0)  // items follow left to right
          EXPECT_GE(box.parts[i].rect.left(), box.parts[i - 1].rect.right() - Eps);
        // An exponent stands above the baseline of its base, which is the row's.
        if (box.parts[i].kind == Kind::Exponent)
          EXPECT_LT(box.parts[i].baseline.y(), box.baseline.y());
      }
      break;
    case Kind::Fraction: {
      ASSERT_EQ(box.parts.size(), 3u);
      const QRectF num = box.parts[0].rect, den = box.parts[1].rect, bar = box.parts[2].rect;
      EXPECT_EQ(box.parts[2].kind, Kind::Bar);
      EXPECT_NEAR(num.center().x(), bar.center().x(), Eps);
      EXPECT_NEAR(den.center().x(), bar.center().x(), Eps);
      EXPECT_LE(num.bottom(), bar.top());
      EXPECT_GE(den.top(), bar.bottom());
      EXPECT_LT(bar.center().y(), box.baseline.y());  // on the axis, above the baseline
      break;
    }
    case Kind::Group: {
      ASSERT_EQ(box.parts.size(), 3u);
      const FormulaBox &open = box.parts[0], &inner = box.parts[1], &close = box.parts[2];
      EXPECT_EQ(open.kind, close.kind);
      EXPECT_LE(open.rect.right(), inner.rect.left() + Eps);
      EXPECT_GE(close.rect.left(), inner.rect.right() - Eps);
      if (open.kind == Kind::Arc) {  // grown parentheses enclose their fraction
        for (const FormulaBox* paren : {&open, &close}) {
          EXPECT_LT(paren->rect.top(), inner.rect.top());
          EXPECT_GT(paren->rect.bottom(), inner.rect.bottom());
        }
      }
      break;
    }
    case Kind::Glyphs:
    case Kind::Bar:
    case Kind::Arc:
      EXPECT_TRUE(box.parts.empty());
      break;
  }
  for (const FormulaBox& part : box.parts) expectRelations(part);
}

void expectLayoutRelations(const page::FormulaMetrics& metrics, double size) {
  for (const QString& notation : relationNotations()) {
    SCOPED_TRACE(notation.toStdString());
    const page::FormulaRow row = page::parseFormula(notation);
    const QPointF origin(12.5, 60.25);
    const FormulaBox root = page::layoutFormula(row, metrics, size, origin);
    expectRelations(root);

    std::vector<const FormulaBox*> leaves;
    collectLeaves(root, leaves);
    for (size_t i = 0; i < leaves.size(); ++i)
      for (size_t j = i + 1; j < leaves.size(); ++j) {
        SCOPED_TRACE(leaves[i]->text.toStdString() + " / " + leaves[j]->text.toStdString());
        EXPECT_LT(overlapArea(leaves[i]->rect, leaves[j]->rect), Eps);
      }

    // The extent the pictures are sized and centred by is the drawn one, and
    // moving the origin moves every box with it.
    const page::FormulaExtent measured = page::measureFormula(row, metrics, size);
    EXPECT_DOUBLE_EQ(measured.width, root.extent.width);
    EXPECT_DOUBLE_EQ(measured.ascent, root.extent.ascent);
    EXPECT_DOUBLE_EQ(measured.descent, root.extent.descent);
    const FormulaBox atZero = page::layoutFormula(row, metrics, size, {});
    std::vector<const FormulaBox*> zeroLeaves;
    collectLeaves(atZero, zeroLeaves);
    ASSERT_EQ(zeroLeaves.size(), leaves.size());
    for (size_t i = 0; i < leaves.size(); ++i)
      expectNear(leaves[i]->rect, zeroLeaves[i]->rect.translated(origin));
  }
}

TEST(FormulaLayout, BoxesKeepTheirRelationsWithFixedMetrics) {
  expectLayoutRelations(Fixed, FixedSize);
}

QFont pageFont(int pixels) {
  QFont font = programFont(QStringLiteral("ＭＳ Ｐ明朝"), 14.25, true);
  font.setPixelSize(pixels);
  return font;
}

TEST(FormulaLayout, BoxesKeepTheirRelationsInThePageFont) {
  installFontSubstitutions();
  for (int pixels : {9, 19, 38}) {
    SCOPED_TRACE(pixels);
    const page::FontFormulaMetrics metrics(pageFont(pixels));
    expectLayoutRelations(metrics, metrics.baseSize());
  }
}

TEST(FormulaLayout, PageFontSizesStayWholePixels) {
  const page::FontFormulaMetrics pixels(pageFont(19));
  EXPECT_EQ(pixels.baseSize(), 19);
  EXPECT_EQ(pixels.scaledSize(19, page::Ratios.fractionScale), 17);
  EXPECT_EQ(pixels.scaledSize(19, page::Ratios.exponentScale), 13);
  EXPECT_EQ(pixels.scaledSize(1, 0.3), 1);  // a face never vanishes
  EXPECT_EQ(pixels.font(13).pixelSize(), 13);
  EXPECT_EQ(pixels.font(13).family(), pageFont(19).family());
  EXPECT_EQ(pixels.font(13).bold(), true);

  const page::FontFormulaMetrics points(programFont(QStringLiteral("ＭＳ Ｐ明朝"), 14.25, true));
  EXPECT_DOUBLE_EQ(points.baseSize(), 14.25);
  EXPECT_DOUBLE_EQ(points.scaledSize(14.25, page::Ratios.fractionScale), 14.25 * 0.9);
  EXPECT_DOUBLE_EQ(points.font(10.5).pointSizeF(), 10.5);
}

// The drawing pass draws only what the boxes hold: every box leaves ink inside
// itself, and no ink falls outside the boxes (allowing for a glyph's overhang
// and the smoothing of its edges).
TEST(FormulaDrawing, InkLiesInTheMeasuredBoxes) {
  installFontSubstitutions();
  const QFont font = pageFont(24);
  for (const QString& notation : relationNotations()) {
    SCOPED_TRACE(notation.toStdString());
    const page::FormulaRow row = page::parseFormula(notation);
    const page::FormulaExtent extent = page::measureFormula(row, font);
    const QPointF origin(8, 8 + extent.ascent);
    const FormulaBox root = page::layoutFormula(row, font, origin);
    QImage image(int(extent.width) + 16, int(extent.height()) + 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    page::drawFormulaBoxes(painter, root, font);
    painter.end();

    std::vector<const FormulaBox*> leaves;
    collectLeaves(root, leaves);
    auto inked = [&](int x, int y) { return qGray(image.pixel(x, y)) < 160; };
    for (const FormulaBox* leaf : leaves) {
      if (leaf->kind == Kind::Glyphs && leaf->text.trimmed().isEmpty()) continue;
      SCOPED_TRACE(leaf->text.toStdString());
      const QRect pixels = leaf->rect.toAlignedRect().adjusted(0, 0, 1, 1) & image.rect();
      int ink = 0;
      for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x) ink += inked(x, y);
      EXPECT_GT(ink, 0);
    }
    int stray = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        if (!inked(x, y)) continue;
        const QPointF centre(x + 0.5, y + 0.5);
        stray += std::none_of(leaves.begin(), leaves.end(), [&](const FormulaBox* leaf) {
          return leaf->rect.adjusted(-2, -2, 2, 2).contains(centre);
        });
      }
    EXPECT_EQ(stray, 0);
  }
}

}  // namespace
}  // namespace mk
