#include "records/Progress.h"

#include <limits>

#include "records/GlyphFile.h"
#include "records/Judge.h"
#include "records/Marks.h"
#include "records/PageData.h"
#include "records/RecordPaths.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"
#include "ui/WorksheetView.h"

namespace mk {

namespace {

// "経過 3 / 5": the answer on screen and how many the box holds, so the
// student sees where the history ends. Before the first answer is shown the
// button reads "経過 0" alone.
void captionButton(Session& s, int step, int count = 0) {
  QString caption = ProgressCaption + QLatin1Char(' ') + QString::number(step);
  if (step > 0) caption += QStringLiteral(" / ") + QString::number(count);
  s.view().setProgressButtonCaption(caption);
}

// Loads record s of box b when it exists and can be read. A record that exists
// but cannot be read is passed over like a missing one, without a message.
bool loadStep(Session& s, int b, int step) {
  const int count = AnswerCount(s)[b][Answers(s).CurrentPage];
  if (count < step) return false;
  captionButton(s, step, count);
  const QString path = findRecord(locations(s), Answers(s).CurrentPage, b, step);
  if (path.isEmpty()) return false;
  const GlyphFileRead record = readGlyphFile(path);
  if (!record.readable) return false;
  loadGlyphsIntoBox(Answers(s), b, record.glyphs);
  return true;
}

}  // namespace

void startProgressAt(Session& s, int box) {
  if (box < 0 || box >= BoxCount) return;
  Records(s).ProgressStep[box] = 1;
  captionButton(s, 0);
}

ProgressStep stepProgress(Session& s) {
  ProgressStep result;
  const int b = Answers(s).CurrentBox;
  if (b < 0 || b >= BoxCount) return result;
  result.box = b;
  std::int16_t& step = Records(s).ProgressStep[b];
  result.shown = loadStep(s, b, step);
  if (step < std::numeric_limits<std::int16_t>::max()) ++step;
  // The record shown is judged as its submission judged it.
  if (result.shown) setMark(s, b, JudgeAnswer(s, b) == Verdict::Right);
  return result;
}

}  // namespace mk
