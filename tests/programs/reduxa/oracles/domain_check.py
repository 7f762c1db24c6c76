"""Reduxa's domain averaging (KVEC with DOMAI) against gemmi's metric and
group.

  domain_check.py make DIR    writes, per crystal below, DIR/<name>.hkl
                              (layout 9: satellites with their 2-theta from
                              gemmi's reciprocal metric) and DIR/<name>.red
  domain_check.py check DIR   reads DIR/<name>.int: every line's reflection,
                              its integer indices plus the vector of its k
                              number, must have the 2-theta written on the
                              line (gemmi's metric), lie on that vector, and
                              be equivalent under the group's rotations to
                              the observation the line starts from; each
                              line must average the observations the table
                              below groups, with nd times their mean; prints
                              "ok" or the faults and exits 1
"""
import math
import os
import sys

import gemmi

WAVE = 1.5

# name, symbol, cell, k, observations (h, intensity), the groups the
# average forms (observation numbers, from 1) and nd, the domains averaged.
CRYSTALS = [
    # The two arms (1/2 0 0) and (0 1/2 0): 4-fold mates on the two arms
    # are one domain-averaged reflection.
    ("tetra", "P 4/m m m", (4, 4, 6, 90, 90, 90), (0.5, 0, 0),
     [((1.5, 1, 0), 200.0), ((1, 1.5, 0), 240.0), ((1.5, 0, 1), 100.0), ((0, 1.5, 1), 110.0),
      ((1, 0.5, 1), 50.0), ((2, 0, 0), 300.0)],
     [[1, 2], [3, 4], [5], [6]], 2),
    # Three arms, the second and third produced by 3-folds: a reflection
    # carried by the producing operator instead of its inverse lands on
    # the wrong arm.
    ("cubic", "P m -3 m", (4, 4, 4, 90, 90, 90), (0.5, 0, 0),
     [((0.5, 1, 2), 80.0), ((2, 0.5, 1), 90.0), ((1, 2, 0.5), 100.0), ((1, 1.5, 0), 60.0),
      ((0, 3, 1.5), 40.0)],
     [[1, 2, 3], [4], [5]], 3),
    # k and -k not equivalent: the arm -k is written against -k.
    ("mono", "P 1 2 1", (5, 6, 7, 90, 100, 90), (0.3, 0, 0.1),
     [((1.3, 0, 0.1), 100.0), ((0.7, 2, -0.1), 70.0), ((-1.3, 1, -0.1), 30.0), ((2.3, 1, 1.1), 20.0)],
     [[1], [2], [3], [4]], 1),
]


def two_theta(cell, h):
    v = cell.reciprocal().orthogonalize(gemmi.Fractional(*h))
    return 2.0 * math.degrees(math.asin(WAVE * v.length() / 2.0))


def rotations(symbol):
    g = gemmi.SpaceGroup(symbol)
    return [[[x / op.DEN for x in row] for row in op.rot] for op in g.operations()]


def times(h, r):
    # The row vector h R.
    return tuple(sum(h[i] * r[i][j] for i in range(3)) for j in range(3))


def close(a, b, tol=2e-3):
    return all(abs(x - y) < tol for x, y in zip(a, b))


def make(d):
    for name, symbol, cell, k, observations, _, _ in CRYSTALS:
        uc = gemmi.UnitCell(*cell)
        rows = []
        for n, (h, i) in enumerate(observations, 1):
            t = two_theta(uc, h)
            rows.append("%6d%10.4f%10.4f%10.4f%10.2f%10.2f%8.2f%8.2f%8.2f%8.2f"
                        % (n, h[0], h[1], h[2], i, 0.05 * i, t, t / 2, 0.0, 0.0))
        with open(os.path.join(d, name + ".hkl"), "w") as f:
            f.write("\n".join(rows) + "\n")
        with open(os.path.join(d, name + ".red"), "w") as f:
            f.write("TITLE domains of %s\nINPFIL %s.hkl\nOUTFIL %s\nHKL_T 9\nSPGR %s\n"
                    "CELL %g %g %g %g %g %g\nWAVE %g\nKVEC %g %g %g\nDOMAI\n"
                    % (name, name, name, symbol, *cell, WAVE, *k))


def check(d):
    faults = []
    for name, symbol, cell, k, observations, groups, nd in CRYSTALS:
        uc = gemmi.UnitCell(*cell)
        rots = rotations(symbol)
        lines = open(os.path.join(d, name + ".int")).read().splitlines()
        nvec = int(lines[3].split()[0])
        vectors = {0: (0.0, 0.0, 0.0)}
        for t in lines[4:4 + nvec]:
            w = t.split()
            vectors[int(w[0])] = tuple(float(x) for x in w[1:4])
        records = [t for t in lines[4 + nvec:] if t.strip()]
        if len(records) != len(groups):
            faults.append("%s: %d lines, %d expected" % (name, len(records), len(groups)))
            continue
        # Observations by 2-theta: the lines come in ascending angle.
        angle = {n: two_theta(uc, h) for n, (h, _) in enumerate(observations, 1)}
        expected = sorted(groups, key=lambda g: angle[g[0]])
        for t, group in zip(records, expected):
            hint = (int(t[0:4]), int(t[4:8]), int(t[8:12]))
            knum = int(t[12:17])
            intensity = float(t[17:31])
            written = float(t[50:58])
            count = int(t[95:100])
            v = vectors.get(knum)
            if v is None:
                faults.append("%s: k number %d has no vector: %s" % (name, knum, t))
                continue
            h = tuple(hint[i] + v[i] for i in range(3))
            if abs(two_theta(uc, h) - written) > 0.01:
                faults.append("%s: %s reads %s, 2-theta %.2f against %.2f written"
                              % (name, t[0:17], h, two_theta(uc, h), written))
            first = observations[group[0] - 1][0]
            if not any(close(times(first, r), h) or close(times(first, r), tuple(-x for x in h)) for r in rots):
                faults.append("%s: %s is %s, no image of the observation %s" % (name, t[0:17], h, first))
            if count != len(group):
                faults.append("%s: %s averages %d, expected %d" % (name, t[0:17], count, len(group)))
            mean = sum(observations[n - 1][1] for n in group) / len(group)
            if abs(intensity - nd * mean) > 1e-3 * nd * mean:
                faults.append("%s: %s intensity %.4f, expected %.4f" % (name, t[0:17], intensity, nd * mean))
    if faults:
        print("\n".join(faults))
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    {"make": make, "check": check}[sys.argv[1]](sys.argv[2])
