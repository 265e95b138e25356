// The editing operations and key routes by their fixed names, on the session
// in use: each hands that session to the form that takes it.

#include "editing/Editing.h"
#include "editing/Keyboard.h"
#include "editing/Keypad.h"
#include "ui/Session.h"

namespace mk {

EditingState& editingState() { return editingState(session()); }
KeyboardState& keyboardState() { return keyboardState(session()); }

void InsertKey(const QString& key) { InsertKey(session(), key); }
void EnterNormal() { EnterNormal(session()); }
void EnterDenominator() { EnterDenominator(session()); }
void EnterNumerator() { EnterNumerator(session()); }
void ToggleExponent() { ToggleExponent(session()); }
void CaretLeft() { CaretLeft(session()); }
void CaretRight() { CaretRight(session()); }
void CaretUp() { CaretUp(session()); }
void CaretDown() { CaretDown(session()); }
void DeleteChar() { DeleteChar(session()); }
void ClearAnswer() { ClearAnswer(session()); }
bool MaySelectBox(int index) { return MaySelectBox(session(), index); }

void RecordKeyModifiers(Qt::KeyboardModifiers modifiers) {
  RecordKeyModifiers(session(), modifiers);
}
bool AnswerKeyEvent(int index, const QKeyEvent& event) {
  return AnswerKeyEvent(session(), index, event);
}

void KeypadCommand(int command) { KeypadCommand(session(), command); }
void KeypadPressed(const QString& caption) { KeypadPressed(session(), caption); }

}  // namespace mk
