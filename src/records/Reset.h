#pragma once
// "初期化": starting the page over.

namespace mk {

class Session;

// Asks first (Yes / No, warning icon). On Yes: the answer counts start from 0,
// the judged flags of the page data are cleared and the work copy rewritten
// (marked changed), every box and its fraction working data emptied, the marks
// hidden, the page prepared again; box 0 current. True when the page was
// started over: the caller clears the drawings and shows box 0.
// The earlier record files stay; with the counts at 0 they are not restored,
// and new submissions are numbered from 1 again.
bool ResetAllAnswers(Session& session);

inline constexpr const char16_t* ResetQuestion =
    u"今までの解答を全て削除して、\r\n最初の状態にしてもよろしいですか？";

}  // namespace mk
