// The report window offscreen: the table's cells, its filter and sorting, the
// chart's values, the wrong-answer lists with their drawings, and reading on
// the reading threads.

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>

#include "answer/BoxSurface.h"
#include "report/AnswerPicture.h"
#include "report/ClassTable.h"
#include "report/ProblemDetail.h"
#include "report/ReportFixture.h"
#include "report/ReportWindow.h"
#include "ui/Session.h"

namespace mk::test {
namespace {

using report::FirstProblemColumn;

class WindowTest : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    // (1) is box 19: -17. Student 3 wrote 1 three times over, the others
    // reached -17 after one, three or no further tries.
    writeAnswers("d1", 19, {"-17"});
    writeAnswers("d2", 19, {"1", "-1", "-17"});
    writeAnswers("d3", 19, {"1", "1"});
    writeAnswers("d10", 19, {"1"});
    writeAnswers("d10", 0, {"-4"});
    for (const char* s : {"d1", "d2", "d3", "d10"}) finishStudent(s);
    window = std::make_unique<report::ReportWindow>(session(), shippedKeys());
    window->showReport(report::readClass({root()}, shippedKeys()));
  }

  QString cell(int row, int column) const {
    const QAbstractItemModel* m = window->table()->model();
    return m->data(m->index(row, column)).toString();
  }
  QStringList column(int c) const {
    QStringList out;
    for (int r = 0; r < window->table()->model()->rowCount(); ++r) out << cell(r, c);
    return out;
  }

  std::unique_ptr<report::ReportWindow> window;
};

TEST_F(WindowTest, CellsShowTheirStateBySymbolAndColour) {
  const int p1 = FirstProblemColumn + 19;
  EXPECT_EQ(column(report::NumberColumn), (QStringList{"1", "2", "3", "10"}));
  EXPECT_EQ(column(p1), (QStringList{"◎", "○3", "×", "×"}));
  EXPECT_EQ(column(FirstProblemColumn), (QStringList{"－", "－", "－", "◎"}));
  EXPECT_EQ(column(report::RightColumn), (QStringList{"1", "1", "0", "1"}));
  const QAbstractItemModel* m = window->table()->model();
  // Four states, four colours.
  QSet<QRgb> colours;
  for (const QModelIndex& i :
       {m->index(0, p1), m->index(1, p1), m->index(2, p1), m->index(0, FirstProblemColumn)})
    colours.insert(i.data(Qt::BackgroundRole).value<QColor>().rgb());
  EXPECT_EQ(colours.size(), 4);
}

TEST_F(WindowTest, TheTableSortsByAnyColumnAndFiltersByNumber) {
  window->table()->sortByColumn(FirstProblemColumn + 19, Qt::AscendingOrder);
  EXPECT_EQ(column(report::NumberColumn), (QStringList{"1", "2", "3", "10"}));
  window->table()->sortByColumn(FirstProblemColumn + 19, Qt::DescendingOrder);
  QStringList worst = column(report::NumberColumn).mid(0, 2);
  worst.sort();
  EXPECT_EQ(worst, (QStringList{"10", "3"}));
  window->table()->sortByColumn(report::NumberColumn, Qt::DescendingOrder);
  EXPECT_EQ(column(report::NumberColumn), (QStringList{"10", "3", "2", "1"}));

  struct Row {
    const char* filter;
    QStringList shown;
  };
  window->table()->sortByColumn(report::NumberColumn, Qt::AscendingOrder);
  for (const Row& row : std::vector<Row>{{"1", {"1", "10"}},
                                         {"2-3", {"2", "3"}},
                                         {"3, 10", {"3", "10"}},
                                         {"", {"1", "2", "3", "10"}}}) {
    SCOPED_TRACE(row.filter);
    window->filterEdit()->setText(row.filter);
    EXPECT_EQ(column(report::NumberColumn), row.shown);
  }
}

