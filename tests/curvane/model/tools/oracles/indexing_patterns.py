"""Powder patterns of a cubic and a monoclinic cell measured with Cu
K-alpha1, and the positions of their lowest lines, from gemmi alone.

  indexing_patterns.py CELL SPACE  ->  line 1 the abscissae, line 2 the
                                       counts, line 3 the positions of the
                                       20 lowest lines (ascending abscissa)

CELL is "cubic" (F d -3 m, a = 8.3967 A) or "monoclinic" (P 1 21/c 1);
SPACE is "2theta" (degrees, step 0.01) or "d" (the same range measured
in d, A, ascending with a step of 0.0005: a 2theta-stepped pattern seen in
d is coarser than its highest-angle lines on the search's even grid). Each line is the d of gemmi's UnitCell.calculate_d for the
reflections gemmi.SpaceGroup does not extinguish; reflections of one d
(within 1e-6 A) are one line. Each line is a Gaussian of FWHM 0.06 deg in
2theta with a height of its own, on a flat background of 200 counts with
Poisson noise (fixed seed); the range ends halfway between line 20 and 21,
so the pattern holds exactly 20 lines. The script stops with an error if
two of them stand closer than 0.25 deg: the cell would not suit a test of
one peak per line.
"""
import sys

import gemmi
import numpy as np

WAVE = 1.540598
CELLS = {
    "cubic": ((8.3967, 8.3967, 8.3967, 90.0, 90.0, 90.0), "F d -3 m"),
    "monoclinic": ((6.045, 5.411, 5.023, 90.0, 104.7, 90.0), "P 1 21/c 1"),
}


def lines(kind, count=21):
    params, symbol = CELLS[kind]
    cell = gemmi.UnitCell(*params)
    group = gemmi.SpaceGroup(symbol)
    ops = group.operations()
    ds = []
    for h in range(-12, 13):
        for k in range(-12, 13):
            for l in range(-12, 13):
                if (h, k, l) == (0, 0, 0) or ops.is_systematically_absent([h, k, l]):
                    continue
                d = cell.calculate_d([h, k, l])
                if WAVE / (2.0 * d) < 0.99:
                    ds.append(d)
    distinct = []
    for d in sorted(ds, reverse=True):
        if not distinct or distinct[-1] - d > 1e-6:
            distinct.append(d)
    two_theta = [2.0 * np.degrees(np.arcsin(WAVE / (2.0 * d))) for d in distinct[:count]]
    return np.array(distinct[:count]), np.array(two_theta)


def pattern(kind, space):
    d, tt = lines(kind)
    gaps = np.diff(tt[:21])
    if np.min(gaps) < 0.25:
        sys.exit("lines %s stand %.3f deg apart" % (np.argmin(gaps) + 1, np.min(gaps)))
    first = np.floor(tt[0]) - 3.0
    last = 0.5 * (tt[19] + tt[20])
    x = np.round(np.arange(first, last, 0.01), 5)
    if space == "d":
        d_of = lambda t: WAVE / (2.0 * np.sin(np.radians(t / 2.0)))
        xd = np.round(np.arange(d_of(last), d_of(first), 0.0005), 5)
        x = 2.0 * np.degrees(np.arcsin(WAVE / (2.0 * xd)))
    rng = np.random.default_rng(139)
    heights = np.linspace(800.0, 6000.0, 20)[rng.permutation(20)]
    s = 0.06 / (2.0 * np.sqrt(2.0 * np.log(2.0)))
    mean = np.full_like(x, 200.0)
    for p, h in zip(tt[:20], heights):
        mean += h * np.exp(-0.5 * ((x - p) / s) ** 2)
    y = rng.poisson(mean).astype(float)
    if space == "d":
        return xd, y, np.sort(d[:20])
    return x, y, tt[:20]


if __name__ == "__main__":
    x, y, at = pattern(sys.argv[1], sys.argv[2])
    for row in (x, y, at):
        print(" ".join(repr(float(v)) for v in row))
