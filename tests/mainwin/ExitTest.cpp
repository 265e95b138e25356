// Closing the main window: the question, the data medium, the copy with its
// progress window, and what stays in the work area when the data could not
// be saved.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <optional>

#include "editing/PageActions.h"
#include "mainwin/ExitFixture.h"
#include "mainwin/ExitSave.h"
#include "mainwin/frmDataLSave.h"
#include "records/PageData.h"
#include "records/RecordPaths.h"
#include "records/Submit.h"
#include "records/WorkArea.h"
#include "startup/StatusFiles.h"
#include "support/FakeView.h"
#include "support/TestSupport.h"
#include "ui/Files.h"

namespace mk::test {
namespace {

const QString Question = QStringLiteral("「問題」を終了してもよろしいですか？");
const QString FloppyQuestion = QStringLiteral("正しい　フロッピ-デイスク  が入っていますか・？");
const QString NotSaved = QStringLiteral("データの保存ができませんでした。終了します。");

// Counts the progress windows that were shown.
class ShowCounter : public QObject {
 public:
  // Counts Show events for windows whose object name is "frmDataLSave".
  int shown = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("frmDataLSave"))
      ++shown;
    // Returning false lets every event go on to its target unchanged.
    return false;
  }
};

class ExitTest : public ::testing::Test {
 protected:
  void start(bool floppyMode, const QString& number = QStringLiteral("5")) {
    ASSERT_TRUE(dir.isValid());
    scene = std::make_unique<Scene>(dir.path(), floppyMode);
    // In floppy mode a formatted floppy is in the drive from the start.
    if (floppyMode) scene->platform.floppy = scene->floppy(QStringLiteral("floppyA"));
    // While it lives, the override makes the program see the scene's folders and drives.
    platform = std::make_unique<PlatformOverride>(scene->platform);
    // The run goes through the program's own start-up and first restore with student number "5".
    ASSERT_TRUE(startAndRestore(number));
    view.emplace(session());
    // Every colour given to the 終了 button is recorded in order.
    view->onSetExitButtonColour = [this](QColor c) { colours.push_back(c); };
    view->onShowAllCorrectNotice = [] { ShowAllCorrectNotice(session()); };
    // The filter sits on the application, so it sees every window that is shown.
    qApp->installEventFilter(&counter);
  }
  void TearDown() override {
    // The filter is removed before the counter member is destroyed, so the application is not left
    // holding it.
    qApp->removeEventFilter(&counter);
    view.reset();
  }

  // Builds a path inside the work area under the user root.
  QString work(const QString& relative) const { return scene->userRoot() + "/" + relative; }
  QString student(const QString& relative) {
    return locations(session()).StudentFolder + "/" + relative;
  }
  void submitted(int records) {
    // Writes records 1 to `records` as answer files in the work area's kaitou folder.
    for (int n = 1; n <= records; ++n)
      writeBytes(work(QStringLiteral("kaitou/Yk15_1_0_%1.dat").arg(n)), "3,futuu,False\r\n");
  }

  QTemporaryDir dir;
  std::unique_ptr<Scene> scene;
  std::unique_ptr<PlatformOverride> platform;
  std::optional<FakeView> view;  // the scene's page, with the 終了 button's colours recorded
  std::vector<QColor> colours;
  ShowCounter counter;
};

