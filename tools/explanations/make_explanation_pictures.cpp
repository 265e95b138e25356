// Draws the pictures of the explanation documents, at twice their on-screen
// size (96 pixels per inch on screen), as PNG files that generate.py embeds.
//
// Usage: make_explanation_pictures <list> <folder>
//
// The list has one picture per line, three fields separated by tabs:
//   name  formula     notation   a displayed formula in the page's notation
//                                (\frac{numerator}{denominator}, ^x), set by the
//                                worksheet's own typesetter
//   name  answer      notation   the same in the red of the answer lines
//   name  numberline  settings   a number line, settings separated by blanks:
//     range=-6,4          the first and the last whole number on the line
//     dots=-5,3:Ａ         points, each with an optional name shown above it
//     moves=0>-5:-5,-5>3:+8
//                         movements drawn as arrows above the line, each
//                         with the text shown over the arrow
//     sides=小さい,大きい  words at the left and right end of the line
//     width=480           the width on screen, in pixels
//     step=5              label only the multiples of 5 (and 0, the whole
//                         numbers a point stands on and the ends of the
//                         movements); every whole number has its tick
//     minor=10            small ticks dividing each unit in 10
//     open=-3,3           hollow points: places marked but not included
//   Tick labels that would come closer than a digit's width to each other
//   are an error: give a step, or a wider line.
//   name  ladder      number divisors
//                                the division ladder of a factorisation:
//                                "72 2,2,2,3" divides 72 by 2, 2, 2 and 3 and
//                                leaves the last quotient at the bottom
// Each picture keeps its notation or settings in the PNG text "Formula" or
// "NumberLine" ("Ladder" for a ladder), so a test can tell what a picture shows.
// A formula with letters keeps in "Italic" the letters it sets in italic, as
// textbooks set variables; a number line keeps in "TickLabels" where each tick
// label stands ("value:left:right;…", on-screen pixels) and in "LabelGap" the
// least room it leaves between two labels, so a test can tell that no two
// labels touch.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "page/Formula.h"

namespace {

constexpr int Scale = 2;                // stored at twice the on-screen size
constexpr double ScreenDpi = 96.0;      // on-screen pixels per inch
constexpr double FormulaPoints = 14.0;  // the size of a formula line in the documents
constexpr double NumberPoints = 11.0;   // numbers under a number line
const QString Mincho = QStringLiteral("ＭＳ Ｐ明朝");  // the worksheet's face
const QChar Minus(0x2212);

// The worksheet's face falls back to an installed Japanese face, as in the program.
void installFontFallback() {
  QStringList faces = {QStringLiteral("IPAPMincho"), QStringLiteral("IPA P明朝"),
                       QStringLiteral("IPAMincho"), QStringLiteral("IPA明朝")};
  for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese))
    if (!family.startsWith(u'@')) faces << family;
  QFont::insertSubstitutions(Mincho, faces);
}

