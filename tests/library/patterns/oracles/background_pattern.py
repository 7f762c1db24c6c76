"""A synthetic powder pattern for the background estimate: a linear
background 200 + 2x on 10 to 60 by 0.02, Gaussian peaks, Poisson counts
(numpy, a fixed seed). Prints "x y background near_peak" a point, with
near_peak 1 within 0.6 of a peak centre."""

import numpy as np

rng = np.random.default_rng(20261228)
x = np.round(10.0 + 0.02 * np.arange(2501), 6)
bg = 200.0 + 2.0 * x
centres = [14.3, 21.7, 28.0, 33.5, 41.2, 47.9, 55.05]
widths = [0.05, 0.06, 0.08, 0.05, 0.1, 0.07, 0.09]
heights = [3000.0, 1500.0, 800.0, 2500.0, 600.0, 1200.0, 900.0]
model = bg.copy()
for c, s, h in zip(centres, widths, heights):
    model += h * np.exp(-0.5 * ((x - c) / s) ** 2)
y = rng.poisson(model).astype(float)
near = np.zeros_like(x, dtype=int)
for c in centres:
    near[np.abs(x - c) < 0.6] = 1
for a, b, c, d in zip(x, y, bg, near):
    print(repr(float(a)), repr(float(b)), repr(float(c)), d)
