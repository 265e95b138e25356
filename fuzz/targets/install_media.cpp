// The install configuration and the media scans. Sections of the input (see
// FuzzSupport.h): "program/data/CDFD.dat" (the whole input when it has no
// sections) and "drives", one drive a line: "c" (CD-ROM) or "r" (removable),
// a blank, the mount path, and "=" with the volume label when a medium is in
// the drive. The lead's first line is the student number.
//
// Whatever the configuration and the drives say, the scans end with the
// locations the program relies on: a known install mode, the program's own
// content when no disc is used, and a student folder directly below the user
// root (or none at all) when no floppy is used.

#include <QDir>
#include <QFileInfo>

#include "FuzzSupport.h"
#include "startup/Locations.h"
#include "startup/Media.h"
#include "startup/Startup.h"

using namespace mk;
using namespace mk::fuzz;

namespace {

std::vector<MediaDrive> drivesOf(const QByteArray& text) {
  std::vector<MediaDrive> drives;
  for (const QByteArray& line : text.split('\n')) {
    if (line.size() < 2) continue;
    const QString rest = QString::fromUtf8(line.mid(2));
    const qsizetype eq = rest.indexOf(QLatin1Char('='));
    MediaDrive d{line[0] == 'c' ? DriveKind::CdRom : DriveKind::Removable,
                 eq < 0 ? rest : rest.left(eq), std::nullopt};
    if (eq >= 0) d.label = rest.mid(eq + 1);
    drives.push_back(d);
  }
  return drives;
}

void checkLocations(Session& s, const QString& program) {
  const Locations& loc = locations(s);
  static const QStringList modes = {"YY", "YN", "NY", "NN", ""};
  FUZZ_CHECK(modes.contains(loc.InstallMode), loc.InstallMode);
  if (loc.InstallMode.startsWith(QLatin1Char('N'))) {
    FUZZ_CHECK(QDir::cleanPath(loc.ContentRoot) == QDir::cleanPath(program + "/CDROM"),
               loc.ContentRoot);
    FUZZ_CHECK(loc.ContentLabel == QLatin1String("ROLKAXM"), loc.ContentLabel);
  }
  FUZZ_CHECK(loc.ContentLabel == loc.ContentLabel.toUpper(), loc.ContentLabel);
  if (loc.InstallMode.endsWith(QLatin1Char('N'))) {
    FUZZ_CHECK(loc.DataMediumMark == QLatin1String("KVO"), loc.DataMediumMark);
    // Answers go to this student's own folder below the user root, or nowhere.
    if (isUsableFolder(loc.StudentFolder)) {
      FUZZ_CHECK(QFileInfo(loc.StudentFolder).path() == QDir::cleanPath(loc.UserRoot),
                 loc.StudentFolder);
      FUZZ_CHECK(QFileInfo(loc.StudentFolder).fileName() == "d" + loc.StudentNumber,
                 loc.StudentFolder);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch;
  scratch.clear();
  WorksheetSetting setting(scratch);
  Session& session = setting.session();
  int ends = 0;
  startupLinks(session).endProgram = [&] { ++ends; };
  SplitInput input = splitInput(bytesOf(data, size));
  if (input.files.empty())
    input.files.push_back({QStringLiteral("program/data/CDFD.dat"), input.lead});
  for (const InputFile& f : input.files)
    if (f.path == QLatin1String("drives"))
      setting.platform.drives = drivesOf(f.bytes);
    else
      scratch.write(f.path, f.bytes);
  QDir().mkpath(setting.platform.documents);

  Locations& loc = locations(session);
  loc.StudentNumber = QString::fromUtf8(input.lead.split('\n').value(0)).left(50);
  loc.UserRoot.clear();
  FindUserRoot(loc);
  FUZZ_CHECK(!loc.UserRoot.isEmpty(), QStringLiteral("no user root"));
  const QString mode = ReadInstallMode(session);
  FUZZ_CHECK(mode == loc.InstallMode, mode);
  FindContentDisc(session);
  FindDataFloppy(session);
  checkLocations(session, setting.platform.program);
  RediscoverMedia(session);
  checkLocations(session, setting.platform.program);
  return 0;
}
