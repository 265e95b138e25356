#include "answer/BoxSurface.h"

#include <array>

#include "answer/AnswerModel.h"

namespace mk {

void BoxSurface::setGeometry(QSize pixels, double devicePixelRatio, double unitsWide, double top,
                             double unitsHigh) {
  m_image = QImage(pixels, QImage::Format_RGB32);
  m_image.setDevicePixelRatio(devicePixelRatio);
  m_unitsWide = unitsWide;
  m_top = top;
  m_unitsHigh = unitsHigh;
  m_image.fill(Qt::white);
}

void BoxSurface::setLogicalDpi(double dpi) { m_dpi = dpi; }
void BoxSurface::clear() {}
void BoxSurface::setFont(const QString&, bool, double) {}
void BoxSurface::setColor(QColor color) { m_colour = color; }
void BoxSurface::printText(double, double, const QString&) {}
void BoxSurface::drawLine(double, double, double, double) {}
QPointF BoxSurface::toPixels(double x, double y) const { return {x, y}; }
void BoxSurface::notify() {
  if (changed) changed();
}

BoxSurface& boxSurface(int box) {
  static std::array<BoxSurface, BoxCount> surfaces;
  static BoxSurface scratch;
  if (box < 0 || box >= BoxCount) return scratch;
  return surfaces[box];
}

}  // namespace mk
