// The shipped explanation documents and their map: every name the program can
// ask for leads to a file, every link a student can click opens a document,
// every problem has its explanation with the page's own answer, every
// document can be reached from the page or the index, every formula picture
// decodes, fits the viewer and keeps the value of the line before it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "explain/ExplanationIndex.h"
#include "explain/LinkName.h"
#include "explain/RtfReader.h"
#include "explain/RtfView.h"
#include "startup/StatusFiles.h"
#include "support/TestSupport.h"
#include "ui/Files.h"
#include "ui/Units.h"

using namespace Qt::StringLiterals;

namespace mk {
namespace {

constexpr int Pages = 3;
const QColor AnswerColour(204, 0, 0);  // the answer lines of the problem explanations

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

// Compares formulas written in the documents (the minus sign, full-width
// letters, raised digits as plain characters, pictures by their notation) with
// the page's answer notation.
QString plainFormula(QString text) {
  text = text.normalized(QString::NormalizationForm_KC);
  text.replace(QChar(0x2212), u'-');
  static const QRegularExpression fraction(uR"(\\frac\{([^}]*)\}\{([^}]*)\})"_s);
  text.replace(fraction, u"\\1/\\2"_s);
  text.remove(u'^');
  text.remove(u'{').remove(u'}');
  return text;
}

// What a picture of a document shows: the notation of a formula, the settings
// of a number line or a division ladder, kept in the picture's PNG text.
struct PictureText {
  QString kind, text;
};
PictureText pictureText(const QTextDocument& doc, const QTextFormat& format) {
  const QImage image =
      doc.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
          .value<QImage>();
  for (const QString& kind : {u"Formula"_s, u"NumberLine"_s, u"Ladder"_s})
    if (!image.text(kind).isEmpty()) return {kind, image.text(kind)};
  return {};
}

// The text of a block with each formula picture read as its notation.
QString readableText(const QTextBlock& block) {
  QString text;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (fragment.charFormat().isImageFormat()) {
      const PictureText picture = pictureText(*block.document(), fragment.charFormat());
      text += picture.kind == u"Formula"_s ? picture.text : QString();
    } else {
      text += fragment.text();
    }
  }
  return text;
}

QString readableText(const QTextDocument& doc) {
  QStringList blocks;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    blocks << readableText(block);
  return blocks.join(u'\n');
}

bool hasPicture(const QTextBlock& block) {
  for (auto it = block.begin(); !it.atEnd(); ++it)
    if (it.fragment().charFormat().isImageFormat()) return true;
  return false;
}

QJsonObject pageContent(int page) {
  QFile file(test::sourcePath(u"content/page%1.json"_s.arg(page)));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page;
  return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonArray pageBoxes(int page) { return pageContent(page).value(u"boxes"_s).toArray(); }

// The explanation numbers a page's link areas open ("link <n> ..." items of
// its description), in the order the page lists them.
std::vector<int> linkedExplanations(int page) {
  QFile file(test::sourcePath(u"content/program/data/DP15_%1.txt"_s.arg(page)));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page;
  std::vector<int> numbers;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    const QStringList fields = line.simplified().split(u' ');
    if (fields.size() >= 2 && fields[0] == u"link"_s) numbers.push_back(fields[1].toInt());
  }
  return numbers;
}

// Page 1's link areas and the answer boxes each covers: the number line's six
// points, the three absolute values, then one box each.
std::vector<int> page1BoxesOfExplanation(int n) {
  if (n == 1) return {0, 1, 2, 3, 4, 5};
  if (n == 2) return {6, 7, 8};
  return {n + 6};
}

// One problem explanation: the request it is opened by, the answer boxes it
// explains, and (pages 2 and 3 plan them) the topic documents it links to.
struct ProblemExplanation {
  int page = 0, n = 0;
  QString request;
  std::vector<int> boxes;
  QStringList topics;
};

std::vector<ProblemExplanation> problemExplanations() {
  std::vector<ProblemExplanation> all;
  for (int page = 1; page <= Pages; ++page) {
    const QJsonArray plan = pageContent(page).value(u"explanations"_s).toArray();
    for (int n : linkedExplanations(page)) {
      ProblemExplanation e{page, n, u"F15_%1_%2.rtf"_s.arg(page).arg(n), {}, {}};
      if (page == 1) e.boxes = page1BoxesOfExplanation(n);
      for (const QJsonValue& item : plan) {
        if (item[u"n"_s].toInt() != n) continue;
        for (const QJsonValue& box : item[u"boxes"_s].toArray()) e.boxes.push_back(box.toInt());
        for (const QJsonValue& topic : item[u"links"_s].toArray()) e.topics << topic.toString();
      }
      all.push_back(e);
    }
  }
  return all;
}

class ExplanationContent : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString mapPath = resolvePath(programFolder(), u"\\data\\KvoData1.dat"_s);
    const std::optional<QStringList> lines = readTextLines(mapPath);
    ASSERT_TRUE(lines) << "the explanation map cannot be read";
    const QStringList fields = splitFields(*lines);
    ASSERT_EQ(fields.size() % 2, 0) << "a key without its file name";
    ASSERT_LE(fields.size() / 2, ExplanationMapSize);
    for (qsizetype i = 0; i < fields.size(); i += 2) {
      map_[i / 2] = {fields[i], fields[i + 1]};
      pairs_.push_back(map_[i / 2]);
    }
    for (const QString& name : QDir(kvofile()).entryList({u"*.rtf"_s}, QDir::Files)) {
      std::unique_ptr<QTextDocument> doc = readRtfFile(kvofile() + u'/' + name, &info_[name]);
      ASSERT_TRUE(doc) << name.toStdString();
      docs_[name] = std::move(doc);
    }
  }
  // The file a request name opens from the program folder, or "".
  QString resolve(const QString& request) const {
    const QString file = LookupExplanationFile(map_, request);
    if (file.isEmpty()) return {};
    const QString path = resolvePath(programFolder(), u"\\Kvofile\\"_s + file);
    return QFileInfo(path).isFile() ? QFileInfo(path).fileName() : QString();
  }

  QString keyOf(const QString& file) const { return LookupExplanationKey(map_, file); }

  ExplanationTable map_{};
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

