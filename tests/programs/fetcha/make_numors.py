#!/usr/bin/python3
"""Writes single-crystal numors of an area-detector instrument (the 32 x 32
detector, J2 layout) into the folder given as argument 1, numbers from
argument 2 on, in the block layout of the facility's numor files: header
lines of ten equal capitals (padded to 80), count lines of 8-column
integers, reals five a line in 16 columns, I integers ten a line in 8
columns, A blocks as their character count and the characters in lines of
80. Every numor has 3 frames of an omega scan (omega = frame number in
degrees, detector arm at 40 degrees); pixel p of frame f of numor k (0 for
the first) counts count(p, f, k)."""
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


def sxtal_numor(numor, first, n_pixels=1024, n_frames=3):
    w = Numor()
    w.r(numor)
    w.a("J2".ljust(4) + "HEADER-ONE" + "28-Dec-26 12:00:00")
    w.a("J2 grid scan".ljust(72) + "omega".ljust(8))
    v = [0] * 31
    v[1], v[3], v[4], v[6], v[8], v[23] = 2, 3, 2, n_frames, 1, n_pixels
    w.i(v)
    r = [0.0] * 50
    r[0:3] = [-0.5, -0.5, -0.5]
    r[3:8] = [0.0, 0.0, 0.0, 40.0, 0.0]  # phi chi omega gamma psi
    r[8:17] = UB
    r[17] = 1.54
    r[21:24] = [0.5, 0.5, 0.5]
    r[45:50] = [10.0, 11.0, 12.0, 0.0, 0.0]
    w.f(r)
    for fr in range(1, n_frames + 1):
        w.header("S")
        w.counts([fr, 2, 3, 4, 0, 6])
        w.f([1000.0, 100.0, 55.0, 40000.0, 1000.0 * fr])  # time, monitor, total, gamma, omega (mdeg)
        w.header("I")
        w.counts([n_pixels, 1])
        w.lines.append("  counts")
        vals = [count(p, fr, numor - first) for p in range(1, n_pixels + 1)]
        for k in range(0, len(vals), 10):
            w.lines.append("".join("%8d" % x for x in vals[k:k + 10]))
    return w


def main():
    folder = pathlib.Path(sys.argv[1])
    first = int(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    for k in range(2):
        n = sxtal_numor(first + k, first)
        (folder / ("%06d" % (first + k))).write_text("".join(l + "\n" for l in n.lines))


if __name__ == "__main__":
    main()
