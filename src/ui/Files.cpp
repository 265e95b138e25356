#include "ui/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace mk {

namespace {

// A path holding NUL can never name a file: the operating system would cut it
// short. Such a path (and an empty base) marks a location that must not be used.
bool isUnusable(const QString& path) { return path.isEmpty() || path.contains(QChar(0)); }

// The entry of `folder` named `name`: the exact name when it exists, otherwise
// the first name equal without regard to case; "" when there is none.
QString matchEntry(const QString& folder, const QString& name) {
  QDir dir(folder);
  if (!dir.exists()) return QString();
  if (QFileInfo::exists(dir.filePath(name))) return name;
  const QStringList entries = dir.entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& entry : entries)
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
  return QString();
}

QStringList components(const QString& relative) {
  QStringList result;
  for (const QString& part : QString(relative)
                                 .replace(QLatin1Char('\\'), QLatin1Char('/'))
                                 .split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (part == QLatin1String(".") || part == QLatin1String("..")) continue;
    result << part;
  }
  return result;
}

QString joined(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Converts with iconv; a sequence that cannot be converted becomes "?" and the
// conversion goes on after it (one byte on input for decoding, one UTF-8
// character for encoding).
QByteArray convert(const char* to, const char* from, const QByteArray& input) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return QByteArray();
  QByteArray output;
  QByteArray buffer(4096, Qt::Uninitialized);
  char* in = const_cast<char*>(input.constData());
  size_t inLeft = static_cast<size_t>(input.size());
  while (inLeft > 0) {
    char* out = buffer.data();
    size_t outLeft = static_cast<size_t>(buffer.size());
    const size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
    output.append(buffer.constData(), buffer.size() - static_cast<qsizetype>(outLeft));
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    output.append('?');
    size_t skip = 1;
    if (qstrcmp(from, "UTF-8") == 0)  // skip the continuation bytes of one character
      while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) ++skip;
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* out = buffer.data();
  size_t outLeft = static_cast<size_t>(buffer.size());
  iconv(cd, nullptr, nullptr, &out, &outLeft);
  output.append(buffer.constData(), buffer.size() - static_cast<qsizetype>(outLeft));
  iconv_close(cd);
  return output;
}

}  // namespace

QString resolvePath(const QString& base, const QString& relative) {
  if (isUnusable(base) || relative.contains(QChar(0))) return QString();
  QString path = base;
  bool lookingUp = true;  // below a missing component nothing more can match
  for (const QString& part : components(relative)) {
    QString name = part;
    if (lookingUp) {
      const QString found = matchEntry(path, part);
      if (found.isEmpty())
        lookingUp = false;
      else
        name = found;
    }
    path = joined(path, name);
  }
  return path;
}

FolderNames::FolderNames(const QString& folder) : m_folder(folder) {
  if (isUnusable(folder)) return;
  const QStringList entries =
      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    m_names.insert(entry);
    // The first of names equal without regard to case wins, as matchEntry's
    // exact name does when it exists.
    const QString key = entry.toLower();
    if (!m_byLowerName.contains(key) || entry == m_byLowerName.value(key))
      m_byLowerName[key] = entry;
  }
}

QString FolderNames::pathFor(const QString& name) const {
  if (isUnusable(m_folder) || isUnusable(name)) return QString();
  // The listing answers for the exact name too: a stat per name cost the
  // exit as much as the rename of the record itself.
  if (m_names.contains(name)) return joined(m_folder, name);
  return joined(m_folder, m_byLowerName.value(name.toLower(), name));
}

QString findExisting(const QString& path) {
  if (isUnusable(path)) return QString();
  const bool absolute = path.startsWith(QLatin1Char('/'));
  QString found = absolute ? QStringLiteral("/") : QStringLiteral(".");
  for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    const QString entry = (part == QLatin1String(".") || part == QLatin1String(".."))
                              ? part
                              : matchEntry(found, part);
    if (entry.isEmpty()) return QString();
    found = joined(found, entry);
  }
  if (!absolute) found = found.mid(2).isEmpty() ? QStringLiteral(".") : found.mid(2);
  return QFileInfo::exists(found) ? found : QString();
}

