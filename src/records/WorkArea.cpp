#include "records/WorkArea.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>

#include "records/RecordPaths.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"

namespace mk {

namespace {

const QString MarkerName = QStringLiteral("KvoWork.lst");
const QString KeptName = QStringLiteral("KvoKeep");
const QString CountFileName = QStringLiteral("YKNo_15.dat");
constexpr int CountPages = 3;
constexpr int WorksheetLastBox = 23;

QString sub(const QString& root, const QString& name) { return resolvePath(root, name); }

QStringList datFiles(const QString& folder) {
  QDir dir(folder);
  if (!dir.exists()) return {};
  QStringList paths;
  // Name filters match without regard to case, as the program's names do.
  for (const QString& name :
       dir.entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden, QDir::Name))
    paths << dir.filePath(name);
  return paths;
}

bool usesDataFloppy(const QString& mode) {
  return mode.isEmpty() || mode == QLatin1String("YY") || mode == QLatin1String("NY");
}

WorkAreaOwner currentOwner() {
  return {locations().StudentNumber, usesDataFloppy(locations().InstallMode)};
}

bool ensureTree(const QString& folder) {
  if (!IsUsableFolder(folder)) return false;
  EnsureFolder(folder);
  EnsureFolder(sub(folder, QStringLiteral("data")));
  EnsureFolder(sub(folder, QStringLiteral("kaitou")));
  return QFileInfo(sub(folder, QStringLiteral("data"))).isDir() &&
         QFileInfo(sub(folder, QStringLiteral("kaitou"))).isDir();
}

bool currentFolderConfirmed() {
  const Locations& loc = locations();
  return loc.DataMediumMark == QLatin1String("KVO") && IsUsableFolder(loc.StudentFolder) &&
         QFileInfo(loc.StudentFolder).isDir();
}

// The folder an owner's data goes to at this start, or "" when it cannot be
// reached now: another student's data floppy is not the one in the drive.
QString reachableFolder(const WorkAreaOwner& owner) {
  const Locations& loc = locations();
  if (owner.StudentNumber == loc.StudentNumber && !owner.StudentNumber.isEmpty())
    return currentFolderConfirmed() ? loc.StudentFolder : QString();
  if (owner.OnFloppy || !IsUsableFolder(loc.UserRoot) ||
      !CanFormStudentFolderName(owner.StudentNumber) || owner.StudentNumber.isEmpty())
    return QString();
  const QString folder =
      StripTrailingBackslash(loc.UserRoot) + QStringLiteral("/d") + owner.StudentNumber;
  return ensureTree(folder) ? folder : QString();
}

// The answer counts of a count file, by (page, box); empty when it is missing.
std::map<std::pair<int, int>, int> readCounts(const QString& path) {
  std::map<std::pair<int, int>, int> counts;
  const QStringList lines = readTextLines(path).value_or(QStringList());
  static const QRegularExpression separators(QStringLiteral("[ ,]+"));
  for (const QString& line : lines) {
    const QStringList f = line.split(separators, Qt::SkipEmptyParts);
    if (f.size() < 3) continue;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int page = f[0].toInt(&ok1), box = f[1].toInt(&ok2), count = f[2].toInt(&ok3);
    if (ok1 && ok2 && ok3) counts[{page, box}] = count;
  }
  return counts;
}

bool writeCounts(const QString& path, std::map<std::pair<int, int>, int> counts) {
  QStringList lines;
  for (int page = 1; page <= CountPages; ++page)
    for (int box = 0; box <= (page == WorksheetPage ? WorksheetLastBox : 0); ++box)
      lines << AnswerCountLine(page, box, counts[{page, box}]);
  return writeTextLines(path, lines);
}

// Moves one file into `folder` under its own name (copies and deletes when it
// cannot be renamed there).
bool moveInto(const QString& file, const QString& folder) {
  const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
  if (QFile::rename(file, target)) return true;
  return CopyDataFile(file, target) && QFile::remove(file);
}

QString ownerKey(const std::optional<WorkAreaOwner>& owner) {
  if (!owner) return QStringLiteral("unknown");
  // Hex keeps any student number a valid, unambiguous folder name.
  return QStringLiteral("s") + QString::fromLatin1(owner->StudentNumber.toUtf8().toHex());
}

QStringList keptSlots(const QString& keptDir) {
  QDir dir(keptDir);
  QStringList kept = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  kept.removeIf([](const QString& s) {
    bool ok = false;
    s.toInt(&ok);
    return !ok;
  });
  std::sort(kept.begin(), kept.end(),
            [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
  for (QString& s : kept) s = dir.filePath(s);
  return kept;
}

// Moves the whole work area, marker included, into a new kept folder of its owner.
bool keepAside(const QString& root, const std::optional<WorkAreaOwner>& owner) {
  const QString keptDir = QDir(sub(root, KeptName)).filePath(ownerKey(owner));
  const QStringList existing = keptSlots(keptDir);
  const int next = existing.isEmpty() ? 1 : QFileInfo(existing.last()).fileName().toInt() + 1;
  const QString slot = QDir(keptDir).filePath(QString::number(next));
  const QString slotTemp = QDir(slot).filePath(QStringLiteral("KVOTemp"));
  const QString slotAnswers = QDir(slot).filePath(QStringLiteral("kaitou"));
  if (!QDir().mkpath(slotTemp) || !QDir().mkpath(slotAnswers)) return false;
  const WorkAreaFiles files = ListWorkArea(root);
  bool ok = true;
  for (const QString& f : files.pageData) ok = moveInto(f, slotTemp) && ok;
  if (files.changedList) ok = moveInto(changedListPath(root), slotTemp) && ok;
  for (const QString& f : files.answers) ok = moveInto(f, slotAnswers) && ok;
  const QString marker = workMarkerPath(root);
  if (QFileInfo::exists(marker)) ok = moveInto(marker, slot) && ok;
  return ok;
}

// Carries a work area (or a kept one) into `folder`; true when every file got there.
bool carryInto(const QString& root, const QString& folder) {
  if (folder.isEmpty()) return false;
  if (CarryWorkArea(root, folder) != 0) return false;
  return SettleCarriedCounts(root, folder);
}

}  // namespace

QString workMarkerPath(const QString& userRoot) { return sub(userRoot, MarkerName); }

bool WriteWorkMarker(const QString& userRoot, const WorkAreaOwner& owner) {
  if (!IsUsableFolder(userRoot)) return false;
  const QByteArray text = "student=" + owner.StudentNumber.toUtf8() +
                          "\r\nmedium=" + (owner.OnFloppy ? "floppy" : "disk") + "\r\n";
  return writeFileAtomic(workMarkerPath(userRoot), text);
}

std::optional<WorkAreaOwner> ReadWorkMarker(const QString& userRoot) {
  if (!IsUsableFolder(userRoot)) return std::nullopt;
  QFile file(workMarkerPath(userRoot));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  std::optional<WorkAreaOwner> owner;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
    if (line.startsWith("student=")) {
      if (!owner) owner.emplace();
      owner->StudentNumber = QString::fromUtf8(line.mid(8));
    } else if (line.startsWith("medium=") && owner) {
      owner->OnFloppy = line.mid(7) == "floppy";
    }
  }
  return owner;
}

bool RemoveWorkMarker(const QString& userRoot) {
  if (!IsUsableFolder(userRoot)) return false;
  const QString path = workMarkerPath(userRoot);
  return !QFileInfo::exists(path) || QFile::remove(path);
}

WorkAreaFiles ListWorkArea(const QString& root) {
  WorkAreaFiles files;
  if (!IsUsableFolder(root)) return files;
  files.pageData = datFiles(sub(root, QStringLiteral("KVOTemp")));
  const QStringList changed = ChangedWorkCopies(root);
  for (const QString& path : files.pageData)
    if (changed.contains(QFileInfo(path).fileName(), Qt::CaseInsensitive))
      files.changedPageData << path;
  files.answers = datFiles(sub(root, QStringLiteral("kaitou")));
  files.changedList = QFileInfo(changedListPath(root)).isFile();
  return files;
}

bool CopyDataFile(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) return false;
  return writeFileAtomic(target, bytes);
}

