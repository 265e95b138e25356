/*
 * Reads a page description: UTF-8 text, one item per line. Each line is cut into words by cutLine,
 * and an Item checks its values, keeping only the first fault. Each item kind fills its part of
 * PageDescription. After the last line, the whole page is checked: page and title present, every
 * box with its mark, no boxes overlapping, at least one link. The result holds either the
 * description or a DescriptionFault with the line number, or 0 for faults of the whole file.
 */
#include "page/PageDescription.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>

#include "answer/BoxSetup.h"
#include "ui/Files.h"

namespace mk::page {

namespace {

using Rect = PageDescription::Rect;

// One line cut into its words: blank-separated values, a double-quoted text
// taken as one word (it may hold blanks and ideographic spaces, never a double
// quote), and a "#" that begins a word outside quotes ends the line.
struct Words {
  // The words in order, with quoted[i] telling whether words[i] was written in quotes, and the
  // first fault of the line.
  QStringList words;
  std::vector<bool> quoted;
  QString fault;
};

// Example: `text A 10 20 plain "x y"` gives six words, the last one "x y" and quoted. A "#" inside
// a word such as "a#b" stays part of it.
Words cutLine(const QString& line) {
  Words out;
  qsizetype i = 0;
  const qsizetype n = line.size();
  while (i < n) {
    const QChar c = line[i];
    if (c == u' ' || c == u'\t') {
      ++i;
      continue;
    }
    if (c == u'#') break;
    if (c == u'"') {
      const qsizetype end = line.indexOf(u'"', i + 1);
      if (end < 0) {
        out.fault = QStringLiteral("a quoted text without its closing quote");
        return out;
      }
      out.words << line.mid(i + 1, end - i - 1);
      out.quoted.push_back(true);
      i = end + 1;
      // The closing quote must be followed by a blank or the line's end.
      if (i < n && line[i] != u' ' && line[i] != u'\t') {
        out.fault = QStringLiteral("a quoted text run into the next value");
        return out;
      }
      continue;
    }
    const qsizetype start = i;
    while (i < n && line[i] != u' ' && line[i] != u'\t' && line[i] != u'"') ++i;
    out.words << line.mid(start, i - start);
    out.quoted.push_back(false);
  }
  return out;
}

// Reads the values of one item, keeping the first fault.
class Item {
 public:
  // Holds a reference, so the Words must outlive the Item.
  Item(const Words& w) : m_w(w) {}

  bool count(qsizetype wanted) { return count(wanted, wanted); }
  // Between `fewest` and `most` words, the item's own name included.
  bool count(qsizetype fewest, qsizetype most) {
    const qsizetype given = m_w.words.size();
    if (given < fewest || given > most)
      fail(fewest == most ? QStringLiteral("%1 takes %2 values, not %3")
                                .arg(m_w.words[0])
                                .arg(fewest - 1)
                                .arg(given - 1)
                          : QStringLiteral("%1 takes %2 or %3 values, not %4")
                                .arg(m_w.words[0])
                                .arg(fewest - 1)
                                .arg(most - 1)
                                .arg(given - 1));
    return ok();
  }
  // A whole number of twips or a count in lo..hi.
  int number(int i, int lo, int hi, const char* what) {
    // After a fault every reader returns a default, so a caller may chain reads and test ok()
    // once.
    if (!ok()) return 0;
    if (m_w.quoted[i]) return fail(QStringLiteral("%1 is a number, not a text").arg(what)), 0;
    // At most six digits keep toInt within int; "007" passes and reads 7.
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,6}$"));
    if (!whole.match(m_w.words[i]).hasMatch())
      return fail(QStringLiteral("%1 \"%2\" is no whole number").arg(what, m_w.words[i])), 0;
    const int v = m_w.words[i].toInt();
    if (v < lo || v > hi)
      return fail(QStringLiteral("%1 %2 lies outside %3..%4").arg(what).arg(v).arg(lo).arg(hi)), 0;
    return v;
  }
  // Four consecutive words: left, top, width, height; width and height are at least 1.
  Rect rect(int i) {
    Rect r;
    r.left = number(i, 0, DescriptionTwipsMax, "left");
    r.top = number(i + 1, 0, DescriptionTwipsMax, "top");
    r.width = number(i + 2, 1, DescriptionTwipsMax, "width");
    r.height = number(i + 3, 1, DescriptionTwipsMax, "height");
    return r;
  }
  // A name: letters, digits and "_", not quoted.
  QString name(int i) {
    if (!ok()) return {};
    // A letter first, then up to 39 more characters.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,39}$"));
    if (m_w.quoted[i] || !plain.match(m_w.words[i]).hasMatch())
      fail(QStringLiteral("\"%1\" is no name").arg(m_w.words[i]));
    // The word is returned even on a fault; callers discard it by testing ok().
    return m_w.words[i];
  }
  QString text(int i, const char* what) {
    if (!ok()) return {};
    if (!m_w.quoted[i])
      fail(QStringLiteral("%1 is written in double quotes").arg(what));
    else if (m_w.words[i].trimmed().isEmpty())
      fail(QStringLiteral("%1 is empty").arg(what));
    return m_w.words[i];
  }
  // One of two plain words; true for the first.
  bool choice(int i, const char* yes, const char* no) {
    if (!ok()) return false;
    if (!m_w.quoted[i] && m_w.words[i] == QLatin1String(yes)) return true;
    if (!m_w.quoted[i] && m_w.words[i] == QLatin1String(no)) return false;
    fail(QStringLiteral("\"%1\" is neither %2 nor %3").arg(m_w.words[i], yes, no));
    return false;
  }
  const QString& word(int i) const { return m_w.words[i]; }
  bool quoted(int i) const { return m_w.quoted[i]; }
  qsizetype size() const { return m_w.words.size(); }

