// A class folder that students can write into holds pipes, links out of it,
// files of a gigabyte, count files claiming 32767 answers, names no folder
// should have and student numbers a spreadsheet takes for formulas. The
// report reads through all of it, names every item with its cause, counts
// nothing from outside and writes exports a spreadsheet cannot be tricked by.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <memory>

#include "report/ClassReader.h"
#include "report/CsvExport.h"
#include "report/ReportFixture.h"
#include "startup/StatusFiles.h"
#include "support/HostileClass.h"

namespace mk::test {
namespace {

// The fields of a CSV as a spreadsheet reads them: quoted fields unquoted.
std::vector<QString> csvFields(const QString& text) {
  std::vector<QString> fields;
  QString field;
  bool inQuotes = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (inQuotes) {
      if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
        field += c;
        ++i;
      } else if (c == u'"') {
        inQuotes = false;
      } else {
        field += c;
      }
    } else if (c == u'"') {
      inQuotes = true;
    } else if (c == u',' || c == u'\n') {
      fields.push_back(field);
      field.clear();
    } else if (c != u'\r') {
      field += c;
    }
  }
  if (!field.isEmpty()) fields.push_back(field);
  return fields;
}

class HostileClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    QDir().mkpath(classFolder());
    QDir().mkpath(outside());
    m_class = makeHostileClass(classFolder(), outside());
  }
  void TearDown() override { removeHostileClass(m_dir.path()); }
  QString classFolder() const { return m_dir.path() + "/class"; }
  QString outside() const { return m_dir.path() + "/elsewhere"; }

  // Every line of notes: the class's, then each student's as "number: notes".
  static QStringList noteLines(const report::ClassReport& r) {
    QStringList lines = r.notes;
    for (const report::StudentResult& s : r.students)
      for (const QString& n : s.notes) lines << s.number + ": " + n;
    return lines;
  }

  void expectEveryItemNoted(const QStringList& lines) {
    for (const HostileItem& item : m_class.items) {
      const bool noted = std::any_of(lines.begin(), lines.end(), [&](const QString& l) {
        return l.contains(item.where) && l.contains(item.cause);
      });
      EXPECT_TRUE(noted) << item.what.toStdString() << ": no note with \""
                         << item.where.toStdString() << "\" and \"" << item.cause.toStdString()
                         << "\"\n"
                         << lines.join("\n").toStdString();
    }
  }

  QTemporaryDir m_dir;
  HostileClass m_class;
};

TEST_F(HostileClassTest, EveryItemIsNotedAndNothingOutsideIsCounted) {
  const report::ClassReport r = report::readClass({classFolder()}, shippedKeys());
  EXPECT_FALSE(r.cancelled);
  EXPECT_TRUE(r.unreadableFolders.isEmpty());
  expectEveryItemNoted(noteLines(r));

  QStringList numbers;
  for (const report::StudentResult& s : r.students) numbers << s.number;
  for (const QString& n : m_class.students) EXPECT_TRUE(numbers.contains(n)) << n.toStdString();
  for (const QString& n : m_class.outsiders) EXPECT_FALSE(numbers.contains(n)) << n.toStdString();

  for (const report::StudentResult& s : r.students) {
    SCOPED_TRACE(s.number.toStdString());
    // A status line stays a line: a few notes, none of them a list of thousands.
    EXPECT_LE(s.notes.size(), 4);
    for (const QString& n : s.notes) EXPECT_LT(n.size(), 400) << n.toStdString();
    if (s.number == "1") {
      // Only the one record present per box is an answer: record 32767.
      EXPECT_EQ(s.attemptCount(1), report::ProblemsPerPage);
      EXPECT_EQ(s.problems[0].attempts.front().number, MaxAnswerCount);
    }
    if (s.number == "102" || s.number == "101") EXPECT_EQ(s.attemptCount(), 0);
  }
}

