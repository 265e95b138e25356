#include "report/XlsxExport.h"

#include <xlsxwriter.h>
#include <zlib.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <limits>
#include <vector>

#include "report/AnswerText.h"
#include "report/ClassStats.h"
#include "report/ClassTable.h"
#include "ui/Files.h"

namespace mk::report {

namespace {

// The longest text a cell of a spreadsheet holds.
constexpr int MaxCellText = 32767;
// Column widths in characters of the sheet's default font.
constexpr double MinColumnWidth = 6;
constexpr double MaxColumnWidth = 60;
constexpr double TimeColumnWidth = 17;  // "2026-12-14 09:05" and a margin

const char* const TimeFormat = "yyyy-mm-dd hh:mm";

// The workbook keeps "_x" + four hex digits + "_" in a text for the character
// of that code (it stores control characters so), and the spreadsheet reads
// it back as that character: a folder or roster name holding "_x0041_" would
// show as "A". Its underscore is written as such an escape itself, so the text
// reads back as written. A text longer than a cell holds is cut with "…", so
// one hostile note never costs the teacher the whole workbook.
QString cellText(const QString& text) {
  static const QRegularExpression escapeLike(QStringLiteral("(_x[0-9A-Fa-f]{4}_)"));
  QString out = text;
  out.replace(escapeLike, QStringLiteral("_x005F\\1"));
  if (out.size() > MaxCellText) {
    qsizetype keep = MaxCellText - 1;
    if (out.at(keep - 1).isHighSurrogate()) --keep;
    out = out.left(keep) + QChar(0x2026);
  }
  return out;
}

// How wide a text shows: Japanese characters and the table's symbols take
// two columns of the default font, ASCII one.
double displayWidth(const QString& text) {
  double width = 0;
  for (const QChar c : text) {
    if (c.isLowSurrogate()) continue;
    width += c.unicode() < 0x80 ? 1 : 2;
  }
  return width;
}

// Writes one sheet row by row (the workbook keeps only the current row in
// memory, so a class of any size fits) and sizes its columns to what they
// hold. Any failure of the library is remembered and fails the export.
class Sheet {
 public:
  Sheet(lxw_workbook* book, const char* name, bool& ok) : m_ok(ok) {
    m_sheet = workbook_add_worksheet(book, name);
    if (!m_sheet) m_ok = false;
  }

