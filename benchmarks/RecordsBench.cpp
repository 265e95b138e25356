// The records a student waits on: the first restore of a page whose 24 boxes
// each hold 1 000 answers, one submission, and the exit's save of 10 000
// answer records against `cp -r` of the same files.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <chrono>

#include "BenchSupport.h"
#include "answer/AnswerModel.h"
#include "answer/PageBoxes.h"
#include "editing/PageActions.h"
#include "mainwin/ExitSave.h"
#include "records/PageData.h"
#include "records/RecordsState.h"
#include "records/Restore.h"
#include "records/Submit.h"
#include "startup/Locations.h"
#include "startup/Startup.h"
#include "startup/StatusFiles.h"
#include "ui/MessageBox.h"
#include "ui/Session.h"

namespace mk::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Wall-clock seconds since `start`, taken on the steady clock so that a change to the system clock
// cannot make a figure jump or go negative.
double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A record as submission writes it: "-4", two glyphs on the normal line.
const QByteArray Record = "-,futuu,False\r\n4,futuu,False\r\n";

// Builds the answer-count file: one answerCountLine per page box with first argument 1 and count
// `perBox`, then one each with first arguments 2 and 3 and zero counts. Every line ends in CRLF,
// like the records.
QByteArray countFile(int perBox) {
  QByteArray text;
  for (int box = 0; box < PageBoxCount; ++box)
    text += answerCountLine(1, box, perBox).toLatin1() + "\r\n";
  text += answerCountLine(2, 0, 0).toLatin1() + "\r\n";
  text += answerCountLine(3, 0, 0).toLatin1() + "\r\n";
  return text;
}

