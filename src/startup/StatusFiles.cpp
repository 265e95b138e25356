#include "startup/StatusFiles.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "startup/Locations.h"
#include "ui/Files.h"
#include "ui/Platform.h"
#include "ui/Session.h"

namespace mk {

namespace {

const QString CountFile = AnswersFolder + QStringLiteral("\\") + AnswerCountFileName;

// The last answer box of a page: the worksheet page has 24, pages 2 and 3 one.
// Every worksheet page has 24 boxes; the count file has lines for pages 1..3.
int lastBoxOfPage(int page) { return page >= 1 && page <= 3 ? 23 : 0; }

// Numbers as the program writes them: a blank for the sign when not negative,
// and a blank behind.
QString numberField(int value) {
  return (value >= 0 ? QStringLiteral(" ") : QString()) + QString::number(value) +
         QStringLiteral(" ");
}

}  // namespace

AnswerCountTable& AnswerCount(Session& s) { return s.part<AnswerCountTable>(); }
ExplanationTable& ExplanationMap(Session& s) { return s.part<ExplanationTable>(); }

void clearAnswerCounts(AnswerCountTable& counts) {
  for (auto& box : counts) box.fill(0);
}

AnswerCountFile readAnswerCountFile(const QString& path) {
  AnswerCountFile out;
  if (path.isEmpty()) return out;
  const TextRead read = readText(path);
  out.trouble = read.trouble;
  // Anything standing at the count file's name, even what cannot be read as
  // one, is a damaged count file: the counts are rebuilt from the records.
  out.exists = read.trouble != FileTrouble::Missing;
  const std::optional<QStringList>& lines = read.lines;
  if (!lines) return out;
  static const QRegularExpression separators(QStringLiteral("[ ,\t]+"));
  const QStringList numbers = lines->join(QLatin1Char(' ')).split(separators, Qt::SkipEmptyParts);
  // A file the program wrote holds whole triples of numbers in range; a count
  // beyond 16 bits, a negative one or anything else marks the file damaged.
  bool clean = !numbers.isEmpty() && numbers.size() % 3 == 0;
  for (qsizetype i = 0; i + 2 < numbers.size(); i += 3) {
    bool pageOk = false, boxOk = false, countOk = false;
    const int page = numbers[i].toInt(&pageOk);
    const int box = numbers[i + 1].toInt(&boxOk);
    const int count = numbers[i + 2].toInt(&countOk);
    if (!pageOk || !boxOk || !countOk || page < 0 || page >= AnswerCountPages || box < 0 ||
        box >= AnswerCountBoxes || count < 0 || count > MaxAnswerCount) {
      clean = false;
      break;
    }
    out.counts[{page, box}] = count;
  }
  out.complete = clean;
  return out;
}

CountFileState LoadAnswerCounts(AnswerCountTable& counts, const Locations& places) {
  const AnswerCountFile file = readAnswerCountFile(resolvePath(places.StudentFolder, CountFile));
  if (!file.exists) return CountFileState::Missing;  // a new student
  for (const auto& [cell, count] : file.counts)
    counts[cell.second][cell.first] = static_cast<std::int16_t>(count);
  return file.complete ? CountFileState::Complete : CountFileState::Damaged;
}

QString answerCountLine(int page, int box, int count) {
  return numberField(page) + numberField(box) + numberField(count);
}

bool SaveAnswerCounts(const AnswerCountTable& counts, const Locations& places,
                      const QString& target) {
  if (!isUsableFolder(target)) return false;
  const QString kaitou = resolvePath(target, AnswersFolder);
  if (target == places.UserRoot && !QFileInfo::exists(kaitou))
    EnsureUserSubfolder(places, AnswersFolder);
  if (!QFileInfo(kaitou).isDir()) return false;
  QStringList lines;
  for (int page = 1; page <= 3; ++page)
    for (int box = 0; box <= lastBoxOfPage(page); ++box)
      lines << answerCountLine(page, box, counts[box][page]);
  return writeTextLines(resolvePath(target, CountFile), lines);
}

bool countGivesWay(CountFileState file, int counted, bool countedRecordPresent) {
  return file != CountFileState::Complete || (counted > 0 && !countedRecordPresent);
}

bool readExplanationMap(ExplanationTable& map) {
  for (ExplanationEntry& entry : map) entry = {};
  const QString path =
      resolvePath(Platform::instance().programFolder(), QStringLiteral("data\\KvoData1.dat"));
  if (!QFileInfo(path).isFile()) return false;
  const std::optional<QStringList> lines = readTextLines(path, ContentFile);
  if (!lines) return true;  // an unreadable map leaves no explanation to open
  const QStringList fields = splitFields(*lines);
  // A last Key without its FileName is kept with an empty FileName.
  for (qsizetype i = 0; i < fields.size() && i / 2 < ExplanationMapSize; i += 2)
    map[i / 2] = {fields[i], fields.value(i + 1)};
  return true;
}

QString LookupExplanationFile(const ExplanationTable& map, const QString& key) {
  for (const ExplanationEntry& entry : map) {
    if (entry.Key.isEmpty()) break;
    if (entry.Key == key) return entry.FileName;
  }
  return QString();
}

QString LookupExplanationKey(const ExplanationTable& map, const QString& fileName) {
  for (const ExplanationEntry& entry : map) {
    if (entry.FileName.isEmpty()) break;
    if (entry.FileName == fileName) return entry.Key;
  }
  return QString();
}

}  // namespace mk
