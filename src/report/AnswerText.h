#pragma once
// An answer as one line of text, for the CSV export and the accessible text
// beside each drawing: normal glyphs as they are, a raised run after "^"
// ("2^3", "^(12)" for several), a fraction as numerator "/" denominator with
// parentheses around a side that is more than a number ("(-2)/3", "-2/3").
// Two fractions side by side are kept apart by a blank. The glyph "|" is the
// comma the page shows for it.

#include <QString>

#include "records/RecordsState.h"

namespace mk::report {

QString answerText(const GlyphList& glyphs);

}  // namespace mk::report
