#include <gtest/gtest.h>

#include <optional>

#include "answer/AnswerModel.h"
#include "startup/Locations.h"
#include "ui/Session.h"

namespace mk {
namespace {

TEST(Session, EachSessionHasItsOwnStateAndTheOneBeforeComesBack) {
  Session outer;
  Answers().CurrentBox = 7;
  locations().StudentNumber = QStringLiteral("5");
  {
    Session inner;
    EXPECT_EQ(&session(), &inner);
    EXPECT_EQ(Answers().CurrentBox, 0);  // as a new run starts it
    EXPECT_TRUE(locations().StudentNumber.isEmpty());
    Answers().CurrentBox = 3;
  }
  EXPECT_EQ(&session(), &outer);
  EXPECT_EQ(Answers().CurrentBox, 7);
  EXPECT_EQ(locations().StudentNumber, QStringLiteral("5"));
}

TEST(Session, OneThatEndsOutOfTurnNeverComesBack) {
  Session& before = session();
  std::optional<Session> first, second, third;
  first.emplace();
  second.emplace();
  third.emplace();
  second.reset();  // ends while the third is in use
  EXPECT_EQ(&session(), &*third);
  third.reset();
  EXPECT_EQ(&session(), &*first);
  first.reset();
  EXPECT_EQ(&session(), &before);
}

}  // namespace
}  // namespace mk
