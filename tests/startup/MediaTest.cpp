/*
 * Tests how start-up reads the install mode from CDFD.dat, which disc labels count as content, and
 * how drives are scanned for the content disc and the data floppy. Each test writes files into the
 * fixture's temporary program folder and fills platform.scans, then calls one start-up function
 * and checks the fields of locations(session()), the endCalls counter or the scripted message
 * texts. FakePlatform hands out one drive list for each scan, in order, so the order of the
 * FindContentDisc calls within a test decides which drives each call sees.
 */
#include <QApplication>

#include "startup/Media.h"
#include "startup/StartupFixture.h"

namespace mk::test {
namespace {

using InstallConfiguration = StartupFixture;

// The mode is the first letters of the first two fields, and "Yes" and "No" must match exactly, so
// "yes" gives "". The fields may be split over two lines or left unquoted with spaces around the
// comma, and fields after the second are ignored. Fewer than two fields, or an empty file, give
// "". ReadInstallMode both returns the mode and stores it in InstallMode.
TEST_F(InstallConfiguration, MapsTheTwoFieldsExactly) {
  const struct {
    const char* name;
    QByteArray file;
    QString mode;
  } cases[] = {
      {"yes yes", "\"Yes\",\"Yes\"\r\n", "YY"},
      {"yes no", "\"Yes\",\"No\"\r\n", "YN"},
      {"no no unquoted", "No , No", "NN"},
      {"no and yes on two lines", "\"No\"\r\n\"Yes\"\r\n", "NY"},
      {"lower case", "\"yes\",\"yes\"\r\n", ""},
      {"one field", "\"Yes\"\r\n", ""},
      {"empty file", "", ""},
      {"further fields ignored", "\"No\",\"No\",\"Yes\"\r\n", "NN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("program/data/CDFD.dat", c.file);
    EXPECT_EQ(ReadInstallMode(session()), c.mode);
    EXPECT_EQ(locations(session()).InstallMode, c.mode);
  }
  // A file that is present but unusable, even an empty one, never ends the program; only a missing
  // file does.
  EXPECT_EQ(endCalls, 0);
}

TEST_F(InstallConfiguration, MissingFileTellsTheUserAndEnds) {
  // SetUp wrote this file, so removing it leaves the program folder without one.
  QFile::remove(dir.filePath("program/data/CDFD.dat"));
  MessageScript script;
  EXPECT_EQ(ReadInstallMode(session()), "");
  EXPECT_EQ(endCalls, 1);
  EXPECT_EQ(script.texts(),
            QStringList({"どれかアンインストールされた際、データが削除されたようです。\r"
                         "この「ミクタ」を一度アンインストールしてから、その後、"
                         "再度インストールして見てください。"}));
}

// SetUp's file holds "No","No", so "NN" shows that the renamed file was found.
TEST_F(InstallConfiguration, FileNameMatchesWithoutRegardToCase) {
  QFile::rename(dir.filePath("program/data/CDFD.dat"), dir.filePath("program/data/cdfd.DAT"));
  EXPECT_EQ(ReadInstallMode(session()), "NN");
}

// Only these exact spellings pass: "RolkaXm", and "ROLKAXM" and "ROLKAM" in upper case. All-lower
// case, a longer label and a shorter prefix are refused, so the match is neither case-blind nor by
// prefix.
TEST(IsContentLabel, AcceptsExactlyThreeLabels) {
  const struct {
    QString label;
    bool accepted;
  } cases[] = {{"RolkaXm", true},   {"ROLKAXM", true}, {"ROLKAM", true}, {"rolkaxm", false},
               {"ROLKAXM2", false}, {"", false},       {"ROLKA", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label.toStdString());
    EXPECT_EQ(IsContentLabel(c.label), c.accepted);
  }
}

using DriveScans = StartupFixture;

// "Yes","No" makes the content come from a disc. Tracing the scan: cd0 has a foreign label, the
// removable drive is skipped even though its label is right, cd1 has no label, and cd2's "rolkaxm"
// is taken. The disc search therefore compares without regard to case, unlike IsContentLabel. The
// trailing slash is dropped from the root, the label is stored in upper case, and cd3 is never
// reached because the first match wins.
TEST_F(DriveScans, ContentDiscIsFoundBehindAForeignDisc) {
  writeFile("program/data/CDFD.dat", "\"Yes\",\"No\"\r\n");
  platform.scans = {{cdrom("/media/cd0", QString("MUSIC")), removable("/media/usb", "ROLKAXM"),
                     cdrom("/media/cd1", std::nullopt), cdrom("/media/cd2/", QString("rolkaxm")),
                     cdrom("/media/cd3", QString("ROLKAM"))}};
  FindContentDisc(session());
  EXPECT_EQ(locations(session()).ContentRoot, "/media/cd2");
  EXPECT_EQ(locations(session()).ContentLabel, "ROLKAXM");
}

TEST_F(DriveScans, FailedContentScanKeepsTheLastDriveAndLabel) {
  writeFile("program/data/CDFD.dat", "\"Yes\",\"No\"\r\n");
  locations(session()).ContentRoot = "before";
  locations(session()).ContentLabel = "BEFORE";
  // The first scan finds no drive at all and leaves both fields as they were. The second finds no
  // content label, yet the root becomes the last CD-ROM drive, cd1, and the label becomes the last
  // label read, cd0's "music", in upper case.
  platform.scans = {{}, {cdrom("/media/cd0", QString("music")), cdrom("/media/cd1", std::nullopt)}};
  FindContentDisc(session());  // no CD-ROM drive at all
  EXPECT_EQ(locations(session()).ContentRoot, "before");
  EXPECT_EQ(locations(session()).ContentLabel, "BEFORE");
  FindContentDisc(session());
  EXPECT_EQ(locations(session()).ContentRoot, "/media/cd1");
  EXPECT_EQ(locations(session()).ContentLabel, "MUSIC");
}

// With SetUp's "No","No" the content is the program folder's CDROM folder with the label ROLKAXM,
// and no drive is scanned at all.
TEST_F(DriveScans, ContentFromProgramFolderWithoutDisc) {
  FindContentDisc(session());
  EXPECT_EQ(locations(session()).ContentRoot, dir.filePath("program/CDROM"));
  EXPECT_EQ(locations(session()).ContentLabel, "ROLKAXM");
  EXPECT_EQ(platform.scanCount, 0);
}

// "No","Yes" sends start-up looking for the data floppy. Only removable drives count, so the
// CD-ROM drive labelled KVO is passed over and "Kvo" on /media/b wins over the later "OTHER". The
// mark is the label in upper case, and a longer "KVO2" also passes and is kept whole.
TEST_F(DriveScans, DataFloppyLabelMustBeKvoInAnyCase) {
  writeFile("program/data/CDFD.dat", "\"No\",\"Yes\"\r\n");
  const struct {
    const char* name;
    std::vector<MediaDrive> drives;
    QString folder, mark;
  } cases[] = {
      {"lower case kvo", {removable("/media/a", QString("kvo"))}, "/media/a", "KVO"},
      {"longer label", {removable("/media/a", QString("KVO2"))}, "/media/a", "KVO2"},
      {"empty drive then floppy",
       {removable("/media/a", std::nullopt), cdrom("/media/cd", QString("KVO")),
        removable("/media/b", QString("Kvo")), removable("/media/c", QString("OTHER"))},
       "/media/b",
       "KVO"},
      {"no removable drive", {}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing both fields and the scan counter makes every case start from nothing and from its
    // own drive list.
    locations(session()).StudentFolder.clear();
    locations(session()).DataMediumMark.clear();
    platform.scans = {c.drives};
    platform.scanCount = 0;
    FindDataFloppy(session());
    EXPECT_EQ(locations(session()).StudentFolder, c.folder);
    EXPECT_EQ(locations(session()).DataMediumMark, c.mark);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the hourglass is gone again
  }
}

TEST_F(DriveScans, RediscoverClearsAndScansAgain) {
  writeFile("program/data/CDFD.dat", "\"Yes\",\"Yes\"\r\n");
  // The first field is the user root and the last is the student number "12" that the second half
  // of this test builds the student folder from.
  locations(session()) = {"/home/student/KvoSoft1", "old", "OLD", "old", "KVO", "", "12"};
  platform.scans = {{cdrom("/media/cd", std::nullopt)}};
  // With "Yes","Yes" the unlabelled CD-ROM drive still becomes the content root with an empty
  // label. No removable drive is present, so the student folder and the mark stay cleared.
  RediscoverMedia(session());
  EXPECT_EQ(locations(session()).ContentRoot, "/media/cd");
  EXPECT_EQ(locations(session()).ContentLabel, "");
  EXPECT_EQ(locations(session()).StudentFolder, "");
  EXPECT_EQ(locations(session()).DataMediumMark, "");

  writeFile("program/data/CDFD.dat", "\"No\",\"No\"\r\n");
  // With "No","No" the content label comes from the program folder, and the student folder is the
  // user root followed by "/d" and the number: "/home/student/KvoSoft1" + "/d" + "12".
  RediscoverMedia(session());
  EXPECT_EQ(locations(session()).ContentLabel, "ROLKAXM");
  EXPECT_EQ(locations(session()).StudentFolder, "/home/student/KvoSoft1/d12");
  EXPECT_EQ(locations(session()).DataMediumMark, "KVO");
}

}  // namespace
}  // namespace mk::test
