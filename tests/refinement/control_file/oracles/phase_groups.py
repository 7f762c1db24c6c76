"""Space groups from gemmi, for the phase symmetry tests.

Each argument is "HM:<symbol>", "HALL:<hall symbol>" or "OPS:<op>;<op>;..."
(operators in x,y,z form). One line per argument:
  <centring count>|<1 when -x,-y,-z without translation is an operator>|
  <1 when centrosymmetric>|<Laue class>|<operators>
operators: every operator of the group (centrings and inversion included),
each as the nine rotation elements row by row and the translation in 24ths
(reduced into 0 .. 23), separated by ";".
"""
import sys

import gemmi


def ops_of(arg):
    kind, _, text = arg.partition(":")
    if kind == "HM":
        sg = gemmi.find_spacegroup_by_name(text)
        if sg is None:
            raise SystemExit("unknown symbol " + text)
        return sg.operations(), sg.laue_str()
    if kind == "HALL":
        ops = gemmi.symops_from_hall(text)
        sg = gemmi.find_spacegroup_by_ops(ops)
        return ops, (sg.laue_str() if sg is not None else "?")
    if kind == "OPS":
        ops = gemmi.GroupOps([gemmi.Op(t) for t in text.split(";")])
        sg = gemmi.find_spacegroup_by_ops(ops)
        return ops, (sg.laue_str() if sg is not None else "?")
    raise SystemExit("bad argument " + arg)


def main():
    for arg in sys.argv[1:]:
        ops, laue = ops_of(arg)
        full = []
        inv_origin = 0
        for op in ops:
            rot = [v // gemmi.Op.DEN for row in op.rot for v in row]
            tra = [(t * 24 // gemmi.Op.DEN) % 24 for t in op.tran]
            if rot == [-1, 0, 0, 0, -1, 0, 0, 0, -1] and tra == [0, 0, 0]:
                inv_origin = 1
            full.append(" ".join(str(v) for v in rot + tra))
        print("%d|%d|%d|%s|%s" % (len(ops.cen_ops), inv_origin, int(ops.is_centrosymmetric()), laue,
                                  ";".join(sorted(full))))


if __name__ == "__main__":
    main()
