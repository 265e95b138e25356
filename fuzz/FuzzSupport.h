#pragma once
// What the fuzz targets share: Qt started once without a display, a scratch
// folder emptied for every input, inputs that stand for several files, and a
// check that stops the run like a crash so the fuzzer keeps the input.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/MessageBox.h"
#include "ui/Platform.h"
#include "ui/Session.h"
#include "ui/WorksheetView.h"

namespace mk::fuzz {

// Starts Qt on the offscreen platform once per process: a QApplication when
// the target paints or builds text documents, a QCoreApplication otherwise.
enum class QtNeed { Core, Gui };
void startQt(QtNeed need);

// Stops the run with a message; the fuzzer reports it as a crash and keeps the input.
[[noreturn]] void fail(const char* what, const QString& detail = QString());
#define FUZZ_CHECK(condition, detail) \
  ((condition) ? void(0) : ::mk::fuzz::fail(#condition, (detail)))

QByteArray bytesOf(const std::uint8_t* data, std::size_t size);

// An input that stands for several files. Sections begin with a line
//   --8<-- relative/path
// and run to the next such line; bytes before the first section are the
// "lead" (targets use them for choices of their own). Paths are made safe:
// "\" counts as "/", components are limited to letters, digits, "_", "-" and
// ".", "." and ".." are dropped, at most four components of 40 characters, so
// every file lands inside the scratch folder whatever the input says.
struct InputFile {
  QString path;  // relative, "/" separated, never empty
  QByteArray bytes;
};
struct SplitInput {
  QByteArray lead;
  std::vector<InputFile> files;
};
SplitInput splitInput(const QByteArray& input);
// The inverse, for building seeds: the files joined with their section lines.
QByteArray joinInput(const QByteArray& lead, const std::vector<InputFile>& files);

// A temporary folder for the whole run, emptied for each input.
class Scratch {
 public:
  Scratch();
  QString root() const { return m_dir.path(); }
  QString path(const QString& relative) const;
  // Removes everything below the root.
  void clear();
  // Writes a file (creating its folders); false when the path is taken by a folder.
  bool write(const QString& relative, const QByteArray& bytes);
  void writeAll(const std::vector<InputFile>& files);

 private:
  QTemporaryDir m_dir;
};

// A platform whose program folder, documents folder and drives the target sets.
class FuzzPlatform : public Platform {
 public:
  QString program;
  QString documents;
  std::vector<MediaDrive> drives;
  QString programFolder() const override { return program; }
  QString documentsFolder() const override { return documents; }
  std::vector<MediaDrive> mediaDrives() const override { return drives; }
  bool acquireInstanceLock() override { return true; }
};

// The worksheet as the records see it, without windows: program folder
// "program", work area "user", student 7 with the folder "user/d7" below the
// scratch root; a session of its own, fresh as at a start, which the target
// hands to what it runs; the page counts as shown; every message box answered
// by a script with `answer`. Built anew for each input.
class WorksheetSetting {
 public:
  explicit WorksheetSetting(Scratch& scratch, MsgResult answer = MsgResult::Ok);
  ~WorksheetSetting();
  WorksheetSetting(const WorksheetSetting&) = delete;
  WorksheetSetting& operator=(const WorksheetSetting&) = delete;

  FuzzPlatform platform;
  Session& session() { return m_session; }

 private:
  // A page that is shown and a main window that does nothing.
  class ShownPage : public WorksheetView {
   public:
    bool pageVisible() const override { return true; }
  };

  Session m_session;  // the worksheet's state, fresh for each input
  std::unique_ptr<PlatformOverride> m_override;
  std::unique_ptr<MessageScript> m_script;
  ShownPage m_page;
  InstalledView m_installedPage{m_session, m_page};
};

}  // namespace mk::fuzz
