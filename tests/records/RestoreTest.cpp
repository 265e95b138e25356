/*
 * Tests restoring page 1's saved answers, the first restore at start, the progress button that
 * steps through one box's history, and starting the page over. RestoreTest prepares page 1 from
 * the fixture's simple content; answered() writes records 1..n for a box and sets its page 1 count
 * to n, which is what tells restore and progress which record is latest. Subclasses add
 * FirstRestore, pressing the progress button, and reset. Each test then checks the shown marks,
 * the current box, the counts, the files in the work and student folders, and the view callbacks
 * recorded by the fixture.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "records/GlyphFile.h"
#include "records/Marks.h"
#include "records/PageData.h"
#include "records/PageDataFile.h"
#include "records/Progress.h"
#include "records/RecordPaths.h"
#include "records/RecordsFixture.h"
#include "records/Reset.h"
#include "records/Restore.h"
#include "records/Submit.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"

namespace mk::test {
namespace {

class RestoreTest : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    writeSimpleContent();
    // Content is written before PreparePage, which must succeed so that every test starts with
    // page 1's keys loaded.
    ASSERT_EQ(PreparePage(session()), PrepareResult::Prepared);
  }
  // Box `box` has answers 1..n, the last one `latest`, in the student folder.
  void answered(int box, const QString& latest, int n = 1) {
    // Earlier records hold a filler "0"; only record n is the latest answer.
    for (int i = 1; i < n; ++i) writeRecord("user/d7", box, i, "0");
    writeRecord("user/d7", box, n, latest);
    // Column 1 of the counts is page 1; restore reads record n of each box from this count.
    AnswerCount(session())[box][1] = static_cast<std::int16_t>(n);
  }
  QString boxText(int box) {
    QString text;
    const AnswerBox& b = Answers(session()).Boxes[box];
    // The glyph texts joined in order, e.g. "-", "2", ".", "5" give "-2.5".
    for (int i = 0; i < b.GlyphCount; ++i) text += b.Glyphs[i].Text;
    return text;
  }
};

TEST_F(RestoreTest, RightWrongAndNeverAnsweredBoxes) {
  const QStringList right = {"-4", "-2.5", "-0.5", "1", "+2.5", "4", "2.5"};
  // Counts follow b % 3 + 1: boxes 0..6 get 1, 2, 3, 1, 2, 3 and 1 records, each latest one right.
  for (int b = 0; b <= 6; ++b) answered(b, right[b], b % 3 + 1);
  // Box 7's latest answer is wrong against its key 2.5, and box 8 is never answered, so box 7 is
  // the first box needing work.
  answered(7, "-2.5", 2);
  // The latest record lies in the work area when this run wrote it.
  writeRecord("user", 6, 1, "2.5");
  EXPECT_EQ(showRestoredAnswers(session()), RestoreResult::Restored);
  std::vector<bool> expected(24, false);
  for (int b = 0; b <= 6; ++b) expected[b] = true;
  EXPECT_EQ(marks(), expected);
  EXPECT_EQ(Answers(session()).CurrentBox, 7);
  EXPECT_EQ(boxText(7), "-2.5");
  // The caret is placed after the restored glyphs.
  EXPECT_EQ(Answers(session()).Boxes[7].Cursor, 4);
  EXPECT_EQ(Answers(session()).Boxes[8].GlyphCount, 0);
  EXPECT_TRUE(Caret(session()).CaretActive);
  EXPECT_EQ(m_focus.back(), 7);
}

TEST_F(RestoreTest, NoRecordsLeavesThePageEmptyWithBoxZeroCurrent) {
  EXPECT_EQ(showRestoredAnswers(session()), RestoreResult::Restored);
  EXPECT_EQ(shownMarkCount(), 0);
  EXPECT_EQ(Answers(session()).CurrentBox, 0);
}

TEST_F(RestoreTest, NumericRuleForTheNumberLineOnly) {
  // Boxes 0 and 6 get the same key "-2.50"; "-2.5" is right by value in box 0 but not in box 6,
  // and box 5's "+4.0" is right against "+4".
  Records(session()).AnswerKey[0][1] = notationGlyphs("-2.50");
  Records(session()).AnswerKey[6][1] = notationGlyphs("-2.50");
  answered(0, "-2.5");
  answered(6, "-2.5");
  answered(3, "1");  // its keys are +1 and 1
  answered(5, "+4.0");
  showRestoredAnswers(session());
  EXPECT_TRUE(Records(session()).MarkShown[0]);
  EXPECT_FALSE(Records(session()).MarkShown[6]);
  EXPECT_TRUE(Records(session()).MarkShown[3]);
  EXPECT_TRUE(Records(session()).MarkShown[5]);
}

TEST_F(RestoreTest, FractionInANumberLineBoxIsWrongAndTheRestoreGoesOn) {
  answered(0, "-4");
  // A fraction in box 3 is judged wrong without any message, and later boxes are still restored.
  answered(3, "\\frac{1}{2}");
  answered(4, "2.5");
  EXPECT_EQ(showRestoredAnswers(session()), RestoreResult::Restored);
  EXPECT_TRUE(m_messages->texts().isEmpty());
  EXPECT_TRUE(Records(session()).MarkShown[0]);
  EXPECT_FALSE(Records(session()).MarkShown[3]);
  EXPECT_TRUE(Records(session()).MarkShown[4]);
  // Box 1 has no record, so it becomes current ahead of the wrong box 3.
  EXPECT_EQ(Answers(session()).CurrentBox, 1) << "the first unanswered or wrong box";
  EXPECT_TRUE(Caret(session()).CaretActive);
}

TEST_F(RestoreTest, DamagedRecordGivesThePartialAnswer) {
  // Reading stops at the "###" line, leaving "-1" from the two lines before it; box 11's record is
  // empty and box 12's count has no files, and none of this stops the restore.
  writeBytes(student("kaitou/YK15_1_10_1.dat"), "-,futuu,False\r\n1,futuu,False\r\n###\r\n3\r\n");
  AnswerCount(session())[10][1] = 1;
  writeBytes(student("kaitou/Yk15_1_11_1.dat"), "");
  AnswerCount(session())[11][1] = 1;
  AnswerCount(session())[12][1] = 4;  // a count without its records
  EXPECT_EQ(showRestoredAnswers(session()), RestoreResult::Restored);
  EXPECT_EQ(boxText(10), "-1");
  EXPECT_FALSE(Records(session()).MarkShown[10]);
  EXPECT_EQ(Answers(session()).CurrentBox, 0);
}

class FirstRestoreTest : public RestoreTest {};

TEST_F(FirstRestoreTest, MergesSavedMarksLoadsCountsRestoresAndStarts) {
  int boxesShown = 0, timerStarts = 0;
  m_view->onShowAnswerBoxes = [&](int last) { boxesShown += last == 23; };
  m_view->onStartCaretTimer = [&] { ++timerStarts; };
  // The saved copy changes only the three flags of each record.
  std::array<PageDataRecord, BoxCount> saved{};
  // Fields of each saved record, in order: tag, three numbers, 9, then the flags read back below
  // as Correct (b == 2), Answered (b < 4) and ExtraFlag (b == 3).
  for (int b = 0; b < 24; ++b) saved[b] = {"s", 1, 1, 1, 9, b == 2, b < 4, b == 3};
  ASSERT_TRUE(writePageDataFile(student("data/DK15_1.dat"), saved, 23));
  writeRecord("user/d7", 2, 1, "-.5");
  // Counts line: page 1, box 2, count 1.
  writeBytes(student("kaitou/YKNo_15.dat"), " 1  2  1 \r\n");
  Records(session()).FirstRestoreDone = false;

  EXPECT_TRUE(FirstRestore(session()));
  // The boxes are shown twice up to box 23.
  EXPECT_EQ(boxesShown, 2);
  EXPECT_GE(timerStarts, 1) << "the caret timer runs at the end";
  EXPECT_TRUE(Records(session()).FirstRestoreDone);
  const PageDataRecord& r2 = Records(session()).PageData[2];
  // Tag and alternative count come from the program's content ("Q3", two keys), not from the saved
  // "s" and 1; only the flags are merged.
  EXPECT_EQ(r2.Tag, "Q3");
  EXPECT_EQ(r2.AlternativeCount, 2);
  EXPECT_TRUE(r2.Correct);
  EXPECT_TRUE(Records(session()).PageData[3].ExtraFlag);
  EXPECT_FALSE(Records(session()).PageData[5].Answered);
  // The refreshed work copy is not a change of this run.
  EXPECT_TRUE(QFile::exists(work("KVOTemp/DK15_1.dat")));
  // The work copy is written but not reported as a change of this run.
  EXPECT_TRUE(changedWorkCopies(path("user")).isEmpty());
  EXPECT_EQ(AnswerCount(session())[2][1], 1);
  EXPECT_TRUE(Records(session()).MarkShown[2]);
  EXPECT_EQ(Answers(session()).CurrentBox, 0);
  EXPECT_TRUE(Caret(session()).CaretActive);
  EXPECT_EQ(m_notices, 0);
  EXPECT_TRUE(m_messages->texts().isEmpty());
}

TEST_F(FirstRestoreTest, EveryBoxRightOpensTheNotice) {
  const QStringList answers = allRightAnswers();
  QByteArray counts;
  for (int b = 0; b < 24; ++b) {
    writeRecord("user/d7", b, 2, answers[b]);
    // One counts line per box, page 1 with count 2, matching the record written just above.
    counts += QStringLiteral(" 1  %1  2 \r\n").arg(b).toLatin1();
  }
  writeBytes(student("kaitou/YKNo_15.dat"), counts);
  EXPECT_TRUE(FirstRestore(session()));
  EXPECT_EQ(shownMarkCount(), 24);
  EXPECT_EQ(Answers(session()).CurrentBox, 0);
  EXPECT_EQ(m_notices, 1);
}

TEST_F(FirstRestoreTest, HiddenPageWaitsForTheNextTick) {
  // A hidden page returns false and leaves FirstRestoreDone unset, so a later tick tries again.
  m_view->visible = false;
  EXPECT_FALSE(FirstRestore(session()));
  EXPECT_FALSE(Records(session()).FirstRestoreDone);
}

TEST_F(FirstRestoreTest, WrongDiscAsksAndClosesTheMainWindow) {
  // Content is said to be on a disc but none is present: the question is asked once, the main
  // window is asked to close, and FirstRestoreDone is set so this is not retried.
  writeBytes(program("data/CDFD.dat"), "\"Yes\",\"No\"\r\n");  // content from a disc: none here
  EXPECT_FALSE(FirstRestore(session()));
  EXPECT_EQ(m_messages->texts(), QStringList{"正しい　CD-ROM が入っていますか・？"});
  EXPECT_EQ(m_closeRequests, 1);
  EXPECT_TRUE(Records(session()).FirstRestoreDone);
}

TEST_F(FirstRestoreTest, MissingFloppyCancelledAtTheMergeLeavesTheMarks) {
  writeBytes(program("data/CDFD.dat"), "\"No\",\"Yes\"\r\n");  // data on a floppy: none here
  std::array<PageDataRecord, BoxCount> saved{};
  saved[0].Correct = true;
  ASSERT_TRUE(writePageDataFile(student("data/DK15_1.dat"), saved, 23));
  // Retry asks again; Cancel ends with the third message, and the saved Correct flag is not
  // merged.
  scriptMessages({MsgResult::Retry, MsgResult::Cancel});
  MergeSavedMarks(session());
  EXPECT_EQ(m_messages->texts(), (QStringList{"正しい　フロッピ-デイスク  が入っていますか・？",
                                              "正しい　フロッピ-デイスク  が入っていますか・？",
                                              "あなたの答のデータの書き込みなどができません。"}));
  EXPECT_FALSE(Records(session()).PageData[0].Correct);
}

class ProgressTest : public RestoreTest {
 protected:
  void press() { ShowProgressStep(session()); }
};

TEST_F(ProgressTest, StepsThroughTheHistoryOfBoxSix) {
  writeRecord("user/d7", 6, 1, "-2.5");
  writeRecord("user/d7", 6, 2, "2.5");
  // The third record lies in the work area, the first two in the student folder; all three are
  // shown in order.
  writeRecord("user", 6, 3, "25");
  AnswerCount(session())[6][1] = 3;
  Answers(session()).CurrentBox = 6;
  startProgressAt(session(), 6);
  // Starting progress shows step 0 with no record yet.
  EXPECT_EQ(m_captions.back(), "経過 0");
  const std::vector<std::pair<QString, bool>> shown = {
      {"-2.5", false}, {"2.5", true}, {"25", false}};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    press();
    EXPECT_EQ(m_captions.back(), QStringLiteral("経過 %1 / 3").arg(i + 1));
    EXPECT_EQ(boxText(6), shown[i].first);
    // Only "2.5" matches box 6's key, so the mark is set for the second record alone.
    EXPECT_EQ(Records(session()).MarkShown[6], shown[i].second);
  }
  const int captions = static_cast<int>(m_captions.size());
  // A fourth press leaves the caption and the shown answer, moves the step to 5 and returns the
  // button to its resting colour.
  press();
  EXPECT_EQ(static_cast<int>(m_captions.size()), captions) << "caption stays at 経過 3 / 3";
  EXPECT_EQ(boxText(6), "25");
  EXPECT_EQ(Records(session()).ProgressStep[6], 5);
  EXPECT_EQ(m_buttonColours.back(), ProgressRestingColour);
  EXPECT_TRUE(Caret(session()).CaretActive);
  EXPECT_EQ(AnswerCount(session())[6][1], 3) << "the history view changes no count";
}

TEST_F(ProgressTest, NeverAnsweredBoxOnlyCountsUp) {
  Answers(session()).CurrentBox = 8;
  startProgressAt(session(), 8);
  press();
  // With no record, the press only advances the step: no new caption, no glyphs, and the button
  // colour goes running then resting.
  EXPECT_EQ(m_captions, QStringList{"経過 0"});
  EXPECT_EQ(Records(session()).ProgressStep[8], 2);
  EXPECT_EQ(Answers(session()).Boxes[8].GlyphCount, 0);
  EXPECT_EQ(m_buttonColours, (std::vector<QColor>{ProgressRunningColour, ProgressRestingColour}));
}

TEST_F(ProgressTest, StepZeroShowsNothingAndCaptionsZero) {
  writeRecord("user/d7", 4, 1, "2.5");
  AnswerCount(session())[4][1] = 1;
  Answers(session()).CurrentBox = 4;  // became current without being selected
  // Without startProgressAt, the first press behaves as step 0: caption "経過 0" and an empty box;
  // the second shows record 1.
  press();
  EXPECT_EQ(m_captions, QStringList{"経過 0"});
  EXPECT_EQ(Answers(session()).Boxes[4].GlyphCount, 0);
  press();
  EXPECT_EQ(boxText(4), "2.5");
}

TEST_F(ProgressTest, BoxZeroRecordMatchingPlusThreeNumericallyIsMarked) {
  Records(session()).AnswerKey[0][1] = notationGlyphs("+3");
  writeRecord("user/d7", 0, 3, "3");
  AnswerCount(session())[0][1] = 3;
  // The press shows record 3, "3", which is marked right against the key "+3".
  Records(session()).ProgressStep[0] = 3;
  press();
  EXPECT_TRUE(Records(session()).MarkShown[0]);
}

TEST_F(ProgressTest, FractionInBoxThreeIsWrongAndTheButtonRests) {
  writeRecord("user/d7", 3, 1, "\\frac{1}{2}");
  AnswerCount(session())[3][1] = 1;
  Answers(session()).CurrentBox = 3;
  startProgressAt(session(), 3);
  press();
  // The fraction is judged wrong without a message box, and the button still rests.
  EXPECT_TRUE(m_messages->texts().isEmpty());
  EXPECT_FALSE(Records(session()).MarkShown[3]);
  EXPECT_EQ(m_buttonColours.back(), ProgressRestingColour);
  EXPECT_TRUE(Caret(session()).CaretActive);
}

// An answer keeps the mark its submission gave it: restore and 経過 judge the
// same record the same way.
TEST_F(ProgressTest, SameVerdictAtSubmissionRestoreAndProgress) {
  struct Form {
    const char* name;
    int box;  // keys: 0 -4 | 1 -2.5 | 2 -0.5 | 3 +1, 1 | 9 3, +3 | 20 -2/3
    QString answer;
    bool right;
  };
  const std::vector<Form> forms = {
      {"the key itself", 0, "-4", true},
      {"trailing zero", 0, "-4.0", true},
      {"leading zero", 0, "-04", true},
      {"a sum", 0, "-4+1", false},
      {"a sum of the key's value", 0, "-5+1", false},
      {"near the point", 1, "-2.4", false},
      {"another decimal form", 1, "-2.50", true},
      {"no digit before the point", 2, "-.50", false},
      {"unsigned one", 3, "1.0", true},
      {"signed one with zeros", 3, "+01", true},
      {"a fraction", 3, "\\frac{1}{1}", false},
      {"outside the number line by glyphs", 9, "3.0", false},
      {"a fraction answer", 20, "-\\frac{2}{3}", true},
  };
  // n steps by 10, so each form's record number lies above any count the previous form's
  // submission left.
  int n = 10;
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    n += 10;
    // Restore of a record in the student folder.
    writeRecord("user/d7", f.box, n, f.answer);
    AnswerCount(session())[f.box][1] = static_cast<std::int16_t>(n);
    showRestoredAnswers(session());
    EXPECT_EQ(Records(session()).MarkShown[f.box], f.right) << "restore";
    // 経過 showing the same record.
    Answers(session()).CurrentBox = static_cast<std::int16_t>(f.box);
    Records(session()).ProgressStep[f.box] = static_cast<std::int16_t>(n);
    // The mark is set to the opposite verdict first, so a press that did not judge again would
    // fail the check.
    setMark(session(), f.box, !f.right);
    press();
    EXPECT_EQ(Records(session()).MarkShown[f.box], f.right) << "経過";
    // Submission of the same answer.
    setMark(session(), f.box, !f.right);
    Answers(session()).CurrentBox = static_cast<std::int16_t>(f.box);
    typeAnswer(f.box, f.answer);
    submit();
    EXPECT_EQ(Records(session()).MarkShown[f.box], f.right) << "submission";
  }
  EXPECT_TRUE(m_messages->texts().isEmpty());
}

TEST_F(ProgressTest, ShownRecordSubmittedAgainBecomesTheNextRecord) {
  writeRecord("user/d7", 6, 1, "2.5");
  writeRecord("user/d7", 6, 2, "3");
  AnswerCount(session())[6][1] = 2;
  Answers(session()).CurrentBox = 6;
  startProgressAt(session(), 6);
  // The first press shows record 1; submitting it writes record 3 in the work area with record 1's
  // bytes and moves on to box 7.
  press();
  submit();
  EXPECT_EQ(fileBytes(work("kaitou/Yk15_1_6_3.dat")), fileBytes(student("kaitou/Yk15_1_6_1.dat")));
  EXPECT_EQ(Answers(session()).CurrentBox, 7);
}

class ResetTest : public RestoreTest {};

TEST_F(ResetTest, NoChangesNothing) {
  answered(0, "-4", 2);
  answered(9, "5");
  showRestoredAnswers(session());
  const std::vector<bool> before = marks();
  const int current = Answers(session()).CurrentBox;
  // No leaves marks, current box, counts and answers as they were, and writes no work copy of the
  // page data.
  scriptMessages({MsgResult::No});
  resetPage(session());
  ASSERT_EQ(m_messages->shown().size(), 1u);
  EXPECT_EQ(m_messages->shown()[0].text,
            "今までの解答を全て削除して、\r\n最初の状態にしてもよろしいですか？");
  EXPECT_EQ(m_messages->shown()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(marks(), before);
  EXPECT_EQ(Answers(session()).CurrentBox, current);
  EXPECT_EQ(AnswerCount(session())[0][1], 2);
  EXPECT_EQ(boxText(9), "5");
  EXPECT_FALSE(QFile::exists(work("KVOTemp/DK15_1.dat")));
}

// A stray Enter on the question is いいえ: nothing is thrown away.
TEST_F(ResetTest, EnterOnTheQuestionKeepsTheAnswers) {
  answered(0, "-4", 2);
  answered(9, "5");
  showRestoredAnswers(session());
  const std::vector<bool> before = marks();
  scriptMessages({});
  // Enter takes the question's default, which is No, so nothing is discarded.
  m_messages->answerNextWithEnter();
  resetPage(session());
  ASSERT_EQ(m_messages->shown().size(), 1u);
  EXPECT_EQ(m_messages->shown()[0].enterAnswer, MsgResult::No);
  EXPECT_EQ(marks(), before);
  EXPECT_EQ(AnswerCount(session())[0][1], 2);
  EXPECT_EQ(boxText(9), "5");
}

TEST_F(ResetTest, YesStartsThePageOver) {
  answered(0, "-4", 2);
  answered(21, "-\\frac{1}{2}");
  showRestoredAnswers(session());
  Records(session()).PageData[0].Correct = true;
  // A fraction width left in box 21 must also be cleared by the reset.
  Answers(session()).Boxes[21].Fractions[4].NumWidth = 26;
  scriptMessages({MsgResult::Yes});
  resetPage(session());
  EXPECT_EQ(shownMarkCount(), 0);
  EXPECT_EQ(Answers(session()).CurrentBox, 0);
  EXPECT_EQ(AnswerCount(session())[0][1], 0);
  EXPECT_EQ(AnswerCount(session())[21][1], 0);
  EXPECT_EQ(Answers(session()).Boxes[21].GlyphCount, 0);
  EXPECT_EQ(Answers(session()).Boxes[21].Fractions[4].NumWidth, 0);
  const PageDataRead copy = readPageDataFile(work("KVOTemp/DK15_1.dat"));
  ASSERT_EQ(copy.records.size(), 24u);
  EXPECT_FALSE(copy.records[0].Correct);
  // Box 0 has a single key, so its alternative count is 1 in the reset copy.
  EXPECT_EQ(copy.records[0].AlternativeCount, 1);
  EXPECT_EQ(changedWorkCopies(path("user")), QStringList{"DK15_1.dat"});
  EXPECT_EQ(m_focus.back(), 0);
  // Reset clears counts and the shown page but leaves the record files in the student folder.
  EXPECT_TRUE(QFile::exists(student("kaitou/Yk15_1_0_2.dat"))) << "no record is deleted";
  // The zero counts are in the work area at once, so a run that ends abruptly
  // here does not bring the old answers back at the next start.
  const auto counts = readTextLines(work("kaitou/YKNo_15.dat"));
  ASSERT_TRUE(counts.has_value());
  // Counts line: page 1, box 0, count 0.
  EXPECT_EQ(counts->value(0), " 1  0  0 ");

  // The next answer to box 0 is numbered past the records still there, which
  // stay as they were; only the new answer is restored.
  const QByteArray oldFirst = fileBytes(student("kaitou/Yk15_1_0_1.dat"));
  typeAnswer(0, "-4");
  submit();
  // The count was 0 after the reset, yet the new answer becomes record 3, past the two files still
  // present, so old record 1 is not overwritten.
  EXPECT_EQ(AnswerCount(session())[0][1], 3);
  EXPECT_TRUE(QFile::exists(work("kaitou/Yk15_1_0_3.dat")));
  EXPECT_FALSE(QFile::exists(work("kaitou/Yk15_1_0_1.dat")));
  EXPECT_EQ(fileBytes(student("kaitou/Yk15_1_0_1.dat")), oldFirst);
  EXPECT_TRUE(Records(session()).MarkShown[0]);
  showRestoredAnswers(session());
  // Box 21's count is still 0, so its old record is not shown again.
  EXPECT_EQ(Answers(session()).Boxes[21].GlyphCount, 0);
  EXPECT_TRUE(Records(session()).MarkShown[0]);
}

TEST_F(ResetTest, HiddenPageDoesNotEvenAsk) {
  // A hidden page resets nothing and shows no question.
  m_view->visible = false;
  resetPage(session());
  EXPECT_TRUE(m_messages->shown().empty());
}

}  // namespace
}  // namespace mk::test
