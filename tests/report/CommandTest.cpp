// `mikuta --report`: the command line, and the exports written by the real
// program without any display, leaving the student folders as they were.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include "report/CsvExport.h"
#include "report/ReportCommand.h"
#include "report/ReportFixture.h"

namespace mk::test {
namespace {

// Each row runs parseCommandLine on a whole argument list, program name first, and checks the help
// flag and whether an error text was set; the folders and export files are checked only for rows
// that expect a report.
TEST(CommandLine, IsReadAsWritten) {
  struct Row {
    const char* name;
    QStringList args;
    bool report;
    QStringList folders;
    QString csv, pdf;
    bool error;
    bool help;
  };
  // Qt's own options such as "-platform xcb" pass without error, an export needs both --report and
  // a folder, and "-h" wins over a later "--bogus": help is set and no error is given.
  const std::vector<Row> rows = {
      {"the normal start", {"mikuta"}, false, {}, {}, {}, false, false},
      {"Qt's own options are Qt's",
       {"mikuta", "-platform", "xcb", "-reverse"},
       false,
       {},
       {},
       {},
       false,
       false},
      {"the window, asking for a folder", {"mikuta", "--report"}, true, {}, {}, {}, false, false},
      {"two folders", {"mikuta", "--report", "/a", "/b"}, true, {"/a", "/b"}, {}, {}, false, false},
      {"both exports",
       {"mikuta", "--report", "/a", "--csv", "c.csv", "--pdf=p.pdf"},
       true,
       {"/a"},
       "c.csv",
       "p.pdf",
       false,
       false},
      {"an export without its file",
       {"mikuta", "--report", "/a", "--csv"},
       false,
       {},
       {},
       {},
       true,
       false},
      {"an export without a folder",
       {"mikuta", "--report", "--csv", "c.csv"},
       false,
       {},
       {},
       {},
       true,
       false},
      {"an unknown option", {"mikuta", "--report", "--xls", "x"}, false, {}, {}, {}, true, false},
      {"an unknown option alone", {"mikuta", "--frobnicate"}, false, {}, {}, {}, true, false},
      {"a stray argument", {"mikuta", "d101"}, false, {}, {}, {}, true, false},
      {"an export without the report",
       {"mikuta", "--csv", "c.csv"},
       false,
       {},
       {},
       {},
       true,
       false},
      {"help", {"mikuta", "--help"}, false, {}, {}, {}, false, true},
      {"help, short, among other things",
       {"mikuta", "--report", "/a", "-h", "--bogus"},
       false,
       {},
       {},
       {},
       false,
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const report::CommandLine line = report::parseCommandLine(row.args);
    EXPECT_EQ(line.help, row.help);
    // The error text is printed when this fails, to show why the parser refused or accepted the
    // row.
    EXPECT_EQ(!line.error.isEmpty(), row.error) << line.error.toStdString();
    // ASSERT stops the row before line.report is dereferenced when it is absent.
    ASSERT_EQ(line.report.has_value(), row.report);
    if (!line.report) continue;
    EXPECT_EQ(line.report->folders, row.folders);
    EXPECT_EQ(line.report->csvFile, row.csv);
    EXPECT_EQ(line.report->pdfFile, row.pdf);
  }
}

// The page field is 0 where an error is expected: only 1 to 3 are accepted, and --page is refused
// together with --report.
TEST(CommandLine, PageChoosesTheWorksheetPage) {
  const struct {
    const char* name;
    QStringList args;
    int page;  // 0: an error
  } rows[] = {
      {"no choice is page 1", {"mikuta"}, 1},
      {"a page apart", {"mikuta", "--page", "2"}, 2},
      {"a page joined", {"mikuta", "--page=3"}, 3},
      {"no such page", {"mikuta", "--page", "4"}, 0},
      {"page 0", {"mikuta", "--page=0"}, 0},
      {"not a number", {"mikuta", "--page", "two"}, 0},
      {"no number", {"mikuta", "--page"}, 0},
      {"not with the report", {"mikuta", "--report", "/a", "--page", "2"}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const report::CommandLine line = report::parseCommandLine(row.args);
    EXPECT_EQ(!line.error.isEmpty(), row.page == 0) << line.error.toStdString();
    // The page is checked only where no error is expected, since an error leaves it with no
    // promised value.
    if (row.page != 0) EXPECT_EQ(line.page, row.page);
  }
}

// Adds run(), which starts the built program as a separate process so the exit status and error
// output can be checked as a user sees them.
class CommandTest : public ReportFixture {
 protected:
  // Runs the program with no display of any kind.
  int run(const QStringList& args, QString* err = nullptr) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these unset, any attempt by the program to open a window fails instead of showing one.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(v);
    p.setProcessEnvironment(env);
    p.start(MK_PROGRAM, args);
    // EXPECT rather than ASSERT, because gtest's ASSERT can only be used in functions returning
    // void.
    EXPECT_TRUE(p.waitForFinished(60000));
    if (err) *err = QString::fromLocal8Bit(p.readAllStandardError());
    // A crash gives -1, since exitCode() has no meaning unless the process exited normally.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
};

TEST_F(CommandTest, ExportsAreWrittenWithoutADisplayAndTheFoldersStayAsTheyWere) {
  writeAnswers("class/d1", 19, {"1", "-17"});
  writeAnswers("class/d1", 20, {"-\\frac{2}{3}"});
  finishStudent("class/d1");
  writeAnswers("class/d2", 19, {"1"});
  finishStudent("class/d2");
  // Without this file, student 2's status line names it; the error output is checked for that line
  // below.
  QFile::remove(path("class/d2/data/DK15_1.dat"));
  // The snapshot is taken before the run so the final comparison shows the command wrote nothing
  // into the student folders.
  const QMap<QString, QByteArray> before = snapshot(path("class"));

  QString err;
  ASSERT_EQ(
      run({"--report", path("class"), "--csv", path("out.csv"), "--pdf", path("out.pdf")}, &err), 0)
      << err.toStdString();
  QFile csv(path("out.csv")), pdf(path("out.pdf"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  // The CSV must equal, byte for byte, what classCsv gives in this process for the same folder.
  EXPECT_EQ(csv.readAll(), report::classCsv(report::readClass({path("class")}, shippedKeys())));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // A PDF starts with "%PDF-"; the size check rules out a file with little more than a header.
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  EXPECT_GT(pdf.size(), 10000);
  // The status line of each student goes to the error output.
  EXPECT_TRUE(err.contains("2: data/DK15_1.dat がありません")) << err.toStdString();
  EXPECT_EQ(snapshot(path("class")), before);
}

TEST_F(CommandTest, ThePrintoutHoldsEveryPageTheClassWorkedOn) {
  // pdftotext turns the PDF back into text; without it the test is skipped rather than failed.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  writeAnswers("class/d1", 19, {"1", "-17"});
  // The last argument is the worksheet page, so the class now has answers on pages 1, 2 and 3.
  writeAnswers("class/d1", 0, {"-15"}, 2);
  writeAnswers("class/d2", 16, {"9×10", "2×3^2×5"}, 3);
  finishStudent("class/d1");
  finishStudent("class/d2");
  QString err;
  ASSERT_EQ(run({"--report", path("class"), "--pdf", path("out.pdf")}, &err), 0)
      << err.toStdString();
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {path("out.pdf"), QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  // The text as the PDF gives it back: an ideographic space or a line's end
  // may come out as any white space.
  auto holds = [](const QString& printout, const QString& words) {
    // For "Ｐ１ 問題別の正答率" the pattern becomes "Ｐ１\s*問題別の正答率": words split at ASCII or ideographic
    // spaces, escaped and joined by any amount of white space, including none.
    QString pattern;
    for (const QString& word : words.split(QRegularExpression(QStringLiteral("[ 　]+"))))
      pattern += (pattern.isEmpty() ? QString() : QStringLiteral("\\s*")) +
                 QRegularExpression::escape(word);
    return printout.contains(QRegularExpression(pattern));
  };
  // Every page the class answered must print both its table heading and its mistakes heading.
  for (const char* page : {"Ｐ１", "Ｐ２", "Ｐ３"}) {
    SCOPED_TRACE(page);
    // Each page's table, chart and problems.
    EXPECT_TRUE(holds(printed, QStringLiteral("%1 問題別の正答率").arg(page)));
    EXPECT_TRUE(holds(printed, QStringLiteral("%1 問題別のよくある間違い").arg(page)));
  }
  EXPECT_TRUE(holds(printed, "[４](a) 90 を素因数分解しなさい。")) << printed.toStdString();
  EXPECT_TRUE(holds(printed, "[１](a) (-6)+(-9)")) << printed.toStdString();

  // A class that only worked on page 1 prints page 1 and names the others.
  QDir(path("class/d1/kaitou")).remove("Yk15_2_0_1.dat");
  // With d2 gone and this answer file removed from d1, the class's answers cover page 1 only, as
  // the comment above states.
  QDir(path("class/d2")).removeRecursively();
  ASSERT_EQ(run({"--report", path("class"), "--pdf", path("out.pdf")}, &err), 0)
      << err.toStdString();
  // The same QProcess is started again; it has finished, so it can be reused.
  text.start(QStringLiteral("pdftotext"), {path("out.pdf"), QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString pageOne = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(holds(pageOne, "Ｐ１ 問題別の正答率"));
  EXPECT_TRUE(holds(pageOne, "Ｐ２ この期間の解答はありません"));
  EXPECT_TRUE(holds(pageOne, "Ｐ３ この期間の解答はありません"));
  // A page without answers gets only its notice line, never its table.
  EXPECT_FALSE(holds(pageOne, "Ｐ２ 問題別の正答率"));
}

TEST_F(CommandTest, FailuresEndWithAStatusAndAReason) {
  // The class folder exists, so the second run below fails only at writing the CSV.
  QDir().mkpath(path("class/d1"));
  QString err;
  // Exit status 2 marks a command line that cannot be used (no folder, unknown option); 1 marks a
  // failure while writing an export.
  EXPECT_EQ(run({"--report", "--csv", path("out.csv")}, &err), 2);
  EXPECT_TRUE(err.contains("フォルダーを指定してください")) << err.toStdString();
  EXPECT_EQ(run({"--report", path("class"), "--csv", path("no/such/folder/out.csv")}, &err), 1);
  EXPECT_TRUE(err.contains("CSV ファイルを書けませんでした")) << err.toStdString();
  EXPECT_EQ(run({"--report", path("class"), "--bogus"}, &err), 2);
}

}  // namespace
}  // namespace mk::test
