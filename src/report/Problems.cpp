/*
 * Holds the one table of every worksheet problem in report order, along with the lookups that read
 * it. problems() builds a function-local static array on its first call. pageName, problemName,
 * problemExplanation and pageOneBoxPlaces all read through that array. The table lists page 1's
 * boxes 0 to 23, then page 2's, then page 3's, each page in box order. Because of that order,
 * problemIndex(page, box) is the position of the matching entry.
 */
#include "report/Problems.h"

#include "page/LinkArea.h"

namespace mk::report {

namespace {

// Problem `box` of `page` that opens explanation `explanation` (1-based, as
// the documents are numbered).
Problem on(int page, int box, const char* label, const char* text, int explanation) {
  // Turns the 1-based explanation number into the 0-based linkArea. For example, on(1, 9, "(a)",
  // …, 3) stores page 1, box 9 and linkArea 2.
  return {page, box, QString::fromUtf8(label), QString::fromUtf8(text), explanation - 1};
}

}  // namespace

// The static local array is built once and returned by reference, so every caller indexes the same
// table without copying it.
const std::array<Problem, ProblemCount>& problems() {
  // Page 1's areas: the number line (area 0, "F15_1_1") covers Ａ–Ｆ, the
  // heading of [２] its three boxes, then one area per problem from (a) on.
  // On pages 2 and 3 every problem has its own explanation, except the four
  // questions on the weights of [３] of page 3, which share one.
  static const std::array<Problem, ProblemCount> table{{
      on(1, 0, "Ａ", "[１] 数直線上の点 Ａ", 1),
      on(1, 1, "Ｂ", "[１] 数直線上の点 Ｂ", 1),
      on(1, 2, "Ｃ", "[１] 数直線上の点 Ｃ", 1),
      on(1, 3, "Ｄ", "[１] 数直線上の点 Ｄ", 1),
      on(1, 4, "Ｅ", "[１] 数直線上の点 Ｅ", 1),
      on(1, 5, "Ｆ", "[１] 数直線上の点 Ｆ", 1),
      on(1, 6, "[２]-2.5", "[２] -2.5 の絶対値", 2),
      on(1, 7, "[２]+2.5", "[２] +2.5 の絶対値", 2),
      on(1, 8, "[２]2.5", "[２] 2.5 の絶対値", 2),
      on(1, 9, "(a)", "(a) (-5)+(+8)", 3),
      on(1, 10, "(b)", "(b) (-5)-(+8)", 4),
      on(1, 11, "(c)", "(c) (-5)-(-8)", 5),
      on(1, 12, "(d)", "(d) -5-8", 6),
      on(1, 13, "(e)", "(e) (+2)×(-3)", 7),
      on(1, 14, "(f)", "(f) (-2)×(-3)", 8),
      on(1, 15, "(g)", "(g) -2-(-3)×(-1)", 9),
      on(1, 16, "(h)", "(h) {-2-(-3)}÷(-1)", 10),
      on(1, 17, "(i)", "(i) -2-(-3)×(-1)-{-2-(-3)}÷(-1)", 11),
      on(1, 18, "(j)", "(j) -2-{(-3)×(-1)-(-2)}×(-2)-(-3)×2", 12),
      on(1, 19, "(1)", "(1) -3²+(-2)³", 13),
      on(1, 20, "(2)", "(2) (-3/4)÷9/8", 14),
      on(1, 21, "(3)", "(3) (-1/2)³×4", 15),
      on(1, 22, "(4)", "(4) (-6)÷3/4-(-2)²", 16),
      on(1, 23, "(5)", "(5) 72 を素因数分解しなさい。", 17),

      on(2, 0, "[１](a)", "[１](a) (-6)+(-9)", 1),
      on(2, 1, "[１](b)", "[１](b) (+4)-(-11)", 2),
      on(2, 2, "[１](c)", "[１](c) (+8)+(-5)+(-7)+(+6)", 3),
      on(2, 3, "[１](d)", "[１](d) (-12)-(-7)+(+5)-(+9)", 4),
      on(2, 4, "[１](e)", "[１](e) 3-8+6-5", 5),
      on(2, 5, "[１](f)", "[１](f) -7+15-4-9+2", 6),
      on(2, 6, "[１](g)", "[１](g) (-2.4)+(+1.6)", 7),
      on(2, 7, "[１](h)", "[１](h) 1.3-(-2.5)-5.2", 8),
      on(2, 8, "[１](i)", "[１](i) 1/2-5/6", 9),
      on(2, 9, "[１](j)", "[１](j) (-3/4)+(-2/3)", 10),
      on(2, 10, "[１](k)", "[１](k) -2/5+1/2-3/10", 11),
      on(2, 11, "[１](l)", "[１](l) 1/6-(-3/4)-5/3", 12),
      on(2, 12, "[２](a)", "[２](a) (-4)×(+7)", 13),
      on(2, 13, "[２](b)", "[２](b) (-2)×(-3)×(-5)", 14),
      on(2, 14, "[２](c)", "[２](c) (-25)×(+7)×(-4)", 15),
      on(2, 15, "[２](d)", "[２](d) -2⁴", 16),
      on(2, 16, "[２](e)", "[２](e) (-3)³", 17),
      on(2, 17, "[２](f)", "[２](f) (-2/3)²", 18),
      on(2, 18, "[２](g)", "[２](g) (-36)÷(-4)", 19),
      on(2, 19, "[２](h)", "[２](h) -3/5 の逆数", 20),
      on(2, 20, "[２](i)", "[２](i) (-4/9)÷2/3", 21),
      on(2, 21, "[２](j)", "[２](j) (-18)÷(-3)×(-4)", 22),
      on(2, 22, "[２](k)", "[２](k) 5/6×(-9/10)÷(-3/4)", 23),
      on(2, 23, "[２](l)", "[２](l) (-2)³×(-3/4)÷(-3²)", 24),

      on(3, 0, "[１](a)", "[１](a) 7+(-3)×4", 1),
      on(3, 1, "[１](b)", "[１](b) -12÷(-4)-(-6)×2", 2),
      on(3, 2, "[１](c)", "[１](c) (-8+2)×(-3)", 3),
      on(3, 3, "[１](d)", "[１](d) 20-(3-9)÷(-2)", 4),
      on(3, 4, "[１](e)", "[１](e) -4²+(-3)²×2", 5),
      on(3, 5, "[１](f)", "[１](f) (-2)³-(-6)²÷(-4)", 6),
      on(3, 6, "[１](g)", "[１](g) 5-{(-3)²-4}×(-2)", 7),
      on(3, 7, "[１](h)", "[１](h) 2/3-(-1/2)²×4/3", 8),
      on(3, 8, "[２](a)", "[２](a) (1/4-2/3)×12", 9),
      on(3, 9, "[２](b)", "[２](b) 36×(-5/6+7/9)", 10),
      on(3, 10, "[２](c)", "[２](c) (-7)×64+(-7)×36", 11),
      on(3, 11, "[２](d)", "[２](d) 99×(-8)", 12),
      on(3, 12, "[３](a)", "[３](a) Ｄ の体重", 13),
      on(3, 13, "[３](b)", "[３](b) いちばん重い人といちばん軽い人の体重の差", 13),
      on(3, 14, "[３](c)", "[３](c) 基準との差の平均", 13),
      on(3, 15, "[３](d)", "[３](d) 5人の体重の平均", 13),
      on(3, 16, "[４](a)", "[４](a) 90 を素因数分解しなさい。", 14),
      on(3, 17, "[４](b)", "[４](b) 84 を素因数分解しなさい。", 15),
      on(3, 18, "[５](a)", "[５](a) 60 の約数の個数", 16),
      on(3, 19, "[５](b)", "[５](b) 180 にかけて自然数の2乗にする最小の自然数", 17),
      on(3, 20, "[５](c)", "[５](c) 2乗すると 196 になる自然数", 18),
      on(3, 21, "[６](a)", "[６](a) -2/3, -3/4 の大小", 19),
      on(3, 22, "[６](b)", "[６](b) -0.3, -1/4 の大小", 20),
      on(3, 23, "[６](c)", "[６](c) -5/6, -0.8, -7/8 の大小", 21),
  }};
  // Entries sharing an explanation number, such as page 1's Ａ–Ｆ (all 1) or page 3's four weight
  // questions (all 13), open the same document.
  return table;
}

// Adds the page number to the code point of full-width zero, so page 2 gives "Ｐ２". This works only
// for single-digit page numbers.
QString pageName(int page) {
  // Full-width, as the menu 目次 names the pages.
  return QStringLiteral("Ｐ") + QChar(u'０' + page);
}

// An index outside 0..ProblemCount-1 gives an empty string instead of reading past the table. With
// 24 problems per page, index 25 is page 2, box 1, which gives "Ｐ２ [１](b)".
QString problemName(int problem) {
  if (problem < 0 || problem >= ProblemCount) return QString();
  const Problem& p = problems()[problem];
  return pageName(p.page) + QLatin1Char(' ') + p.label;
}

// Starts value-initialised, then gives every problem the PageBoxes entry for its box number. So
// page 2 box 5 and page 3 box 5 both get page 1's box 5 place.
BoxPlaces pageOneBoxPlaces() {
  BoxPlaces places{};
  for (int problem = 0; problem < ProblemCount; ++problem)
    places[problem] = PageBoxes[problems()[problem].box];
  return places;
}

// Range-checked like problemName. For a valid index it passes the entry's page and 0-based link
// area; for example, problem 12 (page 1, "(d)") passes page 1 and area 5.
QString problemExplanation(int problem) {
  if (problem < 0 || problem >= ProblemCount) return QString();
  const Problem& p = problems()[problem];
  return explanationDocument(p.page, p.linkArea);
}

}  // namespace mk::report
