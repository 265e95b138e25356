// What a school PC does to the student's files — damaged counts, damaged
// copies, damaged markers, a full disk, a work area removed while the program
// runs — and how no submitted answer is lost or overwritten by it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "records/GlyphFile.h"
#include "records/PageData.h"
#include "records/PageDataFile.h"
#include "records/RecordPaths.h"
#include "records/RecordsFixture.h"
#include "records/Restore.h"
#include "records/Submit.h"
#include "records/WorkArea.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"

namespace mk::test {
namespace {

// Damaged forms of a student's file (see damagedForm).
const QStringList DamagedForms = {"truncated half", "empty",   "random bytes",
                                  "UTF-16 noise",   "CR only", "10 MB of garbage"};

// Fixture whose SetUp runs the records fixture's setup and then writes the simple content, so each
// test has a page to restore, submit or recover against.
class FaultTest : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    writeSimpleContent();
  }
  // A student with no files yet, in a fresh run.
  void freshStudent() {
    // Removes the whole user tree and remakes only the kaitou and data folders, then resets the
    // answer model, the records state and the counts. Each round of a loop therefore starts with
    // no files or in-memory state left from the round before.
    QDir(path("user")).removeRecursively();
    QDir().mkpath(student("kaitou"));
    QDir().mkpath(student("data"));
    Answers(session()) = AnswerModel{};
    Records(session()) = RecordsState{};
    clearAnswerCounts(AnswerCount(session()));
    scriptMessages();
  }
  // The first restore of a new run, as the page's timer runs it.
  void firstRestore() {
    // Clearing FirstRestoreDone lets FirstRestore run again as at the start of a run. Because this
    // helper returns void, the ASSERT ends only the helper; the calling test goes on.
    Records(session()).FirstRestoreDone = false;
    ASSERT_TRUE(FirstRestore(session()));
  }
  QString boxText(int box) {
    QString text;
    const AnswerBox& b = Answers(session()).Boxes[box];
    // Only the first GlyphCount glyphs are joined, so stale glyphs beyond the count never show in
    // the text.
    for (int i = 0; i < b.GlyphCount; ++i) text += b.Glyphs[i].Text;
    return text;
  }
  void submit(int box, const QString& notation) {
    // RecordsFixture::submit takes no box, so the box is made current before the answer is typed
    // and submitted.
    Answers(session()).CurrentBox = static_cast<std::int16_t>(box);
    typeAnswer(box, notation);
    RecordsFixture::submit();
  }
};

// A count file that reads as zeros must not let the next answer take the
// number of a saved one.
TEST_F(FaultTest, DamagedCountFileNeverLetsAnAnswerReplaceASavedOne) {
  QStringList forms = DamagedForms;
  // Besides the shared damaged forms, one form keeps the count file's three-column layout but
  // holds a count no 16-bit value can carry.
  forms << "beyond 16 bits";
  for (const QString& form : forms) {
    SCOPED_TRACE(form.toStdString());
    freshStudent();
    const QStringList answers = {"-1", "-2", "-3", "-4"};
    // Four records of box 0 are saved and the count file records 4. The good count file is then
    // replaced by its damaged form, and the bytes of record 1 are kept to prove it is never
    // overwritten.
    for (int n = 1; n <= 4; ++n) writeRecord("user/d7", 0, n, answers[n - 1]);
    AnswerCount(session())[0][1] = 4;
    ASSERT_TRUE(SaveAnswerCounts(AnswerCount(session()), locations(session()), path("user/d7")));
    const QByteArray good = fileBytes(student("kaitou/YKNo_15.dat"));
    writeBytes(student("kaitou/YKNo_15.dat"), form == "beyond 16 bits"
                                                  ? QByteArray(" 1  0  2147483647 \r\n")
                                                  : damagedForm(good, form));
    const QByteArray saved1 = fileBytes(student("kaitou/Yk15_1_0_1.dat"));
    // With the in-memory counts cleared and the count file unreadable, restore can reach 4 again
    // only by looking at the records themselves.
    clearAnswerCounts(AnswerCount(session()));

    firstRestore();
    EXPECT_EQ(AnswerCount(session())[0][1], 4);
    EXPECT_EQ(boxText(0), "-4") << "the latest saved answer is shown";
    EXPECT_TRUE(Records(session()).MarkShown[0]);
    // The next answer must take number 5. Had the damaged count read as 0, the answer would take
    // number 1 and replace the saved "-1".
    submit(0, "-5");
    EXPECT_TRUE(QFile::exists(work("kaitou/Yk15_1_0_5.dat")));
    EXPECT_FALSE(QFile::exists(work("kaitou/Yk15_1_0_1.dat")));
    EXPECT_EQ(fileBytes(student("kaitou/Yk15_1_0_1.dat")), saved1);
    EXPECT_TRUE(m_messages->texts().isEmpty());
  }
}

