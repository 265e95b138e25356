#pragma once
// Where the answer records, the page data and the answer keys lie, and the
// changed marks of the page data work copies.
//
// Work area (UserRoot): "kaitou/Yk15_1_<box>_<n>.dat" answer records,
// "KVOTemp/DK15_1.dat" the page data work copy. Student folder: "kaitou/" the
// saved records, "data/DK15_1.dat" the saved copy. Content (program folder,
// then ContentRoot): "data/DK15_1.dat" and "data/DA15_1_<box+1>[_<a>].dat".
// Names are matched without regard to letter case.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "answer/AnswerModel.h"

namespace mk {

struct Locations;
struct RecordsState;

// The worksheet pages 1..PageCount: every file of a page carries its number.
inline constexpr int PageCount = 3;
inline constexpr bool isWorksheetPage(int page) { return page >= 1 && page <= PageCount; }

// The record of answer n of box `box` of page `page` under `root` (UserRoot or
// StudentFolder).
QString recordPath(const QString& root, int page, int box, int n);
// The name of answer n of box `box` of a page ("Yk15_<page>_<box>_<n>.dat"),
// and the part that all of the page's record names begin with.
QString recordFileName(int page, int box, int n);
QString recordNamePrefix(int page);
// The page, box and number a record's file name gives, in any letter case
// ("yk15_2_3_12.dat" -> page 2, box 3, answer 12); nullopt for any other name,
// and for a page, box or number the program never writes.
struct RecordName {
  int page = 1;
  int box = 0;
  int n = 0;
};
std::optional<RecordName> parseRecordFileName(const QString& name);
// The latest place holding that record: the work area first, then the student
// folder; "" when neither holds it (always so for n < 1).
QString findRecord(const Locations& places, int page, int box, int n);

// The highest answer number n of each box's records of `page` present in the
// work area and the student folder (0 when a box has none).
std::array<int, BoxCount> highestRecordNumbers(const Locations& places, int page);
// The number of the next record of `box` of `page` after `count`: past every
// record present in either place, so a record file is never replaced. 0 when
// no number is left. The places are listed once per page prepared (at the
// first call).
int nextRecordNumber(RecordsState& records, const Locations& places, int page, int box, int count);
// Record n of `box` of the page prepared was written: later numbers go past it.
void noteRecordWritten(RecordsState& records, int box, int n);

QString pageDataFileName(int page);                             // "DK15_<page>.dat"
QString workCopyPath(const QString& userRoot, int page);        // + "/KVOTemp/DK15_<page>.dat"
QString savedCopyPath(const QString& studentFolder, int page);  // + "/data/DK15_<page>.dat"

// The key file name of alternative a of a box with `alternativeCount`
// alternatives: "DA15_<page>_<box+1>.dat" for a single one, else "..._<a>.dat".
QString keyFileName(int page, int box, int a, int alternativeCount);

// A content data file ("DK15_1.dat", "DA15_...") under the program folder's
// "data", else under ContentRoot's "data"; "" when neither holds it.
QString findContentDataFile(const Locations& places, const QString& fileName);

// The page data work copies written during this run carry a changed mark; the
// file system has no archive attribute, so the marks are a list kept beside the
// work copies, "KVOTemp/changed.lst" (no "*.dat" pattern matches it). The list
// survives a crash, so a later start can still tell which copies changed.
QString changedListPath(const QString& userRoot);
// The names (as "DK15_1.dat") of the work copies marked changed under `userRoot`.
QStringList changedWorkCopies(const QString& userRoot);
bool isWorkCopyChanged(const QString& userRoot, const QString& fileName);
// Sets or clears the changed mark of one work copy. False when the list could
// not be written.
[[nodiscard]] bool markWorkCopyChanged(const QString& userRoot, const QString& fileName,
                                       bool changed);
// Removes the list (after the work area has been emptied).
bool clearChangedMarks(const QString& userRoot);

}  // namespace mk
