"""Flipping ratios of polarised neutrons for a B2 (CsCl-type) ferromagnet of
the FeAl kind, Pm-3m, Fe at 0 0 0 carrying a moment along the field and
Al at 1/2 1/2 1/2, computed from the textbook formula, with the scattering
lengths and the Fe <j0> form factor of periodictable.

For a moment parallel to the vertical field and a scattering vector at an
angle alpha to it, the magnetic interaction vector has |F_M| sin(alpha)
and its component along the field |F_M| sin^2(alpha), so that with
q = sin^2(alpha), beam polarisations P+ and P-:

    I+- = F_N^2 + q F_M^2 +- 2 P+- q F_N F_M,     R = I+ / I-

F_N = sum b exp(2 pi i h.r - B s^2) over the cell, F_M the same with
p mu <j0>(s) for the magnetic atom, p = 0.2696 (1e-12 cm per Bohr
magneton, the constant the refinement program uses), s = sin(theta)/lambda.
The field direction is z of the laboratory frame, the scattering vector
UB h.

    make_data.py write FILE SEED   the observations of feal.pcr: R with a
                                   counting-like sigma and normal noise
    make_data.py ratios MU         h k l q R FN FM of every reflection of
                                   the simulation job, one per line
    make_data.py residual FILE MU  RFlip, R(1-Flip) and Chi2 (unit
                                   weights 1/sigma^2, one refined
                                   parameter) of the observations in FILE
"""
import math
import sys

import numpy as np
import periodictable as pt

A = 2.909
LAMBDA = 0.84
P_PLUS, P_MINUS = 0.95, 0.93
MU = 1.80          # Bohr magnetons on Fe
B_FE, B_AL = 0.35, 0.55
P0 = 0.2696
# Rows of UB as written in the control file.
UB = np.array([[0.332074, -0.088741, -0.004823],
               [0.075125, 0.290260, -0.168157],
               [0.047481, 0.161386, 0.299786]])

J0 = pt.Fe.magnetic_ff[0].j0      # A a B b C c D


def j0(s):
    a, aa, b, bb, c, cc, d = J0
    s2 = s * s
    return a * math.exp(-aa * s2) + b * math.exp(-bb * s2) + c * math.exp(-cc * s2) + d


def structure_factors(h, mu):
    """F_N and F_M (1e-12 cm) of the cell for the reflection h."""
    s = math.sqrt(sum(x * x for x in h)) / (2.0 * A)
    b_fe = pt.Fe.neutron.b_c / 10.0
    b_al = pt.Al.neutron.b_c / 10.0
    phase_al = math.cos(math.pi * sum(h))     # Al at 1/2 1/2 1/2
    t_fe = math.exp(-B_FE * s * s)
    t_al = math.exp(-B_AL * s * s)
    fn = b_fe * t_fe + b_al * t_al * phase_al
    fm = P0 * mu * j0(s) * t_fe
    return s, fn, fm


def q_of(h):
    u = UB @ np.array(h, dtype=float)
    return 1.0 - u[2] ** 2 / float(u @ u)


def ratio(h, mu):
    s, fn, fm = structure_factors(h, mu)
    q = q_of(h)
    ip = fn * fn + q * fm * fm + 2.0 * P_PLUS * q * fn * fm
    im = fn * fn + q * fm * fm - 2.0 * P_MINUS * q * fn * fm
    return s, q, ip / im, fn, fm


def reflections():
    """One reflection of each class of m-3m, h >= k >= l >= 0, s <= 1.15."""
    out = []
    for h in range(0, 8):
        for k in range(0, h + 1):
            for l in range(0, k + 1):
                if h == k == l == 0:
                    continue
                s = math.sqrt(h * h + k * k + l * l) / (2.0 * A)
                if s <= 1.15:
                    out.append((h, k, l))
    return sorted(out, key=lambda r: (r[0] ** 2 + r[1] ** 2 + r[2] ** 2, r))


def write(path, seed):
    rng = np.random.default_rng(seed)
    with open(path, "w") as f:
        f.write("FeAl-type B2 ferromagnet: flipping ratios, Fe moment 1.80 muB\n")
        f.write("(3i4,2f10.4,i4,5f8.4)\n")
        f.write("! Lambda Itypdata iPow  Polarp  Polarm  UB_mat\n")
        f.write("  0.8400   2   0  0.9500  0.9300   1\n")
        for row in UB:
            f.write("  %10.6f %10.6f %10.6f\n" % tuple(row))
        for h in reflections():
            s, q, r, fn, fm = ratio(h, MU)
            # sigma from counting: about 1 % of R plus a floor.
            sig = 0.01 * r + 0.004
            obs = r + sig * rng.standard_normal()
            f.write("%4d%4d%4d%10.4f%10.4f%4d%8.4f%8.4f%8.4f%8.4f%8.4f\n"
                    % (h[0], h[1], h[2], obs, sig, 1, 0.0, 0.0, 0.0, 0.0, 0.0))


def residual(path, mu):
    lines = open(path).read().splitlines()[7:]
    d = o = o1 = w2 = 0.0
    n = 0
    for line in lines:
        h = (int(line[0:4]), int(line[4:8]), int(line[8:12]))
        obs, sig = float(line[12:22]), float(line[22:32])
        r = ratio(h, mu)[2]
        d += abs(obs - r)
        o += abs(obs)
        o1 += abs(1.0 - obs)
        w2 += ((obs - r) / sig) ** 2
        n += 1
    print("RFlip %.6f" % (100.0 * d / o))
    print("R1Flip %.6f" % (100.0 * d / o1))
    print("Chi2 %.6f" % (w2 / (n - 1)))


def main():
    if sys.argv[1] == "write":
        write(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == "ratios":
        mu = float(sys.argv[2])
        for h in reflections():
            s, q, r, fn, fm = ratio(h, mu)
            print("%d %d %d %.7f %.7f %.7f %.7f" % (h[0], h[1], h[2], q, r, fn, fm))
    elif sys.argv[1] == "residual":
        residual(sys.argv[2], float(sys.argv[3]))


if __name__ == "__main__":
    main()
