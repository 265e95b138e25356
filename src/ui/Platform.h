#pragma once
// The services of the operating system that the program relies on: its own
// folder, the user's documents folder, the single-instance test and the media
// drives. Tests replace the instance with their own (PlatformOverride).

#include <QString>
#include <optional>
#include <vector>

namespace mk {

enum class DriveKind { CdRom, Removable };

// One drive as the media scans see it. `root` is the mount path of the medium
// (for a drive without a medium, its device path); `label` is the volume label,
// nullopt when the drive holds no medium (reading its label fails).
struct MediaDrive {
  DriveKind kind;
  QString root;
  std::optional<QString> label;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The folder of the program's executable, without a trailing "/".
  virtual QString programFolder() const;
  // The user's documents folder as the desktop reports it ("" when unknown).
  virtual QString documentsFolder() const;
  // The CD-ROM and removable drives in a fixed order (by root path).
  virtual std::vector<MediaDrive> mediaDrives() const;
  // True when this is the only running instance of the program; the lock is
  // held until the process ends, however it ends.
  virtual bool acquireInstanceLock();

  // The platform in use: the real one unless a test installed its own.
  static Platform& instance();

 private:
  friend class PlatformOverride;
  static Platform* s_override;
};

// Installs a platform for the lifetime of this object (tests).
class PlatformOverride {
 public:
  explicit PlatformOverride(Platform& platform);
  ~PlatformOverride();
  PlatformOverride(const PlatformOverride&) = delete;
  PlatformOverride& operator=(const PlatformOverride&) = delete;

 private:
  Platform* m_previous;
};

// An exclusive lock on a file that the kernel releases when the process ends,
// so a crashed run never blocks the next start.
class SingleInstanceLock {
 public:
  explicit SingleInstanceLock(const QString& path);
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // True when this object holds the lock now (also when it held it already).
  bool tryAcquire();

 private:
  QString m_path;
  int m_fd = -1;
};

// The lock file the program uses: in the user's runtime folder, else the
// temporary folder.
QString defaultInstanceLockPath();

// The drives found in a mount table (the text of /proc/self/mountinfo), with
// `sysBlock` standing for /sys/class/block and `byLabel` for /dev/disk/by-label.
// CD-ROM: an optical drive (sr*) or an iso9660/udf file system; removable: a
// block device whose removable flag is set. Exposed for tests.
std::vector<MediaDrive> scanMediaDrives(const QByteArray& mountInfo, const QString& sysBlock,
                                        const QString& byLabel);

}  // namespace mk
