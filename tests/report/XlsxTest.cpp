// The workbook export as a spreadsheet reads it back: the workbook is read by
// openpyxl (tests/report/xlsx_dump.py), so a text that a spreadsheet would
// take for a formula or a number, a time written in the wrong zone or a number
// written as text shows as the spreadsheet would see it.

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <ctime>

#include "report/AnswerText.h"
#include "report/ReportFixture.h"
#include "report/XlsxExport.h"
#include "support/TestSupport.h"

namespace mk::test {
namespace {

using report::ClassReport;
using report::StudentResult;

constexpr int ProblemCount = report::ProblemCount;
constexpr int ProblemsPerPage = report::ProblemsPerPage;
// Columns of 一覧 after the problems.
constexpr int TotalsColumn = 2 + ProblemCount;
constexpr int StatusColumn = TotalsColumn + 5;

// The interpreter that has openpyxl: the one on the PATH, else the system's,
// for which the Debian package installs it. Empty when there is none.
QString pythonWithOpenpyxl() {
  static const QString found = [] {
    for (const QString& candidate :
         {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
      QProcess p;
      p.start(candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
      if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return candidate;
    }
    return QString();
  }();
  return found;
}

QJsonValue text(const QString& value) { return QJsonObject{{"type", "string"}, {"value", value}}; }
QJsonValue number(double value, const QString& format = QStringLiteral("General")) {
  return QJsonObject{{"type", "number"}, {"value", value}, {"format", format}};
}
QJsonValue time(const QDateTime& value) {
  return QJsonObject{
      {"type", "datetime"},
      {"value", value.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))},
      {"format", "yyyy-mm-dd hh:mm"}};
}
// A row as the dump gives it: ending at its last cell that is not empty.
QJsonArray row(std::vector<QJsonValue> cells) {
  while (!cells.empty() && cells.back().isNull()) cells.pop_back();
  QJsonArray out;
  for (const QJsonValue& c : cells) out.append(c);
  return out;
}
std::string shown(const QJsonValue& v) {
  return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
}

class XlsxTest : public ReportFixture {
 public:
  void SetUp() override {
    ReportFixture::SetUp();
    // Japan's time, whatever the machine's zone: a time written in UTC
    // instead of local time is nine hours off.
    m_hadZone = qEnvironmentVariableIsSet("TZ");
    m_zone = qgetenv("TZ");
    qputenv("TZ", "JST-9");
    tzset();
    if (pythonWithOpenpyxl().isEmpty()) GTEST_SKIP() << "python3 with openpyxl is not installed";
  }
  void TearDown() override {
    if (m_hadZone)
      qputenv("TZ", m_zone);
    else
      qunsetenv("TZ");
    tzset();
  }

  // Sets when record n of a box was written.
  void setWritten(const QString& student, int box, int n, const QDateTime& when, int page = 1) {
    QFile f(path(student + "/kaitou/" + recordFileName(page, box, n)));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
  }

  QJsonObject write(const ClassReport& report) {
    const QString file = path("class.xlsx");
    EXPECT_TRUE(report::writeClassXlsx(file, report, shippedKeys()));
    return dump(file);
  }
  QJsonObject dump(const QString& file) {
    QProcess p;
    p.start(pythonWithOpenpyxl(), {sourcePath("tests/report/xlsx_dump.py"), file});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
  }
  static QJsonArray rows(const QJsonObject& book, int sheet) {
    return book["sheets"].toArray()[sheet].toObject()["rows"].toArray();
  }
  // Cell by cell, so that a difference names its row and column (1-based).
  static void expectRow(const QJsonValue& actual, const QJsonArray& expected, qsizetype row) {
    const QJsonArray cells = actual.toArray();
    EXPECT_EQ(cells.size(), expected.size()) << "row " << row;
    for (qsizetype c = 0; c < std::min(cells.size(), expected.size()); ++c)
      EXPECT_EQ(shown(cells[c]), shown(expected[c])) << "row " << row << ", column " << c + 1;
  }
  static void expectRows(const QJsonArray& actual, const std::vector<QJsonArray>& expected) {
    ASSERT_EQ(actual.size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) expectRow(actual[i], expected[i], i + 1);
  }

