#pragma once
// Explanation documents for the RTF figures, written as an authoring tool or
// a word processor writes them, about 2 MB each:
//   - ordinary: 1 319 paragraphs of Japanese text in code page 932 escapes,
//     characters outside the basic plane as \u surrogate pairs, and 7 914
//     link runs in the link colour;
//   - alternating: the same text as one paragraph whose runs change format
//     every few characters (bold, italic, colour, size);
//   - wide row: the same text as one table row of 20 000 cells.
// The text is the same pseudo-random sequence in all three (fixed seed), so
// the shapes differ and the amount of text does not.

#include <QByteArray>

namespace mk::bench {

enum class RtfShape { Ordinary, Alternating, WideRow };

inline constexpr int OrdinaryParagraphs = 1319;
inline constexpr int OrdinaryLinkRuns = 7914;
inline constexpr int WideRowCells = 20000;

QByteArray makeRtf(RtfShape shape);

}  // namespace mk::bench
