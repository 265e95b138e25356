/*
 * Builds the full button list: the main panel's three-button row from fixed twip places, then each
 * keypad button turned into a ButtonSpec on the letters panel or, for any other keypad panel, the
 * special panel.
 */
#include "mainwin/PanelTables.h"

namespace mk::mainwin {

std::vector<ButtonSpec> panelButtons() {
  // Every main-row button shares top 60, height 420, 14.25 points and bold, so only the command,
  // caption, left, width and tip differ.
  const auto row = [](int command, const char* caption, int left, int width, const char* tip) {
    return ButtonSpec{PanelId::Main, command, QString::fromUtf8(caption), left, 60, width, 420,
                      14.25,         true,    QString::fromUtf8(tip)};
  };
  std::vector<ButtonSpec> buttons = {
      row(Page1Button, "1ページ", 60, 1515, ""),
      row(ProgressButton, "経過", 6240, 1575, "今までの解答の経過を表示します。"),
      row(ExitButton, "終了", 7860, 1515, ""),
  };
  for (const KeypadButton& k : keypadButtons()) {
    const PanelId panel = k.panel == KeypadPanel::Letters ? PanelId::Letters : PanelId::Special;
    buttons.push_back({panel, k.command, k.caption, k.left, k.top, k.width, k.height, k.points,
                       k.bold, keypadToolTip(k)});
  }
  return buttons;
}

}  // namespace mk::mainwin
