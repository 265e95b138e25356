#include "FuzzSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace mk::fuzz {

namespace {

const QByteArray SectionMark = "--8<-- ";

// The targets write their files synced to the disk, as the program does; in
// memory that costs nothing, so a long input spends its time in the code
// rather than waiting for the disk.
QString scratchTemplate() {
  const QFileInfo memory(QStringLiteral("/dev/shm"));
  if (memory.isDir() && memory.isWritable()) return QStringLiteral("/dev/shm/mk-fuzz-XXXXXX");
  return QDir::tempPath() + QStringLiteral("/mk-fuzz-XXXXXX");
}

QString safePath(const QByteArray& raw) {
  QStringList parts;
  const QString text = QString::fromLatin1(raw).replace(QLatin1Char('\\'), QLatin1Char('/'));
  for (const QString& part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    QString clean;
    for (QChar c : part.left(40))
      clean += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'_' || c == u'-' || c == u'.'
                   ? c
                   : QChar(u'_');
    if (clean == QLatin1String(".") || clean == QLatin1String("..")) continue;
    parts << clean;
    if (parts.size() == 4) break;
  }
  return parts.isEmpty() ? QStringLiteral("_") : parts.join(QLatin1Char('/'));
}

}  // namespace

void startQt(QtNeed need) {
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt keeps argc and argv for the application's lifetime: they must outlive it.
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  if (need == QtNeed::Gui)
    new QApplication(argc, argv);
  else
    new QCoreApplication(argc, argv);
}

void fail(const char* what, const QString& detail) {
  std::fprintf(stderr, "\n*** fuzz check failed: %s\n*** %s\n", what, qPrintable(detail));
  std::fflush(stderr);
  std::abort();
}

QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

SplitInput splitInput(const QByteArray& input) {
  SplitInput out;
  qsizetype pos = 0;
  // A section line stands at the start of the input or right after a line feed.
  auto nextMark = [&](qsizetype from) {
    for (qsizetype at = input.indexOf(SectionMark, from); at >= 0;
         at = input.indexOf(SectionMark, at + 1))
      if (at == 0 || input.at(at - 1) == '\n') return at;
    return qsizetype(-1);
  };
  qsizetype mark = nextMark(0);
  out.lead = input.left(mark < 0 ? input.size() : mark);
  while (mark >= 0) {
    const qsizetype nameStart = mark + SectionMark.size();
    qsizetype nameEnd = input.indexOf('\n', nameStart);
    if (nameEnd < 0) nameEnd = input.size();
    pos = std::min(nameEnd + 1, input.size());
    mark = nextMark(pos);
    qsizetype end = mark < 0 ? input.size() : mark;
    // The line feed in front of the next section line belongs to that line.
    if (mark >= 0 && end > pos) --end;
    out.files.push_back({safePath(input.mid(nameStart, nameEnd - nameStart).trimmed()),
                         input.mid(pos, std::max<qsizetype>(0, end - pos))});
  }
  return out;
}

QByteArray joinInput(const QByteArray& lead, const std::vector<InputFile>& files) {
  QByteArray out = lead;
  for (const InputFile& f : files) {
    if (!out.isEmpty() && !out.endsWith('\n')) out += '\n';
    if (!out.isEmpty()) out += '\n';
    out += SectionMark + f.path.toLatin1() + '\n' + f.bytes;
  }
  return out;
}

Scratch::Scratch() : m_dir(scratchTemplate()) {
  if (!m_dir.isValid()) fail("a scratch folder", m_dir.errorString());
}

QString Scratch::path(const QString& relative) const { return m_dir.filePath(relative); }

void Scratch::clear() {
  QDir dir(m_dir.path());
  // Files made read-only or folders made unreadable by a target would stay.
  for (const QString& entry :
       dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    const QString p = dir.filePath(entry);
    if (QFileInfo(p).isDir() && !QFileInfo(p).isSymLink())
      QDir(p).removeRecursively();
    else
      QFile::remove(p);
  }
}

bool Scratch::write(const QString& relative, const QByteArray& bytes) {
  const QString p = path(relative);
  QDir().mkpath(QFileInfo(p).absolutePath());
  // A new file, never the old one rewritten in place: it may be a link to content.
  QFile::remove(p);
  QFile f(p);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

void Scratch::writeAll(const std::vector<InputFile>& files) {
  for (const InputFile& f : files) write(f.path, f.bytes);
}

}  // namespace mk::fuzz
