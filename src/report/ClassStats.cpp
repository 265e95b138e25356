/*
 * Counts, per problem, over the students whose folder could be read, how many answered, how many
 * were right at the last answer and how many were right at their first answer ever. It also
 * tallies the wrong last and first answers that were read whole. byDifficulty then orders problem
 * indices by the percentages these counts give, so it needs the filled stats.
 */
#include "report/ClassStats.h"

#include <algorithm>
#include <numeric>

namespace mk::report {

namespace {

// Each call adds one student's answer, found by equal glyphs: three students writing the same
// glyphs give one entry with 3.
void tally(std::vector<AnswerTally>& list, const GlyphList& glyphs) {
  for (AnswerTally& t : list)
    if (t.glyphs == glyphs) {
      ++t.students;
      return;
    }
  list.push_back({glyphs, 1});
}

void keepMostFrequent(std::vector<AnswerTally>& list, int top) {
  std::stable_sort(list.begin(), list.end(), [](const AnswerTally& a, const AnswerTally& b) {
    return a.students > b.students;
  });
  // A negative top empties the list rather than resizing it to a huge size.
  if (static_cast<int>(list.size()) > top) list.resize(std::max(top, 0));
}

}  // namespace

std::array<ProblemStats, ProblemCount> problemStats(const std::vector<StudentResult>& students,
                                                    int top) {
  std::array<ProblemStats, ProblemCount> stats{};
  for (int problem = 0; problem < ProblemCount; ++problem) {
    ProblemStats& s = stats[problem];
    s.problem = problem;
    for (const StudentResult& student : students) {
      if (!student.readable) continue;
      ++s.students;
      const ProblemResult& p = student.problems[problem];
      // A readable student with no answer in the period still counts in students, which lowers the
      // percentages, but not in answered.
      if (p.attempts.empty()) continue;
      ++s.answered;
      s.attempts += static_cast<int>(p.attempts.size());
      const Attempt& first = p.attempts.front();
      const Attempt& last = p.attempts.back();
      // A first try is the student's first answer ever: one written before
      // the report's period is no first try of the period.
      const bool firstTry = first.number == 1;
      if (last.right) ++s.right;
      if (firstTry && first.right) ++s.rightFirst;
      if (!last.right && last.complete) tally(s.wrongLast, last.glyphs);
      if (firstTry && !first.right && first.complete) tally(s.wrongFirst, first.glyphs);
    }
    keepMostFrequent(s.wrongLast, top);
    keepMostFrequent(s.wrongFirst, top);
  }
  return stats;
}

std::vector<int> byDifficulty(const std::array<ProblemStats, ProblemCount>& stats, int page) {
  const bool onePage = isWorksheetPage(page);
  std::vector<int> order(onePage ? ProblemsPerPage : ProblemCount);
  std::iota(order.begin(), order.end(), onePage ? firstProblemOf(page) : 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (stats[a].percentRight() != stats[b].percentRight())
      return stats[a].percentRight() < stats[b].percentRight();
    return stats[a].percentRightFirst() < stats[b].percentRightFirst();
  });
  return order;
}

}  // namespace mk::report
