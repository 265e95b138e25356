#!/usr/bin/env python3
"""Checks every answer of the worksheet pages by computing it.

For each content/page<N>.json: a calculation problem (in the page's notation,
perhaps led by its label "(a)  ") is evaluated exactly with fractions, and
every accepted answer must have that value. The other problems are computed
here on their own terms: a reciprocal, a prime factorisation, a count of
divisors, the smallest factor that makes a square, the natural number whose
square a number is, the values read from a page's table of differences from a
base, and a comparison written with inequality signs, which must be true and
name exactly the numbers of the problem. Every explanation number a box names
must be listed with its file, topic and topic documents, and every listed
explanation must explain some box.

Run from the repository root:  python3 tools/content/check_pages.py
Prints nothing and exits 0 when every answer is right.
"""

import json
import math
import pathlib
import re
import sys
from fractions import Fraction

ROOT = pathlib.Path(__file__).resolve().parents[2]
LABEL = re.compile(r"^\([a-z0-9]+\)  ")


class Notation:
    """An exact evaluator for the page notation: numbers, + - × ÷ with their
    usual precedence, unary signs, ( ) and { } as brackets, ^ (one glyph or
    ^{...}) binding tighter than a unary minus, and \\frac{a}{b}."""

    def __init__(self, text):
        self.s = text.replace(" ", "")
        self.i = 0

    def value(self):
        v = self.sum()
        if self.i != len(self.s):
            raise ValueError("unread rest %r of %r" % (self.s[self.i:], self.s))
        return v

    def peek(self):
        return self.s[self.i] if self.i < len(self.s) else ""

    def sum(self):
        v = self.product()
        while self.peek() in ("+", "-") and self.peek():
            op = self.s[self.i]
            self.i += 1
            w = self.product()
            v = v + w if op == "+" else v - w
        return v

    def product(self):
        v = self.signed()
        while self.peek() in ("×", "÷") and self.peek():
            op = self.s[self.i]
            self.i += 1
            w = self.signed()
            v = v * w if op == "×" else v / w
        return v

    def signed(self):
        if self.peek() == "-":
            self.i += 1
            return -self.signed()
        if self.peek() == "+":
            self.i += 1
            return self.signed()
        return self.power()

    def power(self):
        base = self.primary()
        if self.peek() == "^":
            self.i += 1
            exponent = self.group() if self.peek() == "{" else Fraction(self.digit())
            if exponent.denominator != 1:
                raise ValueError("fractional exponent in %r" % self.s)
            return base ** int(exponent)
        return base

    def digit(self):
        c = self.peek()
        self.i += 1
        return int(c)

    def group(self):
        self.i += 1  # '{'
        v = self.sum()
        self.expect("}")
        return v

    def expect(self, c):
        if self.peek() != c:
            raise ValueError("expected %r at %d of %r" % (c, self.i, self.s))
        self.i += 1

    def primary(self):
        c = self.peek()
        if self.s.startswith("\\frac", self.i):
            self.i += len("\\frac")
            numerator = self.group()
            denominator = self.group()
            return numerator / denominator
        if c in ("(", "{"):
            self.i += 1
            v = self.sum()
            self.expect(")" if c == "(" else "}")
            return v
        m = re.compile(r"[0-9]+(\.[0-9]+)?").match(self.s, self.i)
        if not m:
            raise ValueError("no number at %d of %r" % (self.i, self.s))
        self.i = m.end()
        return Fraction(m.group(0))


def value(text):
    return Notation(text).value()


def is_prime(n):
    return n > 1 and all(n % d for d in range(2, math.isqrt(n) + 1))


def check_factorisation(n, answer):
    form = answer[len("%d=" % n):] if answer.startswith("%d=" % n) else answer
    product = 1
    primes = []
    for factor in form.split("×"):
        base, _, exponent = factor.partition("^")
        primes.append(int(base))
        product *= int(base) ** (int(exponent) if exponent else 1)
    assert all(is_prime(p) for p in primes), answer
    assert primes == sorted(set(primes)), "primes in ascending order, each once: " + answer
    assert product == n, answer


