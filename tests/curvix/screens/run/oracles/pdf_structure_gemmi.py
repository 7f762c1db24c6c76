"""The volume and reciprocal lengths of a cell and the operators of a space
group by gemmi, for the structure of a qzf file written by Curvix:

    pdf_structure_gemmi.py a b c alpha beta gamma "symbol" < operators

The operators to check come on standard input, one a line: the rotation
by rows and the translation (r11 r12 r13 r21 r22 r23 r31 r32 r33 t1 t2 t3,
t in fractions). Prints
VOLUME v
RCELL a* b* c*
OPERATORS n          (gemmi's count)
MISSING r.. t..      (gemmi's operators not among those given, t in 24ths)
EXTRA r.. t..        (given operators gemmi does not have)
"""
import sys

import gemmi


def key(rot, tran24):
    return tuple(rot) + tuple(t % 24 for t in tran24)


def main(args):
    a, b, c, alpha, beta, gamma = (float(v) for v in args[:6])
    cell = gemmi.UnitCell(a, b, c, alpha, beta, gamma)
    print("VOLUME %.6f" % cell.volume)
    r = cell.reciprocal()
    print("RCELL %.9f %.9f %.9f" % (r.a, r.b, r.c))
    sg = gemmi.find_spacegroup_by_name(args[6])
    if sg is None:
        sys.exit("unknown space group " + args[6])
    theirs = set()
    for op in sg.operations():
        rot = [v // gemmi.Op.DEN for row in op.rot for v in row]
        theirs.add(key(rot, [t * 24 // gemmi.Op.DEN for t in op.tran]))
    ours = set()
    for line in sys.stdin:
        v = line.split()
        if len(v) != 12:
            continue
        ours.add(key([int(x) for x in v[:9]], [round(24 * float(t)) for t in v[9:]]))
    print("OPERATORS %d" % len(theirs))
    for k in sorted(theirs - ours):
        print("MISSING " + " ".join(str(x) for x in k))
    for k in sorted(ours - theirs):
        print("EXTRA " + " ".join(str(x) for x in k))


if __name__ == "__main__":
    main(sys.argv[1:])
