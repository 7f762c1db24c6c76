"""Reference values for the module routines of gofar that a run does not
call, computed independently in numpy (cells through gemmi).

usage:
  box <structure.txt> <pairs.txt>
      structure.txt: 'cell a b c alpha beta gamma', 'grid rmin rmax rstep',
      one 'atom x y z multiplicity' per atom and one 'kind i j k' per
      ordered pair; pairs.txt: one 'k distance multiplicity' per row.
      Enumerates every ordered pair (i, j) under every lattice translation
      of -8 .. 8 cells with the weight of atom i, keeps the squared
      distances from max((rmin - 1)^2, 0.1) to (rmax + 1)^2 (those within
      1e-5 of a limit may be missing), and prints
      'total <weight>', 'weight_diff <largest |sum of a kind's rows - brute
      weight|>', 'lost <brute pairs no row within half a step holds>',
      'extra <rows no brute pair lies at>' and 'bad_rows <isolated rows whose
      weight is not that of the brute pairs within half a step>'.
  ft <S.txt> <r.txt> <y.txt> [a w r0]
      the direct sum (2/pi) dQ sum Q F sin(Q r) L in double precision, L the
      modification 3 (sin x - x cos x) / x^3 at x = Q (1 - a exp(-4 ln 2
      (r - r0)^2 / w)) 2 pi / Q_last when a w r0 are given; prints 'ftdiff
      <max |y - ref| / max |ref|>'.
  loadtxt <file> [delimiter]: 'rows <n>' and 'cols <n>' of numpy.loadtxt.
  observed <dir>: writes the observed G(r) files of the reader tests and
      prints '<name> <points> <ymin> <ymax> <ysum>' of the points a reader
      must keep, and for the two-column file 'sigma_of_min <value>'.
"""
import sys

import gemmi
import numpy as np


def box(structure, pairs):
    atoms, kinds = [], {}
    for line in open(structure):
        w = line.split()
        if w[0] == "cell":
            cell = gemmi.UnitCell(*map(float, w[1:7]))
        elif w[0] == "grid":
            rmin, rmax, rstep = map(float, w[1:4])
        elif w[0] == "atom":
            atoms.append((np.array(list(map(float, w[1:4]))), int(w[4])))
        elif w[0] == "kind":
            kinds[(int(w[1]), int(w[2]))] = int(w[3])
    orth = np.array(cell.orth.mat.tolist())
    lower = max((rmin - 1.0) ** 2, 0.1)
    upper = (rmax + 1.0) ** 2
    half = 0.5 * rstep
    r = np.arange(-8, 9)
    t = np.array(np.meshgrid(r, r, r, indexing="ij")).reshape(3, -1).T
    # Pairs within a few single-precision units of a limit may fall on
    # either side of it in the program: they are allowed, not required.
    eps = 1e-5
    brute = {}
    for i, (xi, wi) in enumerate(atoms):
        for j, (xj, _) in enumerate(atoms):
            f = t + (xi - xj)
            d2 = np.einsum("ij,ij->i", f @ orth.T, f @ orth.T)
            keep = (d2 >= lower * (1 - eps)) & (d2 <= upper * (1 + eps))
            sure = (d2[keep] >= lower * (1 + eps)) & (d2[keep] <= upper * (1 - eps))
            k = kinds[(i + 1, j + 1)]
            brute.setdefault(k, []).extend(zip(np.sqrt(d2[keep]), [wi] * int(keep.sum()), sure))
    rows = {}
    for line in open(pairs):
        k, d, m = line.split()
        rows.setdefault(int(k), []).append((float(d), int(m)))
    total = sum(w for v in brute.values() for _, w, s in v if s)
    weight_diff = lost = extra = bad = 0
    for k in set(brute) | set(rows):
        b = np.array(brute.get(k, []), dtype=float).reshape(-1, 3)
        sure = b[:, 2] > 0
        rw = np.array(rows.get(k, []), dtype=float).reshape(-1, 2)
        listed = rw[:, 1].sum()
        if listed < b[sure, 1].sum():
            weight_diff = max(weight_diff, b[sure, 1].sum() - listed)
        if listed > b[:, 1].sum():
            weight_diff = max(weight_diff, listed - b[:, 1].sum())
        for x in b[sure, 0]:
            if rw.size == 0 or np.min(np.abs(rw[:, 0] - x)) >= half + 1e-5:
                lost += 1
        for n, (x, m) in enumerate(rw):
            if b.size == 0 or np.min(np.abs(b[:, 0] - x)) > 1e-4:
                extra += 1
            others = np.delete(rw[:, 0], n)
            if others.size and np.min(np.abs(others - x)) < 2 * half + 1e-4:
                continue
            near = np.abs(b[:, 0] - x) < half
            if not b[near & sure, 1].sum() <= m <= b[near, 1].sum():
                bad += 1
    print("total", total)
    print("weight_diff", weight_diff)
    print("lost", lost)
    print("extra", extra)
    print("bad_rows", bad)


