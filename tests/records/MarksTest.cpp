// The page's verdict of a box against the loaded key, with the student told
// when a number was too large.

#include <gtest/gtest.h>

#include "records/Marks.h"
#include "records/RecordsFixture.h"

namespace mk::test {
namespace {

class JudgeAnswerTest : public RecordsFixture {};

TEST_F(JudgeAnswerTest, OverflowShowsTheCommonErrorNotice) {
  Records(session()).PageData[0].AlternativeCount = 1;
  Records(session()).AnswerKey[0][1] = notationGlyphs("-4");
  typeAnswer(0, "9" + QString(45, '9'));
  EXPECT_EQ(JudgeAnswer(session(), 0), Verdict::Wrong);
  EXPECT_EQ(m_messages->texts(), QStringList{"エラーです"});
}

TEST_F(JudgeAnswerTest, FractionInANumberLineBoxIsWrongWithoutAMessage) {
  Records(session()).PageData[3].AlternativeCount = 2;
  Records(session()).AnswerKey[3][1] = notationGlyphs("+1");
  Records(session()).AnswerKey[3][2] = notationGlyphs("1");
  typeAnswer(3, "\\frac{1}{2}");
  EXPECT_EQ(JudgeAnswer(session(), 3), Verdict::Wrong);
  EXPECT_TRUE(m_messages->texts().isEmpty());
}

}  // namespace
}  // namespace mk::test
