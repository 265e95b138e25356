#!/usr/bin/env python3
"""Generates the student folders of a class as ミクタ leaves them, for trying
out and measuring the class report (`mikuta --report FOLDER`).

    tools/report/make_class.py OUT [--students 40] [--seed 1] [--messy]
    tools/report/make_class.py OUT --students 1000 --answers 20   # the scale case
    tools/report/make_class.py OUT --pages 3   # answers on worksheet pages 2 and 3 too

OUT becomes a folder like a documents folder's KvoSoft1: one folder d<number>
per student with kaitou/Yk15_1_<box>_<n>.dat (every answer, oldest first),
kaitou/YKNo_15.dat (the counts) and data/DK15_1.dat (the judged flags).

Students differ in skill and problems in difficulty; a wrong answer is drawn
from the mistakes pupils really make on that problem (reading -3^2 as 9 and
writing 1 for (1), forgetting to turn the divisor over in (2), ...). Every
student answers the problems in page order and may stop before the end.

--messy adds the cases a report meets in a real class: a student still
working (the run's marker KvoWork.lst and its answers in OUT's own work area),
a half-written record, a count file that disagrees with the records, a
missing data/DK15_1.dat, a damaged count file and a student who has not
answered anything yet.

--answers N writes exactly N answers for every problem of every student
(the last one right), for measuring reading time.

--pages N lets the students go on to pages 2..N (content/page<N>.json gives
their accepted answers; a wrong answer there is the sign or a digit wrong): a
student who finished a page goes on to the next one with some chance.
"""
import argparse
import json
import math
import os
import random
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Box: (accepted answers in the page's notation, frequent mistakes, most
# frequent first, difficulty: higher is harder).
PROBLEMS = [
    (["-4"], ["4", "-3", "-5", "+4"], -1.5),
    (["-2.5"], ["2.5", "-1.5", "-3.5", "-2"], -0.6),
    (["-0.5"], ["0.5", "-1.5", "-0.6", "-1"], -0.3),
    (["+1", "1"], ["-1", "2", "0"], -1.6),
    (["+2.5", "2.5"], ["-2.5", "2", "3.5"], -0.8),
    (["+4", "4"], ["-4", "5", "3"], -1.6),
    (["2.5"], ["-2.5", "+2.5", "25"], -0.4),
    (["2.5"], ["+2.5", "-2.5"], -0.2),
    (["2.5"], ["-2.5", "+2.5"], -1.2),
    (["3", "+3"], ["-3", "13", "-13"], -1.2),
    (["-13"], ["3", "-3", "13"], -0.5),
    (["3", "+3"], ["-13", "-3", "13"], 0.0),
    (["-13"], ["-3", "3", "13"], -0.4),
    (["-6"], ["6", "-5", "-1"], -1.0),
    (["6", "+6"], ["-6", "-5", "5"], -0.7),
    (["-5"], ["1", "-1", "5", "-3"], 0.6),
    (["-1"], ["1", "5", "-5"], 0.5),
    (["-4"], ["-6", "4", "-2", "6"], 1.2),
    (["14", "+14"], ["-14", "2", "-2", "10", "6"], 1.6),
    (["-17"], ["1", "-1", "17", "-15", "-12"], 1.3),
    (["-\\frac{2}{3}", "\\frac{-2}{3}"],
     ["-\\frac{27}{32}", "\\frac{2}{3}", "-\\frac{3}{2}", "-\\frac{24}{36}", "-\\frac{6}{9}"], 1.1),
    (["-\\frac{1}{2}", "\\frac{-1}{2}", "-0.5"],
     ["\\frac{1}{2}", "-6", "-\\frac{4}{8}", "-2", "-\\frac{3}{2}"], 1.4),
    (["-12"], ["-4", "12", "-20", "-\\frac{17}{2}", "4"], 1.5),
    (["2^3×3^2", "3^2×2^3", "72=2^3×3^2", "72=3^2×2^3"],
     ["2×2×2×3×3", "8×9", "2^2×3^3", "2^3×9", "72=8×9"], 0.9),
]

ZONE = 14


def page_problems(page):
    """The problems of a worksheet page as PROBLEMS lists page 1's."""
    if page == 1:
        return PROBLEMS
    with open(os.path.join(ROOT, "content", "page%d.json" % page), encoding="utf-8") as f:
        boxes = json.load(f)["boxes"]
    problems = []
    for b in boxes:
        answer = b["accepted"][0]
        flipped = answer[1:] if answer.startswith("-") else "-" + answer
        mistakes = [flipped, answer.replace("1", "7", 1) if "1" in answer else answer + "0", "0"]
        problems.append((b["accepted"], [m for m in mistakes if m not in b["accepted"]],
                         0.3 + 0.05 * b["box"]))
    return problems


def glyphs(notation, kind="futuu", exponent=False):
    """The page file's notation as (text, kind, raised) glyphs; a fraction is
    stored denominator first."""
    out = []
    i = 0

    def group():
        nonlocal i
        if notation[i] == "{":
            end = notation.index("}", i)
            g = notation[i + 1:end]
            i = end + 1
            return g
        i += 1
        return notation[i - 1]

    while i < len(notation):
        if notation.startswith("\\frac", i):
            i += 5
            num, den = group(), group()
            out += glyphs(den, "bunbo") + glyphs(num, "bunsi")
        elif notation[i] == "^":
            i += 1
            out += [(t, k, True) for t, k, _ in glyphs(group(), kind)]
        else:
            out.append((notation[i], kind, exponent))
            i += 1
    return out


def zone(item):
    """An item followed by blanks up to the next print zone, counted in code
    page 932 bytes."""
    width = len(item.encode("cp932"))
    return item + " " * (ZONE - width % ZONE if width % ZONE or not width else ZONE)


def record_bytes(notation):
    lines = [zone(t) + zone(",") + zone(k) + zone(",") + ("True" if e else "False")
             for t, k, e in glyphs(notation)]
    return "".join(line + "\r\n" for line in lines).encode("cp932")


def number_field(n):
    return ("-" if n < 0 else " ") + str(abs(n)) + " "


def counts_bytes(counts):
    """counts: box → count on page 1, or (page, box) → count."""
    def count(page, b):
        return counts.get((page, b), counts.get(b, 0) if page == 1 else 0)
    lines = [number_field(page) + number_field(b) + number_field(count(page, b))
             for page in (1, 2, 3) for b in range(24)]
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def page_data_bytes(right, answered, problems=PROBLEMS):
    lines = []
    for b, (accepted, _, _) in enumerate(problems):
        flags = ",".join("True" if f else "False" for f in (right[b], answered[b], False))
        lines.append("Q%02d, 0 , 0 , 0 ,%s,%s" % (b + 1, number_field(len(accepted)), flags))
    return "".join(line + "\r\n" for line in lines).encode("cp932")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def student_answers(rng, skill, fixed_answers, problems=PROBLEMS):
    """Per box the list of answers, oldest first (empty: not answered)."""
    result = {}
    stop = 24 if rng.random() < 0.8 else rng.randint(12, 23)
    for b, (accepted, mistakes, difficulty) in enumerate(problems):
        if fixed_answers:
            wrong = [mistakes[(b + n) % len(mistakes)] for n in range(fixed_answers - 1)]
            result[b] = wrong + [accepted[0]]
            continue
        if b >= stop:
            break
        answers = []
        p = 1 / (1 + math.exp(difficulty - skill))
        weights = [1 / (k + 1) ** 1.3 for k in range(len(mistakes))]
        tries = rng.choice([1, 2, 3, 3, 4, 5])
        for attempt in range(tries):
            if rng.random() < p + 0.12 * attempt:
                answers.append(rng.choice(accepted) if rng.random() < 0.3 else accepted[0])
                break
            if answers and rng.random() < 0.35:
                answers.append(answers[-1])  # the same mistake again
            else:
                answers.append(rng.choices(mistakes, weights)[0])
        result[b] = answers
    return result


def make_student(root, number, answers, judged, lessons=None, later_pages=None):
    """lessons: the times (seconds since the epoch) at which the student's
    lessons began, oldest first; the answers are spread over them in order,
    a minute or two apart, as the program would have written them.
    later_pages: page → (problems, answers) of pages 2 on."""
    folder = os.path.join(root, "d%s" % number)
    os.makedirs(os.path.join(folder, "Version"), exist_ok=True)
    pages = {1: (PROBLEMS, answers), **(later_pages or {})}
    every = [(page, b, history) for page, (_, page_answers) in sorted(pages.items())
             for b, history in page_answers.items()]
    total = sum(len(h) for _, _, h in every)
    written = 0
    for page, b, history in every:
        for n, a in enumerate(history, 1):
            path = os.path.join(folder, "kaitou", "Yk15_%d_%d_%d.dat" % (page, b, n))
            write(path, record_bytes(a))
            if lessons:
                lesson = lessons[min(len(lessons) - 1, written * len(lessons) // max(total, 1))]
                when = lesson + 90 * written
                os.utime(path, (when, when))
            written += 1
    if answers:
        write(os.path.join(folder, "kaitou", "YKNo_15.dat"),
              counts_bytes({(page, b): len(h) for page, b, h in every}))
    for page, (problems, page_answers) in pages.items():
        if not page_answers:
            continue
        right = [any(a in problems[b][0] for a in page_answers.get(b, [])) for b in range(24)]
        write(os.path.join(folder, "data", "DK15_%d.dat" % page),
              page_data_bytes(right, [b in page_answers for b in range(24)], problems))
    return folder


def make_messy(root, folders, rng):
    """The cases that must not stop a report."""
    numbers = sorted(folders)
    # A student still working: the run's answers wait in the work area.
    working = numbers[4]
    folder, answers = folders[working]
    write(os.path.join(root, "KvoWork.lst"), b"student=%s\r\nmedium=disk\r\n" % working.encode())
    run = {19: answers.get(19, []) + ["-17"], 20: answers.get(20, []) + ["-\\frac{2}{3}"]}
    for b, history in run.items():
        write(os.path.join(root, "kaitou", "Yk15_1_%d_%d.dat" % (b, len(history))),
              record_bytes(history[-1]))
    counts = {b: len(h) for b, h in answers.items()}
    counts.update({b: len(h) for b, h in run.items()})
    write(os.path.join(root, "kaitou", "YKNo_15.dat"), counts_bytes(counts))
    os.makedirs(os.path.join(root, "KVOTemp"), exist_ok=True)
    # A record cut off in the middle of a line.
    folder, answers = folders[numbers[6]]
    box = max(answers, key=lambda b: len(answers[b]))
    path = os.path.join(folder, "kaitou", "Yk15_1_%d_%d.dat" % (box, len(answers[box])))
    with open(path, "rb") as f:
        data = f.read()
    write(path, data[:20])
    # A count file that names a record that is not there.
    folder, answers = folders[numbers[8]]
    counts = {b: len(h) for b, h in answers.items()}
    counts[0] = counts.get(0, 0) + 2
    write(os.path.join(folder, "kaitou", "YKNo_15.dat"), counts_bytes(counts))
    # No saved page data.
    folder, _ = folders[numbers[10]]
    path = os.path.join(folder, "data", "DK15_1.dat")
    if os.path.exists(path):
        os.remove(path)
    # A damaged count file.
    folder, _ = folders[numbers[12]]
    write(os.path.join(folder, "kaitou", "YKNo_15.dat"), b" 1  0  3 \r\n 1  1 ")
    # A student who has not answered anything yet.
    folder, _ = folders[numbers[14]]
    for sub in ("kaitou", "data"):
        path = os.path.join(folder, sub)
        for name in os.listdir(path) if os.path.isdir(path) else []:
            os.remove(os.path.join(path, name))
        if os.path.isdir(path):
            os.rmdir(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("out")
    parser.add_argument("--students", type=int, default=40)
    parser.add_argument("--first", type=int, default=1, help="the first student number")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--answers", type=int, default=0,
                        help="exactly this many answers per problem (for measuring)")
    parser.add_argument("--messy", action="store_true")
    parser.add_argument("--pages", type=int, default=1, choices=(1, 2, 3),
                        help="the worksheet pages the students may reach")
    parser.add_argument("--days", type=int, default=0,
                        help="spread each student's answers over lessons on this many days, "
                             "the last one today (times of the records)")
    parser.add_argument("--roster", help="also write a roster (番号,氏名) as CSV to this file; "
                                         "two more students on it never began")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    folders = {}
    lessons = None
    if args.days > 0:
        today = time.mktime(time.localtime()[:3] + (9, 0, 0, 0, 0, -1))
        lessons = [today - 86400 * (args.days - 1 - d) for d in range(args.days)]
    for i in range(args.students):
        number = str(args.first + i)
        skill = rng.gauss(0.9, 1.1)
        answers = student_answers(rng, skill, args.answers)
        later = {}
        finished = len(answers) == 24
        for page in range(2, args.pages + 1):
            # Those who finished a page go on to the next, most of them.
            if not finished or rng.random() < 0.25:
                break
            problems = page_problems(page)
            later[page] = (problems, student_answers(rng, skill, args.answers, problems))
            finished = len(later[page][1]) == 24
        folders[number] = (make_student(args.out, number, answers, None, lessons, later), answers)
    if args.roster:
        family = ["青木", "井上", "上田", "江藤", "小川", "加藤", "木村", "工藤", "佐藤", "鈴木"]
        given = ["一郎", "花子", "健太", "美咲", "翔", "結衣", "大輝", "さくら", "蓮", "陽菜"]
        lines = ["番号,氏名"]
        for i in range(args.students + 2):
            lines.append("%d,%s %s" % (args.first + i, family[i % 10], given[(i * 3) % 10]))
        with open(args.roster, "w", encoding="utf-8-sig", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")
    if args.messy:
        if args.students < 15:
            parser.error("--messy needs at least 15 students")
        make_messy(args.out, {n: folders[n] for n in folders}, rng)


if __name__ == "__main__":
    main()
