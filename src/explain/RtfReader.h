#pragma once
// Our own RTF reader: explanation documents are RTF files, saved by the
// program's authoring tools or by an ordinary word processor, and Qt reads no
// RTF. The reader builds a QTextDocument for a read-only text view and keeps
// every character's own colour, because links are recognised by colour.
//
// Bad input never throws and never crashes: a truncated file, unbalanced
// braces, huge numbers or bad hex give the document that could be read, and
// RtfReadInfo says what was wrong.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>

class QTextDocument;

namespace mk {

// What the reader noticed while reading one document.
struct RtfReadInfo {
  bool isRtf = true;        // false when the data does not start with "{\rtf"
  bool complete = true;     // false when the data ended inside a group
  bool unbalanced = false;  // a "}" without its "{" (the rest is still read)
  int codePage = 1252;      // from \ansicpg (the document's default code page)
  int pictures = 0;         // \pict groups met
  int shownPictures = 0;    // of those, PNG or JPEG images shown as images
  int tables = 0;           // tables built from \trowd ... \row
};

// Reads RTF bytes into a new document. Never returns null: with input that is
// not RTF at all the document is empty and info->isRtf is false.
std::unique_ptr<QTextDocument> readRtf(const QByteArray& rtf, RtfReadInfo* info = nullptr);

// Reads an RTF file; null when the file cannot be opened.
std::unique_ptr<QTextDocument> readRtfFile(const QString& path, RtfReadInfo* info = nullptr);

// The link colour &H00000080&: red 128, green 0, blue 0.
QColor linkColour();
bool isLinkColour(const QColor& colour);

// Every distinct name (without ".rtf") that a click on a link-coloured
// character of the document would request, in document order, read by the
// viewers' own link scan (LinkName.h). An empty text stands for a link too long
// to follow (20 or more characters).
QStringList linkTexts(const QTextDocument& document);

}  // namespace mk
