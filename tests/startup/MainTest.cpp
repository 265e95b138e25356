/*
 * Runs Main against the fixture's fake platform and temporary folders and checks each way start-up
 * can go. Start-up begins with a single-instance check, then reads program/data/CDFD.dat to decide
 * whether a disc and a data floppy are required, scans media with retry prompts, and chooses the
 * user root and student folder. It then loads the answer counts and the explanation map, and
 * finally shows the splash, whose one-shot timer loads the main window. Hooks in startupLinks
 * stand in for the main window and the number dialog, MessageScript records and answers message
 * boxes, and closeSplash plus deferred deletion tear the splash down between cases.
 */
#include <unistd.h>

#include "startup/Media.h"
#include "startup/StartupFixture.h"
#include "startup/frmFirst.h"

namespace mk::test {
namespace {

const QString DiscRequest = QStringLiteral("正しい　CD-ROM が入っていますか・？");
const QString FloppyRequest = QStringLiteral("正しい　フロッピ-デイスク が入っていますか・？");

using StartupSequence = StartupFixture;

TEST_F(StartupSequence, WithoutDiscOrFloppyPreparesTheStudentFolderAndShowsTheSplash) {
  // A saved answer file in the student's kaitou folder, loaded into AnswerCount below.
  QDir(dir.path()).mkpath("docs/KvoSoft1/d12/kaitou");
  writeFile("docs/KvoSoft1/d12/kaitou/YKNo_15.dat", " 1  3  2 \r\n");
  int mainWindowLoads = 0;
  // The hook counts main-window loads, so the test can see that only the splash timer triggers
  // one.
  startupLinks(session()).loadMainWindow = [&] { ++mainWindowLoads; };
  MessageScript script;

  ASSERT_EQ(Main(session()), StartupOutcome::Continue);
  EXPECT_TRUE(script.shown().empty());
  const Locations& loc = locations(session());
  EXPECT_EQ(loc.UserRoot, dir.filePath("docs/KvoSoft1"));
  EXPECT_EQ(loc.StudentFolder, dir.filePath("docs/KvoSoft1/d12"));
  for (const char* sub : {"data", "kaitou", "Version"})
    EXPECT_TRUE(QFileInfo(loc.StudentFolder + "/" + sub).isDir()) << sub;
  EXPECT_EQ(loc.ContentRoot, dir.filePath("program/CDROM"));
  EXPECT_EQ(loc.ContentLabel, "ROLKAXM");
  EXPECT_EQ(loc.DataMediumMark, "KVO");
  // No drive is scanned here, and the content root is the program folder's CDROM folder.
  EXPECT_EQ(platform.scanCount, 0);
  EXPECT_EQ(AnswerCount(session())[3][1], 2);
  EXPECT_EQ(LookupExplanationFile(ExplanationMap(session()), "A.rtf"), "x.rtf");

  frmFirst* splash = splashWindow();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_EQ(splash->cursor().shape(), Qt::WaitCursor);
  EXPECT_EQ(splash->Timer1.interval(), 1000);
  EXPECT_EQ(mainWindowLoads, 0);
  // fireForTest reports whether the timer fired: true once, then false.
  EXPECT_TRUE(splash->Timer1.fireForTest());
  EXPECT_EQ(mainWindowLoads, 1);
  EXPECT_FALSE(splash->Timer1.fireForTest());  // one-shot
  EXPECT_TRUE(splash->isVisible());            // the page's first restore closes it
  closeSplash();
  // The splash is gone only once deferred-delete events have been delivered.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(splashWindow(), nullptr);
}

TEST_F(StartupSequence, EndsWithoutWindowOrMessage) {
  const struct {
    const char* name;
    bool instanceFree;
    QString number;
  } cases[] = {{"second instance", false, "12"}, {"no number", true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform.instanceFree = c.instanceFree;
    typedNumber = c.number;
    MessageScript script;
    EXPECT_EQ(Main(session()), StartupOutcome::End);
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(splashWindow(), nullptr);
    // Neither case creates the student folder.
    EXPECT_FALSE(exists("docs/KvoSoft1/d12"));
  }
}

TEST_F(StartupSequence, SecondInstanceIsRefusedBeforeAnythingElse) {
  platform.instanceFree = false;
  bool asked = false;
  startupLinks(session()).askStudentNumber = [&] { asked = true; };
  EXPECT_EQ(Main(session()), StartupOutcome::End);
  // The number is never asked when another instance is running, and not even the user root is
  // created.
  EXPECT_FALSE(asked);
  EXPECT_FALSE(exists("docs/KvoSoft1"));
}

TEST_F(StartupSequence, MissingConfigurationEndsAfterItsMessage) {
  QFile::remove(dir.filePath("program/data/CDFD.dat"));
  MessageScript script;
  EXPECT_EQ(Main(session()), StartupOutcome::End);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_TRUE(script.shown()[0].text.startsWith("どれかアンインストールされた際"));
  EXPECT_EQ(endCalls, 0);  // Main itself returns; the process is not cut short
  EXPECT_EQ(splashWindow(), nullptr);
}

TEST_F(StartupSequence, MediumRequestsRetryThreeTimesAtMost) {
  // The two quoted fields say whether the disc and the data floppy are required, in that order.
  const QByteArray discOnly = "\"Yes\",\"No\"\r\n", floppyOnly = "\"No\",\"Yes\"\r\n";
  const std::vector<MediaDrive> none = {cdrom("/media/cd", QString("MUSIC")),
                                        removable("/media/fd", QString("DATA"))};
  const std::vector<MediaDrive> both = {cdrom("/media/cd", QString("rolkam")),
                                        removable("/media/fd", QString("kvo"))};
  const struct {
    const char* name;
    QByteArray config;
    // One entry per drive scan; in the "never found" cases a single listed scan is enough for all
    // three attempts.
    std::vector<std::vector<MediaDrive>> scans;
    // Scripted replies, used before the Retry that MessageScript gives as its default reply.
    std::vector<MsgResult> answers;
    StartupOutcome outcome;
    QStringList shown;
  } cases[] = {
      {"disc never found",
       discOnly,
       {none},
       {},
       StartupOutcome::End,
       {DiscRequest, DiscRequest, DiscRequest}},
      {"disc request cancelled",
       discOnly,
       {none},
       {MsgResult::Cancel},
       StartupOutcome::End,
       {DiscRequest}},
      {"disc found on the third attempt",
       discOnly,
       {none, none, both},
       {},
       StartupOutcome::Continue,
       {DiscRequest, DiscRequest}},
      {"floppy never found",
       floppyOnly,
       {none},
       {},
       StartupOutcome::End,
       {FloppyRequest, FloppyRequest, FloppyRequest}},
      {"floppy request cancelled",
       floppyOnly,
       {none},
       {MsgResult::Cancel},
       StartupOutcome::End,
       {FloppyRequest}},
      {"both found at once", "\"Yes\",\"Yes\"\r\n", {both}, {}, StartupOutcome::Continue, {}},
      {"unknown configuration asks for both",
       "\"YES\",\"NO\"\r\n",
       {none, both, both},
       {MsgResult::Retry},
       StartupOutcome::Continue,
       {DiscRequest}},
  };
  // In "unknown configuration", "YES" does not count as Yes, so both media are checked: the first
  // scan finds no disc and one request is shown, Retry rescans and finds the disc, and the floppy
  // is then found too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("program/data/CDFD.dat", c.config);
    platform.scans = c.scans;
    platform.scanCount = 0;
    MessageScript script(c.answers, MsgResult::Retry);
    EXPECT_EQ(Main(session()), c.outcome);
    EXPECT_EQ(script.texts(), c.shown);
    for (const ShownMessage& shown : script.shown())
      EXPECT_EQ(shown.buttons, MsgButtons::RetryCancel);
    // The splash exists exactly when start-up continues.
    EXPECT_EQ(splashWindow() != nullptr, c.outcome == StartupOutcome::Continue);
    closeSplash();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(StartupSequence, OnTheFloppyTheStudentFolderIsTheDriveItself) {
  writeFile("program/data/CDFD.dat", "\"No\",\"Yes\"\r\n");
  QDir(dir.path()).mkpath("floppy/kaitou");
  writeFile("floppy/kaitou/YKNo_15.dat", " 1  0  4 \r\n");
  platform.scans = {{removable(dir.filePath("floppy"), QString("KVO"))}};
  MessageScript script;
  ASSERT_EQ(Main(session()), StartupOutcome::Continue);
  // On a data floppy the student folder is the drive root itself, not a d12 folder on the floppy
  // or in the documents.
  EXPECT_EQ(locations(session()).StudentFolder, dir.filePath("floppy"));
  EXPECT_EQ(AnswerCount(session())[0][1], 4);
  EXPECT_FALSE(exists("docs/KvoSoft1/d12"));
  EXPECT_FALSE(exists("floppy/d12"));
}

// When the documents folder cannot be written the answers go to the program
// folder: the student is told once, after giving the number and before the
// page; on a data floppy the answers still go to the floppy, and nothing is said.
TEST_F(StartupSequence, SaysOnceWhenAnswersGoToTheProgramFolder) {
  const QString told = QStringLiteral(
      "書類フォルダーに書き込めないので、答はプログラムのフォルダーに保存します。"
      "先生に知らせてください。");
  enum class Documents { Writable, AFile, ReadOnly };
  const struct {
    const char* name;
    Documents documents;
    QByteArray config;
    QStringList shown;
  } cases[] = {
      {"documents writable", Documents::Writable, "\"No\",\"No\"\r\n", {}},
      {"documents cannot be made", Documents::AFile, "\"No\",\"No\"\r\n", {told}},
      {"documents read-only", Documents::ReadOnly, "\"No\",\"No\"\r\n", {told}},
      {"answers on a data floppy", Documents::AFile, "\"No\",\"Yes\"\r\n", {}},
  };
  QDir(dir.path()).mkpath("floppy/kaitou");
  platform.scans = {{removable(dir.filePath("floppy"), QString("KVO"))}};
  writeFile("plainfile", "");
  QDir(dir.path()).mkpath("readonly");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.documents == Documents::ReadOnly && ::geteuid() == 0) continue;  // root writes any folder
    // AFile points documents at a plain file, which cannot become a folder; ReadOnly points them
    // at a folder without write permission.
    platform.documents = c.documents == Documents::Writable ? dir.filePath("docs")
                         : c.documents == Documents::AFile  ? dir.filePath("plainfile")
                                                            : dir.filePath("readonly");
    // The read-only folder keeps only read and search permission, so its entries can be listed but
    // nothing can be created in it.
    QFile(dir.filePath("readonly")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    writeFile("program/data/CDFD.dat", c.config);
    MessageScript script;
    // Starts at 99 so the check below fails if the hook is never called.
    std::size_t shownBeforeNumber = 99;
    // The hook replaces the dialog and records how many messages came before the number, proving
    // the notice is shown only after the number is given.
    startupLinks(session()).askStudentNumber = [&] {
      shownBeforeNumber = script.shown().size();
      locations(session()).StudentNumber = typedNumber;
    };
    ASSERT_EQ(Main(session()), StartupOutcome::Continue);
    EXPECT_EQ(shownBeforeNumber, 0u);
    EXPECT_EQ(script.texts(), c.shown);
    // The notice offers only OK.
    for (const ShownMessage& shown : script.shown()) EXPECT_EQ(shown.buttons, MsgButtons::Ok);
    closeSplash();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Write permission is given back so the temporary directory can be removed afterwards.
  QFile(dir.filePath("readonly"))
      .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(StartupSequence, MissingExplanationMapIsToldAndStartUpGoesOn) {
  QFile::remove(dir.filePath("program/data/KvoData1.dat"));
  MessageScript script;
  EXPECT_EQ(Main(session()), StartupOutcome::Continue);
  // Exactly one message is shown for the missing map.
  EXPECT_EQ(script.texts(), QStringList({"KvoData1 のファイルが有りません。"}));
}

}  // namespace
}  // namespace mk::test
