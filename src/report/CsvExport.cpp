#include "report/CsvExport.h"

#include <QStringList>

#include "report/AnswerText.h"
#include "ui/Files.h"

namespace mk::report {

namespace {

// A spreadsheet takes a cell that begins with "=", "+", "-" or "@" (or a tab
// or a carriage return before one) as a formula: a student number typed as
// "=1+1" would compute, an answer "-3+5" would show as 2. Such a field is
// written with an apostrophe in front, which spreadsheets take as "text as
// written" and do not show.
bool startsLikeFormula(const QString& text) {
  if (text.isEmpty()) return false;
  const QChar c = text.front();
  return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

QString field(const QString& text) {
  const bool formula = startsLikeFormula(text);
  if (!formula && !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
      !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
    return text;
  QString quoted = formula ? QLatin1Char('\'') + text : text;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void addRow(QString& out, const QStringList& fields) {
  QStringList quoted;
  for (const QString& f : fields) quoted << field(f);
  out += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

}  // namespace

QByteArray classCsv(const ClassReport& report) {
  QString out;
  addRow(out, {QStringLiteral("番号"), QStringLiteral("氏名"), QStringLiteral("ページ"),
               QStringLiteral("問題"), QStringLiteral("解答回数"), QStringLiteral("正解した回"),
               QStringLiteral("最後の解答")});
  for (const StudentResult& s : report.students) {
    if (!s.readable) continue;
    for (int problem = 0; problem < ProblemCount; ++problem) {
      const ProblemResult& p = s.problems[problem];
      const Attempt* last = p.lastAnswer();
      addRow(out, {s.number, s.name, QString::number(problems()[problem].page),
                   problems()[problem].label, QString::number(p.attempts.size()),
                   p.rightAt > 0 ? QString::number(p.rightAt) : QString(),
                   last ? answerText(last->glyphs) : QString()});
    }
  }
  return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

bool writeClassCsv(const QString& path, const ClassReport& report) {
  return writeFileAtomic(path, classCsv(report));
}

}  // namespace mk::report
