#pragma once
// Places given in twips as widget rectangles in pixels. Both edges are
// converted, so elements that touch in twips touch on screen.

#include <QRect>

#include "ui/Units.h"

namespace mk {

inline QRect twipsRect(int left, int top, int width, int height) {
  const int x = twipsToPixelsX(left), y = twipsToPixelsY(top);
  return QRect(x, y, twipsToPixelsX(left + width) - x, twipsToPixelsY(top + height) - y);
}

}  // namespace mk
