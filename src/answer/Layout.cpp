#include "answer/Layout.h"

namespace mk {

std::function<void()> focusCurrentBox;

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

void layoutBox(AnswerBox& box) { (void)box; }

void LayoutCurrentBox() {
  layoutBox(Answers().current());
  if (focusCurrentBox) focusCurrentBox();
}

}  // namespace mk
