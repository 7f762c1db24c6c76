#!/usr/bin/python3
"""Orientation oracle (numpy): reads UB and S, each as nine numbers row by
row, from standard input; prints M = S UB row by row, then the inverse of
M row by row, then det(M), one number a line."""
import sys

import numpy as np

v = [float(x) for x in sys.stdin.read().split()]
ub = np.array(v[0:9]).reshape(3, 3)
s = np.array(v[9:18]).reshape(3, 3)
m = s @ ub
for x in m.ravel():
    print(repr(x))
for x in np.linalg.inv(m).ravel():
    print(repr(x))
print(repr(np.linalg.det(m)))
