// Explanation documents as word processors write them: Word (Japanese and
// Mac), WordPad and LibreOffice. Each snippet is checked for what the word
// processor shows: the text, the links, the tables and the pictures.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <optional>

#include "explain/RtfReader.h"

using namespace Qt::StringLiterals;

namespace mk {
namespace {

// The text as a reader sees it: paragraphs end in "/", a table starts with
// "[" and ends with "]", each cell starts with "|", a picture is "#".
QString shown(const QTextDocument& doc) {
  // The raw text has U+2029 at each paragraph end and U+FFFC for each picture, and Qt's frame
  // marks U+FDD0 and U+FDD1. In the expected strings each table cell opens with the first mark and
  // each table closes with the second.
  QString out;
  for (QChar c : doc.toRawText()) {
    switch (c.unicode()) {
      case 0x2029:
        out += u'/';
        break;
      case 0xFDD0:
        out += u'|';
        break;
      case 0xFDD1:
        out += u']';
        break;
      case 0xFFFC:
        out += u'#';
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Depth rises only on entering a table, so frames of other kinds leave it unchanged. Each table is
// listed before the tables nested inside it.
void collectTables(QTextFrame* frame, int depth, QStringList& out) {
  for (QTextFrame* child : frame->childFrames()) {
    if (auto* table = qobject_cast<QTextTable*>(child)) {
      out << u"%1x%2@%3"_s.arg(table->rows()).arg(table->columns()).arg(depth);
      collectTables(child, depth + 1, out);
    } else {
      collectTables(child, depth, out);
    }
  }
}

// Every table as rows x columns @ nesting depth, outer before inner.
QString tableShapes(QTextDocument& doc) {
  QStringList out;
  // Tables directly under the root frame are at depth 1.
  collectTables(doc.rootFrame(), 1, out);
  return out.join(u", "_s);
}

// Counts every fragment with an image format, including empty picture frames.
int pictureCount(const QTextDocument& doc) {
  int n = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) ++n;
  return n;
}

QTextCharFormat formatAt(const QTextDocument& doc, const QString& text) {
  // The raw text keeps one character per document position, so the index found is also a cursor
  // position.
  const int at = int(doc.toRawText().indexOf(text));
  EXPECT_GE(at, 0) << text.toStdString();
  QTextCursor cursor(const_cast<QTextDocument*>(&doc));
  // charFormat reads the character before the cursor, so at + 1 gives the first character of text.
  cursor.setPosition(at + 1);
  return cursor.charFormat();
}

// RTF carries picture data as hex. The fill colour is the one later checks read back from the
// decoded image.
QByteArray pngHex(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(0x33, 0x66, 0xcc));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png.toHex();
}

const QByteArray kWordHead =
    "{\\rtf1\\adeflang1025\\ansi\\ansicpg932\\uc2\\adeff0\\deff0\\stshfdbch11\\stshfloch0"
    "\\deflang1033\\deflangfe1041{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}"
    "{\\f11\\fbidi \\fmodern\\fcharset128\\fprq1 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}}"
    "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red128\\green0\\blue0;}\r\n";

// A Word row definition of two cells with single borders all round.
const QByteArray kWordRow =
    "\\trowd \\irow0\\irowband0\\ltrrow\\ts11\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10 "
    "\\trbrdrl\\brdrs\\brdrw10 \\trbrdrb\\brdrs\\brdrw10 \\trbrdrr\\brdrs\\brdrw10 "
    "\\trbrdrh\\brdrs\\brdrw10 \\trbrdrv\\brdrs\\brdrw10 \\clvertalt\\clbrdrt\\brdrs\\brdrw10 "
    "\\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs\\brdrw10 \\clbrdrr\\brdrs\\brdrw10 "
    "\\cltxlrtb\\clftsWidth3\\clwWidth2160 \\cellx2052\\clvertalt\\clbrdrt\\brdrs\\brdrw10 "
    "\\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs\\brdrw10 \\clbrdrr\\brdrs\\brdrw10 "
    "\\cltxlrtb\\clftsWidth3\\clwWidth2160 \\cellx4212";

// Paragraph settings written at the start of each cell. Most are passed over by the reader. \intbl
// puts the text in the table, and \fs21 is 10.5 points.
const QByteArray kWordCellPara =
    "\\pard\\plain \\ltrpar\\qj \\li0\\ri0\\widctlpar\\intbl\\wrapdefault\\aspalpha\\aspnum\\faauto"
    "\\adjustright\\rin0\\lin0 \\rtlch\\fcs1 \\af0\\afs24\\alang1025 \\ltrch\\fcs0 "
    "\\fs21\\lang1033\\langfe1041\\kerning2\\loch\\af0\\hich\\af0\\dbch\\af11\\cgrid ";

// 加法 and 減法 in the link colour, one in each cell of a bordered row.
QByteArray wordLinkTable() {
  // The row definition is written before the cells and again just before \row, yet the expected
  // shape is a single 1x2 table. The final \par comes after the table and shows as "/".
  return kWordHead + kWordRow + kWordCellPara +
         "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\cf3\\insrsid1 \\hich\\af0\\dbch\\af11\\loch\\f0 "
         "\\'89\\'c1\\'96\\'40}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1 \\cell }"
         "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\cf3\\insrsid1 \\hich\\af0\\dbch\\af11\\loch\\f0 "
         "\\'8c\\'b8\\'96\\'40}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1 \\cell }"
         "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\intbl\\wrapdefault\\aspalpha\\aspnum"
         "\\faauto\\adjustright\\rin0\\lin0 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1 " +
         kWordRow +
         "\\row }\\pard \\ltrpar\\qj \\li0\\ri0\\widctlpar\\itap0 "
         "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1 \\par }}\r\n";
}

// A field left as std::nullopt is not checked, so each case states only what it is about.
struct Case {
  const char* name;
  QByteArray rtf;
  QString text;                      // as shown() gives it
  std::optional<QStringList> links;  // linkTexts()
  std::optional<QString> tables;     // tableShapes()
  std::optional<int> pictures;       // pictures in the document
};

// The shown text is always compared. Links, table shapes and picture count are compared only where
// a case gives them.
void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RtfReadInfo info;
    auto doc = readRtf(c.rtf, &info);
    EXPECT_EQ(shown(*doc), c.text);
    if (c.links) EXPECT_EQ(linkTexts(*doc), *c.links);
    if (c.tables) EXPECT_EQ(tableShapes(*doc), *c.tables);
    if (c.pictures) EXPECT_EQ(pictureCount(*doc), *c.pictures);
  }
}

TEST(RtfWordProcessors, LinksInTableCellsAreEachTheirCellsOwn) {
  const QByteArray libreOffice =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 MS Mincho;}}"
      "{\\colortbl;\\red0\\green0\\blue0;\\red128\\green0\\blue0;}"
      "\\trowd\\trql\\ltrrow\\trpaddft3\\trpaddt55\\trpaddfl3\\trpaddl55\\clvertalt\\cellx2000"
      "\\clvertalt\\cellx4000\\clvertalt\\cellx6000"
      "\\pard\\plain \\s20\\intbl{\\cf2\\loch \\u21152\\'3f\\u27861\\'3f}\\cell"
      "\\pard\\plain \\s20\\intbl{\\cf2\\loch \\u28187\\'3f\\u27861\\'3f}{\\loch  "
      "\\u12392\\'3f}\\cell"
      "\\pard\\plain \\s20\\intbl{\\loch \\u12394\\'3f\\u12375\\'3f}\\cell\\row"
      "\\pard\\plain \\s0{\\cf2\\loch \\u20055\\'3f\\u27861\\'3f}\\par}";
  // The run after 減法 stays in the second cell as "減法 と", the third cell holds no link, and 乗法
  // after the table is a link of its own.
  check({
      {"Word Japanese, a bordered row", wordLinkTable(), u"|加法|減法]/"_s,
       QStringList{u"加法"_s, u"減法"_s}, u"1x2@1"_s, 0},
      {"LibreOffice, links in two of three cells", libreOffice, u"|加法|減法 と|なし]乗法/"_s,
       QStringList{u"加法"_s, u"減法"_s, u"乗法"_s}, u"1x3@1"_s, 0},
  });
}

