// １字消し with its blank rule and 全消し with its question.

#include "EditingFixture.h"
#include "answer/BoxSetup.h"
#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "editing/Editing.h"
#include "records/PageData.h"

namespace mk::test {
namespace {

// The optional last field lists the expected messages; DeleteBlankFirst is shown when a second
// １字消し comes while a blank still waits. ␣ is how describe shows the blank a deletion leaves.
TEST_F(EditingTest, DeleteCharRemovesOrLeavesABlank) {
  // A glyph that others depend on (an exponent's base, a lone denominator, the only sign between
  // two fractions) becomes a blank instead of vanishing, so the layout around it keeps its shape.
  const std::vector<ScriptCase> cases = {
      {"the last glyph at the end is removed", 5, "1 2 １字消し", "1", 1, "normal"},
      {"removing a numerator's only glyph returns to the denominator", 19, "分母 3 分子 2 １字消し",
       "3/d", 1, "den"},
      {"a glyph in the middle is removed", 5, "1 2 3 ← １字消し", "1 3", 1, "normal"},
      {"nothing in front of the cursor", 5, "1 2 ← ← １字消し", "1 2", 0, "normal"},
      {"the base of an exponent becomes a blank", 5, "x 指数 2 ← １字消し", "␣ ^2", 1, "normal"},
      {"a leading one-glyph denominator becomes a blank", 19, "分母 4 分子 3 ← ←  １字消し",
       "␣/d 3/n", 1, "den"},
      {"a two-glyph denominator loses its last glyph", 19, "分母 1 2 分子 3 ← ← １字消し",
       "1/d 3/n", 1, "den"},
      {"a one-glyph denominator inside the answer becomes a blank", 19,
       "- 分母 4 分子 3 ← ← １字消し", "- ␣/d 3/n", 2, "den"},
      {"the only sign between two fractions becomes a blank", 19,
       "分母 1 分子 2 普通 + 分母 3 分子 4 ← ← ← １字消し", "1/d 2/n ␣ 3/d 4/n", 3, "normal"},
      {"a second deletion waits for the blank",
       5,
       "x 指数 2 ← １字消し １字消し",
       "␣ ^2",
       1,
       "normal",
       {DeleteBlankFirst}},
      {"a one-glyph answer is erased without a question", 5, "7 １字消し", "", 0, "normal"},
      {"also with the cursor in front of it", 5, "7 ← １字消し", "", 0, "normal"},
  };
  for (const ScriptCase& c : cases) runCase(c);
}

TEST_F(EditingTest, OneGlyphDeletionHidesTheMark) {
  select(7);
  run("7 １字消し");
  // Deleting a one-glyph answer empties the box, so box 7's mark is hidden and no question is
  // shown.
  EXPECT_EQ(hiddenMarks, std::vector<int>{7});
  EXPECT_TRUE(script->texts().isEmpty());
}

TEST_F(EditingTest, RemovalLeavesTheCaretBehindTheGlyphInFront) {
  select(19);
  run("分母 1 2 分子 3 ← ← １字消し");
  const AnswerBox& b = current();
  // After the 2 is removed, caret position 1 sits at the right edge of the denominator's first
  // glyph.
  EXPECT_EQ(b.CaretX[1], b.Glyphs[0].X + b.Glyphs[0].Width);
  EXPECT_EQ(b.CaretY[1], 12);
}

TEST_F(EditingTest, ClearAnswerAsksForLongerAnswers) {
  struct Row {
    const char* name;
    const char* script;
    std::vector<MsgResult> answers;
    const char* glyphs;
    std::vector<QString> messages;
    std::vector<int> hidden;
  };
  // answers are fed to the message boxes in turn; messages lists what must be asked, and hidden
  // lists the boxes whose marks must be hidden.
  const std::vector<Row> rows = {
      {"an empty box: nothing", "全消し", {}, "", {}, {}},
      {"No keeps the answer", "1 2 全消し", {MsgResult::No}, "1 2", {ClearAsk}, {}},
      {"Yes erases it and hides the mark", "1 2 全消し", {MsgResult::Yes}, "", {ClearAsk}, {19}},
      {"one glyph goes without asking", "1 全消し", {}, "", {}, {19}},
      {"a pending blank is cleared with the answer",
       "x 指数 2 ← １字消し 全消し",
       {MsgResult::Yes},
       "",
       {ClearAsk},
       {19}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row resets the fixture and queues its own answers before box 19 is selected.
    SetUp();
    rescript(row.answers);
    select(19);
    run(QString::fromUtf8(row.script));
    EXPECT_EQ(describe(current()), QString::fromUtf8(row.glyphs));
    EXPECT_EQ(script->texts(), QStringList(row.messages.begin(), row.messages.end()));
    ASSERT_EQ(script->shown().size(), row.messages.size());
    // Every question is a Yes/No box with the exclamation icon.
    for (const ShownMessage& m : script->shown()) {
      EXPECT_EQ(m.buttons, MsgButtons::YesNo);
      EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    }
    EXPECT_EQ(hiddenMarks, row.hidden);
    // Whatever the answer, no blank may stay pending afterwards.
    EXPECT_FALSE(editingState(session()).BlankPending);
    EXPECT_EQ(invariantProblem(current()), QString());
  }
}

TEST_F(EditingTest, AfterClearingTheNextKeyStartsAFreshNormalAnswer) {
  select(19);
  run("分母 3");
  // The answer must be queued before 全消し, since the two-glyph fraction makes it ask.
  script->answerNext(MsgResult::Yes);
  run("分子 2 全消し 7");
  EXPECT_EQ(describe(current()), QStringLiteral("7"));
  // The fresh answer starts at the box's start, not at the numerator level on which the 2 was
  // typed.
  EXPECT_EQ(current().CaretX[0], current().BoxStartX);
}

// A blank lives in its answer: when a reset, a restore or "経過" replaces that
// answer, the blank is gone and nothing may still wait for it.
TEST_F(EditingTest, BlankFlagGoesWithTheAnswerThatHeldIt) {
  struct Row {
    const char* name;
    const char* script;
    const char* glyphs;
  };
  const std::vector<Row> rows = {
      {"← moves", "←", "3 4"},
      {"１字消し deletes", "１字消し", "3"},
      {"普通 is taken", "普通", "3 4"},
      {"a key is appended", "5", "3 4 5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    select(5);
    run("x 指数 2 ← １字消し");
    ASSERT_TRUE(editingState(session()).BlankPending);
    // "経過" loads an earlier record over the answer with the blank.
    loadGlyphsIntoBox(Answers(session()), 5,
                      {{"3", PositionKind::Normal, false}, {"4", PositionKind::Normal, false}});
    layoutCurrentBox(session());
    rescript();
    run(row.script);
    EXPECT_EQ(describe(current()), QString::fromUtf8(row.glyphs));
    EXPECT_EQ(script->texts(), QStringList());
    EXPECT_FALSE(editingState(session()).BlankPending);
    // Box 5 and the editing state are cleared so the next row starts from nothing.
    emptyBox(Answers(session()), 5);
    editingState(session()) = EditingState{};
  }
  // After a reset the page starts at box 0; another box may be chosen.
  select(5);
  run("x 指数 2 ← １字消し");
  // After the box is emptied completely, choosing box 6 must be allowed without a message,
  // although the blank was pending.
  emptyBoxCompletely(Answers(session()), 5);
  select(0);
  rescript();
  EXPECT_TRUE(maySelectBox(session(), 6));
  EXPECT_EQ(script->texts(), QStringList());
}

}  // namespace
}  // namespace mk::test
