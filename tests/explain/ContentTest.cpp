// The shipped explanation documents and their map: every name the program can
// ask for leads to a file, every link a student can click opens a document,
// every problem has its explanation with the page's own answer, and every
// document can be reached from the page or the index.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <map>
#include <memory>

#include "explain/LinkName.h"
#include "explain/RtfReader.h"
#include "startup/StatusFiles.h"
#include "support/TestSupport.h"
#include "ui/Files.h"

using namespace Qt::StringLiterals;

namespace mk {
namespace {

constexpr int ProblemExplanations = 17;  // link areas 0..16 of page 1
const QColor AnswerColour(204, 0, 0);    // the answer lines of the problem explanations

QString programFolder() { return test::sourcePath(u"content/program"_s); }
QString kvofile() { return resolvePath(programFolder(), u"\\Kvofile"_s); }

// The explanation list's rule for which keys it shows.
bool listedInIndex(const QString& key) {
  if (key.isEmpty() || key.startsWith(u"解答"_s)) return false;
  const QChar first = key.front();
  if (first == u'F' || first == u'K' || first == u'k' || first == u'[' || first == u'［')
    return false;
  return key.contains(u".rtf"_s);
}

// Compares formulas written in the documents (full-width signs and digits,
// raised digits as plain characters) with the page's answer notation.
QString plainFormula(QString text) {
  text = text.normalized(QString::NormalizationForm_KC);
  static const QRegularExpression fraction(uR"(\\frac\{([^}]*)\}\{([^}]*)\})"_s);
  text.replace(fraction, u"\\1/\\2"_s);
  text.remove(u'^');
  text.remove(u'{').remove(u'}');
  return text;
}

class ExplanationContent : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ExplanationMap;
    for (ExplanationEntry& entry : ExplanationMap) entry = {};
    const QString mapPath = resolvePath(programFolder(), u"\\data\\KvoData1.dat"_s);
    const std::optional<QStringList> lines = readTextLines(mapPath);
    ASSERT_TRUE(lines) << "the explanation map cannot be read";
    const QStringList fields = splitFields(*lines);
    ASSERT_EQ(fields.size() % 2, 0) << "a key without its file name";
    ASSERT_LE(fields.size() / 2, ExplanationMapSize);
    for (qsizetype i = 0; i < fields.size(); i += 2) {
      ExplanationMap[i / 2] = {fields[i], fields[i + 1]};
      pairs_.push_back(ExplanationMap[i / 2]);
    }
    for (const QString& name : QDir(kvofile()).entryList({u"*.rtf"_s}, QDir::Files)) {
      std::unique_ptr<QTextDocument> doc = readRtfFile(kvofile() + u'/' + name, &info_[name]);
      ASSERT_TRUE(doc) << name.toStdString();
      docs_[name] = std::move(doc);
    }
  }
  void TearDown() override { ExplanationMap = saved_; }

  // The file a request name opens from the program folder, or "".
  QString resolve(const QString& request) const {
    const QString file = LookupExplanationFile(request);
    if (file.isEmpty()) return {};
    const QString path = resolvePath(programFolder(), u"\\Kvofile\\"_s + file);
    return QFileInfo(path).isFile() ? QFileInfo(path).fileName() : QString();
  }

  std::array<ExplanationEntry, ExplanationMapSize> saved_;
  std::vector<ExplanationEntry> pairs_;
  std::map<QString, std::unique_ptr<QTextDocument>> docs_;
  std::map<QString, RtfReadInfo> info_;
};

TEST_F(ExplanationContent, EveryMapEntryNamesAnExistingDocument) {
  ASSERT_FALSE(pairs_.empty());
  QSet<QString> keys;
  for (const ExplanationEntry& entry : pairs_) {
    SCOPED_TRACE(entry.Key.toStdString());
    EXPECT_TRUE(entry.Key.endsWith(u".rtf"_s));
    EXPECT_FALSE(keys.contains(entry.Key)) << "a second entry with this key is never used";
    keys.insert(entry.Key);
    EXPECT_FALSE(resolve(entry.Key).isEmpty()) << entry.FileName.toStdString();
  }
}

TEST_F(ExplanationContent, MapFileIsCodePage932WithCrLf) {
  QFile file(resolvePath(programFolder(), u"\\data\\KvoData1.dat"_s));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(toCp932(fromCp932(bytes)), bytes);
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no UTF-8 mark";
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
  // Japanese keys really are in code page 932: 加法 is 89 C1 96 40.
  EXPECT_TRUE(bytes.contains("\x89\xC1\x96\x40"));
}