QFont pictureFont(double points, bool bold) {
  QFont font(Mincho);
  font.setPixelSize(std::max(1, qRound(points * ScreenDpi / 72.0)));
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QImage blankImage(double width, double height) {
  QImage image(qCeil(width) * Scale, qCeil(height) * Scale, QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}

const QColor AnswerRed(204, 0, 0);  // the colour of the documents' answer lines

bool isLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Draws a run of glyphs as the worksheet's typesetter does, but with the
// letters (variables) in italic, as textbooks set them, noting each letter in
// `italic`. The slanted face keeps the upright advances, so the layout stays
// the typesetter's.
void drawRunItalic(QPainter& p, const mk::page::FormulaBox& run, const QFont& upright,
                   QString& italic) {
  QFont slanted = upright;
  slanted.setItalic(true);
  const QFontMetricsF fm(upright);
  QPointF at = run.baseline;
  for (qsizetype i = 0; i < run.text.size();) {
    qsizetype j = i;
    const bool letters = isLetter(run.text[i]);
    while (j < run.text.size() && isLetter(run.text[j]) == letters) ++j;
    const QString part = run.text.mid(i, j - i);
    p.setFont(letters ? slanted : upright);
    p.drawText(at, part);
    if (letters)
      for (QChar c : part)
        if (!italic.contains(c)) italic += c;
    at.rx() += fm.horizontalAdvance(part);
    i = j;
  }
}

QImage formulaPicture(const QString& notation, const QColor& colour) {
  const mk::page::FormulaRow row = mk::page::parseFormula(notation);
  const QFont font = pictureFont(FormulaPoints, true);
  const mk::page::FormulaExtent ext = mk::page::measureFormula(row, font);
  // Every picture is at least one text line high, so formula lines with and
  // without fractions stand at the same spacing.
  const QFontMetricsF fm(font);
  const double ascent = std::max(ext.ascent, fm.ascent()) + 1;
  const double descent = std::max(ext.descent, fm.descent()) + 1;
  QImage image = blankImage(ext.width + 4, ascent + descent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.scale(Scale, Scale);
  p.setPen(colour);
  QString italic;
  const bool hasLetters = std::any_of(notation.begin(), notation.end(), isLetter);
  if (hasLetters)
    mk::page::drawFormulaBoxes(
        p, mk::page::layoutFormula(row, font, QPointF(2, ascent)), font,
        [&italic](QPainter& painter, const mk::page::FormulaBox& run, const QFont& runFont) {
          drawRunItalic(painter, run, runFont, italic);
        });
  else
    mk::page::drawFormula(p, row, font, QPointF(2, ascent));
  p.end();
  image.setText(QStringLiteral("Formula"), notation);
  if (!italic.isEmpty()) image.setText(QStringLiteral("Italic"), italic);
  return image;
}

struct Dot {
  double value;
  QString name;
};
struct Move {
  double from, to;
  QString text;
};
struct NumberLine {
  int first = -5, last = 5;
  std::vector<Dot> dots;
  std::vector<Move> moves;
  QString leftWord, rightWord;
  double width = 480;
  int step = 1;
  int minor = 0;
  std::vector<double> open;
};

// "a>b:text" or "v:name" lists; text after the first ':' is kept whole.
QStringList items(const QString& value) { return value.split(u',', Qt::SkipEmptyParts); }

bool parseNumberLine(const QString& settings, NumberLine& line, QString& error) {
  for (const QString& setting : settings.split(u' ', Qt::SkipEmptyParts)) {
    const QString key = setting.section(u'=', 0, 0), value = setting.section(u'=', 1);
    if (key == u"range") {
      line.first = value.section(u',', 0, 0).toInt();
      line.last = value.section(u',', 1, 1).toInt();
    } else if (key == u"dots") {
      for (const QString& item : items(value))
        line.dots.push_back({item.section(u':', 0, 0).toDouble(), item.section(u':', 1)});
    } else if (key == u"moves") {
      for (const QString& item : items(value)) {
        const QString ends = item.section(u':', 0, 0);
        line.moves.push_back({ends.section(u'>', 0, 0).toDouble(),
                              ends.section(u'>', 1, 1).toDouble(), item.section(u':', 1)});
      }
    } else if (key == u"sides") {
      line.leftWord = value.section(u',', 0, 0);
      line.rightWord = value.section(u',', 1, 1);
    } else if (key == u"width") {
      line.width = value.toDouble();
    } else if (key == u"step") {
      line.step = std::max(1, value.toInt());
    } else if (key == u"minor") {
      line.minor = std::max(0, value.toInt());
    } else if (key == u"open") {
      for (const QString& item : items(value)) line.open.push_back(item.toDouble());
    } else {
      error = QStringLiteral("unknown setting ") + setting;
      return false;
    }
  }
  if (line.last <= line.first || line.width < 100) {
    error = QStringLiteral("a number line needs a range and a width");
    return false;
  }
  return true;
}

QString printedNumber(double v) {
  QString digits = QString::number(std::abs(v));
  if (v < 0) return Minus + digits;
  return v > 0 ? u'+' + digits : digits;
}

QImage numberLinePicture(const QString& settings, QString& error) {
  NumberLine line;
  if (!parseNumberLine(settings, line, error)) return {};
  const QFont numbers = pictureFont(NumberPoints, false);
  const QFont names = pictureFont(12, true);
  const QFont words = pictureFont(11, false);
  const QFontMetricsF nm(numbers), lm(names), wm(words);

  // Each movement gets a level above the line; one that overlaps an earlier
  // one on the same level goes a level higher, so no arrow hides another.
  std::vector<int> level(line.moves.size(), 0);
  for (std::size_t i = 0; i < line.moves.size(); ++i) {
    const double lo = std::min(line.moves[i].from, line.moves[i].to);
    const double hi = std::max(line.moves[i].from, line.moves[i].to);
    for (bool clash = true; clash;) {
      clash = false;
      for (std::size_t j = 0; j < i; ++j) {
        const double jlo = std::min(line.moves[j].from, line.moves[j].to);
        const double jhi = std::max(line.moves[j].from, line.moves[j].to);
        if (level[j] == level[i] && lo < jhi && jlo < hi) {
          ++level[i];
          clash = true;
        }
      }
    }
  }
  const int levels = line.moves.empty() ? 0 : *std::max_element(level.begin(), level.end()) + 1;
  const double levelHeight = lm.height() + 9;
  // An arc rises this far above the line at its level; its text stands on top.
  auto riseOf = [&](int lv) { return 12 + lv * levelHeight; };
  const bool named = std::any_of(line.dots.begin(), line.dots.end(),
                                 [](const Dot& d) { return !d.name.isEmpty(); });
  double above = named ? lm.height() + 6 : 0;
  if (levels > 0) above = std::max(above, riseOf(levels - 1) + lm.height() + 2);
  if (!line.leftWord.isEmpty()) above = std::max(above, wm.height() + 6);
  const double y = 4 + above;
  const double height = y + 8 + nm.height() + 4;

  QImage image = blankImage(line.width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.scale(Scale, Scale);
  const double left = 14, right = line.width - 18;
  const double unit = (right - left) / (line.last - line.first);
  auto xOf = [&](double v) { return left + (v - line.first) * unit; };

  // The line itself, running on to the right, towards the larger numbers.
  p.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(left - 10, y), QPointF(right + 8, y));
  QPainterPath arrow;
  arrow.moveTo(right + 16, y);
  arrow.lineTo(right + 6, y - 4);
  arrow.lineTo(right + 6, y + 4);
  arrow.closeSubpath();
  p.fillPath(arrow, Qt::black);

  p.setFont(numbers);
  if (line.minor > 1) {
    p.setPen(QPen(Qt::black, 0.7, Qt::SolidLine, Qt::FlatCap));
    for (int v = line.first; v < line.last; ++v)
      for (int k = 1; k < line.minor; ++k) {
        const double x = xOf(v + double(k) / line.minor), tick = k * 2 == line.minor ? 3 : 2;
        p.drawLine(QPointF(x, y - tick), QPointF(x, y + tick));
      }
    p.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::FlatCap));
  }
  for (int v = line.first; v <= line.last; ++v) {
    const double x = xOf(v), tick = v == 0 ? 6 : 4;
    p.drawLine(QPointF(x, y - tick), QPointF(x, y + tick));
  }
  // The labels: 0, the whole numbers a point or a movement's end stands on,
  // then the multiples of the step where they leave room. The sign hangs left
  // of the tick, so the digits stand under it.
  struct Label {
    int value;
    double left, right;
  };
  auto labelAt = [&](int v) {
    const QString label = printedNumber(v);
    const double digits = nm.horizontalAdvance(QString::number(std::abs(v)));
    const double sign = v != 0 ? nm.horizontalAdvance(label.left(1)) : 0;
    const double x = xOf(v);
    return Label{v, x - digits / 2 - sign, x + digits / 2};
  };
  const double minGap = nm.horizontalAdvance(QStringLiteral("0"));
  std::vector<Label> labels;
  auto place = [&](int v, bool forced) {
    if (v < line.first || v > line.last) return;
    for (const Label& l : labels)
      if (l.value == v) return;
    const Label next = labelAt(v);
    if (!forced)
      for (const Label& l : labels)
        if (next.left < l.right + minGap && l.left < next.right + minGap) return;
    labels.push_back(next);
  };
  auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
  if (line.step > 1) {
    place(0, true);
    for (const Dot& d : line.dots)
      if (whole(d.value)) place(int(std::round(d.value)), true);
    for (const Move& m : line.moves) {
      if (whole(m.from)) place(int(std::round(m.from)), true);
      if (whole(m.to)) place(int(std::round(m.to)), true);
    }
  }
  for (int v = line.first; v <= line.last; ++v)
    if (v % line.step == 0) place(v, line.step == 1);
  std::sort(labels.begin(), labels.end(),
            [](const Label& a, const Label& b) { return a.value < b.value; });
  QStringList where;
  double leastGap = line.width;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const Label& l = labels[i];
    p.drawText(QPointF(l.left, y + 7 + nm.ascent()), printedNumber(l.value));
    where << QStringLiteral("%1:%2:%3").arg(l.value).arg(l.left, 0, 'f', 1).arg(l.right, 0, 'f', 1);
    if (i > 0) leastGap = std::min(leastGap, l.left - labels[i - 1].right);
  }
  if (leastGap < minGap) {
    error = QStringLiteral("tick labels touch (%1 pixels apart): give a step or a wider line")
                .arg(leastGap, 0, 'f', 1);
    return {};
  }
  if (!line.leftWord.isEmpty()) {
    p.setFont(words);
    p.drawText(QPointF(left - 10, y - 6 - wm.descent()), QString(QChar(0x2190)) + line.leftWord);
    const QString rightText = line.rightWord + QChar(0x2192);
    p.drawText(QPointF(right + 16 - wm.horizontalAdvance(rightText), y - 6 - wm.descent()),
               rightText);
  }

  // Movements: an arc from the start to the end, landing on the end with an
  // arrow head, its text over the top.
  const QColor moveColour(0, 0, 204);
  for (std::size_t i = 0; i < line.moves.size(); ++i) {
    const Move& m = line.moves[i];
    const double x0 = xOf(m.from), x1 = xOf(m.to), base = y - 3, rise = riseOf(level[i]);
    QPainterPath path;
    path.moveTo(x0, base);
    path.cubicTo(x0, base - rise * 4 / 3, x1, base - rise * 4 / 3, x1, base - 5);
    p.setPen(QPen(moveColour, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    QPainterPath head;
    head.moveTo(x1, base + 1);
    head.lineTo(x1 - 3.5, base - 7);
    head.lineTo(x1 + 3.5, base - 7);
    head.closeSubpath();
    p.fillPath(head, moveColour);
    p.setFont(names);
    QString text = m.text;
    text.replace(u'-', Minus);
    const double w = lm.horizontalAdvance(text);
    p.setPen(moveColour);
    p.drawText(QPointF((x0 + x1) / 2 - w / 2, base - rise - 2 - lm.descent()), text);
  }

  // Hollow points: places marked on the line but not included.
  for (double v : line.open) {
    p.setPen(QPen(QColor(204, 0, 0), 1.4));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(xOf(v), y), 3.4, 3.4);
  }

  // Points: a dot on the line and the point's name just above it.
  for (const Dot& d : line.dots) {
    const double x = xOf(d.value);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(204, 0, 0));
    p.drawEllipse(QPointF(x, y), 3.2, 3.2);
    if (d.name.isEmpty()) continue;
    p.setPen(QColor(204, 0, 0));
    p.setFont(names);
    QString name = d.name;
    name.replace(u'-', Minus);
    const double w = lm.horizontalAdvance(name);
    p.drawText(QPointF(x - w / 2, y - 6 - lm.descent()), name);
  }
  p.end();
  image.setText(QStringLiteral("NumberLine"), settings);
  image.setText(QStringLiteral("TickLabels"), where.join(u';'));
  image.setText(QStringLiteral("LabelGap"), QString::number(minGap, 'f', 1));
  return image;
}

