#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <optional>

#include "answer/AnswerTestUtil.h"
#include "answer/BoxSetup.h"
#include "answer/BoxSurface.h"
#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "support/FakeView.h"
#include "ui/Session.h"
#include "ui/Units.h"

namespace mk {
namespace {

// The smallest rectangle holding every non-white pixel of the image.
std::optional<QRect> inkBounds(const QImage& image) {
  QRect r;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) r |= QRect(x, y, 1, 1);
  if (r.isNull()) return std::nullopt;
  return r;
}

class SurfaceTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { installFontSubstitutions(); }
  Session& session() { return m_session; }
  Session m_session;
};

TEST_F(SurfaceTest, WhiteLineOverABlueOneLeavesNoTrace) {
  for (double dpr : {1.0, 2.0, 1.5}) {
    SCOPED_TRACE(dpr);
    BoxSurface s;
    const QSize px(qRound(105 * dpr), qRound(57 * dpr));
    s.setGeometry(px, dpr, 167, -70, 140);
    s.setColor(QColor(0, 0, 255));
    s.drawLine(67, -57, 67, -7);
    ASSERT_TRUE(inkBounds(s.image()).has_value());
    s.setColor(Qt::white);
    s.drawLine(67, -57, 67, -7);
    EXPECT_FALSE(inkBounds(s.image()).has_value());
  }
}

TEST_F(SurfaceTest, ErasingTheCaretGivesBackTheGlyphItStoodOn) {
  for (double dpr : {1.0, 2.0}) {
    SCOPED_TRACE(dpr);
    BoxSurface s;
    s.setGeometry(QSize(qRound(167 * dpr), qRound(91 * dpr)), dpr, 167, -70, 140);
    s.setFont(QStringLiteral("ＭＳ 明朝"), true, 16);
    s.printText(15, -24, QStringLiteral("8"));
    const QImage before = s.image().copy();
    // A caret through the middle of the glyph, shown and hidden as it blinks.
    for (int blink = 0; blink < 3; ++blink) {
      s.drawCaret(22, -24, 26, QColor(0, 0, 255));
      EXPECT_NE(s.image(), before);
      s.eraseCaret(22, -24, 26);
      EXPECT_EQ(s.image(), before);
    }
    // A box cleared and drawn again holds no caret: erasing the old one leaves
    // the new drawing alone.
    s.drawCaret(22, -24, 26, QColor(0, 0, 255));
    s.clear();
    s.setColor(Qt::black);
    s.printText(15, -24, QStringLiteral("8"));
    s.eraseCaret(22, -24, 26);
    EXPECT_EQ(s.image(), before);
  }
}

TEST_F(SurfaceTest, LinesAreOnePixelWideAtTheirPlace) {
  BoxSurface s;
  s.setGeometry(QSize(200, 140), 2.0, 100, -70, 140);  // 100 × 70 logical pixels
  s.setColor(Qt::black);
  s.drawLine(10, 0, 30, 0);
  const auto ink = inkBounds(s.image());
  ASSERT_TRUE(ink.has_value());
  // x 10..30 units = logical 10..30, y 0 = logical 35; one logical pixel is two device pixels.
  EXPECT_EQ(*ink, QRect(QPoint(20, 70), QPoint(61, 71)));
}

TEST_F(SurfaceTest, TextTopLeftSitsAtThePointAndFontSizeIgnoresTheScale) {
  // The same 16-point text on two surfaces of the same pixel size but very
  // different unit scales is equally tall; its cell starts at the point.
  std::optional<QRect> inks[2];
  const double unitsWide[2] = {167, 1000};
  for (int i = 0; i < 2; ++i) {
    BoxSurface s;
    s.setGeometry(QSize(200, 120), 1.0, unitsWide[i], 0, unitsWide[i] * 0.6);
    s.setFont(AnswerFontName, true, 16);
    s.setColor(Qt::black);
    s.printText(unitsWide[i] * 0.1, unitsWide[i] * 0.1, "8");
    inks[i] = inkBounds(s.image());
    ASSERT_TRUE(inks[i].has_value());
    EXPECT_GE(inks[i]->top(), 20);  // the cell's top is at pixel 20 ...
    EXPECT_LE(inks[i]->top(), 28);  // ... and a digit's ink starts a little below it
    EXPECT_GE(inks[i]->left(), 20);
  }
  EXPECT_EQ(inks[0]->height(), inks[1]->height());
  EXPECT_GE(inks[0]->height(), 12);  // 16 pt at 96 dpi is about 21 pixels of cell
  EXPECT_LE(inks[0]->height(), 21);
}

TEST_F(SurfaceTest, PointsFollowTheLogicalDpiAndDevicePixelsTheRatio) {
  auto inkHeight = [](double dpr, double dpi) {
    BoxSurface s;
    s.setLogicalDpi(dpi);
    s.setGeometry(QSize(qRound(200 * dpr), qRound(120 * dpr)), dpr, 100, 0, 60);
    s.setFont(AnswerFontName, true, 16);
    s.printText(5, 5, "8");
    return inkBounds(s.image())->height();
  };
  const int base = inkHeight(1, 96);
  EXPECT_NEAR(inkHeight(2, 96), 2 * base, 2);
  EXPECT_NEAR(inkHeight(1, 192), 2 * base, 2);
}

