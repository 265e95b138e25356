#pragma once
// The coordinate system of an answer box and the emptying of a box.
//
// A box of W × H twips gets WidthScale = W / 3012 and HeightScale = H / 855
// (single precision). Its surface spans x 0 .. round(320 × WidthScale) and
// y from −70 × HeightScale downwards over round(140 × HeightScale) units, so
// y = 0 is the vertical middle. Roundings are to the nearest integer, halves
// to even.

#include "answer/AnswerModel.h"

namespace mk {

// Sets WidthScale, HeightScale, FractionsAllowed, BoxStartX and BoxBaseY of
// box `box` (0..30) of the answer model from its size in twips. Out-of-range
// boxes are ignored.
void SetupBoxGeometry(int box, int widthTwips, int heightTwips);

// Empties box `box` (0..30): every slot gets Text "", Kind Normal, no
// exponent, FontSize 16; GlyphCount and Cursor become 0. The caret entry state
// of slot 0 is that of an empty box (BoxStartX, BoxBaseY, height 50).
void EmptyBox(int box);

// The logical scale of a box's drawing surface, in box units.
struct BoxScale {
  int unitsWide = 320;  // round(320 × WidthScale), halves to even
  double top = -70;     // −70 × HeightScale
  int unitsHigh = 140;  // round(140 × HeightScale), halves to even
};
BoxScale boxScale(const AnswerBox& box);

// Nearest integer, halves to even, as the box geometry rounds.
int roundHalfEven(double value);

}  // namespace mk
