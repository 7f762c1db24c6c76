"""Synthetic powder patterns for the automatic search, and what an
independent peak finder reports on them.

  synthetic_patterns.py pattern NAME   -> "x y background" lines
  synthetic_patterns.py peaks NAME THRESHOLD
      -> the true peaks ("true pos height") and the maxima that
         scipy.signal.find_peaks reports ("found pos") on the cubic spline
         of the pattern at half its mean step, with a prominence of
         THRESHOLD times the largest prominence.

Pseudo-Voigt peaks of known position, height and width on a linear or
quadratic background, Poisson noise from a fixed seed.
"""
import sys

import numpy as np
from scipy.interpolate import CubicSpline
from scipy.signal import find_peaks


def pseudo_voigt(x, pos, height, fwhm, eta):
    d = (x - pos) / (0.5 * fwhm)
    gauss = np.exp(-np.log(2.0) * d * d)
    lorentz = 1.0 / (1.0 + d * d)
    return height * (eta * lorentz + (1.0 - eta) * gauss)


PATTERNS = {
    # 2theta in degrees: six isolated peaks on a linear background.
    "cw": dict(x=(10.0, 60.0, 0.02), bg=(400.0, 6.0, 0.0),
               peaks=[(14.3, 20000.0, 0.12), (22.71, 9000.0, 0.14), (29.05, 4000.0, 0.15),
                      (36.52, 1500.0, 0.16), (44.1, 12000.0, 0.18), (52.63, 2500.0, 0.2)],
               eta=0.1, seed=20261228),
    # Time of flight in microseconds: five peaks on a quadratic background.
    "tof": dict(x=(5000.0, 15000.0, 4.0), bg=(800.0, -0.05, 3.0e-6),
                peaks=[(6210.0, 15000.0, 24.0), (7835.0, 6000.0, 28.0), (9402.0, 2000.0, 32.0),
                       (11550.0, 9000.0, 38.0), (13720.0, 3000.0, 44.0)],
               eta=0.1, seed=7),
}


def pattern(name):
    p = PATTERNS[name]
    x0, x1, step = p["x"]
    x = x0 + step * np.arange(int(round((x1 - x0) / step)) + 1)
    a, b, c = p["bg"]
    bg = a + b * (x - x0) + c * (x - x0) ** 2
    y = bg.copy()
    for pos, h, w in p["peaks"]:
        y += pseudo_voigt(x, pos, h, w, p["eta"])
    rng = np.random.default_rng(p["seed"])
    return x, rng.poisson(y).astype(float), bg


def main():
    what, name = sys.argv[1], sys.argv[2]
    x, y, bg = pattern(name)
    if what == "pattern":
        for xi, yi, bi in zip(x, y, bg):
            print(f"{xi:.6f} {yi:.1f} {bi:.6f}")
        return
    threshold = float(sys.argv[3])
    m = len(x)
    s0 = (y[1] - y[0]) / (x[1] - x[0])
    s1 = (y[-1] - y[-2]) / (x[-1] - x[-2])
    spline = CubicSpline(x, y, bc_type=((1, s0), (1, s1)))
    h = (x[-1] - x[0]) / (m - 1) * 0.5
    grid = np.append(x[0] + h * np.arange(2 * m - 2), x[-1])
    values = spline(grid)
    idx, props = find_peaks(values, prominence=0.0)
    largest = props["prominences"].max()
    keep = props["prominences"] > threshold * largest
    for pos, hgt, _ in PATTERNS[name]["peaks"]:
        print(f"true {pos:.6f} {hgt:.3f}")
    print(f"step {h:.9f}")
    for i in idx[keep]:
        print(f"found {grid[i]:.6f}")


if __name__ == "__main__":
    main()