def ft(s_file, r_file, y_file, modif):
    S = np.loadtxt(s_file, dtype=np.float32).astype(float)
    r = np.loadtxt(r_file, dtype=np.float32).astype(float)
    y = np.loadtxt(y_file, dtype=float)
    q, f = S[:, 0], S[:, 1]
    dq = q[1] - q[0]
    L = np.ones((q.size, r.size))
    if modif:
        a, w, r0 = modif
        delta = (1.0 - a * np.exp(-4.0 * np.log(2.0) * (r - r0) ** 2 / w)) * 2.0 * np.pi / q[-1]
        x = np.outer(q, delta)
        with np.errstate(invalid="ignore", divide="ignore"):
            L = np.where(x == 0.0, 1.0, 3.0 * (np.sin(x) - x * np.cos(x)) / x**3)
    ref = (2.0 / np.pi) * dq * ((q * f)[:, None] * np.sin(np.outer(q, r)) * L).sum(axis=0)
    print("ftdiff", np.max(np.abs(y - ref)) / np.max(np.abs(ref)))


def observed(d):
    rng = np.random.default_rng(7)
    # Marker on line 20 of 1020 lines; one '#' line after it: 999 data lines
    # of which the first 996 (n = 1020 - 20 - 4) are read.
    r = np.round(np.arange(1, 1000) * 0.01, 2)
    g = rng.normal(size=r.size)
    with open(f"{d}/marker.gr", "w") as out:
        for n in range(19):
            out.write(f"# header {n}\n")
        out.write("##### start data\n#L r G dr dG\n")
        for x, y in zip(r, g):
            out.write(f"{x:.2f} {y:.6f} 0.0 {abs(y) / 10:.6f}\n")
    y = np.round(g[:996], 6).astype(np.float32)
    print("marker", y.size, y.min(), y.max(), np.abs(y).astype(float).sum())
    keep = np.round(g[99:996], 6).astype(np.float32)  # from r = 1.00 on
    print("marker_rlow", keep.size, keep.min(), keep.max(), np.abs(keep).astype(float).sum())
    g3 = rng.normal(size=100)
    with open(f"{d}/three.dat", "w") as out:
        out.write("# r G sigma\n# one more\n")
        for n, y in enumerate(g3):
            out.write(f"{0.1 * (n + 1):.2f} {y:.6f} {0.01 * (n + 1):.4f}\n")
    y = np.round(g3, 6).astype(np.float32)
    print("three", y.size, y.min(), y.max(), np.abs(y).astype(float).sum())
    g2 = rng.normal(size=100)
    with open(f"{d}/two.dat", "w") as out:
        for n, y in enumerate(g2):
            out.write(f"{0.1 * (n + 1):.2f} {y:.6f}\n")
    y = np.round(g2, 6).astype(np.float32)
    print("two", y.size, y.min(), y.max(), np.abs(y).astype(float).sum())
    print("sigma_of_min", np.sqrt(0.01 * (float(y.max()) - float(y.min()))))
    with open(f"{d}/short.dat", "w") as out:
        for n in range(20):
            out.write(f"{0.1 * (n + 1):.2f} 1.0 0.1\n")


if __name__ == "__main__":
    cmd = sys.argv[1]
    if cmd == "box":
        box(sys.argv[2], sys.argv[3])
    elif cmd == "ft":
        ft(sys.argv[2], sys.argv[3], sys.argv[4], [float(x) for x in sys.argv[5:8]] if len(sys.argv) > 5 else None)
    elif cmd == "loadtxt":
        kw = {"delimiter": sys.argv[3]} if len(sys.argv) > 3 else {}
        a = np.loadtxt(sys.argv[2], ndmin=2, comments=["#", "!", "_", ";", "%"], **kw)
        print("rows", a.shape[0])
        print("cols", a.shape[1])
    elif cmd == "observed":
        observed(sys.argv[2])
