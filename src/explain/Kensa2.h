#pragma once
// The text search "検索指定" over the explanation index's titles. A scan walks
// the titles from the start ("最初から検索") or after the selected one
// ("検索（続行）"), selects the first title that contains the search text and
// lights "ヒット"; reaching the last title lights "　なし　（終了）" and
// "検索終了" and the start/continue button reads "検索（終了）".

#include <QElapsedTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mk {

class KenSa;

class Kensa2 : public QWidget {
  Q_OBJECT
 public:
  explicit Kensa2(KenSa* index);  // the load

  QWidget* Picture1;
  QLabel* Label1;
  QLineEdit* Text1;
  QPushButton* Command1;     // "最初から検索"
  QPushButton* Command2;     // "検索（開始）" / "検索（続行）" / "検索（終了）"
  QPushButton* Command3;     // "再文字入力"
  QPushButton* Command4;     // "検索終了"
  QPushButton* Command5;     // " 説　明 表　示"
  QPushButton* Command6[2];  // (0) "ヒット", (1) "　なし　（終了）"

  QString SearchText;
  bool NewTextEntered = false;

  void sMojiKensa(const QString& kensakuMoji, int ListMax);
  void sMojiKensaZ(const QString& kensakuMoji, int ListMax);

  void Command1_MouseDown();
  void Command1_MouseUp();
  void Command1_Click();
  void Command2_Click();
  void Command3_MouseUp();
  void Command5_Click();
  void Text1_Enter();
  void greyAllButtons();  // the index's "検索" button shows the window this way

  // Waits out the rest of a frame of the scan (milliseconds) while pending
  // window events run. Tests replace it to count frames without waiting.
  std::function<void(int)> waitFrame;
  bool isScanning() const { return m_scanning > 0; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void scan(const QString& kensakuMoji, int from, int ListMax, bool continuing);
  void pace(int item);
  void setListBackground(unsigned bgrValue);
  int indexItemCount() const;
  void placeBesideIndex();
  KenSa* m_index;
  QElapsedTimer m_frame;
  int m_perFrame = 1;  // titles tested per frame of the scan
  int m_inFrame = 0;
  int m_scanning = 0;  // scans running: Enter during a scan starts one inside it
};

}  // namespace mk
