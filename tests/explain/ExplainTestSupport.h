#pragma once
// A program folder of its own for each test: "Kvofile" with explanation
// documents, "CDROM/Kvofile" standing for the content root, the install
// configuration without disc or floppy, and the explanation map in memory.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "explain/Explanation.h"
#include "explain/Printing.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"
#include "ui/Platform.h"
#include "ui/Session.h"

namespace mk::test {

class FolderPlatform : public Platform {
 public:
  explicit FolderPlatform(QString folder) : m_folder(std::move(folder)) {}
  QString programFolder() const override { return m_folder; }
  std::vector<MediaDrive> mediaDrives() const override { return {}; }

 private:
  QString m_folder;
};

// An RTF document whose words in [brackets] are in the link colour.
inline QByteArray linkedRtf(const QString& text) {
  QByteArray body;
  for (QChar c : text) {
    if (c == u'[')
      body += "{\\cf2 ";
    else if (c == u']')
      body += "}";
    else if (c == u'\n')
      body += "\\par\n";
    else if (c.unicode() < 128)
      body += char(c.unicode());
    else
      body += "\\u" + QByteArray::number(c.unicode()) + "?";
  }
  return "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fnil\\fcharset128 MS Mincho;}}"
         "{\\colortbl;\\red0\\green0\\blue0;\\red128\\green0\\blue0;}\\f0\\fs24 " +
         body + "\\par}";
}

class TempProgram {
 public:
  // The worksheet whose explanations the program shows.
  Session& session() { return m_session; }

  TempProgram() : m_platform(m_dir.path()), m_override(m_platform) {
    QDir(m_dir.path()).mkpath("Kvofile");
    QDir(m_dir.path()).mkpath("CDROM/Kvofile");
    QDir(m_dir.path()).mkpath("data");
    EXPECT_TRUE(writeFileAtomic(path("data/CDFD.dat"), "\"No\",\"No\"\r\n"));
    locations(session()).ContentRoot = path("CDROM");
    locations(session()).ContentLabel = "ROLKAXM";
    clearMap();
    explanationState(session()).RequestedExplanation.clear();
    explanationState(session()).LastExplanation.clear();
    explanationState(session()).LinkDepth = 0;
    explanationState(session()).LinkedViewCount = 0;
    usePdfOutput(path("out.pdf"));
  }
  ~TempProgram() {
    clearMap();
    usePdfOutput(QString());
  }

  QString path(const QString& relative) const { return m_dir.path() + "/" + relative; }

  // Adds a map entry (key with ".rtf") and, unless `folder` is empty, its file.
  void addDocument(const QString& key, const QString& file, const QString& text,
                   const QString& folder = "Kvofile") {
    ExplanationMap(session())[m_next++] = {key, file};
    if (!folder.isEmpty()) EXPECT_TRUE(writeFileAtomic(path(folder + "/" + file), linkedRtf(text)));
  }
  void addFileOnly(const QString& file, const QString& folder = "Kvofile") {
    EXPECT_TRUE(writeFileAtomic(path(folder + "/" + file), linkedRtf("x")));
  }

 private:
  void clearMap() { ExplanationMap(session()).fill({}); }
  Session m_session;
  QTemporaryDir m_dir;
  FolderPlatform m_platform;
  PlatformOverride m_override;
  std::size_t m_next = 0;
};

}  // namespace mk::test

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QTextCursor>

#include "explain/KenSa.h"
#include "explain/RtfView.h"
#include "explain/frmRtf1.h"
#include "explain/frmRtf2.h"
#include "ui/Units.h"

namespace mk::test {

// Presses and releases the left button over character `pos` of a view, as a
// student clicks a word.
inline void clickCharacter(RtfView* view, int pos) {
  QTextCursor c(view->document());
  c.setPosition(pos);
  const QRect from = view->cursorRect(c);
  c.setPosition(pos + 1);
  const QRect to = view->cursorRect(c);
  const QPointF at((from.left() + to.left()) / 2.0, from.center().y());
  QWidget* port = view->viewport();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, port->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(port, &event);
  }
}

// Clicks the middle of the first occurrence of `word` in the view.
inline void clickWord(RtfView* view, const QString& word) {
  const int at = int(view->document()->toPlainText().indexOf(word));
  ASSERT_GE(at, 0) << word.toStdString();
  clickCharacter(view, at + int(word.size()) / 2);
}

// Windows closed during a test are deleted before the next step looks.
inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The text of a PDF file (pdftotext), or nullopt when it cannot be read.
inline std::optional<QString> pdfText(const QString& path) {
  QProcess process;
  process.start("pdftotext", {"-layout", path, "-"});
  if (!process.waitForFinished(20000) || process.exitCode() != 0) return std::nullopt;
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Three explanations that link to each other (問題１ → 絶対値 ⇄ 数直線) in a
// program of their own; the viewers they open are closed after each test.
class LinkedDocumentsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { installFontSubstitutions(); }
  void SetUp() override {
    program.addDocument(QStringLiteral("F15_1_1.rtf"), QStringLiteral("F15_1_1.rtf"),
                        QStringLiteral("問題１の説明。くわしくは [絶対値] を見よう。"));
    program.addDocument(QStringLiteral("絶対値.rtf"), QStringLiteral("zettai.rtf"),
                        QStringLiteral("絶対値の説明。[数直線]も見よう。"));
    program.addDocument(QStringLiteral("数直線.rtf"), QStringLiteral("suchokusen.rtf"),
                        QStringLiteral("数直線の説明。[絶対値]へ。"));
  }
  void TearDown() override {
    CloseLinkedViews(session());
    if (explanationViewer()) explanationViewer()->close();
    if (explanationIndex()) explanationIndex()->close();
    for (auto& view : LinkedViews()) view = nullptr;
    LinkedViews().clear();
    flushDeletes();
  }
  Session& session() { return program.session(); }

  TempProgram program;
};

}  // namespace mk::test
