"""Weighted least-squares scale of single-crystal F^2 and its agreement.

Reads from standard input: merge rmub p, then one line per reflection in
visiting order: c fo sigma, with c the calculated F^2 at unit scale. With
merge 1 a negative fo marks a reflection whose calculated value adds to the
observation of the next reflection with fo >= 0 (grouped data); with merge 0
every line is its own observation. An observation is used when its fo is at
least rmub times its sigma.

With the weights w = 1/sigma^2, the scale k minimising
sum w (fo - k c)^2 is sum w c fo / sum w c^2. Prints k, then
R(F^2) = 100 sum |fo - k c| / sum fo, wR(F^2) = 100 sqrt(sum w d^2 / sum w fo^2),
R(F) = 100 sum |sqrt(max(fo, 0)) - sqrt(k c)| / sum sqrt(max(fo, 0)) and
chi2 = sum w d^2 / (n - p), one per line.
"""
import sys

import numpy as np

lines = sys.stdin.read().split("\n")
merge, rmub, npar = lines[0].split()
merge, rmub, npar = int(merge), float(rmub), int(npar)
rows = [tuple(float(v) for v in line.split()) for line in lines[1:] if line.strip()]

calc, obs, sig = [], [], []
pending = 0.0
for c, fo, s in rows:
    if merge and fo < 0.0:
        pending += c
        continue
    if fo >= rmub * s:
        calc.append(pending + c)
        obs.append(fo)
        sig.append(s)
    pending = 0.0
c = np.array(calc, dtype=np.float64)
fo = np.array(obs, dtype=np.float64)
w = 1.0 / np.array(sig, dtype=np.float64) ** 2

(k,), *_ = np.linalg.lstsq((c * np.sqrt(w))[:, None], fo * np.sqrt(w), rcond=None)
d = fo - k * c
root = np.sqrt(np.maximum(fo, 0.0))
print(repr(float(k)))
print(repr(float(100.0 * np.sum(np.abs(d)) / np.sum(fo))))
print(repr(float(100.0 * np.sqrt(np.sum(w * d * d) / np.sum(w * fo * fo)))))
print(repr(float(100.0 * np.sum(np.abs(root - np.sqrt(np.abs(k * c)))) / np.sum(root))))
print(repr(float(np.sum(w * d * d) / (len(fo) - npar))))
