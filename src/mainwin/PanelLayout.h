#pragma once
// Arithmetic of the main window's docked panels, free of widgets.

#include <array>

namespace mk::mainwin {

// Tops of the three panels stacked from the top in their fixed order, each
// visible panel flush below the previous visible one; -1 for a hidden panel.
// Also returns, through `end`, where the page area begins.
inline std::array<int, 3> stackPanels(const std::array<bool, 3>& shown,
                                      const std::array<int, 3>& heights, int* end = nullptr) {
  std::array<int, 3> tops{-1, -1, -1};
  int y = 0;
  for (int i = 0; i < 3; ++i) {
    if (!shown[i]) continue;
    tops[i] = y;
    y += heights[i];
  }
  if (end) *end = y;
  return tops;
}

// The left edge that centres an inner frame of width `inner` in a panel of
// width `outer`; negative when the panel is narrower, so both sides are cut
// alike.
constexpr int centredLeft(int outer, int inner) {
  const int diff = outer - inner;
  return diff >= 0 ? diff / 2 : -((-diff + 1) / 2);
}

}  // namespace mk::mainwin
