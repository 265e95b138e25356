#pragma once
// Where everything on the worksheet page `Form1` lies, in twips from the page's
// top left, and what it says. The answer boxes themselves are in
// answer/PageBoxes.h. Plain data, so the page's arrangement is checked without
// a display.

#include <array>

namespace mk::page {

// A problem text: a transparent label sized to its text, in the page font.
struct PageText {
  const char* name;
  int left, top;
  const char* caption;  // UTF-8
  bool heading;         // headings are blue &H00FF0000&
};

inline constexpr std::array<PageText, 23> PageTexts{{
    {"Label2", 120, 240, "[ 正の数・負の数 ]　問題　", true},
    {"Label3", 300, 900, "[１]　図の数直線上の点　Ａ～Ｆ　の表わす数を書きなさい。", true},
    {"Label4", 2220, 2820, "Ａ→", false},
    {"Label5", 4440, 2820, "Ｂ→", false},
    {"Label6", 6720, 2820, "Ｃ→", false},
    {"Label7", 2220, 3360, "Ｄ→", false},
    {"Label8", 4440, 3360, "Ｅ→", false},
    {"Label9", 6720, 3360, "Ｆ→", false},
    {"Label10", 300, 3900, "[２]　次の各数の絶対値を答えなさい。", true},
    {"Label11", 480, 4440, "-2.5 →", false},
    {"Label12", 2580, 4440, ", 　+2.5 →", false},
    {"Label13", 5160, 4440, ", 　2.5 →", false},
    {"Label14", 300, 4980, "[３]　次の計算をしなさい。", true},
    {"Label15", 360, 5520, "(a)　(-5)+(+8) =", false},
    {"Label16", 4500, 5520, "(b)  (-5)-(+8) =", false},
    {"Label17", 360, 6120, "(c)  (-5)-(-8) =", false},
    {"Label18", 4500, 6120, "(d)  -5-8 =", false},
    {"Label19", 360, 6720, "(e)  (+2)×(-3)=", false},
    {"Label20", 4500, 6720, "(f)  (-2)×(-3) =", false},
    {"Label21", 360, 7320, "(g)  -2-(-3)×(-1 )=", false},
    {"Label22", 4500, 7320, "(h)  {-2-(-3)}÷(-1) =", false},
    {"Label23", 360, 7860, "(i)  -2-(-3)×(-1)-{-2-(-3)}÷(-1) =", false},
    {"Label24", 360, 8460, "(j)  -2-{(-3)×(-1)-(-2)}×(-2)-(-3)×2 =", false},
}};

struct TwipsRect {
  int left, top, width, height;
};

// The pictures Image1 (the number line of problem [１]) to Image6 (the problems
// of boxes 19 to 23).
inline constexpr std::array<TwipsRect, 6> PagePictureRects{{
    {300, 1380, 8595, 1080},
    {240, 8940, 2685, 750},
    {300, 9900, 2625, 720},
    {300, 10740, 2640, 795},
    {300, 11640, 2640, 720},
    {300, 12480, 4680, 780},
}};

// The red "○" marks Label1(0..23), 555 × 525 each, by box.
inline constexpr int MarkWidth = 555, MarkHeight = 525;
struct TwipsPoint {
  int left, top;
};
inline constexpr std::array<TwipsPoint, 24> MarkPositions{{
    {1980, 2700}, {4320, 2640}, {6600, 2700}, {2040, 3300}, {4260, 3240}, {6600, 3300},
    {420, 4320},  {3180, 4260}, {5520, 4320}, {240, 5400},  {4380, 5400}, {240, 6000},
    {4380, 6000}, {240, 6660},  {4380, 6600}, {300, 7200},  {4440, 7200}, {240, 7740},
    {240, 8340},  {240, 9060},  {240, 10020}, {240, 10860}, {240, 11760}, {240, 12600},
}};

// The explanation link areas Label26(0..16), laid over the problems; area i
// opens explanation number i + 1.
inline constexpr std::array<TwipsRect, 17> LinkAreaRects{{
    {240, 1320, 8775, 1215},  // 0  the number line Image1
    {300, 3840, 4875, 375},   // 1  the heading of [２]
    {240, 5460, 2235, 375},   // 2  (a)
    {4440, 5460, 2235, 375},  // 3  (b)
    {240, 6060, 2235, 375},   // 4  (c)
    {4440, 6060, 1695, 375},  // 5  (d)
    {240, 6660, 2235, 375},   // 6  (e)
    {4440, 6660, 2235, 375},  // 7  (f)
    {240, 7260, 2835, 375},   // 8  (g)
    {4440, 7260, 2955, 375},  // 9  (h)
    {240, 7800, 4995, 435},   // 10 (i)
    {240, 8400, 5655, 375},   // 11 (j)
    {240, 8940, 2715, 795},   // 12 Image2
    {240, 9900, 2715, 735},   // 13 Image3
    {240, 10800, 2775, 735},  // 14 Image4
    {240, 11640, 2715, 735},  // 15 Image5
    {240, 12480, 4755, 795},  // 16 Image6
}};

inline constexpr TwipsRect TitleRect{5820, 180, 2640, 255};

// The image inside each answer box that printing uses, at the box's top left.
inline constexpr int Image7Width = 915, Image7Height = 435;

// The page as designed, and its height after loading: the last box's top plus
// its height plus 400 (12420 + 855 + 400).
inline constexpr int PageDesignWidth = 9330;
inline constexpr int PreparedPageWidth = 9500;  // set by page preparation
inline constexpr int PageHeight = 13675;

}  // namespace mk::page
