#include "records/AnswerCarry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include "records/PageDataFile.h"
#include "records/RecordPaths.h"
#include "records/WorkArea.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"

namespace mk {

namespace {

constexpr int CountPages = PageCount;

// One slot per box of every page: records of different pages never share a
// number sequence.
constexpr int Slots = PageCount * BoxCount;
constexpr int slotOf(int page, int box) { return (page - 1) * BoxCount + box; }
constexpr int pageOfSlot(int slot) { return slot / BoxCount + 1; }
constexpr int boxOfSlot(int slot) { return slot % BoxCount; }

using CountCells = std::map<std::pair<int, int>, int>;

bool isRegularFile(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The regular "*.dat" files of a folder, in name order: a link or a pipe is
// nothing the program wrote.
QStringList regularDatFiles(const QString& folder) {
  QStringList paths;
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral("*.dat")},
                                           QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
    const QString path = dir.filePath(name);
    if (isRegularFile(path)) paths << path;
  }
  return paths;
}

// The student's answers folder, listed once: every name in lower case and
// the highest record of each box.
struct FolderRecords {
  explicit FolderRecords(const QString& folder) {
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot)) {
      lowerNames.insert(name.toLower());
      if (const std::optional<RecordName> r = parseRecordFileName(name)) {
        int& h = highest[slotOf(r->page, r->box)];
        h = std::max(h, r->n);
      }
    }
  }
  bool taken(const QString& name) const { return lowerNames.contains(name.toLower()); }

  QSet<QString> lowerNames;
  std::array<int, Slots> highest{};  // by slotOf(page, box)
};

struct CarriedRecord {
  int n = 0;       // its number at the source
  int target = 0;  // its number in the folder
  QString path;
};

// What becomes of one box's records.
struct BoxPlan {
  std::vector<CarriedRecord> carry;  // in number order
  std::vector<CarriedRecord> alreadyThere;
  int shift = 0;
  bool full = false;  // numbered on, the records would pass the highest number there is
  int highest() const {
    int h = carry.empty() || full ? 0 : carry.back().target;
    for (const CarriedRecord& r : alreadyThere) h = std::max(h, r.n);
    return h;
  }
  // The folder's number of the source's record n; nullopt when the source
  // carries no record n.
  std::optional<int> targetOf(int n) const {
    for (const CarriedRecord& r : carry)
      if (r.n == n && !full) return r.target;
    for (const CarriedRecord& r : alreadyThere)
      if (r.n == n) return r.n;
    return std::nullopt;
  }
};

// Numbers a box's records in the folder: past its highest record there when
// the first of them is not, keeping their order and gaps; two records of one
// number (names differing in case) take two numbers.
void numberBox(BoxPlan& plan, int highestPresent) {
  std::stable_sort(plan.carry.begin(), plan.carry.end(),
                   [](const CarriedRecord& a, const CarriedRecord& b) { return a.n < b.n; });
  if (plan.carry.empty()) return;
  const int first = plan.carry.front().n;
  plan.shift = first <= highestPresent ? highestPresent - first + 1 : 0;
  int last = 0;
  for (CarriedRecord& r : plan.carry) {
    r.target = std::max(r.n + plan.shift, last + 1);
    last = r.target;
  }
  plan.full = last > MaxAnswerCount;
}

enum class Moved { Renamed, Copied, Failed };

// Moves `file` to `target` unless something is there already: a rename on one
// file system, else a copy (reaching the disk with the caller's sync, its
// source removed by the caller after that).
Moved moveWithoutReplacing(const QString& file, const QString& target) {
  const QByteArray from = QFile::encodeName(file), to = QFile::encodeName(target);
  struct stat st {};
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
    return Moved::Renamed;
  int error = errno;
  if (error == EINVAL || error == ENOSYS) {
    // A file system that cannot refuse to replace: the folder is looked at
    // first (nothing else writes it while the program starts).
    if (::lstat(to.constData(), &st) == 0) return Moved::Failed;
    if (::rename(from.constData(), to.constData()) == 0) return Moved::Renamed;
    error = errno;
  }
  if (error != EXDEV || ::lstat(to.constData(), &st) == 0) return Moved::Failed;
  return copyDataFile(file, target, Sync::Later) ? Moved::Copied : Moved::Failed;
}

