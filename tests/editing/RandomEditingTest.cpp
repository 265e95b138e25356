// Long random sequences of buttons, keys and box changes over many seeds: the
// answer model keeps its shape after every single step.

#include <QKeyEvent>
#include <random>

#include "EditingFixture.h"
#include "editing/Editing.h"
#include "editing/Keyboard.h"
#include "editing/Keypad.h"
#include "records/GlyphFile.h"
#include "records/RecordPaths.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"

namespace mk::test {
namespace {

struct Key {
  int key;
  Qt::KeyboardModifiers mods;
  const char* text;
};

const std::vector<Key>& keys() {
  static const std::vector<Key> k = {
      {Qt::Key_Left, Qt::NoModifier, ""},      {Qt::Key_Right, Qt::NoModifier, ""},
      {Qt::Key_Up, Qt::NoModifier, ""},        {Qt::Key_Down, Qt::NoModifier, ""},
      {Qt::Key_Left, Qt::ShiftModifier, ""},   {Qt::Key_Right, Qt::ControlModifier, ""},
      {Qt::Key_Up, Qt::ShiftModifier, ""},     {Qt::Key_Down, Qt::ShiftModifier, ""},
      {Qt::Key_Insert, Qt::NoModifier, ""},    {Qt::Key_Insert, Qt::ShiftModifier, ""},
      {Qt::Key_F6, Qt::NoModifier, ""},        {Qt::Key_Backspace, Qt::NoModifier, "\b"},
      {Qt::Key_Return, Qt::NoModifier, "\r"},  {Qt::Key_Escape, Qt::NoModifier, "\x1b"},
      {Qt::Key_Tab, Qt::NoModifier, "\t"},     {Qt::Key_A, Qt::ControlModifier, "\x01"},
      {Qt::Key_Comma, Qt::NoModifier, ","},    {Qt::Key_Space, Qt::NoModifier, " "},
      {Qt::Key_Asterisk, Qt::NoModifier, "*"}, {Qt::Key_Slash, Qt::NoModifier, "/"},
      {Qt::Key_A, Qt::ShiftModifier, "A"},     {Qt::Key_5, Qt::NoModifier, "5"},
      {Qt::Key_Minus, Qt::NoModifier, "-"},    {Qt::Key_Delete, Qt::NoModifier, "\x7f"},
  };
  return k;
}

class RandomEditingTest : public EditingTest {
 protected:
  // `fractions` shifts the mix towards whole fractions, to reach the 16-fraction limit.
  void step(std::mt19937& rng, bool fractions) {
    int roll = static_cast<int>(rng() % 100);
    if (fractions && roll < 30) roll = 60;
    const AnswerModel& model = Answers(session());
    if (roll < 25) {
      std::vector<int> inserting;
      for (const KeypadButton& b : keypadButtons())
        if (b.action == KeypadAction::Insert) inserting.push_back(b.command);
      keypadCommand(session(), inserting[rng() % inserting.size()]);
    } else if (roll < 55) {
      // The editing buttons; 全消し is rare and its question mostly answered No.
      static const int editing[] = {54, 55, 53, 56, 39, 40, 41, 42, 45, 45, 45, 46};
      const int command = editing[rng() % std::size(editing)];
      if (command == 46 && rng() % 4) return;
      script->answerNext(rng() % 3 ? MsgResult::No : MsgResult::Yes);
      keypadCommand(session(), command);
    } else if (roll < 65) {
      // A whole fraction at once, to reach the limits of a box.
      run(QStringLiteral("分母 1 分子 2 普通 +"));
    } else if (roll < 92) {
      const Key& k = keys()[rng() % keys().size()];
      const QString text = QString::fromLatin1(k.text);
      for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, k.key, k.mods, text);
        recordKeyModifiers(session(), event.modifiers());
        answerKeyEvent(session(), model.CurrentBox, event);
      }
    } else {
      // A click on another box, mostly one that allows fractions.
      const int box = rng() % 3 ? 19 + static_cast<int>(rng() % 5) : static_cast<int>(rng() % 19);
      if (maySelectBox(session(), box)) select(box);
    }
  }
};

// Every submitted answer goes through the record writer and reader that
// submission and restore use: what comes back must be exactly what was typed.
void checkRecordRoundTrip(Session& session_, int box, unsigned seed, int step) {
  auto session = [&]() -> Session& { return session_; };
  const AnswerBox& b = Answers(session()).Boxes[box];
  const QString path =
      recordPath(locations(session()).UserRoot, 1, box, AnswerCount(session())[box][1]);
  const GlyphFileRead back = readGlyphFile(path);
  EXPECT_TRUE(back.complete) << "seed " << seed << " step " << step;
  ASSERT_EQ(back.glyphs.size(), static_cast<std::size_t>(b.GlyphCount))
      << "seed " << seed << " step " << step;
  for (int i = 0; i < b.GlyphCount; ++i) {
    EXPECT_EQ(back.glyphs[i].Text, b.Glyphs[i].Text);
    EXPECT_EQ(back.glyphs[i].Kind, b.Glyphs[i].Kind);
    EXPECT_EQ(back.glyphs[i].Exponent, b.Glyphs[i].Exponent);
  }
}

TEST_F(RandomEditingTest, InvariantsHoldAfterEveryStep) {
  int roundTrips = 0;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    SetUp();
    std::mt19937 rng(seed);
    select(19 + static_cast<int>(seed % 5));
    for (int n = 0; n < 400; ++n) {
      const int box = Answers(session()).CurrentBox;
      const int submitted = submittedRecords(box);
      step(rng, seed % 3 == 0);
      if (submittedRecords(box) != submitted) {
        checkRecordRoundTrip(session(), box, seed, n);
        ++roundTrips;
      }
      for (int box = 0; box <= PageLastBox; ++box) {
        const QString problem = invariantProblem(Answers(session()).Boxes[box]);
        if (box != Answers(session()).CurrentBox && problem.startsWith(QStringLiteral("blank")))
          continue;
        ASSERT_EQ(problem, QString()) << "seed " << seed << " step " << n << " box " << box << ": "
                                      << describe(Answers(session()).Boxes[box]).toStdString();
      }
    }
  }
  EXPECT_GT(roundTrips, 100);
}

}  // namespace
}  // namespace mk::test
