// Answers that reach a student's folder late — kept aside, handed back by a
// teacher, left in the program folder — never replace a record there, and
// the temporaries of killed runs are cleared where the program writes only.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "records/AnswerCarry.h"
#include "records/KeptAnswers.h"
#include "records/RecordPaths.h"
#include "records/WorkArea.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"
#include "support/TestSupport.h"
#include "ui/Files.h"

namespace mk {
namespace {

using test::fileBytes;
using test::writeBytes;

QByteArray answer(const char* text) { return QByteArray(text) + ",futuu,False\r\n"; }

// The records of box `box` in a "kaitou" folder, by number: number -> bytes.
std::map<int, QByteArray> recordsOf(const QString& answers, int box) {
  std::map<int, QByteArray> records;
  for (const QString& name : QDir(answers).entryList(QDir::Files))
    if (const std::optional<RecordName> r = parseRecordFileName(name); r && r->box == box)
      records[r->n] = fileBytes(QDir(answers).filePath(name));
  return records;
}

int countOf(const QString& studentFolder, int box) {
  return readAnswerCountFile(studentFolder + "/kaitou/YKNo_15.dat").counts[{1, box}];
}

class KeptAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = dir.filePath("KvoSoft1");
    places.UserRoot = root;
    places.InstallMode = "NN";
  }

  QString studentFolder(const QString& number) {
    const QString folder = root + "/d" + number;
    for (const char* s : {"/data", "/kaitou", "/Version"}) QDir().mkpath(folder + s);
    return folder;
  }
  void startAs(const QString& number) {
    places.StudentNumber = number;
    places.StudentFolder = studentFolder(number);
    places.DataMediumMark = "KVO";
  }
  // A run's records and counts in the work area, as submission leaves them.
  void leaveRecords(const QString& where, int box, const std::vector<QByteArray>& answers,
                    int count) {
    for (std::size_t i = 0; i < answers.size(); ++i)
      writeBytes(where + "/kaitou/" + recordFileName(1, box, static_cast<int>(i) + 1), answers[i]);
    writeBytes(where + "/kaitou/YKNo_15.dat", answerCountLine(1, box, count).toLatin1() + "\r\n");
  }

  QTemporaryDir dir;
  QString root;
  Locations places;
};

// A run whose marker cannot be read is kept with a note; the student answers
// the same boxes again, under the same record names; a teacher hands the
// kept folder to the student; the next start carries it in. Nothing is
// replaced, both histories are there in their order, and the page shows the
// handed-back answers.
TEST_F(KeptAnswersTest, HandedBackAnswersGoAfterTheStudentsOwn) {
  leaveRecords(root, 0, {answer("9"), answer("-3")}, 2);
  writeBytes(root + "/kaitou/" + recordFileName(1, 7, 1), answer("7"));
  // The lost run had read the student's counts of box 5 at its start.
  writeBytes(root + "/kaitou/YKNo_15.dat", " 1  0  2 \r\n 1  5  2 \r\n 1  7  1 \r\n");
  writeBytes(root + "/KvoWork.lst", "\xff\xfe garbled");
  startAs("12");
  const QString folder = places.StudentFolder;
  // Before the lost run the student had answered box 5 twice.
  writeBytes(folder + "/kaitou/" + recordFileName(1, 5, 1), answer("1"));
  writeBytes(folder + "/kaitou/" + recordFileName(1, 5, 2), answer("2"));
  writeBytes(folder + "/kaitou/YKNo_15.dat", " 1  5  2 \r\n");
  ASSERT_EQ(recoverWorkArea(places), RecoveryResult::KeptAsideUnclaimed);
  const QStringList unclaimed = keptSlotsIn(unclaimedKeptFolder(root));
  ASSERT_EQ(unclaimed.size(), 1);
  const QString note = QString::fromUtf8(fileBytes(unclaimed[0] + "/" + KeptNoteName));
  EXPECT_TRUE(note.contains("残した日時: ")) << note.toStdString();
  EXPECT_TRUE(note.contains("だれの答かわかりませんでした")) << note.toStdString();

  // The student's new answers take the same names, and a third one in box 5.
  leaveRecords(folder, 0, {answer("-3"), answer("4")}, 2);
  writeBytes(folder + "/kaitou/" + recordFileName(1, 5, 3), answer("5"));
  writeBytes(folder + "/kaitou/YKNo_15.dat", " 1  0  2 \r\n 1  5  3 \r\n");

  const QString handedBack = keptFolder(root, "12") + "/" + QFileInfo(unclaimed[0]).fileName();
  ASSERT_TRUE(QDir().mkpath(keptFolder(root, "12")));
  ASSERT_TRUE(QDir().rename(unclaimed[0], handedBack));
  EXPECT_EQ(recoverWorkArea(places), RecoveryResult::Carried);

  EXPECT_EQ(recordsOf(folder + "/kaitou", 0),
            (std::map<int, QByteArray>{
                {1, answer("-3")}, {2, answer("4")}, {3, answer("9")}, {4, answer("-3")}}));
  EXPECT_EQ(recordsOf(folder + "/kaitou", 7), (std::map<int, QByteArray>{{1, answer("7")}}));
  EXPECT_EQ(recordsOf(folder + "/kaitou", 5).size(), 3u);
  EXPECT_EQ(countOf(folder, 0), 4);
  EXPECT_EQ(countOf(folder, 7), 1);
  // Its count of box 5 is older than the student's third answer there.
  EXPECT_EQ(countOf(folder, 5), 3);
  EXPECT_FALSE(QFileInfo::exists(handedBack));
  EXPECT_TRUE(keptWorkAreas(root, "12").isEmpty());
}

