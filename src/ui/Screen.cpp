#include "ui/Screen.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace mk {

namespace {
bool g_hourglass = false;
}

void setScreenPointer(Pointer pointer) {
  const bool hourglass = pointer == Pointer::Hourglass;
  if (hourglass == g_hourglass) return;
  g_hourglass = hourglass;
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
