#pragma once
// The version window: the program's icon, title and version, what the program
// is for, and the notice against copying with the maker line. Not modal; "OK",
// Enter and Escape close it.

#include <QDialog>

class QLabel;
class QPushButton;

namespace mk {

inline constexpr int VersionMajor = 1;
inline constexpr int VersionMinor = 1;
inline constexpr int VersionRevision = 123;

class frmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit frmAbout(QWidget* parent = nullptr);

  QLabel* picIcon;
  QLabel* lblTitle;        // AppTitle
  QLabel* lblVersion;      // "ﾊﾞｰｼﾞｮﾝ 1.1.123"
  QLabel* lblDescription;  // what the program is for
  QLabel* lblDisclaimer;   // the notice against copying and the maker line
  QPushButton* cmdOK;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Form_Load();
};

// The texts the window shows, built from the application title.
QString aboutCaption();  // AppTitle + "のﾊﾞｰｼﾞｮﾝ情報"
QString versionText();   // "ﾊﾞｰｼﾞｮﾝ " + major.minor.revision
QString descriptionText();  // AppTitle + "です。" CR CR "各自ノートに計算して、答えてください。"
QString disclaimerText();  // the notice against copying, two line breaks, the maker line

// The menu's "バージョン情報": the window shown, not modal, hourglass meanwhile.
void showVersionWindow(QWidget* parent = nullptr);

// The version window while it is loaded, else nullptr.
frmAbout* versionWindow();

}  // namespace mk
