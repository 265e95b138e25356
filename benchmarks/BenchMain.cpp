// The benchmarks' own main: one QApplication without a display, the fonts
// the program uses, Google Benchmark's run, then the table of figures.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "BenchSupport.h"
#include "startup/Locations.h"
#include "startup/Startup.h"
#include "ui/MessageBox.h"
#include "ui/Units.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  mk::installFontSubstitutions();
  // No message box may wait for a human: any the figures do not script
  // themselves is answered OK.
  mk::MessageScript unscripted;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  mk::bench::printTable();
  return 0;
}