TEST_F(ExitTest, ProgressShowsQuartersForThreePageFilesAndFiveRecords) {
  start(false);
  for (int page = 1; page <= 3; ++page) {
    writeBytes(work(QStringLiteral("KVOTemp/DK15_%1.dat").arg(page)),
               "x, 0 , 0 , 0 , 1 ,True,True,False\r\n");
    // Marking each page copy as changed is what makes the exit carry it to the student folder.
    ASSERT_TRUE(
        markWorkCopyChanged(scene->userRoot(), QStringLiteral("DK15_%1.dat").arg(page), true));
  }
  submitted(5);
  std::vector<QString> texts;
  std::vector<int> bars;
  // Called each time the progress window is updated, recording its label and how much of its bar
  // is filled.
  scriptedDialogs(session()).exitProgressShown = [&](const frmDataLSave& w) {
    texts.push_back(w.Label1->text());
    bars.push_back(w.Picture1->filled());
  };
  MessageScript script({MsgResult::Yes});

  EXPECT_EQ(queryUnloadMain(session()), CloseDecision::Close);
  EXPECT_EQ(texts, (std::vector<QString>{"25 %", "50 %", "75 %", "100 %"}));
  EXPECT_EQ(bars, (std::vector<int>{25, 50, 75, 100}));
  // The progress window is shown only once for the whole copy.
  EXPECT_EQ(counter.shown, 1);
  EXPECT_EQ(lastSaveOutcome(session()), SaveOutcome::Saved);
  EXPECT_EQ(script.texts(), QStringList{Question});
  for (int page = 1; page <= 3; ++page)
    EXPECT_TRUE(QFileInfo::exists(student(QStringLiteral("data/DK15_%1.dat").arg(page))));
  EXPECT_EQ(fileBytes(student("kaitou/Yk15_1_0_5.dat")), "3,futuu,False\r\n");
  // After a full save the work area is empty and its marker is removed.
  EXPECT_TRUE(listWorkArea(scene->userRoot()).isEmpty());
  EXPECT_FALSE(readWorkMarker(scene->userRoot()).has_value());
  // The 終了 button is lit while the question is up, and greyed once the close goes ahead.
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours.front(), ExitLitColour);
  EXPECT_EQ(colours.back(), ExitGreyColour);
}

TEST_F(ExitTest, NothingToCopyWritesOnlyTheCounts) {
  start(false);
  // With the counts file gone and nothing else to carry, the exit only writes that file.
  QFile::remove(student("kaitou/YKNo_15.dat"));
  MessageScript script({MsgResult::Yes});
  EXPECT_EQ(queryUnloadMain(session()), CloseDecision::Close);
  // Nothing is copied, so the progress window is never shown.
  EXPECT_EQ(counter.shown, 0);
  EXPECT_EQ(lastSaveOutcome(session()), SaveOutcome::NothingToCopy);
  const std::optional<QStringList> counts = readTextLines(student("kaitou/YKNo_15.dat"));
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->size(), 72);  // 24 boxes on each of the three pages
  // The counts file is the only file left in kaitou.
  EXPECT_EQ(QDir(student("kaitou")).entryList(QDir::Files), QStringList{"YKNo_15.dat"});
}

TEST_F(ExitTest, RestoredOnlyPageCopyIsNotCarriedButDeleted) {
  start(false);
  // This page copy is not marked changed, so it counts as restored only.
  writeBytes(work("KVOTemp/DK15_1.dat"), "only restored\r\n");
  submitted(1);
  MessageScript script({MsgResult::Yes});
  EXPECT_EQ(queryUnloadMain(session()), CloseDecision::Close);
  // It is not carried to the student folder but deleted from the work area, while the answer
  // record is still copied.
  EXPECT_FALSE(QFileInfo::exists(student("data/DK15_1.dat")));
  EXPECT_FALSE(QFileInfo::exists(work("KVOTemp/DK15_1.dat")));
  EXPECT_TRUE(QFileInfo::exists(student("kaitou/Yk15_1_0_1.dat")));
}

TEST_F(ExitTest, NoKeepsEverything) {
  start(false);
  submitted(2);
  MessageScript script({MsgResult::No});
  // No cancels the close and copies nothing.
  EXPECT_EQ(queryUnloadMain(session()), CloseDecision::Cancel);
  EXPECT_EQ(script.texts(), QStringList{Question});
  EXPECT_EQ(script.shown().front().buttons, MsgButtons::YesNo);
  EXPECT_EQ(script.shown().front().icon, MsgIcon::Question);
  EXPECT_EQ(listWorkArea(scene->userRoot()).answers.size(), 2);
  EXPECT_FALSE(QFileInfo::exists(student("kaitou/Yk15_1_0_1.dat")));
  // The marker still names student "5".
  EXPECT_EQ(markerOwner(scene->userRoot()), QStringLiteral("5"));
  EXPECT_EQ(colours, (std::vector<QColor>{ExitLitColour, ExitGreyColour}));
}

