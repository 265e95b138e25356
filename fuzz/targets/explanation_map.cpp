// The explanation map: any bytes as "data/KvoData1.dat" beside the program.
// Loading never crashes, and every key the map holds before its first empty
// key leads to the file name of the first entry with that key (the same the
// other way round).

#include "FuzzSupport.h"
#include "startup/Startup.h"
#include "startup/StatusFiles.h"

using namespace mk;
using namespace mk::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch;
  WorksheetSetting setting(scratch);
  if (!scratch.write(QStringLiteral("program/data/KvoData1.dat"), bytesOf(data, size)))
    fail("writing the input");
  LoadExplanationMap(ExplanationMap(session()));

  for (int i = 0; i < ExplanationMapSize && !ExplanationMap(session())[i].Key.isEmpty(); ++i) {
    int first = 0;
    while (ExplanationMap(session())[first].Key != ExplanationMap(session())[i].Key) ++first;
    FUZZ_CHECK(LookupExplanationFile(ExplanationMap(session()), ExplanationMap(session())[i].Key) == ExplanationMap(session())[first].FileName,
               ExplanationMap(session())[i].Key);
  }
  for (int i = 0; i < ExplanationMapSize && !ExplanationMap(session())[i].FileName.isEmpty(); ++i) {
    int first = 0;
    while (ExplanationMap(session())[first].FileName != ExplanationMap(session())[i].FileName) ++first;
    FUZZ_CHECK(LookupExplanationKey(ExplanationMap(session()), ExplanationMap(session())[i].FileName) == ExplanationMap(session())[first].Key,
               ExplanationMap(session())[i].FileName);
  }
  // A name the map cannot hold (it holds no NUL) is never found.
  FUZZ_CHECK(LookupExplanationFile(ExplanationMap(session()), QString(QChar(0)) + QStringLiteral("x.rtf")).isEmpty(),
             QString());
  return 0;
}
