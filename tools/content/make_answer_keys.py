#!/usr/bin/env python3
"""Writes the worksheet pages' page data files and answer key files.

Reads every content/page<N>.json and writes, into content/program/data/:
  DK15_<N>.dat               one line per answer box: tag, three carried zeros,
                             the number of accepted answers, three flags False
  DA15_<N>_<box+1>.dat       the accepted answer of a box with one alternative
  DA15_<N>_<box+1>_<a>.dat   alternative a of a box with several

Answers are written in the page file's notation: \\frac{numerator}{denominator}
is stored denominator first ("bunbo"), numerator second ("bunsi"); ^x or ^{...}
raises glyphs as an exponent; every other character is one glyph on the current
line. Key lines use the answer record format: print zones of 14 columns counted
in code page 932 bytes, CR LF.

Run from the repository root:  python3 tools/content/make_answer_keys.py
"""

import json
import pathlib
import sys

ZONE = 14
ROOT = pathlib.Path(__file__).resolve().parents[2]


def zone_fill(item: str) -> str:
    columns = len(item.encode("cp932"))
    return item + " " * (ZONE - columns % ZONE)


def glyph_line(text: str, kind: str, exponent: bool) -> str:
    return (zone_fill(text) + zone_fill(",") + zone_fill(kind) + zone_fill(",")
            + ("True" if exponent else "False"))


def read_group(s: str, i: int):
    """The glyph text at s[i] (one character) or the braced group s[i] == '{'."""
    if s[i] == "{":
        end = s.index("}", i)
        return s[i + 1:end], end + 1
    return s[i], i + 1


def glyphs(notation: str, kind: str = "futuu"):
    out = []
    i = 0
    while i < len(notation):
        if notation.startswith("\\frac", i):
            numerator, i = read_group(notation, i + len("\\frac"))
            denominator, i = read_group(notation, i)
            out += glyphs(denominator, "bunbo")
            out += glyphs(numerator, "bunsi")
        elif notation[i] == "^":
            raised, i = read_group(notation, i + 1)
            out += [(t, k, True) for (t, k, _) in glyphs(raised, kind)]
        else:
            out.append((notation[i], kind, False))
            i += 1
    return out


def write_lines(path: pathlib.Path, lines):
    data = "".join(line + "\r\n" for line in lines).encode("cp932")
    path.write_bytes(data)


def page_numbers():
    """The numbers N of the content/page<N>.json files, in order."""
    numbers = []
    for path in (ROOT / "content").glob("page*.json"):
        digits = path.stem[len("page"):]
        if digits.isdigit():
            numbers.append(int(digits))
    return sorted(numbers)


def write_page(number: int, out_dir: pathlib.Path):
    source = ROOT / "content" / ("page%d.json" % number)
    page = json.loads(source.read_text(encoding="utf-8"))
    # Only this page's keys go: a box that lost alternatives leaves none behind.
    for old in out_dir.glob("DA15_%d_*.dat" % number):
        old.unlink()
    page_lines = []
    for entry in sorted(page["boxes"], key=lambda e: e["box"]):
        box = entry["box"]
        accepted = entry["accepted"]
        page_lines.append("Q%02d, 0 , 0 , 0 , %d ,False,False,False" % (box + 1, len(accepted)))
        for a, answer in enumerate(accepted, start=1):
            name = ("DA15_%d_%d.dat" % (number, box + 1) if len(accepted) == 1
                    else "DA15_%d_%d_%d.dat" % (number, box + 1, a))
            write_lines(out_dir / name, [glyph_line(*g) for g in glyphs(answer)])
    write_lines(out_dir / ("DK15_%d.dat" % number), page_lines)


def main() -> int:
    out_dir = ROOT / "content" / "program" / "data"
    out_dir.mkdir(parents=True, exist_ok=True)
    for number in page_numbers():
        write_page(number, out_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main())
