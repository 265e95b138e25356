#include "editing/Keyboard.h"

#include <QKeyEvent>
#include <array>

#include "answer/AnswerModel.h"
#include "answer/Caret.h"
#include "editing/Editing.h"
#include "editing/EditingCore.h"
#include "editing/PageActions.h"
#include "ui/MessageBox.h"
#include "ui/Session.h"
#include "ui/WorksheetView.h"

namespace mk {

KeyboardState& keyboardState(Session& s) { return s.part<KeyboardState>(); }

namespace {

constexpr int EnterCode = 13;

bool fractionsAllowedIn(Session& s, int index) {
  return index >= 0 && index < BoxCount && Answers(s).Boxes[index].FractionsAllowed;
}

using ModifiedKey = KeyboardState::ModifiedKey;

ModifiedKey* modifiedKey(KeyboardState& keys, int qtKey) {
  for (ModifiedKey& k : keys.ModifiedKeys)
    if (k.qtKey == qtKey) return &k;
  return nullptr;
}

// Codes that never become glyphs: control characters (Ctrl with a letter
// gives codes below 32; 127 and 128 are control characters too), Esc and Tab,
// and everything beyond the single-byte range.
bool ignoredCode(int code) { return code < 32 || code == 127 || code >= 128; }

// What a Japanese keyboard with the input method on produces, taken as the
// ASCII key it stands for: full-width forms (０–９, ＋, －, ．, （）, ａ–ｚ …),
// the long-vowel mark, the minus sign and the hyphen as "-", the ideographic
// comma as ",". "×" and "÷" stay themselves. Anything else keeps its code.
int asciiKeyFor(int code) {
  if (code >= 0xFF01 && code <= 0xFF5E) return code - 0xFF01 + 0x21;
  switch (code) {
    case 0x30FC:  // ー
    case 0x2212:  // −
    case 0x2010:  // ‐
      return '-';
    case 0x3001:  // 、
      return ',';
    default:
      return code;
  }
}

constexpr int TimesCode = 0x00D7;   // ×
constexpr int DivideCode = 0x00F7;  // ÷

}  // namespace

void recordKeyModifiers(Session& s, Qt::KeyboardModifiers modifiers) {
  KeyboardState& keys = keyboardState(s);
  keys.ShiftHeld = modifiers.testFlag(Qt::ShiftModifier);
  keys.CtrlHeld = modifiers.testFlag(Qt::ControlModifier);
}

void answerKeyDown(Session& s, int index, int qtKey, bool autoRepeat) {
  Q_UNUSED(index);
  KeyboardState& keys = keyboardState(s);
  if (ModifiedKey* k = modifiedKey(keys, qtKey)) {
    // A repeat of a held arrow keeps what its first press saw.
    const bool held = keys.ShiftHeld || keys.CtrlHeld;
    k->heldAtKeyDown = autoRepeat ? (k->heldAtKeyDown || held) : held;
  }
}

void answerKeyPress(Session& s, int index, int code) {
  Q_UNUSED(index);
  if (code == EnterCode) {
    writeAnswer(s);
    return;
  }
  code = asciiKeyFor(code);
  if (code == TimesCode || code == DivideCode) {
    InsertKey(s, QString(QChar(static_cast<char16_t>(code))));
    return;
  }
  if (ignoredCode(code)) return;
  if (code >= 'A' && code <= 'Z') code += 32;  // letters are always entered in lower case
  const QChar ch(static_cast<char16_t>(code));
  if (ch == QLatin1Char(' ')) return;
  if (ch == QLatin1Char(',')) return editing::refuse(s, editing::CommaMessage);
  if (ch == QLatin1Char('*'))
    InsertKey(s, QStringLiteral("×"));
  else if (ch == QLatin1Char('/'))
    InsertKey(s, QStringLiteral("÷"));
  else
    InsertKey(s, QString(ch));
}

void answerKeyUp(Session& s, int index, int qtKey) {
  KeyboardState& keys = keyboardState(s);
  bool modifier = keys.ShiftHeld || keys.CtrlHeld;
  if (ModifiedKey* k = modifiedKey(keys, qtKey)) {
    modifier = modifier || k->heldAtKeyDown;
    k->heldAtKeyDown = false;
  }
  switch (qtKey) {
    case Qt::Key_Left:
      return modifier ? EnterNormal(s) : CaretLeft(s);
    case Qt::Key_Right:
      return modifier ? EnterNormal(s) : CaretRight(s);
    case Qt::Key_Up:
      if (!modifier) return CaretUp(s);
      if (fractionsAllowedIn(s, index)) EnterNumerator(s);
      return;
    case Qt::Key_Down:
      if (!modifier) return CaretDown(s);
      if (fractionsAllowedIn(s, index)) EnterDenominator(s);
      return;
    case Qt::Key_Insert:
      if (modifier) ToggleExponent(s);
      return;
    case Qt::Key_Backspace:
      return DeleteChar(s);
    case Qt::Key_F6:
      return ToggleExponent(s);
    default:
      return;
  }
}

void answerKeyPressEvent(Session& s, int index, const QKeyEvent& event) {
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
    return answerKeyPress(s, index, EnterCode);
  for (const QChar ch : event.text()) answerKeyPress(s, index, ch.unicode());
}

void answerKeyUpEvent(Session& s, int index, const QKeyEvent& event) {
  // A held arrow moves once, when it is let go.
  if (!event.isAutoRepeat()) answerKeyUp(s, index, event.key());
}

bool answerKeyEvent(Session& s, int index, const QKeyEvent& event) {
  if (event.type() == QEvent::KeyPress) {
    answerKeyDown(s, index, event.key(), event.isAutoRepeat());
    answerKeyPressEvent(s, index, event);
    return true;
  }
  if (event.type() == QEvent::KeyRelease) {
    answerKeyUpEvent(s, index, event);
    return true;
  }
  return false;
}

}  // namespace mk
