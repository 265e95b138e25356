// The explanations: the index built over 3 001 documents, the text search of
// its titles, the 2 MB document read and laid out to its first paint against
// `unrtf --html`, the two pathological shapes against the ordinary one, the
// link probe of a mouse move, and the page printed into a PDF file.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextDocument>
#include <chrono>

#include "BenchSupport.h"
#include "RtfSamples.h"
#include "answer/AnswerModel.h"
#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "answer/PageBoxes.h"
#include "explain/KenSa.h"
#include "explain/Kensa2.h"
#include "explain/LinkName.h"
#include "explain/Printing.h"
#include "explain/RtfReader.h"
#include "explain/RtfView.h"
#include "mainwin/PagePrint.h"
#include "page/Form1.h"
#include "records/PageData.h"
#include "startup/StatusFiles.h"
#include "ui/MessageBox.h"
#include "ui/Session.h"

namespace mk::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Wall seconds since `start`; only the text search is timed this way, so its scan counts with the
// list scrolling it drives.
double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU time of this thread since `start` (a threadCpuSeconds() reading).
double cpuSince(double start) { return threadCpuSeconds() - start; }

constexpr int IndexDocuments = 3001;

// 3 001 documents in the program folder's "Kvofile" and the map naming each:
// the map lists them in the reverse of their numbers, so a lookup by file
// name walks on average half the map.
void prepareIndexContent(Session& session) {
  Machine& m = machine();
  const QString folder = m.programFolder() + QStringLiteral("/Kvofile/");
  // doc3000.rtf is the last file written, so its presence means that all 3 001 are there and they
  // are written only once per machine; every one holds the same tiny RTF.
  if (!QFileInfo::exists(folder + QStringLiteral("doc3000.rtf")))
    for (int i = 0; i < IndexDocuments; ++i)
      writeBytes(folder + QStringLiteral("doc%1.rtf").arg(i), "{\\rtf1 x\\par}");
  ExplanationMap(session).fill({});
  for (int i = 0; i < IndexDocuments; ++i) {
    // Entry i names document 3000 − i: entry 0 is doc3000 and entry 3000 is doc0; fill({}) clears
    // every entry beforehand.
    const int doc = IndexDocuments - 1 - i;
    ExplanationMap(session)[i] = {QStringLiteral("説明の題%1.rtf").arg(doc),
                                  QStringLiteral("doc%1.rtf").arg(doc)};
  }
}

void closeIndex() {
  // Closes the index when one is open, then carries out the deletions and events this leaves
  // pending, so the next ShowExplanationIndex builds a new one.
  if (KenSa* index = explanationIndex()) index->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

void BM_IndexBuild(benchmark::State& state) {
  const std::string name = "index build (3 001 documents, 3 001-pair map)";
  Worksheet worksheet;
  Session& session = worksheet.session();
  if (!startAndRestore(session, QStringLiteral("index"))) {
    reportFailure(name, "start-up ended");
    return;
  }
  prepareIndexContent(session);
  MessageScript messages;
  std::vector<double> seconds;
  int titles = 0;
  for (auto _ : state) {
    // Closing the previous index stays outside the timed part of each iteration.
    state.PauseTiming();
    closeIndex();
    state.ResumeTiming();
    const double start = threadCpuSeconds();
    ShowExplanationIndex(session);
    const double s = cpuSince(start);
    state.SetIterationTime(s);
    seconds.push_back(s);
    // Only the last iteration's count is kept and checked.
    titles = explanationIndex() ? explanationIndex()->List1->count() : 0;
  }
  closeIndex();
  if (titles != IndexDocuments) {
    reportFailure(name, "the index listed " + std::to_string(titles) + " titles");
    return;
  }
  // A goal of 3 frames is 0.05 s of thread CPU for the build.
  reportAgainstFrame(name, seconds, 3, "≤ 3 frames");
}
BENCHMARK(BM_IndexBuild)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_TextSearch(benchmark::State& state) {
  const std::string name = "text search (3 001 titles, with its feedback)";
  // The index of a started worksheet, as the index build leaves it.
  Worksheet worksheet;
  Session& session = worksheet.session();
  if (!startAndRestore(session, QStringLiteral("index"))) {
    reportFailure(name, "start-up ended");
    return;
  }
  prepareIndexContent(session);
  MessageScript messages;
  closeIndex();
  ShowExplanationIndex(session);
  KenSa* index = explanationIndex();
  if (!index || index->List1->count() != IndexDocuments) {
    reportFailure(name, "the index did not list its titles");
    return;
  }
  // Button 1 opens the search window, which the index then returns from search().
  index->Command1_Click(1);  // "検索"
  Kensa2* search = index->search();
  if (!search) {
    reportFailure(name, "the search window did not open");
    return;
  }
  std::vector<double> seconds;
  bool scannedToEnd = true;
  for (auto _ : state) {
    // Untimed reset for each scan: re-entry started, a text that no title holds, and the list back
    // on its first row.
    state.PauseTiming();
    search->Command3->click();  // "再文字入力"
    search->Text1->setText(QStringLiteral("どこにもない"));
    index->List1->setCurrentRow(0);
    state.ResumeTiming();
    // Enter starts the scan from the first title; no title holds the text, so
    // it walks all of them with the list scrolling as it goes.
    const auto start = Clock::now();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(search->Text1, &enter);
    const double s = since(start);
    state.SetIterationTime(s);
    seconds.push_back(s);
    // Each scan has to leave the list on its last row, 3000, for the figure to count.
    scannedToEnd = scannedToEnd && index->List1->currentRow() == IndexDocuments - 1;
  }
  closeIndex();
  if (!scannedToEnd) {
    reportFailure(name, "the scan did not reach the last title");
    return;
  }
  Figure f;
  f.name = name;
  f.ours = median(seconds);
  // No reference is set, so printTable holds the median seconds directly against 0.5.
  f.goal = 0.5;
  f.goalText = "≤ 0.5 s";
  report(f);
}
BENCHMARK(BM_TextSearch)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The three sample documents, written once per run.
QString rtfFile(RtfShape shape) {
  // The name is picked by the shape's integer value, so the order of this array has to follow
  // RtfShape.
  static const char* const names[] = {"ordinary.rtf", "alternating.rtf", "widerow.rtf"};
  const QString path =
      machine().path(QStringLiteral("rtf/") + QLatin1String(names[static_cast<int>(shape)]));
  if (!QFileInfo::exists(path)) writeBytes(path, makeRtf(shape));
  return path;
}

// Counts the paints of a view's text area.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // Returning false lets every paint go on to the view; the filter only counts.
    return false;
  }
};

