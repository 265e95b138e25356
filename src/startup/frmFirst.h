#pragma once
// The splash window: the application title on green while the status tables
// are read and the main window is prepared. Its one-shot timer opens the main
// window.

#include <QWidget>
#include <functional>

#include "ui/UiTimer.h"

class QLabel;

namespace mk {

class frmFirst : public QWidget {
  Q_OBJECT
 public:
  // `loadMainWindow` runs at the splash's tick (nothing when unset).
  explicit frmFirst(std::function<void()> loadMainWindow = {}, QWidget* parent = nullptr);

  QWidget* Picture1;
  QLabel* Image1;
  QLabel* Label1;  // AppTitle
  QLabel* Label2;  // maker line
  QLabel* Label3;  // grade and subject
  QLabel* Label4;  // maker line
  UiTimer Timer1;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::function<void()> m_loadMainWindow;
  void createLabels();
  void Timer1_Timer();
};

// The program's icon ("mikuta.ico" beside the program), `size` pixels square.
QPixmap programIcon(int size);

}  // namespace mk
