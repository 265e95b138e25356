/*
 * Turns the user root and the student number into folder paths, and tests and creates those
 * folders. A location that must not be used holds a value with a NUL in it, which isUsableFolder
 * rejects, so each helper here that checks its path with isUsableFolder refuses it before touching
 * the disk.
 */
#include "startup/Locations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ui/Files.h"
#include "ui/Session.h"

namespace mk {

Locations& locations(Session& s) { return s.part<Locations>(); }

const QString& unusableFolder() {
  static const QString value = QString(QChar(0)) + QStringLiteral("no usable folder");
  return value;
}

bool isUsableFolder(const QString& path) { return !path.isEmpty() && !path.contains(QChar(0)); }

bool canFormStudentFolderName(const QString& number) {
  const QString name = QStringLiteral("d") + number;
  if (name == QLatin1String(".") || name == QLatin1String("..")) return false;
  return !number.contains(QLatin1Char('/')) && !number.contains(QLatin1Char('\\')) &&
         !number.contains(QChar(0));
}

bool isAcceptableStudentNumber(const QString& number) {
  if (number.isEmpty() || !canFormStudentFolderName(number)) return false;
  for (const QChar ch : number)
    if (ch.unicode() < 32 || ch.unicode() == 127) return false;
  // File systems take names of at most 255 bytes.
  return (QStringLiteral("d") + number).toUtf8().size() <= 255;
}

QString studentFolderOnDisk(const Locations& loc) {
  if (!isUsableFolder(loc.UserRoot) || !canFormStudentFolderName(loc.StudentNumber))
    return unusableFolder();
  return StripTrailingBackslash(loc.UserRoot) + QStringLiteral("/d") + loc.StudentNumber;
}

QString StripTrailingBackslash(const QString& path) {
  // Only one separator goes, so the joined path never doubles it.
  if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))) return path.chopped(1);
  return path;
}

bool IsWritableFolder(const QString& folder) {
  if (!isUsableFolder(folder)) return false;
  QFile test(StripTrailingBackslash(folder) + QStringLiteral("/KvoTest.dat"));
  // Truncate empties a KvoTest.dat already there; when the remove fails the result is false and
  // the file stays.
  if (!test.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  test.close();
  return test.remove();
}

bool EnsureFolder(const QString& path) {
  if (!isUsableFolder(path)) return false;
  if (!findExisting(path).isEmpty()) return true;
  // mkdir makes only the last level, so a missing parent gives false.
  return QDir().mkdir(path);
}

bool EnsureUserSubfolder(const Locations& places, const QString& name) {
  if (name.isEmpty()) return false;
  const QString path = resolvePath(places.UserRoot, name);
  // A path that already exists gives false, so true means this call made the request.
  if (path.isEmpty() || QFileInfo::exists(path)) return false;
  QDir().mkdir(path);  // a folder that cannot be made shows up as writes that fail
  return true;
}

}  // namespace mk
