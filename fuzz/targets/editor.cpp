// The answer editor, driven by the input: each step takes a byte saying what
// the student does and the bytes after it for the details:
//   a keypad button (any of both panels, 全消し answered Yes or No),
//   a key (a press, a release or both, with Shift and Ctrl held or not, from
//   the keys a box handles, any Latin-1 character, or any character an input
//   method could deliver),
//   a click on another box, or 書き込み.
// After every step every box keeps the shape of an answer, its cursor inside
// it and its glyphs one character each; every answer submitted, read back from
// the record the submission wrote, is the answer.

#include <QKeyEvent>

#include "FuzzSupport.h"
#include "answer/AnswerShape.h"
#include "answer/BoxSetup.h"
#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "answer/PageBoxes.h"
#include "editing/Editing.h"
#include "editing/Keyboard.h"
#include "editing/Keypad.h"
#include "records/GlyphFile.h"
#include "records/RecordPaths.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"

using namespace mk;
using namespace mk::fuzz;

namespace {

// The keys an answer box reacts to, and a few it must ignore.
const int Keys[] = {Qt::Key_Left,   Qt::Key_Right,   Qt::Key_Up,        Qt::Key_Down,
                    Qt::Key_Insert, Qt::Key_F6,      Qt::Key_Backspace, Qt::Key_Return,
                    Qt::Key_Enter,  Qt::Key_Escape,  Qt::Key_Tab,       Qt::Key_Delete,
                    Qt::Key_Shift,  Qt::Key_Control, Qt::Key_Space,     Qt::Key_Home};

// The bytes of one input, read from the front; zeros once they run out.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool done() const { return m_pos >= m_size; }
  std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

void select(Session& s, int box) {
  AnswerModel& model = Answers(s);
  model.CurrentBox = static_cast<std::int16_t>(box);
  layoutCurrentBox(s);
  AnswerBox& b = model.current();
  if (b.Cursor == 0) {
    b.CaretX[0] = b.BoxStartX;
    b.CaretY[0] = b.BoxBaseY;
    b.CaretHeight[0] = GlyphHeight;
  }
}

// The page: shown, and a cursor that leaves its box selects the next one.
class EditorPage : public WorksheetView {
 public:
  explicit EditorPage(Session& session) : m_session(session) {}
  bool pageVisible() const override { return true; }
  void selectBox(int box) override { select(m_session, box); }

