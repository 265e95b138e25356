#pragma once
// What every benchmark shares: the table of figures that ./bench prints, the
// running of a whole process with its wall time and peak memory, and the
// temporary machine (program folder, documents folder) a start-up runs on.
//
// Machines here are shared and noisy, so a figure is never judged by its
// absolute time: each one is measured in the same run as its reference (a
// frame of the screen, a bare Qt program, `cp -r`, `unrtf`) and judged by the
// ratio of the two.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "ui/Platform.h"
#include "ui/Session.h"

namespace mk {
class InstalledView;
}

namespace mk::page {
class Form1;
class PageView;
}  // namespace mk::page

namespace mk::bench {

// One 60 Hz frame, in seconds: what a student notices as a delay.
inline constexpr double Frame = 1.0 / 60.0;

enum class Quantity { Seconds, Kilobytes };

struct Figure {
  std::string name;
  Quantity quantity = Quantity::Seconds;
  double ours = 0;
  double reference = 0;  // 0: no reference (the goal is absolute)
  std::string referenceName;
  // The median of the pairwise ratios ours/reference when both were measured
  // in turn (0: ours / reference of the medians).
  double ratio = 0;
  double goal = 0;       // the largest ratio (or, without reference, value) that meets it
  std::string goalText;  // as the table shows it: "≤ 1/200 frame"
  std::string note;      // what the figure holds, when worth a word
  bool failed = false;   // the figure could not be measured; note says why
};

// Records a figure for the table (a later record of the same name replaces it).
void report(const Figure& figure);
void reportFailure(const std::string& name, const std::string& why);
// Records a figure of wall or CPU seconds judged against one 60 Hz frame.
void reportAgainstFrame(const std::string& name, const std::vector<double>& seconds, double goal,
                        const std::string& goalText);
// Records a figure measured in pairs with its reference, each pair back to
// back: the medians of both, judged by the median of the pairwise ratios.
void reportAgainstReference(const std::string& name, const std::vector<double>& ours,
                            const std::vector<double>& reference, const std::string& referenceName,
                            double goal, const std::string& goalText,
                            Quantity quantity = Quantity::Seconds, const std::string& note = {});
// The table of every figure recorded, in the order first recorded.
void printTable();

// The median of the samples (0 for none).
double median(std::vector<double> samples);
// The median of ours[i] / reference[i]: pairs measured back to back cancel
// the machine's drift.
double medianRatio(const std::vector<double>& ours, const std::vector<double>& reference);

// CPU seconds this thread has used so far. The figures that only compute are
// timed on it: other work on the shared cores then does not count as ours.
double threadCpuSeconds();

struct ProcessRun {
  bool started = false;
  int exitCode = -1;       // -1 when it did not end normally
  double seconds = 0;      // wall time from start to its end
  double cpuSeconds = 0;   // user and system time it used
  long peakKilobytes = 0;  // the largest resident size it reached
  QByteArray output;       // what it wrote on standard output
};

// Runs a program to its end with QT_QPA_PLATFORM=offscreen added to the
// environment; standard error is dropped. Ends it after `timeoutSeconds`.
ProcessRun runProcess(const QString& program, const QStringList& arguments,
                      double timeoutSeconds = 60);

// The folder of the bench executables, and the program folder of the build
// (the binary's content: data, Kvofile, pictures).
QString benchFolder();
QString buildProgramFolder();

// A machine in a temporary folder: a program folder holding the worksheet's
// content with the install configuration "NN" (no disc, no floppy), and an
// empty documents folder. While it lives, the program sees it as its own.
class Machine : public Platform {
 public:
  Machine();
  ~Machine() override;
  QString programFolder() const override { return m_program; }
  QString documentsFolder() const override { return m_documents; }
  std::vector<MediaDrive> mediaDrives() const override { return {}; }
  bool acquireInstanceLock() override { return true; }

  QString path(const QString& relative) const;
  QString userRoot() const { return m_documents + QStringLiteral("/KvoSoft1"); }
  QString studentFolder(const QString& number) const {
    return userRoot() + QStringLiteral("/d") + number;
  }

 private:
  QTemporaryDir m_dir;
  QString m_program, m_documents;
  std::unique_ptr<PlatformOverride> m_override;
};

// The machine of this run, made at first use and kept to the end.
Machine& machine();

// Writes `bytes` to `path`, creating its folder; false when it cannot.
bool writeBytes(const QString& path, const QByteArray& bytes);

// A benchmark's own worksheet on the machine of the run: a fresh session, and
// the worksheet page of that session shown offscreen with its view set, which
// editing and the records draw on and focus. Each benchmark makes one and
// hands its session down.
class Worksheet {
 public:
  Worksheet();
  ~Worksheet();
  Worksheet(const Worksheet&) = delete;
  Worksheet& operator=(const Worksheet&) = delete;

  Session& session() { return m_session; }
  page::Form1& page() { return *m_page; }

 private:
  Session m_session;
  std::unique_ptr<page::Form1> m_page;
  std::unique_ptr<page::PageView> m_view;
  std::unique_ptr<InstalledView> m_installed;
};

// The worksheet's state made clean again, as a fresh session has it.
void clearWorksheet(Session& session);
// The program's start-up for student `number` up to the splash (the number
// scripted instead of asked); false when the start-up ended the program.
bool startUp(Session& session, const QString& number);
// The start-up, then the page's first restore as its timer runs it and the
// splash closed.
bool startAndRestore(Session& session, const QString& number);

}  // namespace mk::bench
