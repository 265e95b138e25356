// The whole first restore of the page from a student's folder of any files:
// the input's sections (see FuzzSupport.h) land below the scratch root over
// the shipped content in "program/data": the student's saved page data
// "user/d7/data/DK15_1.dat", answer counts "user/d7/kaitou/YKNo_15.dat", records
// "user/d7/kaitou/Yk15_1_<box>_<n>.dat", work copies under "user/KVOTemp" and
// "user/kaitou", and damaged content too. An input without sections is the
// saved page data. The lead's first byte answers the message boxes.
//
// Whatever the folder holds, the restore prepares the page, merges the saved
// marks, loads the counts and restores every box without crashing; it never
// changes a file of the student's folder or of the content; and every box
// keeps the shape of an answer with its cursor inside it.

#include "records/Restore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <tuple>

#include "FuzzSupport.h"
#include "answer/AnswerShape.h"
#include "editing/PageActions.h"
#include "records/RecordsState.h"
#include "startup/Locations.h"

using namespace mk;
using namespace mk::fuzz;

namespace {

std::map<QString, QByteArray> snapshot(const QString& root) {
  std::map<QString, QByteArray> files;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    files[path] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
  }
  return files;
}

// The content is large and the same for every input: a file is taken as
// unchanged while it keeps its inode, size and modification time (a rewrite in
// place moves the time, a replacement the inode), which spares reading it.
using Stamp = std::tuple<ino_t, off_t, std::int64_t>;
std::map<QString, Stamp> stamps(const QString& root) {
  std::map<QString, Stamp> files;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
      files[path] = {st.st_ino, st.st_size,
                     std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    else
      files[path] = {};
  }
  return files;
}

template <typename Value>
QString changedFiles(const std::map<QString, Value>& before,
                     const std::map<QString, Value>& after) {
  QStringList out;
  for (const auto& entry : before) {
    auto it = after.find(entry.first);
    if (it == after.end())
      out << entry.first + QStringLiteral(" removed");
    else if (it->second != entry.second)
      out << entry.first + QStringLiteral(" rewritten");
  }
  for (const auto& entry : after)
    if (!before.count(entry.first)) out << entry.first + QStringLiteral(" created");
  return out.join(QStringLiteral("; "));
}

// The shipped content, copied once; each input gets hard links to it (a
// section that replaces a content file unlinks it first, see Scratch::write).
const QString& pristineContent() {
  static QTemporaryDir dir;
  static const bool copied = [] {
    const QDir source(QStringLiteral(MK_SOURCE_DIR "/content/program/data"));
    for (const QString& name : source.entryList(QDir::Files))
      QFile::copy(source.filePath(name), dir.filePath(name));
    return true;
  }();
  (void)copied;
  static const QString path = dir.path();
  return path;
}

void layContent(Scratch& scratch) {
  const QDir pristine(pristineContent());
  QDir().mkpath(scratch.path(QStringLiteral("program/data")));
  for (const QString& name : pristine.entryList(QDir::Files))
    ::link(QFile::encodeName(pristine.filePath(name)).constData(),
           QFile::encodeName(scratch.path(QStringLiteral("program/data/") + name)).constData());
}

void checkBoxes(Session& s) {
  const AnswerModel& m = Answers(s);
  FUZZ_CHECK(m.CurrentBox >= 0 && m.CurrentBox <= PageLastBox, QString::number(m.CurrentBox));
  for (int box = 0; box <= PageLastBox; ++box) {
    const AnswerBox& b = m.Boxes[box];
    const QString where = QStringLiteral("box %1").arg(box);
    FUZZ_CHECK(b.GlyphCount >= 0 && b.GlyphCount <= MaxGlyphs, where);
    FUZZ_CHECK(b.Cursor >= 0 && b.Cursor <= b.GlyphCount, where);
    FUZZ_CHECK(shapeHolds(glyphKinds(b)), where);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  startQt(QtNeed::Gui);
  static Scratch scratch;
  scratch.clear();
  SplitInput input = splitInput(bytesOf(data, size));
  const MsgResult answer =
      !input.lead.isEmpty() && (input.lead[0] & 1) ? MsgResult::Cancel : MsgResult::Retry;
  WorksheetSetting setting(scratch, answer);
  Session& session = setting.session();
  if (input.files.empty())
    input.files.push_back({QStringLiteral("user/d7/data/DK15_1.dat"), input.lead});
  layContent(scratch);
  scratch.write(QStringLiteral("program/data/CDFD.dat"), "\"No\",\"No\"\r\n");
  QDir().mkpath(scratch.path(QStringLiteral("user/d7/kaitou")));
  QDir().mkpath(scratch.path(QStringLiteral("user/d7/data")));
  scratch.writeAll(input.files);

  const std::map<QString, QByteArray> student = snapshot(scratch.path(QStringLiteral("user/d7")));
  const std::map<QString, Stamp> content = stamps(scratch.path(QStringLiteral("program")));
  FirstRestore(session);
  checkBoxes(session);
  // "1ページ" restores again without merging.
  showRestoredAnswers(session);
  checkBoxes(session);
  FUZZ_CHECK(snapshot(scratch.path(QStringLiteral("user/d7"))) == student,
             changedFiles(student, snapshot(scratch.path(QStringLiteral("user/d7")))));
  FUZZ_CHECK(stamps(scratch.path(QStringLiteral("program"))) == content,
             changedFiles(content, stamps(scratch.path(QStringLiteral("program")))));
  return 0;
}
