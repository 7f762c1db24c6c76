"""Four peaks of one width: the pattern and its weighted least squares by
scipy's curve_fit with absolute sigmas.

The model, from the textbook: a straight background through the values b1
and b2 at the first and last abscissa of the points, and four
area-normalised pseudo-Voigt lines eta L + (1 - eta) G of one FWHM H (each
line at its position P carrying its area A), one mixing eta for all. A line
reaches 40 widths on each side of its position (|2 (x - P) / H| < 80), as
in the fit it checks.

    four_peaks.py pattern
        401 points from 29 to 33 degrees step 0.01, background 90 + 5 (x - 29),
        lines at 29.8, 30.5, 31.3 and 32.2 degrees of areas 500, 300, 400 and
        250, FWHM 0.150, eta 0.35; Poisson counts of default_rng(31); lines
        "x y" (the counts whole).
    four_peaks.py fit < points
        fits the points "x y" of stdin, sigma = sqrt(max(y, 1)).
        Output: "n" and "chi2" (reduced, over n minus the 12 free values),
        then one line "name value esd" for eta, b1, b2, H and P1 A1 ... P4 A4.
"""
import sys

import numpy as np
from scipy.optimize import curve_fit

LN2 = np.log(2.0)
POSITIONS = (29.8, 30.5, 31.3, 32.2)
AREAS = (500.0, 300.0, 400.0, 250.0)


def line(x, pos, h, eta):
    d = x - pos
    g = (2.0 / h) * np.sqrt(LN2 / np.pi) * np.exp(-4.0 * LN2 * d * d / (h * h))
    lor = (2.0 / (np.pi * h)) / (1.0 + 4.0 * d * d / (h * h))
    return np.where(np.abs(2.0 * d / h) < 80.0, eta * lor + (1.0 - eta) * g, 0.0)


def model(x, eta, b1, b2, h, *peaks):
    y = b1 + (b2 - b1) * (x - x[0]) / (x[-1] - x[0])
    for j in range(0, len(peaks), 2):
        y = y + peaks[j + 1] * line(x, peaks[j], h, eta)
    return y


def pattern():
    x = np.round(np.arange(29.0, 33.0 + 1e-9, 0.01), 4)
    mean = 90.0 + 5.0 * (x - 29.0)
    for p, a in zip(POSITIONS, AREAS):
        mean = mean + a * line(x, p, 0.150, 0.35)
    y = np.random.default_rng(31).poisson(mean)
    for a, b in zip(x, y):
        print(f"{a:.4f} {b:d}")


def fit():
    pts = np.loadtxt(sys.stdin)
    x, y = pts[:, 0].astype(np.float32).astype(np.float64), pts[:, 1]
    sig = np.sqrt(np.maximum(y, 1.0))
    start = [0.3, y[0], y[-1], 0.16]
    for p, a in zip(POSITIONS, AREAS):
        start += [p + 0.01, 0.9 * a]
    val, cov = curve_fit(model, x, y, p0=start, sigma=sig, absolute_sigma=True, xtol=1e-12, ftol=1e-12, gtol=1e-12)
    chi2 = float(np.sum(((y - model(x, *val)) / sig) ** 2)) / (len(x) - len(val))
    print("n", len(x))
    print("chi2", f"{chi2:.9g}")
    names = ["eta", "b1", "b2", "H"] + [f"{n}{j + 1}" for j in range(4) for n in ("P", "A")]
    for name, v, e in zip(names, val, np.sqrt(np.diag(cov))):
        print(name, f"{v:.9g}", f"{e:.9g}")


if __name__ == "__main__":
    {"pattern": pattern, "fit": fit}[sys.argv[1]]()
