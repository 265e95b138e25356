// Qt's standard dialogs speak the desktop's language through Qt's translations.

#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTranslator>

#include "ui/QtTranslations.h"

namespace mk {
namespace {

// One standard button and the Japanese word its caption must begin with.
struct ButtonCase {
  QDialogButtonBox::StandardButton button;
  const char* japanese;
};

TEST(QtTranslations, StandardButtonsSpeakJapaneseOnAJapaneseDesktop) {
  QTranslator* translator = installQtTranslations(QLocale(QLocale::Japanese, QLocale::Japan));
  ASSERT_NE(translator, nullptr)
      << "Qt's Japanese translations (qt6-translations-l10n) are missing";
  const std::vector<ButtonCase> cases = {
      {QDialogButtonBox::Cancel, "キャンセル"},
      {QDialogButtonBox::Yes, "はい"},
      {QDialogButtonBox::No, "いいえ"},
      {QDialogButtonBox::Retry, "再試行"},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.japanese);
    QDialogButtonBox box(c.button);
    // A caption such as はい(&Y) loses its ampersand and then everything from the first '(', leaving
    // はい, so the mnemonic's form does not matter.
    EXPECT_EQ(box.button(c.button)->text().remove(QLatin1Char('&')).section(QLatin1Char('('), 0, 0),
              QString::fromUtf8(c.japanese));
  }
  // The translator is removed and deleted so that later tests see Qt's English again, as the
  // Tongan test expects.
  QCoreApplication::removeTranslator(translator);
  delete translator;
}

TEST(QtTranslations, ALanguageWithoutTranslationsLeavesQtAsItIs) {
  // A null return means no translation loaded, and the English caption below shows that nothing
  // was installed.
  EXPECT_EQ(installQtTranslations(QLocale(QLocale::Tongan)), nullptr);
  QDialogButtonBox box(QDialogButtonBox::Cancel);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
            QStringLiteral("Cancel"));
}

// Texts that Qt's own Japanese leaves in English, looked up where Qt's dialogs
// look them up: a wrong context or a missing comment would leave them English.
struct DialogTextCase {
  // Context, source and comment must match what Qt passes to translate() exactly; a null comment
  // means none.
  const char* context;
  const char* source;
  const char* comment;
  const char* japanese;
};

class ProgramTranslations : public ::testing::Test {
 protected:
  // Qt searches translators starting with the one installed last, so the program's file, installed
  // after Qt's, supplies the texts that Qt's own file leaves in English.
  void SetUp() override {
    qt = installQtTranslations(QLocale(QLocale::Japanese, QLocale::Japan));
    ASSERT_NE(qt, nullptr) << "Qt's Japanese translations (qt6-translations-l10n) are missing";
    ours = installProgramQtTranslations(QLocale(QLocale::Japanese, QLocale::Japan),
                                        QStringLiteral(MK_PROGRAM_DIR "/translations"));
    ASSERT_NE(ours, nullptr) << "the build lays out translations/mikuta_qt_ja.qm";
  }
  void TearDown() override {
    // Removed in the reverse order of installation; either may still be null when an ASSERT
    // stopped SetUp early, since TearDown runs anyway.
    for (QTranslator* t : {ours, qt}) {
      if (!t) continue;
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  }
  QTranslator* qt = nullptr;
  QTranslator* ours = nullptr;
};

TEST_F(ProgramTranslations, DialogTextsMissingFromQtComeInJapanese) {
  const std::vector<DialogTextCase> cases = {
      {"QPrintSettingsOutput", "Pages", nullptr, "ページ指定"},
      {"QPrintSettingsOutput", "Double Sided Printing", nullptr, "両面印刷"},
      {"QAbstractFileIconProvider", "Folder", "All other platforms", "フォルダ"},
      {"QAbstractFileIconProvider", "Drive", nullptr, "ドライブ"},
  };
  for (const DialogTextCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(QCoreApplication::translate(c.context, c.source, c.comment),
              QString::fromUtf8(c.japanese));
  }
  // Qt's own translations still answer for everything else.
  EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Name"), QStringLiteral("名前"));
}

TEST_F(ProgramTranslations, PrintDialogAndFileListShowNoEnglish) {
  // The icon provider's folder type text comes from the program's translation of "Folder".
  EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())),
            QStringLiteral("フォルダ"));
  QPrinter printer;
  QPrintDialog dialog(&printer);
  QStringList choices;
  // Collects every radio button caption, such as the page-range choices, so a failure can list
  // what was shown.
  for (const QRadioButton* button : dialog.findChildren<QRadioButton*>()) choices << button->text();
  EXPECT_TRUE(choices.contains(QStringLiteral("ページ指定"))) << choices.join(u' ').toStdString();
  EXPECT_FALSE(choices.contains(QStringLiteral("Pages")));
}

}  // namespace
}  // namespace mk
