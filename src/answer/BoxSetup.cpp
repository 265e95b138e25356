/*
 * Derives a box's scales, first-glyph x and normal-line y from its size in twips, resets a box to
 * empty, and gives its drawing-surface extent, rounding halves to even throughout. emptyBox copies
 * BoxStartX and BoxBaseY into slot 0's caret, so that caret reflects the geometry last set.
 */
#include "answer/BoxSetup.h"

#include <cmath>

namespace mk {

namespace {

bool validBox(int box) { return box >= 0 && box < BoxCount; }

}  // namespace

int roundHalfEven(double value) {
  const double lower = std::floor(value);
  const double diff = value - lower;
  if (diff > 0.5) return static_cast<int>(lower) + 1;
  if (diff < 0.5) return static_cast<int>(lower);
  const int l = static_cast<int>(lower);
  // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and −0.5 gives 0 (floor −1 is
  // odd).
  return (l % 2 == 0) ? l : l + 1;
}

void setupBoxGeometry(AnswerModel& model, int box, int widthTwips, int heightTwips) {
  if (!validBox(box)) return;
  AnswerBox& b = model.Boxes[box];
  // Single precision, as the scales are kept; the products below are taken in
  // single precision too so the roundings match the stored scale.
  b.WidthScale = static_cast<float>(widthTwips) / static_cast<float>(FrameWidth);
  b.HeightScale = static_cast<float>(heightTwips) / static_cast<float>(FrameHeight);
  b.FractionsAllowed = b.HeightScale > FractionRoom;
  // E.g. a 3012 × 855 box: both scales 1.0, fractions allowed, BoxStartX 20, BoxBaseY −30 + 6 =
  // −24.
  b.BoxStartX = static_cast<std::int16_t>(roundHalfEven(b.WidthScale * FrameStartX) + StartMargin);
  b.BoxBaseY = static_cast<std::int16_t>(roundHalfEven(FrameBaseY * b.HeightScale) +
                                         (b.FractionsAllowed ? FractionBaseDrop : 0));
}

void emptyBox(AnswerModel& model, int box) {
  if (!validBox(box)) return;
  AnswerBox& b = model.Boxes[box];
  // Resets all 51 slots, the end slot included.
  for (Glyph& g : b.Glyphs) {
    g.Text.clear();
    g.Kind = PositionKind::Normal;
    g.Exponent = false;
    g.FontSize = 16;
  }
  b.GlyphCount = 0;
  b.Cursor = 0;
  b.CaretX[0] = b.BoxStartX;
  b.CaretY[0] = b.BoxBaseY;
  b.CaretHeight[0] = GlyphHeight;
}

BoxScale boxScale(const AnswerBox& box) {
  BoxScale s;
  s.unitsWide = roundHalfEven(static_cast<float>(FrameUnitsWide) * box.WidthScale);
  s.top = static_cast<double>(FrameTop) * static_cast<double>(box.HeightScale);
  s.unitsHigh = roundHalfEven(static_cast<float>(FrameUnitsHigh) * box.HeightScale);
  return s;
}

}  // namespace mk