// Every link area of every page opens its own document, and every answer box
// is explained by one of them.
TEST_F(ExplanationContent, EveryProblemHasItsExplanation) {
  const std::vector<ProblemExplanation> all = problemExplanations();
  QSet<QString> files;
  for (const ProblemExplanation& e : all) {
    SCOPED_TRACE(e.request.toStdString());
    const QString file = resolve(e.request);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(file, e.request) << "problem documents are filed under their request name";
    EXPECT_FALSE(files.contains(file)) << "two link areas open the same document";
    files.insert(file);
    EXPECT_FALSE(docs_.at(file)->toPlainText().trimmed().isEmpty());
  }
  for (int page = 1; page <= Pages; ++page) {
    SCOPED_TRACE(page);
    std::set<int> explained;
    for (const ProblemExplanation& e : all)
      if (e.page == page) explained.insert(e.boxes.begin(), e.boxes.end());
    EXPECT_EQ(qsizetype(explained.size()), pageBoxes(page).size())
        << "a box without an explanation";
    // The plan of pages 2 and 3 names exactly the explanations the page links.
    const QJsonArray plan = pageContent(page).value(u"explanations"_s).toArray();
    if (plan.isEmpty()) continue;
    std::vector<int> planned;
    for (const QJsonValue& item : plan) {
      planned.push_back(item[u"n"_s].toInt());
      EXPECT_EQ(item[u"file"_s].toString(), u"F15_%1_%2.rtf"_s.arg(page).arg(planned.back()));
    }
    std::vector<int> linked = linkedExplanations(page);
    std::sort(planned.begin(), planned.end());
    std::sort(linked.begin(), linked.end());
    EXPECT_EQ(planned, linked);
  }
}

// Each explanation of pages 2 and 3 sends the student on to the topic
// documents its plan names.
TEST_F(ExplanationContent, ProblemExplanationsLinkTheirTopics) {
  int planned = 0;
  for (const ProblemExplanation& e : problemExplanations()) {
    const QString file = resolve(e.request);
    if (file.isEmpty()) continue;  // reported above
    SCOPED_TRACE(file.toStdString());
    QSet<QString> reached;
    for (const QString& link : linkTexts(*docs_.at(file)))
      reached.insert(resolve(link + u".rtf"_s));
    for (const QString& topic : e.topics) {
      ++planned;
      EXPECT_TRUE(reached.contains(topic)) << "no link to " << topic.toStdString();
    }
  }
  EXPECT_GE(planned, 45 * 2) << "pages 2 and 3 plan the topics of 45 documents";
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
  for (const ProblemExplanation& e : problemExplanations()) queue << resolve(e.request);
  int listed = 0;
  for (const auto& [name, doc] : docs_) {
    const QString key = keyOf(name);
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
    const QString key = keyOf(name);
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
    if (answer) lines << plainFormula(readableText(block)).simplified();
  }
  return lines;
}

