// Reading a class: every student's records judged again, the count settled as
// the program settles it, and whatever is missing, damaged or under way noted
// on the student it concerns, without a byte of the folders changed.

#include <QDir>
#include <QFile>
#include <atomic>

#include "records/WorkArea.h"
#include "report/ClassReader.h"
#include "report/ReportFixture.h"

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
  EXPECT_TRUE(shippedKeys().problemsFound.isEmpty())
      << shippedKeys().problemsFound.join("\n").toStdString();
  EXPECT_EQ(shippedKeys().alternativeCount[23], 4);
  EXPECT_EQ(shippedKeys().alternatives[19][1], notationGlyphs("-17"));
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
  EXPECT_EQ(s.notes.value(0), "解答中");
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
