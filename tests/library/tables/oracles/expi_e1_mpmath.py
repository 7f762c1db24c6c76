#!/usr/bin/python3
"""exp(z)*E1(z) by mpmath at 40 digits over the arguments the time-of-flight
Lorentzian meets: |z| from 1e-6 to 1e4 in the upper half plane (both
quadrants, the positive real axis, angles approaching the negative real
axis down to 1e-9 rad and the axis itself, taken from above), a few
points below the axis, and both sides of every border of the band along
the real axis that is summed by Taylor polynomials. Prints 're im ref_re ref_im' per line, the arguments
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
# the band of Taylor centres k/2 + i j (j = 0..3, |centre| from 2) along
# the real axis, a hair inside and outside each of its borders: its ends
# Re z = -40.25 and 64.25, its top |Im z| = 3.5, the borders between the
# cells of two centres (Re z = k/2 + 1/4, Im z = j + 1/2; at Re z = -1/4
# the polynomial changes from the left half-plane's function to the right
# one's), the cells beside the smallest centres (|z0| just below 2 is left
# to the direct forms), and the band below the axis
eps = 1e-9
def both_sides(v):
    return (v * (1 - eps) - eps, v * (1 + eps) + eps)
for x in both_sides(-40.25) + both_sides(64.25):
    for y in (0.0, 0.3, 1.7, 3.4, -2.2):
        zs.append(complex(x, y))
for y in both_sides(3.5):
    for x in (-30.0, -7.3, -0.1, 0.2, 5.0, 40.0, 63.0):
        zs.append(complex(x, y))
        zs.append(complex(x, -y))
for k in (-79, -41, -9, -4, -3, -1, 0, 2, 3, 7, 40, 127):
    for x in both_sides(0.5 * k + 0.25):
        for y in (0.0, 0.2, 1.0, 2.5, 3.3):
            zs.append(complex(x, y))
for j in (0, 1, 2):
    for y in both_sides(j + 0.5):
        for x in (-33.0, -5.0, -2.0, -1.0, -0.5, 0.0, 0.5, 1.0, 1.5, 2.0, 6.0, 50.0):
            zs.append(complex(x, y))
for x, y in ((1.75, 1.0), (1.75, 0.6), (-1.75, 1.4), (-1.25, 1.5), (0.25, 1.5), (-0.25, 2.0), (0.0, 1.5)):
    for dx in (-eps, eps):
        for dy in (-eps, eps):
            zs.append(complex(x + dx, y + dy))
for x in (-37.0, -11.1, -2.6, 2.4, 9.0, 61.0):
    for y in (-0.0001, -0.7, -2.9, -3.49):
        zs.append(complex(x, y))

for z in zs:
    w = mpmath.mpc(z.real, z.imag)
    v = mpmath.exp(w) * mpmath.e1(w)
    print(repr(z.real), repr(z.imag), mpmath.nstr(v.real, 20), mpmath.nstr(v.imag, 20))
