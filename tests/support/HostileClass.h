#pragma once
// A class folder as forty 12-year-olds with write access can leave it: what
// the class report must read through without hanging, without taking memory
// beyond its bound, without following a link out and without passing a
// formula on to a spreadsheet. Used by the report's tests and by the
// benchmark that measures its time and memory on it.

#include <QString>
#include <QStringList>
#include <vector>

namespace mk::test {

// One thing left in the class folder, and what the report's notes must say
// of it: `where` (a student number, or a part of the path for what is no
// student) and `cause`, both found in one line of the notes.
struct HostileItem {
  QString what;  // for a failing test's message
  QString where;
  QString cause;
};

struct HostileClass {
  std::vector<HostileItem> items;  // each must be noted
  // Student numbers that stand for a student of the class and must be read.
  QStringList students;
  // Numbers that must never appear among the students: folders reached only
  // through a link.
  QStringList outsiders;
  bool unreadableMade = false;  // permissions could refuse (not running as root)
};

struct HostileOptions {
  int absurdStudents = 40;  // students whose count file claims 32767 answers per box
  bool hugeFiles = true;    // a sparse gigabyte and an 8 MB record of real lines
};

// Fills `root` (an empty folder) with the class, and `outside` (a folder
// beside it) with a student folder that a link leads to.
HostileClass makeHostileClass(const QString& root, const QString& outside,
                              const HostileOptions& options = {});

// Removes `folder` and everything below it, permissions given back first and
// names that are not UTF-8 included, links not followed.
void removeHostileClass(const QString& folder);

}  // namespace mk::test
