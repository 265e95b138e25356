#!/usr/bin/env python3
"""Builds the explanation documents and the explanation map from their sources.

Each source file in docs/ is one document: a few header lines, a blank line,
then the body. The generated files are committed, so building the program
never needs this script; run it after editing a source:

    python3 tools/explanations/generate.py          # write everything
    python3 tools/explanations/generate.py --check  # fail when out of date

Header lines:
    file: K_kahou.rtf     the document's file name in Kvofile
    key: 加法              the request name without ".rtf" (the index title)
    alias: たし算          further request names for the same document

Body, one paragraph per line:
    # text     document title          ## text   section heading
    > formula  formula line (a picture) = text    answer line
    | picture  a drawn picture         - text    bullet
    (empty)    empty line
A drawn picture is "numberline" or "ladder" and its settings, as
make_explanation_pictures.cpp describes them:
    | numberline range=-6,4 dots=-5,3 moves=0>-5:-5,-5>3:+8
    | ladder 72 2,2,2,3
Inline:
    [[word]]   link to the document requested as "word.rtf"
    **text**   bold
    $text$     formula text: digits and signs stay half-width, "-" is printed
               as the minus sign, letters (variables) are set in italic; ^x
               raises the single character x; a formula
               with \\frac{numerator}{denominator} becomes a picture

Formulas are written in the page's notation (content/page1.json): \\frac{a}{b}
stacks a over b, ^x raises x. A formula line holds one equals step, so that
no formula wraps in the viewer. Formula lines and number lines become
pictures drawn by make_explanation_pictures (see CMakeLists.txt here), kept
in pictures/ under a name taken from their content; the documents embed them
as PNG. When a picture is missing the script stops and names it:

    python3 tools/explanations/generate.py --manifest LIST   # pictures to draw

Output: RTF with code page 932 bytes (\\'xx escapes, as a Windows word
processor saves Japanese text; the minus sign, which code page 932 lacks, as
\\u8722 with the full-width hyphen as its fallback), the map "KvoData1.dat"
(code page 932, CR LF, "Key,FileName" per line), and \\u-escaped copies of a
few documents as test fixtures.
"""

import hashlib
import pathlib
import re
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
HERE = pathlib.Path(__file__).resolve().parent
DOCS = HERE / "docs"
PICTURES = HERE / "pictures"
KVOFILE = ROOT / "content" / "program" / "Kvofile"
MAP_FILE = ROOT / "content" / "program" / "data" / "KvoData1.dat"
FIXTURES = ROOT / "tests" / "explain" / "fixtures"
# Documents also written with \u escapes, as fixtures for the content test.
UNICODE_FIXTURES = {"K_kahou.rtf": "content_kahou_u.rtf", "F15_1_13.rtf": "content_f15_1_13_uc2.rtf"}

MAX_LINK = 19  # a click reads at most 19 link-coloured characters
PICTURE_SCALE = 2  # pictures are drawn at twice their on-screen size
TWIPS_PER_PIXEL = 15  # on a screen of 96 pixels per inch

MINUS = "\u2212"  # the minus sign, as the worksheet's typesetter prints "-"

# Colour table entries (index 0 is the automatic colour).
BLACK, LINK, BLUE, RED = 1, 2, 3, 4
COLOURS = r"{\colortbl ;\red0\green0\blue0;\red128\green0\blue0;\red0\green0\blue255;" \
          r"\red204\green0\blue0;}"
MINCHO, GOTHIC = "ＭＳ 明朝", "ＭＳ ゴシック"


class SourceError(Exception):
    pass


def is_japanese(ch):
    return ch >= "\u3000" and ch not in "　" and not ("\uff10" <= ch <= "\uff19")


class Doc:
    def __init__(self, path):
        self.path = path
        self.file = ""
        self.key = ""
        self.aliases = []
        self.lines = []
        text = path.read_text(encoding="utf-8")
        header, _, body = text.partition("\n\n")
        for line in header.splitlines():
            name, _, value = line.partition(":")
            value = value.strip()
            if name == "file":
                self.file = value
            elif name == "key":
                self.key = value
            elif name == "alias":
                self.aliases.append(value)
            else:
                raise SourceError(f"{path.name}: unknown header line {line!r}")
        if not self.file or not self.key:
            raise SourceError(f"{path.name}: needs file and key")
        self.lines = body.rstrip("\n").split("\n")
        for line in self.lines:
            # A backslash shows as a yen sign in the Japanese fonts; only the
            # fraction notation of a formula may use one.
            if "\\" in re.sub(r"\\frac\{", "", line):
                raise SourceError(f"{path.name}: a backslash in the text: {line!r}")
            if not line.startswith(("> ", "| ")):
                check_spacing(path.name, re.sub(r"^(#+|=|-) ", "", line))


