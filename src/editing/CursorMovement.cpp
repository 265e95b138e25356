#include <algorithm>

#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "editing/Editing.h"
#include "editing/EditingCore.h"
#include "ui/WorksheetView.h"

namespace mk {

namespace {

// The tops of the lines below and above the bar, from the layout's table.
constexpr std::int16_t DenominatorTop = positionGeometry(EntryPosition::Denominator).top;
constexpr std::int16_t DenominatorExponentTop =
    positionGeometry(EntryPosition::DenominatorExponent).top;
constexpr std::int16_t NumeratorTop = positionGeometry(EntryPosition::Numerator).top;

using namespace editing;

bool mayMove(Session& s) { return isPageVisible(s) && !refusedForBlank(s); }

// Makes box `index` current through the page's selection; each box keeps its
// own cursor.
void activateBox(Session& s, int index) { s.view().selectBox(index); }

bool differentGroups(const Glyph& a, const Glyph& b) {
  return shapeKind(a.Kind) != shapeKind(b.Kind) || a.Exponent != b.Exponent;
}

// The caret "at glyph i" for a slot that may be the end slot, which has no
// laid-out geometry: there the caret stands behind the last glyph.
void caretAtSlot(AnswerBox& b, int slot) {
  if (slot < b.GlyphCount)
    caretAtGlyph(b, slot, slot);
  else if (b.GlyphCount > 0)
    caretBehindGlyph(b, slot, b.GlyphCount - 1);
  else
    caretAtStart(b, slot);
}

void finishMove(Session& s, AnswerBox& b) {
  endSlotFollowsCaret(b);
  redrawCaret(s);
  focus(s);
}

// A cursor left outside the answer (a stale move into a box changed since)
// is brought back before the move reads it.
AnswerBox& movingBox(Session& s) {
  AnswerBox& b = box(s);
  b.Cursor = static_cast<std::int16_t>(std::clamp<int>(b.Cursor, 0, b.GlyphCount));
  return b;
}

}  // namespace

void CaretLeft(Session& s) {
  if (!mayMove(s)) return;
  AnswerBox& b = movingBox(s);
  EditingState& steps = editingState(s);
  const int c = b.Cursor;
  if (b.GlyphCount == 0 && Answers(s).CurrentBox > 0)
    return activateBox(s, Answers(s).CurrentBox - 1);
  if (steps.RightHalfStep && c > 0) {
    b.Cursor = static_cast<std::int16_t>(c - 1);
    caretAtGlyph(b, c - 1, c - 1);
    steps.LeftHalfStep = steps.RightHalfStep = false;
  } else if (c > 0) {
    steps.RightHalfStep = false;
    if (!steps.LeftHalfStep && differentGroups(b.Glyphs[c - 1], b.Glyphs[c])) {
      // First stop at a boundary: the caret shows the end of the group on the
      // left, so a key typed now joins it.
      caretBehindGlyph(b, c, c - 1);
      steps.LeftHalfStep = true;
    } else {
      b.Cursor = static_cast<std::int16_t>(c - 1);
      resyncCarets(b);
      steps.LeftHalfStep = false;
    }
  } else {
    steps.RightHalfStep = false;
    resyncCarets(b);
    caretAtStart(b, 0);
    steps.LeftHalfStep = false;
  }
  finishMove(s, b);
}

void CaretRight(Session& s) {
  if (!mayMove(s)) return;
  AnswerBox& b = movingBox(s);
  EditingState& steps = editingState(s);
  const int c = b.Cursor;
  const AnswerModel& model = Answers(s);
  if (b.GlyphCount == 0 && model.CurrentBox < model.LastBox)
    return activateBox(s, model.CurrentBox + 1);
  if (steps.LeftHalfStep) {
    caretAtSlot(b, c);  // back to the right side of the boundary
    steps.LeftHalfStep = false;
  } else if (c < b.GlyphCount) {
    const Glyph& g = b.Glyphs[c];
    const bool caretOnGlyph = b.CaretX[c] == g.X && b.CaretY[c] == g.Y;
    if (c == 0 && !caretOnGlyph) {
      // From the box's start position onto the first glyph, before any half
      // step, so a leading denominator can be entered from the front.
      caretAtGlyph(b, c, c);
      steps.RightHalfStep = false;
    } else if (!steps.RightHalfStep && differentGroups(g, b.Glyphs[c + 1])) {
      // Past the glyph, with the caret still behind it in its group.
      b.Cursor = static_cast<std::int16_t>(c + 1);
      caretBehindGlyph(b, c + 1, c);
      steps.RightHalfStep = true;
    } else if (!caretOnGlyph && steps.RightHalfStep) {
      // Second stop at the boundary: the caret onto the glyph on the right.
      caretAtGlyph(b, c, c);
      steps.RightHalfStep = false;
    } else {
      b.Cursor = static_cast<std::int16_t>(c + 1);
      resyncCarets(b);
      steps.RightHalfStep = false;
    }
  } else {
    resyncCarets(b);
    b.CaretX[c] =
        c > 0 ? static_cast<std::int16_t>(b.Glyphs[c - 1].X + b.Glyphs[c - 1].Width) : b.BoxStartX;
  }
  finishMove(s, b);
}

void CaretUp(Session& s) {
  if (!mayMove(s)) return;
  AnswerBox& b = movingBox(s);
  const int c = b.Cursor;
  if (shapeKind(b.Glyphs[c].Kind) != PositionKind::Denominator && Answers(s).CurrentBox > 0)
    return activateBox(s, Answers(s).CurrentBox - 1);
  int reference = 0;
  int start = 0;
  const bool atDenominatorGlyph =
      c < b.GlyphCount && b.Glyphs[c].Y == DenominatorTop && b.CaretY[c] == DenominatorTop;
  if (atDenominatorGlyph) {
    reference = b.Glyphs[c].X;
    start = c;
  } else if (c > 0) {
    reference = b.Glyphs[c - 1].X;
    start = c + 1;
  } else {
    return focus(s);  // in front of the first glyph there is nothing to measure from
  }
  for (int i = start; i <= b.GlyphCount; ++i) {
    if (i == b.GlyphCount || (b.CaretY[i] < DenominatorExponentTop && b.CaretX[i] > reference)) {
      b.Cursor = static_cast<std::int16_t>(i);
      caretAtSlot(b, i);
      break;
    }
  }
  finishMove(s, b);
}

void CaretDown(Session& s) {
  if (!mayMove(s)) return;
  AnswerBox& b = movingBox(s);
  const int c = b.Cursor;
  const AnswerModel& model = Answers(s);
  if (shapeKind(b.Glyphs[c].Kind) != PositionKind::Numerator && model.CurrentBox < model.LastBox)
    return activateBox(s, model.CurrentBox + 1);
  const int y = b.CaretY[c];
  // Already on the normal line or below the bar.
  if (y == b.BoxBaseY || y == DenominatorTop || y == DenominatorExponentTop) return focus(s);
  if (c > 0) {
    const Glyph& before = b.Glyphs[c - 1];
    const int reference = atEnd(b) ? before.X + before.Width : b.Glyphs[c].X;
    int i = c;
    while (i > 0 && !(b.CaretY[i] > NumeratorTop && b.CaretX[i] <= reference)) --i;
    b.Cursor = static_cast<std::int16_t>(i);
    caretAtSlot(b, i);
  }
  finishMove(s, b);
}

}  // namespace mk
