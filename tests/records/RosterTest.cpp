// The roster a teacher gives the report: CSV and text as spreadsheets save
// it on Japanese systems, workbooks (.xlsx) made here with a small zip writer,
// and files that are damaged, huge or not files at all.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <utility>
#include <vector>

#include "records/Roster.h"
#include "support/TestSupport.h"

namespace mk::test {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Flattens the roster into (number, name) pairs of standard strings, so EXPECT_EQ compares whole
// rosters in order and prints both sides on failure.
Pairs entriesOf(const Roster& roster) {
  Pairs out;
  for (const RosterEntry& e : roster.entries)
    out.emplace_back(e.number.toStdString(), e.name.toStdString());
  return out;
}

// Joins the notes with " | ". Tests compare the result exactly when one note is expected and print
// it on failure.
std::string notesOf(const Roster& roster) { return roster.notes.join(u" | ").toStdString(); }

// Builds UTF-16 bytes by hand, with a byte order mark, so the reader's decoding is checked against
// bytes its own converter did not make.
QByteArray utf16(const QString& text, bool littleEndian) {
  // FF FE marks little-endian and FE FF big-endian. The mark always comes before the text.
  QByteArray out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (const QChar c : text) {
    // Each QChar is one 16-bit unit split into its high and low byte. For example, "1" (0x0031)
    // gives hi 0x00 and lo 0x31, written 31 00 little-endian or 00 31 big-endian.
    const char hi = char(c.unicode() >> 8);
    const char lo = char(c.unicode() & 0xFF);
    out += littleEndian ? lo : hi;
    out += littleEndian ? hi : lo;
  }
  return out;
}

// --- Text -----------------------------------------------------------------

TEST(RosterCsv, EveryEncodingASpreadsheetSavesGivesTheSameRoster) {
  // Both texts end lines with CRLF. The tab-separated form is the one fed to the UTF-16 cases.
  const QString csv = QStringLiteral("番号,氏名\r\n1,山田 太郎\r\n2,表 ソラ\r\n");
  const QString tabs = QStringLiteral("番号\t氏名\r\n1\t山田 太郎\r\n2\t表 ソラ\r\n");
  // Code page 932 written out byte by byte, not by the converter under test:
  // 表 and ソ end in 0x5C, the byte of "\".
  const QByteArray cp932 =
      "\x94\xD4\x8D\x86,\x8E\x81\x96\xBC\r\n"
      "1,\x8E\x52\x93\x63 \x91\xBE\x98\x59\r\n"
      "2,\x95\x5C \x83\x5C\x83\x89\r\n";
  // Each case pairs a label for SCOPED_TRACE with the bytes of one way of saving the same roster.
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + csv.toUtf8()},
      {"UTF-8", csv.toUtf8()},
      {"UTF-8, LF only", csv.toUtf8().replace("\r\n", "\n")},
      {"code page 932", cp932},
      {"UTF-16LE text with tabs", utf16(tabs, true)},
      {"UTF-16BE text with tabs", utf16(tabs, false)},
      {"UTF-8 with tabs", tabs.toUtf8()},
  };
  // Every case must give exactly these two rows and no notes, so a decoding slip in any encoding
  // shows up as a wrong name.
  const Pairs expected = {{"1", "山田 太郎"}, {"2", "表 ソラ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Roster roster = rosterFromCsvBytes(c.bytes);
    EXPECT_TRUE(roster.readable);
    EXPECT_EQ(entriesOf(roster), expected);
    EXPECT_TRUE(roster.notes.isEmpty()) << notesOf(roster);
  }
}

