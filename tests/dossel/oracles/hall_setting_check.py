"""A group in a setting the tables lack, run through the refinement program,
against gemmi.

  hall_setting_check.py SHIFTED.out STANDARD.out
      SHIFTED.out: the run of P 1 21/c 1 with its origin moved by a/4, as
      imported from the operators below; STANDARD.out: the same crystal in
      the tabulated setting. Checks that the operators the run lists are
      the file's operators (and those gemmi builds from the Hall symbol the
      run names), that the reflections it lists are gemmi's non-absent ones
      with gemmi's multiplicities, and that each has the intensity of the
      run in the tabulated setting (a shift of the origin changes no
      intensity). Prints "ok" or the faults and exits 1.
"""
import re
import sys
from fractions import Fraction

import gemmi

SHIFTED_OPS = ["x,y,z", "-x+1/2,y+1/2,-z+1/2", "-x+1/2,-y,-z", "x,-y+1/2,z+1/2"]
CELL = (5.1, 6.2, 7.3, 90, 101.5, 90)


def listed_operators(text):
    # "   2: ( 3)   2 ( 0, y, 0) -->     (-x, y,-z) + {  0.5000  0.5000  0.5000}"
    ops = []
    for m in re.finditer(r"^\s*\d+: \(\s*\d+\).*-->\s*\(([^)]*)\) \+ \{([^}]*)\}", text, re.M):
        rot = [p.strip() for p in m.group(1).split(",")]
        tra = [float(x) for x in m.group(2).split()]
        parts = []
        for r, t in zip(rot, tra):
            f = Fraction(t).limit_denominator(12)
            parts.append(r + ("+%s" % f if f else ""))
        ops.append(gemmi.Op(",".join(parts)))
    return ops


def hall_symbol(text):
    # The listing writes it in capitals: the lattice letter is the only one.
    m = re.search(r"=>\s+Hall Symbol: (.*)$", text, re.M)
    if not m:
        return ""
    s = m.group(1).strip().lower()
    i = re.search(r"[a-z]", s)
    return s[:i.start()] + s[i.start()].upper() + s[i.start() + 1:] if i else s


def reflections(text):
    # "      3   1      1   1   0     4  0.071943      22.836      404.1 ..."
    out = {}
    for m in re.finditer(r"^\s+\d+\s+1\s+(-?\d+)\s+(-?\d+)\s+(-?\d+)\s+(\d+)\s+\S+\s+(\S+)\s+(\S+)", text, re.M):
        h = tuple(int(m.group(i)) for i in (1, 2, 3))
        out[h] = (int(m.group(4)), float(m.group(5)), float(m.group(6)))
    return out


def main(shifted_out, standard_out):
    faults = []
    shifted = open(shifted_out).read()
    standard = open(standard_out).read()
    given = gemmi.GroupOps([gemmi.Op(t) for t in SHIFTED_OPS])
    listed = listed_operators(shifted)
    if len(listed) != 4:
        faults.append("%d operators listed, 4 expected" % len(listed))
    elif sorted(o.wrap().triplet() for o in listed) != sorted(o.wrap().triplet() for o in given.sym_ops):
        faults.append("operators %s, the file's %s" % ([o.triplet() for o in listed],
                                                        [o.triplet() for o in given.sym_ops]))
    hall = hall_symbol(shifted)
    if not hall:
        faults.append("no Hall symbol listed")
    else:
        built = gemmi.symops_from_hall(hall)
        if sorted(o.triplet() for o in built) != sorted(o.triplet() for o in given):
            faults.append("gemmi's group of %s is not the file's operators" % hall)
    rows = reflections(shifted)
    rows_standard = reflections(standard)
    if len(rows) < 100:
        faults.append("only %d reflections listed" % len(rows))
    # The asymmetric unit of the Laue class 2/m, which no origin changes.
    asu = gemmi.ReciprocalAsu(gemmi.SpaceGroup("P 1 21/c 1"))
    uc = gemmi.UnitCell(*CELL)
    top = max(uc.calculate_1_d2(list(h)) for h in rows) if rows else 0.0
    expected = set()
    lim = 12
    for h in range(-lim, lim + 1):
        for k in range(-lim, lim + 1):
            for l in range(-lim, lim + 1):
                if (h, k, l) == (0, 0, 0) or uc.calculate_1_d2([h, k, l]) > top * (1 + 1e-6):
                    continue
                if given.is_systematically_absent([h, k, l]):
                    continue
                expected.add(tuple(asu.to_asu([h, k, l], given)[0]))
    got = {}
    for h, (mult, _, _) in rows.items():
        key = tuple(asu.to_asu(list(h), given)[0])
        if key in got:
            faults.append("%s and %s are one class" % (got[key], h))
        got[key] = h
        # The powder multiplicity: h R and its Friedel mate.
        images = {tuple(o.apply_to_hkl(list(h))) for o in given.sym_ops}
        images |= {tuple(-x for x in i) for i in images}
        if mult != len(images):
            faults.append("%s: multiplicity %d, gemmi %d" % (h, mult, len(images)))
        if given.is_systematically_absent(list(h)):
            faults.append("%s is absent" % (h,))
    missing = expected - set(got)
    if missing:
        faults.append("%d classes not listed, such as %s" % (len(missing), sorted(missing)[:3]))
    for h, (mult, tt, icalc) in rows.items():
        key = tuple(asu.to_asu(list(h), given)[0])
        match = [v for g, v in rows_standard.items() if tuple(asu.to_asu(list(g), given)[0]) == key]
        if not match:
            faults.append("%s not in the tabulated setting's run" % (h,))
            continue
        m = match[0]
        if m[0] != mult or abs(m[1] - tt) > 0.002 or abs(m[2] - icalc) > 0.05 + 1e-3 * abs(m[2]):
            faults.append("%s: %s against %s in the tabulated setting" % (h, (mult, tt, icalc), m))
    if faults:
        print("\n".join(faults[:20]))
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
