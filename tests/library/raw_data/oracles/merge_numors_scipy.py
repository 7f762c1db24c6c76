"""The spline merge of multidetector numors, from scipy's cubic splines whose
end slopes are those of the first and last chords. argv: the file of the
numors written by the test.

VK3 file: "vk3 nnum ndet norm cal", with cal 1 three lines "positions ...",
"effic ...", "active ..." (one value per detector), then per numor a line
"numor nframes" and per frame "scan monitor c1 .. cndet". Detector c of a
frame sits at scan - 6 (c - 1) with its raw count (no calibration), or at
scan + p1 (+ pc for c >= 2) with count * norm / (e_c * monitor) and the
variance weight norm / (|e_c| * monitor) of the frame located below the
point (weight 1 without calibration).

U7 file: "u7 nnum norm cal bank" (norm 0: the first numor's monitor), with cal 1 a line "positions p1..p9" and
per bank a line "effic b e1..e64" and "active b a1..a64", then per numor
"monitor first" and nine lines of 64 counts. Cell c of bank b sits at
first + 15 (b - 1) (+ p_b) + 0.125 (c - 1) with count * norm / (monitor
|e|), weight norm / (monitor |e_j|) for the cell j located below; inactive
cells are left out of the spline, and a point located in one is not
covered.

The grid runs from the smallest to the largest angle in single precision;
each point is the mean over the series covering it, the variance the sum of
weight times value over the square of their number. Prints "x y variance
count" a point."""

import sys

import numpy as np
from scipy.interpolate import CubicSpline

f32 = np.float32


def spline(x, y):
    s0 = (y[1] - y[0]) / (x[1] - x[0])
    sn = (y[-1] - y[-2]) / (x[-1] - x[-2])
    return CubicSpline(x, y, bc_type=((1, s0), (1, sn)))


def locate(table, x):
    """j (from 1) with table[j-1] <= x < table[j]; 1 below, n at or above the last."""
    n = len(table)
    if x < table[0]:
        return 1
    if x >= table[-1]:
        return n
    return int(np.searchsorted(table, x, side="right"))


words = [l.split() for l in open(sys.argv[1]).read().split("\n") if l.strip()]
head = words[0]
series = []  # (x used, y used, search table, searched flags, weights by search index)
all_x = []
if head[0] == "vk3":
    nnum, ndet, norm, cal = int(head[1]), int(head[2]), f32(head[3]), int(head[4])
    k = 1
    if cal:
        pos = [f32(v) for v in words[1][1:]]
        eff = [float(v) for v in words[2][1:]]
        act = [int(v) for v in words[3][1:]]
        k = 4
    for _ in range(nnum):
        nfr = int(words[k][1])
        frames = [[float(v) for v in w] for w in words[k + 1:k + 1 + nfr]]
        k += 1 + nfr
        for c in range(1, ndet + 1):
            if cal and not act[c - 1]:
                continue
            xs, ys, ws = [], [], []
            for fr in frames:
                scan, mon, cnt = f32(fr[0]), fr[1], fr[1 + c]
                if cal:
                    p = pos[0] + (pos[c - 1] if c >= 2 else f32(0))
                    xs.append(float(f32(scan + p)))
                    ys.append(cnt * float(norm) / (eff[c - 1] * mon))
                    ws.append(float(norm) / (abs(eff[c - 1]) * mon))
                else:
                    xs.append(float(f32(scan - f32(6.0) * f32(c - 1))))
                    ys.append(cnt)
                    ws.append(1.0)
            all_x += xs
            series.append((np.array(xs), np.array(ys), np.array(xs), [True] * len(xs), ws))
    step = f32(abs(f32(words[2 if not cal else 5][0]) - f32(words[3 if not cal else 6][0])))
else:
    nnum, norm, cal, bank = int(head[1]), f32(head[2]), int(head[3]), int(head[4])
    k = 1
    eff = np.ones((9, 64))
    act = np.ones((9, 64), dtype=bool)
    pos = [f32(0)] * 9
    if cal:
        pos = [f32(v) for v in words[1][1:]]
        for b in range(9):
            eff[b] = [float(v) for v in words[2 + b][2:]]
            act[b] = [int(v) != 0 for v in words[11 + b][2:]]
        k = 20
    for _ in range(nnum):
        mon, first = float(words[k][0]), f32(words[k][1])
        if not norm:
            norm = f32(mon)  # the first numor's monitor
        banks = [[float(v) for v in w] for w in words[k + 1:k + 10]]
        k += 10
        for b in range(1, 10):
            start = f32(f32(first + f32(15.0) * f32(b - 1)) + pos[b - 1])
            table = [float(f32(start + f32(0.125) * f32(c))) for c in range(64)]
            used = [c for c in range(64) if act[b - 1][c]]
            xs = [table[c] for c in used]
            ys = [banks[b - 1][c] * float(norm) / (mon * abs(eff[b - 1][c])) for c in used]
            ws = [float(norm) / (mon * abs(eff[b - 1][c])) for c in range(64)]
            all_x += xs
            if bank and bank != b:
                continue
            series.append((np.array(xs), np.array(ys), np.array(table), list(act[b - 1]), ws))
    step = f32(0.125)

xmin, xmax = f32(min(all_x)), f32(max(all_x))
npts = int(np.floor(float(f32(xmax - xmin) / step) + 0.5)) + 1
splines = [spline(s[0], s[1]) for s in series]
for i in range(npts):
    x = f32(xmin + f32(i) * step)
    y = v = 0.0
    m = 0
    for s, sp in zip(series, splines):
        if not (s[0][0] <= x <= s[0][-1]):
            continue
        j = locate(s[2], x)
        if not s[3][j - 1]:
            continue
        val = float(sp(float(x)))
        m += 1
        y += val
        v += s[4][j - 1] * val
    if m:
        print(repr(float(x)), repr(y / m), repr(abs(v) / m ** 2), m)
    else:
        print(repr(float(x)), 0.0, 1.0, 0)
