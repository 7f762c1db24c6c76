#!/usr/bin/python3
"""Reference transforms for the tests of the FFT module, from numpy.fft.

Usage:
  fft_oracle.py KIND PREFIX SHAPE...
      KIND one of mixed (fft/sqrt(N) and ifft*sqrt(N) over all axes),
      axis2 (fft along the second axis / sqrt(n2)), pow2 (fft and ifft),
      grid (ifftn*N and fftn/N). Each SHAPE is the extents joined by "x",
      first index fastest ("12x10"). Case i (from 0) gets random complex
      single-precision data of seed 5100 + i and is written to PREFIX_i.bin:
      the input as complex64, then the two results as complex128, all in
      storage order with the first index fastest, little-endian.
  fft_oracle.py conv PREFIX M XMIN STEP HF HG [NP]
      The unit-area convolution of a Gaussian (FWHM HF) shifted by half a
      period and a Lorentzian (FWHM HG), both sampled at the M points
      XMIN + k STEP (single precision, as the module forms them), computed
      directly as a circular sum with numpy.convolve, smoothed by the mean of
      neighbours and normalised: M values on the first line; with NP, the NP
      values interpolated from them on the second line.
"""
import sys

import numpy as np


def data(shape, seed):
    rng = np.random.default_rng(seed)
    n = int(np.prod(shape))
    z = (rng.standard_normal(n) + 1j * rng.standard_normal(n)).astype(np.complex64)
    # Extents first index fastest: numpy's Fortran order.
    return z.reshape(shape, order="F")


def write_case(path, x, outs):
    with open(path, "wb") as f:
        f.write(np.ravel(x, order="F").astype("<c8").tobytes())
        for y in outs:
            f.write(np.ravel(y, order="F").astype("<c16").tobytes())


def transforms(kind, x):
    xd = x.astype(np.complex128)
    n = xd.size
    if kind == "mixed":
        return np.fft.fftn(xd) / np.sqrt(n), np.fft.ifftn(xd) * np.sqrt(n)
    if kind == "axis2":
        n2 = xd.shape[1]
        return np.fft.fft(xd, axis=1) / np.sqrt(n2), np.fft.ifft(xd, axis=1) * np.sqrt(n2)
    if kind == "pow2":
        return np.fft.fft(xd), np.fft.ifft(xd)
    if kind == "grid":
        return np.fft.ifftn(xd) * n, np.fft.fftn(xd) / n
    raise SystemExit("unknown kind " + kind)


def gaussian(x, h):
    return np.exp(-4.0 * np.log(2.0) * x * x / (h * h)) * (2.0 / h) * np.sqrt(np.log(2.0) / np.pi)


def lorentzian(x, h):
    return (2.0 / (np.pi * h)) / (1.0 + 4.0 * x * x / (h * h))


def convolution(m, xmin, step, hf, hg, npts):
    k = np.arange(m, dtype=np.float32)
    x = (np.float32(xmin) + k * np.float32(step)).astype(np.float64)
    f = np.roll(gaussian(x, hf), -(m // 2))
    g = lorentzian(x, hg)
    full = np.convolve(f, g)
    c = full[:m].copy()
    c[: m - 1] += full[m:]
    p = np.empty(m)
    p[0] = c[0]
    p[1:] = 0.5 * (c[1:] + c[:-1])
    p /= step * p.sum()
    lines = [p]
    if npts is not None:
        out = np.empty(npts)
        half = -xmin
        step_out = 2.0 * half / (npts - 1)
        j = 0
        for i in range(npts - 1):
            xo = xmin + i * step_out
            while j < m - 2 and x[j] < xo:
                j += 1
            out[i] = p[j] + (xo - x[j]) * (p[j + 1] - p[j]) / step
        out[-1] = p[-1]
        lines.append(out)
    return lines


def main():
    kind, prefix = sys.argv[1], sys.argv[2]
    if kind == "conv":
        m, xmin, step, hf, hg = int(sys.argv[3]), *map(float, sys.argv[4:8])
        npts = int(sys.argv[8]) if len(sys.argv) > 8 else None
        with open(prefix + ".txt", "w") as f:
            for line in convolution(m, xmin, step, hf, hg, npts):
                f.write(" ".join(f"{v:.17g}" for v in line) + "\n")
        return
    for i, extents in enumerate(sys.argv[3:]):
        shape = tuple(int(s) for s in extents.split("x"))
        x = data(shape, 5100 + i)
        write_case(f"{prefix}_{i}.bin", x, transforms(kind, x))


main()