// Kept folders are carried oldest first, an earlier version's included, and
// a name is never given twice, even after the folder that had it is gone.
TEST_F(KeptAnswersTest, KeptFoldersAreNamedOnceAndCarriedInTheirOrder) {
  const QString legacy = root + "/KvoKeep/s3132/1";  // student "12" as an earlier version kept it
  writeBytes(legacy + "/kaitou/" + recordFileName(1, 0, 1), answer("1"));
  QStringList names;
  for (const char* text : {"2", "3"}) {
    writeBytes(root + "/kaitou/" + recordFileName(1, 0, 1), answer(text));
    const KeptAside kept = keepWorkAreaAside(
        root, root, QString("12"), KeepReason::FolderUnreachable, QDateTime::currentDateTime());
    ASSERT_TRUE(kept.complete);
    names << QFileInfo(kept.folder).fileName();
  }
  EXPECT_NE(names[0], names[1]);
  ASSERT_EQ(keptWorkAreas(root, "12").size(), 3);
  EXPECT_EQ(keptWorkAreas(root, "12")[0], legacy);

  startAs("12");
  EXPECT_EQ(recoverWorkArea(places), RecoveryResult::Carried);
  EXPECT_EQ(recordsOf(places.StudentFolder + "/kaitou", 0),
            (std::map<int, QByteArray>{{1, answer("1")}, {2, answer("2")}, {3, answer("3")}}));
  EXPECT_EQ(countOf(places.StudentFolder, 0), 3);
  EXPECT_FALSE(QFileInfo::exists(root + "/KvoKeep/s3132/1"));

  writeBytes(root + "/kaitou/" + recordFileName(1, 0, 1), answer("4"));
  const KeptAside again = keepWorkAreaAside(
      root, root, QString("12"), KeepReason::FolderUnreachable, QDateTime::currentDateTime());
  EXPECT_FALSE(names.contains(QFileInfo(again.folder).fileName())) << again.folder.toStdString();
}

