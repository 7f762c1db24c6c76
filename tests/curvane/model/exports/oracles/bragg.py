"""The derived columns of a picked point, from Bragg's law in numpy
(double precision): for each input line "space kind x lambda c" print d,
Q, sin(theta)/lambda and the measured variable (2theta, time of flight
c d, or energy c / d); 2theta is 180 where lambda / (2 d) >= 1.
space: 1 2theta, 2 Q, 3 d, 4 sin(theta)/lambda, 5 1/d.
"""
import sys

import numpy as np

for line in sys.stdin:
    if not line.strip():
        continue
    space, kind, x, lam, c = line.split()
    space, x, lam, c = int(space), float(x), float(lam), float(c)
    if space == 1:
        if kind == "2theta":
            d = lam / (2.0 * np.sin(np.radians(x / 2.0)))
        elif kind == "tof":
            d = x / c
        else:
            d = c / x
    elif space == 2:
        d = 2.0 * np.pi / x
    elif space == 3:
        d = x
    elif space == 4:
        d = 1.0 / (2.0 * x)
    else:
        d = 1.0 / x
    q = 2.0 * np.pi / d
    stl = 1.0 / (2.0 * d)
    if kind == "2theta":
        s = lam / (2.0 * d)
        measured = 180.0 if s >= 1.0 else np.degrees(2.0 * np.arcsin(s))
    elif kind == "tof":
        measured = c * d
    else:
        measured = c / d
    print(repr(d), repr(q), repr(stl), repr(measured))
