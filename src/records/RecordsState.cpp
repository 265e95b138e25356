#include "records/RecordsState.h"

#include "ui/Session.h"

namespace mk {

RecordsState& Records() { return session().part<RecordsState>(); }

}  // namespace mk
