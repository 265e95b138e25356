/*
 * Checks the two record formats the program reads and writes. Glyph lines, in code page 932, hold
 * each glyph's text, its position kind and whether it is raised. Page data lines hold a tag, four
 * numbers and three booleans. The writers are checked byte for byte, and a written file must read
 * back to the same values and rewrite to the same bytes. The readers are checked for loose blanks
 * and on damaged or foreign input. There they are expected to keep the valid leading part,
 * stopping at the first bad line or at a size limit.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "records/GlyphFile.h"
#include "records/PageDataFile.h"
#include "support/GlyphNotation.h"
#include "support/TestSupport.h"
#include "ui/Files.h"

namespace mk::test {
namespace {

// Gives n spaces, for building the expected print zones.
QByteArray blanks(int n) { return QByteArray(n, ' '); }

// Each value is padded into 14-column zones. Text starts at column 0, the comma sits at 14, the
// kind word starts at 28, a comma at 42, and the boolean at 56. This gives "3" 13 blanks after it
// and "futuu" 9 blanks.
TEST(GlyphLine, PrintZonesByteForByte) {
  struct Case {
    const char* name;
    KeyGlyph glyph;
    QByteArray bytes;
  };
  const QByteArray tail = blanks(13) + "," + blanks(13);
  const std::vector<Case> cases = {
      {"a digit",
       {"3", PositionKind::Normal, false},
       "3" + tail + "futuu" + blanks(9) + "," + blanks(13) + "False"},
      // "≦" is two bytes in code page 932, so two columns of its zone.
      {"a double-byte sign",
       {"≦", PositionKind::Normal, false},
       "\x81\x85" + blanks(12) + "," + blanks(13) + "futuu" + blanks(9) + "," + blanks(13) +
           "False"},
      {"a denominator",
       {"4", PositionKind::Denominator, false},
       "4" + tail + "bunbo" + blanks(9) + "," + blanks(13) + "False"},
      {"a raised exponent",
       {"2", PositionKind::Normal, true},
       "2" + tail + "futuu" + blanks(9) + "," + blanks(13) + "True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toCp932(glyphLine(c.glyph)), c.bytes);
  }
}

// Blanks around each of the three fields are dropped. The kind words futuu, bunsi and bunbo read
// as Normal, Numerator and Denominator, and "normal" is refused. Lowercase "true" reads as false.
// A line is refused if it lacks a comma, has only two fields, or has empty text.
TEST(GlyphLine, ReadsValuesWithoutTheirBlanks) {
  EXPECT_EQ(parseGlyphLine("3,futuu,False"), (KeyGlyph{"3", PositionKind::Normal, false}));
  EXPECT_EQ(parseGlyphLine("  x ,  bunsi  , True "),
            (KeyGlyph{"x", PositionKind::Numerator, true}));
  EXPECT_EQ(parseGlyphLine("2,bunbo,true"), (KeyGlyph{"2", PositionKind::Denominator, false}));
  EXPECT_EQ(parseGlyphLine("\",futuu,False"), (KeyGlyph{"\"", PositionKind::Normal, false}));
  EXPECT_FALSE(parseGlyphLine("3 futuu False"));
  EXPECT_FALSE(parseGlyphLine("3,False"));
  EXPECT_FALSE(parseGlyphLine("3,normal,False"));
  EXPECT_FALSE(parseGlyphLine("3,,False"));
  EXPECT_FALSE(parseGlyphLine(",3"));
}

// The double quote is written bare as a glyph's text and must read back unchanged. Every line,
// including the last, ends in CR LF.
TEST(GlyphFile, WriteReadWriteIsByteIdenticalIncludingADoubleQuote) {
  QTemporaryDir dir;
  GlyphList glyphs = notationGlyphs("-\\frac{2}{3}×x^2≦\"");
  const QString first = dir.filePath("a.dat"), second = dir.filePath("b.dat");
  ASSERT_TRUE(writeGlyphFile(first, glyphs));
  const GlyphFileRead read = readGlyphFile(first);
  ASSERT_TRUE(read.readable);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(read.glyphs, glyphs);
  ASSERT_TRUE(writeGlyphFile(second, read.glyphs));
  EXPECT_EQ(fileBytes(first), fileBytes(second));
  EXPECT_TRUE(fileBytes(first).endsWith("False\r\n\"" + blanks(13) + "," + blanks(13) + "futuu" +
                                        blanks(9) + "," + blanks(13) + "False\r\n"));
}

// An empty answer writes zero bytes and reads back as readable with no glyphs. Only a missing file
// is unreadable.
TEST(GlyphFile, EmptyAnswerIsAnEmptyFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(writeGlyphFile(dir.filePath("e.dat"), {}));
  EXPECT_EQ(fileBytes(dir.filePath("e.dat")), QByteArray());
  const GlyphFileRead read = readGlyphFile(dir.filePath("e.dat"));
  EXPECT_TRUE(read.readable);
  EXPECT_TRUE(read.glyphs.empty());
  EXPECT_FALSE(readGlyphFile(dir.filePath("missing.dat")).readable);
}

// Each case is expected to stay readable and keep only the glyphs before the first refused line. A
// numerator is accepted only straight after a denominator, and a denominator is refused straight
// after a numerator. Line ends may be CR LF, LF or CR alone. Sixty valid lines stop at 50 glyphs.
TEST(GlyphFile, DamagedFilesGiveTheValidLeadingPart) {
  struct Case {
    const char* name;
    QByteArray content;
    int glyphs;
  };
  QByteArray sixty;
  for (int i = 0; i < 60; ++i) sixty += "1,futuu,False\r\n";
  const std::vector<Case> cases = {
      {"an unreadable line in the middle", "1,futuu,False\r\nrubbish\r\n2,futuu,False\r\n", 1},
      {"an unknown kind", "1,futuu,False\r\n2,oben,False\r\n", 1},
      {"more lines than slots stop at 50 glyphs", sixty, 50},
      {"a numerator first", "1,bunsi,False\r\n", 0},
      {"a numerator after a normal glyph", "-,futuu,False\r\n1,bunsi,False\r\n", 1},
      {"a denominator directly after a numerator",
       "2,bunbo,False\r\n1,bunsi,False\r\n3,bunbo,False\r\n", 2},
      {"an empty text", "1,futuu,False\r\n,futuu,False\r\n", 1},
      {"LF line ends and no last line end", "1,futuu,False\n2,futuu,False", 2},
      {"bytes that are not code page 932", "\xa0\xff,futuu,False\r\n", 1},
      {"CR line ends alone", "1,futuu,False\r2,futuu,False\r", 2},
      {"UTF-16 with its byte-order mark",
       QByteArray("\xff\xfe", 2) + QByteArray("1\0,\0f\0u\0t\0u\0u\0,\0F\0a\0l\0s\0e\0", 26), 1},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(dir.filePath("r.dat"), c.content);
    const GlyphFileRead read = readGlyphFile(dir.filePath("r.dat"));
    EXPECT_TRUE(read.readable);
    EXPECT_EQ(static_cast<int>(read.glyphs.size()), c.glyphs);
  }
  // The seventeen triples make 51 lines, under no 50-glyph limit, yet the reader keeps 49. That is
  // sixteen whole fractions plus the seventeenth "-", whose denominator is refused.
  QByteArray seventeen;
  for (int i = 0; i < 17; ++i) seventeen += "-,futuu,False\r\n2,bunbo,False\r\n1,bunsi,False\r\n";
  writeBytes(dir.filePath("f.dat"), seventeen);
  EXPECT_EQ(readGlyphFile(dir.filePath("f.dat")).glyphs.size(), 16u * 3 + 1)
      << "the seventeenth fraction is one too many";
}

// Each number is written between a leading sign place and a trailing blank. So 0 becomes " 0 " and
// -3 becomes "-3 ". Booleans are written as True or False, and parsing a written line must give
// back the same line.
TEST(PageDataLine, WrittenWithSignBlanks) {
  PageDataRecord r{"x", 0, 0, 0, 2, true, true, false};
  EXPECT_EQ(pageDataLine(r), "x, 0 , 0 , 0 , 2 ,True,True,False");
  r = PageDataRecord{"Q1", -3, 12, 0, 1, false, true, true};
  EXPECT_EQ(pageDataLine(r), "Q1,-3 , 12 , 0 , 1 ,False,True,True");
  const auto back = parsePageDataLine(pageDataLine(r));
  ASSERT_TRUE(back);
  EXPECT_EQ(pageDataLine(*back), pageDataLine(r));
}

// Blanks around fields are trimmed. A number is refused when it is not a whole number or when it
// is too large (70000 is refused). Seven fields are one too few.
TEST(PageDataLine, ReadsLooselyAndRefusesBadNumbers) {
  const auto r = parsePageDataLine(" t ,1,2,3,  4 , True ,true,False");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Tag, "t");
  EXPECT_EQ(r->AlternativeCount, 4);
  EXPECT_TRUE(r->Correct);
  EXPECT_FALSE(r->Answered) << "a boolean is true only when it reads exactly True";
  EXPECT_FALSE(parsePageDataLine("t, x , 0 , 0 , 1 ,False,False,False"));
  EXPECT_FALSE(parsePageDataLine("t, 0 , 0 , 0 , 70000 ,False,False,False"));
  EXPECT_FALSE(parsePageDataLine("t, 0 , 0 , 0 , 1.5 ,False,False,False"));
  EXPECT_FALSE(parsePageDataLine("t, 0 , 0 , 0 , 1 ,False,False"));
}

// Reading stops after 31 records or at the first bad line, and marks the read abandoned. The valid
// records before that point are kept.
TEST(PageDataFile, RestIsAbandonedAtABadLineOrBeyond31Lines) {
  QTemporaryDir dir;
  QByteArray lines;
  for (int i = 0; i < 33; ++i) lines += "q, 0 , 0 , 0 , 1 ,False,False,False\r\n";
  writeBytes(dir.filePath("long.dat"), lines);
  PageDataRead read = readPageDataFile(dir.filePath("long.dat"));
  EXPECT_EQ(read.records.size(), 31u);
  EXPECT_TRUE(read.abandoned);

  writeBytes(dir.filePath("bad.dat"),
             "a, 0 , 0 , 0 , 1 ,True,True,False\r\nb, 0 , 0 , 0 , one ,False,False,False\r\n"
             "c, 0 , 0 , 0 , 1 ,False,False,False\r\n");
  read = readPageDataFile(dir.filePath("bad.dat"));
  EXPECT_EQ(read.records.size(), 1u);
  EXPECT_TRUE(read.abandoned);

  std::array<PageDataRecord, BoxCount> data{};
  data[0] = {"x", 0, 0, 0, 2, true, true, false};
  // The count 23 gives 24 lines, so records 0 through 23 are written. Default records appear as an
  // empty tag with zero numbers and False flags.
  ASSERT_TRUE(writePageDataFile(dir.filePath("w.dat"), data, 23));
  const QByteArray bytes = fileBytes(dir.filePath("w.dat"));
  EXPECT_TRUE(bytes.startsWith("x, 0 , 0 , 0 , 2 ,True,True,False\r\n, 0 , 0 , 0 , 0 ,False"));
  EXPECT_EQ(bytes.count("\r\n"), 24);
  read = readPageDataFile(dir.filePath("w.dat"));
  EXPECT_FALSE(read.abandoned);
  EXPECT_EQ(read.records.size(), 24u);
}

}  // namespace
}  // namespace mk::test
