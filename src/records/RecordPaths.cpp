#include "records/RecordPaths.h"

#include <QFile>
#include <QFileInfo>

#include "startup/Locations.h"
#include "ui/Files.h"
#include "ui/Platform.h"

namespace mk {

namespace {

bool isFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

QString existingFile(const QString& base, const QString& relative) {
  if (!IsUsableFolder(base)) return QString();
  const QString path = resolvePath(base, relative);
  return isFile(path) ? path : QString();
}

}  // namespace

QString recordPath(const QString& root, int box, int n) {
  return resolvePath(
      root, QStringLiteral("kaitou\\Yk15_%1_%2_%3.dat").arg(WorksheetPage).arg(box).arg(n));
}

QString findRecord(int box, int n) {
  if (n < 1) return QString();
  const QString name =
      QStringLiteral("kaitou\\YK15_%1_%2_%3.dat").arg(WorksheetPage).arg(box).arg(n);
  QString path = existingFile(locations().UserRoot, name);
  if (path.isEmpty()) path = existingFile(locations().StudentFolder, name);
  return path;
}

QString pageDataFileName() { return QStringLiteral("DK15_%1.dat").arg(WorksheetPage); }

QString workCopyPath() {
  return resolvePath(locations().UserRoot, QStringLiteral("KVOTemp\\") + pageDataFileName());
}

QString savedCopyPath() {
  return resolvePath(locations().StudentFolder, QStringLiteral("data\\") + pageDataFileName());
}

QString keyFileName(int box, int a, int alternativeCount) {
  const QString stem = QStringLiteral("DA15_%1_%2").arg(WorksheetPage).arg(box + 1);
  if (alternativeCount == 1) return stem + QStringLiteral(".dat");
  return stem + QStringLiteral("_%1.dat").arg(a);
}

QString findContentDataFile(const QString& fileName) {
  const QString relative = QStringLiteral("data\\") + fileName;
  QString path = existingFile(Platform::instance().programFolder(), relative);
  if (path.isEmpty()) path = existingFile(locations().ContentRoot, relative);
  return path;
}

QString changedListPath(const QString& userRoot) {
  return resolvePath(userRoot, QStringLiteral("KVOTemp\\changed.lst"));
}

QStringList ChangedWorkCopies(const QString& userRoot) {
  if (!IsUsableFolder(userRoot)) return {};
  const QString path = changedListPath(userRoot);
  if (!isFile(path)) return {};
  QStringList names;
  for (const QString& line : readTextLines(path).value_or(QStringList())) {
    const QString name = line.trimmed();
    if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive)) names.append(name);
  }
  return names;
}

bool IsWorkCopyChanged(const QString& userRoot, const QString& fileName) {
  return ChangedWorkCopies(userRoot).contains(fileName, Qt::CaseInsensitive);
}

bool MarkWorkCopyChanged(const QString& userRoot, const QString& fileName, bool changed) {
  if (!IsUsableFolder(userRoot)) return false;
  QStringList names = ChangedWorkCopies(userRoot);
  const bool listed = names.contains(fileName, Qt::CaseInsensitive);
  if (listed == changed) return true;
  if (changed)
    names.append(fileName);
  else
    names.removeIf([&](const QString& n) { return n.compare(fileName, Qt::CaseInsensitive) == 0; });
  EnsureFolder(resolvePath(userRoot, QStringLiteral("KVOTemp")));
  return writeTextLines(changedListPath(userRoot), names);
}

bool ClearChangedMarks(const QString& userRoot) {
  if (!IsUsableFolder(userRoot)) return false;
  const QString path = changedListPath(userRoot);
  return !QFileInfo::exists(path) || QFile::remove(path);
}

}  // namespace mk
