/*
 * Drives the caret of box 19 through caretTick, refreshCaret and EraseCaret, and checks what it
 * draws and what it asks of the window. SetUp gives the test::FakeView callbacks that record timer
 * stops and starts, mode button colours and exponent pictures into the fixture, while the box
 * surface's operation log captures each drawn line. The platform override makes picture paths
 * start with "prog". Each test gets a fresh Session, so caret state never carries over between
 * tests.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "answer/AnswerTestUtil.h"
#include "answer/BoxSurface.h"
#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "support/FakeView.h"
#include "ui/Platform.h"
#include "ui/Session.h"

namespace mk {
namespace {

using test::Den;
using test::Nor;
using test::Num;
using Type = SurfaceOp::Type;

// Drawn caret lines are blue; erasing lines are white.
const QColor Blue(0, 0, 255);
const QColor White(Qt::white);

// The caret in box 19 holding minus two thirds, with the main window's timer
// and panel replaced by recorders.
class CaretTest : public testing::Test {
 protected:
  Session m_session;  // a fresh worksheet for each test
  Session& session() { return m_session; }

  void SetUp() override {
    // Holds a minus, a denominator 3 and a numerator 2, laid out so that CaretX, CaretY and
    // CaretHeight hold every cursor position.
    AnswerBox& box = test::fractionBox(session(), {{"-"}, {"3", Den}, {"2", Num}});
    layoutBox(box);
    Answers(session()).CurrentBox = 19;
    Caret(session()).CaretActive = true;
    m_view.timerRunning = [this] { return m_timer; };
    m_view.onStopCaretTimer = [this] {
      m_timer = false;
      m_events << "stop";
    };
    m_view.onStartCaretTimer = [this] {
      m_timer = true;
      m_events << "start";
    };
    m_view.onColourModeButtons = [this](QColor n, QColor d, QColor u) {
      m_colours.push_back({n, d, u});
    };
    m_view.onSetExponentPicture = [this](const QString& file) { m_pictures << file; };
    boxSurface(session(), 19).setOperationLog(&m_ops);
  }
  // m_ops is destroyed before m_session, which owns the surface, so the surface must stop writing
  // to it here.
  void TearDown() override { boxSurface(session(), 19).setOperationLog(nullptr); }

  AnswerBox& box() { return Answers(session()).Boxes[19]; }

  // The caret lines drawn since the last call, as (colour, x, top, bottom).
  std::vector<std::tuple<QColor, double, double, double>> takeLines() {
    std::vector<std::tuple<QColor, double, double, double>> out;
    for (const SurfaceOp& op : m_ops) {
      // Every operation is expected to be a vertical line; the list is cleared so that the next
      // call sees only newer drawing.
      EXPECT_EQ(op.type, Type::Line);
      EXPECT_EQ(op.x, op.x2);
      out.emplace_back(op.colour, op.x, op.y, op.y2);
    }
    m_ops.clear();
    return out;
  }

  // The exponent button's pictures lie in the program folder.
  struct ProgramFolder : Platform {
    QString programFolder() const override { return QStringLiteral("prog"); }
  } m_platform;
  // Declared after m_platform, so the override is in place before SetUp and is undone before
  // m_platform is destroyed.
  PlatformOverride m_platformOverride{m_platform};
  // Members are built in declaration order, so m_session exists before the view is built on it.
  test::FakeView m_view{m_session};
  bool m_timer = true;
  QStringList m_events;
  QStringList m_pictures;
  std::vector<std::array<QColor, 3>> m_colours;
  std::vector<SurfaceOp> m_ops;
};

TEST_F(CaretTest, InactiveCaretLeavesEverythingUntouched) {
  Caret(session()).CaretActive = false;
  Caret(session()).CaretShownX = 3;
  caretTick(session());
  refreshCaret(session());
  EXPECT_TRUE(m_ops.empty());
  EXPECT_TRUE(m_colours.empty());
  EXPECT_TRUE(m_pictures.empty());
  EXPECT_EQ(Caret(session()).CaretDrawHeight, 0);
  EXPECT_EQ(Caret(session()).ModePictureHeight, 0);
  EXPECT_FALSE(Caret(session()).ModeShownY.has_value());
  EXPECT_FALSE(Caret(session()).CaretHidden);
}

TEST_F(CaretTest, TicksAlternatelyHideAndShow) {
  caretTick(session());  // starts shown (never drawn): the first tick erases the empty place
  auto l = takeLines();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(std::get<0>(l[0]), White);
  EXPECT_TRUE(Caret(session()).CaretHidden);

  caretTick(session());
  l = takeLines();
  ASSERT_EQ(l.size(), 1u);
  // At the end of the numerator, x is 67 and the bottom, −7, is the top, −57, plus the height, 50.
  EXPECT_EQ(l[0], std::make_tuple(Blue, 67.0, -57.0, -7.0));
  EXPECT_FALSE(Caret(session()).CaretHidden);
  EXPECT_EQ(Caret(session()).CaretShownX, 67);

  box().Cursor = 0;  // the erase uses where it was shown, not where it is now
  caretTick(session());
  l = takeLines();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0], std::make_tuple(White, 67.0, -57.0, -7.0));
  caretTick(session());
  l = takeLines();
  // Cursor 0 draws at BoxStartX 15, from BoxBaseY −24 down to 26.
  EXPECT_EQ(l[0], std::make_tuple(Blue, 15.0, -24.0, 26.0));
}

TEST_F(CaretTest, RefreshShowsTheCaretAtOnceWhateverThePhase) {
  for (bool hiddenBefore : {false, true}) {
    SCOPED_TRACE(hiddenBefore);
    Caret(session()).CaretHidden = hiddenBefore;
    m_events.clear();
    refreshCaret(session());
    // Refresh restarts the timer and erases before it draws, so the caret shows at once whether it
    // was hidden or shown.
    EXPECT_EQ(m_events, QStringList({"stop", "start"}));
    const auto l = takeLines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(std::get<0>(l[0]), White);
    EXPECT_EQ(l[1], std::make_tuple(Blue, 67.0, -57.0, -7.0));
    EXPECT_FALSE(Caret(session()).CaretHidden);
  }
}

TEST_F(CaretTest, RefreshWorksBeforeTheTimerIsHandedOver) {
  m_view.timerRunning = nullptr;  // no window timer: the view remembers what the caret asked
  Caret(session()).CaretHidden = false;
  refreshCaret(session());
  // With timerRunning unset, the caret still ends shown and its last line is blue.
  EXPECT_FALSE(Caret(session()).CaretHidden);
  EXPECT_EQ(std::get<0>(takeLines().back()), Blue);
}

TEST_F(CaretTest, StoppedTimerKeepsTheCaretHidden) {
  m_timer = false;
  Caret(session()).CaretHidden = true;
  // With the timer stopped, each tick only erases, so the caret never reappears.
  caretTick(session());
  caretTick(session());
  for (const auto& line : takeLines()) EXPECT_EQ(std::get<0>(line), White);
  EXPECT_TRUE(Caret(session()).CaretHidden);
}

TEST_F(CaretTest, HiddenPageUpdatesTheIndicatorButDrawsNothing) {
  m_view.visible = false;
  caretTick(session());
  // The mode buttons and the exponent picture are still updated once, but nothing reaches the
  // surface.
  EXPECT_TRUE(m_ops.empty());
  EXPECT_EQ(m_colours.size(), 1u);
  EXPECT_EQ(m_pictures.size(), 1u);
  EXPECT_FALSE(Caret(session()).CaretHidden);
}

TEST_F(CaretTest, IndicatorLightsThePositionOfTheCaret) {
  const QColor on = ModeActiveColour, off = ModeInactiveColour;
  EXPECT_EQ(on, QColor(0xFF, 0xFF, 0xC0));
  struct Row {
    const char* name;
    std::int16_t y;
    std::array<QColor, 3> colours;  // 普通, 分母, 分子
  };
  const std::vector<Row> rows = {
      {"normal line", -24, {on, off, off}}, {"normal exponent", -29, {on, off, off}},
      {"denominator", 12, {off, on, off}},  {"denominator exponent", 7, {off, on, off}},
      {"numerator", -57, {off, off, on}},   {"numerator exponent", -62, {off, off, on}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    m_colours.clear();
    box().Cursor = 0;
    // With the cursor at 0, only slot 0's y changes from row to row.
    box().CaretY[0] = r.y;
    caretTick(session());
    ASSERT_EQ(m_colours.size(), 1u);
    EXPECT_EQ(m_colours[0], r.colours);
    caretTick(session());  // the same y does not colour again
    EXPECT_EQ(m_colours.size(), 1u);
  }
  m_colours.clear();
  box().CaretY[0] = 3;  // a y that names no position: the buttons stay as they are
  caretTick(session());
  EXPECT_TRUE(m_colours.empty());
  EXPECT_EQ(Caret(session()).ModeShownY, 3);
}

TEST_F(CaretTest, ExponentPictureSwitchesOnlyWhenTheHeightChanges) {
  box().Cursor = 0;
  const std::vector<std::pair<std::int16_t, QStringList>> steps = {
      {50, {"prog/sisuu.bmp"}},
      {50, {"prog/sisuu.bmp"}},
      {32, {"prog/sisuu.bmp", "prog/sisuu2.bmp"}},
      {32, {"prog/sisuu.bmp", "prog/sisuu2.bmp"}},
      {50, {"prog/sisuu.bmp", "prog/sisuu2.bmp", "prog/sisuu.bmp"}},
  };
  // A picture is added only when CaretHeight[0] differs from ModePictureHeight: 50 gives sisuu.bmp
  // and 32 gives sisuu2.bmp.
  for (const auto& [height, pictures] : steps) {
    box().CaretHeight[0] = height;
    caretTick(session());
    EXPECT_EQ(m_pictures, pictures);
    EXPECT_EQ(Caret(session()).ModePictureHeight, height);
  }
}

#ifdef QT_NO_DEBUG
// Only a programming error puts the cursor there; a Debug build stops it at
// its assertion (AnswerBox::cursorSlot), a release build reads the last slot.
TEST_F(CaretTest, CursorBeyondTheSlotsReadsTheLastSlot) {
  box().Cursor = 900;
  // CaretX has a slot at index MaxGlyphs, the one that an out-of-range cursor falls back to.
  box().CaretX[MaxGlyphs] = 7;
  caretTick(session());
  EXPECT_EQ(Caret(session()).CaretDrawX, 7);
}
#endif

TEST_F(CaretTest, EraseDrawsWhiteWhereTheCaretWasShown) {
  Caret(session()).CaretShownX = 30;
  Caret(session()).CaretShownY = 12;
  Caret(session()).CaretShownHeight = 50;
  EraseCaret(session());
  const auto l = takeLines();
  ASSERT_EQ(l.size(), 1u);
  // The erase runs from CaretShownY 12 to 12 + CaretShownHeight 50 = 62, at CaretShownX 30.
  EXPECT_EQ(l[0], std::make_tuple(White, 30.0, 12.0, 62.0));
}

}  // namespace
}  // namespace mk
