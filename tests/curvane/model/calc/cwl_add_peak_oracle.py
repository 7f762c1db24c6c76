"""Oracle of a fit with a peak added after a first fit: two area-normalised
pseudo-Voigt peaks (eta L + (1 - eta) G, one mixing for both, each peak
its own full width at half maximum) on a straight background between the
two end points, Poisson counts from a seeded generator, and their fit by
scipy's curve_fit with sigma = sqrt(max(y, 1)) taken as absolute.

Output: "n" then n lines "x y"; "fit" and "esd" of eta, the two background
values, then position, area and width of each peak; "truth" the same."""
import numpy as np
from scipy.optimize import curve_fit

LN2 = np.log(2.0)
x = np.arange(29.0, 31.0 + 1e-9, 0.01).astype(np.float32).astype(np.float64)
truth = [0.35, 80.0, 90.0, 29.8, 400.0, 0.15, 30.3, 250.0, 0.12]


def pv(x, pos, h, eta):
    d = x - pos
    g = (2.0 / h) * np.sqrt(LN2 / np.pi) * np.exp(-4.0 * LN2 * d * d / (h * h))
    lor = (2.0 / (np.pi * h)) / (1.0 + 4.0 * d * d / (h * h))
    return eta * lor + (1.0 - eta) * g


def model(x, eta, b1, b2, p1, a1, h1, p2, a2, h2):
    y = b1 + (b2 - b1) * (x - x[0]) / (x[-1] - x[0])
    return y + a1 * pv(x, p1, h1, eta) + a2 * pv(x, p2, h2, eta)


y = np.random.default_rng(4242).poisson(model(x, *truth)).astype(np.float64)
sig = np.sqrt(np.maximum(y, 1.0))
fit, cov = curve_fit(model, x, y, p0=truth, sigma=sig, absolute_sigma=True, xtol=1e-12, ftol=1e-12, gtol=1e-12)
print(len(x))
for a, b in zip(x, y):
    print(f"{a:.6f} {b:.1f}")
for name, vals in (("fit", fit), ("esd", np.sqrt(np.diag(cov))), ("truth", truth)):
    print(name, " ".join(f"{q:.9g}" for q in vals))
