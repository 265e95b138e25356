/*
 * Tests the answer-count file YKNo_15.dat and the explanation map read from KvoData1.dat. The
 * AnswerCounts fixture adds a user root with a student folder that has a kaitou folder, and saves,
 * loads and damages count files there. AnswerCount(session()) is indexed [box][page]: cell [3][1]
 * is written as the line " 1  3  1 ". The explanation tests rewrite KvoData1.dat, load it into the
 * session's map and look pairs up in both directions.
 */
#include "startup/Startup.h"
#include "startup/StartupFixture.h"

namespace mk::test {
namespace {

class AnswerCounts : public StartupFixture {
 protected:
  void SetUp() override {
    StartupFixture::SetUp();
    QDir(dir.path()).mkpath("root/dstudent/kaitou");
    locations(session()).UserRoot = dir.filePath("root");
    locations(session()).StudentFolder = dir.filePath("root/dstudent");
  }
};

// The whole file for one answer to page 1 box 3, written out by hand: a line
// for every box of the three pages.
QByteArray expectedFile(int box3Count) {
  // Every line is a space, the page, two spaces, the box, two spaces, the count, a space and CRLF.
  // Pages 1 to 3 with boxes 0 to 23 give 72 lines, for example " 1  3  1 \r\n".
  QByteArray bytes;
  for (int page = 1; page <= 3; ++page)
    for (int box = 0; box <= 23; ++box)
      bytes += " " + QByteArray::number(page) + "  " + QByteArray::number(box) + "  " +
               QByteArray::number(page == 1 && box == 3 ? box3Count : 0) + " \r\n";
  return bytes;
}

TEST_F(AnswerCounts, WorkCopyIsWrittenByteForByte) {
  // Box 3 of page 1.
  AnswerCount(session())[3][1] = 1;
  ASSERT_TRUE(
      SaveAnswerCounts(AnswerCount(session()), locations(session()),
                       locations(session()).UserRoot));  // creates "kaitou" in the work area
  const QByteArray bytes = readFile("root/kaitou/YKNo_15.dat");
  EXPECT_EQ(bytes, expectedFile(1));
  EXPECT_EQ(bytes.count("\r\n"), 72);
  // With CRLF on both sides the match is a whole line, not the tail of a longer number.
  EXPECT_TRUE(bytes.contains("\r\n 1  3  1 \r\n"));
}

TEST_F(AnswerCounts, RoundTripIsByteIdentical) {
  // 32767 is kept, while a larger value counts as damage (the "beyond 16 bits" case below).
  AnswerCount(session())[5][1] = 32767;
  AnswerCount(session())[23][1] = 120;
  ASSERT_TRUE(SaveAnswerCounts(AnswerCount(session()), locations(session()),
                               locations(session()).StudentFolder));
  const QByteArray first = readFile("root/dstudent/kaitou/YKNo_15.dat");
  EXPECT_TRUE(first.contains("\r\n 1  5  32767 \r\n"));
  EXPECT_TRUE(first.contains("\r\n 1  23  120 \r\n"));
  // Clearing first means the reloaded values can only have come from the file. The second save
  // must then reproduce the first file byte for byte.
  clearAnswerCounts(AnswerCount(session()));
  EXPECT_EQ(LoadAnswerCounts(AnswerCount(session()), locations(session())),
            CountFileState::Complete);
  EXPECT_EQ(AnswerCount(session())[5][1], 32767);
  EXPECT_EQ(AnswerCount(session())[23][1], 120);
  ASSERT_TRUE(SaveAnswerCounts(AnswerCount(session()), locations(session()),
                               locations(session()).StudentFolder));
  EXPECT_EQ(readFile("root/dstudent/kaitou/YKNo_15.dat"), first);
}

// Unlike the work copy at the user root, which gets its kaitou folder made, a student folder
// without kaitou gets no folder and the save fails.
TEST_F(AnswerCounts, StudentFolderWithoutKaitouGetsNothing) {
  locations(session()).StudentFolder = dir.filePath("root/dother");
  QDir(dir.path()).mkpath("root/dother");
  EXPECT_FALSE(SaveAnswerCounts(AnswerCount(session()), locations(session()),
                                locations(session()).StudentFolder));
  EXPECT_FALSE(exists("root/dother/kaitou"));
}

TEST_F(AnswerCounts, LoadSetsNamedCellsOnly) {
  AnswerCount(session())[7][1] = 9;
  EXPECT_EQ(LoadAnswerCounts(AnswerCount(session()), locations(session())),
            CountFileState::Missing);  // a new student: counts unchanged
  EXPECT_EQ(AnswerCount(session())[7][1], 9);
  // The file name matches in any case, and triples may be separated by extra spaces, commas or a
  // bare LF, with no line end after the last. Only the three cells named are set.
  writeFile("root/dstudent/kaitou/ykno_15.DAT", " 1   2   4 \r\n1,3,5\n 2  0  6");
  EXPECT_EQ(LoadAnswerCounts(AnswerCount(session()), locations(session())),
            CountFileState::Complete);
  EXPECT_EQ(AnswerCount(session())[2][1], 4);
  EXPECT_EQ(AnswerCount(session())[3][1], 5);
  EXPECT_EQ(AnswerCount(session())[0][2], 6);
  EXPECT_EQ(AnswerCount(session())[7][1], 9);  // not named in the file
}

// A count file that is not what the program writes is damaged: the caller
// rebuilds the counts from the records instead of trusting zeros.
TEST_F(AnswerCounts, DamagedFilesAreReportedWithTheCellsBeforeTheDamage) {
  struct Case {
    const char* name;
    QByteArray bytes;
    int box2;  // the count of box 2 after loading (9 when not set)
  };
  // Each case loads as Damaged, keeping the cells set before the damage. For "beyond 16 bits", box
  // 2 gets 4 from the first line, then 2147483647 is refused and box 3 stays 0. When the first
  // triple is already bad, as with "page out of range", box 2 keeps its 9. An empty file counts as
  // damaged, unlike a missing one.
  const std::vector<Case> cases = {
      {"empty", "", 9},
      {"CR only", "\r\r\r", 9},
      {"UTF-16 garbage", QByteArray("\xff\xfe\x01\xd8\x02\xd8", 6), 9},
      {"garbage", "\x8f\x8f rubbish", 9},
      {"beyond 16 bits", " 1  2  4 \r\n 1  3  2147483647 \r\n", 4},
      {"negative", " 1  2  4 \r\n 1  3 -1 \r\n", 4},
      {"box out of range", " 1  2  4 \r\n 1  40  7 \r\n", 4},
      {"page out of range", " 9  2  7 \r\n", 9},
      {"cut inside a triple", " 1  2  4 \r\n 1  3", 4},
      {"a letter", " 1  2  4 \r\n x 1 1 \r\n", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearAnswerCounts(AnswerCount(session()));
    // 9 is a marker: it survives only if no line before the damage set box 2.
    AnswerCount(session())[2][1] = 9;
    writeFile("root/dstudent/kaitou/YKNo_15.dat", c.bytes);
    EXPECT_EQ(LoadAnswerCounts(AnswerCount(session()), locations(session())),
              CountFileState::Damaged);
    EXPECT_EQ(AnswerCount(session())[2][1], c.box2);
    EXPECT_EQ(AnswerCount(session())[3][1], 0);
  }
}

using ExplanationMapTest = StartupFixture;

// Keys match case-sensitively, so "a.rtf" is not found, and unknown or empty keys give "". The
// reverse lookup returns the first key for a file, so "x.rtf" gives "A.rtf" and not "C.rtf".
TEST_F(ExplanationMapTest, LooksUpBothWays) {
  writeFile("program/data/KvoData1.dat",
            "\"A.rtf\",\"x.rtf\"\r\n\"B.rtf\",\"y.rtf\"\r\n\"C.rtf\",\"x.rtf\"\r\n");
  LoadExplanationMap(ExplanationMap(session()));
  const struct {
    QString key, file;
  } forward[] = {{"A.rtf", "x.rtf"}, {"B.rtf", "y.rtf"}, {"C.rtf", "x.rtf"},
                 {"a.rtf", ""},      {"D.rtf", ""},      {"", ""}};
  for (const auto& c : forward)
    EXPECT_EQ(LookupExplanationFile(ExplanationMap(session()), c.key), c.file)
        << c.key.toStdString();
  EXPECT_EQ(LookupExplanationKey(ExplanationMap(session()), "x.rtf"), "A.rtf");
  EXPECT_EQ(LookupExplanationKey(ExplanationMap(session()), "y.rtf"), "B.rtf");
  EXPECT_EQ(LookupExplanationKey(ExplanationMap(session()), "z.rtf"), "");
}

TEST_F(ExplanationMapTest, EmptyKeyEndsTheForwardLookup) {
  // Unquoted fields are read as well. The empty key on the second line stops the forward lookup
  // before "B.rtf", yet the reverse lookup still finds "B.rtf" from "y.rtf".
  writeFile("program/data/KvoData1.dat", "A.rtf,x.rtf\r\n\"\",w.rtf\r\nB.rtf,y.rtf\r\n");
  LoadExplanationMap(ExplanationMap(session()));
  EXPECT_EQ(LookupExplanationFile(ExplanationMap(session()), "B.rtf"), "");
  EXPECT_EQ(LookupExplanationKey(ExplanationMap(session()), "y.rtf"), "B.rtf");
}

TEST_F(ExplanationMapTest, ReadsAtMost3001Pairs) {
  QByteArray bytes;
  for (int i = 1; i <= 3002; ++i)
    bytes += "\"K" + QByteArray::number(i) + ".rtf\",\"F" + QByteArray::number(i) + ".rtf\"\r\n";
  writeFile("program/data/KvoData1.dat", bytes);
  LoadExplanationMap(ExplanationMap(session()));
  EXPECT_EQ(LookupExplanationFile(ExplanationMap(session()), "K3001.rtf"), "F3001.rtf");
  EXPECT_EQ(LookupExplanationFile(ExplanationMap(session()), "K3002.rtf"), "");
  // The map is zero-based in file order, so entry 3000 holds the 3001st pair, the last one kept.
  EXPECT_EQ(ExplanationMap(session())[3000].Key, "K3001.rtf");
}

TEST_F(ExplanationMapTest, MissingFileTellsTheUserAndLeavesTheMapEmpty) {
  // The first load uses SetUp's file, so the later empty lookup shows that reloading a missing
  // file also drops entries that were loaded before.
  LoadExplanationMap(ExplanationMap(session()));
  ASSERT_EQ(LookupExplanationFile(ExplanationMap(session()), "A.rtf"), "x.rtf");
  QFile::remove(dir.filePath("program/data/KvoData1.dat"));
  MessageScript script;
  LoadExplanationMap(ExplanationMap(session()));
  EXPECT_EQ(script.texts(), QStringList({"KvoData1 のファイルが有りません。"}));
  EXPECT_EQ(LookupExplanationFile(ExplanationMap(session()), "A.rtf"), "");
}

}  // namespace
}  // namespace mk::test
