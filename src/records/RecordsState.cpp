#include "records/RecordsState.h"

#include "ui/Session.h"

namespace mk {

RecordsState& Records(Session& s) { return s.part<RecordsState>(); }

}  // namespace mk
