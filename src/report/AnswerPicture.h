#pragma once
// An answer drawn as its answer box on the page draws it: the program's own
// layout and drawing (fractions stacked with their bar, exponents raised,
// digits black and signs blue), in a box of the problem's size, widened when
// the answer runs past the box's right edge, and framed like the box.
//
// Uses the answer model's box 30, which the page never shows, as its
// drawing board; so it runs on the window's thread only.

#include <QImage>

#include "records/RecordsState.h"

namespace mk::report {

inline constexpr int ScratchBox = BoxCount - 1;

// `zoom` 1 is the page's size on a 96-dpi screen.
QImage answerPicture(const GlyphList& glyphs, int box, double zoom = 2.0);

}  // namespace mk::report
