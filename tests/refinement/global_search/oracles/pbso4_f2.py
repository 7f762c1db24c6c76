"""|F|^2 of PbSO4 (Pnma, the published structure of examples/search) from
the textbook sum, written apart from the program and from the example's
data generator: form factors as the four Gaussians and constant of the
International Tables, f' + i f'' added, isotropic B as exp(-B s^2) with
s = sin(theta)/lambda, each atom with the control file's occupancy
(multiplicity of its site over that of the general position) summed over
all eight operators of the group.

Reads lines "h k l" on standard input and prints "f2 h k l |F|^2"."""
import cmath
import math
import sys

CELL = (8.482, 5.398, 6.959)
# a1..a4, b1..b4, c
FORM_FACTORS = {
    "Pb": ((31.0617, 13.0637, 18.4420, 5.9696), (0.6902, 2.3576, 8.6180, 47.2579), 13.4118),
    "S": ((6.9053, 5.2034, 1.4379, 1.5863), (1.4679, 22.2151, 0.2536, 56.1720), 0.8669),
    "O": ((3.0485, 2.2868, 1.5463, 0.8670), (13.2771, 5.7011, 0.3239, 32.9089), 0.2508),
}
# f', f'' for Mo K-alpha as the run lists them for these species
DISPERSION = {"Pb": (-4.129, 10.106), "S": (0.111, 0.123), "O": (0.008, 0.006)}
# Pnma: the diagonal of each rotation and the translation
OPERATORS = [((1, 1, 1), (0, 0, 0)), ((-1, -1, 1), (0.5, 0, 0.5)), ((-1, 1, -1), (0, 0.5, 0)),
             ((1, -1, -1), (0.5, 0.5, 0.5)), ((-1, -1, -1), (0, 0, 0)), ((1, 1, -1), (0.5, 0, 0.5)),
             ((1, -1, 1), (0, 0.5, 0)), ((-1, 1, 1), (0.5, 0.5, 0.5))]
# species, x y z, B, occupancy
ATOMS = [("Pb", (0.1880, 0.25, 0.1670), 0.5, 0.5), ("S", (0.4370, 0.25, 0.1860), 0.5, 0.5),
         ("O", (0.5950, 0.25, 0.1000), 0.5, 0.5), ("O", (0.3190, 0.25, 0.0430), 0.5, 0.5),
         ("O", (0.4190, 0.0270, 0.3090), 0.5, 1.0)]


def form_factor(species, s):
    a, b, c = FORM_FACTORS[species]
    return sum(ai * math.exp(-bi * s * s) for ai, bi in zip(a, b)) + c


def f_squared(hkl):
    s = 0.5 * math.sqrt(sum((h / a) ** 2 for h, a in zip(hkl, CELL)))
    total = 0j
    for species, x, b, occ in ATOMS:
        fp, fpp = DISPERSION[species]
        f = complex(form_factor(species, s) + fp, fpp) * math.exp(-b * s * s) * occ
        for rot, t in OPERATORS:
            phase = sum(h * (r * xi + ti) for h, r, xi, ti in zip(hkl, rot, x, t))
            total += f * cmath.exp(2j * math.pi * phase)
    return abs(total) ** 2


for line in sys.stdin:
    if line.split():
        hkl = tuple(int(v) for v in line.split()[:3])
        print("f2 %d %d %d %.6f" % (hkl + (f_squared(hkl),)))
