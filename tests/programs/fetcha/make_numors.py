#!/usr/bin/python3
"""Writes numors into the folder given as argument 1, numbers from argument
2 on, in the block layout of the facility's numor files: header lines of
ten equal capitals (padded to 80), count lines of 8-column integers, reals
five a line in 16 columns, I integers ten a line in 8 columns, A blocks as
their character count and the characters in lines of 80.

Argument 3 is the layout (j2 when absent), argument 4 the number of
numors (2 when absent):
- j2: single-crystal numors of the 32 x 32 area detector (J2 layout), 3
  frames of an omega scan (omega = frame number in degrees, detector arm
  at 40 degrees); pixel p of frame f of numor k (0 for the first) counts
  count(p, f, k);
- sqa: the same scan on the 640 x 256 area detector (YN2 layout);
- pxa: powder numors of the bank of 128 tubes of 128 cells (TZ5 layout),
  one frame with the bank at 20.5 degrees, monitor 100, counting 1 s;
  cell c of numor k counts count(c, 1, k); the set-point temperature of
  numor k is 10 + k / 4 (argument 5, when given, is the number of frames
  instead, the bank moving by 0.05 degrees a frame)."""
import importlib.util
import pathlib
import sys


# The block writer of the numor module's own fixtures.
_spec = importlib.util.spec_from_file_location(
    "raw_data_numors", pathlib.Path(__file__).resolve().parents[2] / "library" / "raw_data" / "data" / "make_numors.py")
_raw = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_raw)
Numor = _raw.Numor


UB = [0.2, 0.05, 0.0, 0.0, 0.25, 0.0, 0.0, 0.0, 0.1]  # row by row
WAVELENGTH = 1.54
GAMMA = 40.0


def count(p, f, k):
    return (p * 7 + f * 13 + k * 3) % 50


def sxtal_numor(numor, first, code="J2", n_pixels=1024, n_frames=3, ub=UB, hkl_range=((-0.5,) * 3, (0.5,) * 3),
                counts=None):
    """counts(p, frame), when given, is the count of pixel p (from 1) of a
    frame in place of count(p, frame, numor - first)."""
    w = Numor()
    w.r(numor)
    w.a(code.ljust(4) + "HEADER-ONE" + "28-Dec-26 12:00:00")
    w.a((code + " grid scan").ljust(72) + "omega".ljust(8))
    v = [0] * 31
    v[1], v[3], v[4], v[6], v[8], v[23] = 2, 3, 2, n_frames, 1, n_pixels
    w.i(v)
    r = [0.0] * 50
    r[0:3] = list(hkl_range[0])
    r[3:8] = [0.0, 0.0, 0.0, GAMMA, 0.0]  # phi chi omega gamma psi
    r[8:17] = list(ub)
    r[17] = WAVELENGTH
    r[21:24] = list(hkl_range[1])
    r[45:50] = [10.0, 11.0, 12.0, 0.0, 0.0]
    w.f(r)
    for fr in range(1, n_frames + 1):
        w.header("S")
        w.counts([fr, 2, 3, 4, 0, 6])
        w.f([1000.0, 100.0, 55.0, 40000.0, 1000.0 * fr])  # time, monitor, total, gamma, omega (mdeg)
        w.header("I")
        w.counts([n_pixels, 1])
        w.lines.append("  counts")
        vals = [counts(p, fr) if counts else count(p, fr, numor - first) for p in range(1, n_pixels + 1)]
        for k in range(0, len(vals), 10):
            w.lines.append("".join("%8d" % x for x in vals[k:k + 10]))
    return w


def tube_numor(numor, first, n_frames=1):
    w = Numor()
    w.r(numor)
    w.a("TZ5".ljust(4) + "HEADER-ONE" + "28-Dec-26 12:00:00")
    w.a("TZ5 tube bank scan".ljust(72) + "omega".ljust(8))
    w.s()
    v = [0] * 31
    v[3], v[4], v[6], v[8], v[23] = 3, 1, n_frames, 2, 16384
    for k in range(25, 32):
        v[k - 1] = k
    w.i(v)
    r = [0.0] * 50
    r[17] = 1.594
    r[35:38] = [1.0, 2.0, 3.0]
    t = 10.0 + 0.25 * (numor - first)
    r[45:50] = [t, t + 0.1, t + 0.2, 49.0, 50.0]
    w.f(r)
    for fr in range(1, n_frames + 1):
        w.f([1000.0, 100.0, 55.0, 20500.0 + 50.0 * (fr - 1)])
        w.i([count(c, fr, numor - first) for c in range(1, 16385)])
    return w


def main():
    folder = pathlib.Path(sys.argv[1])
    first = int(sys.argv[2])
    layout = sys.argv[3] if len(sys.argv) > 3 else "j2"
    number = int(sys.argv[4]) if len(sys.argv) > 4 else 2
    folder.mkdir(parents=True, exist_ok=True)
    for k in range(number):
        if layout == "pxa":
            n = tube_numor(first + k, first, int(sys.argv[5]) if len(sys.argv) > 5 else 1)
        else:
            n = sxtal_numor(first + k, first, "YN2" if layout == "sqa" else "J2",
                            640 * 256 if layout == "sqa" else 1024)
        (folder / ("%06d" % (first + k))).write_text("".join(l + "\n" for l in n.lines))


if __name__ == "__main__":
    main()
