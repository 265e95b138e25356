#pragma once
// The commands of the main window's button row and menus that are not keypad
// keys: opening page 1, and the wiring of the exit, the notices and the work
// area's settling into the parts below the main window.

#include <QColor>
#include <functional>

#include "ui/Units.h"

namespace mk {

// What "1ページ" needs of the main window; unset hooks are skipped.
struct PageCommandHooks {
  // Background of the "1ページ" button Command1.
  std::function<void(QColor)> setPage1ButtonColour;
  // Hides frmRtf1 and the default linked viewer (they stay loaded).
  std::function<void()> hideExplanations;
  // Shows the worksheet page Form1 at top 0, left 0 inside the frame, in front.
  std::function<void()> showPage;
};
PageCommandHooks& pageCommandHooks();

inline const QColor Page1LitColour = LitYellow;

// "1ページ" (Command1, menu mondai1): shows the page, prepares it and restores
// its answers; the caret stops meanwhile and starts again at the end.
void Command1_Click();

// The settling of the work area at start-up (startup's settleWorkArea): what
// an unfinished run left goes to its owner; false, after telling the student,
// when the work area cannot be used.
bool SettleWorkAreaAtStart();

// Gives start-up the settling of the work area (its settleWorkArea).
void installWorkAreaSettling();

}  // namespace mk
