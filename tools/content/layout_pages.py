#!/usr/bin/env python3
"""Lays out worksheet pages 2 and 3 into content/program/data/DP15_<page>.txt.

Places each problem of content/page<N>.json like page 1: section headings at
x 300, problems in two columns (labels "(a)  … =" followed by a 1215 × 555
box; formula pictures followed by an 855-high box), the mark before the
label at the box's top and a link area over the label or picture. Two
problems share a row when both fit within the page's width, else each takes
its own. Widths are estimated generously from character counts.

Run from the repository root after changing a page's problems:
  python3 tools/content/layout_pages.py
The descriptions may then be touched up by hand; docs/page-description.md
describes the format.
"""
import copy
import json
import pathlib
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parents[2]
UNIT = 140   # twips per half-width character of the page font, generous
PAGE_W = 9330
LEFT, RIGHT = 360, 4740
EDGE = 9180  # nothing ends right of this

def units(s):
    return sum(2 if unicodedata.east_asian_width(c) in "WFA" else 1 for c in s)

def text_w(s): return units(s) * UNIT

def formula_units(s):
    u = 0.0; i = 0
    while i < len(s):
        if s.startswith("\\frac", i):
            i += 5
            parts = []
            for _ in range(2):
                assert s[i] == "{"; j = s.index("}", i); parts.append(s[i+1:j]); i = j + 1
            u += max(units(p) for p in parts) + 0.6
        elif s[i] == "^":
            if s[i+1] == "{":
                j = s.index("}", i); u += 0.7 * units(s[i+2:j]); i = j + 1
            else:
                u += 0.7 * units(s[i+1]); i += 2
        else:
            u += units(s[i]); i += 1
    return u

def formula_w(s): return int(round((formula_units(s) * 145 + 120) / 15.0)) * 15

