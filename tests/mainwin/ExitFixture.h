#pragma once
// A machine in a temporary folder for the exit and the recovery tests: a
// program folder with the worksheet's content and an install configuration,
// a documents folder, and data floppies that can be put into and taken out of
// the one removable drive. Start-ups run the program's own Main with a
// scripted student number.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "answer/AnswerModel.h"
#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "editing/PageActions.h"
#include "mainwin/PageCommands.h"
#include "mainwin/frmMsg.h"
#include "records/RecordsState.h"
#include "records/Restore.h"
#include "records/WorkArea.h"
#include "startup/Locations.h"
#include "startup/Startup.h"
#include "startup/StatusFiles.h"
#include "support/TestSupport.h"
#include "ui/MessageBox.h"
#include "ui/Platform.h"
#include "ui/Session.h"
#include "ui/WorksheetView.h"

namespace mk::test {

class ScenePlatform : public Platform {
 public:
  QString program, documents, floppy;  // floppy: "" when the drive is empty
  QString programFolder() const override { return program; }
  QString documentsFolder() const override { return documents; }
  std::vector<MediaDrive> mediaDrives() const override {
    if (floppy.isEmpty()) return {{DriveKind::Removable, QStringLiteral("/dev/fd0"), {}}};
    return {{DriveKind::Removable, floppy, QStringLiteral("KVO")}};
  }
  bool acquireInstanceLock() override { return true; }
};

// The machine; `floppyMode` installs with the student data on data floppies.
class Scene {
 public:
  Scene(const QString& base, bool floppyMode) : m_base(base) {
    platform.program = base + QStringLiteral("/program");
    platform.documents = base + QStringLiteral("/docs");
    QDir().mkpath(platform.documents);
    QDir().mkpath(platform.program + QStringLiteral("/CDROM"));
    const QDir content(QStringLiteral(MK_PROGRAM_DIR "/data"));
    QDir().mkpath(platform.program + QStringLiteral("/data"));
    for (const QString& name : content.entryList(QDir::Files))
      QFile::copy(content.filePath(name), platform.program + QStringLiteral("/data/") + name);
    QFile::remove(platform.program + QStringLiteral("/data/CDFD.dat"));
    writeBytes(platform.program + QStringLiteral("/data/CDFD.dat"),
               floppyMode ? "\"No\",\"Yes\"\r\n" : "\"No\",\"No\"\r\n");
  }

  // A formatted data floppy: its root with "data" and "kaitou".
  QString floppy(const QString& name) const {
    const QString root = m_base + QStringLiteral("/") + name;
    QDir().mkpath(root + QStringLiteral("/data"));
    QDir().mkpath(root + QStringLiteral("/kaitou"));
    return root;
  }
  QString userRoot() const { return platform.documents + QStringLiteral("/KvoSoft1"); }
  QString diskFolder(const QString& number) const {
    return userRoot() + QStringLiteral("/d") + number;
  }

  ScenePlatform platform;

 private:
  QString m_base;
};

// The student the work area's marker names; "" when there is no marker.
inline QString markerOwner(const QString& userRoot) {
  return readWorkMarker(userRoot).value_or(WorkAreaOwner{}).StudentNumber;
}

// The scene's worksheet: the one session of the program run the scene plays,
// made fresh for each run as a fresh process has it.
inline std::optional<Session>& sceneSession() {
  static std::optional<Session> scene;
  return scene;
}
inline Session& session() { return *sceneSession(); }
inline Session& freshProcess() {
  sceneSession().reset();
  return sceneSession().emplace();
}

// The scene's windows: the page counts as shown, and the all-correct notice
// is the program's own.
class SceneView final : public WorksheetView {
 public:
  bool pageVisible() const override { return true; }
  void showAllCorrectNotice() override { ShowAllCorrectNotice(session()); }
};

// The program's start-up for `number` up to the splash, then the page's first
// restore as its timer runs it. False when the start-up ended the program.
inline bool startAndRestore(const QString& number) {
  freshProcess();
  startupLinks(session()).askStudentNumber = [number] {
    locations(session()).StudentNumber = number;
  };
  installWorkAreaSettling(session());
  const StartupOutcome outcome = Main(session());
  if (outcome != StartupOutcome::Continue) return false;
  static SceneView view;
  session().setView(&view);
  FirstRestore(session());
  closeSplash();
  return true;
}

}  // namespace mk::test