TEST_F(ExitTest, FloppyTakenOutAndCancelKeepsRunningWithTheWorkArea) {
  start(true);
  submitted(2);
  scene->platform.floppy.clear();
  // The drive is empty, and Cancel at the floppy question stops the exit.
  MessageScript script({MsgResult::Yes, MsgResult::Cancel});
  EXPECT_EQ(queryUnloadMain(session()), CloseDecision::Cancel);
  EXPECT_EQ(script.texts(), (QStringList{Question, FloppyQuestion}));
  EXPECT_EQ(script.shown().back().buttons, MsgButtons::RetryCancel);
  // Both answers stay in the work area, so the program can go on running with them.
  EXPECT_EQ(listWorkArea(scene->userRoot()).answers.size(), 2);
  EXPECT_EQ(colours, std::vector<QColor>{ExitLitColour});  // 終了 stays lit
}

TEST_F(ExitTest, DataNotSavedKeepsTheWorkAreaForTheNextStart) {
  start(true);
  submitted(2);
  const QString floppyA = scene->platform.floppy;
  scene->platform.floppy.clear();
  // Three retries with the drive still empty end in NotSaved, and the close goes ahead anyway.
  MessageScript script({MsgResult::Yes, MsgResult::Retry, MsgResult::Retry, MsgResult::Retry});
  EXPECT_EQ(queryUnloadMain(session()), CloseDecision::Close);
  EXPECT_EQ(script.texts(),
            (QStringList{Question, FloppyQuestion, FloppyQuestion, FloppyQuestion, NotSaved}));
  // The work area and its marker are kept, so the next start can carry the answers.
  EXPECT_EQ(lastSaveOutcome(session()), SaveOutcome::MediumMissing);
  EXPECT_EQ(listWorkArea(scene->userRoot()).answers.size(), 2);
  EXPECT_EQ(markerOwner(scene->userRoot()), QStringLiteral("5"));

  // The student comes back with the floppy: the answers reach it first.
  scene->platform.floppy = floppyA;
  MessageScript next;
  // The new start finds the marker and copies the kept answers onto the floppy before anything
  // else.
  ASSERT_TRUE(startAndRestore(QStringLiteral("5")));
  EXPECT_EQ(fileBytes(floppyA + "/kaitou/Yk15_1_0_2.dat"), "3,futuu,False\r\n");
  EXPECT_TRUE(listWorkArea(scene->userRoot()).isEmpty());
}

TEST_F(ExitTest, AFailedCopyKeepsTheWorkArea) {
  start(false);
  submitted(3);
  // With the student's kaitou folder gone, the copy fails.
  QDir(student("kaitou")).removeRecursively();
  MessageScript script({MsgResult::Yes});
  EXPECT_EQ(queryUnloadMain(session()), CloseDecision::Close);
  EXPECT_EQ(lastSaveOutcome(session()), SaveOutcome::CopyFailed);
  EXPECT_EQ(listWorkArea(scene->userRoot()).answers.size(), 3);
  // A failed copy keeps both the work area and its marker.
  EXPECT_TRUE(readWorkMarker(scene->userRoot()).has_value());
}

