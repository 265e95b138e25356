#pragma once
// Carrying a student's answers into the student's folder from somewhere else
// without ever replacing a record.
//
// A record's name gives its box and its number ("Yk15_1_<box>_<n>.dat"), and
// the page shows the record its count names. Answers that come late — kept
// aside for a student, handed back by a teacher, left in the program folder —
// may meet records of the same names that the student wrote meanwhile. None
// of those is replaced: when a carried record's number is not past every
// record of its box in the folder, all the carried records of that box are
// numbered on from the highest one there, keeping their order and their
// gaps ("no record is ever replaced; the next record is numbered past every
// record present"), and the counts are set so that the page shows them.
//
// The records are moved, one by one, so that a carry cut short and started
// again never carries a record twice: each record is either still at the
// source or already in the folder. The folder's count file is written before
// any record moves.

#include <QString>
#include <QStringList>
#include <map>
#include <utility>

namespace mk {

// Where the answers to carry lie.
struct AnswerSource {
  QString answers;       // the folder of the records and their count file ("kaitou")
  QStringList pageData;  // page data copies to carry into the folder's "data", full paths
};

// How the carried counts and page data meet the folder's.
enum class CarriedCounts {
  // The source is the run that followed the folder's state (a work area its
  // run left): its complete count file and its page data stand as the
  // folder's, a reset of that run included. A record whose name is taken by
  // one of the same bytes is that record, carried before by a carry cut
  // short, and is not carried again.
  Continue,
  // The folder may have moved on since the source was left (kept answers,
  // answers from the program folder): a count only rises, to the carried
  // record the source's count names; page data flags are joined (a box right
  // or answered in either stays so).
  Merge,
};

// Moves the records (and any other "*.dat" file of the source's answers
// folder whose name is free) into `studentFolder` + "/kaitou", carries the
// page data into its "data" and settles its count file. Only regular files
// are carried; the source's count file and page data copies stay where they
// are for the caller to remove. False when something could not be carried:
// what did not move is still at the source, and a later carry takes it on.
[[nodiscard]] bool moveAnswersInto(const AnswerSource& source, const QString& studentFolder,
                                   CarriedCounts how);

// Writes a count file of page 1's boxes 0..23 and the first box of pages 2
// and 3, from (page, box) -> count cells (missing cells count 0).
[[nodiscard]] bool writeCountFile(const QString& path, std::map<std::pair<int, int>, int> counts);

// Whether two files hold the same bytes (both read as stored files).
bool sameStoredBytes(const QString& a, const QString& b);

// A folder (not a link to one) that belongs to the user running the program.
bool isOwnFolder(const QString& path);

}  // namespace mk
