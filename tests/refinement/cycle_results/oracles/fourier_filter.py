"""Low-pass filter of a zero-padded profile through numpy's real FFT.

stdin: first line n pts; then the n values. The data are padded with
zeros to the smallest power of two m >= trunc(n + 2 pts); frequency k
(1 .. m/2 - 1) is multiplied by max(0, 1 - k^2 (pts/m)^2) until a factor
has reached 0, after which every higher frequency is removed; the highest
frequency m/2 by max(0, 1 - pts^2/4); the constant term is kept. Prints the
first n filtered values.
"""
import math
import sys

import numpy as np

tokens = sys.stdin.read().split()
n, pts = int(tokens[0]), float(tokens[1])
data = np.array([float(t) for t in tokens[2 : 2 + n]])
t = math.trunc(n + 2 * pts)
m = 2
while m < t:
    m *= 2
padded = np.zeros(m)
padded[:n] = data
spectrum = np.fft.rfft(padded)
h = m // 2
c = (pts / m) ** 2
alive = True
for k in range(1, h):
    if not alive:
        spectrum[k] = 0
        continue
    f = max(0.0, 1.0 - k * k * c)
    spectrum[k] *= f
    if f == 0.0:
        alive = False
spectrum[h] *= max(0.0, 1.0 - 0.25 * pts * pts)
out = np.fft.irfft(spectrum, m)
print(" ".join(f"{v:.9g}" for v in out[:n]))
