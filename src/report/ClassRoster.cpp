/*
 * Lays a roster over a class that has been read. Each student found gets the roster's name for
 * their number. Each roster entry whose normalized number matches no student is appended as a
 * not-started row. The list is sorted again by number only when such rows were added.
 */
#include "report/ClassRoster.h"

#include <QSet>
#include <algorithm>

namespace mk::report {

void applyRoster(ClassReport& report, const Roster& roster) {
  for (const QString& note : roster.notes) report.notes << QStringLiteral("名簿: ") + note;
  if (!roster.readable) return;
  QSet<QString> present;
  for (StudentResult& s : report.students) {
    s.name = roster.nameOf(s.number);
    // Numbers are compared in normalized form, so numbers that normalize alike count as one
    // student.
    present.insert(normalizedStudentNumber(s.number));
  }
  bool added = false;
  for (const RosterEntry& e : roster.entries) {
    if (present.contains(normalizedStudentNumber(e.number))) continue;
    StudentResult s;
    s.number = e.number;
    s.name = e.name;
    s.notStarted = true;
    s.notes << NotStartedNote;
    report.students.push_back(std::move(s));
    added = true;
  }
  // stable_sort keeps the found order among numbers that numberLess treats as equal.
  if (added)
    std::stable_sort(report.students.begin(), report.students.end(),
                     [](const StudentResult& a, const StudentResult& b) {
                       return numberLess(a.number, b.number);
                     });
}

}  // namespace mk::report
