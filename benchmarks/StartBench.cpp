// Whole processes: the program's start-up to the student-number dialog and to
// the worksheet page, and its peak memory with every box filled, each against
// the bare Qt program run in turn with it; and the peak memory of reading the
// 2 MB explanation document against `unrtf --html`.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>

#include "BenchSupport.h"
#include "RtfSamples.h"
#include "support/HostileClass.h"

namespace mk::bench {
namespace {

QString harness() { return benchFolder() + QStringLiteral("/mikuta_bench_start"); }
QString bare() { return benchFolder() + QStringLiteral("/mikuta_bench_bare"); }

// A documents folder as a first start finds it: empty.
QString freshDocuments() {
  const QString docs = machine().path(QStringLiteral("start-docs"));
  QDir(docs).removeRecursively();
  QDir().mkpath(docs);
  return docs;
}

enum class Compare { Time, Memory };

// Runs the bare program and the harness in `mode` in turn, `state`'s
// iterations times, and reports the figure.
void againstBare(benchmark::State& state, const QString& mode, Compare compare,
                 const std::string& name, double goal, const std::string& goalText) {
  std::vector<double> ours, reference;
  std::string failure;
  for (auto _ : state) {
    const QString docs = freshDocuments();
    const ProcessRun ref = runProcess(bare(), {});
    const ProcessRun run = runProcess(harness(), {mode, docs});
    if (ref.exitCode != 0 || run.exitCode != 0) {
      failure = "exit codes: bare " + std::to_string(ref.exitCode) + ", program " +
                std::to_string(run.exitCode);
      break;
    }
    state.SetIterationTime(run.seconds);
    if (compare == Compare::Time) {
      ours.push_back(run.seconds);
      reference.push_back(ref.seconds);
    } else {
      ours.push_back(static_cast<double>(run.peakKilobytes));
      reference.push_back(static_cast<double>(ref.peakKilobytes));
    }
  }
  if (!failure.empty() || ours.empty()) {
    state.SkipWithError("a process failed");
    reportFailure(name, failure);
    return;
  }
  reportAgainstReference(name, ours, reference, "bare Qt dialog", goal, goalText,
                         compare == Compare::Time ? Quantity::Seconds : Quantity::Kilobytes);
}

void BM_StartToDialog(benchmark::State& state) {
  againstBare(state, QStringLiteral("dialog"), Compare::Time,
              "start to the student-number dialog painted", 1.2, "≤ 1.2×");
}
BENCHMARK(BM_StartToDialog)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_StartToPage(benchmark::State& state) {
  againstBare(state, QStringLiteral("page"), Compare::Time,
              "start to the page painted (splash second left out)", 2.0, "≤ 2×");
}
BENCHMARK(BM_StartToPage)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_PeakMemory(benchmark::State& state) {
  againstBare(state, QStringLiteral("memory"), Compare::Memory,
              "peak memory, page shown, every box filled", 1.3, "≤ 1.3×");
}
BENCHMARK(BM_PeakMemory)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_RtfMemory(benchmark::State& state) {
  const std::string name = "RTF 2 MB peak memory";
  const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
  if (unrtf.isEmpty()) {
    state.SkipWithError("unrtf is not installed");
    reportFailure(name, "unrtf is not installed");
    return;
  }
  const QString file = machine().path(QStringLiteral("rtf/memory.rtf"));
  writeBytes(file, makeRtf(RtfShape::Ordinary));
  std::vector<double> ours, reference;
  std::string failure;
  for (auto _ : state) {
    const ProcessRun ref = runProcess(unrtf, {QStringLiteral("--html"), file});
    const ProcessRun run = runProcess(harness(), {QStringLiteral("rtf"), file});
    if (run.exitCode != 0 || !ref.started) {
      failure = "the viewer ended with " + std::to_string(run.exitCode);
      break;
    }
    state.SetIterationTime(run.seconds);
    ours.push_back(static_cast<double>(run.peakKilobytes));
    reference.push_back(static_cast<double>(ref.peakKilobytes));
  }
  if (!failure.empty() || ours.empty()) {
    state.SkipWithError("a process failed");
    reportFailure(name, failure);
    return;
  }
  reportAgainstReference(name, ours, reference, "unrtf --html", 1.5, "≤ 1.5×", Quantity::Kilobytes,
                         "whole processes; ours is the viewer's text view in a Qt program");
}
BENCHMARK(BM_RtfMemory)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A class made by tools/report/make_class.py in the benchmarks' folder (once
// per run), with `answers` answers to every problem; "" (and the figure
// failed) when it could not be made.
QString generatedClass(benchmark::State& state, const std::string& figure, const QString& name,
                       int students, int answers, double timeoutSeconds) {
  const QString folder = machine().path(name);
  if (QFileInfo::exists(folder)) return folder;
  const QString generator =
      QStringLiteral(MK_BENCH_SOURCE_DIR) + QStringLiteral("/tools/report/make_class.py");
  const ProcessRun made =
      runProcess(QStandardPaths::findExecutable(QStringLiteral("python3")),
                 {generator, QStringLiteral("--students"), QString::number(students),
                  QStringLiteral("--answers"), QString::number(answers), folder},
                 timeoutSeconds);
  if (made.exitCode != 0) {
    state.SkipWithError("the class could not be generated");
    reportFailure(figure, "the class could not be generated");
    return QString();
  }
  // The generator's files are written back to the disk first: that
  // write-back is no part of a teacher's wait and would slow the reading.
  ::sync();
  return folder;
}

// The class report over a generated class of 1 000 students, 24 problems and
// 20 answers each (480 000 record files), read to its CSV: a teacher's wait.
void BM_ClassReport(benchmark::State& state) {
  const std::string name = "class report: 1 000 students × 24 × 20 records read";
  const QString folder = generatedClass(state, name, QStringLiteral("class"), 1000, 20, 600);
  if (folder.isEmpty()) return;
  const QString program = buildProgramFolder() + QStringLiteral("/mikuta");
  const QString csv = machine().path(QStringLiteral("class.csv"));
  std::vector<double> seconds;
  for (auto _ : state) {
    const ProcessRun run =
        runProcess(program, {QStringLiteral("--report"), folder, QStringLiteral("--csv"), csv});
    if (run.exitCode != 0) {
      state.SkipWithError("the report failed");
      reportFailure(name, "the report ended with " + std::to_string(run.exitCode));
      return;
    }
    state.SetIterationTime(run.seconds);
    seconds.push_back(run.seconds);
  }
  Figure f;
  f.name = name;
  f.ours = median(seconds);
  f.goal = 2.0;
  f.goalText = "≤ 2 s";
  f.note = "the whole process, files in the page cache after the first run";
  report(f);
}
BENCHMARK(BM_ClassReport)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The class report of an ordinary class (40 students, 24 problems, 3 answers
// each) kept on a school's file server, where every open and every look-up of
// a name is a round trip: the program runs with SlowOpen.cpp preloaded, which
// makes each of them under the class folder wait 1 ms. The reading threads
// wait on the server side by side; the same waits one after the other (as
// many milliseconds as the shim counted) are shown beside the figure, with
// the same report run straight off the disk.
void BM_ClassReportOnShare(benchmark::State& state) {
  const std::string name = "class report of 40 students on a share (1 ms per open)";
  const QString folder = generatedClass(state, name, QStringLiteral("share-class"), 40, 3, 120);
  if (folder.isEmpty()) return;
  const QString program = buildProgramFolder() + QStringLiteral("/mikuta");
  const QString csv = machine().path(QStringLiteral("share-class.csv"));
  const QString counts = machine().path(QStringLiteral("share-counts.txt"));
  const QStringList reportRun = {program, QStringLiteral("--report"), folder,
                                 QStringLiteral("--csv"), csv};
  // The variables go through env(1): runProcess passes this process's own
  // environment, which must not preload the shim into the benchmarks.
  const QStringList onShare =
      QStringList{QStringLiteral("LD_PRELOAD=") + QStringLiteral(MK_BENCH_SLOW_OPEN),
                  QStringLiteral("MK_SLOW_ROOT=") + folder,
                  QStringLiteral("MK_SLOW_COUNT=") + counts} +
      reportRun;
  const QString env = QStringLiteral("/usr/bin/env");
  std::vector<double> seconds, local;
  long opens = 0, lookups = 0;
  for (auto _ : state) {
    QFile::remove(counts);
    const ProcessRun run = runProcess(env, onShare);
    const ProcessRun direct = runProcess(program, reportRun.mid(1));
    QFile f(counts);
    const bool counted = f.open(QIODevice::ReadOnly) &&
                         std::sscanf(f.readAll().constData(), "%ld %ld", &opens, &lookups) == 2;
    if (run.exitCode != 0 || direct.exitCode != 0 || !counted || opens == 0) {
      state.SkipWithError("the report failed");
      reportFailure(name, "the report ended with " + std::to_string(run.exitCode) +
                              (counted ? "" : ", the share counted nothing"));
      return;
    }
    state.SetIterationTime(run.seconds);
    seconds.push_back(run.seconds);
    local.push_back(direct.seconds);
  }
  Figure f;
  f.name = name;
  f.ours = median(seconds);
  f.goal = 3.0;
  f.goalText = "≤ 3 s";
  char note[256];
  std::snprintf(note, sizeof note,
                "the whole process; %ld opens and %ld look-ups waited, %.3f s one after the "
                "other; %.3f s off the local disk",
                opens, lookups, static_cast<double>(opens + lookups) / 1000.0, median(local));
  f.note = note;
  report(f);
}
BENCHMARK(BM_ClassReportOnShare)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The class report over a class folder that students filled with what a
// prank leaves (tests/support/HostileClass.h): a pipe, a link to /dev/zero, a
// sparse gigabyte, an 8 MB record, forty count files claiming 32767 answers a
// box, links out and loops, odd names. Each export must finish in seconds
// within a bounded memory, the PDF included.
void hostileReport(benchmark::State& state, const char* exportOption, const char* file,
                   const std::string& name) {
  const QString root = machine().path(QStringLiteral("hostile"));
  const QString folder = root + QStringLiteral("/class");
  if (!QFileInfo::exists(folder)) {
    QDir().mkpath(folder);
    QDir().mkpath(root + QStringLiteral("/elsewhere"));
    test::makeHostileClass(folder, root + QStringLiteral("/elsewhere"));
  }
  const QString program = buildProgramFolder() + QStringLiteral("/mikuta");
  std::vector<double> seconds, kilobytes;
  for (auto _ : state) {
    const ProcessRun run =
        runProcess(program, {QStringLiteral("--report"), folder, QLatin1String(exportOption),
                             machine().path(QLatin1String(file))});
    if (run.exitCode != 0) {
      state.SkipWithError("the report failed");
      reportFailure(name, "the report ended with " + std::to_string(run.exitCode));
      return;
    }
    state.SetIterationTime(run.seconds);
    seconds.push_back(run.seconds);
    kilobytes.push_back(static_cast<double>(run.peakKilobytes));
  }
  test::removeHostileClass(root);
  Figure time;
  time.name = name + ", time";
  time.ours = median(seconds);
  time.goal = 5.0;
  time.goalText = "≤ 5 s";
  time.note = "the whole process";
  report(time);
  Figure memory;
  memory.name = name + ", peak memory";
  memory.quantity = Quantity::Kilobytes;
  memory.ours = *std::max_element(kilobytes.begin(), kilobytes.end());
  memory.goal = 300 * 1024;
  memory.goalText = "≤ 300 MB";
  memory.note = "the largest resident size of the whole process";
  report(memory);
}

void BM_HostileClassCsv(benchmark::State& state) {
  hostileReport(state, "--csv", "hostile.csv", "class report of a hostile class to CSV");
}
BENCHMARK(BM_HostileClassCsv)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_HostileClassPdf(benchmark::State& state) {
  hostileReport(state, "--pdf", "hostile.pdf", "class report of a hostile class to PDF");
}
BENCHMARK(BM_HostileClassPdf)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mk::bench
