#include "records/RecordsState.h"

namespace mk {

RecordsState& Records() {
  static RecordsState state = [] {
    RecordsState s;
    s.ProgressStep[0] = 1;  // box 0 is current when the page first shows
    return s;
  }();
  return state;
}

}  // namespace mk
