#pragma once
// Page preparation: the answer boxes made ready and empty, the page data and
// the answer key loaded; and the work copy of the page data.

#include "records/GlyphFile.h"
#include "records/RecordsState.h"

namespace mk {

class Session;

enum class PrepareResult {
  Prepared,
  NoPageData,  // "DKファイルがありません。": the main window was asked to close
  KeyMissing,  // "DAファイルがありません。…": the program was told to end at once
  Abandoned,   // a damaged page data or key file: the rest of the preparation was skipped
};

// Prepares the worksheet page: box geometry from the page's box sizes, every
// box empty (with its fraction working data), box 0 current, marks hidden; then
// reads the page data (work copy, else the program folder's content, else the
// content root's) and the answer key of every box.
PrepareResult PreparePage(Session& session);

// Asks the main window to close; its closing sequence asks the student first.
void CloseMainWindow(Session& s);

// Writes the page data of boxes 0..LastBox to the work copy and marks it
// changed for the exit. False when it could not be written.
[[nodiscard]] bool SavePageDataWork(Session& session);

// Empties box `box` and its fraction working data (every fraction number).
void emptyBoxCompletely(AnswerModel& model, int box);

}  // namespace mk
