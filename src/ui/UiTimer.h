#pragma once
// A window timer as the program uses it: an interval in milliseconds where 0
// stops the timer; ticks repeat and arrive on the user-interface thread.
// Tests call fireForTest() instead of waiting for a tick.

#include <QObject>
#include <QTimer>
#include <functional>

namespace mk {

class UiTimer {
 public:
  UiTimer();
  UiTimer(const UiTimer&) = delete;
  UiTimer& operator=(const UiTimer&) = delete;

  // Milliseconds between ticks; 0 stops the timer, any other value (re)starts it.
  void setInterval(int milliseconds);
  int interval() const { return m_interval; }
  bool isRunning() const { return m_interval > 0; }

  // Called at every tick.
  void onTimeout(std::function<void()> handler) { m_handler = std::move(handler); }

  // Runs one tick now, as the timer would; false (and nothing runs) when stopped.
  bool fireForTest();

 private:
  void tick();
  QTimer m_timer;
  int m_interval = 0;
  std::function<void()> m_handler;
};

}  // namespace mk
