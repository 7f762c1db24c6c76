#!/usr/bin/python3
"""Checks every reflection record of a reflection list file against the
values of the record's own indices.

    list_records.py SYMBOL FILE LAYOUT A LAMBDA1 LAMBDA2 GROUPS B X Y Z OCC [...]

SYMBOL is the space group (gemmi's symbol table gives its operations); A
the edge of the cubic cell (angstrom); LAMBDA1 and LAMBDA2 the two
wavelengths; each atom its neutron scattering length B (1e-12 cm), its
fractional position and its occupancy as the control file gives it (every
image of the general position summed).

F(h) = sum over the atoms and the operations (R, t) of OCC B exp(2 pi i
h.(R x + t)) (numpy); d(h) = A / |h|; the multiplicity of h is the number
of distinct indices among R h and -R h (the Laue class's orbit).

LAYOUT is the file's:
  hkl5  h k l Mult |F| 2T d Q F^2
  hkl3  h k l Mult A B 2T Icalc Code
  hkl2  h k l Mult sinT/lamb 2T Fwhm F^2 sigma
  ticks the reflection rows of a column profile file: 2T, (h k l), ivk and
        the wavelength's code (1 or 2)
  gobs  the records of an integrated-intensity profile file: sinT/lamb
        Gobs Gcal Sigma Dif/sig h k l ivk; GROUPS (0, 1 or 2) is the number
        of distinct factors Gcal / |F(h)|^2 may take (one scale, or one per
        twin domain; 0: the factors are not judged, as where a correction
        of its own multiplies each record)
  flip  the records of a flipping-ratio file: h k l cod (I+/I-)obs
        (I+/I-)cal Dif/sig Nucl(A) Nucl(B) Mag(A) Mag(B) y [marker]
        sinT/lamb q2: the nuclear structure factor A + iB and sinT/lamb
Values within 1e-3 relative and 1e-3 of the largest; positions within
0.002 degrees; phases (A, B) within 0.2 degrees where |F| is above 1 % of
the largest.
Prints one "FAIL ..." line per difference and "checked N" at the end; the
exit status is 1 when anything failed or no record was read.
"""
import math
import re
import sys

import gemmi

from fou_phases import structure_factor


def main():
    symbol, path, layout = sys.argv[1], sys.argv[2], sys.argv[3]
    a, lambda1, lambda2, groups = float(sys.argv[4]), float(sys.argv[5]), float(sys.argv[6]), int(sys.argv[7])
    ops = gemmi.SpaceGroup(symbol).operations()
    f_of = structure_factor(symbol, sys.argv[8:])

    def d_of(h):
        return a / math.sqrt(h[0] ** 2 + h[1] ** 2 + h[2] ** 2)

    def two_theta(h, lam):
        return 2.0 * math.degrees(math.asin(lam / (2.0 * d_of(h))))

    def multiplicity(h):
        orbit = set()
        for op in ops:
            r = tuple(op.apply_to_hkl(h))
            orbit.add(r)
            orbit.add(tuple(-v for v in r))
        return len(orbit)

    records = []
    with open(path) as f:
        for line in f:
            if layout == "ticks":
                m = re.match(r"\s*([-\d.]+)\t(?:\s*\t){4}\s*-?\d+\t\(\s*(-?\d+)\s*(-?\d+)\s*(-?\d+)\)\t\s*(\d+)\s+(\d+)",
                             line)
                if m:
                    records.append(([int(m.group(i)) for i in (2, 3, 4)], [float(m.group(1)), int(m.group(5)),
                                                                          int(m.group(6))]))
                continue
            parts = line.split()
            if layout == "flip" and len(parts) >= 14 and parts[-3] in ("Excl", "Incl", "*"):
                del parts[-3]
            try:
                if layout == "gobs":
                    numbers = [float(p) for p in parts[:5]]
                    h = [int(p) for p in parts[5:8]]
                else:
                    h = [int(p) for p in parts[:3]]
                    numbers = [float(p) for p in parts[3:]]
            except (ValueError, IndexError):
                continue
            if len(h) == 3 and len(numbers) >= 5:
                records.append((h, numbers))
    largest = max((abs(f_of(h)) for h, _ in records), default=0.0)
    failed = []

    def near(what, h, got, want, scale):
        if abs(got - want) > 1e-3 * abs(want) + 1e-3 * scale:
            failed.append("FAIL %s of %s: %.5f, want %.5f" % (what, h, got, want))

    def position(h, got, lam):
        if abs(got - two_theta(h, lam)) > 0.002:
            failed.append("FAIL 2T of %s: %.4f, want %.4f" % (h, got, two_theta(h, lam)))

    factors = []
    for h, v in records:
        f = f_of(h)
        if layout in ("hkl5", "hkl3", "hkl2") and int(v[0]) != multiplicity(h):
            failed.append("FAIL Mult of %s: %d, want %d" % (h, int(v[0]), multiplicity(h)))
        if layout == "hkl5":
            near("|F|", h, v[1], abs(f), largest)
            position(h, v[2], lambda1)
            near("d", h, v[3], d_of(h), 0.0)
            near("Q", h, v[4], 2 * math.pi / d_of(h), 0.0)
            near("F^2", h, v[5], abs(f) ** 2, largest ** 2)
        elif layout == "hkl3":
            near("A", h, v[1], f.real, largest)
            near("B", h, v[2], f.imag, largest)
            position(h, v[3], lambda1)
            if abs(f) >= 0.01 * largest:
                got = math.degrees(math.atan2(v[2], v[1]))
                want = math.degrees(math.atan2(f.imag, f.real))
                if abs((got - want + 180.0) % 360.0 - 180.0) > 0.2:
                    failed.append("FAIL phase of %s: %.3f, want %.3f" % (h, got, want))
        elif layout == "hkl2":
            near("sinT/lamb", h, v[1], 0.5 / d_of(h), 0.0)
            position(h, v[2], lambda1)
            near("F^2", h, v[4], abs(f) ** 2, largest ** 2)
        elif layout == "ticks":
            position(h, v[0], lambda1 if v[2] == 1 else lambda2)
        elif layout == "flip":
            near("Nucl(A)", h, v[4], f.real, largest)
            near("Nucl(B)", h, v[5], f.imag, largest)
            near("sinT/lamb", h, v[9], 0.5 / d_of(h), 0.0)
        elif layout == "gobs":
            near("sinT/lamb", h, v[0], 0.5 / d_of(h), 0.0)
            if abs(f) >= 0.1 * largest:
                factors.append((v[2] / abs(f) ** 2, h))
    if groups > 0 and factors:
        # The distinct factors, each within 1e-3 of the one it joins.
        distinct = []
        for r, h in sorted(factors):
            if not distinct or r > distinct[-1][0] * (1 + 2e-3):
                distinct.append((r, h))
        if len(distinct) > groups:
            failed.append("FAIL Gcal / |F|^2 takes %d values, want %d at most: %s" %
                          (len(distinct), groups, ", ".join("%.5f (%s)" % (r, h) for r, h in distinct[:8])))
    for line in failed[:40]:
        print(line)
    print("checked %d" % len(records))
    return 1 if failed or not records else 0


if __name__ == "__main__":
    sys.exit(main())