  const QDate m_day{2026, 12, 14};
  QDateTime at(int hour, int minute, int second = 0, int dayOffset = 0) const {
    return QDateTime(m_day.addDays(dayOffset), QTime(hour, minute, second));
  }

 private:
  bool m_hadZone = false;
  QByteArray m_zone;
};

std::vector<QJsonValue> problemCells(const std::map<int, QString>& answered) {
  std::vector<QJsonValue> cells;
  for (int box = 0; box < ProblemCount; ++box) {
    const auto it = answered.find(box);
    cells.push_back(text(it == answered.end() ? QStringLiteral("－") : it->second));
  }
  return cells;
}

TEST_F(XlsxTest, ThreeSheetsHoldTheClassAsTypedCells) {
  // (1) is box 19, accepted "-17"; Ａ is box 0, accepted "-4".
  writeAnswers("d1", 19, {"+1", "-3+5", "-17"});
  writeAnswers("d1", 0, {"-4"});
  finishStudent("d1");
  writeAnswers("d2", 19, {"-3+5"});
  writeAnswers("d2", 0, {"-15"}, 2);  // page 2's (-6)+(-9)
  finishStudent("d2");
  setWritten("d1", 0, 1, at(9, 0));
  setWritten("d1", 19, 1, at(9, 5, 7));
  setWritten("d1", 19, 2, at(9, 6));
  setWritten("d1", 19, 3, at(9, 10, 30));
  setWritten("d2", 19, 1, at(23, 59, 59));
  setWritten("d2", 0, 1, at(23, 50), 2);
  ClassReport report = report::readClass({root()}, shippedKeys());
  ASSERT_EQ(report.students.size(), 2u);
  report.students[0].number = "=1+1";
  report.students[0].name = "山田 太郎";
  report.students[1].name = "@SUM(1)";
  StudentResult absent;
  absent.number = "3";
  absent.name = "佐藤 花子";
  absent.notStarted = true;
  report.students.push_back(absent);
  // An older file of the same name is replaced, and nothing else is left.
  writeFile("class.xlsx", "an older export");

  const QJsonObject book = write(report);
  EXPECT_EQ(QDir(root()).entryList(QDir::Files | QDir::Hidden), QStringList{"class.xlsx"});
  EXPECT_EQ(book["title"].toString(), "ミクタ 成績表 すべて");
  const QJsonArray sheets = book["sheets"].toArray();
  ASSERT_EQ(sheets.size(), 3);
  EXPECT_EQ(sheets[0].toObject()["name"].toString(), "一覧");
  EXPECT_EQ(sheets[1].toObject()["name"].toString(), "問題別");
  EXPECT_EQ(sheets[2].toObject()["name"].toString(), "解答");
  EXPECT_EQ(sheets[0].toObject()["freeze"].toString(), "C2");
  EXPECT_EQ(sheets[1].toObject()["freeze"].toString(), "A2");
  EXPECT_EQ(sheets[2].toObject()["freeze"].toString(), "A2");

  std::vector<QJsonValue> header{text("番号"), text("氏名")};
  for (int problem = 0; problem < ProblemCount; ++problem)
    header.push_back(text(report::problemName(problem)));
  for (const char* t : {"正解", "1回目で正解", "解答回数", "最初の解答", "最後の解答", "状況"})
    header.push_back(text(t));
  std::vector<QJsonValue> first{text("=1+1"), text("山田 太郎")};
  for (const QJsonValue& c : problemCells({{0, "◎ (1)"}, {19, "○3 (3)"}})) first.push_back(c);
  for (const QJsonValue& c : {number(2), number(1), number(4), time(at(9, 0)), time(at(9, 10, 30))})
    first.push_back(c);
  std::vector<QJsonValue> second{text("2"), text("@SUM(1)")};
  for (const QJsonValue& c : problemCells({{19, "× (1)"}, {ProblemsPerPage, "◎ (1)"}}))
    second.push_back(c);
  for (const QJsonValue& c :
       {number(1), number(1), number(2), time(at(23, 50)), time(at(23, 59, 59))})
    second.push_back(c);
  // Not started: no answers to show rather than "－" everywhere.
  std::vector<QJsonValue> third(StatusColumn + 1, QJsonValue());
  third[0] = text("3");
  third[1] = text("佐藤 花子");
  third[StatusColumn] = text("未着手");
  expectRows(rows(book, 0), {row(header), row(first), row(second), row(third)});
  // Each problem's column names its page.
  EXPECT_EQ(shown(rows(book, 0)[0].toArray()[2]), shown(text("Ｐ１ Ａ")));
  EXPECT_EQ(shown(rows(book, 0)[0].toArray()[2 + ProblemsPerPage]), shown(text("Ｐ２ [１](a)")));

  const QJsonArray byProblem = rows(book, 1);
  ASSERT_EQ(byProblem.size(), 1 + ProblemCount);
  expectRow(byProblem[0],
            row({text("ページ"), text("問題"), text("問題文"), text("正解"), text("解答した人数"),
                 text("正解した人数"), text("1回目で正解"), text("平均解答回数"), text("多い誤答1"),
                 text("多い誤答2"), text("多い誤答3"), text("多い誤答4"), text("多い誤答5")}),
            1);
  auto problemRow = [&](int box, std::vector<QJsonValue> figures) {
    std::vector<QJsonValue> cells{number(report::problems()[box].page),
                                  text(report::problems()[box].label),
                                  text(report::problems()[box].text),
                                  text(report::answerText(shippedKeys().alternatives[box][1]))};
    cells.insert(cells.end(), figures.begin(), figures.end());
    return row(cells);
  };
  expectRow(
      byProblem[1 + 19],
      problemRow(19, {number(2), number(1), number(0), number(2.0, "0.00"), text("-3+5 (1人)")}),
      2 + 19);
  expectRow(byProblem[1 + 0], problemRow(0, {number(1), number(1), number(1), number(1.0, "0.00")}),
            2);
  // Nobody answered: no mean.
  expectRow(byProblem[1 + 1], problemRow(1, {number(0), number(0), number(0)}), 3);
  EXPECT_EQ(byProblem[1 + 19].toArray()[1].toObject()["value"].toString(), "(1)");
  EXPECT_EQ(byProblem[1 + 19].toArray()[3].toObject()["value"].toString(), "-17");
  expectRow(byProblem[1 + ProblemsPerPage],
            problemRow(ProblemsPerPage, {number(1), number(1), number(1), number(1.0, "0.00")}),
            2 + ProblemsPerPage);
  EXPECT_EQ(shown(byProblem[1 + ProblemsPerPage].toArray()[0]), shown(number(2)));

  auto answer = [&](const char* number_, const char* name, int problem, int n,
                    const QDateTime& when, const char* glyphs, bool right) {
    return row({text(number_), text(name), number(report::problems()[problem].page),
                text(report::problems()[problem].label), number(n), time(when), text(glyphs),
                text(right ? "○" : "×")});
  };
  expectRows(rows(book, 2), {row({text("番号"), text("氏名"), text("ページ"), text("問題"),
                                  text("回"), text("日時"), text("解答"), text("正誤")}),
                             answer("=1+1", "山田 太郎", 0, 1, at(9, 0), "-4", true),
                             answer("=1+1", "山田 太郎", 19, 1, at(9, 5, 7), "+1", false),
                             answer("=1+1", "山田 太郎", 19, 2, at(9, 6), "-3+5", false),
                             answer("=1+1", "山田 太郎", 19, 3, at(9, 10, 30), "-17", true),
                             answer("2", "@SUM(1)", 19, 1, at(23, 59, 59), "-3+5", false),
                             answer("2", "@SUM(1)", ProblemsPerPage, 1, at(23, 50), "-15", true)});
}

TEST_F(XlsxTest, OnlyThePeriodsAnswersAreListed) {
  writeAnswers("d1", 0, {"-4"});
  writeAnswers("d1", 19, {"+1", "-3+5", "-17"});
  finishStudent("d1");
  writeAnswers("d2", 19, {"-17"});
  writeAnswers("d2", 5, {"1"});
  finishStudent("d2");
  setWritten("d1", 0, 1, at(10, 0, 0, -1));  // right the day before: 済
  setWritten("d1", 19, 1, at(10, 5, 0, -1));
  setWritten("d1", 19, 2, at(9, 0));
  setWritten("d1", 19, 3, at(9, 30));
  setWritten("d2", 19, 1, at(8, 0, 0, +1));  // the day after
  // 00:30 in Japan is still the day before in UTC: the day is the local one.
  setWritten("d2", 5, 1, at(0, 30));
  ClassReport report = report::readClass({root()}, shippedKeys());
  report::applyPeriod(report, report::Period::day(m_day));
  ASSERT_EQ(report.students.size(), 2u);

  const QJsonObject book = write(report);
  EXPECT_EQ(book["title"].toString(), "ミクタ 成績表 2026-12-14");
  const QJsonArray overview = rows(book, 0);
  ASSERT_EQ(overview.size(), 3);
  const QJsonArray d1 = overview[1].toArray();
  EXPECT_EQ(shown(d1[2 + 0]), shown(text("済")));
  EXPECT_EQ(shown(d1[2 + 19]), shown(text("○3 (2)")));
  EXPECT_EQ(shown(d1[TotalsColumn + 2]), shown(number(2)));
  EXPECT_EQ(shown(d1[TotalsColumn + 3]), shown(time(at(9, 0))));
  EXPECT_EQ(shown(d1[TotalsColumn + 4]), shown(time(at(9, 30))));
  const QJsonArray d2 = overview[2].toArray();
  EXPECT_EQ(shown(d2[2 + 19]), shown(text("－")));
  EXPECT_EQ(shown(d2[TotalsColumn + 3]), shown(time(at(0, 30))));

  const QJsonArray answers = rows(book, 2);
  ASSERT_EQ(answers.size(), 4);
  EXPECT_EQ(shown(answers[1].toArray()[4]), shown(number(2)));
  EXPECT_EQ(shown(answers[1].toArray()[5]), shown(time(at(9, 0))));
  EXPECT_EQ(shown(answers[2].toArray()[4]), shown(number(3)));
  EXPECT_EQ(shown(answers[3].toArray()[3]), shown(text(report::problems()[5].label)));
  EXPECT_EQ(shown(answers[3].toArray()[5]), shown(time(at(0, 30))));
}

TEST_F(XlsxTest, EveryTextReadsBackAsWritten) {
  struct Case {
    QString written, read;
  };
  const QString longText(40000, QChar(u'あ'));
  const std::vector<Case> cases = {
      {"=1+1", "=1+1"},
      {"+1", "+1"},
      {"-3+5", "-3+5"},
      {"@SUM(1)", "@SUM(1)"},
      {"(1)", "(1)"},
      {"0012", "0012"},
      {"1e5", "1e5"},
      {"TRUE", "TRUE"},
      {"2026-12-14", "2026-12-14"},
      {" 12 ", " 12 "},
      {"\t=1", "\t=1"},
      // The workbook's own escape for characters: taken for "A" unless escaped.
      {"d_x0041_", "d_x0041_"},
      // Longer than a cell holds: cut, and the workbook still written.
      {longText, longText.left(32766) + QChar(0x2026)},
  };
  ClassReport report;
  for (const Case& c : cases) {
    StudentResult s;
    s.number = c.written;
    s.name = c.written;
    s.notes = QStringList{c.written};
    report.students.push_back(s);
  }
  const QJsonArray overview = rows(write(report), 0);
  ASSERT_EQ(overview.size(), qsizetype(cases.size() + 1));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].written.left(20).toStdString());
    const QJsonArray r = overview[i + 1].toArray();
    ASSERT_EQ(r.size(), StatusColumn + 1);
    for (int column : {0, 1, StatusColumn})
      EXPECT_EQ(shown(r[column]), shown(text(cases[i].read))) << "column " << column;
  }
}

