/*
 * Sets a work area's files aside in kept folders under KvoKeep, one owner folder per student ("d"
 * plus the number) or "unknown", and later carries them into the student's folder.
 * keepWorkAreaAside makes a slot named by a time stamp and a serial, writes a note, then moves the
 * page data, changed list, answers and marker into it. keptWorkAreas lists an earlier layout's
 * slots and then the current ones, each in slotOrder, and mergeKeptWorkArea carries one slot with
 * CarriedCounts::Merge and then removes it. moveKeptFolders moves every slot from one root's
 * KvoKeep into fresh slots under another root, and all slot makers share one serial file.
 */
#include "records/KeptAnswers.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <tuple>

#include "records/AnswerCarry.h"
#include "records/RecordPaths.h"
#include "records/WorkArea.h"
#include "startup/Locations.h"
#include "ui/Files.h"

namespace mk {

namespace {

// The serial last given to a kept folder under one KvoKeep, so that none is
// given twice even after the folders that had them were carried and removed.
const QString SerialFileName = QStringLiteral("serial.lst");
// The owner folder of answers whose student could not be told; the note asks a teacher to move
// such slots into a "d" folder.
const QString UnknownOwner = QStringLiteral("unknown");

QString keepFolderOf(const QString& root) { return resolvePath(root, KeptAnswersFolder); }

// The folder an earlier version kept a student's answers in: "s" and the
// student number's UTF-8 bytes in hexadecimal.
QString legacyKeptFolder(const QString& userRoot, const QString& studentNumber) {
  return QDir(keepFolderOf(userRoot))
      .filePath(QStringLiteral("s") + QString::fromLatin1(studentNumber.toUtf8().toHex()));
}

// Matches the names makeSlot gives: an 8-digit and a 6-digit stamp, then the serial of up to 9
// digits, which is captured.
const QRegularExpression& slotName() {
  static const QRegularExpression name(QStringLiteral("^\\d{8}-\\d{6}-(\\d{1,9})$"));
  return name;
}

// Kept folders in the order they were kept: an earlier version's numbered
// ones first, then by serial; a folder a teacher renamed comes last.
std::tuple<int, qint64, QString> slotOrder(const QString& name) {
  // A name that is all digits ("3") gives {0, 3, "3"}, a name ending "-12" gives {1, 12, name},
  // and anything else gives {2, 0, name}. Tuples compare group first, then number, then name, so
  // ties fall back to name order.
  bool number = false;
  const qint64 n = name.toLongLong(&number);
  if (number) return {0, n, name};
  const QRegularExpressionMatch m = slotName().match(name);
  if (m.hasMatch()) return {1, m.captured(1).toLongLong(), name};
  return {2, 0, name};
}

QStringList folderNames(const QString& folder) {
  // A link is never taken for a kept folder: removing what it holds would
  // remove files elsewhere.
  return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks |
                                QDir::Hidden);
}

// The next serial under a KvoKeep: past the one last given and past every
// kept folder there.
qint64 nextSerial(const QString& keep) {
  // An unreadable, empty or non-numeric serial file gives 0, since toLongLong returns 0 when it
  // fails.
  qint64 last = 0;
  if (const std::optional<QStringList> lines = readTextLines(QDir(keep).filePath(SerialFileName));
      lines && !lines->isEmpty())
    last = lines->first().trimmed().toLongLong();
  // Both levels are scanned, so a lost or stale serial file still yields a serial past every slot
  // present.
  for (const QString& owner : folderNames(keep))
    for (const QString& slot : folderNames(QDir(keep).filePath(owner))) {
      const auto [group, serial, name] = slotOrder(slot);
      if (group == 1) last = std::max(last, serial);
    }
  return last + 1;
}

// Makes a new kept folder for `ownerFolder` under `keepRoot`'s KvoKeep.
QString makeSlot(const QString& keepRoot, const QString& ownerFolder, const QDateTime& when) {
  const QString keep = keepFolderOf(keepRoot);
  // The owner folder is made first; an empty result tells callers that no slot was made.
  if (keep.isEmpty() || !QDir().mkpath(ownerFolder)) return QString();
  const QString stamp = when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  // A name already taken moves on to the next serial, for at most 1000 tries; any other mkdir
  // failure gives up at once.
  for (qint64 serial = nextSerial(keep), tries = 0; tries < 1000; ++serial, ++tries) {
    const QString slot =
        QDir(ownerFolder).filePath(stamp + QLatin1Char('-') + QString::number(serial));
    if (!QDir().mkdir(slot)) {
      if (QFileInfo::exists(slot)) continue;
      return QString();
    }
    // Not written: the time in the names still keeps them apart.
    (void)writeTextLines(QDir(keep).filePath(SerialFileName), {QString::number(serial)});
    return slot;
  }
  return QString();
}

QString reasonText(KeepReason reason) {
  switch (reason) {
    case KeepReason::OwnerUnknown:
      return QStringLiteral(
          "だれの答かわかりませんでした（作業フォルダーの「KvoWork.lst」がないか、"
          "読めませんでした）。");
    case KeepReason::FolderUnreachable:
      return QStringLiteral(
          "その生徒のフォルダーにとどけられませんでした（フロッピーや USB メモリーが"
          "入っていなかったか、フォルダーに書き込めませんでした）。");
    case KeepReason::EarlierKeptWaiting:
      return QStringLiteral(
          "その生徒の前の答が、まだもどせずに残っています。順番が入れかわらないように、"
          "これもいっしょに残しました。");
    case KeepReason::LeftInProgramFolder:
      return QStringLiteral(
          "書類フォルダーに書き込めなかったときに、プログラムのフォルダーに残っていた答です。");
  }
  return QString();
}

// The note is written as UTF-8 with CR LF endings and replaced atomically; without an owner it
// adds directions for moving the slot by hand.
bool writeNote(const QString& slot, const std::optional<QString>& owner, KeepReason reason,
               const QDateTime& when) {
  QStringList lines;
  lines << QStringLiteral("このフォルダーには、ミクタの答のデータを残してあります。")
        << QStringLiteral("残した日時: ") +
               when.toString(QStringLiteral("yyyy'年'M'月'd'日' H'時'mm'分'ss'秒'"))
        << QStringLiteral("生徒番号: ") + (owner ? *owner : QStringLiteral("わかりません"))
        << QStringLiteral("わけ: ") + reasonText(reason) << QString();
  if (owner)
    lines << QStringLiteral(
        "この生徒が次にミクタを始めたとき、答はこの生徒のフォルダーに自動でもどり、"
        "このフォルダーは消えます。");
  else
    lines << QStringLiteral(
                 "だれの答かわかったら、このフォルダーを、「KvoKeep」フォルダーの中の"
                 "「d」と生徒番号の名前のフォルダー（生徒番号が 12 なら「d12」。"
                 "なければ作ります）の中に移してください。")
          << QStringLiteral(
                 "その生徒が次にミクタを始めたとき、答がその生徒のフォルダーにもどります。"
                 "前からある答は消えず、もどった答はそのあとの番号になります。");
  QByteArray text;
  for (const QString& line : lines) text += line.toUtf8() + "\r\n";
  return writeFileAtomic(QDir(slot).filePath(KeptNoteName), text);
}

// Moves one file into `folder` under its own name (copies and deletes when it
// cannot be renamed there).
bool moveInto(const QString& file, const QString& folder) {
  // Rename is tried first; when it fails (for example across devices), the file is copied and the
  // source is removed only after the copy succeeds, so a failed move leaves the file at its
  // source.
  const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
  if (QFile::rename(file, target)) return true;
  return copyDataFile(file, target) && QFile::remove(file);
}

QStringList regularFiles(const QString& folder) {
  QStringList paths;
  const QDir dir(folder);
  // lstat is used rather than following links: S_ISREG is false for a symbolic link, so only real
  // files are moved.
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    struct stat st {};
    const QString path = dir.filePath(name);
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
      paths << path;
  }
  return paths;
}

