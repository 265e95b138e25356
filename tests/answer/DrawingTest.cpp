/*
 * Checks how answer glyphs are coloured and drawn. Drawing into box 19 is recorded as a log of
 * surface operations, which the tests compare against exact positions, sizes, colours and fonts.
 * Each test first fills and lays out the box and only then draws, and a fake view decides whether
 * the page counts as shown. Further tests cover the current-box path that lays out or draws, then
 * asks the view for focus and shows the caret. They also cover what must not happen: drawing while
 * the page is hidden, or for a box number out of range.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "answer/AnswerTestUtil.h"
#include "answer/BoxSurface.h"
#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "support/FakeView.h"
#include "ui/Session.h"

namespace mk {
namespace {

using test::Den;
using test::Nor;
using test::Num;
using Type = SurfaceOp::Type;

// These are the two colours the drawing is expected to use: Black for digits, letters and fraction
// bars, and Blue for every other sign and for the caret.
const QColor Blue(0, 0, 255);
const QColor Black(Qt::black);

// Draws into box 19's surface with the page shown and a log of operations.
class DrawingTest : public testing::Test {
 protected:
  Session m_session;  // a fresh worksheet for each test
  Session& session() { return m_session; }

  // The view is installed first so the page counts as shown while a test draws, and box 19's
  // surface appends each operation to m_ops from then on.
  void SetUp() override {
    m_view.emplace(session());
    boxSurface(session(), 19).setOperationLog(&m_ops);
  }
  // The log is detached before the fixture's members go. m_ops is declared last and so is
  // destroyed first, while the surface lives on inside m_session a moment longer.
  void TearDown() override {
    boxSurface(session(), 19).setOperationLog(nullptr);
    m_view.reset();
  }

  // Without the layout step the glyphs would have no positions to draw at. Making box 19 current
  // lets the current-box functions act on the same box the surface log watches.
  AnswerBox& typed(const std::vector<test::G>& glyphs) {
    AnswerBox& box = test::fractionBox(session(), glyphs);
    layoutBox(box);
    Answers(session()).CurrentBox = 19;
    return box;
  }

  std::vector<SurfaceOp> texts() const {
    std::vector<SurfaceOp> out;
    for (const SurfaceOp& op : m_ops)
      if (op.type == Type::Text) out.push_back(op);
    return out;
  }
  std::vector<SurfaceOp> lines() const {
    std::vector<SurfaceOp> out;
    for (const SurfaceOp& op : m_ops)
      if (op.type == Type::Line) out.push_back(op);
    return out;
  }

  std::optional<test::FakeView> m_view;
  std::vector<SurfaceOp> m_ops;
};

// The table expects "[" and "`" to be black and "{" and "|" to be blue. The first two lie between
// "Z" and "a", and the last two come just after "z". An empty string is blue.
TEST(GlyphColour, DigitsAndLettersBlackEverythingElseBlue) {
  struct Row {
    const char* text;
    bool black;
  };
  const std::vector<Row> rows = {
      {"3", true},  {"7", true},  {"0", true},  {"9", true},  {"x", true},  {"A", true},
      {"z", true},  {"[", true},  {"`", true},  {"-", false}, {"+", false}, {"(", false},
      {"=", false}, {"×", false}, {".", false}, {" ", false}, {"{", false}, {"|", false},
      {"π", false}, {"≧", false}, {"÷", false}, {"/", false}, {":", false}, {"", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(glyphColour(QString::fromUtf8(r.text)), r.black ? Black : Blue);
  }
}

// The layout puts "-" at x 15. The fraction column starts 26 units further, at 41. In that column
// the denominator "3" sits at y 12 below the bar, and the numerator "2" sits at y -57 above it.
TEST_F(DrawingTest, WorkedExamplePrintsAndDrawsTheBarUnderBothParts) {
  typed({{"-"}, {"3", Den}, {"2", Num}});
  drawBox(session(), 19);
  ASSERT_FALSE(m_ops.empty());
  EXPECT_EQ(m_ops.front().type, Type::Clear);
  const auto t = texts();
  ASSERT_EQ(t.size(), 3u);
  const struct {
    const char* text;
    double x, y;
    QColor colour;
  } expected[] = {{"-", 15, -24, Blue}, {"3", 41, 12, Black}, {"2", 41, -57, Black}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t[i].text, QString::fromUtf8(expected[i].text));
    EXPECT_EQ(t[i].x, expected[i].x);
    EXPECT_EQ(t[i].y, expected[i].y);
    EXPECT_EQ(t[i].colour, expected[i].colour);
    EXPECT_EQ(t[i].fontName, AnswerFontName);
    EXPECT_TRUE(t[i].bold);
    EXPECT_EQ(t[i].points, 16);
  }
  const auto l = lines();
  ASSERT_EQ(l.size(), 4u);  // two pieces per fraction glyph, none for "-"
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Each bar piece spans the fraction column from 41 to 67, one 26-unit advance. The pieces
    // alternate between y 0 and y 1, so every fraction glyph adds a bar two rows thick.
    EXPECT_EQ(l[i].x, 41);
    EXPECT_EQ(l[i].x2, 67);
    EXPECT_EQ(l[i].y, i % 2);
    EXPECT_EQ(l[i].y2, i % 2);
    EXPECT_EQ(l[i].colour, Black);
  }
}

// Normal glyphs advance 26 units, but the raised "÷" at 14-point... at 10 points advances only 16,
// so "{" lands at 109, not 119. The signs expected at 8 units left of their slot are "×", "÷", "{"
// and "≧". The "|" is printed as a blue ",".
TEST_F(DrawingTest, WideSignsShiftLeftAndABarPrintsAsComma) {
  typed({{"2"}, {"×"}, {"|"}, {"÷", Nor, true}, {"{"}, {"≧"}, {"角"}});
  drawBox(session(), 19);
  const auto t = texts();
  ASSERT_EQ(t.size(), 7u);
  const struct {
    const char* text;
    double x;
    double points;
  } expected[] = {
      {"2", 15, 16},      {"×", 41 - 8, 14},  {",", 67, 16},   {"÷", 93 - 8, 10},
      {"{", 109 - 8, 16}, {"≧", 135 - 8, 16}, {"角", 161, 16},  // from U+8000 on the code counts as
                                                                // negative: no shift
  };
  for (size_t i = 0; i < t.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t[i].text, QString::fromUtf8(expected[i].text));
    EXPECT_EQ(t[i].x, expected[i].x);
    EXPECT_EQ(t[i].points, expected[i].points);
  }
  EXPECT_EQ(t[2].colour, Blue);
  EXPECT_TRUE(lines().empty());
}

TEST_F(DrawingTest, ExponentInANumeratorDrawsItsOwnBarPiece) {
  typed({{"5", Den}, {"x", Num}, {"2", Num, true}});
  drawBox(session(), 19);
  const auto l = lines();
  // There are three fraction glyphs with two bar pieces each. Pieces 4 and 5 belong to the raised
  // "2", whose piece is only 16 units wide, matching the exponent's narrower advance.
  ASSERT_EQ(l.size(), 6u);
  const Glyph& e = Answers(session()).Boxes[19].Glyphs[2];
  EXPECT_EQ(l[4].x, e.X);
  EXPECT_EQ(l[4].x2, e.X + 16);
}

// The second glyph keeps its place in the layout but has no text, so only "1" reaches the surface.
TEST_F(DrawingTest, EmptyGlyphTextPrintsNothing) {
  AnswerBox& box = typed({{"1"}, {"2"}});
  box.Glyphs[1].Text.clear();
  drawBox(session(), 19);
  EXPECT_EQ(texts().size(), 1u);
}

// The box is filled but not laid out here. That way the expected caret position 1 at x 41 (15 plus
// one 26-unit advance) must come from layoutCurrentBox itself. Box 3's FractionNo is expected to
// be cleared to 0.
TEST_F(DrawingTest, CurrentBoxLayoutAsksForTheFocus) {
  test::fractionBox(session(), {{"1"}});
  Answers(session()).CurrentBox = 19;
  Answers(session()).Boxes[3].FractionNo = 5;
  int focusCalls = 0;
  m_view->onFocusCurrentBox = [&] { ++focusCalls; };
  layoutCurrentBox(session());
  EXPECT_EQ(focusCalls, 1);
  EXPECT_EQ(Answers(session()).Boxes[19].CaretX[1], 41);
  EXPECT_EQ(Answers(session()).Boxes[3].FractionNo, 0);
}

// With the caret active, the last operation after the glyphs is the caret. It is a blue line at x
// 67, just right of the numerator "2", and runs from y -57 to -7, the numerator's 50-unit height.
// CaretHidden is then false.
TEST_F(DrawingTest, CurrentBoxDrawsThenShowsTheCaretAndAsksForFocus) {
  typed({{"-"}, {"3", Den}, {"2", Num}});
  Caret(session()).CaretActive = true;
  int focus = 0;
  m_view->onFocusCurrentBox = [&] { ++focus; };
  drawCurrentBox(session());
  EXPECT_EQ(focus, 1);
  ASSERT_GE(m_ops.size(), 2u);
  const SurfaceOp& caret = m_ops.back();
  EXPECT_EQ(caret.type, Type::Line);
  EXPECT_EQ(caret.colour, Blue);
  EXPECT_EQ(caret.x, 67);
  EXPECT_EQ(caret.y, -57);
  EXPECT_EQ(caret.y2, -7);
  EXPECT_FALSE(Caret(session()).CaretHidden);
}

// With the view present but not visible, nothing is logged, the caret timer is not stopped, and
// CaretHidden keeps its value.
TEST_F(DrawingTest, NothingIsDrawnWhilePageIsHidden) {
  typed({{"1"}});
  Caret(session()).CaretActive = true;
  Caret(session()).CaretHidden = true;
  m_view->visible = false;
  int stops = 0;
  m_view->onStopCaretTimer = [&] { ++stops; };
  drawCurrentBox(session());
  EXPECT_TRUE(m_ops.empty());
  EXPECT_EQ(stops, 0);
  EXPECT_TRUE(Caret(session()).CaretHidden);

  m_view.reset();  // with no page installed, the page counts as hidden
  drawCurrentBox(session());
  EXPECT_TRUE(m_ops.empty());
}

// Valid box numbers run from 0 to BoxCount - 1. Both -1 and BoxCount must leave the log empty.
TEST_F(DrawingTest, OutOfRangeBoxIsIgnored) {
  drawBox(session(), -1);
  drawBox(session(), BoxCount);
  EXPECT_TRUE(m_ops.empty());
}

}  // namespace
}  // namespace mk
