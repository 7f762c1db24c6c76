"""Reduxa with Friedel's law off (NFRDL), against cctbx's anomalous
asymmetric unit.

  friedel_check.py make DIR    writes a P 4 m m crystal (BaTiO3-like cell)
                               whose Friedel mates differ: every class of
                               the anomalous asymmetric unit gets its own
                               intensity and one to three equivalents under
                               the point group's rotations (no inversion),
                               with small noise; DIR/bijv.hkl (layout 0) and
                               DIR/bijv.red
  friedel_check.py check DIR   reads DIR/bijv.int: every line's index must be
                               cctbx's anomalous-ASU index of its class, no
                               index twice, each class present, and its
                               intensity the weighted mean of the class's
                               observations; prints "ok" or the faults and
                               exits 1
"""
import os
import sys

import numpy as np
from cctbx import crystal, miller
from cctbx.array_family import flex

CELL = (3.99, 3.99, 4.03, 90, 90, 90)
SYMBOL = "P 4 m m"


def symmetry():
    return crystal.symmetry(unit_cell=CELL, space_group_symbol=SYMBOL)


def anomalous_asu(indices):
    s = miller.set(symmetry(), flex.miller_index(indices), anomalous_flag=True)
    return [tuple(h) for h in s.map_to_asu().indices()]


def make(d):
    rng = np.random.default_rng(76)
    sym = symmetry()
    ops = [op.r().as_double() for op in sym.space_group()]
    full = miller.build_set(sym, anomalous_flag=True, d_min=1.1)
    rows = []
    for h in full.indices():
        h = tuple(h)
        true_i = float(rng.uniform(50.0, 900.0))
        for _ in range(int(rng.integers(1, 4))):
            r = ops[int(rng.integers(len(ops)))]
            g = tuple(int(round(sum(h[i] * r[3 * i + j] for i in range(3)))) for j in range(3))
            s = float(rng.uniform(1.0, 3.0))
            rows.append("%4d%4d%4d%8.2f%8.2f" % (g[0], g[1], g[2], true_i + float(rng.normal()) * 0.3 * s, s))
    with open(os.path.join(d, "bijv.hkl"), "w") as f:
        f.write("\n".join(rows) + "\n")
    with open(os.path.join(d, "bijv.red"), "w") as f:
        f.write("TITLE Friedel mates kept apart\nINPFIL bijv.hkl\nOUTFIL bijv\nHKL_T 0\nSPGR %s\n"
                "CELL %g %g %g %g %g %g\nWAVE 0.71\nNFRDL\n" % (SYMBOL, *CELL))


def check(d):
    obs = []
    for t in open(os.path.join(d, "bijv.hkl")).read().splitlines():
        obs.append(((int(t[0:4]), int(t[4:8]), int(t[8:12])), float(t[12:20]), float(t[20:28])))
    keys = anomalous_asu([o[0] for o in obs])
    groups = {}
    for k, (h, i, s) in zip(keys, obs):
        groups.setdefault(k, []).append((i, s))
    written = {}
    faults = []
    for t in open(os.path.join(d, "bijv.int")).read().splitlines()[3:]:
        if not t.strip():
            continue
        h = (int(t[0:4]), int(t[4:8]), int(t[8:12]))
        if h in written:
            faults.append("index %s written twice" % (h,))
        written[h] = float(t[12:26])
    for k, m in groups.items():
        if k not in written:
            faults.append("class %s missing (written: %d lines)" % (k, len(written)))
            continue
        i = np.array([x[0] for x in m])
        w = 1 / np.array([x[1] for x in m]) ** 2
        mean = float(np.sum(w * i) / np.sum(w))
        if abs(written[k] - mean) > 0.01 + 1e-5 * mean:
            faults.append("class %s: %.4f written, %.4f expected" % (k, written[k], mean))
    for h in written:
        if h not in groups:
            faults.append("index %s is no class of the anomalous asymmetric unit" % (h,))
    if not any(tuple(-x for x in h) in groups for h in groups):
        faults.append("the fixture holds no Friedel pair")
    if faults:
        print("\n".join(faults[:40]))
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    {"make": make, "check": check}[sys.argv[1]](sys.argv[2])