namespace {

// The length of the valid UTF-8 sequence at `p` (of `left` bytes), 0 when
// the byte there does not begin one; `code` gets its character.
int utf8Sequence(const unsigned char* p, qsizetype left, char32_t& code) {
  const unsigned char b = p[0];
  int length = 0;
  char32_t min = 0;
  if (b < 0x80) {
    code = b;
    return 1;
  }
  if ((b & 0xE0) == 0xC0)
    length = 2, code = b & 0x1F, min = 0x80;
  else if ((b & 0xF0) == 0xE0)
    length = 3, code = b & 0x0F, min = 0x800;
  else if ((b & 0xF8) == 0xF0)
    length = 4, code = b & 0x07, min = 0x10000;
  else
    return 0;
  if (left < length) return 0;
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (p[i] & 0x3F);
  }
  // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool isControl(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

}  // namespace

bool isPlainName(const QByteArray& name) {
  const auto* p = reinterpret_cast<const unsigned char*>(name.constData());
  for (qsizetype i = 0; i < name.size();) {
    char32_t code = 0;
    const int length = utf8Sequence(p + i, name.size() - i, code);
    if (length == 0 || isControl(code)) return false;
    i += length;
  }
  return true;
}

QString printableName(const QByteArray& name) {
  if (isPlainName(name)) return QString::fromUtf8(name);
  QByteArray out;
  const auto* p = reinterpret_cast<const unsigned char*>(name.constData());
  for (qsizetype i = 0; i < name.size();) {
    char32_t code = 0;
    const int length = utf8Sequence(p + i, name.size() - i, code);
    if (length > 0 && !isControl(code)) {
      out.append(name.constData() + i, length);
      i += length;
      continue;
    }
    const int bytes = length > 0 ? length : 1;
    for (int k = 0; k < bytes; ++k) {
      const unsigned char b = p[i + k];
      if (b == '\n')
        out += "\\n";
      else if (b == '\r')
        out += "\\r";
      else if (b == '\t')
        out += "\\t";
      else
        out += "\\x" + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
    }
    i += bytes;
  }
  return QString::fromUtf8(out);
}

// Code page 932 holds ASCII as it is, so the lines of the program's files
// (nearly all ASCII) need no converter.
QByteArray toCp932(const QString& text) {
  bool ascii = true;
  for (const QChar ch : text) ascii = ascii && ch.unicode() < 0x80;
  if (ascii) return text.toLatin1();
  return convert("CP932", "UTF-8", text.toUtf8());
}

QString fromCp932(const QByteArray& bytes) {
  bool ascii = true;
  for (const char byte : bytes) ascii = ascii && static_cast<unsigned char>(byte) < 0x80;
  if (ascii) return QString::fromLatin1(bytes);
  return QString::fromUtf8(convert("UTF-8", "CP932", bytes));
}

QStringList splitTextLines(const QByteArray& raw) {
  // A file saved by another editor may be UTF-16 (with its byte-order mark)
  // or have had its line ends converted: read it all the same.
  QString utf16;
  const bool littleEndian = raw.startsWith("\xFF\xFE");
  const bool bigEndian = raw.startsWith("\xFE\xFF");
  if (littleEndian || bigEndian) {
    const QByteArray body = raw.mid(2);
    const qsizetype units = body.size() / 2;
    utf16.resize(units);
    for (qsizetype i = 0; i < units; ++i) {
      const auto a = static_cast<unsigned char>(body[2 * i]);
      const auto b = static_cast<unsigned char>(body[2 * i + 1]);
      utf16[i] = QChar(static_cast<char16_t>(littleEndian ? (b << 8 | a) : (a << 8 | b)));
    }
  }
  const bool decoded = littleEndian || bigEndian;
  const QByteArray bytes = raw.startsWith("\xEF\xBB\xBF") ? raw.mid(3) : raw;
  QStringList lines;
  const qsizetype size = decoded ? utf16.size() : bytes.size();
  const auto at = [&](qsizetype i) -> char16_t {
    return decoded ? utf16[i].unicode() : static_cast<unsigned char>(bytes[i]);
  };
  qsizetype start = 0;
  while (start < size) {
    qsizetype end = start;
    while (end < size && at(end) != u'\r' && at(end) != u'\n') ++end;
    lines << (decoded ? utf16.mid(start, end - start) : fromCp932(bytes.mid(start, end - start)));
    if (end < size && at(end) == u'\r' && end + 1 < size && at(end + 1) == u'\n') ++end;
    start = end + 1;
  }
  return lines;
}

