#pragma once
// The two tables that outlive a run: the answer counts of every answer box
// (kept in "kaitou/YKNo_15.dat") and the explanation map (content,
// "data/KvoData1.dat" beside the program).

#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <utility>

#include "ui/Files.h"

namespace mk {

struct Locations;

constexpr int AnswerCountBoxes = 31;  // boxes 0..30
constexpr int AnswerCountPages = 7;   // pages 0..6
constexpr int ExplanationMapSize = 3001;

// AnswerCount(session)[box][page]: answers written so far for that box.
using AnswerCountTable = std::array<std::array<std::int16_t, AnswerCountPages>, AnswerCountBoxes>;

class Session;

// The answer counts of a session.
AnswerCountTable& AnswerCount(Session& session);

struct ExplanationEntry {
  QString Key;       // the name an explanation is requested by, with ".rtf"
  QString FileName;  // the document's file name in the explanation folders
};
using ExplanationTable = std::array<ExplanationEntry, ExplanationMapSize>;

// The explanation map of a session.
ExplanationTable& ExplanationMap(Session& session);

// Sets every count to 0.
void clearAnswerCounts(AnswerCountTable& counts);

constexpr int MaxAnswerCount = 32767;  // counts are 16-bit

// A count file as read: the (page, box) → count cells of its leading whole
// triples. Complete when every value was a whole number in range (page 0..6,
// box 0..30, count 0..32767) in whole triples and there was at least one:
// an empty, cut or garbled file is damaged.
struct AnswerCountFile {
  bool exists = false;
  bool complete = false;
  FileTrouble trouble = FileTrouble::None;  // why it was not read, when it was not
  std::map<std::pair<int, int>, int> counts;
};
AnswerCountFile readAnswerCountFile(const QString& path);

enum class CountFileState { Missing, Complete, Damaged };

// Reads StudentFolder + "/kaitou/YKNo_15.dat" when it exists: every (page, box,
// count) triple read sets that cell; other cells keep their values. A damaged
// file gives its cells up to the damage; the caller rebuilds the counts from
// the records present.
CountFileState LoadAnswerCounts(AnswerCountTable& counts, const Locations& places);

// Whether a box's answer count gives way to the highest record number present,
// the one rule by which the start-up and the class report settle the counts:
// a damaged count file, a missing one, or a count naming a record that is not
// there. A count of 0 beside records stays: the page was started over (初期化).
bool countGivesWay(CountFileState file, int counted, bool countedRecordPresent);

// Writes target + "/kaitou/YKNo_15.dat" (target is UserRoot or StudentFolder):
// 26 lines " page  box  count " with CR LF for page 1 boxes 0..23, page 2 box 0
// and page 3 box 0. For UserRoot the "kaitou" folder is created when missing;
// elsewhere nothing is written without it. False when nothing was written.
[[nodiscard]] bool SaveAnswerCounts(const AnswerCountTable& counts, const Locations& places,
                                    const QString& target);

// The text of one line of the answer count file (without CR LF).
QString answerCountLine(int page, int box, int count);

// Reads the map from the program folder; false when the file is missing (the
// map then stays empty). At most 3001 pairs are read. LoadExplanationMap
// (startup/Startup.h) also tells the user.
[[nodiscard]] bool readExplanationMap(ExplanationTable& map);

// FileName of the first entry whose Key equals `key` (case-sensitive); "" when
// none comes before the first empty Key.
QString LookupExplanationFile(const ExplanationTable& map, const QString& key);

// Key of the first entry whose FileName equals `fileName`; "" when none comes
// before the first empty FileName.
QString LookupExplanationKey(const ExplanationTable& map, const QString& fileName);

}  // namespace mk
