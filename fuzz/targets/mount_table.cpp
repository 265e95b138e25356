// The mount table the media scans read (/proc/self/mountinfo): any bytes, over
// a small stand-in for /sys/class/block and /dev/disk/by-label (an optical
// drive sr0, a removable disk sda with a partition sda1, a fixed disk vda).
// The scan never crashes and gives its drives in root order.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>

#include "FuzzSupport.h"
#include "ui/Platform.h"

using namespace mk;
using namespace mk::fuzz;

namespace {

void buildStandIn(Scratch& scratch) {
  scratch.write(QStringLiteral("block/sr0/removable"), "1\n");
  scratch.write(QStringLiteral("block/sda/removable"), "1\n");
  scratch.write(QStringLiteral("block/sda/sda1/partition"), "1\n");
  scratch.write(QStringLiteral("block/vda/removable"), "0\n");
  QDir().mkpath(scratch.path(QStringLiteral("by-label")));
  // Partitions appear in the class folder as links into their disk's folder.
  ::symlink("sda/sda1", QFile::encodeName(scratch.path(QStringLiteral("block/sda1"))).constData());
  ::symlink("/dev/sda1",
            QFile::encodeName(scratch.path(QStringLiteral("by-label/KVO"))).constData());
  ::symlink("/dev/sr0",
            QFile::encodeName(scratch.path(QStringLiteral("by-label/ROLKAXM"))).constData());
  ::symlink("/dev/sda",
            QFile::encodeName(scratch.path(QStringLiteral("by-label/My\\x20Disk"))).constData());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch;
  static const bool built = (buildStandIn(scratch), true);
  (void)built;
  QByteArray table = bytesOf(data, size);
  // An ISO 9660 mount makes the scan read the volume id from the device
  // itself; the fuzzer would name devices of this machine, so that file system
  // type is kept out of the input.
  table.replace("iso9660", "isoXXXX");
  const std::vector<MediaDrive> drives = scanMediaDrives(
      table, scratch.path(QStringLiteral("block")), scratch.path(QStringLiteral("by-label")));
  FUZZ_CHECK(
      std::is_sorted(drives.begin(), drives.end(),
                     [](const MediaDrive& a, const MediaDrive& b) { return a.root < b.root; }),
      QString());
  return 0;
}