  // Only the first fault is kept, so later reads on a failed item cannot overwrite its reason.
  void fail(const QString& reason) {
    if (m_fault.isEmpty()) m_fault = reason;
  }
  bool ok() const { return m_fault.isEmpty(); }
  const QString& fault() const { return m_fault; }

 private:
  const Words& m_w;
  QString m_fault;
};

// "Ａ=-4": a letter and a value with at most a few decimals.
std::optional<PageDescription::LinePoint> linePoint(const QString& word) {
  // One or two characters other than blank or "=", then up to three digits and three decimals:
  // "Ａ=-4" reads letter "Ａ", value -4, while "A=1000" is refused.
  static const QRegularExpression form(
      QStringLiteral("^([^=\\s]{1,2})=(-?[0-9]{1,3}(\\.[0-9]{1,3})?)$"));
  const QRegularExpressionMatch m = form.match(word);
  if (!m.hasMatch()) return std::nullopt;
  return PageDescription::LinePoint{m.captured(1), m.captured(2).toDouble()};
}

bool overlap(const Rect& a, const Rect& b) {
  // Strict comparisons: rectangles that only share an edge do not overlap.
  return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

PageDescriptionRead damaged(int line, const QString& reason) {
  return {std::nullopt, DescriptionFault{line, reason}};
}

}  // namespace

// Page 3 reads "DP15_3.txt".
QString pageDescriptionFileName(int page) { return QStringLiteral("DP15_%1.txt").arg(page); }

bool boxTakesFractions(int heightTwips) {
  // Compared in float, and strictly: a height whose ratio equals FractionRoom takes no fractions.
  return static_cast<float>(heightTwips) / static_cast<float>(FrameHeight) > FractionRoom;
}

PageDescriptionRead readPageDescription(const QString& path, int page) {
  // The description is content beside the program, like the keys: a link
  // placed there by the administrator is followed, but never more is read
  // than any description needs.
  const BytesRead read = readFileBytes(path, ReadLimits{MaxStoredFileSize, true});
  if (!read.bytes) return damaged(0, troubleText(read.trouble));
  return parsePageDescription(*read.bytes, page);
}

PageDescriptionRead parsePageDescription(const QByteArray& bytes, int page) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(bytes);
  // A NUL is refused as well.
  if (utf8.hasError()) return damaged(0, QStringLiteral("the file is not UTF-8"));
  if (text.contains(QChar(0))) return damaged(0, QStringLiteral("the file holds a NUL"));

  PageDescription d;
  d.page = page;
  bool havePage = false, haveTitle = false;
  // Zero means not yet given, otherwise the line that gave it; lines count from 1, so zero is
  // free.
  std::array<int, DescribedBoxCount> boxLine{}, markLine{};
  QSet<QString> names;

