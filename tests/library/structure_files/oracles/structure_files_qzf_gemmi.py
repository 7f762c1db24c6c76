"""Reads a small-molecule CIF with gemmi and prints what a structure reader
should find in it, one record per line:

CELL a b c alpha beta gamma
RCELL a* b* c*
MULT general multiplicity
OP r11 r12 r13 r21 r22 r23 r31 r32 r33 t1 t2 t3   (t in 24ths, 0..23)
SITE label x y z occ site_mult u_iso aniso u11 u22 u33 u12 u13 u23
"""
import collections
import sys

import gemmi


def main(path):
    st = gemmi.read_small_structure(path)
    c = st.cell
    print("CELL %.6f %.6f %.6f %.6f %.6f %.6f" % (c.a, c.b, c.c, c.alpha, c.beta, c.gamma))
    r = c.reciprocal()
    print("RCELL %.9f %.9f %.9f" % (r.a, r.b, r.c))
    sg = st.find_spacegroup()
    ops = sg.operations()
    print("MULT %d" % len(list(ops)))
    for op in ops:
        rot = [v // gemmi.Op.DEN for row in op.rot for v in row]
        tr = [(t * 24 // gemmi.Op.DEN) % 24 for t in op.tran]
        print("OP " + " ".join(str(v) for v in rot + tr))
    mult = collections.Counter(s.label for s in st.get_all_unit_cell_sites())
    for s in st.sites:
        a = s.aniso
        flag = 1 if a.nonzero() else 0
        print("SITE %s %.6f %.6f %.6f %.6f %d %.6f %d %.8f %.8f %.8f %.8f %.8f %.8f" % (
            s.label, s.fract.x, s.fract.y, s.fract.z, s.occ, mult[s.label], s.u_iso, flag,
            a.u11, a.u22, a.u33, a.u12, a.u13, a.u23))


if __name__ == "__main__":
    main(sys.argv[1])