// Files may grow no larger than `bytes` while it lives (0: no bound); a write
// beyond it fails as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    if (bytes == 0) return;
    m_previousSignal = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &m_previous);
    rlimit limit = m_previous;
    limit.rlim_cur = bytes;
    m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    EXPECT_TRUE(m_set);
  }
  ~FileSizeLimit() {
    if (!m_set) return;
    ::setrlimit(RLIMIT_FSIZE, &m_previous);
    ::signal(SIGXFSZ, m_previousSignal);
  }

 private:
  bool m_set = false;
  rlimit m_previous{};
  sighandler_t m_previousSignal = SIG_DFL;
};

TEST_F(XlsxTest, AFailedWriteLeavesNoFileAndTheOlderOneAsItWas) {
  writeAnswers("d1", 19, {"+1", "-17"});
  finishStudent("d1");
  ClassReport report = report::readClass({root()}, shippedKeys());
  ASSERT_EQ(report.students.size(), 1u);
  // A class whose overview, before it is packed, is larger than the whole
  // packed workbook.
  for (int i = 2; i <= 400; ++i) {
    StudentResult s = report.students[0];
    s.number = QString::number(i);
    report.students.push_back(s);
  }
  constexpr rlim_t LibraryTemporariesCut = 300 * 1024;
  ASSERT_TRUE(report::writeClassXlsx(path("whole.xlsx"), report, shippedKeys()));
  ASSERT_LT(QFileInfo(path("whole.xlsx")).size(), qint64(LibraryTemporariesCut));
  ASSERT_TRUE(QFile::remove(path("whole.xlsx")));

  auto entries = [&] {
    return QDir(root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
  };
  struct Case {
    const char* what;
    QString target;
    rlim_t fileSizeLimit;
  };
  const std::vector<Case> cases = {
      {"the target's folder is missing", "gone/class.xlsx", 0},
      // The temporary's name is longer than the target's.
      {"no name fits beside the target", QString(240, QLatin1Char('a')) + ".xlsx", 0},
      {"the disk fills while the workbook is written", "class.xlsx", 4 * 1024},
      // The workbook itself would fit: only the library's own temporary
      // files of the parts are cut short, which it does not notice.
      {"the library's temporary files are cut short", "class.xlsx", LibraryTemporariesCut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool older = !c.target.contains(QLatin1Char('/'));
    if (older) writeFile(c.target, "an older export");
    const QStringList before = entries();
    {
      FileSizeLimit limit(c.fileSizeLimit);
      EXPECT_FALSE(report::writeClassXlsx(path(c.target), report, shippedKeys()));
    }
    EXPECT_EQ(entries(), before);
    if (older) {
      QFile f(path(c.target));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), "an older export");
      f.close();
      ASSERT_TRUE(QFile::remove(path(c.target)));
    }
  }
}

