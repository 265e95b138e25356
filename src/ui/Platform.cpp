#include "ui/Platform.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <map>

namespace mk {

Platform* Platform::s_override = nullptr;

Platform& Platform::instance() {
  static Platform real;
  return s_override ? *s_override : real;
}

PlatformOverride::PlatformOverride(Platform& platform) : m_previous(Platform::s_override) {
  Platform::s_override = &platform;
}

PlatformOverride::~PlatformOverride() { Platform::s_override = m_previous; }

QString Platform::programFolder() const { return QCoreApplication::applicationDirPath(); }

QString Platform::documentsFolder() const {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool Platform::acquireInstanceLock() {
  static SingleInstanceLock lock(defaultInstanceLockPath());
  m_lockResult = lock.acquire();
  return *m_lockResult != SingleInstanceLock::Result::HeldByAnother;
}

void Platform::listenForSecondStart(std::function<void()> raise) {
  if (m_lockResult != SingleInstanceLock::Result::Held) return;
  static SecondStartListener listener;
  // No socket: a second start still ends, only the window stays where it is.
  (void)listener.listen(instanceSocketPath(defaultInstanceLockPath()), std::move(raise));
}

QDateTime Platform::currentTime() const { return QDateTime::currentDateTime(); }

void Platform::tellRunningInstance() {
  if (m_lockResult != SingleInstanceLock::Result::HeldByAnother) return;
  // Nobody listening: the second start ends silently all the same.
  (void)askRunningInstanceToRaise(instanceSocketPath(defaultInstanceLockPath()));
}

namespace {

const QByteArray RaiseWord = QByteArrayLiteral("raise");

bool socketAddress(const QString& path, sockaddr_un& address) {
  const QByteArray name = QFile::encodeName(path);
  address = {};
  address.sun_family = AF_UNIX;
  if (name.isEmpty() || std::size_t(name.size()) >= sizeof(address.sun_path)) return false;
  std::copy(name.begin(), name.end(), address.sun_path);
  return true;
}

}  // namespace

QString instanceSocketPath(const QString& lockPath) {
  if (lockPath.isEmpty()) return QString();
  return QFileInfo(lockPath).dir().filePath(QStringLiteral("mikuta-%1.sock").arg(::geteuid()));
}

struct SecondStartListener::Impl {
  int fd = -1;
  QString path;
  std::unique_ptr<QSocketNotifier> notifier;
  std::function<void()> raise;

  void answer() {
    const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    // A second start writes its word at once; one that does not is not waited for long.
    timeval wait{0, 200000};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char word[16] = {};
    const ssize_t got = ::recv(client, word, sizeof word - 1, 0);
    ::close(client);
    if (got > 0 && QByteArray(word, int(got)).trimmed() == RaiseWord && raise) raise();
  }
};

SecondStartListener::SecondStartListener() : m_impl(std::make_unique<Impl>()) {}

SecondStartListener::~SecondStartListener() {
  m_impl->notifier.reset();
  if (m_impl->fd >= 0) {
    ::close(m_impl->fd);
    ::unlink(QFile::encodeName(m_impl->path).constData());
  }
}

bool SecondStartListener::listen(const QString& path, std::function<void()> raise) {
  sockaddr_un address;
  if (m_impl->fd >= 0 || !socketAddress(path, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  // Only the run holding the instance lock listens, so a socket left at the
  // path is one a crashed run left behind.
  ::unlink(QFile::encodeName(path).constData());
  const mode_t before = ::umask(0077);  // this user's alone, like its folder
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::umask(before);
  if (!bound || ::listen(fd, 4) != 0) {
    ::close(fd);
    return false;
  }
  m_impl->fd = fd;
  m_impl->path = path;
  m_impl->raise = std::move(raise);
  m_impl->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(m_impl->notifier.get(), &QSocketNotifier::activated,
                   [impl = m_impl.get()] { impl->answer(); });
  return true;
}

bool askRunningInstanceToRaise(const QString& path) {
  sockaddr_un address;
  if (!socketAddress(path, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool sent = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    ::send(fd, RaiseWord.constData(), std::size_t(RaiseWord.size()),
                           MSG_NOSIGNAL) == RaiseWord.size();
  ::close(fd);
  return sent;
}

std::vector<MediaDrive> Platform::mediaDrives() const {
  QFile mountInfo(QStringLiteral("/proc/self/mountinfo"));
  if (!mountInfo.open(QIODevice::ReadOnly)) return {};
  return scanMediaDrives(mountInfo.readAll(), QStringLiteral("/sys/class/block"),
                         QStringLiteral("/dev/disk/by-label"));
}

namespace {

// A folder only this user can change: a real folder (a link could be turned
// elsewhere), owned by this user, that neither the group nor others may write.
bool isPrivateFolder(const QString& path) {
  if (!QDir::isAbsolutePath(path)) return false;
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

const QString LockFileName = QStringLiteral("mikuta.lock");

}  // namespace

QString instanceLockPathIn(const QString& runtimeDir, const QString& cacheHome,
                           const QString& home) {
  if (!runtimeDir.isEmpty() && isPrivateFolder(runtimeDir))
    return QDir(runtimeDir).filePath(LockFileName);
  QString cache = cacheHome;
  if (!QDir::isAbsolutePath(cache))
    cache = QDir::isAbsolutePath(home) ? QDir(home).filePath(QStringLiteral(".cache")) : QString();
  if (cache.isEmpty()) return QString();
  const QString folder = QDir(cache).filePath(QStringLiteral("mikuta"));
  QDir().mkpath(cache);
  // Made for this user alone; one made earlier must be so already.
  (void)::mkdir(QFile::encodeName(folder).constData(), 0700);
  return isPrivateFolder(folder) ? QDir(folder).filePath(LockFileName) : QString();
}

QString defaultInstanceLockPath() {
  QString home = qEnvironmentVariable("HOME");
  if (home.isEmpty()) {
    if (const passwd* user = ::getpwuid(::geteuid())) home = QFile::decodeName(user->pw_dir);
  }
  return instanceLockPathIn(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                            qEnvironmentVariable("XDG_CACHE_HOME"), home);
}

SingleInstanceLock::SingleInstanceLock(const QString& path) : m_path(path) {}

SingleInstanceLock::~SingleInstanceLock() {
  if (m_fd >= 0) ::close(m_fd);
}

namespace {

bool isOwnRegularFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Opens the lock file without following a link and without waiting on a
// pipe; -1 unless it is a regular file of this user.
int openLockFile(const QByteArray& path, int extraFlags) {
  const int fd =
      ::open(path.constData(),
             O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | extraFlags, 0600);
  if (fd < 0) return -1;
  if (isOwnRegularFile(fd)) return fd;
  ::close(fd);
  return -1;
}

}  // namespace

SingleInstanceLock::Result SingleInstanceLock::acquire() {
  if (m_fd >= 0) return Result::Held;
  if (m_path.isEmpty()) return Result::Unusable;
  const QByteArray path = QFile::encodeName(m_path);
  int fd = openLockFile(path, 0);
  if (fd < 0) {
    // Something that is no lock file of this user lies there. It is never
    // locked (another user's file would stop this user's program); in a
    // folder of this user's own it is replaced by a new file.
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && !(S_ISREG(st.st_mode) && st.st_uid == ::geteuid()))
      (void)::unlink(path.constData());  // a failure shows as the new file failing
    fd = openLockFile(path, O_EXCL);
  }
  if (fd < 0) return Result::Unusable;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool taken = errno == EWOULDBLOCK;
    ::close(fd);
    return taken ? Result::HeldByAnother : Result::Unusable;
  }
  m_fd = fd;
  return Result::Held;
}

namespace {

// Mount table fields escape blanks and a few other characters as \ooo.
QString unescapeMountField(const QByteArray& field) {
  QByteArray result;
  for (qsizetype i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      bool ok = false;
      const int code = field.mid(i + 1, 3).toInt(&ok, 8);
      if (ok) {
        result += static_cast<char>(code);
        i += 3;
        continue;
      }
    }
    result += field[i];
  }
  return QString::fromUtf8(result);
}

// Labels as udev publishes them: /dev/disk/by-label/<label with \xHH escapes>.
// The device a path names, following links where the device exists.
QString devicePath(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

std::map<QString, QString> labelsByDevice(const QString& byLabel) {
  std::map<QString, QString> labels;
  QDir dir(byLabel);
  for (const QFileInfo& entry :
       dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
    QByteArray name = entry.fileName().toUtf8();
    QByteArray decoded;
    for (qsizetype i = 0; i < name.size(); ++i) {
      if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
        decoded += static_cast<char>(name.mid(i + 2, 2).toInt(nullptr, 16));
        i += 3;
      } else {
        decoded += name[i];
      }
    }
    labels[devicePath(entry.symLinkTarget())] = QString::fromUtf8(decoded);
  }
  return labels;
}

// The volume identifier of an ISO 9660 file system, read from its device.
QString isoVolumeId(const QString& device) {
  QFile file(device);
  if (!file.open(QIODevice::ReadOnly) || !file.seek(0x8000 + 40)) return QString();
  return QString::fromLatin1(file.read(32)).trimmed();
}

bool flagSet(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1";
}

// Whether the block device `name` (or the disk a partition belongs to) is removable.
bool isRemovable(const QString& sysBlock, const QString& name) {
  const QString entry = sysBlock + QLatin1Char('/') + name;
  if (QFileInfo::exists(entry + QStringLiteral("/partition")))
    return flagSet(QFileInfo(QFileInfo(entry).canonicalFilePath()).path() +
                   QStringLiteral("/removable"));
  return flagSet(entry + QStringLiteral("/removable"));
}

}  // namespace

std::vector<MediaDrive> scanMediaDrives(const QByteArray& mountInfo, const QString& sysBlock,
                                        const QString& byLabel) {
  const std::map<QString, QString> labels = labelsByDevice(byLabel);
  std::map<QString, MediaDrive> byDevice;  // one entry per device: its first mount
  std::vector<MediaDrive> drives;
  for (const QByteArray& line : mountInfo.split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    const qsizetype dash = fields.indexOf("-");
    if (dash < 5 || dash + 2 >= fields.size()) continue;
    const QString fsType = QString::fromUtf8(fields[dash + 1]);
    const QString source = unescapeMountField(fields[dash + 2]);
    if (!source.startsWith(QStringLiteral("/dev/"))) continue;
    const QString device = devicePath(source);
    const QString name = QFileInfo(device).fileName();
    const bool optical = name.startsWith(QStringLiteral("sr")) ||
                         fsType == QStringLiteral("iso9660") || fsType == QStringLiteral("udf");
    if (!optical && !isRemovable(sysBlock, name)) continue;
    const QString root = unescapeMountField(fields[4]);
    auto label = labels.find(device);
    QString text = label != labels.end() ? label->second : QString();
    if (text.isEmpty() && fsType == QStringLiteral("iso9660")) text = isoVolumeId(device);
    MediaDrive drive{optical ? DriveKind::CdRom : DriveKind::Removable, root, text};
    auto known = byDevice.find(device);
    if (known == byDevice.end() || root < known->second.root) byDevice[device] = drive;
  }
  // Drives without a medium: optical drives and removable disks with nothing mounted.
  QDir dir(sysBlock);
  for (const QString& name :
       dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    const QString device = QStringLiteral("/dev/") + name;
    const bool optical = name.startsWith(QStringLiteral("sr"));
    if (QFileInfo::exists(sysBlock + QLatin1Char('/') + name + QStringLiteral("/partition")))
      continue;
    if (!optical && !flagSet(sysBlock + QLatin1Char('/') + name + QStringLiteral("/removable")))
      continue;
    const bool mounted = std::any_of(byDevice.begin(), byDevice.end(), [&](const auto& entry) {
      return QFileInfo(entry.first).fileName().startsWith(name);
    });
    if (!mounted)
      drives.push_back({optical ? DriveKind::CdRom : DriveKind::Removable, device, std::nullopt});
  }
  for (const auto& entry : byDevice) drives.push_back(entry.second);
  std::sort(drives.begin(), drives.end(),
            [](const MediaDrive& a, const MediaDrive& b) { return a.root < b.root; });
  return drives;
}

}  // namespace mk
