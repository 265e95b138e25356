// 普通, 分母, 分子 and the exponent button: the caret code they leave and every
// refusal with its message.

#include "EditingFixture.h"
#include "answer/Drawing.h"
#include "editing/Editing.h"

namespace mk::test {
namespace {

// Every case leaves the cursor at the end. Box 19 takes fractions; box 5, which has none, is used
// for the exponent refusals and the waiting-blank case.
TEST_F(EditingTest, EntryPositionsAtTheEnd) {
  const std::vector<ScriptCase> cases = {
      {"分母 in an empty box", 19, "分母", "", 0, "den"},
      {"分母 twice changes nothing the second time", 19, "分母 3 分母", "3/d", 1, "den"},
      {"分母 after a raised denominator goes back to its line", 19, "分母 3 指数 2 分母",
       "3/d ^2/d", 2, "den"},
      {"分母 right behind a numerator", 19, "分母 3 分子 2 分母", "3/d 2/n", 2, "num", {NumToDen}},
      {"分子 in an empty box", 19, "分子", "", 0, "normal", {DenFirstCaution}},
      {"分子 behind a normal glyph", 19, "1 分子", "1", 1, "normal", {DenFirstCaution}},
      {"分子 behind a denominator", 19, "分母 3 分子", "3/d", 1, "num"},
      {"分子 again behind a raised numerator glyph", 19, "分母 3 分子 2 指数 4 分子",
       "3/d 2/n ^4/n", 3, "num"},
      {"普通 while the fraction has no numerator",
       19,
       "分母 3 普通",
       "3/d",
       1,
       "den",
       {FinishFraction}},
      {"普通 after a finished fraction", 19, "分母 3 分子 2 普通", "3/d 2/n", 2, "normal"},
      {"exponent at the end of a numerator", 19, "分母 3 分子 2 指数", "3/d 2/n", 2, "num^"},
      {"exponent twice restores the numerator", 19, "分母 3 分子 2 指数 指数", "3/d 2/n", 2, "num"},
      {"exponent in an empty box", 5, "指数", "", 0, "normal", {ExpFirstCaution}},
      {"exponent with the cursor at index 0 of an answer",
       5,
       "1 2 ← ← 指数",
       "1 2",
       0,
       "normal",
       {ExpFirstCaution}},
      {"every entry operation refuses while a blank waits",
       5,
       "x 指数 2 ← １字消し 普通 分母 分子 指数",
       "␣ ^2",
       1,
       "normal",
       {BlankFirst, BlankFirst, BlankFirst, BlankFirst}},
  };
  // runCase resets the worksheet for each case, and its SCOPED_TRACE names the case that fails.
  for (const ScriptCase& c : cases) runCase(c);
}

// Each script moves the cursor back with ← before the entry operation, so the operation meets
// glyphs on both sides of the cursor.
TEST_F(EditingTest, EntryPositionsInTheMiddle) {
  const std::vector<ScriptCase> cases = {
      {"分母 in the middle of normal text", 19, "1 2 ← 分母", "1 2", 1, "den"},
      {"a denominator typed in the middle of normal text", 19, "1 2 ← 分母 3", "1 3/d 2", 2, "den"},
      {"exponent in the middle toggles the caret only", 5, "1 2 ← 指数", "1 2", 1, "normal^"},
      {"exponent in the middle and back", 5, "1 2 ← 指数 指数", "1 2", 1, "normal"},
      {"分子 right behind a lone denominator in the middle", 19,
       "分母 9 分子 8 普通 + ← ← １字消し 分子 5", "9/d 5/n +", 2, "num"},
      {"分子 in front of the first glyph",
       19,
       "分母 3 分子 2 ← ← ← 分子",
       "3/d 2/n",
       0,
       "den",
       {DenFirstCaution}},
      {"分子 between two normal glyphs changes nothing", 19, "1 2 ← 分子", "1 2", 1, "normal"},
      // Three edits in the middle would break a fraction; each is refused with
      // the message the same operation gives at the end.
      {"分母 right behind a numerator in the middle",
       19,
       "分母 3 分子 2 普通 + ← 分母",
       "3/d 2/n +",
       2,
       "normal",
       {NumToDen}},
      {"普通 between a denominator and its numerator",
       19,
       "分母 3 分子 2 ← 普通",
       "3/d 2/n",
       1,
       "num",
       {FinishFraction}},
      {"普通 inside a numerator",
       19,
       "分母 3 分子 2 5 ← 普通",
       "3/d 2/n 5/n",
       2,
       "num",
       {FinishFraction}},
      {"普通 at the right end of a numerator in the middle", 19, "分母 3 分子 2 普通 + ← ← 普通 7",
       "3/d 2/n 7 +", 3, "normal"},
  };
  for (const ScriptCase& c : cases) runCase(c);
}

// These are absolute caret coordinates in box units rather than entry names.
TEST_F(EditingTest, EntryCaretPositionsInBoxUnits) {
  select(19);  // BoxStartX 15
  run("分母");
  EXPECT_EQ(current().CaretX[0], 15);
  EXPECT_EQ(current().CaretHeight[0], 50);
  // 分子 behind a two-glyph denominator starting at 41: centred, 41 + 52/2.
  SetUp();
  select(19);
  run("- 分母 1 2 分子");
  // The minus ends at x 41, where the denominator "1 2" starts. Its two glyphs are 52 wide, so the
  // numerator caret in slot 3 is centred at 41 + 26 = 67.
  EXPECT_EQ(current().CaretX[3], 41 + 26);
  EXPECT_EQ(current().CaretY[3], -57);
  // 普通 resumes behind the wider of numerator and denominator.
  run("3 普通");
  // The one-glyph numerator 3 is narrower than the denominator, so the normal line resumes at the
  // denominator's right edge, 41 + 52 = 93, on base y -24.
  EXPECT_EQ(current().CaretX[4], 41 + 52);
  EXPECT_EQ(current().CaretY[4], -24);
  // The exponent raises the caret by 5 and shortens it to 32.
  run("指数");
  // The raise moves the caret up from -24 to -29 and gives it the exponent height.
  EXPECT_EQ(current().CaretY[4], -29);
  EXPECT_EQ(current().CaretHeight[4], 32);
}

TEST_F(EditingTest, EntryOperationsDoNothingWhileThePageIsHidden) {
  select(19);
  run("分母 3");
  // With the page hidden, all four entry calls must leave the denominator entry and show no
  // message.
  view->visible = false;
  EnterNormal(session());
  EnterNumerator(session());
  ToggleExponent(session());
  EnterDenominator(session());
  EXPECT_EQ(entryAtCursor(current()), QStringLiteral("den"));
  EXPECT_TRUE(script->texts().isEmpty());
}

}  // namespace
}  // namespace mk::test
