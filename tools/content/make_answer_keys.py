#!/usr/bin/env python3
"""Writes the worksheet page's page data file and answer key files.

Reads content/page1.json and writes, into content/program/data/:
  DK15_1.dat                 one line per answer box: tag, three carried zeros,
                             the number of accepted answers, three flags False
  DA15_1_<box+1>.dat         the accepted answer of a box with one alternative
  DA15_1_<box+1>_<a>.dat     alternative a of a box with several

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


def main() -> int:
    page = json.loads((ROOT / "content" / "page1.json").read_text(encoding="utf-8"))
    out_dir = ROOT / "content" / "program" / "data"
    out_dir.mkdir(parents=True, exist_ok=True)
    for old in out_dir.glob("DA15_1_*.dat"):
        old.unlink()
    page_lines = []
    for entry in sorted(page["boxes"], key=lambda e: e["box"]):
        box = entry["box"]
        accepted = entry["accepted"]
        page_lines.append("Q%02d, 0 , 0 , 0 , %d ,False,False,False" % (box + 1, len(accepted)))
        for a, answer in enumerate(accepted, start=1):
            name = ("DA15_1_%d.dat" % (box + 1) if len(accepted) == 1
                    else "DA15_1_%d_%d.dat" % (box + 1, a))
            write_lines(out_dir / name, [glyph_line(*g) for g in glyphs(answer)])
    write_lines(out_dir / "DK15_1.dat", page_lines)
    return 0


if __name__ == "__main__":
    sys.exit(main())
