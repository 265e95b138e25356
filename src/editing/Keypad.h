#pragma once
// The buttons of the main window's two keypad panels (letters and digits;
// symbols and editing): what each one does and where it stands. A button that
// stores a key text inserts it with InsertKey; the others call their
// operation; a few do nothing at all. The main window builds its panels from
// this one table, and the keys and tests press the same buttons by it.

#include <QString>
#include <vector>

namespace mk {

class Session;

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

// The letters-and-digits panel (the main window's second) and the symbols-and-
// editing panel (its third).
enum class KeypadPanel { Letters, Special };

struct KeypadButton {
  int command;      // the control is Command<command>
  QString caption;  // as it stands on the button ("" for none)
  KeypadAction action;
  QString keyText;  // the text inserted, for Insert
  // Where it stands: twips from its panel's inner frame, and its caption's font.
  KeypadPanel panel;
  int left, top, width, height;
  double points;
  bool bold;
  QString toolTip;  // "" for none
  // The key of the keyboard that does the same in an answer box ("Shift＋↓",
  // "F6", "Enter", "a"), "" for none; the tool tip names it.
  QString keyName;
};

// The tool tip shown on a keypad button: its own text, and the key that does
// the same, so a student learns the keyboard from the panels.
QString keypadToolTip(const KeypadButton& button);

// The keypad buttons the program refers to by their number.
inline constexpr int NormalKey = 39, DenominatorKey = 40, NumeratorKey = 41, ExponentKey = 42,
                     SubmitKey = 43;

// Every button of both panels, letters-and-digits panel first, left to right.
const std::vector<KeypadButton>& keypadButtons();

// The click of button Command<command> in a session; unknown numbers do
// nothing.
void keypadCommand(Session& session, int command);

// The click of the button with this caption. The exponent button has no
// caption: it calls keypadCommand(42) or ToggleExponent().
void keypadPressed(Session& session, const QString& caption);

}  // namespace mk
