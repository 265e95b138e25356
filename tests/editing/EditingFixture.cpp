/*
 * Provides the editing fixture. SetUp gives each test a fresh worksheet: every page box is laid
 * out and empty, box 0 is current, and the message script has no answers. It also makes a fake
 * page that records selections and hidden marks, and a temporary student folder for submissions.
 * run turns a blank-separated script into keypad presses or typed keys. runCase resets the
 * fixture, replays one ScriptCase and compares the box with the expected glyph notation, cursor,
 * entry position and messages, then checks the model's rules with invariantProblem.
 */
#include "EditingFixture.h"

#include <QFileInfo>
#include <algorithm>

#include "answer/AnswerShape.h"
#include "answer/BoxSetup.h"
#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "answer/PageBoxes.h"
#include "editing/Editing.h"
#include "editing/Keyboard.h"
#include "editing/Keypad.h"
#include "records/RecordPaths.h"
#include "records/RecordsState.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"

namespace mk::test {

void EditingTest::SetUp() {
  // emplace replaces any earlier session, so runCase and the row loops can call SetUp again inside
  // one test and start from nothing.
  m_session.emplace();  // a fresh worksheet
  AnswerModel& model = Answers(session());
  // Each box takes its width and height from the PageBoxes table and is then emptied, so no answer
  // survives from an earlier SetUp.
  for (int i = 0; i < PageBoxCount; ++i) {
    setupBoxGeometry(Answers(session()), i, PageBoxes[i].width, PageBoxes[i].height);
    emptyBox(Answers(session()), i);
  }
  model.CurrentPage = 1;
  model.CurrentBox = 0;
  model.LastBox = PageLastBox;
  rescript();
  selected.clear();
  hiddenMarks.clear();
  Caret(session()).CaretActive = true;
  view.emplace(session());
  // Every selection the page asks for is recorded and then applied as a click would be, so a move
  // to another box really changes CurrentBox.
  view->onSelectBox = [this](int index) {
    selected.push_back(index);
    select(index);
  };
  // Only hidden marks are recorded; a mark being shown is ignored here.
  view->onShowMark = [this](int index, bool shown) {
    if (!shown) hiddenMarks.push_back(index);
  };
  // Enter and 書き込み hand the answer to the real submission, which writes
  // its record into a student folder of its own. Each record is synced to the
  // disk; in memory that costs nothing, and the random runs submit hundreds.
  const QFileInfo memory(QStringLiteral("/dev/shm"));
  // Without a writable /dev/shm the folder goes to QTemporaryDir's default location; the XXXXXX
  // part is replaced by a unique suffix.
  if (memory.isDir() && memory.isWritable())
    userFolder.emplace(QStringLiteral("/dev/shm/mk-editing-XXXXXX"));
  else
    userFolder.emplace();
  // Student 7's folder lies at user/d7 beneath the user root, both inside the temporary folder.
  Locations& loc = locations(session());
  loc.UserRoot = userFolder->filePath(QStringLiteral("user"));
  loc.StudentNumber = QStringLiteral("7");
  loc.StudentFolder = userFolder->filePath(QStringLiteral("user/d7"));
}

int EditingTest::submittedRecords(int box) { return AnswerCount(session())[box][1]; }

void EditingTest::rescript(std::vector<MsgResult> answers) {
  script.reset();
  script = std::make_unique<MessageScript>(std::move(answers));
}

void EditingTest::TearDown() {
  // The fake page is dropped first because it was built on the session. QTemporaryDir removes the
  // folder and the submitted records when it is reset.
  view.reset();
  userFolder.reset();
  m_session.reset();
}

void EditingTest::select(int box) {
  AnswerModel& model = Answers(session());
  model.CurrentBox = static_cast<std::int16_t>(box);
  layoutCurrentBox(session());
  AnswerBox& b = model.current();
  // Layout leaves an empty box without a caret slot, so slot 0 is set by hand to the box start,
  // its base line and the glyph height.
  if (b.Cursor == 0) {
    b.CaretX[0] = b.BoxStartX;
    b.CaretY[0] = b.BoxBaseY;
    b.CaretHeight[0] = GlyphHeight;
  }
}

void EditingTest::run(const QString& text) {
  // SkipEmptyParts makes repeated blanks harmless, but it also means a blank glyph can never be
  // typed through a script.
  for (const QString& token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    // The exponent button has no caption, so its token is sent straight to keypad command 42.
    if (token == QStringLiteral("指数")) {
      keypadCommand(session(), 42);
      continue;
    }
    // A token that matches a keypad caption is pressed as that button; any other token, such as
    // "+", is typed as key text.
    const bool captioned = std::any_of(keypadButtons().begin(), keypadButtons().end(),
                                       [&](const KeypadButton& b) { return b.caption == token; });
    if (captioned) {
      keypadPressed(session(), token);
    } else {
      InsertKey(session(), token);
    }
  }
}

void EditingTest::runCase(const ScriptCase& c) {
  SCOPED_TRACE(c.name);
  // Each case restarts from a fresh worksheet, so cases in one vector never see each other's
  // glyphs, messages or selections.
  SetUp();
  rescript();
  select(c.box);
  run(QString::fromUtf8(c.script));
  const AnswerBox& b = current();
  EXPECT_EQ(describe(b), QString::fromUtf8(c.glyphs));
  EXPECT_EQ(b.Cursor, c.cursor);
  EXPECT_EQ(entryAtCursor(b), QString::fromUtf8(c.entry));
  EXPECT_EQ(script->texts(), QStringList(c.messages.begin(), c.messages.end()));
  EXPECT_EQ(invariantProblem(b), QString());
}

// A raised numerator 2 becomes "^2/n": the caret mark goes in front and the position suffix goes
// behind.
QString EditingTest::describe(const AnswerBox& b) {
  QStringList tokens;
  for (int i = 0; i < b.GlyphCount; ++i) {
    const Glyph& g = b.Glyphs[i];
    // The blank is shown as ␣ so it is not lost when the tokens are joined with spaces.
    QString t = g.Text == QStringLiteral(" ") ? QStringLiteral("␣") : g.Text;
    if (g.Exponent) t.prepend(QLatin1Char('^'));
    if (g.Kind == PositionKind::Denominator) t += QStringLiteral("/d");
    if (g.Kind == PositionKind::Numerator) t += QStringLiteral("/n");
    tokens << t;
  }
  return tokens.join(QLatin1Char(' '));
}

namespace {

const char* entryName(EntryPosition p) {
  switch (p) {
    case EntryPosition::Normal:
      return "normal";
    case EntryPosition::NormalExponent:
      return "normal^";
    case EntryPosition::Numerator:
      return "num";
    case EntryPosition::NumeratorExponent:
      return "num^";
    case EntryPosition::Denominator:
      return "den";
    case EntryPosition::DenominatorExponent:
      return "den^";
  }
  // This is reached only for a value outside the six enumerators.
  return "?";
}

}  // namespace

QString EditingTest::entryAtCursor(const AnswerBox& b) {
  const int c = b.Cursor;
  // The entry position is decoded from the caret height above the box base line; a y with no code
  // is reported together with its value.
  const auto p = positionFromCaretY(b.CaretY[c], b.BoxBaseY);
  if (!p) return QStringLiteral("no entry at y %1").arg(b.CaretY[c]);
  return QString::fromLatin1(entryName(*p));
}

QString EditingTest::invariantProblem(const AnswerBox& b) {
  // The count and cursor are checked first so that the later loops index Glyphs and the caret
  // slots only within 0..GlyphCount.
  if (b.GlyphCount < 0 || b.GlyphCount > MaxGlyphs) return QStringLiteral("glyph count");
  if (b.Cursor < 0 || b.Cursor > b.GlyphCount) return QStringLiteral("cursor outside the answer");
  for (int i = 0; i < b.GlyphCount; ++i)
    if (b.Glyphs[i].Text.size() != 1) return QStringLiteral("glyph %1 is not one character").arg(i);
  // validShapePrefix gives the length of the longest well-formed prefix, so any shorter value
  // names the first glyph that breaks the shape.
  const int valid = validShapePrefix(glyphKinds(b));
  if (valid < b.GlyphCount) return QStringLiteral("shape broken at glyph %1").arg(valid);
  // There are GlyphCount + 1 caret slots, one in front of each glyph and one at the end, and each
  // must decode and have its position's height.
  for (int s = 0; s <= b.GlyphCount; ++s) {
    const auto p = positionFromCaretY(b.CaretY[s], b.BoxBaseY);
    if (!p) return QStringLiteral("caret slot %1 has no entry code (y %2)").arg(s).arg(b.CaretY[s]);
    if (b.CaretHeight[s] != positionGeometry(*p).height)
      return QStringLiteral("caret slot %1 height %2 does not fit its code")
          .arg(s)
          .arg(b.CaretHeight[s]);
  }
  // The entry at the end of the answer is held in the glyph one past the last. The dereference
  // relies on the loop above having already decoded every slot.
  const Glyph& end = b.Glyphs[b.GlyphCount];
  if (b.Cursor == b.GlyphCount &&
      entryPosition(end.Kind, end.Exponent) != *positionFromCaretY(b.CaretY[b.Cursor], b.BoxBaseY))
    return QStringLiteral("end slot entry differs from the caret");
  // A pending blank requires that a blank glyph sits right in front of the cursor.
  if (editingState(session()).BlankPending &&
      (b.Cursor == 0 || b.Glyphs[b.Cursor - 1].Text != QStringLiteral(" ")))
    return QStringLiteral("blank pending but no blank in front of the cursor");
  return QString();
}

}  // namespace mk::test
