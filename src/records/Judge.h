#pragma once
// Judging an answer against the accepted answers of its box. Submission,
// restore and the progress view all judge with this one function, so an answer
// keeps its mark however often the page is restored.
//
// An answer is right when it has exactly the glyphs of one alternative (same
// Text, Kind and Exponent, in the same order). In a box that names a point of a
// number line (page 1's boxes 0..5; a page description marks them `byvalue`)
// it is also right when the whole answer is a plain number — an optional "+" or
// "-", digits, and at most one point followed by digits ("-4.0", "+4", "04") —
// whose value equals that of an alternative that is a plain number too. Any
// other answer there ("-4+1", "-2.4" for -2.5, a fraction) is wrong.

#include <optional>

#include "answer/AnswerModel.h"
#include "records/RecordsState.h"

namespace mk {

enum class Verdict { Right, Wrong };

struct JudgeOutcome {
  Verdict verdict = Verdict::Wrong;
  bool valueTooLarge = false;  // a plain number beyond single precision: it counts as 0
};

// Judges the glyphs of an answer (at most MaxGlyphs count, as a box holds
// them) against `alternatives`[1..alternativeCount] (index 0 unused); with
// `byValue` a plain number of an alternative's value is right too. Pure: no
// messages.
JudgeOutcome judge(GlyphList answer, bool byValue,
                   const std::array<GlyphList, MaxAlternatives + 1>& alternatives,
                   int alternativeCount);
// The same for the glyphs 0..GlyphCount−1 of an answer box.
JudgeOutcome judge(const AnswerBox& answer, bool byValue,
                   const std::array<GlyphList, MaxAlternatives + 1>& alternatives,
                   int alternativeCount);

// The text of a plain number ("-2.5") in a canonical form that is equal for
// equal values ("-2.50", "-02.5"), or nullopt when `text` is no plain number.
// A value beyond single precision reads as "0" and sets *tooLarge.
std::optional<QString> plainNumberValue(const QString& text, bool* tooLarge = nullptr);

inline const QString ErrorNotice = QStringLiteral("エラーです");

}  // namespace mk
