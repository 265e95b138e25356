#include "editing/Keypad.h"

#include "editing/Editing.h"
#include "records/Submit.h"

namespace mk {

namespace {

KeypadButton key(int command, const QString& text) {
  return {command, text, KeypadAction::Insert, text};
}
KeypadButton act(int command, const QString& caption, KeypadAction action) {
  return {command, caption, action, QString()};
}
KeypadButton inert(int command, const QString& caption = QString()) {
  return {command, caption, KeypadAction::None, QString()};
}

std::vector<KeypadButton> buildButtons() {
  using A = KeypadAction;
  std::vector<KeypadButton> b = {
      key(7, "a"),    key(8, "b"),  key(9, "c"),  key(10, "d"), key(11, "e"),
      key(12, "f"),   key(13, "g"), key(14, "m"), key(15, "n"), inert(58, "p"),
      inert(59, "q"), key(16, "x"), key(17, "y"), key(18, "z"), inert(60),
  };
  for (int digit = 0; digit <= 9; ++digit) b.push_back(key(25 + digit, QString::number(digit)));
  const std::vector<KeypadButton> symbols = {
      key(35, "."),
      key(37, "{"),
      key(19, "("),
      key(38, "}"),
      key(20, ")"),
      key(50, "≦"),
      key(47, "<"),
      key(49, "≧"),
      key(48, ">"),
      key(52, ":"),
      key(36, "="),
      key(57, "∠"),
      key(21, "+"),
      key(44, "±"),
      key(22, "-"),
      key(51, "π"),
      key(23, "×"),
      inert(61),
      key(24, "÷"),
      inert(62),
      inert(63),
      act(54, "←", A::CaretLeft),
      act(53, "↑", A::CaretUp),
      act(56, "↓", A::CaretDown),
      act(55, "→", A::CaretRight),
      act(39, "普通", A::EnterNormal),
      act(40, "分母", A::EnterDenominator),
      act(42, "", A::ToggleExponent),
      act(41, "分子", A::EnterNumerator),
      act(46, "全消し", A::ClearAnswer),
      act(45, "１字消し", A::DeleteChar),
      act(43, "書き込み", A::Submit),
  };
  b.insert(b.end(), symbols.begin(), symbols.end());
  return b;
}

void perform(const KeypadButton& button) {
  switch (button.action) {
    case KeypadAction::None:
      return;
    case KeypadAction::Insert:
      return InsertKey(button.keyText);
    case KeypadAction::CaretLeft:
      return CaretLeft();
    case KeypadAction::CaretRight:
      return CaretRight();
    case KeypadAction::CaretUp:
      return CaretUp();
    case KeypadAction::CaretDown:
      return CaretDown();
    case KeypadAction::EnterNormal:
      return EnterNormal();
    case KeypadAction::EnterDenominator:
      return EnterDenominator();
    case KeypadAction::EnterNumerator:
      return EnterNumerator();
    case KeypadAction::ToggleExponent:
      return ToggleExponent();
    case KeypadAction::DeleteChar:
      return DeleteChar();
    case KeypadAction::ClearAnswer:
      return ClearAnswer();
    case KeypadAction::Submit:
      return SubmitAnswer(BlankPending);
  }
}

}  // namespace

const std::vector<KeypadButton>& keypadButtons() {
  static const std::vector<KeypadButton> buttons = buildButtons();
  return buttons;
}

void KeypadCommand(int command) {
  for (const KeypadButton& button : keypadButtons())
    if (button.command == command) return perform(button);
}

void KeypadPressed(const QString& caption) {
  if (caption.isEmpty()) return;
  for (const KeypadButton& button : keypadButtons())
    if (button.caption == caption) return perform(button);
}

}  // namespace mk
