#pragma once
// The services of the operating system that the program relies on: its own
// folder, the user's documents folder, the single-instance test and the media
// drives. Tests replace the instance with their own (PlatformOverride).

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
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

// An exclusive lock on a file that the kernel releases when the process ends,
// so a crashed run never blocks the next start. Only a regular file of this
// user is ever locked: a link is not followed, and a link, a pipe, a device or
// a file of another user found at the path is replaced by a new file (which
// succeeds only in a folder this user may write).
class SingleInstanceLock {
 public:
  explicit SingleInstanceLock(const QString& path);
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  enum class Result {
    Held,           // this object holds the lock (also when it held it already)
    HeldByAnother,  // another process holds it: another run of this user
    Unusable,       // no lock can be taken there (no path, no file of this user)
  };
  Result acquire();
  // True when this object holds the lock now.
  bool tryAcquire() { return acquire() == Result::Held; }

 private:
  QString m_path;
  int m_fd = -1;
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
  // False only when another run of this user holds the instance lock; the
  // lock is held until the process ends, however it ends. Where no lock can
  // be taken the program runs without one rather than not at all.
  virtual bool acquireInstanceLock();
  // The run holding the lock listens for a second start and calls `raise`
  // when one asks for it; a second start tells the running one and ends.
  // Where no place for the socket is found, a second start ends silently.
  virtual void listenForSecondStart(std::function<void()> raise);
  virtual void tellRunningInstance();
  // The clock a printout's time and file name are taken from.
  virtual QDateTime currentTime() const;

  // The platform in use: the real one unless a test installed its own.
  static Platform& instance();

 private:
  friend class PlatformOverride;
  static Platform* s_override;
  // What the instance lock answered: the socket for a second start belongs
  // to the run that holds it.
  std::optional<SingleInstanceLock::Result> m_lockResult;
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

// Where the lock file goes: `runtimeDir` + "/mikuta.lock" when it is a folder
// (not a link) owned by this user that nobody else may write; otherwise
// `cacheHome` + "/mikuta/mikuta.lock", or `home` + "/.cache/mikuta/mikuta.lock"
// without a cache home, the "mikuta" folder made with mode 0700 and held to
// the same test. Relative paths are not taken. "" when none of them will do:
// a folder other users can write (the temporary folder) would let any of them
// stop this user's program by taking the lock first.
QString instanceLockPathIn(const QString& runtimeDir, const QString& cacheHome,
                           const QString& home);
// The same from XDG_RUNTIME_DIR, XDG_CACHE_HOME and the home folder.
QString defaultInstanceLockPath();

// The socket through which a second start asks the running program to come to
// the front: beside the instance lock, in a folder only this user can use,
// named with the user id ("mikuta-1000.sock"). "" when there is no lock path.
QString instanceSocketPath(const QString& lockPath);

// The running program's side: a Unix socket that answers the word "raise"
// from a second start by calling `raise`. Other words are ignored.
class SecondStartListener {
 public:
  SecondStartListener();
  ~SecondStartListener();
  SecondStartListener(const SecondStartListener&) = delete;
  SecondStartListener& operator=(const SecondStartListener&) = delete;
  // False when the socket cannot be made there.
  bool listen(const QString& path, std::function<void()> raise);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// The second start's side: sends "raise" to the socket; false when no run
// listens there.
bool askRunningInstanceToRaise(const QString& path);

// The drives found in a mount table (the text of /proc/self/mountinfo), with
// `sysBlock` standing for /sys/class/block and `byLabel` for /dev/disk/by-label.
// CD-ROM: an optical drive (sr*) or an iso9660/udf file system; removable: a
// block device whose removable flag is set. Exposed for tests.
std::vector<MediaDrive> scanMediaDrives(const QByteArray& mountInfo, const QString& sysBlock,
                                        const QString& byLabel);

}  // namespace mk
