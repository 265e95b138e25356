#pragma once
// Student folders made on the spot in a temporary directory, as the program
// leaves them: records "kaitou/Yk15_<page>_<box>_<n>.dat", the count file
// "kaitou/YKNo_15.dat" and the saved page data "data/DK15_<page>.dat"; and
// the pages' shipped answer keys to judge them.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <vector>

#include "records/RecordsState.h"
#include "report/ClassReader.h"
#include "support/GlyphNotation.h"

namespace mk::test {

// Every file below `root` with a checksum of its bytes, its size and its
// modification time, and every folder: what a read-only reader must leave as it
// found it.
QMap<QString, QByteArray> snapshot(const QString& root);

// The shipped answer keys (content/program/data of the source tree).
const report::AnswerKeys& shippedKeys();

class ReportFixture : public ::testing::Test {
 public:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

  QString root() const { return m_dir.path(); }
  QString path(const QString& relative) const { return m_dir.path() + "/" + relative; }

  // Writes the answers of one box of a page of a student (oldest first) as
  // records 1..n.
  void writeAnswers(const QString& student, int box, const std::vector<QString>& answers,
                    int page = 1);
  // The count file of a student from the records written so far, with
  // `overrides` (problem index → count; on page 1 the box) replacing some counts.
  void writeCounts(const QString& student, const std::map<int, int>& overrides = {});
  // The page data of page 1 and of every page answers were written on.
  void writePageData(const QString& student);
  void writeFile(const QString& relative, const QByteArray& bytes);
  void writeRecord(const QString& relative, const QString& notation);
  // A student folder with its count file and page data as after a finished run.
  void finishStudent(const QString& student) {
    writeCounts(student);
    writePageData(student);
  }

  // student folder → problem index (on page 1 the box) → records
  std::map<QString, std::map<int, int>> m_written;

 private:
  QTemporaryDir m_dir;
};

}  // namespace mk::test
