#pragma once
// Internal to start-up: whether Main is running and whether a step asked to end.

namespace mk {

struct StartupState {
  bool runningMain = false;
  bool endRequested = false;
};

class Session;

// The start-up's state of a session, and of the session in use.
StartupState& startupState(Session& session);
StartupState& startupState();

}  // namespace mk
