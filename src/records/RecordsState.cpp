/*
 * Gives a session its records part and copies glyphs between an answer box and a glyph list.
 * answerGlyphs keeps only the content fields; loadGlyphsIntoBox writes them back and resets the
 * unused slots.
 */
#include "records/RecordsState.h"

#include <algorithm>

#include "ui/Session.h"

namespace mk {

RecordsState& Records(Session& s) { return s.part<RecordsState>(); }

GlyphList answerGlyphs(const AnswerBox& box) {
  GlyphList glyphs;
  const int count = box.glyphCount();
  glyphs.reserve(count);
  for (int i = 0; i < count; ++i)
    glyphs.push_back({box.Glyphs[i].Text, box.Glyphs[i].Kind, box.Glyphs[i].Exponent});
  return glyphs;
}

void loadGlyphsIntoBox(AnswerModel& model, int box, const GlyphList& glyphs) {
  // A box index outside 0..BoxCount−1 leaves the model unchanged.
  if (box < 0 || box >= BoxCount) return;
  AnswerBox& b = model.Boxes[box];
  const int count = std::min<int>(static_cast<int>(glyphs.size()), MaxGlyphs);
  for (int i = 0; i < count; ++i) {
    b.Glyphs[i].Text = glyphs[i].Text;
    b.Glyphs[i].Kind = glyphs[i].Kind;
    b.Glyphs[i].Exponent = glyphs[i].Exponent;
  }
  b.GlyphCount = static_cast<std::int16_t>(count);
  b.Cursor = b.GlyphCount;
  // Clearing up to GlyphSlots removes glyphs left from a longer earlier answer, so none reappear
  // past the new count.
  for (int i = count; i < GlyphSlots; ++i) {
    Glyph& g = b.Glyphs[i];
    g.Text.clear();
    g.FontSize = 16;
    g.Kind = PositionKind::Normal;
    g.Exponent = false;
  }
}

}  // namespace mk
