#!/usr/bin/python3
"""d-spacings of reflections by gemmi: arguments a b c alpha beta gamma,
then h k l triples; prints one d per triple."""
import sys

import gemmi

v = sys.argv[1:]
cell = gemmi.UnitCell(*[float(x) for x in v[:6]])
hkl = [int(x) for x in v[6:]]
for i in range(0, len(hkl), 3):
    print(repr(cell.calculate_d(hkl[i:i + 3])))
