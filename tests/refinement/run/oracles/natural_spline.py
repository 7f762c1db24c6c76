#!/usr/bin/python3
"""The natural cubic spline (zero second derivative at both ends) through
knots, by scipy: arguments n, then n abscissae, n heights, then the
abscissae to evaluate; prints one value per abscissa."""
import sys

from scipy.interpolate import CubicSpline

v = [float(x) for x in sys.argv[1:]]
n = int(v[0])
x, y, at = v[1:1 + n], v[1 + n:1 + 2 * n], v[1 + 2 * n:]
s = CubicSpline(x, y, bc_type="natural")
for t in at:
    print(repr(float(s(t))))
