#include "explain/RtfView.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>

#include "explain/ExplainWidgets.h"
#include "explain/Explanation.h"
#include "explain/RtfReader.h"
#include "ui/Units.h"

namespace mk {

RtfView::RtfView(LinkScan scan, QWidget* parent) : QTextEdit(parent), m_scan(scan) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::ArrowCursor);
}

RtfView::~RtfView() = default;

bool RtfView::loadFile(const QString& path) {
  RtfReadInfo info;
  std::unique_ptr<QTextDocument> doc = readRtfFile(path, &info);
  const bool ok = doc && info.isRtf;
  if (!ok) {
    doc = std::make_unique<QTextDocument>();
    doc->setPlainText(QStringLiteral("この説明の資料を読み込めませんでした。"));
  }
  doc->setDefaultFont(programFont(QStringLiteral("ＭＳ 明朝"), 12));
  setDocument(doc.get());
  m_document = std::move(doc);  // the view no longer refers to the old one
  m_documentName = QFileInfo(path).completeBaseName();
  m_links = LinkText::fromDocument(*m_document);
  moveCursor(QTextCursor::Start);
  return ok;
}

bool RtfView::isLinkAt(const QPoint& point) const { return linkCharacterAt(point) >= 0; }

int RtfView::linkCharacterAt(const QPoint& point) const {
  const QTextCursor near = cursorForPosition(point);
  for (int at : {near.position(), near.position() - 1}) {
    if (at < 0 || !m_links.isLink(at)) continue;
    QTextCursor c(document());
    c.setPosition(at);
    const QRect from = cursorRect(c);
    c.setPosition(at + 1);
    const QRect to = cursorRect(c);
    // The character's own box: on one line, between its two caret places.
    if (from.top() == to.top() && point.x() >= from.left() && point.x() <= to.left() &&
        point.y() >= from.top() && point.y() <= from.bottom())
      return at;
  }
  return -1;
}

std::optional<QString> RtfView::takeClickedLink() {
  const std::optional<QString> name = linkAtSelection();
  if (!name) return name;
  QTextCursor caret = textCursor();
  caret.clearSelection();
  setTextCursor(caret);
  return name;
}

std::optional<QString> RtfView::linkAtSelection() const {
  const QTextCursor c = textCursor();
  return linkNameAt(m_links, c.selectionStart(), c.selectionEnd() - c.selectionStart(), m_scan);
}

PrintResult RtfView::printContents() const {
  const QTextCursor selection = textCursor();
  if (!selection.hasSelection()) return printDocument(*document());
  std::unique_ptr<QTextDocument> part(document()->clone());
  QTextCursor cut(part.get());
  cut.setPosition(selection.selectionEnd());
  cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cut.removeSelectedText();
  cut.setPosition(0);
  cut.setPosition(selection.selectionStart(), QTextCursor::KeepAnchor);
  cut.removeSelectedText();
  return printDocument(*part);
}

void RtfView::mouseMoveEvent(QMouseEvent* event) {
  QTextEdit::mouseMoveEvent(event);
  if (linksHeld && linksHeld()) return;
  if (onMouseMove) onMouseMove();
  viewport()->setCursor(isLinkAt(event->position().toPoint()) ? handPointer()
                                                              : QCursor(Qt::ArrowCursor));
}

void RtfView::mouseReleaseEvent(QMouseEvent* event) {
  QTextEdit::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !onRelease) return;
  // A quick tap or click leaves the caret at the nearer edge of the character
  // under the pointer, which before the first character of a link lies outside
  // it. A click (no text dragged over) on a link character takes the link by
  // that character, wherever on it the button came up.
  const int link = linkCharacterAt(event->position().toPoint());
  if (link >= 0 && !textCursor().hasSelection()) {
    QTextCursor caret = textCursor();
    caret.setPosition(link + 1);
    setTextCursor(caret);
  }
  onRelease();
}

void RtfView::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && onRelease) {
    onRelease();
    return;
  }
  QTextEdit::keyPressEvent(event);
}

}  // namespace mk
