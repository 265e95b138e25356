#pragma once
// Where the 24 answer boxes `Picture1`(0..23) lie on the worksheet page, in
// twips from the page's top left, and how their answers are judged. Page 1
// places its boxes from this table, the other pages from their descriptions,
// and page preparation sets up each box's coordinate system from its size.

#include <array>

namespace mk {

struct PageBox {
  int left, top, width, height;  // twips
  // The box names a point of a number line: an answer is also right as a
  // plain number of the key's value (records/Judge.h).
  bool byValue = false;
};

inline constexpr int PageBoxCount = 24;

inline constexpr std::array<PageBox, PageBoxCount> PageBoxes{{
    {2880, 2640, 1215, 555, true},  // 0  "Ａ→"
    {5100, 2640, 1215, 555, true},  // 1  "Ｂ→"
    {7380, 2640, 1515, 555, true},  // 2  "Ｃ→"
    {2880, 3240, 1215, 555, true},  // 3  "Ｄ→"
    {5100, 3240, 1155, 555, true},  // 4  "Ｅ→"
    {7380, 3240, 1515, 555, true},  // 5  "Ｆ→"
    {1500, 4320, 975, 555},         // 6  "-2.5 →"
    {4080, 4320, 975, 555},         // 7  ", 　+2.5 →"
    {6480, 4320, 975, 555},         // 8  ", 　2.5 →"
    {2520, 5400, 1215, 555},        // 9  (a)
    {6660, 5400, 1215, 555},        // 10 (b)
    {2520, 6000, 1215, 555},        // 11 (c)
    {6180, 6000, 1215, 555},        // 12 (d)
    {2520, 6600, 1215, 555},        // 13 (e)
    {6720, 6600, 1215, 555},        // 14 (f)
    {3120, 7200, 1215, 555},        // 15 (g)
    {7440, 7200, 1215, 555},        // 16 (h)
    {5340, 7680, 1335, 555},        // 17 (i)
    {5940, 8280, 1335, 555},        // 18 (j)
    {3000, 8880, 1575, 855},        // 19 picture Image2
    {3000, 9780, 1575, 855},        // 20 picture Image3
    {3000, 10680, 1575, 855},       // 21 picture Image4
    {3000, 11580, 1575, 855},       // 22 picture Image5
    {5040, 12420, 2055, 855},       // 23 picture Image6
}};

}  // namespace mk
