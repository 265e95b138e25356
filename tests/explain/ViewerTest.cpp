/*
 * Tests the explanation viewers. It covers finding a document key's file in the program folder or
 * under the content root, opening the first viewer and asking before the same document is shown
 * again, and following coloured link words into the default linked viewer and into further stacked
 * viewers up to a depth of twenty. It also covers the pointer shape over links, printing to PDF,
 * and what closing each viewer closes and refocuses. Documents such as "F15_1_1.rtf", with its
 * link words 絶対値 and 数直線, come from the LinkedDocumentsTest base. Message boxes are answered and
 * recorded through the MessageScript member.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include "explain/ExplainTestSupport.h"
#include "explain/ExplainWidgets.h"
#include "explain/frmRtf1.h"
#include "explain/frmRtf2.h"
#include "support/FakeView.h"
#include "ui/MessageBox.h"
#include "ui/Session.h"
#include "ui/Units.h"

using namespace Qt::StringLiterals;

namespace mk {
namespace {

// Compared word for word with the message shown.
const QString kSameQuestion = u"今、この前に表示した説明と同じものです。再度表示しますか？"_s;
// The text of the message shown when a link is followed past the depth limit.
const QString kDepthMessage = u"２０件表示してます。\r\n\r\nこれ以上は説明資料を表示出来ません。"_s;

class Viewers : public test::LinkedDocumentsTest {
 protected:
  // Plain text lets the tests check content without regard to formatting.
  static QString shownText(RtfView* view) { return view->document()->toPlainText(); }

  MessageScript messages;
};

TEST_F(Viewers, ResolveLooksInProgramFolderThenContentRoot) {
  program.addDocument("両方.rtf", "both.rtf", u"program"_s);
  program.addFileOnly("both.rtf", "CDROM/Kvofile");
  program.addDocument("ディスク.rtf", "disc.rtf", u"disc"_s, "CDROM/Kvofile");
  // This entry names a file that was never written, so it resolves to an empty string.
  program.addDocument("ファイルなし.rtf", "missing.rtf", u""_s, "");
  // The file exists but has no map entry, so the lookup finds nothing: every lookup goes through
  // the map.
  program.addFileOnly("unmapped.rtf");
  EXPECT_EQ(ResolveExplanation(session(), "両方.rtf"), program.path("Kvofile/both.rtf"));
  EXPECT_EQ(ResolveExplanation(session(), "ディスク.rtf"), program.path("CDROM/Kvofile/disc.rtf"));
  EXPECT_EQ(ResolveExplanation(session(), "ファイルなし.rtf"), QString());
  EXPECT_EQ(ResolveExplanation(session(), "unmapped.rtf"), QString());
  EXPECT_EQ(ResolveExplanation(session(), "絶対値"), QString());  // the key holds ".rtf"
}

TEST_F(Viewers, OpenShowsTheDocumentAndAsksBeforeShowingTheSameAgain) {
  OpenExplanation(session(), "F15_1_1.rtf");
  frmRtf1* viewer = explanationViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  // The title starts with a space, and that space is part of what is checked.
  EXPECT_EQ(viewer->windowTitle(), u" 説明"_s);
  EXPECT_TRUE(shownText(viewer->RichTextBox1).contains(u"問題１の説明。"_s));
  EXPECT_TRUE(viewer->RichTextBox1->isReadOnly());
  EXPECT_EQ(explanationState(session()).LastExplanation, u"F15_1_1.rtf"_s);
  // The loading flag is cleared once the document is shown.
  EXPECT_FALSE(explanationState(session()).ExplanationLoading);
  EXPECT_TRUE(messages.shown().empty());

  // Changing the text shows whether the next open reloads the document or leaves the window alone.
  viewer->RichTextBox1->setPlainText("changed");
  // The answer is queued before the call that asks the question.
  messages.answerNext(MsgResult::No);
  OpenExplanation(session(), "F15_1_1.rtf");
  // The same key as LastExplanation triggers the Yes/No question before anything is reloaded.
  ASSERT_EQ(messages.texts(), QStringList{kSameQuestion});
  EXPECT_EQ(messages.shown()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(shownText(viewer->RichTextBox1), u"changed"_s);  // No keeps the window as it was

  messages.answerNext(MsgResult::Yes);
  OpenExplanation(session(), "F15_1_1.rtf");
  EXPECT_TRUE(shownText(viewer->RichTextBox1).contains(u"問題１の説明。"_s));

  // The question survives the window: closing and opening again still asks.
  viewer->Command2_Click();
  test::flushDeletes();
  EXPECT_EQ(explanationViewer(), nullptr);
  messages.answerNext(MsgResult::No);
  OpenExplanation(session(), "F15_1_1.rtf");
  EXPECT_EQ(messages.shown().size(), 3u);
  // A No when no viewer is loaded opens none at all.
  EXPECT_EQ(explanationViewer(), nullptr);

  OpenExplanation(session(), "存在しない.rtf");  // no map entry: nothing opens, nothing said
  EXPECT_EQ(explanationViewer(), nullptr);
  EXPECT_EQ(messages.shown().size(), 3u);
}

TEST_F(Viewers, OnePageHidesTheFirstAndTheDefaultLinkedViewerButKeepsThemLoaded) {
  OpenExplanation(session(), "F15_1_1.rtf");
  FollowLink(session(), LinkSource::FirstViewer, u"絶対値"_s);
  frmRtf1* first = explanationViewer();
  frmRtf2* linked = defaultLinkedViewer();
  ASSERT_TRUE(first && linked);
  ASSERT_TRUE(first->isVisible() && linked->isVisible());
  // Hiding both viewers keeps them loaded. The same pointers are returned after the flush.
  hideExplanationViewers();
  test::flushDeletes();
  EXPECT_EQ(explanationViewer(), first);
  EXPECT_EQ(defaultLinkedViewer(), linked);
  EXPECT_FALSE(first->isVisible());
  EXPECT_FALSE(linked->isVisible());
}

TEST_F(Viewers, ClickingALinkOpensTheDefaultLinkedViewerAndOtherTextDoesNothing) {
  OpenExplanation(session(), "F15_1_1.rtf");
  RtfView* view = explanationViewer()->RichTextBox1;
  test::clickWord(view, u"くわしく"_s);
  // A word without link colour opens no viewer.
  EXPECT_EQ(defaultLinkedViewer(), nullptr);

  test::clickWord(view, u"絶対値"_s);
  frmRtf2* linked = defaultLinkedViewer();
  ASSERT_NE(linked, nullptr);
  EXPECT_TRUE(linked->isVisible());
  EXPECT_TRUE(shownText(linked->RichTextBox1).startsWith(u"絶対値の説明。"_s));
  EXPECT_EQ(explanationState(session()).RequestedExplanation, u"絶対値.rtf"_s);
  EXPECT_EQ(explanationState(session()).LastExplanation,
            u"F15_1_1.rtf"_s);  // links never change it
  // The default linked viewer is placed at 50 by 400 twips, converted to pixels.
  EXPECT_EQ(linked->pos(), QPoint(twipsToPixelsX(50), twipsToPixelsY(400)));
  // Clicking a link leaves no selection behind in the first viewer.
  EXPECT_FALSE(view->textCursor().hasSelection());
  // The default linked viewer does not count toward LinkDepth. Only the viewers stacked after it
  // do.
  EXPECT_EQ(explanationState(session()).LinkDepth, 0);

  // A link in the linked viewer stacks one more viewer.
  test::clickWord(linked->RichTextBox1, u"数直線"_s);
  EXPECT_EQ(explanationState(session()).LinkDepth, 1);
  EXPECT_EQ(explanationState(session()).LinkedViewCount, 1);
  ASSERT_EQ(LinkedViews().size(), 1u);
  ASSERT_TRUE(LinkedViews()[0]);
  EXPECT_TRUE(shownText(LinkedViews()[0]->RichTextBox1).startsWith(u"数直線の説明。"_s));
  EXPECT_TRUE(messages.shown().empty());
}

// Without a mouse: the caret moved onto a coloured word and Enter follows it;
// Enter elsewhere does nothing.
TEST_F(Viewers, EnterOnACaretInALinkFollowsIt) {
  OpenExplanation(session(), "F15_1_1.rtf");
  RtfView* view = explanationViewer()->RichTextBox1;
  // The caret is put one character into the word without a selection, since setPosition alone
  // moves the anchor as well.
  const auto caretOn = [view](const QString& word) {
    QTextCursor caret = view->document()->find(word);
    ASSERT_FALSE(caret.isNull());
    caret.setPosition(caret.selectionStart() + 1);
    view->setTextCursor(caret);
  };
  const auto enter = [view] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(view, &press);
  };
  caretOn(u"くわしく"_s);
  enter();
  EXPECT_EQ(defaultLinkedViewer(), nullptr);
  caretOn(u"絶対値"_s);
  enter();
  ASSERT_NE(defaultLinkedViewer(), nullptr);
  EXPECT_EQ(explanationState(session()).RequestedExplanation, u"絶対値.rtf"_s);
  EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Viewers, HandPointerOnlyOverLinkColouredText) {
  OpenExplanation(session(), "F15_1_1.rtf");
  RtfView* view = explanationViewer()->RichTextBox1;
  const QString text = shownText(view);
  auto pointerOver = [&](const QString& word) {
    QTextCursor c(view->document());
    // One character into the word, and then 2 pixels right of the caret's centre, puts the pointer
    // on the glyph and not on the boundary before it.
    c.setPosition(int(text.indexOf(word)) + 1);
    const QPointF at = view->cursorRect(c).center() + QPointF(2, 0);
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    return view->viewport()->cursor().shape();
  };
  EXPECT_NE(pointerOver(u"絶対値"_s), Qt::ArrowCursor);
  EXPECT_EQ(pointerOver(u"問題"_s), Qt::ArrowCursor);
  // "対値" lies inside 絶対値, so it still shows the hand. "を見" lies after the link.
  EXPECT_NE(pointerOver(u"対値"_s), Qt::ArrowCursor);
  EXPECT_EQ(pointerOver(u"を見"_s), Qt::ArrowCursor);
}

TEST_F(Viewers, TwentyLinksDeepThenTheLimitEvenAfterGoingBack) {
  OpenExplanation(session(), "F15_1_1.rtf");
  FollowLink(session(), LinkSource::FirstViewer, u"絶対値"_s);
  ASSERT_NE(defaultLinkedViewer(), nullptr);
  for (int i = 1; i <= 20; ++i) {
    SCOPED_TRACE(i);
    // Each pass stacks one more viewer, alternating between the two link words.
    FollowLink(session(), LinkSource::LinkedViewer, i % 2 ? u"数直線"_s : u"絶対値"_s);
    // Depth equals the number of links followed, even after viewers have been closed with 一つもどる.
    EXPECT_EQ(explanationState(session()).LinkDepth, i);
    // At i = 5, 10, 15 and 20 the viewer just opened, at index i - 1, is closed.
    if (i % 5 == 0) LinkedViews()[std::size_t(i - 1)]->Command2_Click();  // "一つもどる"
  }
  EXPECT_TRUE(messages.shown().empty());
  EXPECT_EQ(explanationState(session()).LinkedViewCount, 20);
  test::flushDeletes();
  int open = 0;
  for (auto& view : LinkedViews()) open += view ? 1 : 0;
  // Twenty viewers were opened and four were closed, which leaves 16.
  EXPECT_EQ(open, 16);

  FollowLink(session(), LinkSource::LinkedViewer, u"数直線"_s);
  // The twenty-first link is refused with the depth message and changes neither count.
  EXPECT_EQ(messages.texts(), QStringList{kDepthMessage});
  EXPECT_EQ(explanationState(session()).LinkDepth, 20);
  EXPECT_EQ(explanationState(session()).LinkedViewCount, 20);

  // A link from the first viewer starts over with the default viewer alone.
  FollowLink(session(), LinkSource::FirstViewer, u"数直線"_s);
  test::flushDeletes();
  EXPECT_EQ(explanationState(session()).LinkDepth, 0);
  EXPECT_EQ(explanationState(session()).LinkedViewCount, 0);
  for (auto& view : LinkedViews()) EXPECT_FALSE(view);
  ASSERT_NE(defaultLinkedViewer(), nullptr);
  EXPECT_TRUE(defaultLinkedViewer()->isVisible());
}

TEST_F(Viewers, EndDisplayClosesEveryLinkedViewerAndClosingTheViewerRefocuses) {
  int refocused = 0;
  test::FakeView page(session());
  // Counts how often the page's current box is given focus again.
  page.onFocusCurrentBox = [&] { ++refocused; };
  OpenExplanation(session(), "F15_1_1.rtf");
  FollowLink(session(), LinkSource::FirstViewer, u"絶対値"_s);
  FollowLink(session(), LinkSource::LinkedViewer, u"数直線"_s);
  // 表示終了 in a stacked viewer also closes the default linked viewer.
  LinkedViews()[0]->Command3_Click();  // "表示終了"
  test::flushDeletes();
  EXPECT_EQ(defaultLinkedViewer(), nullptr);
  EXPECT_FALSE(LinkedViews()[0]);

  FollowLink(session(), LinkSource::FirstViewer, u"絶対値"_s);
  ASSERT_NE(defaultLinkedViewer(), nullptr);
  // A reopened default viewer goes back to its first position.
  EXPECT_EQ(defaultLinkedViewer()->pos(), QPoint(twipsToPixelsX(50), twipsToPixelsY(400)));
  // Closing the linked viewers does not refocus the page.
  EXPECT_EQ(refocused, 0);
  // Closing the first viewer closes the default linked viewer too, and refocuses the page exactly
  // once.
  explanationViewer()->close();  // the close box
  test::flushDeletes();
  EXPECT_EQ(defaultLinkedViewer(), nullptr);
  EXPECT_EQ(refocused, 1);
}

TEST_F(Viewers, LinkedViewerPrintLightsButtonsUntilItsTimerFires) {
  OpenExplanation(session(), "F15_1_1.rtf");
  FollowLink(session(), LinkSource::FirstViewer, u"絶対値"_s);
  frmRtf2* linked = defaultLinkedViewer();
  // Command2 is lit first, so the test can see printing unlight it.
  setButtonColour(linked->Command2, ButtonLit);
  linked->Command1_Click();
  EXPECT_EQ(buttonColour(linked->Command1), ButtonLit);
  EXPECT_EQ(buttonColour(linked->Command2), ButtonUnlit);
  EXPECT_TRUE(linked->Timer1.isRunning());
  // The print lights stay on for 3000 milliseconds.
  EXPECT_EQ(linked->Timer1.interval(), 3000);
  EXPECT_TRUE(messages.shown().empty());
  // Printing writes to out.pdf in the program folder, and its text is read back to check what was
  // printed.
  const std::optional<QString> printed = test::pdfText(program.path("out.pdf"));
  ASSERT_TRUE(printed);
  EXPECT_TRUE(printed->contains(u"絶対値の説明。"_s)) << printed->toStdString();

  // Firing the timer by hand turns both buttons off and stops the timer.
  ASSERT_TRUE(linked->Timer1.fireForTest());
  EXPECT_EQ(buttonColour(linked->Command1), ButtonUnlit);
  EXPECT_EQ(buttonColour(linked->Command2), ButtonUnlit);
  EXPECT_FALSE(linked->Timer1.isRunning());
}

TEST_F(Viewers, PrintingTheSelectionOrTheWholeDocument) {
  OpenExplanation(session(), "F15_1_1.rtf");
  frmRtf1* viewer = explanationViewer();
  viewer->Command1_Click();
  std::optional<QString> printed = test::pdfText(program.path("out.pdf"));
  ASSERT_TRUE(printed);
  EXPECT_TRUE(printed->contains(u"問題１の説明。くわしくは 絶対値 を見よう。"_s))
      << printed->toStdString();
  // Without a selection the whole document is printed, and the print button is unlit afterwards.
  EXPECT_EQ(buttonColour(viewer->Command1), ButtonUnlit);

  QTextCursor selection(viewer->RichTextBox1->document());
  selection.setPosition(0);
  // Selects the first three characters, so only "問題１" is printed.
  selection.setPosition(3, QTextCursor::KeepAnchor);
  viewer->RichTextBox1->setTextCursor(selection);
  viewer->Command1_Click();
  printed = test::pdfText(program.path("out.pdf"));
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->trimmed(), u"問題１"_s);
}

TEST_F(Viewers, PrintFailuresAreReportedWithTheirNumber) {
  OpenExplanation(session(), "F15_1_1.rtf");
  frmRtf1* viewer = explanationViewer();
  // (No printer at all is no failure: see PrintFallbackTest.)
  usePdfOutput(program.path("no such folder/out.pdf"));
  viewer->Command1_Click();
  // The failure message carries the error number as shown.
  EXPECT_EQ(messages.texts(), QStringList{u"印刷失敗です。Err no=486"_s});
  EXPECT_EQ(buttonColour(viewer->Command1), ButtonUnlit);
}

}  // namespace
}  // namespace mk
