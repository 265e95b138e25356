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
  ExplanationTable& map = ExplanationMap(setting.session());
  LoadExplanationMap(map);

  for (int i = 0; i < ExplanationMapSize && !map[i].Key.isEmpty(); ++i) {
    int first = 0;
    while (map[first].Key != map[i].Key) ++first;
    FUZZ_CHECK(LookupExplanationFile(map, map[i].Key) == map[first].FileName, map[i].Key);
  }
  for (int i = 0; i < ExplanationMapSize && !map[i].FileName.isEmpty(); ++i) {
    int first = 0;
    while (map[first].FileName != map[i].FileName) ++first;
    FUZZ_CHECK(LookupExplanationKey(map, map[i].FileName) == map[first].Key, map[i].FileName);
  }
  // A name the map cannot hold (it holds no NUL) is never found.
  FUZZ_CHECK(LookupExplanationFile(map, QString(QChar(0)) + QStringLiteral("x.rtf")).isEmpty(),
             QString());
  return 0;
}
