/*
 * Tests the single-instance lock and the scan for optical and removable drives. The lock test
 * starts this same test executable again as a second process. An environment variable turns that
 * process into a lock holder before any test runs, and the pipe to it controls how long it holds
 * the lock. The drive scan is fed mount-table text and a temporary tree that stands in for the
 * system's block device and label directories.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "ui/Platform.h"

namespace mk {
namespace {

// When started with MK_LOCK_HOLDER set, this executable is a second program
// instance: it takes the lock, says so and holds it until its input closes.
const bool g_lockHolder = [] {
  // This runs during static initialisation, before the test main. A holder process therefore never
  // reaches the tests, and in a normal run the variable is unset, so it returns false.
  const char* path = std::getenv("MK_LOCK_HOLDER");
  if (!path) return false;
  SingleInstanceLock lock{QString::fromLocal8Bit(path)};
  std::printf(lock.tryAcquire() ? "locked\n" : "refused\n");
  std::fflush(stdout);
  char buffer[16];
  // read returns 0 once the parent closes its write channel, and then the holder exits; a kill
  // ends it at any point.
  while (read(0, buffer, sizeof buffer) > 0) {
  }
  // _exit leaves at once, without destructors or atexit handlers, so the lock is freed only by the
  // process ending.
  _exit(0);
}();

// Starts a holder process on `lockPath` and gives what it reported.
QByteArray startHolder(QProcess& holder, const QString& lockPath) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("MK_LOCK_HOLDER", lockPath);
  holder.setProcessEnvironment(env);
  holder.start(QCoreApplication::applicationFilePath(), {});
  // Each wait is limited to ten seconds. The fixed "no answer" makes a hung or silent holder fail
  // the comparison readably.
  if (!holder.waitForStarted(10000) || !holder.waitForReadyRead(10000)) return "no answer";
  return holder.readLine().trimmed();
}

TEST(SingleInstanceLock, RefusesWhileAnotherProcessRunsAndFreesWhenItDies) {
  QTemporaryDir dir;
  const QString path = dir.filePath("mikuta.lock");
  {
    SingleInstanceLock first(path);
    ASSERT_TRUE(first.tryAcquire());
    QProcess second;
    EXPECT_EQ(startHolder(second, path), "refused");
    second.closeWriteChannel();
    second.waitForFinished(10000);
  }
  QProcess holder;
  ASSERT_EQ(startHolder(holder, path), "locked");
  SingleInstanceLock mine(path);
  EXPECT_FALSE(mine.tryAcquire());
  holder.kill();  // a crashed run must not block the next start
  holder.waitForFinished(10000);
  EXPECT_TRUE(mine.tryAcquire());
}

class MediaScan : public ::testing::Test {
 protected:
  // sda is fixed and sdb and sdc are removable. sda and sdb each have one partition, reached
  // through a top-level link as well as under their disk, and sdc has none. The labels directory
  // links label names to device nodes; the escaped "\x20" in one name is expected back as a blank.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir root(dir.path());
    for (const char* folder : {"block/sr0", "block/sr1", "block/sr2", "block/sda/sda1",
                               "block/sdb/sdb1", "block/sdc", "labels"})
      root.mkpath(folder);
    flag("block/sda/removable", "0");
    flag("block/sdb/removable", "1");
    flag("block/sdc/removable", "1");
    flag("block/sdb/sdb1/partition", "1");
    flag("block/sda/sda1/partition", "1");
    QFile::link(dir.filePath("block/sda/sda1"), dir.filePath("block/sda1"));
    QFile::link(dir.filePath("block/sdb/sdb1"), dir.filePath("block/sdb1"));
    QFile::link("/dev/sr1", dir.filePath("labels/rolkaxm"));
    QFile::link("/dev/sr0", dir.filePath("labels/OTHER\\x20DISC"));
    QFile::link("/dev/sdb1", dir.filePath("labels/kvo"));
  }
  // The value is written with a trailing newline, as the system's own flag files carry one.
  void flag(const QString& name, const QByteArray& value) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(value + "\n");
  }
  QTemporaryDir dir;
};

TEST_F(MediaScan, ListsOpticalAndRemovableDrivesInRootOrder) {
  // The "\040" in one mount point is the mount table's escape for a blank and is expected decoded
  // as "/media/cd 1". sdb1 is mounted twice but must be listed once, at its first mount point. The
  // fixed sda1 and the proc mount must not appear at all.
  const QByteArray mountInfo =
      "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "23 22 0:5 / /proc rw - proc proc rw\n"
      "36 22 11:0 / /media/cdrom0 ro - iso9660 /dev/sr0 ro\n"
      "37 22 11:1 / /media/cd\\0401 ro - udf /dev/sr1 ro\n"
      "38 22 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n"
      "39 22 8:17 / /mnt/again rw - vfat /dev/sdb1 rw\n";
  const std::vector<MediaDrive> drives =
      scanMediaDrives(mountInfo, dir.filePath("block"), dir.filePath("labels"));
  const struct {
    DriveKind kind;
    QString root;
    std::optional<QString> label;
  } expected[] = {
      {DriveKind::Removable, "/dev/sdc", std::nullopt},
      {DriveKind::CdRom, "/dev/sr2", std::nullopt},
      {DriveKind::CdRom, "/media/cd 1", QString("rolkaxm")},
      {DriveKind::CdRom, "/media/cdrom0", QString("OTHER DISC")},
      {DriveKind::Removable, "/media/usb", QString("kvo")},
  };
  ASSERT_EQ(drives.size(), std::size(expected));
  for (std::size_t i = 0; i < drives.size(); ++i) {
    SCOPED_TRACE(expected[i].root.toStdString());
    EXPECT_EQ(drives[i].kind, expected[i].kind);
    EXPECT_EQ(drives[i].root, expected[i].root);
    EXPECT_EQ(drives[i].label, expected[i].label);
  }
}

}  // namespace
}  // namespace mk
