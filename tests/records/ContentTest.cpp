#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "answer/BoxSetup.h"
#include "answer/Layout.h"
#include "answer/PageBoxes.h"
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

QJsonArray pageBoxes() {
  QFile f(sourcePath("content/page1.json"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return QJsonDocument::fromJson(f.readAll()).object().value("boxes").toArray();
}

QString contentData(const QString& name) { return sourcePath("content/program/data/" + name); }

// A tiny evaluator for the problems of [３]: numbers, + - × ÷, unary signs,
// ( ) and { }.
class Expression {
 public:
  explicit Expression(const QString& text) : m_s(text) { m_s.remove(' '); }
  double value() {
    const double v = sum();
    EXPECT_EQ(m_i, m_s.size()) << "unread rest of " << m_s.toStdString();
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
    if (peek() == '-') return ++m_i, -signedFactor();
    if (peek() == '+') return ++m_i, signedFactor();
    if (peek() == '(' || peek() == '{') {
      ++m_i;
      const double v = sum();
      ++m_i;  // ')' or '}'
      return v;
    }
    const qsizetype start = m_i;
    while (peek().isDigit() || peek() == '.') ++m_i;
    return m_s.mid(start, m_i - start).toDouble();
  }
  QString m_s;
  qsizetype m_i = 0;
};

TEST(Content, PageDataNamesEveryAcceptedAnswer) {
  const PageDataRead page = readPageDataFile(contentData("DK15_1.dat"));
  ASSERT_TRUE(page.readable);
  EXPECT_FALSE(page.abandoned);
  ASSERT_EQ(page.records.size(), 24u);
  const QJsonArray boxes = pageBoxes();
  ASSERT_EQ(boxes.size(), 24);
  for (const QJsonValue v : boxes) {
    const int box = v["box"].toInt();
    SCOPED_TRACE(box);
    const QJsonArray accepted = v["accepted"].toArray();
    const PageDataRecord& r = page.records[box];
    EXPECT_EQ(r.AlternativeCount, accepted.size());
    EXPECT_FALSE(r.Correct || r.Answered || r.ExtraFlag);
    EXPECT_EQ(QFileInfo::exists(contentData(keyFileName(box, 1, 2))), accepted.size() > 1);
    EXPECT_EQ(QFileInfo::exists(contentData(keyFileName(box, 1, 1))), accepted.size() == 1);
  }
}

TEST(Content, EveryKeyParsesKeepsTheModelsRulesAndFitsItsBox) {
  for (const QJsonValue v : pageBoxes()) {
    const int box = v["box"].toInt();
    const QJsonArray accepted = v["accepted"].toArray();
    for (int a = 1; a <= accepted.size(); ++a) {
      const QString name = keyFileName(box, a, static_cast<int>(accepted.size()));
      SCOPED_TRACE(name.toStdString());
      const GlyphFileRead key = readGlyphFile(contentData(name));
      ASSERT_TRUE(key.readable);
      EXPECT_TRUE(key.complete);
      EXPECT_EQ(key.glyphs, notationGlyphs(accepted[a - 1].toString()));
      // Written exactly as the program writes records.
      QTemporaryDir dir;
      ASSERT_TRUE(writeGlyphFile(dir.filePath("k.dat"), key.glyphs));
      EXPECT_EQ(fileBytes(dir.filePath("k.dat")), fileBytes(contentData(name)));

      AnswerBox b;
      const PageBox& frame = PageBoxes[box];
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

TEST(Content, CalculationKeysEqualTheProblemsValue) {
  for (const QJsonValue v : pageBoxes()) {
    const int box = v["box"].toInt();
    if (box < 9 || box > 18) continue;
    const double expected = Expression(v["problem"].toString()).value();
    const QJsonArray accepted = v["accepted"].toArray();
    for (int a = 1; a <= accepted.size(); ++a) {
      const QString name = keyFileName(box, a, static_cast<int>(accepted.size()));
      SCOPED_TRACE(name.toStdString());
      QString text;
      for (const KeyGlyph& g : readGlyphFile(contentData(name)).glyphs) text += g.Text;
      EXPECT_DOUBLE_EQ(readNumber(text).value, expected);
    }
  }
}

class InstalledContentTest : public RecordsFixture {};

TEST_F(InstalledContentTest, ThePageFileAnswersAreRightWithTheInstalledKeys) {
  m_platform.folder = sourcePath("content/program");
  ASSERT_EQ(PreparePage(session()), PrepareResult::Prepared);
  for (const QJsonValue v : pageBoxes()) {
    const int box = v["box"].toInt();
    Answers(session()).CurrentBox = static_cast<std::int16_t>(box);
    typeAnswer(box, v["answer"].toString());
    submit();
  }
  EXPECT_EQ(shownMarkCount(), 24);
  EXPECT_EQ(m_notices, 1);
}

}  // namespace
}  // namespace mk::test
