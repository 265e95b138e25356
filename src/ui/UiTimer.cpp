/*
 * Wraps a coarse QTimer whose ticks, real or from fireForTest, run the handler when one is set;
 * setInterval turns negatives into 0, which stops it.
 */
#include "ui/UiTimer.h"

namespace mk {

UiTimer::UiTimer() {
  m_timer.setTimerType(Qt::CoarseTimer);
  QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
}

void UiTimer::setInterval(int milliseconds) {
  m_interval = milliseconds > 0 ? milliseconds : 0;
  if (m_interval == 0) {
    m_timer.stop();
    return;
  }
  m_timer.start(m_interval);
}

bool UiTimer::fireForTest() {
  if (!isRunning()) return false;
  tick();
  return true;
}

void UiTimer::tick() {
  if (m_handler) m_handler();
}

}  // namespace mk
