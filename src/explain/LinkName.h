#pragma once
// Which explanation a click on a link asks for. Links are runs of characters in
// the link colour; the name is read around the place where the mouse button was
// released, by the same bounded scan the viewers have always used, so a link
// is at most 19 characters long and a blank (" " or "　") ends it on the left.
// Pure: works on the text and a per-character "is link-coloured" mask.

#include <QString>
#include <optional>
#include <vector>

class QTextDocument;

namespace mk {

struct LinkText {
  QString text;            // the document's characters, one per caret position
  std::vector<bool> link;  // per character: drawn in the link colour

  bool isLink(qsizetype pos) const {
    return pos >= 0 && std::size_t(pos) < link.size() && link[std::size_t(pos)];
  }
  // Paragraph and line ends and pictures never count as link-coloured.
  static LinkText fromDocument(const QTextDocument& document);
};

// The first-level viewer skips a non-link character right at the start of the
// forward scan; linked viewers stop there.
enum class LinkScan { FirstViewer, LinkedViewer };

// The name (without ".rtf") that releasing the mouse button with the selection
// (start, length) requests; nullopt when the selection is not in the link
// colour, so nothing happens. An empty name means a link of 20 or more
// characters, which opens nothing.
std::optional<QString> linkNameAt(const LinkText& text, int selectionStart, int selectionLength,
                                  LinkScan scan);
inline std::optional<QString> linkNameAt(const LinkText& text, int caret, LinkScan scan) {
  return linkNameAt(text, caret, 0, scan);
}

}  // namespace mk