namespace {

FileTrouble troubleOfOpen(int error, bool followLinks) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FileTrouble::Missing;
    case ELOOP:  // O_NOFOLLOW met a link
      return followLinks ? FileTrouble::Unreadable : FileTrouble::Link;
    case EISDIR:
      return FileTrouble::NotRegular;
    default:
      return FileTrouble::Unreadable;
  }
}

// Opens `name` (relative to `folder`, or a whole path with AT_FDCWD) for
// reading without ever waiting: a pipe or a device opens at once and is then
// refused by its type, never read.
int openForReading(int folder, const char* name, ReadLimits limits, FileTrouble& trouble) {
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (!limits.followLinks) flags |= O_NOFOLLOW;
  const int fd = ::openat(folder, name, flags);
  if (fd < 0) trouble = troubleOfOpen(errno, limits.followLinks);
  return fd;
}

// The bytes of an open file, which it closes: only a regular file, and only
// up to the bound, so a file of any size costs at most the bound in memory.
BytesRead bytesOf(int fd, ReadLimits limits) {
  BytesRead out;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    out.trouble = FileTrouble::Unreadable;
  } else if (!S_ISREG(st.st_mode)) {
    out.trouble = FileTrouble::NotRegular;
  } else if (st.st_size > limits.maxBytes) {
    out.trouble = FileTrouble::TooLarge;  // not even a sparse one is read
  } else {
    QByteArray bytes;
    // One byte more than the bound tells a file that grew while it was read.
    bytes.reserve(static_cast<qsizetype>(st.st_size) + 1);
    char buffer[8192];
    bool ok = true;
    while (true) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      bytes.append(buffer, n);
      if (bytes.size() > limits.maxBytes) break;
    }
    if (!ok) {
      out.trouble = FileTrouble::Unreadable;
    } else if (bytes.size() > limits.maxBytes) {
      out.trouble = FileTrouble::TooLarge;
    } else {
      out.bytes = std::move(bytes);
      out.modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    }
  }
  ::close(fd);
  return out;
}

BytesRead readBytesAt(int folder, const char* name, ReadLimits limits) {
  BytesRead out;
  const int fd = openForReading(folder, name, limits, out.trouble);
  return fd < 0 ? out : bytesOf(fd, limits);
}

TextRead textOf(BytesRead read) {
  TextRead out;
  out.trouble = read.trouble;
  out.modifiedMs = read.modifiedMs;
  if (read.bytes) out.lines = splitTextLines(*read.bytes);
  return out;
}

}  // namespace

QString troubleText(FileTrouble trouble) {
  switch (trouble) {
    case FileTrouble::None:
      return QString();
    case FileTrouble::Missing:
      return QStringLiteral("ありません");
    case FileTrouble::Unreadable:
      return QStringLiteral("読めません");
    case FileTrouble::Link:
      return QStringLiteral("リンクなので読みません");
    case FileTrouble::NotRegular:
      return QStringLiteral("普通のファイルではありません");
    case FileTrouble::TooLarge:
      return QStringLiteral("大きすぎます");
  }
  return QString();
}

