// The work area's marker, the carrying of its contents into a student folder
// and the settling of what an unfinished run left behind.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include "records/RecordPaths.h"
#include "records/WorkArea.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"
#include "ui/Session.h"

namespace mk {
namespace {

// A missing or unreadable file reads as empty bytes, so a comparison fails instead of the test
// stopping.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders first, so a test can place a file anywhere under the root. A failed
// open ends only this helper, not the calling test, as gtest's ASSERT does in a void function.
void put(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class WorkAreaTest : public ::testing::Test {
 protected:
  Session& session() { return m_session; }
  Session m_session;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The root doubles as the work area: KVOTemp, kaitou and the marker sit directly under it, and
    // so do the student folders that studentFolder makes.
    root = dir.filePath(QStringLiteral("KvoSoft1"));
    QDir().mkpath(root);
    Locations& loc = locations(session());
    loc.UserRoot = root;
    loc.InstallMode = QStringLiteral("NN");
  }

  // The student folder tree under the root, as start-up makes it.
  QString studentFolder(const QString& number) {
    // The empty entry makes the student folder itself; for example, number 7 gives root/d7 with
    // data, kaitou and Version inside it.
    const QString folder = root + QStringLiteral("/d") + number;
    for (const char* s : {"", "/data", "/kaitou", "/Version"})
      QDir().mkpath(folder + QLatin1String(s));
    return folder;
  }

  // A run's work: a changed page data copy, records of box 0 and 3, counts.
  void leaveWork(const QString& number, const QByteArray& answer) {
    // Only a copy flagged as changed is carried; a copy put there without the flag, as in the
    // carry test, stays behind.
    put(root + QStringLiteral("/KVOTemp/DK15_1.dat"), "x, 0 , 0 , 0 , 1 ,True,True,False\r\n");
    ASSERT_TRUE(markWorkCopyChanged(root, QStringLiteral("DK15_1.dat"), true));
    // Record names read Yk15_<page>_<box>_<n>, so these are page 1's first records for box 0 and
    // for box 3, both holding the same bytes.
    put(root + QStringLiteral("/kaitou/Yk15_1_0_1.dat"), answer);
    put(root + QStringLiteral("/kaitou/Yk15_1_3_1.dat"), answer);
    // Each count line holds page, box and count, as readAnswerCountFile shows further down: one
    // record each for boxes 0 and 3 of page 1.
    put(root + QStringLiteral("/kaitou/YKNo_15.dat"), " 1  0  1 \r\n 1  3  1 \r\n");
    // The marker is written last and names the student; the floppy test rewrites its flag to true.
    ASSERT_TRUE(writeWorkMarker(root, {number, false}));
  }

  void startAs(const QString& number, const QString& folder) {
    Locations& loc = locations(session());
    loc.StudentNumber = number;
    loc.StudentFolder = folder;
    loc.DataMediumMark = QStringLiteral("KVO");
  }

  QTemporaryDir dir;
  QString root;
};

TEST_F(WorkAreaTest, MarkerRoundTripsAnyStudentNumber) {
  for (const QString& number :
       {QStringLiteral("12"), QStringLiteral("山田 花子"), QStringLiteral("a=b,c")}) {
    SCOPED_TRACE(number.toStdString());
    // The numbers include a space, non-ASCII letters and the = and , signs, so the marker must
    // keep a number whole even when it contains such separators.
    ASSERT_TRUE(writeWorkMarker(root, {number, true}));
    EXPECT_EQ(readWorkMarker(root), (WorkAreaOwner{number, true}));
  }
  EXPECT_TRUE(removeWorkMarker(root));
  EXPECT_FALSE(readWorkMarker(root).has_value());
  // The exit's "*.dat" patterns never take the marker for data.
  ASSERT_TRUE(writeWorkMarker(root, {QStringLiteral("1"), false}));
  // A work area that holds only the marker lists as empty, so the marker alone never counts as
  // leftover work.
  EXPECT_TRUE(listWorkArea(root).isEmpty());
}

TEST_F(WorkAreaTest, CarryCopiesOnlyChangedPageDataAndEveryAnswerFile) {
  const QString folder = studentFolder(QStringLiteral("7"));
  put(root + QStringLiteral("/KVOTemp/DK15_2.dat"), "unchanged\r\n");  // only restored
  leaveWork(QStringLiteral("7"), "3,futuu,False\r\n");
  std::vector<int> progress;
  // The result counts failures. The callback is called for each page-data copy it looks at and for
  // each answer file, with the running number of files copied.
  EXPECT_EQ(carryWorkArea(root, folder, [&](int copied) { progress.push_back(copied); }), 0);
  // DK15_1 (copied), DK15_2 (not), then three answer files.
  EXPECT_EQ(progress, (std::vector<int>{1, 1, 2, 3, 4}));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/data/DK15_1.dat")));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/data/DK15_2.dat")));
  EXPECT_EQ(readAll(folder + QStringLiteral("/kaitou/Yk15_1_3_1.dat")), "3,futuu,False\r\n");
  // Whatever records which copies changed is not carried as an answer file.
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/kaitou/changed.lst")));
}

