/*
 * A LinkArea frames itself while its border is set. It emits clicked for a left press released
 * inside it, and hovered on every mouse move.
 */
#include "page/LinkArea.h"

#include <QMouseEvent>
#include <QPainter>

namespace mk::page {

LinkArea::LinkArea(int index, QWidget* parent) : QWidget(parent), m_index(index) {
  setObjectName(QStringLiteral("Label26(%1)").arg(index));
  // Tracking delivers moves without a pressed button, so hovered fires on a plain pass.
  setMouseTracking(true);
}

void LinkArea::setBorder(bool shown) {
  if (m_border == shown) return;
  m_border = shown;
  update();
}

void LinkArea::paintEvent(QPaintEvent*) {
  if (!m_border) return;
  QPainter painter(this);
  painter.setPen(Qt::black);
  // The -1 keeps the right and bottom lines inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void LinkArea::mousePressEvent(QMouseEvent* event) {
  m_pressed = event->button() == Qt::LeftButton;
}

void LinkArea::mouseReleaseEvent(QMouseEvent* event) {
  // A press that is dragged out and released outside is no click.
  const bool click = m_pressed && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
  m_pressed = false;
  if (click) emit clicked(m_index);
}

void LinkArea::mouseMoveEvent(QMouseEvent*) { emit hovered(m_index); }

}  // namespace mk::page

namespace mk {

QString explanationDocument(int page, int area) {
  // Page 3, area 0 gives "F15_3_1.rtf".
  return QStringLiteral("F15_%1_%2.rtf").arg(page).arg(area + 1);
}

}  // namespace mk