// The count file names count 9 for box 3, where only records 1 and 2 exist, so restore rebuilds it
// to 2 and shows "+1". Box 5's count of 0 is kept even though record 1 exists, so the page stays
// empty. Its next answer then takes number 2, leaving record 1 untouched.
TEST_F(FaultTest, CountNamingAMissingRecordIsRebuiltButAStartedOverPageStays) {
  writeRecord("user/d7", 3, 1, "1");
  writeRecord("user/d7", 3, 2, "+1");
  writeRecord("user/d7", 5, 1, "4");
  writeBytes(student("kaitou/YKNo_15.dat"), " 1  3  9 \r\n 1  5  0 \r\n");
  firstRestore();
  EXPECT_EQ(AnswerCount(session())[3][1], 2) << "count 9 named no record";
  EXPECT_EQ(boxText(3), "+1");
  EXPECT_EQ(AnswerCount(session())[5][1], 0) << "a page started over keeps its zero";
  EXPECT_EQ(Answers(session()).Boxes[5].GlyphCount, 0);
  submit(5, "+4");
  EXPECT_TRUE(QFile::exists(work("kaitou/Yk15_1_5_2.dat")));
}

// Each damaged leftover work copy is marked changed, with a record beside it and a marker for
// student 7. Recovery must still report Carried and bring the record into the student's kaitou
// folder, while the student's saved page-data copy keeps its bytes.
TEST_F(FaultTest, DamagedLeftoverWorkCopyNeverReplacesTheSavedCopy) {
  std::array<PageDataRecord, BoxCount> good{};
  for (int b = 0; b < 24; ++b) good[b] = {"s", 0, 0, 0, 1, b < 10, b < 12, false};
  ASSERT_TRUE(writePageDataFile(student("data/DK15_1.dat"), good, 23));
  const QByteArray savedCopy = fileBytes(student("data/DK15_1.dat"));
  for (const QString& form : DamagedForms) {
    if (form == "CR only") continue;  // intact content: it is a good copy
    SCOPED_TRACE(form.toStdString());
    writeBytes(work("KVOTemp/DK15_1.dat"), damagedForm(savedCopy, form));
    ASSERT_TRUE(markWorkCopyChanged(path("user"), "DK15_1.dat", true));
    writeRecord("user", 4, 1, "2.5");
    ASSERT_TRUE(writeWorkMarker(path("user"), {"7", false}));
    EXPECT_EQ(recoverWorkArea(locations(session())), RecoveryResult::Carried);
    EXPECT_EQ(fileBytes(student("data/DK15_1.dat")), savedCopy);
    EXPECT_TRUE(QFile::exists(student("kaitou/Yk15_1_4_1.dat")));
  }
}

TEST_F(FaultTest, FlagsTheSavedCopyLostAreRebuiltFromTheRecords) {
  std::array<PageDataRecord, BoxCount> good{};
  for (int b = 0; b < 24; ++b) good[b] = {"s", 0, 0, 0, 1, b == 1, b == 1, false};
  ASSERT_TRUE(writePageDataFile(student("data/DK15_1.dat"), good, 23));
  QByteArray cut = fileBytes(student("data/DK15_1.dat"));
  // Cutting at the first CRLF after a third of the bytes leaves the file ending on a whole line,
  // so it reads as a short copy rather than a broken line.
  cut.truncate(cut.indexOf("\r\n", cut.size() / 3));  // boxes from about 8 on are lost
  writeBytes(student("data/DK15_1.dat"), cut);
  // Box 20's record matches its key and box 22's does not, so restore judges them to rebuild the
  // lost flags: Correct for box 20 only, and Answered for both.
  writeRecord("user/d7", 20, 1, "-\\frac{2}{3}");
  writeRecord("user/d7", 22, 1, "12");
  writeBytes(student("kaitou/YKNo_15.dat"), " 1  20  1 \r\n 1  22  1 \r\n");
  firstRestore();
  const PageDataRecord& right = Records(session()).PageData[20];
  EXPECT_TRUE(right.Correct);
  EXPECT_TRUE(right.Answered);
  EXPECT_FALSE(Records(session()).PageData[22].Correct);
  EXPECT_TRUE(Records(session()).PageData[22].Answered);
  EXPECT_TRUE(Records(session()).PageData[1].Correct) << "flags before the damage are kept";
  // The rebuilt flags are carried over the damaged copy at exit.
  EXPECT_EQ(changedWorkCopies(path("user")), QStringList{"DK15_1.dat"});
  // Reading the work copy back complete, with box 20 right, shows that the rebuilt flags were
  // written to the copy marked changed.
  const PageDataRead work = readPageDataFile(workCopyPath(locations(session()).UserRoot, 1));
  EXPECT_TRUE(work.complete());
  EXPECT_TRUE(work.records.at(20).Correct);
}

