// `mikuta --report`: the command line, and the exports written by the real
// program without any display, leaving the student folders as they were.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "report/CsvExport.h"
#include "report/ReportCommand.h"
#include "report/ReportFixture.h"

namespace mk::test {
namespace {

TEST(ReportArguments, TheCommandLineIsReadAsWritten) {
  struct Row {
    const char* name;
    QStringList args;
    bool report;
    QStringList folders;
    QString csv, pdf;
    bool error;
  };
  const std::vector<Row> rows = {
      {"the normal start", {"mikuta"}, false, {}, {}, {}, false},
      {"the window, asking for a folder", {"mikuta", "--report"}, true, {}, {}, {}, false},
      {"two folders", {"mikuta", "--report", "/a", "/b"}, true, {"/a", "/b"}, {}, {}, false},
      {"both exports",
       {"mikuta", "--report", "/a", "--csv", "c.csv", "--pdf=p.pdf"},
       true,
       {"/a"},
       "c.csv",
       "p.pdf",
       false},
      {"an export without its file",
       {"mikuta", "--report", "/a", "--csv"},
       true,
       {"/a"},
       {},
       {},
       true},
      {"an unknown option", {"mikuta", "--report", "--xls", "x"}, true, {}, {}, {}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto r = report::parseReportArguments(row.args);
    ASSERT_EQ(r.has_value(), row.report);
    if (!r) continue;
    EXPECT_EQ(r->folders, row.folders);
    EXPECT_EQ(r->csvFile, row.csv);
    EXPECT_EQ(r->pdfFile, row.pdf);
    EXPECT_EQ(!r->error.isEmpty(), row.error);
  }
}

class CommandTest : public ReportFixture {
 protected:
  // Runs the program with no display of any kind.
  int run(const QStringList& args, QString* err = nullptr) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(v);
    p.setProcessEnvironment(env);
    p.start(MK_PROGRAM, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    if (err) *err = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
};

TEST_F(CommandTest, ExportsAreWrittenWithoutADisplayAndTheFoldersStayAsTheyWere) {
  writeAnswers("class/d1", 19, {"1", "-17"});
  writeAnswers("class/d1", 20, {"-\\frac{2}{3}"});
  finishStudent("class/d1");
  writeAnswers("class/d2", 19, {"1"});
  finishStudent("class/d2");
  QFile::remove(path("class/d2/data/DK15_1.dat"));
  const QMap<QString, QByteArray> before = snapshot(path("class"));

  QString err;
  ASSERT_EQ(
      run({"--report", path("class"), "--csv", path("out.csv"), "--pdf", path("out.pdf")}, &err), 0)
      << err.toStdString();
  QFile csv(path("out.csv")), pdf(path("out.pdf"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_EQ(csv.readAll(), report::classCsv(report::readClass({path("class")}, shippedKeys())));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  EXPECT_GT(pdf.size(), 10000);
  // The status line of each student goes to the error output.
  EXPECT_TRUE(err.contains("2: data/DK15_1.dat がありません")) << err.toStdString();
  EXPECT_EQ(snapshot(path("class")), before);
}

TEST_F(CommandTest, FailuresEndWithAStatusAndAReason) {
  QDir().mkpath(path("class/d1"));
  QString err;
  EXPECT_EQ(run({"--report", "--csv", path("out.csv")}, &err), 2);
  EXPECT_TRUE(err.contains("フォルダーを指定してください")) << err.toStdString();
  EXPECT_EQ(run({"--report", path("class"), "--csv", path("no/such/folder/out.csv")}, &err), 1);
  EXPECT_TRUE(err.contains("CSV ファイルを書けませんでした")) << err.toStdString();
  EXPECT_EQ(run({"--report", path("class"), "--bogus"}, &err), 2);
}

}  // namespace
}  // namespace mk::test
