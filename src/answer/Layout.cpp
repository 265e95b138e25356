#include "answer/Layout.h"

#include <algorithm>
#include <array>

namespace mk {

EntryPosition entryPosition(PositionKind kind, bool exponent) {
  switch (kind) {
    case PositionKind::Numerator:
      return exponent ? EntryPosition::NumeratorExponent : EntryPosition::Numerator;
    case PositionKind::Denominator:
      return exponent ? EntryPosition::DenominatorExponent : EntryPosition::Denominator;
    case PositionKind::Normal:
    case PositionKind::None:
      break;
  }
  return exponent ? EntryPosition::NormalExponent : EntryPosition::Normal;
}

PositionKind positionKind(EntryPosition p) {
  switch (p) {
    case EntryPosition::Numerator:
    case EntryPosition::NumeratorExponent:
      return PositionKind::Numerator;
    case EntryPosition::Denominator:
    case EntryPosition::DenominatorExponent:
      return PositionKind::Denominator;
    default:
      return PositionKind::Normal;
  }
}

bool isExponent(EntryPosition p) {
  return p == EntryPosition::NormalExponent || p == EntryPosition::NumeratorExponent ||
         p == EntryPosition::DenominatorExponent;
}

std::int16_t positionTop(EntryPosition p, std::int16_t boxBaseY) {
  const PositionGeometry& g = positionGeometry(p);
  return static_cast<std::int16_t>(g.fromBase ? boxBaseY + g.top : g.top);
}

std::optional<EntryPosition> positionFromCaretY(std::int16_t caretY, std::int16_t boxBaseY) {
  for (int i = 0; i < 6; ++i) {
    const auto p = static_cast<EntryPosition>(i);
    if (positionTop(p, boxBaseY) == caretY) return p;
  }
  return std::nullopt;
}

namespace {

std::int16_t rightEnd(const Glyph& g) { return static_cast<std::int16_t>(g.X + g.Width); }

bool isOperator(const QString& text) {
  return text == QStringLiteral("×") || text == QStringLiteral("÷");
}

void place(Glyph& g, EntryPosition p, std::int16_t x, std::int16_t boxBaseY) {
  const PositionGeometry& geo = positionGeometry(p);
  g.X = x;
  g.Y = positionTop(p, boxBaseY);
  g.Width = geo.width;
  g.Height = geo.height;
  g.FontSize = geo.fontSize;
  // The multiplication and division signs of the font are wider than its
  // digits; a smaller size keeps them inside their 26-unit cell.
  if (!isExponent(p) && isOperator(g.Text)) g.FontSize = OperatorFontSize;
}

// Kind as the layout sees it: a glyph without a kind sits on the normal line.
PositionKind kindOf(const Glyph& g) {
  return g.Kind == PositionKind::None ? PositionKind::Normal : g.Kind;
}

// Fraction data while laying out. A box within its limits has at most 16
// fractions; damaged content may have more (up to one per two glyphs), which
// are laid out here and simply not kept in the box's 16 slots.
struct Work {
  std::array<FractionData, MaxGlyphs> fractions{};
  int k = 0;
};

// The first index of the run of `kind` glyphs that ends at i.
int runStart(const AnswerBox& box, int i, PositionKind kind) {
  while (i > 0 && kindOf(box.Glyphs[i - 1]) == kind) --i;
  return i;
}

std::int16_t runWidth(const AnswerBox& box, int first, int last) {
  int w = 0;
  for (int j = first; j <= last; ++j) w += box.Glyphs[j].Width;
  return static_cast<std::int16_t>(w);
}

void reflow(AnswerBox& box, int first, int last) {
  for (int j = first + 1; j <= last; ++j) box.Glyphs[j].X = rightEnd(box.Glyphs[j - 1]);
}

// Centres the numerator run ending at i over its denominator, or the
// denominator under it, whichever is narrower. A numerator that does not
// follow a denominator (damaged content) stays where it flowed.
void centreFraction(AnswerBox& box, FractionData& f, int i) {
  if (f.NumFirst == 0 || kindOf(box.Glyphs[f.NumFirst - 1]) != PositionKind::Denominator) return;
  if (f.NumWidth < f.DenWidth) {
    box.Glyphs[f.NumFirst].X =
        static_cast<std::int16_t>(f.DenLeft + f.DenWidth / 2 - f.NumWidth / 2);
    reflow(box, f.NumFirst, i);
    return;
  }
  box.Glyphs[f.NumFirst].X = f.DenLeft;
  reflow(box, f.NumFirst, i);
  box.Glyphs[f.DenFirst].X = static_cast<std::int16_t>(f.DenLeft + f.NumWidth / 2 - f.DenWidth / 2);
  reflow(box, f.DenFirst, f.NumFirst - 1);
}

// The first normal glyph after a fraction keeps a gap of 8 units beyond the
// furthest right end so far, so a wide denominator or numerator pushes the
// following text right.
std::int16_t afterFraction(const AnswerBox& box, int i) {
  int left = rightEnd(box.Glyphs[i - 1]) + FractionGap;
  for (int n = i - 1; n >= 0; --n) {
    if (rightEnd(box.Glyphs[n]) > left) left = rightEnd(box.Glyphs[n]) + FractionGap;
  }
  return static_cast<std::int16_t>(left);
}

void layoutGlyph(AnswerBox& box, Work& w, int i) {
  Glyph& g = box.Glyphs[i];
  const PositionKind kind = kindOf(g);
  const std::int16_t base = box.BoxBaseY;
  if (i == 0) {
    // The first glyph is always an ordinary glyph of its kind.
    place(g, entryPosition(kind, false), box.BoxStartX, base);
    if (kind == PositionKind::Denominator) {
      w.fractions[w.k].DenFirst = 0;
      w.fractions[w.k].DenWidth = g.Width;
      w.fractions[w.k].DenLeft = box.BoxStartX;
    }
    return;
  }
  const Glyph& prev = box.Glyphs[i - 1];
  const bool afterNumerator = kindOf(prev) == PositionKind::Numerator;
  if (kind == PositionKind::Normal) {
    if (afterNumerator) ++w.k;
    const std::int16_t x = (g.Exponent || !afterNumerator) ? rightEnd(prev) : afterFraction(box, i);
    place(g, entryPosition(kind, g.Exponent), x, base);
    return;
  }
  place(g, entryPosition(kind, g.Exponent), rightEnd(prev), base);
  FractionData& f = w.fractions[w.k];
  const int first = runStart(box, i, kind);
  if (kind == PositionKind::Denominator) {
    f.DenFirst = static_cast<std::int16_t>(first);
    f.DenLeft = box.Glyphs[first].X;
    f.DenWidth = runWidth(box, first, i);
  } else {
    f.NumFirst = static_cast<std::int16_t>(first);
    f.NumWidth = runWidth(box, first, i);
    centreFraction(box, f, i);
  }
}

void setCarets(AnswerBox& box, int count) {
  for (int i = 0; i < count; ++i) {
    box.CaretX[i] = box.Glyphs[i].X;
    box.CaretY[i] = box.Glyphs[i].Y;
    box.CaretHeight[i] = box.Glyphs[i].Height;
  }
  Glyph& end = box.Glyphs[count];
  if (count > 0) {
    const Glyph& last = box.Glyphs[count - 1];
    end.Kind = last.Kind;
    end.Exponent = last.Exponent;
    box.CaretX[count] = rightEnd(last);
    box.CaretY[count] = last.Y;
    box.CaretHeight[count] = last.Height;
  } else {
    end.Kind = PositionKind::Normal;
    end.Exponent = false;
    box.CaretX[0] = box.BoxStartX;
    box.CaretY[0] = box.BoxBaseY;
    box.CaretHeight[0] = GlyphHeight;
  }
}

}  // namespace

void layoutBox(AnswerBox& box) {
  // A count beyond the 50 glyphs (damaged content) is laid out up to the limit.
  const int count = box.glyphCount();
  Work w;
  for (int i = 0; i < count; ++i) {
    if (w.k >= static_cast<int>(w.fractions.size())) w.k = static_cast<int>(w.fractions.size()) - 1;
    layoutGlyph(box, w, i);
  }
  std::copy_n(w.fractions.begin(), FractionSlots, box.Fractions.begin());
  box.FractionNo = static_cast<std::int16_t>(w.k);
  setCarets(box, count);
}

}  // namespace mk
