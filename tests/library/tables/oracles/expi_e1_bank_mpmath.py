#!/usr/bin/python3
"""exp(z)*E1(z) by mpmath at 40 digits over the arguments the time-of-flight
Lorentzian meets on the banks of real instruments: p = alpha (dt + i H/2)
with Im p up to 6, q = beta (-dt + i H/2) with Im q up to 32, Re z from
-600 to 600 (the windows reach eight widths and eight decay lengths). A
grid over that domain, denser where |z| < 70, and both sides of every
border there: the rows of the band of Taylor centres k/2 + i j (Im z =
j + 1/2 up to its top 32.5, where the direct forms take over), its ends
Re z = -40.25 and 64.25, the circle |z| = 40 where the series and the
continued fraction give way to the asymptotic series, the moduli at which
that series takes fewer terms (41, 44, 64, 100, 1024), the centres whose
distance to the cut is 4 or 20 (the coefficients are formed on other
circles from there), and the size exp(-50) below which the jump of the
cut is left out of the asymptotic series. A few points below the axis.
Prints 're im ref_re ref_im' per line, the arguments as exact doubles
(repr)."""
import math

import mpmath

mpmath.mp.dps = 40

zs = []
eps = 1e-9


def both_sides(v):
    return (v * (1 - eps) - eps, v * (1 + eps) + eps)


# the grid
ys = [0.0, 0.3, 1.5, 3.6, 4.83, 5.2, 5.96, 7.3, 9.5, 12.0, 16.1, 19.7, 24.0, 28.4, 31.47, 32.4, 33.0]
xs = [-64.0 + 1.37 * i for i in range(99)]
xs += [s * 10.0 ** (math.log10(70.0) + (math.log10(600.0) - math.log10(70.0)) * i / 12)
       for s in (-1.0, 1.0) for i in range(13)]
for y in ys:
    for x in xs:
        zs.append(complex(x, y))
# the rows' borders and the band's top
for j in range(3, 33):
    for y in both_sides(j + 0.5):
        for x in (-52.0, -39.9, -20.3, -4.1, -0.2, 0.3, 7.7, 33.3, 64.0):
            zs.append(complex(x, y))
# the band's ends at every height
for x in both_sides(-40.25) + both_sides(64.25):
    for y in (4.0, 6.0, 11.0, 23.0, 32.0):
        zs.append(complex(x, y))
# |z| = 40 and the moduli where the asymptotic series shortens
for r in (40.0, 41.0, 44.0, 64.0, 100.0, 1024.0):
    for rr in both_sides(r):
        for th in (0.02, 0.4, 1.2, 1.9, 2.6, 3.1):
            y = rr * math.sin(th)
            if y <= 33.0 or r == 40.0:
                zs.append(complex(rr * math.cos(th), y))
# centres at the distance 4 from the cut (the row 4 of the left
# half-plane), and at 20 (the row 20 on the left, |z0| = 20 on the right)
for x0, y0 in ((-10.0, 4.0), (-0.5, 4.0), (-30.0, 20.0), (-2.5, 20.0), (12.0, 16.0), (20.0, 0.0), (0.0, 20.0)):
    for dx, dy in ((0.0, 0.0), (0.24, 0.49), (-0.25, -0.49), (0.25, 0.0)):
        zs.append(complex(x0 + dx, y0 + dy))
# the jump of the cut, on both sides of exp(-50)
for x in (-49.0, -50.5, -52.0):
    for y in (0.0, 0.5, 2.0, 5.0):
        zs.append(complex(x, y))
# below the axis
for x, y in ((-45.0, -5.0), (-12.0, -20.0), (3.0, -31.0), (80.0, -6.0), (-300.0, -25.0)):
    zs.append(complex(x, y))

for z in zs:
    w = mpmath.mpc(z.real, z.imag)
    v = mpmath.exp(w) * mpmath.e1(w)
    print(repr(z.real), repr(z.imag), mpmath.nstr(v.real, 20), mpmath.nstr(v.imag, 20))
