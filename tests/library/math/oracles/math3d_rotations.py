#!/usr/bin/python3
"""Rotations about the Cartesian axes by scipy.spatial.transform.

Prints one line per case: axis (1 x, 2 y, 3 z), angle in degrees, the
vector x y z and the rotated vector (active rotation, right-handed).
"""
import numpy as np
from scipy.spatial.transform import Rotation

rng = np.random.default_rng(20261221)
axes = "xyz"
for case in range(120):
    axis = case % 3
    angle = float(np.float32(rng.uniform(-400.0, 400.0)))
    if case < 12:
        angle = [0.0, 90.0, 180.0, -90.0][case // 3]
    v = rng.uniform(-10.0, 10.0, 3).astype(np.float32).astype(float)
    r = Rotation.from_euler(axes[axis], angle, degrees=True).apply(v)
    print(axis + 1, repr(angle), *map(repr, v), *map(repr, r))
