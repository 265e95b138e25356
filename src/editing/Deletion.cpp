#include "answer/BoxSetup.h"
#include "answer/Drawing.h"
#include "editing/Editing.h"
#include "editing/EditingCore.h"
#include "ui/MessageBox.h"
#include "ui/WorksheetView.h"

namespace mk {

namespace {

using namespace editing;

bool raised(const AnswerBox& b, int i) { return b.Glyphs[i].Exponent; }
PositionKind kindAt(const AnswerBox& b, int i) { return shapeKind(b.Glyphs[i].Kind); }

// Whether removing glyph c − 1 would leave a numerator without its
// denominator, an exponent without its base, or two fractions joined, so a
// blank must hold its place instead.
bool mustLeaveBlank(const AnswerBox& b, int c) {
  const int n = b.GlyphCount;
  if (c == 1 && c < n) {
    if (raised(b, 1)) return true;  // glyph 0 is the base of an exponent
    if (kindAt(b, 1) == PositionKind::Numerator && kindAt(b, 0) != PositionKind::Numerator)
      return true;  // glyph 0 is a whole denominator
  }
  if (c > 1 && c < n && kindAt(b, c - 1) != kindAt(b, c - 2)) {
    const bool loneDenominator = kindAt(b, c) != kindAt(b, c - 1) &&
                                 kindAt(b, c - 1) != PositionKind::Numerator &&
                                 kindAt(b, c) == PositionKind::Numerator;
    if (loneDenominator || raised(b, c)) return true;
  }
  // The only normal glyph between two fractions, for one.
  return !removalKeepsShape(b, c - 1);
}

void leaveBlank(Session& s, AnswerBox& b, int c) {
  b.Glyphs[c - 1].Text = QStringLiteral(" ");
  relayoutAndDraw(s);
  caretAtGlyph(b, c, c - 1);  // the caret stands at the left edge of the blank
  editingState(s).BlankPending = true;
  redrawCaret(s);
}

void removeGlyph(Session& s, AnswerBox& b, int c) {
  for (int i = c; i <= b.GlyphCount; ++i) {  // the end slot moves down with the glyphs
    b.Glyphs[i - 1].Text = b.Glyphs[i].Text;
    b.Glyphs[i - 1].Kind = b.Glyphs[i].Kind;
    b.Glyphs[i - 1].Exponent = b.Glyphs[i].Exponent;
  }
  --b.GlyphCount;
  b.Cursor = static_cast<std::int16_t>(c - 1);
  relayoutAndDraw(s);
  // The caret continues in the position of the glyph now in front of it.
  if (b.Cursor > 0)
    caretBehindGlyph(b, b.Cursor, b.Cursor - 1);
  else
    caretAtStart(b, 0);
  endSlotFollowsCaret(b);
  redrawCaret(s);
  focus(s);
}

}  // namespace

void DeleteChar(Session& s) {
  if (!isPageVisible(s)) return;
  AnswerBox& b = box(s);
  // A one-glyph answer is erased whole, without the question.
  if (b.GlyphCount == 1) return ClearAnswer(s);
  if (blankStillPending(s)) return refuse(s, DeleteBlankFirstMessage);
  const int c = std::min<int>(b.Cursor, b.GlyphCount);
  if (c <= 0 || b.GlyphCount == 0) return focus(s);
  if (mustLeaveBlank(b, c))
    leaveBlank(s, b, c);
  else
    removeGlyph(s, b, c);
}

void ClearAnswer(Session& s) {
  if (!isPageVisible(s)) return;
  AnswerModel& model = Answers(s);
  AnswerBox& b = model.current();
  if (b.GlyphCount == 0) return focus(s);
  if (b.GlyphCount > 1 &&
      showMessage(ClearQuestion, MsgButtons::YesNo, MsgIcon::Exclamation) != MsgResult::Yes)
    return focus(s);
  editingState(s).BlankPending = false;
  emptyBox(model, model.CurrentBox);
  b.FractionNo = 0;
  b.Fractions.fill(FractionData{});
  for (AnswerBox& other : model.Boxes) other.FractionNo = 0;
  caretAtStart(b, 0);
  // Drawing the empty box clears it and shows the caret at its start at once.
  drawCurrentBox(s);
  focus(s);
  s.view().showMark(model.CurrentBox, false);
}

}  // namespace mk
