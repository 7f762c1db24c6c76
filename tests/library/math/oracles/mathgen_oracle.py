#!/usr/bin/python3
"""Reference values for the property tests of the general mathematics.

Usage: mathgen_oracle.py KIND SEED OUTFILE

Writes random cases of KIND (svd, eigsym, eigherm, lu, bessel, spline) with
the values numpy/scipy give for them. Inputs of single-precision routines
are rounded to float32 first and written with 9 significant digits, so the
test reads back exactly the numbers the oracle used. Matrices are written
column by column.

Format: one case per block; the first line is "case KIND <ints...>", the
following lines hold whitespace-separated numbers as described per kind.
"""
import sys

import numpy as np
import scipy.interpolate
import scipy.special


def f32(a):
    return np.asarray(a, dtype=np.float32).astype(np.float64)


def fmt(vals, digits=17):
    return " ".join(f"{float(v):.{digits}g}" for v in np.ravel(vals, order="F"))


def svd_cases(rng, out):
    shapes = [(1, 1), (2, 2), (3, 3), (4, 3), (3, 5), (6, 6), (8, 5), (5, 8), (12, 12), (20, 7)]
    for m, n in shapes:
        for rank_deficient in (False, True):
            a = rng.standard_normal((m, n)) * rng.choice([1e-3, 1.0, 1e3])
            if rank_deficient and min(m, n) > 1:
                a[:, -1] = a[:, 0] * 2.0 - a[:, min(1, n - 1)]
            a = f32(a)
            s = np.zeros(n)
            sv = np.linalg.svd(a, compute_uv=False)
            s[: len(sv)] = sv
            out.write(f"case svd {m} {n}\n{fmt(a, 9)}\n{fmt(s)}\n")


def eigsym_cases(rng, out):
    for n in (1, 2, 3, 4, 5, 8, 12, 20):
        for _ in range(3):
            b = rng.standard_normal((n, n))
            a = f32((b + b.T) / 2.0)
            w = np.linalg.eigvalsh(a)[::-1]
            out.write(f"case eigsym {n}\n{fmt(a, 9)}\n{fmt(w)}\n")


def eigherm_cases(rng, out):
    for n in (1, 2, 3, 4, 6, 10):
        for _ in range(3):
            b = rng.standard_normal((n, n)) + 1j * rng.standard_normal((n, n))
            h = (b + b.conj().T) / 2.0
            re, im = f32(h.real), f32(h.imag)
            np.fill_diagonal(im, 0.0)
            im = (im - im.T) / 2.0  # exactly antisymmetric after rounding
            im = f32(im)
            im = np.triu(im) - np.triu(im).T
            w = np.linalg.eigvalsh(re + 1j * im)[::-1]
            out.write(f"case eigherm {n}\n{fmt(re, 9)}\n{fmt(im, 9)}\n{fmt(w)}\n")


def lu_cases(rng, out):
    for n in (1, 2, 3, 5, 8, 13, 25, 50):
        for _ in range(2):
            a = rng.standard_normal((n, n)) + np.eye(n) * rng.choice([0.0, 2.0])
            a = f32(a)
            b = f32(rng.standard_normal(n))
            if n > 2:
                b[0] = 0.0  # a leading zero in the right-hand side
            x = np.linalg.solve(a, b)
            inv = np.linalg.inv(a)
            det = np.linalg.det(a)
            cond = np.linalg.cond(a)
            out.write(f"case lu {n}\n{fmt(a, 9)}\n{fmt(b, 9)}\n{fmt(x)}\n{fmt(inv)}\n{det:.17g} {cond:.17g}\n")


def bessel_cases(rng, out):
    xs = np.concatenate([[1e-4, 0.01, 0.5, 1.0, 2.0, 2.9, 3.0, 3.1, 5.0, 7.99, 8.0, 8.01, 12.5, 30.0, 100.0],
                         rng.uniform(0.0, 40.0, 20)])
    xs = f32(np.concatenate([xs, -xs[::3]]))
    rows = []
    for order in (0, 1, 2, 3, 4, 7, 10, 20):
        for x in xs:
            rows.append((order, x, scipy.special.jv(order, x)))
    out.write(f"case bessel {len(rows)}\n")
    for order, x, v in rows:
        out.write(f"{order} {x:.9g} {v:.17g}\n")


def spline_cases(rng, out):
    for n in (2, 3, 4, 7, 15):
        for ends in ("clamped", "natural", "mixed", "chord"):
            x = f32(np.cumsum(rng.uniform(0.2, 1.5, n)))
            y = f32(rng.standard_normal(n))
            yp1, ypn = (float(v) for v in f32(rng.standard_normal(2)))
            chord1 = (y[1] - y[0]) / (x[1] - x[0])
            chordn = (y[-1] - y[-2]) / (x[-1] - x[-2])
            bc = {"clamped": ((1, yp1), (1, ypn)), "natural": ((2, 0.0), (2, 0.0)),
                  "mixed": ((2, 0.0), (1, ypn)), "chord": ((1, chord1), (1, chordn))}[ends]
            if ends in ("natural", "mixed"):
                yp1 = 1.0e31
            if ends == "natural":
                ypn = 1.0e31
            cs = scipy.interpolate.CubicSpline(x, y, bc_type=bc)
            t = f32(np.concatenate([x, rng.uniform(x[0] - 0.5, x[-1] + 0.5, 10)]))
            kind = {"clamped": 0, "natural": 0, "mixed": 0, "chord": 1}[ends]
            out.write(f"case spline {n} {kind}\n{fmt(x, 9)}\n{fmt(y, 9)}\n{yp1:.9g} {ypn:.9g}\n")
            # The knot derivatives as a central difference over one spacing
            # (the last spacing at the last knot), with the points formed in
            # single precision as the routine forms them.
            d1 = np.zeros(n)
            for i in range(n):
                h = np.float32(x[i + 1] - x[i]) if i < n - 1 else np.float32(x[-1] - x[-2])
                hh = np.float32(h / np.float32(2.0))
                xp, xm = np.float32(x[i] + hh), np.float32(x[i] - hh)
                d1[i] = (cs(float(xp)) - cs(float(xm))) / float(h)
            out.write(f"{fmt(cs(x, 2))}\n{fmt(d1)}\n{len(t)}\n{fmt(t, 9)}\n{fmt(cs(t))}\n")


def main():
    kind, seed, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    rng = np.random.default_rng(seed)
    makers = {"svd": svd_cases, "eigsym": eigsym_cases, "eigherm": eigherm_cases, "lu": lu_cases,
              "bessel": bessel_cases, "spline": spline_cases}
    with open(path, "w") as out:
        makers[kind](rng, out)


if __name__ == "__main__":
    main()
