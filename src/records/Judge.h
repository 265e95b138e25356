#pragma once
// Judging an answer against the accepted answers of its box.
//
// Two rules. The exact rule: the answer is right when it has exactly the glyphs
// of one alternative (same Text, Kind and Exponent, in the same order). The
// numeric rule, which restore and the progress view apply to the number-line
// boxes 0..5 only: the answer's text and the alternative's text are read as
// numbers (readNumber) and the answer is right when they differ by less than
// 0.15 in single precision. A fraction or an exponent cannot be read as a
// number, so it stops the numeric rule ("エラーです").

#include "answer/AnswerModel.h"
#include "records/RecordsState.h"

namespace mk {

enum class Verdict { Right, Wrong, Stopped };

// Exact: every box by the exact rule (submission). NumberLineNumeric: boxes
// 0..5 by the numeric rule, the others exactly (restore, progress view).
enum class JudgeRule { Exact, NumberLineNumeric };

inline constexpr int NumericBoxesLast = 5;
inline constexpr double NumericTolerance = 0.15;

struct JudgeOutcome {
  Verdict verdict = Verdict::Wrong;
  bool valueTooLarge = false;  // a text read as a number overflowed single precision
};

// Judges the glyphs 0..GlyphCount−1 of `answer` (box `box`) against
// `alternatives`[1..alternativeCount] (index 0 unused). Pure: no messages.
JudgeOutcome judge(const AnswerBox& answer, int box,
                   const std::array<GlyphList, MaxAlternatives + 1>& alternatives,
                   int alternativeCount, JudgeRule rule);

// Judges box `box` of the answer model against the loaded answer key. Shows
// "エラーです" when the numeric rule stops, and the same notice when a number
// is too large for single precision (it then counts as 0).
Verdict JudgeAnswer(int box, JudgeRule rule);

inline const QString ErrorNotice = QStringLiteral("エラーです");

}  // namespace mk
