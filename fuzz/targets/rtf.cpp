// Explanation documents: any bytes as RTF. The reader builds a document
// without crashing, whatever the braces, control words, numbers, hex escapes
// and pictures say, and the viewers' link scan runs over what it built.

#include <QTextDocument>

#include "FuzzSupport.h"
#include "explain/RtfReader.h"

using namespace mk;
using namespace mk::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  startQt(QtNeed::Gui);
  RtfReadInfo info;
  const std::unique_ptr<QTextDocument> doc = readRtf(bytesOf(data, size), &info);
  FUZZ_CHECK(doc != nullptr, QString());
  FUZZ_CHECK(info.shownPictures <= info.pictures,
             QStringLiteral("%1 of %2").arg(info.shownPictures).arg(info.pictures));
  if (!info.isRtf) FUZZ_CHECK(doc->isEmpty(), doc->toPlainText().left(80));
  linkTexts(*doc);
  return 0;
}
