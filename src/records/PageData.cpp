#include "records/PageData.h"

#include <QFileInfo>

#include "answer/BoxSetup.h"
#include "answer/PageBoxes.h"
#include "records/Marks.h"
#include "records/PageDataFile.h"
#include "records/RecordPaths.h"
#include "startup/Locations.h"
#include "startup/Startup.h"
#include "ui/Files.h"
#include "ui/MessageBox.h"
#include "ui/Screen.h"
#include "ui/Session.h"
#include "ui/WorksheetView.h"

namespace mk {

namespace {

const QString NoPageDataMessage = QStringLiteral("DKファイルがありません。");
const QString NoKeyMessage =
    QStringLiteral("DAファイルがありません。CD-ROM は正しいものが入っていますか？");

void setUpEmptyBoxes(Session& s) {
  AnswerModel& m = Answers(s);
  m.LastBox = PageLastBox;
  m.CurrentBox = 0;
  for (int i = 0; i < PageBoxCount; ++i) {
    const PageBox& box = Records(s).Boxes[i];
    setupBoxGeometry(m, i, box.width, box.height);
    emptyBoxCompletely(m, i);
    setMark(s, i, false);
  }
  // Boxes beyond the page hold no answer, but their fraction data is cleared
  // too, so nothing stale is left anywhere.
  for (int i = PageBoxCount; i < BoxCount; ++i) {
    m.Boxes[i].Fractions = {};
    m.Boxes[i].FractionNo = 0;
  }
}

// The work copy when it reads completely, else the content's file.
QString choosePageDataFile(const Locations& places, int page) {
  const QString work = workCopyPath(places.UserRoot, page);
  if (isUsableFolder(places.UserRoot) && QFileInfo(work).isFile() &&
      readPageDataFile(work).complete())
    return work;
  return findContentDataFile(places, pageDataFileName(page));
}

PrepareResult loadAnswerKey(RecordsState& r, const Locations& places, int page) {
  for (int k = 0; k <= PageLastBox; ++k) {
    const int count = r.PageData[k].AlternativeCount;
    for (int a = 1; a <= count; ++a) {
      // The key holds at most ten alternatives of a box.
      if (a > MaxAlternatives) return PrepareResult::Abandoned;
      const QString path = findContentDataFile(places, keyFileName(page, k, a, count));
      if (path.isEmpty()) return PrepareResult::KeyMissing;
      const GlyphFileRead key = readGlyphFile(path);
      // A key that does not read completely would judge every answer wrong:
      // it is as good as missing.
      if (!key.complete || key.glyphs.empty()) return PrepareResult::KeyMissing;
      r.AnswerKey[k][a] = key.glyphs;
    }
  }
  return PrepareResult::Prepared;
}

}  // namespace

void emptyBoxCompletely(AnswerModel& model, int box) {
  if (box < 0 || box >= BoxCount) return;
  emptyBox(model, box);
  AnswerBox& b = model.Boxes[box];
  b.Fractions = {};
  b.FractionNo = 0;
}

void CloseMainWindow(Session& s) { s.view().closeMainWindow(); }

bool SavePageDataWork(Session& s) {
  const QString root = locations(s).UserRoot;
  if (!isUsableFolder(root)) return false;
  EnsureFolder(resolvePath(root, WorkCopiesFolder));
  // The mark goes first: a crash between the two steps then leaves a marked
  // copy that is only carried over again, never a changed copy left behind.
  const int page = Answers(s).CurrentPage;
  if (!markWorkCopyChanged(root, pageDataFileName(page), true)) return false;
  return writePageDataFile(workCopyPath(root, page), Records(s).PageData, Answers(s).LastBox);
}

PrepareResult PreparePage(Session& s) {
  s.view().placePage();
  setUpEmptyBoxes(s);

  const int page = Answers(s).CurrentPage;
  // The records listed for the page before are not this page's.
  Records(s).HighestRecord.reset();
  const QString path = choosePageDataFile(locations(s), page);
  const PageDataRead data = path.isEmpty() ? PageDataRead{} : readPageDataFile(path);
  // Page data that does not read completely would judge every answer against
  // no key: it is treated as missing.
  if (!data.complete()) {
    showMessage(NoPageDataMessage);
    CloseMainWindow(s);
    setScreenPointer(Pointer::Default);
    return PrepareResult::NoPageData;
  }
  RecordsState& r = Records(s);
  for (std::size_t k = 0; k < data.records.size(); ++k) r.PageData[k] = data.records[k];

  const PrepareResult keys = loadAnswerKey(r, locations(s), page);
  if (keys == PrepareResult::KeyMissing) {
    showMessage(NoKeyMessage);
    EndProgram(s);
  }
  if (keys != PrepareResult::Prepared) return keys;
  for (int i = 0; i < PageBoxCount; ++i) setMark(s, i, false);
  return PrepareResult::Prepared;
}

}  // namespace mk
