#!/usr/bin/python3
"""Independent check of the Wyckoff-position table against cctbx.

Usage: wyck_check.py DUMP

DUMP holds one line per entry of the table: the symbol, "|", the count, "|"
and the representatives separated by ";". For every entry the script checks,
with the Wyckoff tables and site symmetries of cctbx (cctbx.sgtbx):

 - the count is the number of special positions of the setting;
 - each representative is in the canonical form (terms x, y, z first with
   coefficients 1, -1 bare, then one constant reduced into [0, 1), no
   blanks, at most 15 characters);
 - the generic point of representative k lies in the Wyckoff position with
   the k-th letter, whose multiplicity and site-symmetry point group it has
   (for origin choice 1 and rhombohedral axes: those of the k-th position of
   the plain setting, a third of its multiplicity on rhombohedral axes);
 - the orbit built as the space-group constructor builds it (images under
   the operators without centring, constants reduced, the text compared
   with the texts of the points already listed and of their centring
   translates) has the multiplicity of that position;
 - multiplicities do not decrease along the entry; the symbols are distinct;
 - the entries of origin choice 1 and of rhombohedral axes, moved into the
   plain setting (origin shift, or rhombohedral to hexagonal axes), lie in
   the positions of the plain setting's entries in the same slots.

Monoclinic cell choices 2 and 3 ("A 2/M", "I 2/M", "P 2/N", ...) carry the
letters of cell choice 1: their representatives are taken back to cell
choice 1 (cell 2: x = z' - x', z = -x'; cell 3: x = -z', z = x' - z') and
looked up there; their operators are those of cell choice 1 transformed.

Exits non-zero and lists the failures when a check fails.
"""
import os
import sys
from fractions import Fraction as F

from cctbx import sgtbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from triplet_ops import fraction_op, inverse, parse  # noqa: E402

TWO_ORIGINS = {48, 50, 59, 68, 70, 85, 86, 88, 125, 126, 129, 130, 133, 134, 137, 138,
               141, 142, 201, 203, 222, 224, 227, 228}
RHOMBOHEDRAL = {146, 148, 155, 160, 161, 166, 167}
# Cell choices 2 and 3: (cell-1 symbol, new-from-old, old-from-new).
OTHER_CELLS = {}
for c1, c2, c3 in [("C 2", "A 2", "I 2"), ("C M", "A M", "I M"), ("C 2/M", "A 2/M", "I 2/M"),
                   ("P 2/C", "P 2/N", "P 2/A"), ("P 21/C", "P 21/N", "P 21/A"),
                   ("C 2/C", "A 2/N", "I 2/A")]:
    OTHER_CELLS[c2] = (c1, "-z,y,x-z", "z-x,y,-x")
    OTHER_CELLS[c3] = (c1, "z-x,y,-x", "-z,y,x-z")
# For P n -3 m the table puts "1/2,y,y+1/2" (origin choice 2) and
# "1/4,y,-y+1/2" (origin choice 1) at h and the other twofold axis at i;
# cctbx lists them the other way round (both 24, site symmetry ..2).
# Origin choice 1 and rhombohedral axes against the plain setting: the map
# from the coordinates of the other setting to those of the plain one. Entry
# n of the other setting, so mapped, must lie in the position of entry n of
# the plain setting.
SAME_SLOTS = {
    "P N N N:1": "x+1/4,y+1/4,z+1/4", "P B A N:1": "x+1/4,y+1/4,z", "P M M N:1": "x+1/4,y+1/4,z",
    "C C C A:1": "x,y+1/4,z+1/4", "F D D D:1": "x-1/8,y-1/8,z-1/8",
    "P 4/N:1": "x+1/4,y-1/4,z", "P 42/N:1": "x-1/4,y-1/4,z-1/4", "I 41/A:1": "x,y-1/4,z-1/8",
    "P 4/N B M:1": "x+1/4,y+1/4,z", "P 4/N N C:1": "x+1/4,y+1/4,z+1/4",
    "P 4/N M M:1": "x+1/4,y-1/4,z", "P 4/N C C:1": "x+1/4,y-1/4,z",
    "P 42/N B C:1": "x-1/4,y+1/4,z-1/4", "P 42/N N M:1": "x-1/4,y+1/4,z-1/4",
    "P 42/N M C:1": "x-1/4,y+1/4,z-1/4", "P 42/N C M:1": "x-1/4,y+1/4,z-1/4",
    "I 41/A M D:1": "x,y+1/4,z-1/8", "I 41/A C D:1": "x,y+1/4,z-1/8",
    "P N -3:1": "x-1/4,y-1/4,z-1/4", "P N -3 N:1": "x-1/4,y-1/4,z-1/4", "P N -3 M:1": "x-1/4,y-1/4,z-1/4",
    "F D -3:1": "x-1/8,y-1/8,z-1/8", "F D -3 M:1": "x-1/8,y-1/8,z-1/8", "F D -3 C:1": "x-3/8,y-3/8,z-3/8",
}
for _r in ("R 3", "R -3", "R 3 2", "R 3 M", "R 3 C", "R -3 M", "R -3 C"):
    SAME_SLOTS[_r + ":R"] = "2/3x-1/3y-1/3z,1/3x+1/3y-2/3z,1/3x+1/3y+1/3z"
