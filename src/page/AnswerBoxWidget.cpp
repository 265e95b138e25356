#include "page/AnswerBoxWidget.h"

#include <QAccessibleWidget>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>

#include "answer/AnswerModel.h"
#include "answer/BoxSetup.h"
#include "answer/BoxSurface.h"
#include "answer/Drawing.h"
#include "page/AnswerBoxNames.h"

namespace mk::page {

namespace {

// Screen readers treat a box as a field the student types into.
QAccessibleInterface* answerBoxAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("mk::page::AnswerBoxWidget") && object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
  return nullptr;
}

}  // namespace

AnswerBoxWidget::AnswerBoxWidget(Session& session, int index, QWidget* parent)
    : QWidget(parent), m_session(session), m_index(index) {
  static const bool factoryInstalled = (QAccessible::installFactory(answerBoxAccessible), true);
  Q_UNUSED(factoryInstalled);
  setObjectName(QStringLiteral("Picture1(%1)").arg(index));
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // Every drawing of the answer may have changed what the box holds. A drawing
  // changes the surface once per glyph and bar piece, so the name is spoken
  // anew once, after the drawing: per change it made a keystroke quadratic.
  boxSurface(m_session, index).changed = [this] {
    update();
    if (m_nameQueued) return;
    m_nameQueued = true;
    QTimer::singleShot(0, this, [this] {
      m_nameQueued = false;
      updateAccessibleName();
    });
  };
  updateAccessibleName();
}

AnswerBoxWidget::~AnswerBoxWidget() { boxSurface(m_session, m_index).changed = nullptr; }

void AnswerBoxWidget::setMarked(bool marked) {
  m_marked = marked;
  updateAccessibleName();
}

void AnswerBoxWidget::updateAccessibleName() {
  // setAccessibleName tells assistive technology of a change, and of nothing else.
  setAccessibleName(answerBoxAccessibleName(m_index, Answers(m_session).Boxes[m_index], m_marked));
}

QRect AnswerBoxWidget::surfaceRect() const { return rect().adjusted(1, 1, -1, -1); }

void AnswerBoxWidget::syncSurface() {
  m_syncQueued = false;
  const double dpr = devicePixelRatioF();
  const QSize inner = surfaceRect().size();
  const QSize pixels(std::max(1, int(std::lround(inner.width() * dpr))),
                     std::max(1, int(std::lround(inner.height() * dpr))));
  BoxSurface& surface = boxSurface(m_session, m_index);
  if (surface.image().size() == pixels && surface.image().devicePixelRatio() == dpr &&
      surface.logicalDpi() == logicalDpiY())
    return;
  const BoxScale scale = boxScale(Answers(m_session).Boxes[m_index]);
  surface.setGeometry(pixels, dpr, scale.unitsWide, scale.top, scale.unitsHigh);
  surface.setLogicalDpi(logicalDpiY());
  drawBox(m_session, m_index);
}

void AnswerBoxWidget::paintEvent(QPaintEvent*) {
  const QImage& image = boxSurface(m_session, m_index).image();
  const QRect inner = surfaceRect();
  if (!m_syncQueued && (image.devicePixelRatio() != devicePixelRatioF() ||
                        image.deviceIndependentSize().toSize() != inner.size())) {
    // Moved to a screen of another density or resized: redraw at the new
    // resolution once this paint is done.
    m_syncQueued = true;
    QTimer::singleShot(0, this, &AnswerBoxWidget::syncSurface);
  }
  QPainter painter(this);
  painter.fillRect(inner, Qt::white);
  if (!image.isNull()) painter.drawImage(inner.topLeft(), image);
  // The border is a stroke one unit wide inside the box, not a one-pixel pen on
  // its last unit: at a fractional scale that pen can fall outside the widget
  // and a side of the box goes missing.
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void AnswerBoxWidget::resizeEvent(QResizeEvent*) { syncSurface(); }

void AnswerBoxWidget::mousePressEvent(QMouseEvent* event) {
  m_pressed = event->button() == Qt::LeftButton;
  QWidget::mousePressEvent(event);
}

void AnswerBoxWidget::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = m_pressed && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
  m_pressed = false;
  if (click) emit clicked(m_index);
}

void AnswerBoxWidget::mouseMoveEvent(QMouseEvent*) { emit hovered(m_index); }

void AnswerBoxWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  emit gotFocus(m_index);
}

void AnswerBoxWidget::keyPressEvent(QKeyEvent* event) { emit keyDown(m_index, event); }

void AnswerBoxWidget::inputMethodEvent(QInputMethodEvent* event) {
  const QString committed = event->commitString();
  event->accept();
  if (committed.isEmpty()) return;
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, committed);
  emit keyDown(m_index, &typed);
}

void AnswerBoxWidget::keyReleaseEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat()) emit keyUp(m_index, event);
}

bool AnswerBoxWidget::focusNextPrevChild(bool) { return false; }

}  // namespace mk::page
