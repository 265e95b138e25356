#pragma once
// The progress window of the exit's data save: two lines asking the student to
// wait, a bar filled to the share of files copied and that share in percent.
// Shown without being modal while the exit copies the work area.

#include <QDialog>
#include <functional>

class QLabel;

namespace mk {

class frmDataLSave : public QDialog {
  Q_OBJECT
 public:
  explicit frmDataLSave(QWidget* parent = nullptr);

  // The bar `Picture1`: a white box whose scale is 100 wide and 10 high, filled
  // from 0 to the percentage across its full height.
  class ProgressBar : public QWidget {
   public:
    using QWidget::QWidget;
    void setFilled(int percent);  // 0..100 units of the bar's scale
    int filled() const { return m_filled; }

   protected:
    void paintEvent(QPaintEvent* event) override;

   private:
    int m_filled = 0;
  };

  QWidget* Picture2;  // the background, filling the window
  QLabel* Label2;     // "データーをフロッピーデイスクにコピーしてます。"
  QLabel* Label3;     // "しばらくお待ちください。"
  ProgressBar* Picture1;
  QLabel* Label1;  // the percentage, "50 %"

  // Shows p percent: "<p> %" and the bar filled to p.
  void showProgress(int percent);

  // Told after every progress step shown (a test's stand-in for a person).
  std::function<void(const frmDataLSave&)> progressShown;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

inline constexpr unsigned ProgressFillColour = 0x00404000;  // &H00404000&

}  // namespace mk