// The exit moves the records: they leave the work area and reach the folder
// byte for byte; the page data is still copied, and the count file, which the
// exit writes itself beforehand, is left in the work area. A record never
// replaces another of its name: one of the same bytes is the same record
// (an exit cut short), any other stays in the work area, and the carry counts
// it as failed, for the next start to number it past the folder's records.
TEST_F(WorkAreaTest, CarryByMovingLeavesOnlyCopiesBehind) {
  const QString folder = studentFolder(QStringLiteral("7"));
  leaveWork(QStringLiteral("7"), "3,futuu,False\r\n");
  // Box 5's record in the work area matches the folder's byte for byte, so it counts as already
  // moved.
  put(root + QStringLiteral("/kaitou/Yk15_1_5_1.dat"), "5,futuu,False\r\n");
  // This name differs from the work area's box 3 record only in the case of its first letter, and
  // it holds other bytes. This clash is what makes the one failure.
  put(folder + QStringLiteral("/kaitou/yk15_1_3_1.dat"), "another answer of box 3");
  put(folder + QStringLiteral("/kaitou/Yk15_1_5_1.dat"), "5,futuu,False\r\n");
  std::vector<int> progress;
  EXPECT_EQ(carryWorkArea(
                root, folder, [&](int copied) { progress.push_back(copied); }, Carry::Move),
            1);
  // There are five steps even though one record failed and the count file stays behind: in this
  // mode every answer file advances the count.
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(readAll(folder + QStringLiteral("/kaitou/Yk15_1_0_1.dat")), "3,futuu,False\r\n");
  EXPECT_EQ(readAll(folder + QStringLiteral("/kaitou/yk15_1_3_1.dat")), "another answer of box 3");
  QStringList names = QDir(folder + QStringLiteral("/kaitou")).entryList(QDir::Files);
  names.sort();
  // Exactly three records: the carry added neither the clashing box 3 record nor a second box 5
  // record.
  EXPECT_EQ(names, (QStringList{QStringLiteral("Yk15_1_0_1.dat"), QStringLiteral("Yk15_1_5_1.dat"),
                                QStringLiteral("yk15_1_3_1.dat")}));
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/kaitou/Yk15_1_0_1.dat")));
  EXPECT_EQ(readAll(root + QStringLiteral("/kaitou/Yk15_1_3_1.dat")), "3,futuu,False\r\n");
  EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/kaitou/YKNo_15.dat")));
  EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/KVOTemp/DK15_1.dat")));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/data/DK15_1.dat")));
  // The marker stays until the work area is emptied.
  EXPECT_TRUE(readWorkMarker(root).has_value());
}

// A student folder on another file system (a USB stick): the records cannot
// be renamed there and are copied, the work area keeping them until emptied.
TEST_F(WorkAreaTest, CarryByMovingCopiesAcrossFileSystems) {
  // /dev/shm is tried as the second file system; the test skips where it is missing or lies on the
  // root's own device.
  QTemporaryDir other(QStringLiteral("/dev/shm/mk-carry-XXXXXX"));
  if (!other.isValid() || QStorageInfo(other.path()).device() == QStorageInfo(root).device())
    GTEST_SKIP() << "no second file system to carry onto";
  const QString folder = other.filePath(QStringLiteral("d7"));
  for (const char* s : {"/data", "/kaitou"}) QDir().mkpath(folder + QLatin1String(s));
  leaveWork(QStringLiteral("7"), "3,futuu,False\r\n");
  EXPECT_EQ(carryWorkArea(root, folder, {}, Carry::Move), 0);
  EXPECT_EQ(readAll(folder + QStringLiteral("/kaitou/Yk15_1_3_1.dat")), "3,futuu,False\r\n");
  EXPECT_EQ(readAll(root + QStringLiteral("/kaitou/Yk15_1_3_1.dat")), "3,futuu,False\r\n");
}

