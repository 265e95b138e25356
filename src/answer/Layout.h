#pragma once
// The typesetter of one answer box: a pure function of the glyphs' Text, Kind
// and Exponent and of the box frame (BoxStartX, BoxBaseY), filling every
// glyph's X, Y, Width, Height, FontSize, the caret slots 0..GlyphCount, the
// end slot's entry state and the fraction working data. No fonts, no drawing:
// the pitch is fixed (26 × 50 per glyph, 16 × 32 per exponent).
//
// Caret slots, shown on minus two thirds in a box 1575 × 855 twips
// (BoxStartX 15, BoxBaseY −24), typed as "-", 分母 "3", 分子 "2":
//
//   stored order   index  Text  Kind         X    Y    W   H
//                  0      "-"   Normal       15  −24   26  50
//                  1      "3"   Denominator  41   12   26  50
//                  2      "2"   Numerator    41  −57   26  50
//
//        2            insertion index i puts the caret at
//     -  ─            (CaretX, CaretY, CaretHeight)[i]:
//        3              0 → (15, −24, 50)  in front of "-"
//                       1 → (41,  12, 50)  in front of the denominator "3"
//                       2 → (41, −57, 50)  in front of the numerator "2"
//                       3 → (67, −57, 50)  end slot: after the numerator, Kind Numerator
//
// A fraction is stored denominator first, numerator second; the caret in front
// of a glyph stands at its left edge, top and height, and the end slot at the
// right end of the last glyph with its entry state. A normal glyph typed at the
// end closes the fraction and goes 8 units beyond the furthest right end so
// far: x 67 + 8 = 75.

#include <cstdint>
#include <optional>

#include "answer/AnswerModel.h"

namespace mk {

// The six entry positions a glyph or the caret can take.
enum class EntryPosition : std::uint8_t {
  Normal,
  NormalExponent,
  Numerator,
  NumeratorExponent,
  Denominator,
  DenominatorExponent,
};

struct PositionGeometry {
  bool fromBase;     // top is relative to the box's BoxBaseY (the normal line)
  std::int16_t top;  // box units: offset from BoxBaseY when fromBase, else absolute
  std::int16_t width, height;
  std::int16_t fontSize;  // points
};

// Every number of the layout, by entry position.
inline constexpr PositionGeometry PositionTable[] = {
    {true, 0, GlyphWidth, GlyphHeight, 16},           // Normal
    {true, -5, ExponentWidth, ExponentHeight, 10},    // NormalExponent
    {false, -57, GlyphWidth, GlyphHeight, 16},        // Numerator
    {false, -62, ExponentWidth, ExponentHeight, 10},  // NumeratorExponent
    {false, 12, GlyphWidth, GlyphHeight, 16},         // Denominator
    {false, 7, ExponentWidth, ExponentHeight, 10},    // DenominatorExponent
};
inline constexpr std::int16_t OperatorFontSize = 14;  // "×" and "÷" off the exponent line
inline constexpr std::int16_t FractionGap = 8;        // after a fraction's furthest right end

constexpr const PositionGeometry& positionGeometry(EntryPosition p) {
  return PositionTable[static_cast<int>(p)];
}

// The entry position of a kind and exponent flag (None counts as Normal).
EntryPosition entryPosition(PositionKind kind, bool exponent);
PositionKind positionKind(EntryPosition p);
bool isExponent(EntryPosition p);

// Top y of a glyph or caret at position `p` in a box with normal line `boxBaseY`.
std::int16_t positionTop(EntryPosition p, std::int16_t boxBaseY);

// The entry position that a caret y names (BoxBaseY, BoxBaseY − 5, −57, −62, 12,
// 7); nullopt for any other y.
std::optional<EntryPosition> positionFromCaretY(std::int16_t caretY, std::int16_t boxBaseY);

// Lays out `box` from its content. Content that breaks the model's invariants
// (a numerator at index 0 or after a normal glyph, more than 16 fractions, a
// GlyphCount beyond 50) is laid out as well as it goes and never indexes
// outside the arrays.
void layoutBox(AnswerBox& box);

}  // namespace mk
