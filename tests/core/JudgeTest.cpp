/*
 * Tests two things: readNumber, which reads the leading number of a text into a single-precision
 * value and flags one too large for it, and judge, which compares an answer box's glyphs against a
 * list of alternatives. judgeNotation turns notation text into a laid-out AnswerBox and a key,
 * then calls judge with the box's byValue flag from PageBoxes. Each table row runs under
 * SCOPED_TRACE, so a failure names its case.
 */
#include <gtest/gtest.h>

#include "answer/Layout.h"
#include "answer/PageBoxes.h"
#include "records/Judge.h"
#include "records/NumberValue.h"
#include "support/GlyphNotation.h"

namespace mk::test {
namespace {

// One row of the readNumber table: the text read, the value expected and whether it must be
// reported as beyond single precision.
struct NumberCase {
  const char* name;
  QString text;
  float value;
  bool tooLarge;
};

TEST(ReadNumber, ReadsTheLeadingNumberLikeTheNumericRule) {
  // Blanks are skipped anywhere, a sign counts once, a second point ends the number, E or D
  // applies only when digits follow it, &H and &O read hexadecimal and octal, an overflow reads 0
  // but is flagged, and an underflow is plain 0.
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
    // EXPECT_FLOAT_EQ allows a few units in the last place, so literals such as 1.2f match
    // whatever float readNumber rounds to.
    EXPECT_FLOAT_EQ(r.value, c.value);
    EXPECT_EQ(r.tooLarge, c.tooLarge);
  }
}

struct JudgeCase {
  const char* name;
  int box;
  QString answer;
  std::vector<QString> alternatives;
  Verdict verdict;
};

// Only Text, Kind and Exponent are copied; BoxStartX 15 and BoxBaseY -24 are what setupBoxGeometry
// gives a 1575 by 855 box in LayoutTest, so layoutBox sees real geometry.
JudgeOutcome judgeNotation(int box, const QString& answer, const std::vector<QString>& alts) {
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
  std::array<GlyphList, MaxAlternatives + 1> key{};
  // Slot 0 of the key stays empty and alternatives fill slots 1 upward; the count passed is
  // alts.size(), so an empty vector passes 0.
  for (std::size_t a = 0; a < alts.size(); ++a) key[a + 1] = notationGlyphs(alts[a]);
  // Page 1's boxes: 0..5 name points of its number line.
  return judge(b, PageBoxes[box].byValue, key, static_cast<int>(alts.size()));
}

TEST(Judge, VerdictsByBox) {
  const auto R = Verdict::Right, W = Verdict::Wrong;
  // Box 9 compares glyphs exactly; number-line boxes compare plain numbers by value, yet sums,
  // trailing letters, bare points, fractions, exponents and full-width digits are no plain numbers
  // and must match exactly. An empty alternative accepts nothing but does not stop later ones.
  const std::vector<JudgeCase> cases = {
      {"same glyphs", 9, "-13", {"-13"}, R},
      {"one extra glyph at the end", 9, "-132", {"-13"}, W},
      {"one glyph missing", 9, "-1", {"-13"}, W},
      {"second alternative only", 9, "+3", {"3", "+3"}, R},
      {"3 against +3 outside the number line", 9, "3", {"+3"}, W},
      {"3.0 against 3 outside the number line", 9, "3.0", {"3"}, W},
      {"3 against +3 on the number line", 0, "3", {"+3"}, R},
      {"-4.0 against -4", 0, "-4.0", {"-4"}, R},
      {"+4 against 4", 5, "+4", {"4"}, R},
      {"leading zero", 5, "04", {"+4"}, R},
      {"trailing zeros", 1, "-2.500", {"-2.5"}, R},
      {"near but not equal", 1, "-2.4", {"-2.5"}, W},
      {"a sum is no plain number", 0, "-4+1", {"-3"}, W},
      {"a sum equal in value is no plain number either", 0, "-5+1", {"-4"}, W},
      {"letters behind the number", 0, "-4x", {"-4"}, W},
      {"other sign", 0, "4", {"-4"}, W},
      {"point without digits in front", 2, "-.5", {"-0.5"}, W},
      {"point without digits behind", 3, "1.", {"+1"}, W},
      {"two points", 1, "-2.5.0", {"-2.5"}, W},
      {"exact alternative that is no plain number", 2, "-.5", {"-0.5", "-.5"}, R},
      {"minus zero equals zero", 4, "-0", {"0"}, R},
      {"fraction in a number-line box", 3, "\\frac{1}{1}", {"+1"}, W},
      {"exponent in a number-line box", 3, "1^2", {"1"}, W},
      {"alternative that is no plain number compares exactly", 0, "4", {"2^2"}, W},
      {"no alternative is wrong", 9, "3", {}, W},
      {"empty answer against empty alternative", 9, "", {""}, W},
      {"empty alternative accepts nothing, not even 0", 0, "0", {""}, W},
      {"empty alternative does not hide the next one", 0, "0", {"", "0"}, R},
      {"kind counts", 20, "\\frac{2}{3}", {"23"}, W},
      {"exponent counts", 23, "23×32", {"2^3×3^2"}, W},
      {"fraction and exponent glyphs", 23, "3^2×2^3", {"2^3×3^2", "3^2×2^3"}, R},
      {"text compares by width", 9, "３", {"3"}, W},
      {"full-width digits are no plain number", 0, "－４", {"-4"}, W},
  };
  for (const JudgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(judgeNotation(c.box, c.answer, c.alternatives).verdict, c.verdict);
  }
}

TEST(Judge, ValueTooLargeCountsAsZeroAndIsReported) {
  // "1" with 40 zeros is about 1e40, beyond the single-precision maximum of about 3.4e38, so it
  // reads as 0 and matches "0"; with 30 zeros (1e30) it still fits.
  const JudgeOutcome big = judgeNotation(0, "1" + QString(40, '0'), {"0"});
  EXPECT_EQ(big.verdict, Verdict::Right);
  EXPECT_TRUE(big.valueTooLarge);
  EXPECT_FALSE(judgeNotation(0, "1" + QString(30, '0'), {"0"}).valueTooLarge);
  EXPECT_FALSE(judgeNotation(9, "1" + QString(40, '0'), {"0"}).valueTooLarge)
      << "only the number-line boxes read values";
}

}  // namespace
}  // namespace mk::test
