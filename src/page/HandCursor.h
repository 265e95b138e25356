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

// Makes a pointer from a cursor file's bytes for a screen of `devicePixelRatio`
// device pixels per logical pixel. The smallest image's size is the pointer's
// logical size at every scale (32 x 32 for "H_point.cur"): the pixmap holds
// that size times the ratio in device pixels, drawn from the image that needs
// the least scaling, and the hot spot stays on the fingertip in logical pixels.
// nullopt when the bytes are not a readable cursor file.
std::optional<QCursor> makeCursor(const QByteArray& bytes, double devicePixelRatio);

// Loads a cursor file for the primary screen's density; nullopt when the file
// is missing or unreadable.
std::optional<QCursor> loadCursorFile(const QString& path);

}  // namespace mk
