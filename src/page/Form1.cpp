#include "page/Form1.h"

#include <QAccessible>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>

#include "answer/AnswerModel.h"
#include "answer/BoxSetup.h"
#include "answer/BoxSurface.h"
#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "answer/PageBoxes.h"
#include "editing/Editing.h"
#include "editing/Keyboard.h"
#include "editing/PageActions.h"
#include "explain/Explanation.h"
#include "explain/KenSa.h"
#include "page/AnswerBoxNames.h"
#include "page/DescribedPage.h"
#include "page/HandCursor.h"
#include "page/PageTables.h"
#include "records/Progress.h"
#include "records/RecordsState.h"
#include "records/Restore.h"
#include "ui/Files.h"
#include "ui/MessageBox.h"
#include "ui/Platform.h"
#include "ui/Units.h"
#include "ui/WorksheetView.h"

namespace mk::page {

namespace {

const QString PageFontName = QStringLiteral("ＭＳ Ｐ明朝");
const QColor HeadingBlue = SignalBlue;
const QColor MarkRed{0xFF, 0x00, 0x00};  // &H000000FF&

QRect rectOf(const PageDescription::Rect& r) { return twipsRect(r.left, r.top, r.width, r.height); }

void setTextColour(QWidget* w, QColor colour) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::WindowText, colour);
  w->setPalette(palette);
}

// "H_point.cur" is looked up in the current folder, where the program is
// started from; the program folder is the fallback so that a start from
// elsewhere still shows the hand.
std::optional<QCursor> handCursor() {
  const QString name = QStringLiteral("H_point.cur");
  for (const QString& folder : {QDir::currentPath(), Platform::instance().programFolder()}) {
    if (auto cursor = loadCursorFile(resolvePath(folder, name))) return cursor;
  }
  return std::nullopt;
}

}  // namespace

const QString Form1::BoxHint = QStringLiteral("この問題を選ぶなら、ここをクリックしてください。");

Form1::Form1(Session& session, QWidget* parent) : Form1(session, pageOneDescription(), parent) {}

