// ← → with their half steps at group boundaries, ↑ ↓ between denominator and
// numerator, and the changes of box.

#include "EditingFixture.h"
#include "editing/Editing.h"

namespace mk::test {
namespace {

// Each row gives a name, a box, the keys as a script, the expected glyphs (^ raised, /d
// denominator, /n numerator), the cursor index and the level the caret ends on. The first three
// rows trace the half step: the first ← leaves the cursor at 2 on the raised side, the second
// stays at 2 on the normal side, and only the third reaches 1.
TEST_F(EditingTest, LeftAndRightStopTwiceAtGroupBoundaries) {
  // Fractions use box 19 and plain text uses box 5. A leading fraction has two stops before it: on
  // its denominator at 0, and at the box start itself.
  const std::vector<ScriptCase> cases = {
      {"← onto a raised last glyph", 5, "1 2 指数 3 ←", "1 2 ^3", 2, "normal^"},
      {"second ← half steps to the end of the 2", 5, "1 2 指数 3 ← ←", "1 2 ^3", 2, "normal"},
      {"third ← moves on", 5, "1 2 指数 3 ← ← ←", "1 2 ^3", 1, "normal"},
      {"a key at the half step is typed at normal size", 5, "1 2 指数 3 ← ← 4", "1 2 4 ^3", 3,
       "normal"},
      {"→ past the last denominator glyph keeps the denominator", 19, "分母 3 4 分子 2 ← ← ← →",
       "3/d 4/d 2/n", 2, "den"},
      {"second → puts the caret onto the numerator", 19, "分母 3 4 分子 2 ← ← ← → →", "3/d 4/d 2/n",
       2, "num"},
      {"third → moves into the numerator", 19, "分母 3 4 分子 2 ← ← ← → → →", "3/d 4/d 2/n", 3,
       "num"},
      {"← onto a leading fraction reaches its denominator", 19, "分母 3 分子 2 ← ← ←", "3/d 2/n", 0,
       "den"},
      {"← at a leading fraction goes to the box start", 19, "分母 3 分子 2 ← ← ← ←", "3/d 2/n", 0,
       "normal"},
      {"a key at the box start goes in front of the fraction", 19, "分母 3 分子 2 ← ← ← ← -",
       "- 3/d 2/n", 1, "normal"},
      {"→ from the box start onto the leading denominator", 19, "分母 3 分子 2 ← ← ← ← →",
       "3/d 2/n", 0, "den"},
      {"next → passes the denominator", 19, "分母 3 分子 2 ← ← ← ← → →", "3/d 2/n", 1, "den"},
      {"→ from the start of normal text moves at once", 5, "1 2 ← ← ← →", "1 2", 1, "normal"},
      {"→ at the end stays", 5, "1 2 →", "1 2", 2, "normal"},
      {"← half step at the end after 普通 takes the numerator's side", 19, "分母 3 分子 2 普通 ← 5",
       "3/d 2/n 5/n", 3, "num"},
      {"→ back after that half step stays behind the last glyph", 19, "分母 3 分子 2 普通 ← → 5",
       "3/d 2/n 5/n", 3, "num"},
  };
  for (const ScriptCase& c : cases) runCase(c);
}

TEST_F(EditingTest, UpAndDownBetweenDenominatorAndNumerator) {
  // 1 2 over 3 4 5: the wider numerator starts at 15, the denominator at 28.
  const char* fraction = "分母 1 2 分子 3 4 5 ← ← ← ← ←";
  // Five ← from the end leave the caret in front of the denominator's 2 (cursor 1), as the first
  // row checks; the other rows start from there.
  const std::vector<ScriptCase> cases = {
      {"the start point: in front of the denominator's 2", 19, fraction, "1/d 2/d 3/n 4/n 5/n", 1,
       "den"},
      {"↑ goes to the first numerator glyph right of the 2", 19, "分母 1 2 分子 3 4 5 ← ← ← ← ← ↑",
       "1/d 2/d 3/n 4/n 5/n", 4, "num"},
      {"↓ comes back to the denominator glyph under it", 19, "分母 1 2 分子 3 4 5 ← ← ← ← ← ↑ ↓",
       "1/d 2/d 3/n 4/n 5/n", 1, "den"},
      {"↑ in a denominator without numerator goes to its end", 19, "分母 1 2 ← ↑", "1/d 2/d", 2,
       "den"},
      {"↑ at the end of a denominator stays behind it", 19, "分母 1 2 ↑", "1/d 2/d", 2, "den"},
      {"↓ at the end of a numerator finds the denominator", 19, "分母 1 分子 2 ↓", "1/d 2/n", 0,
       "den"},
      {"↓ with the caret already at denominator level does nothing", 19, "分母 1 分子 2 ← ← ↓",
       "1/d 2/n", 1, "den"},
  };
  for (const ScriptCase& c : cases) runCase(c);
}

// selected collects the boxes the editor asks to select. An empty list means the caret stayed in
// its own box, as in the rows for box 0 and box 23.
TEST_F(EditingTest, ArrowsChangeToTheNeighbouringBox) {
  struct Row {
    const char* name;
    int box;
    const char* script;
    std::vector<int> selected;
    int currentBox;
  };
  const std::vector<Row> rows = {
      {"← in an empty box selects the previous box", 5, "←", {4}, 4},
      {"→ in an empty box selects the next box", 5, "→", {6}, 6},
      {"← in the empty first box stays", 0, "←", {}, 0},
      {"→ in the empty last box stays", 23, "→", {}, 23},
      {"↑ in a normal answer selects the box above", 5, "1 ↑", {4}, 4},
      {"↓ in a normal answer selects the box below", 5, "1 ↓", {6}, 6},
      {"↑ outside a denominator in the first box stays", 0, "1 2 ← ↑", {}, 0},
      {"↓ outside a numerator in the last box stays", 23, "1 ↓", {}, 23},
      {"← in a box that holds glyphs stays in it", 5, "1 ←", {}, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // All rows share one test, so SetUp runs again to give each row a fresh state.
    SetUp();
    select(row.box);
    run(QString::fromUtf8(row.script));
    EXPECT_EQ(selected, row.selected);
    EXPECT_EQ(Answers(session()).CurrentBox, row.currentBox);
    // invariantProblem returns an empty string while the box's state is consistent.
    EXPECT_EQ(invariantProblem(current()), QString());
  }
}

TEST_F(EditingTest, EachBoxKeepsItsCursorAcrossChanges) {
  select(5);
  run("1 2 3 ← ←");
  select(6);
  // Box 6 is empty, so ← selects box 5, and its cursor comes back at 1, where the two ← left it.
  run("←");  // empty box 6: back to box 5
  EXPECT_EQ(Answers(session()).CurrentBox, 5);
  EXPECT_EQ(current().Cursor, 1);
}

TEST_F(EditingTest, StaleHalfStepNeverPutsTheCursorOutsideTheAnswer) {
  select(20);
  run("5 ← ←");  // box 20 left with its cursor at 0
  select(19);
  run("分母 3 分子 2 ← ← ← ← → →");  // a right half step into cursor 1
  ASSERT_TRUE(editingState(session()).RightHalfStep);
  select(20);  // the flag survives the change of box
  // Box 20's cursor is 0, so acting on the stale flag would step the cursor past the start; it
  // must stay at 0.
  run("←");
  EXPECT_EQ(current().Cursor, 0);
  EXPECT_EQ(invariantProblem(current()), QString());
}

TEST_F(EditingTest, UpAtIndexZeroWithoutReferenceDoesNothing) {
  select(0);  // the first box: ↑ cannot leave it
  // Two ← leave the cursor at 0. With nothing to aim for above, ↑ neither moves the cursor nor
  // asks to select a box.
  run("1 2 ← ← ↑");
  EXPECT_EQ(current().Cursor, 0);
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(invariantProblem(current()), QString());
}

}  // namespace
}  // namespace mk::test
