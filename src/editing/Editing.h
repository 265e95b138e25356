#pragma once
// Answer editing: the operations behind the keypad buttons and the keys of an
// answer box. Every operation takes the session it works on and works on the
// current box of that session's answer model; after changing the glyphs it
// lays out and draws the box again.
//
// Entry positions. The next glyph's place (normal line, numerator,
// denominator, each ordinary or raised) is not stored apart: in the middle of
// an answer it is the caret code CaretY at the cursor, at the end it is the
// Kind and Exponent of the end slot GlyphCount. The editing operations keep
// the model's shape at every step:
//   - glyph 0 is never a numerator, a numerator follows its denominator,
//     and no fraction begins right after a numerator;
//   - at most 50 glyphs and 16 fractions (numbers 0..15) per box;
//   - every caret code at the cursor is one of the six entry positions, with
//     height 50 for ordinary and 32 for raised positions;
//   - the cursor stays within 0..GlyphCount.
// At the end of an answer the end slot's Kind and Exponent always follow the
// caret after a move, so a glyph typed there goes where the caret shows.

#include <QString>

namespace mk {

class Session;

// The editing's own state in the session.
struct EditingState {
  // Set by DeleteChar when it leaves a blank " " at Cursor − 1 instead of
  // removing a glyph; while set, InsertKey fills the blank and every other
  // editing operation refuses. Cleared by InsertKey and ClearAnswer.
  bool BlankPending = false;
  // Half steps of ← and →: the cursor or the caret has stopped on one side of
  // a boundary between two groups of glyphs (different Kind or exponent).
  bool LeftHalfStep = false;
  bool RightHalfStep = false;
};

// The editing state of a session.
EditingState& editingState(Session& session);

// Writes `key` (one glyph's text) into the current box at the cursor (fills the pending
// blank, appends at the end, or inserts in the middle in the entry position
// the caret code names). Refuses silently a 51st glyph and a 17th fraction.
void InsertKey(Session& session, const QString& key);

// The entry-position buttons 普通, 分母, 分子 and the exponent button.
void EnterNormal(Session& session);
void EnterDenominator(Session& session);
void EnterNumerator(Session& session);
void ToggleExponent(Session& session);

// The arrows: ← and → walk the glyphs with half steps at group boundaries,
// ↑ and ↓ jump between denominator and numerator or to the neighbouring box.
void CaretLeft(Session& session);
void CaretRight(Session& session);
void CaretUp(Session& session);
void CaretDown(Session& session);

// １字消し: removes the glyph before the cursor, or leaves a blank where the
// removal would orphan a numerator or an exponent.
void DeleteChar(Session& session);

// 全消し: empties the current box after asking (answers of two or more glyphs).
void ClearAnswer(Session& session);

// Whether the student may change from the current box to box `index` now:
// not while a blank waits to be filled (the message says so). The page asks
// this before a click selects another box.
bool maySelectBox(Session& session, int index);

}  // namespace mk
