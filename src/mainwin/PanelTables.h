#pragma once
// The main window's three tool panels and their buttons, in twips relative to
// each panel's inner frame. Plain data, checked without a display.

#include <array>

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

inline constexpr double DefaultPoints = 9;  // the buttons without a caption

struct ButtonSpec {
  PanelId panel;
  const char* name;
  const char* caption;  // UTF-8; "" for none
  int left, top, width, height;
  double points;
  bool bold;
  const char* toolTip;  // "" for none
};

inline constexpr const char* NormalTip = "普通 （分数でない） 位置の　数値・文字　入力を行います。";
inline constexpr const char* DenTip = "分数の分母位置の　数値・文字　入力を行います。";
inline constexpr const char* NumTip = "分数の分子位置の　数値・文字　入力を行います。";
inline constexpr const char* ExpTip = "各文字の、指数の入力を行います。";
inline constexpr const char* SubmitTip =
    "解答を、データとして、l書き込み保存します。　エンターキー（リタンキー）と同じです。";

// One row of the letters and digits panel: 315 × 375 at top 60, from left 60
// in steps of 360.
#define MK_KEY(name, caption, i) \
  { PanelId::Letters, name, caption, 60 + 360 * (i), 60, 315, 375, 14.25, true, "" }

inline constexpr std::array<ButtonSpec, 60> Buttons{{
    {PanelId::Main, "Command1", "1ページ", 60, 60, 1515, 420, 14.25, true, ""},
    {PanelId::Main, "Command5", "経過", 6240, 60, 1575, 420, 14.25, true,
     "今までの解答の経過を表示します。"},
    {PanelId::Main, "Command6", "終了", 7860, 60, 1515, 420, 14.25, true, ""},

    MK_KEY("Command7", "a", 0),
    MK_KEY("Command8", "b", 1),
    MK_KEY("Command9", "c", 2),
    MK_KEY("Command10", "d", 3),
    MK_KEY("Command11", "e", 4),
    MK_KEY("Command12", "f", 5),
    MK_KEY("Command13", "g", 6),
    MK_KEY("Command14", "m", 7),
    MK_KEY("Command15", "n", 8),
    MK_KEY("Command58", "p", 9),
    MK_KEY("Command59", "q", 10),
    MK_KEY("Command16", "x", 11),
    MK_KEY("Command17", "y", 12),
    MK_KEY("Command18", "z", 13),
    MK_KEY("Command60", "", 14),
    MK_KEY("Command25", "0", 15),
    MK_KEY("Command26", "1", 16),
    MK_KEY("Command27", "2", 17),
    MK_KEY("Command28", "3", 18),
    MK_KEY("Command29", "4", 19),
    MK_KEY("Command30", "5", 20),
    MK_KEY("Command31", "6", 21),
    MK_KEY("Command32", "7", 22),
    MK_KEY("Command33", "8", 23),
    MK_KEY("Command34", "9", 24),
    {PanelId::Letters, "Command35", ".", 9060, 60, 315, 375, 15.75, true, ""},

    {PanelId::Special, "Command37", "{", 60, 60, 375, 375, 14.25, true, ""},
    {PanelId::Special, "Command19", "(", 60, 480, 375, 375, 14.25, true, ""},
    {PanelId::Special, "Command38", "}", 480, 60, 375, 375, 14.25, true, ""},
    {PanelId::Special, "Command20", ")", 480, 480, 375, 375, 14.25, true, ""},
    {PanelId::Special, "Command50", "≦", 900, 60, 375, 375, 12, true, ""},
    {PanelId::Special, "Command47", "<", 900, 480, 375, 375, 12, true, ""},
    {PanelId::Special, "Command49", "≧", 1320, 60, 375, 375, 12, true, ""},
    {PanelId::Special, "Command48", ">", 1320, 480, 375, 375, 12, true, ""},
    {PanelId::Special, "Command52", ":", 1740, 60, 375, 375, 14.25, true, ""},
    {PanelId::Special, "Command36", "=", 1740, 480, 375, 375, 14.25, true, ""},
    {PanelId::Special, "Command57", "∠", 2160, 60, 375, 375, 9, true, ""},
    {PanelId::Special, "Command21", "+", 2160, 480, 375, 375, 14.25, true, ""},
    {PanelId::Special, "Command44", "±", 2580, 60, 375, 375, 9.75, false, ""},
    {PanelId::Special, "Command22", "-", 2580, 480, 375, 375, 14.25, true, ""},
    {PanelId::Special, "Command51", "π", 3000, 60, 375, 375, 9.75, false, ""},
    {PanelId::Special, "Command23", "×", 3000, 480, 375, 375, 9.75, false, ""},
    {PanelId::Special, "Command61", "", 3420, 60, 375, 375, DefaultPoints, true, ""},
    {PanelId::Special, "Command24", "÷", 3420, 480, 375, 375, 9.75, false, ""},
    {PanelId::Special, "Command62", "", 3840, 60, 375, 375, DefaultPoints, true, ""},
    {PanelId::Special, "Command63", "", 3840, 480, 375, 375, DefaultPoints, true, ""},
    {PanelId::Special, "Command54", "←", 4260, 60, 435, 795, 12, true, ""},
    {PanelId::Special, "Command53", "↑", 4740, 60, 495, 375, 9.75, true, ""},
    {PanelId::Special, "Command56", "↓", 4740, 480, 495, 375, 9.75, true, ""},
    {PanelId::Special, "Command55", "→", 5280, 60, 435, 795, 12, true, ""},
    {PanelId::Special, "Command39", "普通", 5760, 60, 735, 375, 11.25, true, NormalTip},
    {PanelId::Special, "Command40", "分母", 5760, 480, 735, 375, 11.25, true, DenTip},
    {PanelId::Special, "Command42", "", 6540, 60, 735, 375, 11.25, true, ExpTip},
    {PanelId::Special, "Command41", "分子", 6540, 480, 735, 375, 11.25, true, NumTip},
    {PanelId::Special, "Command46", "全消し", 7320, 60, 1215, 375, 12, true,
     "今書き込み中の文字を全て消します。"},
    {PanelId::Special, "Command45", "１字消し", 7320, 480, 1215, 375, 12, true,
     "一文字消して、一文字戻ります。"},
    {PanelId::Special, "Command43", "書き込み", 8580, 60, 795, 795, 12, true, SubmitTip},
}};

#undef MK_KEY

constexpr bool everyButtonNamed() {
  for (const ButtonSpec& b : Buttons)
    if (b.name == nullptr || b.points <= 0) return false;
  return true;
}
static_assert(everyButtonNamed(), "the button table's size must match its rows");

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
inline constexpr std::array<const char*, 6> ColouredButtons{
    {"Command1", "Command5", "Command6", "Command39", "Command40", "Command41"}};

}  // namespace mk::mainwin