// The folder's counts as the page would take them: a complete count file's;
// for a damaged or missing one, the highest record of each box, which the
// restore rebuilds them to.
CountCells folderCounts(const AnswerCountFile& file, const FolderRecords& present) {
  if (file.complete) return file.counts;
  CountCells cells = file.counts;
  for (int page = 1; page <= PageCount; ++page)
    for (int b = 0; b <= PageLastBox; ++b) cells[{page, b}] = present.highest[slotOf(page, b)];
  return cells;
}

CountCells carriedCounts(const std::array<BoxPlan, Slots>& plans, const CountCells& before,
                         const AnswerCountFile& carried, CarriedCounts how) {
  CountCells after = how == CarriedCounts::Continue && carried.complete ? carried.counts : before;
  for (int slot = 0; slot < Slots; ++slot) {
    if (boxOfSlot(slot) > PageLastBox) continue;
    const BoxPlan& plan = plans[slot];
    const std::pair<int, int> cell{pageOfSlot(slot), boxOfSlot(slot)};
    const int folderCount = before.count(cell) ? before.at(cell) : 0;
    int& count = after[cell];
    if (!carried.complete) {
      // Records without a count of their own (a run that ended between a
      // record and its count): the newest carried one is shown.
      count = std::max(folderCount, plan.highest());
      continue;
    }
    const int named = carried.counts.count(cell) ? carried.counts.at(cell) : 0;
    const std::optional<int> target = plan.targetOf(named);
    if (how == CarriedCounts::Continue)
      count =
          plan.shift > 0 ? std::max(folderCount, target.value_or(named)) : target.value_or(named);
    else
      count = target ? std::max(folderCount, *target) : folderCount;
  }
  return after;
}

// Carries one page data copy; false when it should have reached the folder
// and did not. `waiting` counts the files that wait for the sync.
bool carryPageData(const QString& file, const QString& studentFolder, CarriedCounts how,
                   int& waiting) {
  const QString target =
      resolvePath(studentFolder, QStringLiteral("data\\") + QFileInfo(file).fileName());
  const PageDataRead incoming = readPageDataFile(file);
  const PageDataRead saved = readPageDataFile(target);
  // A damaged copy never replaces one that reads completely: the flags it
  // lost are rebuilt from the records at the next restore.
  if (!incoming.complete() && saved.complete()) return true;
  if (how == CarriedCounts::Merge && incoming.complete() && saved.complete()) {
    std::array<PageDataRecord, BoxCount> joined{};
    bool changed = false;
    for (std::size_t b = 0; b < saved.records.size() && b < joined.size(); ++b) {
      joined[b] = saved.records[b];
      if (b >= incoming.records.size()) continue;
      const PageDataRecord& other = incoming.records[b];
      changed = changed || (other.Correct && !joined[b].Correct) ||
                (other.Answered && !joined[b].Answered);
      joined[b].Correct = joined[b].Correct || other.Correct;
      joined[b].Answered = joined[b].Answered || other.Answered;
    }
    return !changed ||
           writePageDataFile(target, joined, static_cast<int>(saved.records.size()) - 1);
  }
  if (target.isEmpty() || !copyDataFile(file, target, Sync::Later)) return false;
  ++waiting;
  return true;
}

}  // namespace

bool sameStoredBytes(const QString& a, const QString& b) {
  const BytesRead first = readFileBytes(a), second = readFileBytes(b);
  return first.bytes && second.bytes && *first.bytes == *second.bytes;
}

