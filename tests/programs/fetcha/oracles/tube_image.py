#!/usr/bin/python3
"""Tube-detector image of a bank of 128 tubes of 128 cells and its vertical
integration, written from the description of the instrument: counts
normalised to the monitor (their variances, from counting statistics, by
the square of the factor), tube t at the bank angle minus (128 - t) * 1.25
degrees, cells binned on a 2theta grid of whole millidegrees from 0.05
degrees (interpolated between frames for steps above 0.1 degree, the
variances with the squares of the weights), columns scaled to the number of
cells, then each cell of the central band moved to its own scattering angle
on a 300 mm tube at 1500 mm and averaged.

Input (argument 1): a text file: the percentage, the number of numors, then
per numor its frame count and per frame "monitor angle" and the 16384
counts in pixel order. Output: the image (npts lines of 128 integers),
a line "PATTERN", then "y sigma contributions" of every pattern point."""
import sys

import numpy as np

f32 = np.float32


def main():
    words = open(sys.argv[1]).read().split()
    pos = 0

    def take():
        nonlocal pos
        pos += 1
        return words[pos - 1]

    percentage = float(take())
    n = int(take())
    numors = []
    for _ in range(n):
        nf = int(take())
        frames = []
        for _ in range(nf):
            mon = f32(take())
            angle = f32(take())
            counts = np.array([f32(take()) for _ in range(16384)], dtype=f32)
            # Pair p: tube 2p+1 cells 1..128, then tube 2p+2 in reverse.
            cells = np.zeros((128, 128), dtype=f32)  # [cell, tube]
            for p in range(64):
                block = counts[256 * p:256 * p + 256]
                cells[:, 2 * p] = block[:128]
                cells[:, 2 * p + 1] = block[128:][::-1]
            frames.append((mon, angle, cells))
        numors.append(frames)

    norm = numors[0][0][0]
    maxnf = max(len(fr) for fr in numors)
    npts = 128 * maxnf
    tubes = np.arange(1, 129)
    angles = []
    for frames in numors:
        a = []
        for (_, bank, _) in frames:
            t = np.zeros(128, dtype=f32)
            t[127] = bank
            for k in range(126, -1, -1):
                t[k] = f32(t[k + 1] - f32(1.25))
            a.append(t)
        angles.append(a)
    top = max(float(t.max()) for a in angles for t in a)
    istep = int(np.floor(1000.0 * f32(top) / f32(npts - 1) + 0.5))
    step = f32(istep * f32(0.001))
    grid = np.array([f32(f32(50 + i * istep) * f32(0.001)) for i in range(npts)], dtype=f32)

    image = np.zeros((128, npts), dtype=np.float64)
    variance = np.zeros((128, npts), dtype=np.float64)
    contrib = np.zeros(npts, dtype=np.int64)
    for frames, a in zip(numors, angles):
        normed = [cells * f32(norm / mon) for (mon, _, cells) in frames]
        # Counting statistics: a count N has the variance N, so r N has r^2 N.
        normed_var = [cells.astype(np.float64) * float(norm / mon) ** 2 for (mon, _, cells) in frames]
        for t in range(128):
            for f in range(len(frames)):
                ang = a[f][t]
                # Column: grid(i) < angle <= grid(i + 1); ends clamped.
                if ang <= grid[0]:
                    i = 0
                elif ang >= grid[-1]:
                    i = npts - 1
                else:
                    i = int(np.searchsorted(grid, ang, side="left")) - 1
                q = max(f - 1, 0)
                d = f32(ang - a[q][t])
                v = normed[f][:, t].astype(np.float64)
                var = normed_var[f][:, t]
                if abs(d) > 0.1:
                    w = float((grid[i] - a[q][t]) / d)
                    v = w * normed[f][:, t] + (1.0 - w) * normed[q][:, t]
                    var = w * w * normed_var[f][:, t] + (1.0 - w) ** 2 * normed_var[q][:, t]
                image[:, i] += v
                variance[:, i] += var
                contrib[i] += 128
    scale = 128 * 128 / np.maximum(contrib, 1)
    image *= scale
    variance *= scale * scale

    nh = min(max(int(np.floor(percentage * 0.64 + 0.5)), 1), 64)
    z = np.arange(128) * 2.3622048 - 150.0
    cosg = np.cos(np.arctan2(z, 1500.0))
    y = np.zeros(npts - 1)
    s = np.zeros(npts - 1)
    nc = np.zeros(npts - 1, dtype=np.int64)
    for i in range(npts - 1):
        ct = np.cos(np.radians(float(grid[i])))
        for c in range(64 - nh, 64 + nh):
            tt = np.degrees(np.arccos(np.clip(cosg[c] * ct, -1.0, 1.0)))
            j = int(np.floor((tt - 0.05) / float(step) + 0.5))
            if 0 <= j < npts - 1:
                y[j] += image[c, i]
                s[j] += variance[c, i]
                nc[j] += 1
    k = np.maximum(nc, 1)
    y /= k
    s /= k * k
    out = [" ".join(str(int(np.floor(abs(v) + 0.5) * np.sign(v))) for v in image[:, i]) for i in range(npts)]
    out.append("PATTERN")
    out += ["%.8g %.8g %d" % (y[j], s[j], nc[j]) for j in range(npts - 1)]
    print("\n".join(out))


main()