// The ladder textbooks use for a factorisation: each row holds a prime at the
// left and the number it divides, with the bracket that opens to the left under
// and beside the number; the quotient goes on the next row.
QImage ladderPicture(const QString& settings, QString& error) {
  const long long number = settings.section(u' ', 0, 0).toLongLong();
  std::vector<long long> divisors;
  for (const QString& d : items(settings.section(u' ', 1, 1))) divisors.push_back(d.toLongLong());
  if (number < 2 || divisors.empty()) {
    error = QStringLiteral("a ladder needs a number and its divisors");
    return {};
  }
  std::vector<long long> rows{number};
  for (long long d : divisors) {
    if (d < 2 || rows.back() % d != 0) {
      error = QStringLiteral("a divisor that does not divide");
      return {};
    }
    rows.push_back(rows.back() / d);
  }
  const QFont font = pictureFont(FormulaPoints, true);
  const QFontMetricsF fm(font);
  const double row = fm.height() + 4, gap = 6;
  double divisorWidth = 0, numberWidth = 0;
  for (long long d : divisors)
    divisorWidth = std::max(divisorWidth, fm.horizontalAdvance(QString::number(d)));
  for (long long n : rows)
    numberWidth = std::max(numberWidth, fm.horizontalAdvance(QString::number(n)));
  const double bar = 4 + divisorWidth + gap, right = bar + gap + numberWidth + 4;
  QImage image = blankImage(right + 4, rows.size() * row + 6);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.scale(Scale, Scale);
  p.setFont(font);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double top = 3 + i * row, baseline = top + 2 + fm.ascent();
    const QString n = QString::number(rows[i]);
    p.setPen(Qt::black);
    p.drawText(QPointF(right - 4 - fm.horizontalAdvance(n), baseline), n);
    if (i == divisors.size()) break;
    const QString d = QString::number(divisors[i]);
    p.drawText(QPointF(bar - gap - fm.horizontalAdvance(d), baseline), d);
    p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::FlatCap));
    QPainterPath bracket;
    bracket.moveTo(bar, top + 2);
    bracket.quadTo(bar + 3, top + row / 2, bar, top + row);
    bracket.lineTo(right, top + row);
    p.setBrush(Qt::NoBrush);
    p.drawPath(bracket);
  }
  p.end();
  image.setText(QStringLiteral("Ladder"), settings);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_explanation_pictures <list> <folder>\n");
    return 2;
  }
  installFontFallback();
  QFile list(QString::fromLocal8Bit(argv[1]));
  if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const QString folder = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(folder);
  QTextStream in(&list);
  in.setEncoding(QStringConverter::Utf8);
  int written = 0, failed = 0;
  while (!in.atEnd()) {
    const QString entry = in.readLine();
    if (entry.trimmed().isEmpty()) continue;
    const QStringList fields = entry.split(u'\t');
    QString error;
    QImage image;
    if (fields.size() != 3)
      error = QStringLiteral("a line needs three fields");
    else if (fields[1] == u"formula")
      image = formulaPicture(fields[2], Qt::black);
    else if (fields[1] == u"answer")
      image = formulaPicture(fields[2], AnswerRed);
    else if (fields[1] == u"numberline")
      image = numberLinePicture(fields[2], error);
    else if (fields[1] == u"ladder")
      image = ladderPicture(fields[2], error);
    else
      error = QStringLiteral("unknown kind ") + fields[1];
    if (image.isNull()) {
      std::fprintf(stderr, "%s: %s\n", qPrintable(fields.value(0)), qPrintable(error));
      ++failed;
      continue;
    }
    // Formulas are black on white: eight-bit grey keeps them small and exact.
    if (fields[1] == u"formula") {
      const QImage drawn = image;
      image = image.convertToFormat(QImage::Format_Grayscale8);
      for (const QString& key : drawn.textKeys()) image.setText(key, drawn.text(key));
    } else {  // colour
      const QImage drawn = image;
      image = image.convertToFormat(QImage::Format_RGB32);
      for (const QString& key : drawn.textKeys()) image.setText(key, drawn.text(key));
    }
    QImageWriter writer(folder + u'/' + fields[0] + QStringLiteral(".png"), "png");
    if (!writer.write(image)) {
      std::fprintf(stderr, "%s: %s\n", qPrintable(fields[0]), qPrintable(writer.errorString()));
      ++failed;
      continue;
    }
    ++written;
  }
  std::printf("wrote %d pictures\n", written);
  return failed ? 1 : 0;
}
