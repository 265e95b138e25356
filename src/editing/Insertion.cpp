#include <algorithm>

#include "answer/Drawing.h"
#include "editing/Editing.h"
#include "editing/EditingCore.h"
#include "ui/MessageBox.h"
#include "ui/Session.h"

namespace mk {

EditingState& editingState(Session& s) { return s.part<EditingState>(); }

bool maySelectBox(Session& s, int index) {
  if (!editing::blankStillPending(s) || index == Answers(s).CurrentBox) return true;
  editing::refuse(s, editing::BlankFirstMessage);
  return false;
}

namespace {

using namespace editing;

void fillBlank(Session& s, AnswerBox& b, const QString& key) {
  const int c = b.Cursor;
  editingState(s).BlankPending = false;
  b.Glyphs[c - 1].Text = key;
  relayoutAndDraw(s);
  // The caret goes behind the filled glyph, in its position and size.
  caretBehindGlyph(b, c, c - 1);
  endSlotFollowsCaret(b);
  redrawCaret(s);
}

void append(Session& s, AnswerBox& b, const QString& key) {
  const int c = b.Cursor;
  if (!insertionKeepsShape(b, c, b.Glyphs[c].Kind)) return focus(s);
  b.Glyphs[c].Text = key;  // the end slot's Kind and Exponent stay: the entry in force
  b.Cursor = static_cast<std::int16_t>(c + 1);
  b.GlyphCount = b.Cursor;
  relayoutAndDraw(s);
  focus(s);
}

void insertInMiddle(Session& s, AnswerBox& b, const QString& key) {
  const int c = b.Cursor;
  // The caret code at the cursor names the new glyph's place; a code that
  // names none leaves it in the group of the glyph that follows.
  const std::optional<EntryPosition> entry = caretEntry(b, c);
  const PositionKind kind = entry ? positionKind(*entry) : b.Glyphs[c].Kind;
  const bool exponent = entry ? isExponent(*entry) : b.Glyphs[c].Exponent;
  if (!insertionKeepsShape(b, c, kind)) return focus(s);
  for (int i = b.GlyphCount; i >= c; --i) {
    b.Glyphs[i + 1].Text = b.Glyphs[i].Text;
    b.Glyphs[i + 1].Kind = b.Glyphs[i].Kind;
    b.Glyphs[i + 1].Exponent = b.Glyphs[i].Exponent;
  }
  b.Glyphs[c].Text = key;
  b.Glyphs[c].Kind = kind;
  b.Glyphs[c].Exponent = exponent;
  ++b.GlyphCount;
  b.Cursor = static_cast<std::int16_t>(c + 1);
  relayoutAndDraw(s);
  // The caret stays in the entry position of the glyph just typed.
  caretBehindGlyph(b, c + 1, c);
  redrawCaret(s);
  focus(s);
}

}  // namespace

void InsertKey(Session& s, const QString& key) {
  AnswerBox& b = box(s);
  b.Cursor = static_cast<std::int16_t>(std::clamp<int>(b.Cursor, 0, b.GlyphCount));
  if (blankStillPending(s)) return fillBlank(s, b, key);
  if (b.GlyphCount >= MaxGlyphs) return focus(s);  // slot 50 holds the end entry state
  if (atEnd(b))
    append(s, b, key);
  else
    insertInMiddle(s, b, key);
}

}  // namespace mk
