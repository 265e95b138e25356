#include <gtest/gtest.h>

#include <QCoreApplication>

// The core's tests run without any window system: a QCoreApplication only, so
// a dependence on the GUI cannot creep in unnoticed.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
