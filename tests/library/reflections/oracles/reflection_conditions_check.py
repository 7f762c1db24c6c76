"""Checks the reflection conditions found for space groups against gemmi.

Reads from standard input one line per group:

    G <id> <found rows, comma-separated or -> <Hall symbol>

For each group gemmi builds the operators from the Hall symbol; the crystal
system and the Laue class come from the rotations of its Laue group. For
every numbered condition admitted for them the script decides whether all the reflections with indices -6 .. 6 that
the condition forbids are systematically absent. Writes one line
"MISMATCH <id>: ..." per group whose rows differ, then "CHECKED <count>".
"""

import sys

import gemmi

R = range(-6, 7)


def fam1(f):
    return [f(a) for a in R]


def fam2(f):
    return [f(a, b) for a in R for b in R]


ALL = [(h, k, l) for h in R for k in R for l in R]
HKL = ALL
OKL = fam2(lambda a, b: (0, a, b))
H0L = fam2(lambda a, b: (a, 0, b))
HK0 = fam2(lambda a, b: (a, b, 0))
H_MH_L = fam2(lambda a, b: (a, -a, b))
HHL = fam2(lambda a, b: (a, a, b))
M2H_H_L = fam2(lambda a, b: (-2 * a, a, b))
H_M2H_L = fam2(lambda a, b: (a, -2 * a, b))
HKK = fam2(lambda a, b: (a, b, b))
HKH = fam2(lambda a, b: (a, b, a))
HK_MK = fam2(lambda a, b: (a, b, -b))
MH_K_H = fam2(lambda a, b: (-a, b, a))
H00 = fam1(lambda a: (a, 0, 0))
OK0 = fam1(lambda a: (0, a, 0))
OOL = fam1(lambda a: (0, 0, a))


def odd(x):
    return x % 2 != 0


def notmul(x, m):
    return x % m != 0


# Conditions: row -> (admitting systems, tested family, forbidden test).
# Systems: the keys of gemmi's crystal systems; "hex" stands for the
# trigonal and hexagonal groups, "six" for those of Laue class 6/m, 6/mmm.
EVERY = None
MTOC = {"monoclinic", "tetragonal", "orthorhombic", "cubic"}
OC = {"orthorhombic", "cubic"}
TC = {"tetragonal", "cubic"}
C = {"cubic"}
H = {"hex"}
SIX = {"six"}

