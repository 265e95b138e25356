/*
 * Builds a horizontal bar chart of one page's problems, with two bars each: the share right and
 * the share right at the first answer. The problems are ordered by byDifficulty, the hardest on
 * top. A click on a bar hands its problem index to the caller. The bar sets, series and axes pass
 * to the chart through append, addSeries and addAxis; the returned chart belongs to the caller.
 */
#include "report/DifficultyChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QHorizontalBarSeries>
#include <QValueAxis>
#include <algorithm>

namespace mk::report {

QChart* makeDifficultyChart(const std::array<ProblemStats, ProblemCount>& stats, int page,
                            const std::function<void(int problem)>& clicked) {
  // Horizontal bars list their categories from the bottom up, so the easiest
  // goes in first and the hardest ends on top.
  std::vector<int> order = byDifficulty(stats, page);
  std::reverse(order.begin(), order.end());
  auto* right = new QBarSet(QStringLiteral("正答率 (%)"));
  auto* first = new QBarSet(QStringLiteral("1回目で正解 (%)"));
  right->setColor(QColor(0x3a, 0x8f, 0x3a));
  first->setColor(QColor(0xa8, 0xd8, 0x8c));
  QStringList categories;
  for (int problem : order) {
    *right << stats[problem].percentRight();
    *first << stats[problem].percentRightFirst();
    categories << problems()[problem].label;
  }
  auto* series = new QHorizontalBarSeries;
  series->append(right);
  series->append(first);
  series->setBarWidth(0.8);
  if (clicked)
    QObject::connect(series, &QHorizontalBarSeries::clicked, series,
                     [order, clicked](int index, QBarSet*) {
                       if (index >= 0 && index < static_cast<int>(order.size()))
                         clicked(order[index]);
                     });

  auto* chart = new QChart;
  chart->setTitle(pageName(page) + QStringLiteral(" 問題別の正答率（上ほど難しい）"));
  chart->addSeries(series);
  auto* problemsAxis = new QBarCategoryAxis;
  problemsAxis->append(categories);
  // 24 rows of labels: a small font, never cut to "…".
  QFont small = problemsAxis->labelsFont();
  small.setPointSizeF(8);
  problemsAxis->setLabelsFont(small);
  problemsAxis->setTruncateLabels(false);
  auto* percentAxis = new QValueAxis;
  // A fixed range of 0–100 with six ticks puts a label every 20 percent.
  percentAxis->setRange(0, 100);
  percentAxis->setTickCount(6);
  percentAxis->setLabelFormat(QStringLiteral("%d"));
  chart->addAxis(problemsAxis, Qt::AlignLeft);
  chart->addAxis(percentAxis, Qt::AlignBottom);
  series->attachAxis(problemsAxis);
  series->attachAxis(percentAxis);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setAnimationOptions(QChart::NoAnimation);
  return chart;
}

}  // namespace mk::report