  const QStringList lines = text.split(u'\n');
  for (int number = 1; number <= lines.size(); ++number) {
    QString line = lines[number - 1];
    // Dropping a trailing CR makes CRLF files read like LF ones.
    if (line.endsWith(u'\r')) line.chop(1);
    const Words words = cutLine(line);
    if (!words.fault.isEmpty()) return damaged(number, words.fault);
    if (words.words.isEmpty()) continue;
    Item item(words);
    std::optional<Rect> placed;  // what the item puts on the page
    QString named;               // the name of a text or picture
    // A quoted first word gives an empty kind: before the page item it fails as a wrong beginning,
    // after it as an unknown item.
    const QString kind = words.quoted[0] ? QString() : words.words[0];
    const bool firstItem = !havePage;
    if (firstItem && kind != QLatin1String("page"))
      return damaged(number, QStringLiteral("the description begins with its page item"));

    if (kind == QLatin1String("page")) {
      if (havePage) return damaged(number, QStringLiteral("a second page item"));
      // On a wrong count, havePage is still set, but the fault returns at the common check below.
      if (item.count(4)) {
        const int described = item.number(1, 1, 99, "page");
        d.width = item.number(2, 1, DescriptionTwipsMax, "width");
        d.height = item.number(3, 1, DescriptionTwipsMax, "height");
        // The page number is compared only when all three values read, so a bad number reports its
        // own fault.
        if (item.ok() && described != page)
          item.fail(QStringLiteral("describes page %1, not page %2").arg(described).arg(page));
      }
      havePage = true;
    } else if (kind == QLatin1String("title")) {
      if (haveTitle) return damaged(number, QStringLiteral("a second title"));
      if (item.count(5)) placed = d.title = item.rect(1);
      haveTitle = true;
    } else if (kind == QLatin1String("text")) {
      if (item.count(6)) {
        PageDescription::Text t;
        t.name = item.name(1);
        t.at.left = item.number(2, 0, DescriptionTwipsMax, "left");
        t.at.top = item.number(3, 0, DescriptionTwipsMax, "top");
        t.heading = item.choice(4, "heading", "plain");
        t.caption = item.text(5, "the caption");
        if (item.ok()) d.texts.push_back(t);
        // A text has no size here, so only its anchor point, as a 1 × 1 rectangle, is checked
        // against the page.
        placed = Rect{t.at.left, t.at.top, 1, 1};
        named = t.name;
      }
    } else if (kind == QLatin1String("numberline")) {
      // numberline <name> <left> <top> <width> <height> <min> <max> <letter>=<value> ...
      if (item.size() < 9)
        item.fail(QStringLiteral("numberline takes a name, a rectangle, its range and its points"));
      PageDescription::Picture p;
      p.kind = PageDescription::Picture::Kind::NumberLine;
      p.name = item.name(1);
      p.rect = item.rect(2);
      p.lineMin = item.number(6, -99, 99, "the line's least value");
      p.lineMax = item.number(7, -99, 99, "the line's greatest value");
      if (item.ok() && p.lineMin >= p.lineMax)
        item.fail(QStringLiteral("the line's range is empty"));
      QSet<QString> letters;
      // Stops at the first faulty point; each letter may be used once.
      for (int i = 8; item.ok() && i < item.size(); ++i) {
        const auto point = item.quoted(i) ? std::nullopt : linePoint(item.word(i));
        if (!point) {
          item.fail(QStringLiteral("\"%1\" is no point letter=value").arg(item.word(i)));
        } else if (point->value < p.lineMin || point->value > p.lineMax) {
          item.fail(QStringLiteral("point %1 lies off the line").arg(point->letter));
        } else if (letters.contains(point->letter)) {
          item.fail(QStringLiteral("point %1 given twice").arg(point->letter));
        } else {
          letters.insert(point->letter);
          p.points.push_back(*point);
        }
      }
      // placed is set even on a fault, but the fault returns before placed is read.
      if (item.ok()) d.pictures.push_back(p);
      placed = p.rect;
      named = p.name;
    } else if (kind == QLatin1String("formula")) {
      if (item.count(7)) {
        PageDescription::Picture p;
        p.kind = PageDescription::Picture::Kind::Formula;
        p.name = item.name(1);
        p.rect = item.rect(2);
        p.notation = item.text(6, "the formula");
        if (item.ok()) d.pictures.push_back(p);
        placed = p.rect;
        named = p.name;
      }
    } else if (kind == QLatin1String("box")) {
      // Seven words, or eight with a trailing plain "byvalue".
      if (item.count(7, 8)) {
        const int box = item.number(1, 0, DescribedBoxCount - 1, "box");
        const Rect r = item.rect(2);
        const bool fractions = item.choice(6, "fraction", "nofraction");
        const bool byValue =
            item.size() == 8 && item.word(7) == QLatin1String("byvalue") && !item.quoted(7);
        if (item.ok() && item.size() == 8 && !byValue)
          item.fail(QStringLiteral("\"%1\" is not byvalue").arg(item.word(7)));
        // Guarded by ok(), so a refused box number (read as 0) never marks box 0 as given.
        if (item.ok() && boxLine[box])
          item.fail(
              QStringLiteral("box %1 given twice (first on line %2)").arg(box).arg(boxLine[box]));
        // The written fraction choice must agree with what the height implies, in both directions.
        if (item.ok() && fractions != boxTakesFractions(r.height))
          item.fail(fractions
                        ? QStringLiteral("box %1 is too low for fractions").arg(box)
                        : QStringLiteral("box %1 is high enough for fractions: say so").arg(box));
        if (item.ok()) {
          d.boxes[box] = {r, fractions, byValue};
          boxLine[box] = number;
        }
        placed = r;
      }
    } else if (kind == QLatin1String("mark")) {
      if (item.count(4)) {
        const int box = item.number(1, 0, DescribedBoxCount - 1, "box");
        const int left = item.number(2, 0, DescriptionTwipsMax, "left");
        const int top = item.number(3, 0, DescriptionTwipsMax, "top");
        if (item.ok() && markLine[box])
          item.fail(QStringLiteral("the mark of box %1 given twice").arg(box));
        if (item.ok()) {
          d.marks[box] = {left, top};
          markLine[box] = number;
        }
        // A mark is checked with the fixed mark size at its point.
        placed = Rect{left, top, DescribedMarkWidth, DescribedMarkHeight};
      }
    } else if (kind == QLatin1String("link")) {
      if (item.count(6)) {
        PageDescription::Link l;
        l.explanation = item.number(1, 1, DescribedExplanationMax, "the explanation");
        l.rect = item.rect(2);
        if (item.ok()) d.links.push_back(l);
        placed = l.rect;
      }
    } else {
      return damaged(number, QStringLiteral("unknown item \"%1\"").arg(words.words[0]));
    }
    if (!item.ok()) return damaged(number, item.fault());

    // Names tell the pictures and texts apart in the page's tests and its
    // accessibility names; two alike would make one of them unreachable.
    if (!named.isEmpty()) {
      // Names are compared in lower case, so "Line" and "line" collide.
      if (names.contains(named.toLower()))
        return damaged(number, QStringLiteral("the name %1 given twice").arg(named));
      names.insert(named.toLower());
    }
    // Everything lies on the page.
    if (placed && (placed->right() > d.width || placed->bottom() > d.height))
      return damaged(
          number,
          QStringLiteral("lies beyond the page's %1 × %2 twips").arg(d.width).arg(d.height));
  }

  // An empty file reaches here with no page item.
  if (!havePage) return damaged(0, QStringLiteral("no page item"));
  if (!haveTitle) return damaged(0, QStringLiteral("no title"));
  // Every box from 0 to DescribedBoxCount - 1 needs both its box and its mark line.
  for (int box = 0; box < DescribedBoxCount; ++box) {
    if (!boxLine[box]) return damaged(0, QStringLiteral("box %1 is missing").arg(box));
    if (!markLine[box]) return damaged(0, QStringLiteral("box %1 has no mark").arg(box));
  }
  // Two boxes on one another would take each other's clicks and hide each
  // other's answers.
  for (int a = 0; a < DescribedBoxCount; ++a)
    for (int b = a + 1; b < DescribedBoxCount; ++b)
      if (overlap(d.boxes[a].rect, d.boxes[b].rect))
        return damaged(boxLine[b], QStringLiteral("box %1 overlaps box %2").arg(b).arg(a));
  // A page without a single link area is refused.
  if (d.links.empty()) return damaged(0, QStringLiteral("no link area"));
  return {std::move(d), {}};
}

}  // namespace mk::page