void removeSlot(const QString& slot) {
  // Only files the keep and carry know of are deleted: "*.dat" in both subfolders, the changed
  // list, the marker and the note.
  const QString temp = QDir(slot).filePath(WorkCopiesFolder);
  const QString answers = QDir(slot).filePath(AnswersFolder);
  for (const QString& folder : {temp, answers})
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.dat")},
                                                      QDir::Files | QDir::Hidden | QDir::System))
      QFile::remove(QDir(folder).filePath(name));
  QFile::remove(changedListPath(slot));
  QFile::remove(QDir(slot).filePath(WorkMarkerName));
  QFile::remove(QDir(slot).filePath(KeptNoteName));
  // A folder holding anything else stays, and is looked at again next time.
  QDir(slot).rmdir(WorkCopiesFolder);
  QDir(slot).rmdir(AnswersFolder);
  // rmdir fails on a folder that is not empty, so anything unknown keeps its slot in place.
  QDir(slot).rmdir(slot);
}

}  // namespace

// Student number "12" gives KvoKeep/d12.
QString keptFolder(const QString& userRoot, const QString& studentNumber) {
  return QDir(keepFolderOf(userRoot)).filePath(QStringLiteral("d") + studentNumber);
}

QString unclaimedKeptFolder(const QString& userRoot) {
  return QDir(keepFolderOf(userRoot)).filePath(UnknownOwner);
}

QStringList keptSlotsIn(const QString& ownerFolder) {
  // A missing or unusable owner folder gives no slots.
  if (!isUsableFolder(ownerFolder)) return {};
  QStringList kept = folderNames(ownerFolder);
  std::sort(kept.begin(), kept.end(),
            [](const QString& a, const QString& b) { return slotOrder(a) < slotOrder(b); });
  for (QString& s : kept) s = QDir(ownerFolder).filePath(s);
  return kept;
}

