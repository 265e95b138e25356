// A run that ends abruptly: a real process submits answers and is killed
// without the exit. The next start carries its work area to the student it
// belongs to before the new run reads anything, so that student gets every
// answer back and nobody else sees one of them.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>

#include "editing/PageActions.h"
#include "mainwin/ExitFixture.h"
#include "records/PageData.h"
#include "records/Submit.h"
#include "records/WorkArea.h"
#include "support/TestSupport.h"

namespace mk::test {
namespace {

const char* const ChildBase = "MK_RECOVERY_CHILD";
const char* const ChildFloppy = "MK_RECOVERY_FLOPPY";
const QString First = QStringLiteral("21");
const QString Second = QStringLiteral("22");

void submit(int box, const GlyphList& glyphs) {
  loadGlyphsIntoBox(Answers(session()), box, glyphs);
  Answers(session()).CurrentBox = static_cast<std::int16_t>(box);
  writeAnswer(session());
}

// Run only as the child process: student 21 answers box 0 wrong and then
// right, boxes 1..6 right and box 7 wrong, and the process is killed.

TEST(RecoveryChild, SubmitsAndIsKilled) {
  const QString base = qEnvironmentVariable(ChildBase);
  if (base.isEmpty()) GTEST_SKIP() << "runs as the child of RecoveryTest only";
  const bool floppyMode = qEnvironmentVariableIsSet(ChildFloppy);
  Scene scene(base, floppyMode);
  if (floppyMode) scene.platform.floppy = scene.floppy(QStringLiteral("floppyA"));
  PlatformOverride platform(scene.platform);
  MessageScript script;
  ASSERT_TRUE(startAndRestore(First));
  submit(0, {{QStringLiteral("9")}});
  for (int box = 0; box <= 6; ++box) submit(box, Records(session()).AnswerKey[box][1]);
  submit(7, {{QStringLiteral("9")}, {QStringLiteral("9")}, {QStringLiteral("9")}});
  std::raise(SIGKILL);
}

struct Restored {
  std::array<bool, 24> marks{};
  std::array<int, 24> counts{};
  int current = -1;
};

Restored restoredPage() {
  Restored r;
  for (int b = 0; b < 24; ++b) {
    r.marks[b] = Records(session()).MarkShown[b];
    r.counts[b] = AnswerCount(session())[b][1];
  }
  r.current = Answers(session()).CurrentBox;
  return r;
}

class RecoveryTest : public ::testing::TestWithParam<bool> {
 protected:
  bool floppyMode() const { return GetParam(); }

  void runKilledChild() {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ChildBase, dir.path());
    if (floppyMode()) env.insert(ChildFloppy, QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RecoveryChild.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().data();
  }

  QTemporaryDir dir;
};

TEST_P(RecoveryTest, KilledRunComesBackToItsStudentOnly) {
  ASSERT_TRUE(dir.isValid());
  runKilledChild();
  Scene scene(dir.path(), floppyMode());
  PlatformOverride platform(scene.platform);
  MessageScript script;
  EXPECT_EQ(markerOwner(scene.userRoot()), First);
  ASSERT_EQ(listWorkArea(scene.userRoot()).answers.size(), 10);  // 9 records and the counts

  // Another student starts first (on a floppy: with another floppy).
  // It has one answer of its own in box 0, under the same record name as the
  // first answer of student 21.
  if (floppyMode()) scene.platform.floppy = scene.floppy(QStringLiteral("floppyB"));
  const QString secondFolder = floppyMode() ? scene.platform.floppy : scene.diskFolder(Second);
  writeBytes(secondFolder + "/kaitou/YKNo_15.dat", " 1  0  1 \r\n");
  writeBytes(secondFolder + "/kaitou/Yk15_1_0_1.dat", "5,futuu,False\r\n");
  ASSERT_TRUE(startAndRestore(Second));
  const Restored other = restoredPage();
  EXPECT_EQ(other.marks, (std::array<bool, 24>{}));
  std::array<int, 24> ownCounts{};
  ownCounts[0] = 1;
  EXPECT_EQ(other.counts, ownCounts);
  ASSERT_EQ(Answers(session()).Boxes[0].GlyphCount, 1);
  EXPECT_EQ(Answers(session()).Boxes[0].Glyphs[0].Text, QStringLiteral("5"));
  for (int box = 1; box < 24; ++box) EXPECT_EQ(Answers(session()).Boxes[box].GlyphCount, 0) << box;
  EXPECT_EQ(fileBytes(secondFolder + "/kaitou/Yk15_1_0_1.dat"), "5,futuu,False\r\n");
  EXPECT_FALSE(QFileInfo::exists(secondFolder + "/kaitou/Yk15_1_0_2.dat"));
  EXPECT_EQ(markerOwner(scene.userRoot()), Second);
  // On the hard disk the answers already reached their own folder; a floppy
  // that is not in the drive gets them later.
  EXPECT_EQ(QFileInfo::exists(scene.diskFolder(First) + "/kaitou/Yk15_1_0_2.dat"), !floppyMode());
  EXPECT_EQ(keptWorkAreas(scene.userRoot(), First).size(), floppyMode() ? 1 : 0);

  // The first student returns.
  if (floppyMode()) scene.platform.floppy = scene.floppy(QStringLiteral("floppyA"));
  ASSERT_TRUE(startAndRestore(First));
  const Restored back = restoredPage();
  std::array<bool, 24> marks{};
  std::fill(marks.begin(), marks.begin() + 7, true);
  EXPECT_EQ(back.marks, marks);
  std::array<int, 24> counts{};
  counts[0] = 2;
  std::fill(counts.begin() + 1, counts.begin() + 8, 1);
  EXPECT_EQ(back.counts, counts);
  EXPECT_EQ(back.current, 7);
  for (int box = 0; box <= 6; ++box) {
    SCOPED_TRACE(box);
    const AnswerBox& b = Answers(session()).Boxes[box];
    ASSERT_EQ(b.GlyphCount, static_cast<int>(Records(session()).AnswerKey[box][1].size()));
    for (int i = 0; i < b.GlyphCount; ++i)
      EXPECT_EQ(b.Glyphs[i].Text, Records(session()).AnswerKey[box][1][i].Text);
  }
  EXPECT_EQ(Answers(session()).Boxes[7].GlyphCount, 3);
  EXPECT_TRUE(keptWorkAreas(scene.userRoot(), First).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Media, RecoveryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "DataFloppy" : "HardDisk"; });

}  // namespace
}  // namespace mk::test