int CarryWorkArea(const QString& root, const QString& studentFolder,
                  const std::function<void(int)>& afterFile) {
  const WorkAreaFiles files = ListWorkArea(root);
  const bool usable = IsUsableFolder(studentFolder);
  int copied = 0, failed = 0;
  const auto copyInto = [&](const QString& file, const QString& folderName) {
    const QString target = usable ? resolvePath(studentFolder, folderName + QLatin1Char('\\') +
                                                                   QFileInfo(file).fileName())
                                  : QString();
    if (target.isEmpty() || !CopyDataFile(file, target)) ++failed;
    ++copied;
  };
  for (const QString& file : files.pageData) {
    if (files.changedPageData.contains(file)) copyInto(file, QStringLiteral("data"));
    if (afterFile) afterFile(copied);
  }
  for (const QString& file : files.answers) {
    copyInto(file, QStringLiteral("kaitou"));
    if (afterFile) afterFile(copied);
  }
  return failed;
}

bool EmptyWorkArea(const QString& root) {
  if (!IsUsableFolder(root)) return false;
  bool ok = true;
  const QString temp = sub(root, QStringLiteral("KVOTemp"));
  for (const QString& f : datFiles(temp)) ok = QFile::remove(f) && ok;
  for (const QString& f : datFiles(sub(root, QStringLiteral("kaitou"))))
    ok = QFile::remove(f) && ok;
  // Once more: a copy written while the answers were deleted goes too.
  for (const QString& f : datFiles(temp)) ok = QFile::remove(f) && ok;
  ok = ClearChangedMarks(root) && ok;
  return RemoveWorkMarker(root) && ok;
}

