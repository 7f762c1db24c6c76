"""Writes nacl_sc.int: single-crystal neutron F^2 of NaCl (Fm-3m,
a = 5.6402 A, Biso 0.6 for Na and 0.8 for Cl, the model of
examples/nacl/nacl.dat), for the joint job joint.pcr: that X-ray powder
pattern and these neutron intensities refined together.

F is summed over the eight atoms of the cell with the bound coherent
scattering lengths of periodictable; one reflection of each class of m-3m
up to sin(theta)/lambda = 0.75; sigma^2 = I + (0.02 I)^2 on the scale of
the file, with normal noise from a fixed seed.

    make_data.py write FILE SEED
    make_data.py residual FILE SCALE BNA BCL   RF2 and Chi2 of the model
                   against FILE (weights 1/sigma^2; the two refined atom
                   parameters counted, and the occupancies of joint.pcr,
                   0.02083 of a 48-fold site for each atom)
"""
import math
import sys

import numpy as np
import periodictable as pt

A = 5.6402
SCALE = 1000.0     # the observed value is F^2 of the cell (1e-12 cm) times this
BISO = {"Na": 0.6, "Cl": 0.8}
OCC_PCR = 0.02083
FCC = [(0, 0, 0), (0, 0.5, 0.5), (0.5, 0, 0.5), (0.5, 0.5, 0)]
ATOMS = [("Na", (x, y, z)) for x, y, z in FCC] + [("Cl", (x + 0.5, y + 0.5, z + 0.5)) for x, y, z in FCC]
LENGTH = {"Na": pt.Na.neutron.b_c / 10.0, "Cl": pt.Cl.neutron.b_c / 10.0}


def f2(h, biso):
    s2 = (h[0] ** 2 + h[1] ** 2 + h[2] ** 2) / (4.0 * A * A)
    f = sum(LENGTH[el] * math.exp(-biso[el] * s2) * complex(math.cos(2 * math.pi * np.dot(h, r)),
                                                             math.sin(2 * math.pi * np.dot(h, r)))
            for el, r in ATOMS)
    return abs(f) ** 2


def reflections():
    """h >= k >= l >= 0, all even or all odd (F centring), s <= 0.75."""
    out = []
    for h in range(1, 10):
        for k in range(0, h + 1):
            for l in range(0, k + 1):
                if len({h % 2, k % 2, l % 2}) == 1 and math.sqrt(h * h + k * k + l * l) / (2 * A) <= 0.75:
                    out.append((h, k, l))
    return sorted(out, key=lambda r: (r[0] ** 2 + r[1] ** 2 + r[2] ** 2, r))


def write(path, seed):
    rng = np.random.default_rng(seed)
    with open(path, "w") as f:
        f.write("NaCl single-crystal neutron F2 (0.84 A), model of examples/nacl\n")
        f.write("(3i4,2f12.2,i4)\n")
        f.write("  0.8400   0   0  0.0000  0.0000   0   0   0\n")
        for h in reflections():
            i = SCALE * f2(h, BISO)
            sig = math.sqrt(i + (0.02 * i) ** 2)
            f.write("%4d%4d%4d%12.2f%12.2f%4d\n" % (h[0], h[1], h[2], i + sig * rng.standard_normal(), sig, 1))


def residual(path, scale, bna, bcl):
    d = o = w2 = 0.0
    n = 0
    for line in open(path).read().splitlines()[3:]:
        h = (int(line[0:4]), int(line[4:8]), int(line[8:12]))
        obs, sig = float(line[12:24]), float(line[24:36])
        c = scale * (OCC_PCR * 48) ** 2 * f2(h, {"Na": bna, "Cl": bcl})
        d += abs(obs - c)
        o += obs
        w2 += ((obs - c) / sig) ** 2
        n += 1
    print("RF2 %.6f" % (100.0 * d / o))
    print("Chi2 %.6f" % (w2 / (n - 2)))
    print("N %d" % n)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], int(sys.argv[3]))
    else:
        residual(sys.argv[2], *map(float, sys.argv[3:6]))
