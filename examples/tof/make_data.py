#!/usr/bin/python3
"""Writes caf2_tof.dat: a simulated neutron time-of-flight pattern of CaF2
(Fm-3m, a = 5.463 A; 4000 to 20000 microseconds in steps of 4; Dtt1 6000,
Dtt2 -2, zero 5; back-to-back exponentials with a pseudo-Voigt) in the free
format of INSTR 0, with Poisson noise from a fixed seed.

The calculated profile is the refinement program's own: caf2_tof.pcr with
the true values (scale 5000, a = 5.463, background 150), Job -3 (a
calculation), one cycle and nothing refined, on flat placeholder counts.
The example then starts from scale 4500, a = 5.460 and background 140.

Usage: make_data.py path/to/tessarun   (in a scratch folder; Debian's
/usr/bin/python3 with numpy)
"""
import os
import subprocess
import sys

import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
pcr = open(os.path.join(here, "caf2_tof.pcr")).read()
for start, true in (("  -1   9", "  -3   9"), (" 15  0.10", "  1  0.10"), ("       3    !Number", "       0    !Number"),
                    ("  4500.0", "  5000.0"), ("    11.00000", "     0.00000"),
                    ("   5.460000   5.460000   5.460000", "   5.463000   5.463000   5.463000"),
                    ("   21.00000   21.00000   21.00000", "    0.00000    0.00000    0.00000"),
                    ("     140.000", "     150.000"), ("       31.00", "        0.00")):
    assert start in pcr, start
    pcr = pcr.replace(start, true, 1)
open("calc.pcr", "w").write(pcr.replace("caf2_tof.dat", "calc.dat"))
n = 4001
with open("calc.dat", "w") as f:
    f.write("Placeholder counts\n4000.0000    4.0000 20000.0000\n")
    f.write("".join("%8d" % 100 + ("\n" if i % 10 == 0 or i == n else "") for i in range(1, n + 1)))
subprocess.run([sys.argv[1], "calc"], check=True, stdout=subprocess.DEVNULL)
lines = open("calc.prf").read().split("\n")
head = next(i for i, l in enumerate(lines) if l.startswith(" T.O.F."))
ycalc = np.loadtxt(lines[head + 1 : head + 1 + n], delimiter="\t", usecols=(2,))
y = np.random.default_rng(20261228).poisson(ycalc)
with open("caf2_tof.dat", "w") as f:
    f.write("CaF2, simulated neutron time-of-flight pattern (examples/tof/make_data.py)\n")
    f.write("4000.0000    4.0000 20000.0000\n")
    f.write("".join("%8d" % v + ("\n" if i % 10 == 0 or i == n else "") for i, v in enumerate(y, 1)))
