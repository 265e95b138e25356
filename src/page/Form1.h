#pragma once
// The worksheet page `Form1`: the problems as labels and pictures, the 24
// answer boxes `Picture1`(0..23) with their red "○" marks `Label1`(0..23),
// the explanation link areas `Label26`(0..16) and the title `labTitle`. The
// main window shows it as its one child. Selecting a box (`Picture1_Click`)
// makes it the current box of the answer model and starts its caret.
//
// Controls are public members under their own names so that the records, the
// printing and the main window reach them as the program's procedures name
// them (show a mark, make a box visible, stop the page timer).

#include <QAccessible>
#include <QLabel>
#include <QWidget>
#include <array>
#include <functional>

#include "page/AnswerBoxWidget.h"
#include "page/LinkArea.h"
#include "page/PageDescription.h"
#include "page/PagePictures.h"
#include "ui/UiTimer.h"

class QFrame;

namespace mk::page {

inline constexpr int AnswerBoxCount = 24;
inline constexpr int LinkAreaCount = 17;  // on page 1

class Form1 : public QWidget {
  Q_OBJECT

 public:
  // A page of `session`'s worksheet, built from its description: its boxes
  // show that session's answers and its keys go to that session's editing.
  Form1(Session& session, PageDescription description, QWidget* parent = nullptr);
  // Page 1 as the program knows it.
  explicit Form1(Session& session, QWidget* parent = nullptr);
  const PageDescription& description() const { return m_description; }
  ~Form1() override;

  // Selects answer box `index` (0..23): it becomes the current box, is laid
  // out and drawn with its caret, and takes the keyboard focus. Called by a
  // click on the box and by name from the cursor movement and the keys.
  void Picture1_Click(int index);

  // Gives the current answer box, or box `box`, the keyboard focus when it is
  // visible.
  void focusCurrentBox();
  void focusBox(int box);
  // Shows the page at the top left of the main window, at its full width.
  void placePage();

  // Shows or hides the "○" mark of a box.
  void showMark(int box, bool shown);
  // Makes answer boxes 0..lastBox visible.
  void showAnswerBoxes(int lastBox);

  // A problem text label by its name ("Label2" .. "Label24"); nullptr if none.
  QLabel* problemLabel(const QString& name) const;

  std::array<AnswerBoxWidget*, AnswerBoxCount> Picture1{};
  std::array<QFrame*, AnswerBoxCount> Image7{};
  std::array<QLabel*, AnswerBoxCount> Label1{};  // the "○" marks
  std::vector<LinkArea*> Label26;                // the explanation link areas, as described
  std::vector<PagePicture*> Images;              // the problem pictures, as described
  QLabel* labTitle = nullptr;
  UiTimer Timer1;  // the first restore after start-up

  // Hands an event to assistive technology. Qt drops events while no screen
  // reader listens, so a test puts a recorder here.
  std::function<void(QAccessibleEvent*)> announce = &QAccessible::updateAccessibility;

  static const QString BoxHint;  // the tool tip of every box but the current one

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void Form_Load();
  void createPictures();
  void createTexts();
  void createBoxes();
  void createMarks();
  void createLinkAreas();
  void createTitle();

  void boxClicked(int index);
  void boxHovered(int index);
  void boxGotFocus(int index);
  void boxKeyDown(int index, QKeyEvent* event);
  void boxKeyUp(int index, QKeyEvent* event);
  void linkHovered(int index);
  void linkClicked(int index);
  void clearLinkBorders();
  void recordModifiers(const QKeyEvent& event);

  Session& m_session;
  PageDescription m_description;
};

}  // namespace mk::page
