#include "records/WorkArea.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <map>

#include "records/PageDataFile.h"
#include "records/RecordPaths.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"

namespace mk {

namespace {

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

WorkAreaOwner currentOwner(const Locations& places) {
  return {places.StudentNumber, usesDataFloppy(places.InstallMode)};
}

bool ensureTree(const QString& folder) {
  if (!IsUsableFolder(folder)) return false;
  EnsureFolder(folder);
  EnsureFolder(sub(folder, QStringLiteral("data")));
  EnsureFolder(sub(folder, AnswersFolder));
  return QFileInfo(sub(folder, QStringLiteral("data"))).isDir() &&
         QFileInfo(sub(folder, AnswersFolder)).isDir();
}

bool currentFolderConfirmed(const Locations& loc) {
  return loc.DataMediumMark == QLatin1String("KVO") && IsUsableFolder(loc.StudentFolder) &&
         QFileInfo(loc.StudentFolder).isDir();
}

// The folder an owner's data goes to at this start, or "" when it cannot be
// reached now: another student's data floppy is not the one in the drive.
QString reachableFolder(const Locations& loc, const WorkAreaOwner& owner) {
  if (owner.StudentNumber == loc.StudentNumber && !owner.StudentNumber.isEmpty())
    return currentFolderConfirmed(loc) ? loc.StudentFolder : QString();
  if (owner.OnFloppy || !IsUsableFolder(loc.UserRoot) ||
      !IsAcceptableStudentNumber(owner.StudentNumber))
    return QString();
  const QString folder =
      StripTrailingBackslash(loc.UserRoot) + QStringLiteral("/d") + owner.StudentNumber;
  return ensureTree(folder) ? folder : QString();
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
bool pageDataReadsCompletely(const QString& path) {
  return !path.isEmpty() && QFileInfo(path).isFile() && readPageDataFile(path).complete();
}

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
  const QString keptDir = QDir(sub(root, KeptAnswersFolder)).filePath(ownerKey(owner));
  const QStringList existing = keptSlots(keptDir);
  const int next = existing.isEmpty() ? 1 : QFileInfo(existing.last()).fileName().toInt() + 1;
  const QString slot = QDir(keptDir).filePath(QString::number(next));
  const QString slotTemp = QDir(slot).filePath(WorkCopiesFolder);
  const QString slotAnswers = QDir(slot).filePath(AnswersFolder);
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

QString workMarkerPath(const QString& userRoot) { return sub(userRoot, WorkMarkerName); }

bool EnsureWorkArea(const Locations& places) {
  const QString root = places.UserRoot;
  if (!IsUsableFolder(root)) return false;
  QDir().mkpath(root);
  const QString answers = sub(root, AnswersFolder);
  const QString temp = sub(root, WorkCopiesFolder);
  QDir().mkpath(answers);
  QDir().mkpath(temp);
  // A work area made again needs its owner named, or a run that ends now
  // would leave answers that nobody can claim.
  if (!QFileInfo::exists(workMarkerPath(root)))
    (void)WriteWorkMarker(root, currentOwner(places));  // the answers still count without it
  return QFileInfo(answers).isDir() && QFileInfo(temp).isDir();
}

bool WriteWorkMarker(const QString& userRoot, const WorkAreaOwner& owner) {
  // A number the marker could not give back as the same student is never
  // written: its answers would be carried to someone else.
  if (!IsUsableFolder(userRoot) || !IsAcceptableStudentNumber(owner.StudentNumber)) return false;
  const QByteArray text = "student=" + owner.StudentNumber.toUtf8() +
                          "\r\nmedium=" + (owner.OnFloppy ? "floppy" : "disk") + "\r\n";
  return writeFileAtomic(workMarkerPath(userRoot), text);
}

std::optional<WorkAreaOwner> ReadWorkMarker(const QString& userRoot) {
  if (!IsUsableFolder(userRoot)) return std::nullopt;
  const BytesRead read = readFileBytes(workMarkerPath(userRoot));
  if (!read.bytes) return std::nullopt;
  const QByteArray& bytes = *read.bytes;
  std::optional<WorkAreaOwner> owner;
  bool mediumRead = false;
  // Any line end counts, so a marker whose line ends were converted (CR alone,
  // LF alone) still names its owner and nothing more.
  for (const QByteArray& line : bytes.split('\n')) {
    for (const QByteArray& part : line.split('\r')) {
      if (part.startsWith("student=") && !owner) {
        owner.emplace();
        owner->StudentNumber = QString::fromUtf8(part.mid(8));
      } else if (part.startsWith("medium=") && owner && !mediumRead) {
        owner->OnFloppy = part.mid(7) == "floppy";
        mediumRead = true;
      }
    }
  }
  // A marker must name a student the dialog would have taken.
  if (owner && !IsAcceptableStudentNumber(owner->StudentNumber)) return std::nullopt;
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
  files.pageData = datFiles(sub(root, WorkCopiesFolder));
  const QStringList changed = ChangedWorkCopies(root);
  for (const QString& path : files.pageData)
    if (changed.contains(QFileInfo(path).fileName(), Qt::CaseInsensitive))
      files.changedPageData << path;
  files.answers = datFiles(sub(root, AnswersFolder));
  files.changedList = QFileInfo(changedListPath(root)).isFile();
  return files;
}

bool CopyDataFile(const QString& source, const QString& target, Sync sync) {
  // Only what the program could have written is carried: a link, a pipe or
  // a file larger than any record stays where it is.
  const BytesRead in = readFileBytes(source);
  return in.bytes && writeFileAtomic(target, *in.bytes, sync);
}

int CarryWorkArea(const QString& root, const QString& studentFolder,
                  const std::function<void(int)>& afterFile, Carry how) {
  const WorkAreaFiles files = ListWorkArea(root);
  const bool usable = IsUsableFolder(studentFolder);
  // Each destination folder is listed once for all its names.
  const FolderNames dataNames(usable ? resolvePath(studentFolder, QStringLiteral("data"))
                                     : QString());
  const FolderNames answerNames(usable ? resolvePath(studentFolder, AnswersFolder) : QString());
  int copied = 0, failed = 0, written = 0;
  const auto copyTo = [&](const QString& file, const QString& target) {
    if (target.isEmpty() || !CopyDataFile(file, target, Sync::Later))
      ++failed;
    else
      ++written;
    ++copied;
  };
  for (const QString& file : files.pageData) {
    if (files.changedPageData.contains(file)) {
      const QString target = dataNames.pathFor(QFileInfo(file).fileName());
      // A damaged copy never replaces one that reads completely: the flags it
      // lost are rebuilt from the records at the next restore.
      if (!target.isEmpty() && !pageDataReadsCompletely(file) && pageDataReadsCompletely(target))
        ++copied;
      else
        copyTo(file, target);
    }
    if (afterFile) afterFile(copied);
  }
  const QString countTarget = answerNames.pathFor(AnswerCountFileName);
  for (const QString& file : files.answers) {
    const bool countFile =
        QFileInfo(file).fileName().compare(AnswerCountFileName, Qt::CaseInsensitive) == 0;
    // Nor does a damaged count file replace a good one: the counts are
    // settled from the records carried.
    if (countFile && how == Carry::Move)
      ++copied;
    else if (countFile && !countTarget.isEmpty() && !readAnswerCountFile(file).complete &&
             readAnswerCountFile(countTarget).complete)
      ++copied;
    else if (const QString target = answerNames.pathFor(QFileInfo(file).fileName());
             how == Carry::Move && !target.isEmpty() &&
             ::rename(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) ==
                 0) {
      ++written;
      ++copied;
    } else {
      copyTo(file, target);
    }
    if (afterFile) afterFile(copied);
  }
  if (written > 0 && !SyncFileSystem(studentFolder)) ++failed;
  return failed;
}

bool EmptyWorkArea(const QString& root) {
  if (!IsUsableFolder(root)) return false;
  bool ok = true;
  const QString temp = sub(root, WorkCopiesFolder);
  for (const QString& f : datFiles(temp)) ok = QFile::remove(f) && ok;
  for (const QString& f : datFiles(sub(root, AnswersFolder))) ok = QFile::remove(f) && ok;
  // Once more: a copy written while the answers were deleted goes too.
  for (const QString& f : datFiles(temp)) ok = QFile::remove(f) && ok;
  ok = ClearChangedMarks(root) && ok;
  return RemoveWorkMarker(root) && ok;
}

bool SettleCarriedCounts(const QString& root, const QString& studentFolder) {
  const WorkAreaFiles files = ListWorkArea(root);
  if (files.answers.isEmpty()) return true;
  const QString ownCount =
      resolvePath(root, AnswersFolder + QStringLiteral("\\") + AnswerCountFileName);
  // Carried with the records, a complete count file counts every one of them.
  if (readAnswerCountFile(ownCount).complete) return true;
  const QString countPath =
      resolvePath(studentFolder, AnswersFolder + QStringLiteral("\\") + AnswerCountFileName);
  auto counts = readAnswerCountFile(countPath).counts;
  for (int box = 0; box <= WorksheetLastBox; ++box) {
    int& count = counts[{WorksheetPage, box}];
    while (count < MaxAnswerCount && QFileInfo(recordPath(root, box, count + 1)).isFile()) ++count;
  }
  return writeCounts(countPath, counts);
}

QString keptFolder(const QString& userRoot, const QString& studentNumber) {
  return QDir(sub(userRoot, KeptAnswersFolder))
      .filePath(ownerKey(WorkAreaOwner{studentNumber, false}));
}

QStringList KeptWorkAreas(const QString& userRoot, const QString& studentNumber) {
  if (!IsUsableFolder(userRoot)) return {};
  return keptSlots(keptFolder(userRoot, studentNumber));
}

RecoveryResult RecoverWorkArea(const Locations& places) {
  const QString root = places.UserRoot;
  if (!IsUsableFolder(root)) return RecoveryResult::Clean;
  const WorkAreaOwner current = currentOwner(places);
  RecoveryResult result = RecoveryResult::Clean;

  // What was kept for this student goes first, oldest first, so that the
  // newest answer counts are the last ones written.
  bool keptPending = false;
  const QString folder = currentFolderConfirmed(places) ? places.StudentFolder : QString();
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
    const QString target = owner && !blocked ? reachableFolder(places, *owner) : QString();
    if (!target.isEmpty() && carryInto(root, target)) {
      result = RecoveryResult::Carried;
    } else {
      if (!keepAside(root, owner)) return RecoveryResult::Failed;
      result = owner ? RecoveryResult::KeptAside : RecoveryResult::KeptAsideUnclaimed;
    }
  }
  // Left now: only work copies nobody changed, which the exit would delete too.
  if (!EmptyWorkArea(root) && !ListWorkArea(root).isEmpty()) return RecoveryResult::Failed;
  // Without its marker a crash of this run would leave answers nobody can
  // claim: a run that cannot name its work area does not start.
  if (!WriteWorkMarker(root, current)) return RecoveryResult::Failed;
  return result;
}

}  // namespace mk