// CR, LF and CRLF line ends all read as student 555 on disk. An empty marker, bytes that are not a
// marker, an empty number and a number holding a slash all read as no owner.
TEST_F(FaultTest, MarkerWithConvertedLineEndsStillNamesItsOwner) {
  const QString root = path("user");
  for (const QByteArray& marker :
       {QByteArray("student=555\rmedium=disk\r"), QByteArray("student=555\nmedium=disk\n"),
        QByteArray("student=555\r\nmedium=disk\r\n")}) {
    writeBytes(workMarkerPath(root), marker);
    const std::optional<WorkAreaOwner> owner = readWorkMarker(root);
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->StudentNumber, "555");
    EXPECT_FALSE(owner->OnFloppy);
  }
  for (const QByteArray& marker : {QByteArray(""), QByteArray("\x8f\x8f\x8f"),
                                   QByteArray("student=\r\n"), QByteArray("student=a/b\r\n")}) {
    writeBytes(workMarkerPath(root), marker);
    EXPECT_FALSE(readWorkMarker(root)) << marker.toStdString();
  }
  // No marker is written that could not be read back as the same student.
  EXPECT_FALSE(writeWorkMarker(root, {"7\nX", false}));
}

TEST_F(FaultTest, RecordThatCannotBeWrittenIsRefusedAloudAndNotCounted) {
  ASSERT_EQ(PreparePage(session()), PrepareResult::Prepared);
  submit(9, "3");
  ASSERT_TRUE(Records(session()).MarkShown[9]);
  {
    // The override lives only in this block. Within it, any write to a record path of box 9 fails
    // with ENOSPC, and every other path writes normally.
    WriteFaultOverride full(
        [](const QString& path) { return path.contains("Yk15_1_9_") ? ENOSPC : 0; });
    submit(9, "-3");
  }
  ASSERT_EQ(m_messages->texts().size(), 1);
  EXPECT_TRUE(m_messages->texts()[0].startsWith("答を保存できませんでした。"));
  // The count stays at 1 and no second record exists, because the failed write is never counted.
  EXPECT_EQ(AnswerCount(session())[9][1], 1);
  EXPECT_FALSE(QFile::exists(work("kaitou/Yk15_1_9_2.dat")));
  EXPECT_TRUE(Records(session()).MarkShown[9]) << "the mark stays as it was";
  EXPECT_EQ(boxText(9), "-3") << "the answer stays in the box";
  EXPECT_EQ(Answers(session()).CurrentBox, 9);
  // Once the disk has room again, the same answer is written.
  RecordsFixture::submit();
  EXPECT_TRUE(QFile::exists(work("kaitou/Yk15_1_9_2.dat")));
  EXPECT_FALSE(Records(session()).MarkShown[9]);
}

// The kaitou folder, the KVOTemp folder and the marker are all removed after a first answer. The
// next submit must make them again, write record 1 of box 1 and rewrite the marker for student 7,
// all without a message.
TEST_F(FaultTest, WorkAreaRemovedWhileRunningIsMadeAgainWithItsMarker) {
  ASSERT_EQ(PreparePage(session()), PrepareResult::Prepared);
  ASSERT_TRUE(writeWorkMarker(path("user"), {"7", false}));
  submit(0, "-4");
  ASSERT_TRUE(QDir(path("user/kaitou")).removeRecursively());
  ASSERT_TRUE(QDir(path("user/KVOTemp")).removeRecursively());
  ASSERT_TRUE(QFile::remove(workMarkerPath(path("user"))));
  submit(1, "-2.5");
  EXPECT_TRUE(QFile::exists(work("kaitou/Yk15_1_1_1.dat")));
  EXPECT_TRUE(Records(session()).MarkShown[1]);
  const std::optional<WorkAreaOwner> owner = readWorkMarker(path("user"));
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->StudentNumber, "7");
  EXPECT_TRUE(m_messages->texts().isEmpty());
}

// Damaged content stops the page before any student file is written.
TEST_F(FaultTest, DamagedContentRewritesNoStudentFile) {
  std::array<PageDataRecord, BoxCount> good{};
  for (int b = 0; b < 24; ++b) good[b] = {"s", 0, 0, 0, 1, true, true, false};
  ASSERT_TRUE(writePageDataFile(student("data/DK15_1.dat"), good, 23));
  const QByteArray savedCopy = fileBytes(student("data/DK15_1.dat"));
  writeBytes(program("data/DK15_1.dat"),
             damagedForm(fileBytes(program("data/DK15_1.dat")), "empty"));
  Records(session()).FirstRestoreDone = false;
  FirstRestore(session());
  EXPECT_EQ(m_messages->texts(), QStringList{"DKファイルがありません。"});
  EXPECT_EQ(fileBytes(student("data/DK15_1.dat")), savedCopy);
  EXPECT_FALSE(QFile::exists(work("KVOTemp/DK15_1.dat")));
}

}  // namespace
}  // namespace mk::test
