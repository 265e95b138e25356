#pragma once
// Bringing the page back: the student's saved marks, the latest answer of
// every box judged again, and the first display of the page after start-up.

namespace mk {

// Confirms the data medium (up to three tries, the student may cancel), takes
// the Correct, Answered and ExtraFlag of the saved copy in the student folder
// into the page data and writes the work copy from it, unmarked: a copy that
// only mirrors the saved one is not carried back at exit.
void MergeSavedMarks();

enum class RestoreResult { Restored, PageHidden };

// Loads, lays out, draws and judges the latest answer record of every box, as
// its submission judged it; marks the right ones; makes the first box that is
// unanswered or wrong current (box 0 when all are right).
RestoreResult RestoreAnswers();

// One tick of the page's restore timer. The first time the page is visible it
// checks the media, closes the splash, prepares the page, merges the saved
// marks, loads the answer counts and restores; then it starts the caret and
// opens the all-correct notice when every mark shows. Returns true when the
// page's timer is to stop.
bool FirstRestore();

}  // namespace mk
