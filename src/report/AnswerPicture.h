#pragma once
// An answer drawn as its answer box on the page draws it: the program's own
// layout and drawing (fractions stacked with their bar, exponents raised,
// digits black and signs blue), in a box of the problem's size, widened when
// the answer runs past the box's right edge, and framed like the box.
//
// Draws in box 30 (which a page never shows) of a worksheet of its own, made
// for the picture unless one is given: nothing the program shows is touched.

#include <QImage>

#include "answer/PageBoxes.h"
#include "records/RecordsState.h"

namespace mk {
class Session;
}

namespace mk::report {

inline constexpr int ScratchBox = BoxCount - 1;

// The answer drawn in a box the size of `place`; `zoom` 1 is the page's size
// on a 96-dpi screen.
QImage answerPicture(const GlyphList& glyphs, const PageBox& place, double zoom = 2.0);
// The same, drawn in box 30 of `board`.
QImage answerPicture(Session& board, const GlyphList& glyphs, const PageBox& place, double zoom);

}  // namespace mk::report
