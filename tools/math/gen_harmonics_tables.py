#!/usr/bin/python3
"""Generate the constant tables of the harmonics module.

Usage: gen_harmonics_tables.py [--check] [TABLES_MD] [OUTPUT_H]

Reads harmonics_tables.md beside this script (the density-normalisation
factors of the cosine and sine parts, the coefficients of the cubic
harmonics and the lists of the cubic point groups) and writes
library/math/generated/harmonics_rows.h. With --check nothing is written and
the exit status is 1 when the committed output differs.

Before writing, the tables are checked:
- every density factor against its definition, (2 - delta(l,0)) divided by
  the integral of |y(l, m)| over the unit sphere, computed with scipy
  (relative agreement 2e-5: the published values were integrated in single
  precision and differ from the exact ones by up to about 1.3e-5);
- every cubic harmonic is a unit combination (sum of squared coefficients 1
  within 1e-5), since the real harmonics are orthonormal.
"""
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "common"))

import klvr_gen as G  # noqa: E402

ROOT = G.ROOT
sections = G.markdown_tables


def density(rows):
    table = [[0.0] * 11 for _ in range(11)]
    for r in rows:
        l = int(r[0])
        for m in range(0, l + 1):
            cell = r[1 + m]
            table[l][m] = 0.0 if cell == "-" else float(cell)
    return table


TERM = re.compile(r"([+\-\u2212]?)\s*([0-9.]*)\s*\u00b7?\s*y\((\d+),\s*(\d+),\s*([cs])\)")


def cubic(rows):
    out = []
    for r in rows:
        l = int(r[0])
        sel = {"any": 0, "1": 1, "any other": 2}[r[1]]
        terms = []
        for sign, coef, ll, m, cs in TERM.findall(r[2]):
            if int(ll) != l:
                raise G.GenError("cubic harmonic of degree %d with a term of degree %s: %r" % (l, ll, r))
            neg = sign in ("-", "\u2212")
            c = float(coef) if coef else 1.0
            text = ("-" if neg else "") + (coef if coef else "1.0")
            terms.append((int(m), 1 if cs == "c" else -1, -c if neg else c, text))
        if not terms:
            raise G.GenError("cubic harmonic without terms: %r" % r)
        out.append((l, sel, terms))
    return out


def groups(rows):
    out = []
    for r in rows:
        name = r[0].strip('"')
        ncoef = int(r[1])
        pairs = [(int(a), int(b)) for a, b in re.findall(r"\((\d+),(\d+)\)", r[2])]
        if len(pairs) != ncoef:
            raise G.GenError("point group %s: %d pairs for %d coefficients" % (name, len(pairs), ncoef))
        first = r[3][1:-1]
        second = r[4][1:-1]
        out.append((name, pairs, first, second))
    return out


def abs_integral(l, m, part):
    """Integral of |y(l, m, c or s)| over the unit sphere."""
    import numpy as np
    from scipy import integrate, optimize, special

    if m == 0:
        norm = math.sqrt((2 * l + 1) / (4 * math.pi))
        azim = 2 * math.pi if part == 1 else 0.0
    else:
        norm = math.sqrt((2 * l + 1) / (2 * math.pi) * math.factorial(l - m) / math.factorial(l + m))
        azim = 4.0  # integral of |cos(m phi)| or |sin(m phi)| over a period
    if azim == 0.0:
        return 0.0

    def p(x):
        return special.lpmv(m, l, x)

    grid = np.linspace(-1.0, 1.0, 4001)
    vals = p(grid)
    cuts = [-1.0]
    for a, b, fa, fb in zip(grid[:-1], grid[1:], vals[:-1], vals[1:]):
        if fa == 0.0:
            cuts.append(a)
        elif fa * fb < 0.0:
            cuts.append(optimize.brentq(p, a, b, xtol=1e-15))
    cuts.append(1.0)
    total = 0.0
    for a, b in zip(cuts[:-1], cuts[1:]):
        if b > a:
            total += abs(integrate.quad(p, a, b, epsabs=1e-14, epsrel=1e-12, limit=200)[0])
    return norm * total * azim


def check_tables(dens_c, dens_s, cub):
    for part, table in ((1, dens_c), (2, dens_s)):
        for l in range(11):
            for m in range(l + 1):
                v = table[l][m]
                integral = abs_integral(l, m, part)
                if integral == 0.0:
                    if v != 0.0:
                        raise G.GenError("density factor (%d, %d, part %d) = %r where the harmonic vanishes"
                                         % (l, m, part, v))
                    continue
                expect = (2.0 - (1.0 if l == 0 else 0.0)) / integral
                if abs(v - expect) > 2e-5 * expect:
                    raise G.GenError("density factor (%d, %d, part %d) = %r, definition gives %r" % (l, m, part, v, expect))
    for l, sel, terms in cub:
        s = sum(c * c for _, _, c, _ in terms)
        if abs(s - 1.0) > 1e-5:
            raise G.GenError("cubic harmonic (%d, %d) is not a unit combination: %r" % (l, sel, s))


def main():
    check, args = G.check_mode()
    src = args[0] if args else os.path.join(HERE, "harmonics_tables.md")
    dst = args[1] if len(args) > 1 else os.path.join(ROOT, "library", "math", "generated", "harmonics_rows.h")
    sec = sections(src)
    for name in ("Density factors, cosine part", "Density factors, sine part", "Cubic harmonics",
                 "Cubic point groups"):
        if not sec.get(name):
            raise G.GenError("%s: no table under \"## %s\"" % (G.rel(src), name))
    dens_c = density(sec["Density factors, cosine part"])
    dens_s = density(sec["Density factors, sine part"])
    cub = cubic(sec["Cubic harmonics"])
    grp = groups(sec["Cubic point groups"])
    check_tables(dens_c, dens_s, cub)

    dens = ["{{%s}}" % ", ".join("{%s, %s}" % (G.double_lit(dens_c[l][m]), G.double_lit(dens_s[l][m]))
                                  for m in range(11)) for l in range(11)]
    terms, index = [], []
    for l, sel, ts in cub:
        index.append("{%d, %d, %d, %d}" % (l, sel, len(terms), len(ts)))
        terms += ["{%d, %d, %sf}" % (m, p, text) for m, p, _, text in ts]
    groups_rows = ["{%s, %d, {%s}, %s, %s}" % (G.text(name), len(pairs), ", ".join("{%d, %d}" % pr for pr in pairs),
                                               G.text(first), G.text(second))
                   for name, pairs, first, second in grp]
    text = G.rows_header(
        __file__, "tools/math/harmonics_tables.md",
        ["density_norm_table[l][m][part - 1]: part 1 the cosine, part 2 the sine",
         "harmonics; the cubic harmonics as lists of terms; the cubic point groups."],
        ["<array>", "", '"library/math/harmonics_tables.h"'], "klvr_harmonics",
        [("std::array<std::array<double, 2>, 11>", "density_norm_table", dens, None),
         ("detail::CubicTerm", "cubic_terms", terms, None),
         ("detail::CubicHarmonic", "cubic_harmonics", index, None),
         ("detail::CubicGroup", "cubic_groups", groups_rows, None)])
    out = G.Outputs(__file__, check)
    out.add(dst, text)
    out.finish()


if __name__ == "__main__":
    G.run(main)
