// Answer records and answer keys: any bytes as a record file. Whatever a file
// holds, the reader keeps a leading part that has the shape of an answer, and
// that part written back and read again is the same glyphs, read completely.
// Every line alone goes through the line parser too: a glyph it reads gives a
// line that reads back as the same glyph.

#include "FuzzSupport.h"
#include "answer/AnswerShape.h"
#include "records/GlyphFile.h"
#include "ui/Files.h"

using namespace mk;
using namespace mk::fuzz;

namespace {

QString describe(const GlyphList& glyphs) {
  QStringList parts;
  for (const KeyGlyph& g : glyphs)
    parts << QStringLiteral("[%1|%2|%3]").arg(g.Text, kindName(g.Kind)).arg(g.Exponent);
  return parts.join(QLatin1Char(' '));
}

void checkLine(const QString& line) {
  const std::optional<KeyGlyph> g = parseGlyphLine(line);
  if (!g) return;
  const QString written = glyphLine(*g);
  const std::optional<KeyGlyph> back = parseGlyphLine(written);
  FUZZ_CHECK(back.has_value(), written);
  FUZZ_CHECK(*back == *g, line + QStringLiteral(" -> ") + written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch;
  const QByteArray bytes = bytesOf(data, size);
  for (const QByteArray& line : bytes.split('\n')) checkLine(fromCp932(line));

  const QString path = scratch.path(QStringLiteral("Yk15_1_0_1.dat"));
  if (!scratch.write(QStringLiteral("Yk15_1_0_1.dat"), bytes)) fail("writing the input");
  const GlyphFileRead read = readGlyphFile(path);
  FUZZ_CHECK(read.readable, path);
  std::vector<PositionKind> kinds;
  for (const KeyGlyph& g : read.glyphs) {
    FUZZ_CHECK(!g.Text.isEmpty(), describe(read.glyphs));
    kinds.push_back(g.Kind);
  }
  FUZZ_CHECK(kinds.size() <= static_cast<std::size_t>(MaxGlyphs), describe(read.glyphs));
  FUZZ_CHECK(shapeHolds(kinds), describe(read.glyphs));
  FUZZ_CHECK(validGlyphPrefix(read.glyphs) == static_cast<int>(read.glyphs.size()),
             describe(read.glyphs));

  // A file read as UTF-16 may hold characters that code page 932 cannot: such
  // glyphs cannot be written as they are, so only the others go round.
  for (const KeyGlyph& g : read.glyphs)
    if (fromCp932(toCp932(g.Text)) != g.Text) return 0;
  const QString again = scratch.path(QStringLiteral("Yk15_1_0_2.dat"));
  FUZZ_CHECK(writeGlyphFile(again, read.glyphs), again);
  const GlyphFileRead back = readGlyphFile(again);
  FUZZ_CHECK(back.readable && back.complete, describe(read.glyphs));
  FUZZ_CHECK(back.glyphs == read.glyphs,
             describe(read.glyphs) + QStringLiteral(" -> ") + describe(back.glyphs));
  return 0;
}
