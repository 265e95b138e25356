// The page's commands as the view sees them: the records decide, the editing
// layer tells the view, each thing once.

#include <gtest/gtest.h>

#include <algorithm>

#include "answer/BoxSurface.h"
#include "answer/Caret.h"
#include "answer/PageBoxes.h"
#include "editing/EditingFixture.h"
#include "editing/Keypad.h"
#include "editing/PageActions.h"
#include "records/PageData.h"
#include "records/RecordsState.h"
#include "startup/Locations.h"
#include "support/GlyphNotation.h"

namespace mk::test {
namespace {

class PageActionsTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    view->onFocusBox = [this](int box) { focused.push_back(box); };
    view->onShowMark = [this](int box, bool shown) { marks.push_back({box, shown}); };
    view->onShowAllCorrectNotice = [this] { ++notices; };
  }
  void answer(int box, const QString& notation) {
    loadGlyphsIntoBox(Answers(session()), box, notationGlyphs(notation));
    Answers(session()).CurrentBox = static_cast<std::int16_t>(box);
  }
  std::vector<int> focused;
  std::vector<std::pair<int, bool>> marks;
  int notices = 0;
};

TEST_F(PageActionsTest, AJudgedAnswerShowsItsMarkOnceAndFocusesTheNextBoxOnce) {
  Records(session()).AnswerKey[5][1] = notationGlyphs("4");
  Records(session()).PageData[5].AlternativeCount = 1;
  answer(5, "+4");
  writeAnswer(session());
  EXPECT_EQ(marks, (std::vector<std::pair<int, bool>>{{5, true}}));
  // The focus goes to box 6 before it is drawn and once more after: never
  // back to the box just written.
  ASSERT_FALSE(focused.empty());
  for (int box : focused) EXPECT_EQ(box, 6);
  EXPECT_LE(focused.size(), 2u);
  EXPECT_EQ(Answers(session()).CurrentBox, 6);
  EXPECT_EQ(notices, 0);
}

// The caret is taken out of the box just written, not out of the next one:
// a caret left behind would stay drawn in every answered box.
TEST_F(PageActionsTest, TheCaretLeavesTheBoxWrittenNotTheNextOne) {
  answer(5, "4");
  std::vector<SurfaceOp> written, next;
  boxSurface(session(), 5).setOperationLog(&written);
  boxSurface(session(), 6).setOperationLog(&next);
  writeAnswer(session());
  boxSurface(session(), 5).setOperationLog(nullptr);
  boxSurface(session(), 6).setOperationLog(nullptr);
  const auto lines = [](const std::vector<SurfaceOp>& ops) {
    return std::count_if(ops.begin(), ops.end(),
                         [](const SurfaceOp& op) { return op.type == SurfaceOp::Type::Line; });
  };
  EXPECT_EQ(lines(written), 1) << "the caret's line erased in box 5";
  EXPECT_EQ(lines(next), 0) << "box 6 was empty: nothing to erase there";
  EXPECT_EQ(Answers(session()).CurrentBox, 6);
}

TEST_F(PageActionsTest, ARefusedAnswerKeepsItsBoxAndShowsNoMark) {
  answer(5, "4");
  // The work area cannot be made: the record is not written.
  locations(session()).UserRoot = QStringLiteral("/dev/null/user");
  rescript({MsgResult::Ok});
  writeAnswer(session());
  EXPECT_TRUE(marks.empty());
  EXPECT_EQ(focused, std::vector<int>{5});
  EXPECT_EQ(Answers(session()).CurrentBox, 5);
  EXPECT_EQ(script->texts().size(), 1);
}

TEST_F(PageActionsTest, TheLastRightAnswerOpensTheNoticeOnce) {
  for (int b = 0; b < PageBoxCount; ++b) Records(session()).MarkShown[b] = b != 23;
  Records(session()).AnswerKey[23][1] = notationGlyphs("7");
  Records(session()).PageData[23].AlternativeCount = 1;
  answer(23, "7");
  writeAnswer(session());
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(Answers(session()).CurrentBox, 23) << "the last box stays current";
}

}  // namespace
}  // namespace mk::test
