#pragma once
// The one rule of an answer's shape, kept by the editor, by every reader of
// answer records and answer keys, and by the tests:
//   - at most 50 glyphs;
//   - a numerator glyph follows its denominator or continues its numerator:
//     never at the start, never after a normal glyph;
//   - a denominator never follows a numerator directly (the next fraction
//     begins after a normal glyph);
//   - at most 16 fractions, counted as runs of denominator glyphs: a run
//     begins at a denominator glyph at the start or after a normal glyph. A
//     lone denominator without numerator is a run of its own, so it counts.
// The empty kind that some operations write counts as the normal line.

#include <vector>

#include "answer/AnswerModel.h"

namespace mk {

// How many leading glyphs of `kinds` keep the rule (all of them: kinds.size()).
int validShapePrefix(const std::vector<PositionKind>& kinds);

// Whether the whole sequence keeps the rule.
bool shapeHolds(const std::vector<PositionKind>& kinds);

// Whether the sequence keeps the order (numerators after their denominators,
// no denominator right after a numerator), leaving the limits aside.
bool shapeOrderHolds(const std::vector<PositionKind>& kinds);

// The kinds of glyphs 0..GlyphCount−1 of a box.
std::vector<PositionKind> glyphKinds(const AnswerBox& box);

}  // namespace mk
