#include "records/Roster.h"

#include <zlib.h>

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>
#include <optional>

#include "ui/Files.h"

namespace mk {
namespace {

// Columns of a row that are kept: the number and the name are near the left
// in any class list, and a row of millions of separators must not become
// millions of cells.
constexpr int MaxColumns = 256;
// Distinct strings of a workbook kept; a class list has a few hundred.
constexpr qsizetype MaxSharedStrings = 1000000;

// One row of the table with something in it, with the line (text) or row
// (workbook) the teacher sees it on.
struct Row {
  qint64 line = 0;
  QStringList cells;
};

struct Table {
  std::vector<Row> rows;
  QStringList notes;
};

bool isBlank(const QString& cell) { return cell.trimmed().isEmpty(); }

bool isBlankRow(const QStringList& cells) {
  for (const QString& cell : cells)
    if (!isBlank(cell)) return false;
  return true;
}

QString rowLimitNote(qint64 line) {
  return QStringLiteral("%1行目から後は読みません (名簿は %2 行までです)")
      .arg(line)
      .arg(MaxRosterRows);
}

// Adds a row unless it is empty; false when the table is full and the row
// was left out (noted).
bool addRow(Table& table, qint64 line, QStringList cells) {
  if (isBlankRow(cells)) return true;
  if (table.rows.size() >= static_cast<size_t>(MaxRosterRows)) {
    table.notes << rowLimitNote(line);
    return false;
  }
  table.rows.push_back({line, std::move(cells)});
  return true;
}

// --- The table into a roster ------------------------------------------------

// A header cell as compared: width, blanks and case do not matter, so
// "Ｎｏ．", " 番 号 " and "NAME" are all read.
QString headerKey(const QString& cell) {
  QString key = cell.normalized(QString::NormalizationForm_KC).toCaseFolded();
  key.removeIf([](QChar c) { return c.isSpace(); });
  return key;
}

bool isNumberHeader(const QString& cell) {
  static const QStringList words = {QStringLiteral("番号"),     QStringLiteral("出席番号"),
                                    QStringLiteral("生徒番号"), QStringLiteral("児童番号"),
                                    QStringLiteral("no"),       QStringLiteral("no."),
                                    QStringLiteral("番")};
  return words.contains(headerKey(cell));
}

bool isNameHeader(const QString& cell) {
  static const QStringList words = {QStringLiteral("氏名"), QStringLiteral("名前"),
                                    QStringLiteral("生徒名"), QStringLiteral("児童名"),
                                    QStringLiteral("name")};
  return words.contains(headerKey(cell));
}

// The number as the roster writes it: blanks around it dropped, and the
// apostrophe a spreadsheet puts before a number it is told to keep as text.
QString numberCell(const QString& cell) {
  QString number = cell.trimmed();
  if (number.startsWith(u'\'') || number.startsWith(u'\uFF07')) number = number.mid(1).trimmed();
  return number;
}

// A name is shown in one line of a table: a line break or tab inside a
// quoted field becomes a blank.
QString nameCell(const QString& cell) {
  QString name = cell;
  for (QChar& c : name)
    if (c.category() == QChar::Other_Control) c = u' ';
  return name.trimmed();
}

QString cellAt(const QStringList& cells, qsizetype column) {
  return column >= 0 && column < cells.size() ? cells[column] : QString();
}

Roster rosterFromTable(Table table) {
  Roster roster;
  roster.readable = true;
  roster.notes = std::move(table.notes);
  const std::vector<Row>& rows = table.rows;
  if (rows.empty()) {
    roster.notes.prepend(QStringLiteral("名簿に番号と氏名の行がありません"));
    return roster;
  }

  // Without a header the first column is the number and the second the name.
  qsizetype numberColumn = 0;
  qsizetype nameColumn = 1;
  size_t first = 0;
  qsizetype foundNumber = -1;
  qsizetype foundName = -1;
  const QStringList& top = rows.front().cells;
  for (qsizetype i = 0; i < top.size(); ++i) {
    if (foundNumber < 0 && isNumberHeader(top[i]))
      foundNumber = i;
    else if (foundName < 0 && isNameHeader(top[i]))
      foundName = i;
  }
  if (foundNumber >= 0 || foundName >= 0) {
    // A row naming either column is a header, never a student.
    first = 1;
    const qint64 line = rows.front().line;
    if (foundNumber >= 0 && foundName >= 0) {
      numberColumn = foundNumber;
      nameColumn = foundName;
    } else if (foundNumber >= 0) {
      numberColumn = foundNumber;
      nameColumn = foundNumber + 1;
      roster.notes << QStringLiteral(
                          "%1行目: 見出しに氏名の列がないので、番号の次の列を氏名とします")
                          .arg(line);
    } else if (foundName > 0) {
      nameColumn = foundName;
      numberColumn = foundName - 1;
      roster.notes << QStringLiteral(
                          "%1行目: 見出しに番号の列がないので、氏名の前の列を番号とします")
                          .arg(line);
    } else {
      roster.notes << QStringLiteral("%1行目: 見出しに番号の列がありません").arg(line);
      return roster;
    }
  }

  std::vector<qint64> lineOf;  // the line of each entry, to name it beside a duplicate
  for (size_t r = first; r < rows.size(); ++r) {
    const Row& row = rows[r];
    const QString number = numberCell(cellAt(row.cells, numberColumn));
    const QString key = normalizedStudentNumber(number);
    if (key.isEmpty()) {
      roster.notes << QStringLiteral("%1行目: 番号がありません").arg(row.line);
      continue;
    }
    const auto seen = roster.byNumber.constFind(key);
    if (seen != roster.byNumber.cend()) {
      roster.notes << QStringLiteral("%1行目: 番号 %2 は %3行目にもあるので、この行は使いません")
                          .arg(row.line)
                          .arg(number)
                          .arg(lineOf[*seen]);
      continue;
    }
    roster.byNumber.insert(key, static_cast<qsizetype>(roster.entries.size()));
    roster.entries.push_back({number, nameCell(cellAt(row.cells, nameColumn))});
    lineOf.push_back(row.line);
  }
  if (roster.entries.empty()) roster.notes << QStringLiteral("名簿に使える行がありません");
  return roster;
}

Roster unreadable(const QString& cause) {
  Roster roster;
  roster.notes << QStringLiteral("名簿ファイルを読めません: ") + cause;
  return roster;
}

// --- Text ----------------------------------------------------------------

QString decodeUtf16(const QByteArray& bytes, bool littleEndian) {
  QStringDecoder decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
  return decoder.decode(bytes);
}

// The text of a roster saved by a spreadsheet or an editor: a byte-order
// mark says what it is; without one, text that is valid UTF-8 is UTF-8, and
// anything else is what such programs save on a Japanese system, code page 932.
QString decodeRosterText(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE")) return decodeUtf16(bytes.mid(2), true);
  if (bytes.startsWith("\xFE\xFF")) return decodeUtf16(bytes.mid(2), false);
  // Text has no zero bytes unless it is UTF-16 that lost its mark: the half
  // with more of them is the high byte of the Latin letters and digits.
  qsizetype zerosEven = 0;
  qsizetype zerosOdd = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\0') ++(i % 2 ? zerosOdd : zerosEven);
  if (zerosEven + zerosOdd > 0 && bytes.size() % 2 == 0)
    return decodeUtf16(bytes, zerosOdd >= zerosEven);
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return fromCp932(bytes);
}

// The separator: a tab when the first line with anything in it has more tabs
// than commas outside quotes (the "Unicode text" of spreadsheets), else a comma.
QChar separatorOf(const QString& text) {
  int tabs = 0;
  int commas = 0;
  bool quoted = false;
  bool seen = false;  // anything but blanks on this line
  for (const QChar c : text) {
    if (c == u'"') quoted = !quoted;
    if (!quoted && (c == u'\n' || c == u'\r')) {
      if (seen) break;
      tabs = commas = 0;
      continue;
    }
    if (!quoted && c == u'\t') ++tabs;
    if (!quoted && c == u',') ++commas;
    if (!c.isSpace() && c != u',') seen = true;
  }
  return tabs > commas ? QChar(u'\t') : QChar(u',');
}

// Fields as RFC 4180 writes them: a field in double quotes may hold the
// separator and line breaks, "" in it is one quote. Lenient where a
// spreadsheet or an editor is not: a quote inside an unquoted field is kept
// as it is, text after a closing quote is added to the field.
Table parseDelimited(const QString& text, QChar separator) {
  Table table;
  const qsizetype n = text.size();
  qsizetype i = 0;
  qint64 line = 1;
  // A line break at i ("\r\n", "\r" or "\n"): its length, 0 when there is none.
  auto lineBreak = [&](qsizetype at) -> qsizetype {
    if (at >= n) return 0;
    if (text[at] == u'\r') return at + 1 < n && text[at + 1] == u'\n' ? 2 : 1;
    return text[at] == u'\n' ? 1 : 0;
  };
  while (i < n) {
    const qint64 recordLine = line;
    QStringList cells;
    bool recordDone = false;
    while (!recordDone) {
      QString field;
      if (i < n && text[i] == u'"') {
        ++i;
        bool closed = false;
        while (i < n) {
          if (text[i] == u'"') {
            if (i + 1 < n && text[i + 1] == u'"') {
              field += u'"';
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          if (const qsizetype br = lineBreak(i)) {
            field += u'\n';
            i += br;
            ++line;
            continue;
          }
          field += text[i++];
        }
        if (!closed)
          table.notes << QStringLiteral("%1行目: 引用符 \" が閉じていません").arg(recordLine);
      }
      const qsizetype start = i;
      while (i < n && text[i] != separator && !lineBreak(i)) ++i;
      field += QStringView(text).mid(start, i - start);
      if (cells.size() < MaxColumns) cells << field;
      if (i < n && text[i] == separator) {
        ++i;
      } else {
        if (const qsizetype br = lineBreak(i)) {
          i += br;
          ++line;
        }
        recordDone = true;
      }
    }
    if (!addRow(table, recordLine, std::move(cells))) break;
  }
  return table;
}

// --- The workbook: a zip of XML parts ---------------------------------------

quint16 u16(const QByteArray& b, qint64 at) {
  return quint16(quint8(b[at])) | quint16(quint8(b[at + 1])) << 8;
}
quint32 u32(const QByteArray& b, qint64 at) {
  return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

struct ZipMember {
  quint16 flags = 0;
  quint16 method = 0;
  quint32 crc = 0;
  quint32 compressedSize = 0;
  quint32 size = 0;
  quint32 localOffset = 0;
};

// The members of a zip as its central directory lists them. Every offset
// and size is checked against the bytes before it is used, and what a
// member unpacks to is bounded, so no archive can read outside the file or
// grow without end.
class Zip {
 public:
  // "" when the directory was read, else what is wrong.
  QString open(const QByteArray& bytes) {
    m_bytes = bytes;
    const qint64 size = bytes.size();
    if (size < 22) return QStringLiteral("ブック (zip) として読めません");
    // The end record is the last thing in the file, after a comment of at
    // most 65535 bytes.
    qint64 end = -1;
    for (qint64 at = size - 22; at >= 0 && at >= size - 22 - 65535; --at) {
      if (u32(bytes, at) == 0x06054b50) {
        end = at;
        break;
      }
    }
    if (end < 0) return QStringLiteral("ブック (zip) として読めません");
    const quint16 disk = u16(bytes, end + 4);
    const quint16 count = u16(bytes, end + 10);
    const quint32 directorySize = u32(bytes, end + 12);
    const quint32 directoryOffset = u32(bytes, end + 16);
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
      return QStringLiteral("大きな zip (ZIP64) のブックには対応していません");
    if (disk != 0) return QStringLiteral("いくつかに分けられた zip は読めません");
    if (qint64(directoryOffset) + directorySize > end)
      return QStringLiteral("ブックの目次が壊れています");
    qint64 at = directoryOffset;
    const qint64 stop = qint64(directoryOffset) + directorySize;
    for (int i = 0; i < count; ++i) {
      if (at + 46 > stop || u32(bytes, at) != 0x02014b50)
        return QStringLiteral("ブックの目次が壊れています");
      ZipMember member;
      member.flags = u16(bytes, at + 8);
      member.method = u16(bytes, at + 10);
      member.crc = u32(bytes, at + 16);
      member.compressedSize = u32(bytes, at + 20);
      member.size = u32(bytes, at + 24);
      const quint16 nameLength = u16(bytes, at + 28);
      const qint64 next = at + 46 + nameLength + u16(bytes, at + 30) + u16(bytes, at + 32);
      member.localOffset = u32(bytes, at + 42);
      if (next > stop) return QStringLiteral("ブックの目次が壊れています");
      // Part names are matched without regard to case, as the format says.
      const QString name = QString::fromUtf8(bytes.mid(at + 46, nameLength)).toLower();
      if (!m_members.contains(name)) m_members.insert(name, member);
      at = next;
    }
    return QString();
  }

  bool contains(const QString& name) const { return m_members.contains(name.toLower()); }

  // The unpacked bytes of a member; nullopt with `error` set when it is
  // missing, damaged or too large.
  std::optional<QByteArray> read(const QString& name, QString& error) const {
    const auto it = m_members.constFind(name.toLower());
    if (it == m_members.cend()) {
      error = QStringLiteral("ブックに %1 がありません").arg(name);
      return std::nullopt;
    }
    const ZipMember& m = *it;
    const QString damaged = QStringLiteral("ブックの %1 が壊れています").arg(name);
    if (m.flags & 1) {
      error = QStringLiteral("パスワードのかかったブックは読めません");
      return std::nullopt;
    }
    if (m.size > MaxWorkbookPartSize) {
      error = QStringLiteral("ブックの %1 が大きすぎます").arg(name);
      return std::nullopt;
    }
    const qint64 local = m.localOffset;
    if (local + 30 > m_bytes.size() || u32(m_bytes, local) != 0x04034b50) {
      error = damaged;
      return std::nullopt;
    }
    const qint64 data = local + 30 + u16(m_bytes, local + 26) + u16(m_bytes, local + 28);
    if (data + m.compressedSize > m_bytes.size()) {
      error = damaged;
      return std::nullopt;
    }
    QByteArray out;
    if (m.method == 0) {
      if (m.compressedSize != m.size) {
        error = damaged;
        return std::nullopt;
      }
      out = m_bytes.mid(data, m.size);
    } else if (m.method == 8) {
      std::optional<QByteArray> inflated = inflateRaw(data, m.compressedSize, m.size);
      if (!inflated) {
        error = damaged;
        return std::nullopt;
      }
      out = std::move(*inflated);
    } else {
      error = QStringLiteral("ブックの %1 の圧縮方式 (%2) には対応していません")
                  .arg(name)
                  .arg(m.method);
      return std::nullopt;
    }
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.constData()),
                            static_cast<uInt>(out.size()));
    if (crc != m.crc) {
      error = damaged;
      return std::nullopt;
    }
    return out;
  }

 private:
  // Deflate without a zlib header, as zip stores it, to exactly `size`
  // bytes: a stream that would give more (a "zip bomb" lying about its
  // size) is stopped there.
  std::optional<QByteArray> inflateRaw(qint64 at, quint32 compressedSize, quint32 size) const {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
    QByteArray out(static_cast<qsizetype>(size) + 1, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_bytes.constData() + at));
    stream.avail_in = compressedSize;
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = size + 1;  // one byte more tells a stream longer than it says
    int result = Z_OK;
    while (result == Z_OK) result = inflate(&stream, Z_NO_FLUSH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != size) return std::nullopt;
    out.truncate(static_cast<qsizetype>(size));
    return out;
  }

  QByteArray m_bytes;
  QHash<QString, ZipMember> m_members;
};

// A reader that refuses a document type declaration: no part of a workbook
// has one, and entities declared there could make a small part large. The
// error ends the reading like any other damage.
void checkToken(QXmlStreamReader& xml) {
  if (xml.tokenType() == QXmlStreamReader::DTD) xml.raiseError(QStringLiteral("DTD"));
}

// Text of a string item (<si>, <is>): the text of its <t> elements, plain or
// in rich text runs (<r><t>), without the reading written above Japanese
// text (<rPh>), which is not part of the value.
QString richText(QXmlStreamReader& xml) {
  QString text;
  int depth = 1;
  while (depth > 0 && !xml.atEnd()) {
    xml.readNext();
    checkToken(xml);
    if (xml.isStartElement()) {
      if (xml.name() == u"rPh") {
        xml.skipCurrentElement();
      } else if (xml.name() == u"t") {
        text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
      } else {
        ++depth;
      }
    } else if (xml.isEndElement()) {
      --depth;
    }
  }
  return text;
}

// Excel writes a character XML cannot hold as "_xHHHH_".
QString unescapeExcel(const QString& text) {
  if (!text.contains(QStringLiteral("_x"))) return text;
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
      bool ok = false;
      const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
      if (ok) {
        out += QChar(code);
        i += 6;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

struct Relationship {
  QString type;
  QString target;
};

// The target of a relationship as a part name: relative to the folder of
// the part that names it, or from the root when it begins with "/".
QString resolvePart(const QString& source, const QString& target) {
  QStringList parts;
  if (!target.startsWith(u'/')) {
    parts = source.split(u'/');
    parts.removeLast();
  }
  for (const QString& part : target.split(u'/')) {
    if (part.isEmpty() || part == u".") continue;
    if (part == u"..") {
      if (!parts.isEmpty()) parts.removeLast();
      continue;
    }
    parts << part;
  }
  return parts.join(u'/');
}

QString relationshipsOf(const QString& part) {
  const qsizetype slash = part.lastIndexOf(u'/');
  return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
         QStringLiteral(".rels");
}

std::optional<QHash<QString, Relationship>> readRelationships(const QByteArray& bytes,
                                                              const QString& source) {
  QHash<QString, Relationship> out;
  QXmlStreamReader xml(bytes);
  while (!xml.atEnd()) {
    xml.readNext();
    checkToken(xml);
    if (!xml.isStartElement() || xml.name() != u"Relationship") continue;
    const QXmlStreamAttributes a = xml.attributes();
    if (a.value(QLatin1String("TargetMode")) == u"External") continue;
    out.insert(a.value(QLatin1String("Id")).toString(),
               {a.value(QLatin1String("Type")).toString(),
                resolvePart(source, a.value(QLatin1String("Target")).toString())});
  }
  if (xml.hasError()) return std::nullopt;
  return out;
}

// The relationship id of the workbook's first sheet, "" when it lists none.
std::optional<QString> firstSheetId(const QByteArray& bytes) {
  QXmlStreamReader xml(bytes);
  while (!xml.atEnd()) {
    xml.readNext();
    checkToken(xml);
    if (!xml.isStartElement() || xml.name() != u"sheet") continue;
    // r:id, in the relationships namespace of either edition of the format.
    for (const QXmlStreamAttribute& a : xml.attributes())
      if (a.name() == u"id" && a.namespaceUri().endsWith(u"relationships"))
        return a.value().toString();
    return QString();
  }
  if (xml.hasError()) return std::nullopt;
  return QString();
}

std::optional<QStringList> readSharedStrings(const QByteArray& bytes, QStringList& notes) {
  QStringList strings;
  QXmlStreamReader xml(bytes);
  while (!xml.atEnd()) {
    xml.readNext();
    checkToken(xml);
    if (!xml.isStartElement() || xml.name() != u"si") continue;
    if (strings.size() >= MaxSharedStrings) {
      notes << QStringLiteral("ブックの文字列が多すぎるので、%1 個目から後は読みません")
                   .arg(MaxSharedStrings + 1);
      return strings;
    }
    strings << unescapeExcel(richText(xml));
  }
  if (xml.hasError()) return std::nullopt;
  return strings;
}

// A number cell as a teacher typed it: a whole number without ".0".
QString numberText(const QString& value) {
  bool ok = false;
  const double number = value.toDouble(&ok);
  if (!ok || !std::isfinite(number)) return value;
  if (number == std::floor(number) && std::fabs(number) < 1e15)
    return QString::number(static_cast<qint64>(number));
  return QString::number(number, 'g', 15);
}

// The column of a cell reference ("A1" → 0, "AA12" → 26); -1 when it has none.
int columnOf(QStringView reference) {
  int column = 0;
  qsizetype letters = 0;
  for (const QChar c : reference) {
    const char16_t u = c.toUpper().unicode();
    if (u < u'A' || u > u'Z') break;
    if (++letters > 3) return -1;  // no sheet has more columns than "XFD"
    column = column * 26 + (u - u'A' + 1);
  }
  return letters ? column - 1 : -1;
}

std::optional<Table> readSheet(const QByteArray& bytes, const QStringList& strings) {
  Table table;
  QXmlStreamReader xml(bytes);
  qint64 rowNumber = 0;
  QStringList cells;
  bool inRow = false;
  int nextColumn = 0;
  bool missingString = false;
  while (!xml.atEnd()) {
    xml.readNext();
    checkToken(xml);
    if (xml.isStartElement() && xml.name() == u"row") {
      bool ok = false;
      const qint64 r = xml.attributes().value(QLatin1String("r")).toLongLong(&ok);
      rowNumber = ok && r > 0 ? r : rowNumber + 1;
      cells.clear();
      inRow = true;
      nextColumn = 0;
    } else if (xml.isEndElement() && xml.name() == u"row") {
      inRow = false;
      if (!addRow(table, rowNumber, std::move(cells))) return table;
      cells = QStringList();
    } else if (inRow && xml.isStartElement() && xml.name() == u"c") {
      const QXmlStreamAttributes a = xml.attributes();
      const int referenced = columnOf(a.value(QLatin1String("r")));
      const int column = referenced >= 0 ? referenced : nextColumn;
      nextColumn = column + 1;
      const QString type = a.value(QLatin1String("t")).toString();
      QString value;
      QString inline_;
      int depth = 1;
      while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        checkToken(xml);
        if (xml.isStartElement()) {
          if (xml.name() == u"v") {
            value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
          } else if (xml.name() == u"is") {
            inline_ = unescapeExcel(richText(xml));
          } else {
            xml.skipCurrentElement();  // the formula (<f>) and anything unknown
          }
        } else if (xml.isEndElement()) {
          --depth;
        }
      }
      QString text;
      if (type == u"s") {
        bool ok = false;
        const qsizetype index = value.trimmed().toLongLong(&ok);
        if (ok && index >= 0 && index < strings.size())
          text = strings[index];
        else
          missingString = true;
      } else if (type == u"inlineStr") {
        text = inline_;
      } else if (type == u"b") {
        text = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
      } else if (type == u"str" || type == u"e" || type == u"d") {
        text = unescapeExcel(value);
      } else {
        text = numberText(value.trimmed());
      }
      if (column < MaxColumns) {
        while (cells.size() <= column) cells << QString();
        cells[column] = text;
      }
    }
  }
  if (xml.hasError()) return std::nullopt;
  if (missingString) table.notes << QStringLiteral("ブックの文字列のいくつかが見つかりません");
  return table;
}

Roster readWorkbook(const QByteArray& bytes) {
  Zip zip;
  if (const QString error = zip.open(bytes); !error.isEmpty()) return unreadable(error);
  QString error;
  auto damaged = [](const QString& part) {
    return unreadable(QStringLiteral("ブックの %1 が壊れています").arg(part));
  };
  // The workbook is where the package's relationships say; the usual place otherwise.
  QString workbook = QStringLiteral("xl/workbook.xml");
  const QString packageRels = QStringLiteral("_rels/.rels");
  if (zip.contains(packageRels)) {
    const auto bytes = zip.read(packageRels, error);
    if (!bytes) return unreadable(error);
    const auto rels = readRelationships(*bytes, QString());
    if (!rels) return damaged(packageRels);
    for (const Relationship& r : *rels)
      if (r.type.endsWith(u"/officeDocument")) workbook = r.target;
  }
  const auto book = zip.read(workbook, error);
  if (!book) return unreadable(error);
  const std::optional<QString> sheetId = firstSheetId(*book);
  if (!sheetId) return damaged(workbook);
  if (sheetId->isEmpty()) return unreadable(QStringLiteral("ブックにシートがありません"));
  const QString bookRelsPart = relationshipsOf(workbook);
  const auto bookRelsBytes = zip.read(bookRelsPart, error);
  if (!bookRelsBytes) return unreadable(error);
  const auto links = readRelationships(*bookRelsBytes, workbook);
  if (!links) return damaged(bookRelsPart);
  const auto sheet = links->constFind(*sheetId);
  if (sheet == links->cend())
    return unreadable(QStringLiteral("ブックの最初のシートが見つかりません"));
  if (!sheet->type.endsWith(u"/worksheet"))
    return unreadable(QStringLiteral("ブックの最初のシートが表ではありません"));

  QStringList notes;
  QStringList strings;
  for (const Relationship& r : *links) {
    if (!r.type.endsWith(u"/sharedStrings")) continue;
    const auto shared = zip.read(r.target, error);
    if (!shared) return unreadable(error);
    auto read = readSharedStrings(*shared, notes);
    if (!read) return damaged(r.target);
    strings = std::move(*read);
    break;
  }
  const auto sheetBytes = zip.read(sheet->target, error);
  if (!sheetBytes) return unreadable(error);
  std::optional<Table> table = readSheet(*sheetBytes, strings);
  if (!table) return damaged(sheet->target);
  table->notes = notes + table->notes;
  return rosterFromTable(std::move(*table));
}

}  // namespace

QString Roster::nameOf(const QString& number) const {
  const QString key = normalizedStudentNumber(number);
  if (key.isEmpty()) return QString();
  if (!byNumber.isEmpty()) {
    const qsizetype at = byNumber.value(key, -1);
    return at >= 0 && at < static_cast<qsizetype>(entries.size()) ? entries[at].name : QString();
  }
  for (const RosterEntry& entry : entries)
    if (normalizedStudentNumber(entry.number) == key) return entry.name;
  return QString();
}

QString normalizedStudentNumber(const QString& number) {
  const QString text = number.normalized(QString::NormalizationForm_KC).trimmed().toCaseFolded();
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    if (text[i] < u'0' || text[i] > u'9') {
      out += text[i++];
      continue;
    }
    // A run of digits by its value: its leading zeros dropped, one "0" kept.
    qsizetype start = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
    while (start + 1 < i && text[start] == u'0') ++start;
    out += QStringView(text).mid(start, i - start);
  }
  return out;
}

Roster rosterFromCsvBytes(const QByteArray& bytes) {
  const QString text = decodeRosterText(bytes);
  return rosterFromTable(parseDelimited(text, separatorOf(text)));
}

Roster rosterFromXlsxBytes(const QByteArray& bytes) { return readWorkbook(bytes); }

Roster readRoster(const QString& path, bool followLinks) {
  const BytesRead read = readFileBytes(path, ReadLimits{MaxRosterFileSize, followLinks});
  if (!read.bytes) return unreadable(troubleText(read.trouble));
  const QByteArray& bytes = *read.bytes;
  // An old binary workbook and a workbook with a password are both compound
  // documents: neither can be read, but the teacher can save it anew.
  if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
    return unreadable(
        QStringLiteral("古い形式 (.xls) のブックか、パスワードのかかったブックです。"
                       ".xlsx か CSV で保存し直してください"));
  const bool workbook = bytes.startsWith("PK\x03\x04") ||
                        QFileInfo(path).suffix().compare(u"xlsx", Qt::CaseInsensitive) == 0;
  return workbook ? rosterFromXlsxBytes(bytes) : rosterFromCsvBytes(bytes);
}

QString nameFromRosterBeside(const QString& studentFolder, const QString& number) {
  if (studentFolder.isEmpty() || number.isEmpty()) return QString();
  const QString parent = QFileInfo(QDir::cleanPath(studentFolder)).absolutePath();
  const QStringList present = QDir(parent).entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& wanted : RosterFileNames)
    for (const QString& name : present)
      if (name.compare(wanted, Qt::CaseInsensitive) == 0)
        // Students can write where their folders are: a roster there is
        // read only as a file of its own, never through a link out.
        if (const QString found =
                readRoster(parent + QLatin1Char('/') + name, false).nameOf(number);
            !found.isEmpty())
          return found;
  return QString();
}

}  // namespace mk