// In these cases a table closes at a paragraph without \intbl. A row with too few \cellx edges
// still gets one column per \cell, a \row with no \cell puts its text in one cell, and a row never
// closed by \row still closes at the first \pard outside the table.
TEST(RtfWordProcessors, TablesKeepTheirShape) {
  // Each row repeats its \trowd. The two rows still join into one 2x3 table, and "after" follows
  // the table's close.
  const QByteArray wordPad =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\r\n"
      "\\viewkind4\\uc1\\trowd\\trgaph108\\trleft-108\\cellx1000\\cellx2000\\cellx3000 "
      "\\pard\\intbl\\f0\\fs22 a\\cell b\\cell c\\cell\\row"
      "\\trowd\\trgaph108\\trleft-108\\cellx1000\\cellx2000\\cellx3000 "
      "\\pard\\intbl d\\cell e\\cell f\\cell\\row\\pard after\\par}";
  // Word writes a nested row's definition after its cells, and a fallback
  // for readers without nested tables that must not show.
  const QByteArray wordNested =
      "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0 Century;}}"
      "\\trowd\\irow0\\trgaph108\\trleft-108\\cellx3000\\cellx6000"
      "\\pard\\plain\\intbl\\itap1 outer\\par"
      "\\pard\\plain\\intbl\\itap2 x1\\nestcell y1\\nestcell{\\*\\nesttableprops\\trowd\\irow0"
      "\\trgaph108\\cellx1400\\cellx2800\\nestrow}{\\nonesttables\\par}"
      "\\pard\\plain\\intbl\\itap2 x2\\nestcell y2\\nestcell{\\*\\nesttableprops\\trowd\\irow1"
      "\\trgaph108\\cellx1400\\cellx2800\\nestrow}{\\nonesttables\\par}"
      "\\pard\\plain\\intbl\\itap1 \\cell right\\cell"
      "{\\trowd\\irow0\\trgaph108\\trleft-108\\cellx3000\\cellx6000\\row}"
      "\\pard\\plain\\itap0 end\\par}";
  // Rows whose edges differ lie on one grid, the wide cell spanning two.
  const QByteArray merged =
      "{\\rtf1\\ansi\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row"
      "\\trowd\\cellx4000\\pard\\intbl wide\\cell\\row\\pard\\par}";
  // In the nested case, the \itap2 paragraphs go into an inner table whose rows are defined by the
  // \nesttableprops after them. That gives 2x2 at depth 2 inside the outer 1x2, and the
  // \nonesttables text is dropped. In the merged case, edges at 2000, 4000 and then 4000 alone
  // give a grid of two columns, so "wide" spans both.
  check({
      {"WordPad, two rows of three", wordPad, u"|a|b|c|d|e|f]after/"_s, std::nullopt, u"2x3@1"_s,
       std::nullopt},
      {"Word, a table inside a cell", wordNested, u"|outer|x1|y1|x2|y2]|right]end/"_s, std::nullopt,
       u"1x2@1, 2x2@2"_s, std::nullopt},
      {"rows of different edges", merged, u"|a|b|wide]/"_s, std::nullopt, u"2x2@1"_s, std::nullopt},
      {"a row without cell edges", "{\\rtf1 \\trowd\\intbl a\\cell b\\cell\\row\\pard z}",
       u"|a|b]z"_s, std::nullopt, u"1x2@1"_s, std::nullopt},
      {"a row ended before any cell", "{\\rtf1 \\trowd\\cellx1000\\intbl lone\\row\\pard z}",
       u"|lone]z"_s, std::nullopt, u"1x1@1"_s, std::nullopt},
      {"a row never ended", "{\\rtf1 \\trowd\\cellx1000\\intbl a\\cell b\\par\\pard z\\par}",
       u"|a|b]z/"_s, std::nullopt, u"1x2@1"_s, std::nullopt},
  });
}

