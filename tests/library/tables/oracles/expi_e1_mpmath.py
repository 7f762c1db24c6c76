#!/usr/bin/python3
"""exp(z)*E1(z) by mpmath at 40 digits over the arguments the time-of-flight
Lorentzian meets: |z| from 1e-6 to 1e4 in the upper half plane (both
quadrants, the positive real axis, angles approaching the negative real
axis down to 1e-9 rad and the axis itself, taken from above), and a few
points below the axis. Prints 're im ref_re ref_im' per line, the arguments
as exact doubles (repr)."""
import math

import mpmath

mpmath.mp.dps = 40

zs = []
radii = [10.0 ** (-6 + 10 * i / 80) for i in range(81)]
angles = [math.pi * j / 48 for j in range(48)]
angles += [math.pi - 10.0 ** (-e) for e in range(1, 10)] + [math.pi]
for r in radii:
    for th in angles:
        if th == math.pi:
            zs.append(complex(-r, 0.0))
        else:
            zs.append(complex(r * math.cos(th), r * math.sin(th)))
# below the axis: the conjugate values
for r in (0.5, 7.0, 30.0, 300.0):
    for th in (-0.3, -2.0, -math.pi + 1e-6):
        zs.append(complex(r * math.cos(th), r * math.sin(th)))

for z in zs:
    w = mpmath.mpc(z.real, z.imag)
    v = mpmath.exp(w) * mpmath.e1(w)
    print(repr(z.real), repr(z.imag), mpmath.nstr(v.real, 20), mpmath.nstr(v.imag, 20))
