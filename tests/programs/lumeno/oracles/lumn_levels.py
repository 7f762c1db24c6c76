#!/usr/bin/python3
"""The levels of the plane view's intensity circles, recomputed with numpy
from the values given on the command line: step = |max - min| / 18, level
= the nearest integer (halves away from zero) of (v - min) / step, clipped
to 1..18; level 1 for every value when the step is 0. One level a line.
"""
import sys

import numpy as np

v = np.array([float(x) for x in sys.argv[1:]], dtype=np.float64)
step = abs(v.max() - v.min()) / 18.0
if step == 0.0:
    levels = np.ones(len(v), dtype=int)
else:
    q = (v - v.min()) / step
    levels = np.clip(np.sign(q) * np.floor(np.abs(q) + 0.5), 1, 18).astype(int)
for k in levels:
    print(int(k))