TEST_F(ExplanationContent, ProblemExplanationsGiveThePagesAnswers) {
  ASSERT_EQ(pageBoxes(1).size(), 24);
  for (const ProblemExplanation& e : problemExplanations()) {
    const QString file = resolve(e.request);
    SCOPED_TRACE(e.request.toStdString());
    ASSERT_FALSE(file.isEmpty());
    const QJsonArray boxes = pageBoxes(e.page);
    const QTextDocument& doc = *docs_.at(file);
    const QStringList lines = answerLines(doc);
    ASSERT_FALSE(lines.isEmpty());
    ASSERT_FALSE(e.boxes.empty());
    const QStringList tokens = lines.join(u' ').split(u' ', Qt::SkipEmptyParts);
    for (size_t i = 0; i < e.boxes.size(); ++i) {
      const QJsonObject entry = boxes.at(e.boxes[i]).toObject();
      const QString answer = plainFormula(entry.value(u"answer"_s).toString());
      if (e.boxes.size() == 1) {
        // "答え" line: the answer, then perhaps a reading in brackets.
        EXPECT_EQ(lines.first().section(u'(', 0, 0).trimmed(), answer);
        continue;
      }
      // Several boxes: "label→answer" for each, the label being the point or
      // the number asked about, or the item's letter "(a)", "(b)", ... in the
      // order of the boxes.
      const QString problem = entry.value(u"problem"_s).toString();
      QString label = plainFormula(problem.section(u' ', 1, 1));
      if (label == u"数直線上の点"_s) label = plainFormula(problem.section(u' ', 2, 2));
      const QString item = u"(%1)"_s.arg(QChar(u'a' + int(i)));
      EXPECT_TRUE(tokens.contains(label + u"→"_s + answer) ||
                  tokens.contains(item + u"→"_s + answer))
          << (label + u"→"_s + answer).toStdString() << " in " << lines.join(u'|').toStdString();
    }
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

// Every picture of every document decodes and carries what it shows.
TEST_F(ExplanationContent, EveryPictureDecodesAndSaysWhatItShows) {
  int formulas = 0, drawings = 0;
  for (const auto& [name, doc] : docs_) {
    SCOPED_TRACE(name.toStdString());
    const RtfReadInfo& info = info_.at(name);
    EXPECT_EQ(info.shownPictures, info.pictures) << "a picture that does not decode";
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (!it.fragment().charFormat().isImageFormat()) continue;
        const PictureText picture = pictureText(*doc, it.fragment().charFormat());
        EXPECT_FALSE(picture.text.isEmpty()) << "a picture without its notation";
        (picture.kind == u"Formula"_s ? formulas : drawings) += 1;
      }
    }
  }
  EXPECT_GT(formulas, 0);
  EXPECT_GT(drawings, 0) << "number lines and the division ladder";
}

// In the viewer's default width no formula wraps and no picture runs past the
// right edge: the first viewer and the linked viewers are placed 9000 twips
// wide.
TEST_F(ExplanationContent, FormulaLinesFitTheViewersDefaultWidth) {
  RtfView view(LinkScan::FirstViewer);
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // long documents show it
  view.resize(twipsToPixelsX(9000), 600);
  view.show();
  for (const auto& [name, doc] : docs_) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(view.loadFile(kvofile() + u'/' + name));
    QApplication::processEvents();
    QTextDocument* shown = view.document();
    shown->setTextWidth(view.viewport()->width());
    const double room = view.viewport()->width() - 2 * shown->documentMargin();
    for (QTextBlock block = shown->begin(); block.isValid(); block = block.next()) {
      // Formula and answer lines are indented; bullets, indented too, hang
      // their first line out and are sentences that may wrap.
      const bool bullet = block.blockFormat().textIndent() < 0;
      const bool formula = hasPicture(block) || (block.blockFormat().leftMargin() > 0 && !bullet);
      if (!formula || block.text().trimmed().isEmpty()) continue;
      const QTextLayout* layout = block.layout();
      const std::string shownText = plainFormula(readableText(block)).toStdString();
      ASSERT_GE(layout->lineCount(), 1) << shownText;
      EXPECT_EQ(layout->lineCount(), 1) << shownText;
      EXPECT_LE(block.blockFormat().leftMargin() + layout->lineAt(0).naturalTextWidth(), room)
          << shownText;
    }
  }
}

