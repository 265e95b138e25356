/*
 * Checks the shipped content of pages 1 to 3 against itself and the program's readers and writers.
 * Page data must list as many alternatives as each box accepts. Key files must hold exactly the
 * accepted answers' glyphs, rewrite byte for byte, and fit their boxes after layout. Calculation
 * answers must evaluate to the problem's value. Expression is a small recursive-descent evaluator
 * used only for that comparison. A fixture test then prepares page 1 from the program folder and
 * submits every answer.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <optional>

#include "answer/BoxSetup.h"
#include "answer/Layout.h"
#include "answer/PageBoxes.h"
#include "page/PageDescription.h"
#include "records/GlyphFile.h"
#include "records/NumberValue.h"
#include "records/PageData.h"
#include "records/PageDataFile.h"
#include "records/RecordPaths.h"
#include "records/RecordsFixture.h"
#include "records/Submit.h"
#include "support/TestSupport.h"

namespace mk::test {
namespace {

// The worksheet pages whose content ships: content/page<N>.json with their
// keys and descriptions in content/program/data.
constexpr int ShippedPages[] = {1, 2, 3};

// The page defaults to 1. An unreadable file fails the expectation and gives an empty array.
QJsonArray pageBoxes(int page = 1) {
  QFile f(sourcePath(QStringLiteral("content/page%1.json").arg(page)));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return QJsonDocument::fromJson(f.readAll()).object().value("boxes").toArray();
}

QString contentData(const QString& name) { return sourcePath("content/program/data/" + name); }

// Box numbers in names start at 1. Page 1 box 3 gives DA15_1_4.dat with one accepted answer, and
// DA15_1_4_2.dat for alternative 2 when there are several.
QString keyName(int page, int box, int a, int count) {
  return count == 1 ? QStringLiteral("DA15_%1_%2.dat").arg(page).arg(box + 1)
                    : QStringLiteral("DA15_%1_%2_%3.dat").arg(page).arg(box + 1).arg(a);
}

// An evaluator for the calculation problems in the page's notation: numbers,
// + - × ÷, unary signs, ( ) and { } as brackets, \frac{a}{b}, and ^ raising
// the number or bracket before it (so -3^2 is -9). nullopt for anything else,
// such as a problem in words.
class Expression {
 public:
  // Spaces are removed first, so the parser never has to skip them.
  explicit Expression(const QString& text) : m_s(text) { m_s.remove(' '); }
  std::optional<double> value() {
    const double v = sum();
    // Any syntax error or leftover text gives nullopt, so "2+3)" is rejected.
    if (m_bad || m_i != m_s.size()) return std::nullopt;
    return v;
  }

 private:
  QChar peek() const { return m_i < m_s.size() ? m_s[m_i] : QChar(); }
  double sum() {
    double v = product();
    while (peek() == '+' || peek() == '-') v = m_s[m_i++] == '+' ? v + product() : v - product();
    return v;
  }
  double product() {
    double v = signedFactor();
    while (peek() == u'×' || peek() == u'÷')
      v = m_s[m_i++] == u'×' ? v * signedFactor() : v / signedFactor();
    return v;
  }
  double signedFactor() {
    // A sign binds looser than ^: -3^2 parses as -(3^2) = -9.
    if (peek() == '-') return ++m_i, -signedFactor();
    if (peek() == '+') return ++m_i, signedFactor();
    const double base = primary();
    if (peek() != '^') return base;
    ++m_i;
    // The exponent is a braced sum or a single primary with no sign: 2^{10} = 1024, while 2^-1
    // fails because primary finds no digits.
    const double exponent = peek() == '{' ? braced() : primary();
    return std::pow(base, exponent);
  }
  double braced() {
    if (peek() != '{') return m_bad = true, 0;
    ++m_i;
    const double v = sum();
    if (peek() != '}') return m_bad = true, 0;
    ++m_i;
    return v;
  }
  double primary() {
    // \frac takes two braced sums: \frac{3}{4} = 0.75.
    if (m_s.mid(m_i, 5) == QStringLiteral("\\frac")) {
      m_i += 5;
      const double numerator = braced();
      return numerator / braced();
    }
    if (peek() == '(' || peek() == '{') {
      // A bracket is closed only by its own kind: {-2-(-3)} = 1, while {1) is bad.
      const QChar close = m_s[m_i++] == '(' ? ')' : '}';
      const double v = sum();
      if (peek() != close) return m_bad = true, 0;
      ++m_i;
      return v;
    }
    const qsizetype start = m_i;
    while (peek().isDigit() || peek() == '.') ++m_i;
    if (m_i == start) m_bad = true;
    return m_s.mid(start, m_i - start).toDouble();
  }
  QString m_s;
  qsizetype m_i = 0;
  bool m_bad = false;
};

// A picture's problem carries its label in front: "(1)  -3^2+(-2)^3".
QString withoutLabel(const QString& problem) {
  // Removes a leading parenthesised label of lowercase letters or digits followed by two spaces. A
  // problem without one is left whole.
  static const QRegularExpression label(QStringLiteral("^\\([a-z0-9]+\\)  "));
  return QString(problem).remove(label);
}

TEST(Content, PageDataNamesEveryAcceptedAnswer) {
  for (const int pageNumber : ShippedPages) {
    SCOPED_TRACE(pageNumber);
    const PageDataRead page =
        readPageDataFile(contentData(QStringLiteral("DK15_%1.dat").arg(pageNumber)));
    ASSERT_TRUE(page.readable);
    EXPECT_FALSE(page.abandoned);
    // Each shipped page has 24 records and 24 boxes, and records are indexed by the box's own
    // number.
    ASSERT_EQ(page.records.size(), 24u);
    const QJsonArray boxes = pageBoxes(pageNumber);
    ASSERT_EQ(boxes.size(), 24);
    for (const QJsonValue v : boxes) {
      const int box = v["box"].toInt();
      SCOPED_TRACE(box);
      const QJsonArray accepted = v["accepted"].toArray();
      const PageDataRecord& r = page.records[box];
      EXPECT_EQ(r.AlternativeCount, accepted.size());
      // A shipped data file starts with no box marked correct, answered or flagged.
      EXPECT_FALSE(r.Correct || r.Answered || r.ExtraFlag);
      // For each box exactly one of the two name forms exists, chosen by how many answers it
      // accepts.
      EXPECT_EQ(QFileInfo::exists(contentData(keyName(pageNumber, box, 1, 2))),
                accepted.size() > 1);
      EXPECT_EQ(QFileInfo::exists(contentData(keyName(pageNumber, box, 1, 1))),
                accepted.size() == 1);
    }
  }
  // Page 1's names are those the records use.
  EXPECT_EQ(keyName(1, 3, 2, 2), keyFileName(1, 3, 2, 2));
  EXPECT_EQ(keyName(1, 3, 1, 1), keyFileName(1, 3, 1, 1));
}

TEST(Content, EveryKeyParsesKeepsTheModelsRulesAndFitsItsBox) {
  for (const int page : ShippedPages) {
    const page::PageDescriptionRead description =
        page::readPageDescription(contentData(page::pageDescriptionFileName(page)), page);
    ASSERT_TRUE(description.description) << page;
    for (const QJsonValue v : pageBoxes(page)) {
      const int box = v["box"].toInt();
      const QJsonArray accepted = v["accepted"].toArray();
      for (int a = 1; a <= accepted.size(); ++a) {
        // The count picks the name form; a is numbered from 1.
        const QString name = keyName(page, box, a, static_cast<int>(accepted.size()));
        SCOPED_TRACE(name.toStdString());
        const GlyphFileRead key = readGlyphFile(contentData(name));
        ASSERT_TRUE(key.readable);
        EXPECT_TRUE(key.complete);
        // The key must be the accepted notation converted to glyphs, in the same order.
        EXPECT_EQ(key.glyphs, notationGlyphs(accepted[a - 1].toString()));
        // Written exactly as the program writes records.
        QTemporaryDir dir;
        // Rewriting the glyphs that were read and comparing bytes shows the file holds nothing the
        // reader skips.
        ASSERT_TRUE(writeGlyphFile(dir.filePath("k.dat"), key.glyphs));
        EXPECT_EQ(fileBytes(dir.filePath("k.dat")), fileBytes(contentData(name)));

        AnswerBox b;
        const page::PageDescription::Rect& frame = description.description->boxes[box].rect;
        // A rect 3012 x 855 gives scales of 1.0. That allows fractions, puts BoxStartX at 10 + 10
        // = 20, and BoxBaseY at -30 + 6 = -24. A 555-high rect gives about 0.65, so no fractions.
        b.WidthScale = frame.width / 3012.0f;
        b.HeightScale = frame.height / 855.0f;
        b.FractionsAllowed = b.HeightScale > 0.9f;
        b.BoxStartX = static_cast<std::int16_t>(roundHalfEven(b.WidthScale * 10.0f) + 10);
        b.BoxBaseY = static_cast<std::int16_t>(roundHalfEven(-30.0f * b.HeightScale) +
                                               (b.FractionsAllowed ? 6 : 0));
        for (std::size_t i = 0; i < key.glyphs.size(); ++i) {
          b.Glyphs[i].Text = key.glyphs[i].Text;
          b.Glyphs[i].Kind = key.glyphs[i].Kind;
          b.Glyphs[i].Exponent = key.glyphs[i].Exponent;
          if (key.glyphs[i].Kind != PositionKind::Normal)
            EXPECT_TRUE(b.FractionsAllowed) << "a fraction in a box without room for one";
        }
        b.GlyphCount = static_cast<std::int16_t>(key.glyphs.size());
        // After layout, every glyph must lie inside the box's scaled area: right edge within
        // unitsWide, top and bottom within top .. top + unitsHigh.
        layoutBox(b);
        const BoxScale scale = boxScale(b);
        for (int i = 0; i < b.GlyphCount; ++i) {
          const Glyph& g = b.Glyphs[i];
          EXPECT_LE(g.X + g.Width, scale.unitsWide) << "glyph " << i;
          EXPECT_GE(g.Y, scale.top) << "glyph " << i;
          EXPECT_LE(g.Y + g.Height, scale.top + scale.unitsHigh) << "glyph " << i;
        }
      }
    }
  }
}

// Every calculation's accepted answers have the problem's value; the keys are
// those answers glyph for glyph (the test above).
TEST(Content, CalculationKeysEqualTheProblemsValue) {
  int calculations = 0;
  for (const int page : ShippedPages) {
    for (const QJsonValue v : pageBoxes(page)) {
      const std::optional<double> expected =
          Expression(withoutLabel(v["problem"].toString())).value();
      if (!expected) continue;  // a problem in words, a number line, a comparison
      ++calculations;
      SCOPED_TRACE(QStringLiteral("page %1 box %2").arg(page).arg(v["box"].toInt()).toStdString());
      for (const QJsonValue accepted : v["accepted"].toArray()) {
        const std::optional<double> value = Expression(accepted.toString()).value();
        ASSERT_TRUE(value) << accepted.toString().toStdString();
        // The tolerance absorbs decimal rounding in fractions and division.
        EXPECT_NEAR(*value, *expected, 1e-9) << accepted.toString().toStdString();
      }
    }
  }
  // Page 1's ten text problems and four of its pictures, all of page 2 but
  // the reciprocal, and page 3's [１] and [２]: none may be skipped unseen.
  EXPECT_EQ(calculations, 14 + 23 + 12);
}

class InstalledContentTest : public RecordsFixture {};

TEST_F(InstalledContentTest, ThePageFileAnswersAreRightWithTheInstalledKeys) {
  // The platform folder is pointed at the source tree's program folder, so PreparePage uses the
  // shipped keys.
  m_platform.folder = sourcePath("content/program");
  ASSERT_EQ(PreparePage(session()), PrepareResult::Prepared);
  for (const QJsonValue v : pageBoxes()) {
    const int box = v["box"].toInt();
    Answers(session()).CurrentBox = static_cast<std::int16_t>(box);
    // Each box in turn is made current, given page 1's model answer and submitted.
    typeAnswer(box, v["answer"].toString());
    submit();
  }
  // Every one of the 24 boxes must show a mark, and exactly one notice is expected over the whole
  // run.
  EXPECT_EQ(shownMarkCount(), 24);
  EXPECT_EQ(m_notices, 1);
}

}  // namespace
}  // namespace mk::test
