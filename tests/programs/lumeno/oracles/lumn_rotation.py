#!/usr/bin/python3
"""Points turned by scipy's rotations: the axis ('x', 'y' or 'z') and the
angle in degrees on the command line, the points on standard input, three
numbers a line; the turned points out, three numbers a line.
"""
import sys

import numpy as np
from scipy.spatial.transform import Rotation

axis, angle = sys.argv[1], float(sys.argv[2])
p = np.array([[float(x) for x in line.split()] for line in sys.stdin if line.strip()], dtype=np.float64)
for v in Rotation.from_euler(axis, angle, degrees=True).apply(p):
    print(" ".join(repr(float(x)) for x in v))
