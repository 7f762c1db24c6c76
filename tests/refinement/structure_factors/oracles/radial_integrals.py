"""Radial integrals <j_L>(Q) = int R(r)^2 j_L(Q r) r^2 dr by numerical
quadrature, for checking the orbital form factors.

Reads one case per line from standard input and prints one line per case:
  slater n L Z Q        R ~ r^n exp(-Z r), normalised numerically
  hydrogen n l L Z Q    R = R_nl of charge Z (a0 = 0.52917725 A)
  hdipole n Zs Zp Q     int R_n0(Zs) R_n1(Zp) j_1(Q r) r^2 dr
  sdipole ns Zs np Zp Q int Rs Rp j_1(Q r) r^2 dr, Rx ~ r^nx exp(-Zx r)
Output: the tag followed by the value, 17 significant digits.
"""

import math
import sys

import numpy as np
from scipy import integrate, special

A0 = 0.52917725


def quad(f):
    value, _ = integrate.quad(f, 0.0, np.inf, limit=400, epsabs=1e-14, epsrel=1e-12)
    return value


def normalised(radial):
    n2 = quad(lambda r: radial(r) ** 2 * r * r)
    c = 1.0 / math.sqrt(n2)
    return lambda r: c * radial(r)


def hydrogen(n, l, z):
    e = 2.0 * z / (n * A0)
    lag = special.genlaguerre(n - l - 1, 2 * l + 1)
    return normalised(lambda r: (e * r) ** l * math.exp(-e * r / 2.0) * lag(e * r))


def main():
    for line in sys.stdin:
        w = line.split()
        if not w:
            continue
        tag = w[0]
        if tag == "slater":
            n, big_l, z, q = int(w[1]), int(w[2]), float(w[3]), float(w[4])
            r_fun = normalised(lambda r: r ** n * math.exp(-z * r))
            v = quad(lambda r: r_fun(r) ** 2 * special.spherical_jn(big_l, q * r) * r * r)
        elif tag == "hydrogen":
            n, l, big_l, z, q = int(w[1]), int(w[2]), int(w[3]), float(w[4]), float(w[5])
            r_fun = hydrogen(n, l, z)
            v = quad(lambda r: r_fun(r) ** 2 * special.spherical_jn(big_l, q * r) * r * r)
        elif tag == "hdipole":
            n, zs, zp, q = int(w[1]), float(w[2]), float(w[3]), float(w[4])
            rs = hydrogen(n, 0, zs)
            rp = hydrogen(n, 1, zp)
            v = quad(lambda r: rs(r) * rp(r) * special.spherical_jn(1, q * r) * r * r)
        elif tag == "sdipole":
            ns, zs, np_, zp, q = int(w[1]), float(w[2]), int(w[3]), float(w[4]), float(w[5])
            rs = normalised(lambda r: r ** ns * math.exp(-zs * r))
            rp = normalised(lambda r: r ** np_ * math.exp(-zp * r))
            v = quad(lambda r: rs(r) * rp(r) * special.spherical_jn(1, q * r) * r * r)
        else:
            raise SystemExit("unknown case " + tag)
        print(tag, repr(float(v)))


if __name__ == "__main__":
    main()
