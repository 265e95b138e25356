// The explanation windows from the keyboard and from quick clicks: the search
// field takes the keys when the search opens, Escape steps back through the
// viewers and closes the index and its search, and a click whose press and
// release come together follows a link like a slower one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "explain/ExplainTestSupport.h"
#include "explain/KenSa.h"
#include "explain/Kensa2.h"
#include "explain/frmRtf1.h"
#include "explain/frmRtf2.h"
#include "support/FakeView.h"
#include "ui/MessageBox.h"
#include "ui/Session.h"
#include "ui/Units.h"

using namespace Qt::StringLiterals;

namespace mk {
namespace {

// Escape as the window system delivers it: to the widget with the focus,
// through the shortcut machinery first.
void pressEscape(QWidget* window) {
  QWidget* target = window->focusWidget() ? window->focusWidget() : window;
  QTest::keyClick(target, Qt::Key_Escape);
  test::flushDeletes();
}

class ExplanationKeys : public test::LinkedDocumentsTest {
 protected:
  test::FakeView page{program.session()};
  MessageScript messages;
};

TEST_F(ExplanationKeys, EscapeClosesTheTopViewerFirstWhereverTheFocusIs) {
  OpenExplanation(session(), "F15_1_1.rtf");
  FollowLink(session(), LinkSource::FirstViewer, u"絶対値"_s);
  FollowLink(session(), LinkSource::LinkedViewer, u"数直線"_s);
  FollowLink(session(), LinkSource::LinkedViewer, u"絶対値"_s);
  const QPointer<frmRtf1> first = explanationViewer();
  const QPointer<frmRtf2> defaultLinked = defaultLinkedViewer();
  ASSERT_EQ(LinkedViews().size(), 2u);
  const QPointer<frmRtf2> second = LinkedViews()[1].data();
  const QPointer<frmRtf2> firstLinked = LinkedViews()[0].data();

  // Escape pressed in the first viewer still takes the top of the stack.
  pressEscape(first);
  EXPECT_FALSE(second);
  EXPECT_TRUE(firstLinked && first && defaultLinked);
  pressEscape(firstLinked);
  EXPECT_FALSE(firstLinked);
  EXPECT_TRUE(defaultLinked && first);
  pressEscape(defaultLinked);
  EXPECT_FALSE(defaultLinked);
  EXPECT_TRUE(first);
  pressEscape(first);
  EXPECT_FALSE(first);
  EXPECT_EQ(explanationViewer(), nullptr);
  EXPECT_TRUE(messages.shown().empty());
}

// Each time 検索 opens the search, the first time and after 検索終了 has hidden
// it while the index kept the keys, typing goes into its field.
TEST_F(ExplanationKeys, SearchFieldTakesTheKeysWhenTheSearchOpens) {
  ShowExplanationIndex(session());
  KenSa* index = explanationIndex();
  ASSERT_NE(index, nullptr);
  for (const char* time : {"first", "again"}) {
    SCOPED_TRACE(time);
    index->activateWindow();
    index->List1->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(index));
    index->Command1_Click(1);  // "検索"
    Kensa2* search = index->search();
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(search));
    ASSERT_EQ(QApplication::focusWidget(), search->Text1);
    QTest::keyClicks(QApplication::focusWidget(), u"ab"_s);
    EXPECT_EQ(search->Text1->text(), u"ab"_s);
    search->Command4->click();  // "検索終了"
  }
}

// The coloured buttons show the keyboard focus with a dark frame at their edge.
TEST_F(ExplanationKeys, TheColouredButtonWithTheFocusIsFramed) {
  ShowExplanationIndex(session());
  KenSa* index = explanationIndex();
  ASSERT_NE(index, nullptr);
  index->Command1_Click(1);
  Kensa2* search = index->search();
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(search));
  const auto edge = [search] {
    const QImage image = search->Command2->grab().toImage();
    return QColor(image.pixel(1, image.height() / 2));
  };
  search->Text1->setFocus();
  const QColor unfocused = edge();
  search->Command2->setFocus();
  ASSERT_TRUE(search->Command2->hasFocus());
  const QColor focused = edge();
  EXPECT_EQ(focused, QColor(0x00, 0x00, 0x80));
  EXPECT_NE(unfocused, focused);
}

TEST_F(ExplanationKeys, EscapeClosesTheSearchThenTheIndex) {
  ShowExplanationIndex(session());
  KenSa* index = explanationIndex();
  ASSERT_NE(index, nullptr);
  index->Command1_Click(1);
  Kensa2* search = index->search();
  ASSERT_NE(search, nullptr);
  pressEscape(search);
  EXPECT_FALSE(search->isVisible());
  EXPECT_TRUE(index->isVisible()) << "the index stays for another choice";
  pressEscape(index);
  EXPECT_FALSE(index->isVisible());
}

// Touch screens, tablets and automated clicks deliver the press and the
// release together, with one time stamp, anywhere on the coloured word: its
// first and last characters, their left and right edges.
TEST_F(ExplanationKeys, ClickWithPressAndReleaseAtOneTimeFollowsTheLink) {
  struct Place {
    const char* name;
    int character;  // in the link
    double across;  // 0 the left edge of the character, 1 its right edge
  };
  const Place places[] = {{"first, left edge", 0, 0.1},
                          {"first, middle", 0, 0.5},
                          {"last, right edge", 2, 0.9},
                          {"middle", 1, 0.5}};
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    OpenExplanation(session(), "F15_1_1.rtf");
    RtfView* view = explanationViewer()->RichTextBox1;
    const int at = int(view->document()->toPlainText().indexOf(u"絶対値"_s)) + place.character;
    QTextCursor c(view->document());
    c.setPosition(at);
    const QRect from = view->cursorRect(c);
    c.setPosition(at + 1);
    const QRect to = view->cursorRect(c);
    const QPointF point(from.left() + (to.left() - from.left()) * place.across, from.center().y());
    QWidget* port = view->viewport();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, point, port->mapToGlobal(point), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      event.setTimestamp(5000);
      QApplication::sendEvent(port, &event);
    }
    ASSERT_NE(defaultLinkedViewer(), nullptr);
    EXPECT_EQ(explanationState(session()).RequestedExplanation, u"絶対値.rtf"_s);
    CloseLinkedViews(session());
    explanationViewer()->close();
    explanationState(session()).LastExplanation.clear();
    test::flushDeletes();
  }
}

}  // namespace
}  // namespace mk
