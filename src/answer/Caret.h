#pragma once
// The program's own caret, a blue vertical line at the insertion point of the
// current answer box, blinking on the main window's 500 ms timer, and the
// entry-mode indicator on the main window's panel (普通/分母/分子 colours and
// the exponent button's picture), both read from the caret's y and height.
//
// A tick alternately shows and hides the caret. To show it at once after a
// redraw or a cursor move, refreshCaret stops the timer, ticks (hides), starts
// the timer and ticks again (shows at the new place).

#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>

#include "ui/Units.h"

namespace mk {

struct CaretState {
  bool CaretActive = false;  // false until a box is selected
  std::int16_t CaretDrawX = 0, CaretDrawY = 0, CaretDrawHeight = 0;     // box units
  std::int16_t CaretShownX = 0, CaretShownY = 0, CaretShownHeight = 0;  // last drawn
  bool CaretHidden = false;
  std::int16_t ModePictureHeight = 0;      // caret height of the last exponent picture
  std::optional<std::int16_t> ModeShownY;  // caret y of the last button colouring
};

class Session;

// The caret of a session. Each operation below takes the session it works on.
CaretState& Caret(Session& session);

inline const QColor ModeActiveColour = LitYellow;
inline const QColor ModeInactiveColour{0xC0, 0xC0, 0xC0};  // &H00C0C0C0& grey
inline const QColor CaretColour = SignalBlue;

// The caret's blink step, the interval of the main window's timer.
inline constexpr int CaretBlinkMilliseconds = 500;

// One blink step of the caret in the current box (the timer's handler).
void caretTick(Session& session);

// Stop the timer, tick, start the timer, tick: the caret shows at once.
void refreshCaret(Session& session);

// Colours the position buttons and sets the exponent picture when the caret's
// y or height changed since the last time.
void updateModeIndicator(Session& session);

// Draws the white line over the caret last shown, in the current box.
void EraseCaret(Session& session);

// Takes the caret out of the current box's drawing while it lives, so that a
// printout shows the answer and not where the student was typing, and puts it
// back as it was on screen afterwards. Nothing when the caret is not shown.
class CaretTakenOff {
 public:
  explicit CaretTakenOff(Session& session);
  ~CaretTakenOff();
  CaretTakenOff(const CaretTakenOff&) = delete;
  CaretTakenOff& operator=(const CaretTakenOff&) = delete;

 private:
  Session& m_session;
  bool m_wasShown = false;
};

}  // namespace mk