def snap(v, step=60): return ((v + step - 1) // step) * step

class Page:
    def __init__(self, number, heading):
        self.n = number
        self.lines = []
        self.texts = []; self.pics = []; self.boxes = {}; self.marks = {}; self.links = []
        self.label = 1
        self.y = 900
        self.text("heading", 120, 240, heading, heading_=True)
    def text(self, _kind, x, y, caption, heading_=False):
        self.texts.append(("Label%d" % self.label, x, y, "heading" if heading_ else "plain", caption))
        self.label += 1
    def heading(self, caption, link=None):
        self.y += 60
        self.text("h", 300, self.y, caption, True)
        if link:
            self.links.append((link, 240, self.y - 60, text_w(caption) + 120, 375))
        self.y += 540
    def plain(self, caption, x=LEFT):
        self.text("p", x, self.y, caption)
        self.y += 480
    def row(self, items, tall):
        """items: list of (box, kind, content, boxwidth, explanation, link?)"""
        R = self.y
        x = LEFT
        for k, (box, kind, content, bw, expl, link) in enumerate(items):
            if k == 1:
                need = (text_w(content) if kind == "text" else formula_w(content) - 60) + 120 + bw[0]
                x = max(x + 120, min(RIGHT, (EDGE - need) // 60 * 60))
            if kind == "text":
                ly = R + (240 if tall else 120)
                by = R + (0 if tall and bw[1] > 600 else (120 if tall else 0))
                bh = bw[1]
                self.text("t", x, ly, content)
                w = text_w(content)
                bx = snap(x + w + 60)
                if link: self.links.append((expl, x - 120, ly - 60, w + 120, 375))
                self.marks[box] = (x - 120, by)
            else:
                w = formula_w(content)
                self.pics.append(("Image%d" % (len(self.pics) + 1), x - 60, R + 60, w, 735, content))
                bx = snap(x - 60 + w + 60)
                by = R; bh = 855
                if link: self.links.append((expl, x - 120, R + 60, w + 60, 735))
                self.marks[box] = (x - 120, R + 150)
            self.boxes[box] = (bx, by, bw[0], bh)
            assert bx + bw[0] <= EDGE, (box, bx + bw[0])
            x = bx + bw[0] + 120
        self.y += 900 if tall else 600
    def write(self, path, header):
        height = max(b[1] + b[3] for b in self.boxes.values()) + 400
        L = list(header) + [""]
        L.append("page %d %d %d" % (self.n, PAGE_W, height))
        L.append("title 5820 180 2640 255")
        L.append("")
        L.append("# Texts: name, left, top, heading or plain, caption")
        for t in self.texts: L.append('text %s %d %d %s "%s"' % t)
        L.append("")
        L.append("# Problem pictures: name, left, top, width, height, formula")
        for p in self.pics: L.append('formula %s %d %d %d %d "%s"' % p)
        L.append("")
        L.append("# Answer boxes: box, left, top, width, height, fraction or nofraction")
        for b in range(24):
            x, y, w, h = self.boxes[b]
            L.append("box %d %d %d %d %d %s" % (b, x, y, w, h, "fraction" if h > 0.9 * 855 else "nofraction"))
        L.append("")
        L.append("# The ○ mark of each box: box, left, top")
        for b in range(24): L.append("mark %d %d %d" % ((b,) + self.marks[b]))
        L.append("")
        L.append("# Explanation link areas: explanation n (F15_%d_<n>.rtf), left, top, width, height" % self.n)
        for l in self.links: L.append("link %d %d %d %d %d" % l)
        path.write_text("\n".join(L) + "\n", encoding="utf-8")

def pair(page, items, tall):
    """Places two items on one row when they fit, else each on its own row."""
    trial = copy.deepcopy(page)
    try:
        trial.row(items, tall)
        page.__dict__.update(trial.__dict__)
    except AssertionError:
        for it in items:
            page.row([it], tall)

def content(n):
    return json.loads((ROOT / ("content/page%d.json" % n)).read_text())

S = (1215, 555); T = (1575, 855)

def item(page, box, label=None, width=None, link=True, text=None):
    b = page[box]
    if "picture" in b:
        narrow = "frac" not in b["answer"] and "^" not in b["answer"]
        return (box, "pic", b["problem"], width or ((1215, 855) if narrow else T), b["explanation"], link)
    return (box, "text", text or "(%s)  %s =" % (label, b["problem"]), width or S, b["explanation"], link)

# ---- page 2
c = {b["box"]: b for b in content(2)["boxes"]}
p = Page(2, content(2)["title"])
p.heading("[１]　次の計算をしなさい。")
pair(p, [item(c, 0, "a"), item(c, 1, "b")], False)
pair(p, [item(c, 2, "c")], False)
pair(p, [item(c, 3, "d")], False)
pair(p, [item(c, 4, "e"), item(c, 5, "f")], False)
pair(p, [item(c, 6, "g"), item(c, 7, "h")], False)
pair(p, [item(c, 8), item(c, 9)], True)
pair(p, [item(c, 10), item(c, 11)], True)
p.heading("[２]　次の計算をしなさい。")
pair(p, [item(c, 12, "a"), item(c, 13, "b")], False)
pair(p, [item(c, 14, "c"), item(c, 15)], True)
pair(p, [item(c, 16), item(c, 17)], True)
pair(p, [item(c, 18, "g"), item(c, 19)], True)
pair(p, [item(c, 20), item(c, 21, "j")], True)
pair(p, [item(c, 22)], True)
pair(p, [item(c, 23)], True)
p.write(ROOT / "content/program/data/DP15_2.txt",
        ["# Page 2 of the worksheet: addition and subtraction (terms rearranged,",
         "# decimals, fractions), then multiplication and division (powers,",
         "# reciprocals, both mixed). Format: docs/page-description.md"])

# ---- page 3
c = {b["box"]: b for b in content(3)["boxes"]}
p = Page(3, content(3)["title"])
p.heading("[１]　次の計算をしなさい。")
pair(p, [item(c, 0, "a"), item(c, 1, "b")], False)
pair(p, [item(c, 2, "c"), item(c, 3, "d")], False)
pair(p, [item(c, 4), item(c, 5)], True)
pair(p, [item(c, 6), item(c, 7)], True)
p.heading("[２]　分配法則を使って計算しなさい。")
pair(p, [item(c, 8), item(c, 9)], True)
pair(p, [item(c, 10, "c"), item(c, 11, "d")], False)
top = p.y
p.heading("[３]　Ａ～Ｅ の5人の体重を、50 kg を基準にして表しました。")
p.y -= 120
p.plain("　Ａ：+3 kg　Ｂ：-2 kg　Ｃ：+5 kg　Ｄ：-4 kg　Ｅ：+1 kg", 300)
p.links.append((13, 240, top, 8700, p.y - top - 60))
pair(p, [item(c, 12, text="(a)  Ｄ の体重 =", link=False),
       item(c, 13, text="(b)  最大と最小の差 =", link=False)], False)
pair(p, [item(c, 14, text="(c)  基準との差の平均 =", link=False),
       item(c, 15, text="(d)  平均の体重 =", link=False)], False)
p.heading("[４]　次の数を素因数分解しなさい。")
pair(p, [item(c, 16, text="(a)  90 =", width=(2415, 855)),
       item(c, 17, text="(b)  84 =", width=(2415, 855))], True)
p.heading("[５]　次の問いに答えなさい。")
pair(p, [item(c, 18, text="(a)  60 の約数の個数 =")], False)
pair(p, [item(c, 19, text="(b)  180 にかけて自然数の2乗にする最小の自然数 =")], False)
pair(p, [item(c, 20, text="(c)  2乗すると 196 になる自然数 =")], False)
p.heading("[６]　次の数の大小を、不等号を使って表しなさい。")
pair(p, [item(c, 21, width=(2055, 855)), item(c, 22, width=(2055, 855))], True)
pair(p, [item(c, 23, width=(3015, 855))], True)
p.write(ROOT / "content/program/data/DP15_3.txt",
        ["# Page 3 of the worksheet: the four operations with brackets and powers,",
         "# the distributive law, a mean from differences to a base, prime",
         "# factorisation, and the order of negative fractions.",
         "# Format: docs/page-description.md"])
