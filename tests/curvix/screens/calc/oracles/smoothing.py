"""Oracles of Curvix's smoothing tests, independent of the program.

Reads a mode word and numbers from standard input and writes numbers, one
a line:
  savgol n y...           scipy.signal.savgol_filter(y, 5, 2)
  fft n x...              numpy.fft.fft(x): real and imaginary parts, index
                          0 .. n-1, as "re im" lines
  lowpass n pts y...      the low-pass smoothing modelled afresh: y padded
                          with zeros to N = m/2 (m the smallest power of two
                          not below 2n + 2 pts, at least 2), numpy.fft.rfft,
                          gain 1 at frequency 0, max(0, 1 - (pts j/m)^2) at
                          j = 1 .. N/2 - 1 and max(0, 1 - pts^2/4) at N/2,
                          numpy.fft.irfft, the first and last values copied
                          from their neighbours.
"""
import sys

import numpy as np
from scipy.signal import savgol_filter


def main():
    words = sys.stdin.read().split()
    mode = words[0]
    if mode == "savgol":
        n = int(words[1])
        y = np.array(words[2:2 + n], dtype=np.float64)
        out = savgol_filter(y, 5, 2)
        print("\n".join(repr(float(v)) for v in out))
    elif mode == "fft":
        n = int(words[1])
        x = np.array(words[2:2 + n], dtype=np.float64)
        f = np.fft.fft(x)
        print("\n".join("%r %r" % (float(v.real), float(v.imag)) for v in f))
    elif mode == "lowpass":
        n = int(words[1])
        pts = float(words[2])
        y = np.array(words[3:3 + n], dtype=np.float64)
        nmin = int(2 * n + 2 * pts)
        m = 2
        while m < nmin:
            m *= 2
        big_n = m // 2
        padded = np.zeros(big_n)
        padded[:n] = y
        spectrum = np.fft.rfft(padded)
        j = np.arange(len(spectrum), dtype=np.float64)
        gain = np.maximum(0.0, 1.0 - (pts * j / m) ** 2)
        gain[0] = 1.0
        gain[big_n // 2] = max(0.0, 1.0 - 0.25 * pts * pts)
        smooth = np.fft.irfft(spectrum * gain, n=big_n)[:n]
        smooth[0] = smooth[1]
        smooth[n - 1] = smooth[n - 2]
        print(m)
        print("\n".join(repr(float(v)) for v in smooth))
    else:
        sys.exit("unknown mode " + mode)


main()