bool isJapanese(QChar c) {
  return c.unicode() > 0x3000 && !(c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19);
}

// Japanese sentences run on without blanks; a half-width blank beside a link
// word or between two Japanese characters reads as a gap, and a link stays
// recognisable by its colour alone.
TEST_F(ExplanationContent, NoHalfWidthBlankInsideJapaneseText) {
  for (const auto& [name, doc] : docs_) {
    SCOPED_TRACE(name.toStdString());
    const LinkText text = LinkText::fromDocument(*doc);
    const QString& t = text.text;
    for (qsizetype i = 1; i + 1 < t.size(); ++i) {
      if (t[i] != u' ') continue;
      const bool linkBeside = text.isLink(i - 1) || text.isLink(i + 1);
      const bool between = isJapanese(t[i - 1]) && isJapanese(t[i + 1]);
      EXPECT_FALSE(linkBeside || between) << t.mid(std::max<qsizetype>(0, i - 8), 17).toStdString();
    }
  }
}

// The value of a formula in the page's notation: numbers, + - × ÷, brackets
// ( ) and { }, \frac{a}{b} and ^n; nullopt for anything else (words, letters).
class FormulaValue {
 public:
  static std::optional<double> of(const QString& text) {
    FormulaValue v(text);
    const std::optional<double> value = v.sum();
    return value && v.m_i == v.m_s.size() ? value : std::nullopt;
  }

 private:
  explicit FormulaValue(QString s) : m_s(std::move(s)) {
    m_s.replace(QChar(0x2212), u'-');
    m_s.remove(u' ');
  }
  QChar peek() const { return m_i < m_s.size() ? m_s[m_i] : QChar(); }
  bool take(QChar c) { return peek() == c ? (++m_i, true) : false; }
  std::optional<double> sum() {
    std::optional<double> v = product();
    while (v && (peek() == u'+' || peek() == u'-')) {
      const bool plus = m_s[m_i++] == u'+';
      const std::optional<double> w = product();
      v = w ? std::optional(plus ? *v + *w : *v - *w) : std::nullopt;
    }
    return v;
  }
  std::optional<double> product() {
    std::optional<double> v = unary();
    while (v && (peek() == u'×' || peek() == u'÷')) {
      const bool times = m_s[m_i++] == u'×';
      const std::optional<double> w = unary();
      v = w ? std::optional(times ? *v * *w : *v / *w) : std::nullopt;
    }
    return v;
  }
  std::optional<double> unary() {
    if (take(u'-')) {
      const std::optional<double> v = unary();
      return v ? std::optional(-*v) : std::nullopt;
    }
    if (take(u'+')) return unary();
    std::optional<double> v = primary();
    if (v && take(u'^')) {
      if (!peek().isDigit()) return std::nullopt;
      v = std::pow(*v, m_s[m_i++].digitValue());
    }
    return v;
  }
  std::optional<double> group(QChar close) {
    const std::optional<double> v = sum();
    return v && take(close) ? v : std::nullopt;
  }
  std::optional<double> primary() {
    if (take(u'(')) return group(u')');
    if (take(u'{')) return group(u'}');
    if (m_s.mid(m_i, 6) == u"\\frac{"_s) {
      m_i += 6;
      const std::optional<double> top = group(u'}');
      if (!top || !take(u'{')) return std::nullopt;
      const std::optional<double> bottom = group(u'}');
      return bottom ? std::optional(*top / *bottom) : std::nullopt;
    }
    const qsizetype start = m_i;
    while (peek().isDigit() || peek() == u'.') ++m_i;
    bool ok = false;
    const double v = m_s.mid(start, m_i - start).toDouble(&ok);
    return ok ? std::optional(v) : std::nullopt;
  }
  QString m_s;
  qsizetype m_i = 0;
};

