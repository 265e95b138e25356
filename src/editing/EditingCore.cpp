#include "editing/EditingCore.h"

#include <algorithm>
#include <vector>

#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "editing/Editing.h"
#include "ui/MessageBox.h"

namespace mk::editing {

namespace {

std::vector<PositionKind> kindsOf(const AnswerBox& b) {
  std::vector<PositionKind> kinds;
  const int count = std::clamp<int>(b.GlyphCount, 0, MaxGlyphs);
  for (int i = 0; i < count; ++i) kinds.push_back(shapeKind(b.Glyphs[i].Kind));
  return kinds;
}

// Reading order: a numerator follows its denominator (or continues itself),
// and a denominator never follows a numerator directly.
bool orderHolds(const std::vector<PositionKind>& kinds) {
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const PositionKind prev = i > 0 ? kinds[i - 1] : PositionKind::Normal;
    if (kinds[i] == PositionKind::Numerator && (i == 0 || prev == PositionKind::Normal))
      return false;
    if (kinds[i] == PositionKind::Denominator && prev == PositionKind::Numerator) return false;
  }
  return true;
}

// The hard limits of a box: 50 glyphs, fraction numbers 0..15. A fraction's
// number advances at the first normal glyph after its numerator, as the
// layout counts.
bool withinLimits(const std::vector<PositionKind>& kinds) {
  if (kinds.size() > static_cast<std::size_t>(MaxGlyphs)) return false;
  int fraction = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] == PositionKind::Normal) {
      if (i > 0 && kinds[i - 1] == PositionKind::Numerator) ++fraction;
    } else if (fraction >= FractionSlots) {
      return false;
    }
  }
  return true;
}

bool changeKeepsShape(const std::vector<PositionKind>& before,
                      const std::vector<PositionKind>& after) {
  if (!withinLimits(after)) return false;
  // An answer already out of order (a damaged record) is edited as it is.
  return !orderHolds(before) || orderHolds(after);
}

}  // namespace

AnswerBox& box() { return Answers().current(); }

bool atEnd(const AnswerBox& b) { return b.Cursor >= b.GlyphCount; }

void focus() {
  if (focusCurrentBox) focusCurrentBox();
}

void refuse(const QString& text, bool exclamation) {
  showMessage(text, MsgButtons::Ok, exclamation ? MsgIcon::Exclamation : MsgIcon::None);
  focus();
}

bool blankStillPending() {
  const AnswerBox& b = box();
  const int c = b.Cursor;
  const bool blankInFront =
      c > 0 && c <= b.GlyphCount && b.Glyphs[c - 1].Text == QStringLiteral(" ");
  if (BlankPending && !blankInFront) BlankPending = false;
  return BlankPending;
}

bool refusedForBlank() {
  if (!blankStillPending()) return false;
  refuse(BlankFirstMessage);
  return true;
}

void relayoutAndDraw() {
  LayoutCurrentBox();
  DrawCurrentBox();
}

void redrawCaret() { RefreshCaret(); }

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
  for (int i = 0; i < b.GlyphCount; ++i) caretAtGlyph(b, i, i);
}

void endSlotFollowsCaret(AnswerBox& b) {
  if (!atEnd(b)) return;
  const std::optional<EntryPosition> p = caretEntry(b, b.Cursor);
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
  at = std::clamp<int>(at, 0, static_cast<int>(after.size()));
  after.insert(after.begin() + at, shapeKind(kind));
  return changeKeepsShape(before, after);
}

bool insertionKeepsOrder(const AnswerBox& b, int at, PositionKind kind) {
  const std::vector<PositionKind> before = kindsOf(b);
  std::vector<PositionKind> after = before;
  at = std::clamp<int>(at, 0, static_cast<int>(after.size()));
  after.insert(after.begin() + at, shapeKind(kind));
  return !orderHolds(before) || orderHolds(after);
}

bool removalKeepsShape(const AnswerBox& b, int at) {
  const std::vector<PositionKind> before = kindsOf(b);
  if (at < 0 || at >= static_cast<int>(before.size())) return true;
  std::vector<PositionKind> after = before;
  after.erase(after.begin() + at);
  // A removal never adds glyphs or fractions; only the order can break.
  return !orderHolds(before) || orderHolds(after);
}

}  // namespace mk::editing
