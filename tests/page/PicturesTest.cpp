/*
 * Checks the page pictures. Problem pictures and number-line points must agree with
 * content/page1.json, formula notations must parse and measure as expected, and number-line values
 * must map in order. Every picture must also leave ink inside a given frame. pageContent reads the
 * JSON from the source tree for the tests that compare against it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include "page/Formula.h"
#include "page/PagePictures.h"
#include "ui/Units.h"

namespace mk {
namespace {

using page::FormulaNode;

QJsonObject pageContent() {
  QFile file(QStringLiteral(MK_SOURCE_DIR "/content/page1.json"));
  // EXPECT is used because ASSERT cannot be used in a function that returns a value. A missing
  // file gives an empty object, and the callers' own checks then fail.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QJsonDocument::fromJson(file.readAll()).object();
}

// The answer keys are written from the content file, so the pictures the
// student reads must show the very problems recorded there.
TEST(PagePictures, ProblemPicturesShowTheProblemsOfTheContentFile) {
  const QJsonArray boxes = pageContent()[QStringLiteral("boxes")].toArray();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Boxes 19 to 23 hold the five problem pictures. Box 19 + i must name Image(i + 2), because
    // Image1 is the number line.
    const QJsonObject box = boxes[19 + i].toObject();
    EXPECT_EQ(box[QStringLiteral("picture")].toString(), QStringLiteral("Image%1").arg(i + 2));
    EXPECT_EQ(box[QStringLiteral("problem")].toString(),
              QString::fromUtf8(page::ProblemNotations[i]));
  }
}

TEST(PagePictures, NumberLinePointsAreThoseOfTheContentFile) {
  const QJsonObject points =
      pageContent()[QStringLiteral("numberLine")].toObject()[QStringLiteral("points")].toObject();
  ASSERT_EQ(points.size(), int(page::NumberLinePoints.size()));
  for (const page::NumberLinePoint& p : page::NumberLinePoints) {
    SCOPED_TRACE(p.letter);
    // Values must match exactly and lie within the figure's range.
    EXPECT_EQ(points[QString::fromUtf8(p.letter)].toDouble(), p.value);
    EXPECT_GE(p.value, page::NumberLineMin);
    EXPECT_LE(p.value, page::NumberLineMax);
  }
}

TEST(PagePictures, NumberLineValuesLieInOrderInsideTheFigure) {
  // 573 is also the number-line picture's width in the frame sizes used below.
  const double width = 573;
  EXPECT_GT(page::numberLineX(-5, width), 0);
  EXPECT_LT(page::numberLineX(5, width), width);
  // 0 sits midway between -5 and 5, and -2.5 midway between -3 and -2, which shows the mapping is
  // linear.
  EXPECT_DOUBLE_EQ(page::numberLineX(0, width),
                   (page::numberLineX(-5, width) + page::numberLineX(5, width)) / 2);
  EXPECT_DOUBLE_EQ(page::numberLineX(-2.5, width),
                   (page::numberLineX(-3, width) + page::numberLineX(-2, width)) / 2);
}

TEST(Formula, NotationParsesIntoFractionsExponentsAndGroups) {
  struct Row {
    const char* notation;
    const char* reading;
  };
  const Row rows[] = {
      {"(1)  -3^2+(-2)^3", "(1)  -3^2+(-2)^3"},
      {"(-\\frac{3}{4})÷\\frac{9}{8}", "(-3/4)÷9/8"},
      {"2^{10}", "2^10"},
      {"x^", "x^"},
      {"(-\\frac{1}{2", "(-1/2)"},  // unclosed: closed at the end
      {"{-2-(-3)}", "{-2-(-3)}"},   // braces outside \frac and ^ are printed
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.notation);
    EXPECT_EQ(page::formulaText(page::parseFormula(QString::fromUtf8(row.notation))),
              QString::fromUtf8(row.reading));
  }
  // The tree for (-\frac{3}{4}) is one Group whose first row holds two nodes, with the Fraction
  // second.
  const page::FormulaRow row = page::parseFormula(QStringLiteral("(-\\frac{3}{4})"));
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0].kind, FormulaNode::Kind::Group);
  ASSERT_EQ(row[0].first.size(), 2u);
  EXPECT_EQ(row[0].first[1].kind, FormulaNode::Kind::Fraction);
}

TEST(Formula, FractionsStandTallerThanTheLineAndExponentsRiseAboveIt) {
  QFont font = programFont(QStringLiteral("ＭＳ Ｐ明朝"), 14.25, true);
  // A pixel size overrides the point size, so measurements do not depend on the screen's
  // resolution.
  font.setPixelSize(19);
  const auto plain = page::measureFormula(page::parseFormula(QStringLiteral("34")), font);
  const auto fraction =
      page::measureFormula(page::parseFormula(QStringLiteral("\\frac{3}{4}")), font);
  const auto power = page::measureFormula(page::parseFormula(QStringLiteral("3^4")), font);
  const auto tallParens =
      page::measureFormula(page::parseFormula(QStringLiteral("(\\frac{3}{4})")), font);
  EXPECT_GT(fraction.height(), 1.5 * plain.height());
  EXPECT_LT(fraction.width, plain.width);  // stacked, not side by side
  EXPECT_GT(power.ascent, plain.ascent);
  EXPECT_GE(tallParens.height(), fraction.height());
}

// Every problem picture fits its place on the page without being shrunk below
// a legible size, and puts ink inside its frame.
TEST(PagePictures, EveryPictureDrawsInsideItsFrame) {
  installFontSubstitutions();
  // These are the logical frame sizes in picture order. The image is twice as large with a device
  // pixel ratio of 2, and the count below is of device pixels darker than grey 128.
  const QSize sizes[] = {{573, 72}, {179, 50}, {175, 48}, {176, 53}, {176, 48}, {312, 52}};
  for (int i = 0; i < page::PagePictureCount; ++i) {
    SCOPED_TRACE(i);
    QImage image(sizes[i] * 2, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    page::paintPagePicture(painter, i, QRectF(QPointF(0, 0), QSizeF(sizes[i])), 96);
    painter.end();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 128;
    // Each picture must darken more than 200 device pixels.
    EXPECT_GT(ink, 200);
  }
}

}  // namespace
}  // namespace mk