 private:
  Session& m_session;
};

QString describe(const AnswerBox& b) {
  QStringList parts;
  for (int i = 0; i < b.GlyphCount; ++i)
    parts << QStringLiteral("[%1|%2|%3]")
                 .arg(b.Glyphs[i].Text, kindName(b.Glyphs[i].Kind))
                 .arg(b.Glyphs[i].Exponent);
  return parts.join(QLatin1Char(' ')) + QStringLiteral(" cursor %1").arg(b.Cursor);
}

GlyphList glyphsOf(const AnswerBox& b) {
  GlyphList glyphs;
  for (int i = 0; i < b.GlyphCount; ++i)
    glyphs.push_back({b.Glyphs[i].Text, b.Glyphs[i].Kind, b.Glyphs[i].Exponent});
  return glyphs;
}

int submittedRecords(Session& s, int box) { return AnswerCount(s)[box][1]; }

void checkSubmittedRecord(Session& s, int box) {
  const AnswerBox& b = Answers(s).Boxes[box];
  const GlyphFileRead back =
      readGlyphFile(recordPath(locations(s).UserRoot, 1, box, submittedRecords(s, box)));
  FUZZ_CHECK(back.readable && back.complete, describe(b));
  FUZZ_CHECK(back.glyphs == glyphsOf(b), describe(b));
}

void checkBoxes(Session& s, int step) {
  const AnswerModel& model = Answers(s);
  for (int box = 0; box <= PageLastBox; ++box) {
    const AnswerBox& b = model.Boxes[box];
    // Described only when a check fails: the checks run after every step.
    const auto where = [&] {
      return QStringLiteral("step %1 box %2: ").arg(step).arg(box) + describe(b);
    };
    FUZZ_CHECK(b.GlyphCount >= 0 && b.GlyphCount <= MaxGlyphs, where());
    FUZZ_CHECK(b.Cursor >= 0 && b.Cursor <= b.GlyphCount, where());
    FUZZ_CHECK(shapeHolds(glyphKinds(b)), where());
    for (int i = 0; i < b.GlyphCount; ++i) FUZZ_CHECK(b.Glyphs[i].Text.size() == 1, where());
  }
  const AnswerBox& current = Answers(s).current();
  if (editingState(s).BlankPending)
    FUZZ_CHECK(current.Cursor > 0 && current.Glyphs[current.Cursor - 1].Text == QStringLiteral(" "),
               QStringLiteral("blank pending at step %1: ").arg(step) + describe(current));
}

void keyStep(Session& s, Reader& in) {
  const std::uint8_t how = in.byte();
  const std::uint8_t which = in.byte();
  int key = 0;
  QString text;
  switch (how % 3) {
    case 0:  // a key of the table, with the text Qt gives it
      key = Keys[which % std::size(Keys)];
      if (key == Qt::Key_Return || key == Qt::Key_Enter) text = QStringLiteral("\r");
      if (key == Qt::Key_Backspace) text = QStringLiteral("\b");
      if (key == Qt::Key_Escape) text = QStringLiteral("\x1b");
      if (key == Qt::Key_Tab) text = QStringLiteral("\t");
      if (key == Qt::Key_Space) text = QStringLiteral(" ");
      break;
    case 1:  // a Latin-1 character
      text = QString(QChar(which));
      key = QChar(which).toUpper().unicode();
      break;
    default:  // any character an input method could commit
      text = QString(QChar(static_cast<char16_t>(which << 8 | in.byte())));
      key = Qt::Key_unknown;
      break;
  }
  Qt::KeyboardModifiers mods;
  if (how & 0x08) mods |= Qt::ShiftModifier;
  if (how & 0x10) mods |= Qt::ControlModifier;
  const bool autoRepeat = how & 0x80;
  const int box = Answers(s).CurrentBox;
  if (!(how & 0x40)) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text, autoRepeat);
    recordKeyModifiers(s, press.modifiers());
    answerKeyEvent(s, box, press);
  }
  if (!(how & 0x20)) {
    // Shift or Ctrl may be let go before the key itself.
    if (how & 0x04) mods = Qt::NoModifier;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text, autoRepeat);
    recordKeyModifiers(s, release.modifiers());
    answerKeyEvent(s, box, release);
  }
}

void step(Session& s, Reader& in, MessageScript& script) {
  const std::uint8_t what = in.byte();
  switch (what % 8) {
    case 0:
    case 1:
    case 2: {  // a keypad button
      const std::vector<KeypadButton>& buttons = keypadButtons();
      const KeypadButton& button = buttons[in.byte() % buttons.size()];
      script.answerNext(what & 0x80 ? MsgResult::Yes : MsgResult::No);
      keypadCommand(s, button.command);
      break;
    }
    case 3:
    case 4:
    case 5:
      keyStep(s, in);
      break;
    case 6: {  // a click on another box
      const int box = in.byte() % (PageLastBox + 1);
      if (maySelectBox(s, box)) select(s, box);
      break;
    }
    default:
      keypadPressed(s, QStringLiteral("書き込み"));
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  startQt(QtNeed::Gui);
  static Scratch scratch;
  scratch.clear();
  // 書き込み and Enter submit for real, into the scratch folder.
  WorksheetSetting setting(scratch);
  Session& session = setting.session();
  EditorPage page(session);
  InstalledView installedPage(session, page);
  AnswerModel& model = Answers(session);
  for (int i = 0; i < PageBoxCount; ++i) {
    setupBoxGeometry(model, i, PageBoxes[i].width, PageBoxes[i].height);
    emptyBox(model, i);
  }
  model.CurrentPage = 1;
  model.LastBox = PageLastBox;
  Caret(session).CaretActive = true;
  MessageScript script;

  Reader in(data, size);
  select(session, in.byte() % (PageLastBox + 1));
  for (int n = 0; !in.done() && n < 4000; ++n) {
    const int box = model.CurrentBox;
    const int submitted = submittedRecords(session, box);
    step(session, in, script);
    checkBoxes(session, n);
    if (submittedRecords(session, box) != submitted) checkSubmittedRecord(session, box);
  }
  return 0;
}
