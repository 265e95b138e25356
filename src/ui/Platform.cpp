#include "ui/Platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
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
  return lock.tryAcquire();
}

std::vector<MediaDrive> Platform::mediaDrives() const {
  QFile mountInfo(QStringLiteral("/proc/self/mountinfo"));
  if (!mountInfo.open(QIODevice::ReadOnly)) return {};
  return scanMediaDrives(mountInfo.readAll(), QStringLiteral("/sys/class/block"),
                         QStringLiteral("/dev/disk/by-label"));
}

QString defaultInstanceLockPath() {
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
  return folder + QStringLiteral("/mikuta-") + QString::number(getuid()) + QStringLiteral(".lock");
}

SingleInstanceLock::SingleInstanceLock(const QString& path) : m_path(path) {}

SingleInstanceLock::~SingleInstanceLock() {
  if (m_fd >= 0) close(m_fd);
}

bool SingleInstanceLock::tryAcquire() {
  if (m_fd >= 0) return true;
  const int fd = open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  m_fd = fd;
  return true;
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