TEST(RtfWordProcessors, TableCellsTakeTheirWidthsAndBorders) {
  auto doc = readRtf(wordLinkTable());
  // The table is the first child frame of the root frame.
  QTextTable* table = qobject_cast<QTextTable*>(doc->rootFrame()->childFrames().value(0));
  ASSERT_NE(table, nullptr);
  // Each cell runs 2160 twips, and 2160 / 15 = 144 pixels.
  const QList<QTextLength> widths = table->format().columnWidthConstraints();
  ASSERT_EQ(widths.size(), 2);
  EXPECT_DOUBLE_EQ(widths[0].rawValue(), 2160 / 15.0);  // from -108 to 2052 twips
  EXPECT_DOUBLE_EQ(widths[1].rawValue(), 2160 / 15.0);
  const QTextTableCellFormat cell = table->cellAt(0, 1).format().toTableCellFormat();
  // Set by the cell's \clbrdrl and \clbrdrb words.
  EXPECT_GT(cell.leftBorder(), 0);
  EXPECT_GT(cell.bottomBorder(), 0);

  auto plain = readRtf("{\\rtf1 \\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row}");
  QTextTable* bare = qobject_cast<QTextTable*>(plain->rootFrame()->childFrames().value(0));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->format().border(), 0);  // no border words, no lines
}