EXCHANGED = {("P N -3 M", 9): 10, ("P N -3 M", 10): 9, ("P N -3 M:1", 9): 10, ("P N -3 M:1", 10): 9}


def canonical(M, t):
    out = []
    for i in range(3):
        s = ""
        for j, letter in enumerate("xyz"):
            c = M[i][j]
            if c == 0:
                continue
            if c.denominator != 1:
                return None
            c = int(c)
            term = letter if c == 1 else "-" + letter if c == -1 else f"{c}{letter}"
            s += ("+" if s and c > 0 else "") + term
        k = t[i] % 1
        if k:
            s += ("+" if s else "") + (f"{k.numerator}/{k.denominator}")
        out.append(s or "0")
    return ",".join(out)


def act(R, s, M, t):
    return ([[sum(R[i][k] * M[k][j] for k in range(3)) for j in range(3)] for i in range(3)],
            [sum(R[i][k] * t[k] for k in range(3)) + s[i] for i in range(3)])


def mat_inv_affine(T, s):
    # Inverse of an integer unimodular affine map given as (T, s).
    Ti = inverse(T)
    return Ti, [-sum(Ti[i][k] * s[k] for k in range(3)) for i in range(3)]


def special_positions(wt):
    # The special positions of a cctbx Wyckoff table, in letter order from a
    # (the general position left out).
    return [wt.position(i) for i in range(wt.size())][::-1][:-1]


def generic_site(M, t):
    # A point of the set M.(x,y,z) + t at arbitrary values of its free
    # coordinates: its site symmetry is that of the whole set.
    u = (F(1231, 10000), F(2713, 10000), F(3317, 10000))
    return [float(sum(M[i][j] * u[j] for j in range(3)) + t[i]) for i in range(3)]


def cctbx_setting(key):
    body, suffix = key, ""
    if key.endswith((":1", ":R")):
        body, suffix = key[:-2], " :" + key[-1]
    parts = body.split(" ")
    low = " ".join([parts[0]] + [p.lower() for p in parts[1:]])
    if len(parts) == 2:
        try:
            mono = f"{parts[0]} 1 {parts[1].lower()} 1"
            if 3 <= sgtbx.space_group_info(mono).type().number() <= 15:
                return mono
        except RuntimeError:
            pass
    if suffix:
        return low + suffix
    n = sgtbx.space_group_info(low).type().number()
    return low + (" :2" if n in TWO_ORIGINS else " :H" if n in RHOMBOHEDRAL else "")


