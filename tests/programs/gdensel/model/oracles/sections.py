"""Oracle of GDensel's sections.

sections.py RHO SECTION KIND ARGS... reads the cell's density from RHO
(line 1: its extents, then one value a line, first index fastest) and the section GDensel
built from SECTION (line 1: its two extents, then one value a line, u
fastest), computes the section of KIND with numpy and scipy, and compares
every point to 1e-5 of the density's largest magnitude.

  layer DIR K              layer K (1-based, the cell's closing planes
                           repeating the first) normal to z, x, y (DIR 1, 2, 3)
  sum DIR K1 K2 FILTER     layers K1..K2 summed, FILTER all, pos or neg
  shape A B C AL BE GA DIR K
                           the true shape of layer K: a grid of 2n + 1 points
                           over the Cartesian bounding box of the layer,
                           bilinear in the layer (map_coordinates, order 1,
                           grid-wrap); Cartesian frame with z along c
  plane A B C AL BE GA PHI THETA U0 V0 DU DV H...
                           50 x 50 points of the plane frame (z turned by PHI,
                           then y by THETA) at the heights H, trilinear
                           (map_coordinates, order 1, grid-wrap), summed
"""
import sys

import numpy as np
from scipy import ndimage


def read_grid(path):
    with open(path) as f:
        ext = [int(t) for t in f.readline().split()]
        vals = np.array([float(t) for t in f.read().split()])
    return vals.reshape(ext[::-1]).transpose()


def orth(a, b, c, al, be, ga):
    """Fractional to Cartesian, z along c, x along a*."""
    al, be, ga = np.radians([al, be, ga])
    cos_gs = (np.cos(al) * np.cos(be) - np.cos(ga)) / (np.sin(al) * np.sin(be))
    sin_gs = np.sqrt(1 - cos_gs ** 2)
    return np.array([[a * np.sin(be) * sin_gs, 0, 0],
                     [-a * np.sin(be) * cos_gs, b * np.sin(al), 0],
                     [a * np.cos(be), b * np.cos(al), c]])


AXES = {1: (0, 1, 2), 2: (1, 2, 0), 3: (2, 0, 1)}


def closed(rho):
    return np.pad(rho, [(0, 1)] * 3, mode='wrap')


def layer(rho, d, k):
    u, v, w = AXES[d]
    return np.moveaxis(closed(rho), (u, v, w), (0, 1, 2))[:, :, k - 1]


def main(argv):
    rho = read_grid(argv[0])
    got = read_grid(argv[1])
    kind, a = argv[2], argv[3:]
    if kind == 'layer':
        want = layer(rho, int(a[0]), int(a[1]))
    elif kind == 'sum':
        d, k1, k2, filt = int(a[0]), int(a[1]), int(a[2]), a[3]
        want = 0
        for k in range(k1, k2 + 1):
            s = layer(rho, d, k)
            if filt == 'pos':
                s = np.where(s >= 0, s, 0)
            elif filt == 'neg':
                s = np.where(s < 0, s, 0)
            want = want + s
    elif kind == 'shape':
        m = orth(*[float(t) for t in a[:6]])
        d, k = int(a[6]), int(a[7])
        u, v, w = AXES[d]
        n = rho.shape
        frac_w = (k - 1) / n[w]
        corners = []
        for fu, fv in ((0, 0), (0, 1), (1, 1), (1, 0)):
            f = np.zeros(3)
            f[u], f[v], f[w] = fu, fv, frac_w
            corners.append(m @ f)
        corners = np.array(corners)
        lo, hi = corners.min(axis=0), corners.max(axis=0)
        pu = lo[u] + (hi[u] - lo[u]) * np.arange(2 * n[u] + 1) / (2 * n[u])
        pv = lo[v] + (hi[v] - lo[v]) * np.arange(2 * n[v] + 1) / (2 * n[v])
        gu, gv = np.meshgrid(pu, pv, indexing='ij')
        cart = np.zeros((3,) + gu.shape)
        cart[u], cart[v], cart[w] = gu, gv, corners[0][w]
        frac = np.einsum('ij,j...->i...', np.linalg.inv(m), cart)
        plane2d = np.moveaxis(rho, (u, v, w), (0, 1, 2))[:, :, (k - 1) % n[w]]
        want = ndimage.map_coordinates(plane2d, [frac[u] * n[u], frac[v] * n[v]], order=1, mode='grid-wrap')
    elif kind == 'plane':
        m = orth(*[float(t) for t in a[:6]])
        phi, theta = np.radians(float(a[6])), np.radians(float(a[7]))
        u0, v0, du, dv = (float(t) for t in a[8:12])
        pu = u0 + du * np.arange(50)
        pv = v0 + dv * np.arange(50)
        gu, gv = np.meshgrid(pu, pv, indexing='ij')
        want = 0
        for h in (float(t) for t in a[12:]):
            x1 = np.cos(theta) * gu + np.sin(theta) * h
            z1 = -np.sin(theta) * gu + np.cos(theta) * h
            cart = np.array([np.cos(phi) * x1 - np.sin(phi) * gv, np.sin(phi) * x1 + np.cos(phi) * gv, z1])
            frac = np.einsum('ij,j...->i...', np.linalg.inv(m), cart)
            coords = [frac[i] * rho.shape[i] for i in range(3)]
            want = want + ndimage.map_coordinates(rho, coords, order=1, mode='grid-wrap')
    else:
        print('unknown kind', kind)
        return 2
    if got.shape != want.shape:
        print('extents %s, numpy %s' % (got.shape, want.shape))
        return 1
    worst = np.max(np.abs(got - want))
    scale = np.max(np.abs(rho))
    # A plane point's fractional coordinates within 1e-4 of 0 are taken as 0
    # (GDensel's rule for the conversion): up to 1e-4 of a cell, a few
    # 1e-4 of the density's range at the steepest slope, per height summed.
    tol = 1e-5 * scale if kind != 'plane' else 5e-4 * scale * (len(a) - 12)
    if worst > tol:
        i = np.unravel_index(np.argmax(np.abs(got - want)), got.shape)
        print('section point %s: %g, numpy %g (worst %g of %g)' % (i, got[i], want[i], worst, scale))
        return 1
    print('%d points within %g' % (got.size, worst))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
