#include <gtest/gtest.h>

#include "ui/Session.h"
#include "ui/WorksheetView.h"

namespace mk {
namespace {

struct ShownPage : WorksheetView {
  bool pageVisible() const override { return true; }
};

TEST(WorksheetView, EachSessionHasItsOwnViewAndAnInstalledOneGivesWayAfterIt) {
  Session first, second;
  // Before a page sets its view nothing is shown, and the caret's timer is
  // remembered per session.
  EXPECT_FALSE(first.view().pageVisible());
  first.view().stopCaretTimer();
  EXPECT_FALSE(first.view().caretTimerRunning());
  EXPECT_TRUE(second.view().caretTimerRunning());

  ShownPage page, other;
  {
    InstalledView shown(first, page);
    EXPECT_EQ(&first.view(), &page);
    EXPECT_FALSE(second.view().pageVisible()) << "another session's page is not this one's";
    {
      InstalledView replaced(first, other);
      EXPECT_EQ(&first.view(), &other);
    }
    EXPECT_EQ(&first.view(), &page);
  }
  EXPECT_FALSE(first.view().pageVisible());
  EXPECT_FALSE(first.view().caretTimerRunning()) << "the session's own view is kept";
}

}  // namespace
}  // namespace mk