// A student with saved answers exits on a full disk: nothing in the student's
// folder is emptied or cut, the work area and its marker stay, the student is
// told, and the next start carries everything.
TEST_F(ExitTest, FullDiskAtExitKeepsEverySavedFileAndTheWorkArea) {
  start(false);
  for (int n = 1; n <= 4; ++n)
    writeBytes(student(QStringLiteral("kaitou/Yk15_1_0_%1.dat").arg(n)), "1,futuu,False\r\n");
  // The counts file and AnswerCount both say four answers were saved before the exit.
  writeBytes(student("kaitou/YKNo_15.dat"), " 1  0  4 \r\n");
  writeBytes(student("data/DK15_1.dat"), "saved page data\r\n");
  AnswerCount(session())[0][1] = 4;
  // The fifth answer exists only in the work area.
  writeBytes(work("kaitou/Yk15_1_0_5.dat"), "5,futuu,False\r\n");
  ASSERT_TRUE(SavePageDataWork(session()));
  const auto snapshot = [this] {
    QStringList files;
    for (const QString& f : {"kaitou/Yk15_1_0_1.dat", "kaitou/Yk15_1_0_4.dat", "kaitou/YKNo_15.dat",
                             "data/DK15_1.dat"})
      files << QString::fromLatin1(fileBytes(student(f)).toHex());
    return files;
  };
  const QStringList before = snapshot();
  {
    const QString folder = locations(session()).StudentFolder;
    WriteFaultOverride full(
        [folder](const QString& path) { return path.startsWith(folder) ? ENOSPC : 0; });
    MessageScript script({MsgResult::Yes});
    EXPECT_EQ(queryUnloadMain(session()), CloseDecision::Close);
    EXPECT_EQ(lastSaveOutcome(session()), SaveOutcome::CopyFailed);
    // Two messages are shown: the exit question and the notice that part of the answers could not
    // be saved.
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_TRUE(script.shown()[1].text.startsWith(
        QStringLiteral("答のデータの一部を保存できませんでした。")));
  }
  EXPECT_EQ(snapshot(), before);
  // The fifth answer never reached the student folder and is still in the work area.
  EXPECT_FALSE(QFile::exists(student("kaitou/Yk15_1_0_5.dat")));
  EXPECT_EQ(fileBytes(work("kaitou/Yk15_1_0_5.dat")), "5,futuu,False\r\n");
  EXPECT_TRUE(readWorkMarker(scene->userRoot()).has_value());

  // The disk has room again: the next start carries the answer.
  MessageScript next;
  ASSERT_TRUE(startAndRestore(QStringLiteral("5")));
  EXPECT_EQ(fileBytes(student("kaitou/Yk15_1_0_5.dat")), "5,futuu,False\r\n");
  EXPECT_EQ(fileBytes(student("kaitou/Yk15_1_0_1.dat")), "1,futuu,False\r\n");
  // The next start carries the fifth answer and raises the count from 4 to 5.
  EXPECT_EQ(AnswerCount(session())[0][1], 5);
}

}  // namespace
}  // namespace mk::test

namespace mk::test {
namespace {

// "1ページ" on a page already shown: prepared and restored again, the same
// answers and marks come back and the explanations are put away.

TEST(PageCommandTest, Page1RestoresTheSameAnswersAndHidesExplanations) {
  QTemporaryDir dir;
  Scene scene(dir.path(), false);
  PlatformOverride platform(scene.platform);
  MessageScript script;
  ASSERT_TRUE(startAndRestore(QStringLiteral("6")));
  // Boxes 0 and 2 get their answer key and box 1 gets "8". Each box is written as the current box,
  // so marks are set.
  for (int box = 0; box < 3; ++box) {
    loadGlyphsIntoBox(
        Answers(session()), box,
        box == 1 ? GlyphList{{QStringLiteral("8")}} : Records(session()).AnswerKey[box][1]);
    Answers(session()).CurrentBox = static_cast<std::int16_t>(box);
    writeAnswer(session());
  }
  // The marks are kept so the test can check that 1ページ brings back the same ones.
  const auto marks = Records(session()).MarkShown;
  const auto texts = [](int box) {
    QStringList list;
    for (int i = 0; i < Answers(session()).Boxes[box].GlyphCount; ++i)
      list << Answers(session()).Boxes[box].Glyphs[i].Text;
    return list;
  };
  const QStringList box2 = texts(2);
  ASSERT_FALSE(box2.isEmpty());
  std::vector<QString> calls;
  FakeView page(session());
  page.onSetPage1ButtonColour = [&](QColor c) {
    // Any colour other than Page1LitColour is recorded as "other colour".
    calls.push_back(c == Page1LitColour ? "lit" : "other colour");
  };
  page.onShowPage = [&] { calls.push_back("show page"); };

  Command1_Click(session());
  // The 1ページ button is lit before the page is shown again.
  EXPECT_EQ(calls, (std::vector<QString>{"lit", "show page"}));
  EXPECT_EQ(Records(session()).MarkShown, marks);
  EXPECT_EQ(texts(2), box2);
  EXPECT_EQ(Answers(session()).Boxes[1].Glyphs[0].Text, QStringLiteral("8"));
  // After the restore the caret goes to box 1, the first wrong box.
  EXPECT_EQ(Answers(session()).CurrentBox, 1);  // the first wrong box
  EXPECT_TRUE(Caret(session()).CaretActive);
  EXPECT_TRUE(script.texts().isEmpty());
}

}  // namespace
}  // namespace mk::test
