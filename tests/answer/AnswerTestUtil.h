#pragma once
// Small builders for answer boxes in tests.

#include <QString>
#include <vector>

#include "answer/AnswerModel.h"
#include "answer/BoxSetup.h"

namespace mk::test {

struct G {
  const char* text;
  PositionKind kind = PositionKind::Normal;
  bool exponent = false;
};

inline constexpr PositionKind Nor = PositionKind::Normal;
inline constexpr PositionKind Num = PositionKind::Numerator;
inline constexpr PositionKind Den = PositionKind::Denominator;

// Sets up box `index` of the session's model at the given size, empties it and
// fills it with `glyphs` (cursor at the end).
inline AnswerBox& fillBox(Session& session, int index, int widthTwips, int heightTwips,
                          const std::vector<G>& glyphs) {
  setupBoxGeometry(Answers(session), index, widthTwips, heightTwips);
  emptyBox(Answers(session), index);
  AnswerBox& box = Answers(session).Boxes[index];
  int i = 0;
  for (const G& g : glyphs) {
    box.Glyphs[i].Text = QString::fromUtf8(g.text);
    box.Glyphs[i].Kind = g.kind;
    box.Glyphs[i].Exponent = g.exponent;
    ++i;
  }
  box.GlyphCount = static_cast<std::int16_t>(i);
  box.Cursor = box.GlyphCount;
  return box;
}

// A box 1575 × 855 twips (boxes 19..22): BoxStartX 15, BoxBaseY −24.
inline AnswerBox& fractionBox(Session& session, const std::vector<G>& glyphs) {
  return fillBox(session, 19, 1575, 855, glyphs);
}

}  // namespace mk::test