// The command line a teacher's script runs: the period and the roster reach
// the workbook, with no display of any kind.
TEST_F(XlsxTest, TheCommandLineWritesThePeriodWithNames) {
  writeAnswers("class/d1", 19, {"1", "-17"});  // (1): wrong on Monday, right on Tuesday
  writeAnswers("class/d2", 0, {"-4"});
  finishStudent("class/d1");
  finishStudent("class/d2");
  setWritten("class/d1", 19, 1, at(10, 0));
  setWritten("class/d1", 19, 2, at(9, 30, 0, 1));
  setWritten("class/d2", 0, 1, at(11, 0));
  writeFile("roster.csv", "番号,氏名\r\n1,=1+1\r\n2,井上 二葉\r\n3,上田 三奈\r\n");
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"}) env.remove(v);
  env.insert("QT_QPA_PLATFORM", "no-such-platform");  // any use of one fails the run
  env.insert("TZ", "JST-9");
  p.setProcessEnvironment(env);
  const QString out = path("class.xlsx");
  p.start(MK_PROGRAM, {"--report", path("class"), "--xlsx", out, "--since",
                       m_day.addDays(1).toString(Qt::ISODate), "--roster", path("roster.csv")});
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QJsonObject book = dump(out);
  const QJsonArray answers = rows(book, 2);
  // Only Tuesday's answer, numbered as the second, named as the roster writes it.
  ASSERT_EQ(answers.size(), 2);
  expectRow(answers[1],
            row({text("1"), text("=1+1"), number(1), text("(1)"), number(2), time(at(9, 30, 0, 1)),
                 text("-17"), text("○")}),
            2);
  const QJsonArray list = rows(book, 0);
  ASSERT_EQ(list.size(), 4);  // the header, two students and one not started
  EXPECT_EQ(shown(list[1].toArray()[1]), shown(text("=1+1")));
  EXPECT_EQ(shown(list[2].toArray()[1]), shown(text("井上 二葉")));
  EXPECT_EQ(shown(list[3].toArray()[1]), shown(text("上田 三奈")));
  EXPECT_EQ(shown(list[3].toArray()[StatusColumn]), shown(text("未着手")));
}

}  // namespace
}  // namespace mk::test
