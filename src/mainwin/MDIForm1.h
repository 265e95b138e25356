#pragma once
// The main window `MDIForm1`: the frame that holds the worksheet page as its
// one child (scrolled, since the page is taller than most frames), the three
// tool panels docked along its top, the menu bar and the caret timer.
//
// The buttons are reachable by their number and the menu items by their names,
// so that the program connects its actions to them:
//   connect(window->button(SubmitKey), &QPushButton::clicked, ...);
//   connect(window->syokika, &QAction::triggered, ...);

#include <QMainWindow>
#include <QPushButton>
#include <array>
#include <map>
#include <memory>

#include "mainwin/PanelTables.h"
#include "page/PageDescription.h"
#include "ui/UiTimer.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScrollArea;

namespace mk::page {
class Form1;
}

namespace mk {

class InstalledView;
class Session;
class MainWindowView;

class MDIForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // The main window of `session`'s worksheet; the session outlives the window.
  explicit MDIForm1(Session& session, QWidget* parent = nullptr);
  ~MDIForm1() override;

  // The worksheet this window shows.
  Session& worksheetSession() const { return m_session; }

  // Stacks the visible panels from the top in the order Picture1, Picture2,
  // Picture3; a hidden panel takes no place; the page fills the rest.
  void GraphPos();

  // A button of the panels by its number (the control Command1 .. Command63);
  // nullptr for an unknown number.
  QPushButton* button(int command) const;
  // A docked panel (Picture1..3) and its inner frame (Frame1..3).
  QWidget* panel(mainwin::PanelId id) const;
  QFrame* innerFrame(mainwin::PanelId id) const;
  // The blank labels Label1 and Label2 behind 分母 and 分子.
  QLabel* filler(int index) const { return m_fillers[index]; }

  page::Form1* page() const { return m_page; }
  // Shows worksheet page `page` (1..3), built from its description, prepared
  // and with its answers restored; the page shown before goes. False, after
  // telling the student, when the page's description cannot be read: the page
  // shown stays.
  bool showWorksheetPage(int page);
  QScrollArea* pageArea() const { return m_pageArea; }

  // Sets a button's background colour (&H00BBGGRR& values through mk::bgr).
  static void setButtonColour(QPushButton* button, QColor colour);
  // Shows or hides 分母 (Command40) and 分子 (Command41).
  void showFractionButtons(bool shown);
  // Sets the exponent button's picture from a BMP file stored at twice its
  // size on screen; a file that cannot be read leaves the picture as it was.
  void setExponentPicture(const QString& file);

  // The menus and their items, by their names.
  QMenu *File = nullptr, *hyouji0 = nullptr, *pri0 = nullptr, *subKensaku1 = nullptr,
        *help1 = nullptr;
  QAction *mondai2 = nullptr, *mondai3 = nullptr;
  QAction *mondai1 = nullptr, *kaikei = nullptr, *syokika = nullptr, *kakikomi_1 = nullptr,
          *owari = nullptr;
  QAction *aruph3 = nullptr, *arupha = nullptr, *graph4 = nullptr;
  QAction *setPrinter = nullptr, *pri1 = nullptr, *subKensaku2 = nullptr, *ver11 = nullptr;

  // The caret timer: 500 ms, running from the moment the frame loads.
  UiTimer Timer1;

 protected:
  void changeEvent(QEvent* event) override;
  // The closing asks first and saves the student's work (ExitSave.h).
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createPanels();
  void createButtons();
  void createMenus();
  void createPage();
  // The page widget for `description`, in the page area, with its view.
  void placeNewPage(const page::PageDescription& description);
  // The page button's caption: the page shown.
  void captionPageButton();
  void Form_Load();
  void placeWindow();
  void togglePanel(QAction* item, mainwin::PanelId id);
  void centreInnerFrame(mainwin::PanelId id);

  Session& m_session;
  QWidget* m_client = nullptr;
  std::array<QWidget*, 3> m_panels{};
  std::array<QFrame*, 3> m_frames{};
  std::array<QLabel*, 2> m_fillers{};
  std::map<int, QPushButton*> m_buttons;
  QScrollArea* m_pageArea = nullptr;
  page::Form1* m_page = nullptr;
  // What the logic below asks of the windows, installed while this window lives.
  std::unique_ptr<MainWindowView> m_view;
  std::unique_ptr<InstalledView> m_installedView;
};

}  // namespace mk
