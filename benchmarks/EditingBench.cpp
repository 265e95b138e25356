// The keystroke and every editing operation on the widest answer box holding
// 49 glyphs with fractions and exponents, on the real page shown offscreen:
// the operation, the layout and the drawing into the box surface, as a key
// press runs them. Goal: each within 1/200 of a frame.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <functional>

#include "BenchSupport.h"
#include "answer/AnswerModel.h"
#include "answer/Caret.h"
#include "editing/Editing.h"
#include "editing/Keypad.h"
#include "page/Form1.h"
#include "ui/MessageBox.h"
#include "ui/WorksheetView.h"

namespace mk::bench {
namespace {

constexpr int Box = PageLastBox;  // the widest box: fractions fit
constexpr int Samples = 300;

// A token is a keypad caption, "指数" for the exponent button, or a key text.
void type(Session& s, const QString& script) {
  for (const QString& token : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (token == QStringLiteral("指数")) {
      keypadCommand(s, 42);
      continue;
    }
    const auto& buttons = keypadButtons();
    if (std::any_of(buttons.begin(), buttons.end(),
                    [&](const KeypadButton& b) { return b.caption == token; })) {
      keypadPressed(s, token);
    } else {
      InsertKey(s, token);
    }
  }
}

// The box with "-" and eight terms "1 2 over 3, x squared, +": 49 glyphs, eight
// fractions, eight exponents; the cursor at the end, or `leftMoves` back.
struct FullBox {
  AnswerBox box;
  bool ok = false;
};

FullBox fullBox(Session& s, int leftMoves) {
  machine();
  FullBox full;
  // A student without answers: page preparation sets up every box.
  if (!startAndRestore(s, QStringLiteral("30"))) return full;
  QCoreApplication::processEvents();  // the shown boxes size their surfaces
  editingState(s) = EditingState{};
  s.view().selectBox(Box);
  Caret(s).CaretActive = true;
  QString script = QStringLiteral("-");
  for (int i = 0; i < 8; ++i) script += QStringLiteral(" 分母 1 2 分子 3 普通 x 指数 2 指数 +");
  type(s, script);
  for (int i = 0; i < leftMoves; ++i) CaretLeft(s);
  editingState(s) = EditingState{};
  full.box = Answers(s).Boxes[Box];
  full.ok = full.box.GlyphCount == 49 && Answers(s).CurrentBox == Box;
  return full;
}

void restore(Session& s, const FullBox& full) {
  Answers(s).CurrentBox = Box;
  Answers(s).Boxes[Box] = full.box;
  editingState(s) = EditingState{};
}

// The median time of `op` on the full box, each run from the same state.
double timeOperation(Session& s, const FullBox& full, const std::function<void()>& op,
                     int samples) {
  std::vector<double> seconds;
  for (int i = 0; i < samples; ++i) {
    restore(s, full);
    const double start = threadCpuSeconds();
    op();
    seconds.push_back(threadCpuSeconds() - start);
    // The widget's repaint of the surface runs later, outside the operation.
    if (i % 50 == 0) QCoreApplication::processEvents();
  }
  return median(seconds);
}

void BM_Keystroke(benchmark::State& state) {
  MessageScript messages({}, MsgResult::Yes);
  Worksheet worksheet;
  Session& session = worksheet.session();
  const FullBox full = fullBox(session, 0);
  if (!full.ok) {
    state.SkipWithError("the box did not take 49 glyphs");
    reportFailure("keystroke (49-glyph box)", "the box did not take 49 glyphs");
    return;
  }
  std::vector<double> seconds;
  for (auto _ : state) {
    restore(session, full);
    const double start = threadCpuSeconds();
    InsertKey(session, QStringLiteral("7"));
    const double s = threadCpuSeconds() - start;
    state.SetIterationTime(s);
    seconds.push_back(s);
  }
  Figure f;
  f.name = "keystroke (49-glyph box)";
  f.ours = median(seconds);
  f.reference = Frame;
  f.referenceName = "frame";
  f.goal = 1.0 / 200;
  f.goalText = "≤ 1/200 frame";
  report(f);
}
BENCHMARK(BM_Keystroke)->UseManualTime()->Iterations(Samples)->Unit(benchmark::kMicrosecond);

void BM_EveryEditingOperation(benchmark::State& state) {
  MessageScript messages({}, MsgResult::Yes);
  Worksheet worksheet;
  Session& session = worksheet.session();
  // In the middle of the answer, where an operation moves the most glyphs.
  const FullBox middle = fullBox(session, 24);
  const FullBox end = fullBox(session, 0);
  if (!middle.ok || !end.ok) {
    state.SkipWithError("the box did not take 49 glyphs");
    reportFailure("every editing operation (49-glyph box)", "the box did not take 49 glyphs");
    return;
  }
  struct Timed {
    QString name;
    double seconds;
  };
  std::vector<Timed> timed;
  for (auto _ : state) {
    timed.clear();
    double total = 0;
    for (const KeypadButton& b : keypadButtons()) {
      if (b.action == KeypadAction::None || b.action == KeypadAction::Submit) continue;
      const int command = b.command;
      const QString name = b.caption.isEmpty() ? QStringLiteral("指数") : b.caption;
      for (const FullBox* at : {&middle, &end}) {
        const double s = timeOperation(
            session, *at, [&session, command] { keypadCommand(session, command); }, 25);
        timed.push_back(
            {name + (at == &middle ? QStringLiteral(" (middle)") : QStringLiteral(" (end)")), s});
        total += s;
      }
    }
    state.SetIterationTime(total);
  }
  const auto slowest =
      std::max_element(timed.begin(), timed.end(),
                       [](const Timed& a, const Timed& b) { return a.seconds < b.seconds; });
  if (slowest == timed.end()) return;
  Figure f;
  f.name = "every editing operation (slowest of " + std::to_string(timed.size()) + ")";
  f.ours = slowest->seconds;
  f.reference = Frame;
  f.referenceName = "frame";
  f.goal = 1.0 / 200;
  f.goalText = "≤ 1/200 frame each";
  f.note = "slowest: " + slowest->name.toStdString();
  report(f);
}
BENCHMARK(BM_EveryEditingOperation)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mk::bench