bool SettleCarriedCounts(const QString& root, const QString& studentFolder) {
  const WorkAreaFiles files = ListWorkArea(root);
  if (files.answers.isEmpty()) return true;
  for (const QString& f : files.answers)
    if (QFileInfo(f).fileName().compare(CountFileName, Qt::CaseInsensitive) == 0)
      return true;  // carried with the records: it counts every one of them
  const QString countPath = resolvePath(studentFolder, QStringLiteral("kaitou\\") + CountFileName);
  auto counts = readCounts(countPath);
  for (int box = 0; box <= WorksheetLastBox; ++box) {
    int& count = counts[{WorksheetPage, box}];
    while (QFileInfo(recordPath(root, box, count + 1)).isFile()) ++count;
  }
  return writeCounts(countPath, counts);
}

QString keptFolder(const QString& userRoot, const QString& studentNumber) {
  return QDir(sub(userRoot, KeptName)).filePath(ownerKey(WorkAreaOwner{studentNumber, false}));
}

QStringList KeptWorkAreas(const QString& userRoot, const QString& studentNumber) {
  if (!IsUsableFolder(userRoot)) return {};
  return keptSlots(keptFolder(userRoot, studentNumber));
}

RecoveryResult RecoverWorkArea() {
  const QString root = locations().UserRoot;
  if (!IsUsableFolder(root)) return RecoveryResult::Clean;
  const WorkAreaOwner current = currentOwner();
  RecoveryResult result = RecoveryResult::Clean;

  // What was kept for this student goes first, oldest first, so that the
  // newest answer counts are the last ones written.
  bool keptPending = false;
  const QString folder = currentFolderConfirmed() ? locations().StudentFolder : QString();
  for (const QString& slot : KeptWorkAreas(root, current.StudentNumber)) {
    if (!carryInto(slot, folder)) {
      keptPending = true;
      break;
    }
    QDir(slot).removeRecursively();
    result = RecoveryResult::Carried;
  }

  const WorkAreaFiles files = ListWorkArea(root);
  const std::optional<WorkAreaOwner> owner = ReadWorkMarker(root);
  if (files.holdsData()) {
    // An older kept area of the same student still waits: this one joins it
    // instead of overtaking it.
    const bool blocked = keptPending && owner && owner->StudentNumber == current.StudentNumber;
    const QString target = owner && !blocked ? reachableFolder(*owner) : QString();
    if (!target.isEmpty() && carryInto(root, target)) {
      result = RecoveryResult::Carried;
    } else {
      if (!keepAside(root, owner)) return RecoveryResult::Failed;
      result = RecoveryResult::KeptAside;
    }
  }
  // Left now: only work copies nobody changed, which the exit would delete too.
  if (!EmptyWorkArea(root) && !ListWorkArea(root).isEmpty()) return RecoveryResult::Failed;
  WriteWorkMarker(root, current);
  return result;
}

}  // namespace mk
