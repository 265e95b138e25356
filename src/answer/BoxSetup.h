#pragma once
// The coordinate system of an answer box and the emptying of a box.
//
// A box of W × H twips gets WidthScale = W / FrameWidth and HeightScale =
// H / FrameHeight (single precision). Its surface spans x 0 ..
// round(FrameUnitsWide × WidthScale) and y from FrameTop × HeightScale
// downwards over round(FrameUnitsHigh × HeightScale) units, so y = 0 is the
// vertical middle. Roundings are to the nearest integer, halves to even.

#include "answer/AnswerModel.h"

namespace mk {

// The frame every box is scaled from: 3012 × 855 twips (the height of the
// boxes that take fractions), 320 × 140 box units from y −70.
inline constexpr int FrameWidth = 3012, FrameHeight = 855;  // twips
inline constexpr int FrameUnitsWide = 320, FrameUnitsHigh = 140;
inline constexpr int FrameTop = -70;
// A box higher than this share of the frame has room for the numerator and
// denominator lines above and below the bar.
inline constexpr float FractionRoom = 0.9f;
// The normal line lies at −30 × HeightScale, lowered by 6 in a box that takes
// fractions; the first glyph starts at round(10 × WidthScale) + 10.
inline constexpr float FrameBaseY = -30.0f;
inline constexpr int FractionBaseDrop = 6;
inline constexpr float FrameStartX = 10.0f;
inline constexpr int StartMargin = 10;

// Sets WidthScale, HeightScale, FractionsAllowed, BoxStartX and BoxBaseY of
// box `box` (0..30) of the answer model from its size in twips. Out-of-range
// boxes are ignored.
void setupBoxGeometry(AnswerModel& model, int box, int widthTwips, int heightTwips);

// Empties box `box` (0..30): every slot gets Text "", Kind Normal, no
// exponent, FontSize 16; GlyphCount and Cursor become 0. The caret entry state
// of slot 0 is that of an empty box (BoxStartX, BoxBaseY, height 50).
void emptyBox(AnswerModel& model, int box);

// The logical scale of a box's drawing surface, in box units.
struct BoxScale {
  int unitsWide = FrameUnitsWide;  // round(FrameUnitsWide × WidthScale), halves to even
  double top = FrameTop;           // FrameTop × HeightScale
  int unitsHigh = FrameUnitsHigh;  // round(FrameUnitsHigh × HeightScale), halves to even
};
BoxScale boxScale(const AnswerBox& box);

// Nearest integer, halves to even, as the box geometry rounds.
int roundHalfEven(double value);

}  // namespace mk
