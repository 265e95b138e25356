/*
 * Tests the main window built over a fresh Session, checking it through its visible results: where
 * it stands and how wide it is in twips, how the view menu stacks or hides the three panels, the
 * buttons' names, captions, fonts and tool tips, the menus, and how box selection, the caret timer
 * and wired keys reach the panel buttons and the current answer box. Each test gets a new Session
 * and a new window over it, shown and settled with processEvents before any geometry is read. The
 * window holds a reference to the session, so it is destroyed first, in TearDown. The last test
 * fills a few boxes, grabs the page and saves it as an image.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <memory>
#include <optional>
#include <vector>

#include "answer/BoxSetup.h"
#include "answer/BoxSurface.h"
#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "editing/Editing.h"
#include "editing/Keyboard.h"
#include "explain/Explanation.h"
#include "mainwin/MDIForm1.h"
#include "mainwin/PanelButton.h"
#include "mainwin/Program.h"
#include "page/Form1.h"
#include "ui/Session.h"
#include "ui/Units.h"
#include "ui/WorksheetView.h"

namespace mk {
namespace {

using mainwin::PanelId;

// The session sits in an optional so that SetUp can emplace a new one for every test. The window
// is declared after it, and TearDown also resets the window, so the window never outlives the
// session it was built over.
class MainWindowTest : public testing::Test {
 protected:
  // Runs once, before any test of the suite builds a window, so every button font is looked up
  // with the substitutions already in place.
  static void SetUpTestSuite() { installFontSubstitutions(); }
  void SetUp() override {
    m_session.emplace();  // a fresh worksheet
    // Built over the session just emplaced, so no worksheet state carries over from an earlier
    // test.
    window = std::make_unique<MDIForm1>(*m_session);
    // The windows alone: no first restore of a student's answers.
    window->page()->Timer1.setInterval(0);
    window->show();
    // Lets show() and the layouts take effect, so the tests read settled positions and sizes
    // rather than those from before the first layout.
    QApplication::processEvents();
  }
  void TearDown() override { window.reset(); }
  QWidget* panel(PanelId id) { return window->panel(id); }
  Session& session() { return *m_session; }
  std::optional<Session> m_session;
  std::unique_ptr<MDIForm1> window;
};

// The designed width, 9480 twips, goes to pixels and back before the subtraction so the test
// rounds exactly as the window does. For a screen 19200 twips wide where that round trip keeps
// 9480, left is (19200 - 9480) / 2 = 4860 twips. The height is the screen height less 400 twips.
TEST_F(MainWindowTest, StandsAtTheTopCentredByItsDesignedWidthAndIsNeverMaximised) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("ロルカ 「ミクタ問題」"));
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  const int left = (pixelsToTwipsX(screen.width()) - pixelsToTwipsX(twipsToPixelsX(9480))) / 2;
  EXPECT_EQ(window->pos(), QPoint(twipsToPixelsX(left), 0));
  EXPECT_EQ(window->width(), twipsToPixelsX(9600));
  EXPECT_EQ(window->height(), twipsToPixelsY(pixelsToTwipsY(screen.height()) - 400));

  // A maximise request is refused, and the width stays at its designed 9600 twips.
  window->showMaximized();
  QApplication::processEvents();
  EXPECT_FALSE(window->isMaximized());
  EXPECT_EQ(window->width(), twipsToPixelsX(9600));
}

// The rows run in order and each triggers one view item, so every row's state builds on the one
// before it. After "letters hidden too", for example, only the third panel shows: it sits at y 0
// and the page starts at h3.
TEST_F(MainWindowTest, ViewItemsHideThePanelsWhichStackInTheirOrderAboveThePage) {
  const int h1 = twipsToPixelsY(555), h2 = twipsToPixelsY(510), h3 = twipsToPixelsY(960);
  struct Row {
    const char* name;
    QAction* item;
    bool shown[3];
    int tops[3];  // -1: hidden
    int pageTop;
  };
  const std::vector<Row> rows = {
      {"all shown", nullptr, {true, true, true}, {0, h1, h1 + h2}, h1 + h2 + h3},
      {"main hidden", window->aruph3, {false, true, true}, {-1, 0, h2}, h2 + h3},
      {"letters hidden too", window->arupha, {false, false, true}, {-1, -1, 0}, h3},
      {"none shown", window->graph4, {false, false, false}, {-1, -1, -1}, 0},
      {"special back", window->graph4, {false, false, true}, {-1, -1, 0}, h3},
      {"letters back", window->arupha, {false, true, true}, {-1, 0, h2}, h2 + h3},
      {"main back", window->aruph3, {true, true, true}, {0, h1, h1 + h2}, h1 + h2 + h3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The first row has no item and only checks the start, with all three panels shown and
    // stacked.
    if (row.item) row.item->trigger();
    const QAction* items[] = {window->aruph3, window->arupha, window->graph4};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(panel(PanelId(i))->isVisible(), row.shown[i]);
      EXPECT_EQ(items[i]->isChecked(), row.shown[i]);
      // A top is compared only for a shown panel, because -1 marks a hidden one whose position
      // does not matter.
      if (row.shown[i]) EXPECT_EQ(panel(PanelId(i))->y(), row.tops[i]);
    }
    EXPECT_EQ(window->pageArea()->y(), row.pageTop);
  }
}

// At each width the panel spans the central widget, and the inner frame's left margin equals its
// right margin to within one pixel, which allows for an odd pixel left over. A 900-pixel panel
// with a 600-pixel frame puts the frame at x 150, leaving 150 on the right.
TEST_F(MainWindowTest, EachPanelKeepsItsButtonsCentredWhateverTheWidth) {
  for (int width : {900, 640, 400}) {
    SCOPED_TRACE(width);
    window->resize(width, window->height());
    QApplication::processEvents();
    for (int i = 0; i < 3; ++i) {
      const QWidget* p = panel(PanelId(i));
      const QFrame* f = window->innerFrame(PanelId(i));
      EXPECT_EQ(p->width(), window->centralWidget()->width());
      EXPECT_LE(std::abs(f->x() - (p->width() - f->width() - f->x())), 1);
    }
  }
}

// Each row gives the button's frame, caption, twips geometry, point size, weight and tip. An empty
// caption or tip in a row means the button must have none.
TEST_F(MainWindowTest, ButtonsCarryTheirNamesCaptionsFontsPlacesAndTips) {
  struct Row {
    const char* name;
    const char* frame;
    const char* caption;
    int left, top, width, height;
    double points;
    bool bold;
    const char* tip;
  };
  const std::vector<Row> rows = {
      {"Command1", "Frame1", "1ページ", 60, 60, 1515, 420, 14.25, true, ""},
      {"Command5", "Frame1", "経過", 6240, 60, 1575, 420, 14.25, true,
       "今までの解答の経過を表示します。"},
      {"Command60", "Frame2", "", 5100, 60, 315, 375, 14.25, true, ""},
      {"Command35", "Frame2", ".", 9060, 60, 315, 375, 15.75, true, "キー：."},
      {"Command44", "Frame3", "±", 2580, 60, 375, 375, 9.75, false, ""},
      {"Command54", "Frame3", "←", 4260, 60, 435, 795, 12, true, "キー：←"},
      {"Command42", "Frame3", "", 6540, 60, 735, 375, 11.25, true,
       "各文字の、指数の入力を行います。（キー：F6）"},
      {"Command43", "Frame3", "書き込み", 8580, 60, 795, 795, 12, true,
       "解答を、データとして、l書き込み保存します。　エンターキー（リタンキー）と同じです。"
       "（キー：Enter）"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Found by its control name, which it keeps for screen readers and tests.
    QPushButton* b = window->findChild<QPushButton*>(QString::fromLatin1(row.name));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parentWidget()->objectName(), QString::fromLatin1(row.frame));
    EXPECT_EQ(b->text(), QString::fromUtf8(row.caption));
    // twipsRect converts the row's twips into pixels, so the test follows the same conversion as
    // the window.
    EXPECT_EQ(b->geometry(), twipsRect(row.left, row.top, row.width, row.height));
    EXPECT_DOUBLE_EQ(b->font().pointSizeF(), row.points);
    EXPECT_EQ(b->font().bold(), row.bold);
    EXPECT_EQ(b->font().family(), QStringLiteral("ＭＳ Ｐ明朝"));
    EXPECT_EQ(b->toolTip(), QString::fromUtf8(row.tip));
  }
  EXPECT_EQ(window->button(1)->palette().color(QPalette::Button), bgr(0x00C0FFFF));
  EXPECT_EQ(window->button(6)->palette().color(QPalette::Button), bgr(0x00C0C0C0));
  // button() looks buttons up by command number, and a number with no button gives null.
  EXPECT_EQ(window->button(99), nullptr);
}

// Every caption stays on one line inside its button; 書き込み is drawn a
// little smaller to fit its square button rather than break as 書き込/み.
TEST_F(MainWindowTest, EveryCaptionFitsItsButtonOnOneLine) {
  // Walks every spec the panels are built from, so a button added later is checked too.
  for (const mainwin::ButtonSpec& row : mainwin::panelButtons()) {
    // An empty caption has nothing that could break, so it is skipped.
    if (row.caption.isEmpty()) continue;
    SCOPED_TRACE(row.command);
    QPushButton* b = window->button(row.command);
    ASSERT_NE(b, nullptr);
    // Eight pixels are kept back from the width for the button's frame and padding.
    const int inner = b->width() - 8;
    // captionFont starts from the button's font and returns the font the caption is drawn in,
    // which is smaller when the caption would not otherwise fit the inner width.
    const QFont font = PanelButton::captionFont(b->font(), row.caption, inner);
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(row.caption), inner);
  }
}

// Each keypad button names the key that does the same in an answer box.
TEST_F(MainWindowTest, KeypadToolTipsNameTheirKeys) {
  // The checks use contains rather than equality because some tips carry a description before the
  // key, as the exponent button's tip does.
  const std::vector<std::pair<int, QString>> rows = {
      {40, "キー：Shift＋↓"}, {41, "キー：Shift＋↑"}, {39, "キー：Shift＋← または Shift＋→"},
      {42, "キー：F6"},       {43, "キー：Enter"},    {45, "キー：BackSpace"},
      {53, "キー：↑"},        {56, "キー：↓"},        {55, "キー：→"},
      {23, "キー：*"},  // ×
      {24, "キー：/"},  // ÷
      {7, "キー：a"},         {25, "キー：0"},        {22, "キー：-"},
  };
  for (const auto& [command, key] : rows) {
    SCOPED_TRACE(command);
    ASSERT_NE(window->button(command), nullptr);
    EXPECT_TRUE(window->button(command)->toolTip().contains(key))
        << window->button(command)->toolTip().toStdString();
  }
  // Buttons without a key of their own name none.
  for (const int command : {46, 50, 57, 58, 60}) {
    SCOPED_TRACE(command);
    EXPECT_FALSE(window->button(command)->toolTip().contains("キー："));
  }
}

// The spacer entries, whose text is a full-width space, are part of the expected bar order, and
// every view item starts checked.
TEST_F(MainWindowTest, MenusFollowTheMenuBarOrderWithSpacersAndCheckedViewItems) {
  QStringList bar;
  for (QAction* a : window->menuBar()->actions()) bar << a->objectName() + "=" + a->text();
  EXPECT_EQ(bar,
            (QStringList{"File=目　次", "space1=　", "hyouji0=表示", "space2=　", "pri0=印刷",
                         "soace51=　", "subKensaku1=検索", "space3=　", "help1=バージョン情報"}));
  QStringList file;
  for (QAction* a : window->File->actions()) file << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(file, (QStringList{"Ｐ１", "Ｐ２", "Ｐ３", "-", "経過", "-", "初期化", "-", "書き込み",
                               "-", "終了"}));
  QStringList view;
  for (QAction* a : window->hyouji0->actions())
    view << (a->isSeparator() ? QStringLiteral("-")
                              : a->objectName() + (a->isChecked() ? "✓" : ""));
  EXPECT_EQ(view, (QStringList{"-", "aruph3✓", "-", "arupha✓", "-", "graph4✓", "-"}));
  EXPECT_EQ(window->ver11->text(), QStringLiteral("バージョン情報"));
}

// Buttons 1 and 6 are connected as well, so a click that reached either of them would appear in
// the list. Only 5 and 43 may be recorded, in the order their menu items were triggered.
TEST_F(MainWindowTest, MenuItemsThatPressAButtonClickIt) {
  QStringList pressed;
  for (const int command : {1, 5, 43, 6})
    QObject::connect(window->button(command), &QPushButton::clicked,
                     [&pressed, command] { pressed << QString::number(command); });
  window->kaikei->trigger();
  window->kakikomi_1->trigger();
  // Ｐ１ opens page 1 itself: the page button goes on to the next page.
  EXPECT_EQ(pressed, (QStringList{"5", "43"}));
}

// The rows alternate, so each selection flips the numerator and denominator buttons. Boxes 19 and
// 23 show them, and boxes 2 and 11 hide them.
TEST_F(MainWindowTest, SelectingABoxShowsOrHidesDenominatorAndNumerator) {
  page::Form1* page = window->page();
  page->showAnswerBoxes(PageLastBox);
  struct Row {
    int box;
    bool shown;
  };
  for (const Row row : {Row{2, false}, Row{19, true}, Row{11, false}, Row{23, true}}) {
    SCOPED_TRACE(row.box);
    page->Picture1_Click(row.box);
    EXPECT_EQ(window->button(40)->isVisible(), row.shown);
    EXPECT_EQ(window->button(41)->isVisible(), row.shown);
    EXPECT_TRUE(window->filler(0)->isVisible());  // the blank label fills the place
  }
}

// Stopping and starting the view's caret timer also stops and starts the window's Timer1, which
// runs at 500 ms after SetUp.
TEST_F(MainWindowTest, TheCaretDrivesTheTimerTheModeButtonsAndTheExponentPicture) {
  EXPECT_TRUE(window->Timer1.isRunning());
  EXPECT_EQ(window->Timer1.interval(), 500);
  WorksheetView& view = session().view();
  view.stopCaretTimer();
  EXPECT_FALSE(view.caretTimerRunning());
  EXPECT_FALSE(window->Timer1.isRunning());
  view.startCaretTimer();
  EXPECT_TRUE(view.caretTimerRunning());
  EXPECT_TRUE(window->Timer1.isRunning());

  const QColor lit = bgr(0x00C0FFFF), grey = bgr(0x00C0C0C0);
  // With only the second colour lit, button 40 takes that colour while button 39 stays grey.
  view.colourModeButtons(grey, lit, grey);
  EXPECT_EQ(window->button(40)->palette().color(QPalette::Button), lit);
  EXPECT_EQ(window->button(39)->palette().color(QPalette::Button), grey);

  view.setExponentPicture(QStringLiteral(MK_PROGRAM_DIR "/sisuu2.bmp"));
  const QPushButton* exponent = window->button(42);
  EXPECT_FALSE(exponent->icon().isNull());
  EXPECT_EQ(exponent->iconSize(), QSize(32, 20));
  // A picture that cannot be loaded leaves the icon as it was, so the exponent button is never
  // left without one.
  view.setExponentPicture(QStringLiteral(MK_PROGRAM_DIR "/missing.bmp"));
  EXPECT_FALSE(exponent->icon().isNull());  // a missing picture leaves the last one
}

// Each tick flips CaretHidden in the selected box, so two ticks bring it back to where it started.
TEST_F(MainWindowTest, TimerTicksBlinkTheCaretInTheCurrentBox) {
  page::Form1* page = window->page();
  page->showAnswerBoxes(PageLastBox);
  page->Picture1_Click(9);
  const bool hidden = Caret(session()).CaretHidden;
  EXPECT_TRUE(window->Timer1.fireForTest());
  EXPECT_NE(Caret(session()).CaretHidden, hidden);
  EXPECT_TRUE(window->Timer1.fireForTest());
  EXPECT_EQ(Caret(session()).CaretHidden, hidden);
}

TEST_F(MainWindowTest, WiredButtonsAndKeysTypeIntoTheCurrentBox) {
  // Without this wiring, the clicks and the key press below would not reach the session's answer
  // boxes.
  wireMainWindow(*window);
  page::Form1* page = window->page();
  page->showAnswerBoxes(PageLastBox);
  page->Picture1_Click(9);
  window->button(22)->click();  // "-"
  window->button(26)->click();  // "1"
  // Shift with A is sent to box 9's picture: it is typed as "a", and the Shift state is kept in
  // the keyboard state.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
  QApplication::sendEvent(page->Picture1[9], &press);
  const AnswerBox& box = Answers(session()).Boxes[9];
  ASSERT_EQ(box.GlyphCount, 3);
  EXPECT_EQ(box.Glyphs[0].Text, QStringLiteral("-"));
  EXPECT_EQ(box.Glyphs[1].Text, QStringLiteral("1"));
  EXPECT_EQ(box.Glyphs[2].Text, QStringLiteral("a"));  // letters are entered in lower case
  EXPECT_TRUE(keyboardState(session()).ShiftHeld);

  const WorksheetView* installed = &session().view();
  // Once the window is gone, the session must hand out a different view, not the destroyed one.
  window.reset();  // the view that reaches the window goes with it
  EXPECT_NE(&session().view(), installed);
}

// Writes glyphs straight into a box, bypassing the editing path. It empties the box, sets each
// glyph's text and kind, marks exponents by glyph index (each index must be below the glyph
// count), then places the cursor after the last glyph. Layout runs before drawing.
void fill(Session& s, int box, std::initializer_list<std::pair<const char*, PositionKind>> glyphs,
          std::initializer_list<int> exponents = {}) {
  AnswerBox& b = Answers(s).Boxes[box];
  emptyBox(Answers(s), box);
  int i = 0;
  for (const auto& [text, kind] : glyphs) {
    b.Glyphs[i].Text = QString::fromUtf8(text);
    b.Glyphs[i].Kind = kind;
    ++i;
  }
  for (int e : exponents) b.Glyphs[e].Exponent = true;
  b.GlyphCount = static_cast<std::int16_t>(i);
  b.Cursor = b.GlyphCount;
  layoutBox(b);
  drawBox(s, box);
}

// Renders the whole page with a few answers into an image for people to look
// at (kept beside the build as test-artifacts/page1.png).
TEST_F(MainWindowTest, RendersThePageWithAnswersForLooking) {
  // Shorthand for the glyph positions. D and U are the denominator and numerator parts of a
  // fraction.
  constexpr auto N = PositionKind::Normal, D = PositionKind::Denominator,
                 U = PositionKind::Numerator;
  page::Form1* page = window->page();
  page->showAnswerBoxes(PageLastBox);
  fill(session(), 0, {{"-", N}, {"4", N}});
  fill(session(), 9, {{"3", N}});
  fill(session(), 20, {{"-", N}, {"3", D}, {"2", U}});
  fill(session(), 21, {{"-", N}, {"2", D}, {"1", U}});
  // Glyphs 1 and 4, a "3" and a "2", are marked as exponents.
  fill(session(), 23, {{"2", N}, {"3", N}, {"×", N}, {"3", N}, {"2", N}}, {1, 4});
  page->showMark(9, true);
  page->showMark(20, true);
  const QImage image = page->grab().toImage();
  // The height is compared in logical pixels, so the image's device pixel ratio is divided out.
  EXPECT_EQ(image.height() / image.devicePixelRatio(), twipsToPixelsY(13675));
  const QString folder = QStringLiteral(MK_PROGRAM_DIR "/../test-artifacts");
  QDir().mkpath(folder);
  EXPECT_TRUE(image.save(folder + QStringLiteral("/page1.png")));
  // Box 20 shows ink where its fraction stands.
  const QRect box20 = page->Picture1[20]->geometry();
  int ink = 0;
  // Counts pixels darker than grey level 160 inside box 20, keeping 2 pixels in from every edge so
  // the box's border is not counted.
  for (int y = box20.top() + 2; y < box20.bottom() - 2; ++y)
    for (int x = box20.left() + 2; x < box20.right() - 2; ++x)
      ink += qGray(image.pixel(x, y)) < 160;
  EXPECT_GT(ink, 20);
}

}  // namespace
}  // namespace mk
