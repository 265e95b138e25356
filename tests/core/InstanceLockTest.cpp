// Where the single-instance lock lives and what is found at its path: only a
// folder and a file of this user's own may decide whether the program runs.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ui/Platform.h"

namespace mk {
namespace {

mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class LockPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("home"));
    QDir(dir.path()).mkpath(QStringLiteral("run"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("run")).constData(), 0700), 0);
  }
  QString path(const QString& name) const { return dir.filePath(name); }

  QTemporaryDir dir;
};

TEST_F(LockPlace, RuntimeFolderOnlyWhenItIsPrivate) {
  QDir(dir.path()).mkpath(QStringLiteral("open"));
  ASSERT_EQ(::chmod(QFile::encodeName(path("open")).constData(), 0777), 0);
  QDir(dir.path()).mkpath(QStringLiteral("group"));
  ASSERT_EQ(::chmod(QFile::encodeName(path("group")).constData(), 0770), 0);
  ASSERT_TRUE(QFile::link(path("run"), path("linked")));
  const QString cached = path("cache/mikuta/mikuta.lock");
  const struct {
    const char* name;
    QString runtime, expected;
  } cases[] = {
      {"private runtime folder", path("run"), path("run/mikuta.lock")},
      {"unset", QString(), cached},
      {"missing folder", path("gone"), cached},
      {"writable by everybody", path("open"), cached},
      {"writable by the group", path("group"), cached},
      {"a link to a private folder", path("linked"), cached},
      {"relative", QStringLiteral("run"), cached},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(instanceLockPathIn(c.runtime, path("cache"), path("home")), c.expected);
  }
}

TEST_F(LockPlace, CacheFolderIsMadeForTheUserAlone) {
  EXPECT_EQ(instanceLockPathIn(QString(), QString(), path("home")),
            path("home/.cache/mikuta/mikuta.lock"));
  EXPECT_EQ(modeOf(path("home/.cache/mikuta")), 0700u);
  // An existing one that others may write is not taken, nor is the
  // temporary folder ever a stand-in.
  ASSERT_EQ(::chmod(QFile::encodeName(path("home/.cache/mikuta")).constData(), 0777), 0);
  EXPECT_EQ(instanceLockPathIn(QString(), QString(), path("home")), QString());
  EXPECT_EQ(instanceLockPathIn(QString(), QStringLiteral("relative"), QString()), QString());
}

// What lies at the lock's path when the program starts.
class LockFile : public LockPlace {
 protected:
  QString lockPath() const { return path("run/mikuta.lock"); }
};

TEST_F(LockFile, ALinkIsNeverFollowedAndIsReplaced) {
  QFile target(path("home/precious"));
  ASSERT_TRUE(target.open(QIODevice::WriteOnly));
  target.write("keep me");
  target.close();
  ASSERT_TRUE(QFile::link(path("home/precious"), lockPath()));
  SingleInstanceLock lock(lockPath());
  EXPECT_EQ(lock.acquire(), SingleInstanceLock::Result::Held);
  EXPECT_FALSE(QFileInfo(lockPath()).isSymLink());
  EXPECT_TRUE(QFileInfo(lockPath()).isFile());
  QFile read(path("home/precious"));
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  EXPECT_EQ(read.readAll(), "keep me");
  // The link's target is not what is locked: another lock on it is free.
  SingleInstanceLock other(path("home/precious"));
  EXPECT_EQ(other.acquire(), SingleInstanceLock::Result::Held);
}

TEST_F(LockFile, APipeNeverBlocksTheStartAndIsReplaced) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(lockPath()).constData(), 0600), 0);
  SingleInstanceLock lock(lockPath());
  EXPECT_EQ(lock.acquire(), SingleInstanceLock::Result::Held);
  EXPECT_TRUE(QFileInfo(lockPath()).isFile());
  SingleInstanceLock second(lockPath());
  EXPECT_EQ(second.acquire(), SingleInstanceLock::Result::HeldByAnother);
}

TEST_F(LockFile, WhatCannotBeReplacedLeavesTheProgramRunning) {
  EXPECT_EQ(SingleInstanceLock(QString()).acquire(), SingleInstanceLock::Result::Unusable);
  // A pipe in a folder this user cannot write: neither locked nor replaced.
  ASSERT_EQ(::mkfifo(QFile::encodeName(lockPath()).constData(), 0600), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(path("run")).constData(), 0500), 0);
  SingleInstanceLock lock(lockPath());
  const SingleInstanceLock::Result result = lock.acquire();
  ::chmod(QFile::encodeName(path("run")).constData(), 0700);
  if (::geteuid() == 0) GTEST_SKIP() << "root writes any folder";
  EXPECT_EQ(result, SingleInstanceLock::Result::Unusable);
}

}  // namespace
}  // namespace mk