// Carrying by the two rules: where the numbers go and what the counts become.
TEST_F(KeptAnswersTest, CarriedRecordsAreNumberedPastTheFolders) {
  struct Case {
    const char* name;
    CarriedCounts how;
    std::map<int, QByteArray> folder, source;
    int folderCount, sourceCount;
    std::map<int, QByteArray> expected;
    int expectedCount;
  };
  const Case cases[] = {
      {"past the folder's: own numbers",
       CarriedCounts::Merge,
       {{1, answer("a")}},
       {{2, answer("b")}, {4, answer("c")}},
       1,
       4,
       {{1, answer("a")}, {2, answer("b")}, {4, answer("c")}},
       4},
      {"taken: after the highest, gaps kept",
       CarriedCounts::Merge,
       {{1, answer("a")}, {2, answer("b")}},
       {{1, answer("c")}, {3, answer("d")}},
       2,
       3,
       {{1, answer("a")}, {2, answer("b")}, {3, answer("c")}, {5, answer("d")}},
       5},
      {"below the highest though free",
       CarriedCounts::Merge,
       {{1, answer("a")}, {3, answer("b")}},
       {{2, answer("c")}},
       3,
       2,
       {{1, answer("a")}, {3, answer("b")}, {4, answer("c")}},
       4},
      {"same bytes, kept answers: two answers alike",
       CarriedCounts::Merge,
       {{1, answer("a")}},
       {{1, answer("a")}},
       1,
       1,
       {{1, answer("a")}, {2, answer("a")}},
       2},
      {"same bytes, a run carried before: the same record",
       CarriedCounts::Continue,
       {{1, answer("a")}},
       {{1, answer("a")}, {2, answer("b")}},
       1,
       2,
       {{1, answer("a")}, {2, answer("b")}},
       2},
      {"a run after a reset keeps its zero count",
       CarriedCounts::Continue,
       {{1, answer("a")}},
       {},
       1,
       0,
       {{1, answer("a")}},
       0},
      {"kept counts never lower the folder's",
       CarriedCounts::Merge,
       {{1, answer("a")}, {2, answer("b")}},
       {},
       2,
       0,
       {{1, answer("a")}, {2, answer("b")}},
       2},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = root + QStringLiteral("/case%1").arg(i);
    const QString source = root + QStringLiteral("/source%1").arg(i++);
    QDir().mkpath(folder + "/kaitou");
    QDir().mkpath(folder + "/data");
    QDir().mkpath(source);
    for (const auto& [n, bytes] : c.folder)
      writeBytes(folder + "/kaitou/" + recordFileName(1, 3, n), bytes);
    for (const auto& [n, bytes] : c.source)
      writeBytes(source + "/" + recordFileName(1, 3, n), bytes);
    writeBytes(folder + "/kaitou/YKNo_15.dat", answerCountLine(1, 3, c.folderCount).toLatin1());
    writeBytes(source + "/YKNo_15.dat", answerCountLine(1, 3, c.sourceCount).toLatin1());
    EXPECT_TRUE(moveAnswersInto({source, {}}, folder, c.how));
    EXPECT_EQ(recordsOf(folder + "/kaitou", 3), c.expected);
    EXPECT_EQ(countOf(folder, 3), c.expectedCount);
    EXPECT_TRUE(recordsOf(source, 3).empty()) << "every record moved";
  }
}

// A box whose records cannot all go waits whole at the source; other boxes go.
TEST_F(KeptAnswersTest, WhatCannotBeNumberedStaysAtTheSource) {
  const QString folder = studentFolder("12");
  const QString source = root + "/source";
  writeBytes(folder + "/kaitou/" + recordFileName(1, 0, MaxAnswerCount), answer("last"));
  writeBytes(source + "/" + recordFileName(1, 0, 1), answer("a"));
  writeBytes(source + "/" + recordFileName(1, 1, 1), answer("b"));
  EXPECT_FALSE(moveAnswersInto({source, {}}, folder, CarriedCounts::Merge));
  EXPECT_EQ(fileBytes(source + "/" + recordFileName(1, 0, 1)), answer("a"));
  EXPECT_EQ(recordsOf(folder + "/kaitou", 1), (std::map<int, QByteArray>{{1, answer("b")}}));
  EXPECT_EQ(recordsOf(folder + "/kaitou", 0).size(), 1u);
}

