#include "report/Problems.h"

#include "page/LinkArea.h"
#include "records/RecordPaths.h"

namespace mk::report {

const std::array<Problem, ProblemCount>& problems() {
  // Areas: the number line (0) covers Ａ–Ｆ, the heading of [２] (1) its three
  // boxes, then one area per problem from (a) on.
  static const std::array<Problem, ProblemCount> table{{
      {QStringLiteral("Ａ"), QStringLiteral("[１] 数直線上の点 Ａ"), 0},
      {QStringLiteral("Ｂ"), QStringLiteral("[１] 数直線上の点 Ｂ"), 0},
      {QStringLiteral("Ｃ"), QStringLiteral("[１] 数直線上の点 Ｃ"), 0},
      {QStringLiteral("Ｄ"), QStringLiteral("[１] 数直線上の点 Ｄ"), 0},
      {QStringLiteral("Ｅ"), QStringLiteral("[１] 数直線上の点 Ｅ"), 0},
      {QStringLiteral("Ｆ"), QStringLiteral("[１] 数直線上の点 Ｆ"), 0},
      {QStringLiteral("[２]-2.5"), QStringLiteral("[２] -2.5 の絶対値"), 1},
      {QStringLiteral("[２]+2.5"), QStringLiteral("[２] +2.5 の絶対値"), 1},
      {QStringLiteral("[２]2.5"), QStringLiteral("[２] 2.5 の絶対値"), 1},
      {QStringLiteral("(a)"), QStringLiteral("(a) (-5)+(+8)"), 2},
      {QStringLiteral("(b)"), QStringLiteral("(b) (-5)-(+8)"), 3},
      {QStringLiteral("(c)"), QStringLiteral("(c) (-5)-(-8)"), 4},
      {QStringLiteral("(d)"), QStringLiteral("(d) -5-8"), 5},
      {QStringLiteral("(e)"), QStringLiteral("(e) (+2)×(-3)"), 6},
      {QStringLiteral("(f)"), QStringLiteral("(f) (-2)×(-3)"), 7},
      {QStringLiteral("(g)"), QStringLiteral("(g) -2-(-3)×(-1)"), 8},
      {QStringLiteral("(h)"), QStringLiteral("(h) {-2-(-3)}÷(-1)"), 9},
      {QStringLiteral("(i)"), QStringLiteral("(i) -2-(-3)×(-1)-{-2-(-3)}÷(-1)"), 10},
      {QStringLiteral("(j)"), QStringLiteral("(j) -2-{(-3)×(-1)-(-2)}×(-2)-(-3)×2"), 11},
      {QStringLiteral("(1)"), QStringLiteral("(1) -3²+(-2)³"), 12},
      {QStringLiteral("(2)"), QStringLiteral("(2) (-3/4)÷9/8"), 13},
      {QStringLiteral("(3)"), QStringLiteral("(3) (-1/2)³×4"), 14},
      {QStringLiteral("(4)"), QStringLiteral("(4) (-6)÷3/4-(-2)²"), 15},
      {QStringLiteral("(5)"), QStringLiteral("(5) 72 を素因数分解しなさい。"), 16},
  }};
  return table;
}

QString problemExplanation(int box) {
  if (box < 0 || box >= ProblemCount) return QString();
  return explanationDocument(ReportedPage, problems()[box].linkArea);
}

}  // namespace mk::report
