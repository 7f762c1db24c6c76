"""Oracle for the Hall-symbol and generator decoders.

Reads lines from standard input and prints one line per record that does not
agree, prefixed with "MISMATCH"; prints "checked <n>" at the end.

Operators are written as twelve integers: the rotation row by row, then the
translation in 24ths of the cell edges reduced into 0..23.

  hall<TAB><Hall symbol><TAB><op>;<op>;...
      the operator set must equal the set gemmi gives for the Hall symbol.
  gen<TAB><number><TAB><generator>;<generator>;...<TAB><op>;<op>;...
      the operator set must equal the group that the generators (x,y,z
      texts) generate, closed here modulo whole cell translations, and that
      group must be the space group of the given number.

With the argument "operators", it reads Hall symbols instead, one a line,
and prints for each the symbol, a tab and gemmi's operators of the group
without centring copies followed by its centring translations, as x,y,z
texts separated by ";".
"""
import sys

import gemmi

from gemmi_ops import DEN, key_of, parse_ops


def closure(generators):
    ops = {key_of(gemmi.Op("x,y,z")): gemmi.Op("x,y,z")}
    frontier = [g.wrap() for g in generators]
    while frontier:
        nxt = []
        for g in frontier:
            k = key_of(g)
            if k in ops:
                continue
            ops[k] = g
            for h in list(ops.values()):
                nxt.append((g * h).wrap())
                nxt.append((h * g).wrap())
        frontier = nxt
        if len(ops) > 400:
            raise RuntimeError("not a finite group")
    return ops


def text_of(k):
    op = gemmi.Op("x,y,z")
    op.rot = [[k[3 * i + j] * DEN for j in range(3)] for i in range(3)]
    op.tran = list(k[9:12])
    return op.triplet()


def print_operators():
    for line in sys.stdin:
        hall = line.strip()
        if not hall:
            continue
        ops = gemmi.symops_from_hall(hall)
        texts = [op.triplet() for op in ops.sym_ops]
        for c in ops.cen_ops:
            if any(c):
                t = gemmi.Op("x,y,z")
                t.tran = list(c)
                texts.append(t.triplet())
        print(hall + "\t" + ";".join(texts))


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "operators":
        print_operators()
        return
    checked = 0
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line:
            continue
        fields = line.split("\t")
        checked += 1
        if fields[0] == "hall":
            hall, got = fields[1], parse_ops(fields[2])
            want = {key_of(op) for op in gemmi.symops_from_hall(hall)}
            label = "hall " + hall
        elif fields[0] == "gen":
            number = int(fields[1])
            gens = [gemmi.Op(t.strip()) for t in fields[2].split(";") if t.strip()]
            got = parse_ops(fields[3])
            group = closure(gens)
            want = set(group)
            sg = gemmi.find_spacegroup_by_ops(gemmi.GroupOps(list(group.values())))
            label = "gen %d" % number
            if sg is None or sg.number != number:
                print("MISMATCH %s: generators give %s" % (label, sg))
        else:
            print("MISMATCH unknown record " + fields[0])
            continue
        if got != want:
            missing = sorted(text_of(k) for k in want - got)
            extra = sorted(text_of(k) for k in got - want)
            print("MISMATCH %s: %d operators, expected %d; missing %s; extra %s"
                  % (label, len(got), len(want), missing[:6], extra[:6]))
    print("checked %d" % checked)


if __name__ == "__main__":
    main()
