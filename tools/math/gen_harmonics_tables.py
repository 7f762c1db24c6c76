#!/usr/bin/python3
"""Generate the constant tables of the harmonics module.

Usage: gen_harmonics_tables.py [TABLES_MD] [OUTPUT_CPP]

Reads harmonics_tables.md beside this script (the density-normalisation
factors of the cosine and sine parts, the coefficients of the cubic
harmonics and the lists of the cubic point groups) and writes
library/math/generated/harmonics_tables.cpp.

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
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def sections(path):
    out, name = {}, None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith("## "):
            name = line[3:].strip()
            out[name] = []
        elif name and line.startswith("|"):
            out[name].append([c.strip() for c in line.strip().strip("|").split("|")])
    # Drop the header and separator rows of each table.
    return {k: v[2:] for k, v in out.items()}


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
            assert int(ll) == l, r
            neg = sign in ("-", "\u2212")
            c = float(coef) if coef else 1.0
            text = ("-" if neg else "") + (coef if coef else "1.0")
            terms.append((int(m), 1 if cs == "c" else -1, -c if neg else c, text))
        assert terms, r
        out.append((l, sel, terms))
    return out


def groups(rows):
    out = []
    for r in rows:
        name = r[0].strip('"')
        ncoef = int(r[1])
        pairs = [(int(a), int(b)) for a, b in re.findall(r"\((\d+),(\d+)\)", r[2])]
        assert len(pairs) == ncoef, r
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


def check(dens_c, dens_s, cub):
    for part, table in ((1, dens_c), (2, dens_s)):
        for l in range(11):
            for m in range(l + 1):
                v = table[l][m]
                integral = abs_integral(l, m, part)
                if integral == 0.0:
                    assert v == 0.0, (part, l, m, v)
                    continue
                expect = (2.0 - (1.0 if l == 0 else 0.0)) / integral
                if abs(v - expect) > 2e-5 * expect:
                    sys.exit("density factor (%d, %d, part %d) = %r, definition gives %r" % (l, m, part, v, expect))
    for l, sel, terms in cub:
        s = sum(c * c for _, _, c, _ in terms)
        if abs(s - 1.0) > 1e-5:
            sys.exit("cubic harmonic (%d, %d) is not a unit combination: %r" % (l, sel, s))


def cpp_text(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "harmonics_tables.md")
    dst = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "library", "math", "generated", "harmonics_tables.cpp")
    sec = sections(src)
    dens_c = density(sec["Density factors, cosine part"])
    dens_s = density(sec["Density factors, sine part"])
    cub = cubic(sec["Cubic harmonics"])
    grp = groups(sec["Cubic point groups"])
    check(dens_c, dens_s, cub)

    lines = [
        "// Generated by tools/math/gen_harmonics_tables.py from tools/math/harmonics_tables.md.",
        "// Do not edit by hand; run the script again.",
        '#include "library/math/harmonics_tables.h"',
        "",
        "namespace klvr_harmonics {",
        "",
        "// density_norm_table[l][m][part - 1]: part 1 the cosine, part 2 the sine harmonics.",
        "const double density_norm_table[11][11][2] = {",
    ]
    for l in range(11):
        cells = ", ".join("{%s, %s}" % (repr(dens_c[l][m]), repr(dens_s[l][m])) for m in range(11))
        lines.append("    {%s}," % cells)
    lines.append("};")
    lines.append("")
    lines.append("namespace detail {")
    lines.append("")
    lines.append("const CubicTerm cubic_terms[] = {")
    index = []
    n = 0
    for l, sel, terms in cub:
        index.append((l, sel, n, len(terms)))
        for m, p, _, text in terms:
            lines.append("    {%d, %d, %sf}," % (m, p, text))
            n += 1
    lines.append("};")
    lines.append("")
    lines.append("const CubicHarmonic cubic_harmonics[] = {")
    for l, sel, first, count in index:
        lines.append("    {%d, %d, %d, %d}," % (l, sel, first, count))
    lines.append("};")
    lines.append("const int n_cubic_harmonics = %d;" % len(index))
    lines.append("")
    lines.append("const CubicGroup cubic_groups[] = {")
    for name, pairs, first, second in grp:
        pl = ", ".join("{%d, %d}" % pr for pr in pairs)
        lines.append("    {%s, %d, {%s}, %s, %s}," % (cpp_text(name), len(pairs), pl, cpp_text(first), cpp_text(second)))
    lines.append("};")
    lines.append("const int n_cubic_groups = %d;" % len(grp))
    lines.append("")
    lines.append("}  // namespace detail")
    lines.append("")
    lines.append("}  // namespace klvr_harmonics")
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    with open(dst, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