  void header(const QStringList& titles, lxw_format* bold) {
    for (int col = 0; col < titles.size(); ++col) text(col, titles[col], bold, 2);
    ++m_row;
  }
  void text(int col, const QString& value, lxw_format* format = nullptr, double extra = 0) {
    if (value.isEmpty() || !m_sheet) return;
    const QString cell = cellText(value);
    check(worksheet_write_string(m_sheet, m_row, col, cell.toUtf8().constData(), format));
    fit(col, displayWidth(cell) + extra);
  }
  void number(int col, double value, lxw_format* format = nullptr) {
    if (!m_sheet) return;
    check(worksheet_write_number(m_sheet, m_row, col, value, format));
    fit(col, 6);
  }
  // Whole seconds: the time of an answer to the second is all the table
  // needs, and a whole second stays exact as the spreadsheet's day fraction.
  void time(int col, const QDateTime& value, lxw_format* format) {
    if (!value.isValid() || !m_sheet) return;
    const QDateTime local = value.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    if (d.year() < 1900 || d.year() > 9999) {  // no date of a spreadsheet
      text(col, local.toString(Qt::ISODate));
      return;
    }
    lxw_datetime when{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
    check(worksheet_write_datetime(m_sheet, m_row, col, &when, format));
    fit(col, TimeColumnWidth);
  }
  void nextRow() { ++m_row; }

  // The header row stays in view, and the first `columns` columns with it.
  void finish(int columns = 0) {
    if (!m_sheet) return;
    for (int col = 0; col < static_cast<int>(m_widths.size()); ++col)
      if (m_widths[col] > 0)
        check(worksheet_set_column(m_sheet, col, col,
                                   std::clamp(m_widths[col] + 1, MinColumnWidth, MaxColumnWidth),
                                   nullptr));
    worksheet_freeze_panes(m_sheet, 1, columns);
  }

 private:
  void check(lxw_error error) {
    if (error != LXW_NO_ERROR) m_ok = false;
  }
  void fit(int col, double width) {
    if (col >= static_cast<int>(m_widths.size())) m_widths.resize(col + 1, 0);
    m_widths[col] = std::max(m_widths[col], width);
  }

  lxw_worksheet* m_sheet = nullptr;
  lxw_row_t m_row = 0;
  std::vector<double> m_widths;
  bool& m_ok;
};

struct Formats {
  lxw_format* bold;
  lxw_format* time;
  lxw_format* centred;
  lxw_format* mean;
};

QString blankAsShown(const GlyphList& glyphs) {
  return glyphs.empty() ? QStringLiteral("（空欄）") : answerText(glyphs);
}

void writeOverview(Sheet& sheet, const ClassReport& report, const Formats& f) {
  QStringList titles{QStringLiteral("番号"), QStringLiteral("氏名")};
  for (int problem = 0; problem < ProblemCount; ++problem) titles << problemName(problem);
  titles << QStringLiteral("正解") << QStringLiteral("1回目で正解") << QStringLiteral("解答回数")
         << QStringLiteral("最初の解答") << QStringLiteral("最後の解答") << QStringLiteral("状況");
  sheet.header(titles, f.bold);
  const int totals = 2 + ProblemCount;
  const QString notStarted = QStringLiteral("未着手");
  for (const StudentResult& s : report.students) {
    sheet.text(0, s.number);
    sheet.text(1, s.name);
    // A folder that could not be read has no answers to show, not "none".
    if (s.readable) {
      for (int problem = 0; problem < ProblemCount; ++problem) {
        const ProblemResult& p = s.problems[problem];
        QString cell = cellSymbol(p);
        if (!p.attempts.empty()) cell += QStringLiteral(" (%1)").arg(p.attempts.size());
        sheet.text(2 + problem, cell, f.centred);
      }
      sheet.number(totals, s.rightCount());
      sheet.number(totals + 1, s.rightFirstCount());
      sheet.number(totals + 2, s.attemptCount());
      sheet.time(totals + 3, s.firstAnswer(), f.time);
      sheet.time(totals + 4, s.lastAnswer(), f.time);
    }
    QStringList notes = s.notes;
    if (s.notStarted && !notes.contains(notStarted)) notes.prepend(notStarted);
    sheet.text(totals + 5, notes.join(QStringLiteral("／")));
    sheet.nextRow();
  }
  sheet.finish(2);
}

void writeProblems(Sheet& sheet, const ClassReport& report, const AnswerKeys& keys,
                   const Formats& f) {
  QStringList titles{QStringLiteral("ページ"),       QStringLiteral("問題"),
                     QStringLiteral("問題文"),       QStringLiteral("正解"),
                     QStringLiteral("解答した人数"), QStringLiteral("正解した人数"),
                     QStringLiteral("1回目で正解"),  QStringLiteral("平均解答回数")};
  for (int i = 1; i <= WrongAnswersShown; ++i) titles << QStringLiteral("多い誤答%1").arg(i);
  sheet.header(titles, f.bold);
  const auto stats = problemStats(report.students, WrongAnswersShown);
  for (int problem = 0; problem < ProblemCount; ++problem) {
    const ProblemStats& s = stats[problem];
    sheet.number(0, problems()[problem].page);
    sheet.text(1, problems()[problem].label);
    sheet.text(2, problems()[problem].text);
    if (keys.alternativeCount[problem] > 0)
      sheet.text(3, answerText(keys.alternatives[problem][1]));
    sheet.number(4, s.answered);
    sheet.number(5, s.right);
    sheet.number(6, s.rightFirst);
    // Nobody answered: no mean, rather than a 0 that would pull averages down.
    if (s.answered > 0) sheet.number(7, s.meanAttempts(), f.mean);
    for (int i = 0; i < static_cast<int>(s.wrongLast.size()); ++i)
      sheet.text(8 + i, QStringLiteral("%1 (%2人)")
                            .arg(blankAsShown(s.wrongLast[i].glyphs))
                            .arg(s.wrongLast[i].students));
    sheet.nextRow();
  }
  sheet.finish();
}

void writeAnswers(Sheet& sheet, const ClassReport& report, const Formats& f) {
  sheet.header({QStringLiteral("番号"), QStringLiteral("氏名"), QStringLiteral("ページ"),
                QStringLiteral("問題"), QStringLiteral("回"), QStringLiteral("日時"),
                QStringLiteral("解答"), QStringLiteral("正誤")},
               f.bold);
  qint64 total = 0;
  for (const StudentResult& s : report.students)
    for (const ProblemResult& p : s.problems) total += static_cast<qint64>(p.attempts.size());
  // A sheet ends at its last row: what does not fit is counted in the last
  // one instead of failing the whole workbook.
  const qint64 room = LXW_ROW_MAX - 1;
  const qint64 shown = total > room ? room - 1 : total;
  qint64 written = 0;
  for (const StudentResult& s : report.students) {
    for (int problem = 0; problem < ProblemCount; ++problem) {
      for (const Attempt& a : s.problems[problem].attempts) {
        if (written == shown) break;
        sheet.text(0, s.number);
        sheet.text(1, s.name);
        sheet.number(2, problems()[problem].page);
        sheet.text(3, problems()[problem].label);
        sheet.number(4, a.number);
        sheet.time(5, a.written, f.time);
        sheet.text(6, blankAsShown(a.glyphs));
        sheet.text(7, a.right ? QStringLiteral("○") : QStringLiteral("×"), f.centred);
        sheet.nextRow();
        ++written;
      }
    }
  }
  if (written < total)
    sheet.text(0, QStringLiteral("ほか %1 件の解答は、表の行数の上限を超えるため載せていません")
                      .arg(total - written));
  sheet.finish();
}

// The library writes each part of the workbook to a temporary file of its own
// and copies it into the workbook when it is closed, without ever looking
// whether those writes succeeded: with the system's temporary folder full, the
// workbook closes as if all were well, with parts cut short. So the finished
// file is read back before it takes the target's place: every part must
// inflate to the size and checksum the workbook's directory gives, and every
// part in XML must be whole XML.

quint16 le16(const uchar* p) { return quint16(p[0] | p[1] << 8); }
quint32 le32(const uchar* p) { return quint32(le16(p)) | quint32(le16(p + 2)) << 16; }

bool partIsWhole(const uchar* packed, quint32 packedSize, int method, quint32 crc, quint32 size,
                 bool xml) {
  QXmlStreamReader reader;
  uLong sum = crc32(0L, Z_NULL, 0);
  quint64 total = 0;
  auto take = [&](const uchar* bytes, uInt n) {
    sum = crc32(sum, bytes, n);
    total += n;
    if (!xml) return;
    reader.addData(QByteArray(reinterpret_cast<const char*>(bytes), n));
    while (!reader.atEnd()) reader.readNext();
  };
  if (method == 0) {
    take(packed, packedSize);
  } else if (method == Z_DEFLATED) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    z.next_in = const_cast<uchar*>(packed);
    z.avail_in = packedSize;
    std::vector<uchar> out(64 * 1024);
    int status = Z_OK;
    while (status == Z_OK) {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      status = inflate(&z, Z_NO_FLUSH);
      if (status == Z_OK || status == Z_STREAM_END)
        take(out.data(), static_cast<uInt>(out.size()) - z.avail_out);
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END) return false;
  } else {
    return false;
  }
  // Data that ends before the document does leaves the reader waiting for more.
  if (xml && reader.hasError()) return false;
  return total == size && sum == crc;
}

bool workbookIsWhole(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const qint64 size = f.size();
  constexpr qint64 EndRecord = 22;  // the workbook carries no comment after it
  if (size < EndRecord || size > std::numeric_limits<quint32>::max()) return false;
  const uchar* data = f.map(0, size);
  if (!data) return false;
  const uchar* end = data + size - EndRecord;
  if (le32(end) != 0x06054b50) return false;
  const int entries = le16(end + 10);
  const quint64 directorySize = le32(end + 12);
  const quint64 directory = le32(end + 16);
  if (entries == 0 || directory + directorySize > quint64(size - EndRecord)) return false;
  const uchar* p = data + directory;
  const uchar* const directoryEnd = p + directorySize;
  for (int i = 0; i < entries; ++i) {
    if (directoryEnd - p < 46 || le32(p) != 0x02014b50) return false;
    const int method = le16(p + 10);
    const quint32 crc = le32(p + 16);
    const quint32 packedSize = le32(p + 20);
    const quint32 unpackedSize = le32(p + 24);
    const int nameLength = le16(p + 28);
    const int skip = nameLength + le16(p + 30) + le16(p + 32);
    const quint64 local = le32(p + 42);
    if (directoryEnd - p < 46 + skip) return false;
    const QByteArray name(reinterpret_cast<const char*>(p + 46), nameLength);
    p += 46 + skip;
    if (local + 30 > directory || le32(data + local) != 0x04034b50) return false;
    const quint64 start = local + 30 + le16(data + local + 26) + le16(data + local + 28);
    if (start + packedSize > directory) return false;
    const bool xml = name.endsWith(".xml") || name.endsWith(".rels");
    if (!partIsWhole(data + start, packedSize, method, crc, unpackedSize, xml)) return false;
  }
  return p == directoryEnd;
}

}  // namespace

bool writeClassXlsx(const QString& path, const ClassReport& report, const AnswerKeys& keys) {
  TemporaryBeside temp(path);
  if (!temp.isValid()) return false;
  // Constant memory: rows go to the library's own temporary files (made in
  // the system's temporary folder and unlinked as they are made, so nothing
  // of them outlives the export) instead of staying in memory.
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  const QByteArray file = QFile::encodeName(temp.path());
  lxw_workbook* book = workbook_new_opt(file.constData(), &options);
  if (!book) return false;

  bool ok = true;
  const QByteArray title = (QStringLiteral("ミクタ 成績表 ") + report.period.text()).toUtf8();
  lxw_doc_properties properties{};
  properties.title = const_cast<char*>(title.constData());
  ok = workbook_set_properties(book, &properties) == LXW_NO_ERROR;

  Formats f{};
  f.bold = workbook_add_format(book);
  format_set_bold(f.bold);
  f.time = workbook_add_format(book);
  format_set_num_format(f.time, TimeFormat);
  f.centred = workbook_add_format(book);
  format_set_align(f.centred, LXW_ALIGN_CENTER);
  f.mean = workbook_add_format(book);
  format_set_num_format(f.mean, "0.00");

  Sheet overview(book, "一覧", ok);
  Sheet byProblem(book, "問題別", ok);
  Sheet answers(book, "解答", ok);
  if (ok) {
    writeOverview(overview, report, f);
    writeProblems(byProblem, report, keys, f);
    writeAnswers(answers, report, f);
  }
  // Closing writes the file and frees the workbook whatever happened before.
  const bool closed = workbook_close(book) == LXW_NO_ERROR;
  return ok && closed && workbookIsWhole(temp.path()) && temp.commit();
}

}  // namespace mk::report