ROWS = {
    1: (EVERY, HKL, lambda h, k, l: odd(h + k)),
    2: (EVERY, HKL, lambda h, k, l: odd(k + l)),
    3: (EVERY, HKL, lambda h, k, l: odd(h + l)),
    4: (EVERY, HKL, lambda h, k, l: odd(h + k + l)),
    5: (EVERY, HKL, lambda h, k, l: len({h % 2, k % 2, l % 2}) == 2),
    6: (EVERY, HKL, lambda h, k, l: notmul(-h + k + l, 3)),
    7: (MTOC, OKL, lambda h, k, l: odd(k)),
    8: (MTOC, OKL, lambda h, k, l: odd(l)),
    9: (MTOC, OKL, lambda h, k, l: odd(k + l)),
    10: (OC, OKL, lambda h, k, l: notmul(k + l, 4)),
    11: (MTOC, H0L, lambda h, k, l: odd(h)),
    12: (MTOC, H0L, lambda h, k, l: odd(l)),
    13: (MTOC, H0L, lambda h, k, l: odd(h + l)),
    14: (OC, H0L, lambda h, k, l: notmul(h + l, 4)),
    15: (MTOC, HK0, lambda h, k, l: odd(h)),
    16: (MTOC, HK0, lambda h, k, l: odd(k)),
    17: (MTOC, HK0, lambda h, k, l: odd(h + k)),
    18: (OC, HK0, lambda h, k, l: notmul(h + k, 4)),
    19: (H, H_MH_L, lambda h, k, l: odd(l)),
    20: (H, OKL, lambda h, k, l: odd(l)),
    21: (H, H0L, lambda h, k, l: odd(l)),
    22: (H, HHL, lambda h, k, l: odd(l)),
    23: (H, M2H_H_L, lambda h, k, l: odd(l)),
    24: (H, H_M2H_L, lambda h, k, l: odd(l)),
    25: (EVERY, HHL, lambda h, k, l: odd(l)),
    26: (EVERY, HKK, lambda h, k, l: odd(h)),
    27: (EVERY, HKH, lambda h, k, l: odd(k)),
    28: (TC, HHL, lambda h, k, l: odd(l)),
    29: (TC, HHL, lambda h, k, l: notmul(2 * h + l, 4)),
    30: (TC, H_MH_L, lambda h, k, l: odd(l)),
    31: (TC, H_MH_L, lambda h, k, l: notmul(2 * h + l, 4)),
    32: (C, HKK, lambda h, k, l: odd(h)),
    33: (C, HKK, lambda h, k, l: notmul(h + 2 * k, 4)),
    34: (C, HK_MK, lambda h, k, l: odd(h)),
    35: (C, HK_MK, lambda h, k, l: notmul(h + 2 * k, 4)),
    36: (C, HKH, lambda h, k, l: odd(k)),
    37: (C, HKH, lambda h, k, l: notmul(2 * h + k, 4)),
    38: (C, MH_K_H, lambda h, k, l: odd(k)),
    39: (C, MH_K_H, lambda h, k, l: notmul(-2 * h + k, 4)),
    40: (MTOC, H00, lambda h, k, l: odd(h)),
    41: (C, H00, lambda h, k, l: odd(h)),
    42: (C, H00, lambda h, k, l: notmul(h, 4)),
    43: (C, H00, lambda h, k, l: notmul(h, 4)),
    44: (MTOC, OK0, lambda h, k, l: odd(k)),
    45: (C, OK0, lambda h, k, l: odd(k)),
    46: (C, OK0, lambda h, k, l: notmul(k, 4)),
    47: (C, OK0, lambda h, k, l: notmul(k, 4)),
    48: ({"monoclinic", "orthorhombic", "cubic"}, OOL, lambda h, k, l: odd(l)),
    49: (TC, OOL, lambda h, k, l: odd(l)),
    50: (TC, OOL, lambda h, k, l: notmul(l, 4)),
    51: (TC, OOL, lambda h, k, l: notmul(l, 4)),
    52: (H, OOL, lambda h, k, l: odd(l)),
    53: (H, OOL, lambda h, k, l: notmul(l, 3)),
    54: (H, OOL, lambda h, k, l: notmul(l, 3)),
    55: (SIX, OOL, lambda h, k, l: notmul(l, 3)),
    56: (SIX, OOL, lambda h, k, l: notmul(l, 3)),
    57: (SIX, OOL, lambda h, k, l: notmul(l, 6)),
    58: (SIX, OOL, lambda h, k, l: notmul(l, 6)),
}

FORBIDDEN = {row: [h for h in fam if test(*h)] for row, (_, fam, test) in ROWS.items()}


def kinds_of(ops):
    """Crystal system and family of a group, from the rotations of its
    Laue group."""
    rots = set()
    for op in ops.sym_ops:
        r = tuple(tuple(v // gemmi.Op.DEN for v in row) for row in op.rot)
        rots.add(r)
        rots.add(tuple(tuple(-v for v in row) for row in r))
    def det(m):
        return (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
                - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
                + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))
    proper = [m for m in rots if det(m) == 1]
    traces = [m[0][0] + m[1][1] + m[2][2] for m in proper]
    threefold = traces.count(0)
    fourfold = traces.count(1)
    sixfold = traces.count(2)
    if threefold >= 8:
        return {"cubic"}
    if threefold:
        system = "hexagonal" if sixfold else "trigonal"
        return {system, "hex", "six"} if sixfold else {system, "hex"}
    if fourfold:
        return {"tetragonal"}
    return {2: {"triclinic"}, 4: {"monoclinic"}, 8: {"orthorhombic"}}[len(rots)]


def expected_rows(ops):
    # The families reach beyond the cube of indices -6 .. 6 ((-12, 6, l)).
    tested = set(ALL).union(*FORBIDDEN.values())
    absent = {h for h in tested if ops.is_systematically_absent(list(h))}
    kinds = kinds_of(ops)
    rows = set()
    for row, (gate, _, _) in ROWS.items():
        if gate is not EVERY and not (gate & kinds):
            continue
        if all(h in absent for h in FORBIDDEN[row]):
            rows.add(row)
    return rows


def main():
    checked = 0
    for line in sys.stdin:
        parts = line.split(None, 3)
        if len(parts) < 4 or parts[0] != "G":
            continue
        ident, found, hall = parts[1], parts[2], parts[3].strip()
        got = set() if found == "-" else {int(x) for x in found.split(",")}
        want = expected_rows(gemmi.symops_from_hall(hall))
        if got != want:
            print("MISMATCH %s (%s): found %s, expected %s; missing %s, extra %s"
                  % (ident, hall, sorted(got), sorted(want), sorted(want - got), sorted(got - want)))
        checked += 1
    print("CHECKED %d" % checked)


if __name__ == "__main__":
    main()