def check_spacing(name, line):
    # Japanese text runs on without blanks: a half-width blank beside a
    # Japanese character (a link word, a number set in the text) reads as a
    # gap in the sentence.
    plain = re.sub(r"\[\[(.+?)\]\]", r"\1", line).replace("**", "")
    plain = re.sub(r"\$(.+?)\$", lambda m: "0" * len(m.group(1)), plain)
    for i, ch in enumerate(plain):
        if ch != " ":
            continue
        before = plain[i - 1] if i > 0 else ""
        after = plain[i + 1] if i + 1 < len(plain) else ""
        if (before and is_japanese(before)) or (after and is_japanese(after)):
            raise SourceError(f"{name}: a half-width blank in Japanese text: {line!r}")


# A paragraph is a list of runs (text, style) with style a set of names; a
# picture run has the text "" and the style entry "picture:<name>".
INLINE = re.compile(r"\[\[(.+?)\]\]|\*\*(.+?)\*\*|\$(.+?)\$")


def picture_name(kind, notation):
    digest = hashlib.sha1(f"{kind}\t{notation}".encode("utf-8")).hexdigest()[:12]
    return f"{kind[0]}_{digest}"


class Pictures:
    """The pictures the documents need, in the order they are met."""

    def __init__(self):
        self.wanted = {}

    def want(self, kind, notation):
        name = picture_name(kind, notation)
        self.wanted[name] = (kind, notation)
        return name

    def manifest(self):
        return "".join(f"{name}\t{kind}\t{notation}\n" for name, (kind, notation) in self.wanted.items())

    def missing(self):
        return [n for n in self.wanted if not (PICTURES / f"{n}.png").exists()]


def picture_run(pictures, kind, notation, style):
    return ("", style | {"picture:" + pictures.want(kind, notation)})


def formula_text(text):
    return text.replace("-", MINUS)


def formula_runs(text, style, pictures):
    if "\\frac" in text:
        kind = "answer" if "red" in style else "formula"
        return [picture_run(pictures, kind, text, style)]
    runs = []
    i = 0
    while i < len(text):
        if text[i] == "^" and i + 1 < len(text):
            runs.append((text[i + 1], style | {"super"}))
            i += 2
            continue
        j = i
        while j < len(text) and text[j] != "^":
            j += 1
        # Letters (variables) are set in italic, as textbooks set them.
        for part in re.split(r"([A-Za-z]+)", text[i:j]):
            if part:
                italic = {"italic"} if part.isascii() and part.isalpha() else set()
                runs.append((formula_text(part), style | italic))
        i = j
    return runs


def inline_runs(text, style, doc, names, pictures):
    runs = []
    pos = 0
    for m in INLINE.finditer(text):
        if m.start() > pos:
            runs.append((text[pos:m.start()], style))
        if m.group(1) is not None:
            word = m.group(1)
            if word not in names:
                raise SourceError(f"{doc.path.name}: link {word!r} names no document")
            if len(word) > MAX_LINK or " " in word or "　" in word:
                raise SourceError(f"{doc.path.name}: link {word!r} cannot be clicked")
            runs.append((word, style | {"link"}))
        elif m.group(2) is not None:
            runs.extend(inline_runs(m.group(2), style | {"bold"}, doc, names, pictures))
        else:
            runs.extend(formula_runs(m.group(3), style, pictures))
        pos = m.end()
    if pos < len(text):
        runs.append((text[pos:], style))
    return [r for r in runs if r[0] or picture_of(r[1])]


def picture_of(style):
    for entry in style:
        if entry.startswith("picture:"):
            return entry[len("picture:"):]
    return None


def check_link_boundaries(doc, runs):
    # The click scan finds a link's ends by colour: a link needs a character
    # of another colour before it and after it in the same paragraph, else a
    # click could take the line end or a neighbouring link into the name.
    for i, (text, style) in enumerate(runs):
        if "link" not in style:
            continue
        before = runs[i - 1] if i > 0 else None
        after = runs[i + 1] if i + 1 < len(runs) else None
        if before is None or "link" in before[1] or after is None or "link" in after[1] \
                or picture_of(before[1]) or picture_of(after[1]):
            raise SourceError(f"{doc.path.name}: link {text!r} needs plain text on both sides")


