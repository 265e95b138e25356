#pragma once
// The mouse pointer, pending window events and window placement.

class QWidget;

namespace mk {

enum class Pointer { Default, Hourglass };

// The pointer over the whole screen (every window of the program).
void setScreenPointer(Pointer pointer);

// The pointer over one window.
void setWindowPointer(QWidget* window, Pointer pointer);

// Processes the window events that are waiting and returns.
void letPendingEventsRun();

// Places a top-level window in the middle of the primary screen.
void centreOnScreen(QWidget* window);

}  // namespace mk
