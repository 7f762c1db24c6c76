"""Reference backgrounds for the run set-up's tests.

Reads one JSON object from standard input:
  {"model": name, "x": [...], ...model fields...}
and prints one value per abscissa, one per line, with 9 significant digits.

Models:
  polynomial: b (12 values), origin; b1 + b2 u + ... + b9 u^8 + b10/x + b11/x^2 + b12/x^3, u = x/origin - 1
  debye:      as polynomial plus sum Bc_i sinc(Q D_i), Q = 4 pi sin(x/2 deg) / lam
  cosine:     b (18 values), f; b1 + sum b_(t+1) cos(t f x deg)
  chebyshev:  b (24 values), xmin, xmax; Chebyshev series in the reduced abscissa
  spline:     px, py; natural cubic spline through the points
  linear:     px, py; piecewise linear, flat outside the points
"""
import json
import sys

import numpy as np
from numpy.polynomial import chebyshev, polynomial
from scipy.interpolate import CubicSpline


def poly_part(d, x):
    b = np.array(d["b"], dtype=float)
    u = x / d["origin"] - 1.0
    v = polynomial.polyval(u, b[:9])
    for k, coef in enumerate(b[9:12], start=1):
        if coef != 0.0:
            v = v + coef / x**k
    return v


def main():
    d = json.load(sys.stdin)
    x = np.array(d["x"], dtype=float)
    m = d["model"]
    if m == "polynomial":
        v = poly_part(d, x)
    elif m == "debye":
        v = poly_part(d, x)
        q = 4.0 * np.pi * np.sin(np.radians(x / 2.0)) / d["lam"]
        for bc, dd in zip(d["bc"], d["dd"]):
            qd = q * dd
            v = v + np.where(np.abs(qd) < 1e-4, bc, bc * np.sinc(qd / np.pi))
    elif m == "cosine":
        b = d["b"]
        v = b[0] + sum(b[t] * np.cos(np.radians(t * d["f"] * x)) for t in range(1, 18))
    elif m == "chebyshev":
        lo, hi = d["xmin"], d["xmax"]
        t = np.clip((x - (hi + lo) / 2.0) * 2.0 / (hi - lo), -1.0, 1.0)
        v = chebyshev.chebval(t, d["b"])
    elif m == "spline":
        v = CubicSpline(d["px"], d["py"], bc_type="natural")(x)
    elif m == "linear":
        v = np.interp(x, d["px"], d["py"])
    else:
        sys.exit("unknown model " + m)
    for value in v:
        print("%.9g" % value)


if __name__ == "__main__":
    main()
