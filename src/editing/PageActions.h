#pragma once
// The page's commands as the student sees them. The records decide what
// happens to the answers (records/Submit.h, Restore.h, Progress.h, Reset.h)
// and say what they did; these show it, in one place: the caret, the layout
// and drawing of the boxes, and where the focus goes.

#include "records/Restore.h"

namespace mk {

class Session;

// 書き込み: submits the current box's answer. A refused answer keeps its box
// focused; a judged one takes the caret out of its box, the next box is laid
// out, drawn and focused, and the all-correct notice opens once every mark
// shows.
void writeAnswer(Session& session);

// Restores the latest answer of every box (records/Restore.h) and draws each
// one loaded, then focuses the box made current.
RestoreResult showRestoredAnswers(Session& session);

// One tick of the page's restore timer. The first time the page is visible it
// checks the media, closes the splash, prepares the page, merges the saved
// marks, loads the answer counts and restores; then it starts the caret and
// opens the all-correct notice when every mark shows. Returns true when the
// page's timer is to stop.
bool FirstRestore(Session& session);

// 経過: the button turns yellow while the next record of the current box is
// loaded, judged and drawn, then grey again.
void ShowProgressStep(Session& session);

// 初期化: after the student agrees, the page starts over with every drawing
// cleared and box 0 focused.
void resetPage(Session& session);

}  // namespace mk
