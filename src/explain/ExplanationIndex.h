#pragma once
// The titles of the explanation index, built from the explanation documents
// found in the program folder's "Kvofile" and the content root's "Kvofile",
// each named by its key in the explanation map. Pure: the folders, the map and
// the content check come in as functions, so the rules are tested directly.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace mk {

class Session;

constexpr int IndexNamesSize = 3001;  // IndexNames 0..3000

// True when an explanation key may be listed: it begins with none of "F",
// "K", "k", "[" and "［" and not with "解答" (the empty key passes).
bool passesIndexFilter(const QString& key);

// The title a key gives (the part before the first ".rtf"), or nullopt when
// the key fails the filter or holds no ".rtf".
std::optional<QString> indexTitle(const QString& key);

struct IndexSources {
  // "*.rtf" names of the "Kvofile" folder of the program folder / content
  // root, in the file system's order: empty when there is no such folder,
  // nullopt when it cannot be read. The content root's are asked for only
  // after confirmContent, which finds the media.
  std::function<std::optional<QStringList>()> programNames;
  std::function<std::optional<QStringList>()> contentNames;
  std::function<QString(const QString& fileName)> lookupKey;  // LookupExplanationKey
  std::function<bool()> confirmContent;  // RediscoverMedia, then IsContentLabel
};

struct IndexBuild {
  QStringList items;  // in the order added (the list sorts them)
  std::vector<QString> IndexNames = std::vector<QString>(IndexNamesSize);
  bool contentRefused = false;  // the content disc is not the right one
  bool completingPass = false;  // a folder failed and the completing pass ran
};

// Builds the titles: the program folder's documents, then (the content disc
// confirmed) the content root's documents not already listed from the program
// folder. A folder that cannot be read ends the build and runs the completing
// pass over the program folder instead.
IndexBuild buildIndex(const IndexSources& sources);

// True when `Fa` is among IndexNames before the first empty entry.
bool CheckSameFile(const std::vector<QString>& IndexNames, const QString& Fa);

// The sources of the running program.
IndexSources programIndexSources(Session& session);

}  // namespace mk
