#pragma once
// Answers kept aside in the work area's "KvoKeep" folder until they can reach
// their student's folder.
//
// A work area whose answers cannot go to their student at a start is moved
// whole into a kept folder of its own, "KvoKeep/<owner>/<kept folder>": the
// owner is "d" + the student number, as the student's own folder is named, or
// "unknown" when no student could be read. A kept folder is named by the time
// it was kept and a serial that is never given twice under one KvoKeep
// ("20261213-101530-7"), and it holds the work area's "KVOTemp" and "kaitou",
// its marker, and a note for the teacher saying when and why it was kept.
//
// At each start of a student, that student's kept folders are carried into
// the student's folder, oldest first, and removed. A teacher hands answers
// whose owner was unknown back to their student by moving the kept folder
// into "KvoKeep/d<number>" (making that folder when it is missing).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace mk {

// Why a work area was kept aside; the note beside it says it in words.
enum class KeepReason {
  OwnerUnknown,         // the marker naming its student could not be read
  FolderUnreachable,    // the student's folder could not be reached or written
  EarlierKeptWaiting,   // older answers of the student were kept and still wait
  LeftInProgramFolder,  // left in the program folder while Documents could not be written
};

// The note in every kept folder (UTF-8 text).
inline const QString KeptNoteName = QStringLiteral("残した理由.txt");

// Where the leftovers kept for a student lie, and where a teacher puts kept
// answers to hand them to that student: UserRoot + "/KvoKeep/d<number>".
QString keptFolder(const QString& userRoot, const QString& studentNumber);
// Where answers whose student is unknown are kept: UserRoot + "/KvoKeep/unknown".
QString unclaimedKeptFolder(const QString& userRoot);

// The kept work areas of a student, oldest first (those an earlier version
// of the program kept under another name included).
QStringList keptWorkAreas(const QString& userRoot, const QString& studentNumber);
// The kept folders directly below a KvoKeep owner folder, oldest first.
QStringList keptSlotsIn(const QString& ownerFolder);

// Moves the work area `root` — its page data copies with their changed list,
// its answer files and its marker — into a new kept folder under
// `keepRoot` + "/KvoKeep" for `owner` (nullopt: unknown), with its note,
// dated `when`. The kept folder's path, or "" when it could not be made;
// `complete` tells whether every file moved.
struct KeptAside {
  QString folder;
  bool complete = false;
};
KeptAside keepWorkAreaAside(const QString& root, const QString& keepRoot,
                            const std::optional<QString>& owner, KeepReason reason,
                            const QDateTime& when);

// Carries a kept work area into a student's folder (records numbered past
// those there, counts only raised) and removes it. False when it could not
// all be carried: what is left stays kept.
bool mergeKeptWorkArea(const QString& kept, const QString& studentFolder);

// Moves the kept folders of `fromRoot`'s KvoKeep, with their owners, into
// `toRoot`'s under new names. Only folders of this user are taken. False
// when something stayed behind.
bool moveKeptFolders(const QString& fromRoot, const QString& toRoot, const QDateTime& when);

}  // namespace mk
