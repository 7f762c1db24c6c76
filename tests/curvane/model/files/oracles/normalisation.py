"""Two UXD scans of one sample and, from the same numbers, the data lines
of their constant-time normalisation, computed here from its definition:
each scan's counts scaled by tc / t (tc the total counting time over the
total number of points), sigma' = sqrt(Y) tc / t, the points of both
scans sorted by 2theta, and points at one 2theta (closer than a hundredth
of the finest step) merged into their mean with the standard deviation of
that mean, sqrt(sum sigma'^2) / n.

usage: normalisation.py FOLDER coinciding|interleaved|overlapping
(overlapping: scans from 20 and from 30 degrees at one step, whose common
angles differ in single precision.)
Writes FOLDER/scans.uxd; prints the tc line value and then one line
"x y sigma" per data line, in the file's order.
"""
import os
import sys

import numpy as np

f32 = np.float32

folder, kind = sys.argv[1], sys.argv[2]
rng = np.random.default_rng(124)
if kind == "overlapping":
    scans = [(20.0, 0.02, 1.0, rng.poisson(400, 1001).astype(f32)),
             (30.0, 0.02, 4.0, rng.poisson(1600, 501).astype(f32))]
else:
    scans = [(10.0, 0.02, 1.0, rng.poisson(400, 1001).astype(f32)),
             (10.0 if kind == "coinciding" else 10.01, 0.04, 4.0, rng.poisson(1600, 501).astype(f32))]

lines = ["_FILEVERSION=1", "_SAMPLE=two scans", "_WL1=1.540560"]
for start, width, t, y in scans:
    lines += ["; range", f"_STEPTIME={t}", f"_STEPSIZE={width}", f"_START={start}", "_COUNTS"]
    lines += [" ".join(f"{v:.0f}" for v in y[i:i + 8]) for i in range(0, len(y), 8)]
os.makedirs(folder, exist_ok=True)
with open(os.path.join(folder, "scans.uxd"), "w") as f:
    f.write("\n".join(lines) + "\n")

n_total = sum(len(y) for *_, y in scans)
t_total = sum(t * len(y) for _, _, t, y in scans)
tc = f32(t_total / n_total)
xs, ys, ss = [], [], []
for start, width, t, y in scans:
    x = (f32(start) + np.arange(len(y), dtype=f32) * f32(width)).astype(f32)
    factor = f32(tc / f32(t))
    xs.append(x)
    ys.append((y * factor).astype(f32))
    ss.append((np.sqrt(np.abs(y)).astype(f32) * factor).astype(f32))
x, y, s = np.concatenate(xs), np.concatenate(ys), np.concatenate(ss)
order = np.argsort(x, kind="stable")
x, y, s = x[order], y[order], s[order]
print(f"{tc:.5f}")
i = 0
while i < len(x):
    j = i
    while j + 1 < len(x) and abs(float(x[j + 1]) - float(x[j])) < 0.01 * min(w for _, w, _, _ in scans):
        j += 1
    m = j - i + 1
    if m == 1:
        print(f"{x[i]:.5f} {y[i]:.5f} {s[i]:.5f}")
    else:
        print(f"{x[i]:.5f} {np.mean(y[i:j + 1].astype(np.float64)):.5f} "
              f"{np.sqrt(np.sum(s[i:j + 1].astype(np.float64) ** 2)) / m:.5f}")
    i = j + 1
