"""Oracles of the 3-D model written from the geometry the model is meant to
have and from scipy's Savitzky-Golay filter and the OpenGL projection
formulas (gluPerspective, gluLookAt, the viewport transform).

Input on stdin, first line a command:
  geometry nx np sx sy sz    then nx abscissae, np pattern values, nx*np
                             intensities (pattern by pattern): prints the
                             nx*np vertices "x y z", one a line
  filter nx np passes        then nx*np intensities: 'passes' uses of the
                             grid filter, prints the grid
  project w h fovy near far ex ey ez   then points "x y z": prints the
                             window pixel "column row" (rows from the top)
  depth w h fovy near far ex ey ez     the same with the window depth
                             (0 near .. 1 far): "column row depth"
  clip w h fovy near far ex ey ez nx np   then the nx*np vertices: prints
                             for each facet (pattern by pattern) the number
                             of corners of its picture cut to the window,
                             0 when none of it is inside
"""
import sys

import numpy as np
from scipy.signal import savgol_filter


def geometry(head, vals):
    nx, npat = int(head[1]), int(head[2])
    sx, sy, sz = (float(v) for v in head[3:6])
    z = np.array(vals[nx + npat:], dtype=np.float64).reshape(npat, nx)
    w, h, d = 3.0 * sx, 2.5 * sy, 2.0 * sz
    lo, hi = z.min(), z.max()
    # Heights: lowest at -H/3, highest at 2H/3, linear between.
    y = (z - lo) / (hi - lo) * h - h / 3.0 if hi > lo else np.full_like(z, -h / 3.0)
    xs = np.linspace(-w / 2.0, w / 2.0, nx)
    zs = np.linspace(-d / 2.0, d / 2.0, npat)
    for j in range(npat):
        for i in range(nx):
            print(f"{xs[i]:.7g} {y[j, i]:.7g} {zs[j]:.7g}")


def smooth_line(v):
    out = v.copy()
    out[2:-2] = savgol_filter(v, window_length=5, polyorder=2)[2:-2]
    return out


def grid_filter(head, vals):
    nx, npat, passes = int(head[1]), int(head[2]), int(head[3])
    z = np.array(vals, dtype=np.float64).reshape(npat, nx)
    for _ in range(passes):
        for j in range(npat):
            z[j, :] = smooth_line(z[j, :])
        for i in range(nx):
            z[:, i] = smooth_line(z[:, i])
    for v in z.ravel():
        print(f"{v:.9g}")


def window_points(head, vals):
    w, h = int(head[1]), int(head[2])
    fovy, near, far = (float(v) for v in head[3:6])
    eye = np.array([float(v) for v in head[6:9]])
    f = 1.0 / np.tan(np.radians(fovy) / 2.0)
    aspect = w / h
    proj = np.array([[f / aspect, 0, 0, 0], [0, f, 0, 0],
                     [0, 0, (far + near) / (near - far), 2 * far * near / (near - far)], [0, 0, -1, 0]])
    fwd = -eye / np.linalg.norm(eye)
    up = np.array([0.0, 1.0, 0.0])
    s = np.cross(fwd, up)
    s /= np.linalg.norm(s)
    u = np.cross(s, fwd)
    look = np.identity(4)
    look[0, :3], look[1, :3], look[2, :3] = s, u, -fwd
    look[:3, 3] = -look[:3, :3] @ eye
    pts = np.array(vals, dtype=np.float64).reshape(-1, 3)
    out = []
    for p in pts:
        c = proj @ look @ np.append(p, 1.0)
        ndc = c[:3] / c[3]
        out.append(((ndc[0] + 1.0) / 2.0 * w, (1.0 - ndc[1]) / 2.0 * h, (ndc[2] + 1.0) / 2.0))
    return w, h, out


def project(head, vals):
    for col, row, _ in window_points(head, vals)[2]:
        print(f"{col:.4f} {row:.4f}")


def depth(head, vals):
    for col, row, z in window_points(head, vals)[2]:
        print(f"{col:.5f} {row:.5f} {z:.9f}")


def cut(poly, inside, meet):
    """One step of Sutherland and Hodgman's clipping: the polygon's part on
    the inner side of one edge of the window."""
    out = []
    for k in range(len(poly)):
        a, b = poly[k - 1], poly[k]
        if inside(b):
            if not inside(a):
                out.append(meet(a, b))
            out.append(b)
        elif inside(a):
            out.append(meet(a, b))
    return out


def clip(head, vals):
    w, h, pts = window_points(head, vals)
    nx, npat = int(head[9]), int(head[10])

    def at_x(x0):
        return lambda a, b: (x0, a[1] + (b[1] - a[1]) * (x0 - a[0]) / (b[0] - a[0]))

    def at_y(y0):
        return lambda a, b: (a[0] + (b[0] - a[0]) * (y0 - a[1]) / (b[1] - a[1]), y0)

    for j in range(npat - 1):
        for i in range(nx - 1):
            k = j * nx + i
            poly = [pts[q][:2] for q in (k, k + 1, k + nx + 1, k + nx)]
            for inside, meet in ((lambda p: p[0] >= 0, at_x(0.0)), (lambda p: p[0] <= w, at_x(float(w))),
                                 (lambda p: p[1] >= 0, at_y(0.0)), (lambda p: p[1] <= h, at_y(float(h)))):
                if poly:
                    poly = cut(poly, inside, meet)
            # Corners within a hundredth of a pixel of the straight line
            # between their neighbours are no corners.
            changed = True
            while changed and len(poly) >= 3:
                changed = False
                for q in range(len(poly)):
                    a, b, c = poly[q - 1], poly[q], poly[(q + 1) % len(poly)]
                    cross = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
                    if abs(cross) <= 1e-2 * max(1e-9, np.hypot(c[0] - a[0], c[1] - a[1])):
                        del poly[q]
                        changed = True
                        break
            print(len(poly) if len(poly) >= 3 else 0)


def main():
    lines = sys.stdin.read().split("\n")
    head = lines[0].split()
    vals = [float(v) for v in " ".join(lines[1:]).split()]
    {"geometry": geometry, "filter": grid_filter, "project": project, "depth": depth, "clip": clip}[head[0]](head, vals)


main()
