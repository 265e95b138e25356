#pragma once
// What the class did with each problem: how many got it right, how many at
// the first answer, how many answers it took, and which wrong answers the
// students wrote most often, last and first.

#include <array>
#include <vector>

#include "report/ClassReader.h"

namespace mk::report {

// One answer as written, with how many students wrote it.
struct AnswerTally {
  GlyphList glyphs;
  int students = 0;
};

struct ProblemStats {
  int problem = 0;                      // its index in problems()
  int students = 0;                     // students whose folder could be read
  int answered = 0;                     // of them, those with at least one answer
  int right = 0;                        // whose last answer is right
  int rightFirst = 0;                   // whose first answer ever is right, in the period
  int attempts = 0;                     // answers written by those who answered
  std::vector<AnswerTally> wrongLast;   // most frequent first, ties in the order met
  std::vector<AnswerTally> wrongFirst;  // the same for wrong first answers

  double percentRight() const { return students ? 100.0 * right / students : 0.0; }
  double percentRightFirst() const { return students ? 100.0 * rightFirst / students : 0.0; }
  double meanAttempts() const { return answered ? static_cast<double>(attempts) / answered : 0.0; }
};

inline constexpr int WrongAnswersShown = 5;

// The statistics of every problem over `students`; the wrong-answer lists keep
// the `top` most frequent. Records that could not be read whole are no
// student's answer and are not tallied.
std::array<ProblemStats, ProblemCount> problemStats(const std::vector<StudentResult>& students,
                                                    int top = WrongAnswersShown);

// The problems of `page` (of every page with StudentResult::AllPages) from
// the hardest to the easiest: the lowest share right first, then the lowest
// share right at the first answer, then page order.
std::vector<int> byDifficulty(const std::array<ProblemStats, ProblemCount>& stats,
                              int page = StudentResult::AllPages);

}  // namespace mk::report
