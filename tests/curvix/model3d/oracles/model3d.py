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


def project(head, vals):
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
    for p in pts:
        c = proj @ look @ np.append(p, 1.0)
        ndc = c[:3] / c[3]
        col = (ndc[0] + 1.0) / 2.0 * w
        row = (1.0 - ndc[1]) / 2.0 * h
        print(f"{col:.4f} {row:.4f}")


def main():
    lines = sys.stdin.read().split("\n")
    head = lines[0].split()
    vals = [float(v) for v in " ".join(lines[1:]).split()]
    {"geometry": geometry, "filter": grid_filter, "project": project}[head[0]](head, vals)


main()
