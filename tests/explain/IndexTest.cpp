/*
 * Tests of the explanation index. They cover the filter that turns map keys into titles, the build
 * that collects titles from the program folder and then the content folder, the duplicate check
 * over the fixed-size name table, and the index window run in a temporary program. The build tests
 * drive buildIndex through FakeSources, so no folder is read. The window tests use TempProgram,
 * whose map entries and files decide what is listed, and MessageScript, which records the message
 * boxes and answers them.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include "explain/ExplainTestSupport.h"
#include "explain/ExplainWidgets.h"
#include "explain/ExplanationIndex.h"
#include "explain/KenSa.h"
#include "explain/frmRtf1.h"
#include "startup/Startup.h"
#include "ui/MessageBox.h"
#include "ui/Session.h"

using namespace Qt::StringLiterals;

namespace mk {
namespace {

// Each case pairs a map key with the title the index lists, or nullopt when the key is kept out.
// Only a lower-case ".rtf" ending is accepted, and a doubled ending still yields the bare title.
// Keys like F15_1_1 and Kakusi (in either case), bracketed keys (half- or full-width) and 解答1 are
// refused, while a lone 解 or a lower-case leading f is listed.
TEST(IndexFilter, KeysThatAreListed) {
  struct Case {
    QString key;
    std::optional<QString> title;
  };
  const std::vector<Case> cases = {
      {u"正の数.rtf"_s, u"正の数"_s},
      {u"f小文字.rtf"_s, u"f小文字"_s},
      {u"絶対値.rtf.rtf"_s, u"絶対値"_s},
      {u"F15_1_1.rtf"_s, std::nullopt},
      {u"Kakusi.rtf"_s, std::nullopt},
      {u"kakusi.rtf"_s, std::nullopt},
      {u"[1].rtf"_s, std::nullopt},
      {u"［1］.rtf"_s, std::nullopt},
      {u"解答1.rtf"_s, std::nullopt},
      {u"解.rtf"_s, u"解"_s},
      {u"数直線.RTF"_s, std::nullopt},
      {u"数直線"_s, std::nullopt},
      {u""_s, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    EXPECT_EQ(indexTitle(c.key), c.title);
  }
  // An empty name passes the filter even though an empty key gives no title, so passing the filter
  // does not mean that a title exists.
  EXPECT_TRUE(passesIndexFilter(QString()));
}

// Sources from plain lists: file name -> key.
struct FakeSources {
  // Both folders start as readable but empty. Setting nullopt stands for a folder that cannot be
  // read.
  std::optional<QStringList> program = QStringList();
  std::optional<QStringList> content = QStringList();
  // Maps a file name to its map key. A file missing from the hash gets an empty key through
  // QHash::value.
  QHash<QString, QString> keys;
  bool confirmed = true;

  // The lambdas capture this, so the returned sources must not outlive the FakeSources. They also
  // read the fields at call time.
  IndexSources sources() const {
    IndexSources s;
    s.programNames = [this] { return program; };
    s.contentNames = [this] { return content; };
    s.lookupKey = [this](const QString& f) { return keys.value(f); };
    s.confirmContent = [this] { return confirmed; };
    return s;
  }
};

// The program folder has one filtered key (F15_1_1), one file with no key (nomap) and one refused
// title (解答1). The content folder repeats a.rtf under the same key and adds a bracketed key that
// is refused.
FakeSources typicalSources() {
  FakeSources f;
  f.program = QStringList{"a.rtf", "F15_1_1.rtf", "b.rtf", "nomap.rtf", "c.rtf", "d.rtf"};
  f.content = QStringList{"a.rtf", "e.rtf", "g.rtf"};
  f.keys = {{"a.rtf", u"数直線.rtf"_s},  {"F15_1_1.rtf", u"F15_1_1.rtf"_s},
            {"b.rtf", u"f小文字.rtf"_s}, {"c.rtf", u"解答1.rtf"_s},
            {"d.rtf", u"符号.rtf"_s},    {"e.rtf", u"絶対値.rtf"_s},
            {"g.rtf", u"［特別］.rtf"_s}};
  return f;
}

TEST(IndexBuild, BothSourcesFilteredAndEachTitleOnce) {
  const FakeSources f = typicalSources();
  const IndexBuild build = buildIndex(f.sources());
  // Program titles come in folder order, then 絶対値 from the content folder. The content copy of
  // a.rtf is dropped as a duplicate.
  EXPECT_EQ(build.items, (QStringList{u"数直線"_s, u"f小文字"_s, u"符号"_s, u"絶対値"_s}));
  EXPECT_EQ(build.IndexNames[0], u"数直線"_s);
  EXPECT_EQ(build.IndexNames[2], u"符号"_s);
  EXPECT_EQ(build.IndexNames[3], QString());  // content titles are not entered
  EXPECT_FALSE(build.contentRefused);
  EXPECT_FALSE(build.completingPass);
}

// When confirmContent answers false, contentRefused is set and no content title is added.
TEST(IndexBuild, WrongDiscStopsAfterTheProgramFolder) {
  FakeSources f = typicalSources();
  f.confirmed = false;
  const IndexBuild build = buildIndex(f.sources());
  EXPECT_TRUE(build.contentRefused);
  EXPECT_EQ(build.items, (QStringList{u"数直線"_s, u"f小文字"_s, u"符号"_s}));
}

TEST(IndexBuild, UnreadableFolderRunsTheCompletingPass) {
  FakeSources f = typicalSources();
  // Adds a second program file under the key already listed for a.rtf.
  f.program->append("a.rtf");  // a second file under the same key
  f.content = std::nullopt;
  const IndexBuild build = buildIndex(f.sources());
  EXPECT_TRUE(build.completingPass);
  // With the content folder unreadable, the completing pass runs and the repeated key appears a
  // second time at the end.
  EXPECT_EQ(build.items, (QStringList{u"数直線"_s, u"f小文字"_s, u"符号"_s, u"数直線"_s}));

  // With neither folder readable, the pass still runs but lists nothing.
  f.program = std::nullopt;
  const IndexBuild failed = buildIndex(f.sources());
  EXPECT_TRUE(failed.completingPass);
  EXPECT_TRUE(failed.items.isEmpty());
}

// Every one of the 3100 program files has its own key. The build stops once the count passes 3000,
// leaving entries 0 through 3000.
TEST(IndexBuild, StopsWhenTheCountPasses3000) {
  FakeSources f;
  f.program = QStringList();
  for (int i = 0; i < 3100; ++i) {
    const QString name = QString::number(i) + ".rtf";
    f.program->append(name);
    f.keys.insert(name, "T" + QString::number(i) + ".rtf");
  }
  f.content = QStringList{"0.rtf"};
  const IndexBuild build = buildIndex(f.sources());
  EXPECT_EQ(build.items.size(), 3001);
  EXPECT_EQ(build.IndexNames[3000], u"T3000"_s);
}

// The scan runs from the front and stops at the first empty entry, so "d" at index 3, after the
// empty index 2, is not found.
TEST(IndexBuild, CheckSameFileEndsAtTheFirstEmptyEntry) {
  std::vector<QString> names(IndexNamesSize);
  names[0] = "a";
  names[1] = "b";
  names[3] = "d";
  EXPECT_TRUE(CheckSameFile(names, "b"));
  EXPECT_FALSE(CheckSameFile(names, "d"));
  EXPECT_FALSE(CheckSameFile(names, "c"));
  // With every entry filled, the scan reaches the last one.
  names.back() = "z";
  std::fill(names.begin(), names.end() - 1, QString("y"));
  EXPECT_TRUE(CheckSameFile(names, "z"));
}

class IndexWindow : public ::testing::Test {
 protected:
  // Closes any viewer or index left open and runs the deferred deletes, so the next test starts
  // with no windows.
  void TearDown() override {
    if (explanationViewer()) explanationViewer()->close();
    if (explanationIndex()) explanationIndex()->close();
    test::flushDeletes();
  }
  test::TempProgram program;
  Session& session() { return program.session(); }
  // Records every message box shown during the test and gives the queued answers.
  MessageScript messages;
};

// 符号 is in the program folder, 数直線 only in the content folder, and 絶対値 in both. F15_1_1 is
// filtered out, so three titles are listed.
TEST_F(IndexWindow, ListsSortedTitlesAndOpensTheChosenOne) {
  program.addDocument(u"符号.rtf"_s, "fugou.rtf", u"符号の説明"_s);
  program.addDocument(u"F15_1_1.rtf"_s, "F15_1_1.rtf", u"問題"_s);
  program.addDocument(u"数直線.rtf"_s, "suchokusen.rtf", u"数直線の説明"_s, "CDROM/Kvofile");
  program.addDocument(u"絶対値.rtf"_s, "zettai.rtf", u"program"_s);
  program.addFileOnly("zettai.rtf", "CDROM/Kvofile");
  ShowExplanationIndex(session());
  KenSa* index = explanationIndex();
  ASSERT_NE(index, nullptr);
  EXPECT_TRUE(isExplanationIndexShown());
  EXPECT_EQ(index->windowTitle(), u"検索"_s);
  QStringList shown;
  for (int i = 0; i < index->List1->count(); ++i) shown << index->List1->item(i)->text();
  EXPECT_EQ(shown, (QStringList{u"数直線"_s, u"符号"_s, u"絶対値"_s}));  // code point order
  EXPECT_EQ(index->IndexItemCount, 3);
  EXPECT_EQ(index->List1->currentRow(), 0);
  // Only program-folder titles are entered in IndexNames, so 数直線, found only on the content side,
  // is not reported.
  EXPECT_TRUE(index->CheckSameFile(u"符号"_s));
  EXPECT_FALSE(index->CheckSameFile(u"数直線"_s));

  // Releasing another key does nothing; releasing Enter opens the title.
  index->List1->setCurrentRow(1);
  // A key release other than Enter leaves the viewer closed.
  QKeyEvent other(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(index->List1, &other);
  EXPECT_EQ(explanationViewer(), nullptr);
  // The release of an Enter pressed elsewhere (in the menu that opened the
  // index) opens nothing; Enter pressed and released in the list opens the title.
  QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(index->List1, &enter);
  EXPECT_EQ(explanationViewer(), nullptr);
  // Press and release in the list open row 1 (符号). RequestedExplanation then holds the map key
  // with its ".rtf".
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(index->List1, &press);
  QApplication::sendEvent(index->List1, &enter);
  ASSERT_NE(explanationViewer(), nullptr);
  EXPECT_EQ(explanationState(session()).RequestedExplanation, u"符号.rtf"_s);
  EXPECT_TRUE(
      explanationViewer()->RichTextBox1->document()->toPlainText().contains(u"符号の説明"_s));

  // "リスト終了" hides both windows and keeps the list.
  index->Command1_Click(0);
  EXPECT_FALSE(isExplanationIndexShown());
  ShowExplanationIndex(session());
  EXPECT_EQ(explanationIndex(), index);
  EXPECT_EQ(index->List1->count(), 3);
  // None of the steps above showed a message box.
  EXPECT_TRUE(messages.shown().empty());
}

// A double-click on a title opens it once: the release of the second click on
// the title just opened asks nothing. A later click on it asks as before.
TEST_F(IndexWindow, DoubleClickOpensTheTitleOnceWithoutAQuestion) {
  program.addDocument(u"符号.rtf"_s, "fugou.rtf", u"符号の説明"_s);
  program.addDocument(u"絶対値.rtf"_s, "zettai.rtf", u"絶対値の説明"_s);
  ShowExplanationIndex(session());
  KenSa* index = explanationIndex();
  ASSERT_NE(index, nullptr);
  QWidget* viewport = index->List1->viewport();
  // Row 1 is 絶対値, which sorts after 符号.
  const QPoint onRow1 = index->List1->visualItemRect(index->List1->item(1)).center();
  // Press and double-click events carry the left button as held; a release carries NoButton.
  const auto mouse = [&](QEvent::Type type) {
    QMouseEvent event(type, onRow1, viewport->mapToGlobal(onRow1), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  };
  // What the platform delivers for a double-click: the second press comes as
  // a double-click event.
  mouse(QEvent::MouseButtonPress);
  mouse(QEvent::MouseButtonRelease);
  mouse(QEvent::MouseButtonDblClick);
  mouse(QEvent::MouseButtonRelease);
  ASSERT_NE(explanationViewer(), nullptr);
  EXPECT_EQ(explanationState(session()).RequestedExplanation, u"絶対値.rtf"_s);
  EXPECT_TRUE(messages.texts().isEmpty());

  // One click later on the same title: the question of the same explanation.
  messages.answerNext(MsgResult::No);
  mouse(QEvent::MouseButtonPress);
  mouse(QEvent::MouseButtonRelease);
  EXPECT_EQ(messages.texts().size(), 1);
}

// Titles 項目000 to 項目119 are zero-padded, so list order matches the numbering.
TEST_F(IndexWindow, PrintsEveryTitleInListOrder) {
  for (int i = 0; i < 120; ++i) {
    const QString title = QStringLiteral("項目%1").arg(i, 3, 10, QChar('0'));
    program.addDocument(title + ".rtf", QStringLiteral("k%1.rtf").arg(i), title);
  }
  ShowExplanationIndex(session());
  KenSa* index = explanationIndex();
  ASSERT_EQ(index->IndexItemCount, 120);
  // Prints to out.pdf, the output TempProgram set.
  index->PrintExplanationIndex();
  EXPECT_TRUE(messages.shown().empty());
  // After printing, the print button is unlit again and the selection is back on row 0.
  EXPECT_EQ(buttonColour(index->Command2), ButtonUnlit);
  EXPECT_EQ(index->List1->currentRow(), 0);
  const std::optional<QString> printed = test::pdfText(program.path("out.pdf"));
  ASSERT_TRUE(printed);
  QStringList lines;
  // Blank lines are dropped and the rest trimmed, so each printed line must be exactly one title,
  // with nothing else in the output.
  for (const QString& line : printed->split('\n'))
    if (!line.trimmed().isEmpty()) lines << line.trimmed();
  ASSERT_EQ(lines.size(), 120);
  for (int i = 0; i < 120; ++i) EXPECT_EQ(lines[i], index->List1->item(i)->text());

  // With no output path, printing fails and reports one error message.
  usePdfOutput(QString());
  index->PrintExplanationIndex();
  EXPECT_EQ(messages.texts(), QStringList{u"印刷失敗です。Err no=484"_s});
}

TEST_F(IndexWindow, WrongContentDiscEndsTheProgram) {
  ASSERT_TRUE(
      writeFileAtomic(program.path("data/CDFD.dat"), "\"Yes\",\"No\"\r\n"));  // a disc is needed
  int ended = 0;
  // Counts calls instead of ending the test process.
  startupLinks(session()).endProgram = [&] { ++ended; };
  ShowExplanationIndex(session());
  // The test platform reports no media drives, and the disc is now required, so the question is
  // asked and the program ends once.
  EXPECT_EQ(messages.texts(), QStringList{u"正しい CD-ROM が入っていますか？"_s});
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace mk
