// Qt's standard dialogs speak the desktop's language through Qt's translations.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

#include "ui/QtTranslations.h"

namespace mk {
namespace {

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
    EXPECT_EQ(box.button(c.button)->text().remove(QLatin1Char('&')).section(QLatin1Char('('), 0, 0),
              QString::fromUtf8(c.japanese));
  }
  QCoreApplication::removeTranslator(translator);
  delete translator;
}

TEST(QtTranslations, ALanguageWithoutTranslationsLeavesQtAsItIs) {
  EXPECT_EQ(installQtTranslations(QLocale(QLocale::Tongan)), nullptr);
  QDialogButtonBox box(QDialogButtonBox::Cancel);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
            QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace mk
