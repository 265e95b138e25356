// The answer in words that a screen reader announces for an answer box.

#include <gtest/gtest.h>

#include "answer/AnswerTestUtil.h"
#include "answer/SpokenAnswer.h"
#include "support/TestSupport.h"

namespace mk::test {
namespace {

// One row of the table: the name SCOPED_TRACE shows on a failure, the glyphs put into the box, and
// the expected reading as UTF-8 text. A glyph's second field is its level (Den, Num or Nor), and a
// true third field marks it as raised, as in the powers row.
struct SpokenCase {
  const char* name;
  std::vector<G> glyphs;
  const char* spoken;
};

using SpokenAnswer = test::WorksheetTest;

TEST_F(SpokenAnswer, ReadsAnAnswerAsATeacherWould) {
  const std::vector<SpokenCase> cases = {
      {"empty box", {}, ""},
      {"a signed number", {{"-"}, {"1"}, {"3"}}, "マイナス 13"},
      {"a decimal stays one number", {{"+"}, {"2"}, {"."}, {"5"}}, "プラス 2.5"},
      {"minus two thirds: denominator first", {{"-"}, {"3", Den}, {"2", Num}}, "マイナス 3分の2"},
      {"a fraction of several digits",
       {{"1", Den}, {"2", Den}, {"1", Num}, {"1", Num}},
       "12分の11"},
      {"two fractions side by side",
       {{"4", Den}, {"3", Num}, {"-"}, {"8", Den}, {"9", Num}},
       "4分の3 マイナス 8分の9"},
      {"an unfinished fraction", {{"-"}, {"3", Den}}, "マイナス 3分の"},
      {"a numerator without its denominator", {{"2", Num}}, "分子 2"},
      {"powers: the exponent belongs to the glyph before it",
       {{"2"}, {"3", Nor, true}, {"×"}, {"3"}, {"2", Nor, true}},
       "2の3乗 かける 3の2乗"},
      {"a power in a numerator", {{"5", Den}, {"x", Num}, {"2", Num, true}}, "5分のxの2乗"},
      {"brackets and relations",
       {{"("}, {"-"}, {"5"}, {")"}, {"÷"}, {"{"}, {"a"}, {"}"}, {"≦"}, {"π"}},
       "かっこ マイナス 5 かっことじ わる 中かっこ a 中かっことじ 小なりイコール パイ"},
      {"a blank left by a deletion is said", {{"1"}, {" "}, {"2"}}, "1 空白 2"},
  };
  for (const SpokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case fills box 0 with the same arguments, so each expected reading holds only if
    // fillBox leaves none of the previous case's glyphs in the box.
    const AnswerBox& box = fillBox(session(), 0, 3012, 855, c.glyphs);
    EXPECT_EQ(spokenAnswer(box), QString::fromUtf8(c.spoken));
  }
}

TEST_F(SpokenAnswer, ReadsNoGlyphBeyondTheCount) {
  AnswerBox& box = fillBox(session(), 0, 3012, 855, {{"7"}, {"8"}});
  // Two glyphs stay stored but the count says one, so the reading must stop at the count and never
  // say the 8.
  box.GlyphCount = 1;
  EXPECT_EQ(spokenAnswer(box), QStringLiteral("7"));
}

}  // namespace
}  // namespace mk::test