// A record's time is when the student gave the answer: the exit's move, the
// copy onto another file system and the start-up's recovery all keep it.
TEST_F(WorkAreaTest, EveryCarryKeepsWhenEachAnswerWasWritten) {
  const QDateTime monday(QDate(2026, 12, 14), QTime(10, 31, 7));
  // Sets a record's modification time to the fixed moment. The file must be open for setFileTime,
  // and a failed ASSERT here ends only the lambda.
  const auto age = [&](const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(monday, QFileDevice::FileModificationTime));
  };
  // Times are compared in whole seconds since the epoch, so any finer part of the time is ignored.
  const auto written = [](const QString& path) {
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime).toSecsSinceEpoch();
  };
  QTemporaryDir shm(QStringLiteral("/dev/shm/mk-times-XXXXXX"));
  const bool otherFileSystem =
      shm.isValid() && QStorageInfo(shm.path()).device() != QStorageInfo(root).device();
  struct Row {
    const char* name;
    QString folder;
    bool recovery;
  };
  std::vector<Row> rows = {{"the exit's move", studentFolder(QStringLiteral("7")), false},
                           {"the start-up's recovery", studentFolder(QStringLiteral("8")), true}};
  // The USB row runs only when /dev/shm is a separate file system.
  if (otherFileSystem) rows.push_back({"a copy onto a USB stick", shm.filePath("d9"), false});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QDir().mkpath(row.folder + QStringLiteral("/kaitou"));
    QDir().mkpath(row.folder + QStringLiteral("/data"));
    // The student number comes from the folder name: d7 gives 7, d9 gives 9.
    const QString number = QFileInfo(row.folder).fileName().mid(1);
    leaveWork(number, "3,futuu,False\r\n");
    // The aging comes after leaveWork, because leaveWork's own write would otherwise set a new
    // time on the record.
    age(root + QStringLiteral("/kaitou/Yk15_1_3_1.dat"));
    if (row.recovery) {
      startAs(number, row.folder);
      ASSERT_EQ(recoverWorkArea(locations(session())), RecoveryResult::Carried);
    } else {
      ASSERT_EQ(carryWorkArea(root, row.folder, {}, Carry::Move), 0);
    }
    EXPECT_EQ(written(row.folder + QStringLiteral("/kaitou/Yk15_1_3_1.dat")),
              monday.toSecsSinceEpoch());
    // Emptying between rows keeps one row's records out of the next row's carry.
    ASSERT_TRUE(emptyWorkArea(root));
  }
  // A copy of any data file keeps it too.
  put(dir.filePath("a.dat"), "x");
  age(dir.filePath("a.dat"));
  ASSERT_TRUE(copyDataFile(dir.filePath("a.dat"), dir.filePath("b.dat")));
  EXPECT_EQ(written(dir.filePath("b.dat")), monday.toSecsSinceEpoch());
}

TEST_F(WorkAreaTest, CarryIntoAMissingFolderCountsEveryFailure) {
  leaveWork(QStringLiteral("7"), "3,futuu,False\r\n");
  // Four failures: the changed page-data copy, the two records and the count file each fail on
  // their own. unusableFolder must fail in the same way.
  EXPECT_EQ(carryWorkArea(root, dir.filePath(QStringLiteral("gone")), {}), 4);
  EXPECT_EQ(carryWorkArea(root, unusableFolder(), {}), 4);
}

TEST_F(WorkAreaTest, EmptyingRemovesDataListAndMarkerButNothingElse) {
  leaveWork(QStringLiteral("7"), "3,futuu,False\r\n");
  // A file inside a student folder under the root is not work-area content, so emptying must leave
  // it alone.
  put(root + QStringLiteral("/d7/kaitou/Yk15_1_0_1.dat"), "kept");
  EXPECT_TRUE(emptyWorkArea(root));
  EXPECT_TRUE(listWorkArea(root).isEmpty());
  EXPECT_FALSE(readWorkMarker(root).has_value());
  EXPECT_EQ(readAll(root + QStringLiteral("/d7/kaitou/Yk15_1_0_1.dat")), "kept");
}