// Glyphs are shaped once and then drawn from the kept shapes: every text an
// answer holds must come out pixel for pixel as the painter draws it afresh,
// at every size and resolution the page uses, including a character the font
// lacks (drawn by a fallback face) and one typed twice (drawn from the store).
TEST_F(SurfaceTest, KeptGlyphShapesDrawTheSamePixelsAsTheText) {
  const QString texts =
      QStringLiteral("0123456789abcxyz+-×÷=()<>≦≧≠.,{}[]|/ ") + QStringLiteral("ＡあĀ");
  for (double dpr : {1.0, 2.0, 1.5}) {
    for (const double points : {16.0, 14.0, 10.0}) {
      for (const bool twice : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << "dpr " << dpr << ", " << points << " pt" << (twice ? ", again" : ""));
        BoxSurface s;
        const QSize logical(40 * texts.size(), 60);
        s.setGeometry(logical * dpr, dpr, logical.width(), 0, logical.height());
        s.setFont(QStringLiteral("ＭＳ 明朝"), true, points);
        QImage expected(s.image().size(), s.image().format());
        expected.setDevicePixelRatio(dpr);
        expected.setDotsPerMeterX(s.image().dotsPerMeterX());
        expected.setDotsPerMeterY(s.image().dotsPerMeterY());
        expected.fill(Qt::white);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QFont font(programFont(QStringLiteral("ＭＳ 明朝"), points, true), &expected);
        painter.setFont(font);
        painter.setPen(QColor(0, 0, 255));
        s.setColor(QColor(0, 0, 255));
        const double ascent = QFontMetricsF(font, &expected).ascent();
        // Each text also in a raised size below it, as exponents alternate
        // with the normal line: the shapes of one size never serve another.
        const QFont small(programFont(QStringLiteral("ＭＳ 明朝"), 9, true), &expected);
        const double smallAscent = QFontMetricsF(small, &expected).ascent();
        for (int i = 0; i < texts.size(); ++i) {
          const QString text = texts.mid(i, 1);
          const double x = 40 * i + 3.25, y = 5.5;
          s.setFont(QStringLiteral("ＭＳ 明朝"), true, points);
          if (twice) s.printText(x, y, text);
          s.printText(x, y, text);
          s.setFont(QStringLiteral("ＭＳ 明朝"), true, 9);
          s.printText(x, y + 30, text);
          painter.setFont(font);
          painter.drawText(QPointF(x, y + ascent), text);
          if (twice) painter.drawText(QPointF(x, y + ascent), text);
          painter.setFont(small);
          painter.drawText(QPointF(x, y + 30 + smallAscent), text);
        }
        painter.end();
        EXPECT_EQ(s.image(), expected);
      }
    }
  }
}

TEST_F(SurfaceTest, ChangedIsCalledAfterEveryChange) {
  BoxSurface s;
  int changes = 0;
  s.changed = [&] { ++changes; };
  s.setGeometry(QSize(50, 20), 1.0, 100, -50, 100);
  s.clear();
  s.printText(0, 0, "1");
  s.drawLine(0, 0, 10, 0);
  EXPECT_EQ(changes, 4);
}

TEST_F(SurfaceTest, SurfaceWithoutGeometryOnlyRecords) {
  BoxSurface s;
  std::vector<SurfaceOp> ops;
  s.setOperationLog(&ops);
  s.clear();
  s.printText(1, 2, "x");
  s.drawLine(0, 0, 1, 1);
  EXPECT_EQ(ops.size(), 3u);
  EXPECT_TRUE(s.image().isNull());
}

// Renders typed answers at twice the screen resolution into PNG files beside
// the test program, for people to look at (no comparison).
TEST_F(SurfaceTest, RendersTypedAnswersForPeopleToLookAt) {
  using test::Den;
  using test::Nor;
  using test::Num;
  struct Sample {
    const char* file;
    int box, width, height;
    std::vector<test::G> glyphs;  // owned: a row outlives the braces that built it
  };
  const Sample samples[] = {
      {"minus-two-thirds", 19, 1575, 855, {{"-"}, {"3", Den}, {"2", Num}, {"+"}, {"1"}}},
      {"prime-factors", 23, 2055, 855, {{"2"}, {"3", Nor, true}, {"×"}, {"3"}, {"2", Nor, true}}},
      {"wide-denominator",
       20,
       1575,
       855,
       {{"1", Den}, {"2", Den}, {"5", Den}, {"7", Num}, {"=", Nor}, {"x"}}},
      {"fraction-squared", 21, 1575, 855, {{"(", Nor}, {"3", Den}, {"2", Num}, {"2", Nor, true}}},
      {"narrowest-box", 6, 975, 555, {{"2"}, {"."}, {"5"}}},
      {"small-box", 16, 1215, 555, {{"-"}, {"1"}, {"×"}, {"x"}}},
  };
  const QString dir = QCoreApplication::applicationDirPath() + "/answer-renders";
  QDir().mkpath(dir);
  test::FakeView shownPage(session());
  constexpr double dpr = 2.0;
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.file);
    AnswerBox& box =
        test::fillBox(session(), sample.box, sample.width, sample.height, sample.glyphs);
    const BoxScale scale = boxScale(box);
    const QSize logical(twipsToPixelsX(sample.width), twipsToPixelsY(sample.height));
    boxSurface(session(), sample.box)
        .setGeometry(logical * dpr, dpr, scale.unitsWide, scale.top, scale.unitsHigh);
    Answers(session()).CurrentBox = static_cast<std::int16_t>(sample.box);
    Caret(session()) = CaretState{};
    Caret(session()).CaretActive = true;
    layoutCurrentBox(session());
    drawCurrentBox(session());
    QImage framed = boxSurface(session(), sample.box).image().copy();
    QPainter frame(&framed);
    frame.setPen(Qt::gray);
    frame.drawRect(
        QRectF(QPointF(0, 0), framed.deviceIndependentSize()).adjusted(0, 0, -0.5, -0.5));
    frame.end();
    EXPECT_TRUE(framed.save(dir + "/" + sample.file + ".png"));
  }
  Caret(session()) = CaretState{};
}

}  // namespace
}  // namespace mk
