"""Background models evaluated with numpy: Chebyshev series
(numpy.polynomial.chebyshev), cosine series, polynomial with inverse powers
and the Debye-like terms.

stdin: "model thmin thmax bkpos uni lambda" then "coefficients c0 .. c23" and
"x x1 x2 ...". Prints one value per abscissa.
"""
import sys

import numpy as np
from numpy.polynomial import chebyshev, polynomial

lines = [l.split() for l in sys.stdin if l.strip()]
model, thmin, thmax, bkpos, uni, lam = int(lines[0][0]), *map(float, lines[0][1:5]), float(lines[0][5])
uni = int(uni)
b = np.array([float(v) for v in lines[1][1:]])
x = np.array([float(v) for v in lines[2][1:]])

if model == -5:
    z = np.clip((x - 0.5 * (thmin + thmax)) * 2.0 / (thmax - thmin), -1.0, 1.0)
    y = chebyshev.chebval(z, b[:24])
elif model == -4:
    f = 180.0 / thmax if uni == 1 else 1.0
    y = b[0] + sum(b[j] * np.cos(np.radians(j * f * x)) for j in range(1, 18))
else:
    xx = np.maximum(0.1, x)
    t = xx / bkpos - 1.0
    y = polynomial.polyval(t, b[:9]) + b[9] / xx + b[10] / xx**2 + b[11] / xx**3
    if model == -1:
        q = 4.0 * np.pi * np.sin(np.radians(x / 2.0)) / lam
        for k in range(6):
            a, r = b[12 + k], b[18 + k]
            y = y + a * np.sinc(q * r / np.pi)
for v in y:
    print(repr(float(v)))
