#pragma once
// "経過": stepping through the answer history of the current box.

#include <QColor>
#include <QString>

#include "ui/Units.h"

namespace mk {

class Session;

struct ProgressStep {
  int box = -1;        // the current box, when there is one
  bool shown = false;  // one of its records was loaded into it
};

// One press of 経過: loads record ProgressStep[CurrentBox] of the current box
// (when the box has that many answers and the record exists), judges it again
// (numeric rule for boxes 0..5), shows or hides its mark and shows on the
// button which of the box's answers it is, as "経過 <n> / <count>". The step
// counts up on every press, whether a record was shown or not. The caller
// draws the box.
ProgressStep stepProgress(Session& session);

// Selecting a box starts its history over (the page's box selection calls it):
// the step becomes 1 and the button reads "経過 0".
void startProgressAt(Session& session, int box);

inline const QColor ProgressRunningColour = LitYellow;
inline const QColor ProgressRestingColour{0xC0, 0xC0, 0xC0};  // &H00C0C0C0& grey
inline const QString ProgressCaption = QStringLiteral("経過");

}  // namespace mk