TEST_F(WindowTest, TheChartListsTheProblemsHardestOnTop) {
  QChart* chart = window->chartView()->chart();
  ASSERT_EQ(chart->series().size(), 1);
  auto* series = qobject_cast<QHorizontalBarSeries*>(chart->series().front());
  ASSERT_NE(series, nullptr);
  ASSERT_EQ(series->barSets().size(), 2);
  const QBarSet* right = series->barSets()[0];
  const QBarSet* first = series->barSets()[1];
  ASSERT_EQ(right->count(), 24);
  auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Vertical).front());
  ASSERT_NE(axis, nullptr);
  // Bars go from the bottom up, so the easiest is the first category: (1)
  // with half the class right, then Ａ with one student of four; the problems
  // nobody answered follow in page order, Ｂ on top.
  EXPECT_EQ(axis->categories()[0], "(1)");
  EXPECT_DOUBLE_EQ(right->at(0), 50.0);
  EXPECT_DOUBLE_EQ(first->at(0), 25.0);
  EXPECT_EQ(axis->categories()[1], "Ａ");
  EXPECT_DOUBLE_EQ(right->at(1), 25.0);
  EXPECT_EQ(axis->categories()[23], "Ｂ");
  EXPECT_DOUBLE_EQ(right->at(23), 0.0);
}

TEST_F(WindowTest, AProblemShowsItsWrongAnswersDrawnWithTheirCounts) {
  window->selectProblem(19);
  report::ProblemDetail* d = window->detail();
  ASSERT_EQ(d->wrongLastList()->count(), 1);
  EXPECT_EQ(d->wrongLastList()->item(0)->text(), "2人　1");
  ASSERT_EQ(d->wrongFirstList()->count(), 1);
  EXPECT_EQ(d->wrongFirstList()->item(0)->text(), "3人　1");
  EXPECT_FALSE(d->wrongLastList()->item(0)->icon().isNull());
  EXPECT_FALSE(d->accepted()->pixmap().isNull());

  QString opened;
  d->openExplanation = [&](const QString& document) { opened = document; };
  d->findChild<QPushButton*>()->click();
  EXPECT_EQ(opened, "F15_1_13.rtf");  // link area 12 over the picture of (1)

  // A click on the header of a problem shows that problem.
  window->selectProblem(0);
  EXPECT_EQ(d->problem(), 0);
  EXPECT_EQ(d->wrongLastList()->item(0)->text(), "なし");
}

TEST(AnswerPicture, AnswersAreDrawnByTheBoxesOwnDrawing) {
  std::vector<SurfaceOp> ops;
  boxSurface(report::ScratchBox).setOperationLog(&ops);
  const QImage fraction = report::answerPicture(notationGlyphs("-\\frac{2}{3}"), 20, 1.0);
  boxSurface(report::ScratchBox).setOperationLog(nullptr);
  // "-" on the line, then the denominator and numerator each with its bar piece.
  QStringList texts;
  int bars = 0;
  for (const SurfaceOp& op : ops) {
    if (op.type == SurfaceOp::Type::Text) texts << op.text;
    if (op.type == SurfaceOp::Type::Line) ++bars;
  }
  EXPECT_EQ(texts, (QStringList{"-", "3", "2"}));
  EXPECT_EQ(bars, 4);
  EXPECT_EQ(fraction.size(), QSize(105, 57));  // box (2): 1575 × 855 twips at 15 twips a pixel

  // A long answer widens the picture instead of losing its end; a fraction in
  // a low box gets the height a fraction needs.
  const QImage longAnswer = report::answerPicture(notationGlyphs("-2-(-3)×(-1)-{-2}"), 9, 1.0);
  EXPECT_GT(longAnswer.width(), 81);
  EXPECT_EQ(report::answerPicture(notationGlyphs("\\frac{1}{2}"), 9, 1.0).height(), 57);
}

TEST_F(WindowTest, ReadingRunsOffTheWindowsThreadAndReportsProgress) {
  report::ReportWindow w(session(), shippedKeys());
  QSignalSpy finished(&w, &report::ReportWindow::readingFinished);
  QSignalSpy progress(&w, &report::ReportWindow::readingProgress);
  w.startReading({root()});
  EXPECT_TRUE(w.isReading());
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_FALSE(w.isReading());
  EXPECT_EQ(w.report().students.size(), 4u);
  EXPECT_EQ(w.table()->model()->rowCount(), 4);
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress.last().at(0).toInt(), 4);
}

}  // namespace
}  // namespace mk::test
