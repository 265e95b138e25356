#pragma once
// Bringing the page back: the student's saved marks, the latest answer of
// every box judged again, and the first display of the page after start-up.

#include "startup/StatusFiles.h"

namespace mk {

class Session;

// Confirms the data medium (up to three tries, the student may cancel), takes
// the Correct, Answered and ExtraFlag of the saved copy in the student folder
// into the page data and writes the work copy from it, unmarked: a copy that
// only mirrors the saved one is not carried back at exit.
void MergeSavedMarks(Session& session);

// Makes the answer counts agree with the records present in the work area and
// the student folder, after the count file was read in `state`: a damaged
// file, a missing one beside records, or a count that names a record that is
// not there is rebuilt as the highest record number of each box. A count of 0
// beside records stays: that is a page started over (初期化).
void ReconcileAnswerCounts(Session& session, CountFileState state);

enum class RestoreResult { Restored, PageHidden };

// Loads, lays out, draws and judges the latest answer record of every box, as
// its submission judged it; marks the right ones; makes the first box that is
// unanswered or wrong current (box 0 when all are right).
RestoreResult RestoreAnswers(Session& session);

// One tick of the page's restore timer. The first time the page is visible it
// checks the media, closes the splash, prepares the page, merges the saved
// marks, loads the answer counts and restores; then it starts the caret and
// opens the all-correct notice when every mark shows. Returns true when the
// page's timer is to stop.
bool FirstRestore(Session& session);

}  // namespace mk
