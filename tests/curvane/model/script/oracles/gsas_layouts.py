"""The layouts of two instruments' GSAS files, and their points read with
numpy from the GSAS record's own description.

usage: gsas_layouts.py make DIR
    writes DIR/pg3.gsa, a time-of-flight bank as a spallation diffractometer
    writes it: a title, a "Monitor:" line and eleven '#' lines, the BANK line
    (line 14) with logarithmic bins, "BANK 1 n n SLOG t0 t1 dt/t 0 FXYE",
    then one "t y e" line per point, times of flight up to past 100,000
    microseconds; and DIR/11bm.gsa, a synchrotron bank: a title and fifteen
    '#' lines, the BANK line (line 17) "BANK 1 n n CONS start step 0 0 FXYE",
    the abscissae in centidegrees.
usage: gsas_layouts.py read FILE
    one line "point x y e" per point of the file's first bank: everything
    before the first BANK line is heading; the free X Y E records follow;
    constant bins give centidegrees, read as degrees.
"""
import os
import sys

import numpy as np


def make(folder):
    rng = np.random.default_rng(4)
    t = 90000.0 * (1.0004 ** np.arange(400))
    t = t[t <= 103816.0]
    y = 200.0 + 3000.0 * np.exp(-0.5 * ((t - 101500.0) / 40.0) ** 2) + rng.normal(0.0, 5.0, t.size)
    e = np.sqrt(np.abs(y)) * 0.01
    with open(os.path.join(folder, "pg3.gsa"), "w") as f:
        f.write("PG3_12345 Si standard, 60 Hz, frame 2\n")
        f.write("Monitor: 123456789\n")
        for i in range(11):
            f.write(f"# comment line {i + 1} of the heading\n")
        f.write(f"BANK 1 {t.size} {t.size} SLOG {t[0]:.1f} {t[-1]:.1f} 0.0004 0 FXYE\n")
        for a, b, c in zip(t, y, e):
            f.write(f"{a:15.3f}{b:15.5f}{c:15.7f}\n")
    x = 50.0 + 1.0 * np.arange(300)
    y = 1000.0 + 8000.0 / (1.0 + ((x - 150.0) / 2.5) ** 2) + rng.normal(0.0, 10.0, x.size)
    with open(os.path.join(folder, "11bm.gsa"), "w") as f:
        f.write("11-BM Si 640c, 30 keV\n")
        for i in range(15):
            f.write(f"# 11-BM heading {i + 1}\n")
        f.write(f"BANK 1 {x.size} {x.size} CONS {x[0]:.3f} 1.000 0 0 FXYE\n")
        for a, b in zip(x, y):
            f.write(f"{a:15.3f}{b:15.5f}{np.sqrt(b):15.7f}\n")


def read(name):
    lines = open(name).read().splitlines()
    k = next(i for i, l in enumerate(lines) if l.startswith("BANK"))
    words = lines[k][4:].split()
    n, bins = int(words[1]), words[3]
    pts = np.array([l.split() for l in lines[k + 1:k + 1 + n]], dtype=float)
    x = pts[:, 0] / (100.0 if bins in ("CONST", "CONS") else 1.0)
    for a, b, c in zip(x, pts[:, 1], pts[:, 2]):
        print("point", repr(float(a)), repr(float(b)), repr(float(c)))


if __name__ == "__main__":
    make(sys.argv[2]) if sys.argv[1] == "make" else read(sys.argv[2])
