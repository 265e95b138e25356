#include <gtest/gtest.h>

#include "answer/AnswerModel.h"
#include "startup/Locations.h"
#include "ui/Session.h"

namespace mk {
namespace {

TEST(Session, SessionsSideBySideKeepTheirOwnState) {
  Session first;
  Answers(first).CurrentBox = 7;
  locations(first).StudentNumber = QStringLiteral("5");
  {
    Session second;
    EXPECT_EQ(Answers(second).CurrentBox, 0);  // as a new run starts it
    EXPECT_TRUE(locations(second).StudentNumber.isEmpty());
    Answers(second).CurrentBox = 3;
    locations(second).StudentNumber = QStringLiteral("6");
    EXPECT_EQ(Answers(first).CurrentBox, 7);
  }
  // The second one's end takes nothing of the first with it.
  EXPECT_EQ(Answers(first).CurrentBox, 7);
  EXPECT_EQ(locations(first).StudentNumber, QStringLiteral("5"));
}

TEST(Session, APartIsMadeOnceAndKeptForTheSessionsLife) {
  Session s;
  AnswerModel& model = Answers(s);
  model.LastBox = 11;
  EXPECT_EQ(&Answers(s), &model);
  EXPECT_EQ(Answers(s).LastBox, 11);
}

}  // namespace
}  // namespace mk
