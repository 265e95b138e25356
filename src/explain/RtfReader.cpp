/*
 * Runs the RTF parser over raw bytes or a file's contents into a fresh document, and reads the
 * link names back out of a finished document by its link colour.
 */
#include "explain/RtfReader.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

#include "explain/LinkName.h"
#include "explain/RtfParser.h"

namespace mk {

std::unique_ptr<QTextDocument> readRtf(const QByteArray& rtf, RtfReadInfo* info) {
  auto doc = std::make_unique<QTextDocument>();
  // Clears any earlier results first, because the parser only adds to counters such as pictures
  // and tables.
  if (info) *info = RtfReadInfo();
  // Undo is off before parsing, so building the document records no undo steps.
  doc->setUndoRedoEnabled(false);
  rtf::Parser parser(doc.get(), info);
  parser.parse(rtf);
  return doc;
}

std::unique_ptr<QTextDocument> readRtfFile(const QString& path, RtfReadInfo* info) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  return readRtf(file.readAll(), info);
}

QColor linkColour() { return QColor(128, 0, 0); }

bool isLinkColour(const QColor& colour) {
  return colour.isValid() && colour.red() == 128 && colour.green() == 0 && colour.blue() == 0;
}

QStringList linkTexts(const QTextDocument& document) {
  const LinkText text = LinkText::fromDocument(document);
  QStringList names;
  for (qsizetype pos = 0; pos < text.text.size(); ++pos) {
    if (!text.isLink(pos)) continue;
    // A click just after the character: where the viewer's caret lands.
    const std::optional<QString> name = linkNameAt(text, int(pos + 1), LinkScan::LinkedViewer);
    // Repeated names are dropped, so each name appears once, at its first position.
    if (name && !names.contains(*name)) names.append(*name);
  }
  return names;
}

}  // namespace mk