def check_comparison(numbers, answer):
    signs = re.findall(r"[<>]", answer)
    sides = re.split(r"[<>]", answer)
    assert len(set(signs)) == 1 and len(sides) == len(numbers), answer
    values = [value(s) for s in sides]
    assert sorted(values) == sorted(numbers), answer
    for a, b in zip(values, values[1:]):
        assert (a < b) if signs[0] == "<" else (a > b), answer


def expected_value(page, problem):
    """The value of a problem with a number for answer, or None for another kind."""
    text = LABEL.sub("", problem)
    m = re.fullmatch(r"(.+) の逆数", text)
    if m:
        return 1 / value(m.group(1))
    m = re.fullmatch(r"(\d+) の約数の個数", text)
    if m:
        n = int(m.group(1))
        return Fraction(sum(1 for d in range(1, n + 1) if n % d == 0))
    m = re.fullmatch(r"(\d+) にできるだけ小さい自然数をかけて、ある自然数の2乗にするときの、かける自然数", text)
    if m:
        n = int(m.group(1))
        return Fraction(next(k for k in range(1, n + 1) if math.isqrt(n * k) ** 2 == n * k))
    m = re.fullmatch(r"2乗すると (\d+) になる自然数", text)
    if m:
        n = int(m.group(1))
        root = math.isqrt(n)
        assert root * root == n, problem
        return Fraction(root)
    if text.startswith("[３] "):
        table = page["table"]
        weights = {k: table["base"] + d for k, d in table["differences"].items()}
        ask = text[len("[３] "):]
        if ask.endswith(" の体重"):
            return Fraction(weights[ask.split(" ")[0]])
        if ask == "いちばん重い人といちばん軽い人の体重の差":
            return Fraction(max(weights.values()) - min(weights.values()))
        if ask == "基準との差の平均":
            return Fraction(sum(table["differences"].values()), len(weights))
        if ask == "%d人の体重の平均" % len(weights):
            return Fraction(sum(weights.values()), len(weights))
        raise ValueError("unknown table question " + ask)
    if "を素因数分解しなさい。" in text or "," in text:
        return None
    return value(text)


def check_page(path):
    page = json.loads(path.read_text(encoding="utf-8"))
    boxes = page["boxes"]
    assert [b["box"] for b in boxes] == list(range(24)), path
    for b in boxes:
        where = "%s box %d" % (path.name, b["box"])
        accepted = b["accepted"]
        assert accepted and accepted[0] == b["answer"], where
        assert len(set(accepted)) == len(accepted) <= 10, where
        problem = b["problem"]
        m = re.fullmatch(r"(?:\(\w\)  )?(\d+) を素因数分解しなさい。", problem)
        if m:
            for a in accepted:
                check_factorisation(int(m.group(1)), a)
            continue
        if "," in problem:
            numbers = [value(p) for p in LABEL.sub("", problem).split(",")]
            for a in accepted:
                check_comparison(numbers, a)
            continue
        expected = expected_value(page, problem)
        if expected is None:
            continue  # page 1's own kinds (number line, absolute values) are checked in its tests
        for a in accepted:
            assert value(a) == expected, "%s: %s is not %s" % (where, a, expected)
        # A decimal is accepted only where the problem itself is written in decimals.
        if any("." in a for a in accepted):
            assert "." in problem or text_has_decimal_table(page, problem), where
    names = {b["explanation"] for b in boxes if "explanation" in b}
    listed = {e["n"]: e for e in page.get("explanations", [])}
    if names or listed:
        assert names == set(listed), "%s: explanations named %s, listed %s" % (path.name, sorted(names), sorted(listed))
        for n, e in listed.items():
            assert e["file"] == "F15_%s_%d.rtf" % (path.stem[len("page"):], n), e
            assert e["boxes"] == [b["box"] for b in boxes if b.get("explanation") == n], e
            assert e["topic"] and e["links"], e
            for link in e["links"]:
                doc = ROOT / "tools" / "explanations" / "docs" / link.replace(".rtf", ".txt")
                assert doc.exists(), link


def text_has_decimal_table(page, problem):
    # The mean of integer differences is a decimal in the textbook's answers.
    return problem.startswith("[３] ") and "table" in page


def main():
    for path in sorted((ROOT / "content").glob("page*.json")):
        if path.name == "page1.json":
            continue  # page 1's kinds differ; its tests check it
        check_page(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
