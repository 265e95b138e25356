#pragma once
// The page's verdicts and its red "○" marks: a box judged against the loaded
// answer key, with the student told when a number was too large, and the
// marks shown through the view.

#include "records/Judge.h"

namespace mk {

class Session;

// Judges box `box` of the answer model against the loaded answer key. Shows
// the common error notice "エラーです" when a plain number is too large for
// single precision (it then counts as 0).
Verdict JudgeAnswer(Session& session, int box);

// Shows or hides the mark of `box` (0..23), through the page when it is wired.
void setMark(Session& session, int box, bool shown);
// True when the marks of boxes 0..LastBox are all shown.
bool allMarksShown(Session& session);

}  // namespace mk
