#include <algorithm>

#include "answer/Drawing.h"
#include "editing/Editing.h"
#include "editing/EditingCore.h"
#include "ui/MessageBox.h"

namespace mk {

namespace {

using namespace editing;

// Every entry-position operation starts the same way: nothing while the page
// is hidden, a refusal while a blank waits.
bool mayChangeEntry(Session& s) { return isPageVisible(s) && !refusedForBlank(s); }

// Fraction data of the fraction a glyph typed at the end belongs to; a box
// that has used up its 16 fraction numbers has none.
FractionData endFraction(const AnswerBox& b) {
  const int k = b.FractionNo;
  return (k >= 0 && k < FractionSlots) ? b.Fractions[k] : FractionData{};
}

bool kindIs(const AnswerBox& b, int glyph, PositionKind kind) {
  return glyph >= 0 && glyph < b.GlyphCount && shapeKind(b.Glyphs[glyph].Kind) == kind;
}

int rightEnd(const Glyph& g) { return g.X + g.Width; }

// x where a numerator starts centred over the denominator run that ends at
// glyph `last`, before any numerator is written. Read from the laid-out
// glyphs, so it is right for a denominator in the middle of the answer too.
int numeratorStartOver(const AnswerBox& b, int last) {
  int first = last;
  while (first > 0 && kindIs(b, first - 1, PositionKind::Denominator)) --first;
  int width = 0;
  for (int i = first; i <= last; ++i) width += b.Glyphs[i].Width;
  return b.Glyphs[first].X + width / 2;
}

void setEndEntry(AnswerBox& b, EntryPosition p) {
  Glyph& slot = b.Glyphs[b.Cursor];
  slot.Kind = positionKind(p);
  slot.Exponent = isExponent(p);
  setCaretEntry(b, b.Cursor, p);
}

void finish(Session& s) {
  redrawCaret(s);
  focus(s);
}

}  // namespace

void EnterNormal(Session& s) {
  if (!mayChangeEntry(s)) return;
  AnswerBox& b = box(s);
  const int c = b.Cursor;
  if (atEnd(b)) {
    const FractionData f = endFraction(b);
    if (f.DenWidth > 0 && f.NumWidth == 0) return refuse(s, FinishFractionMessage);
    if (c > 0) {
      // Normal text resumes behind the wider of numerator and denominator.
      const Glyph& last = b.Glyphs[c - 1];
      int x = rightEnd(last);
      if (shapeKind(last.Kind) != PositionKind::Normal)
        for (int i = 0; i < c; ++i) x = std::max(x, rightEnd(b.Glyphs[i]));
      b.CaretX[c] = static_cast<std::int16_t>(x);
    }
    setEndEntry(b, EntryPosition::Normal);
  } else {
    // A normal glyph between a denominator and its numerator, or inside a
    // numerator, would leave numerator glyphs without their denominator. (A
    // full box refuses the key itself; the position may still be chosen.)
    if (!insertionKeepsOrder(b, c, PositionKind::Normal)) return refuse(s, FinishFractionMessage);
    setCaretEntry(b, c, EntryPosition::Normal);
  }
  finish(s);
}

void EnterDenominator(Session& s) {
  if (!mayChangeEntry(s)) return;
  AnswerBox& b = box(s);
  const int c = b.Cursor;
  if (atEnd(b) && c > 0 && kindIs(b, c - 1, PositionKind::Denominator) && !b.Glyphs[c - 1].Exponent)
    return focus(s);  // already in the denominator
  // No fraction begins right after a numerator, nor inside one.
  if (kindIs(b, c - 1, PositionKind::Numerator)) return refuse(s, NumeratorToDenominatorMessage);
  // A 17th fraction (lone denominators count) has no fraction number left:
  // refused without a word.
  if (!insertionKeepsShape(b, c, PositionKind::Denominator)) return focus(s);
  if (atEnd(b)) {
    b.CaretX[c] = c > 0 ? static_cast<std::int16_t>(rightEnd(b.Glyphs[c - 1])) : b.BoxStartX;
    setEndEntry(b, EntryPosition::Denominator);
  } else {
    setCaretEntry(b, c, EntryPosition::Denominator);
  }
  finish(s);
}

void EnterNumerator(Session& s) {
  if (!mayChangeEntry(s)) return;
  AnswerBox& b = box(s);
  const int c = b.Cursor;
  if (atEnd(b)) {
    const Glyph& slot = b.Glyphs[c];
    if (slot.Kind == PositionKind::Numerator && !slot.Exponent) return focus(s);
    if (c == 0 || kindIs(b, c - 1, PositionKind::Normal))
      return refuse(s, DenominatorFirstCaution, true);
    if (kindIs(b, c - 1, PositionKind::Denominator)) {
      const FractionData f = endFraction(b);
      if (f.DenWidth < 1) return refuse(s, DenominatorFirstMessage);
      b.CaretX[c] = static_cast<std::int16_t>(f.DenLeft + f.DenWidth / 2 - f.NumWidth / 2);
    } else {
      b.CaretX[c] = static_cast<std::int16_t>(rightEnd(b.Glyphs[c - 1]));
    }
    setEndEntry(b, EntryPosition::Numerator);
    return finish(s);
  }
  // In front of the first glyph there is no denominator to write over.
  if (c == 0) return refuse(s, DenominatorFirstCaution, true);
  // A numerator only where it keeps the answer's shape.
  if (!insertionKeepsShape(b, c, PositionKind::Numerator)) return focus(s);
  const PositionKind before = shapeKind(b.Glyphs[c - 1].Kind);
  const PositionKind after = shapeKind(b.Glyphs[c].Kind);
  if (before == PositionKind::Denominator && after == PositionKind::Normal) {
    // Right behind a denominator that has no numerator yet.
    b.CaretX[c] = static_cast<std::int16_t>(numeratorStartOver(b, c - 1));
    setCaretEntry(b, c, EntryPosition::Numerator);
  } else if (before == PositionKind::Numerator && after != PositionKind::Denominator) {
    setCaretEntry(b, c, EntryPosition::Numerator);  // inside a numerator or at its end
  }
  finish(s);
}

void ToggleExponent(Session& s) {
  if (!mayChangeEntry(s)) return;
  AnswerBox& b = box(s);
  const int c = b.Cursor;
  if (c == 0) return refuse(s, ExponentFirstCaution, true);
  if (atEnd(b)) {
    const Glyph& slot = b.Glyphs[c];
    setEndEntry(b, entryPosition(slot.Kind, !slot.Exponent));
  } else if (const std::optional<EntryPosition> p = caretEntry(b, c)) {
    setCaretEntry(b, c, entryPosition(positionKind(*p), !isExponent(*p)));
  }
  finish(s);
}

}  // namespace mk