TEST(RtfWordProcessors, RaisedAndLoweredTextByHalfPoints) {
  // Word and LibreOffice write an exponent as raised text of its own size.
  auto doc = readRtf(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Century;}}\\f0\\fs24 (\\u8722?2){\\up8 2}=4 "
      "H{\\dn6 2}O{\\up0 n}}");
  EXPECT_EQ(shown(*doc), u"(−2)2=4 H2On"_s);
  EXPECT_GT(formatAt(*doc, u"2=4"_s).baselineOffset(), 0.0);
  EXPECT_LT(formatAt(*doc, u"2O"_s).baselineOffset(), 0.0);
  EXPECT_EQ(formatAt(*doc, u"n"_s).baselineOffset(), 0.0);
  // Each lookup reads the first character of its text: "2=4" finds the raised 2, "2O" the lowered
  // one, and ")2" the bracket just before the exponent.
  EXPECT_EQ(formatAt(*doc, u")2"_s).baselineOffset(), 0.0);
  EXPECT_DOUBLE_EQ(formatAt(*doc, u"2=4"_s).fontPointSize(), 12.0);  // not made smaller
}

TEST(RtfWordProcessors, PicturesInsideShapesAreShownOnce) {
  // A 4x4 PNG written as hex for the \pict groups below.
  const QByteArray png = pngHex(4, 4);
  const QByteArray floating =
      "{\\rtf1\\ansi\\deff0 a{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright300\\shpbottom300"
      "\\shpwr3\\shpz0\\shplid1026{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv "
      "{\\pict\\picscalex100\\picscaley100\\picw53\\pich53\\picwgoal300\\pichgoal300\\pngblip " +
      png +
      "}}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}}{\\shprslt{\\*\\do\\dobxcolumn\\dobypara"
      "{\\pict\\wmetafile8\\picw53\\pich53\\picwgoal300\\pichgoal300 0100090000}}}}b\\par}";
  const QByteArray textBox =
      "{\\rtf1\\ansi a{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt box}}"
      "{\\shprslt{\\*\\do\\dobxcolumn}\\pard box text\\par}}b}";
  const QByteArray libreOffice =
      "{\\rtf1\\ansi a{\\shp{\\*\\shpinst\\shpwr3{\\sp{\\sn pib}{\\sv{\\pict\\pngblip\\picwgoal300"
      "\\pichgoal300 " +
      png + "}}}}}b}";
  // The Word shape carries its picture twice, in the pib property and as a metafile in \shprslt,
  // and only one is shown. The text box hides its \shptxt and shows the \shprslt paragraph
  // instead. LibreOffice writes the pib picture with no fallback.
  check({
      {"Word, a floating picture and its fallback", floating, u"a#b/"_s, std::nullopt, std::nullopt,
       1},
      {"Word, a text box shows its fallback text", textBox, u"abox text/b"_s, std::nullopt,
       std::nullopt, 0},
      {"LibreOffice, a floating picture alone", libreOffice, u"a#b"_s, std::nullopt, std::nullopt,
       1},
  });
  RtfReadInfo info;
  readRtf(floating, &info);
  // Only one picture is counted as shown, not the metafile as well.
  EXPECT_EQ(info.shownPictures, 1);
}

TEST(RtfWordProcessors, NothingAfterTheDocumentsEnd) {
  // Line ends, NUL bytes and text after the document's closing brace are all dropped. The last
  // case differs only in that another closing brace follows, and there the later "b" is kept.
  check({
      {"WordPad, line end and NUL bytes",
       QByteArray("{\\rtf1\\ansi a\\par}\r\n") + QByteArray(3, '\0'), u"a/"_s, std::nullopt,
       std::nullopt, std::nullopt},
      {"text after the end", "{\\rtf1 a}\r\ntrailing", u"a"_s, std::nullopt, std::nullopt,
       std::nullopt},
      {"a stray brace inside keeps the rest", "{\\rtf1 a}}b}", u"ab"_s, std::nullopt, std::nullopt,
       std::nullopt},
  });
}

