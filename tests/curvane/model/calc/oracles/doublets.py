"""Cu K-alpha1/K-alpha2 doublets on a polynomial background with Poisson
noise (fixed seed), and what scipy finds in it.

  doublets.py pattern   ->  line 1 the abscissae, line 2 the counts,
                            line 3 the K-alpha1 positions, line 4 the
                            K-alpha2 positions, line 5 the true background
                            at every abscissa, line 6 the positions of the
                            maxima scipy.signal.find_peaks finds with a
                            window of 21 points and a prominence of 5
                            sigma (the square root of the counts at the
                            maximum).
"""
import sys

import numpy as np
from scipy.signal import find_peaks

L1, L2 = 1.540598, 1.544390
WLEN = 21  # points: about three widths of a peak


def pattern():
    rng = np.random.default_rng(10)
    x = np.round(np.arange(60.0, 110.0, 0.01), 5).astype(np.float32).astype(float)
    t = (x - 60.0) / 50.0
    bg = 20000.0 + 8000.0 * t - 5000.0 * t * t
    k1 = 61.2 + 2.5 * np.arange(20)
    k2 = 2.0 * np.degrees(np.arcsin(L2 / L1 * np.sin(np.radians(k1 / 2.0))))
    tk = (k1 - 60.0) / 50.0
    sig = np.sqrt(20000.0 + 8000.0 * tk - 5000.0 * tk * tk)
    heights = sig * np.geomspace(10.0, 200.0, 20)[rng.permutation(20)]
    fwhm = 0.07
    s = fwhm / (2.0 * np.sqrt(2.0 * np.log(2.0)))
    mean = bg.copy()
    for p1, p2, h in zip(k1, k2, heights):
        mean += h * np.exp(-0.5 * ((x - p1) / s) ** 2) + 0.5 * h * np.exp(-0.5 * ((x - p2) / s) ** 2)
    y = rng.poisson(mean).astype(float)
    # 5 sigma of the counts at each maximum (Poisson: the square root).
    peaks, props = find_peaks(y, prominence=0.0, wlen=WLEN)
    peaks = peaks[props["prominences"] >= 5.0 * np.sqrt(y[peaks])]
    return x, y, k1, k2, bg, x[peaks]


if __name__ == "__main__":
    x, y, k1, k2, bg, found = pattern()
    for row in (x, y, k1, k2, bg, found):
        print(" ".join(repr(float(v)) for v in row))
