/*
 * Keeps one list of figures that report and its wrappers fill and printTable prints as an aligned
 * table with notes, beside the median helpers the pairwise ratios rest on. runProcess spawns a
 * program, optionally under GNU time, polls it against a timeout, and returns its wall time, CPU
 * time, peak memory and standard output. Machine builds a temporary program and documents folder
 * and installs itself through a PlatformOverride. Worksheet shows a page on a fresh session after
 * calling machine() first, and startUp and startAndRestore drive the program's start-up with the
 * student number scripted.
 */
#include "BenchSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <thread>

#include "answer/AnswerModel.h"
#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "editing/PageActions.h"
#include "mainwin/PageCommands.h"
#include "page/Form1.h"
#include "page/PageView.h"
#include "records/RecordsState.h"
#include "records/Restore.h"
#include "startup/Locations.h"
#include "startup/Startup.h"
#include "startup/StatusFiles.h"
#include "ui/Session.h"
#include "ui/WorksheetView.h"

// The process environment, copied below into the spawned child's environment.
extern char** environ;

namespace mk::bench {

namespace {

std::vector<Figure>& figures() {
  // A function-local static exists from its first use, whatever the order of static
  // initialisation; its order is the order of the table's rows.
  static std::vector<Figure> all;
  return all;
}

std::string formatQuantity(double value, Quantity q) {
  char text[64];
  if (q == Quantity::Kilobytes) {
    std::snprintf(text, sizeof text, "%.1f MB", value / 1024.0);
  } else if (value >= 1.0) {
    std::snprintf(text, sizeof text, "%.3f s", value);
  } else if (value >= 1e-3) {
    std::snprintf(text, sizeof text, "%.2f ms", value * 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.1f µs", value * 1e6);
  }
  return text;
}

// Ratios from 0.1 upward show two decimals; smaller ones show as a reciprocal, so 0.004 gives
// "1/250".
std::string formatRatio(double ratio) {
  char text[64];
  if (ratio >= 0.1)
    std::snprintf(text, sizeof text, "%.2f×", ratio);
  else
    std::snprintf(text, sizeof text, "1/%.0f", 1.0 / ratio);
  return text;
}

// Display width of UTF-8 text: one column per code point, two for the wide
// Japanese and symbol characters the names use.
int columns(const std::string& s) {
  int width = 0;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length of the UTF-8 sequence, so continuation bytes are skipped
    // rather than counted.
    const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // Only three-byte sequences whose lead byte is 0xE3 or above count as two columns (kana and
    // kanji); "—", "≤" and "×" lead with 0xE2, and "µ" is two bytes, so each of these counts as
    // one.
    width += length == 3 && c >= 0xE3 ? 2 : 1;
    i += length;
  }
  return width;
}

// Pads by display columns, not bytes, so rows holding Japanese text stay aligned; text already
// wider than `width` gets no padding.
std::string padded(const std::string& s, int width) {
  return s + std::string(std::max(0, width - columns(s)), ' ');
}

}  // namespace

// A repeated name overwrites its figure in place, so the row keeps the position of its first
// report.
void report(const Figure& figure) {
  for (Figure& f : figures())
    if (f.name == figure.name) {
      f = figure;
      return;
    }
  figures().push_back(figure);
}

// The ratio stays 0, so printTable divides the median by Frame: a median of 0.05 s gives 3.0×,
// which just meets a goal of 3.
void reportAgainstFrame(const std::string& name, const std::vector<double>& seconds, double goal,
                        const std::string& goalText) {
  Figure f;
  f.name = name;
  f.ours = median(seconds);
  f.reference = Frame;
  f.referenceName = "frame";
  f.goal = goal;
  f.goalText = goalText;
  report(f);
}

void reportAgainstReference(const std::string& name, const std::vector<double>& ours,
                            const std::vector<double>& reference, const std::string& referenceName,
                            double goal, const std::string& goalText, Quantity quantity,
                            const std::string& note) {
  Figure f;
  f.name = name;
  f.quantity = quantity;
  f.ours = median(ours);
  f.reference = median(reference);
  f.referenceName = referenceName;
  // printTable prefers this pairwise ratio and falls back to the quotient of the medians only when
  // it is 0.
  f.ratio = medianRatio(ours, reference);
  f.goal = goal;
  f.goalText = goalText;
  f.note = note;
  report(f);
}

// A failed figure prints dashes and "not measured"; its note becomes the reason in the list below
// the table.
void reportFailure(const std::string& name, const std::string& why) {
  Figure f;
  f.name = name;
  f.failed = true;
  f.note = why;
  report(f);
}

void printTable() {
  // Every row is built first so that each column's width can be measured over all cells before
  // anything is printed.
  std::vector<std::vector<std::string>> rows;
  rows.push_back({"figure", "ours", "reference", "ratio", "goal", "met"});
  std::vector<std::string> notes;
  for (const Figure& f : figures()) {
    if (f.failed) {
      rows.push_back({f.name, "—", "—", "—", f.goalText, "not measured"});
      notes.push_back(f.name + ": " + f.note);
      continue;
    }
    const bool relative = f.reference > 0;
    // Without a reference the raw value itself is held against the goal (the text search's 0.5 s);
    // with one, the pairwise ratio is used unless no pair had a positive reference.
    const double ratio = !relative ? f.ours : f.ratio > 0 ? f.ratio : f.ours / f.reference;
    const std::string ref =
        relative ? formatQuantity(f.reference, f.quantity) + " (" + f.referenceName + ")" : "—";
    // A figure meets its goal when the ratio is at or below it: a keystroke of 50 µs against a
    // 16.7 ms frame is 0.003, under 1/200.
    const bool met = ratio <= f.goal;
    rows.push_back({f.name, formatQuantity(f.ours, f.quantity), ref,
                    relative ? formatRatio(ratio) : "—", f.goalText, met ? "yes" : "NO"});
    if (!f.note.empty()) notes.push_back(f.name + ": " + f.note);
  }
  std::vector<int> widths(rows.front().size(), 0);
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], columns(row[c]));
  auto line = [&](const std::vector<std::string>& row) {
    std::string out = "|";
    for (std::size_t c = 0; c < row.size(); ++c) out += " " + padded(row[c], widths[c]) + " |";
    std::printf("%s\n", out.c_str());
  };
  std::printf("\n");
  line(rows.front());
  std::string rule = "|";
  // Each segment is two wider than the column, covering the spaces that line() puts on either side
  // of every cell.
  for (int w : widths) rule += std::string(w + 2, '-') + "|";
  std::printf("%s\n", rule.c_str());
  for (std::size_t r = 1; r < rows.size(); ++r) line(rows[r]);
  if (!notes.empty()) {
    std::printf("\n");
    for (const std::string& n : notes) std::printf("- %s\n", n.c_str());
  }
  std::fflush(stdout);
}

