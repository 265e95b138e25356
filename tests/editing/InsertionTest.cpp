// Typing glyphs: at the end, in the middle, into a blank; the keypad buttons;
// the limits of a box.

#include "EditingFixture.h"
#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "editing/Editing.h"
#include "editing/Keypad.h"

namespace mk::test {
namespace {

TEST_F(EditingTest, InsertionPlacesGlyphsByTheEntryInForce) {
  const std::vector<ScriptCase> cases = {
      {"first key in an empty box is a normal glyph", 19, "7", "7", 1, "normal"},
      {"a key after 分母 becomes a denominator glyph", 19, "分母 3", "3/d", 1, "den"},
      {"minus two thirds", 19, "- 分母 3 分子 2", "- 3/d 2/n", 3, "num"},
      {"normal key in the middle", 5, "1 2 ← 5", "1 5 2", 2, "normal"},
      {"key in the middle at numerator level joins the numerator", 19, "分母 3 分子 2 ← 4",
       "3/d 4/n 2/n", 2, "num"},
      {"key in the middle at raised denominator level", 19, "分母 3 4 ← 指数 5", "3/d ^5/d 4/d", 2,
       "den^"},
      {"x squared", 5, "x 指数 2", "x ^2", 2, "normal^"},
      {"exponent switched off again continues on the line", 5, "x 指数 2 指数 +", "x ^2 +", 3,
       "normal"},
      {"deletion leaves a blank in front of the raised 2", 5, "x 指数 2 ← １字消し", "␣ ^2", 1,
       "normal"},
      {"a key fills the blank and the caret goes behind it", 5, "x 指数 2 ← １字消し y", "y ^2", 1,
       "normal"},
      {"moves refuse while the blank waits",
       5,
       "x 指数 2 ← １字消し ← y",
       "y ^2",
       1,
       "normal",
       {BlankFirst}},
  };
  for (const ScriptCase& c : cases) runCase(c);
}

TEST_F(EditingTest, WorkedExampleLeavesTheCaretBehindTheNumerator) {
  select(19);
  run("- 分母 3 分子 2");
  const AnswerBox& b = current();
  EXPECT_EQ(b.CaretX[3], 67);
  EXPECT_EQ(b.CaretY[3], -57);
  run("普通 +");
  EXPECT_EQ(b.Glyphs[3].X, 75);  // the normal glyph keeps 8 units clear of the fraction
}

TEST_F(EditingTest, BoxHoldsAtMostFiftyGlyphs) {
  select(17);
  for (int i = 0; i < 60; ++i) run("1");
  EXPECT_EQ(current().GlyphCount, MaxGlyphs);
  run("← ← 2");  // nor in the middle
  EXPECT_EQ(current().GlyphCount, MaxGlyphs);
  EXPECT_FALSE(describe(current()).contains(QLatin1Char('2')));
  EXPECT_EQ(invariantProblem(current()), QString());
}

TEST_F(EditingTest, FullBoxStillTakesTheNormalPositionWithoutTheFractionMessage) {
  select(17);
  for (int i = 0; i < MaxGlyphs; ++i) run("1");
  run("← 指数 普通");
  EXPECT_EQ(script->texts(), QStringList());
  EXPECT_EQ(entryAtCursor(current()), QStringLiteral("normal"));
}

TEST_F(EditingTest, SeventeenthFractionIsRefusedWithoutAWord) {
  select(23);
  // 16 fractions, each closed by a sign: 48 glyphs.
  for (int i = 0; i < 16; ++i) run("分母 1 分子 2 普通 +");
  ASSERT_EQ(current().GlyphCount, 48);
  run("分母 3");
  EXPECT_EQ(current().GlyphCount, 49);
  EXPECT_EQ(current().Glyphs[48].Kind, PositionKind::Normal);  // the key stayed on the line
  EXPECT_TRUE(script->texts().isEmpty());
  EXPECT_EQ(invariantProblem(current()), QString());
}

// A lone denominator (no numerator) is a fraction of its own for the record
// reader, so the editor counts it too: 16 of them fill the box's fractions.
int denominatorRuns(const AnswerBox& b) {
  int runs = 0;
  for (int i = 0; i < b.GlyphCount; ++i)
    if (b.Glyphs[i].Kind == PositionKind::Denominator &&
        (i == 0 || b.Glyphs[i - 1].Kind != PositionKind::Denominator))
      ++runs;
  return runs;
}

TEST_F(EditingTest, SeventeenthLoneDenominatorIsRefusedLikeASeventeenthFraction) {
  select(23);
  for (int i = 0; i < 16; ++i) run("+");
  // Back to the start, a lone denominator in front of every sign.
  for (int i = 0; i < 16; ++i) {
    current().Cursor = static_cast<std::int16_t>(2 * i);
    layoutCurrentBox(session());
    run("分母 1");
  }
  ASSERT_EQ(current().GlyphCount, 32);
  ASSERT_EQ(denominatorRuns(current()), 16);
  // And one more at the end: the denominator is refused silently, the digit
  // stays on the normal line.
  current().Cursor = current().GlyphCount;
  layoutCurrentBox(session());
  run("分母 1");
  EXPECT_EQ(current().GlyphCount, 33);
  EXPECT_EQ(current().Glyphs[32].Kind, PositionKind::Normal);
  EXPECT_EQ(denominatorRuns(current()), 16);
  EXPECT_TRUE(script->texts().isEmpty());
  EXPECT_EQ(invariantProblem(current()), QString());
}

TEST_F(EditingTest, LoneDenominatorCountsAmongTheSixteenFractions) {
  select(23);
  run("分母 9 分子 8 普通 + ← ← １字消し");
  ASSERT_EQ(describe(current()), QStringLiteral("9/d +"));
  run("→ →");
  for (int i = 0; i < 15; ++i) run("分母 1 分子 2 普通 +");
  ASSERT_EQ(denominatorRuns(current()), 16);
  // A 17th fraction is refused: its digits stay on the normal line.
  run("分母 1 分子 2");
  EXPECT_EQ(denominatorRuns(current()), 16);
  EXPECT_EQ(invariantProblem(current()), QString());
  // Giving the lone denominator its numerator back adds no fraction: allowed.
  current().Cursor = 1;
  layoutCurrentBox(session());
  run("分子 5");
  EXPECT_EQ(invariantProblem(current()), QString());
  EXPECT_TRUE(describe(current()).startsWith(QStringLiteral("9/d 5/n")));
}

TEST_F(EditingTest, EveryKeypadButtonDoesWhatItsCaptionSays) {
  struct Row {
    int command;
    const char* inserted;  // "" when the button inserts nothing
  };
  const std::vector<Row> rows = {
      {7, "a"},  {8, "b"},  {9, "c"},  {10, "d"}, {11, "e"}, {12, "f"}, {13, "g"}, {14, "m"},
      {15, "n"}, {58, ""},  {59, ""},  {16, "x"}, {17, "y"}, {18, "z"}, {60, ""},  {25, "0"},
      {26, "1"}, {27, "2"}, {28, "3"}, {29, "4"}, {30, "5"}, {31, "6"}, {32, "7"}, {33, "8"},
      {34, "9"}, {35, "."}, {37, "{"}, {19, "("}, {38, "}"}, {20, ")"}, {50, "≦"}, {47, "<"},
      {49, "≧"}, {48, ">"}, {52, ":"}, {36, "="}, {57, "∠"}, {21, "+"}, {44, "±"}, {22, "-"},
      {51, "π"}, {23, "×"}, {61, ""},  {24, "÷"}, {62, ""},  {63, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    SetUp();
    select(5);
    keypadCommand(session(), row.command);
    EXPECT_EQ(describe(current()), QString::fromUtf8(row.inserted));
  }
  EXPECT_EQ(QString(QChar(0x2266)), QStringLiteral("≦"));
  EXPECT_EQ(QStringLiteral("-").at(0).unicode(), 0x2D);  // the hyphen-minus
}

TEST_F(EditingTest, KeypadEditingButtonsReachTheirOperations) {
  select(19);
  run("1 2");
  keypadCommand(session(), 54);  // ←
  EXPECT_EQ(current().Cursor, 1);
  keypadCommand(session(), 55);  // →
  EXPECT_EQ(current().Cursor, 2);
  keypadCommand(session(), 40);  // 分母
  keypadCommand(session(), 28);  // 3
  keypadCommand(session(), 41);  // 分子
  keypadCommand(session(), 27);  // 2
  EXPECT_EQ(describe(current()), QStringLiteral("1 2 3/d 2/n"));
  keypadCommand(session(), 42);  // exponent
  EXPECT_EQ(entryAtCursor(current()), QStringLiteral("num^"));
  keypadCommand(session(), 39);  // 普通
  EXPECT_EQ(entryAtCursor(current()), QStringLiteral("normal"));
  keypadCommand(session(), 45);  // １字消し
  EXPECT_EQ(describe(current()), QStringLiteral("1 2 3/d"));
  keypadCommand(session(), 43);  // 書き込み
  EXPECT_EQ(submittedRecords(19), 1);
  select(19);  // the submission moved on to the next box
  script->answerNext(MsgResult::Yes);
  keypadCommand(session(), 46);  // 全消し
  EXPECT_EQ(current().GlyphCount, 0);
  keypadCommand(session(), 53);  // ↑ leaves for the box above
  EXPECT_EQ(selected, std::vector<int>{18});
  keypadCommand(session(), 56);  // ↓ comes back
  EXPECT_EQ(selected, (std::vector<int>{18, 19}));
  keypadPressed(session(), QStringLiteral("p"));
  keypadPressed(session(), QString());
  EXPECT_EQ(current().GlyphCount, 0);
}

}  // namespace
}  // namespace mk::test