TEST(RtfWordProcessors, SmallerFidelityPoints) {
  const QByteArray mac =
      "{\\rtf1\\ansi\\ansicpg10001\\uc1{\\upr{\\fonttbl{\\f0\\fnil\\fcharset128 Osaka;}}"
      "{\\*\\ud{\\fonttbl{\\f0\\fnil\\fcharset128 \\u-211?\\u-205? Gothic;}}}}\\f0\\fs24 abc\\par}";
  check({
      {"damaged fallback after a Unicode escape", "{\\rtf1\\ansi\\ansicpg932 \\u12354\\'3?b}",
       u"あb"_s, std::nullopt, std::nullopt, std::nullopt},
      {"Mac Unicode font table", mac, u"abc/"_s, std::nullopt, std::nullopt, std::nullopt},
      {"cf0 of a table without an empty entry is its first colour",
       "{\\rtf1{\\colortbl\\red128\\green0\\blue0;\\red0\\green0\\blue0;}\\cf0 \\u21152?\\u27861?"
       "\\cf1  x}",
       u"加法 x"_s, QStringList{u"加法"_s}, std::nullopt, std::nullopt},
      {"cf0 after an empty entry is automatic",
       "{\\rtf1{\\colortbl;\\red128\\green0\\blue0;}\\cf0 \\u21152?\\u27861?}", u"加法"_s,
       QStringList{}, std::nullopt, std::nullopt},
      {"Word bullets in Symbol and Wingdings",
       "{\\rtf1\\ansi{\\fonttbl{\\f1\\fbidi\\fnil\\fcharset2 Symbol;}{\\f2\\fnil\\fcharset2 "
       "Wingdings;}{\\f3 Arial;}}{\\listtext\\f1 \\'b7\\tab}one\\par{\\listtext\\f2 \\'a7\\tab}two"
       "\\par{\\listtext\\f2 \\'75\\tab}three\\par\\f3 \\u-3913?\\u61623? end}",
       u"•\tone/▪\ttwo/◆\tthree/•• end"_s, std::nullopt, std::nullopt, std::nullopt},
  });
  auto doc = readRtf(mac);
  EXPECT_EQ(formatAt(*doc, u"abc"_s).fontFamilies().toStringList(), QStringList{u"ＭＳ Gothic"_s});
  // A bullet read from a symbol font is drawn by an ordinary font.
  auto bullet = readRtf("{\\rtf1{\\fonttbl{\\f1\\fnil\\fcharset2 Symbol;}}{\\f1 \\'b7}}");
  EXPECT_EQ(bullet->toRawText(), u"•"_s);
  // No family is set, so the default font draws the bullet.
  EXPECT_TRUE(formatAt(*bullet, u"•"_s).fontFamilies().toStringList().isEmpty());
}

TEST(RtfWordProcessors, StylesAndListIndents) {
  // LibreOffice names a paragraph's style and writes only what differs.
  auto doc = readRtf(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}{\\f1 Arial;}}"
      "{\\stylesheet{\\s0\\snext0\\f0\\fs24 Normal;}{\\s1\\sbasedon0\\snext0\\b\\f1\\fs36 Heading;}"
      "{\\s2\\sbasedon1\\snext2\\fs28 Sub;}{\\*\\cs5 Char;}}"
      "\\pard\\plain\\s1 Title\\par\\pard\\plain\\s2 Part\\par\\pard\\plain\\s0 body\\par"
      "\\pard\\plain\\s1\\fs20 small\\par"
      "\\pard\\fi-360\\li0 \\u8226?\\tab item\\par\\pard\\fi-360\\li720 deep\\par}");
  struct Row {
    const char* text;
    double points;
    bool bold;
    const char* family;
  } rows[] = {{"Title", 18, true, "Arial"},
              {"Part", 14, true, "Arial"},
              {"body", 12, false, "Times"},
              {"small", 10, true, "Arial"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const QTextCharFormat f = formatAt(*doc, QString::fromLatin1(row.text));
    EXPECT_DOUBLE_EQ(f.fontPointSize(), row.points);
    EXPECT_EQ(f.fontWeight() == QFont::Bold, row.bold);
    EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{QString::fromLatin1(row.family)});
  }
  const QTextBlock item = doc->findBlock(int(doc->toRawText().indexOf(u"item"_s)));
  // \fi-360 is -24 pixels (360 / 15). With \li0, the left margin has to be at least 24 pixels for
  // the first line to stay on the page.
  EXPECT_GE(item.blockFormat().leftMargin() + item.blockFormat().textIndent(), 0.0);
  EXPECT_DOUBLE_EQ(item.blockFormat().textIndent(), -24.0);
  const QTextBlock deep = doc->findBlock(int(doc->toRawText().indexOf(u"deep"_s)));
  // \li720 / 15 = 48 pixels.
  EXPECT_DOUBLE_EQ(deep.blockFormat().leftMargin(), 48.0);
}

