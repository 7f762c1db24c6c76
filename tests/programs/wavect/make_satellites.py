#!/usr/bin/python3
"""Write a Wavect input file of satellite positions made from a known k.

The parents are the reflections of the cell that the space group does not
extinguish (gemmi); the satellites are the points H + k and H - k (and
H +- m k with --harmonic m) of reciprocal space, |G| from gemmi's
reciprocal basis, kept when they fall between --smin and --smax and do not
coincide with a parent. The lowest --n distinct positions are converted to
the kind asked for; --error f adds a uniform random error within
+- f times the tolerance of each position (the tolerance in S of the
input's rules: 2theta with lambda, time of flight with dtt1).

Usage:
  make_satellites.py --cell a b c alpha beta gamma --sg "P 2 2 2"
                     --k kx ky kz --kind 2theta|dstar|q|d|tof --n 30
                     [--error 0.3] [--seed 1] [--harmonic 2]
                     [--wavelength 1.5406] [--tol 0.05] [--dtt1 6000]
                     [--smin 0.05] [--smax 0.6] [--line "K_DIV 20 20 20"]...
The input file is written to standard output.
"""
import argparse
import math

import gemmi
import numpy as np


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cell", type=float, nargs=6, required=True)
    p.add_argument("--sg", required=True)
    p.add_argument("--k", type=float, nargs=3, required=True)
    p.add_argument("--kind", default="2theta", choices=["2theta", "dstar", "q", "d", "tof"])
    p.add_argument("--n", type=int, default=30)
    p.add_argument("--error", type=float, default=0.0)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--harmonic", type=int, default=0)
    p.add_argument("--wavelength", type=float, default=1.5406)
    p.add_argument("--tol", type=float, default=0.05)
    p.add_argument("--dtt1", type=float, default=6000.0)
    p.add_argument("--smin", type=float, default=0.05)
    p.add_argument("--smax", type=float, default=0.6)
    p.add_argument("--line", action="append", default=[])
    a = p.parse_args()

    cell = gemmi.UnitCell(*a.cell)
    ops = gemmi.SpaceGroup(a.sg).operations()
    # Rows of B: the reciprocal basis vectors in Cartesian coordinates.
    b = np.array(cell.frac.mat.tolist()).T
    k = np.array(a.k)
    orders = [1] + ([a.harmonic] if a.harmonic else [])
    lim = [int(a.smax * x) + 3 for x in a.cell[:3]]
    parents_s, sats = [], []
    for h in range(-lim[0], lim[0] + 1):
        for kk in range(-lim[1], lim[1] + 1):
            for l in range(-lim[2], lim[2] + 1):
                if ops.is_systematically_absent([h, kk, l]):
                    continue
                hv = np.array([h, kk, l], dtype=float)
                parents_s.append(np.linalg.norm(b @ hv))
                for m in orders:
                    for sign in (1, -1):
                        s = np.linalg.norm(b @ (hv + sign * m * k))
                        if a.smin <= s <= a.smax:
                            sats.append(s)
    parents_s = np.array(parents_s)
    sats = sorted(set(round(s, 6) for s in sats if np.min(np.abs(parents_s - s)) > 1e-5))
    sats = sats[: a.n]
    rng = np.random.default_rng(a.seed)
    lam, dtt1 = a.wavelength, a.dtt1
    lines = ["TITLE satellites of k = (%g, %g, %g)" % tuple(a.k), "CELL " + " ".join("%.5f" % x for x in a.cell),
             "SPGR " + a.sg]
    if a.kind == "tof":
        lines.append("TOFTOL %.3f %.4f" % (dtt1, a.tol))
    else:
        lines.append("CWTOL %.5f %.4f" % (lam, a.tol))
    lines += a.line
    values = []
    for s in sats:
        if a.kind == "tof":
            tol_s = a.tol * s * s / dtt1
        else:
            x = lam * s
            tol_s = math.sqrt(4.0 - x * x) / 2.0 * a.tol * math.pi / 180.0 / lam
        s = s + a.error * tol_s * rng.uniform(-1.0, 1.0)
        if a.kind == "2theta":
            values.append(2.0 * math.degrees(math.asin(lam * s / 2.0)))
        elif a.kind == "dstar":
            values.append(s)
        elif a.kind == "q":
            values.append(2.0 * math.pi * s)
        elif a.kind == "d":
            values.append(1.0 / s)
        else:
            values.append(dtt1 / s)
    key = {"2theta": "2THETA_LIST", "dstar": "D*_LIST", "q": "Q_LIST", "d": "D_LIST", "tof": "TOF_LIST"}[a.kind]
    lines.append("%s %d" % (key, len(values)))
    lines += ["%.8f" % v for v in values]
    print("\n".join(lines))


if __name__ == "__main__":
    main()