// The viewer's text view with `file` read, laid out and painted once; the
// seconds it took.
double openAndPaint(RtfView& view, const QString& file) {
  PaintCounter counter;
  view.viewport()->installEventFilter(&counter);
  const double start = threadCpuSeconds();
  view.loadFile(file);
  // Up to 1000 rounds of at most 5 ms of events until the first paint; no paint gives -1. The time
  // is thread CPU, so waiting in the event loop adds little.
  for (int i = 0; i < 1000 && counter.paints == 0; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const double s = cpuSince(start);
  view.viewport()->removeEventFilter(&counter);
  return counter.paints > 0 ? s : -1;
}

RtfView& shownView() {
  // Built once on the first call and never deleted: every RTF benchmark shares this 800 × 600
  // view.
  static RtfView* view = [] {
    auto* v = new RtfView(LinkScan::FirstViewer);
    v->resize(800, 600);
    v->show();
    QCoreApplication::processEvents();
    return v;
  }();
  return *view;
}

void BM_RtfAgainstUnrtf(benchmark::State& state) {
  const std::string name = "RTF 2 MB read, laid out, first paint";
  const QString file = rtfFile(RtfShape::Ordinary);
  const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
  if (unrtf.isEmpty()) {
    state.SkipWithError("unrtf is not installed");
    reportFailure(name, "unrtf is not installed");
    return;
  }
  RtfView& view = shownView();
  std::vector<double> ours, reference;
  for (auto _ : state) {
    // unrtf runs right before our read in the same iteration, so each pair meets the same state of
    // the machine; unrtf is judged on its CPU seconds, ours on thread CPU.
    const ProcessRun ref = runProcess(unrtf, {QStringLiteral("--html"), file});
    const double s = openAndPaint(view, file);
    state.SetIterationTime(s);
    // Both vectors grow only after this check, so `ours` and `reference` stay paired index for
    // index.
    if (!ref.started || s < 0) break;
    ours.push_back(s);
    reference.push_back(ref.cpuSeconds);
  }
  const int links = linkTexts(*view.document()).size();
  const int blocks = view.document()->blockCount();
  // Fewer blocks than OrdinaryParagraphs means that the document was not read through.
  if (ours.empty() || blocks < OrdinaryParagraphs) {
    reportFailure(name, "the document was not read (" + std::to_string(blocks) + " paragraphs)");
    return;
  }
  // A goal of 0.5: our read, layout and paint may use at most half of unrtf's CPU time.
  reportAgainstReference(name, ours, reference, "unrtf --html", 0.5, "≤ 0.5×", Quantity::Seconds,
                         std::to_string(QFileInfo(file).size()) + " bytes, " +
                             std::to_string(blocks) + " paragraphs, " + std::to_string(links) +
                             " distinct link names");
}
BENCHMARK(BM_RtfAgainstUnrtf)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void pathological(benchmark::State& state, RtfShape shape, const std::string& name) {
  const QString ordinary = rtfFile(RtfShape::Ordinary);
  const QString odd = rtfFile(shape);
  RtfView& view = shownView();
  std::vector<double> ours, reference;
  for (auto _ : state) {
    // The ordinary document is read right before the odd one in each iteration and serves as its
    // paired reference.
    const double r = openAndPaint(view, ordinary);
    const double s = openAndPaint(view, odd);
    state.SetIterationTime(s);
    if (r < 0 || s < 0) break;
    ours.push_back(s);
    reference.push_back(r);
  }
  if (ours.empty()) {
    reportFailure(name, "the document was never painted");
    return;
  }
  reportAgainstReference(name, ours, reference, "ordinary 2 MB", 2, "≤ 2×", Quantity::Seconds,
                         std::to_string(QFileInfo(odd).size()) + " bytes");
}

void BM_RtfOneParagraph(benchmark::State& state) {
  pathological(state, RtfShape::Alternating, "RTF one paragraph of alternating formats");
}
BENCHMARK(BM_RtfOneParagraph)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_RtfWideRow(benchmark::State& state) {
  pathological(state, RtfShape::WideRow, "RTF one table row of 20 000 cells");
}
BENCHMARK(BM_RtfWideRow)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Mouse moves over the text area: at the top of the document and scrolled to
// its middle, on a grid across the visible text.
void BM_LinkProbe(benchmark::State& state) {
  const std::string name = "link probe on a mouse move (2 MB document)";
  RtfView& view = shownView();
  if (openAndPaint(view, rtfFile(RtfShape::Ordinary)) < 0) {
    reportFailure(name, "the document was never painted");
    return;
  }
  QWidget* port = view.viewport();
  std::vector<double> seconds;
  double worst = 0;
  int overLinks = 0;
  for (auto _ : state) {
    // Three scroll positions: the top, the middle and the end of the scroll range.
    for (const double scroll : {0.0, 0.5, 1.0}) {
      QScrollBar* bar = view.verticalScrollBar();
      bar->setValue(static_cast<int>(bar->maximum() * scroll));
      QCoreApplication::processEvents();
      // A grid every 23 px down and 37 px across from (5, 5), over the viewport as it is currently
      // sized.
      for (int y = 5; y < port->height(); y += 23)
        for (int x = 5; x < port->width(); x += 37) {
          const QPointF at(x, y);
          QMouseEvent move(QEvent::MouseMove, at, port->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
          const double start = threadCpuSeconds();
          QApplication::sendEvent(port, &move);
          const double s = cpuSince(start);
          seconds.push_back(s);
          worst = std::max(worst, s);
          // The link test runs after the timing, so it is not part of the measured move.
          if (view.isLinkAt(at.toPoint())) ++overLinks;
        }
    }
    // `seconds` keeps growing across iterations; with Iterations(1) there is a single pass of
    // three grids.
    state.SetIterationTime(median(seconds));
  }
  Figure f;
  f.name = name;
  f.ours = median(seconds);
  f.reference = Frame;
  f.referenceName = "frame";
  // 1/100 of a frame is about 167 µs for the median move.
  f.goal = 0.01;
  f.goalText = "≤ 1/100 frame";
  char note[160];
  std::snprintf(note, sizeof note, "median of %zu moves (%d over links); slowest %.0f µs",
                seconds.size(), overLinks, worst * 1e6);
  f.note = note;
  report(f);
}
BENCHMARK(BM_LinkProbe)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_PagePrint(benchmark::State& state) {
  const std::string name = "page printing to PDF (one page)";
  Worksheet worksheet;
  Session& session = worksheet.session();
  if (!startAndRestore(session, QStringLiteral("print"))) {
    reportFailure(name, "start-up ended");
    return;
  }
  // Every box answered, with a fraction where the box takes one.
  for (int box = 0; box < PageBoxCount; ++box) {
    // Each box gets "-", then a denominator 3 and a numerator 2 when it takes fractions, then "4".
    GlyphList glyphs{{QStringLiteral("-")}};
    if (Answers(session).Boxes[box].FractionsAllowed)
      glyphs.insert(glyphs.end(), {{QStringLiteral("3"), PositionKind::Denominator},
                                   {QStringLiteral("2"), PositionKind::Numerator}});
    glyphs.push_back({QStringLiteral("4")});
    loadGlyphsIntoBox(Answers(session), box, glyphs);
    // The box is made current because layoutCurrentBox lays out only the current box; it is drawn
    // at once.
    Answers(session).CurrentBox = static_cast<std::int16_t>(box);
    layoutCurrentBox(session);
    drawBox(session, box);
  }
  QCoreApplication::processEvents();
  const QString pdf = machine().path(QStringLiteral("page.pdf"));
  // Printing is sent to this PDF file and reset to an empty path after the loop.
  usePdfOutput(pdf);
  MessageScript messages;
  std::vector<double> seconds;
  bool printed = true;
  for (auto _ : state) {
    const double start = threadCpuSeconds();
    // Stays true only when every iteration reports Printed.
    printed =
        printed && printWorksheetPage(session, &worksheet.page()) == PagePrintOutcome::Printed;
    const double s = cpuSince(start);
    state.SetIterationTime(s);
    seconds.push_back(s);
  }
  usePdfOutput(QString());
  // An empty PDF counts as a failure even when every print reported Printed.
  if (!printed || QFileInfo(pdf).size() == 0) {
    reportFailure(name, "nothing was printed");
    return;
  }
  // 10 frames is about 0.167 s of thread CPU for one page.
  reportAgainstFrame(name, seconds, 10, "≤ 10 frames");
}
BENCHMARK(BM_PagePrint)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mk::bench
