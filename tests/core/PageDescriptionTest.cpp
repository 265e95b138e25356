/*
 * Tests for reading a page description: a text of one item per line that gives a page's size,
 * title, texts, pictures, 24 answer boxes with their marks, and link areas. A complete sample page
 * is built in code and then damaged one rule at a time. Each damage must be rejected with the
 * expected line and reason. The shipped descriptions of pages 2 and 3 are then read from the
 * source tree and checked against the page's size, their content JSON, and the key and answer data
 * files.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <functional>

#include "page/PageDescription.h"
#include "records/PageDataFile.h"
#include "support/TestSupport.h"

namespace mk::page {
namespace {

using Rect = PageDescription::Rect;

// A small page that reads completely: every rule of a page kept, in the
// fewest lines. Each damaged case below breaks one rule of it.
QString completeDescription() {
  QStringList lines = {
      QStringLiteral("# a page of twelve rows of two boxes"),
      QStringLiteral("page 2 9330 8000"),
      QStringLiteral("title 5820 180 2640 255"),
      QStringLiteral("text Label1 120 240 heading \"[ 正の数・負の数 ]　問題\"  # the heading"),
      QStringLiteral("text Label2 360 900 plain \"(a)  (-5)+(+8) =\""),
      QStringLiteral(""),
      QStringLiteral("numberline Image1 300 1380 8595 1080 -5 5 Ａ=-4 Ｂ=-2.5"),
      QStringLiteral("formula Image2 4500 7000 2625 720 \"(b)  (-\\frac{3}{4})÷\\frac{9}{8}\""),
      QStringLiteral("link 1 240 1320 8775 1215"),
      QStringLiteral("link 2 4440 7000 2700 735"),
  };
  // Boxes alternate between two columns, even ones at left 2520 and odd ones at 7200, with one row
  // every 360 twips from 2640; box 5, for example, lands at 7200, 2640 + 2 * 360 = 3360.
  for (int box = 0; box < DescribedBoxCount; ++box) {
    // Box 23 starts at top 2640 + 11 * 360 = 6600 like the others, and the replace after the loop
    // moves it down to 7000.
    const int left = box % 2 ? 7200 : 2520, top = 2640 + box / 2 * 360;
    lines << QStringLiteral("box %1 %2 %3 1215 %4 %5")
                 .arg(box)
                 .arg(left)
                 .arg(top)
                 .arg(box == 23 ? 855 : 345)
                 .arg(QLatin1String(box == 23 ? "fraction" : "nofraction"));
    // Only box 1 is given the optional seventh word, so boxes 0 and 1 show both settings of
    // byValue.
    if (box == 1) lines.back() += QStringLiteral(" byvalue");  // it names Ａ on the line
    // Each mark sits 600 twips left of its box on the same top, so mark 1 is at 7200 - 600 = 6600,
    // 2640.
    lines << QStringLiteral("mark %1 %2 %3").arg(box).arg(left - 600).arg(top);
  }
  // Box 23 is the tall one: move it clear of its neighbours.
  lines.replaceInStrings(QStringLiteral("box 23 7200 6600 1215 855"),
                         QStringLiteral("box 23 7200 7000 1215 855"));
  // The final newline matters: dropLine removes a line together with its newline, so the last line
  // needs one too.
  return lines.join(u'\n') + u'\n';
}

// Page 2 is the default because the sample declares itself page 2; a mismatch is one of the faults
// tested.
PageDescriptionRead parse(const QString& text, int page = 2) {
  return parsePageDescription(text.toUtf8(), page);
}

TEST(PageDescription, ACompleteDescriptionReadsEveryItem) {
  const PageDescriptionRead read = parse(completeDescription());
  ASSERT_TRUE(read.description) << read.fault.line << ": " << read.fault.reason.toStdString();
  const PageDescription& d = *read.description;
  EXPECT_EQ(d.page, 2);
  EXPECT_EQ(d.width, 9330);
  EXPECT_EQ(d.height, 8000);
  EXPECT_EQ(d.title, (Rect{5820, 180, 2640, 255}));
  ASSERT_EQ(d.texts.size(), 2u);
  EXPECT_EQ(d.texts[0].caption, QStringLiteral("[ 正の数・負の数 ]　問題"));
  EXPECT_TRUE(d.texts[0].heading);
  EXPECT_EQ(d.texts[1].caption, QStringLiteral("(a)  (-5)+(+8) ="));  // blanks kept
  EXPECT_FALSE(d.texts[1].heading);
  ASSERT_EQ(d.pictures.size(), 2u);
  EXPECT_EQ(d.pictures[0].kind, PageDescription::Picture::Kind::NumberLine);
  EXPECT_EQ(d.pictures[0].lineMin, -5);
  ASSERT_EQ(d.pictures[0].points.size(), 2u);
  EXPECT_EQ(d.pictures[0].points[1].letter, QStringLiteral("Ｂ"));
  EXPECT_EQ(d.pictures[0].points[1].value, -2.5);
  EXPECT_EQ(d.pictures[1].notation, QStringLiteral("(b)  (-\\frac{3}{4})÷\\frac{9}{8}"));
  EXPECT_TRUE(d.boxes[23].fractions);
  EXPECT_FALSE(d.boxes[0].fractions);
  EXPECT_TRUE(d.boxes[1].byValue);
  EXPECT_FALSE(d.boxes[0].byValue);
  EXPECT_EQ(d.marks[1], (PageDescription::Point{6600, 2640}));
  ASSERT_EQ(d.links.size(), 2u);
  EXPECT_EQ(d.links[1].explanation, 2);
}

// The same text with CRLF line ends, and the same bytes after a UTF-8 byte order mark, must both
// read.
TEST(PageDescription, LineEndsAndAByteOrderMarkAreTheEditorsChoice) {
  const QString text = completeDescription();
  QString crlf = text;
  crlf.replace(u'\n', QStringLiteral("\r\n"));
  EXPECT_TRUE(parse(crlf).description);
  EXPECT_TRUE(parsePageDescription("\xEF\xBB\xBF" + text.toUtf8(), 2).description);
}

// One way of damaging the sample, the fault line it must produce, and a fragment the fault's
// reason must contain.
struct Damage {
  const char* what;
  std::function<void(QString&)> edit;
  int line;             // the line reported; 0 for the file as a whole
  const char* because;  // a part of the reason
};

// Asserting that the fragment is present makes a case fail if the sample changes under it.
// Otherwise it would quietly test the undamaged text.
void replace(QString& text, const char* from, const char* to) {
  ASSERT_TRUE(text.contains(QString::fromUtf8(from))) << from;
  text.replace(QString::fromUtf8(from), QString::fromUtf8(to));
}
void dropLine(QString& text, const char* line) {
  replace(text, (std::string(line) + "\n").c_str(), "");
}

TEST(PageDescription, DamagedDescriptionsNameTheirLineAndFault) {
  const QString good = completeDescription();
  // The result is a 1-based line number: newlines before the first match, plus one, so
  // lineOf("title") is 3. It is taken from the undamaged text, which is valid because replacements
  // never change the line count above their target. Fragments end with a space so that a number
  // cannot match the start of a longer one.
  auto lineOf = [&](const char* start) {
    return int(good.left(good.indexOf(QString::fromUtf8(start))).count(u'\n')) + 1;
  };
  const std::vector<Damage> cases = {
      {"an unknown item", [](QString& t) { t += "picture Image9 0 0 10 10\n"; }, 59,
       "unknown item"},
      {"a value too few",
       [](QString& t) { replace(t, "title 5820 180 2640 255", "title 5820 180 2640"); },
       lineOf("title"), "takes 4 values"},
      {"a value too many", [](QString& t) { replace(t, "mark 5 6600", "mark 5 6600 1"); },
       lineOf("mark 5 "), "takes 3 values"},
      {"a number that is no number", [](QString& t) { replace(t, "box 3 7200", "box 3 72OO"); },
       lineOf("box 3 "), "no whole number"},
      {"a decimal coordinate", [](QString& t) { replace(t, "box 3 7200", "box 3 7200.5"); },
       lineOf("box 3 "), "no whole number"},
      {"a negative width",
       [](QString& t) { replace(t, "link 1 240 1320 8775", "link 1 240 1320 -8775"); },
       lineOf("link 1"), "outside"},
      {"a box number beyond the page's 24", [](QString& t) { replace(t, "box 7 ", "box 24 "); },
       lineOf("box 7 "), "outside 0..23"},
      {"a link to explanation 0", [](QString& t) { replace(t, "link 2 ", "link 0 "); },
       lineOf("link 2"), "outside 1.."},
      {"a box given twice", [](QString& t) { replace(t, "box 5 ", "box 4 "); }, lineOf("box 5 "),
       "box 4 given twice"},
      {"a box missing", [](QString& t) { dropLine(t, "box 9 7200 4080 1215 345 nofraction"); }, 0,
       "box 9 is missing"},
      {"a box without its mark", [](QString& t) { dropLine(t, "mark 12 1920 4800"); }, 0,
       "box 12 has no mark"},
      {"a mark given twice", [](QString& t) { replace(t, "mark 12 ", "mark 13 "); },
       lineOf("mark 13 "), "given twice"},
      {"a low box said to take fractions",
       [](QString& t) { replace(t, "345 nofraction\nmark 0", "345 fraction\nmark 0"); },
       lineOf("box 0 "), "too low for fractions"},
      {"a tall box said to take none",
       [](QString& t) { replace(t, "855 fraction", "855 nofraction"); }, lineOf("box 23 "),
       "high enough for fractions"},
      {"a box with a word that is not byvalue",
       [](QString& t) { replace(t, "345 nofraction\nmark 0", "345 nofraction bytext\nmark 0"); },
       lineOf("box 0 "), "is not byvalue"},
      {"a box with one word too many",
       [](QString& t) {
         // Two optional words make eight values on a line that takes six or seven.
         replace(t, "345 nofraction\nmark 0", "345 nofraction byvalue byvalue\nmark 0");
       },
       lineOf("box 0 "), "takes 6 or 7 values, not 8"},
      {"a box 769 twips high: just too low for fractions",
       [](QString& t) { replace(t, "1215 855 fraction", "1215 769 fraction"); }, lineOf("box 23 "),
       "too low"},
      {"boxes on one another", [](QString& t) { replace(t, "box 3 7200 3000", "box 3 7200 2900"); },
       lineOf("box 3 "), "box 3 overlaps box 1"},
      {"a box beyond the page's width", [](QString& t) { replace(t, "box 1 7200", "box 1 8200"); },
       lineOf("box 1 "), "beyond the page"},
      {"a mark beyond the page's height",
       [](QString& t) { replace(t, "mark 22 1920 6600", "mark 22 1920 7600"); }, lineOf("mark 22 "),
       "beyond the page"},
      {"a description of another page", [](QString& t) { replace(t, "page 2 ", "page 3 "); }, 2,
       "not page 2"},
      {"items before the page", [](QString& t) { t.prepend("title 0 0 10 10\n"); }, 1,
       "begins with"},
      {"no title", [](QString& t) { dropLine(t, "title 5820 180 2640 255"); }, 0, "no title"},
      {"a second title", [](QString& t) { t += "title 0 0 10 10\n"; }, 59, "second title"},
      {"no link area",
       [](QString& t) {
         // Both link lines must go for the fault to appear, so one remaining link is enough to
         // pass this check.
         dropLine(t, "link 1 240 1320 8775 1215");
         dropLine(t, "link 2 4440 7000 2700 735");
       },
       0, "no link area"},
      {"an unclosed caption", [](QString& t) { replace(t, "+(+8) =\"", "+(+8) ="); },
       lineOf("text Label2"), "closing quote"},
      {"an empty caption", [](QString& t) { replace(t, "\"(a)  (-5)+(+8) =\"", "\"  \""); },
       lineOf("text Label2"), "empty"},
      {"a caption not quoted", [](QString& t) { replace(t, "\"(a)  (-5)+(+8) =\"", "(a)"); },
       lineOf("text Label2"), "double quotes"},
      {"neither heading nor plain", [](QString& t) { replace(t, "360 900 plain", "360 900 blue"); },
       lineOf("text Label2"), "neither heading nor plain"},
      {"two texts of one name", [](QString& t) { replace(t, "text Label2", "text LABEL1"); },
       lineOf("text Label2"), "given twice"},
      {"a number line point off the line", [](QString& t) { replace(t, "Ｂ=-2.5", "Ｂ=-5.5"); },
       lineOf("numberline"), "off the line"},
      {"a number line point twice", [](QString& t) { replace(t, "Ｂ=-2.5", "Ａ=-2.5"); },
       lineOf("numberline"), "given twice"},
      {"a number line with no range", [](QString& t) { replace(t, "-5 5 Ａ", "5 5 Ａ"); },
       lineOf("numberline"), "range is empty"},
      {"a number line without points", [](QString& t) { replace(t, " Ａ=-4 Ｂ=-2.5", ""); },
       lineOf("numberline"), "its points"},
  };
  // Every case edits its own copy of the good text, so the damages never add up.
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    QString text = good;
    c.edit(text);
    const PageDescriptionRead read = parse(text);
    EXPECT_FALSE(read.description);
    EXPECT_EQ(read.fault.line, c.line);
    EXPECT_TRUE(read.fault.reason.contains(QString::fromUtf8(c.because)))
        << read.fault.reason.toStdString();
  }
}

// Empty input, a text cut in half, and bytes that are not UTF-8 must all fail to read.
TEST(PageDescription, AFileThatIsNoDescriptionIsDamaged) {
  const QByteArray good = completeDescription().toUtf8();
  EXPECT_FALSE(parsePageDescription(QByteArray(), 2).description);
  EXPECT_FALSE(parsePageDescription(good.left(good.size() / 2), 2).description);
  // The same text in code page 932 is no UTF-8.
  QByteArray sjis = good;
  // After this replacement the bytes are no longer valid UTF-8. The fault is expected for the file
  // as a whole, not for a line.
  sjis.replace("\xE3\x80\x80", "\x81\x40");  // the ideographic space
  const PageDescriptionRead read = parsePageDescription(sjis, 2);
  EXPECT_FALSE(read.description);
  EXPECT_EQ(read.fault.line, 0);

  QTemporaryDir dir;
  // A file that does not exist still yields a reason, not an empty fault.
  const PageDescriptionRead missing = readPageDescription(dir.filePath("DP15_2.txt"), 2);
  EXPECT_FALSE(missing.description);
  EXPECT_FALSE(missing.fault.reason.isEmpty());
  // Larger than any description needs: not read at all.
  test::writeBytes(dir.filePath("DP15_2.txt"), good + QByteArray(70 * 1024, '#'));
  EXPECT_FALSE(readPageDescription(dir.filePath("DP15_2.txt"), 2).description);
  test::writeBytes(dir.filePath("DP15_2.txt"), good);
  EXPECT_TRUE(readPageDescription(dir.filePath("DP15_2.txt"), 2).description);
}

// ---- The shipped pages 2 and 3 ---------------------------------------------

QJsonObject pageContent(int page) {
  // EXPECT rather than ASSERT: an unreadable file gives an empty object, and the checks that use
  // it then fail on their own.
  QFile f(test::sourcePath(QStringLiteral("content/page%1.json").arg(page)));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return QJsonDocument::fromJson(f.readAll()).object();
}

QString dataFile(const QString& name) { return test::sourcePath("content/program/data/" + name); }

// The page font, about 240 twips high a line; a half-width character takes
// at most 135 twips across, a full-width one twice that (page 1's link areas,
// laid over its texts, measure so).
Rect textRect(const PageDescription::Text& t) {
  // Characters below U+0100 count as one half-width unit, except × and ÷, which count two like
  // full-width characters. For example, "(a)  (-5)+(+8) =" has 16 half-width characters and is 16
  // * 135 = 2160 twips wide.
  int units = 0;
  for (const QChar c : t.caption) units += c.unicode() < 0x100 && c != u'×' && c != u'÷' ? 1 : 2;
  return {t.at.left, t.at.top, units * 135, 240};
}

// The comparisons are strict, so rectangles that only share an edge do not count as overlapping.
bool overlaps(const Rect& a, const Rect& b) {
  return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

// Runs once for each page listed in the INSTANTIATE_TEST_SUITE_P at the end.
class ShippedPage : public ::testing::TestWithParam<int> {};

TEST_P(ShippedPage, ReadsCompletelyAndFitsThePage) {
  const int page = GetParam();
  const PageDescriptionRead read =
      readPageDescription(dataFile(pageDescriptionFileName(page)), page);
  ASSERT_TRUE(read.description) << read.fault.line << ": " << read.fault.reason.toStdString();
  const PageDescription& d = *read.description;
  EXPECT_EQ(d.width, 9330);  // page 1's width: the window is sized for it
  // Text extents are estimated with textRect, so a text only fails here if its caption is wide
  // enough to reach the page edge or a box under that estimate.
  for (const PageDescription::Text& t : d.texts) {
    SCOPED_TRACE(t.name.toStdString());
    EXPECT_LE(textRect(t).right(), d.width);
    for (int box = 0; box < DescribedBoxCount; ++box)
      EXPECT_FALSE(overlaps(textRect(t), d.boxes[box].rect)) << "box " << box;
  }
  for (const PageDescription::Picture& p : d.pictures)
    for (int box = 0; box < DescribedBoxCount; ++box)
      EXPECT_FALSE(overlaps(p.rect, d.boxes[box].rect)) << p.name.toStdString() << " box " << box;
}

TEST_P(ShippedPage, EveryBoxHasItsKeyAndEveryLinkItsExplanation) {
  const int page = GetParam();
  const PageDescriptionRead read =
      readPageDescription(dataFile(pageDescriptionFileName(page)), page);
  ASSERT_TRUE(read.description);
  const QJsonObject content = pageContent(page);

  // The key file must hold exactly one record per box, in box order.
  const PageDataRead keys = readPageDataFile(dataFile(QStringLiteral("DK15_%1.dat").arg(page)));
  ASSERT_TRUE(keys.readable);
  ASSERT_EQ(keys.records.size(), std::size_t(DescribedBoxCount));
  for (int box = 0; box < DescribedBoxCount; ++box) {
    const int count = keys.records[box].AlternativeCount;
    ASSERT_GE(count, 1) << box;
    // Answer files number boxes from 1. A box with a single alternative has no alternative suffix,
    // so page 2's first box with three alternatives needs DA15_2_1_1.dat through DA15_2_1_3.dat.
    for (int a = 1; a <= count; ++a) {
      const QString name = count == 1
                               ? QStringLiteral("DA15_%1_%2.dat").arg(page).arg(box + 1)
                               : QStringLiteral("DA15_%1_%2_%3.dat").arg(page).arg(box + 1).arg(a);
      EXPECT_TRUE(QFile::exists(dataFile(name))) << name.toStdString();
    }
  }

  // Every explanation the content names is reachable from the page, and no
  // link area opens one that does not exist.
  QSet<int> named, linked;
  for (const QJsonValue e : content[QStringLiteral("explanations")].toArray())
    named.insert(e[QStringLiteral("n")].toInt());
  for (const PageDescription::Link& l : read.description->links) linked.insert(l.explanation);
  // Set equality checks both ways: no explanation is left without a link, and no link names an
  // unknown explanation; duplicates on either side do not matter.
  EXPECT_EQ(linked, named);
}

// The pictures and texts show the problems whose answers the keys hold.
TEST_P(ShippedPage, ThePageShowsTheProblemsOfTheContentFile) {
  // The first text must be the heading and carry the content's title. Each box's problem must
  // appear on the page, either as a picture's notation or inside a text caption.
  const int page = GetParam();
  const PageDescriptionRead read =
      readPageDescription(dataFile(pageDescriptionFileName(page)), page);
  ASSERT_TRUE(read.description);
  const PageDescription& d = *read.description;
  EXPECT_EQ(d.texts.front().caption, pageContent(page)[QStringLiteral("title")].toString());
  EXPECT_TRUE(d.texts.front().heading);
  // Only problems made of digits, signs, brackets, × and ÷ are checked against captions; ones with
  // letters or blanks are skipped.
  static const QRegularExpression calculation(QStringLiteral("^[-+0-9(){}×÷.]+$"));
  for (const QJsonValue v : pageContent(page)[QStringLiteral("boxes")].toArray()) {
    const QString problem = v[QStringLiteral("problem")].toString();
    SCOPED_TRACE(problem.toStdString());
    if (v[QStringLiteral("picture")].isString()) {
      const QString name = v[QStringLiteral("picture")].toString();
      const auto p = std::find_if(d.pictures.begin(), d.pictures.end(),
                                  [&](const auto& p) { return p.name == name; });
      ASSERT_NE(p, d.pictures.end());
      EXPECT_EQ(p->notation, problem);
      // A problem shown as a picture expects its box to take fractions.
      EXPECT_TRUE(d.boxes[v[QStringLiteral("box")].toInt()].fractions);
    } else if (calculation.match(problem).hasMatch()) {
      EXPECT_TRUE(std::any_of(d.texts.begin(), d.texts.end(), [&](const auto& t) {
        // The caption must hold two blanks, the problem, then " =". The sample's "(a)  (-5)+(+8)
        // =" would satisfy the problem "(-5)+(+8)".
        return t.caption.contains(QStringLiteral("  ") + problem + QStringLiteral(" ="));
      }));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, ShippedPage, ::testing::Values(2, 3));

}  // namespace
}  // namespace mk::page
