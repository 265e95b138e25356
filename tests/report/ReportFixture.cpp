/*
 * Builds student folders in the fixture's temporary directory as the program leaves them, and
 * takes snapshots for checking that a reader left a tree untouched. writeAnswers numbers records
 * per student and problem in m_written. writeCounts and writePageData read those numbers, so
 * answers must be written before the count file and page data. The answer keys are read once from
 * the source tree and shared by every test.
 */
#include "report/ReportFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "records/GlyphFile.h"
#include "records/PageDataFile.h"
#include "startup/StatusFiles.h"
#include "support/TestSupport.h"

namespace mk::test {

QMap<QString, QByteArray> snapshot(const QString& root) {
  QMap<QString, QByteArray> out;
  // Hidden and system entries are included too, so a stray temporary or lock file left by a reader
  // also changes the snapshot.
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    // Every entry holds its modification time in milliseconds and its permission bits; only
    // regular files also get a SHA-256 of their bytes.
    QByteArray entry = QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' +
                       QByteArray::number(int(info.permissions()));
    if (info.isFile()) {
      QFile f(path);
      EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
      entry += ' ' + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
    }
    // Keys are relative to root, so two snapshots of the same tree compare equal.
    out.insert(path.mid(root.size()), entry);
  }
  return out;
}

const report::AnswerKeys& shippedKeys() {
  // A function-local static: read on first use, then reused by every later test.
  static const report::AnswerKeys keys = report::readAnswerKeys(sourcePath("content/program"));
  return keys;
}

void ReportFixture::writeFile(const QString& relative, const QByteArray& bytes) {
  const QString p = path(relative);
  QDir().mkpath(QFileInfo(p).absolutePath());
  QFile f(p);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

void ReportFixture::writeRecord(const QString& relative, const QString& notation) {
  QDir().mkpath(QFileInfo(path(relative)).absolutePath());
  ASSERT_TRUE(writeGlyphFile(path(relative), notationGlyphs(notation)));
}

void ReportFixture::writeAnswers(const QString& student, int box,
                                 const std::vector<QString>& answers, int page) {
  QDir().mkpath(path(student + "/kaitou"));
  // A reference into m_written, so a second call for the same box continues the numbering: two
  // calls of two answers each give records 1 to 4.
  int& n = m_written[student][report::problemIndex(page, box)];
  for (const QString& a : answers) {
    ++n;
    ASSERT_TRUE(writeGlyphFile(path(student + "/kaitou/" + recordFileName(page, box, n)),
                               notationGlyphs(a)));
  }
}

void ReportFixture::writeCounts(const QString& student, const std::map<int, int>& overrides) {
  QByteArray bytes;
  for (int problem = 0; problem < report::ProblemCount; ++problem) {
    int count = m_written[student].count(problem) ? m_written[student][problem] : 0;
    // An override replaces the written count, even with a number that matches no records.
    if (overrides.count(problem)) count = overrides.at(problem);
    const report::Problem& p = report::problems()[problem];
    bytes += answerCountLine(p.page, p.box, count).toLatin1() + "\r\n";
  }
  writeFile(student + "/kaitou/YKNo_15.dat", bytes);
}

void ReportFixture::writePageData(const QString& student) {
  for (int page = 1; page <= PageCount; ++page) {
    // Page 1 always gets page data; another page gets it only once a record was written for one of
    // its problems.
    bool answered = page == 1;
    for (const auto& [problem, count] : m_written[student])
      answered = answered || (report::problems()[problem].page == page && count > 0);
    if (!answered) continue;
    std::array<PageDataRecord, BoxCount> data{};
    for (int box = 0; box <= PageLastBox; ++box) {
      // Box 0 gets the tag "Q01", box 9 gets "Q10".
      data[box].Tag = QStringLiteral("Q%1").arg(box + 1, 2, 10, QLatin1Char('0'));
      data[box].AlternativeCount = static_cast<std::int16_t>(
          shippedKeys().alternativeCount[report::problemIndex(page, box)]);
    }
    QDir().mkpath(path(student + "/data"));
    ASSERT_TRUE(
        writePageDataFile(path(student + "/data/" + pageDataFileName(page)), data, PageLastBox));
  }
}

}  // namespace mk::test
