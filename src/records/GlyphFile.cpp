#include "records/GlyphFile.h"

#include <QStringList>

#include "answer/AnswerShape.h"
#include "ui/Files.h"

namespace mk {

namespace {

// Moves to the start of the next print zone after an item of `item`.
QString withZoneFill(const QString& item) {
  const int columns = static_cast<int>(toCp932(item).size());
  return item + QString(PrintZoneWidth - columns % PrintZoneWidth, QLatin1Char(' '));
}

QStringView trimBlanks(QStringView value) {
  qsizetype begin = 0, end = value.size();
  auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (begin < end && blank(value[begin])) ++begin;
  while (end > begin && blank(value[end - 1])) --end;
  return value.sliced(begin, end - begin);
}

}  // namespace

QString glyphLine(const KeyGlyph& glyph) {
  const QString comma = QStringLiteral(",");
  return withZoneFill(glyph.Text) + withZoneFill(comma) + withZoneFill(kindName(glyph.Kind)) +
         withZoneFill(comma) + (glyph.Exponent ? QStringLiteral("True") : QStringLiteral("False"));
}

std::optional<KeyGlyph> parseGlyphLine(const QString& line) {
  // The kind and the flag never hold a comma, so they are the last two values;
  // whatever stands before them is the text.
  const qsizetype second = line.lastIndexOf(QLatin1Char(','));
  // (A negative start would search from the end again.)
  if (second <= 0) return std::nullopt;
  const qsizetype first = line.lastIndexOf(QLatin1Char(','), second - 1);
  if (first < 0) return std::nullopt;
  // Views, not copies: a class report parses hundreds of thousands of lines.
  const QStringView view(line);
  bool known = false;
  KeyGlyph g;
  g.Kind = kindFromName(trimBlanks(view.sliced(first + 1, second - first - 1)), &known);
  if (!known || g.Kind == PositionKind::None) return std::nullopt;
  g.Text = trimBlanks(view.first(first)).toString();
  g.Exponent = trimBlanks(view.sliced(second + 1)) == QLatin1String("True");
  return g;
}

bool writeGlyphFile(const QString& path, const GlyphList& glyphs) {
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(glyphs.size()));
  for (const KeyGlyph& g : glyphs) lines.append(glyphLine(g));
  return writeTextLines(path, lines);
}

int validGlyphPrefix(const GlyphList& glyphs) {
  std::vector<PositionKind> kinds;
  kinds.reserve(glyphs.size());
  for (const KeyGlyph& g : glyphs) {
    if (g.Text.isEmpty()) break;
    kinds.push_back(g.Kind);
  }
  return validShapePrefix(kinds);
}

GlyphFileRead readGlyphFile(const QString& path) { return glyphFileFromText(readText(path)); }

GlyphFileRead glyphFileFromText(const TextRead& read) {
  GlyphFileRead out = glyphFileFromLines(read.lines);
  out.trouble = read.trouble;
  out.modifiedMs = read.modifiedMs;
  return out;
}

GlyphFileRead glyphFileFromLines(const std::optional<QStringList>& lines) {
  GlyphFileRead out;
  if (!lines) return out;
  out.readable = true;
  QStringList content = *lines;
  while (!content.isEmpty() && content.last().isEmpty()) content.removeLast();
  bool clean = true;
  for (const QString& line : content) {
    const std::optional<KeyGlyph> g = parseGlyphLine(line);
    if (!g) {
      clean = false;
      break;
    }
    out.glyphs.push_back(*g);
  }
  const int valid = validGlyphPrefix(out.glyphs);
  if (valid < static_cast<int>(out.glyphs.size())) {
    out.glyphs.resize(valid);
    clean = false;
  }
  out.complete = clean;
  return out;
}

}  // namespace mk
