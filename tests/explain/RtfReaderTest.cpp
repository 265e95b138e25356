/*
 * Tests that readRtf turns RTF bytes into a QTextDocument that keeps the source's text, character
 * and paragraph formats, link colour, tables and pictures. It also checks what RtfReadInfo
 * reports: the code page, whether the end was reached, and the counts of tables and pictures. The
 * larger inputs are fixture files kept beside the tests. The smaller ones are inline RTF run
 * through table-driven loops, where SCOPED_TRACE names the failing case. Broken, truncated, deeply
 * nested and non-RTF input must still give a document holding whatever could be read.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include "explain/RtfReader.h"
#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

namespace mk {
namespace {

// A file that fails to open fails the test but still returns its empty contents, so the test goes
// on.
QByteArray fixture(const QString& name) {
  QFile file(test::sourcePath("tests/explain/fixtures/" + name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll();
}

// toPlainText turns paragraph ends into "\n".
QString plain(const QTextDocument& doc) { return doc.toPlainText(); }
// Without the conversions of toPlainText: paragraph ends stay U+2029.
QString raw(const QTextDocument& doc) { return doc.toRawText(); }

// The character format of the first character of `text` in the document.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& text) {
  // Only the first occurrence counts, so each text looked up has to be unique or come first.
  const int at = plain(doc).indexOf(text);
  EXPECT_GE(at, 0) << text.toStdString();
  // QTextCursor takes a non-const document. This cursor only reads.
  QTextCursor cursor(const_cast<QTextDocument*>(&doc));
  // A cursor's charFormat is the format of the character before its position, so at + 1 reads the
  // first character of text.
  cursor.setPosition(at + 1);
  return cursor.charFormat();
}

bool hasLinkColour(const QTextDocument& doc, const QString& text) {
  QTextCharFormat f = formatOf(doc, text);
  // An explicit foreground is required, so text in the default colour never counts as a link.
  return f.hasProperty(QTextFormat::ForegroundBrush) && isLinkColour(f.foreground().color());
}

std::vector<QTextImageFormat> images(const QTextDocument& doc) {
  std::vector<QTextImageFormat> found;
  // Walks every fragment of every block in document order, so the result lists pictures in the
  // order they appear.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        found.push_back(it.fragment().charFormat().toImageFormat());
  return found;
}

TEST(RtfReader, Cp932BytesRawAndEscapedWithFontAndColourTables) {
  RtfReadInfo info;
  auto doc = readRtf(fixture("cp932_bytes.rtf"), &info);
  // Taken from the fixture's code page setting. Raw and escaped bytes both decode with it.
  EXPECT_EQ(info.codePage, 932);
  EXPECT_TRUE(info.complete);
  const QString text = plain(*doc);
  EXPECT_TRUE(text.startsWith(u"正の数と負の数\n"_s)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"くわしくは絶対値　を見よう。"_s)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"ASCII blue text"_s));
  // Only the linked word has the link colour. The text on either side of it does not, including
  // the full-width space that follows it.
  EXPECT_TRUE(hasLinkColour(*doc, u"絶対値"_s));
  EXPECT_FALSE(hasLinkColour(*doc, u"くわしくは"_s));
  EXPECT_FALSE(hasLinkColour(*doc, u"　を見よう"_s));
  EXPECT_EQ(formatOf(*doc, u"blue"_s).foreground().color(), QColor(0, 0, 255));
  EXPECT_EQ(formatOf(*doc, u"正の数"_s).fontFamilies().toStringList(), QStringList{u"ＭＳ 明朝"_s});
  EXPECT_EQ(formatOf(*doc, u"ASCII"_s).fontFamilies().toStringList(), QStringList{u"Arial"_s});
  EXPECT_EQ(linkTexts(*doc), QStringList{u"絶対値"_s});
}

TEST(RtfReader, ExponentsAreRaisedUntilTheGroupOrNoSuperSubEnds) {
  auto doc = readRtf(
      QByteArrayLiteral("{\\rtf1\\ansi x{\\super 2}+y\\super 3\\nosupersub z\\sub 5\\plain w}"));
  EXPECT_EQ(plain(*doc), u"x2+y3z5w"_s);
  const struct {
    const char* text;
    QTextCharFormat::VerticalAlignment align;
  } rows[] = {{"x", QTextCharFormat::AlignNormal}, {"2", QTextCharFormat::AlignSuperScript},
              {"+", QTextCharFormat::AlignNormal}, {"3", QTextCharFormat::AlignSuperScript},
              {"z", QTextCharFormat::AlignNormal}, {"5", QTextCharFormat::AlignSubScript},
              {"w", QTextCharFormat::AlignNormal}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(formatOf(*doc, QString::fromLatin1(row.text)).verticalAlignment(), row.align);
  }
}

TEST(RtfReader, SavedByWordProcessorKeepsTextColoursTableAndPicture) {
  RtfReadInfo info;
  auto doc = readRtf(fixture("saved_mixed.rtf"), &info);
  const QString text = plain(*doc);
  EXPECT_TRUE(info.complete);
  EXPECT_FALSE(info.unbalanced);
  EXPECT_TRUE(text.startsWith(u"正の数と負の数の説明です。\n"_s)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"くわしくは 絶対値 を見てください。"_s)) << text.toStdString();
  EXPECT_TRUE(hasLinkColour(*doc, u"絶対値"_s));
  EXPECT_FALSE(hasLinkColour(*doc, u"青い字"_s));
  EXPECT_TRUE(formatOf(*doc, u"太字"_s).font().bold());
  EXPECT_TRUE(formatOf(*doc, u"斜体"_s).fontItalic());
  // The table's cells, each a paragraph of its own.
  EXPECT_TRUE(text.contains(u"数\n符号\n+3\n正\n"_s)) << text.toStdString();
  EXPECT_EQ(info.tables, 1);
  // The PNG is shown; its metafile twin for older readers is not.
  EXPECT_EQ(info.pictures, 1);
  EXPECT_EQ(info.shownPictures, 1);
  ASSERT_EQ(images(*doc).size(), 1u);
  EXPECT_EQ(images(*doc)[0].width(), 40);
  EXPECT_FALSE(text.contains(u"Normal"_s));  // the style sheet stays hidden
  EXPECT_FALSE(text.contains(u"wzDescription"_s));
  EXPECT_TRUE(text.contains(u"Plain ASCII end."_s));
  EXPECT_EQ(linkTexts(*doc), QStringList{u"絶対値"_s});
}

TEST(RtfReader, SavedJapaneseFontNameAlignmentIndentAndHighlight) {
  auto doc = readRtf(fixture("saved_japanese.rtf"));
  EXPECT_EQ(formatOf(*doc, u"符号"_s).fontFamilies().toStringList(), QStringList{u"ＭＳ 明朝"_s});
  EXPECT_DOUBLE_EQ(formatOf(*doc, u"符号"_s).fontPointSize(), 16.0);
  EXPECT_EQ(doc->begin().blockFormat().alignment(), Qt::AlignHCenter);
  // At 96 pixels to the inch, 15 twips make one pixel.
  EXPECT_DOUBLE_EQ(doc->begin().next().blockFormat().leftMargin(), 96.0);  // 1 inch
  EXPECT_TRUE(hasLinkColour(*doc, u"負の数"_s));
  EXPECT_EQ(formatOf(*doc, u"大事"_s).background().color(), QColor(255, 255, 0));
  // The minus sign U+2212 and the full-width digit stay as written and are not changed to ASCII.
  EXPECT_TRUE(plain(*doc).contains(u"\u2212３は負の数です。大事"_s));
}

TEST(RtfReader, UnicodeEscapesSkipTheirFallbacks) {
  struct Case {
    const char* name;
    QByteArray rtf;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"one fallback character", R"({\rtf1 \u12354?\u12356?x})", u"あいx"_s},
      {"two fallback bytes", R"({\rtf1\uc2 \u12354\'82\'a0y})", u"あy"_s},
      {"no fallback", R"({\rtf1\uc0 \u12354 z})", u"あz"_s},
      {"negative value", R"({\rtf1 \u-3?})", QString(QChar(0xFFFD))},
      {"surrogate pair", R"({\rtf1 \u-10240?\u-9216?})", QString::fromUcs4(U"\U00010000")},
      {"uc is scoped to its group", R"({\rtf1 {\uc3 \u12354 abc}\u12356?d})", u"あいd"_s},
      {"group end stops skipping", R"({\rtf1\uc5 {\u12354}x})", u"あx"_s},
  };
  // Negative values are 16-bit units: -3 + 65536 = 65533, which is U+FFFD. -10240 and -9216 give
  // 0xD800 and 0xDC00, a surrogate pair for U+10000.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(raw(*readRtf(c.rtf)), c.expected);
  }
}

TEST(RtfReader, SkippedDestinationsAndSpecialCharacters) {
  struct Case {
    const char* name;
    QByteArray rtf;
    QString expected;
  };
  // Destinations are dropped: \info, \stylesheet, headers and footers, and unknown \* groups. A
  // field shows only its \fldrslt.
  const std::vector<Case> cases = {
      {"unknown starred group", R"({\rtf1 a{\*\madeup HIDDEN}b})", u"ab"_s},
      {"info and style sheet",
       R"({\rtf1{\info{\title HIDDEN}{\author X}}{\stylesheet{\s0 Normal;}}a})", u"a"_s},
      {"headers and footers", R"({\rtf1{\header HIDDEN}{\footerl HIDDEN}a\par b})", u"a\u2029b"_s},
      {"field shows its result", R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt shown}}})",
       u"shown"_s},
      {"binary data may hold braces", "{\\rtf1 a{\\*\\objdata \\bin4 }}{{}b}", u"ab"_s},
      {"escaped symbols", R"({\rtf1 \{\}\\\~\_})", u"{}\\\u00a0\u2011"_s},
      {"tab, line and quotes", R"({\rtf1 a\tab b\line c\lquote\rquote\emdash})",
       u"a\tb\u2028c\u2018\u2019\u2014"_s},
      {"line ends in the source are not text", "{\\rtf1 a\r\nb\\\r\nc}", u"ab\u2029c"_s},
      {"plain resets bold", R"({\rtf1\b a\plain b})", u"ab"_s},
  };
  // In the binary case, "\bin4 " takes the next four bytes "}}{{" as data, so only the "}" after
  // them closes the \objdata group.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A bare line end in the source is not text, but a backslash followed by a line end is a
    // paragraph break.
    EXPECT_EQ(raw(*readRtf(c.rtf)), c.expected);
  }
}

TEST(RtfReader, PicturesShowPngAndFrameOtherFormats) {
  RtfReadInfo info;
  auto doc = readRtf(fixture("picture_png.rtf"), &info);
  EXPECT_EQ(info.pictures, 2);  // the PNG and the lone metafile; the twin is skipped
  EXPECT_EQ(info.shownPictures, 1);
  const auto found = images(*doc);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].width(), 40);   // 600 twips
  EXPECT_EQ(found[0].height(), 20);  // 300 twips
  const QImage png =
      doc->resource(QTextDocument::ImageResource, QUrl(found[0].name())).value<QImage>();
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.pixelColor(0, 0), QColor(0x33, 0x66, 0xcc));
  EXPECT_EQ(found[1].width(), 80);  // an empty frame of 1200 x 600 twips
  EXPECT_EQ(found[1].height(), 40);
  // Each picture is one U+FFFC, removed here. The spaces around each picture remain, hence the
  // double spaces.
  EXPECT_EQ(plain(*doc).remove(QChar::ObjectReplacementCharacter), u"Before  middle  after\n"_s);
}

TEST(RtfReader, BrokenInputShowsWhatCouldBeRead) {
  struct Case {
    const char* name;
    QByteArray rtf;
    QString expected;
    bool complete;
  };
  QByteArray truncated = fixture("cp932_bytes.rtf");
  // Cuts the fixture just before its "\cf2", so it ends in the middle of the text with groups
  // still open.
  truncated.truncate(truncated.indexOf("\\cf2"));
  // complete is false only where input ends inside a group or a control. An extra closing brace
  // still counts as complete. A bad "\'zz" keeps "zz" as text, and the unfinished "\'4" keeps "4".
  // An out-of-range colour index still shows its text.
  const std::vector<Case> cases = {
      {"truncated file", truncated, u"正の数と負の数\nくわしくは"_s, false},
      {"unclosed groups", R"({\rtf1 a{\b b{\i c)", u"abc"_s, false},
      {"extra closing brace", R"({\rtf1 a}}b})", u"ab"_s, true},
      {"huge numbers",
       R"({\rtf1\fs99999999999999999999 a\u99999999999?b\uc99999999 \li-99999999999 c})",
       QString(u"a"_s) + QChar(0xFFFF) + u"bc"_s, true},
      {"bad hex", R"({\rtf1 a\'zzb\'4})", u"azzb4"_s, true},
      {"backslash at the end", "{\\rtf1 a\\", u"a"_s, false},
      {"truncated picture", "{\\rtf1 a{\\pict\\pngblip 89504e47", QString(u"a\ufffc"_s), false},
      {"colour index out of range", R"({\rtf1{\colortbl;\red1\green2\blue3;}\cf9 a})", u"a"_s,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RtfReadInfo info;
    auto doc = readRtf(c.rtf, &info);
    // Paragraph separators become "\n" so the expected strings stay readable.
    EXPECT_EQ(raw(*doc).replace(QChar::ParagraphSeparator, u'\n'), c.expected);
    EXPECT_EQ(info.complete, c.complete);
  }
}

TEST(RtfReader, DeepNestingAndNonRtfDoNotCrash) {
  QByteArray deep = "{\\rtf1 ";
  // Groups nested 200000 deep. Reading them must not crash.
  deep += QByteArray(200000, '{') + "x" + QByteArray(200000, '}') + "y}";
  auto doc = readRtf(deep);
  EXPECT_EQ(plain(*doc), u"xy"_s);

  RtfReadInfo info;
  // Bytes without an RTF header give an empty document, with isRtf false.
  EXPECT_EQ(plain(*readRtf("hello", &info)), QString());
  EXPECT_FALSE(info.isRtf);
  // Even empty input gives a document, but a file that does not exist gives nullptr.
  EXPECT_TRUE(readRtf(QByteArray()) != nullptr);
  EXPECT_EQ(readRtfFile("no such file.rtf"), nullptr);
}

}  // namespace
}  // namespace mk