void BM_FirstRestore(benchmark::State& state) {
  constexpr int PerBox = 1000;
  const QString number = QStringLiteral("restore");
  Machine& m = machine();
  Worksheet worksheet;
  Session& session = worksheet.session();
  const QString kaitou = m.studentFolder(number) + QStringLiteral("/kaitou/");
  // The 24 000 record files are written only when the last one written (box 23, record 1000) is
  // missing, so later runs reuse the folder.
  if (!QFileInfo::exists(kaitou + QStringLiteral("Yk15_1_23_1000.dat"))) {
    for (int box = 0; box < PageBoxCount; ++box)
      for (int n = 1; n <= PerBox; ++n)
        writeBytes(kaitou + QStringLiteral("Yk15_1_%1_%2.dat").arg(box).arg(n), Record);
    writeBytes(kaitou + QStringLiteral("YKNo_15.dat"), countFile(PerBox));
  }
  std::vector<double> seconds;
  bool restored = true;
  // Start-up runs with the timer paused, so each iteration times only FirstRestore.
  for (auto _ : state) {
    state.PauseTiming();
    if (!startUp(session, number)) {
      restored = false;
      break;
    }
    state.ResumeTiming();
    // Thread CPU time, not wall time, is what goes to the manual timer and the reported figure.
    const double start = threadCpuSeconds();
    FirstRestore(session);
    const double s = threadCpuSeconds() - start;
    state.SetIterationTime(s);
    seconds.push_back(s);
    state.PauseTiming();
    // A restore counts only if the flag is set, box 23 holds 1000 answers, and its glyph count is
    // 2, the "-" and "4" of Record.
    restored = restored && Records(session).FirstRestoreDone &&
               AnswerCount(session)[23][1] == PerBox && Answers(session).Boxes[23].GlyphCount == 2;
    // Deferred deletions and pending events are flushed untimed, so the next startUp does not
    // begin with the previous iteration's windows still queued.
    closeSplash();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  const std::string name = "first restore (24 boxes × 1 000 records)";
  // If any iteration failed, only the failure is reported and no timings are shown.
  if (!restored) {
    state.SkipWithError("the page did not come back");
    reportFailure(name, "the page did not come back with its 24 000 records");
    return;
  }
  reportAgainstFrame(name, seconds, 1.0, "≤ 1 frame");
}
BENCHMARK(BM_FirstRestore)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_Submission(benchmark::State& state) {
  Worksheet worksheet;
  Session& session = worksheet.session();
  const std::string name = "submission (record, counts, judge, mark)";
  if (!startAndRestore(session, QStringLiteral("submit"))) {
    state.SkipWithError("start-up ended");
    reportFailure(name, "start-up ended");
    return;
  }
  MessageScript messages({}, MsgResult::Ok);
  const GlyphList answer{{QStringLiteral("-")}, {QStringLiteral("4")}};
  std::vector<double> seconds;
  for (auto _ : state) {
    state.PauseTiming();
    // Box 0 is reset and given the same two glyphs before every timed call, so each writeAnswer
    // submits "-4".
    Answers(session).CurrentBox = 0;
    loadGlyphsIntoBox(Answers(session), 0, answer);
    state.ResumeTiming();
    const auto start = Clock::now();
    writeAnswer(session);
    const double s = since(start);
    state.SetIterationTime(s);
    seconds.push_back(s);
  }
  // Each timed submission should add one to box 0's count, so after 200 runs a count below 200
  // means some were not counted.
  if (AnswerCount(session)[0][1] < static_cast<int>(seconds.size())) {
    reportFailure(name, "the answers were not counted");
    return;
  }
  reportAgainstFrame(name, seconds, 0.25, "≤ 1/4 frame");
}
BENCHMARK(BM_Submission)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_ExitSave(benchmark::State& state) {
  constexpr int Records = 10000;
  const QString number = QStringLiteral("exit");
  const std::string name = "exit save (10 000 records)";
  Machine& m = machine();
  Worksheet worksheet;
  Session& session = worksheet.session();
  // Record i goes to box i % 24 with record number i / 24 + 1. For example, i = 9999 gives box 15,
  // record 417, the last file, which is checked after the save.
  const auto boxOf = [](int i) { return i % PageBoxCount; };
  const auto recordOf = [](int i) { return i / PageBoxCount + 1; };
  std::vector<double> ours, reference;
  bool saved = true;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The student's folder is emptied first, so each save writes every record rather than finding
    // it already there.
    QDir(m.studentFolder(number)).removeRecursively();
    if (!startAndRestore(session, number)) {
      saved = false;
      break;
    }
    const QString work = m.userRoot() + QStringLiteral("/kaitou/");
    for (int i = 0; i < Records; ++i)
      writeBytes(work + QStringLiteral("Yk15_1_%1_%2.dat").arg(boxOf(i)).arg(recordOf(i)), Record);
    // The count per box is (10000 − box) / 24 rounded up. Box 15 gives 10008 / 24 = 417, and box
    // 16 gives 10007 / 24 = 416, matching how many i land in each box.
    for (int box = 0; box < PageBoxCount; ++box)
      AnswerCount(session)[box][1] =
          static_cast<std::int16_t>((Records - box + PageBoxCount - 1) / PageBoxCount);
    // The program writes each record durably when it is submitted: the exit
    // finds them on the disk already, and so does the copy.
    ::sync();
    // Each round copies to a new folder, removed at once. Only cp's own run time is kept as the
    // reference.
    const QString copy = m.path(QStringLiteral("copy%1").arg(round++));
    const ProcessRun cp = runProcess(QStringLiteral("/bin/cp"),
                                     {QStringLiteral("-r"), m.userRoot() + "/kaitou", copy});
    QDir(copy).removeRecursively();
    if (!cp.started || cp.exitCode != 0) {
      saved = false;
      break;
    }
    reference.push_back(cp.seconds);
    MessageScript messages({MsgResult::Yes});
    state.ResumeTiming();
    const auto start = Clock::now();
    // Only queryUnloadMain is timed; the record writing, sync and copy above all run with the
    // timer paused.
    const CloseDecision decision = queryUnloadMain(session);
    const double s = since(start);
    state.SetIterationTime(s);
    ours.push_back(s);
    state.PauseTiming();
    // A save counts only with a Close decision, a Saved outcome, and the last record present in
    // the student's folder.
    saved =
        saved && decision == CloseDecision::Close &&
        lastSaveOutcome(session) == SaveOutcome::Saved &&
        QFileInfo::exists(m.studentFolder(number) + QStringLiteral("/kaitou/Yk15_1_15_417.dat"));
    state.ResumeTiming();
  }
  if (!saved) {
    state.SkipWithError("the records did not reach the student's folder");
    reportFailure(name, "the records did not reach the student's folder");
    return;
  }
  // The median time is compared with cp -r's, and the goal is at most 1.5 times it.
  reportAgainstReference(name, ours, reference, "cp -r", 1.5, "≤ 1.5×");
}
BENCHMARK(BM_ExitSave)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mk::bench
