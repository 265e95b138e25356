#pragma once
// Answer record files and answer key files share one line format: one line per
// glyph, in glyph order, code page 932, CR LF.
//
// A line holds Text, ",", Kind, ",", the exponent flag, each item but the last
// followed by a move to the next print zone of 14 columns (zones begin at
// columns 1, 15, 29, 43, 57), so the glyph 3 on the normal line is
//   "3" + 13 blanks + "," + 13 blanks + "futuu" + 9 blanks + "," + 13 blanks + "False".
// Columns are counted in code page 932 bytes: a double-byte glyph such as "≦"
// takes two, so it is followed by 12 blanks.
//
// A glyph whose text is the double quote is written as it is; the reader takes
// values literally (no quoting), so it reads back as written.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "records/RecordsState.h"
#include "ui/Files.h"

namespace mk {

inline constexpr int PrintZoneWidth = 14;

// The line of one glyph, without its line end.
QString glyphLine(const KeyGlyph& glyph);

// One line read back: the three values split at the commas, blanks around each
// removed; Exponent is true exactly when the flag reads "True". nullopt when the
// line does not hold three values or its kind is not "futuu", "bunsi" or "bunbo".
std::optional<KeyGlyph> parseGlyphLine(const QString& line);

// Writes the glyphs as a record or key file, replacing any file of that name
// (atomically). An empty list gives an empty file. False on failure.
[[nodiscard]] bool writeGlyphFile(const QString& path, const GlyphList& glyphs);

struct GlyphFileRead {
  bool readable = false;                    // the file exists and could be read
  GlyphList glyphs;                         // the valid leading part
  bool complete = false;                    // every line was taken
  FileTrouble trouble = FileTrouble::None;  // why it was not read, when it was not
  qint64 modifiedMs = 0;                    // when the file was last written (ms since the epoch)
};

// Reads a record or key file. Reading stops at the first line that cannot be
// read, at the first empty text and at the first glyph that would break the
// shape of an answer (answer/AnswerShape.h, the rule the editor keeps too); the
// glyphs before it are kept.
GlyphFileRead readGlyphFile(const QString& path);
// The same on the lines of a file already read (nullopt: it could not be read).
GlyphFileRead glyphFileFromLines(const std::optional<QStringList>& lines);
GlyphFileRead glyphFileFromText(const TextRead& read);

// The same rules on a list already in memory: how many leading glyphs are valid.
int validGlyphPrefix(const GlyphList& glyphs);

}  // namespace mk