// Taken by value because it sorts; an even count averages the middle two, so {1, 4, 2, 3} gives
// 2.5.
double median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const std::size_t n = samples.size();
  return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// Pairs past the shorter vector and pairs whose reference is not positive are dropped; with none
// left the result is 0.
double medianRatio(const std::vector<double>& ours, const std::vector<double>& reference) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < std::min(ours.size(), reference.size()); ++i)
    if (reference[i] > 0) ratios.push_back(ours[i] / reference[i]);
  return median(ratios);
}

ProcessRun runProcess(const QString& program, const QStringList& arguments, double timeoutSeconds) {
  ProcessRun run;
  // The peak memory comes from GNU time, a small process that forks the
  // program: a child spawned from this large process would inherit its
  // resident size as its own peak.
  const QString timeTool = QStringLiteral("/usr/bin/time");
  const bool timed = QFileInfo::exists(timeTool);
  // mkstemp replaces the X's in this buffer itself, so peakName points into peakTemplate, which
  // must live as long as the name is used.
  QByteArray peakTemplate = QFile::encodeName(QDir::tempPath() + "/mikuta-bench-peakXXXXXX");
  char* peakName = peakTemplate.data();
  // Without /usr/bin/time, or when the file cannot be made, the program runs directly and the peak
  // falls back to the rusage figure.
  const int peakFile = timed ? mkstemp(peakName) : -1;
  std::vector<std::string> args;
  if (peakFile >= 0) {
    close(peakFile);
    // GNU time writes the maximum resident size in kilobytes ("%M") into the file given by -o.
    args = {timeTool.toStdString(), "-f", "%M", "-o", peakName};
  }
  args.push_back(program.toStdString());
  for (const QString& a : arguments) args.push_back(a.toStdString());
  std::vector<char*> argv;
  // These pointers point into the strings of `args`, which therefore must not change or be
  // destroyed before the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) env.emplace_back(*e);
  env.emplace_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  // The output goes to an unlinked temporary file: a pipe could fill and stall
  // a process that prints more than we read.
  QByteArray outTemplate = QFile::encodeName(QDir::tempPath() + "/mikuta-bench-outXXXXXX");
  char* name = outTemplate.data();
  const int out = mkstemp(name);
  if (out < 0) return run;
  // Unlinked at once: the file lives only through the descriptor, which the child writes to
  // through the dup2 onto its standard output.
  unlink(name);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] has to be a path the program can be reached by.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    close(out);
    return run;
  }
  run.started = true;
  int status = 0;
  rusage usage{};
  // Polls with WNOHANG every 200 µs so the timeout can be checked; wait4 fills `usage` once the
  // child is reaped.
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (elapsed > timeoutSeconds) {
      // A child past its timeout is killed and then reaped; its status is then not a normal exit,
      // so exitCode becomes -1.
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The rusage peak (kilobytes on Linux) is only the fallback; time's own figure replaces it
  // below.
  run.peakKilobytes = usage.ru_maxrss;
  if (peakFile >= 0) {
    QFile peak(QString::fromLocal8Bit(peakName));
    if (peak.open(QIODevice::ReadOnly)) {
      const QList<QByteArray> lines = peak.readAll().trimmed().split('\n');
      // The number is taken from the last line, after whatever lines time writes into the file
      // before it.
      run.peakKilobytes = lines.isEmpty() ? 0 : lines.last().trimmed().toLong();
    }
    unlink(peakName);
  }
  run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                   usage.ru_stime.tv_usec / 1e6;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  QFile file;
  // Parent and child share the file offset, so it is rewound to the start before the output is
  // read.
  if (lseek(out, 0, SEEK_SET) == 0 && file.open(out, QIODevice::ReadOnly))
    run.output = file.readAll();
  file.close();
  close(out);
  return run;
}

