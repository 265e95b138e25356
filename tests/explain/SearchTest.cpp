/*
 * Tests the title search window opened from the explanation index: its continue button's caption,
 * which buttons are lit and which list row is selected after scripted user steps, how many frames
 * long and short scans take, and a scan started inside another. The fixture shows the index, fills
 * its list with six titles, opens the search window through the index's command 1 and swaps the
 * window's waitFrame hook for a frame counter. Each step acts as the user would, by setting the
 * text, sending Return to the text box or clicking a button. TearDown closes both windows and
 * flushes deferred deletes, so every test starts with neither window loaded.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "explain/ExplainTestSupport.h"
#include "explain/ExplainWidgets.h"
#include "explain/KenSa.h"
#include "explain/Kensa2.h"
#include "explain/frmRtf1.h"
#include "ui/MessageBox.h"
#include "ui/Session.h"

using namespace Qt::StringLiterals;

namespace mk {
namespace {

class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowExplanationIndex(session());
    index = explanationIndex();
    ASSERT_NE(index, nullptr);
    // The row numbers of these six titles are the selected rows expected in StateMachine. The
    // mixed case and the full-width "ａｂ" let a case show that neither letter case nor width is
    // folded when matching.
    fillList({u"AB"_s, u"aa"_s, u"ab"_s, u"ba"_s, u"cab"_s, u"ａｂ"_s});
    index->Command1_Click(1);  // the index's "検索"
    search = index->search();
    ASSERT_NE(search, nullptr);
    // The hook replaces the real wait between frames, so scans run at once and `frames` records
    // how many frames a scan asked for.
    search->waitFrame = [this](int) { ++frames; };
  }
  void TearDown() override {
    // Either window may already be closed by the test, so each is checked before closing.
    if (explanationViewer()) explanationViewer()->close();
    if (explanationIndex()) explanationIndex()->close();
    test::flushDeletes();
  }
  void fillList(const QStringList& titles) {
    index->List1->clear();
    index->List1->addItems(titles);
    // IndexItemCount must follow the list, because tests pass it to sMojiKensa as the number of
    // titles to scan.
    index->IndexItemCount = index->List1->count();
    // Row 0 is the starting selection that the fresh-window case expects.
    index->List1->setCurrentRow(0);
  }

  // Runs one step: "type:TEXT", "enter", "continue", "fromstart", "retype".
  void step(const QString& s) {
    if (s.startsWith("type:")) {
      // mid(5) drops the "type:" prefix, so "type:AB" puts "AB" in the box without starting a
      // search.
      search->Text1->setText(s.mid(5));
    } else if (s == "enter") {
      // Return carries "\r" as its text and is sent straight to Text1, so the window's own key
      // handling sees it as typed.
      QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
      QApplication::sendEvent(search->Text1, &key);
    } else if (s == "continue") {
      search->Command2->click();
    } else if (s == "fromstart") {
      search->Command1->click();  // mouse down, mouse up and click
    } else if (s == "retype") {
      search->Command3->click();
    } else {
      // FAIL() marks the test failed and returns from step only, so any later steps still run.
      FAIL() << "unknown step " << s.toStdString();
    }
  }

  // The lit buttons by short names.
  QStringList lit() const {
    // lit() reports names in this order, so every expected list in StateMachine must keep it.
    // Command6 is an array, with element 0 as the hit light and element 1 as the no-hit light.
    const std::pair<const char*, QPushButton*> buttons[] = {
        {"最初から", search->Command1}, {"開始続行", search->Command2},
        {"再文字", search->Command3},   {"検索終了", search->Command4},
        {"説明", search->Command5},     {"ヒット", search->Command6[0]},
        {"なし", search->Command6[1]}};
    QStringList names;
    for (const auto& [name, button] : buttons)
      if (buttonColour(button) == ButtonLit) names << QString::fromUtf8(name);
    return names;
  }

  // Counted by the hook set in SetUp and reset by a test before each scan it measures.
  int frames = 0;
  KenSa* index = nullptr;
  Kensa2* search = nullptr;
  // Read at the end of tests to check that no message box was shown.
  MessageScript messages;
  test::TempProgram program;
  Session& session() { return program.session(); }
};

TEST_F(Search, StateMachine) {
  // caption is the expected text of Command2, selected the expected list row, and lit the expected
  // lit() names. For example, "ab", Enter and two continues: the first Enter starts after row 0
  // and hits row 2 "ab", the next hits row 4 "cab", and the last reaches row 5 "ａｂ". Row 5 does
  // not match because width counts, so the caption shows the end and only 検索終了 and なし are lit.
  struct Case {
    const char* name;
    QStringList steps;
    QString caption;
    int selected;
    QStringList lit;
  };
  // The list: 0 "AB", 1 "aa", 2 "ab", 3 "ba", 4 "cab", 5 "ａｂ".
  const std::vector<Case> cases = {
      {"fresh window", {}, u"検索（開始）"_s, 0, {}},
      {"first Enter continues after item 0",
       {"type:AB", "enter"},
       u"検索（終了）"_s,
       5,
       {u"検索終了"_s, u"なし"_s}},
      {"from the start finds item 0",
       {"type:AB", "enter", "fromstart"},
       u"検索（続行）"_s,
       0,
       {u"開始続行"_s, u"ヒット"_s}},
      {"after retype Enter searches from item 0",
       {"retype", "type:a", "enter"},
       u"検索（続行）"_s,
       1,
       {u"開始続行"_s, u"ヒット"_s}},
      {"continue finds the next title",
       {"retype", "type:a", "enter", "continue", "continue"},
       u"検索（続行）"_s,
       3,
       {u"開始続行"_s, u"ヒット"_s}},
      {"letter case and full width count",
       {"type:ab", "enter", "continue", "continue"},
       u"検索（終了）"_s,
       5,
       {u"検索終了"_s, u"なし"_s}},
      {"a hit on the last title lights hit and end",
       {"type:ｂ", "enter"},
       u"検索（終了）"_s,
       5,
       {u"検索終了"_s, u"ヒット"_s}},
      {"continue from the last title",
       {"type:ｂ", "enter", "continue"},
       u"検索（終了）"_s,
       5,
       {u"検索終了"_s, u"なし"_s}},
      {"from the end, from the start again",
       {"type:ｂ", "enter", "fromstart"},
       u"検索（終了）"_s,
       5,
       {u"開始続行"_s, u"検索終了"_s, u"ヒット"_s}},
      {"retype returns to fresh",
       {"type:ab", "enter", "retype"},
       u"検索（開始）"_s,
       0,
       {u"再文字"_s}},
      {"empty text starts no scan", {"enter"}, u"検索（続行）"_s, 0, {u"開始続行"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a freshly loaded window, so no state is carried over from the case
    // before it.
    search->close();  // the close box unloads; the next showing loads it fresh
    test::flushDeletes();
    index->List1->setCurrentRow(0);
    index->Command1_Click(1);
    // The previous window was deleted by the flush, so the pointer must be fetched again.
    search = index->search();
    ASSERT_NE(search, nullptr);
    // The new window has its own hook, so it is replaced again. Here it counts nothing.
    search->waitFrame = [](int) {};
    EXPECT_FALSE(search->NewTextEntered);
    for (const QString& s : c.steps) step(s);
    EXPECT_EQ(search->Command2->text(), c.caption);
    EXPECT_EQ(index->List1->currentRow(), c.selected);
    EXPECT_EQ(lit(), c.lit);
    // After every case, the list's background must be back to white.
    EXPECT_EQ(index->List1->palette().color(QPalette::Base), QColor(Qt::white));
  }
  // No case shows a message box, not even Enter with an empty text box.
  EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Search, HitOpensTheExplanationOfTheSelectedTitle) {
  program.addDocument(u"cab.rtf"_s, "cab.rtf", u"cabの説明"_s);
  step("type:cab");
  step("enter");
  // "cab" appears only in row 4, so the first Enter stops there.
  ASSERT_EQ(index->List1->currentRow(), 4);
  search->Command6[0]->click();
  // The hit button requests the explanation mapped to the selected title.
  EXPECT_EQ(explanationState(session()).RequestedExplanation, u"cab.rtf"_s);
  ASSERT_NE(explanationViewer(), nullptr);
  // While a viewer is open, the search window's 説明 button is lit.
  EXPECT_EQ(buttonColour(search->Command5), ButtonLit);

  search->Command4->click();  // "検索終了" only hides
  EXPECT_FALSE(search->isVisible());
  // The window was only hidden, so this reshows the same object and `search` is still valid.
  index->Command1_Click(1);
  EXPECT_EQ(search->SearchText, u""_s);  // the index's "検索" empties the text box
  // After it is reshown the caption reads continue, not start, even though the text box is empty.
  EXPECT_EQ(search->Command2->text(), u"検索（続行）"_s);
}

TEST_F(Search, LongScansMoveInAFewFramesShortOnesPerTitle) {
  QStringList titles;
  // The titles run from "題0000" to "題3000", padded to four digits, which is 3001 in all.
  for (int i = 0; i < 3001; ++i) titles << QStringLiteral("題%1").arg(i, 4, 10, QChar('0'));
  fillList(titles);
  // "ない" matches no title, so the scan runs to the last row and ends there.
  search->sMojiKensa(u"ない"_s, index->IndexItemCount);
  EXPECT_GE(frames, 15);  // a visible sweep of about a third of a second
  EXPECT_LE(frames, 20);
  EXPECT_EQ(index->List1->currentRow(), 3000);
  EXPECT_EQ(search->Command2->text(), u"検索（終了）"_s);

  frames = 0;
  // A hit near the end of a long list still stays within the same frame bound.
  search->sMojiKensa(u"題2999"_s, index->IndexItemCount);
  EXPECT_EQ(index->List1->currentRow(), 2999);
  EXPECT_LE(frames, 20);

  fillList({u"a"_s, u"b"_s, u"c"_s});
  frames = 0;
  search->sMojiKensa(u"c"_s, index->IndexItemCount);
  // With three titles each title takes one frame, so the scan reaches "c" at row 2 after 3 frames.
  EXPECT_EQ(frames, 3);
  // The scan is over by the time sMojiKensa returns.
  EXPECT_FALSE(search->isScanning());
}

TEST_F(Search, WindowsStayWhileAnOuterScanGoesOnAfterAnInnerOne) {
  QStringList titles;
  for (int i = 0; i < 200; ++i) titles << QStringLiteral("題%1").arg(i, 4, 10, QChar('0'));
  fillList(titles);
  // Enter pressed again while a scan lets window events run starts a second
  // scan inside the first; the first one goes on after it.
  bool nested = false, scanningAfterInner = false, indexClosed = true;
  // The nested flag makes the hook act only on the first frame. There it types a title and presses
  // Enter, which runs a whole second scan inside the first one.
  search->waitFrame = [&](int) {
    if (nested) return;
    nested = true;
    step(u"type:題0001"_s);
    step("enter");
    scanningAfterInner = search->isScanning();
    // Records whether closing the index is allowed while the outer scan is still running.
    indexClosed = index->close();  // the close box while the first scan still runs
  };
  search->sMojiKensa(u"ない"_s, index->IndexItemCount);
  EXPECT_TRUE(nested);
  EXPECT_TRUE(scanningAfterInner);
  // The close is refused, so the index window stays loaded.
  EXPECT_FALSE(indexClosed);
  EXPECT_EQ(explanationIndex(), index);
  EXPECT_FALSE(search->isScanning());
  // The outer scan goes on to the last row, 199, even though the inner one stopped at "題0001".
  EXPECT_EQ(index->List1->currentRow(), 199);
}

}  // namespace
}  // namespace mk
