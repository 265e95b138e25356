#include "mainwin/MDIForm1.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <cmath>

#include "answer/Caret.h"
#include "explain/Explanation.h"
#include "mainwin/ExitSave.h"
#include "mainwin/MainWindowView.h"
#include "mainwin/PageCommands.h"
#include "mainwin/PanelButton.h"
#include "mainwin/PanelLayout.h"
#include "page/DescribedPage.h"
#include "page/Form1.h"
#include "records/RecordPaths.h"
#include "records/RecordsState.h"
#include "startup/Locations.h"
#include "ui/Files.h"
#include "ui/MessageBox.h"
#include "ui/Platform.h"
#include "ui/Screen.h"
#include "ui/Units.h"
#include "ui/WorksheetView.h"

namespace mk {

using mainwin::PanelId;

namespace {

const QString ButtonFontName = QStringLiteral("ＭＳ Ｐ明朝");
constexpr int DesignWidth = 9480, DesignHeight = 7485;  // twips, before the load places it
constexpr int FrameWidth = 9600;                        // twips, after loading
constexpr int BottomGap = 400;                          // twips left free below the frame

void fillBackground(QWidget* w, QColor colour) {
  w->setAutoFillBackground(true);
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, colour);
  w->setPalette(palette);
}

// The exponent button shows a picture instead of a caption; the other
// captionless keys type nothing.
QString captionlessButtonName(int command) {
  return command == ExponentKey ? QStringLiteral("指数") : QStringLiteral("（空き）");
}

}  // namespace

