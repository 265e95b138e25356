// A second start of the program for the same user brings the running one to
// the front through a socket beside the instance lock.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ui/Platform.h"

namespace mk {
namespace {

// Runs pending events until `done` or a bounded number of rounds have passed;
// a word already sent is answered within the first rounds.
bool runEventsUntil(const std::function<bool()>& done) {
  for (int round = 0; round < 200 && !done(); ++round)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// Sends `word` to the socket as another program would.
void sendWord(const QString& path, const QByteArray& word) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  std::copy(name.begin(), name.end(), address.sun_path);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::send(fd, word.constData(), std::size_t(word.size()), 0), word.size());
  ::close(fd);
}

class SecondStart : public ::testing::Test {
 protected:
  QString socketPath() const { return instanceSocketPath(dir.filePath("mikuta.lock")); }
  QTemporaryDir dir;
};

TEST_F(SecondStart, TheSocketLiesBesideTheLockNamedForTheUser) {
  EXPECT_EQ(socketPath(), dir.filePath(QStringLiteral("mikuta-%1.sock").arg(::geteuid())));
  EXPECT_EQ(instanceSocketPath(QString()), QString()) << "no lock place, no socket";
}

TEST_F(SecondStart, TheRunningProgramIsRaisedByTheSecondStartOnly) {
  int raised = 0;
  {
    SecondStartListener listener;
    ASSERT_TRUE(listener.listen(socketPath(), [&] { ++raised; }));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(socketPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "only this user may connect";

    EXPECT_TRUE(askRunningInstanceToRaise(socketPath()));
    EXPECT_TRUE(runEventsUntil([&] { return raised == 1; }));

    // Another word is no request; the next second start still raises it.
    sendWord(socketPath(), "quit");
    EXPECT_TRUE(askRunningInstanceToRaise(socketPath()));
    EXPECT_TRUE(runEventsUntil([&] { return raised == 2; }));
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
    EXPECT_EQ(raised, 2);
  }
  EXPECT_FALSE(QFile::exists(socketPath())) << "the socket goes with the running program";
  EXPECT_FALSE(askRunningInstanceToRaise(socketPath())) << "nobody listens any more";
}

// A crashed run leaves its socket behind; the next run listens there anew.
TEST_F(SecondStart, ASocketLeftBehindIsReplaced) {
  {
    QFile stale(socketPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }
  int raised = 0;
  SecondStartListener listener;
  ASSERT_TRUE(listener.listen(socketPath(), [&] { ++raised; }));
  EXPECT_TRUE(askRunningInstanceToRaise(socketPath()));
  EXPECT_TRUE(runEventsUntil([&] { return raised == 1; }));
}

}  // namespace
}  // namespace mk