// Every formula picture keeps its value from one side of "=" to the other, a
// line that opens with "=" goes on from the last formula before it, and "<"
// and ">" hold: a step with a slip of sign or a wrong reduction fails here.
TEST_F(ExplanationContent, FormulaStepsKeepTheirValue) {
  int checked = 0;
  for (const auto& [name, doc] : docs_) {
    std::optional<double> last;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (!it.fragment().charFormat().isImageFormat()) continue;
        const PictureText picture = pictureText(*doc, it.fragment().charFormat());
        if (picture.kind != u"Formula"_s) continue;
        SCOPED_TRACE(name.toStdString() + ": " + picture.text.toStdString());
        static const QRegularExpression relation(u"([=<>])"_s);
        QStringList parts;
        QStringList relations;
        qsizetype from = 0;
        for (auto m = relation.globalMatch(picture.text); m.hasNext();) {
          const QRegularExpressionMatch r = m.next();
          parts << picture.text.mid(from, r.capturedStart() - from);
          relations << r.captured(1);
          from = r.capturedEnd();
        }
        parts << picture.text.mid(from);
        std::vector<std::optional<double>> values;
        for (const QString& part : parts)
          values.push_back(part.isEmpty() ? last : FormulaValue::of(part));
        if (std::any_of(values.begin(), values.end(), [](auto v) { return !v; })) {
          last.reset();  // words or letters: not a chain of numbers
          continue;
        }
        for (qsizetype i = 0; i < relations.size(); ++i) {
          const double a = *values[i], b = *values[i + 1];
          if (relations[i] == u"="_s) EXPECT_NEAR(a, b, 1e-9) << "side " << i;
          if (relations[i] == u"<"_s) EXPECT_LT(a, b) << "side " << i;
          if (relations[i] == u">"_s) EXPECT_GT(a, b) << "side " << i;
          ++checked;
        }
        last = values.back();
      }
    }
  }
  EXPECT_GT(checked, 100);
}

// A calculation's explanation shows the problem as the page prints it, so the
// student recognises it: every explanation of one box whose problem is a
// formula holds that formula.
TEST_F(ExplanationContent, CalculationExplanationsShowTheProblemAsOnThePage) {
  int calculations = 0;
  for (const ProblemExplanation& e : problemExplanations()) {
    if (e.boxes.size() != 1) continue;
    const QString problem =
        pageBoxes(e.page).at(e.boxes.front()).toObject().value(u"problem"_s).toString();
    // Picture problems carry their label in front: "(1)  -3^2+(-2)^3".
    const QString notation = problem.section(u"  "_s, -1);
    if (!FormulaValue::of(notation)) continue;  // words: "90 を素因数分解しなさい。"
    ++calculations;
    const QString file = resolve(e.request);
    ASSERT_FALSE(file.isEmpty()) << e.request.toStdString();
    const QString formula = plainFormula(notation).remove(u' ');
    const QString text = plainFormula(readableText(*docs_.at(file))).remove(u' ');
    EXPECT_TRUE(text.contains(formula)) << file.toStdString() << ": " << formula.toStdString();
  }
  EXPECT_GE(calculations, 11 + 22 + 12);
}

// A number line's tick labels stand apart: between two labels at least the
// room the drawer asks for (a digit's width), so "−14−13" never reads as a
// subtraction.
TEST_F(ExplanationContent, NumberLineTickLabelsNeverTouch) {
  int lines = 0;
  for (const auto& [name, doc] : docs_) {
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (!format.isImageFormat()) continue;
        const QImage image =
            doc->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                .value<QImage>();
        if (image.text(u"NumberLine"_s).isEmpty()) continue;
        SCOPED_TRACE(name.toStdString() + ": " + image.text(u"NumberLine"_s).toStdString());
        ++lines;
        bool ok = false;
        const double least = image.text(u"LabelGap"_s).toDouble(&ok);
        ASSERT_TRUE(ok && least > 0) << "a number line without its label room";
        const QStringList labels = image.text(u"TickLabels"_s).split(u';', Qt::SkipEmptyParts);
        ASSERT_GE(labels.size(), 2) << "a number line without labels";
        double lastRight = -1e9;
        int lastValue = INT_MIN;
        for (const QString& label : labels) {
          const QStringList f = label.split(u':');
          ASSERT_EQ(f.size(), 3) << label.toStdString();
          const int value = f[0].toInt();
          const double left = f[1].toDouble(), right = f[2].toDouble();
          EXPECT_GT(value, lastValue) << "labels in order";
          EXPECT_GE(left - lastRight, least) << "labels " << lastValue << " and " << value;
          lastRight = right;
          lastValue = value;
        }
      }
    }
  }
  EXPECT_GE(lines, 10);
}

