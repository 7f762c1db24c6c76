"""Checks reflection lists, absences and multiplicities against gemmi.

Reads from standard input one block per space group:

    G <id> <Hall symbol>
    C <a> <b> <c> <alpha> <beta> <gamma> <smin> <smax> <friedel 0/1>
    R <h> <k> <l> <multiplicity> <sin(theta)/lambda>   unique reflections generated
    A <h> <k> <l> <absent 0/1> <mult without Friedel> <mult with Friedel>
    E

and writes one line "MISMATCH <id>: <what>" per disagreement, then
"CHECKED <number of groups>".

Unique reflections: every generated reflection must be present, no two may
be equivalent under the Laue group, and together they must be one member of
each set of equivalents gemmi lists in the same range (compared through
gemmi's reciprocal asymmetric unit, so the two asymmetric units may differ).
Reflections within 1e-5 of a limit are left out on both sides, since single
and double precision may place them on either side.

Multiplicities are the sizes of the orbits of h under the rotations of the
group, with the Friedel mates added for Friedel's law or a centric group.
"""

import sys

import gemmi
import numpy as np

EDGE = 1e-5


def rotations(ops):
    # Rotations of the point group acting on row vectors of indices: the
    # image of h is h R (gemmi's apply_to_hkl does the same).
    mats = []
    for op in ops.sym_ops:
        mats.append(np.array(op.rot, dtype=np.int64) // gemmi.Op.DEN)
    return np.array(mats)


def orbit(h, rots, mates):
    imgs = {tuple(int(x) for x in np.asarray(h) @ r) for r in rots}
    if mates:
        imgs |= {tuple(-x for x in g) for g in imgs}
    return imgs


def inside(s, smin, smax):
    return smin + EDGE < s < smax - EDGE


def near_edge(s, smin, smax):
    return abs(s - smin) <= EDGE or abs(s - smax) <= EDGE


def check_block(gid, hall, cellp, unique, table, out):
    ops = gemmi.symops_from_hall(hall)
    centric = ops.is_centrosymmetric()
    rots = rotations(ops)
    a, b, c, al, be, ga, smin, smax, friedel = cellp
    friedel = bool(int(friedel))
    cell = gemmi.UnitCell(a, b, c, al, be, ga)

    def stl(h):
        return 0.5 * cell.calculate_1_d2(list(h)) ** 0.5

    bad = []
    # Absences and multiplicities on the table of reflections, the orbits
    # formed for the whole table at once.
    if table:
        hs = np.array([t[0] for t in table], dtype=np.int64)
        imgs = np.einsum("mi,nij->mnj", hs, rots)
        keys = (imgs[:, :, 0] + 500) * 1000000 + (imgs[:, :, 1] + 500) * 1000 + (imgs[:, :, 2] + 500)
        nkeys = (-imgs[:, :, 0] + 500) * 1000000 + (-imgs[:, :, 1] + 500) * 1000 + (-imgs[:, :, 2] + 500)

        def counts(k):
            k = np.sort(k, axis=1)
            return 1 + np.count_nonzero(np.diff(k, axis=1), axis=1)

        plain = counts(keys)
        with_mates = counts(np.concatenate([keys, nkeys], axis=1))
        for i, (h, absent, m0, m1) in enumerate(table):
            ga_abs = ops.is_systematically_absent(list(h))
            if bool(absent) != ga_abs:
                bad.append(f"absence of {h}: {absent} expected {int(ga_abs)}")
            e0 = int(with_mates[i] if centric else plain[i])
            e1 = int(with_mates[i])
            if m0 != e0 or m1 != e1:
                bad.append(f"multiplicity of {h}: {m0} {m1} expected {e0} {e1}")

    if cellp is not None and unique is not None:
        sg = gemmi.find_spacegroup_by_ops(ops)
        mates = friedel or centric
        if sg is not None:
            asu = gemmi.ReciprocalAsu(sg)
            gops = sg.operations()

            def key(h):
                return tuple(asu.to_asu(list(h), gops)[0])

            dmin = 1.0 / (2.0 * smax) * (1 - 1e-4)
            expected = set()
            for h in gemmi.make_miller_array(cell, sg, dmin, 0.0, True):
                h = tuple(int(x) for x in h)
                if inside(stl(h), smin, smax) and not ops.is_systematically_absent(list(h)):
                    expected.add(h)
        else:
            # No table entry in gemmi: the orbits from gemmi's operators.
            def key(h):
                return min(orbit(h, rots, True))

            expected = None
        seen = {}
        for h, m, s in unique:
            if near_edge(stl(h), smin, smax):
                continue
            if not inside(stl(h), smin, smax):
                bad.append(f"{h} outside the range ({stl(h):.6f})")
                continue
            if ops.is_systematically_absent(list(h)):
                bad.append(f"{h} is absent")
            if abs(s - stl(h)) > 1e-5:
                bad.append(f"stl of {h}: {s} expected {stl(h):.6f}")
            e = len(orbit(h, rots, mates))
            if m != e:
                bad.append(f"multiplicity of generated {h}: {m} expected {e}")
            k = key(h)
            if k in seen:
                bad.append(f"{h} equivalent to {seen[k]}")
            seen[k] = h
        if expected is not None:
            missing = expected - set(seen)
            extra = set(seen) - expected
            for k in sorted(missing)[:5]:
                bad.append(f"no member of the set of {k}")
            for k in sorted(extra)[:5]:
                bad.append(f"set of {k} ({seen[k]}) not in gemmi's list")
            if len(missing) > 5 or len(extra) > 5:
                bad.append(f"{len(missing)} sets missing, {len(extra)} extra")
        else:
            # Every set of equivalents in the range must be represented.
            lim = [int(2 * x * smax) + 2 for x in (a, b, c)]
            want = set()
            for h in range(-lim[0], lim[0] + 1):
                for k in range(-lim[1], lim[1] + 1):
                    for l in range(-lim[2], lim[2] + 1):
                        if (h, k, l) == (0, 0, 0):
                            continue
                        if inside(stl((h, k, l)), smin, smax) and not ops.is_systematically_absent([h, k, l]):
                            want.add(min(orbit((h, k, l), rots, True)))
            if want != set(seen):
                bad.append(f"{len(want - set(seen))} sets missing, {len(set(seen) - want)} extra")
    for b_ in bad[:20]:
        out.append(f"MISMATCH {gid}: {b_}")


def main():
    out = []
    n = 0
    gid = hall = None
    cellp = None
    unique = []
    table = []
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line:
            continue
        tag = line[0]
        if tag == "G":
            _, gid, hall = line.split(" ", 2)
            cellp, unique, table = None, [], []
        elif tag == "C":
            cellp = [float(x) for x in line.split()[1:]]
        elif tag == "R":
            f = line.split()
            unique.append((tuple(int(x) for x in f[1:4]), int(f[4]), float(f[5])))
        elif tag == "A":
            f = [int(x) for x in line.split()[1:]]
            table.append((tuple(f[0:3]), f[3], f[4], f[5]))
        elif tag == "E":
            try:
                check_block(gid, hall, cellp, unique, table, out)
            except Exception as e:  # a symbol gemmi cannot read is a mismatch
                out.append(f"MISMATCH {gid}: {type(e).__name__}: {e}")
            n += 1
    out.append(f"CHECKED {n}")
    print("\n".join(out))


if __name__ == "__main__":
    main()
