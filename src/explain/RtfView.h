#pragma once
// The read-only rich-text view of the explanation viewers. It shows a document
// read by our RTF reader, keeps every character's own colour, shows the hand
// pointer over link-coloured characters and reports the mouse button's release
// so the viewer can follow the link there.

#include <QTextEdit>
#include <functional>
#include <memory>
#include <optional>

#include "explain/LinkName.h"
#include "explain/Printing.h"

namespace mk {

class RtfView : public QTextEdit {
  Q_OBJECT
 public:
  explicit RtfView(LinkScan scan, QWidget* parent = nullptr);
  ~RtfView() override;

  // Loads an RTF file; false when it cannot be read or is no RTF, in which
  // case the view says so in one line instead of showing a document.
  bool loadFile(const QString& path);
  // The document last loaded, by its file name without folder and suffix
  // ("F15_1_13"); "" before any.
  QString documentName() const { return m_documentName; }

  // True when the character under `viewportPoint` is in the link colour.
  bool isLinkAt(const QPoint& viewportPoint) const;

  // The link name (without ".rtf") that releasing the button with the current
  // selection requests; nullopt when the selection is not link-coloured.
  std::optional<QString> linkAtSelection() const;
  // The link the student just clicked or selected, if any; the selection is
  // dropped so the word does not stay highlighted under the new viewer.
  std::optional<QString> takeClickedLink();

  // Prints the selection, or the whole document when nothing is selected.
  PrintResult printContents() const;

  // Called after the mouse button is released over the text, and when Enter
  // is pressed with the caret in the text (a student without a mouse moves
  // the caret onto a coloured word and presses Enter to follow it).
  std::function<void()> onRelease;
  // Called on every mouse move before the pointer is chosen.
  std::function<void()> onMouseMove;
  // While it answers true (a viewer is loading a document), mouse moves
  // neither call onMouseMove nor probe for links.
  std::function<bool()> linksHeld;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The position of the link-coloured character under `viewportPoint`, or -1.
  int linkCharacterAt(const QPoint& viewportPoint) const;

  LinkScan m_scan;
  std::unique_ptr<QTextDocument> m_document;
  QString m_documentName;
  LinkText m_links;
};

}  // namespace mk