Form1::Form1(Session& session, PageDescription description, QWidget* parent)
    : QWidget(parent), m_session(session), m_description(std::move(description)) {
  setObjectName(QStringLiteral("Form1"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  setPalette(palette);
  setFont(programFont(PageFontName, 14.25, true));
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);

  createPictures();
  createTexts();
  createMarks();
  createLinkAreas();
  createTitle();
  createBoxes();
  Form_Load();

  // The page's timer brings back the student's answers once the page shows.
  Timer1.onTimeout([this] {
    if (FirstRestore(m_session)) Timer1.setInterval(0);
  });
}

Form1::~Form1() = default;

void Form1::focusBox(int box) {
  if (box >= 0 && box < AnswerBoxCount && Picture1[box]->isVisible())
    Picture1[box]->setFocus(Qt::OtherFocusReason);
}

void Form1::placePage() {
  show();
  // Page preparation widens the page by a little, as it always did.
  const int width = m_description.width + (PreparedPageWidth - PageDesignWidth);
  setGeometry(QRect(QPoint(0, 0), twipsRect(0, 0, width, m_description.height).size()));
}

void Form1::showMark(int box, bool shown) {
  if (box < 0 || box >= AnswerBoxCount) return;
  const bool appears = shown && Label1[box]->isHidden();
  Label1[box]->setVisible(shown);
  Picture1[box]->setMarked(shown);
  // A student who cannot see the page hears the "○" come up as it is drawn.
  if (appears) {
    QAccessibleEvent event(Label1[box], QAccessible::Alert);
    announce(&event);
  }
}

void Form1::showAnswerBoxes(int lastBox) {
  for (int i = 0; i < AnswerBoxCount; ++i)
    if (i <= lastBox) Picture1[i]->show();
}

void Form1::Form_Load() {
  move(0, 0);
  resize(twipsRect(0, 0, m_description.width, m_description.height).size());
  // Page preparation shows the boxes; until then nothing is selectable.
  for (int i = 0; i < AnswerBoxCount; ++i) {
    Picture1[i]->hide();
    Image7[i]->hide();
    Label1[i]->hide();
  }
  Answers(m_session).CurrentPage = static_cast<std::int16_t>(m_description.page);
  labTitle->setText(AppTitle + QStringLiteral("   ") +
                    QString::number(Answers(m_session).CurrentPage));
  const std::optional<QCursor> hand = handCursor();
  for (LinkArea* area : Label26) {
    if (hand) area->setCursor(*hand);
    area->setBorder(false);
  }
  Timer1.setInterval(500);
}

void Form1::createPictures() {
  for (const PageDescription::Picture& picture : m_description.pictures) {
    auto* image = new PagePicture(picture, this);
    image->setGeometry(rectOf(picture.rect));
    Images.push_back(image);
  }
}

void Form1::createTexts() {
  for (const PageDescription::Text& t : m_description.texts) {
    auto* label = new QLabel(t.caption, this);
    label->setObjectName(t.name);
    label->setMargin(0);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (t.heading) setTextColour(label, HeadingBlue);
    label->move(twipsToPixelsX(t.at.left), twipsToPixelsY(t.at.top));
    label->adjustSize();
  }
}

void Form1::createMarks() {
  for (int i = 0; i < AnswerBoxCount; ++i) {
    auto* mark = new QLabel(QStringLiteral("○"), this);
    mark->setObjectName(QStringLiteral("Label1(%1)").arg(i));
    mark->setAccessibleName(markAccessibleName(i));
    mark->setFont(programFont(PageFontName, 26.25, true));
    setTextColour(mark, MarkRed);
    mark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    const PageDescription::Point& at = m_description.marks[i];
    mark->setGeometry(twipsRect(at.left, at.top, MarkWidth, MarkHeight));
    Label1[i] = mark;
  }
}

void Form1::createLinkAreas() {
  for (std::size_t i = 0; i < m_description.links.size(); ++i) {
    auto* area = new LinkArea(static_cast<int>(i), this);
    area->setGeometry(rectOf(m_description.links[i].rect));
    connect(area, &LinkArea::hovered, this, &Form1::linkHovered);
    connect(area, &LinkArea::clicked, this, &Form1::linkClicked);
    Label26.push_back(area);
  }
}

void Form1::createTitle() {
  labTitle = new QLabel(this);
  labTitle->setObjectName(QStringLiteral("labTitle"));
  labTitle->setFont(programFont(PageFontName, 9.75));
  labTitle->setFrameShape(QFrame::Box);
  labTitle->setLineWidth(1);
  labTitle->setAlignment(Qt::AlignCenter);
  labTitle->setGeometry(rectOf(m_description.title));
}

void Form1::createBoxes() {
  for (int i = 0; i < AnswerBoxCount; ++i) {
    const PageBox b = boxPlace(m_description.boxes[i]);
    // The box's units follow from its size; page preparation sets them again
    // from the same table, which the page hands to the records.
    Records(m_session).Boxes[i] = b;
    setupBoxGeometry(Answers(m_session), i, b.width, b.height);
    // A page that follows another in the session starts with blank boxes.
    boxSurface(m_session, i).clear();
    auto* box = new AnswerBoxWidget(m_session, i, this);
    box->setGeometry(twipsRect(b.left, b.top, b.width, b.height));
    box->installEventFilter(this);
    connect(box, &AnswerBoxWidget::clicked, this, &Form1::boxClicked);
    connect(box, &AnswerBoxWidget::hovered, this, &Form1::boxHovered);
    connect(box, &AnswerBoxWidget::gotFocus, this, &Form1::boxGotFocus);
    connect(box, &AnswerBoxWidget::keyDown, this, &Form1::boxKeyDown);
    connect(box, &AnswerBoxWidget::keyUp, this, &Form1::boxKeyUp);
    Picture1[i] = box;

    auto* image = new QFrame(box);
    image->setObjectName(QStringLiteral("Image7(%1)").arg(i));
    image->setFrameShape(QFrame::Box);
    image->setGeometry(twipsRect(0, 0, Image7Width, Image7Height));
    Image7[i] = image;
  }
}

void Form1::Picture1_Click(int index) {
  if (index < 0 || index >= AnswerBoxCount) return;
  AnswerModel& model = Answers(m_session);
  Caret(m_session).CaretActive = true;
  startProgressAt(m_session, index);
  WorksheetView& view = m_session.view();
  if (view.mainWindowVisible()) view.showFractionButtons(model.Boxes[index].FractionsAllowed);
  if (index != model.CurrentBox) {
    EraseCaret(m_session);
    model.CurrentBox = static_cast<std::int16_t>(index);
  }
  layoutCurrentBox(m_session);
  drawCurrentBox(m_session);
  AnswerBox& box = model.current();
  if (box.Cursor == 0) {
    // The caret of an empty box, or of a cursor at the start, returns to the
    // normal line.
    box.CaretX[0] = box.BoxStartX;
    box.CaretY[0] = box.BoxBaseY;
    box.CaretHeight[0] = GlyphHeight;
  }
  if (isVisible()) focusCurrentBox();
}

void Form1::focusCurrentBox() {
  const int current = Answers(m_session).CurrentBox;
  if (current < 0 || current >= AnswerBoxCount) return;
  if (Picture1[current]->isVisible()) Picture1[current]->setFocus(Qt::OtherFocusReason);
}

QLabel* Form1::problemLabel(const QString& name) const {
  return findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
}

void Form1::boxClicked(int index) {
  // A blank left by a deletion must be filled in its own box first.
  if (index != Answers(m_session).CurrentBox && !maySelectBox(m_session, index)) return;
  Picture1_Click(index);
}

void Form1::boxHovered(int index) {
  Picture1[index]->setToolTip(index == Answers(m_session).CurrentBox ? QString() : BoxHint);
}

void Form1::boxGotFocus(int index) {
  m_session.view().showFractionButtons(Answers(m_session).Boxes[index].FractionsAllowed);
}

void Form1::boxKeyDown(int index, QKeyEvent* event) {
  // F10 opens the menus, as on most desktops: the answer boxes take every
  // other key, so a student without a mouse reaches 1ページ, 経過, 初期化,
  // printing and the index this way.
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
    m_session.view().openMenus();
    return;
  }
  // The first key after the page was set up activates the current box, as a
  // click on it would, before the key itself is handled.
  if (!Caret(m_session).CaretActive) {
    Caret(m_session).CaretActive = true;
    Picture1_Click(Answers(m_session).CurrentBox);
  }
  answerKeyEvent(m_session, index, *event);
}