MDIForm1::MDIForm1(Session& session, QWidget* parent) : QMainWindow(parent), m_session(session) {
  setObjectName(QStringLiteral("MDIForm1"));
  setWindowTitle(QStringLiteral("ロルカ 「ミクタ問題」"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  resize(twipsToPixelsX(DesignWidth), twipsToPixelsY(DesignHeight));

  m_client = new QWidget(this);
  m_client->setObjectName(QStringLiteral("client"));
  fillBackground(m_client, Qt::white);
  m_client->installEventFilter(this);
  setCentralWidget(m_client);

  createPanels();
  createButtons();
  createMenus();
  Timer1.onTimeout([this] { caretTick(m_session); });
  Form_Load();
}

MDIForm1::~MDIForm1() = default;

void MDIForm1::Form_Load() {
  placeWindow();
  setButtonColour(button(mainwin::Page1Button), Page1LitColour);
  Records(m_session).FirstRestoreDone = false;
  createPage();
  // Only page 1 exists; its box 0 starts its progress view at the first record.
  Records(m_session).ProgressStep[0] = 1;
  explanationState(m_session).LastExplanation.clear();
  m_view = std::make_unique<MainWindowView>(*this);
  m_installedView = std::make_unique<InstalledView>(m_session, *m_view);
  unsetCursor();
  Timer1.setInterval(CaretBlinkMilliseconds);
}

// Top of the screen, centred by the width the frame had before (so the
// designed width leaves it 60 twips right of centre), then its working size.
void MDIForm1::placeWindow() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize screenPixels = screen ? screen->geometry().size() : QSize(1024, 768);
  const int screenWidth = pixelsToTwipsX(screenPixels.width());
  const int screenHeight = pixelsToTwipsY(screenPixels.height());
  const int left = (screenWidth - pixelsToTwipsX(width())) / 2;
  move(twipsToPixelsX(left), 0);
  resize(twipsToPixelsX(FrameWidth), twipsToPixelsY(screenHeight - BottomGap));
}

void MDIForm1::createPanels() {
  for (int i = 0; i < 3; ++i) {
    const mainwin::PanelSpec& row = mainwin::Panels[i];
    auto* panel = new QWidget(m_client);
    panel->setObjectName(QString::fromLatin1(row.name));
    fillBackground(panel, bgr(0x00C0C0C0));
    panel->resize(m_client->width(), twipsToPixelsY(row.height));
    panel->installEventFilter(this);
    auto* frame = new QFrame(panel);
    frame->setObjectName(QString::fromLatin1(row.frameName));
    frame->setFrameShape(QFrame::NoFrame);
    fillBackground(frame, bgr(0x00404000));
    frame->resize(twipsToPixelsX(row.frameWidth), twipsToPixelsY(row.frameHeight));
    m_panels[i] = panel;
    m_frames[i] = frame;
  }
  // The blank labels lie under 分母 and 分子 and show when those are hidden.
  for (int i = 0; i < 2; ++i) {
    const mainwin::FillerSpec& row = mainwin::Fillers[i];
    auto* label = new QLabel(m_frames[int(PanelId::Special)]);
    label->setObjectName(QString::fromLatin1(row.name));
    fillBackground(label, bgr(0x00C0C0C0));
    label->setGeometry(twipsRect(row.left, row.top, row.width, row.height));
    m_fillers[i] = label;
  }
}

void MDIForm1::createButtons() {
  for (const mainwin::ButtonSpec& row : mainwin::panelButtons()) {
    auto* b = new PanelButton(row.caption, m_frames[int(row.panel)]);
    b->setObjectName(QStringLiteral("Command%1").arg(row.command));
    b->setFont(programFont(ButtonFontName, row.points, row.bold));
    b->setGeometry(twipsRect(row.left, row.top, row.width, row.height));
    b->setToolTip(row.toolTip);
    // The caption is the button's name for a screen reader and its tool tip the
    // description; the buttons without a caption are named in words.
    if (row.caption.isEmpty()) b->setAccessibleName(captionlessButtonName(row.command));
    // The panels are the student's keyboard: a click leaves the focus in the
    // answer box.
    b->setFocusPolicy(Qt::NoFocus);
    m_buttons[row.command] = b;
  }
  for (const int command : mainwin::ColouredButtons)
    setButtonColour(button(command), bgr(0x00C0C0C0));
}

void MDIForm1::createMenus() {
  auto item = [](QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  auto menu = [this](const char* name, const char* caption) {
    QMenu* m = menuBar()->addMenu(QString::fromUtf8(caption));
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    m->setSeparatorsCollapsible(false);
    return m;
  };
  auto spacer = [this](const char* name) {
    QAction* gap = menuBar()->addAction(QStringLiteral("　"));
    gap->setObjectName(QString::fromLatin1(name));
    gap->setEnabled(false);
  };

  File = menu("File", "目　次");
  mondai1 = item(File, "mondai1", "Ｐ１");
  mondai2 = item(File, "mondai2", "Ｐ２");
  mondai3 = item(File, "mondai3", "Ｐ３");
  File->addSeparator();
  kaikei = item(File, "kaikei", "経過");
  File->addSeparator();
  syokika = item(File, "syokika", "初期化");
  File->addSeparator();
  kakikomi_1 = item(File, "kakikomi_1", "書き込み");
  File->addSeparator();
  owari = item(File, "owari", "終了");
  spacer("space1");

  hyouji0 = menu("hyouji0", "表示");
  hyouji0->addSeparator();
  aruph3 = item(hyouji0, "aruph3", "主ボタン");
  hyouji0->addSeparator();
  arupha = item(hyouji0, "arupha", "文字数字ボタン");
  hyouji0->addSeparator();
  graph4 = item(hyouji0, "graph4", "特殊文字類入力");
  hyouji0->addSeparator();
  spacer("space2");

  pri0 = menu("pri0", "印刷");
  pri0->addSeparator();
  setPrinter = item(pri0, "setPrinter", "プリンターの設定");
  pri0->addSeparator();
  pri1 = item(pri0, "pri1", "ページ印刷");
  pri0->addSeparator();
  spacer("soace51");

  subKensaku1 = menu("subKensaku1", "検索");
  subKensaku1->addSeparator();
  subKensaku2 = item(subKensaku1, "subKensaku2", "説明項目検索");
  subKensaku1->addSeparator();
  spacer("space3");

  help1 = menu("help1", "バージョン情報");
  help1->addSeparator();
  ver11 = item(help1, "ver11", "バージョン情報");
  help1->addSeparator();

  const std::array<std::pair<QAction*, PanelId>, 3> toggles{
      {{aruph3, PanelId::Main}, {arupha, PanelId::Letters}, {graph4, PanelId::Special}}};
  // Plain copies for the lambda: a structured binding cannot be captured by
  // every compiler the program is built with.
  for (const auto& toggle : toggles) {
    QAction* const action = toggle.first;
    const PanelId id = toggle.second;
    action->setCheckable(true);
    action->setChecked(true);
    connect(action, &QAction::triggered, this, [this, action, id] { togglePanel(action, id); });
  }
  // Items that press a button run exactly what a click on it runs.
  // The pages of 目次 open their page; the one shown is prepared again, as
  // its button does.
  connect(mondai1, &QAction::triggered, this, [this] { showWorksheetPage(1); });
  connect(mondai2, &QAction::triggered, this, [this] { showWorksheetPage(2); });
  connect(mondai3, &QAction::triggered, this, [this] { showWorksheetPage(3); });
  connect(kaikei, &QAction::triggered, button(mainwin::ProgressButton), &QPushButton::click);
  connect(kakikomi_1, &QAction::triggered, button(SubmitKey), &QPushButton::click);
  connect(owari, &QAction::triggered, button(mainwin::ExitButton), &QPushButton::click);
}

void MDIForm1::createPage() {
  m_pageArea = new QScrollArea(m_client);
  m_pageArea->setObjectName(QStringLiteral("pageArea"));
  m_pageArea->setFrameShape(QFrame::NoFrame);
  m_pageArea->setWidgetResizable(false);
  m_pageArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  fillBackground(m_pageArea->viewport(), Qt::white);
  const int wanted = Answers(m_session).CurrentPage;
  page::PageDescriptionRead read = page::readShownPage(locations(m_session), wanted);
  if (!read.description) {
    // A page asked for on the command line whose content cannot be read:
    // page 1 opens instead.
    showMessage(
        QStringLiteral("%1ページの問題のデータを読めません。1ページを開きます。").arg(wanted));
    read = page::readShownPage(locations(m_session), 1);
    if (!read.description) read.description = page::pageOneDescription();
  }
  placeNewPage(*read.description);
  GraphPos();
}

void MDIForm1::placeNewPage(const page::PageDescription& description) {
  m_page = new page::Form1(m_session, description);
  m_pageArea->setWidget(m_page);
  m_page->show();
  captionPageButton();
}

void MDIForm1::captionPageButton() {
  if (QPushButton* b = button(mainwin::Page1Button))
    b->setText(QStringLiteral("%1ページ").arg(Answers(m_session).CurrentPage));
}

bool MDIForm1::showWorksheetPage(int page) {
  if (!isWorksheetPage(page)) return false;
  if (m_page && page == Answers(m_session).CurrentPage) {
    Command1_Click(m_session);
    return true;
  }
  const page::PageDescriptionRead read = page::readShownPage(locations(m_session), page);
  if (!read.description) {
    showMessage(QStringLiteral("%1ページの問題のデータを読めません。").arg(page));
    return false;
  }
  // Every answer written is in its record already: the page shown goes with
  // its view, and the new page comes with the records of its own.
  hideExplanationViewers();
  m_installedView.reset();
  m_view.reset();
  if (m_page) delete m_pageArea->takeWidget();
  m_page = nullptr;
  Answers(m_session).CurrentPage = static_cast<std::int16_t>(page);
  RecordsState& records = Records(m_session);
  const bool restored = records.FirstRestoreDone;
  records = RecordsState{};
  records.FirstRestoreDone = restored;
  placeNewPage(*read.description);
  m_view = std::make_unique<MainWindowView>(*this);
  m_installedView = std::make_unique<InstalledView>(m_session, *m_view);
  GraphPos();
  // Before the first restore the page's own timer prepares it.
  if (restored) {
    m_page->Timer1.setInterval(0);
    Command1_Click(m_session);
  }
  return true;
}

// The 表示 items: the check mark (already inverted by the click) decides.
void MDIForm1::togglePanel(QAction* item, PanelId id) {
  panel(id)->setVisible(item->isChecked());
  GraphPos();
}

void MDIForm1::GraphPos() {
  std::array<bool, 3> shown{};
  std::array<int, 3> heights{};
  for (int i = 0; i < 3; ++i) {
    shown[i] = !m_panels[i]->isHidden();
    heights[i] = twipsToPixelsY(mainwin::Panels[i].height);
  }
  int end = 0;
  const std::array<int, 3> tops = mainwin::stackPanels(shown, heights, &end);
  const int width = m_client->width();
  for (int i = 0; i < 3; ++i)
    if (shown[i]) m_panels[i]->setGeometry(0, tops[i], width, heights[i]);
  if (m_pageArea) m_pageArea->setGeometry(0, end, width, std::max(0, m_client->height() - end));
}

void MDIForm1::centreInnerFrame(PanelId id) {
  QWidget* p = panel(id);
  QFrame* f = innerFrame(id);
  f->move(mainwin::centredLeft(p->width(), f->width()), 0);
}

bool MDIForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == m_client) GraphPos();
    for (int i = 0; i < 3; ++i)
      if (watched == m_panels[i]) centreInnerFrame(PanelId(i));
  }
  return QMainWindow::eventFilter(watched, event);
}

void MDIForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The frame is never shown maximised: back to its normal size at once.
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
    setWindowState(windowState() & ~Qt::WindowMaximized);
}

void MDIForm1::closeEvent(QCloseEvent* event) {
  if (queryUnloadMain(m_session) == CloseDecision::Cancel)
    event->ignore();
  else
    event->accept();
}

QPushButton* MDIForm1::button(int command) const {
  const auto it = m_buttons.find(command);
  return it == m_buttons.end() ? nullptr : it->second;
}

QWidget* MDIForm1::panel(PanelId id) const { return m_panels[int(id)]; }
QFrame* MDIForm1::innerFrame(PanelId id) const { return m_frames[int(id)]; }

void MDIForm1::setButtonColour(QPushButton* button, QColor colour) {
  if (!button) return;
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, colour);
  button->setPalette(palette);
}

void MDIForm1::showFractionButtons(bool shown) {
  button(DenominatorKey)->setVisible(shown);
  button(NumeratorKey)->setVisible(shown);
}

void MDIForm1::setExponentPicture(const QString& file) {
  QImage picture(file);
  if (picture.isNull()) return;
  picture.setDevicePixelRatio(2);
  QPushButton* exponent = button(ExponentKey);
  exponent->setIconSize(picture.deviceIndependentSize().toSize());
  exponent->setIcon(QIcon(QPixmap::fromImage(picture)));
}

}  // namespace mk
