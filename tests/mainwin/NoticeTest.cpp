// The all-correct notice and the version window.

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "editing/PageActions.h"
#include "mainwin/ExitFixture.h"
#include "mainwin/frmAbout.h"
#include "mainwin/frmMsg.h"
#include "records/PageData.h"
#include "records/Submit.h"
#include "ui/Units.h"

namespace mk::test {
namespace {

// Every test here can install a notice hook that captures its own locals, so TearDown clears the
// hook and no later notice can call a lambda over a finished test's stack.
class NoticeTest : public ::testing::Test {
 protected:
  void TearDown() override { scriptedDialogs(session()).allCorrectNotice = nullptr; }
};

TEST_F(NoticeTest, AllCorrectNoticeOpensAt500TwipsAndOkClosesIt) {
  int answered = 0;
  // The hook is called with the notice once it is shown. It checks the notice's place against the
  // screen origin, its title, text and size, and then presses OK.
  scriptedDialogs(session()).allCorrectNotice = [&](frmMsg& notice) {
    ++answered;
    const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();
    EXPECT_EQ(notice.pos() - origin, QPoint(twipsToPixelsX(500), twipsToPixelsY(500)));
    EXPECT_EQ(notice.windowTitle(), QStringLiteral("  全問正解"));
    EXPECT_EQ(notice.Label7->text(), QStringLiteral("全問正解です！ おめでとう。"));
    EXPECT_EQ(notice.size(), QSize(twipsToPixelsX(5520), twipsToPixelsY(4560)));
    EXPECT_TRUE(notice.isVisible());
    notice.Command1->click();
    EXPECT_FALSE(notice.isVisible());
  };
  ShowAllCorrectNotice(session());
  // Moved away and shown again: back at its place.
  allCorrectNotice()->move(300, 300);
  ShowAllCorrectNotice(session());
  EXPECT_EQ(answered, 2);
  EXPECT_FALSE(allCorrectNotice()->isVisible());
}

TEST_F(NoticeTest, TheTwentyFourthRightAnswerOpensTheNotice) {
  QTemporaryDir dir;
  Scene scene(dir.path(), false);
  PlatformOverride platform(scene.platform);
  MessageScript script;
  // Starts as student 30 in a scene of its own, so all 24 boxes begin unanswered.
  ASSERT_TRUE(startAndRestore(QStringLiteral("30")));
  std::vector<int> openedAt;  // the box whose submission opened the notice
  // Captured by reference, so the hook records the box being submitted when the notice opens.
  int submitting = -1;
  scriptedDialogs(session()).allCorrectNotice = [&](frmMsg& notice) {
    openedAt.push_back(submitting);
    notice.Command1->click();
  };
  for (submitting = 0; submitting < 24; ++submitting) {
    // Index 1 of the answer key holds the right answer for each box.
    loadGlyphsIntoBox(Answers(session()), submitting, Records(session()).AnswerKey[submitting][1]);
    Answers(session()).CurrentBox = static_cast<std::int16_t>(submitting);
    writeAnswer(session());
  }
  // The notice must open once, at the last right answer, and no message box may appear along the
  // way.
  EXPECT_EQ(openedAt, std::vector<int>{23});
  EXPECT_TRUE(script.texts().isEmpty());
}

TEST(VersionWindow, CaptionTitleAndVersionFollowTheProgram) {
  showVersionWindow();
  frmAbout* about = versionWindow();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isVisible());
  // The version window is not modal, so the rest of the program stays usable while it is open.
  EXPECT_FALSE(about->isModal());
  EXPECT_EQ(about->windowTitle(), AppTitle + QStringLiteral("のﾊﾞｰｼﾞｮﾝ情報"));
  EXPECT_EQ(about->lblTitle->text(), AppTitle);
  EXPECT_EQ(about->lblVersion->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ 1.1.123"));
  EXPECT_EQ(about->lblDescription->text(),
            AppTitle + QStringLiteral("です。\n\n各自ノートに計算して、答えてください。"));
  EXPECT_TRUE(about->lblDisclaimer->text().contains(QStringLiteral("無断複製")));
  about->close();
}

TEST(VersionWindow, OkEnterAndEscapeCloseIt) {
  const struct {
    const char* name;
    std::function<void(frmAbout&)> close;
  } rows[] = {
      {"OK", [](frmAbout& w) { w.cmdOK->click(); }},
      {"Enter",
       [](frmAbout& w) {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
         QApplication::sendEvent(&w, &key);
       }},
      {"Escape",
       [](frmAbout& w) {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(&w, &key);
       }},
  };
  // Each row closes a freshly shown version window in a different way: with OK, with Enter, or
  // with Escape.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    showVersionWindow();
    // A QPointer becomes null if the window is deleted, so the check below accepts a window that
    // was either hidden or deleted.
    QPointer<frmAbout> about = versionWindow();
    ASSERT_TRUE(about);
    row.close(*about);
    QApplication::processEvents();
    EXPECT_TRUE(!about || !about->isVisible());
    // Runs any deletion still waiting in the event queue, so no leftover window remains when the
    // next row shows one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace mk::test
