// Answers that reach the student's folder at a later start, with the real
// start-up, submission and exit: answers whose student was unknown, handed
// back by a teacher, and answers saved in the program folder while the
// documents folder could not be written. Nothing the student wrote meanwhile
// is replaced, and the page shows the late answers.

#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "editing/PageActions.h"
#include "mainwin/ExitFixture.h"
#include "mainwin/ExitSave.h"
#include "records/KeptAnswers.h"
#include "records/PageData.h"
#include "records/RecordPaths.h"
#include "records/Submit.h"
#include "support/TestSupport.h"
#include "ui/Files.h"

namespace mk::test {
namespace {

const QString ProgramFolderNotice = QStringLiteral(
    "書類フォルダーに書き込めないので、答はプログラムのフォルダーに保存します。"
    "先生に知らせてください。");

void submit(int box, const GlyphList& glyphs) {
  loadGlyphsIntoBox(Answers(session()), box, glyphs);
  Answers(session()).CurrentBox = static_cast<std::int16_t>(box);
  writeAnswer(session());
}

void exitSaving() {
  MessageScript script({MsgResult::Yes});
  ASSERT_EQ(queryUnloadMain(session()), CloseDecision::Close);
  ASSERT_EQ(lastSaveOutcome(session()), SaveOutcome::Saved);
}

// The records of a box in a student's folder, by number.
std::map<int, QByteArray> recordsOf(const QString& studentFolder, int box) {
  std::map<int, QByteArray> records;
  const QDir answers(studentFolder + "/kaitou");
  for (const QString& name : answers.entryList(QDir::Files))
    if (const std::optional<RecordName> r = parseRecordFileName(name); r && r->box == box)
      records[r->n] = fileBytes(answers.filePath(name));
  return records;
}

TEST(LateAnswers, AnswersHandedBackByATeacherJoinTheStudentsHistory) {
  QTemporaryDir dir;
  Scene scene(dir.path(), false);
  PlatformOverride platform(scene.platform);
  MessageScript script;
  ASSERT_TRUE(startAndRestore("12"));
  submit(0, {{QStringLiteral("9")}});
  submit(0, Records(session()).AnswerKey[0][1]);
  // The run is cut off and its marker is damaged: nobody can tell whose
  // answers its work area holds.
  writeBytes(scene.userRoot() + "/KvoWork.lst", "\xff\xfe?");
  const std::map<int, QByteArray> lost = {
      {1, fileBytes(scene.userRoot() + "/kaitou/" + recordFileName(1, 0, 1))},
      {2, fileBytes(scene.userRoot() + "/kaitou/" + recordFileName(1, 0, 2))}};

  ASSERT_TRUE(startAndRestore("12"));
  ASSERT_EQ(script.texts().size(), 1);
  EXPECT_TRUE(script.texts()[0].contains("だれの答かわからない"));
  EXPECT_EQ(AnswerCount(session())[0][1], 0);
  // The student answers box 0 again: the same record names, other answers.
  submit(0, {{QStringLiteral("5")}});
  submit(0, {{QStringLiteral("6")}});
  exitSaving();
  const QString folder = scene.diskFolder("12");
  const std::map<int, QByteArray> own = recordsOf(folder, 0);
  ASSERT_EQ(own.size(), 2u);
  EXPECT_NE(own.at(1), lost.at(1));

  // The teacher moves the kept folder to the student's.
  const QStringList unclaimed = keptSlotsIn(unclaimedKeptFolder(scene.userRoot()));
  ASSERT_EQ(unclaimed.size(), 1);
  ASSERT_TRUE(QDir().mkpath(keptFolder(scene.userRoot(), "12")));
  ASSERT_TRUE(QDir().rename(
      unclaimed[0], keptFolder(scene.userRoot(), "12") + "/" + QFileInfo(unclaimed[0]).fileName()));
  ASSERT_TRUE(startAndRestore("12"));
  EXPECT_EQ(recordsOf(folder, 0),
            (std::map<int, QByteArray>{
                {1, own.at(1)}, {2, own.at(2)}, {3, lost.at(1)}, {4, lost.at(2)}}));
  EXPECT_EQ(AnswerCount(session())[0][1], 4);
  EXPECT_TRUE(Records(session()).MarkShown[0]) << "the handed-back right answer is the latest";
  EXPECT_TRUE(keptWorkAreas(scene.userRoot(), "12").isEmpty());
}

// How the documents folder is made unwritable: its permissions (not for
// root, who writes any folder) or a file where it should be.
class ProgramFolderFallback : public ::testing::TestWithParam<bool> {
 protected:
  bool byPermissions() const { return GetParam(); }
  void breakDocuments(const QString& documents) {
    if (byPermissions()) {
      ASSERT_EQ(::chmod(QFile::encodeName(documents).constData(), 0555), 0);
    } else {
      ASSERT_TRUE(QDir().rename(documents, documents + ".away"));
      writeBytes(documents, "");
    }
  }
  void mendDocuments(const QString& documents) {
    if (byPermissions()) {
      ::chmod(QFile::encodeName(documents).constData(), 0755);
    } else {
      QFile::remove(documents);
      QDir().rename(documents + ".away", documents);
    }
  }
  QTemporaryDir dir;
};

TEST_P(ProgramFolderFallback, AnswersComeBackWhenDocumentsCanBeWrittenAgain) {
  if (byPermissions() && ::geteuid() == 0) GTEST_SKIP() << "root writes any folder";
  Scene scene(dir.path(), false);
  PlatformOverride platform(scene.platform);
  ASSERT_TRUE(startAndRestore("12"));
  submit(1, {{QStringLiteral("1")}});
  exitSaving();

  breakDocuments(scene.platform.documents);
  {
    MessageScript script;
    ASSERT_TRUE(startAndRestore("12"));
    EXPECT_EQ(script.texts(), QStringList{ProgramFolderNotice});
  }
  EXPECT_EQ(locations(session()).UserRoot, scene.platform.program);
  // Its folder there is new: the same record names as in Documents.
  submit(1, {{QStringLiteral("2")}});
  submit(2, Records(session()).AnswerKey[2][1]);
  exitSaving();
  const QString fallbackFolder = scene.platform.program + "/d12";
  ASSERT_EQ(recordsOf(fallbackFolder, 1).size(), 1u);
  const QByteArray second = recordsOf(fallbackFolder, 1).at(1);
  const QByteArray right = recordsOf(fallbackFolder, 2).at(1);

  mendDocuments(scene.platform.documents);
  MessageScript script;
  ASSERT_TRUE(startAndRestore("12"));
  EXPECT_TRUE(script.texts().isEmpty());
  const QString folder = scene.diskFolder("12");
  ASSERT_EQ(recordsOf(folder, 1).size(), 2u);
  EXPECT_NE(recordsOf(folder, 1).at(1), second) << "the first answer is never replaced";
  EXPECT_EQ(recordsOf(folder, 1).at(2), second);
  EXPECT_EQ(recordsOf(folder, 2), (std::map<int, QByteArray>{{1, right}}));
  EXPECT_EQ(AnswerCount(session())[1][1], 2);
  EXPECT_EQ(AnswerCount(session())[2][1], 1);
  EXPECT_TRUE(Records(session()).MarkShown[2]);
  EXPECT_FALSE(QFileInfo::exists(fallbackFolder)) << "what came back left the program folder";
  EXPECT_TRUE(QFileInfo::exists(scene.platform.program + "/data/DK15_1.dat"));
}

INSTANTIATE_TEST_SUITE_P(Documents, ProgramFolderFallback, ::testing::Values(true, false),
                         [](const auto& info) {
                           return info.param ? "ReadOnly" : "AFileInItsPlace";
                         });

TEST(LateAnswers, TemporariesOfKilledRunsGoAtTheStart) {
  QTemporaryDir dir;
  Scene scene(dir.path(), false);
  PlatformOverride platform(scene.platform);
  const QString stale = ".Yk15_1_0_1.dat.mikuta-tmp-a1B2c3";
  const struct {
    QString path;
    int age;  // seconds before the run starts; a younger one is this run's
    bool removed;
  } files[] = {
      {scene.userRoot() + "/kaitou/" + stale, 3600, true},
      {scene.diskFolder("12") + "/kaitou/" + stale, 3600, true},
      {scene.diskFolder("12") + "/kaitou/.Yk15_1_0_2.dat.mikuta-tmp-d4E5f6", -3600, false},
      {scene.diskFolder("30") + "/kaitou/" + stale, 3600, false},  // another student's folder
  };
  for (const auto& f : files) {
    writeBytes(f.path, "half");
    QFile file(f.path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-f.age),
                                 QFileDevice::FileModificationTime));
  }
  MessageScript script;
  ASSERT_TRUE(startAndRestore("12"));
  for (const auto& f : files)
    EXPECT_EQ(QFileInfo::exists(f.path), !f.removed) << f.path.toStdString();
}

}  // namespace
}  // namespace mk::test