// Answers saved in the program folder while Documents could not be written
// come back to the same students' folders under the user root.
TEST_F(KeptAnswersTest, ProgramFolderAnswersComeBackAndOnlyTheyLeaveIt) {
  const QString program = dir.filePath("program");
  writeBytes(program + "/data/DK15_1.dat", "content\r\n");  // the program's own content
  writeBytes(program + "/dnotes/readme.txt", "not a student's");
  // Student 12 answered box 0 in Documents before, then twice in the program folder.
  startAs("12");
  writeBytes(places.StudentFolder + "/kaitou/" + recordFileName(1, 0, 1), answer("1"));
  writeBytes(places.StudentFolder + "/kaitou/YKNo_15.dat", " 1  0  1 \r\n");
  leaveRecords(program + "/d12", 0, {answer("2"), answer("3")}, 2);
  writeBytes(program + "/d12/data/DK15_1.dat", "x, 0 , 0 , 0 , 1 ,True,True,False\r\n");
  QDir().mkpath(program + "/d12/Version");
  // A run there was killed: its work area names student 30.
  writeBytes(program + "/kaitou/" + recordFileName(1, 4, 1), answer("4"));
  ASSERT_TRUE(writeWorkMarker(program, {"30", false}));
  // And answers whose student was unknown were kept there.
  writeBytes(program + "/KvoKeep/unknown/20260101-080000-1/kaitou/" + recordFileName(1, 2, 1),
             answer("x"));

  const ProgramFolderReturn back =
      bringBackFromProgramFolder(program, places, QDateTime::currentDateTime());
  EXPECT_TRUE(back.broughtBack);
  EXPECT_TRUE(back.complete);
  EXPECT_FALSE(back.unclaimed);
  EXPECT_EQ(recordsOf(places.StudentFolder + "/kaitou", 0),
            (std::map<int, QByteArray>{{1, answer("1")}, {2, answer("2")}, {3, answer("3")}}));
  EXPECT_EQ(countOf(places.StudentFolder, 0), 3);
  EXPECT_FALSE(QFileInfo::exists(program + "/d12"));
  EXPECT_EQ(fileBytes(program + "/data/DK15_1.dat"), "content\r\n");
  EXPECT_EQ(fileBytes(program + "/dnotes/readme.txt"), "not a student's");
  ASSERT_EQ(keptWorkAreas(root, "30").size(), 1);
  const QString kept = keptWorkAreas(root, "30")[0];
  EXPECT_EQ(fileBytes(kept + "/kaitou/" + recordFileName(1, 4, 1)), answer("4"));
  EXPECT_TRUE(QString::fromUtf8(fileBytes(kept + "/" + KeptNoteName))
                  .contains("プログラムのフォルダーに残っていた"));
  EXPECT_EQ(keptSlotsIn(unclaimedKeptFolder(root)).size(), 1);
  EXPECT_TRUE(listWorkArea(program).answers.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(program + "/KvoKeep/unknown/20260101-080000-1"));

  // A program folder that is the user root itself is left alone.
  places.UserRoot = program;
  writeBytes(program + "/d13/kaitou/" + recordFileName(1, 0, 1), answer("1"));
  EXPECT_FALSE(
      bringBackFromProgramFolder(program, places, QDateTime::currentDateTime()).broughtBack);
  EXPECT_TRUE(QFileInfo::exists(program + "/d13/kaitou/" + recordFileName(1, 0, 1)));
}

void ageFile(const QString& path, const QDateTime& when) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Every file and folder below a folder.
QStringList treeOf(const QString& folder) {
  QStringList entries;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) entries << it.next().mid(folder.size() + 1);
  entries.sort();
  return entries;
}

TEST_F(KeptAnswersTest, StaleTemporariesGoFromTheWorkAreaAndTheStudentsFolderOnly) {
  startAs("12");
  const QDateTime started = QDateTime::currentDateTime();
  const QDateTime before = started.addSecs(-3600), after = started.addSecs(60);
  const QString stale = ".Yk15_1_0_1.dat.mikuta-tmp-a1B2c3";
  const struct {
    QString path;
    QDateTime changed;
    bool removed;
  } files[] = {
      {root + "/" + ".KvoWork.lst.mikuta-tmp-XyZ123", before, true},
      {root + "/kaitou/" + stale, before, true},
      {root + "/KVOTemp/.DK15_1.dat.mikuta-tmp-Q1w2E3", before, true},
      {root + "/d12/kaitou/" + stale, before, true},
      {root + "/d12/data/.DK15_1.dat.mikuta-tmp-Q1w2E3", before, true},
      {root + "/kaitou/.Yk15_1_0_2.dat.mikuta-tmp-456789", after, false},  // this run's
      {root + "/kaitou/Yk15_1_0_1.dat.mikuta-tmp-a1B2c3", before, false},  // not hidden
      {root + "/kaitou/.Yk15_1_0_1.dat.mikuta-tmp-a1B2", before, false},   // too short
      {root + "/d12/kaitou/Yk15_1_0_1.dat", before, false},
      {root + "/d30/kaitou/" + stale, before, false},  // another student's folder
      {root + "/KvoKeep/d30/20260101-080000-1/kaitou/" + stale, before, false},
  };
  for (const auto& f : files) {
    writeBytes(f.path, "half");
    ageFile(f.path, f.changed);
  }
  const int removed = removeStaleWorkTemporaries(places, started);
  EXPECT_EQ(removed, 5);
  for (const auto& f : files)
    EXPECT_EQ(QFileInfo::exists(f.path), !f.removed) << f.path.toStdString();
  // Nothing beside the work area is looked at: a program folder as user root.
  const QString program = dir.filePath("program");
  writeBytes(program + "/CDROM/" + stale, "content");
  ageFile(program + "/CDROM/" + stale, before);
  places.UserRoot = program;
  places.StudentFolder = program + "/d12";
  const QStringList tree = treeOf(program);
  EXPECT_EQ(removeStaleWorkTemporaries(places, started), 0);
  EXPECT_EQ(treeOf(program), tree);
}

}  // namespace
}  // namespace mk
