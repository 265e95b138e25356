// The report window offscreen: the table's cells, its filter and sorting, the
// chart's values, the wrong-answer lists with their drawings, and reading on
// the reading threads.

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "answer/BoxSurface.h"
#include "report/AnswerPicture.h"
#include "report/ClassTable.h"
#include "report/ProblemDetail.h"
#include "report/ReportFixture.h"
#include "report/ReportWindow.h"
#include "report/StudentHistory.h"
#include "support/TestSupport.h"
#include "ui/Session.h"

namespace mk::test {
namespace {

using report::FirstProblemColumn;

class WindowTest : public ReportFixture {
 protected:
  Session& session() { return m_session; }
  Session m_session;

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

using AnswerPicture = test::WorksheetTest;
using ReportWindowPlace = test::WorksheetTest;

TEST_F(AnswerPicture, AnswersAreDrawnByTheBoxesOwnDrawing) {
  std::vector<SurfaceOp> ops;
  boxSurface(session(), report::ScratchBox).setOperationLog(&ops);
  const QImage fraction =
      report::answerPicture(session(), notationGlyphs("-\\frac{2}{3}"), PageBoxes[20], 1.0);
  boxSurface(session(), report::ScratchBox).setOperationLog(nullptr);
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
  const QImage longAnswer =
      report::answerPicture(notationGlyphs("-2-(-3)×(-1)-{-2}"), PageBoxes[9], 1.0);
  EXPECT_GT(longAnswer.width(), 81);
  EXPECT_EQ(report::answerPicture(notationGlyphs("\\frac{1}{2}"), PageBoxes[9], 1.0).height(), 57);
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

// The period and the filter narrow everything the window shows: the table's
// cells, the figures and the chart, what a print or an export would hold.
TEST_F(WindowTest, ThePeriodAndTheFilterApplyToEveryFigure) {
  // Student 2's first two answers to (1) were written the day before.
  const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
  for (const char* record : {"d2/kaitou/Yk15_1_19_1.dat", "d2/kaitou/Yk15_1_19_2.dat"}) {
    QFile f(path(record));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(yesterday, QFileDevice::FileModificationTime));
  }
  window->showReport(report::readClass({root()}, shippedKeys()));
  const int p1 = FirstProblemColumn + 19;
  window->setPeriod(report::PeriodChoice::Today);
  EXPECT_EQ(column(p1), (QStringList{"◎", "○3", "×", "×"}));
  EXPECT_EQ(column(report::AnswersColumn), (QStringList{"1", "1", "2", "2"}));
  EXPECT_EQ(window->stats()[19].rightFirst, 1);  // student 2's first try was yesterday
  window->setPeriod(report::PeriodChoice::Dates, report::Period::day(yesterday.date()));
  EXPECT_EQ(column(p1), (QStringList{"－", "×", "－", "－"}));
  EXPECT_EQ(window->stats()[19].answered, 1);
  EXPECT_EQ(window->shownReport().period, report::Period::day(yesterday.date()));

  window->setPeriod(report::PeriodChoice::All);
  window->filterEdit()->setText("1");
  EXPECT_EQ(window->stats()[19].students, 2);  // students 1 and 10
  EXPECT_EQ(window->shownReport().students.size(), 2u);
  EXPECT_TRUE(window->summary()->text().contains("絞り込み中"));
  window->filterEdit()->clear();
  EXPECT_EQ(window->stats()[19].students, 4);
}

TEST_F(WindowTest, ARosterNamesTheRowsAndShowsWhoNeverBegan) {
  writeFile("名簿.csv", "\xEF\xBB\xBF番号,氏名\r\n1,青木 一郎\r\n2,井上 二葉\r\n4,上田 四季\r\n");
  window->useRoster(path("名簿.csv"));
  EXPECT_EQ(column(report::NumberColumn), (QStringList{"1", "2", "3", "4", "10"}));
  EXPECT_EQ(column(report::NameColumn),
            (QStringList{"青木 一郎", "井上 二葉", "", "上田 四季", ""}));
  EXPECT_EQ(cell(3, report::NotesColumn), "未着手");
  EXPECT_TRUE(window->summary()->text().contains("未着手 1人"));
  // A part of a name finds the student.
  window->filterEdit()->setText("井上");
  EXPECT_EQ(column(report::NumberColumn), QStringList{"2"});
}

TEST_F(WindowTest, AStudentsRowOpensTheWholeHistory) {
  report::StudentHistory* h = window->openStudent(1);  // student 2
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->student().number, "2");
  EXPECT_EQ(h->drawnAnswers(), 3);
  EXPECT_TRUE(h->isVisible());
  // The same student again brings the same window forward.
  EXPECT_EQ(window->openStudent(1), h);
  QStringList captions;
  for (const QLabel* l : h->findChildren<QLabel*>())
    if (l->text().contains("回目")) captions << l->text().section("　", 0, 0);
  EXPECT_EQ(captions, (QStringList{"1回目", "2回目", "3回目"}));
  // Escape closes it, wherever the focus is in it.
  QApplication::setActiveWindow(h);
  const QPointer<report::StudentHistory> open(h);  // it is deleted once closed
  QTest::keyClick(h->focusWidget() ? h->focusWidget() : h, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_TRUE(open.isNull() || !open->isVisible());
  // Enter on a row opens it too; closing the report closes the histories.
  window->table()->setFocus();
  window->table()->setCurrentIndex(window->table()->model()->index(0, FirstProblemColumn));
  QTest::keyClick(window->table(), Qt::Key_Return);
  QSignalSpy closed(window.get(), &report::ReportWindow::closed);
  window->close();
  EXPECT_EQ(closed.count(), 1);
  QCoreApplication::processEvents();
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<report::StudentHistory*>(w) && w->isVisible());
}

TEST_F(WindowTest, TheProblemPanelFollowsTheCurrentCell) {
  window->table()->setFocus();
  window->table()->setCurrentIndex(window->table()->model()->index(0, FirstProblemColumn));
  EXPECT_EQ(window->detail()->problem(), 0);
  QTest::keyClick(window->table(), Qt::Key_Right);
  EXPECT_EQ(window->detail()->problem(), 1);
  QTest::keyClick(window->table(), Qt::Key_Tab);
  EXPECT_EQ(window->detail()->problem(), 2);
  QTest::keyClick(window->table(), Qt::Key_End);  // the row's last cell: the notes
  EXPECT_EQ(window->detail()->problem(), 2);
}

TEST_F(WindowTest, ThePageChoiceShowsThatPagesProblemsEverywhere) {
  // Page 2's (a) is (-6)+(-9); student 2 also wrote page 3's [４](a) wrongly.
  writeAnswers("d2", 0, {"-15"}, 2);
  writeAnswers("d3", 0, {"-3", "-15"}, 2);
  writeAnswers("d2", 16, {"9×10"}, 3);
  for (const char* s : {"d2", "d3"}) finishStudent(s);
  window->showReport(report::readClass({root()}, shippedKeys()));
  QComboBox* pages = window->pageBox();
  ASSERT_EQ(pages->count(), 3);
  EXPECT_EQ(pages->itemText(1), "Ｐ２");
  EXPECT_EQ(window->page(), 1);

  pages->setCurrentIndex(1);  // as a click on Ｐ２ chooses it
  EXPECT_EQ(window->page(), 2);
  const QAbstractItemModel* m = window->table()->model();
  EXPECT_EQ(m->headerData(FirstProblemColumn, Qt::Horizontal).toString(), "[１]\n(a)");
  EXPECT_EQ(m->headerData(report::NotesColumn - 1, Qt::Horizontal).toString(), "[２]\n(l)");
  EXPECT_EQ(column(FirstProblemColumn), (QStringList{"－", "◎", "○2", "－"}));
  // The totals are the page's: student 10 has Ａ right on page 1, nothing here.
  EXPECT_EQ(column(report::RightColumn), (QStringList{"0", "1", "1", "0"}));
  EXPECT_EQ(column(report::AnswersColumn), (QStringList{"0", "1", "2", "0"}));
  // The chart and the panel are the page's too.
  QChart* chart = window->chartView()->chart();
  EXPECT_TRUE(chart->title().startsWith("Ｐ２")) << chart->title().toStdString();
  auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Vertical).front());
  ASSERT_NE(axis, nullptr);
  ASSERT_EQ(axis->count(), 24);
  EXPECT_EQ(axis->categories().back(), "[１](b)");  // the hardest: nobody answered, first in order
  EXPECT_EQ(report::problems()[window->detail()->problem()].page, 2);
  window->table()->setCurrentIndex(m->index(1, FirstProblemColumn));
  EXPECT_EQ(window->detail()->problem(), report::problemIndex(2, 0));
  EXPECT_EQ(window->detail()->wrongFirstList()->item(0)->text(), "1人　-3");
  QString opened;
  window->detail()->openExplanation = [&](const QString& document) { opened = document; };
  window->detail()->findChild<QPushButton*>()->click();
  EXPECT_EQ(opened, "F15_2_1.rtf");

