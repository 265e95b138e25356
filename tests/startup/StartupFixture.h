/*
 * A gtest fixture that gives each start-up test a fresh program folder, documents folder and
 * session. SetUp builds the tree in a QTemporaryDir, points FakePlatform at it, and writes a
 * default CDFD.dat ("No","No") and a one-pair KvoData1.dat. It then creates a new Session and
 * routes the start-up links for the student number and the program's end to the fixture's
 * typedNumber and endCalls. usePlatform installs the fake platform for the fixture's whole
 * lifetime. TearDown closes the splash and runs pending deferred deletions before it destroys the
 * session.
 */
#pragma once
// A program folder and a documents folder in a temporary directory, drives the
// test chooses, scripted message boxes and a scripted student number.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "startup/Locations.h"
#include "startup/Startup.h"
#include "startup/StatusFiles.h"
#include "ui/MessageBox.h"
#include "ui/Platform.h"
#include "ui/Session.h"

namespace mk::test {

class FakePlatform : public Platform {
 public:
  QString program, documents;
  // The drives of each scan in turn; the last list stays once the others are used.
  std::vector<std::vector<MediaDrive>> scans{{}};
  bool instanceFree = true;
  // mediaDrives() is const but must count its calls, so the counter is mutable.
  mutable int scanCount = 0;

  QString programFolder() const override { return program; }
  QString documentsFolder() const override { return documents; }
  bool acquireInstanceLock() override { return instanceFree; }
  std::vector<MediaDrive> mediaDrives() const override {
    // The index is clamped to the last list: with scans {{a},{b}}, calls 0, 1 and 2 return a, b
    // and b. The default of one empty list means a test that never sets scans sees no drives.
    const std::size_t index = std::min<std::size_t>(scanCount++, scans.size() - 1);
    return scans[index];
  }
};

inline MediaDrive cdrom(const QString& root, std::optional<QString> label) {
  return {DriveKind::CdRom, root, std::move(label)};
}
inline MediaDrive removable(const QString& root, std::optional<QString> label) {
  return {DriveKind::Removable, root, std::move(label)};
}

class StartupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir root(dir.path());
    root.mkpath("program/data");
    root.mkpath("program/CDROM");
    root.mkpath("docs");
    platform.program = dir.filePath("program");
    platform.documents = dir.filePath("docs");
    writeFile("program/data/CDFD.dat", "\"No\",\"No\"\r\n");
    writeFile("program/data/KvoData1.dat", "\"A.rtf\",\"x.rtf\"\r\n");
    m_session.emplace();  // a fresh run: locations, counts, start-up flags
    // Asking for the student number pretends the user typed typedNumber ("12" unless a test
    // changes it).
    startupLinks(session()).askStudentNumber = [this] {
      locations(session()).StudentNumber = typedNumber;
    };
    // Ending the program only counts the request, so a test can go on and check endCalls.
    startupLinks(session()).endProgram = [this] { ++endCalls; };
  }
  void TearDown() override {
    closeSplash();
    // Objects queued with deleteLater are deleted here, while the session they may refer to still
    // exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_session.reset();
  }
  void writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray readFile(const QString& name) {
    QFile file(dir.filePath(name));
    // A missing file reads as "<missing>", so a comparison with expected bytes fails visibly
    // instead of matching an empty result.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  bool exists(const QString& name) { return QFileInfo::exists(dir.filePath(name)); }

  Session& session() { return *m_session; }
  std::optional<Session> m_session;
  QTemporaryDir dir;
  FakePlatform platform;
  // Declared after platform, so it is constructed after the fake and destroyed before it.
  PlatformOverride usePlatform{platform};
  QString typedNumber = "12";
  int endCalls = 0;
};

}  // namespace mk::test
