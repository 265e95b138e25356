#pragma once
// The main window's three tool panels and their buttons, in twips relative to
// each panel's inner frame. Plain data, checked without a display.

#include <QString>
#include <array>
#include <vector>

#include "editing/Keypad.h"

namespace mk::mainwin {

enum class PanelId { Main, Letters, Special };  // Picture1/Frame1, Picture2/Frame2, Picture3/Frame3

struct PanelSpec {
  const char* name;       // the docked panel
  const char* frameName;  // its inner frame
  int height;             // twips
  int frameWidth, frameHeight;
};

inline constexpr std::array<PanelSpec, 3> Panels{{
    {"Picture1", "Frame1", 555, 9435, 530},
    {"Picture2", "Frame2", 510, 9435, 470},
    {"Picture3", "Frame3", 960, 9435, 885},
}};

// One button of the panels: the main panel's row and the two keypad panels.
struct ButtonSpec {
  PanelId panel;
  int command;      // the control is Command<command>
  QString caption;  // "" for none
  int left, top, width, height;
  double points;
  bool bold;
  QString toolTip;  // "" for none
};

// Every button of the three panels in the order they are made: the main
// panel's 1ページ, 経過 and 終了, then the keypad's buttons (editing/Keypad.h).
std::vector<ButtonSpec> panelButtons();

// The blank labels that fill the places of 分母 and 分子 while those are hidden.
struct FillerSpec {
  const char* name;
  int left, top, width, height;
};
inline constexpr std::array<FillerSpec, 2> Fillers{{
    {"Label1", 5760, 480, 705, 345},
    {"Label2", 6540, 480, 705, 345},
}};

// Buttons whose background the program sets: the page, progress and end
// buttons, and the entry-mode buttons the caret colours.
inline constexpr int Page1Button = 1, ProgressButton = 5, ExitButton = 6;
inline constexpr std::array<int, 6> ColouredButtons{
    {Page1Button, ProgressButton, ExitButton, NormalKey, DenominatorKey, NumeratorKey}};

}  // namespace mk::mainwin
