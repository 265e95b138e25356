/*
 * Finds the name of a link under a selection in an explanation document. fromDocument copies the
 * document's characters position for position and marks each one drawn in a link colour.
 * linkNameAt walks from the selection back to the link's start and forward to its end, taking at
 * most 20 characters each way.
 */
#include "explain/LinkName.h"

#include <QTextBlock>
#include <QTextDocument>

#include "explain/RtfReader.h"

namespace mk {

LinkText LinkText::fromDocument(const QTextDocument& document) {
  LinkText result;
  const int count = document.characterCount();
  result.text.reserve(count);
  // Every position is copied, separators included, so indexes in text and link match the
  // document's positions.
  for (int pos = 0; pos < count; ++pos) result.text += document.characterAt(pos);
  result.link.assign(std::size_t(count), false);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      if (!format.hasProperty(QTextFormat::ForegroundBrush) ||
          !isLinkColour(format.foreground().color()))
        continue;
      for (int pos = fragment.position(); pos < fragment.position() + fragment.length(); ++pos) {
        const QChar c = result.text.at(pos);
        if (c != QChar::ParagraphSeparator && c != QChar::LineSeparator &&
            c != QChar::ObjectReplacementCharacter)
          result.link[std::size_t(pos)] = true;
      }
    }
  }
  return result;
}

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\u3000'; }

bool selectionIsLink(const LinkText& t, int start, int length) {
  // An empty selection is judged by the character before the cursor, or by position 0 at the
  // start.
  if (length <= 0) return t.isLink(start > 0 ? start - 1 : 0);
  for (int pos = start; pos < start + length; ++pos)
    if (!t.isLink(pos)) return false;
  return true;
}

}  // namespace

std::optional<QString> linkNameAt(const LinkText& t, int selectionStart, int selectionLength,
                                  LinkScan scan) {
  if (!selectionIsLink(t, selectionStart, selectionLength)) return std::nullopt;
  int pos = selectionStart;
  // Back to the start of the link, at most 20 characters. A link at the very
  // start of the document keeps its first character.
  for (int step = 0; step < 20; ++step) {
    if (pos < 1) break;
    --pos;
    if (pos < t.text.size() && isBlank(t.text.at(pos))) {
      ++pos;
      break;
    }
    if (!t.isLink(pos - 1)) break;
  }
  // Forward to its end: a 20th link-coloured character makes the name empty.
  int length = 0;
  for (int j = 1; j <= 20; ++j) {
    if (t.isLink(pos + j - 1)) continue;
    // FirstViewer takes the first character even when it is not link-coloured.
    if (scan == LinkScan::FirstViewer && j == 1) continue;
    length = j - 1;
    break;
  }
  return t.text.mid(pos, length);
}

}  // namespace mk
