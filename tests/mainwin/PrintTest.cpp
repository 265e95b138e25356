// "ページ印刷" into a PDF file: the page's texts arrive as text, and the page
// looks the same afterwards.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "answer/AnswerModel.h"
#include "answer/BoxSetup.h"
#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "answer/PageBoxes.h"
#include "mainwin/PagePrint.h"
#include "page/Form1.h"
#include "records/PageData.h"
#include "ui/MessageBox.h"
#include "ui/Session.h"
#include "ui/Units.h"

namespace mk::test {
namespace {

QString pdfText(const QString& pdf) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  if (!process.waitForFinished(30000)) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

class PrintTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { installFontSubstitutions(); }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Answers() = AnswerModel{};
    page = std::make_unique<page::Form1>(session());
    page->Timer1.setInterval(0);  // the page alone: no first restore
    for (int i = 0; i < PageBoxCount; ++i) {
      SetupBoxGeometry(i, PageBoxes[i].width, PageBoxes[i].height);
      EmptyBox(i);
    }
    page->showAnswerBoxes(PageLastBox);
    page->show();
    QApplication::processEvents();
    answer(0, {{QStringLiteral("-")}, {QStringLiteral("3")}});
    answer(9, {{QStringLiteral("1"), PositionKind::Denominator},
               {QStringLiteral("2"), PositionKind::Denominator},
               {QStringLiteral("7"), PositionKind::Numerator}});
    page->showMark(0, true);
    QApplication::processEvents();
  }
  void TearDown() override { page.reset(); }

  void answer(int box, const GlyphList& glyphs) {
    loadGlyphsIntoBox(Answers(), box, glyphs);
    Answers().CurrentBox = static_cast<std::int16_t>(box);
    LayoutCurrentBox();
    drawBox(box);
  }

  std::vector<QImage> boxPictures() const {
    std::vector<QImage> pictures;
    for (auto* box : page->Picture1) pictures.push_back(box->grab().toImage());
    return pictures;
  }

  QTemporaryDir dir;
  std::unique_ptr<page::Form1> page;
};

TEST_F(PrintTest, PagePrintsItsProblemsAsTextAndLooksTheSameAfterwards) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
  usePdfOutput(pdf);
  const std::vector<QImage> before = boxPictures();
  MessageScript script;

  EXPECT_EQ(PrintWorksheetPage(page.get()), PagePrintOutcome::Printed);
  EXPECT_TRUE(script.texts().isEmpty());
  const QString text = pdfText(pdf);
  for (const char* words : {"正の数・負の数", "絶対値を答えなさい", "○"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << "\n" << text.toStdString();
  EXPECT_EQ(boxPictures(), before);
  for (QFrame* image : page->Image7) EXPECT_FALSE(image->isVisible());
}

TEST_F(PrintTest, HiddenPagePrintsNothing) {
  const QString pdf = dir.filePath(QStringLiteral("hidden.pdf"));
  usePdfOutput(pdf);
  page->hide();
  MessageScript script;
  EXPECT_EQ(PrintWorksheetPage(page.get()), PagePrintOutcome::PageHidden);
  EXPECT_EQ(PrintWorksheetPage(nullptr), PagePrintOutcome::PageHidden);
  EXPECT_FALSE(QFileInfo::exists(pdf));
  EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(PrintTest, AFileThatCannotBeWrittenIsToldWithItsNumber) {
  usePdfOutput(dir.filePath(QStringLiteral("no such folder/page.pdf")));
  MessageScript script;
  EXPECT_EQ(PrintWorksheetPage(page.get()), PagePrintOutcome::Failed);
  EXPECT_EQ(script.texts(), QStringList{QStringLiteral("印刷失敗です。Err no=486")});
}

TEST_F(PrintTest, NoPrinterAndNoFileIsToldAsExplanationsTellIt) {
  usePdfOutput(QString());  // what Qt falls back to on a machine without printers
  MessageScript script;
  EXPECT_EQ(PrintWorksheetPage(page.get()), PagePrintOutcome::Failed);
  EXPECT_EQ(script.texts(), QStringList{QStringLiteral("印刷失敗です。Err no=484")});
}

TEST_F(PrintTest, PrinterSetUpActsOnTheCurrentPrinter) {
  QPrinter* seen = nullptr;
  PrinterSetupHook = [&](QPrinter& printer) { seen = &printer; };
  SetUpPrinter(page.get());
  PrinterSetupHook = nullptr;
  EXPECT_EQ(seen, &currentPrinter());
}

}  // namespace
}  // namespace mk::test
