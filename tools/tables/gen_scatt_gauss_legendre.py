#!/usr/bin/python3
"""Generate the Gauss-Legendre rules of the axial-divergence profile.

For each rule n of RULES (6 to 1000 points, each at most a third more than
the one before, so that a piece takes few nodes beyond those it needs) the
n/2 positive abscissas on [-1, 1], in increasing order, with their
weights, reduced to single precision. The nodes are found by Newton's method
on the three-term recurrence of the Legendre polynomials, then checked
against numpy.polynomial.legendre.leggauss.

Run:  /usr/bin/python3 tools/tables/gen_scatt_gauss_legendre.py [--check]
Writes library/tables/generated/prof_val_rows.h; with --check nothing is
written and the exit status is 1 when the committed output differs.
"""
import math
import os
import sys

import numpy

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "common"))

import klvr_gen as G  # noqa: E402

OUT = os.path.join(G.ROOT, "library", "tables", "generated", "prof_val_rows.h")

RULES = (6, 8, 10, 12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 48, 56, 64, 72, 80, 90, 100, 120, 150, 180, 200, 250,
         300, 350, 400, 500, 600, 700, 800, 1000)
TABLE_SIZE = 3162


def legendre(n, x):
    """P_n(x) and its derivative."""
    p0, p1 = 1.0, x
    for k in range(2, n + 1):
        p0, p1 = p1, ((2 * k - 1) * x * p1 - (k - 1) * p0) / k
    dp = n * (x * p1 - p0) / (x * x - 1.0)
    return p1, dp


def rule(n):
    """The n/2 positive nodes in increasing order and their weights."""
    nodes = []
    for i in range(1, n // 2 + 1):
        x = math.cos(math.pi * (i - 0.25) / (n + 0.5))  # Tricomi's first guess
        for _ in range(100):
            p, dp = legendre(n, x)
            dx = p / dp
            x -= dx
            if abs(dx) < 1e-16:
                break
        _, dp = legendre(n, x)
        nodes.append((x, 2.0 / ((1.0 - x * x) * dp * dp)))
    nodes.sort()
    return nodes


def main():
    check, _ = G.check_mode()
    xs, ws = [], []
    for n in RULES:
        half = rule(n)
        ref_x, ref_w = numpy.polynomial.legendre.leggauss(n)
        pos = ref_x > 0
        rx, rw = ref_x[pos], ref_w[pos]
        order = numpy.argsort(rx)
        rx, rw = rx[order], rw[order]
        for (x, w), x2, w2 in zip(half, rx, rw):
            if not (abs(x - x2) < 1e-13 and abs(w - w2) < 1e-13 * max(1.0, w2)):
                raise G.GenError("rule %d: node %r weight %r, numpy gives %r %r" % (n, x, w, x2, w2))
        if abs(sum(w for _, w in half) - 1.0) >= 1e-12:
            raise G.GenError("rule %d: the weights do not sum to 1" % n)
        xs += [x for x, _ in half]
        ws += [w for _, w in half]
    if len(xs) != TABLE_SIZE:
        raise G.GenError("%d nodes, expected %d" % (len(xs), TABLE_SIZE))

    def rows(vals):  # six single-precision values a line
        f = [G.float_lit(numpy.float32(v)) for v in vals]
        return [", ".join(f[i:i + 6]) for i in range(0, len(f), 6)]

    text = G.rows_header(
        __file__, "the Gauss-Legendre rules it computes (checked against numpy leggauss)",
        ["Gauss-Legendre rules on [-1, 1] of the axial-divergence profile, positive",
         "halves only: the abscissas, increasing within each rule, and their weights."],
        ["<array>", "", '"library/tables/powder_profiles_finger.h"'], "klvr_powderprofiles_finger",
        [("float", "prof_val_abscissas", rows(xs), None, len(xs)), ("float", "prof_val_weights", rows(ws), None, len(ws))])
    out = G.Outputs(__file__, check)
    out.add(OUT, text)
    out.finish()


if __name__ == "__main__":
    G.run(main)
