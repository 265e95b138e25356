// Reading a class: every student's records judged again, the count settled as
// the program settles it, and whatever is missing, damaged or under way noted
// on the student it concerns, without a byte of the folders changed.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <atomic>

#include "records/WorkArea.h"
#include "report/ClassReader.h"
#include "report/ReportFixture.h"
#include "support/TestSupport.h"

namespace mk::test {
namespace {

using report::CellState;

class ClassReaderTest : public ReportFixture {
 protected:
  report::StudentResult read(const QString& student, const QString& workArea = {}) {
    return report::readStudent({student, path(student), workArea}, shippedKeys());
  }
};

TEST(ShippedKeys, EveryProblemHasItsAcceptedAnswers) {
  const report::AnswerKeys& keys = shippedKeys();
  EXPECT_TRUE(keys.problemsFound.isEmpty()) << keys.problemsFound.join("\n").toStdString();
  for (int problem = 0; problem < report::ProblemCount; ++problem)
    EXPECT_GT(keys.alternativeCount[problem], 0) << report::problemName(problem).toStdString();
  EXPECT_EQ(keys.alternativeCount[23], 4);
  EXPECT_EQ(keys.alternatives[19][1], notationGlyphs("-17"));
  // Pages 2 and 3 by their own keys: (-6)+(-9) and 90 = 2×3²×5.
  EXPECT_EQ(keys.alternatives[report::problemIndex(2, 0)][1], notationGlyphs("-15"));
  EXPECT_EQ(keys.alternatives[report::problemIndex(3, 16)][1], notationGlyphs("2×3^2×5"));
  // Their answers are drawn in their own pages' boxes: page 2's (i) takes
  // fractions, its (a) does not.
  EXPECT_EQ(keys.places[report::problemIndex(2, 8)].height, 855);
  EXPECT_EQ(keys.places[report::problemIndex(2, 0)].height, 555);
  EXPECT_EQ(keys.places[report::problemIndex(2, 0)].left, 2700);
}

// The report's line of every problem of pages 2 and 3 opens the explanation
// the page's content gives that box.
TEST(ReportedProblems, OpenTheExplanationsThePagesGiveThem) {
  for (int page = 2; page <= PageCount; ++page) {
    QFile file(sourcePath(QStringLiteral("content/page%1.json").arg(page)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray boxes = QJsonDocument::fromJson(file.readAll()).object()["boxes"].toArray();
    ASSERT_EQ(boxes.size(), report::ProblemsPerPage);
    for (const QJsonValue& b : boxes) {
      const int box = b.toObject()["box"].toInt();
      const int problem = report::problemIndex(page, box);
      SCOPED_TRACE(report::problemName(problem).toStdString());
      EXPECT_EQ(report::problems()[problem].page, page);
      EXPECT_EQ(report::problems()[problem].box, box);
      EXPECT_EQ(report::problemExplanation(problem),
                QStringLiteral("F15_%1_%2.rtf").arg(page).arg(b.toObject()["explanation"].toInt()));
    }
  }
  // Labels are unique on a page: the chart and the table name problems by them.
  for (int page = 1; page <= PageCount; ++page) {
    QSet<QString> labels;
    for (int box = 0; box < report::ProblemsPerPage; ++box)
      labels.insert(report::problems()[report::problemIndex(page, box)].label);
    EXPECT_EQ(labels.size(), report::ProblemsPerPage) << page;
  }
}

TEST_F(ClassReaderTest, EveryPageIsReadWithItsOwnKeysCountsAndPageData) {
  writeAnswers("d1", 19, {"-17"});
  // Page 2's (a) is (-6)+(-9): page 1's answer for box 0 (-4) is wrong there.
  writeAnswers("d1", 0, {"-4", "-15"}, 2);
  // Page 2's (b): the count file says 1 of the two records.
  writeAnswers("d1", 1, {"15", "-15"}, 2);
  // Page 3's [３](a): 50 kg − 4 kg.
  writeAnswers("d1", 12, {"46"}, 3);
  writeCounts("d1", {{report::problemIndex(2, 1), 1}});
  writePageData("d1");
  QFile::remove(path("d1/data/DK15_3.dat"));
  QFile::remove(path("d1/kaitou/Yk15_2_0_1.dat"));
  // No worksheet page 4: such a record is nobody's answer.
  writeRecord("d1/kaitou/Yk15_4_0_1.dat", "1");

  const report::StudentResult s = read("d1");
  const auto& p = s.problems;
  EXPECT_EQ(p[19].state, CellState::RightFirst);
  const int a2 = report::problemIndex(2, 0), b2 = report::problemIndex(2, 1);
  ASSERT_EQ(p[a2].attempts.size(), 1u);  // record 1 is gone
  EXPECT_EQ(p[a2].attempts.front().number, 2);
  EXPECT_EQ(p[a2].state, CellState::RightLater);
  ASSERT_EQ(p[b2].attempts.size(), 1u);
  EXPECT_EQ(p[b2].state, CellState::RightFirst);
  EXPECT_EQ(p[report::problemIndex(3, 12)].state, CellState::RightFirst);
  EXPECT_EQ(p[0].state, CellState::NotAnswered);
  EXPECT_EQ(s.rightCount(1), 1);
  EXPECT_EQ(s.rightCount(2), 2);
  EXPECT_EQ(s.rightFirstCount(2), 1);
  EXPECT_EQ(s.rightCount(3), 1);
  EXPECT_EQ(s.rightCount(), 4);
  EXPECT_EQ(s.attemptCount(), 4);
  // Notes name the page: the missing record of page 2 and page 3's page
  // data; page 2's page data is there.
  EXPECT_EQ(s.notes,
            (QStringList{"data/DK15_3.dat がありません", "記録がありません: Ｐ２ [１](a) 1回目"}));

  // A student who only ever worked on page 1 needs no page data of the others.
  writeAnswers("d2", 9, {"3"});
  finishStudent("d2");
  EXPECT_TRUE(read("d2").notes.isEmpty()) << read("d2").notes.join("\n").toStdString();
}

// One box per row; box 19 is (1) -3²+(-2)³ = -17, box 3 is Ｄ = +1, which the
// number-line rule also takes as "1".
TEST_F(ClassReaderTest, EachBoxIsJudgedOverItsWholeHistory) {
  struct Row {
    const char* name;
    int box;
    std::vector<QString> answers;
    CellState state;
    int rightAt;
  };
  const std::vector<Row> rows = {
      {"right at the first answer", 19, {"-17"}, CellState::RightFirst, 1},
      {"right after three answers",
       20,
       {"\\frac{3}{2}", "-\\frac{3}{2}", "-\\frac{2}{3}"},
       CellState::RightLater,
       3},
      {"never right", 21, {"\\frac{1}{8}", "-\\frac{1}{8}"}, CellState::Wrong, 0},
      {"right once, then wrong again", 9, {"3", "-3"}, CellState::Wrong, 1},
      {"a plain number in a number-line box", 3, {"1"}, CellState::RightFirst, 1},
      {"an alternative accepted answer", 23, {"3^2×2^3"}, CellState::RightFirst, 1},
      {"an empty answer", 10, {""}, CellState::Wrong, 0},
  };
  for (const Row& row : rows) writeAnswers("d7", row.box, row.answers);
  finishStudent("d7");
  const report::StudentResult s = read("d7");
  ASSERT_TRUE(s.readable);
  EXPECT_TRUE(s.notes.isEmpty()) << s.notes.join("\n").toStdString();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const report::ProblemResult& p = s.problems[row.box];
    EXPECT_EQ(p.state, row.state);
    EXPECT_EQ(p.rightAt, row.rightAt);
    ASSERT_EQ(p.attempts.size(), row.answers.size());
    EXPECT_EQ(p.attempts.back().glyphs, notationGlyphs(row.answers.back()));
  }
  EXPECT_EQ(s.problems[0].state, CellState::NotAnswered);
  EXPECT_EQ(s.rightCount(), 4);
  EXPECT_EQ(s.rightFirstCount(), 3);
  EXPECT_EQ(s.attemptCount(), 11);
}

TEST_F(ClassReaderTest, CountsAreSettledAsTheProgramSettlesThem) {
  // (a): the count file says 1 though three records are there — records past
  // the count are from before the page was started over, and stay unread.
  writeAnswers("d1", 9, {"-3", "13", "3"});
  // (b): the count names record 4, which is not there: rebuilt from the records.
  writeAnswers("d1", 10, {"-3", "-13"});
  // (c): a count of 0 beside records: the page was started over.
  writeAnswers("d1", 11, {"3"});
  writeCounts("d1", {{9, 1}, {10, 4}, {11, 0}});
  writePageData("d1");
  const report::StudentResult s = read("d1");
  EXPECT_EQ(s.problems[9].attempts.size(), 1u);
  EXPECT_EQ(s.problems[9].state, CellState::Wrong);
  EXPECT_EQ(s.problems[10].attempts.size(), 2u);
  EXPECT_EQ(s.problems[10].state, CellState::RightLater);
  EXPECT_EQ(s.problems[11].state, CellState::NotAnswered);
  EXPECT_EQ(s.notes, QStringList{"回数ファイルと記録が合いません: Ｐ１ (b) 4→2"});
}

TEST_F(ClassReaderTest, DamageIsNotedAndNeverStopsTheReading) {
  struct Row {
    const char* name;
    std::function<void(ReportFixture&)> damage;
    QStringList notes;
  };
  const std::vector<Row> rows = {
      {"a record cut in its middle",
       [](ReportFixture& f) { f.writeFile("d2/kaitou/Yk15_1_19_2.dat", "-             ,       "); },
       {"壊れた記録: Ｐ１ (1) 2回目"}},
      {"the count file garbled",
       [](ReportFixture& f) { f.writeFile("d2/kaitou/YKNo_15.dat", " 1  0  x\r\n"); },
       {"回数ファイルが壊れています（記録から数えました）"}},
      {"the count file missing",
       [](ReportFixture& f) { QFile::remove(f.path("d2/kaitou/YKNo_15.dat")); },
       {"回数ファイルがありません（記録から数えました）"}},
      {"a record missing below the count",
       [](ReportFixture& f) { QFile::remove(f.path("d2/kaitou/Yk15_1_19_1.dat")); },
       {"記録がありません: Ｐ１ (1) 1回目"}},
      {"the saved page data missing",
       [](ReportFixture& f) { QFile::remove(f.path("d2/data/DK15_1.dat")); },
       {"data/DK15_1.dat がありません"}},
      {"the saved page data cut short",
       [](ReportFixture& f) {
         f.writeFile("d2/data/DK15_1.dat", "Q01, 0 , 0 , 0 , 1 ,True,True,False\r\n");
       },
       {"data/DK15_1.dat が壊れています"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QDir(path("d2")).removeRecursively();
    m_written.clear();
    writeAnswers("d2", 19, {"1", "-17"});
    writeAnswers("d2", 0, {"-4"});
    finishStudent("d2");
    row.damage(*this);
    const report::StudentResult s = read("d2");
    EXPECT_TRUE(s.readable);
    EXPECT_EQ(s.notes, row.notes);
    EXPECT_EQ(s.problems[0].state, CellState::RightFirst);
  }
}

TEST_F(ClassReaderTest, ADamagedRecordCountsAsFarAsItWasRead) {
  writeAnswers("d3", 19, {"-17"});
  finishStudent("d3");
  // "-17" then a line the program never writes: the page restores "-17".
  QFile f(path("d3/kaitou/Yk15_1_19_1.dat"));
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("garbage\r\n");
  f.close();
  const report::StudentResult s = read("d3");
  EXPECT_EQ(s.problems[19].state, CellState::RightFirst);
  EXPECT_FALSE(s.problems[19].attempts[0].complete);
}

TEST_F(ClassReaderTest, AFolderThatIsGoneIsAStatusLine) {
  const report::StudentResult s = read("d404");
  EXPECT_FALSE(s.readable);
  EXPECT_EQ(s.notes, QStringList{"フォルダーがありません"});
}

// A run under way keeps its answers in the work area beside the student
// folders until its exit carries them over; the report shows them already.
TEST_F(ClassReaderTest, AStudentStillWorkingIsReadFromTheWorkAreaToo) {
  writeAnswers("d5", 19, {"1"});
  finishStudent("d5");
  // The work area is the class folder's own "kaitou"; the run wrote answer 2.
  writeRecord("kaitou/Yk15_1_19_2.dat", "-17");
  m_written["."][19] = 2;
  writeCounts(".");
  ASSERT_TRUE(writeWorkMarker(root(), {"5", false}));

  QStringList notes;
  const std::vector<report::StudentSource> found = report::findStudents({root()}, &notes);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].workArea, QDir::cleanPath(root()));
  const report::StudentResult s = report::readStudent(found[0], shippedKeys());
  EXPECT_TRUE(s.working);
  EXPECT_EQ(s.problems[19].state, CellState::RightLater);
  EXPECT_EQ(s.problems[19].attempts.size(), 2u);
  // The run's own count file is read: nothing else to note.
  EXPECT_EQ(s.notes, QStringList{"解答中"});

  // Its counts are the newer ones: a count of 1 there leaves answer 2 unread.
  m_written["."][19] = 1;
  writeCounts(".");
  EXPECT_EQ(report::readStudent(found[0], shippedKeys()).problems[19].attempts.size(), 1u);
}

TEST_F(ClassReaderTest, AnswersKeptAsideForAStudentAreNoted) {
  writeAnswers("d6", 0, {"-4"});
  finishStudent("d6");
  writeAnswers("d8", 0, {"-4"});
  finishStudent("d8");
  // Kept where the program keeps a student's leftovers.
  writeRecord(QDir(root()).relativeFilePath(keptFolder(root(), "6")) + "/1/kaitou/Yk15_1_1_1.dat",
              "-2.5");
  const report::ClassReport r = report::readClass({root()}, shippedKeys());
  ASSERT_EQ(r.students.size(), 2u);
  EXPECT_EQ(r.students[0].notes,
            QStringList{"まだ届いていない解答があります（次に始めたときに届きます）"});
  EXPECT_TRUE(r.students[1].notes.isEmpty());
}

TEST_F(ClassReaderTest, FoldersAreFoundWhereverTheTeacherPoints) {
  for (const char* s : {"d10", "d2", "D1", "data", "kaitou", "KVOTemp"}) QDir().mkpath(path(s));
  QDir().mkpath(path("usb/d99/kaitou"));
  QDir().mkpath(path("loose/kaitou"));
  QStringList notes;
  const std::vector<report::StudentSource> found = report::findStudents(
      {root(), path("usb/d99"), path("loose"), path("gone"), path("d2/..") + "/kaitou"}, &notes);
  QStringList numbers;
  for (const auto& s : found) numbers << s.number;
  // Natural order of numbers; "data" and the work area are no students.
  EXPECT_EQ(numbers, (QStringList{"1", "2", "10", "99", "loose"}));
  EXPECT_EQ(notes, (QStringList{"フォルダーを読めません: " + path("gone"),
                                "生徒のフォルダーがありません: " + path("d2/..") + "/kaitou"}));
}

TEST_F(ClassReaderTest, ReadingChangesNothingInTheFolders) {
  for (int n = 1; n <= 6; ++n) {
    const QString student = QStringLiteral("d%1").arg(n);
    writeAnswers(student, 19, {"1", "-17"});
    writeAnswers(student, 23, {"72"});
    finishStudent(student);
  }
  writeFile("d3/kaitou/Yk15_1_23_1.dat", "7");  // half-written
  QFile::remove(path("d4/data/DK15_1.dat"));
  writeAnswers(".", 0, {"-4"});
  ASSERT_TRUE(writeWorkMarker(root(), {"2", false}));
  QFile(path("d6/kaitou/YKNo_15.dat")).setPermissions(QFileDevice::ReadOwner);
  const QMap<QString, QByteArray> before = snapshot(root());
  const report::ClassReport report = report::readClass({root()}, shippedKeys());
  EXPECT_EQ(report.students.size(), 6u);
  EXPECT_EQ(snapshot(root()), before);
}

TEST_F(ClassReaderTest, CancellingStopsBetweenStudents) {
  for (int n = 1; n <= 20; ++n) {
    writeAnswers(QStringLiteral("d%1").arg(n), 0, {"-4"});
    finishStudent(QStringLiteral("d%1").arg(n));
  }
  std::atomic_bool cancel{false};
  std::atomic_int calls{0};
  report::ReadControl control;
  control.cancel = &cancel;
  control.threads = 1;
  control.progress = [&](int done, int total) {
    EXPECT_EQ(total, 20);
    ++calls;
    if (done == 5) cancel = true;
  };
  const report::ClassReport report = report::readClass({root()}, shippedKeys(), control);
  EXPECT_TRUE(report.cancelled);
  EXPECT_EQ(report.students.size(), 5u);
  EXPECT_EQ(calls.load(), 5);
  EXPECT_EQ(report.students.back().number, "5");
}

TEST_F(ClassReaderTest, ManyThreadsReadTheSameAsOne) {
  for (int n = 1; n <= 30; ++n) {
    writeAnswers(QStringLiteral("d%1").arg(n), n % 24, {"1", "-17"});
    finishStudent(QStringLiteral("d%1").arg(n));
  }
  report::ReadControl one, many;
  one.threads = 1;
  many.threads = 8;
  const report::ClassReport a = report::readClass({root()}, shippedKeys(), one);
  const report::ClassReport b = report::readClass({root()}, shippedKeys(), many);
  ASSERT_EQ(a.students.size(), b.students.size());
  for (std::size_t i = 0; i < a.students.size(); ++i) {
    EXPECT_EQ(a.students[i].number, b.students[i].number);
    for (int box = 0; box < report::ProblemCount; ++box)
      EXPECT_EQ(a.students[i].problems[box].state, b.students[i].problems[box].state);
  }
}

}  // namespace
}  // namespace mk::test
