/*
 * Builds the explanation index titles from two "Kvofile" folders: each file name becomes a map key
 * through lookupKey, and each key becomes a title through passesIndexFilter and indexTitle.
 * buildIndex reads the program folder first and records its titles in IndexNames. It then asks
 * confirmContent before reading the content root, and adds a content title only when CheckSameFile
 * does not find it there. A source that returns nullopt switches the build to the completing pass,
 * and programIndexSources binds the sources to one session.
 */
#include "explain/ExplanationIndex.h"

#include <QDir>
#include <QFileInfo>

#include "startup/Locations.h"
#include "startup/Media.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"
#include "ui/Platform.h"

namespace mk {

bool passesIndexFilter(const QString& key) {
  // The "解答" test runs before the empty test, so the empty key always reaches the true below.
  if (key.startsWith(u"解答")) return false;
  if (key.isEmpty()) return true;
  static const QString excluded = QStringLiteral("FKk[［");
  return !excluded.contains(key.at(0));
}

std::optional<QString> indexTitle(const QString& key) {
  // Only the first ".rtf" counts: "Ohm.rtf" gives "Ohm", and "a.rtf.rtf" gives "a".
  const qsizetype at = key.indexOf(QStringLiteral(".rtf"));
  if (!passesIndexFilter(key) || at < 0) return std::nullopt;
  return key.left(at);
}

bool CheckSameFile(const std::vector<QString>& IndexNames, const QString& Fa) {
  for (const QString& name : IndexNames) {
    // IndexNames is filled from slot 0 with no gaps, so the first empty slot ends the recorded
    // titles and later slots are never read.
    if (name.isEmpty()) return false;
    if (name == Fa) return true;
  }
  return false;
}

namespace {

constexpr int kRegularLimit = 3000;
constexpr int kCompletingLimit = 10000;

// After a failed build: the program folder's titles again, each added once.
void completingPass(const IndexSources& s, IndexBuild& build, int n) {
  build.completingPass = true;
  const std::optional<QStringList> names = s.programNames();
  if (!names) return;
  for (const QString& f : *names) {
    // Titles already in items are skipped, so nothing listed before the failure is added twice; n
    // continues from the caller's count.
    const std::optional<QString> item = indexTitle(s.lookupKey(f));
    if (!item || build.items.contains(*item)) continue;
    build.items.append(*item);
    if (++n > kCompletingLimit) return;
  }
}

}  // namespace

IndexBuild buildIndex(const IndexSources& s) {
  IndexBuild build;
  int n = 0;
  {
    const std::optional<QStringList> names = s.programNames();
    if (!names) {
      completingPass(s, build, n);
      return build;
    }
    for (const QString& f : *names) {
      // n counts the titles kept, so the loop stops once n reaches 3001 and writes at most slots
      // 0..3000, the size of IndexNames.
      if (n > kRegularLimit) break;
      if (const std::optional<QString> item = indexTitle(s.lookupKey(f))) {
        build.items.append(*item);
        build.IndexNames[std::size_t(n)] = *item;
        ++n;
      }
    }
  }
  if (!s.confirmContent()) {
    build.contentRefused = true;
    return build;
  }
  {
    const std::optional<QStringList> names = s.contentNames();
    if (!names) {
      completingPass(s, build, n);
      return build;
    }
    for (const QString& f : *names) {
      if (n > kRegularLimit) break;
      if (const std::optional<QString> item = indexTitle(s.lookupKey(f))) {
        // n counts every titled content file, added or not, so duplicates still use up the limit.
        if (!CheckSameFile(build.IndexNames, *item)) build.items.append(*item);
        ++n;
      }
    }
  }
  return build;
}

namespace {

QString kvofileFolder(const QString& root) {
  if (!isUsableFolder(root)) return {};
  const QString path = resolvePath(root, QStringLiteral("Kvofile"));
  return QFileInfo(path).isDir() ? path : QString();
}

std::optional<QStringList> rtfNames(const QString& root) {
  const QString folder = kvofileFolder(root);
  // A missing folder gives an empty list and the build goes on; only an unreadable folder gives
  // nullopt.
  if (folder.isEmpty()) return QStringList();  // no such folder: nothing to add
  QDir dir(folder);
  if (!dir.isReadable()) return std::nullopt;
  // The file system's own order; "*.rtf" matched without regard to case.
  return dir.entryList({QStringLiteral("*.rtf")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
}

}  // namespace

IndexSources programIndexSources(Session& session) {
  Locations& places = locations(session);
  const ExplanationTable& map = ExplanationMap(session);
  IndexSources s;
  s.programNames = [] { return rtfNames(Platform::instance().programFolder()); };
  // places and map are captured by reference, so the sources must be used while the session's
  // locations and map live.
  s.contentNames = [&places] { return rtfNames(places.ContentRoot); };
  s.lookupKey = [&map](const QString& f) { return LookupExplanationKey(map, f); };
  s.confirmContent = [&session, &places] {
    RediscoverMedia(session);
    return IsContentLabel(places.ContentLabel);
  };
  return s;
}

}  // namespace mk
