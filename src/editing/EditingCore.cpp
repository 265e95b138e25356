/*
 * Helpers shared by the editing operations: reaching the current box, focusing it, refusing with a
 * message, tracking the pending blank, redrawing, writing caret slots and checking edits against
 * the answer's shape. A caret slot write copies a laid-out glyph's X, Y and Height into the
 * parallel CaretX, CaretY and CaretHeight arrays, so it should follow relayoutAndDraw. Each shape
 * check copies the box's glyph kinds into a vector, applies the edit to that copy and judges the
 * result, leaving the box itself untouched.
 */
#include "editing/EditingCore.h"

#include <algorithm>
#include <vector>

#include "answer/AnswerShape.h"
#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "editing/Editing.h"
#include "ui/MessageBox.h"
#include "ui/WorksheetView.h"

namespace mk::editing {

namespace {

std::vector<PositionKind> kindsOf(const AnswerBox& b) { return glyphKinds(b); }

bool changeKeepsShape(const std::vector<PositionKind>& before,
                      const std::vector<PositionKind>& after) {
  // The result passes when it keeps the whole shape; otherwise it passes only if the answer was
  // already out of order before and stays within MaxGlyphs.
  if (shapeHolds(after)) return true;
  // An answer already out of order (a damaged record) is edited as it is, as
  // long as the change stays within the box's limits.
  return !shapeOrderHolds(before) && after.size() <= static_cast<std::size_t>(MaxGlyphs);
}

}  // namespace

AnswerBox& box(Session& s) { return Answers(s).current(); }

bool atEnd(const AnswerBox& b) { return b.Cursor >= b.GlyphCount; }

void focus(Session& s) { s.view().focusCurrentBox(); }

void refuse(Session& s, const QString& text, bool exclamation) {
  showMessage(text, MsgButtons::Ok, exclamation ? MsgIcon::Exclamation : MsgIcon::None);
  focus(s);
}

bool blankStillPending(Session& s) {
  EditingState& editing = editingState(s);
  // The flag is dropped once the box has no blank before its cursor, so a flag left behind by a
  // replaced answer stops blocking edits.
  if (editing.BlankPending && !box(s).blankBeforeCursor()) editing.BlankPending = false;
  return editing.BlankPending;
}

bool refusedForBlank(Session& s) {
  if (!blankStillPending(s)) return false;
  refuse(s, BlankFirstMessage);
  return true;
}

void relayoutAndDraw(Session& s) {
  layoutCurrentBox(s);
  drawCurrentBox(s);
}

void redrawCaret(Session& s) { refreshCaret(s); }

void caretAtGlyph(AnswerBox& b, int slot, int glyph) {
  const Glyph& g = b.Glyphs[glyph];
  b.CaretX[slot] = g.X;
  b.CaretY[slot] = g.Y;
  b.CaretHeight[slot] = g.Height;
}

void caretBehindGlyph(AnswerBox& b, int slot, int glyph) {
  const Glyph& g = b.Glyphs[glyph];
  b.CaretX[slot] = static_cast<std::int16_t>(g.X + g.Width);
  b.CaretY[slot] = g.Y;
  b.CaretHeight[slot] = g.Height;
}

void caretAtStart(AnswerBox& b, int slot) {
  b.CaretX[slot] = b.BoxStartX;
  b.CaretY[slot] = b.BoxBaseY;
  b.CaretHeight[slot] = GlyphHeight;
}

void setCaretEntry(AnswerBox& b, int slot, EntryPosition p) {
  b.CaretY[slot] = positionTop(p, b.BoxBaseY);
  b.CaretHeight[slot] = positionGeometry(p).height;
}

void resyncCarets(AnswerBox& b) {
  // Slot i takes glyph i's left edge; the end slot GlyphCount keeps its caret as it was.
  for (int i = 0; i < b.GlyphCount; ++i) caretAtGlyph(b, i, i);
}

void endSlotFollowsCaret(AnswerBox& b) {
  // In the middle the caret code alone names the position, and Glyphs[Cursor] is a real glyph
  // whose Kind must stay.
  if (!atEnd(b)) return;
  const std::optional<EntryPosition> p = caretEntry(b, b.Cursor);
  // A caret code that names no entry position leaves the end slot's Kind and Exponent as they
  // were.
  if (!p) return;
  Glyph& slot = b.Glyphs[b.Cursor];
  slot.Kind = positionKind(*p);
  slot.Exponent = isExponent(*p);
}

std::optional<EntryPosition> caretEntry(const AnswerBox& b, int slot) {
  return positionFromCaretY(b.CaretY[slot], b.BoxBaseY);
}

PositionKind shapeKind(PositionKind kind) {
  return kind == PositionKind::None ? PositionKind::Normal : kind;
}

bool insertionKeepsShape(const AnswerBox& b, int at, PositionKind kind) {
  const std::vector<PositionKind> before = kindsOf(b);
  std::vector<PositionKind> after = before;
  // Clamping makes an out-of-range index insert at an end of the copy instead of past it.
  at = std::clamp<int>(at, 0, static_cast<int>(after.size()));
  after.insert(after.begin() + at, shapeKind(kind));
  return changeKeepsShape(before, after);
}

bool insertionKeepsOrder(const AnswerBox& b, int at, PositionKind kind) {
  const std::vector<PositionKind> before = kindsOf(b);
  std::vector<PositionKind> after = before;
  at = std::clamp<int>(at, 0, static_cast<int>(after.size()));
  after.insert(after.begin() + at, shapeKind(kind));
  // Unlike insertionKeepsShape this ignores the limits, so EnterNormal can still choose a position
  // in a full box.
  return !shapeOrderHolds(before) || shapeOrderHolds(after);
}

bool removalKeepsShape(const AnswerBox& b, int at) {
  const std::vector<PositionKind> before = kindsOf(b);
  // An index outside the glyphs removes nothing and passes.
  if (at < 0 || at >= static_cast<int>(before.size())) return true;
  std::vector<PositionKind> after = before;
  after.erase(after.begin() + at);
  // A removal never adds glyphs or fractions; only the order can break.
  return !shapeOrderHolds(before) || shapeOrderHolds(after);
}

}  // namespace mk::editing
