#pragma once
// The bar chart of the problems from the hardest (at the top) to the easiest:
// per problem the share of students whose last answer is right and the share
// right at the first answer, in percent of the students read.

#include <QChart>
#include <array>
#include <functional>
#include <vector>

#include "report/ClassStats.h"

namespace mk::report {

// A new chart (the caller owns it). Clicking a bar of problem `box` calls
// `clicked`(box).
QChart* makeDifficultyChart(const std::array<ProblemStats, ProblemCount>& stats,
                            const std::function<void(int box)>& clicked = {});

}  // namespace mk::report