TEST(RtfWordProcessors, LongRunsAndWideRowsReadToTheirText) {
  QByteArray toggles = "{\\rtf1\\ansi ";
  // 10000 alternating runs: each "y" is bold and each "x" is not, giving 5000 "yx" pairs. The
  // check below reads the first "y".
  for (int i = 0; i < 10000; ++i) toggles += i % 2 ? "\\b0 x" : "\\b y";
  auto doc = readRtf(toggles + "}");
  EXPECT_EQ(doc->toRawText(), QString(u"yx"_s).repeated(5000));
  EXPECT_TRUE(formatAt(*doc, u"yx"_s).font().bold());

  QByteArray cells = "{\\rtf1\\ansi \\trowd";
  // 20000 cells in a single row, holding the digits 0 to 9 in turn.
  for (int i = 0; i < 20000; ++i) cells += "\\intbl " + QByteArray::number(i % 10) + "\\cell ";
  auto wide = readRtf(cells + "\\row\\pard end}");
  QString expected;
  for (int i = 0; i < 20000; ++i) expected += u'|' + QString::number(i % 10);
  // A row wider than a word processor allows goes on in further table rows.
  const int rows = (20000 + 62) / 63;
  expected += QString(u"|"_s).repeated(rows * 63 - 20000) + u"]end"_s;
  EXPECT_EQ(shown(*wide), expected);
  EXPECT_EQ(tableShapes(*wide), u"%1x63@1"_s.arg(rows));
}

TEST(RtfWordProcessors, PicturesAreKeptAtTheSizeTheyAreShown) {
  QByteArray empties = "{\\rtf1 ";
  // 200 empty pictures, each claiming 99999 pixels square, with no display size.
  for (int i = 0; i < 200; ++i) empties += "{\\pict\\picw99999\\pich99999 }";
  RtfReadInfo info;
  auto doc = readRtf(empties + "}", &info);
  EXPECT_EQ(info.pictures, 200);
  EXPECT_EQ(pictureCount(*doc), 200);
  QSet<qint64> distinct;
  qint64 bytes = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
      // Each one is shown no larger than 600 pixels square.
      EXPECT_LE(f.width(), 600);
      EXPECT_LE(f.height(), 600);
      const QImage image =
          doc->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
      // Each image's bytes are counted once per cacheKey, so pictures that share one image count
      // once. The total must stay within 32 MiB.
      if (!distinct.contains(image.cacheKey())) bytes += image.sizeInBytes();
      distinct.insert(image.cacheKey());
    }
  EXPECT_LE(bytes, 32 * 1024 * 1024);

  // A large photograph shown at 20 pixels is kept at about that size.
  const QByteArray big = "{\\rtf1 {\\pict\\pngblip\\picw1500\\pich1000\\picwgoal300\\pichgoal200 " +
                         pngHex(1500, 1000) + "}}";
  // \picwgoal300 is 300 / 15 = 20 pixels wide, and \pichgoal200 is 13.3, kept as 13.
  auto shownSmall = readRtf(big, &info);
  EXPECT_EQ(info.shownPictures, 1);
  QTextCursor c(shownSmall.get());
  // The picture is the document's first character, so position 1 reads its format.
  c.setPosition(1);
  const QTextImageFormat f = c.charFormat().toImageFormat();
  EXPECT_EQ(f.width(), 20);
  EXPECT_EQ(f.height(), 13);
  const QImage kept =
      shownSmall->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
  EXPECT_LE(kept.width(), 80);  // at most a pixel ratio of 4
  EXPECT_EQ(kept.pixelColor(0, 0), QColor(0x33, 0x66, 0xcc));
}

}  // namespace
}  // namespace mk
