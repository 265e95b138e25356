#pragma once
// Closing the main window: the question, the check of the data medium, the
// copy of the work area into the student's folder with its progress window,
// the answer counts, the emptying of the work area and the closing of the
// other windows. The work area is only emptied when everything reached the
// student's folder; otherwise it stays, with its marker, and the next start
// carries it over (records/WorkArea.h).

#include <QColor>
#include <functional>

#include "ui/Units.h"

namespace mk {

class Session;

enum class CloseDecision { Cancel, Close };

// The main window's closing request (終了, the menu item, the close box, the
// system). Cancel: the main window stays and the program goes on.
CloseDecision queryUnloadMain(Session& session);

// How the data save ended (for the caller's tests and the closing).
enum class SaveOutcome { Saved, NothingToCopy, MediumMissing, CopyFailed, Cancelled };
SaveOutcome lastSaveOutcome(Session& session);

inline const QColor ExitLitColour = LitYellow;
inline const QColor ExitGreyColour{0xC0, 0xC0, 0xC0};  // &H00C0C0C0&

}  // namespace mk
