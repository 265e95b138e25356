/*
 * Runs the text search over the index window's list. Each scan tests titles in list order for the
 * search text and stops at the first one that contains it, selecting it. Starting over, continuing
 * after the selected row and entering new text each set the button colours and the start/continue
 * caption, and reaching the last title lights the end buttons. pace spreads a scan over timed
 * frames through waitFrame, which lets window events run. m_scanning therefore counts the running
 * scans, and both windows refuse to close while it is above zero.
 */
#include "explain/Kensa2.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "explain/ExplainWidgets.h"
#include "explain/Explanation.h"
#include "explain/KenSa.h"
#include "ui/Screen.h"
#include "ui/Units.h"

namespace mk {

namespace {

const QString kStart = QStringLiteral("検索（開始）");
const QString kContinue = QStringLiteral("検索（続行）");
const QString kEnd = QStringLiteral("検索（終了）");

void lit(QPushButton* b) { setButtonColour(b, ButtonLit); }
void unlit(QPushButton* b) { setButtonColour(b, ButtonUnlit); }

// The scan moves in frames the student can follow: the list scrolls to the
// title being tested about 60 times a second, and a long list is spread over
// at most kFrames frames, so even 3001 titles take about a third of a second.
constexpr int kFrameMs = 16;
constexpr int kFrames = 20;

// Zero or negative means the frame is already used up: pending events still run, but nothing
// waits.
void waitWithEvents(int ms) {
  if (ms <= 0) {
    letPendingEventsRun();
    return;
  }
  // A local event loop keeps the windows responsive during the wait and returns when the
  // single-shot timer quits it.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

Kensa2::Kensa2(KenSa* index)
    : QWidget(index, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      m_index(index) {
  setObjectName(QStringLiteral("Kensa2"));
  setWindowTitle(QStringLiteral("検索指定"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(programFont(QStringLiteral("ＭＳ Ｐ明朝"), 9));
  setFixedSize(twipsRect(0, 0, 6780, 2640).size());
  setBackgroundColour(this, 0x00C0C0C0);
  Picture1 = new QWidget(this);
  Picture1->setGeometry(twipsRect(240, 180, 6255, 615));
  setBackgroundColour(Picture1, 0x00C0C0C0);
  Label1 = new QLabel(QStringLiteral("検索文字を入力→"), Picture1);
  Label1->setGeometry(twipsRect(120, 120, 2355, 315));
  Label1->setFont(programFont(QStringLiteral("ＭＳ Ｐ明朝"), 14.25, true));
  Text1 = new QLineEdit(Picture1);
  Text1->setGeometry(twipsRect(2580, 60, 3495, 435));
  Text1->setFont(programFont(QStringLiteral("ＭＳ Ｐ明朝"), 14.25, true));
  Text1->setToolTip(QStringLiteral("ここに、調べたい項目を記入してください。"));
  Text1->setStyleSheet(QStringLiteral("background: white;"));
  Text1->installEventFilter(this);
  Command2 = makeColouredButton(this, kStart, 14.25, QRect(240, 1020, 1935, 375),
                                QStringLiteral("検索を開始、または、続行します"));
  Command1 =
      makeColouredButton(this, QStringLiteral("最初から検索"), 12, QRect(240, 1500, 1935, 435),
                         QStringLiteral("最初から検索し直します。"));
  Command3 =
      makeColouredButton(this, QStringLiteral("再文字入力"), 14.25, QRect(240, 2040, 1935, 435),
                         QStringLiteral("新しい項目の検索を始めます。"));
  Command6[0] =
      makeColouredButton(this, QStringLiteral("ヒット"), 14.25, QRect(2340, 1020, 1155, 675),
                         QStringLiteral("検索項目に当り（ヒット）しました。"));
  Command6[1] = makeColouredButton(this, QStringLiteral("　なし　（終了）"), 14.25,
                                   QRect(2340, 1740, 1155, 735),
                                   QStringLiteral("以上、検索項目は有りません。"));
  Command5 =
      makeColouredButton(this, QStringLiteral(" 説　明 表　示"), 14.25,
                         QRect(3600, 1020, 1335, 1455), QStringLiteral("説明を表示します。"));
  Command4 = makeColouredButton(this, QStringLiteral("検索終了"), 14.25,
                                QRect(5040, 1020, 1575, 1455), QStringLiteral("終了します。"));
  // SearchText follows every edit, including the clear just below and the text put back on
  // activation.
  connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) { SearchText = t; });
  connect(Command2, &QPushButton::clicked, this, &Kensa2::Command2_Click);
  connect(Command1, &QPushButton::pressed, this, &Kensa2::Command1_MouseDown);
  connect(Command1, &QPushButton::released, this, &Kensa2::Command1_MouseUp);
  connect(Command1, &QPushButton::clicked, this, &Kensa2::Command1_Click);
  connect(Command3, &QPushButton::released, this, &Kensa2::Command3_MouseUp);
  connect(Command6[0], &QPushButton::clicked, this, &Kensa2::Command5_Click);
  connect(Command5, &QPushButton::clicked, this, &Kensa2::Command5_Click);
  // Hiding keeps the window loaded, so the search text and selected row survive until it is shown
  // again.
  connect(Command4, &QPushButton::clicked, this, &QWidget::hide);
  // Escape is "検索終了", which only hides the window, as the button does.
  closeOnEscape(this, [this] { hide(); });
  placeBesideIndex();
  Text1->clear();
  Command2->setText(kStart);
  // The default wait; tests may replace it after construction.
  waitFrame = waitWithEvents;
  m_frame.start();
}

void Kensa2::placeBesideIndex() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize area = screen ? screen->geometry().size() : QSize(1024, 768);
  const int w = frameGeometry().width();
  const int h = frameGeometry().height();
  // The window goes right of the index (which sits at 0,0) when the screen is wider than the list
  // plus this window. Otherwise it is pushed flush with the screen's right edge. It is always
  // centred vertically.
  const int left = area.width() > m_index->List1->width() + w ? m_index->frameGeometry().width()
                                                              : area.width() - w;
  move(left, (area.height() - h) / 2);
}

int Kensa2::indexItemCount() const { return m_index ? m_index->IndexItemCount : 0; }

void Kensa2::setListBackground(unsigned bgrValue) {
  QPalette palette = m_index->List1->palette();
  palette.setColor(QPalette::Base, bgr(bgrValue));
  m_index->List1->setPalette(palette);
}

void Kensa2::pace(int item) {
  // Only every m_perFrame-th title scrolls the list and waits. For example, with 3001 titles and
  // m_perFrame 151, a scan with no hit waits 19 times.
  if (++m_inFrame < m_perFrame) return;
  m_inFrame = 0;
  if (QListWidgetItem* shown = m_index->List1->item(item)) m_index->List1->scrollToItem(shown);
  // The wait is shortened by the time the frame's tests took, so a slow frame waits less or not at
  // all.
  waitFrame(kFrameMs - int(m_frame.elapsed()));
  m_frame.restart();
}

void Kensa2::closeEvent(QCloseEvent* event) {
  // Window events run during a scan; the windows it works on stay until it ends.
  if (isScanning()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void Kensa2::scan(const QString& kensakuMoji, int from, int ListMax, bool continuing) {
  QListWidget* list = m_index->List1;
  // Callers pass the index's IndexItemCount, which can exceed the rows now in the list.
  ListMax = std::min(ListMax, list->count());
  // Counted rather than flagged, because a scan started from Enter during this one's waits nests
  // inside it.
  ++m_scanning;
  // Ceiling division over kFrames: 40 titles give 2 per frame, and fewer than 21 give 1.
  m_perFrame = std::max(1, (ListMax - from + kFrames - 1) / kFrames);
  m_inFrame = 0;
  m_frame.restart();
  for (int i = from; i < ListMax; ++i) {
    const bool hit = list->item(i)->text().contains(kensakuMoji, Qt::CaseSensitive);
    const bool last = i == ListMax - 1;
    if (!last) {
      unlit(Command4), unlit(Command6[1]), unlit(Command6[0]);
    } else {
      // The end state is set before the hit test. A hit on the last title then also lights "ヒット",
      // but the caption still reads "検索（終了）".
      lit(Command4), lit(Command6[1]), unlit(Command6[0]);
      if (continuing) unlit(Command2);
      Command2->setText(kEnd);
      list->setCurrentRow(i);
      setListBackground(0x00FFFFFF);
    }
    pace(i);
    if (hit) {
      lit(Command6[0]), unlit(Command6[1]);
      list->setCurrentRow(i);
      letPendingEventsRun();
      // The selected row is where the next "続行" starts from, one past it.
      break;
    }
    if (!last) unlit(Command6[0]), unlit(Command6[1]);
  }
  --m_scanning;
}

void Kensa2::sMojiKensa(const QString& kensakuMoji, int ListMax) {
  setScreenPointer(Pointer::Hourglass);
  setListBackground(0x00C0C0C0);
  scan(kensakuMoji, 0, ListMax, false);
  setScreenPointer(Pointer::Default);
  setListBackground(0x00FFFFFF);
}

void Kensa2::sMojiKensaZ(const QString& kensakuMoji, int ListMax) {
  QListWidget* list = m_index->List1;
  const int a = list->currentRow();
  setScreenPointer(Pointer::Hourglass);
  setListBackground(0x00C0C0C0);
  // With no selection, a is -1 and the scan begins at row 0. When the selected row is already the
  // last one, the end state is shown with no scan.
  if (a < ListMax - 1) {
    scan(kensakuMoji, a + 1, ListMax, true);
  } else {
    lit(Command4), lit(Command6[1]), unlit(Command6[0]), unlit(Command2);
    Command2->setText(kEnd);
    if (list->count() > 0 && a >= 0) list->setCurrentRow(a);
  }
  setScreenPointer(Pointer::Default);
  setListBackground(0x00FFFFFF);
}

void Kensa2::Command2_Click() {
  unlit(Command5), lit(Command2), unlit(Command1), unlit(Command3);
  letPendingEventsRun();
  // The caption is set first, so a scan that reaches the last title can still overwrite it with
  // "検索（終了）".
  Command2->setText(kContinue);
  if (!SearchText.isEmpty())
    sMojiKensaZ(SearchText, indexItemCount());
  else
    Text1->setFocus();
  NewTextEntered = false;
}

void Kensa2::Command1_MouseDown() { lit(Command1), unlit(Command2), unlit(Command3); }
void Kensa2::Command1_MouseUp() { lit(Command2), unlit(Command1), unlit(Command3); }

void Kensa2::Command1_Click() {
  // Selecting row 0 and scanning from 0 tests the first title too; continuing from row 0 would
  // skip it.
  if (m_index->List1->count() > 0) m_index->List1->setCurrentRow(0);
  Command2->setText(kContinue);
  letPendingEventsRun();
  if (!SearchText.isEmpty())
    sMojiKensa(SearchText, indexItemCount());
  else
    Text1->setFocus();
  unlit(Command5);
  letPendingEventsRun();
  NewTextEntered = false;
  Command2->setFocus();
}

void Kensa2::Text1_Enter() {
  lit(Command2), unlit(Command1), unlit(Command3);
  letPendingEventsRun();
  // After "再文字入力", Enter searches from the start; otherwise it continues after the selected title.
  if (NewTextEntered) {
    Command1_Click();
    Command2->setFocus();
  } else {
    Command2->setFocus();
    Command2_Click();
  }
}

void Kensa2::Command3_MouseUp() {
  SearchText.clear();
  Text1->clear();
  Text1->setFocus();
  unlit(Command4), unlit(Command5), unlit(Command6[0]), unlit(Command6[1]);
  letPendingEventsRun();
  // Marks the text as new, so the next Enter in the field restarts from the first title.
  NewTextEntered = true;
  lit(Command3), unlit(Command1), unlit(Command2);
  if (m_index->List1->count() > 0) m_index->List1->setCurrentRow(0);
  Command2->setText(kStart);
}

void Kensa2::Command5_Click() {
  const QListWidgetItem* item = m_index->List1->currentItem();
  // ".rtf" restores the suffix that indexTitle removed from the title.
  if (item && !item->text().isEmpty()) {
    OpenExplanation(m_index->worksheetSession(), item->text() + QStringLiteral(".rtf"));
    lit(Command5);
  } else {
    Text1->setFocus();
  }
}

void Kensa2::greyAllButtons() {
  for (QPushButton* b :
       {Command4, Command1, Command2, Command3, Command5, Command6[0], Command6[1]})
    unlit(b);
}

bool Kensa2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Text1_Enter();
      // The key is consumed, so the line edit does not also act on Enter.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Kensa2::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    Text1->setFocus();
    // Writing the text back emits textChanged, which stores the same value in SearchText.
    if (!SearchText.isEmpty()) Text1->setText(SearchText);
  }
}

}  // namespace mk
