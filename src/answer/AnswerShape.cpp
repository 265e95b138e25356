/*
 * Checks a sequence of glyph kinds against the answer-shape rule in one pass that tracks the
 * previous kind, reading None as Normal. validShapePrefix stops at the first glyph that breaks the
 * order or opens a 17th fraction run; shapeHolds compares that prefix with the full length, and
 * shapeOrderHolds applies the order test alone.
 */
#include "answer/AnswerShape.h"

#include <algorithm>

namespace mk {

namespace {

PositionKind normalised(PositionKind kind) {
  return kind == PositionKind::None ? PositionKind::Normal : kind;
}

// Whether glyph i breaks the order, given the kind before it.
bool breaksOrder(PositionKind kind, PositionKind previous, bool atStart) {
  if (kind == PositionKind::Numerator && (atStart || previous == PositionKind::Normal)) return true;
  return kind == PositionKind::Denominator && !atStart && previous == PositionKind::Numerator;
}

}  // namespace

int validShapePrefix(const std::vector<PositionKind>& kinds) {
  // Only the first 50 kinds are examined, so a longer sequence gives 50 and fails shapeHolds.
  const int n = static_cast<int>(std::min<std::size_t>(kinds.size(), MaxGlyphs));
  int runs = 0;
  PositionKind previous = PositionKind::Normal;
  for (int i = 0; i < n; ++i) {
    const PositionKind kind = normalised(kinds[i]);
    const bool atStart = i == 0;
    if (breaksOrder(kind, previous, atStart)) return i;
    const bool runBegins =
        kind == PositionKind::Denominator && (atStart || previous == PositionKind::Normal);
    // A run is counted only when it begins, so the first denominator of a 17th run ends the
    // prefix.
    if (runBegins && ++runs > FractionSlots) return i;
    previous = kind;
  }
  return n;
}

bool shapeHolds(const std::vector<PositionKind>& kinds) {
  return validShapePrefix(kinds) == static_cast<int>(kinds.size());
}

bool shapeOrderHolds(const std::vector<PositionKind>& kinds) {
  PositionKind previous = PositionKind::Normal;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const PositionKind kind = normalised(kinds[i]);
    if (breaksOrder(kind, previous, i == 0)) return false;
    previous = kind;
  }
  return true;
}

std::vector<PositionKind> glyphKinds(const AnswerBox& box) {
  std::vector<PositionKind> kinds;
  const int count = box.glyphCount();
  kinds.reserve(count);
  for (int i = 0; i < count; ++i) kinds.push_back(box.Glyphs[i].Kind);
  return kinds;
}

}  // namespace mk
