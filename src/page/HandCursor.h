#pragma once
// Mouse pointers loaded from cursor files (".cur"), such as the pointing hand
// "H_point.cur" over the page's link areas.

#include <QByteArray>
#include <QCursor>
#include <QPoint>
#include <QString>
#include <optional>
#include <vector>

namespace mk {

// One image entry of a cursor file's directory.
struct CursorEntry {
  int width = 0, height = 0;
  QPoint hotSpot;
};

// The directory of a cursor file; empty when the bytes are not a cursor file.
std::vector<CursorEntry> readCursorDirectory(const QByteArray& bytes);

// Loads a cursor file. A file with several sizes is shown at the density of
// the screen: the largest image stands for the smallest one's size. nullopt
// when the file is missing or unreadable.
std::optional<QCursor> loadCursorFile(const QString& path);

}  // namespace mk