TEST_F(WorkAreaTest, LeftoverOfTheSameStudentIsCarriedBeforeTheNewRun) {
  const QString folder = studentFolder(QStringLiteral("7"));
  leaveWork(QStringLiteral("7"), "3,futuu,False\r\n");
  startAs(QStringLiteral("7"), folder);
  EXPECT_EQ(recoverWorkArea(locations(session())), RecoveryResult::Carried);
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/kaitou/Yk15_1_0_1.dat")));
  // The folder's count file now holds the box 3 line that was in the work area.
  EXPECT_TRUE(readAll(folder + QStringLiteral("/kaitou/YKNo_15.dat")).contains(" 1  3  1 "));
  EXPECT_TRUE(listWorkArea(root).isEmpty());
  // The marker is rewritten for the run now starting, with its flag false.
  EXPECT_EQ(readWorkMarker(root), (WorkAreaOwner{QStringLiteral("7"), false}));
}

TEST_F(WorkAreaTest, LeftoverOfAnotherStudentOnDiskGoesToThatStudentsFolder) {
  const QString first = studentFolder(QStringLiteral("7"));
  leaveWork(QStringLiteral("7"), "3,futuu,False\r\n");
  startAs(QStringLiteral("8"), studentFolder(QStringLiteral("8")));
  // Recovery follows the marker to d7, not to the starting student's d8, since both are disk
  // folders under the root.
  EXPECT_EQ(recoverWorkArea(locations(session())), RecoveryResult::Carried);
  EXPECT_TRUE(QFileInfo::exists(first + QStringLiteral("/kaitou/Yk15_1_3_1.dat")));
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/d8/kaitou/Yk15_1_3_1.dat")));
  EXPECT_TRUE(listWorkArea(root).isEmpty());
  EXPECT_EQ(readWorkMarker(root)->StudentNumber, QStringLiteral("8"));
}

TEST_F(WorkAreaTest, FloppyLeftoverOfAnotherStudentIsKeptUntilThatStudentReturns) {
  leaveWork(QStringLiteral("7"), "7's answer\r\n");
  // The true flag is what turns the same leftover into one kept aside instead of one carried.
  ASSERT_TRUE(writeWorkMarker(root, {QStringLiteral("7"), true}));
  const QString floppyB = dir.filePath(QStringLiteral("floppyB"));
  QDir().mkpath(floppyB + QStringLiteral("/kaitou"));
  QDir().mkpath(floppyB + QStringLiteral("/data"));
  startAs(QStringLiteral("8"), floppyB);
  EXPECT_EQ(recoverWorkArea(locations(session())), RecoveryResult::KeptAside);
  EXPECT_TRUE(listWorkArea(root).isEmpty());
  // Nothing of student 7's work reaches student 8's floppy.
  EXPECT_TRUE(QDir(floppyB + QStringLiteral("/kaitou")).isEmpty());
  ASSERT_EQ(keptWorkAreas(root, QStringLiteral("7")).size(), 1);

  // Student 8 leaves work and ends cleanly enough; then 7 comes back with the floppy.
  emptyWorkArea(root);
  const QString floppyA = dir.filePath(QStringLiteral("floppyA"));
  QDir().mkpath(floppyA + QStringLiteral("/kaitou"));
  QDir().mkpath(floppyA + QStringLiteral("/data"));
  startAs(QStringLiteral("7"), floppyA);
  // With 7 back, the kept copy is carried into the new folder, page data included, and then
  // removed.
  EXPECT_EQ(recoverWorkArea(locations(session())), RecoveryResult::Carried);
  EXPECT_EQ(readAll(floppyA + QStringLiteral("/kaitou/Yk15_1_0_1.dat")), "7's answer\r\n");
  EXPECT_TRUE(QFileInfo::exists(floppyA + QStringLiteral("/data/DK15_1.dat")));
  EXPECT_TRUE(keptWorkAreas(root, QStringLiteral("7")).isEmpty());
}

