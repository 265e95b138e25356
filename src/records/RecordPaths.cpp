/*
 * Builds the names and paths of answer records, page data copies, answer key files and the changed
 * list, and picks which existing file to use. Records are looked for under UserRoot first and then
 * in the student folder; content data in the program folder first and then under ContentRoot. For
 * numbering, both answer folders are listed once into HighestRecord. nextRecordNumber then hands
 * out numbers past the highest, and noteRecordWritten raises that highest after each write.
 */
#include "records/RecordPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "records/RecordsState.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"
#include "ui/Platform.h"

namespace mk {

namespace {

bool isFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// Gives the path only when base is a usable folder and the file exists there. Otherwise it gives
// an empty string, which callers take as not found.
QString existingFile(const QString& base, const QString& relative) {
  if (!isUsableFolder(base)) return QString();
  const QString path = resolvePath(base, relative);
  return isFile(path) ? path : QString();
}

}  // namespace

QString recordNamePrefix(int page) { return QStringLiteral("Yk15_%1_").arg(page); }

// Page 3, box 12, record 4 gives "Yk15_3_12_4.dat".
QString recordFileName(int page, int box, int n) {
  return recordNamePrefix(page) + QStringLiteral("%1_%2.dat").arg(box).arg(n);
}

QString recordPath(const QString& root, int page, int box, int n) {
  return resolvePath(root, AnswersFolder + QStringLiteral("\\") + recordFileName(page, box, n));
}

QString findRecord(const Locations& places, int page, int box, int n) {
  if (n < 1) return QString();
  // Spelled as submission writes it, so the usual file is found by its own
  // name; only another spelling makes the folder be listed.
  const QString name = AnswersFolder + QStringLiteral("\\") + recordFileName(page, box, n);
  QString path = existingFile(places.UserRoot, name);
  if (path.isEmpty()) path = existingFile(places.StudentFolder, name);
  return path;
}

std::optional<RecordName> parseRecordFileName(const QString& name) {
  // Case is ignored, so "YK15_3_12_4.DAT" matches. The page has one digit, the box up to two and
  // the record up to five.
  static const QRegularExpression recordName(
      QStringLiteral("^yk15_(\\d)_(\\d{1,2})_(\\d{1,5})\\.dat$"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = recordName.match(name);
  if (!m.hasMatch()) return std::nullopt;
  const int page = m.captured(1).toInt(), box = m.captured(2).toInt(), n = m.captured(3).toInt();
  // A matching name is still rejected when its page is not a worksheet page, its box is BoxCount
  // or more, or its number is 0 or above MaxAnswerCount.
  if (!isWorksheetPage(page) || box >= BoxCount || n < 1 || n > MaxAnswerCount) return std::nullopt;
  return RecordName{page, box, n};
}

std::array<int, BoxCount> highestRecordsIn(const QString& root, int page) {
  std::array<int, BoxCount> highest{};
  if (!isUsableFolder(root)) return highest;
  const QString folder = resolvePath(root, AnswersFolder);
  // Hidden files are listed too, and names of other pages or other forms are skipped. Each box
  // keeps the largest number seen, or 0 when none.
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
    if (const std::optional<RecordName> r = parseRecordFileName(name); r && r->page == page)
      highest[r->box] = std::max(highest[r->box], r->n);
  return highest;
}

std::array<int, BoxCount> highestRecordNumbers(const Locations& places, int page) {
  std::array<int, BoxCount> highest = highestRecordsIn(places.UserRoot, page);
  const std::array<int, BoxCount> saved = highestRecordsIn(places.StudentFolder, page);
  for (int b = 0; b < BoxCount; ++b) highest[b] = std::max(highest[b], saved[b]);
  return highest;
}

int nextRecordNumber(RecordsState& records, const Locations& places, int page, int box, int count) {
  if (box < 0 || box >= BoxCount) return 0;
  std::optional<std::array<int, BoxCount>>& highest = records.HighestRecord;
  // One listing of both folders per run, instead of one per submission: a
  // student's folder may hold thousands of records.
  if (!highest) highest = highestRecordNumbers(places, page);
  // The number starts one past the larger of count and the highest listed: count 3 with highest 5
  // gives 6, and a negative count with no records gives 1.
  int n = std::max({count, (*highest)[box], 0}) + 1;
  // Written under our own spelling since the listing: checked by its name.
  while (n <= MaxAnswerCount && QFileInfo::exists(recordPath(places.UserRoot, page, box, n))) ++n;
  return n <= MaxAnswerCount ? n : 0;
}

void noteRecordWritten(RecordsState& records, int box, int n) {
  std::optional<std::array<int, BoxCount>>& highest = records.HighestRecord;
  // Before the first listing this does nothing; the next nextRecordNumber call lists the folders
  // and finds the new file there.
  if (highest && box >= 0 && box < BoxCount) (*highest)[box] = std::max((*highest)[box], n);
}

QString pageDataFileName(int page) { return QStringLiteral("DK15_%1.dat").arg(page); }

QString workCopyPath(const QString& userRoot, int page) {
  return resolvePath(userRoot, WorkCopiesFolder + QStringLiteral("\\") + pageDataFileName(page));
}

QString savedCopyPath(const QString& studentFolder, int page) {
  return resolvePath(studentFolder, QStringLiteral("data\\") + pageDataFileName(page));
}

QString keyFileName(int page, int box, int a, int alternativeCount) {
  const QString stem = QStringLiteral("DA15_%1_%2").arg(page).arg(box + 1);
  // The box number in the name is one-based. With one alternative there is no suffix: page 2, box
  // 0 gives "DA15_2_1.dat". With several, alternative 2 gives "DA15_2_1_2.dat".
  if (alternativeCount == 1) return stem + QStringLiteral(".dat");
  return stem + QStringLiteral("_%1.dat").arg(a);
}

QString findContentDataFile(const Locations& places, const QString& fileName) {
  const QString relative = QStringLiteral("data\\") + fileName;
  QString path = existingFile(Platform::instance().programFolder(), relative);
  if (path.isEmpty()) path = existingFile(places.ContentRoot, relative);
  return path;
}

QString changedListPath(const QString& userRoot) {
  return resolvePath(userRoot, WorkCopiesFolder + QStringLiteral("\\changed.lst"));
}

QStringList changedWorkCopies(const QString& userRoot) {
  if (!isUsableFolder(userRoot)) return {};
  const QString path = changedListPath(userRoot);
  if (!isFile(path)) return {};
  QStringList names;
  // An unreadable list counts as empty. Blank lines are dropped, and names repeated in other case
  // are dropped too, keeping the first spelling.
  for (const QString& line : readTextLines(path).value_or(QStringList())) {
    const QString name = line.trimmed();
    if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive)) names.append(name);
  }
  return names;
}

bool isWorkCopyChanged(const QString& userRoot, const QString& fileName) {
  return changedWorkCopies(userRoot).contains(fileName, Qt::CaseInsensitive);
}

bool markWorkCopyChanged(const QString& userRoot, const QString& fileName, bool changed) {
  if (!isUsableFolder(userRoot)) return false;
  QStringList names = changedWorkCopies(userRoot);
  const bool listed = names.contains(fileName, Qt::CaseInsensitive);
  // When the list already says what is asked, nothing is written.
  if (listed == changed) return true;
  if (changed)
    names.append(fileName);
  else
    names.removeIf([&](const QString& n) { return n.compare(fileName, Qt::CaseInsensitive) == 0; });
  EnsureFolder(resolvePath(userRoot, WorkCopiesFolder));
  return writeTextLines(changedListPath(userRoot), names);
}

bool clearChangedMarks(const QString& userRoot) {
  if (!isUsableFolder(userRoot)) return false;
  const QString path = changedListPath(userRoot);
  // A missing list already counts as cleared.
  return !QFileInfo::exists(path) || QFile::remove(path);
}

}  // namespace mk
