/*
 * Tests the reading of an answer's leading number and the verdicts of judge under the exact and
 * number-line numeric rules, then the page's JudgeAnswer notices. judgeNotation turns a notation
 * into a laid-out answer box and builds a key whose alternatives start at slot 1, so each table
 * case runs the same path that a submitted box takes. Each table is looped under SCOPED_TRACE, so
 * a failure names its case.
 */
#include <gtest/gtest.h>

#include "answer/Layout.h"
#include "records/Judge.h"
#include "records/NumberValue.h"
#include "records/RecordsFixture.h"

namespace mk::test {
namespace {

// One readNumber case: the text, the value it must read as and whether the reading must be flagged
// as too large.
struct NumberCase {
  const char* name;
  QString text;
  float value;
  bool tooLarge;
};

// Worked values from the table: "25D-1" is 25 times ten to the minus 1, so 2.5; "&H1F" is 1×16+15
// = 31; "&O17" is 1×8+7 = 15. "&O8" reads 0 because 8 is not an octal digit. A value beyond single
// precision reads 0 with tooLarge set, while "1E-60" underflows to 0 without the flag.
TEST(ReadNumber, ReadsTheLeadingNumberLikeTheNumericRule) {
  const std::vector<NumberCase> cases = {
      {"plus sign", "+3", 3, false},
      {"plain digit", "3", 3, false},
      {"trailing zero decimal", "3.0", 3, false},
      {"negative decimal", "-2.5", -2.5f, false},
      {"letter reads zero", "x", 0, false},
      {"empty reads zero", "", 0, false},
      {"blanks anywhere skipped", " - 2 . 5 ", -2.5f, false},
      {"point first", "-.5", -0.5f, false},
      {"second point ends the number", "1.2.3", 1.2f, false},
      {"rest ignored", "3x+1", 3, false},
      {"double sign reads zero", "++3", 0, false},
      {"sign alone reads zero", "-", 0, false},
      {"power of ten E", "1E2", 100, false},
      {"power of ten D with sign", "25D-1", 2.5f, false},
      {"E without digits ignored", "2E", 2, false},
      {"E with sign only ignored", "2E+", 2, false},
      {"hexadecimal", "&H1F", 31, false},
      {"hexadecimal lower case", "&h1f", 31, false},
      {"octal", "&O17", 15, false},
      {"octal stops at 8", "&O8", 0, false},
      {"ampersand alone", "&", 0, false},
      {"full-width digit is not a digit", "３", 0, false},
      {"beyond single precision", "1E39", 0, true},
      {"long hexadecimal beyond single precision", "&H" + QString(40, 'F'), 0, true},
      {"tiny is zero, not an error", "1E-60", 0, false},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    const NumberReading r = readNumber(c.text);
    // EXPECT_FLOAT_EQ allows a few units in the last place, so readings such as 1.2 match the
    // float literal of the case.
    EXPECT_FLOAT_EQ(r.value, c.value);
    EXPECT_EQ(r.tooLarge, c.tooLarge);
  }
}

struct JudgeCase {
  const char* name;
  int box;
  QString answer;
  std::vector<QString> alternatives;
  JudgeRule rule;
  Verdict verdict;
};

// Copies Text, Kind and Exponent of each notation glyph into a fresh box and sets GlyphCount to
// match. The box is placed at 15, -24 before layoutBox, so judge sees the same laid-out state as a
// box on the page.
JudgeOutcome judgeNotation(int box, const QString& answer, const std::vector<QString>& alts,
                           JudgeRule rule) {
  AnswerBox b;
  const GlyphList glyphs = notationGlyphs(answer);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    b.Glyphs[i].Text = glyphs[i].Text;
    b.Glyphs[i].Kind = glyphs[i].Kind;
    b.Glyphs[i].Exponent = glyphs[i].Exponent;
  }
  b.GlyphCount = static_cast<std::int16_t>(glyphs.size());
  b.BoxStartX = 15;
  b.BoxBaseY = -24;
  layoutBox(b);  // the end slot carries the last glyph's entry state, as after any layout
  // Slot 0 of the key stays empty and alternative a goes to slot a+1, so the count passed to judge
  // is the number of filled slots.
  std::array<GlyphList, MaxAlternatives + 1> key{};
  for (std::size_t a = 0; a < alts.size(); ++a) key[a + 1] = notationGlyphs(alts[a]);
  return judge(b, box, key, static_cast<int>(alts.size()), rule);
}

// The numeric rule holds only for boxes 0 to 5: box 6 judges "3" against "+3" as wrong. Within
// those boxes 3.1 against 3 is right and 3.2 is wrong. A fraction or exponent in box 3 stops the
// numeric rule, but only when an alternative exists. An empty alternative never matches, even "0",
// yet judging goes on to the next alternative. Glyph kind, exponent and full-width text all count
// in the exact comparison.
TEST(Judge, VerdictsByRuleAndBox) {
  const auto Exact = JudgeRule::Exact;
  const auto Numeric = JudgeRule::NumberLineNumeric;
  const auto R = Verdict::Right, W = Verdict::Wrong, S = Verdict::Stopped;
  const std::vector<JudgeCase> cases = {
      {"same glyphs", 9, "-13", {"-13"}, Exact, R},
      {"one extra glyph at the end", 9, "-132", {"-13"}, Exact, W},
      {"one glyph missing", 9, "-1", {"-13"}, Exact, W},
      {"second alternative only", 9, "+3", {"3", "+3"}, Exact, R},
      {"3 against +3 exactly", 9, "3", {"+3"}, Exact, W},
      {"3 against +3 exactly in a number-line box", 0, "3", {"+3"}, Exact, W},
      {"3 against +3 numerically in box 0", 0, "3", {"+3"}, Numeric, R},
      {"3 against +3 numerically in box 5", 5, "3", {"+3"}, Numeric, R},
      {"numeric rule only for boxes 0..5", 6, "3", {"+3"}, Numeric, W},
      {"-2.5 against -2.50 in box 0", 0, "-2.5", {"-2.50"}, Numeric, R},
      {"-2.5 against -2.50 in box 6", 6, "-2.5", {"-2.50"}, Numeric, W},
      {"within the tolerance", 1, "3.1", {"3"}, Numeric, R},
      {"outside the tolerance", 1, "3.2", {"3"}, Numeric, W},
      {"fraction in box 3 stops the numeric rule", 3, "\\frac{1}{2}", {"+1"}, Numeric, S},
      {"exponent in box 3 stops the numeric rule", 3, "2^2", {"4"}, Numeric, S},
      {"fraction in box 3 judged exactly at submission", 3, "\\frac{1}{2}", {"+1"}, Exact, W},
      {"no alternative is wrong", 9, "3", {}, Exact, W},
      {"no alternative never stops", 3, "\\frac{1}{2}", {}, Numeric, W},
      {"empty answer against empty alternative", 9, "", {""}, Exact, W},
      {"empty answer numerically against empty alternative", 0, "", {""}, Numeric, W},
      {"empty alternative accepts nothing, not even 0", 0, "0", {""}, Numeric, W},
      {"empty alternative does not hide the next one", 0, "0", {"", "0"}, Numeric, R},
      {"kind counts", 20, "\\frac{2}{3}", {"23"}, Exact, W},
      {"exponent counts", 23, "23×32", {"2^3×3^2"}, Exact, W},
      {"fraction and exponent glyphs", 23, "3^2×2^3", {"2^3×3^2", "3^2×2^3"}, Exact, R},
      {"text compares by width", 9, "３", {"3"}, Exact, W},
  };
  for (const JudgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(judgeNotation(c.box, c.answer, c.alternatives, c.rule).verdict, c.verdict);
  }
}

// "1E39" is beyond single precision, so it reads as 0 and matches the key "0", with valueTooLarge
// set. "1E30" still fits in a float, so the flag stays clear.
TEST(Judge, ValueTooLargeCountsAsZeroAndIsReported) {
  const JudgeOutcome out = judgeNotation(0, "1E39", {"0"}, JudgeRule::NumberLineNumeric);
  EXPECT_EQ(out.verdict, Verdict::Right);
  EXPECT_TRUE(out.valueTooLarge);
  EXPECT_FALSE(judgeNotation(0, "1E30", {"0"}, JudgeRule::NumberLineNumeric).valueTooLarge);
}

class JudgeAnswerTest : public RecordsFixture {};

// The first call stops and shows the error notice. The second call, under the exact rule, returns
// Wrong and adds no message, which leaves the count at one.
TEST_F(JudgeAnswerTest, StopShowsTheErrorNoticeOnce) {
  Records().PageData[3].AlternativeCount = 2;
  Records().AnswerKey[3][1] = notationGlyphs("+1");
  Records().AnswerKey[3][2] = notationGlyphs("1");
  typeAnswer(3, "\\frac{1}{2}");
  EXPECT_EQ(JudgeAnswer(3, JudgeRule::NumberLineNumeric), Verdict::Stopped);
  EXPECT_EQ(m_messages->texts(), QStringList{"エラーです"});
  EXPECT_EQ(JudgeAnswer(3, JudgeRule::Exact), Verdict::Wrong);
  EXPECT_EQ(m_messages->texts().size(), 1);
}

// "9E99" overflows to 0. That does not match -4, so the verdict is Wrong, and the overflow alone
// still brings the error notice.
TEST_F(JudgeAnswerTest, OverflowShowsTheCommonErrorNotice) {
  Records().PageData[0].AlternativeCount = 1;
  Records().AnswerKey[0][1] = notationGlyphs("-4");
  typeAnswer(0, "9E99");
  EXPECT_EQ(JudgeAnswer(0, JudgeRule::NumberLineNumeric), Verdict::Wrong);
  EXPECT_EQ(m_messages->texts(), QStringList{"エラーです"});
}

}  // namespace
}  // namespace mk::test
