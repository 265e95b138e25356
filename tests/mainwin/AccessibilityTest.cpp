// What assistive technology is told of the main window's buttons: the caption
// as the name, the tool tip as the description.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <memory>
#include <optional>

#include "answer/AnswerModel.h"
#include "answer/Caret.h"
#include "mainwin/MDIForm1.h"
#include "mainwin/PanelTables.h"
#include "page/Form1.h"
#include "ui/Session.h"
#include "ui/Units.h"
#include "ui/WorksheetView.h"

namespace mk {
namespace {

class MainWindowAccessibility : public testing::Test {
 protected:
  // The font substitutions are installed once for the whole suite.
  static void SetUpTestSuite() { installFontSubstitutions(); }
  void SetUp() override {
    // emplace gives each test a new Session.
    m_session.emplace();  // a fresh worksheet
    window = std::make_unique<MDIForm1>(*m_session);
    // The windows alone: no first restore of a student's answers.
    window->page()->Timer1.setInterval(0);
    window->show();
    // Lets the window finish showing before its buttons are queried.
    QApplication::processEvents();
  }
  void TearDown() override { window.reset(); }
  // Returns null when the window has no button for the command, and the callers assert on that.
  QAccessibleInterface* accessible(int command) {
    QPushButton* b = window->button(command);
    return b ? QAccessible::queryAccessibleInterface(b) : nullptr;
  }
  Session& session() { return *m_session; }
  std::optional<Session> m_session;
  std::unique_ptr<MDIForm1> window;
};

TEST_F(MainWindowAccessibility, EveryButtonIsNamedByItsCaptionAndDescribedByItsTip) {
  for (const mainwin::ButtonSpec& row : mainwin::panelButtons()) {
    SCOPED_TRACE(row.command);
    // Buttons with an empty caption are checked by name in the next test.
    if (row.caption.isEmpty()) continue;  // named in words, below
    QAccessibleInterface* iface = accessible(row.command);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name), row.caption);
    EXPECT_EQ(iface->text(QAccessible::Description), row.toolTip);
  }
}

TEST_F(MainWindowAccessibility, ButtonsWithoutACaptionAreNamedInWords) {
  const std::vector<std::pair<int, const char*>> cases = {
      {42, "指数"}, {60, "（空き）"}, {61, "（空き）"}, {62, "（空き）"}, {63, "（空き）"},
  };
  for (const auto& [name, spoken] : cases) {
    SCOPED_TRACE(name);
    QAccessibleInterface* iface = accessible(name);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(spoken));
  }
  // A button without a caption still takes its description from its tool tip.
  EXPECT_EQ(accessible(42)->text(QAccessible::Description),
            QStringLiteral("各文字の、指数の入力を行います。（キー：F6）"));
}

TEST_F(MainWindowAccessibility, TheProgressButtonsNameFollowsItsCaption) {
  // The name follows a caption set while the program runs, not only the one it started with.
  session().view().setProgressButtonCaption(QStringLiteral("次へ"));
  EXPECT_EQ(accessible(5)->text(QAccessible::Name), QStringLiteral("次へ"));
}

}  // namespace
}  // namespace mk
