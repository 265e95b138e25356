/*
 * Converts page data records to and from the file's eight-value comma lines, and reads or writes
 * whole files of them. readPageDataFile feeds each line to parsePageDataLine and stops at the
 * first bad line or at the line limit, marking the read abandoned but keeping the records before
 * it. writePageDataFile formats boxes 0..lastBox with pageDataLine and hands the lines to
 * writeTextLines.
 */
#include "records/PageDataFile.h"

#include <QRegularExpression>
#include <QStringList>
#include <limits>

#include "ui/Files.h"

namespace mk {

namespace {

QString integerField(std::int16_t v) {
  // A value that is not negative gets a leading blank where a minus sign would stand, and every
  // value gets a trailing blank: 5 becomes " 5 " and -5 becomes "-5 ".
  return (v < 0 ? QString::number(v) : QLatin1Char(' ') + QString::number(v)) + QLatin1Char(' ');
}

QString booleanField(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

QString trimBlanks(const QString& value) {
  int begin = 0, end = static_cast<int>(value.size());
  auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (begin < end && blank(value[begin])) ++begin;
  while (end > begin && blank(value[end - 1])) --end;
  return value.mid(begin, end - begin);
}

std::optional<std::int16_t> integerValue(const QString& text) {
  // Only a plain whole number; anything else is a bad number in the file.
  static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,6}$"));
  // The pattern allows only an optional sign and one to six digits, so toInt cannot overflow.
  // "1.0", "" and "0x1" are rejected.
  if (!whole.match(text).hasMatch()) return std::nullopt;
  const int v = text.toInt();
  // Matching values outside -32768..32767, such as 40000, are rejected as well.
  if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<std::int16_t>(v);
}

}  // namespace

QString pageDataLine(const PageDataRecord& r) {
  const QString comma = QStringLiteral(",");
  return r.Tag + comma + integerField(r.Extra1) + comma + integerField(r.Extra2) + comma +
         integerField(r.Extra3) + comma + integerField(r.AlternativeCount) + comma +
         booleanField(r.Correct) + comma + booleanField(r.Answered) + comma +
         booleanField(r.ExtraFlag);
}

std::optional<PageDataRecord> parsePageDataLine(const QString& line) {
  const QStringList values = line.split(QLatin1Char(','));
  // Because a Tag holding a comma would split into more values, such a line is rejected.
  if (values.size() != 8) return std::nullopt;
  PageDataRecord r;
  r.Tag = trimBlanks(values[0]);
  std::optional<std::int16_t> ints[4];
  for (int i = 0; i < 4; ++i) {
    ints[i] = integerValue(trimBlanks(values[1 + i]));
    if (!ints[i]) return std::nullopt;
  }
  r.Extra1 = *ints[0];
  r.Extra2 = *ints[1];
  r.Extra3 = *ints[2];
  r.AlternativeCount = *ints[3];
  // Only an exact "True" after trimming counts as true; "true" and any other text read as false.
  r.Correct = trimBlanks(values[5]) == QLatin1String("True");
  r.Answered = trimBlanks(values[6]) == QLatin1String("True");
  r.ExtraFlag = trimBlanks(values[7]) == QLatin1String("True");
  return r;
}

PageDataRead readPageDataFile(const QString& path) {
  PageDataRead out;
  const TextRead read = readText(path);
  out.trouble = read.trouble;
  const std::optional<QStringList>& lines = read.lines;
  if (!lines) return out;
  out.readable = true;
  QStringList content = *lines;
  while (!content.isEmpty() && content.last().isEmpty()) content.removeLast();
  for (const QString& line : content) {
    // A line beyond PageDataLines abandons the read, and the records before it are kept.
    if (static_cast<int>(out.records.size()) >= PageDataLines) {
      out.abandoned = true;
      break;
    }
    const std::optional<PageDataRecord> r = parsePageDataLine(line);
    if (!r) {
      out.abandoned = true;
      break;
    }
    out.records.push_back(*r);
  }
  return out;
}

bool writePageDataFile(const QString& path, const std::array<PageDataRecord, BoxCount>& data,
                       int lastBox) {
  QStringList lines;
  // The loop stops at BoxCount even when lastBox is larger, so data is never indexed past its end.
  // A negative lastBox writes no lines.
  for (int k = 0; k <= lastBox && k < BoxCount; ++k) lines.append(pageDataLine(data[k]));
  return writeTextLines(path, lines);
}

}  // namespace mk