  // Choosing a problem of another page shows that page.
  window->selectProblem(report::problemIndex(3, 16));
  EXPECT_EQ(window->page(), 3);
  EXPECT_EQ(pages->currentText(), "Ｐ３");
  EXPECT_EQ(m->headerData(FirstProblemColumn + 16, Qt::Horizontal).toString(), "[４]\n(a)");
  EXPECT_EQ(column(FirstProblemColumn + 16), (QStringList{"－", "×", "－", "－"}));
  EXPECT_EQ(window->detail()->problem(), report::problemIndex(3, 16));

  // A student's history lists every page the student answered on.
  report::StudentHistory* history = window->openStudent(1);
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->drawnAnswers(), 5);  // three on page 1, one each on pages 2 and 3
  QStringList headings;
  for (const QLabel* l : history->findChildren<QLabel*>())
    if (l->text().startsWith("Ｐ")) headings << l->text();
  EXPECT_EQ(headings, (QStringList{"Ｐ１", "Ｐ２", "Ｐ３"}));
  history->close();
}

TEST_F(ReportWindowPlace, OpensWithinTheScreen) {
  report::ReportWindow w(session(), shippedKeys());
  const QRect screen = w.screen()->availableGeometry();
  EXPECT_LE(w.width(), screen.width());
  EXPECT_LE(w.height(), screen.height());
  EXPECT_EQ(report::suggestedExportPath("xlsx", QDate(2026, 12, 14)).section('/', -1),
            "成績表_2026-12-14.xlsx");
}

}  // namespace
}  // namespace mk::test
