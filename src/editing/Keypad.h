#pragma once
// The buttons of the main window's two keypad panels (letters and digits;
// symbols and editing) and what each one does. A button that stores a key
// text inserts it with InsertKey; the others call their operation;
// a few do nothing at all.

#include <QString>
#include <vector>

namespace mk {

enum class KeypadAction {
  None,  // "p", "q" and the buttons without a caption
  Insert,
  CaretLeft,
  CaretRight,
  CaretUp,
  CaretDown,
  EnterNormal,
  EnterDenominator,
  EnterNumerator,
  ToggleExponent,
  DeleteChar,
  ClearAnswer,
  Submit,
};

struct KeypadButton {
  int command;      // the control is Command<command>
  QString caption;  // as it stands on the button ("" for none)
  KeypadAction action;
  QString keyText;  // the text inserted, for Insert
};

// Every button of both panels, letters-and-digits panel first, left to right.
const std::vector<KeypadButton>& keypadButtons();

// The click of button Command<command>; unknown numbers do nothing.
void KeypadCommand(int command);

// The click of the button with this caption. The exponent button has no
// caption: it calls KeypadCommand(42) or ToggleExponent().
void KeypadPressed(const QString& caption);

}  // namespace mk
