// The answer counts: a student folder and a work area of any files (the
// input's sections, see FuzzSupport.h; an input without sections is the
// student's count file). The counts are loaded at start, settled when a work
// area is carried into the folder, and loaded again. Loading is a fixed
// point: counts saved and loaded again are the counts that were saved.

#include <QFileInfo>

#include "FuzzSupport.h"
#include "records/RecordPaths.h"
#include "records/WorkArea.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"

using namespace mk;
using namespace mk::fuzz;

namespace {

using Counts = AnswerCountTable;

QString differences(const Counts& a, const Counts& b) {
  QStringList out;
  for (int box = 0; box < AnswerCountBoxes; ++box)
    for (int page = 0; page < AnswerCountPages; ++page)
      if (a[box][page] != b[box][page])
        out << QStringLiteral("page %1 box %2: %3 then %4")
                   .arg(page)
                   .arg(box)
                   .arg(a[box][page])
                   .arg(b[box][page]);
  return out.join(QStringLiteral("; "));
}

// Saves the counts into the student folder, loads them from there afresh and
// compares the cells the file holds (boxes 0..23 of pages 1, 2 and 3).
void checkSavedCountsReadBack(Session& s) {
  const Counts before = AnswerCount(s);
  // Nothing is saved without a kaitou folder.
  if (!SaveAnswerCounts(AnswerCount(s), locations(s), locations(s).StudentFolder)) return;
  clearAnswerCounts(AnswerCount(s));
  LoadAnswerCounts(AnswerCount(s), locations(s));
  Counts expected{};
  for (int page = 1; page <= PageCount; ++page)
    for (int box = 0; box <= 23; ++box) expected[box][page] = before[box][page];
  FUZZ_CHECK(AnswerCount(s) == expected, differences(expected, AnswerCount(s)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch;
  scratch.clear();
  WorksheetSetting setting(scratch);
  Session& session = setting.session();
  SplitInput input = splitInput(bytesOf(data, size));
  if (input.files.empty())
    input.files.push_back({QStringLiteral("user/d7/kaitou/YKNo_15.dat"), input.lead});
  scratch.write(QStringLiteral("user/d7/kaitou/.keep"), {});
  scratch.write(QStringLiteral("user/kaitou/.keep"), {});
  scratch.writeAll(input.files);

  LoadAnswerCounts(AnswerCount(session), locations(session));
  checkSavedCountsReadBack(session);

  const QString root = locations(session).UserRoot, folder = locations(session).StudentFolder;
  // The settling of a carried work area, as the start-up's recovery runs it.
  if (settleCarriedCounts(root, folder)) {
    clearAnswerCounts(AnswerCount(session));
    LoadAnswerCounts(AnswerCount(session), locations(session));
    checkSavedCountsReadBack(session);
  }
  return 0;
}
