#pragma once
// The explanation index "検索": the sorted list of explanation titles, with
// "検索" (the text search Kensa2), "印刷" (print the list) and "リスト終了".

#include <QPointer>
#include <QWidget>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace mk {

class Kensa2;
class Session;

class KenSa : public QWidget {
  Q_OBJECT
 public:
  // The load: builds the list (BuildExplanationIndex); the titles open the
  // explanations of `session`.
  explicit KenSa(Session& session);

  QWidget* Picture1;
  QLabel* Label1;
  QPushButton* Command1[2];  // (0) "リスト終了", (1) "検索"
  QPushButton* Command2;     // "印刷"
  QListWidget* List1;

  std::vector<QString> IndexNames;  // titles added from the program folder
  int IndexItemCount = 0;

  // Opens the explanation of the selected title.
  void FileLoad();
  bool CheckSameFile(const QString& Fa) const;
  void PrintExplanationIndex();
  void Command1_Click(int index);  // (1) open the search, (0) close both windows

  Kensa2* search() const;  // the text search window while loaded
  Session& worksheetSession() const { return m_session; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildExplanationIndex();
  Session& m_session;
  QPointer<Kensa2> m_search;
  // The row the last mouse release opened, and whether the press that
  // followed it was the second click of a double-click: the release of that
  // click on the same row opens nothing again.
  int m_openedByRelease = -1;
  bool m_doubleClickPending = false;
  bool m_enterPressed = false;  // Enter went down in the list itself
};

// Shows the index ("説明項目検索"), building the list when it loads.
void ShowExplanationIndex(Session& session);

// The loaded index window, or nullptr; true while it is on screen.
KenSa* explanationIndex();
bool isExplanationIndexShown();

}  // namespace mk