PARAGRAPH_KINDS = {
    "# ": ("title", {"bold", "gothic", "blue"}),
    "## ": ("heading", {"bold", "gothic", "blue"}),
    "> ": ("formula", {"formula"}),
    "| ": ("drawing", set()),
    "= ": ("answer", {"bold", "red", "formula"}),
    "- ": ("bullet", set()),
}


def paragraphs(doc, names, pictures):
    result = []
    for line in doc.lines:
        kind, style, text = "body", set(), line
        for prefix, (k, s) in PARAGRAPH_KINDS.items():
            if line.startswith(prefix):
                kind, style, text = k, set(s), line[len(prefix):]
                break
        if kind == "formula":
            runs = [picture_run(pictures, "formula", text, style)]
        elif kind == "drawing":
            picture_kind, _, settings = text.partition(" ")
            if picture_kind not in ("numberline", "ladder"):
                raise SourceError(f"{doc.path.name}: no picture kind {picture_kind!r}")
            runs = [picture_run(pictures, picture_kind, settings, style)]
        elif kind == "answer":
            runs = [("　", style)] + inline_runs(text, style, doc, names, pictures)
        elif kind == "bullet":
            runs = [("・", style)] + inline_runs(text, style, doc, names, pictures)
        elif kind == "body" and text:
            # A Japanese paragraph opens with a full-width blank.
            runs = [("　", style)] + inline_runs(text, style, doc, names, pictures)
        else:
            runs = inline_runs(text, style, doc, names, pictures)
        check_link_boundaries(doc, runs)
        result.append((kind, runs))
    return result


PARAGRAPH_FORMAT = {
    "title": r"\pard\sa200\qc",
    "heading": r"\pard\sb160\sa80",
    "formula": r"\pard\li480\sa60",
    "drawing": r"\pard\li240\sb60\sa120",
    "answer": r"\pard\li480\sb60\sa120",
    "bullet": r"\pard\li480\fi-240\sa60",
    "body": r"\pard\sa80",
}
SIZES = {"title": 36, "heading": 28, "formula": 28, "answer": 28}


def cp932_char(ch):
    try:
        data = ch.encode("cp932")
    except UnicodeEncodeError:
        raise SourceError(f"character {ch!r} has no code page 932 form")
    return "".join(f"\\'{b:02x}" for b in data)


def escape_cp932(text):
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ord(ch) < 0x80:
            out.append(ch)
        elif ch == MINUS:
            # Code page 932 has no minus sign of its own: the Unicode escape,
            # with the full-width hyphen for readers without Unicode.
            out.append(r"{\uc2\u8722" + cp932_char(ch) + "}")
        else:
            out.append(cp932_char(ch))
    return "".join(out)


def escape_unicode(text, uc):
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ord(ch) < 0x80:
            out.append(ch)
        else:
            n = ord(ch)
            n = n - 65536 if n > 32767 else n
            # The fallback that readers without Unicode show: "?" with \uc1,
            # or the code page 932 bytes with \uc2, as Word writes them.
            fallback = "?" if uc == 1 else "".join(f"\\'{b:02x}" for b in ch.encode("cp932"))
            out.append(f"\\u{n}{fallback}")
    return "".join(out)


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SourceError(f"pictures/{name}.png is no PNG")
    return struct.unpack(">II", data[16:24])


def picture_rtf(name):
    path = PICTURES / f"{name}.png"
    if not path.exists():
        raise SourceError(f"pictures/{name}.png is missing: draw it (see --manifest)")
    data = path.read_bytes()
    width, height = png_size(data, name)
    hexdata = data.hex()
    lines = [hexdata[i:i + 128] for i in range(0, len(hexdata), 128)]
    # The goal size is the size on a screen of 96 pixels per inch, half the
    # picture's own, so the picture stays sharp on denser screens and paper.
    return (r"{\pict\pngblip" + f"\\picw{width}\\pich{height}"
            + f"\\picwgoal{width * TWIPS_PER_PIXEL // PICTURE_SCALE}"
            + f"\\pichgoal{height * TWIPS_PER_PIXEL // PICTURE_SCALE}" + "\r\n"
            + "\r\n".join(lines) + "}")


