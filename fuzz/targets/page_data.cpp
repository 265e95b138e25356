// Page data files (the content file, the work copy and the saved copy share
// one format): any bytes as a page data file. The records read are at most one
// per box, and written back they read again as the same records, completely.
// Every line alone goes through the line parser too.

#include "FuzzSupport.h"
#include "records/PageDataFile.h"
#include "ui/Files.h"

using namespace mk;
using namespace mk::fuzz;

namespace {

bool sameRecord(const PageDataRecord& a, const PageDataRecord& b) {
  return a.Tag == b.Tag && a.Extra1 == b.Extra1 && a.Extra2 == b.Extra2 && a.Extra3 == b.Extra3 &&
         a.AlternativeCount == b.AlternativeCount && a.Correct == b.Correct &&
         a.Answered == b.Answered && a.ExtraFlag == b.ExtraFlag;
}

void checkLine(const QString& line) {
  const std::optional<PageDataRecord> r = parsePageDataLine(line);
  if (!r) return;
  const QString written = pageDataLine(*r);
  const std::optional<PageDataRecord> back = parsePageDataLine(written);
  FUZZ_CHECK(back && sameRecord(*back, *r), line + QStringLiteral(" -> ") + written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch;
  const QByteArray bytes = bytesOf(data, size);
  for (const QByteArray& line : bytes.split('\n')) checkLine(fromCp932(line));

  if (!scratch.write(QStringLiteral("DK15_1.dat"), bytes)) fail("writing the input");
  const PageDataRead read = readPageDataFile(scratch.path(QStringLiteral("DK15_1.dat")));
  FUZZ_CHECK(read.readable, QString());
  FUZZ_CHECK(read.records.size() <= static_cast<std::size_t>(PageDataLines),
             QString::number(read.records.size()));

  // A file read as UTF-16 may hold tags that code page 932 cannot: such a
  // tag cannot be written as it is, so only the other files go round.
  for (const PageDataRecord& r : read.records)
    if (fromCp932(toCp932(r.Tag)) != r.Tag) return 0;
  std::array<PageDataRecord, BoxCount> records{};
  std::copy(read.records.begin(), read.records.end(), records.begin());
  const QString again = scratch.path(QStringLiteral("DK15_1_again.dat"));
  const int lastBox = static_cast<int>(read.records.size()) - 1;
  FUZZ_CHECK(writePageDataFile(again, records, lastBox), again);
  const PageDataRead back = readPageDataFile(again);
  FUZZ_CHECK(back.readable && !back.abandoned, QString::number(lastBox));
  FUZZ_CHECK(back.records.size() == read.records.size(),
             QStringLiteral("%1 records read back as %2")
                 .arg(read.records.size())
                 .arg(back.records.size()));
  for (std::size_t k = 0; k < read.records.size(); ++k)
    FUZZ_CHECK(
        sameRecord(back.records[k], read.records[k]),
        pageDataLine(read.records[k]) + QStringLiteral(" -> ") + pageDataLine(back.records[k]));
  return 0;
}
