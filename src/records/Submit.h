#pragma once
// "書き込み": submitting the answer of the current box.

namespace mk {

class Session;

// Writes the answer of the session's current box as the next numbered answer
// record, saves the answer counts in the work area, judges the answer by the exact rule, shows or
// hides its mark, writes the page data work copy and moves on to the next box
// (box 23 stays current). Opens the all-correct notice when every mark shows.
// Refused, with a message, while a deletion left a blank to fill: editing says
// whether its blank is pending, and the box shows whether the blank is still
// there.
void SubmitAnswer(Session& session, bool blankPending);
void SubmitAnswer(bool blankPending);  // in the session in use

inline constexpr const char16_t* BlankPendingMessage =
    u"いま消した部分に、何か数・文字などを、先に入力してください。";

}  // namespace mk
