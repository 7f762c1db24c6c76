#!/usr/bin/python3
"""Writes the pattern-file fixtures of the tests beside this script.

Every file is made here from the layouts the readers take: the free
format (comments, text lines, TSAMP, a title on the range line, a BANK
line), the XYSigma columns in plain and header form with interpolation
codes 0, 1 and 2, and ISIS profile files (with and without fac_y, two
banks, the RALF kind). Run it again after changing a layout:

    /usr/bin/python3 tests/library/patterns/data/make_fixtures.py
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, lines):
    with open(os.path.join(HERE, name), "w", newline="\n") as f:
        for line in lines:
            f.write(line + "\n")


def profile(x):
    """A smooth pattern: a flat background, a peak at 15 and a ripple."""
    return 1000.0 + 500.0 * math.exp(-(((x - 15.0) / 0.5) ** 2)) + 20.0 * math.sin(x)


def free_format():
    # Comments, seven text lines (one with TSAMP), then a range line of
    # 21 points with its own title; counts twelve a line.
    lines = ["! a comment line, not counted", "# another one",
             "Silicon standard, first text line", "TSAMP 295.5", "text 3", "text 4", "text 5",
             "! comments between the text lines", "text 6", "text 7",
             "   10.00 0.05 11.00  Range-line title"]
    counts = [100 + 3 * i for i in range(21)]
    for k in range(0, 21, 12):
        lines.append(" ".join(str(c) for c in counts[k:k + 12]))
    write("free_text_lines.dat", lines)

    # A BANK line: bank number and point count in columns 5-41, x_ini and
    # step in columns 47-90.
    bank = "BANK" + "{:>10d}{:>10d}".format(1, 12).ljust(37) + " " * 5 + "{:>14.3f}{:>12.3f}".format(1000.0, 2.5)
    write("free_bank.dat", ["Time-of-flight bank in the free format", bank,
                            " ".join(str(50 + i) for i in range(12))])


def xy_points(xs):
    return ["{:12.5f} {:12.4f} {:10.4f}".format(x, profile(x), math.sqrt(profile(x))) for x in xs]


def xysigma():
    # Plain form: a title line, free text and comments with the keywords,
    # an unusable line, then the columns.
    xs = [5.0 + 0.1 * i for i in range(30)]
    write("xy_plain.dat", ["Plain column file", "! Legend_X 2theta(deg)", "# Legend_Y Counts per second",
                           "free text that is no data", "TITLE Plain title"] + xy_points(xs))

    header = ["XYDATA", "TITLE Header form, code {code}", "COND: neutrons_cw-2theta-fixture",
              "TEMP    10.000   310.000",
              "INTER {xm:8.4f}{ym:8.4f}{code:3d}{step:8.5f} <- internal multipliers for X, Y-Sigma, Interpol, StepIn",
              "! MONITOR & N POINTS   100000.00     {n}"]

    def header_file(name, code, step, xs, xm=1.0, ym=1.0):
        head = [h.format(code=code, step=step, xm=xm, ym=ym, n=len(xs)) for h in header]
        write(name, head + ["! Scatt. Var., Profile Intensity, Standard Deviation "] + xy_points(xs))

    # Code 0: irregular steps; code 2: constant step 0.05.
    header_file("xy_code0.dat", 0, 0.0, [20.0 + 0.05 * i + 0.01 * (i % 3) for i in range(40)])
    header_file("xy_code2.dat", 2, 0.0, [20.0 + 0.05 * i for i in range(40)], xm=2.0, ym=0.5)
    # Code 1: irregular abscissae from 10 to 20, resampled at 0.02 (501
    # points); the file has more lines than that.
    n = 520
    xs = [10.0 + 10.0 * i / (n - 1) + (0.004 * math.sin(7.0 * i) if 0 < i < n - 1 else 0.0) for i in range(n)]
    header_file("xy_code1.dat", 1, 0.02, xs)

    # Sigma all zero except one point, and a line of three zeros after the
    # tenth point that ends the data (the lines after it are not read).
    pts = ["{:8.3f} {:10.2f} {:8.3f}".format(30.0 + 0.1 * i, 200.0 + i, 4.0 if i == 3 else 0.0) for i in range(12)]
    write("xy_zero_sigma.dat", ["Zero sigmas and an end line"] + pts +
          ["0.0 0.0 0.0", "99.0 1.0 1.0", "99.1 1.0 1.0"])


def isis():
    def bank(k, xs, ys, ss):
        return ["BANK {} {} {} STD ESD".format(k, len(xs), len(xs))] + [
            "{:12.3f} {:14.6f} {:14.6f}".format(x, y, s) for x, y, s in zip(xs, ys, ss)]

    b1 = bank(1, [1000.0, 1010.0, 1020.0, 1030.0], [1.5, 2.0, 2.5, 3.0], [0.1, 0.2, 0.0001, 0.1])
    b2 = bank(2, [2000.0, 2020.0, 2040.0], [0.5, 0.7, 0.9], [0.05, 0.06, 0.07])
    write("isis_facy.dat", ["ISIS profile with fac_y", "Instrument: fixture fac_y 2.5"] + b1 +
          ["! a comment in the bank", "   0.0 0.0 0.0", "1040.0 9.0 9.0"] + b2)
    b2z = bank(2, [2000.0, 2020.0, 2040.0], [0.5, 0.7, 0.9], [0.0, 0.0, 0.0])
    write("isis_plain.dat", ["ISIS profile, no intensity factor"] + b1 + ["# comment"] + b2z)
    ralf = ["BANK 1 5 5 RALF 100 10 1 0.01 ALT"] + [
        "{:8.1f} {:10.3f} {:8.3f}".format(x, 1.0, 0.1) for x in (1.0, 2.0, 4.0, 8.0, 16.0)]
    write("isis_ralf.dat", ["RALF profile", "fac_y 1.0"] + ralf + ["", "BANK 2 2 2 RALF",
                                                                     "1.0 2.0 0.1", "3.0 2.0 0.1"])


if __name__ == "__main__":
    free_format()
    xysigma()
    isis()
