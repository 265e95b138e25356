#pragma once
// Internal to start-up: whether Main is running and whether a step asked to end.

namespace mk {

struct StartupState {
  bool runningMain = false;
  bool endRequested = false;
};

StartupState& startupState();

}  // namespace mk
