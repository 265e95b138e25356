#pragma once
// The work area under UserRoot and how its contents reach a student's folder.
//
// While the program runs, everything the student writes goes into the work
// area: "KVOTemp/DK15_<page>.dat" (page data work copies, with their changed
// marks in "KVOTemp/changed.lst") and "kaitou/*.dat" (answer records and the
// work copy of the answer counts). The exit carries it into the student's
// folder and empties it. A run that ends any other way leaves it full, so
// every run also leaves a marker, "KvoWork.lst" in UserRoot, naming the student
// whose data the work area holds; a clean exit removes the marker with the
// data. The next start carries such a leftover into its owner's folder before
// anything of the new run touches the work area, or, when that folder cannot be
// reached now or the owner is unknown, keeps it aside ("KvoKeep", see
// KeptAnswers.h) and carries it at the owner's next start. No "*.dat" pattern
// of the work area matches the marker, the list or the kept folders.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "records/KeptAnswers.h"
#include "ui/Files.h"

namespace mk {

struct Locations;

// Whose data a work area holds.
struct WorkAreaOwner {
  QString StudentNumber;  // exactly as typed
  bool OnFloppy = false;  // the student's folder was a data floppy
  bool operator==(const WorkAreaOwner&) const = default;
};

QString workMarkerPath(const QString& userRoot);  // userRoot + "/KvoWork.lst"
[[nodiscard]] bool writeWorkMarker(const QString& userRoot, const WorkAreaOwner& owner);
// nullopt when there is no marker or it cannot be read.
std::optional<WorkAreaOwner> readWorkMarker(const QString& userRoot);
bool removeWorkMarker(const QString& userRoot);

// Makes the work area's folders ("kaitou", "KVOTemp") and its marker again
// when they went missing while the program ran. False when the folders still
// cannot be made.
[[nodiscard]] bool ensureWorkArea(const Locations& places);

// The files of a work area (root is UserRoot or a kept folder), full paths, in
// name order.
struct WorkAreaFiles {
  QStringList changedPageData;  // "KVOTemp/*.dat" carrying the changed mark
  QStringList pageData;         // every "KVOTemp/*.dat"
  QStringList answers;          // every "kaitou/*.dat"
  bool changedList = false;     // "KVOTemp/changed.lst" exists
  // True when there is something a student wrote: a changed page data copy or
  // an answer file.
  bool holdsData() const { return !changedPageData.isEmpty() || !answers.isEmpty(); }
  bool isEmpty() const { return pageData.isEmpty() && answers.isEmpty() && !changedList; }
};
WorkAreaFiles listWorkArea(const QString& root);

// Copies `source` over `target` (atomically: a new file renamed over the old),
// keeping its modification time.
[[nodiscard]] bool copyDataFile(const QString& source, const QString& target,
                                Sync sync = Sync::Now);

// Copies a work area into a student folder by the exit's rules: every changed
// page data copy into "data/", then every answer file into "kaitou/", each under
// its own name. A record never replaces one of the same name in the folder:
// one that holds the same bytes is there already (a carry cut short), any
// other stays in the work area and counts as failed, for the next start to
// number past the folder's records. After every file (copied or not) `afterFile` gets the number of
// files counted as copied so far; a failed copy still counts, as the exit's
// progress does. The copies reach the disk together at the end, with one sync
// of the student's folder (the work area keeps every source until then).
// Returns the number of copies that failed, counting a failed sync as one.
//
// With Carry::Move the answer records are renamed into the folder instead
// where the two share a file system (else copied as above): the exit carries
// thousands of records, and a copy now with a deletion later cost it many
// times a rename. The records were synced when they were written; the one
// sync at the end makes their new names last. A moved record is no longer in
// the work area, so the folder's count file must already count it: the
// caller writes the counts first, and the work area's count file is left
// where it is. A run killed half-way leaves the rest of the records in the
// work area for the next start, marked as before.
enum class Carry { Copy, Move };
int carryWorkArea(const QString& root, const QString& studentFolder,
                  const std::function<void(int copied)>& afterFile = {}, Carry how = Carry::Copy);

// Deletes the "*.dat" files of "KVOTemp" and "kaitou", then the changed list and
// the marker. False when something could not be deleted.
bool emptyWorkArea(const QString& root);

// The answer counts a carried work area leaves in the student folder: those of
// its own count file when it has one; otherwise the folder's counts, each raised
// over the records the work area holds with the next numbers (a run that ended
// between writing a record and counting it). Writes the folder's count file
// when the work area had no count file of its own. False when that write failed.
bool settleCarriedCounts(const QString& root, const QString& studentFolder);

enum class RecoveryResult {
  Clean,               // nothing was left; the marker of this run is written
  Carried,             // a leftover went into its owner's folder
  KeptAside,           // a leftover was kept aside for a student not reachable now
  KeptAsideUnclaimed,  // a leftover whose marker names no student was kept aside
  Failed,              // the work area could not be cleared: the run must not use it
};

// The start-up's settling of the work area, once UserRoot, StudentNumber,
// StudentFolder and DataMediumMark are known and before the answer counts are
// read: carries what was kept for this student (mergeKeptWorkArea), carries
// or keeps aside what an unfinished run left (records of a box whose numbers
// are taken in the folder go after its records there), then writes the
// marker of this run.
RecoveryResult recoverWorkArea(const Locations& places);

// What runs in the program folder left there while the documents folder
// could not be written, brought back at a start whose UserRoot is no longer
// the program folder.
struct ProgramFolderReturn {
  bool broughtBack = false;  // something came back
  bool complete = true;      // nothing of this user's answers stayed behind
  bool unclaimed = false;    // a work area whose student is unknown was kept aside
};
// Carries every student folder "d<number>" there (its "kaitou" and saved
// page data) into the same student's folder under UserRoot by the rule of
// kept answers (records numbered past those there, counts only raised: the
// student may have answered in both places), moves the kept folders there
// into UserRoot's KvoKeep, and keeps a work area left there aside for its
// student under UserRoot's KvoKeep. Only folders of this user are taken, and
// only what reached UserRoot is removed from the program folder.
ProgramFolderReturn bringBackFromProgramFolder(const QString& programFolder,
                                               const Locations& places, const QDateTime& now);

// Removes the temporary files that runs killed while writing left in the work
// area (its root, "kaitou" and "KVOTemp") and in the student's folder, those
// last changed before `runStarted`; nothing elsewhere under UserRoot (other
// students' folders, the kept answers) is looked at. Returns how many went.
int removeStaleWorkTemporaries(const Locations& places, const QDateTime& runStarted);

}  // namespace mk
