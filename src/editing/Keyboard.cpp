#include "editing/Keyboard.h"

#include <QKeyEvent>

#include "answer/AnswerModel.h"
#include "answer/Caret.h"
#include "editing/Editing.h"
#include "editing/EditingCore.h"
#include "editing/EditingHooks.h"
#include "ui/MessageBox.h"

namespace mk {

bool ShiftHeld = false;
bool CtrlHeld = false;

namespace {

constexpr int EnterCode = 13;

bool fractionsAllowedIn(int index) {
  return index >= 0 && index < BoxCount && Answers().Boxes[index].FractionsAllowed;
}

// Codes that never become glyphs: control characters (Ctrl with a letter
// gives codes below 32; 127 and 128 are control characters too), Esc and Tab,
// and everything beyond the single-byte range.
bool ignoredCode(int code) { return code < 32 || code == 127 || code >= 128; }

}  // namespace

void RecordKeyModifiers(Qt::KeyboardModifiers modifiers) {
  ShiftHeld = modifiers.testFlag(Qt::ShiftModifier);
  CtrlHeld = modifiers.testFlag(Qt::ControlModifier);
}

void AnswerKeyDown(int index) {
  Q_UNUSED(index);
  CaretState& caret = Caret();
  if (caret.CaretActive) return;
  caret.CaretActive = true;
  if (editingHooks().selectBox) editingHooks().selectBox(Answers().CurrentBox);
}

void AnswerKeyPress(int index, int code) {
  Q_UNUSED(index);
  if (code == EnterCode) {
    if (editingHooks().submitAnswer) editingHooks().submitAnswer();
    return;
  }
  if (ignoredCode(code)) return;
  if (code >= 'A' && code <= 'Z') code += 32;  // letters are always entered in lower case
  const QChar ch(static_cast<char16_t>(code));
  if (ch == QLatin1Char(' ')) return;
  if (ch == QLatin1Char(',')) return editing::refuse(editing::CommaMessage);
  if (ch == QLatin1Char('*'))
    PendingKey = QStringLiteral("×");
  else if (ch == QLatin1Char('/'))
    PendingKey = QStringLiteral("÷");
  else
    PendingKey = QString(ch);
  InsertKey();
}

void AnswerKeyUp(int index, int qtKey) {
  const bool modifier = ShiftHeld || CtrlHeld;
  switch (qtKey) {
    case Qt::Key_Left:
      return modifier ? EnterNormal() : CaretLeft();
    case Qt::Key_Right:
      return modifier ? EnterNormal() : CaretRight();
    case Qt::Key_Up:
      if (!modifier) return CaretUp();
      if (fractionsAllowedIn(index)) EnterNumerator();
      return;
    case Qt::Key_Down:
      if (!modifier) return CaretDown();
      if (fractionsAllowedIn(index)) EnterDenominator();
      return;
    case Qt::Key_Insert:
      if (modifier) ToggleExponent();
      return;
    case Qt::Key_Backspace:
      return DeleteChar();
    case Qt::Key_F6:
      return ToggleExponent();
    default:
      return;
  }
}

void AnswerKeyPressEvent(int index, const QKeyEvent& event) {
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
    return AnswerKeyPress(index, EnterCode);
  for (const QChar ch : event.text()) AnswerKeyPress(index, ch.unicode());
}

void AnswerKeyUpEvent(int index, const QKeyEvent& event) {
  // A held arrow moves once, when it is let go.
  if (!event.isAutoRepeat()) AnswerKeyUp(index, event.key());
}

bool AnswerKeyEvent(int index, const QKeyEvent& event) {
  if (event.type() == QEvent::KeyPress) {
    AnswerKeyDown(index);
    AnswerKeyPressEvent(index, event);
    return true;
  }
  if (event.type() == QEvent::KeyRelease) {
    AnswerKeyUpEvent(index, event);
    return true;
  }
  return false;
}

}  // namespace mk
