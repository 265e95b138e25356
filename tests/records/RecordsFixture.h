#pragma once
// A worksheet page without windows: every location in a temporary directory, a
// program folder with its own small content, what the records ask of the
// windows recorded, message boxes scripted.

#include <gtest/gtest.h>

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "editing/Editing.h"
#include "editing/PageActions.h"
#include "records/RecordsState.h"
#include "records/Submit.h"
#include "support/FakeView.h"
#include "support/GlyphNotation.h"
#include "support/TestSupport.h"
#include "ui/MessageBox.h"
#include "ui/Platform.h"
#include "ui/Session.h"

namespace mk::test {

class TestPlatform : public Platform {
 public:
  QString folder;
  std::vector<MediaDrive> drives;
  QString programFolder() const override { return folder; }
  std::vector<MediaDrive> mediaDrives() const override { return drives; }
};

class RecordsFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString path(const QString& relative) const;  // under the temporary directory
  QString program(const QString& relative) const { return path("program/" + relative); }
  QString work(const QString& relative) const { return path("user/" + relative); }
  QString student(const QString& relative) const { return path("user/d7/" + relative); }

  // Content in the program folder: "NN" configuration, DK15_1.dat with the
  // given alternatives per box (default 1 each), and a key per alternative.
  void writeContent(const std::vector<std::vector<QString>>& keys);
  // The page file's 24 boxes with their accepted answers.
  void writeSimpleContent();
  void writeKey(const QString& fileName, const QString& notation);

  // Types the glyphs into box `box` of the model (no editing operations).
  void typeAnswer(int box, const QString& notation);
  // A record file of answer n for box `box` under `root` ("user" or "user/d7").
  void writeRecord(const QString& root, int box, int n, const QString& notation);

  // A fresh script (the old one must go first: scripts nest).
  void scriptMessages(std::vector<MsgResult> answers = {});

  // 書き込み, with editing's blank flag as m_blankPending says.
  void submit() {
    editingState(session()).BlankPending = m_blankPending;
    writeAnswer(session());
  }

  std::vector<bool> marks();
  int shownMarkCount();

  QTemporaryDir m_dir;
  TestPlatform m_platform;
  std::unique_ptr<PlatformOverride> m_override;
  std::unique_ptr<MessageScript> m_messages;
  Session& session() { return *m_session; }
  std::optional<Session> m_session;  // the worksheet's state, fresh for each test
  std::optional<FakeView> m_view;    // the page, shown
  std::vector<int> m_focus;
  int m_notices = 0;
  int m_closeRequests = 0;
  int m_endRequests = 0;
  bool m_blankPending = false;
  QStringList m_captions;
  std::vector<QColor> m_buttonColours;
};

// A right answer for every box of the page, in the notation of the content
// file, mixing the accepted forms ("+3" and "3", a fraction with the sign in
// its numerator, a number-line value written with a trailing zero) so that
// every form is judged right somewhere.
inline QStringList allRightAnswers() {
  return {"-4",
          "-2.5",
          "-0.50",
          "1",
          "2.5",
          "+4",
          "2.5",
          "2.5",
          "2.5",
          "+3",
          "-13",
          "3",
          "-13",
          "-6",
          "6",
          "-5",
          "-1",
          "-4",
          "14",
          "-17",
          "\\frac{-2}{3}",
          "-\\frac{1}{2}",
          "-12",
          "2^3×3^2"};
}

}  // namespace mk::test