QStringList keptWorkAreas(const QString& userRoot, const QString& studentNumber) {
  // The earlier layout's slots come first, so older kept answers are carried before newer ones and
  // the record order holds.
  if (!isUsableFolder(userRoot) || !isAcceptableStudentNumber(studentNumber)) return {};
  return keptSlotsIn(legacyKeptFolder(userRoot, studentNumber)) +
         keptSlotsIn(keptFolder(userRoot, studentNumber));
}

KeptAside keepWorkAreaAside(const QString& root, const QString& keepRoot,
                            const std::optional<QString>& owner, KeepReason reason,
                            const QDateTime& when) {
  KeptAside kept;
  // Returns an empty folder and complete false when either root cannot be used.
  if (!isUsableFolder(root) || !isUsableFolder(keepRoot)) return kept;
  const QString ownerFolder = owner ? keptFolder(keepRoot, *owner) : unclaimedKeptFolder(keepRoot);
  kept.folder = makeSlot(keepRoot, ownerFolder, when);
  if (kept.folder.isEmpty()) return kept;
  const QString slotTemp = QDir(kept.folder).filePath(WorkCopiesFolder);
  const QString slotAnswers = QDir(kept.folder).filePath(AnswersFolder);
  // If the subfolders cannot be made, the slot is returned with complete false and nothing moved.
  if (!QDir().mkpath(slotTemp) || !QDir().mkpath(slotAnswers)) return kept;
  // The answers are kept even when their note cannot be written.
  (void)writeNote(kept.folder, owner, reason, when);
  const WorkAreaFiles files = listWorkArea(root);
  bool ok = true;
  // The move is written before "&& ok", so every file is still tried after a failure; any failure
  // clears complete, and that file stays in the work area.
  for (const QString& f : files.pageData) ok = moveInto(f, slotTemp) && ok;
  if (files.changedList) ok = moveInto(changedListPath(root), slotTemp) && ok;
  for (const QString& f : files.answers) ok = moveInto(f, slotAnswers) && ok;
  const QString marker = workMarkerPath(root);
  if (QFileInfo::exists(marker)) ok = moveInto(marker, kept.folder) && ok;
  kept.complete = ok;
  return kept;
}

bool mergeKeptWorkArea(const QString& kept, const QString& studentFolder) {
  if (!isUsableFolder(kept) || !isUsableFolder(studentFolder)) return false;
  const WorkAreaFiles files = listWorkArea(kept);
  // Merge is used because the student's folder may have moved on since the answers were kept. On
  // failure the slot is left whole for a later carry.
  if (!moveAnswersInto({QDir(kept).filePath(AnswersFolder), files.changedPageData}, studentFolder,
                       CarriedCounts::Merge))
    return false;
  // Removed only after every record has been carried.
  removeSlot(kept);
  return true;
}

bool moveKeptFolders(const QString& fromRoot, const QString& toRoot, const QDateTime& when) {
  const QString from = keepFolderOf(fromRoot);
  // Nothing to move, a KvoKeep not owned by this user, or an unusable target all count as success.
  if (!isOwnFolder(from) || !isUsableFolder(toRoot)) return true;
  bool ok = true;
  for (const QString& owner : folderNames(from)) {
    const QString ownerFrom = QDir(from).filePath(owner);
    // Owner folders and slots that are not this user's own folders are skipped and stay where they
    // are.
    if (!isOwnFolder(ownerFrom)) continue;
    for (const QString& slot : keptSlotsIn(ownerFrom)) {
      if (!isOwnFolder(slot)) continue;
      // Each slot gets a fresh serial and the given time under the target root, keeping its owner
      // folder name.
      const QString target = makeSlot(toRoot, QDir(keepFolderOf(toRoot)).filePath(owner), when);
      // A slot that cannot be made is left in place and the result becomes false.
      if (target.isEmpty()) {
        ok = false;
        continue;
      }
      // The slot's own files move first, then those of its work copies and answers folders; a
      // failed mkpath shows up as failed moves.
      for (const QString& sub : {QString(), WorkCopiesFolder, AnswersFolder}) {
        const QString source = sub.isEmpty() ? slot : QDir(slot).filePath(sub);
        const QString destination = sub.isEmpty() ? target : QDir(target).filePath(sub);
        QDir().mkpath(destination);
        for (const QString& file : regularFiles(source)) ok = moveInto(file, destination) && ok;
      }
      // These rmdir calls remove only emptied folders, so a slot with files left over stays for
      // another try.
      QDir(slot).rmdir(WorkCopiesFolder);
      QDir(slot).rmdir(AnswersFolder);
      QDir(slot).rmdir(slot);
    }
    QDir(from).rmdir(owner);
  }
  QDir().rmdir(from);
  return ok;
}

}  // namespace mk
