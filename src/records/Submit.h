#pragma once
// "書き込み": submitting the answer of the current box. The records decide
// what happened; the editing layer that asked shows it (caret, drawing, focus).

#include "records/Judge.h"

namespace mk {

class Session;

enum class SubmitOutcome {
  NotShown,          // the page is hidden, or no box is current: nothing happened
  BlankPending,      // refused: a deleted character's blank is still to fill
  NotWritten,        // the record could not be written; the student was told
  PageDataNotSaved,  // written and judged, but the page data work copy was not
  Judged,            // written, judged, and the next box is current
};

struct SubmitResult {
  SubmitOutcome outcome = SubmitOutcome::NotShown;
  int box = -1;                      // the box submitted
  Verdict verdict = Verdict::Wrong;  // its answer's verdict, once judged
  int nextBox = -1;                  // the box to make current after a judged answer
  bool allCorrect = false;           // every mark of the page shows now
};

// Writes the answer of the session's current box as the next numbered answer
// record, saves the answer counts in the work area, judges the answer by the
// exact rule, shows or hides its mark, writes the page data work copy and
// names the box to go on with (box 23 stays). The box submitted stays current
// until the caller, which shows the caret, moves on. Refused, with a message,
// while a deletion left a blank to fill: editing says whether its blank is
// pending, and the box shows whether the blank is still there.
SubmitResult SubmitAnswer(Session& session, bool blankPending);

inline constexpr const char16_t* BlankPendingMessage =
    u"いま消した部分に、何か数・文字などを、先に入力してください。";

}  // namespace mk