TEST_F(ExplanationContent, EveryProblemHasItsExplanation) {
  for (int n = 1; n <= ProblemExplanations; ++n) {
    const QString request = u"F15_1_%1.rtf"_s.arg(n);
    SCOPED_TRACE(request.toStdString());
    const QString file = resolve(request);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_FALSE(docs_.at(file)->toPlainText().trimmed().isEmpty());
  }
}

TEST_F(ExplanationContent, DocumentsAreCodePage932RtfAsAWordProcessorSavesThem) {
  for (const auto& [name, doc] : docs_) {
    SCOPED_TRACE(name.toStdString());
    QFile file(kvofile() + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("{\\rtf1\\ansi\\ansicpg932"));
    EXPECT_TRUE(bytes.contains("\\fcharset128"));
    EXPECT_TRUE(bytes.contains("\\red128\\green0\\blue0;"));
    for (char c : bytes) ASSERT_GE(c, 0) << "RTF text is seven-bit; Japanese goes in \\'xx";
    const RtfReadInfo& info = info_.at(name);
    EXPECT_TRUE(info.isRtf);
    EXPECT_TRUE(info.complete);
    EXPECT_FALSE(info.unbalanced);
    EXPECT_EQ(info.codePage, 932);
  }
}

// A click anywhere on a link-coloured word, in either kind of viewer, asks for
// the whole word, and the word opens a document.
TEST_F(ExplanationContent, EveryLinkCharacterOpensItsWholeWord) {
  for (const auto& [name, doc] : docs_) {
    SCOPED_TRACE(name.toStdString());
    const LinkText text = LinkText::fromDocument(*doc);
    for (qsizetype start = 0; start < text.text.size();) {
      if (!text.isLink(start)) {
        ++start;
        continue;
      }
      qsizetype end = start;
      while (text.isLink(end)) ++end;
      const QString word = text.text.mid(start, end - start);
      SCOPED_TRACE(word.toStdString());
      EXPECT_LE(word.size(), 19);
      EXPECT_FALSE(word.contains(u' ') || word.contains(u'\u3000'));
      EXPECT_FALSE(resolve(word + u".rtf"_s).isEmpty()) << "no document for this link";
      for (qsizetype caret = start + 1; caret <= end; ++caret) {
        for (LinkScan scan : {LinkScan::FirstViewer, LinkScan::LinkedViewer}) {
          const std::optional<QString> got = linkNameAt(text, int(caret), scan);
          ASSERT_TRUE(got) << "caret " << caret;
          EXPECT_EQ(got->toStdString(), word.toStdString()) << "caret " << caret;
        }
      }
      start = end;
    }
    for (const QString& link : linkTexts(*doc))
      EXPECT_FALSE(resolve(link + u".rtf"_s).isEmpty()) << link.toStdString();
  }
}

TEST_F(ExplanationContent, EveryDocumentIsReachableFromThePageOrTheIndex) {
  QStringList queue;
  for (int n = 1; n <= ProblemExplanations; ++n) queue << resolve(u"F15_1_%1.rtf"_s.arg(n));
  int listed = 0;
  for (const auto& [name, doc] : docs_) {
    const QString key = LookupExplanationKey(name);
    if (!listedInIndex(key)) continue;
    queue << name;
    ++listed;
  }
  EXPECT_GE(listed, 15) << "the index lists the concept documents";
  QSet<QString> reached;
  while (!queue.isEmpty()) {
    const QString file = queue.takeFirst();
    if (file.isEmpty() || reached.contains(file)) continue;
    reached.insert(file);
    for (const QString& link : linkTexts(*docs_.at(file))) queue << resolve(link + u".rtf"_s);
  }
  for (const auto& [name, doc] : docs_) EXPECT_TRUE(reached.contains(name)) << name.toStdString();
}

TEST_F(ExplanationContent, IndexListsConceptsAndHidesProblems) {
  for (const auto& [name, doc] : docs_) {
    SCOPED_TRACE(name.toStdString());
    const QString key = LookupExplanationKey(name);
    ASSERT_FALSE(key.isEmpty()) << "a document without a map entry";
    EXPECT_EQ(listedInIndex(key), !key.startsWith(u"F15_"_s));
  }
}

