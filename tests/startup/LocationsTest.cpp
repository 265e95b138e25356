/*
 * Checks where start-up puts the user's files: how a trailing separator is stripped, and how
 * FindUserRoot picks a writable root. It tries the documents folder, then the program folder, and
 * otherwise gives one message and fails. The tests also check that no student number, however it
 * is spelt, makes or writes anything outside that root. The fixture's platform object sets the
 * documents and program folders, and treeOf snapshots the temporary directory before and after
 * start-up so any stray file or folder shows up as a difference.
 */
#include <QDirIterator>

#include "startup/Media.h"
#include "startup/Startup.h"
#include "startup/StartupFixture.h"

namespace mk::test {
namespace {

// Only one trailing separator is removed, of either kind: C: followed by two backslashes keeps
// one, and a path without one, or an empty path, comes back unchanged.
TEST(StripTrailingBackslash, DropsOneSeparator) {
  const struct {
    QString path, expected;
  } cases[] = {
      {"C:\\", "C:"},
      {"C:\\\\", "C:\\"},
      {"", ""},
      {"C:", "C:"},
      {"/media/cdrom/", "/media/cdrom"},
      {"/media/cdrom", "/media/cdrom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(StripTrailingBackslash(c.path), c.expected);
  }
}

using FindUserRootTest = StartupFixture;

TEST_F(FindUserRootTest, UsesDocumentsFolderAndLeavesNoTestFile) {
  MessageScript script;
  EXPECT_TRUE(FindUserRoot(locations(session())));
  EXPECT_EQ(locations(session()).UserRoot, dir.filePath("docs/KvoSoft1"));
  EXPECT_TRUE(QFileInfo(dir.filePath("docs/KvoSoft1")).isDir());
  // No KvoTest.dat is left beside the root after the check.
  EXPECT_FALSE(exists("docs/KvoTest.dat"));
  EXPECT_TRUE(script.shown().empty());
}

TEST_F(FindUserRootTest, MakesAMissingDocumentsFolder) {
  platform.documents = dir.filePath("home/new/Documents");  // a new account
  MessageScript script;
  EXPECT_TRUE(FindUserRoot(locations(session())));
  EXPECT_EQ(locations(session()).UserRoot, dir.filePath("home/new/Documents/KvoSoft1"));
  EXPECT_TRUE(QFileInfo(locations(session()).UserRoot).isDir());
  EXPECT_TRUE(script.shown().empty());
}

TEST_F(FindUserRootTest, FallsBackToProgramFolderWhenDocumentsCannotBeMade) {
  writeFile("plainfile", "");
  platform.documents = dir.filePath("plainfile/Documents");  // below a file: never a folder
  MessageScript script;
  EXPECT_TRUE(FindUserRoot(locations(session())));
  // In the fallback the program folder itself, not a KvoSoft1 folder inside it, becomes the root.
  EXPECT_EQ(locations(session()).UserRoot, platform.program);
  EXPECT_FALSE(exists("program/KvoTest.dat"));
  EXPECT_TRUE(script.shown().empty());
}

TEST_F(FindUserRootTest, TellsOnceWhenNeitherIsWritable) {
  writeFile("plainfile", "");
  platform.documents = dir.filePath("plainfile");
  // Both folders lie below a plain file, so neither can be created or written.
  platform.program = dir.filePath("plainfile/program");
  MessageScript script;
  EXPECT_FALSE(FindUserRoot(locations(session()))) << "start-up ends before any answer is typed";
  EXPECT_EQ(locations(session()).UserRoot, QString());
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text,
            QStringLiteral(" My Documents に書き込みができません。\rまた、") + platform.program +
                QStringLiteral(" にも書き込めません。\rメーカーに連絡してください。"));
  EXPECT_EQ(script.shown()[0].buttons, MsgButtons::Ok);
  // With no user root there is no student folder: nothing is made at the root.
  locations(session()).StudentNumber = "12";
  // Even with a number set, the student folder derived from an empty root is unusable and no
  // subfolder is made.
  EXPECT_FALSE(isUsableFolder(studentFolderOnDisk(locations(session()))));
  EXPECT_FALSE(EnsureUserSubfolder(locations(session()), "kaitou"));
}

// Every file and folder below the temporary directory.
QStringList treeOf(const QString& root) {
  QStringList entries;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) entries << it.next().mid(root.size());
  // Sorted so the before and after snapshots compare independently of iteration order.
  entries.sort();
  return entries;
}

using UnsafeStudentNumber = StartupFixture;

TEST_F(UnsafeStudentNumber, NeverMakesOrWritesAPathOutsideTheUserRoot) {
  const QString numbers[] = {"../../escape",
                             "a/b",
                             "..\\..\\escape",
                             "/",
                             "\\",
                             QString("1") + QChar(0) + "/../../escape"};
  for (const QString& number : numbers) {
    SCOPED_TRACE(QString(number).replace(QChar(0), "<NUL>").toStdString());
    // Locations are reset each time so the previous number's folder does not carry over.
    locations(session()) = {};
    typedNumber = number;
    MessageScript script;
    const QStringList before = treeOf(dir.path());
    // An unusable number does not end start-up; the student folder is simply left unusable.
    ASSERT_EQ(Main(session()), StartupOutcome::Continue);  // start-up still goes on
    closeSplash();
    EXPECT_FALSE(isUsableFolder(locations(session()).StudentFolder));
    EXPECT_EQ(locations(session()).DataMediumMark, "KVO");
    // A nonzero count gives the save something to write, and it must still fail rather than land
    // anywhere.
    AnswerCount(session())[3][1] = 1;
    EXPECT_FALSE(SaveAnswerCounts(AnswerCount(session()), locations(session()),
                                  locations(session()).StudentFolder));
    LoadAnswerCounts(AnswerCount(session()), locations(session()));
    FindDataFloppy(session());  // the later checks set the folder the same way
    EXPECT_FALSE(isUsableFolder(locations(session()).StudentFolder));
    EXPECT_FALSE(EnsureFolder(locations(session()).StudentFolder + "/kaitou"));
    QStringList after = treeOf(dir.path());
    // Start-up itself may make the user root, so only that entry is excluded from the comparison.
    after.removeAll("/docs/KvoSoft1");
    QStringList expected = before;
    expected.removeAll("/docs/KvoSoft1");
    EXPECT_EQ(after, expected);
  }
}

TEST_F(UnsafeStudentNumber, DotNamesStayInsideTheUserRoot) {
  for (const QString number : {".", "..", "..."}) {
    typedNumber = number;
    MessageScript script;
    ASSERT_EQ(Main(session()), StartupOutcome::Continue);
    closeSplash();
    // Each number gets the "d" prefix, so ".", ".." and "..." become folders d., d.. and d...
    // inside the root.
    EXPECT_EQ(locations(session()).StudentFolder, dir.filePath("docs/KvoSoft1/d") + number);
    EXPECT_TRUE(QFileInfo(locations(session()).StudentFolder + "/kaitou").isDir());
  }
}

}  // namespace
}  // namespace mk::test
