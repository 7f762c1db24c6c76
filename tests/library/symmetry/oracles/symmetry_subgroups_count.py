"""Oracle for the translationengleiche subgroups of a space group.

Reads Hall symbols, one a line, and prints for each the symbol, a tab and
the indices of all subgroups of its point group other than the trivial one,
sorted and separated by blanks. The translationengleiche subgroups of a
space group correspond one to one to the subgroups of its point group, with
the same index.
"""
import sys

import gemmi


def rotations(hall):
    ops = gemmi.symops_from_hall(hall)
    return sorted({tuple(v // gemmi.Op.DEN for row in op.rot for v in row) for op in ops.sym_ops})


def mul(a, b):
    return tuple(sum(a[3 * i + k] * b[3 * k + j] for k in range(3)) for i in range(3) for j in range(3))


def subgroups(elements):
    """All subgroups of the group of the given matrices, as frozensets of
    element indices, each found by adding one element to a smaller one."""
    index = {e: i for i, e in enumerate(elements)}
    table = [[index[mul(a, b)] for b in elements] for a in elements]
    identity = index[(1, 0, 0, 0, 1, 0, 0, 0, 1)]

    def closure(gens):
        group = {identity}
        frontier = [identity]
        while frontier:
            nxt = []
            for x in frontier:
                for s in gens:
                    y = table[x][s]
                    if y not in group:
                        group.add(y)
                        nxt.append(y)
            frontier = nxt
        return frozenset(group)

    trivial = frozenset([identity])
    found = {trivial: []}
    frontier = [trivial]
    while frontier:
        nxt = []
        for h in frontier:
            for g in range(len(elements)):
                if g not in h:
                    gens = found[h] + [g]
                    k = closure(gens)
                    if k not in found:
                        found[k] = gens
                        nxt.append(k)
        frontier = nxt
    return list(found)


def main():
    for line in sys.stdin:
        hall = line.strip()
        if not hall:
            continue
        rots = rotations(hall)
        order = len(rots)
        indices = sorted(order // len(h) for h in subgroups(rots) if len(h) > 1)
        print(hall + "\t" + " ".join(str(i) for i in indices))


if __name__ == "__main__":
    main()
