"""Oracle of GDensel's contour lines.

contours.py DUMP reads a section and the segments GDensel traced on it
(line 1: nu nv nlev npoints; then the nu column and nv row coordinates, the
section, u fastest, the levels, and one segment end a line: x y level),
traces the same levels with matplotlib's contour generator, and checks,
level by level and in grid steps, that every matplotlib vertex lies within
1e-3 of a traced segment, and every traced end on a grid line (the ends of
the traced scheme inside a cell lie on its diagonals, which matplotlib has
no vertices on) within 1e-3 of a matplotlib path.
"""
import sys

import matplotlib
matplotlib.use('Agg')
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402


def point_segments_distance(p, a, b):
    ab = b - a
    t = np.clip(np.einsum('ij,ij->i', p - a, ab) / np.maximum(np.einsum('ij,ij->i', ab, ab), 1e-30), 0, 1)
    return np.min(np.hypot(*(a + t[:, None] * ab - p).T))


def main(path):
    with open(path) as f:
        nu, nv, nlev, npts = (int(t) for t in f.readline().split())
        vals = np.array([float(t) for t in f.read().split()])
    x, vals = vals[:nu], vals[nu:]
    y, vals = vals[:nv], vals[nv:]
    z, vals = vals[:nu * nv].reshape(nv, nu), vals[nu * nv:]
    levels, vals = vals[:nlev], vals[nlev:]
    ends = vals.reshape(npts, 3)
    step = np.array([x[1] - x[0], y[1] - y[0]])
    cs = plt.contour(x, y, z, levels)
    bad = 0
    checked = 0
    for lev in range(nlev):
        mine = ends[ends[:, 2] == lev + 1][:, :2] / step
        starts, stops = mine[0::2], mine[1::2]
        paths = [np.asarray(s) / step for s in cs.allsegs[lev] if len(s)]
        for seg in paths:
            for p in seg:
                checked += 1
                if len(starts) == 0 or point_segments_distance(p[None, :], starts, stops) > 1e-3:
                    bad += 1
                    if bad < 5:
                        print('level %d: matplotlib vertex %s off the traced lines' % (lev + 1, p * step))
        if paths:
            a = np.concatenate([s[:-1] for s in paths])
            b = np.concatenate([s[1:] for s in paths])
        origin = np.array([x[0], y[0]]) / step
        for p in mine:
            g = p - origin
            if min(abs(g - np.round(g))) > 1e-4:
                continue
            checked += 1
            if not paths or point_segments_distance(p[None, :], a, b) > 1e-3:
                bad += 1
                if bad < 5:
                    print('level %d: traced end %s off matplotlib\'s paths' % (lev + 1, p * step))
    if bad or checked == 0:
        print('%d of %d points off' % (bad, checked))
        return 1
    print('%d points on both' % checked)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
