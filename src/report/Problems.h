#pragma once
// The 24 problems of the worksheet page as the class report names them: the
// page's own labels (Ａ–Ｆ of the number line, the three absolute values of
// [２], (a)–(j), (1)–(5)), a line of the problem for the teacher, and the
// explanation its link area on the page opens.

#include <QString>
#include <array>

#include "answer/AnswerModel.h"

namespace mk::report {

inline constexpr int ProblemCount = PageLastBox + 1;  // one problem per answer box
// The worksheet page the class report reads.
inline constexpr int ReportedPage = 1;

struct Problem {
  QString label;  // as on the page: "Ａ", "[２]-2.5", "(a)", "(1)"
  QString text;   // the problem in one line
  int linkArea;   // the page's link area over the problem (0..16)
};

const std::array<Problem, ProblemCount>& problems();

// The explanation document of problem `box` ("F15_1_<area + 1>.rtf").
QString problemExplanation(int box);

}  // namespace mk::report
