"""Oracle of GDensel's region map.

region_map.py BIN REGION reads the cell's density from BIN with the fourier
oracle's own reader of the binary map (struct, from the file layout) and the
region GDensel built from REGION (line 1: xmin ymin zmin, line 2: the steps,
line 3: the region's extents, then one value a line, x fastest), and checks
every region point against scipy.ndimage.map_coordinates (order 1,
"grid-wrap") of the density, to 1e-4 of the density's largest magnitude.
"""
import os
import sys

import numpy as np
from scipy import ndimage

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', '..', 'fourier', 'oracles'))
from fourier_maps import read_bin  # noqa: E402


def main(bin_path, region_path):
    _, rho, _ = read_bin(bin_path)
    with open(region_path) as f:
        low = np.array(f.readline().split(), dtype=float)
        step = np.array(f.readline().split(), dtype=float)
        ext = [int(t) for t in f.readline().split()]
        got = np.array([float(t) for t in f.read().split()]).reshape(ext[2], ext[1], ext[0]).transpose(2, 1, 0)
    n = np.array(rho.shape)
    axes = [(low[a] + step[a] * np.arange(ext[a])) * n[a] for a in range(3)]
    gx, gy, gz = np.meshgrid(*axes, indexing='ij')
    want = ndimage.map_coordinates(rho, [gx.ravel(), gy.ravel(), gz.ravel()], order=1,
                                   mode='grid-wrap').reshape(gx.shape)
    worst = np.max(np.abs(got - want))
    scale = np.max(np.abs(rho))
    if worst > 1e-4 * scale:
        i = np.unravel_index(np.argmax(np.abs(got - want)), got.shape)
        print('region point %s: %g, map_coordinates %g (worst %g of %g)' % (i, got[i], want[i], worst, scale))
        return 1
    print('%d region points within %g' % (got.size, worst))
    return 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:3]))
