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

// A new chart of the problems of worksheet page `page` (the caller owns it).
// Clicking the bar of a problem calls `clicked` with its index.
QChart* makeDifficultyChart(const std::array<ProblemStats, ProblemCount>& stats, int page,
                            const std::function<void(int problem)>& clicked = {});

}  // namespace mk::report