def check_entry(key, count, entries, fails):
    base_key, to_new, to_old = OTHER_CELLS.get(key, (key, None, None))
    sgi = sgtbx.space_group_info(cctbx_setting(base_key))
    g = sgi.group()
    uc = sgi.any_compatible_unit_cell(volume=1000)
    wt = sgi.wyckoff_table()
    special = special_positions(wt)
    letters = [p.letter() for p in special]
    if count != len(special) or len(entries) != count:
        fails.append(f"{key}: count {count}, {len(entries)} entries, {len(special)} special positions")
        return
    # Every operator (with inversion and centring); images that are centring
    # translates of listed points are dropped as the constructor drops them.
    smx = [fraction_op(o) for o in g.all_ops()]
    # Origin choice 1 and rhombohedral axes: cctbx names the positions of these
    # settings through its own change of basis, which need not be the stated
    # origin shift; their letters are checked in the plain setting
    # (check_same_slots), multiplicity and site symmetry against its positions.
    factor = 1
    if key in SAME_SLOTS:
        psgi = sgtbx.space_group_info(cctbx_setting(key[:-2]))
        pwt = psgi.wyckoff_table()
        plain_special = special_positions(pwt)
        factor = 3 if key.endswith(":R") else 1
    ltr = [[F(v.num()[i], v.den()) for i in range(3)] for v in g.ltr()]
    if to_new:
        # Operators and centring of the other cell, and the way back.
        T, s = parse(to_new)
        Ti, si = mat_inv_affine(T, s)
        smx = [act(T, s, *act(R, tr, Ti, si)) for R, tr in smx]
        ltr = [[sum(T[i][k] * v[k] for k in range(3)) for i in range(3)] for v in ltr]
        back = parse(to_old)
    last = 0
    for k, e in enumerate(entries, 1):
        where = f"{key} slot {k} {e!r}"
        try:
            M, t = parse(e)
        except ValueError:
            fails.append(f"{where}: cannot read")
            continue
        if len(e) > 15 or canonical(M, t) != e or any(not 0 <= c < 1 for c in t):
            fails.append(f"{where}: not canonical ({canonical(M, t)})")
        Mb, tb = act(*back, M, t) if to_new else (M, t)
        site = generic_site(Mb, tb)
        ss = sgtbx.site_symmetry(uc, g, site, 0.01, True)
        pos = wt.mapping(ss).position()
        if key in SAME_SLOTS:
            want = plain_special[EXCHANGED.get((key[:-2], k), k) - 1]
        else:
            want = special[EXCHANGED.get((key, k), k) - 1]
        want_mult = want.multiplicity() // factor
        if key not in SAME_SLOTS and pos.letter() != want.letter():
            fails.append(f"{where}: lies in position {pos.multiplicity()}{pos.letter()}, "
                         f"slot {k} is {want.multiplicity()}{want.letter()}")
        if ss.multiplicity() != want_mult or str(ss.point_group_type()) != str(want.point_group_type()):
            fails.append(f"{where}: multiplicity {ss.multiplicity()} site symmetry {ss.point_group_type()}, "
                         f"expected {want_mult} {want.point_group_type()}")
        # The orbit as the constructor builds it, by texts.
        points = [e]
        for R, tr in smx[1:]:
            img = canonical(*act(R, tr, M, t))
            if img is None:
                fails.append(f"{where}: image with fractional coefficients")
                break
            Mi, ti = parse(img)
            trans = {canonical(Mi, [a + b for a, b in zip(ti, v)]) for v in ltr}
            if not trans & set(points):
                points.append(img)
        mult = len(points) * len(ltr)
        if mult != want_mult:
            fails.append(f"{where}: orbit by texts has {mult} points, position has {want_mult}")
        if mult < last:
            fails.append(f"{where}: multiplicity {mult} after {last}")
        last = mult


def check_same_slots(key, entries, plain_entries, fails):
    plain = key[:-2]
    sgi = sgtbx.space_group_info(cctbx_setting(plain))
    uc = sgi.any_compatible_unit_cell(volume=1000)
    wt = sgi.wyckoff_table()
    special = special_positions(wt)
    T = parse(SAME_SLOTS[key])
    if len(entries) != len(plain_entries):
        fails.append(f"{key}: {len(entries)} entries, {plain}: {len(plain_entries)}")
        return
    for k, e in enumerate(entries, 1):
        M, t = act(*T, *parse(e))
        site = generic_site(M, t)
        pos = wt.mapping(sgtbx.site_symmetry(uc, sgi.group(), site, 0.01, True)).position()
        want = special[EXCHANGED.get((plain, k), k) - 1]
        if pos.letter() != want.letter():
            fails.append(f"{key} slot {k} {e!r}: moved into {plain} it lies in {pos.letter()}, "
                         f"not in the position of {plain_entries[k - 1]!r}")


def main():
    fails = []
    lines = [l.rstrip("\n") for l in open(sys.argv[1], encoding="utf-8") if l.strip()]
    symbols = []
    for l in lines:
        key, count, rest = l.split("|")
        symbols.append(key)
        entries = rest.split(";") if rest else []
        try:
            check_entry(key, int(count), entries, fails)
        except RuntimeError as exc:
            fails.append(f"{key}: cctbx cannot take it ({exc})")
    table = {l.split("|")[0]: [x for x in l.split("|")[2].split(";") if x] for l in lines}
    for key in SAME_SLOTS:
        if key in table and key[:-2] in table:
            check_same_slots(key, table[key], table[key[:-2]], fails)
        else:
            fails.append(f"{key} or {key[:-2]} missing")
    if len(set(symbols)) != len(symbols):
        fails.append("symbols repeat")
    for f in fails:
        print(f)
    print(f"{len(lines)} entries, {sum(len(l.split('|')[2].split(';')) for l in lines if l.split('|')[2])} "
          f"representatives, {len(fails)} failures")
    sys.exit(1 if fails else 0)


if __name__ == "__main__":
    main()