// The number and name columns are found by header words in any position, in full width, in Latin
// letters of either case, or padded with ordinary or ideographic spaces. Extra columns such as
// readings or remarks are ignored.
TEST(RosterCsv, HeaderNamesItsColumnsInAnyOrderAndWidth) {
  const struct {
    const char* csv;
    Pairs expected;
  } cases[] = {
      {"番号,氏名\n1,山田\n", {{"1", "山田"}}},
      {"氏名,番号\n山田,1\n佐藤,2\n", {{"1", "山田"}, {"2", "佐藤"}}},
      {"出席番号,ふりがな,名前,備考\n1,やまだ,山田,欠席\n", {{"1", "山田"}}},
      {"組,生徒番号,生徒名\n3,7,山田\n", {{"7", "山田"}}},
      {"Ｎｏ．,　氏　名　\n1,山田\n", {{"1", "山田"}}},
      {"NO,NAME\n1,山田\n", {{"1", "山田"}}},
      {"No.,Name\n1,山田\n", {{"1", "山田"}}},
      {" 番 , 名前 \n1,山田\n", {{"1", "山田"}}},
      // Blank lines before the header do not hide it.
      {"\n,,\n番号,氏名\n1,山田\n", {{"1", "山田"}}},
      // Without a header: the first column is the number, the second the name.
      {"1,山田\n2,佐藤,欠席\n", {{"1", "山田"}, {"2", "佐藤"}}},
      {"1\n2,佐藤\n", {{"1", ""}, {"2", "佐藤"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.csv);
    // The string literal becomes a QByteArray read as UTF-8 without a mark.
    const Roster roster = rosterFromCsvBytes(c.csv);
    EXPECT_EQ(entriesOf(roster), c.expected);
    EXPECT_TRUE(roster.notes.isEmpty()) << notesOf(roster);
  }
}

// A header with a number column but no name column still gives students: the column right after
// the number is taken as the name, and a note says so.
TEST(RosterCsv, AHeaderWithOneOfTheColumnsIsNoStudentAndSaysWhatItAssumed) {
  Roster roster = rosterFromCsvBytes("番号,ふりがな\n1,やまだ\n");
  EXPECT_EQ(entriesOf(roster), (Pairs{{"1", "やまだ"}}));
  EXPECT_EQ(notesOf(roster), "1行目: 見出しに氏名の列がないので、番号の次の列を氏名とします");

  // A header with a name column but no number column gives no students, yet the roster stays
  // readable and the missing column is noted.
  roster = rosterFromCsvBytes("氏名,組\n山田,1\n");
  EXPECT_TRUE(roster.readable);
  EXPECT_TRUE(roster.entries.empty());
  EXPECT_EQ(notesOf(roster), "1行目: 見出しに番号の列がありません");
}

// The rows span several editor lines. Counting breaks inside quotes, the row with no number starts
// on the sixth line and the last row on the eighth.
TEST(RosterCsv, QuotedFieldsHoldCommasQuotesAndLineBreaks) {
  const Roster roster = rosterFromCsvBytes(
      "番号,氏名\r\n"
      "\"1\",\"山田, 太郎\"\r\n"
      "2,\"佐藤\r\n花子\"\r\n"
      "3,\"\"\"愛\"\" 子\"\r\n"
      ",\"備考\n だけ\"\r\n"  // lines 6 and 7: a note without a number
      "4,鈴木\r\n");
  // A quoted line break becomes one space ("佐藤\r\n花子" gives "佐藤 花子"), and a doubled quote inside
  // quotes gives one quote.
  EXPECT_EQ(entriesOf(roster),
            (Pairs{{"1", "山田, 太郎"}, {"2", "佐藤 花子"}, {"3", "\"愛\" 子"}, {"4", "鈴木"}}));
  // The line counts the breaks inside quotes, as an editor shows the file.
  EXPECT_EQ(notesOf(roster), "6行目: 番号がありません");
}

// The quote opened on the second line never closes, so the rest of the file becomes that field:
// the break turns into a space and the comma stays as text.
TEST(RosterCsv, AnUnclosedQuoteIsNotedAndKeepsWhatCameBefore) {
  const Roster roster = rosterFromCsvBytes("1,山田\n2,\"佐藤\n3,鈴木\n");
  EXPECT_EQ(entriesOf(roster), (Pairs{{"1", "山田"}, {"2", "佐藤 3,鈴木"}}));
  EXPECT_EQ(notesOf(roster), "2行目: 引用符 \" が閉じていません");
}

// Whitespace-only rows such as " , " are skipped without a note. Rows without a number and
// repeated numbers are noted and dropped.
TEST(RosterCsv, RowsThatCannotBeUsedAreNotedAndBlankOnesSkipped) {
  const Roster roster = rosterFromCsvBytes(
      "番号,氏名\n"
      "001,山田\n"
      "\n"
      " , \n"
      ",佐藤\n"      // line 5: a name without a number
      "'007,鈴木\n"  // a spreadsheet's apostrophe before a number kept as text
      "1,田中\n"     // line 7: the same number as "001"
      "１,中村\n"    // line 8: and again, in full width
      "8,\n");       // a number without a name is still a student
  // Numbers are kept as written, except that the leading apostrophe is dropped ("'007" gives
  // "007"). A number with an empty name is still kept.
  EXPECT_EQ(entriesOf(roster), (Pairs{{"001", "山田"}, {"007", "鈴木"}, {"8", ""}}));
  // Duplicates are found by the normalised number, so "1" and "１" clash with "001". The first row
  // wins, and each note names the line it clashed with.
  EXPECT_EQ(
      roster.notes,
      (QStringList{QStringLiteral("5行目: 番号がありません"),
                   QStringLiteral("7行目: 番号 1 は 2行目にもあるので、この行は使いません"),
                   QStringLiteral("8行目: 番号 １ は 2行目にもあるので、この行は使いません")}));
  // nameOf compares normalised forms, so "1" finds "001" and "7" finds "007".
  EXPECT_EQ(roster.nameOf("1").toStdString(), "山田");
  EXPECT_EQ(roster.nameOf("7").toStdString(), "鈴木");
}

TEST(RosterCsv, ARosterWithNobodyIsReadableButSaysSo) {
  // Empty bytes, only a UTF-8 mark, only blank lines, or only a header: each must give a readable
  // roster with no entries and at least one note.
  for (const QByteArray& bytes : {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray("\r\n\r\n"),
                                  QByteArray("番号,氏名\r\n")}) {
    SCOPED_TRACE(bytes.toStdString());
    const Roster roster = rosterFromCsvBytes(bytes);
    EXPECT_TRUE(roster.readable);
    EXPECT_TRUE(roster.entries.empty());
    EXPECT_FALSE(roster.notes.isEmpty());
  }
}

TEST(RosterCsv, RowsBeyondTheBoundAreLeftOutWithANote) {
  QByteArray csv;
  // With no header, the line numbered i holds student number i. Entry MaxRosterRows is then the
  // last one kept, and the five after it are left out.
  for (int i = 1; i <= MaxRosterRows + 5; ++i) csv += QByteArray::number(i) + ",山田\n";
  const Roster roster = rosterFromCsvBytes(csv);
  EXPECT_EQ(roster.entries.size(), size_t(MaxRosterRows));
  EXPECT_EQ(roster.entries.back().number.toInt(), MaxRosterRows);
  ASSERT_EQ(roster.notes.size(), 1);
  EXPECT_TRUE(roster.notes[0].startsWith(QStringLiteral("10001行目から後は読みません")))
      << notesOf(roster);
}

TEST(RosterCsv, AnyBytesAreReadWithoutHarm) {
  // Separators, quotes, zero bytes, broken code page 932 and broken UTF-16.
  const QByteArray samples[] = {
      QByteArray("\"", 1),         QByteArray("\"\"\"", 3), QByteArray(",,,,\n\t\t\"\n\r\r", 12),
      QByteArray("1\0,\0\xFF", 5), QByteArray("\x81", 1),   QByteArray("\xFF\xFE\x00\xD8", 4),
      QByteArray(100000, ','),
  };
  for (const QByteArray& bytes : samples) {
    const Roster roster = rosterFromCsvBytes(bytes);
    EXPECT_TRUE(roster.readable);
    // Whatever comes out of garbage, an entry must never have a blank number. Rows without a
    // number are noted, not kept.
    for (const RosterEntry& e : roster.entries) EXPECT_FALSE(e.number.trimmed().isEmpty());
  }
}

// --- Numbers -----------------------------------------------------------------

TEST(RosterNumber, NormalisedFormsCompareDigitsByValue) {
  const struct {
    QString number;
    const char* normalised;
  } cases[] = {
      {QStringLiteral("12"), "12"},    {QStringLiteral("１２"), "12"},
      {QStringLiteral(" 12　"), "12"}, {QStringLiteral("001"), "1"},
      {QStringLiteral("０"), "0"},     {QStringLiteral("000"), "0"},
      {QStringLiteral("100"), "100"},  {QStringLiteral("Ａ－０１"), "a-1"},
      {QStringLiteral("1-01"), "1-1"}, {QStringLiteral("B07"), "b7"},
      {QStringLiteral("　"), ""},      {QString(), ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(normalizedStudentNumber(c.number).toStdString(), c.normalised)
        << c.number.toStdString();
}

TEST(RosterNumber, NameOfFindsANumberInAnyWrittenForm) {
  const Roster read = rosterFromCsvBytes("001,山田\n12,佐藤\nA3,鈴木\n");
  // Only the entries are copied, so the same lookups below run once with the readers' index and
  // once without it.
  Roster byHand;  // without the readers' index
  byHand.entries = read.entries;
  for (const Roster* roster : std::initializer_list<const Roster*>{&read, &byHand}) {
    for (const char* number : {"1", "01", "001", "\xEF\xBC\x91"})  // the last is "１"
      EXPECT_EQ(roster->nameOf(QString::fromUtf8(number)).toStdString(), "山田") << number;
    EXPECT_EQ(roster->nameOf(QStringLiteral("１２")).toStdString(), "佐藤");
    EXPECT_EQ(roster->nameOf(QStringLiteral("a03")).toStdString(), "鈴木");
    // "10" and "120" must not match "1" or "12" by prefix. "3" is not "a3". An empty number finds
    // nobody.
    for (const char* number : {"10", "120", "2", "", "3"})
      EXPECT_EQ(roster->nameOf(QString::fromUtf8(number)), QString()) << number;
  }
}

// --- Workbooks ----------------------------------------------------------------

QByteArray deflateRaw(const QByteArray& data) {
  // Zero-initialised, so zalloc, zfree and opaque are null and zlib uses its default allocator.
  z_stream stream{};
  EXPECT_EQ(
      deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
      Z_OK);
  // deflateBound sizes the buffer for the whole input, so the single Z_FINISH call below must end
  // the stream.
  QByteArray out(static_cast<qsizetype>(deflateBound(&stream, data.size())), Qt::Uninitialized);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  // The buffer was sized for the worst case. Only total_out bytes are compressed data.
  out.truncate(static_cast<qsizetype>(stream.total_out));
  deflateEnd(&stream);
  return out;
}

// Zip fields are little-endian: 0x1234 is written 34 12.
void put16(QByteArray& b, quint32 v) {
  b += char(v & 0xFF);
  b += char((v >> 8) & 0xFF);
}
// The low half goes first, so 0x04034b50 is written 50 4B 03 04.
void put32(QByteArray& b, quint32 v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

struct Member {
  QByteArray name;
  QByteArray data;
  // Selects compression method 8 (deflate) instead of 0 (stored).
  bool deflated = false;
  qint64 claimedSize = -1;  // the unpacked size the directory states; -1: the true one
};

// A zip as the format lays it out: each member behind its local header, then
// the central directory and its end record.
QByteArray zipOf(const std::vector<Member>& members) {
  QByteArray out;
  QByteArray directory;
  for (const Member& m : members) {
    // The CRC is taken over the unpacked data, as the format requires, whichever way the member is
    // stored.
    const QByteArray stored = m.deflated ? deflateRaw(m.data) : m.data;
    const quint32 crc = crc32(0, reinterpret_cast<const Bytef*>(m.data.constData()),
                              static_cast<uInt>(m.data.size()));
    // claimedSize replaces only the unpacked size. The packed size below is always the true
    // length, so a reader still finds the data but is told a false unpacked size.
    const quint32 size = m.claimedSize >= 0 ? quint32(m.claimedSize) : quint32(m.data.size());
    // The offset of this local header, recorded in the directory entry so a reader can seek to it.
    const quint32 offset = quint32(out.size());
    // The fields shared by the local header and the directory entry are written by one routine, in
    // the same order, so the two always agree.
    auto common = [&](QByteArray& b) {
      put16(b, 20);  // version needed
      put16(b, 0);   // flags
      put16(b, m.deflated ? 8 : 0);
      put32(b, 0);  // time and date
      put32(b, crc);
      put32(b, quint32(stored.size()));
      put32(b, size);
      put16(b, quint32(m.name.size()));
      put16(b, 0);  // extra
    };
    // The local file header signature.
    put32(out, 0x04034b50);
    common(out);
    out += m.name + stored;
    // The central directory entry signature. Unlike the local header, the entry has "version made
    // by" before the shared fields.
    put32(directory, 0x02014b50);
    put16(directory, 20);  // made by
    common(directory);
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory += m.name;
  }
  // The directory starts right after the last member's data.
  const quint32 directoryOffset = quint32(out.size());
  out += directory;
  // The end record: its signature, two disk numbers, the entry count on this disk and in total,
  // the directory's size and offset, and a comment length of 0.
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  // The counts are 16-bit fields.
  put16(out, quint32(members.size()));
  put16(out, quint32(members.size()));
  put32(out, quint32(directory.size()));
  put32(out, directoryOffset);
  put16(out, 0);
  return out;
}

// The SpreadsheetML namespace (Main) and the relationships namespace (Rel) for sheet types and
// r:id attributes.
const QByteArray Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray Rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

QByteArray sheetXml(const QByteArray& rows) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" +
         Main + "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

// The parts of a workbook whose first sheet (in the workbook's order) is
// worksheets/sheet2.xml, with a decoy sheet1.xml listed second; without
// shared strings when there are no items.
std::vector<Member> workbookParts(const QByteArray& firstSheetRows, const QByteArray& sharedItems,
                                  bool deflated) {
  const QByteArray pkg = "http://schemas.openxmlformats.org/package/2006/relationships";
  // Shared strings must stay the last part, because pop_back below removes it when there are no
  // items.
  std::vector<Member> parts = {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\"?><Types "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"_rels/.rels", "<Relationships xmlns=\"" + pkg + "\"><Relationship Id=\"rId1\" Type=\"" +
                          Rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml",
       "<workbook xmlns=\"" + Main + "\" xmlns:r=\"" + Rel +
           "\"><sheets><sheet name=\"名簿\" sheetId=\"2\" r:id=\"rId7\"/>"
           "<sheet name=\"old\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"" + pkg + "\"><Relationship Id=\"rId1\" Type=\"" + Rel +
           "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId7\" Type=\"" +
           Rel + "/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>" +
           (sharedItems.isEmpty() ? QByteArray()
                                  : "<Relationship Id=\"rId9\" Type=\"" + Rel +
                                        "/sharedStrings\" Target=\"sharedStrings.xml\"/>") +
           "</Relationships>"},
      {"xl/worksheets/sheet1.xml",
       sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>99</t></is></c>"
                "<c r=\"B1\" t=\"inlineStr\"><is><t>別のシート</t></is></c></row>")},
      {"xl/worksheets/sheet2.xml", sheetXml(firstSheetRows)},
      {"xl/sharedStrings.xml", "<sst xmlns=\"" + Main + "\">" + sharedItems + "</sst>"},
  };
  if (sharedItems.isEmpty()) parts.pop_back();
  // Every part is stored the same way, so each test covers either stored or deflated members
  // throughout.
  for (Member& m : parts) m.deflated = deflated;
  return parts;
}

// Shared strings 0..: 氏名, 番号, 山田 太郎 (in rich text runs, with the
// reading above it), 佐藤 花子 (with its reading), 欠席.
const QByteArray SharedItems =
    "<si><t>氏名</t></si>"
    "<si><t xml:space=\"preserve\"> 番号 </t></si>"
    "<si><r><rPr><b/></rPr><t>山田</t></r><r><t xml:space=\"preserve\"> 太郎</t></r>"
    "<rPh sb=\"0\" eb=\"2\"><t>ヤマダ</t></rPh><phoneticPr fontId=\"1\"/></si>"
    "<si><t>佐藤 花子</t><rPh sb=\"0\" eb=\"2\"><t>サトウ</t></rPh></si>"
    "<si><t>欠席</t></si>";

// Names in column B, numbers in column D, a note in E; cells left out are empty.
const QByteArray ClassRows =
    "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c r=\"D2\" t=\"s\"><v>1</v></c></row>"
    "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>2</v></c><c r=\"D3\"><v>1</v></c></row>"
    "<row r=\"4\"><c r=\"B4\" t=\"s\"><v>3</v></c><c r=\"D4\" s=\"1\"><v>2.0</v></c>"
    "<c r=\"E4\" t=\"s\"><v>4</v></c></row>"
    "<row r=\"6\"><c r=\"B6\" t=\"inlineStr\"><is><r><t>鈴木</t></r><r><t>一郎</t></r></is></c>"
    "<c r=\"D6\" t=\"str\"><f>\"00\"&amp;\"3\"</f><v>003</v></c></row>"
    "<row r=\"7\"><c r=\"B7\" t=\"s\"><v>4</v></c></row>"
    "<row r=\"8\"><c r=\"AA8\"><v>1</v></c></row>";

// Row 2 is the header, found through shared strings 0 and 1 (the second padded with spaces). The
// numbers are a plain 1, "2.0" read as 2, and the formula's cached text "003". Rich text runs are
// joined and readings dropped. Row 5 is absent, and row 8's only value lies in AA, outside the
// header's columns.
TEST(RosterXlsx, TheFirstSheetGivesTheRosterStoredOrDeflated) {
  for (const bool deflated : {false, true}) {
    SCOPED_TRACE(deflated ? "deflated" : "stored");
    const Roster roster =
        rosterFromXlsxBytes(zipOf(workbookParts(ClassRows, SharedItems, deflated)));
    EXPECT_TRUE(roster.readable) << notesOf(roster);
    EXPECT_EQ(entriesOf(roster),
              (Pairs{{"1", "山田 太郎"}, {"2", "佐藤 花子"}, {"003", "鈴木一郎"}}));
    // Rows are named by the sheet's own row numbers.
    EXPECT_EQ(roster.notes, (QStringList{QStringLiteral("7行目: 番号がありません"),
                                         QStringLiteral("8行目: 番号がありません")}));
  }
}

// With an empty item list, the shared strings part and its relationship are left out. Cells
// without references take their columns in order, and a boolean 1 reads as "TRUE".
TEST(RosterXlsx, AWorkbookWithoutSharedStringsOrCellReferencesIsRead) {
  const std::vector<Member> parts = workbookParts(
      "<row><c t=\"inlineStr\"><is><t>1</t></is></c><c t=\"inlineStr\"><is><t>山田</t></is></c>"
      "</row><row><c><v>2</v></c><c t=\"b\"><v>1</v></c></row>",
      "", true);
  const Roster roster = rosterFromXlsxBytes(zipOf(parts));
  EXPECT_EQ(entriesOf(roster), (Pairs{{"1", "山田"}, {"2", "TRUE"}}));
}

TEST(RosterXlsx, ADamagedWorkbookIsNotedNeverReadOutsideItsBytes) {
  const QByteArray good = zipOf(workbookParts(ClassRows, SharedItems, true));
  ASSERT_TRUE(rosterFromXlsxBytes(good).readable);
  // Cut short anywhere: the end record or a member is missing.
  for (qsizetype size = 0; size < good.size(); size += 7) {
    const Roster roster = rosterFromXlsxBytes(good.left(size));
    EXPECT_FALSE(roster.readable) << size;
    ASSERT_EQ(roster.notes.size(), 1) << size;
    EXPECT_TRUE(roster.notes[0].startsWith(QStringLiteral("名簿ファイルを読めません: "))) << size;
  }
  // Any byte changed: read or refused, whatever it hits.
  for (qsizetype at = 0; at < good.size(); ++at) {
    QByteArray bad = good;
    // XOR with a nonzero mask always changes the byte. A changed byte may leave the workbook
    // readable or make it refused with a note, but never unreadable and silent.
    bad[at] = char(bad[at] ^ 0x5A);
    const Roster roster = rosterFromXlsxBytes(bad);
    EXPECT_TRUE(roster.readable || !roster.notes.isEmpty()) << at;
  }
}

TEST(RosterXlsx, WhatCannotBeReadIsNamed) {
  // Each damaged workbook must be refused. The lambda returns its notes for an exact comparison.
  auto noteOf = [](const std::vector<Member>& parts) {
    const Roster roster = rosterFromXlsxBytes(zipOf(parts));
    EXPECT_FALSE(roster.readable);
    return notesOf(roster);
  };
  // Both helpers take the parts by value, so good stays whole across the calls below.
  auto without = [](std::vector<Member> parts, const QByteArray& name) {
    std::erase_if(parts, [&](const Member& m) { return m.name == name; });
    return parts;
  };
  auto with = [](std::vector<Member> parts, const QByteArray& name, const QByteArray& data) {
    for (Member& m : parts)
      if (m.name == name) m.data = data;
    return parts;
  };
  const std::vector<Member> good = workbookParts(ClassRows, SharedItems, true);
  EXPECT_EQ(noteOf(without(good, "xl/workbook.xml")),
            "名簿ファイルを読めません: ブックに xl/workbook.xml がありません");
  EXPECT_EQ(noteOf(without(good, "xl/worksheets/sheet2.xml")),
            "名簿ファイルを読めません: ブックに xl/worksheets/sheet2.xml がありません");
  // The row is never closed, so the sheet's XML is malformed and the part is reported as damaged.
  EXPECT_EQ(noteOf(with(good, "xl/worksheets/sheet2.xml", sheetXml("<row><c><v>1</v></c>"))),
            "名簿ファイルを読めません: ブックの xl/worksheets/sheet2.xml が壊れています");
  EXPECT_EQ(noteOf(with(good, "xl/workbook.xml", "<workbook><sheets/></workbook>")),
            "名簿ファイルを読めません: ブックにシートがありません");
  // A declared entity could make a small part huge: no part of a workbook has one.
  EXPECT_EQ(
      noteOf(with(good, "xl/sharedStrings.xml",
                  "<!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\">]><sst><si><t>&a;</t></si></sst>")),
      "名簿ファイルを読めません: ブックの xl/sharedStrings.xml が壊れています");
  // Zero members still make a valid zip of only an end record, so the failure is the missing
  // workbook part.
  EXPECT_EQ(noteOf({}), "名簿ファイルを読めません: ブックに xl/workbook.xml がありません");
  // CSV text has no zip end record at all.
  EXPECT_EQ(notesOf(rosterFromXlsxBytes("番号,氏名\n1,山田\n")),
            "名簿ファイルを読めません: ブック (zip) として読めません");
}

TEST(RosterXlsx, AMemberThatUnpacksTooLargeIsRefusedUnread) {
  // A sheet of 32 MB of blanks deflates to some 32 KB: it says its size...
  std::vector<Member> parts = workbookParts(ClassRows, SharedItems, true);
  // Index 5 is sheet2.xml in workbookParts' order. MaxWorkbookPartSize spaces plus the wrapper and
  // rows put the part over the bound by its stated size, before any unpacking.
  parts[5].data = sheetXml(ClassRows + QByteArray(MaxWorkbookPartSize, ' '));
  EXPECT_EQ(notesOf(rosterFromXlsxBytes(zipOf(parts))),
            "名簿ファイルを読めません: ブックの xl/worksheets/sheet2.xml が大きすぎます");
  // ...or lies about it, and unpacking stops at the size it stated.
  parts[5].claimedSize = 1000;
  EXPECT_EQ(notesOf(rosterFromXlsxBytes(zipOf(parts))),
            "名簿ファイルを読めません: ブックの xl/worksheets/sheet2.xml が壊れています");
}

// --- Files --------------------------------------------------------------------

class RosterFile : public ::testing::Test {
 protected:
  // The QTemporaryDir is removed with its contents when the fixture ends. A failed creation stops
  // the test before any file is written.
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
  QString path(const QString& name) const { return m_dir.filePath(name); }
  QTemporaryDir m_dir;
};

TEST_F(RosterFile, CsvAndWorkbookAreToldByTheirBytesAndName) {
  writeBytes(path("名簿.csv"), "\xEF\xBB\xBF番号,氏名\r\n1,山田\r\n");
  const QByteArray book = zipOf(workbookParts(ClassRows, SharedItems, true));
  writeBytes(path("名簿.XLSX"), book);
  // The content decides the format, not the extension: zip bytes named .csv are read as a
  // workbook, and ".XLSX" in capitals is recognised too.
  writeBytes(path("saved-as-csv-by-mistake.csv"), book);
  const Pairs fromBook = {{"1", "山田 太郎"}, {"2", "佐藤 花子"}, {"003", "鈴木一郎"}};
  EXPECT_EQ(entriesOf(readRoster(path("名簿.csv"))), (Pairs{{"1", "山田"}}));
  EXPECT_EQ(entriesOf(readRoster(path("名簿.XLSX"))), fromBook);
  EXPECT_EQ(entriesOf(readRoster(path("saved-as-csv-by-mistake.csv"))), fromBook);
  // The teacher picked the file: a link to it is followed.
  ASSERT_EQ(::symlink(QFile::encodeName(path("名簿.csv")).constData(),
                      QFile::encodeName(path("link.csv")).constData()),
            0);
  // readRoster(link.csv) must give the rows of 名簿.csv.
  EXPECT_EQ(entriesOf(readRoster(path("link.csv"))), (Pairs{{"1", "山田"}}));
}

TEST_F(RosterFile, WhatIsNoRosterFileIsRefusedWithANoteAtOnce) {
  // Opening a FIFO for reading blocks until a writer appears, so the reader must refuse it by its
  // kind before opening it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
  // A folder named like a CSV must be refused by its kind, not its extension.
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.csv"));
  {
    // Larger than the bound, without writing it: a sparse file.
    QFile huge(path("huge.csv"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // resize makes a sparse file, so a size over the bound costs no disk space. The reader must
    // check the size before reading, and the scope closes the file first.
    ASSERT_TRUE(huge.resize(MaxRosterFileSize + 1));
  }
  // The compound-document signature that .xls files begin with, padded with zeros to 512 bytes.
  writeBytes(path("old.xls"),
             QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, 0));
  // Zero bytes, named as a workbook, have no zip end record.
  writeBytes(path("empty.xlsx"), QByteArray());
  const struct {
    const char* name;
    const char* note;
  } cases[] = {
      {"pipe", "名簿ファイルを読めません: 普通のファイルではありません"},
      {"folder.csv", "名簿ファイルを読めません: 普通のファイルではありません"},
      {"missing.csv", "名簿ファイルを読めません: ありません"},
      {"huge.csv", "名簿ファイルを読めません: 大きすぎます"},
      {"old.xls",
       "名簿ファイルを読めません: 古い形式 (.xls) のブックか、パスワードのかかったブックです。"
       ".xlsx か CSV で保存し直してください"},
      {"empty.xlsx", "名簿ファイルを読めません: ブック (zip) として読めません"},
  };
  for (const auto& c : cases) {
    // Each case must give an unreadable roster with no entries and exactly its note.
    const Roster roster = readRoster(path(QString::fromUtf8(c.name)));
    EXPECT_FALSE(roster.readable) << c.name;
    EXPECT_TRUE(roster.entries.empty()) << c.name;
    EXPECT_EQ(notesOf(roster), c.note) << c.name;
  }
  // An empty path must be refused as unreadable.
  EXPECT_FALSE(readRoster(QString()).readable);
}

}  // namespace
}  // namespace mk::test
