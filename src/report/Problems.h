#pragma once
// The problems of the worksheet pages as the class report names them: the
// page a problem stands on, its label there (Ａ–Ｆ of page 1's number line,
// "[２](c)" on pages 2 and 3), a line of the problem for the teacher, and
// the explanation its link area on the page opens.
//
// The report holds every page at once; a problem is known by its index in
// the report, page by page: page 1's 24 boxes first, then page 2's, then
// page 3's.

#include <QString>
#include <array>

#include "answer/AnswerModel.h"
#include "answer/PageBoxes.h"
#include "records/RecordPaths.h"

namespace mk::report {

inline constexpr int ProblemsPerPage = PageLastBox + 1;  // one problem per answer box
inline constexpr int ProblemCount = PageCount * ProblemsPerPage;

struct Problem {
  int page;       // 1..PageCount
  int box;        // the answer box on the page
  QString label;  // as on the page: "Ａ", "[２]-2.5", "(a)", "[１](a)"
  QString text;   // the problem in one line
  int linkArea;   // the explanation over the problem: "F15_<page>_<linkArea + 1>.rtf"
};

const std::array<Problem, ProblemCount>& problems();

// The index of box `box` of page `page` among all problems.
constexpr int problemIndex(int page, int box) { return (page - 1) * ProblemsPerPage + box; }
// The index of the first problem of `page`.
constexpr int firstProblemOf(int page) { return problemIndex(page, 0); }

// The page as the menu names it: "Ｐ２".
QString pageName(int page);
// The problem named where its page is not otherwise shown: "Ｐ２ [１](a)".
QString problemName(int problem);

// The explanation document of a problem ("F15_<page>_<area + 1>.rtf").
QString problemExplanation(int problem);

// The answer box of every problem, as its page places it (twips).
using BoxPlaces = std::array<PageBox, ProblemCount>;
// Page 1's boxes, which the program knows without a description, for every
// page: what a report draws in when a page's description cannot be read.
BoxPlaces pageOneBoxPlaces();

}  // namespace mk::report
