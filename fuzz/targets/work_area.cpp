// The start-up's settling of the work area: a work area, kept leftovers and
// student folders of any files (the input's sections, see FuzzSupport.h, below
// the scratch root: "user/KvoWork.lst", "user/KVOTemp/changed.lst",
// "user/kaitou/Yk15_1_3_2.dat", "user/KvoKeep/...", "user/d7/..."). The lead's
// first line is the student now starting (a number the student-number dialog
// accepts).
//
// Whatever was left: every answer record of the work area is afterwards still
// somewhere as a record of its own box, byte for byte (in a student's folder,
// numbered after the student's own when its number was taken, or kept aside);
// every record that was already in a student's folder is still there under
// its name, unchanged; a work area the run may use is empty of answers and
// names this student as its owner; and a marker that reads as an owner reads
// as the same owner once written again.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <map>

#include "FuzzSupport.h"
#include "records/RecordPaths.h"
#include "records/WorkArea.h"
#include "startup/Locations.h"

using namespace mk;
using namespace mk::fuzz;

namespace {

QByteArray contentOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below `root` by name (lower case), with the contents found under that name.
std::multimap<QString, QByteArray> filesByName(const QString& root) {
  std::multimap<QString, QByteArray> files;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files.emplace(QFileInfo(path).fileName().toLower(), contentOf(path));
  }
  return files;
}

// "yk15_1_3_" of "Yk15_1_3_2.dat": the box a record belongs to, whatever its number.
QString boxOf(const QString& name) {
  const QString lower = name.toLower();
  return lower.left(lower.lastIndexOf(QLatin1Char('_')) + 1);
}

// The records in the student folders below `root`, by path.
std::map<QString, QByteArray> studentRecords(const QString& root) {
  std::map<QString, QByteArray> records;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString relative = path.mid(root.size());
    if (relative.startsWith(QStringLiteral("/user/d"), Qt::CaseInsensitive) &&
        relative.contains(QStringLiteral("/kaitou/"), Qt::CaseInsensitive) &&
        QFileInfo(path).fileName().startsWith(QStringLiteral("yk15_"), Qt::CaseInsensitive))
      records.emplace(path, contentOf(path));
  }
  return records;
}

bool acceptedNumber(const QString& number) {
  for (QChar c : number)
    if (c.unicode() < 32 || c.unicode() == 127) return false;
  return number.size() <= 50 && canFormStudentFolderName(number);
}

void checkMarkerRoundTrip(const QString& root) {
  const std::optional<WorkAreaOwner> owner = readWorkMarker(root);
  if (!owner) return;
  if (!writeWorkMarker(root, *owner)) return;
  const std::optional<WorkAreaOwner> again = readWorkMarker(root);
  FUZZ_CHECK(again && *again == *owner,
             owner->StudentNumber + QStringLiteral(" -> ") +
                 (again ? again->StudentNumber : QStringLiteral("(none)")));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch;
  scratch.clear();
  WorksheetSetting setting(scratch);
  const SplitInput input = splitInput(bytesOf(data, size));
  QString number = QString::fromUtf8(input.lead.split('\n').value(0)).trimmed();
  if (!acceptedNumber(number) || number.isEmpty()) number = QStringLiteral("7");
  scratch.write(QStringLiteral("program/data/CDFD.dat"), "\"No\",\"No\"\r\n");
  scratch.writeAll(input.files);

  Locations& loc = locations(setting.session());
  loc.StudentNumber = number;
  loc.StudentFolder = studentFolderOnDisk(loc);
  QDir().mkpath(loc.StudentFolder + QStringLiteral("/kaitou"));
  QDir().mkpath(loc.StudentFolder + QStringLiteral("/data"));
  const QString root = loc.UserRoot;

  std::multimap<QString, QByteArray> answers;
  // The answer records; the count file is no answer (it may be rebuilt).
  for (const QString& f : listWorkArea(root).answers)
    if (QFileInfo(f).fileName().startsWith(QStringLiteral("yk15_"), Qt::CaseInsensitive))
      answers.emplace(QFileInfo(f).fileName().toLower(), contentOf(f));
  changedWorkCopies(root);
  checkMarkerRoundTrip(root);
  // The round trip may have rewritten the marker; the input's own goes back.
  for (const InputFile& f : input.files)
    if (f.path.compare(QStringLiteral("user/KvoWork.lst"), Qt::CaseInsensitive) == 0)
      scratch.write(f.path, f.bytes);

  const std::map<QString, QByteArray> kept = studentRecords(scratch.root());
  const RecoveryResult result = recoverWorkArea(loc);

  const std::multimap<QString, QByteArray> after = filesByName(scratch.root());
  for (const auto& [name, bytes] : answers) {
    bool found = false;
    for (auto it = after.begin(); it != after.end() && !found; ++it)
      found = boxOf(it->first) == boxOf(name) && it->second == bytes;
    FUZZ_CHECK(found, name + QStringLiteral(" was lost"));
  }
  for (const auto& [path, bytes] : kept)
    FUZZ_CHECK(contentOf(path) == bytes && QFileInfo::exists(path),
               path.mid(scratch.root().size()) + QStringLiteral(" was replaced or lost"));
  if (result != RecoveryResult::Failed) {
    FUZZ_CHECK(listWorkArea(root).answers.isEmpty(), listWorkArea(root).answers.join(" "));
    const std::optional<WorkAreaOwner> owner = readWorkMarker(root);
    FUZZ_CHECK(owner && owner->StudentNumber == number,
               number + QStringLiteral(" -> ") + (owner ? owner->StudentNumber : "(none)"));
  }
  return 0;
}
