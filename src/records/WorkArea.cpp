#include "records/WorkArea.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "records/AnswerCarry.h"
#include "records/PageDataFile.h"
#include "records/RecordPaths.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"

namespace mk {

namespace {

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
  if (!isUsableFolder(folder)) return false;
  EnsureFolder(folder);
  EnsureFolder(sub(folder, QStringLiteral("data")));
  EnsureFolder(sub(folder, AnswersFolder));
  return QFileInfo(sub(folder, QStringLiteral("data"))).isDir() &&
         QFileInfo(sub(folder, AnswersFolder)).isDir();
}

bool currentFolderConfirmed(const Locations& loc) {
  return loc.DataMediumMark == QLatin1String("KVO") && isUsableFolder(loc.StudentFolder) &&
         QFileInfo(loc.StudentFolder).isDir();
}

// The folder an owner's data goes to at this start, or "" when it cannot be
// reached now: another student's data floppy is not the one in the drive.
QString reachableFolder(const Locations& loc, const WorkAreaOwner& owner) {
  if (owner.StudentNumber == loc.StudentNumber && !owner.StudentNumber.isEmpty())
    return currentFolderConfirmed(loc) ? loc.StudentFolder : QString();
  if (owner.OnFloppy || !isUsableFolder(loc.UserRoot) ||
      !isAcceptableStudentNumber(owner.StudentNumber))
    return QString();
  const QString folder =
      StripTrailingBackslash(loc.UserRoot) + QStringLiteral("/d") + owner.StudentNumber;
  return ensureTree(folder) ? folder : QString();
}

bool pageDataReadsCompletely(const QString& path) {
  return !path.isEmpty() && QFileInfo(path).isFile() && readPageDataFile(path).complete();
}

// What a record finds in the folder under its name: a record never replaces
// another; one with the same bytes is the same record, carried before.
enum class NameTaken { Free, SameRecord, OtherRecord };
NameTaken nameTaken(const QString& file, const QString& target) {
  struct stat st {};
  if (::lstat(QFile::encodeName(target).constData(), &st) != 0) return NameTaken::Free;
  return sameStoredBytes(file, target) ? NameTaken::SameRecord : NameTaken::OtherRecord;
}

// The answer files with the records by page, box and number (a listing in name
// order puts 10 before 9), the other files first.
QStringList inRecordOrder(const QStringList& files) {
  // Each name is read once: the exit carries thousands of records.
  std::vector<std::pair<std::pair<int, int>, QString>> keyed;
  keyed.reserve(static_cast<std::size_t>(files.size()));
  for (const QString& file : files) {
    const std::optional<RecordName> r = parseRecordFileName(QFileInfo(file).fileName());
    keyed.push_back({r ? std::pair{r->page * BoxCount + r->box, r->n} : std::pair{-1, 0}, file});
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList ordered;
  ordered.reserve(files.size());
  for (const auto& entry : keyed) ordered << entry.second;
  return ordered;
}

KeepReason keepReason(const std::optional<WorkAreaOwner>& owner, bool blocked) {
  if (!owner) return KeepReason::OwnerUnknown;
  return blocked ? KeepReason::EarlierKeptWaiting : KeepReason::FolderUnreachable;
}

}  // namespace

QString workMarkerPath(const QString& userRoot) { return sub(userRoot, WorkMarkerName); }

bool ensureWorkArea(const Locations& places) {
  const QString root = places.UserRoot;
  if (!isUsableFolder(root)) return false;
  QDir().mkpath(root);
  const QString answers = sub(root, AnswersFolder);
  const QString temp = sub(root, WorkCopiesFolder);
  QDir().mkpath(answers);
  QDir().mkpath(temp);
  // A work area made again needs its owner named, or a run that ends now
  // would leave answers that nobody can claim.
  if (!QFileInfo::exists(workMarkerPath(root)))
    (void)writeWorkMarker(root, currentOwner(places));  // the answers still count without it
  return QFileInfo(answers).isDir() && QFileInfo(temp).isDir();
}

bool writeWorkMarker(const QString& userRoot, const WorkAreaOwner& owner) {
  // A number the marker could not give back as the same student is never
  // written: its answers would be carried to someone else.
  if (!isUsableFolder(userRoot) || !isAcceptableStudentNumber(owner.StudentNumber)) return false;
  const QByteArray text = "student=" + owner.StudentNumber.toUtf8() +
                          "\r\nmedium=" + (owner.OnFloppy ? "floppy" : "disk") + "\r\n";
  return writeFileAtomic(workMarkerPath(userRoot), text);
}

std::optional<WorkAreaOwner> readWorkMarker(const QString& userRoot) {
  if (!isUsableFolder(userRoot)) return std::nullopt;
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
  if (owner && !isAcceptableStudentNumber(owner->StudentNumber)) return std::nullopt;
  return owner;
}

bool removeWorkMarker(const QString& userRoot) {
  if (!isUsableFolder(userRoot)) return false;
  const QString path = workMarkerPath(userRoot);
  return !QFileInfo::exists(path) || QFile::remove(path);
}

WorkAreaFiles listWorkArea(const QString& root) {
  WorkAreaFiles files;
  if (!isUsableFolder(root)) return files;
  files.pageData = datFiles(sub(root, WorkCopiesFolder));
  const QStringList changed = changedWorkCopies(root);
  for (const QString& path : files.pageData)
    if (changed.contains(QFileInfo(path).fileName(), Qt::CaseInsensitive))
      files.changedPageData << path;
  files.answers = datFiles(sub(root, AnswersFolder));
  files.changedList = QFileInfo(changedListPath(root)).isFile();
  return files;
}

bool copyDataFile(const QString& source, const QString& target, Sync sync) {
  // Only what the program could have written is carried: a link, a pipe or
  // a file larger than any record stays where it is.
  // The copy keeps the time the original was written: a record's time is
  // when the student gave that answer, and the class report shows it.
  const BytesRead in = readFileBytes(source);
  return in.bytes && writeFileAtomic(target, *in.bytes, sync, in.modifiedMs);
}

int carryWorkArea(const QString& root, const QString& studentFolder,
                  const std::function<void(int)>& afterFile, Carry how) {
  const WorkAreaFiles files = listWorkArea(root);
  const bool usable = isUsableFolder(studentFolder);
  // Each destination folder is listed once for all its names.
  const FolderNames dataNames(usable ? resolvePath(studentFolder, QStringLiteral("data"))
                                     : QString());
  const FolderNames answerNames(usable ? resolvePath(studentFolder, AnswersFolder) : QString());
  int copied = 0, failed = 0, written = 0;
  const auto copyTo = [&](const QString& file, const QString& target) {
    if (target.isEmpty() || !copyDataFile(file, target, Sync::Later))
      ++failed;
    else
      ++written;
    ++copied;
  };
  // A record meets a name taken in the folder: the same record stays where
  // it is (the work area is emptied after); before another one, it and the
  // later records of its box wait in the work area for the next start, which
  // numbers them past the folder's in their order.
  // By page and box: a box whose record could not go keeps its later ones.
  std::array<bool, PageCount * BoxCount> boxWaits{};
  const auto taken = [&](const QString& file, const QString& target, int box) {
    if (nameTaken(file, target) != NameTaken::SameRecord) {
      ++failed;
      if (box >= 0) boxWaits[box] = true;
    }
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
  for (const QString& file : inRecordOrder(files.answers)) {
    const QString name = QFileInfo(file).fileName();
    const bool countFile = name.compare(AnswerCountFileName, Qt::CaseInsensitive) == 0;
    const std::optional<RecordName> record = parseRecordFileName(name);
    const int box = record ? (record->page - 1) * BoxCount + record->box : -1;
    const QString target = answerNames.pathFor(name);
    // Nor does a damaged count file replace a good one: the counts are
    // settled from the records carried.
    if (countFile && how == Carry::Move) {
      ++copied;
    } else if (countFile) {
      if (!countTarget.isEmpty() && !readAnswerCountFile(file).complete &&
          readAnswerCountFile(countTarget).complete)
        ++copied;
      else
        copyTo(file, target);
    } else if (target.isEmpty()) {
      copyTo(file, target);
    } else if (box >= 0 && boxWaits[box]) {
      ++failed;
      ++copied;
    } else if (how == Carry::Move &&
               ::renameat2(AT_FDCWD, QFile::encodeName(file).constData(), AT_FDCWD,
                           QFile::encodeName(target).constData(), RENAME_NOREPLACE) == 0) {
      ++written;
      ++copied;
    } else if (how == Carry::Move && errno == EEXIST) {
      taken(file, target, box);
    } else if (nameTaken(file, target) != NameTaken::Free) {
      taken(file, target, box);
    } else {
      copyTo(file, target);
    }
    if (afterFile) afterFile(copied);
  }
  if (written > 0 && !syncFileSystem(studentFolder)) ++failed;
  return failed;
}

bool emptyWorkArea(const QString& root) {
  if (!isUsableFolder(root)) return false;
  bool ok = true;
  const QString temp = sub(root, WorkCopiesFolder);
  for (const QString& f : datFiles(temp)) ok = QFile::remove(f) && ok;
  for (const QString& f : datFiles(sub(root, AnswersFolder))) ok = QFile::remove(f) && ok;
  // Once more: a copy written while the answers were deleted goes too.
  for (const QString& f : datFiles(temp)) ok = QFile::remove(f) && ok;
  ok = clearChangedMarks(root) && ok;
  return removeWorkMarker(root) && ok;
}

bool settleCarriedCounts(const QString& root, const QString& studentFolder) {
  const WorkAreaFiles files = listWorkArea(root);
  if (files.answers.isEmpty()) return true;
  const QString ownCount =
      resolvePath(root, AnswersFolder + QStringLiteral("\\") + AnswerCountFileName);
  // Carried with the records, a complete count file counts every one of them.
  if (readAnswerCountFile(ownCount).complete) return true;
  const QString countPath =
      resolvePath(studentFolder, AnswersFolder + QStringLiteral("\\") + AnswerCountFileName);
  auto counts = readAnswerCountFile(countPath).counts;
  for (int page = 1; page <= PageCount; ++page)
    for (int box = 0; box <= PageLastBox; ++box) {
      int& count = counts[{page, box}];
      while (count < MaxAnswerCount && QFileInfo(recordPath(root, page, box, count + 1)).isFile())
        ++count;
    }
  return writeCountFile(countPath, counts);
}

RecoveryResult recoverWorkArea(const Locations& places) {
  const QString root = places.UserRoot;
  if (!isUsableFolder(root)) return RecoveryResult::Clean;
  const WorkAreaOwner current = currentOwner(places);
  RecoveryResult result = RecoveryResult::Clean;

  // What was kept for this student goes first, oldest first, so that the
  // newest answers are numbered last.
  bool keptPending = false;
  const QString folder = currentFolderConfirmed(places) ? places.StudentFolder : QString();
  for (const QString& kept : keptWorkAreas(root, current.StudentNumber)) {
    if (!mergeKeptWorkArea(kept, folder)) {
      keptPending = true;
      break;
    }
    result = RecoveryResult::Carried;
  }

  const WorkAreaFiles files = listWorkArea(root);
  const std::optional<WorkAreaOwner> owner = readWorkMarker(root);
  if (files.holdsData()) {
    // An older kept area of the same student still waits: this one joins it
    // instead of overtaking it.
    const bool blocked = keptPending && owner && owner->StudentNumber == current.StudentNumber;
    const QString target = owner && !blocked ? reachableFolder(places, *owner) : QString();
    // The run's own counts and page data stand: it followed the folder's state.
    if (!target.isEmpty() && moveAnswersInto({sub(root, AnswersFolder), files.changedPageData},
                                             target, CarriedCounts::Continue)) {
      result = RecoveryResult::Carried;
    } else {
      const std::optional<QString> number =
          owner ? std::optional<QString>(owner->StudentNumber) : std::nullopt;
      if (!keepWorkAreaAside(root, root, number, keepReason(owner, blocked),
                             QDateTime::currentDateTime())
               .complete)
        return RecoveryResult::Failed;
      result = owner ? RecoveryResult::KeptAside : RecoveryResult::KeptAsideUnclaimed;
    }
  }
  // Left now: only work copies nobody changed, which the exit would delete too.
  if (!emptyWorkArea(root) && !listWorkArea(root).isEmpty()) return RecoveryResult::Failed;
  // Without its marker a crash of this run would leave answers nobody can
  // claim: a run that cannot name its work area does not start.
  if (!writeWorkMarker(root, current)) return RecoveryResult::Failed;
  return result;
}

namespace {

// Whether two folders are one, or one lies inside the other.
bool overlaps(const QString& a, const QString& b) {
  const QString first = QFileInfo(a).canonicalFilePath(), second = QFileInfo(b).canonicalFilePath();
  if (first.isEmpty() || second.isEmpty()) return false;
  return first == second || first.startsWith(second + QLatin1Char('/')) ||
         second.startsWith(first + QLatin1Char('/'));
}

// Carries one student folder of the program folder into the same student's
// folder `to`; false when something stayed behind.
bool bringBackStudentFolder(const QString& from, const QString& to) {
  const QString answers = sub(from, AnswersFolder);
  QStringList pageData;
  for (int page = 1; page <= PageCount; ++page) {
    const QString path = savedCopyPath(from, page);
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid())
      pageData << path;
  }
  if (datFiles(answers).isEmpty() && pageData.isEmpty()) return true;
  if (!ensureTree(to) || !moveAnswersInto({answers, pageData}, to, CarriedCounts::Merge))
    return false;
  // Its counts and flags are in the folder now.
  QFile::remove(sub(answers, AnswerCountFileName));
  for (const QString& path : pageData) QFile::remove(path);
  for (const QString& name : {AnswersFolder, QStringLiteral("data"), QStringLiteral("Version")})
    QDir().rmdir(sub(from, name));
  QDir().rmdir(from);
  return true;
}

}  // namespace

ProgramFolderReturn bringBackFromProgramFolder(const QString& programFolder,
                                               const Locations& places, const QDateTime& now) {
  ProgramFolderReturn out;
  const QString root = places.UserRoot;
  if (!isUsableFolder(programFolder) || !QFileInfo(programFolder).isDir()) return out;
  if (!isUsableFolder(root) || overlaps(programFolder, root)) return out;
  // The students' folders that runs made there ("data" beside the program
  // is content: it holds no "kaitou").
  for (const QString& name :
       QDir(programFolder)
           .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden)) {
    const QString number = name.mid(1);
    const QString from = QDir(programFolder).filePath(name);
    if (!name.startsWith(QLatin1Char('d')) || !isAcceptableStudentNumber(number) ||
        !isOwnFolder(from) || !isOwnFolder(sub(from, AnswersFolder)))
      continue;
    const bool had = !datFiles(sub(from, AnswersFolder)).isEmpty();
    if (!bringBackStudentFolder(from, StripTrailingBackslash(root) + QStringLiteral("/d") + number))
      out.complete = false;
    else
      out.broughtBack = out.broughtBack || had;
  }
  // Kept folders there are older than a work area left there.
  if (!moveKeptFolders(programFolder, root, now)) out.complete = false;
  const WorkAreaFiles files = listWorkArea(programFolder);
  const QString temp = findExisting(sub(programFolder, WorkCopiesFolder));
  if (files.holdsData() && isOwnFolder(sub(programFolder, AnswersFolder)) &&
      (temp.isEmpty() || isOwnFolder(temp))) {
    const std::optional<WorkAreaOwner> owner = readWorkMarker(programFolder);
    const KeptAside kept = keepWorkAreaAside(
        programFolder, root, owner ? std::optional<QString>(owner->StudentNumber) : std::nullopt,
        KeepReason::LeftInProgramFolder, now);
    if (!kept.complete) out.complete = false;
    if (!kept.folder.isEmpty()) out.broughtBack = true;
    out.unclaimed = !owner && !kept.folder.isEmpty();
  }
  return out;
}

int removeStaleWorkTemporaries(const Locations& places, const QDateTime& runStarted) {
  const QString root = places.UserRoot;
  if (!isUsableFolder(root)) return 0;
  // The root's own files only: below it lie other students' folders and the
  // kept answers.
  int removed = removeStaleTemporaries(root, runStarted, 0);
  for (const QString& name : {AnswersFolder, WorkCopiesFolder})
    if (const QString folder = findExisting(sub(root, name)); !folder.isEmpty())
      removed += removeStaleTemporaries(folder, runStarted);
  if (isUsableFolder(places.StudentFolder))
    removed += removeStaleTemporaries(places.StudentFolder, runStarted);
  return removed;
}

}  // namespace mk
