/*
 * Drives the worksheet page through PageFixture with synthetic clicks, mouse moves and keys, then
 * checks the session state they change: current box, caret, progress steps, held modifiers, glyphs
 * and requested explanations. Other tests cover the hand cursor reader and scaler, element
 * positions converted from twips, label captions and colours, and the page timer's first-restore
 * loop. Several tests write session state directly before acting, such as CaretActive,
 * ProgressStep or BlankPending, so each test sets up exactly the state it then reads.
 */
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <cmath>
#include <vector>

#include "answer/BoxSurface.h"
#include "answer/Layout.h"
#include "editing/Editing.h"
#include "explain/Explanation.h"
#include "page/HandCursor.h"
#include "page/PageTables.h"
#include "page/PageTestUtil.h"
#include "records/RecordsState.h"
#include "ui/MessageBox.h"
#include "ui/Units.h"

namespace mk {
namespace {

using test::PageFixture;
using test::sendClick;
using test::sendKey;
using test::sendMouseMove;

TEST_F(PageFixture, LoadHidesBoxesMarksAndPrintImagesAndTitlesThePage) {
  // The hand pointer is looked up in the folder the program runs in.
  const QString before = QDir::currentPath();
  QDir::setCurrent(QStringLiteral(MK_PROGRAM_DIR));
  // A fresh page is built here, not the fixture's one, because the fixture has already shown its
  // boxes.
  page::Form1 fresh(session());
  // The earlier directory is restored right after construction, so later code does not resolve
  // relative paths against the program folder.
  QDir::setCurrent(before);
  for (int i = 0; i < page::AnswerBoxCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(fresh.Picture1[i]->isHidden());
    EXPECT_TRUE(fresh.Label1[i]->isHidden());
    EXPECT_TRUE(fresh.Image7[i]->isHidden());
  }
  EXPECT_EQ(fresh.labTitle->text(), QStringLiteral("ミクタ　問題   1"));
  // The expected height is converted from twips by twipsToPixelsY, so it follows the screen scale
  // rather than a fixed pixel count.
  EXPECT_EQ(fresh.height(), twipsToPixelsY(page::PageHeight));
  EXPECT_EQ(fresh.pos(), QPoint(0, 0));
  EXPECT_EQ(fresh.Timer1.interval(), 500);
  EXPECT_TRUE(fresh.Picture1[0]->testAttribute(Qt::WA_InputMethodEnabled) == false);
  // A cursor built from a pixmap reports Qt::BitmapCursor, which shows the hand file was loaded
  // instead of a standard shape.
  EXPECT_EQ(fresh.Label26[0]->cursor().shape(), Qt::BitmapCursor);
}

TEST(HandCursor, TheShippedPointerHasTwoSizesWithTheHotSpotAtTheFingertip) {
  QFile file(QStringLiteral(MK_SOURCE_DIR "/content/program/H_point.cur"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::vector<CursorEntry> entries = readCursorDirectory(file.readAll());
  // Entry order matters: the first is the 32-pixel image whose hot spot is checked, the second the
  // 64-pixel one.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].width, 32);
  EXPECT_EQ(entries[1].width, 64);
  EXPECT_EQ(entries[0].hotSpot, QPoint(11, 1));
  const std::optional<QCursor> cursor =
      loadCursorFile(QStringLiteral(MK_SOURCE_DIR "/content/program/H_point.cur"));
  ASSERT_TRUE(cursor.has_value());
  // The loaded cursor is 32 x 32 logical pixels even though the file also holds a 64-pixel image.
  EXPECT_EQ(cursor->pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
  EXPECT_EQ(cursor->hotSpot(), QPoint(11, 1));
  // A file that is not a cursor gives nullopt, not a default cursor.
  EXPECT_FALSE(loadCursorFile(QStringLiteral(MK_SOURCE_DIR "/content/page1.json")).has_value());
}

// The pointer is 32 x 32 logical pixels at every scale, drawn in the screen's
// device pixels, and the hot spot lies on the fingertip: the top of the drawn
// hand, where a student expects the click to land.
TEST(HandCursor, SizeAndHotSpotFollowTheScreenScale) {
  QFile file(QStringLiteral(MK_SOURCE_DIR "/content/program/H_point.cur"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  for (const double ratio : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE(ratio);
    const std::optional<QCursor> cursor = makeCursor(bytes, ratio);
    ASSERT_TRUE(cursor.has_value());
    const QPixmap pixmap = cursor->pixmap();
    // The device size is 32 x ratio rounded: 32, 48 and 64 for the three ratios.
    const int device = int(std::lround(32 * ratio));
    EXPECT_EQ(pixmap.size(), QSize(device, device));
    EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), ratio);
    EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(32, 32));
    EXPECT_EQ(cursor->hotSpot(), QPoint(11, 1));
    // The fingertip: the first row with an opaque pixel, and its middle.
    const QImage image = pixmap.toImage();
    // Rows are scanned top down, and the scan stops after the first row with any pixel whose alpha
    // is above 128. In that row, left keeps the smallest opaque x and right the last one.
    int top = -1, left = device, right = -1;
    for (int y = 0; y < image.height() && top < 0; ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 128) top = y, left = std::min(left, x), right = x;
    ASSERT_GE(top, 0);
    // This is the middle of the opaque run in logical pixels. For example, left 20 and right 23 at
    // ratio 2 give (20 + 23 + 1) / 2 / 2 = 11.
    const double tipX = (left + right + 1) / 2.0 / ratio;
    // A tolerance of 1.5 logical pixels absorbs rounding of the scaled image.
    EXPECT_NEAR(cursor->hotSpot().x(), tipX, 1.5) << "left " << left << " right " << right;
    EXPECT_NEAR(cursor->hotSpot().y(), top / ratio, 1.5);
  }
  // Bytes that are not a cursor give nullopt at any ratio.
  EXPECT_FALSE(makeCursor(QByteArray("not a cursor"), 1.0).has_value());
}

TEST_F(PageFixture, ElementsStandWhereTheirTwipsPutThem) {
  struct Row {
    const char* name;
    int left, top, width, height;  // width 0: only the position is fixed
  };
  const std::vector<Row> rows = {
      {"Label2", 120, 240, 0, 0},
      {"Label24", 360, 8460, 0, 0},
      {"Label13", 5160, 4440, 0, 0},
      {"Picture1(0)", 2880, 2640, 1215, 555},
      {"Picture1(23)", 5040, 12420, 2055, 855},
      {"Label1(9)", 240, 5400, 555, 525},
      {"Label1(15)", 300, 7200, 555, 525},
      {"Label1(16)", 4440, 7200, 555, 525},
      {"Label26(16)", 240, 12480, 4755, 795},
      {"Label26(0)", 240, 1320, 8775, 1215},
      {"Image1", 300, 1380, 8595, 1080},
      {"Image6", 300, 12480, 4680, 780},
      {"labTitle", 5820, 180, 2640, 255},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Widgets are found by object name, so indexed names such as Picture1(0) must be the exact
    // names the page assigns.
    auto* w = page->findChild<QWidget*>(QString::fromLatin1(row.name));
    ASSERT_NE(w, nullptr);
    // All four twips values are converted, but rows with width 0 compare only the top-left corner.
    const QRect want = twipsRect(row.left, row.top, row.width, row.height);
    EXPECT_EQ(w->pos(), want.topLeft());
    if (row.width) EXPECT_EQ(w->size(), want.size());
  }
}

TEST_F(PageFixture, ProblemTextsKeepTheirCaptionsAndColours) {
  EXPECT_EQ(page->problemLabel("Label21")->text(), QStringLiteral("(g)  -2-(-3)×(-1 )="));
  EXPECT_EQ(page->problemLabel("Label12")->text(), QStringLiteral(", 　+2.5 →"));
  // Problem labels keep their own text colours: Label3 blue, Label15 black.
  EXPECT_EQ(page->problemLabel("Label3")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(page->problemLabel("Label15")->palette().color(QPalette::WindowText),
            QColor(Qt::black));
  // A box's mark label shows a red circle.
  EXPECT_EQ(page->Label1[0]->text(), QStringLiteral("○"));
  EXPECT_EQ(page->Label1[0]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST_F(PageFixture, SelectingABoxShowsTheFractionButtonsOnlyForTallBoxes) {
  struct Row {
    int box;
    bool shown;
  };
  // Boxes 0 to 18 must hide the fraction buttons and boxes from 19 on must show them; five boxes
  // on either side of that edge are sampled.
  for (const Row row :
       {Row{0, false}, Row{8, false}, Row{18, false}, Row{19, true}, Row{23, true}}) {
    SCOPED_TRACE(row.box);
    std::vector<bool> calls;
    // The callback is replaced on each pass, so calls holds only the notices from this box's
    // click.
    view->onShowFractionButtons = [&](bool shown) { calls.push_back(shown); };
    sendClick(page->Picture1[row.box]);
    ASSERT_FALSE(calls.empty());
    // Every call made during one click must agree, and the click must also make the box current.
    for (bool shown : calls) EXPECT_EQ(shown, row.shown);
    EXPECT_EQ(Answers(session()).CurrentBox, row.box);
  }
}

TEST_F(PageFixture, SelectingABoxStartsItsCaretAndResetsItsProgressStep) {
  QStringList captions;
  view->onSetProgressButtonCaption = [&](const QString& c) { captions << c; };
  // Starting from step 4 and an inactive caret, a click on box 5 must activate the caret and reset
  // the step to 1. It must also set the caption, and put the first caret position at the box's
  // start x and baseline with height 50.
  Records(session()).ProgressStep[5] = 4;
  Caret(session()).CaretActive = false;
  page->Picture1_Click(5);
  EXPECT_TRUE(Caret(session()).CaretActive);
  EXPECT_EQ(Records(session()).ProgressStep[5], 1);
  EXPECT_EQ(captions, QStringList{"経過 0"});
  const AnswerBox& box = Answers(session()).Boxes[5];
  EXPECT_EQ(box.CaretX[0], box.BoxStartX);
  EXPECT_EQ(box.CaretY[0], box.BoxBaseY);
  EXPECT_EQ(box.CaretHeight[0], 50);
}

// Erasing a caret is drawn as a white line, so this picks the erase out of a surface log.
bool isWhiteLine(const SurfaceOp& op) {
  return op.type == SurfaceOp::Type::Line && op.colour == QColor(Qt::white);
}

TEST_F(PageFixture, AnotherBoxErasesTheOldCaretButTheCurrentBoxIsRedrawnWithoutErasing) {
  page->Picture1_Click(0);
  // The caret is shown at (15, -24) with height 50. Moving to box 5 must first draw a white line
  // on box 0 from y -24 to -24 + 50 = 26.
  Caret(session()).CaretShownX = 15;
  Caret(session()).CaretShownY = -24;
  Caret(session()).CaretShownHeight = 50;
  std::vector<SurfaceOp> old, current;
  // Only box 0's surface is logged, so old holds just what was drawn on the box being left.
  boxSurface(session(), 0).setOperationLog(&old);
  page->Picture1_Click(5);
  boxSurface(session(), 0).setOperationLog(nullptr);
  ASSERT_FALSE(old.empty());
  EXPECT_TRUE(isWhiteLine(old.front()));
  EXPECT_EQ(old.front().x, 15);
  EXPECT_EQ(old.front().y, -24);
  EXPECT_EQ(old.front().y2, 26);

  // A second click on box 5, now current, is logged on box 5's own surface.
  boxSurface(session(), 5).setOperationLog(&current);
  page->Picture1_Click(5);
  boxSurface(session(), 5).setOperationLog(nullptr);
  ASSERT_FALSE(current.empty());
  EXPECT_EQ(current.front().type, SurfaceOp::Type::Clear);  // redrawn, nothing erased first
  EXPECT_EQ(Answers(session()).CurrentBox, 5);
}

TEST_F(PageFixture, AClickOnAnotherBoxWaitsForAPendingBlank) {
  MessageScript script;
  page->Picture1_Click(2);
  // A one-character deletion left a blank in front of the cursor.
  AnswerBox& two = Answers(session()).Boxes[2];
  two.Glyphs[0].Text = QStringLiteral(" ");
  two.GlyphCount = 1;
  two.Cursor = 1;
  // The pending flag is set by hand to stand for the state a one-character deletion leaves.
  editingState(session()).BlankPending = true;
  sendClick(page->Picture1[7]);
  EXPECT_EQ(Answers(session()).CurrentBox, 2);
  // The refused click keeps box 2 current and shows exactly one message.
  EXPECT_EQ(script.shown().size(), 1u);
  sendClick(page->Picture1[2]);  // its own box may still be clicked
  EXPECT_EQ(Answers(session()).CurrentBox, 2);
  editingState(session()) = EditingState{};
}

TEST_F(PageFixture, BoxesHintAtSelectionExceptTheCurrentOne) {
  page->Picture1_Click(3);
  sendMouseMove(page->Picture1[3]);
  EXPECT_EQ(page->Picture1[3]->toolTip(), QString());
  sendMouseMove(page->Picture1[4]);
  EXPECT_EQ(page->Picture1[4]->toolTip(),
            QStringLiteral("この問題を選ぶなら、ここをクリックしてください。"));
}

// The requested file's last number is the link index plus one: area 16 asks for 17 and area 2 for
// 3.
TEST_F(PageFixture, LinkAreasOpenTheirExplanationAndFrameTheHoveredOne) {
  MessageScript messages;  // without content no document opens, and nothing is said
  sendClick(page->Label26[16]);
  EXPECT_EQ(explanationState(session()).RequestedExplanation, QStringLiteral("F15_1_17.rtf"));
  sendClick(page->Label26[2]);
  EXPECT_EQ(explanationState(session()).RequestedExplanation, QStringLiteral("F15_1_3.rtf"));
  EXPECT_TRUE(messages.texts().isEmpty());

  sendMouseMove(page->Label26[5]);
  // Only the hovered area has a border. A move over the page at (5, 5), outside every area, clears
  // them all.
  for (int i = 0; i < page::LinkAreaCount; ++i) EXPECT_EQ(page->Label26[i]->hasBorder(), i == 5);
  sendMouseMove(page.get(), QPoint(5, 5));
  for (const auto* area : page->Label26) EXPECT_FALSE(area->hasBorder());
}

TEST_F(PageFixture, ThePageRecordsShiftAndCtrlOfEveryKeyBeforeTheBox) {
  struct Row {
    const char* name;
    QEvent::Type type;
    Qt::KeyboardModifiers mods;
    bool shift, ctrl;
  };
  const std::vector<Row> rows = {
      {"shift down", QEvent::KeyPress, Qt::ShiftModifier, true, false},
      {"ctrl down", QEvent::KeyPress, Qt::ControlModifier, false, true},
      {"both down", QEvent::KeyPress, Qt::ShiftModifier | Qt::ControlModifier, true, true},
      {"alt is not recorded", QEvent::KeyPress, Qt::AltModifier, false, false},
      {"shift up", QEvent::KeyRelease, Qt::ShiftModifier, true, false},
      {"released", QEvent::KeyRelease, Qt::NoModifier, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both flags start opposite to the row's expectation, so a state the page leaves unchanged
    // fails. Alt is never recorded, and a release records the modifiers it carries.
    keyboardState(session()).ShiftHeld = !row.shift;
    keyboardState(session()).CtrlHeld = !row.ctrl;
    // The key is sent to box 9, yet the page's recording must already show in the shared keyboard
    // state.
    sendKey(page->Picture1[9], row.type, Qt::Key_Up, row.mods);
    EXPECT_EQ(keyboardState(session()).ShiftHeld, row.shift);
    EXPECT_EQ(keyboardState(session()).CtrlHeld, row.ctrl);
  }
}

TEST_F(PageFixture, TheBoxSeesTheShiftThePageRecordedAtTheArrowsPress) {
  // Shift let go before the arrow: only the press carried it, so the
  // denominator is entered only if the page recorded Shift before the box saw
  // the press.
  QWidget* box = page->Picture1[19];
  sendClick(box);
  sendKey(box, QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1");
  sendKey(box, QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, "1");
  // Shift rides only on the Down press; its release carries no modifier.
  sendKey(box, QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
  sendKey(box, QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
  sendKey(box, QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, "2");
  const AnswerBox& answer = Answers(session()).Boxes[19];
  ASSERT_EQ(answer.GlyphCount, 2);
  EXPECT_EQ(answer.Glyphs[0].Kind, PositionKind::Normal);
  // The 2 lands in the denominator because the Shift+Down press moved entry there.
  EXPECT_EQ(answer.Glyphs[1].Kind, PositionKind::Denominator);
}

TEST_F(PageFixture, KeysReachTheAnswerByKindAndOnce) {
  QWidget* box = page->Picture1[4];
  sendClick(box);
  const AnswerBox& answer = Answers(session()).Boxes[4];
  // A character is typed as it goes down, once.
  sendKey(box, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  ASSERT_EQ(answer.GlyphCount, 1);
  EXPECT_EQ(answer.Glyphs[0].Text, QStringLiteral("a"));
  // An arrow acts when it is let go, and a held arrow's repeated releases do nothing.
  sendKey(box, QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  EXPECT_EQ(answer.Cursor, 1);
  // The last argument marks this release as auto-repeated, which must leave the cursor where it
  // was.
  QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(box, &repeat);
  EXPECT_EQ(answer.Cursor, 1);
  sendKey(box, QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
  EXPECT_EQ(answer.Cursor, 0);
  // The move must not add or remove glyphs.
  EXPECT_EQ(answer.GlyphCount, 1);
}

TEST_F(PageFixture, TheFirstKeyAfterSetUpActivatesTheCurrentBox) {
  // Setting CurrentBox without a click stands for the state right after set-up. The first key must
  // then select the box as a click would.
  Answers(session()).CurrentBox = 7;
  Records(session()).ProgressStep[7] = 3;
  Caret(session()).CaretActive = false;
  sendKey(page->Picture1[7], QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1");
  EXPECT_TRUE(Caret(session()).CaretActive);
  EXPECT_EQ(Records(session()).ProgressStep[7], 1);  // selected as by a click
  Records(session()).ProgressStep[7] = 3;
  sendKey(page->Picture1[7], QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, "2");
  EXPECT_EQ(Records(session()).ProgressStep[7], 3);  // active already: no second selection
}

TEST_F(PageFixture, ThePageTimerRunsTheFirstRestoreUntilItIsDone) {
  page->Timer1.setInterval(500);
  // A hidden page waits for its first restore.
  page->hide();
  // fireForTest returns true in both cases here; isRunning shows whether the timer keeps going.
  EXPECT_TRUE(page->Timer1.fireForTest());
  EXPECT_TRUE(page->Timer1.isRunning());
  // Shown, with the answers brought back already: the caret starts, the timer stops.
  page->show();
  Records(session()).FirstRestoreDone = true;
  Caret(session()).CaretActive = false;
  EXPECT_TRUE(page->Timer1.fireForTest());
  EXPECT_FALSE(page->Timer1.isRunning());
  EXPECT_TRUE(Caret(session()).CaretActive);
  // Resetting the records clears FirstRestoreDone.
  Records(session()) = RecordsState{};
}

}  // namespace
}  // namespace mk
