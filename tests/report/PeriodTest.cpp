// The period a teacher picks: days in the local time zone, both ends
// included; answers outside it do not count, but a first try stays the
// student's first answer ever, and a problem right before the period shows so.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>

#include "report/ClassReader.h"
#include "report/ClassRoster.h"

namespace mk::test {
namespace {

using report::CellState;
using report::Period;

// The tests' clock reads Japan's time, where the lessons are.
class PeriodTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    previous = qgetenv("TZ");
    qputenv("TZ", "Asia/Tokyo");
    ::tzset();
  }
  static void TearDownTestSuite() {
    if (previous.isEmpty())
      qunsetenv("TZ");
    else
      qputenv("TZ", previous);
    ::tzset();
  }
  static QDateTime at(const char* local) {
    return QDateTime::fromString(QString::fromLatin1(local), Qt::ISODate);
  }
  static inline QByteArray previous;
};

TEST_F(PeriodTest, DaysAreLocalAndBothEndsCount) {
  const Period day = Period::day(QDate(2026, 12, 14));
  const Period from = {QDate(2026, 12, 14), std::nullopt};
  const Period upTo = {std::nullopt, QDate(2026, 12, 14)};
  struct Row {
    const char* time;
    bool inDay, inFrom, inUpTo, beforeDay;
  };
  for (const Row& r : {
           Row{"2026-12-13T23:59:59", false, false, true, true},
           Row{"2026-12-14T00:00:00", true, true, true, false},
           Row{"2026-12-14T23:59:59", true, true, true, false},
           Row{"2026-12-15T00:00:00", false, true, false, false},
       }) {
    SCOPED_TRACE(r.time);
    EXPECT_EQ(day.contains(at(r.time)), r.inDay);
    EXPECT_EQ(from.contains(at(r.time)), r.inFrom);
    EXPECT_EQ(upTo.contains(at(r.time)), r.inUpTo);
    EXPECT_EQ(day.isBefore(at(r.time)), r.beforeDay);
  }
  // The same instant written in UTC is the Japanese day it falls on.
  EXPECT_TRUE(day.contains(QDateTime(QDate(2026, 12, 13), QTime(15, 0), QTimeZone::utc())));
  EXPECT_FALSE(day.contains(QDateTime(QDate(2026, 12, 13), QTime(14, 59), QTimeZone::utc())));
  EXPECT_TRUE(Period::all().contains(at("1999-01-01T00:00:00")));
  EXPECT_EQ(Period::week(QDate(2026, 12, 14)).since, QDate(2026, 12, 8));
  EXPECT_EQ(Period::week(QDate(2026, 12, 14)).text(), "2026-12-08〜2026-12-14");
  EXPECT_EQ(day.text(), "2026-12-14");
  EXPECT_EQ(Period::all().text(), "すべて");
}

report::Attempt attempt(int number, bool right, const char* time) {
  report::Attempt a;
  a.number = number;
  a.right = right;
  a.written = QDateTime::fromString(QString::fromLatin1(time), Qt::ISODate);
  return a;
}

TEST_F(PeriodTest, APeriodKeepsItsAttemptsAndTheHistorysNumbering) {
  // Monday: wrong, right. Tuesday: wrong. Wednesday: right.
  report::ProblemResult p;
  p.history = {attempt(1, false, "2026-12-14T10:00:00"), attempt(2, true, "2026-12-14T10:05:00"),
               attempt(3, false, "2026-12-15T10:00:00"), attempt(4, true, "2026-12-16T10:00:00")};
  struct Row {
    const char* name;
    Period period;
    std::size_t attempts;
    int rightAt;
    CellState state;
  };
  const QDate monday(2026, 12, 14);
  for (const Row& r : {
           Row{"everything", Period::all(), 4, 2, CellState::RightLater},
           Row{"Monday", Period::day(monday), 2, 2, CellState::RightLater},
           Row{"Tuesday: wrong again", Period::day(monday.addDays(1)), 1, 0, CellState::Wrong},
           Row{"Wednesday: right at the fourth answer, not at a first try",
               Period::day(monday.addDays(2)), 1, 4, CellState::RightLater},
           Row{"Thursday: nothing written, but right before", Period::day(monday.addDays(3)), 0, 0,
               CellState::RightBefore},
           Row{"the Sunday before: not begun", Period::day(monday.addDays(-1)), 0, 0,
               CellState::NotAnswered},
       }) {
    SCOPED_TRACE(r.name);
    report::applyPeriod(p, r.period);
    EXPECT_EQ(p.attempts.size(), r.attempts);
    EXPECT_EQ(p.rightAt, r.rightAt);
    EXPECT_EQ(p.state, r.state);
    EXPECT_EQ(p.allAnswers().size(), 4u);  // the history itself stays whole
  }
  // Wrong as the last answer before the period: not right before it.
  report::ProblemResult q;
  q.history = {attempt(1, true, "2026-12-14T10:00:00"), attempt(2, false, "2026-12-14T11:00:00")};
  report::applyPeriod(q, Period::day(monday.addDays(1)));
  EXPECT_EQ(q.state, CellState::NotAnswered);
  // Right at the very first answer, inside the period: ◎.
  report::applyPeriod(q, Period::day(monday));
  EXPECT_EQ(q.state, CellState::Wrong);
  q.history.pop_back();
  report::applyPeriod(q, Period::day(monday));
  EXPECT_EQ(q.state, CellState::RightFirst);
}

TEST(ClassRoster, NamesTheClassAndListsWhoNeverBegan) {
  report::ClassReport r;
  for (const char* n : {"1", "2", "10", "99"}) {
    report::StudentResult s;
    s.number = n;
    s.readable = true;
    r.students.push_back(s);
  }
  const Roster roster = rosterFromCsvBytes(
      "番号,氏名\r\n01,青木 一郎\r\n2,井上 二葉\r\n３,上田 三奈\r\n10,江藤 十和\r\n");
  ASSERT_TRUE(roster.readable);
  report::applyRoster(r, roster);
  QStringList rows;
  for (const report::StudentResult& s : r.students)
    rows << s.label() + (s.notStarted ? " 未着手" : "");
  EXPECT_EQ(rows, (QStringList{"1 青木 一郎", "2 井上 二葉", "３ 上田 三奈 未着手", "10 江藤 十和",
                               "99"}));
  EXPECT_EQ(r.students[2].notes, QStringList{report::NotStartedNote});
  EXPECT_FALSE(r.students[2].readable);
}

}  // namespace
}  // namespace mk::test
