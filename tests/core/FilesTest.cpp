/*
 * Checks the file layer the program keeps its records with. It resolves stored names under a base
 * folder case-insensitively without leaving the base, and converts code page 932. It reads text
 * with any line end or byte-order mark and writes CR LF lines. Writes go through a temporary file
 * that replaces the target only when complete, so a failed write leaves the old file and no
 * temporary behind. A fault override in scope makes writes fail on chosen paths. Stored files are
 * read only when regular, not links, and within MaxStoredFileSize. Further checks cover escaping
 * of odd names, cleanup of stale temporaries and comma-separated field splitting.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <memory>

#include "ui/Files.h"

namespace mk {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  // Every test gets a fresh temporary folder with Kvofile/Sub, data and a data file whose case the
  // lookups deliberately differ from.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("Kvofile/Sub"));
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    writeRaw(QStringLiteral("data/Yk15_1_3_1.dat"), "x");
  }
  void writeRaw(const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray readRaw(const QString& name) {
    QFile file(dir.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  QTemporaryDir dir;
};

// Backslashes act as separators, and each existing component is matched regardless of case. A
// missing tail is kept as written. ".." components are dropped, a leading slash is treated as
// relative, and an empty name gives the base. A trailing slash on the base adds no second one.
TEST_F(FilesTest, ResolvePathMatchesCaseAndStaysBelowBase) {
  const QString base = dir.path();
  const struct {
    const char* name;
    QString relative;
    QString expected;
  } cases[] = {
      {"backslashes and other case", "\\KVOFILE\\sub", base + "/Kvofile/Sub"},
      {"file found in other case", "\\DATA\\YK15_1_3_1.dat", base + "/data/Yk15_1_3_1.dat"},
      {"missing tail kept as written", "\\kvofile\\New\\x.rtf", base + "/Kvofile/New/x.rtf"},
      {"dot-dot dropped", "..\\..\\etc\\passwd", base + "/etc/passwd"},
      {"absolute relative name stays below", "/data/../../x", base + "/data/x"},
      {"empty relative is the base", "", base},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(resolvePath(base, c.relative), c.expected);
  }
  EXPECT_EQ(resolvePath(base + "/", "data"), base + "/data");
}

// An empty base, or a NUL character in the base or the name, gives an empty path. The atomic write
// refuses such paths and leaves no file cut short at the NUL.
TEST_F(FilesTest, UnusableBasesAndNamesGiveNoPath) {
  EXPECT_EQ(resolvePath(QString(), "kaitou"), QString());
  EXPECT_EQ(resolvePath(QString(QChar(0)) + "x", "kaitou"), QString());
  EXPECT_EQ(resolvePath(dir.path(), QString("a") + QChar(0) + "b"), QString());
  EXPECT_FALSE(writeFileAtomic(QString(), "x"));
  EXPECT_FALSE(writeFileAtomic(dir.path() + "/a" + QChar(0) + "b", "x"));
  EXPECT_FALSE(QFile::exists(dir.path() + "/a"));
}

// Only the on-disk spelling is returned. A name with no match in any case gives an empty string.
TEST_F(FilesTest, FindExistingIgnoresCase) {
  EXPECT_EQ(findExisting(dir.path() + "/DATA/yk15_1_3_1.DAT"), dir.path() + "/data/Yk15_1_3_1.dat");
  EXPECT_EQ(findExisting(dir.path() + "/data/none.dat"), QString());
}

// A character with no code page 932 form is written as "?". A trailing lead byte with nothing
// after it reads back as "?".
TEST(Cp932, RoundTripsJapaneseAndMarksUnknownCharacters) {
  const QString text = QStringLiteral("ミクタ　問題 ①－１／２");
  const QByteArray bytes = toCp932(text);
  EXPECT_EQ(bytes.left(6), QByteArray("\x83\x7e\x83\x4e\x83\x5e"));
  EXPECT_EQ(fromCp932(bytes), text);
  EXPECT_EQ(toCp932(QStringLiteral("a😀b")), QByteArray("a?b"));
  EXPECT_EQ(fromCp932(QByteArray("a\x81")), QStringLiteral("a?"));
}

// The last line is read even without a line end. An empty file gives an empty list, and a missing
// file gives nullopt rather than an empty list.
TEST_F(FilesTest, ReadsAnyLineEndAndWritesCrLf) {
  writeRaw("mixed.dat", "one\r\ntwo\nthree");
  EXPECT_EQ(readTextLines(dir.filePath("mixed.dat")), QStringList({"one", "two", "three"}));
  // Files whose line ends or encoding another editor changed.
  const struct {
    const char* name;
    QByteArray bytes;
  } forms[] = {
      {"CR alone", "one\rtwo\rthree\r"},
      {"CR alone and CR LF mixed", "one\r\ntwo\rthree"},
      {"UTF-16 little-endian",
       QByteArray("\xff\xfeo\0n\0e\0\r\0\n\0t\0w\0o\0\n\0t\0h\0r\0e\0e\0", 30)},
      {"UTF-16 big-endian", QByteArray("\xfe\xff\0o\0n\0e\0\r\0t\0w\0o\0\r\0t\0h\0r\0e\0e", 28)},
      {"UTF-8 with its mark", "\xef\xbb\xbfone\r\ntwo\r\nthree\r\n"},
  };
  for (const auto& f : forms) {
    SCOPED_TRACE(f.name);
    writeRaw("form.dat", f.bytes);
    EXPECT_EQ(readTextLines(dir.filePath("form.dat")), QStringList({"one", "two", "three"}));
  }
  writeRaw("empty.dat", "");
  EXPECT_EQ(readTextLines(dir.filePath("empty.dat")), QStringList());
  EXPECT_EQ(readTextLines(dir.filePath("none.dat")), std::nullopt);

  // Writing uses code page 932 and ends every line with CR LF, the last included, so the empty
  // middle line reads back too.
  ASSERT_TRUE(writeTextLines(dir.filePath("out.dat"), {QStringLiteral("問題"), "", "x"}));
  EXPECT_EQ(readRaw("out.dat"), QByteArray("\x96\xe2\x91\xe8\r\n\r\nx\r\n"));
  EXPECT_EQ(readTextLines(dir.filePath("out.dat")), QStringList({"問題", "", "x"}));
}

// When the folder is missing the write fails, and the listing shows that no temporary file is left
// beside the target.
TEST_F(FilesTest, AtomicWriteKeepsOldFileWhenItCannotWrite) {
  writeRaw("keep.dat", "old");
  ASSERT_TRUE(writeFileAtomic(dir.filePath("keep.dat"), "new"));
  EXPECT_EQ(readRaw("keep.dat"), "new");
  EXPECT_FALSE(writeFileAtomic(dir.filePath("nofolder/keep.dat"), "x"));
  // Nothing but the target is left in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"keep.dat"}));
}

// A full disk: the write fails partway. The old file must stay whole, no
// temporary file may be left, and the caller must hear of it.
TEST_F(FilesTest, FullDiskKeepsTheOldFileAndReportsTheFailure) {
  writeRaw("counts.dat", "old counts");
  {
    // While this override is in scope, each write fails with ENOSPC. That covers replacing
    // counts.dat, writing it as lines, and creating new.dat. The listing afterwards includes
    // hidden files, so a leftover dot-named temporary would show.
    WriteFaultOverride full([](const QString&) { return ENOSPC; });
    EXPECT_FALSE(writeFileAtomic(dir.filePath("counts.dat"), QByteArray(5000, 'x')));
    EXPECT_FALSE(writeTextLines(dir.filePath("counts.dat"), {"a", "b"}));
    EXPECT_FALSE(writeFileAtomic(dir.filePath("new.dat"), "x"));
  }
  EXPECT_EQ(readRaw("counts.dat"), "old counts");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"counts.dat"}));
  // Only the file the fault names fails.
  WriteFaultOverride one([](const QString& path) { return path.endsWith("a.dat") ? EIO : 0; });
  // The fault function returns EIO only for a.dat. Its 0 for b.dat means no fault, so that write
  // must succeed while the override is still active.
  EXPECT_FALSE(writeFileAtomic(dir.filePath("a.dat"), "x"));
  EXPECT_TRUE(writeFileAtomic(dir.filePath("b.dat"), "x"));
}

// The same on a real file system that is full, where the machine lets a test
// mount a small one of its own.
TEST_F(FilesTest, RealFullFileSystemKeepsTheOldFile) {
  const QString mountPoint = dir.filePath("small");
  QDir().mkpath(mountPoint);
  const QByteArray target = QFile::encodeName(mountPoint);
  // A private mount namespace keeps the tmpfs mount out of the rest of the machine. Where
  // unsharing or mounting is not permitted, the test is skipped.
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", target.constData(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no small file system can be mounted here; the fault override covers it";
  // The custom deleter unmounts the tmpfs when the test leaves this scope, including after a
  // failed expectation.
  const std::unique_ptr<const QByteArray, void (*)(const QByteArray*)> unmount(
      &target, [](const QByteArray* t) { ::umount(t->constData()); });
  const QString file = mountPoint + "/YKNo_15.dat";
  ASSERT_TRUE(writeFileAtomic(file, "good"));
  // 200 KiB cannot fit in the 64 KiB file system, so the write must fail and leave "good" as the
  // only line.
  EXPECT_FALSE(writeFileAtomic(file, QByteArray(200 * 1024, 'x')));
  EXPECT_EQ(readTextLines(file), QStringList({"good"}));
  EXPECT_EQ(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden), QStringList({"YKNo_15.dat"}));
}

// What a student folder can hold instead of a record: each is refused at once
// with its cause, none is waited on, none is read past the bound.
TEST_F(FilesTest, StoredFilesAreReadOnlyWhenRegularAndWithinTheBound) {
  const auto at = [&](const char* name) { return QFile::encodeName(dir.filePath(name)); };
  writeRaw("good.dat", "1\r\n2\r\n");
  // A file exactly MaxStoredFileSize bytes long is accepted, and one byte more is refused as
  // TooLarge.
  writeRaw("bound.dat", QByteArray(MaxStoredFileSize, 'x'));
  writeRaw("over.dat", QByteArray(MaxStoredFileSize + 1, 'x'));
  // A reader that opened the pipe would block with no writer, so it must be refused as NotRegular
  // without waiting.
  ASSERT_EQ(::mkfifo(at("pipe.dat").constData(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", at("zero.dat").constData()), 0);
  ASSERT_EQ(::symlink("good.dat", at("link.dat").constData()), 0);
  ASSERT_EQ(::symlink("loop.dat", at("loop.dat").constData()), 0);
  {
    QFile sparse(dir.filePath("sparse.dat"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // The sparse file reports 1 GiB while taking little disk, and it is still refused as TooLarge.
    ASSERT_TRUE(sparse.resize(qint64(1) << 30));
  }
  const struct {
    const char* name;
    FileTrouble trouble;
    bool read;
  } cases[] = {
      {"good.dat", FileTrouble::None, true},        {"bound.dat", FileTrouble::None, true},
      {"over.dat", FileTrouble::TooLarge, false},   {"sparse.dat", FileTrouble::TooLarge, false},
      {"pipe.dat", FileTrouble::NotRegular, false}, {"zero.dat", FileTrouble::Link, false},
      {"link.dat", FileTrouble::Link, false},       {"loop.dat", FileTrouble::Link, false},
      {"data", FileTrouble::NotRegular, false},     {"none.dat", FileTrouble::Missing, false},
  };
  // Each case is checked for both text and raw bytes reads, which must report the same trouble.
  // Lines are present only when there is no trouble. The directory "data" counts as NotRegular.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TextRead r = readText(dir.filePath(c.name));
    EXPECT_EQ(r.trouble, c.trouble);
    EXPECT_EQ(r.lines.has_value(), c.read);
    EXPECT_EQ(readFileBytes(dir.filePath(c.name)).trouble, c.trouble);
  }
  // The program's own content follows its links, still only to regular files.
  EXPECT_EQ(readTextLines(dir.filePath("link.dat"), ContentFile), QStringList({"1", "2"}));
  // In ContentFile mode a link is followed. The target must still be regular, so /dev/zero is
  // refused as NotRegular, not as Link.
  EXPECT_EQ(readText(dir.filePath("zero.dat"), ContentFile).trouble, FileTrouble::NotRegular);
  // Read from an open folder by name, the same rules hold.
  const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  // Reading relative to an open folder descriptor is expected to give the same trouble values as
  // reading by full path.
  EXPECT_EQ(readTextAt(folder, "pipe.dat").trouble, FileTrouble::NotRegular);
  EXPECT_EQ(readTextAt(folder, "zero.dat").trouble, FileTrouble::Link);
  EXPECT_EQ(readTextAt(folder, "good.dat").lines, QStringList({"1", "2"}));
  ::close(folder);
}

// A name is plain only when it is printed unchanged. Valid multibyte characters such as "生徒" stay
// as they are. \n, \r and \t are shown as escapes, and every other control character or invalid
// byte becomes \x with two uppercase hex digits, one per byte.
TEST(PrintableName, ControlCharactersAndForeignBytesAreWrittenOut) {
  const struct {
    QByteArray name;
    QString shown;
    bool plain;
  } cases[] = {
      {"d101", "d101", true},
      {"d生徒", "d生徒", true},
      {"d1\n2", "d1\\n2", false},
      {"d3\r", "d3\\r", false},
      {"a\tb", "a\\tb", false},
      {"\x1b[2J", "\\x1B[2J", false},
      {"d\xff\xfe", "d\\xFF\\xFE", false},
      {"d\x93\xfa", "d\\x93\\xFA", false},             // code page 932 for 日
      {"\xc0\xaf", "\\xC0\\xAF", false},               // an overlong "/"
      {"\xed\xa0\x80", "\\xED\\xA0\\x80", false},      // a lone surrogate
      {"a\xc2\x85z", "a\\xC2\\x85z", false},           // NEL, a control character
      {"x\xe2\x80\xa8y", "x\\xE2\\x80\\xA8y", false},  // the line separator
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toHex().toStdString());
    EXPECT_EQ(isPlainName(c.name), c.plain);
    EXPECT_EQ(printableName(c.name), c.shown);
  }
}

// Temporaries of a killed run carry one tag; only those older than this run
// are removed, only in the folder named and below it, never through a link.
TEST_F(FilesTest, StaleTemporariesAreRemovedAndNothingElse) {
  ASSERT_TRUE(writeFileAtomic(dir.filePath("data/counts.dat"), "x"));
  QByteArray stale = temporaryTemplateFor(dir.filePath("data/Yk15_1_0_1.dat"));
  // mkstemp fills in the template's trailing six X characters, so the stale file's name is one a
  // real write would produce.
  const int fd = ::mkstemp(stale.data());
  ASSERT_GE(fd, 0);
  ::close(fd);
  const QString staleName = QFileInfo(QFile::decodeName(stale)).fileName();
  EXPECT_TRUE(isTemporaryFileName(staleName));
  // Each of these names is refused: one lacks the tag, one lacks the leading dot, and one has too
  // short a random suffix. So the cleanup never matches them.
  for (const char* kept :
       {".counts.dat.123456", "counts.dat.mikuta-tmp-abcdef", ".counts.dat.mikuta-tmp-abc"})
    EXPECT_FALSE(isTemporaryFileName(kept)) << kept;
  writeRaw(".counts.dat.123456", "an older writer's name: not ours");
  // A temporary beyond a link is not this folder's.
  QTemporaryDir elsewhere;
  QFile outside(elsewhere.filePath(".x.dat" + TemporaryFileTag + "abcdef"));
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.close();
  ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(),
                      QFile::encodeName(dir.filePath("Kvofile/out")).constData()),
            0);

  // The stale file is newer than a cutoff set 60 seconds in the past, so nothing is removed and
  // the count is 0. With the cutoff 60 seconds ahead, exactly that file goes.
  EXPECT_EQ(removeStaleTemporaries(dir.path(), QDateTime::currentDateTime().addSecs(-60)), 0);
  EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(stale)));
  EXPECT_EQ(removeStaleTemporaries(dir.path(), QDateTime::currentDateTime().addSecs(60)), 1);
  EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(stale)));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(".counts.dat.123456")));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("data/counts.dat")));
  // The file reached through the Kvofile/out link matches the pattern but lies outside the folder
  // tree, so it must survive.
  EXPECT_TRUE(outside.exists());
}

// A file written by another writer under a temporary name reaches its target
// only when it is committed; otherwise the old target stays and nothing is left.
TEST_F(FilesTest, ATemporaryBesideTakesTheTargetsPlaceOnlyWhenCommitted) {
  // Without commit, destroying the TemporaryBeside leaves "old" and removes the half-written
  // temporary. After commit the temporary replaces the target. A target whose folder is missing
  // gives an invalid object.
  writeRaw("report.pdf", "old");
  {
    TemporaryBeside file(dir.filePath("report.pdf"));
    ASSERT_TRUE(file.isValid());
    QFile f(file.path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("half");
  }
  EXPECT_EQ(readRaw("report.pdf"), "old");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"report.pdf"}));
  {
    TemporaryBeside file(dir.filePath("report.pdf"));
    QFile f(file.path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("whole");
    f.close();
    EXPECT_TRUE(file.commit());
  }
  EXPECT_EQ(readRaw("report.pdf"), "whole");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"report.pdf"}));
  EXPECT_FALSE(TemporaryBeside(dir.filePath("no/such/folder/report.pdf")).isValid());
}

// Fields split on commas outside quotes, and quotes are removed. Blanks are trimmed only outside
// quotes. Blank lines give no field, but an empty field between two commas is kept.
TEST(SplitFields, ReadsCommaSeparatedFieldsAcrossLines) {
  const struct {
    const char* name;
    QStringList lines;
    QStringList fields;
  } cases[] = {
      {"quoted pair", {"\"Yes\",\"No\""}, {"Yes", "No"}},
      {"one field a line", {"\"No\"", "\"Yes\""}, {"No", "Yes"}},
      {"blanks around unquoted", {"  a , b  "}, {"a", "b"}},
      {"comma inside quotes", {"\"a,b\",c"}, {"a,b", "c"}},
      {"blanks kept inside quotes", {"\" a \""}, {" a "}},
      {"blank line skipped", {"a", "", "b"}, {"a", "b"}},
      {"empty field", {"a,,b"}, {"a", "", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(splitFields(c.lines), c.fields);
  }
}

}  // namespace
}  // namespace mk
