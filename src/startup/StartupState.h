#pragma once
// Internal to start-up: whether Main is running and whether a step asked to
// end, and when this run started.

#include <QDateTime>

namespace mk {

struct StartupState {
  bool runningMain = false;
  bool endRequested = false;
  // A temporary file older than this was left by an earlier run, killed
  // while it wrote; this run's own are younger.
  QDateTime runStarted;
};

class Session;

// The start-up's state of a session.
StartupState& startupState(Session& session);

}  // namespace mk
