#pragma once
// An answer box's content in words, for a screen reader: what a teacher would
// say reading the answer aloud. A fraction is stored as its denominator glyphs
// followed by its numerator glyphs, and Japanese says it in that order too:
// minus two thirds is "マイナス 3分の2". A raised glyph is its base's power:
// 2 with a raised 3 is "2の3乗". Signs and brackets are named in words, since
// a reader spells "-" as a hyphen; digits, letters and the decimal point stay
// as typed so that "2.5" is read as a number.

#include <QString>

#include "answer/AnswerModel.h"

namespace mk {

// The glyphs 0..GlyphCount-1 of `box` in words; "" for an empty box.
QString spokenAnswer(const AnswerBox& box);

}  // namespace mk
