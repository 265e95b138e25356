#include "ui/Files.h"

#include <iconv.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

namespace mk {

namespace {

// A path holding NUL can never name a file: the operating system would cut it
// short. Such a path (and an empty base) marks a location that must not be used.
bool isUnusable(const QString& path) { return path.isEmpty() || path.contains(QChar(0)); }

// The entry of `folder` named `name`: the exact name when it exists, otherwise
// the first name equal without regard to case; "" when there is none.
QString matchEntry(const QString& folder, const QString& name) {
  QDir dir(folder);
  if (!dir.exists()) return QString();
  if (QFileInfo::exists(dir.filePath(name))) return name;
  const QStringList entries = dir.entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& entry : entries)
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
  return QString();
}

QStringList components(const QString& relative) {
  QStringList result;
  for (const QString& part : QString(relative)
                                 .replace(QLatin1Char('\\'), QLatin1Char('/'))
                                 .split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (part == QLatin1String(".") || part == QLatin1String("..")) continue;
    result << part;
  }
  return result;
}

QString joined(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Converts with iconv; a sequence that cannot be converted becomes "?" and the
// conversion goes on after it (one byte on input for decoding, one UTF-8
// character for encoding).
QByteArray convert(const char* to, const char* from, const QByteArray& input) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return QByteArray();
  QByteArray output;
  QByteArray buffer(4096, Qt::Uninitialized);
  char* in = const_cast<char*>(input.constData());
  size_t inLeft = static_cast<size_t>(input.size());
  while (inLeft > 0) {
    char* out = buffer.data();
    size_t outLeft = static_cast<size_t>(buffer.size());
    const size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
    output.append(buffer.constData(), buffer.size() - static_cast<qsizetype>(outLeft));
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    output.append('?');
    size_t skip = 1;
    if (qstrcmp(from, "UTF-8") == 0)  // skip the continuation bytes of one character
      while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) ++skip;
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* out = buffer.data();
  size_t outLeft = static_cast<size_t>(buffer.size());
  iconv(cd, nullptr, nullptr, &out, &outLeft);
  output.append(buffer.constData(), buffer.size() - static_cast<qsizetype>(outLeft));
  iconv_close(cd);
  return output;
}

}  // namespace

QString resolvePath(const QString& base, const QString& relative) {
  if (isUnusable(base) || relative.contains(QChar(0))) return QString();
  QString path = base;
  bool lookingUp = true;  // below a missing component nothing more can match
  for (const QString& part : components(relative)) {
    QString name = part;
    if (lookingUp) {
      const QString found = matchEntry(path, part);
      if (found.isEmpty())
        lookingUp = false;
      else
        name = found;
    }
    path = joined(path, name);
  }
  return path;
}

QString findExisting(const QString& path) {
  if (isUnusable(path)) return QString();
  const bool absolute = path.startsWith(QLatin1Char('/'));
  QString found = absolute ? QStringLiteral("/") : QStringLiteral(".");
  for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    const QString entry = (part == QLatin1String(".") || part == QLatin1String(".."))
                              ? part
                              : matchEntry(found, part);
    if (entry.isEmpty()) return QString();
    found = joined(found, entry);
  }
  if (!absolute) found = found.mid(2).isEmpty() ? QStringLiteral(".") : found.mid(2);
  return QFileInfo::exists(found) ? found : QString();
}

QByteArray toCp932(const QString& text) { return convert("CP932", "UTF-8", text.toUtf8()); }

QString fromCp932(const QByteArray& bytes) {
  return QString::fromUtf8(convert("UTF-8", "CP932", bytes));
}

std::optional<QStringList> readTextLines(const QString& path) {
  if (isUnusable(path)) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  QStringList lines;
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) end = bytes.size();
    qsizetype stop = end;
    if (stop > start && bytes.at(stop - 1) == '\r') --stop;
    lines << fromCp932(bytes.mid(start, stop - start));
    start = end + 1;
  }
  return lines;
}

bool writeTextLines(const QString& path, const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += toCp932(line) + "\r\n";
  return writeFileAtomic(path, bytes);
}

bool writeFileAtomic(const QString& path, const QByteArray& bytes) {
  if (isUnusable(path)) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    file.commit();
    return false;
  }
  return file.commit();
}

namespace {

// One line's fields: a field in double quotes runs to the closing quote (commas
// inside it belong to the text); text after the closing quote up to the next
// comma is dropped. Unquoted fields lose their surrounding blanks.
void splitLine(const QString& line, QStringList& fields) {
  qsizetype pos = 0;
  const qsizetype size = line.size();
  while (true) {
    while (pos < size && (line[pos] == u' ' || line[pos] == u'\t')) ++pos;
    QString field;
    qsizetype comma;
    if (pos < size && line[pos] == u'"') {
      const qsizetype close = line.indexOf(u'"', pos + 1);
      field = line.mid(pos + 1, close < 0 ? -1 : close - pos - 1);
      comma = close < 0 ? -1 : line.indexOf(u',', close + 1);
    } else {
      comma = line.indexOf(u',', pos);
      field = line.mid(pos, comma < 0 ? -1 : comma - pos).trimmed();
    }
    fields << field;
    if (comma < 0) return;
    pos = comma + 1;
  }
}

}  // namespace

QStringList splitFields(const QStringList& lines) {
  QStringList fields;
  for (const QString& line : lines) {
    if (line.trimmed().isEmpty()) continue;  // a blank line holds no field
    splitLine(line, fields);
  }
  return fields;
}

}  // namespace mk