void Form1::boxKeyUp(int index, QKeyEvent* event) { answerKeyEvent(m_session, index, *event); }

void Form1::linkHovered(int index) {
  for (LinkArea* area : Label26) area->setBorder(area->index() == index);
}

void Form1::linkClicked(int index) {
  if (index < 0 || index >= static_cast<int>(m_description.links.size())) return;
  // Area i opens the explanation its description names.
  OpenExplanation(m_session, explanationDocument(m_description.page,
                                                 m_description.links[index].explanation - 1));
}

void Form1::clearLinkBorders() {
  for (LinkArea* area : Label26) area->setBorder(false);
}

void Form1::recordModifiers(const QKeyEvent& event) {
  recordKeyModifiers(m_session, event.modifiers());
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  // The page sees every key of its boxes before the box does.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
    recordModifiers(*static_cast<QKeyEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

void Form1::keyPressEvent(QKeyEvent* event) { recordModifiers(*event); }
void Form1::keyReleaseEvent(QKeyEvent* event) { recordModifiers(*event); }
void Form1::mouseMoveEvent(QMouseEvent*) { clearLinkBorders(); }
void Form1::leaveEvent(QEvent*) { clearLinkBorders(); }

void Form1::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (!isExplanationIndexShown()) focusCurrentBox();
}

}  // namespace mk::page
