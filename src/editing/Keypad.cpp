/*
 * Builds the keypad's button table once and dispatches its clicks. Each button records its command
 * number, caption, action, inserted text, panel position in twips, caption font, tool tip and a
 * key name derived from its action. keypadCommand and keypadPressed search the shared table by
 * command number or by caption, and the first match is handed to perform. perform calls the
 * editing operation that matches the button's action. keypadToolTip joins a button's own tip with
 * its key name.
 */
#include "editing/Keypad.h"

#include "editing/Editing.h"
#include "editing/PageActions.h"
#include "ui/Session.h"

namespace mk {

namespace {

// Holds a button's panel, geometry in twips and caption font. bold defaults to true, so letter()
// and wide() always give bold captions, and only symbol() can pass false.
struct Place {
  KeypadPanel panel;
  int left, top, width, height;
  double points;
  bool bold = true;
};

// The letters and digits stand in one row, 360 twips apart.
Place letter(int i) { return {KeypadPanel::Letters, 60 + 360 * i, 60, 315, 375, 14.25}; }
// The symbols stand in two rows of columns 420 twips apart.
Place symbol(int column, int row, double points, bool bold = true) {
  // Example: symbol(2, 1, 12) for "<" gives left 60 + 840 = 900, top 60 + 420 = 480, size 375 by
  // 375, at 12 points.
  return {KeypadPanel::Special, 60 + 420 * column, 60 + 420 * row, 375, 375, points, bold};
}
// Leaves bold at its default, so every editing button is bold.
Place wide(int left, int top, int width, int height, double points) {
  return {KeypadPanel::Special, left, top, width, height, points};
}
// The font of the buttons without a caption.
constexpr double CaptionlessPoints = 9;

// The keyboard's way to the same action (editing/Keyboard.cpp): the arrows
// move when let go, and with Shift (or Ctrl) held they choose the entry
// position; F6 toggles the exponent, BackSpace deletes, Enter submits. A
// character button's key is the character, "*" and "/" standing for × and ÷.
QString keyNameFor(KeypadAction action, const QString& keyText) {
  // An Insert button gets a key name only for "×", "÷" or a single printable ASCII character from
  // 33 to 126. "≦", "π", "±" and "∠" are one character each but above 126, so their tool tips name
  // no key. Space is excluded.
  switch (action) {
    case KeypadAction::Insert:
      if (keyText == QStringLiteral("×")) return QStringLiteral("*");
      if (keyText == QStringLiteral("÷")) return QStringLiteral("/");
      if (keyText.size() == 1 && keyText.at(0).unicode() > 32 && keyText.at(0).unicode() < 127)
        return keyText;
      return {};
    case KeypadAction::CaretLeft:
      return QStringLiteral("←");
    case KeypadAction::CaretRight:
      return QStringLiteral("→");
    case KeypadAction::CaretUp:
      return QStringLiteral("↑");
    case KeypadAction::CaretDown:
      return QStringLiteral("↓");
    case KeypadAction::EnterNormal:
      return QStringLiteral("Shift＋← または Shift＋→");
    case KeypadAction::EnterDenominator:
      return QStringLiteral("Shift＋↓");
    case KeypadAction::EnterNumerator:
      return QStringLiteral("Shift＋↑");
    case KeypadAction::ToggleExponent:
      return QStringLiteral("F6");
    case KeypadAction::DeleteChar:
      return QStringLiteral("BackSpace");
    case KeypadAction::Submit:
      return QStringLiteral("Enter");
    // These actions have no keyboard equivalent, so their tool tip is their own text alone.
    case KeypadAction::ClearAnswer:
    case KeypadAction::None:
      break;
  }
  return {};
}

// The Place fields are copied in the order of KeypadButton's members, so that order must match the
// struct's declaration. The key name is computed here, once per button.
KeypadButton make(int command, const QString& caption, KeypadAction action, const QString& keyText,
                  Place at, const char* tip) {
  return {command,
          caption,
          action,
          keyText,
          at.panel,
          at.left,
          at.top,
          at.width,
          at.height,
          at.points,
          at.bold,
          QString::fromUtf8(tip),
          keyNameFor(action, keyText)};
}
// Caption and inserted text are the same string, which is how keypadPressed with a character's
// caption inserts that character.
KeypadButton key(int command, const QString& text, Place at) {
  return make(command, text, KeypadAction::Insert, text, at, "");
}
// Stores no key text. The tool tip's key name comes from the action alone.
KeypadButton act(int command, const QString& caption, KeypadAction action, Place at,
                 const char* tip = "") {
  return make(command, caption, action, QString(), at, tip);
}
// Action None makes perform return at once. Buttons built with an empty caption cannot be reached
// through keypadPressed.
KeypadButton inert(int command, const QString& caption, Place at) {
  return make(command, caption, KeypadAction::None, QString(), at, "");
}

// Builds the letters panel first: 15 letter slots, 10 digits and the point. The Special panel
// follows, in the order its buttons are listed.
std::vector<KeypadButton> buildButtons() {
  using A = KeypadAction;
  std::vector<KeypadButton> b = {
      key(7, "a", letter(0)),    key(8, "b", letter(1)),     key(9, "c", letter(2)),
      key(10, "d", letter(3)),   key(11, "e", letter(4)),    key(12, "f", letter(5)),
      key(13, "g", letter(6)),   key(14, "m", letter(7)),    key(15, "n", letter(8)),
      inert(58, "p", letter(9)), inert(59, "q", letter(10)), key(16, "x", letter(11)),
      key(17, "y", letter(12)),  key(18, "z", letter(13)),   inert(60, "", letter(14)),
  };
  // Digit d gets command 25 + d and slot 15 + d. For example, 3 gets command 28 at left 60 + 360 ×
  // 18 = 6540.
  for (int digit = 0; digit <= 9; ++digit)
    b.push_back(key(25 + digit, QString::number(digit), letter(15 + digit)));
  // Slot 25 gives left 60 + 9000 = 9060, just after the digit 9. Only the point's font is raised,
  // to 15.75.
  Place point = letter(25);
  point.points = 15.75;
  const std::vector<KeypadButton> symbols = {
      key(35, ".", point),
      key(37, "{", symbol(0, 0, 14.25)),
      key(19, "(", symbol(0, 1, 14.25)),
      key(38, "}", symbol(1, 0, 14.25)),
      key(20, ")", symbol(1, 1, 14.25)),
      key(50, "≦", symbol(2, 0, 12)),
      key(47, "<", symbol(2, 1, 12)),
      key(49, "≧", symbol(3, 0, 12)),
      key(48, ">", symbol(3, 1, 12)),
      key(52, ":", symbol(4, 0, 14.25)),
      key(36, "=", symbol(4, 1, 14.25)),
      key(57, "∠", symbol(5, 0, 9)),
      key(21, "+", symbol(5, 1, 14.25)),
      key(44, "±", symbol(6, 0, 9.75, false)),
      key(22, "-", symbol(6, 1, 14.25)),
      key(51, "π", symbol(7, 0, 9.75, false)),
      key(23, "×", symbol(7, 1, 9.75, false)),
      inert(61, "", symbol(8, 0, CaptionlessPoints)),
      key(24, "÷", symbol(8, 1, 9.75, false)),
      inert(62, "", symbol(9, 0, CaptionlessPoints)),
      inert(63, "", symbol(9, 1, CaptionlessPoints)),
      act(54, "←", A::CaretLeft, wide(4260, 60, 435, 795, 12)),
      act(53, "↑", A::CaretUp, wide(4740, 60, 495, 375, 9.75)),
      act(56, "↓", A::CaretDown, wide(4740, 480, 495, 375, 9.75)),
      act(55, "→", A::CaretRight, wide(5280, 60, 435, 795, 12)),
      act(NormalKey, "普通", A::EnterNormal, wide(5760, 60, 735, 375, 11.25),
          "普通 （分数でない） 位置の　数値・文字　入力を行います。"),
      act(DenominatorKey, "分母", A::EnterDenominator, wide(5760, 480, 735, 375, 11.25),
          "分数の分母位置の　数値・文字　入力を行います。"),
      act(ExponentKey, "", A::ToggleExponent, wide(6540, 60, 735, 375, 11.25),
          "各文字の、指数の入力を行います。"),
      act(NumeratorKey, "分子", A::EnterNumerator, wide(6540, 480, 735, 375, 11.25),
          "分数の分子位置の　数値・文字　入力を行います。"),
      act(46, "全消し", A::ClearAnswer, wide(7320, 60, 1215, 375, 12),
          "今書き込み中の文字を全て消します。"),
      act(45, "１字消し", A::DeleteChar, wide(7320, 480, 1215, 375, 12),
          "一文字消して、一文字戻ります。"),
      act(SubmitKey, "書き込み", A::Submit, wide(8580, 60, 795, 795, 12),
          "解答を、データとして、l書き込み保存します。　エンターキー（リタンキー）と同じです。"),
  };
  // The point leads the appended list, so every Letters-panel entry stays before the Special ones.
  b.insert(b.end(), symbols.begin(), symbols.end());
  return b;
}

}  // namespace

// Returns the tool tip alone when there is no key name, and the key label alone when there is no
// tip. Otherwise it returns the tip followed by the key label in full-width brackets.
QString keypadToolTip(const KeypadButton& button) {
  if (button.keyName.isEmpty()) return button.toolTip;
  const QString key = QStringLiteral("キー：") + button.keyName;
  if (button.toolTip.isEmpty()) return key;
  return button.toolTip + QStringLiteral("（") + key + QStringLiteral("）");
}

namespace {

// Each action calls the session operation of the same name. Submit goes to writeAnswer, which
// shows the result of the submission.
void perform(Session& s, const KeypadButton& button) {
  switch (button.action) {
    case KeypadAction::None:
      return;
    case KeypadAction::Insert:
      // Inserts keyText rather than the caption, though key() makes the two equal.
      return InsertKey(s, button.keyText);
    case KeypadAction::CaretLeft:
      return CaretLeft(s);
    case KeypadAction::CaretRight:
      return CaretRight(s);
    case KeypadAction::CaretUp:
      return CaretUp(s);
    case KeypadAction::CaretDown:
      return CaretDown(s);
    case KeypadAction::EnterNormal:
      return EnterNormal(s);
    case KeypadAction::EnterDenominator:
      return EnterDenominator(s);
    case KeypadAction::EnterNumerator:
      return EnterNumerator(s);
    case KeypadAction::ToggleExponent:
      return ToggleExponent(s);
    case KeypadAction::DeleteChar:
      return DeleteChar(s);
    case KeypadAction::ClearAnswer:
      return ClearAnswer(s);
    case KeypadAction::Submit:
      return writeAnswer(s);
  }
}

}  // namespace

// The function-local static is built on the first call. The returned reference stays valid for the
// rest of the program.
const std::vector<KeypadButton>& keypadButtons() {
  static const std::vector<KeypadButton> buttons = buildButtons();
  return buttons;
}

// Scans the table in order and performs the first button with this number. A number matching no
// button does nothing.
void keypadCommand(Session& s, int command) {
  for (const KeypadButton& button : keypadButtons())
    if (button.command == command) return perform(s, button);
}

// Several buttons, the exponent button among them, share the empty caption, so an empty caption
// names no button and returns at once.
void keypadPressed(Session& s, const QString& caption) {
  if (caption.isEmpty()) return;
  for (const KeypadButton& button : keypadButtons())
    if (button.caption == caption) return perform(s, button);
}

}  // namespace mk
