// Code page 932 text and the program's paths: any bytes decoded, encoded and
// read as a text file, and any text resolved as a name below a folder.
//
// Decoding gives text that encodes back to bytes decoding to the same text;
// the text file reader gives at most a line per line end, and lines that it
// writes read back the same; and a
// resolved name never leaves the folder it is resolved below.

#include <QDir>

#include "FuzzSupport.h"
#include "ui/Files.h"

using namespace mk;
using namespace mk::fuzz;

namespace {

void buildTree(Scratch& scratch) {
  for (const char* name : {"base/Data/DK15_1.dat", "base/data2/x.dat", "base/KAITOU/Yk15_1_0_1.dat",
                           "base/kaitou/yk15_1_0_1.DAT", "base/Kvofile/F15_1_01.rtf"})
    scratch.write(QString::fromLatin1(name), "1\r\n");
}

void checkText(const QByteArray& bytes) {
  const QString text = fromCp932(bytes);
  const QByteArray encoded = toCp932(text);
  FUZZ_CHECK(fromCp932(encoded) == text, text);
  // Text from anywhere (a UTF-8 reading of the same bytes) encodes to something too.
  const QString other = QString::fromUtf8(bytes);
  const QString back = fromCp932(toCp932(other));
  FUZZ_CHECK(back.size() <= other.size(), other + QStringLiteral(" -> ") + back);
}

void checkLines(Scratch& scratch, const QByteArray& bytes) {
  scratch.write(QStringLiteral("lines.txt"), bytes);
  const std::optional<QStringList> lines = readTextLines(scratch.path(QStringLiteral("lines.txt")));
  FUZZ_CHECK(lines.has_value(), QString());
  FUZZ_CHECK(lines->size() <= bytes.count('\n') + bytes.count('\r') + 1,
             QString::number(lines->size()));
  // Written back with CR LF, the same lines read back, when code page 932 can
  // hold them (a file read as UTF-16 may hold characters it cannot).
  for (const QString& line : *lines)
    if (fromCp932(toCp932(line)) != line) return;
  if (!writeTextLines(scratch.path(QStringLiteral("again.txt")), *lines)) return;
  const std::optional<QStringList> again = readTextLines(scratch.path(QStringLiteral("again.txt")));
  FUZZ_CHECK(again.has_value() && *again == *lines, lines->join(QStringLiteral("|")));
}

void checkResolve(Scratch& scratch, const QString& relative) {
  const QString base = scratch.path(QStringLiteral("base"));
  const QString resolved = resolvePath(base, relative);
  if (resolved.isEmpty()) return;  // a name holding NUL
  FUZZ_CHECK(resolved == base || resolved.startsWith(base + QLatin1Char('/')), resolved);
  const QString rest = resolved.mid(base.size());
  FUZZ_CHECK(!rest.split(QLatin1Char('/')).contains(QStringLiteral("..")), resolved);
  findExisting(resolved);
  splitFields({relative});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch;
  static const bool built = (buildTree(scratch), true);
  (void)built;
  const QByteArray bytes = bytesOf(data, size);
  checkText(bytes);
  checkLines(scratch, bytes);
  checkResolve(scratch, fromCp932(bytes));
  checkResolve(scratch, QString::fromUtf8(bytes));
  return 0;
}