bool isOwnFolder(const QString& path) {
  struct stat st {};
  return isUsableFolder(path) && ::lstat(QFile::encodeName(path).constData(), &st) == 0 &&
         S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

bool writeCountFile(const QString& path, std::map<std::pair<int, int>, int> counts) {
  QStringList lines;
  for (int page = 1; page <= CountPages; ++page)
    for (int box = 0; box <= (page <= PageCount ? PageLastBox : 0); ++box)
      lines << answerCountLine(page, box, counts[{page, box}]);
  return writeTextLines(path, lines);
}

bool moveAnswersInto(const AnswerSource& source, const QString& studentFolder, CarriedCounts how) {
  if (!isUsableFolder(studentFolder) || !isUsableFolder(source.answers)) return false;
  const QString answers = resolvePath(studentFolder, AnswersFolder);
  if (!QFileInfo(answers).isDir()) return false;
  const FolderRecords present(answers);

  std::array<BoxPlan, Slots> plans;
  QStringList others;
  QString sourceCount;
  for (const QString& file : regularDatFiles(source.answers)) {
    const QString name = QFileInfo(file).fileName();
    if (name.compare(AnswerCountFileName, Qt::CaseInsensitive) == 0) {
      sourceCount = file;
      continue;
    }
    const std::optional<RecordName> r = parseRecordFileName(name);
    if (!r) {
      others << file;
      continue;
    }
    BoxPlan& plan = plans[slotOf(r->page, r->box)];
    const bool carriedBefore = how == CarriedCounts::Continue && present.taken(name) &&
                               sameStoredBytes(file, resolvePath(answers, name));
    (carriedBefore ? plan.alreadyThere : plan.carry).push_back({r->n, r->n, file});
  }
  bool anyRecord = false;
  for (int slot = 0; slot < Slots; ++slot) {
    numberBox(plans[slot], present.highest[slot]);
    anyRecord = anyRecord || !plans[slot].carry.empty() || !plans[slot].alreadyThere.empty();
  }

  // The counts first: once the folder's count file names the carried
  // records, they can move one by one. Counts that cannot be written leave
  // every record where it is.
  if (anyRecord || !sourceCount.isEmpty()) {
    const QString countPath =
        resolvePath(studentFolder, AnswersFolder + QStringLiteral("\\") + AnswerCountFileName);
    const AnswerCountFile folderFile = readAnswerCountFile(countPath);
    const CountCells before = folderCounts(folderFile, present);
    const AnswerCountFile carried =
        sourceCount.isEmpty() ? AnswerCountFile{} : readAnswerCountFile(sourceCount);
    const CountCells after = carriedCounts(plans, before, carried, how);
    if ((after != before || !folderFile.complete) && !writeCountFile(countPath, after))
      return false;
  }

  bool ok = true;
  int waiting = 0;
  for (const QString& file : source.pageData)
    if (isRegularFile(file)) ok = carryPageData(file, studentFolder, how, waiting) && ok;

  QStringList copied;
  for (int slot = 0; slot < Slots; ++slot) {
    if (plans[slot].full) {
      ok = false;  // the box waits whole where it is
      continue;
    }
    for (const CarriedRecord& r : plans[slot].carry) {
      const Moved moved = moveWithoutReplacing(
          r.path,
          answers + QLatin1Char('/') + recordFileName(pageOfSlot(slot), boxOfSlot(slot), r.target));
      if (moved == Moved::Failed) {
        // The box's later records wait with it, so that the next carry
        // numbers them after it again.
        ok = false;
        break;
      }
      ++waiting;
      if (moved == Moved::Copied) copied << r.path;
    }
  }
  // Files that are no records go under their own names when these are free.
  for (const QString& file : others) {
    const QString name = QFileInfo(file).fileName();
    if (present.taken(name)) continue;
    const Moved moved = moveWithoutReplacing(file, answers + QLatin1Char('/') + name);
    if (moved != Moved::Failed) ++waiting;
    if (moved == Moved::Copied) copied << file;
  }

  // The copies reach the disk before their sources go.
  if (waiting > 0 && !syncFileSystem(studentFolder)) return false;
  for (const QString& file : copied) QFile::remove(file);
  for (const BoxPlan& plan : plans)
    for (const CarriedRecord& r : plan.alreadyThere) QFile::remove(r.path);
  return ok;
}

}  // namespace mk
