#pragma once
// Bringing the page back: the student's saved marks, the latest answer of
// every box judged again, and the first display of the page after start-up.

#include <vector>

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
void reconcileAnswerCounts(Session& session, CountFileState state);

enum class RestoreResult { Restored, PageHidden };

struct RestoreOutcome {
  RestoreResult result = RestoreResult::Restored;
  std::vector<int> loaded;  // the boxes whose latest answer was loaded, in order
  int currentBox = 0;       // the box made current
};

// Loads and judges the latest answer record of every box, as its submission
// judged it; marks the right ones; makes the first box that is unanswered or
// wrong current (box 0 when all are right). Nothing is drawn: the caller shows
// the boxes loaded.
RestoreOutcome RestoreAnswers(Session& session);

enum class FirstStep {
  Restored,  // prepared: the answers are to be restored and shown
  Closing,   // a medium was missing: the main window was asked to close
  Ending,    // the page could not be prepared: the program ends
};

// The first restore of a run, up to the answers: checks the media, closes the
// splash, prepares the page, merges the saved marks and loads the answer
// counts. FirstRestoreDone is set when it did not get through.
FirstStep prepareFirstRestore(Session& session);

}  // namespace mk