TEST_F(HostileClassTest, NoFieldOfTheCsvBeginsLikeAFormula) {
  const report::ClassReport r = report::readClass({classFolder()}, shippedKeys());
  const QString csv = QString::fromUtf8(report::classCsv(r)).mid(1);  // past the byte-order mark
  const std::vector<QString> fields = csvFields(csv);
  ASSERT_GT(fields.size(), 100u);
  for (const QString& f : fields) {
    ASSERT_FALSE(f.isEmpty() ? false : QStringLiteral("=+-@\t\r").contains(f.front()))
        << f.toStdString();
  }
  // The apostrophe keeps what was typed, for the teacher to read.
  for (const char* kept : {"'=1+1", "'@SUM(1+1)", "'+1+1", "'-2+3", "'-3+5"})
    EXPECT_NE(std::find(fields.begin(), fields.end(), QString(kept)), fields.end()) << kept;
}

// The real program without any display: both exports finish, every item
// reaches the error output, and the class folder is left as it was.
TEST_F(HostileClassTest, TheCommandLineFinishesAndSaysWhatItSkipped) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(v);
  p.setProcessEnvironment(env);
  const QString csv = m_dir.path() + "/out.csv", pdf = m_dir.path() + "/out.pdf";
  p.start(MK_PROGRAM, {"--report", classFolder(), "--csv", csv, "--pdf", pdf});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString err = QString::fromLocal8Bit(p.readAllStandardError());
  EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
  expectEveryItemNoted(err.split('\n'));
  EXPECT_TRUE(QFileInfo(csv).isFile());
  QFile out(pdf);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_EQ(out.read(5), "%PDF-");
  // Nothing but the two exports was left beside them.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({"out.csv", "out.pdf"}));
}

// A folder that cannot be read at all is an error: exit status 2 and no file,
// not a header-only table that says nobody answered.
TEST(ReportCommandLine, AnUnreadableFolderWritesNothing) {
  QTemporaryDir dir;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(v);
  p.setProcessEnvironment(env);
  p.start(MK_PROGRAM, {"--report", dir.path() + "/nonexistent", "--csv", dir.path() + "/out.csv"});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains("フォルダーを読めません"));
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/out.csv"));
}

// Help needs no display and no windowing system; an unknown option prints
// the usage and fails.
TEST(ReportCommandLine, HelpAndUnknownOptions) {
  struct Row {
    QStringList args;
    int status;
    bool toOutput;  // the usage on standard output, else on the error output
  };
  for (const Row& row : {Row{{"--help"}, 0, true}, Row{{"-h"}, 0, true},
                         Row{{"--frobnicate"}, 2, false}, Row{{"--report", "--xls"}, 2, false}}) {
    SCOPED_TRACE(row.args.join(' ').toStdString());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"}) env.remove(v);
    env.insert("QT_QPA_PLATFORM", "no-such-platform");  // any use of one fails the run
    p.setProcessEnvironment(env);
    p.start(MK_PROGRAM, row.args);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), row.status);
    const QString usage =
        QString::fromLocal8Bit(row.toOutput ? p.readAllStandardOutput() : p.readAllStandardError());
    EXPECT_TRUE(usage.contains("使い方 / Usage")) << usage.toStdString();
    EXPECT_TRUE(usage.contains("--report")) << usage.toStdString();
  }
}

// A PDF that cannot be finished leaves nothing at the target, and an older
// file of that name as it was: a small file system fills up half-way.
TEST(ReportCommandLine, APdfThatCannotBeFinishedLeavesNoFile) {
  QTemporaryDir dir;
  const QString mountPoint = dir.path() + "/small";
  QDir().mkpath(mountPoint);
  QDir().mkpath(dir.path() + "/class/d1/kaitou");
  const QByteArray target = QFile::encodeName(mountPoint);
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", target.constData(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "no small file system can be mounted here";
  const std::unique_ptr<const QByteArray, void (*)(const QByteArray*)> unmount(
      &target, [](const QByteArray* t) { ::umount(t->constData()); });
  {
    QFile old(mountPoint + "/report.pdf");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older report");
  }
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  p.setProcessEnvironment(env);
  p.start(MK_PROGRAM, {"--report", dir.path() + "/class", "--pdf", mountPoint + "/report.pdf"});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 1) << p.readAllStandardError().toStdString();
  EXPECT_EQ(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"});
  QFile old(mountPoint + "/report.pdf");
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "an older report");
}

}  // namespace
}  // namespace mk::test
