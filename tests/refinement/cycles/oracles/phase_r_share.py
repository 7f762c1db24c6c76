"""Bragg R and RF factors of a two-phase fixture by sharing out the observed
net profile among the reflections (numpy).

Prints the fixture, then the expected factors, one item per line:
  n_points, thmin, step, wdt
  n_reflections; per reflection: phase, position, fwhm, I (Lorentz x
  multiplicity), FF, CORR (reflections sorted by position)
  the scale of phases 1 and 2
  per point: Y, YC, BK
  R_B and R_F of phase 1, then of phase 2
Gaussian peaks of unit area, no asymmetry, no zero shift.
"""
import numpy as np

thmin, step, n, wdt = 10.0, 0.02, 2001, 4.0
x = (thmin + step * np.arange(n)).astype(np.float32).astype(np.float64)
refl = [  # phase, position, fwhm, I, FF
    (1, 20.0, 0.10, 3.0, 120.0),
    (1, 30.1, 0.12, 2.0, 80.0),
    (2, 30.2, 0.11, 1.5, 60.0),
    (1, 30.3, 0.12, 2.5, 40.0),
    (2, 40.0, 0.14, 4.0, 25.0),
    (2, 48.0, 0.15, 1.0, 0.0),  # calculated zero: floors of 1e-8
]
corr = [1.0, 0.9, 1.1, 0.95, 1.05, 1.0]
scale = {1: 0.5, 2: 2.0}


def gauss(dx, h):
    return 0.93943727 / h * np.exp(-2.7725887 * (dx / h) ** 2)


omega = []
for (ph, pos, h, i, f), c in zip(refl, corr):
    om = gauss(x - pos, h)
    om[(x - pos) ** 2 / h**2 > wdt**2] = 0.0
    omega.append(om)
cprime = [f * c * scale[ph] * i for (ph, pos, h, i, f), c in zip(refl, corr)]
yc = sum(cp * om for cp, om in zip(cprime, omega))
bk = 10.0 + 0.01 * x
# Observed: the calculated profile with one reflection too strong and noise.
rng = np.random.default_rng(3)
yobs = yc * (1.0 + 0.3 * gauss(x - 30.1, 0.3) * 0.3) + 5.0 * gauss(x - 40.05, 0.14) + bk + rng.normal(0, 0.05, n)
width = np.append(np.diff(x), x[-1] - x[-2])
t = 1e-6 * yobs.max()
sums = {1: [0, 0, 0, 0], 2: [0, 0, 0, 0]}
for (ph, pos, h, i, f), cp, om in zip(refl, cprime, omega):
    y = width * om
    share = np.where(np.abs(yc) > t, y * (yobs - bk) / np.where(yc == 0, 1, yc), y)
    ic = cp * y.sum()
    io = max(cp * share.sum(), 1e-8)
    if ic <= 1e-8:
        ic = 1e-8
    s = sums[ph]
    s[0] += io
    s[1] += abs(io - ic)
    fo, fc = np.sqrt(abs(io / (i * scale[ph]))), np.sqrt(abs(ic / (i * scale[ph])))
    s[2] += fo
    s[3] += abs(fo - fc)
out = [n, thmin, step, wdt, len(refl)]
for (ph, pos, h, i, f), c in zip(refl, corr):
    out += [ph, pos, h, i, f, c]
out += [scale[1], scale[2]]
for a, b, c in zip(yobs, yc, bk):
    out += [a, b, c]
for ph in (1, 2):
    s = sums[ph]
    out += [100 * s[1] / max(1, s[0]), 100 * s[3] / max(1, s[2])]
print("\n".join(str(v) if isinstance(v, int) else repr(float(v)) for v in out))
