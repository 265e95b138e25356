#include "records/RecordsState.h"

#include "ui/WorksheetView.h"

namespace mk {

RecordsState& Records() {
  static RecordsState state = [] {
    RecordsState s;
    s.ProgressStep[0] = 1;  // box 0 is current when the page first shows
    return s;
  }();
  return state;
}

void SetMark(int box, bool shown) {
  if (box < 0 || box >= BoxCount) return;
  Records().MarkShown[box] = shown;
  worksheetView().showMark(box, shown);
}

bool AllMarksShown() {
  const int last = std::min<int>(Answers().LastBox, BoxCount - 1);
  for (int b = 0; b <= last; ++b)
    if (!Records().MarkShown[b]) return false;
  return true;
}

}  // namespace mk