def run_rtf(text, style, kind, escape):
    size = SIZES.get(kind, 24)
    codes = [r"\f1" if "gothic" in style else r"\f0", f"\\fs{size}"]
    colour = LINK if "link" in style else BLUE if "blue" in style else RED if "red" in style \
        else BLACK
    codes.append(f"\\cf{colour}")
    if "bold" in style:
        codes.append(r"\b")
    if "italic" in style:
        codes.append(r"\i")
    if "link" in style:
        codes.append(r"\ul")
    if "super" in style:
        codes.append(r"\super")
    picture = picture_of(style)
    content = picture_rtf(picture) if picture else escape(text)
    return "{" + "".join(codes) + " " + content + "}"


def merge_runs(runs):
    merged = []
    for text, style in runs:
        if merged and merged[-1][1] == style and not picture_of(style):
            merged[-1] = (merged[-1][0] + text, style)
        else:
            merged.append((text, style))
    return merged


def font_table(escape):
    return (r"{\fonttbl{\f0\froman\fprq1\fcharset128 " + escape(MINCHO) + ";}"
            r"{\f1\fmodern\fprq1\fcharset128 " + escape(GOTHIC) + ";}}")


def render(doc, names, pictures, escape, uc=1):
    lines = [r"{\rtf1\ansi\ansicpg932\deff0\deflang1033\deflangfe1041" + font_table(escape),
             COLOURS,
             r"{\*\generator Mikuta explanations;}\viewkind4" + f"\\uc{uc}"]
    for kind, runs in paragraphs(doc, names, pictures):
        runs = merge_runs(runs)
        body = "".join(run_rtf(t, s, kind, escape) for t, s in runs)
        lines.append(PARAGRAPH_FORMAT[kind] + r"\lang1041\f0\fs24 " + body + r"\par")
    lines.append("}")
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def load_docs():
    docs = [Doc(p) for p in sorted(DOCS.glob("*.txt"))]
    names = {}
    for doc in docs:
        for name in [doc.key] + doc.aliases:
            if name in names:
                raise SourceError(f"{doc.path.name}: name {name!r} used twice")
            names[name] = doc
    return docs, names


def map_bytes(docs):
    # Main keys first: the index takes the first key that names a file.
    pairs = [(d.key, d.file) for d in docs] + [(a, d.file) for d in docs for a in d.aliases]
    lines = [f"{key}.rtf,{file}" for key, file in pairs]
    return ("\r\n".join(lines) + "\r\n").encode("cp932")


def wanted_pictures():
    docs, names = load_docs()
    pictures = Pictures()
    for doc in docs:
        paragraphs(doc, names, pictures)
    return pictures


def outputs():
    docs, names = load_docs()
    pictures = Pictures()
    files = {MAP_FILE: map_bytes(docs)}
    for doc in docs:
        files[KVOFILE / doc.file] = render(doc, names, pictures, escape_cp932)
        if doc.file in UNICODE_FIXTURES:
            uc = 2 if "_uc2" in UNICODE_FIXTURES[doc.file] else 1
            files[FIXTURES / UNICODE_FIXTURES[doc.file]] = render(
                doc, names, pictures, lambda t: escape_unicode(t, uc), uc)
    unused = [p for p in PICTURES.glob("*.png") if p.stem not in pictures.wanted]
    return files, unused


def main():
    args = sys.argv[1:]
    try:
        if "--manifest" in args:
            target = pathlib.Path(args[args.index("--manifest") + 1])
            pictures = wanted_pictures()
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(pictures.manifest(), encoding="utf-8")
            print(f"{len(pictures.wanted)} pictures, {len(pictures.missing())} missing")
            return 0
        files, unused = outputs()
    except SourceError as error:
        print(f"error: {error}", file=sys.stderr)
        return 1
    if "--check" in args:
        stale = [p for p, data in files.items() if not p.exists() or p.read_bytes() != data]
        stale += [p for p in KVOFILE.glob("*.rtf") if p not in files]
        stale += unused
        for p in stale:
            print(f"out of date: {p.relative_to(ROOT)}", file=sys.stderr)
        return 1 if stale else 0
    for old in KVOFILE.glob("*.rtf"):
        if old not in files:
            old.unlink()
    for old in unused:
        old.unlink()
    for path, data in files.items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    print(f"wrote {len(files)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
