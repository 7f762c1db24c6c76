#!/usr/bin/python3
"""Checks the calculated structure factor of every record of a Fourier file
against the structure factor of the record's own indices.

    fou_phases.py SYMBOL FILE.fou LAYOUT B X Y Z OCC [B X Y Z OCC ...]

SYMBOL is the space group (gemmi's symbol table gives its operations, the
centring translations among them); each atom is its neutron scattering
length B (1e-12 cm), its fractional position and its occupancy as the
control file gives it (the weight of each image of the general position:
images that coincide are all summed). LAYOUT is the file's: 4 for
"h k l |Fo| |Fc| phase", 1 for "h k l |Fc| phase |Fo| sigma".

F(h) = sum over the atoms and the operations (R, t) of OCC B exp(2 pi i
h.(R x + t)), computed with numpy. Each record's |Fc| equals |F(h)| within
1e-3 relative and 1e-3 of the largest |F|, and its phase (degrees) that of
F(h) within 0.2 degrees (reflections of |F| below 1 % of the largest have
no phase to judge).
Prints one "FAIL ..." line per difference and "checked N" at the end; the
exit status is 1 when anything failed or no record was read.
"""
import math
import sys

import gemmi
import numpy as np


def structure_factor(symbol, values):
    """F(h) of the atoms given as B X Y Z OCC values (strings or numbers),
    every image of every operation of the group summed."""
    values = [float(v) for v in values]
    atoms = [values[i:i + 5] for i in range(0, len(values), 5)]
    images = []
    for b, x, y, z, occ in atoms:
        for op in gemmi.SpaceGroup(symbol).operations():
            images.append((b * occ, np.array(op.apply_to_xyz([x, y, z]))))

    def f_of(h):
        hv = np.array(h, dtype=float)
        return complex(sum(w * np.exp(2j * np.pi * hv.dot(r)) for w, r in images))

    return f_of


def main():
    symbol, path, layout = sys.argv[1], sys.argv[2], int(sys.argv[3])
    f_of = structure_factor(symbol, sys.argv[4:])

    records = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) < 6:
                continue
            try:
                h = [int(p) for p in parts[:3]]
                numbers = [float(p) for p in parts[3:]]
            except ValueError:
                continue
            if layout == 4:
                fc, phase = numbers[1], numbers[2]
            else:
                fc, phase = numbers[0], numbers[1]
            records.append((h, fc, phase))
    largest = max((abs(f_of(h)) for h, _, _ in records), default=0.0)
    failed = 0
    for h, fc, phase in records:
        f = f_of(h)
        if abs(abs(f) - fc) > 1e-3 * abs(f) + 1e-3 * largest:
            print("FAIL |Fc| of %s: %.4f, |F| %.4f" % (h, fc, abs(f)))
            failed += 1
        if abs(f) < 0.01 * largest:
            continue
        want = math.degrees(math.atan2(f.imag, f.real)) % 360.0
        diff = abs((phase - want + 180.0) % 360.0 - 180.0)
        if diff > 0.2:
            print("FAIL phase of %s: %.4f, that of F(h) %.4f (F = %.4f%+.4fi)" % (h, phase, want, f.real, f.imag))
            failed += 1
    print("checked %d" % len(records))
    return 1 if failed or not records else 0


if __name__ == "__main__":
    sys.exit(main())
