/*
 * Builds a class folder in which most student folders are made ordinary and then spoiled one way
 * each, for tests of reading a whole class. Each d<number> folder under root is filled by
 * ordinaryStudent with records, a count file and page data, then changed into an absurd count, a
 * pipe, a link, a huge or sparse file, a link leading out of the class, a file posing as a folder,
 * a name no student number can have, or an entry stripped of permissions. Every expected problem
 * is recorded in out.items as what was made, where, and the cause text a report should show. Paths
 * go through raw() to POSIX calls so that names Qt cannot hold still reach the disk.
 * removeHostileClass undoes the permissions and deletes everything without following links.
 */
#include "support/HostileClass.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "records/GlyphFile.h"
#include "startup/StatusFiles.h"

namespace mk::test {

namespace {

// Boxes on one page, used for the count and page lines of every student.
constexpr int Boxes = 24;

GlyphList plainGlyphs(const QString& text) {
  GlyphList glyphs;
  for (const QChar c : text) glyphs.push_back({QString(c), PositionKind::Normal, false});
  return glyphs;
}

// The local 8-bit encoding of a path, as POSIX calls take it.
QByteArray raw(const QString& path) { return QFile::encodeName(path); }

void writeBytes(const QString& path, const QByteArray& bytes) {
  // The parent folder is made first, and a file that cannot be opened is silently left unwritten.
  QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// For example, box 0, record 2 gives "Yk15_1_0_2.dat".
QString recordName(int box, int n) { return QStringLiteral("Yk15_1_%1_%2.dat").arg(box).arg(n); }

// A student folder as the program's exit leaves it: records 1..n of box 0,
// the count file and the page data.
void ordinaryStudent(const QString& folder, const std::vector<QString>& answers) {
  QDir().mkpath(folder + QStringLiteral("/kaitou"));
  QDir().mkpath(folder + QStringLiteral("/data"));
  // Records are numbered from 1, and box 0's count line holds how many were written.
  int n = 0;
  for (const QString& a : answers)
    (void)writeGlyphFile(folder + QStringLiteral("/kaitou/") + recordName(0, ++n), plainGlyphs(a));
  QByteArray counts;
  for (int box = 0; box < Boxes; ++box)
    counts += answerCountLine(1, box, box == 0 ? n : 0).toLatin1() + "\r\n";
  writeBytes(folder + QStringLiteral("/kaitou/YKNo_15.dat"), counts);
  QByteArray page;
  for (int box = 0; box < Boxes; ++box)
    page += QStringLiteral("Q%1, 0 , 0 , 0 , 1 ,False,False,False\r\n")
                .arg(box + 1, 2, 10, QLatin1Char('0'))
                .toLatin1();
  writeBytes(folder + QStringLiteral("/data/DK15_1.dat"), page);
}

void sparseFile(const QString& path, qint64 size) {
  QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
  // ftruncate then extends the file to the full size without writing data, so a gigabyte takes
  // almost no disk space.
  const int fd = ::open(raw(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)::ftruncate(fd, size);
  ::close(fd);
}

}  // namespace

HostileClass makeHostileClass(const QString& root, const QString& outside,
                              const HostileOptions& options) {
  HostileClass out;
  // Each student made this way is listed in out.students, and the lambda returns root + "/d" +
  // number.
  auto student = [&](const QString& number) {
    out.students << number;
    return root + QStringLiteral("/d") + number;
  };
  auto expect = [&](const QString& what, const QString& where, const QString& cause) {
    out.items.push_back({what, where, cause});
  };

  // Count files that claim the last answer a count can hold, beside that one
  // record only: reading up to the count would mean 786 000 records a student.
  for (int i = 1; i <= options.absurdStudents; ++i) {
    // These students are numbered 1 to options.absurdStudents. Every box claims MaxAnswerCount,
    // and only the record with that number exists.
    const QString folder = student(QString::number(i));
    ordinaryStudent(folder, {});
    QByteArray counts;
    for (int box = 0; box < Boxes; ++box) {
      counts += answerCountLine(1, box, MaxAnswerCount).toLatin1() + "\r\n";
      (void)writeGlyphFile(folder + QStringLiteral("/kaitou/") + recordName(box, MaxAnswerCount),
                           plainGlyphs(QStringLiteral("1")));
    }
    writeBytes(folder + QStringLiteral("/kaitou/YKNo_15.dat"), counts);
    expect(QStringLiteral("a count of 32767"), QString::number(i),
           QStringLiteral("記録がありません"));
  }

  // Records that are no regular files.
  QString folder = student(QStringLiteral("101"));
  // The record is replaced with a FIFO; opening it for reading with no writer would block.
  ordinaryStudent(folder, {QStringLiteral("-4")});
  ::unlink(raw(folder + QStringLiteral("/kaitou/") + recordName(0, 1)).constData());
  ::mkfifo(raw(folder + QStringLiteral("/kaitou/") + recordName(0, 1)).constData(), 0644);
  expect(QStringLiteral("a record that is a pipe"), QStringLiteral("101"),
         QStringLiteral("普通のファイルではありません"));

  folder = student(QStringLiteral("102"));
  ordinaryStudent(folder, {QStringLiteral("-4")});
  ::unlink(raw(folder + QStringLiteral("/kaitou/") + recordName(0, 1)).constData());
  (void)::symlink("/dev/zero",
                  raw(folder + QStringLiteral("/kaitou/") + recordName(0, 1)).constData());
  expect(QStringLiteral("a record linked to /dev/zero"), QStringLiteral("102"),
         QStringLiteral("リンクなので読みません"));

  if (options.hugeFiles) {
    folder = student(QStringLiteral("103"));
    ordinaryStudent(folder, {QStringLiteral("-4")});
    // 1 << 30 bytes, one gigabyte, as a sparse file.
    sparseFile(folder + QStringLiteral("/kaitou/") + recordName(0, 1), qint64(1) << 30);
    expect(QStringLiteral("a sparse record of a gigabyte"), QStringLiteral("103"),
           QStringLiteral("大きすぎます"));

    folder = student(QStringLiteral("104"));
    ordinaryStudent(folder, {QStringLiteral("-4")});
    // Unlike the sparse files, this record really holds its bytes: a valid glyph line repeated
    // until the file reaches at least 8 MiB.
    const QByteArray line =
        glyphLine({QStringLiteral("4"), PositionKind::Normal, false}).toLatin1() + "\r\n";
    QByteArray lines;
    while (lines.size() < 8 * 1024 * 1024) lines += line;
    writeBytes(folder + QStringLiteral("/kaitou/") + recordName(0, 1), lines);
    expect(QStringLiteral("a record of 8 MB of real lines"), QStringLiteral("104"),
           QStringLiteral("大きすぎます"));

    folder = student(QStringLiteral("105"));
    ordinaryStudent(folder, {QStringLiteral("-4")});
    sparseFile(folder + QStringLiteral("/kaitou/YKNo_15.dat"), qint64(1) << 30);
    expect(QStringLiteral("a count file of a gigabyte"), QStringLiteral("105"),
           QStringLiteral("回数ファイル: 大きすぎます"));
  }

  // Subfolders that lead elsewhere.
  folder = student(QStringLiteral("106"));
  ordinaryStudent(folder, {QStringLiteral("-4")});
  // The replacement link points into d900, which is only made further down; a symlink does not
  // need its target to exist yet.
  QDir(folder + QStringLiteral("/kaitou")).removeRecursively();
  (void)::symlink(raw(outside + QStringLiteral("/d900/kaitou")).constData(),
                  raw(folder + QStringLiteral("/kaitou")).constData());
  expect(QStringLiteral("kaitou linked out"), QStringLiteral("106"),
         QStringLiteral("kaitou: リンクなので読みません"));

  folder = student(QStringLiteral("107"));
  ordinaryStudent(folder, {QStringLiteral("-4")});
  QDir(folder + QStringLiteral("/kaitou")).removeRecursively();
  (void)::symlink("kaitou", raw(folder + QStringLiteral("/kaitou")).constData());
  expect(QStringLiteral("kaitou a link to itself"), QStringLiteral("107"),
         QStringLiteral("kaitou: リンクなので読みません"));

  folder = student(QStringLiteral("108"));
  ordinaryStudent(folder, {QStringLiteral("-4")});
  QDir(folder + QStringLiteral("/data")).removeRecursively();
  (void)::symlink(raw(outside + QStringLiteral("/d900/data")).constData(),
                  raw(folder + QStringLiteral("/data")).constData());
  expect(QStringLiteral("data linked out"), QStringLiteral("108"),
         QStringLiteral("data: リンクなので読みません"));

  folder = student(QStringLiteral("113"));
  ordinaryStudent(folder, {QStringLiteral("-4")});
  ::unlink(raw(folder + QStringLiteral("/data/DK15_1.dat")).constData());
  ::mkfifo(raw(folder + QStringLiteral("/data/DK15_1.dat")).constData(), 0644);
  expect(QStringLiteral("page data that is a pipe"), QStringLiteral("113"),
         QStringLiteral("DK15_1.dat が普通のファイルではありません"));

  // A student folder elsewhere, and links to it, to the system and back.
  ordinaryStudent(outside + QStringLiteral("/d900"), {QStringLiteral("-4")});
  // The outsiders are d900 itself and the four links below, none of which are in out.students.
  out.outsiders << QStringLiteral("900") << QStringLiteral("950") << QStringLiteral("951")
                << QStringLiteral("952") << QStringLiteral("953");
  const std::vector<std::pair<QString, QByteArray>> links = {
      {QStringLiteral("d950"), "/etc"},
      {QStringLiteral("d951"), raw(outside + QStringLiteral("/d900"))},
      {QStringLiteral("d952"), "."},
      {QStringLiteral("d953"), "d953"},
  };
  // The links go straight into root under these names, and the report is expected to name them
  // with their "d" prefix.
  for (const auto& [name, target] : links) {
    (void)::symlink(target.constData(), raw(root + QLatin1Char('/') + name).constData());
    expect(QStringLiteral("a student folder linked to ") + QString::fromUtf8(target), name,
           QStringLiteral("リンクなので読みません"));
  }

  // A "student folder" that is a file.
  writeBytes(root + QStringLiteral("/d960"), "not a folder");
  expect(QStringLiteral("a file named as a student folder"), QStringLiteral("d960"),
         QStringLiteral("フォルダーではありません"));

  // Names no student number can be: line ends, a tab, a control character,
  // bytes that are not UTF-8, a name in code page 932.
  const std::vector<std::pair<QByteArray, QString>> odd = {
      {"d1\n2", QStringLiteral("d1\\n2")},          {"d3\r", QStringLiteral("d3\\r")},
      {"d4\t4", QStringLiteral("d4\\t4")},          {"d5\x01", QStringLiteral("d5\\x01")},
      {"d\xff\xfe", QStringLiteral("d\\xFF\\xFE")}, {"d\x93\xfa", QStringLiteral("d\\x93\\xFA")},
      {"x\x1b[2J", QStringLiteral("x\\x1B[2J")},
  };
  // The folders are made with mkdir on raw bytes because such names may not survive a QString.
  // shown is the escaped form the report should print, and these folders stay out of out.students.
  for (const auto& [name, shown] : odd) {
    const QByteArray path = raw(root) + '/' + name;
    ::mkdir(path.constData(), 0755);
    ::mkdir((path + "/kaitou").constData(), 0755);
    expect(QStringLiteral("an odd name ") + shown, shown, QStringLiteral("名前に使えない文字"));
  }

  // Student numbers and answers a spreadsheet would take for formulas.
  for (const QString& number : {QStringLiteral("=1+1"), QStringLiteral("@SUM(1+1)"),
                                QStringLiteral("+1+1"), QStringLiteral("-2+3")})
    ordinaryStudent(student(number), {QStringLiteral("=2*3"), QStringLiteral("-3+5")});

  // What permissions refuse (only when they can: root reads everything).
  if (::geteuid() != 0) {
    // Tells the tests whether the permission cases below were made.
    out.unreadableMade = true;
    folder = student(QStringLiteral("109"));
    ordinaryStudent(folder, {QStringLiteral("-4")});
    ::chmod(raw(folder + QStringLiteral("/kaitou/YKNo_15.dat")).constData(), 0);
    expect(QStringLiteral("an unreadable count file"), QStringLiteral("109"),
           QStringLiteral("回数ファイル: 読めません"));
    folder = student(QStringLiteral("110"));
    ordinaryStudent(folder, {QStringLiteral("-4")});
    ::chmod(raw(folder + QStringLiteral("/data/DK15_1.dat")).constData(), 0);
    expect(QStringLiteral("unreadable page data"), QStringLiteral("110"),
           QStringLiteral("DK15_1.dat が読めません"));
    folder = student(QStringLiteral("111"));
    ordinaryStudent(folder, {QStringLiteral("-4")});
    ::chmod(raw(folder + QStringLiteral("/kaitou")).constData(), 0);
    expect(QStringLiteral("an unreadable kaitou"), QStringLiteral("111"),
           QStringLiteral("kaitou: 読めません"));
    folder = student(QStringLiteral("112"));
    ordinaryStudent(folder, {QStringLiteral("-4")});
    ::chmod(raw(folder + QStringLiteral("/kaitou/") + recordName(0, 1)).constData(), 0);
    expect(QStringLiteral("an unreadable record"), QStringLiteral("112"),
           QStringLiteral("読まなかった記録（読めません）"));
    folder = student(QStringLiteral("114"));
    ordinaryStudent(folder, {QStringLiteral("-4")});
    ::chmod(raw(folder).constData(), 0);
    expect(QStringLiteral("an unreadable student folder"), QStringLiteral("114"),
           QStringLiteral("フォルダーを読めません"));
  }
  return out;
}

// The first walk gives every directory mode 0755, unreadable ones included, so that the second
// walk can enter them. FTW_PHYS keeps both walks from following links, so the links to /etc and
// outside are removed as links and their targets are untouched. The second walk uses FTW_DEPTH to
// remove children before their folder, and a nonzero return from remove stops the walk.
void removeHostileClass(const QString& folder) {
  const QByteArray root = raw(folder);
  ::nftw(
      root.constData(),
      [](const char* path, const struct stat* st, int type, struct FTW*) {
        if (type == FTW_DNR || type == FTW_D) ::chmod(path, 0755);
        (void)st;
        return 0;
      },
      16, FTW_PHYS);
  ::nftw(
      root.constData(),
      [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

}  // namespace mk::test
