// Answers that reach the student's folder at a later start, with the real
// start-up, submission and exit: answers whose student was unknown, handed
// back by a teacher, and answers saved in the program folder while the
// documents folder could not be written. Nothing the student wrote meanwhile
// is replaced, and the page shows the late answers.

#include <map>

#include "mainwin/ExitFixture.h"
#include "mainwin/ExitSave.h"
#include "records/KeptAnswers.h"
#include "records/PageData.h"
#include "records/RecordPaths.h"
#include "records/Submit.h"
#include "ui/Files.h"

namespace mk::test {
namespace {

void submit(int box, const GlyphList& glyphs) {
  loadGlyphsIntoBox(Answers(), box, glyphs);
  Answers().CurrentBox = static_cast<std::int16_t>(box);
  SubmitAnswer(false);
}

void exitSaving() {
  MessageScript script({MsgResult::Yes});
  ASSERT_EQ(QueryUnloadMain(session()), CloseDecision::Close);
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
  submit(0, Records().AnswerKey[0][1]);
  // The run is cut off and its marker is damaged: nobody can tell whose
  // answers its work area holds.
  writeBytes(scene.userRoot() + "/KvoWork.lst", "\xff\xfe?");
  const std::map<int, QByteArray> lost = {
      {1, fileBytes(scene.userRoot() + "/kaitou/" + recordFileName(0, 1))},
      {2, fileBytes(scene.userRoot() + "/kaitou/" + recordFileName(0, 2))}};

  ASSERT_TRUE(startAndRestore("12"));
  ASSERT_EQ(script.texts().size(), 1);
  EXPECT_TRUE(script.texts()[0].contains("だれの答かわからない"));
  EXPECT_EQ(AnswerCount()[0][1], 0);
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
  EXPECT_EQ(AnswerCount()[0][1], 4);
  EXPECT_TRUE(Records().MarkShown[0]) << "the handed-back right answer is the latest";
  EXPECT_TRUE(KeptWorkAreas(scene.userRoot(), "12").isEmpty());
}

}  // namespace
}  // namespace mk::test