bool isLatinLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Letters standing for numbers are set in italic, in the text and in the
// formula pictures, as textbooks set them; a unit ("km", "kg") is a word of
// letters and stays upright, and a problem's label "(a)" or a key "F6" is no
// variable.
TEST_F(ExplanationContent, LetterVariablesAreItalic) {
  int letters = 0;
  for (const auto& [name, doc] : docs_) {
    SCOPED_TRACE(name.toStdString());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
      const QString text = block.text();
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat()) {
          const PictureText picture = pictureText(*doc, format);
          if (picture.kind != u"Formula"_s) continue;
          const QImage image =
              doc->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                  .value<QImage>();
          const QString notation = QString(picture.text).remove(u"\\frac"_s);
          for (QChar c : notation) {
            if (!isLatinLetter(c)) continue;
            ++letters;
            EXPECT_TRUE(image.text(u"Italic"_s).contains(c))
                << "upright " << QString(c).toStdString() << " in " << picture.text.toStdString();
          }
          continue;
        }
        for (int k = 0; k < fragment.length(); ++k) {
          const qsizetype i = fragment.position() - block.position() + k;
          if (!isLatinLetter(text[i])) continue;
          const QChar before = i > 0 ? text[i - 1] : QChar();
          const QChar after = i + 1 < text.size() ? text[i + 1] : QChar();
          if (isLatinLetter(before) || isLatinLetter(after)) continue;  // a word or a unit
          if (before == u'(' && after == u')') continue;                // a label "(a)"
          if (after.isDigit()) continue;                                // a key "F6"
          ++letters;
          EXPECT_TRUE(format.fontItalic())
              << "upright " << text.mid(std::max<qsizetype>(0, i - 6), 13).toStdString();
        }
      }
    }
  }
  EXPECT_GT(letters, 20) << "the laws are written with letters";
}

// The words of the index: its titles ("和・差・積・商" gives 和, 差, 積 and 商).
// A student who looks a word up finds the titles that hold it; each document
// that defines the word (sets it in bold in a sentence, or has it in its own
// title) is one of those titles or a link away from one.
TEST_F(ExplanationContent, EveryIndexWordOpensEveryDocumentThatDefinesIt) {
  std::map<QString, QString> titleFile;  // index title -> document
  for (const auto& [name, doc] : docs_)
    if (const std::optional<QString> title = indexTitle(keyOf(name))) titleFile[*title] = name;
  ASSERT_GE(titleFile.size(), 30u);
  // The words each document defines.
  std::map<QString, QSet<QString>> defines;  // document -> words
  for (const auto& [name, doc] : docs_) {
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        if (f.fontWeight() >= QFont::Bold && f.foreground().color() == QColor(0, 0, 0))
          defines[name].insert(it.fragment().text());
      }
  }
  for (const auto& [title, file] : titleFile)
    for (const QString& part : title.split(u'・')) defines[file].insert(part);
  QSet<QString> words;
  for (const auto& [title, file] : titleFile)
    for (const QString& part : title.split(u'・')) words.insert(part);
  for (const QString& word : words) {
    SCOPED_TRACE(word.toStdString());
    QSet<QString> reached;
    for (const auto& [title, file] : titleFile) {
      if (!title.contains(word)) continue;
      reached.insert(file);
      for (const QString& link : linkTexts(*docs_.at(file)))
        reached.insert(resolve(link + u".rtf"_s));
    }
    for (const auto& [file, defined] : defines)
      if (defined.contains(word))
        EXPECT_TRUE(reached.contains(file)) << file.toStdString() << " defines it";
  }
  // The words a textbook's index has.
  for (const QString& word : {u"和"_s, u"差"_s, u"積"_s, u"商"_s, u"正の項"_s, u"負の項"_s,
                              u"平方"_s, u"立方"_s, u"累乗"_s, u"項"_s})
    EXPECT_TRUE(words.contains(word)) << word.toStdString() << " is no word of the index";
  // "分数" finds both the addition and subtraction and the multiplication and
  // division of fractions.
  QSet<QString> fractions;
  for (const auto& [title, file] : titleFile)
    if (title.contains(u"分数"_s)) fractions.insert(file);
  EXPECT_TRUE(fractions.contains(u"K_bunkagen.rtf"_s));
  EXPECT_TRUE(fractions.contains(u"K_bunsuu.rtf"_s));
}

}  // namespace
}  // namespace mk
