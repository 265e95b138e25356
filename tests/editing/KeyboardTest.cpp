// The keyboard routes of an answer box, fed with Qt key events as the page's
// box widgets receive them (the page's modifier preview included).

#include <QFileInfo>
#include <QKeyEvent>
#include <optional>

#include "EditingFixture.h"
#include "answer/Caret.h"
#include "editing/Editing.h"
#include "editing/Keyboard.h"
#include "records/GlyphFile.h"
#include "records/RecordPaths.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"
#include "support/GlyphNotation.h"

namespace mk::test {
namespace {

// Adds helpers that deliver real QKeyEvents to an answer box in the order the page uses.
class KeyboardTest : public EditingTest {
 protected:
  // One key stroke in box `box`: down/press, then release, each previewed by
  // the page first.
  void stroke(int box, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
              const QString& text = QString()) {
    // The modifiers are recorded before each half is handed to the box. An autorepeated release
    // alone moves nothing, so both the press and the release are sent.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    recordKeyModifiers(session(), press.modifiers());
    answerKeyEvent(session(), box, press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    recordKeyModifiers(session(), release.modifiers());
    answerKeyEvent(session(), box, release);
  }
  // The same stroke handed to the routes of `worksheet`, as its page does.
  static void stroke(Session& worksheet, int box, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    recordKeyModifiers(worksheet, press.modifiers());
    answerKeyEvent(worksheet, box, press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    recordKeyModifiers(worksheet, release.modifiers());
    answerKeyEvent(worksheet, box, release);
  }
  void type(int box, const QString& chars) {
    // Key code 0 with the character as text means only the text decides what gets typed.
    for (const QChar ch : chars) stroke(box, 0, Qt::NoModifier, QString(ch));
  }
};

// Each row types into box 5 of a fresh worksheet. For example, "2,5" leaves "2 5" and exactly one
// CommaWarning, because the comma is refused.
TEST_F(KeyboardTest, CharactersAreTypedAsTheProgramWritesThem) {
  struct Row {
    const char* name;
    QString typed;
    const char* glyphs;
    std::vector<QString> messages;
  };
  const std::vector<Row> rows = {
      {"capital letters are entered in lower case", "AXz", "a x z", {}},
      {"* is the times sign", "2*3", "2 × 3", {}},
      {"/ is the division sign", "6/3", "6 ÷ 3", {}},
      {"digits, point and signs as they are", "-2.5+(1)=<>", "- 2 . 5 + ( 1 ) = < >", {}},
      {"a comma is refused with a warning", "2,5", "2 5", {CommaWarning}},
      {"a space does nothing", "2 5", "2 5", {}},
      {"Esc and Tab do nothing", QStringLiteral("2\x1b\t5"), "2 5", {}},
      {"control characters never become glyphs",
       QString(QChar(1)) + QChar(0x1a) + QChar(127) + QChar(128) + QStringLiteral("5"),
       "5",
       {}},
      {"full-width digit and × are typed, other characters beyond ASCII ignored",
       QStringLiteral("５×é5"),
       "5 × 5",
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    rescript();
    select(5);
    type(5, row.typed);
    EXPECT_EQ(describe(current()), QString::fromUtf8(row.glyphs));
    EXPECT_EQ(script->texts(), QStringList(row.messages.begin(), row.messages.end()));
  }
}

// Ctrl+A and Ctrl+V carry the control characters 1 and 22 as text; neither may become a glyph.
TEST_F(KeyboardTest, CtrlWithALetterTypesNothing) {
  select(5);
  stroke(5, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
  stroke(5, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
  EXPECT_EQ(current().GlyphCount, 0);
}

// Return with "\r" submits. Box 5's answer count becomes 1, the box keeps its glyph "3" and box 6
// becomes current.
TEST_F(KeyboardTest, EnterSubmitsTheAnswer) {
  select(5);
  type(5, QStringLiteral("3"));
  stroke(5, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(submittedRecords(5), 1);
  EXPECT_EQ(describe(Answers(session()).Boxes[5]), QStringLiteral("3"));
  // The submission moved on to the next box; the keypad's Enter submits too.
  ASSERT_EQ(Answers(session()).CurrentBox, 6);
  // The numeric keypad's Enter, sent with KeypadModifier, submits box 6 the same way.
  stroke(6, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
  EXPECT_EQ(submittedRecords(6), 1);
}

// selected lists the boxes the page was asked to select. It stays empty unless the key leaves the
// box.
TEST_F(KeyboardTest, ArrowsWithShiftOrCtrlChooseEntryPositions) {
  struct Row {
    const char* name;
    int box;
    int key;
    Qt::KeyboardModifiers mods;
    const char* entry;
    std::vector<int> selected;
  };
  // Each row starts from a denominator 3 typed in the box (or a 1 where
  // fractions are not allowed).
  const std::vector<Row> rows = {
      {"Shift+↑ switches to the numerator", 19, Qt::Key_Up, Qt::ShiftModifier, "num", {}},
      {"Ctrl+↑ too", 19, Qt::Key_Up, Qt::ControlModifier, "num", {}},
      {"Shift+↑ without fractions does nothing", 5, Qt::Key_Up, Qt::ShiftModifier, "normal", {}},
      {"↑ alone moves to the box above", 5, Qt::Key_Up, Qt::NoModifier, "normal", {4}},
      {"Shift+↓ without fractions does nothing", 5, Qt::Key_Down, Qt::ShiftModifier, "normal", {}},
      {"Shift+← asks for the normal line", 19, Qt::Key_Left, Qt::ShiftModifier, "den", {}},
      {"Ctrl+→ asks for the normal line", 5, Qt::Key_Right, Qt::ControlModifier, "normal", {}},
      {"Insert alone does nothing", 5, Qt::Key_Insert, Qt::NoModifier, "normal", {}},
      {"Shift+Insert raises", 5, Qt::Key_Insert, Qt::ShiftModifier, "normal^", {}},
      {"F6 raises", 5, Qt::Key_F6, Qt::NoModifier, "normal^", {}},
      {"Shift+F6 raises too", 5, Qt::Key_F6, Qt::ShiftModifier, "normal^", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    rescript();
    select(row.box);
    // Box 19 starts with the cursor behind a denominator 3; box 5 starts behind a normal 1, since
    // it takes no fractions.
    run(row.box == 19 ? QStringLiteral("分母 3") : QStringLiteral("1"));
    stroke(row.box, row.key, row.mods);
    EXPECT_EQ(entryAtCursor(current()), QString::fromUtf8(row.entry));
    EXPECT_EQ(selected, row.selected);
  }
}

// Shift+↑ opens the numerator after the 3, and Shift+→ closes the fraction, so the + goes on the
// normal line.
TEST_F(KeyboardTest, ShiftLeftAfterAFinishedFractionReturnsToTheLine) {
  select(19);
  run("分母 3");
  stroke(19, Qt::Key_Up, Qt::ShiftModifier);
  type(19, QStringLiteral("2"));
  stroke(19, Qt::Key_Right, Qt::ShiftModifier);
  type(19, QStringLiteral("+"));
  EXPECT_EQ(describe(current()), QStringLiteral("3/d 2/n +"));
}

// Both strokes carry "\b"; the Shift modifier must not stop the deletion.
TEST_F(KeyboardTest, BackspaceDeletesWithOrWithoutShift) {
  select(5);
  type(5, QStringLiteral("123"));
  stroke(5, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
  EXPECT_EQ(describe(current()), QStringLiteral("1 2"));
  stroke(5, Qt::Key_Backspace, Qt::ShiftModifier, QStringLiteral("\b"));
  EXPECT_EQ(describe(current()), QStringLiteral("1"));
}

TEST_F(KeyboardTest, HeldArrowMovesOnceWhenReleased) {
  select(5);
  type(5, QStringLiteral("123"));
  for (int i = 0; i < 3; ++i) {
    // The fifth argument marks these releases as autorepeat; three of them leave the cursor at 3.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true);
    answerKeyEvent(session(), 5, repeat);
  }
  EXPECT_EQ(current().Cursor, 3);
  stroke(5, Qt::Key_Left);
  EXPECT_EQ(current().Cursor, 2);
}

TEST_F(KeyboardTest, KeysReachTheRecordOfTheWorksheetTheyAreGivenTo) {
  // A second worksheet made after the fixture's is the one in use; the keys
  // handed to the fixture's page must still write the fixture's answer, into
  // the fixture's student folder, and leave the other worksheet as it was.
  select(5);
  Session& page = session();
  // A second Session is built in place after the fixture's. Its user root points to "other" inside
  // the temporary folder, and that folder must never appear.
  std::optional<Session> other(std::in_place);
  locations(*other).UserRoot = userFolder->filePath(QStringLiteral("other"));
  // A glyph typed and taken back again (Backspace empties a one-glyph answer).
  stroke(page, 5, Qt::Key_9, QStringLiteral("9"));
  stroke(page, 5, Qt::Key_Backspace, QStringLiteral("\b"));
  stroke(page, 5, Qt::Key_X, QStringLiteral("x"));
  stroke(page, 5, Qt::Key_Minus, QStringLiteral("-"));
  stroke(page, 5, Qt::Key_3, QStringLiteral("3"));
  stroke(page, 5, Qt::Key_Return, QStringLiteral("\r"));

  // The record read back from the fixture's user root must be readable and complete, with exactly
  // those three glyphs.
  const GlyphFileRead record = readGlyphFile(recordPath(locations(page).UserRoot, 1, 5, 1));
  ASSERT_TRUE(record.readable);
  EXPECT_TRUE(record.complete);
  EXPECT_EQ(record.glyphs,
            (GlyphList{{QStringLiteral("x")}, {QStringLiteral("-")}, {QStringLiteral("3")}}));
  EXPECT_EQ(AnswerCount(page)[5][1], 1);
  EXPECT_EQ(Answers(page).CurrentBox, 6);

  // The other worksheet is untouched: box 5 is empty, box 0 is current, nothing is counted and its
  // folder was never created.
  EXPECT_EQ(Answers(*other).Boxes[5].GlyphCount, 0);
  EXPECT_EQ(Answers(*other).CurrentBox, 0);
  EXPECT_EQ(AnswerCount(*other)[5][1], 0);
  EXPECT_FALSE(QFileInfo::exists(locations(*other).UserRoot));
  // The second worksheet is destroyed here, inside the test, before TearDown releases the
  // fixture's own session.
  other.reset();
}

}  // namespace
}  // namespace mk::test
