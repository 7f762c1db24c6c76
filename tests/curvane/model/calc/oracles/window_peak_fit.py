"""Weighted least squares of one peak, or of a K-alpha1/K-alpha2 doublet, over
the points of a plot window, by scipy's curve_fit with absolute sigmas.

The model, from the textbook: a straight background through the values b1
and b2 at the window's first and last abscissa, and the area-normalised
pseudo-Voigt eta L + (1 - eta) G of FWHM H at the position P carrying the
area A; for a doublet a second line of the same H and eta at
2 asin((l2 / l1) sin(P / 2)) carries R / (1 + R) of the area (the first
1 / (1 + R)), R refined. A line reaches 40 widths on each side of its
position (|2 (x - P) / H| < 80), as in the fit it checks.

    window_peak_fit.py pattern
        a synthetic peak: 1001 points from 25 to 35 degrees, a pseudo-Voigt
        at 30 degrees on a sloping background with seeded Poisson counts;
        one line per point "x y sigma", sigma the square root of the mean
        (known, not estimated).
    window_peak_fit.py fit LO HI RATIO < points
        fits the points "x y sigma" of stdin with LO < x <= HI (the window's
        points); RATIO is l2 / l1 of a doublet, 1 for a single line.
        Output: "n" and "chi2" (reduced, over n minus the free values),
        then one line "name value esd" for P, A, H, eta (and R for a
        doublet), the esds sqrt(diag(pcov)).
    window_peak_fit.py noisy SEED
        a peak of the width of a sharp laboratory line: 401 points from 28 to
        32 degrees step 0.01, background 80 + 5 (x - 30), a pseudo-Voigt at
        30 degrees of FWHM 0.150, eta 0.35 and area 400, Poisson counts of
        default_rng(SEED), sigma = sqrt(max(y, 1)) (estimated from the
        counts, as a user's file gives it); lines "x y sigma".
    window_peak_fit.py windows SEED
        the same points fitted over the 49 windows LO = 28.8 ... 29.4 x
        HI = 30.6 ... 31.2 (steps 0.1, single-precision limits), eta bounded
        to [0, 1]; one line per window
        "LO HI n chi2 P sP A sA H sH eta seta".
The starting values are read off the points: the end values, the highest
point, its width at half height.
"""
import sys

import numpy as np
from scipy.optimize import curve_fit

LN2 = np.log(2.0)


def pv(x, pos, h, eta, reach):
    d = x - pos
    g = (2.0 / h) * np.sqrt(LN2 / np.pi) * np.exp(-4.0 * LN2 * d * d / (h * h))
    lor = (2.0 / (np.pi * h)) / (1.0 + 4.0 * d * d / (h * h))
    inside = np.abs(2.0 * d / h) < 80.0 if reach == "lt" else np.abs(2.0 * d / h) <= 80.0
    return np.where(inside, eta * lor + (1.0 - eta) * g, 0.0)


if sys.argv[1] == "pattern":
    x = np.arange(1001) * 0.01 + 25.0
    x = x.astype(np.float32).astype(np.float64)
    mean = 60.0 + 2.0 * (x - 25.0) + 400.0 * pv(x, 30.0, 0.12, 0.4, "lt")
    y = np.random.default_rng(155).poisson(mean)
    for a, b, s in zip(x, y, np.sqrt(mean)):
        print(f"{a:.6f} {b:.1f} {s:.6f}")
    sys.exit(0)



def noisy_peak(seed):
    x = (np.arange(401) * 0.01 + 28.0).astype(np.float32).astype(np.float64)
    mean = 80.0 + 5.0 * (x - 30.0) + 400.0 * pv(x, 30.0, 0.150, 0.35, "lt")
    y = np.random.default_rng(seed).poisson(mean).astype(np.float64)
    return x, y, np.sqrt(np.maximum(y, 1.0)).astype(np.float32).astype(np.float64)


def fit(x, y, s, ratio, bounded):
    """The weighted fit of the points; (p, esd, reduced chi2)."""
    doublet = ratio != 1.0
    x1, xn = x[0], x[-1]

    def model(x, b1, b2, pos, area, h, eta, r=0.0):
        y = b1 + (b2 - b1) * (x - x1) / (xn - x1) + area / (1.0 + r) * pv(x, pos, h, eta, "lt")
        if doublet:
            pos2 = 2.0 * np.degrees(np.arcsin(ratio * np.sin(np.radians(pos) / 2.0)))
            y = y + area * r / (1.0 + r) * pv(x, pos2, h, eta, "le")
        return y

    top = int(np.argmax(y))
    base = y[0] + (y[-1] - y[0]) * (x[top] - x1) / (xn - x1)
    above = np.nonzero(y - base >= 0.5 * (y[top] - base))[0]
    h0 = max(x[above[-1]] - x[above[0]], 2.0 * (x[1] - x[0]))
    start = [y[0], y[-1], x[top], (y[top] - base) * h0, h0, 0.5] + ([0.5] if doublet else [])
    extra = {}
    if bounded:
        lower = [-np.inf] * len(start)
        upper = [np.inf] * len(start)
        lower[5], upper[5] = 0.0, 1.0
        extra["bounds"] = (lower, upper)
    p, cov = curve_fit(model, x, y, p0=start, sigma=s, absolute_sigma=True, xtol=1e-12, ftol=1e-12, maxfev=20000,
                       **extra)
    chi2 = np.sum(((y - model(x, *p)) / s) ** 2) / (len(x) - len(p))
    return p, np.sqrt(np.diag(cov)), chi2


if sys.argv[1] == "noisy":
    for a, b, s in zip(*noisy_peak(int(sys.argv[2]))):
        print(f"{a:.6f} {b:.1f} {s:.9g}")
    sys.exit(0)

if sys.argv[1] == "windows":
    x, y, s = noisy_peak(int(sys.argv[2]))
    for i in range(7):
        for j in range(7):
            lo, hi = np.float32(28.8 + 0.1 * i), np.float32(30.6 + 0.1 * j)
            inside = (x > lo) & (x <= hi)
            p, esd, chi2 = fit(x[inside], y[inside], s[inside], 1.0, True)
            row = [f"{lo:.9g}", f"{hi:.9g}", str(int(inside.sum())), f"{chi2:.9g}"]
            for k in (2, 3, 4, 5):
                row += [f"{p[k]:.9g}", f"{esd[k]:.9g}"]
            print(" ".join(row))
    sys.exit(0)

lo, hi, ratio = (float(v) for v in sys.argv[2:5])
pts = np.loadtxt(sys.stdin, ndmin=2)
pts = pts[(pts[:, 0] > lo) & (pts[:, 0] <= hi)]
x, y, s = pts[:, 0], pts[:, 1], pts[:, 2]
p, esd, chi2 = fit(x, y, s, ratio, False)
doublet = ratio != 1.0
print("n", len(x))
print("chi2", f"{chi2:.9g}")
names = ["P", "A", "H", "eta"] + (["R"] if doublet else [])
for name, k in zip(names, [2, 3, 4, 5, 6]):
    print(name, f"{p[k]:.9g}", f"{esd[k]:.9g}")
