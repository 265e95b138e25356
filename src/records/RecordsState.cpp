#include "records/RecordsState.h"

#include "ui/Session.h"

namespace mk {

RecordsState& Records(Session& s) { return s.part<RecordsState>(); }
RecordsState& Records() { return Records(session()); }

}  // namespace mk
