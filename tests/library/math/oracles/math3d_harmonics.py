#!/usr/bin/python3
"""Reference values of the harmonics module from scipy.special.

Usage: math3d_harmonics.py legendre|harmonic|bessel|slater

legendre: l m x P       associated Legendre function with the (-1)^m phase
harmonic: l m p theta phi y
          real spherical harmonic, angles in degrees, from the complex
          harmonic: y(l,0) = Y(l,0), y(l,m,c) = sqrt(2) Re Y(l,m),
          y(l,m,s) = sqrt(2) Im Y(l,m) for m > 0
bessel:   n x j_0 .. j_n j'_0 .. j'_n
slater:   n l alpha k I  with I the integral of r^(n+2) exp(-alpha r) j_l(k r)
"""
import math
import sys

import numpy as np
from scipy import integrate, special

kind = sys.argv[1]
rng = np.random.default_rng(4242)

if kind == "legendre":
    for l in range(0, 13):
        for m in range(0, l + 1):
            for x in [-1.0, -0.75, -0.3, 0.0, 0.2, 0.5, 0.9, 1.0] + list(rng.uniform(-1, 1, 3)):
                x = float(np.float32(x))
                print(l, m, repr(x), repr(float(special.lpmv(m, l, x))))
elif kind == "harmonic":
    for l in range(0, 21):
        for m in range(0, l + 1):
            for _ in range(3):
                theta = float(np.float32(rng.uniform(0.0, 180.0)))
                phi = float(np.float32(rng.uniform(-180.0, 360.0)))
                # scipy: sph_harm(m, l, azimuth, polar)
                y = special.sph_harm(m, l, math.radians(phi), math.radians(theta))
                if m == 0:
                    print(l, m, 1, repr(theta), repr(phi), repr(float(y.real)))
                    print(l, m, -1, repr(theta), repr(phi), 0.0)
                else:
                    print(l, m, 1, repr(theta), repr(phi), repr(math.sqrt(2.0) * float(y.real)))
                    print(l, m, -1, repr(theta), repr(phi), repr(math.sqrt(2.0) * float(y.imag)))
elif kind == "bessel":
    for x in [1e-3, 0.1, 0.5, 1.0, 2.0, 5.0, 10.0, 30.5, 100.0, -3.7]:
        for n in [0, 1, 2, 5, 20, 40]:
            # scipy takes x >= 0 here; parity: j_k(-x) = (-1)^k j_k(x).
            ks = np.arange(0, n + 1)
            sign = np.where(ks % 2 == 0, 1.0, -1.0) if x < 0 else np.ones(n + 1)
            j = sign * special.spherical_jn(ks, abs(x))
            d = -sign * special.spherical_jn(ks, abs(x), derivative=True) if x < 0 else \
                special.spherical_jn(ks, x, derivative=True)
            print(n, repr(x), *map(repr, j), *map(repr, d))
elif kind == "slater":
    for n, l, alpha, k in [(0, 0, 1.0, 0.5), (1, 0, 2.0, 1.0), (2, 1, 1.5, 2.0), (3, 2, 3.0, 1.2),
                           (4, 4, 2.5, 0.7), (5, 2, 4.0, 3.0), (6, 3, 5.0, 2.5), (2, 3, 2.0, 1.0),
                           (8, 6, 6.0, 4.0), (-1, 0, 1.0, 2.0)]:
        f = lambda r: r ** (n + 2) * math.exp(-alpha * r) * special.spherical_jn(l, k * r)
        val = integrate.quad(f, 0.0, np.inf, epsabs=1e-13, epsrel=1e-11, limit=400)[0]
        print(n, l, alpha, k, repr(val))
else:
    sys.exit("unknown kind " + kind)
