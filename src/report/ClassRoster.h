#pragma once
// The teacher's roster laid over a class read from its folders: each student
// gets the name beside their number, and everyone on the roster without a
// folder becomes a row of their own, 未着手 (not started), so that nobody who
// never began is missed. Students without a roster line keep their number.

#include "records/Roster.h"
#include "report/ClassReader.h"

namespace mk::report {

inline const QString NotStartedNote = QStringLiteral("未着手");

// Sets the names, adds the students not started (in number order with the
// rest) and adds the roster's own notes to the class's, marked as the
// roster's. A roster that is not readable changes nothing but the notes.
void applyRoster(ClassReport& report, const Roster& roster);

}  // namespace mk::report
