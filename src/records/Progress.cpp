#include "records/Progress.h"

#include <limits>

#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "records/GlyphFile.h"
#include "records/Judge.h"
#include "records/Marks.h"
#include "records/PageData.h"
#include "records/RecordPaths.h"
#include "startup/StatusFiles.h"
#include "ui/Screen.h"
#include "ui/WorksheetView.h"

namespace mk {

namespace {

void colourButton(const QColor& colour) { worksheetView().setProgressButtonColour(colour); }

void captionButton(int step) {
  worksheetView().setProgressButtonCaption(ProgressCaption + QLatin1Char(' ') +
                                           QString::number(step));
}

// Loads record s of box b when it exists and can be read. A record that exists
// but cannot be read is passed over like a missing one, without a message.
bool loadStep(int b, int s) {
  if (AnswerCount()[b][WorksheetPage] < s) return false;
  captionButton(s);
  const QString path = findRecord(b, s);
  if (path.isEmpty()) return false;
  const GlyphFileRead record = readGlyphFile(path);
  if (!record.readable) return false;
  loadGlyphsIntoBox(b, record.glyphs);
  return true;
}

// Judges the record just shown, as its submission judged it.
void judgeShown(int b) {
  LayoutCurrentBox();
  DrawCurrentBox();
  SetMark(b, JudgeAnswer(b) == Verdict::Right);
}

}  // namespace

void StartProgressAt(int box) {
  if (box < 0 || box >= BoxCount) return;
  Records().ProgressStep[box] = 1;
  captionButton(0);
}

void ShowProgressStep() {
  colourButton(ProgressRunningColour);
  letPendingEventsRun();
  if (isPageVisible()) {
    Caret().CaretActive = false;
    const int b = Answers().CurrentBox;
    if (b < 0 || b >= BoxCount) return;
    std::int16_t& step = Records().ProgressStep[b];
    const int s = step;
    const bool shown = loadStep(b, s);
    if (step < std::numeric_limits<std::int16_t>::max()) ++step;
    if (shown) judgeShown(b);
    Caret().CaretActive = true;
    worksheetView().focusBox(b);
  }
  colourButton(ProgressRestingColour);
  letPendingEventsRun();
}

}  // namespace mk
