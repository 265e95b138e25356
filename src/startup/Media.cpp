/*
 * Reads the install mode from the program's CDFD.dat and scans the drives for the content disc and
 * the data floppy, writing what it finds into the session's Locations. Both scans read the mode
 * again first; when a medium is not used, fixed local paths stand in for it. askForMedium repeats
 * a scan with the user's Retry or Cancel until the caller's check passes.
 */
#include "startup/Media.h"

#include <QFileInfo>

#include "startup/Locations.h"
#include "startup/Startup.h"
#include "ui/Files.h"
#include "ui/MessageBox.h"
#include "ui/Platform.h"
#include "ui/Screen.h"

namespace mk {

namespace {

// An empty mode, the result of an unreadable file, counts as using both media; "NY" uses only the
// floppy.
bool usesContentDisc(const QString& mode) {
  return mode.isEmpty() || mode == QLatin1String("YY") || mode == QLatin1String("YN");
}

bool usesDataFloppy(const QString& mode) {
  return mode.isEmpty() || mode == QLatin1String("YY") || mode == QLatin1String("NY");
}

// A label read from a drive: the text before the first NUL, upper-cased.
QString scannedLabel(const QString& raw) {
  // "KVO" followed by NULs gives "KVO", and "kvo" also gives "KVO".
  const qsizetype nul = raw.indexOf(QChar(0));
  return (nul < 0 ? raw : raw.left(nul)).toUpper();
}

void useProgramContent(Locations& loc) {
  loc.ContentRoot = resolvePath(StripTrailingBackslash(Platform::instance().programFolder()),
                                QStringLiteral("CDROM"));
  // A label IsContentLabel accepts, so the disc check passes with no disc at all.
  loc.ContentLabel = QStringLiteral("ROLKAXM");
}

void scanContentDrives(Locations& loc) {
  for (const MediaDrive& drive : Platform::instance().mediaDrives()) {
    if (drive.kind != DriveKind::CdRom) continue;
    // The root is set before the label is checked, so with no match the last CD-ROM drive's root
    // stays, beside the label of the last drive that had a disc.
    loc.ContentRoot = StripTrailingBackslash(drive.root);
    if (!drive.label) continue;  // no disc in this drive
    loc.ContentLabel = scannedLabel(*drive.label);
    if (IsContentLabel(loc.ContentLabel)) return;
  }
}

// The content part of the scan; `hourglass` shows the busy pointer during it.
void findContent(Session& s, bool hourglass) {
  Locations& loc = locations(s);
  if (!usesContentDisc(ReadInstallMode(s))) {
    useProgramContent(loc);
    return;
  }
  if (hourglass) setScreenPointer(Pointer::Hourglass);
  scanContentDrives(loc);
  if (hourglass) setScreenPointer(Pointer::Default);
}

}  // namespace

QString installModeFromFields(const QString& content, const QString& data) {
  const QString yes = QStringLiteral("Yes"), no = QStringLiteral("No");
  if (content == yes && data == yes) return QStringLiteral("YY");
  if (content == no && data == yes) return QStringLiteral("NY");
  if (content == no && data == no) return QStringLiteral("NN");
  if (content == yes && data == no) return QStringLiteral("YN");
  return QString();
}

QString ReadInstallMode(Session& s) {
  Locations& loc = locations(s);
  const QFileInfo file(
      resolvePath(Platform::instance().programFolder(), QStringLiteral("data\\CDFD.dat")));
  // A hidden file is treated as missing.
  if (!file.isFile() || file.isHidden()) {
    showMessage(
        QStringLiteral("どれかアンインストールされた際、データが削除されたようです。\r"
                       "この「ミクタ」を一度アンインストールしてから、その後、"
                       "再度インストールして見てください。"));
    loc.InstallMode.clear();
    EndProgram(s);
    return loc.InstallMode;
  }
  const std::optional<QStringList> lines = readTextLines(file.filePath(), ContentFile);
  // Unreadable gives no fields, so both values are "" and the mode is "".
  const QStringList fields = lines ? splitFields(*lines) : QStringList();
  loc.InstallMode =
      installModeFromFields(fields.value(0), fields.value(1));  // unreadable: both required
  return loc.InstallMode;
}

bool IsContentLabel(const QString& label) {
  return label == QLatin1String("RolkaXm") || label == QLatin1String("ROLKAXM") ||
         label == QLatin1String("ROLKAM");
}

void FindContentDisc(Session& s) { findContent(s, false); }

void FindDataFloppy(Session& s) {
  Locations& loc = locations(s);
  if (!usesDataFloppy(ReadInstallMode(s))) {
    loc.StudentFolder = studentFolderOnDisk(loc);
    loc.DataMediumMark = QStringLiteral("KVO");
    return;
  }
  setScreenPointer(Pointer::Hourglass);
  for (const MediaDrive& drive : Platform::instance().mediaDrives()) {
    if (drive.kind != DriveKind::Removable) continue;
    loc.StudentFolder = StripTrailingBackslash(drive.root);
    if (!drive.label) continue;  // no medium in this drive
    const QString label = scannedLabel(*drive.label);
    loc.DataMediumMark = label;
    // A break, not a return, so the pointer is set back below.
    if (label == QLatin1String("KVO")) break;
  }
  setScreenPointer(Pointer::Default);
}

void RediscoverMedia(Session& s) {
  Locations& loc = locations(s);
  // Cleared first so that a failed scan leaves "" rather than an earlier "KVO" for the found check
  // to see.
  loc.ContentRoot.clear();
  loc.ContentLabel.clear();
  loc.StudentFolder.clear();
  loc.DataMediumMark.clear();
  findContent(s, true);
  FindDataFloppy(s);
}

MediumAnswer askForMedium(const std::function<void()>& find, const std::function<bool()>& found,
                          const QString& question, const std::function<bool()>& stop) {
  // With Retry chosen each time, the question appears after each of the three misses; Retry after
  // the third ends the loop with Missed.
  for (int attempt = 0; attempt < MediumTries; ++attempt) {
    find();
    // Checked before found, so an end asked for during the scan wins even when the medium is
    // there.
    if (stop && stop()) return MediumAnswer::Cancelled;
    if (found()) return MediumAnswer::Confirmed;
    if (showMessage(question, MsgButtons::RetryCancel) == MsgResult::Cancel)
      return MediumAnswer::Cancelled;
  }
  return MediumAnswer::Missed;
}

MediumAnswer askForDataMedium(Session& s, const QString& question) {
  Locations& places = locations(s);
  // No stop is given, so only the user's Cancel or three misses end it early.
  return askForMedium([&s] { RediscoverMedia(s); },
                      [&places] { return places.DataMediumMark == QLatin1String("KVO"); },
                      question);
}

}  // namespace mk