TEST_F(WorkAreaTest, OnlyUnchangedCopiesLeftAreDeletedAsTheExitWould) {
  put(root + QStringLiteral("/KVOTemp/DK15_1.dat"), "restored only\r\n");
  ASSERT_TRUE(writeWorkMarker(root, {QStringLiteral("7"), false}));
  const QString folder = studentFolder(QStringLiteral("8"));
  startAs(QStringLiteral("8"), folder);
  // An unchanged copy is no work, so it is deleted, and nothing goes to the marker's student
  // folder.
  EXPECT_EQ(recoverWorkArea(locations(session())), RecoveryResult::Clean);
  EXPECT_TRUE(listWorkArea(root).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/d7/data/DK15_1.dat")));
}

TEST_F(WorkAreaTest, LeftoverWithoutMarkerIsKeptAndShownToNobody) {
  put(root + QStringLiteral("/kaitou/Yk15_1_0_1.dat"), "whose?\r\n");
  const QString folder = studentFolder(QStringLiteral("8"));
  startAs(QStringLiteral("8"), folder);
  // With no marker there is no owner, so the leftover goes to the unclaimed folder instead of the
  // starting student's.
  EXPECT_EQ(recoverWorkArea(locations(session())), RecoveryResult::KeptAsideUnclaimed)
      << "announced at the start";
  EXPECT_TRUE(listWorkArea(root).isEmpty());
  EXPECT_TRUE(QDir(folder + QStringLiteral("/kaitou")).isEmpty());
  const QStringList kept = keptSlotsIn(unclaimedKeptFolder(root));
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(readAll(kept[0] + QStringLiteral("/kaitou/Yk15_1_0_1.dat")), "whose?\r\n");
}

TEST_F(WorkAreaTest, RecordsWithoutTheirCountAreCountedWhenCarried) {
  // A run that ended between writing its first record and counting it.
  const QString folder = studentFolder(QStringLiteral("7"));
  // The folder already counts two records for page 1, box 5; the work area holds record 3 and has
  // no count file at all.
  put(folder + QStringLiteral("/kaitou/YKNo_15.dat"), " 1  5  2 \r\n");
  put(root + QStringLiteral("/kaitou/Yk15_1_5_3.dat"), "9,futuu,False\r\n");
  ASSERT_TRUE(writeWorkMarker(root, {QStringLiteral("7"), false}));
  startAs(QStringLiteral("7"), folder);
  EXPECT_EQ(recoverWorkArea(locations(session())), RecoveryResult::Carried);
  const std::optional<QStringList> lines =
      readTextLines(folder + QStringLiteral("/kaitou/YKNo_15.dat"));
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 72);
  EXPECT_EQ(lines->at(5), answerCountLine(1, 5, 3));
  EXPECT_EQ(lines->at(0), answerCountLine(1, 0, 0));
}

// A page 2 record whose number is taken in the student's folder is numbered
// after page 2's own records there, whatever page 1 holds.
TEST_F(WorkAreaTest, ARecordOfPageTwoIsNumberedAmongPageTwosOwn) {
  const QString folder = studentFolder(QStringLiteral("7"));
  // In the folder, page 1 box 0 has four records and page 2 box 0 has one. The work area's page 2
  // record clashes by name with the folder's.
  for (int n = 1; n <= 4; ++n)
    put(folder + QStringLiteral("/kaitou/Yk15_1_0_%1.dat").arg(n), "1,futuu,False\r\n");
  put(folder + QStringLiteral("/kaitou/Yk15_2_0_1.dat"), "2,futuu,False\r\n");
  put(folder + QStringLiteral("/kaitou/YKNo_15.dat"), " 1  0  4 \r\n 2  0  1 \r\n");
  put(root + QStringLiteral("/kaitou/Yk15_2_0_1.dat"), "3,futuu,False\r\n");
  put(root + QStringLiteral("/kaitou/YKNo_15.dat"), " 1  0  4 \r\n 2  0  1 \r\n");
  ASSERT_TRUE(writeWorkMarker(root, {QStringLiteral("7"), false}));
  startAs(QStringLiteral("7"), folder);
  EXPECT_EQ(recoverWorkArea(locations(session())), RecoveryResult::Carried);
  EXPECT_EQ(readAll(folder + QStringLiteral("/kaitou/Yk15_2_0_1.dat")), "2,futuu,False\r\n");
  EXPECT_EQ(readAll(folder + QStringLiteral("/kaitou/Yk15_2_0_2.dat")), "3,futuu,False\r\n");
  // Numbering past all box 0 records of both pages would give 5; the record must get 2, the next
  // number after page 2's own.
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/kaitou/Yk15_2_0_5.dat")));
  EXPECT_EQ(readAll(folder + QStringLiteral("/kaitou/Yk15_1_0_4.dat")), "1,futuu,False\r\n");
  const AnswerCountFile counts =
      readAnswerCountFile(folder + QStringLiteral("/kaitou/YKNo_15.dat"));
  EXPECT_EQ(counts.counts.at({2, 0}), 2);
  EXPECT_EQ(counts.counts.at({1, 0}), 4);
}

}  // namespace
}  // namespace mk
