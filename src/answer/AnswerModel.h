#pragma once
// The answer model: what the student has typed into every answer box of the
// worksheet page, the laid-out geometry of each glyph and the caret slot that
// belongs to every insertion index. Plain data, a part of the session; the editing
// operations change the content, the layout fills the geometry, the drawing and
// the caret only read it.
//
// Units: every box has its own logical coordinates ("box units"): x from 0 at
// the left edge, 320 units across 3012 twips; y = 0 at the vertical middle,
// 140 units down 855 twips.
//
// The page uses one page slot only, so the page dimension of the arrays is
// dropped: a box index is enough.

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstdint>

namespace mk {

// Position kind of a glyph. Files spell them "futuu", "bunsi", "bunbo"; some
// operations write an empty kind, kept as None.
enum class PositionKind : std::uint8_t { Normal, Numerator, Denominator, None };

QString kindName(PositionKind kind);  // "futuu", "bunsi", "bunbo", ""
PositionKind kindFromName(QStringView name, bool* ok = nullptr);

inline constexpr int MaxGlyphs = 50;  // glyphs 0..49; slot 50 holds the end entry state
inline constexpr int GlyphSlots = MaxGlyphs + 1;
inline constexpr int BoxCount = 31;       // boxes 0..30; the page shows 0..23
inline constexpr int FractionSlots = 16;  // fraction numbers 0..15
inline constexpr int PageLastBox = 23;

inline constexpr std::int16_t GlyphWidth = 26;
inline constexpr std::int16_t GlyphHeight = 50;
inline constexpr std::int16_t ExponentWidth = 16;
inline constexpr std::int16_t ExponentHeight = 32;

struct Glyph {
  QString Text;  // "" empty slot; " " a blank left by one-character deletion
  PositionKind Kind = PositionKind::Normal;
  bool Exponent = false;
  std::int16_t X = 0, Y = 0, Width = 0, Height = 0;  // box units, set by the layout
  std::int16_t FontSize = 16;                        // points, set by the layout
};

// Fraction working data of one fraction of a box, rebuilt by every layout run.
struct FractionData {
  std::int16_t NumFirst = 0;  // index of the first numerator glyph
  std::int16_t DenFirst = 0;  // index of the first denominator glyph
  std::int16_t DenLeft = 0;   // x where the denominator began, before centring
  std::int16_t NumWidth = 0;  // sum of the numerator glyphs' widths
  std::int16_t DenWidth = 0;  // sum of the denominator glyphs' widths
};

struct AnswerBox {
  std::array<Glyph, GlyphSlots> Glyphs{};
  std::int16_t GlyphCount = 0;
  std::int16_t Cursor = 0;  // the cursor stands in front of glyph Cursor (0..GlyphCount)
  std::array<std::int16_t, GlyphSlots> CaretX{}, CaretY{}, CaretHeight{};

  float WidthScale = 1.0f, HeightScale = 1.0f;
  bool FractionsAllowed = false;
  std::int16_t BoxStartX = 0;
  std::int16_t BoxBaseY = 0;

  std::array<FractionData, FractionSlots> Fractions{};
  std::int16_t FractionNo = 0;  // may reach 16 once the 16th fraction is closed

  // The glyphs in use, 0..MaxGlyphs: every operation and every reader keeps the
  // count there, so one outside is a programming error, stopped in Debug
  // builds. A release build still never reads past the slots.
  int glyphCount() const {
    Q_ASSERT(GlyphCount >= 0 && GlyphCount <= MaxGlyphs);
    return std::clamp<int>(GlyphCount, 0, MaxGlyphs);
  }
  // The cursor's slot, 0..MaxGlyphs, on the same terms.
  int cursorSlot() const {
    Q_ASSERT(Cursor >= 0 && Cursor <= MaxGlyphs);
    return std::clamp<int>(Cursor, 0, MaxGlyphs);
  }

  // Whether the glyph in front of the cursor is the blank " " that a
  // one-character deletion leaves to be filled.
  bool blankBeforeCursor() const {
    return Cursor > 0 && Cursor <= glyphCount() && Glyphs[Cursor - 1].Text == QStringLiteral(" ");
  }

  // Fraction k's working data; all zero for a k outside 0..15.
  const FractionData& fraction(int k) const {
    static const FractionData none{};
    return (k >= 0 && k < FractionSlots) ? Fractions[k] : none;
  }
};

struct AnswerModel {
  std::array<AnswerBox, BoxCount> Boxes{};
  std::int16_t CurrentPage = 1;
  std::int16_t CurrentBox = 0;
  std::int16_t LastBox = PageLastBox;

  // The current box. Only a programming error puts CurrentBox outside 0..30
  // (stopped in Debug builds); a release build then falls back to box 0.
  AnswerBox& current() {
    Q_ASSERT(CurrentBox >= 0 && CurrentBox < BoxCount);
    return Boxes[(CurrentBox >= 0 && CurrentBox < BoxCount) ? CurrentBox : 0];
  }
};

class Session;

// The answer model of a session.
AnswerModel& Answers(Session& session);

}  // namespace mk
