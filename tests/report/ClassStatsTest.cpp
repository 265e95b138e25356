// What the class did with each problem, and the answers as text.

#include "report/AnswerText.h"
#include "report/ClassStats.h"
#include "report/ReportFixture.h"

namespace mk::test {
namespace {

using report::ProblemStats;

// A student from the answers of problem 19 ((1), right answer -17) alone.
report::StudentResult student(const std::vector<QString>& answers, bool complete = true) {
  report::StudentResult s;
  s.readable = true;
  report::ProblemResult& p = s.problems[19];
  for (const QString& a : answers) {
    report::Attempt attempt;
    attempt.glyphs = notationGlyphs(a);
    attempt.complete = complete;
    attempt.right = report::judgeAnswer(attempt.glyphs, 19, shippedKeys());
    attempt.number = static_cast<int>(p.attempts.size()) + 1;
    if (attempt.right && p.rightAt == 0) p.rightAt = static_cast<int>(p.attempts.size()) + 1;
    p.attempts.push_back(attempt);
  }
  return s;
}

TEST(ClassStats, SharesAndMeansCountEveryStudentRead) {
  std::vector<report::StudentResult> cls = {
      student({"-17"}),             // right at once
      student({"1", "-1", "-17"}),  // right at the third
      student({"1", "1"}),          // never right
      student({}),                  // not answered
  };
  report::StudentResult unreadable;
  cls.push_back(unreadable);  // a folder that could not be read counts nowhere
  const ProblemStats s = report::problemStats(cls)[19];
  EXPECT_EQ(s.students, 4);
  EXPECT_EQ(s.answered, 3);
  EXPECT_EQ(s.right, 2);
  EXPECT_EQ(s.rightFirst, 1);
  EXPECT_DOUBLE_EQ(s.percentRight(), 50.0);
  EXPECT_DOUBLE_EQ(s.percentRightFirst(), 25.0);
  EXPECT_DOUBLE_EQ(s.meanAttempts(), 2.0);
}

TEST(ClassStats, WrongAnswersAreTalliedByStudentMostFrequentFirst) {
  std::vector<report::StudentResult> cls;
  for (int i = 0; i < 4; ++i) cls.push_back(student({"1", "-17"}));  // first 1, then right
  for (int i = 0; i < 3; ++i) cls.push_back(student({"-1"}));
  for (int i = 0; i < 2; ++i) cls.push_back(student({"17", "1"}));
  for (const char* once : {"-13", "13", "5", "-5", "-9"}) cls.push_back(student({once}));
  cls.push_back(student({"-8"}, false));  // a half-written record is nobody's answer
  const ProblemStats s = report::problemStats(cls)[19];
  ASSERT_EQ(s.wrongLast.size(), 5u);
  EXPECT_EQ(s.wrongLast[0].glyphs, notationGlyphs("-1"));
  EXPECT_EQ(s.wrongLast[0].students, 3);
  EXPECT_EQ(s.wrongLast[1].glyphs, notationGlyphs("1"));
  EXPECT_EQ(s.wrongLast[1].students, 2);
  // Ties keep the order the students were read in; the sixth and later drop.
  EXPECT_EQ(s.wrongLast[2].glyphs, notationGlyphs("-13"));
  EXPECT_EQ(s.wrongLast[4].glyphs, notationGlyphs("5"));
  ASSERT_GE(s.wrongFirst.size(), 2u);
  EXPECT_EQ(s.wrongFirst[0].glyphs, notationGlyphs("1"));
  EXPECT_EQ(s.wrongFirst[0].students, 4);
  EXPECT_EQ(s.wrongFirst[1].glyphs, notationGlyphs("-1"));
  EXPECT_EQ(s.wrongFirst[1].students, 3);
}

TEST(ClassStats, DifficultyPutsTheLowestShareRightFirst) {
  std::vector<report::StudentResult> cls(4);
  for (report::StudentResult& s : cls) s.readable = true;
  auto answer = [&](int who, int box, bool right, int attempts) {
    report::ProblemResult& p = cls[who].problems[box];
    for (int i = 1; i <= attempts; ++i) p.attempts.push_back({{}, true, right && i == attempts, i});
  };
  for (int who = 0; who < 4; ++who)
    for (int box = 0; box < report::ProblemCount; ++box) answer(who, box, true, 1);
  cls[0].problems[5].attempts.back().right = false;   // Ｆ: 3 of 4
  cls[0].problems[19].attempts.back().right = false;  // (1): 2 of 4
  cls[1].problems[19].attempts.back().right = false;
  cls[2].problems[7].attempts.clear();  // [２]+2.5: 3 of 4, one a second try
  answer(2, 7, true, 2);
  cls[3].problems[7].attempts.back().right = false;
  const std::vector<int> order = report::byDifficulty(report::problemStats(cls));
  EXPECT_EQ(order[0], 19);
  EXPECT_EQ(order[1], 7);  // as many right as Ｆ, fewer at the first answer
  EXPECT_EQ(order[2], 5);
  EXPECT_EQ(order[3], 0);
}

TEST(AnswerText, AnswersReadAsOneLine) {
  struct Row {
    const char* notation;
    const char* text;
  };
  const std::vector<Row> rows = {
      {"-17", "-17"},
      {"-\\frac{2}{3}", "-2/3"},
      {"\\frac{-2}{3}", "(-2)/3"},
      {"\\frac{12}{35}", "12/35"},
      {"\\frac{1}{2}\\frac{3}{4}", "1/2 3/4"},
      {"2^3×3^2", "2^3×3^2"},
      {"72=2^3×3^2", "72=2^3×3^2"},
      {"10^{12}", "10^(12)"},
      {"\\frac{3^2}{4}", "(3^2)/4"},
      {"1|5", "1,5"},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.notation);
    EXPECT_EQ(report::answerText(notationGlyphs(QString::fromUtf8(row.notation))),
              QString::fromUtf8(row.text));
  }
}

}  // namespace
}  // namespace mk::test
