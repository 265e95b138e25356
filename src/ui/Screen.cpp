#include "ui/Screen.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace mk {

void setScreenPointer(Pointer pointer) {
  const bool hourglass = pointer == Pointer::Hourglass;
  // The application's own override cursor says whether the hourglass shows:
  // the program sets no other, so it is set once and taken off once.
  const QCursor* shown = QApplication::overrideCursor();
  const bool showing = shown && shown->shape() == Qt::WaitCursor;
  if (hourglass == showing) return;
  if (hourglass)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void setWindowPointer(QWidget* window, Pointer pointer) {
  if (!window) return;
  if (pointer == Pointer::Hourglass)
    window->setCursor(Qt::WaitCursor);
  else
    window->unsetCursor();
}

void letPendingEventsRun() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void centreOnScreen(QWidget* window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!window || !screen) return;
  const QRect area = screen->geometry();
  const QSize size = window->frameGeometry().size();
  window->move(area.x() + (area.width() - size.width()) / 2,
               area.y() + (area.height() - size.height()) / 2);
}

}  // namespace mk
