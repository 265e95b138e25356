#pragma once
// The commands of the main window's button row and menus that are not keypad
// keys: opening page 1, and the wiring of the exit, the notices and the work
// area's settling into the parts below the main window.

#include <QColor>
#include <functional>

#include "ui/Units.h"

namespace mk {

class Session;

inline const QColor Page1LitColour = LitYellow;

// "1ページ" (Command1, menu mondai1): lights its button, hides the explanation
// viewers (they stay loaded), shows the page, prepares it and restores its
// answers; the caret stops meanwhile and starts again at the end.
void Command1_Click(Session& session);

// The settling of the work area at start-up (startup's settleWorkArea): what
// an unfinished run left goes to its owner; false, after telling the student,
// when the work area cannot be used.
bool settleWorkAreaAtStart(Session& session);

// Gives start-up the settling of the work area (its settleWorkArea).
void installWorkAreaSettling(Session& session);

}  // namespace mk