// The text of a document's answer lines, one string per line, as plain
// formulas.
QStringList answerLines(const QTextDocument& doc) {
  QStringList lines;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    bool answer = false;
    for (auto it = block.begin(); !it.atEnd(); ++it)
      answer = answer || it.fragment().charFormat().foreground().color() == AnswerColour;
    if (answer) lines << plainFormula(block.text()).simplified();
  }
  return lines;
}

QJsonArray pageBoxes() {
  QFile file(test::sourcePath(u"content/page1.json"_s));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QJsonDocument::fromJson(file.readAll()).object().value(u"boxes"_s).toArray();
}

// Link area i covers these answer boxes of page 1.
std::vector<int> boxesOfArea(int area) {
  if (area == 0) return {0, 1, 2, 3, 4, 5};
  if (area == 1) return {6, 7, 8};
  return {area + 7};
}

TEST_F(ExplanationContent, ProblemExplanationsGiveThePagesAnswers) {
  const QJsonArray boxes = pageBoxes();
  ASSERT_EQ(boxes.size(), 24);
  for (int area = 0; area < ProblemExplanations; ++area) {
    const QString file = resolve(u"F15_1_%1.rtf"_s.arg(area + 1));
    SCOPED_TRACE(file.toStdString());
    ASSERT_FALSE(file.isEmpty());
    const QTextDocument& doc = *docs_.at(file);
    const QStringList lines = answerLines(doc);
    ASSERT_FALSE(lines.isEmpty());
    const std::vector<int> covered = boxesOfArea(area);
    for (int box : covered) {
      const QJsonObject entry = boxes.at(box).toObject();
      const QString answer = plainFormula(entry.value(u"answer"_s).toString());
      if (covered.size() == 1) {
        // "答え" line: the answer, then perhaps a reading in brackets.
        EXPECT_EQ(lines.first().section(u'(', 0, 0).trimmed(), answer);
        continue;
      }
      // Several boxes: "label→answer" for each, the label being the point or
      // the number asked about.
      const QString problem = entry.value(u"problem"_s).toString();
      QString label = plainFormula(problem.section(u' ', 1, 1));
      if (label == u"数直線上の点"_s) label = plainFormula(problem.section(u' ', 2, 2));
      const QStringList tokens = lines.join(u' ').split(u' ', Qt::SkipEmptyParts);
      EXPECT_TRUE(tokens.contains(label + u"→"_s + answer))
          << (label + u"→"_s + answer).toStdString() << " in " << lines.join(u'|').toStdString();
    }
  }
}

TEST_F(ExplanationContent, CalculationExplanationsShowTheProblemAsOnThePage) {
  const QJsonArray boxes = pageBoxes();
  for (int area = 2; area <= 12; ++area) {
    const QString file = resolve(u"F15_1_%1.rtf"_s.arg(area + 1));
    const QString problem = boxes.at(area + 7).toObject().value(u"problem"_s).toString();
    // Picture problems carry their number in front: "(1)  -3^2+(-2)^3".
    const QString formula = plainFormula(problem.section(u"  "_s, -1)).remove(u' ');
    const QString text = plainFormula(docs_.at(file)->toPlainText()).remove(u' ');
    EXPECT_TRUE(text.contains(formula)) << file.toStdString() << ": " << formula.toStdString();
  }
}

// The same documents saved with \u escapes (as other word processors do) read
// to the same text with the same links.
TEST_F(ExplanationContent, UnicodeEscapedCopiesReadTheSame) {
  const std::vector<std::pair<QString, QString>> copies = {
      {u"content_kahou_u.rtf"_s, u"K_kahou.rtf"_s},
      {u"content_f15_1_13_uc2.rtf"_s, u"F15_1_13.rtf"_s}};
  for (const auto& [fixture, shipped] : copies) {
    SCOPED_TRACE(fixture.toStdString());
    RtfReadInfo info;
    auto copy = readRtfFile(test::sourcePath(u"tests/explain/fixtures/"_s + fixture), &info);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(info.complete);
    const QTextDocument& original = *docs_.at(shipped);
    EXPECT_EQ(copy->toPlainText(), original.toPlainText());
    EXPECT_EQ(LinkText::fromDocument(*copy).link, LinkText::fromDocument(original).link);
    EXPECT_EQ(linkTexts(*copy), linkTexts(original));
  }
}

}  // namespace
}  // namespace mk
