#pragma once
// Helpers shared by the editing operations: the messages, the caret slot
// writes, and the checks that keep an answer's shape.

#include <QString>
#include <optional>

#include "answer/AnswerModel.h"
#include "answer/Layout.h"

namespace mk {
class Session;
}

namespace mk::editing {

// Messages, word for word as the student sees them.
inline const QString BlankFirstMessage =
    QStringLiteral("今消した部分に、何か数・文字などを、入力してください。");
inline const QString DeleteBlankFirstMessage =
    QStringLiteral("いま消した部分に、何か数・文字などを、先に入力してください。") +
    QStringLiteral("\r\n\r\n") + QStringLiteral("または、「全消し」で全体を消して下さい。");
inline const QString FinishFractionMessage = QStringLiteral("分数を先に書き上げて下さい。");
inline const QString NumeratorToDenominatorMessage =
    QStringLiteral("分子から分母への移動は出来ません。書き直して下さい。");
inline const QString DenominatorFirstCaution = QStringLiteral("注意！　分母から先に書いて下さい。");
inline const QString DenominatorFirstMessage = QStringLiteral("分母から先に書いて下さい。");
inline const QString ExponentFirstCaution =
    QStringLiteral("注意！　指数から書き始める事は出来ません。");
inline const QString ClearQuestion = QStringLiteral("今の解答を消してもよろしいですか？");
inline const QString CommaMessage =
    QStringLiteral("カンマ「,」　と　点「.」　をまちがえないでください。");

AnswerBox& box(Session& s);  // the current box
bool atEnd(const AnswerBox& b);

// Gives the current box the keyboard focus when it is visible.
void focus(Session& s);
// Shows `text` with an OK button (no icon unless asked), then focus.
void refuse(Session& s, const QString& text, bool exclamation = false);
// Whether the blank the last one-character deletion left still waits in front
// of the cursor of the current box. A reset, a restore or "経過" that replaced
// the answer took the blank away; the flag is then dropped with it.
bool blankStillPending(Session& s);
// Refuses while a blank waits to be filled; true when it did.
bool refusedForBlank(Session& s);

void relayoutAndDraw(Session& s);
void redrawCaret(Session& s);

// Caret slot writes (box units).
void caretAtGlyph(AnswerBox& b, int slot, int glyph);         // left edge, top, height of glyph
void caretBehindGlyph(AnswerBox& b, int slot, int glyph);     // right end, top, height of glyph
void caretAtStart(AnswerBox& b, int slot);                    // BoxStartX on the normal line
void setCaretEntry(AnswerBox& b, int slot, EntryPosition p);  // y code and height only
void resyncCarets(AnswerBox& b);                              // caret at glyph i for every glyph
// At the end of the answer the end slot's Kind and Exponent take the entry
// position its caret code names, so the next glyph goes where the caret shows.
void endSlotFollowsCaret(AnswerBox& b);

// The entry position that the caret slot `slot` names, if it names one.
std::optional<EntryPosition> caretEntry(const AnswerBox& b, int slot);

// Kind treated as a normal glyph where the shape is judged (an empty kind read
// from a file counts as the normal line).
PositionKind shapeKind(PositionKind kind);

// Whether a glyph of `kind` may be inserted at index `at` of `b`: within 50
// glyphs and 16 fractions, and without breaking the order of an answer that
// keeps it.
bool insertionKeepsShape(const AnswerBox& b, int at, PositionKind kind);
// Whether a glyph of `kind` inserted at index `at` keeps the order of an answer
// that keeps it, leaving the limits aside.
bool insertionKeepsOrder(const AnswerBox& b, int at, PositionKind kind);
// Whether glyph `at` may be removed without breaking the order of an answer
// that keeps it.
bool removalKeepsShape(const AnswerBox& b, int at);

}  // namespace mk::editing