// Counts only this thread's CPU, so time spent waiting, or other processes on the same cores, do
// not add to it.
double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

QString benchFolder() { return QCoreApplication::applicationDirPath(); }

QString buildProgramFolder() { return QStringLiteral(MK_BENCH_PROGRAM_DIR); }

// Creates the parent folder first; true only when the file opened and every byte was written.
bool writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The data files are copied flat, without subfolders, and CDFD.dat is then rewritten to "No","No";
// the override is made last, once every folder exists.
Machine::Machine() {
  m_program = m_dir.path() + QStringLiteral("/program");
  m_documents = m_dir.path() + QStringLiteral("/docs");
  QDir().mkpath(m_documents);
  QDir().mkpath(m_program + QStringLiteral("/CDROM"));
  QDir().mkpath(m_program + QStringLiteral("/Kvofile"));
  const QDir content(buildProgramFolder() + QStringLiteral("/data"));
  QDir().mkpath(m_program + QStringLiteral("/data"));
  for (const QString& name : content.entryList(QDir::Files))
    QFile::copy(content.filePath(name), m_program + QStringLiteral("/data/") + name);
  QFile::remove(m_program + QStringLiteral("/data/CDFD.dat"));
  writeBytes(m_program + QStringLiteral("/data/CDFD.dat"), "\"No\",\"No\"\r\n");
  m_override = std::make_unique<PlatformOverride>(*this);
}

Machine::~Machine() = default;

QString Machine::path(const QString& relative) const {
  return m_dir.path() + QLatin1Char('/') + relative;
}

Machine& machine() {
  // A function-local static: one machine per run, destroyed with the other statics at exit.
  static Machine kept;
  return kept;
}

void clearWorksheet(Session& session) {
  locations(session) = Locations{};
  Answers(session) = AnswerModel{};
  Records(session) = RecordsState{};
  Caret(session) = CaretState{};
  clearAnswerCounts(AnswerCount(session));
}

bool startUp(Session& session, const QString& number) {
  clearWorksheet(session);
  // The lambda holds the session by reference and the number by copy, so the session must outlive
  // the start-up links.
  startupLinks(session).askStudentNumber = [&session, number] {
    locations(session).StudentNumber = number;
  };
  installWorkAreaSettling(session);
  const StartupOutcome outcome = Main(session);
  return outcome == StartupOutcome::Continue;
}

bool startAndRestore(Session& session, const QString& number) {
  if (!startUp(session, number)) return false;
  // The first restore is run directly instead of waiting for Timer1, and the deferred deletions it
  // queued are carried out before returning.
  FirstRestore(session);
  closeSplash();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return true;
}

Worksheet::Worksheet() {
  // The page loads its pictures from the program folder: the machine's.
  machine();
  // A failure that would end the program must not end the run of figures.
  startupLinks(m_session).endProgram = [] {};
  m_page = std::make_unique<page::Form1>(m_session);
  // The benchmarks run the first restore themselves; the page is what the
  // editing and the records draw on and focus.
  m_page->Timer1.setInterval(0);
  m_view = std::make_unique<page::PageView>(m_page.get());
  m_installed = std::make_unique<InstalledView>(m_session, *m_view);
  m_page->show();
  // Lets the shown page lay out and size itself before any benchmark times it.
  QCoreApplication::processEvents();
}

Worksheet::~Worksheet() {
  // Released in the reverse order of construction, the installed view first since it was built on
  // the view and the view on the page; then the deletions they deferred are carried out.
  m_installed.reset();
  m_view.reset();
  m_page.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace mk::bench
