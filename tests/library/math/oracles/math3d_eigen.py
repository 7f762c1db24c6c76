#!/usr/bin/python3
"""Eigenvalues of symmetric 3x3 matrices by numpy.linalg.eigvalsh.

Prints one line per matrix: a11 a12 a13 a22 a23 a33 (single-precision
values) and the three eigenvalues in increasing order (double precision).
Includes matrices with repeated eigenvalues and of mixed scale.
"""
import numpy as np

rng = np.random.default_rng(31415)


def emit(a):
    a = a.astype(np.float32).astype(float)
    a = (a + a.T) / 2.0
    a = a.astype(np.float32).astype(float)
    w = np.linalg.eigvalsh(a)
    print(*map(repr, [a[0, 0], a[0, 1], a[0, 2], a[1, 1], a[1, 2], a[2, 2]]), *map(repr, w))


for _ in range(150):
    emit(rng.uniform(-5.0, 5.0, (3, 3)))
# Displacement-tensor-like: positive definite, small entries.
for _ in range(50):
    b = rng.uniform(-0.1, 0.1, (3, 3))
    emit(b @ b.T + np.eye(3) * 0.01)
# Repeated eigenvalues: Q diag(l, l, m) Q^T.
for _ in range(30):
    q, _ = np.linalg.qr(rng.normal(size=(3, 3)))
    l, m = rng.uniform(-3, 3, 2)
    emit(q @ np.diag([l, l, m]) @ q.T)