BytesRead readFileBytes(const QString& path, ReadLimits limits) {
  if (isUnusable(path)) return {std::nullopt, FileTrouble::Missing};
  return readBytesAt(AT_FDCWD, QFile::encodeName(path).constData(), limits);
}

TextRead readText(const QString& path, ReadLimits limits) {
  return textOf(readFileBytes(path, limits));
}

std::optional<QStringList> readTextLines(const QString& path, ReadLimits limits) {
  // Read straight from the system: a class report reads hundreds of thousands
  // of these small files, and every step per file counts there.
  return readText(path, limits).lines;
}

TextRead readTextAt(int folder, const char* name, ReadLimits limits) {
  if (folder < 0 || !name || !*name) return {std::nullopt, FileTrouble::Missing};
  return textOf(readBytesAt(folder, name, limits));
}

bool writeTextLines(const QString& path, const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += toCp932(line) + "\r\n";
  return writeFileAtomic(path, bytes);
}

namespace {

std::function<int(const QString&)> g_writeFault;

// The error a write of file data into `path` meets: what the installed fault
// says, else what the system says.
ssize_t writeSome(int fd, const QString& path, const char* data, size_t size) {
  if (g_writeFault) {
    if (const int error = g_writeFault(path)) {
      errno = error;
      return -1;
    }
  }
  return ::write(fd, data, size);
}

bool writeAll(int fd, const QString& path, const QByteArray& bytes) {
  const char* data = bytes.constData();
  size_t left = static_cast<size_t>(bytes.size());
  while (left > 0) {
    const ssize_t n = writeSome(fd, path, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Makes a rename in `folder` last through a power cut. A file system that
// cannot sync a folder still renamed the file: that is not a failure.
void syncFolder(const QByteArray& folder) {
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);  // best effort, see above
  ::close(fd);
}

// A replaced file keeps its permissions; a new one gets what the user's
// umask gives every new file.
mode_t newFileMode(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

WriteFaultOverride::WriteFaultOverride(std::function<int(const QString& path)> fault)
    : m_previous(std::move(g_writeFault)) {
  g_writeFault = std::move(fault);
}

WriteFaultOverride::~WriteFaultOverride() { g_writeFault = std::move(m_previous); }

bool writeFileAtomic(const QString& path, const QByteArray& bytes, Sync sync, qint64 modifiedMs) {
  if (isUnusable(path)) return false;
  const QFileInfo target(path);
  if (target.isDir()) return false;
  const QByteArray folder = QFile::encodeName(target.absolutePath());
  QByteArray temp = temporaryTemplateFor(path);
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  // Every step must succeed before the old file is replaced: a full disk or
  // a failing medium leaves the old file as it was and the caller told.
  bool ok = writeAll(fd, path, bytes);
  if (ok && modifiedMs != 0) {
    const timespec at{static_cast<time_t>(modifiedMs / 1000),
                      static_cast<long>(modifiedMs % 1000) * 1000000};
    const timespec times[2] = {at, at};
    ok = ::futimens(fd, times) == 0;
  }
  ok = ok && (sync == Sync::Later || ::fsync(fd) == 0);
  if (::close(fd) != 0) ok = false;
  ok = ok && ::chmod(temp.constData(), newFileMode(path)) == 0;
  ok = ok && ::rename(temp.constData(), QFile::encodeName(target.absoluteFilePath())) == 0;
  if (!ok) {
    ::unlink(temp.constData());
    return false;
  }
  if (sync == Sync::Now) syncFolder(folder);
  return true;
}

TemporaryBeside::TemporaryBeside(const QString& target) : m_target(target) {
  if (isUnusable(target) || QFileInfo(target).isDir()) return;
  QByteArray temp = temporaryTemplateFor(target);
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return;
  ::close(fd);
  m_temp = QFile::decodeName(temp);
}

TemporaryBeside::~TemporaryBeside() {
  if (!m_temp.isEmpty() && !m_committed) ::unlink(QFile::encodeName(m_temp).constData());
}

bool TemporaryBeside::commit() {
  if (m_temp.isEmpty() || m_committed) return false;
  const QByteArray temp = QFile::encodeName(m_temp);
  const int fd = ::open(temp.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  bool ok = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  ok = ok && ::chmod(temp.constData(), newFileMode(m_target)) == 0;
  ok = ok && ::rename(temp.constData(),
                      QFile::encodeName(QFileInfo(m_target).absoluteFilePath()).constData()) == 0;
  if (!ok) return false;  // the destructor removes the temporary
  m_committed = true;
  syncFolder(QFile::encodeName(QFileInfo(m_target).absolutePath()));
  return true;
}

QByteArray temporaryTemplateFor(const QString& target) {
  const QFileInfo info(target);
  return QFile::encodeName(info.absolutePath()) + "/." + QFile::encodeName(info.fileName()) +
         QFile::encodeName(TemporaryFileTag) + "XXXXXX";
}

bool isTemporaryFileName(const QString& name) {
  const qsizetype tag = name.lastIndexOf(TemporaryFileTag);
  return name.startsWith(QLatin1Char('.')) && tag > 0 &&
         name.size() == tag + TemporaryFileTag.size() + 6;
}

namespace {

int removeStaleTemporariesAt(int folder, const QDateTime& olderThan, int depth) {
  const int listing = ::dup(folder);
  DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
  if (!dir) {
    if (listing >= 0) ::close(listing);
    return 0;
  }
  int removed = 0;
  const qint64 limit = olderThan.toSecsSinceEpoch();
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (depth == 0) continue;
      const int sub =
          ::openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) continue;
      removed += removeStaleTemporariesAt(sub, olderThan, depth - 1);
      ::close(sub);
    } else if (S_ISREG(st.st_mode) && st.st_mtim.tv_sec < limit &&
               isTemporaryFileName(QFile::decodeName(name))) {
      if (::unlinkat(folder, entry->d_name, 0) == 0) ++removed;
    }
  }
  ::closedir(dir);
  return removed;
}

}  // namespace

int removeStaleTemporaries(const QString& folder, const QDateTime& olderThan, int depth) {
  if (isUnusable(folder)) return 0;
  const int fd = ::open(QFile::encodeName(folder).constData(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  const int removed = removeStaleTemporariesAt(fd, olderThan, std::max(depth, 0));
  ::close(fd);
  return removed;
}

bool syncFileSystem(const QString& folder) {
  if (isUnusable(folder)) return false;
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::syncfs(fd) == 0;
  ::close(fd);
  return ok;
}

namespace {

// One line's fields: a field in double quotes runs to the closing quote (commas
// inside it belong to the text); text after the closing quote up to the next
// comma is dropped. Unquoted fields lose their surrounding blanks.
void splitLine(const QString& line, QStringList& fields) {
  qsizetype pos = 0;
  const qsizetype size = line.size();
  while (true) {
    while (pos < size && (line[pos] == u' ' || line[pos] == u'\t')) ++pos;
    QString field;
    qsizetype comma;
    if (pos < size && line[pos] == u'"') {
      const qsizetype close = line.indexOf(u'"', pos + 1);
      field = line.mid(pos + 1, close < 0 ? -1 : close - pos - 1);
      comma = close < 0 ? -1 : line.indexOf(u',', close + 1);
    } else {
      comma = line.indexOf(u',', pos);
      field = line.mid(pos, comma < 0 ? -1 : comma - pos).trimmed();
    }
    fields << field;
    if (comma < 0) return;
    pos = comma + 1;
  }
}

}  // namespace

QStringList splitFields(const QStringList& lines) {
  QStringList fields;
  for (const QString& line : lines) {
    if (line.trimmed().isEmpty()) continue;  // a blank line holds no field
    splitLine(line, fields);
  }
  return fields;
}

}  // namespace mk
