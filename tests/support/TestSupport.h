#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "ui/Session.h"

namespace mk::test {

// The source tree, for tests that read the shipped content files.
QString sourcePath(const QString& relative);

// A file's bytes ("" when it cannot be read), and a file written whole (its
// folders made first); the write fails the test when the file cannot be opened.
QByteArray fileBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

// A test with a worksheet of its own, fresh for each case.
class WorksheetTest : public ::testing::Test {
 protected:
  Session& session() { return m_session; }

 private:
  Session m_session;
};

}  // namespace mk::test
