#include "explain/KenSa.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "explain/ExplainWidgets.h"
#include "explain/Explanation.h"
#include "explain/ExplanationIndex.h"
#include "explain/Kensa2.h"
#include "explain/Printing.h"
#include "startup/Locations.h"
#include "startup/Startup.h"
#include "ui/MessageBox.h"
#include "ui/Screen.h"
#include "ui/Units.h"

namespace mk {

namespace {
QPointer<KenSa> g_index;
}

KenSa* explanationIndex() { return g_index; }
bool isExplanationIndexShown() { return g_index && g_index->isVisible(); }

KenSa::KenSa(Session& session)
    : QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_session(session) {
  setObjectName(QStringLiteral("KenSa"));
  setWindowTitle(QStringLiteral("検索"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(twipsRect(0, 0, 6075, 7605).size());
  Picture1 = new QWidget(this);
  Picture1->setGeometry(twipsRect(60, 60, 5955, 735));
  setBackgroundColour(Picture1, 0x00004000);
  Label1 = new QLabel(QStringLiteral("項目リスト"), Picture1);
  Label1->setGeometry(twipsRect(120, 120, 1755, 435));
  Label1->setFont(programFont(QStringLiteral("ＭＳ Ｐ明朝"), 15.75, true));
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setStyleSheet(
      QStringLiteral("color: %1; background: transparent;").arg(bgr(0x00FFFF00).name()));
  Command1[1] =
      makeColouredButton(Picture1, QStringLiteral("検索"), 14.25, QRect(2100, 60, 1035, 555));
  Command2 =
      makeColouredButton(Picture1, QStringLiteral("印刷"), 14.25, QRect(3180, 60, 1035, 555));
  Command1[0] =
      makeColouredButton(Picture1, QStringLiteral("リスト終了"), 14.25, QRect(4260, 60, 1575, 555));
  List1 = new QListWidget(this);
  List1->setGeometry(twipsRect(60, 840, 5955, 6615));
  List1->setFont(programFont(QStringLiteral("ＭＳ Ｐ明朝"), 14.25, true));
  List1->setSortingEnabled(true);
  List1->viewport()->installEventFilter(this);
  List1->installEventFilter(this);
  connect(Command1[1], &QPushButton::released, this, [this] { Command1_Click(1); });
  connect(Command1[0], &QPushButton::released, this, [this] { Command1_Click(0); });
  connect(Command2, &QPushButton::released, this, &KenSa::PrintExplanationIndex);
  // Escape is "終了": the index and its search go away together.
  closeOnEscape(this, [this] { Command1_Click(0); });
  BuildExplanationIndex();
}

void KenSa::BuildExplanationIndex() {
  move(0, 0);
  m_search = new Kensa2(this);  // loaded hidden; it places itself beside this window
  const IndexBuild build = buildIndex(programIndexSources(m_session));
  if (build.contentRefused) {
    showMessage(QStringLiteral("正しい CD-ROM が入っていますか？"));
    EndProgram(m_session);
    return;
  }
  List1->addItems(build.items);
  IndexNames = build.IndexNames;
  IndexItemCount = List1->count();
}

Kensa2* KenSa::search() const { return m_search; }

bool KenSa::CheckSameFile(const QString& Fa) const { return mk::CheckSameFile(IndexNames, Fa); }

void KenSa::FileLoad() {
  const QListWidgetItem* item = List1->currentItem();
  if (!item) return;
  setScreenPointer(Pointer::Hourglass);
  letPendingEventsRun();
  OpenExplanation(m_session, item->text() + QStringLiteral(".rtf"));
  setScreenPointer(Pointer::Default);
}

void KenSa::PrintExplanationIndex() {
  setButtonColour(Command2, ButtonLit);
  letPendingEventsRun();
  QStringList lines;
  for (int i = 0; i < IndexItemCount && i < List1->count(); ++i) {
    List1->setCurrentRow(i);
    lines.append(List1->item(i)->text());
  }
  const PrintResult result = printLines(lines, programFont(QStringLiteral("ＭＳ 明朝"), 12));
  if (List1->count() > 0) List1->setCurrentRow(0);
  reportPrintFailure(result);
  setButtonColour(Command2, ButtonUnlit);
  letPendingEventsRun();
}

void KenSa::Command1_Click(int index) {
  setButtonColour(Command1[index], ButtonLit);
  setButtonColour(Command1[1 - index], ButtonUnlit);
  if (index == 1) {
    if (!m_search) m_search = new Kensa2(this);
    m_search->show();
    m_search->raise();
    // The search window takes the keys at once, so the student can type the
    // word to look for without a click into the field first.
    m_search->activateWindow();
    if (m_search->isVisible()) m_search->Text1->setFocus();
    m_search->Text1->clear();
    m_search->greyAllButtons();
  } else {
    if (List1->isVisible()) List1->setFocus();
    hide();
    if (m_search) m_search->hide();
  }
  letPendingEventsRun();
}

void KenSa::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Our sizes are inner sizes, which leave out the borders a window width counts.
  const int left = twipsToPixelsX(60);
  const int innerWidth = width() - twipsToPixelsX(120);
  Picture1->setGeometry(left, twipsToPixelsY(60), innerWidth, Picture1->height());
  List1->setGeometry(left, Picture1->height() + twipsToPixelsY(120), innerWidth,
                     height() - Picture1->height() - twipsToPixelsY(180));
}

void KenSa::closeEvent(QCloseEvent* event) {
  if (m_search && m_search->isScanning()) {  // the scan works on this list
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
  if (m_search) m_search->close();
  if (g_index == this) g_index = nullptr;
}

bool KenSa::eventFilter(QObject* watched, QEvent* event) {
  if (watched == List1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    m_doubleClickPending = true;
  } else if (watched == List1->viewport() && event->type() == QEvent::MouseButtonRelease) {
    // The habit of double-clicking must not open the explanation twice (and
    // ask whether to show the same one again).
    const bool secondClick = m_doubleClickPending && List1->currentRow() == m_openedByRelease;
    m_doubleClickPending = false;
    if (!secondClick) {
      m_openedByRelease = List1->currentRow();
      FileLoad();
    }
  } else if (watched == List1 &&
             (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
      // A title opens when Enter is let go, but only an Enter pressed in the
      // list: the release of the Enter that chose the index in the menu
      // reaches the list too, and must not open its first title.
      if (event->type() == QEvent::KeyPress) {
        m_enterPressed = true;
      } else if (m_enterPressed) {
        m_enterPressed = false;
        FileLoad();
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ShowExplanationIndex(Session& session) {
  setScreenPointer(Pointer::Hourglass);
  if (!g_index) g_index = new KenSa(session);
  if (g_index) {
    g_index->show();
    g_index->raise();
    // The list takes the keys at once: the arrows choose a title and Enter
    // opens it, with or without a mouse.
    g_index->activateWindow();
    g_index->List1->setFocus();
    for (QPushButton* b : {g_index->Command1[1], g_index->Command1[0], g_index->Command2})
      setButtonColour(b, ButtonUnlit);
    if (g_index->List1->count() > 0) g_index->List1->setCurrentRow(0);
  }
  setScreenPointer(Pointer::Default);
}

}  // namespace mk
