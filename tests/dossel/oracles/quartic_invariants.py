"""Number of independent fourth-order forms in h, k, l that the operations
of a space group's point group leave invariant: the trace of the average of
the operations acting on the 15 monomials h^a k^b l^c, a + b + c = 4.

Reads space-group symbols, one a line, and prints "symbol<TAB>count"."""
import sys

import gemmi
import numpy as np


def monomials():
    return [(a, b, 4 - a - b) for a in range(4, -1, -1) for b in range(4 - a, -1, -1)]


def action(rot, ms, index):
    """The matrix of (h, k, l) -> (h, k, l) R on the monomials."""
    m = np.zeros((len(ms), len(ms)))
    for j, powers in enumerate(ms):
        terms = {(0, 0, 0): 1.0}
        for column, power in enumerate(powers):
            for _ in range(power):
                grown = {}
                for mono, coeff in terms.items():
                    for i in range(3):
                        if rot[i][column] != 0:
                            key = list(mono)
                            key[i] += 1
                            key = tuple(key)
                            grown[key] = grown.get(key, 0.0) + coeff * rot[i][column]
                terms = grown
        for mono, coeff in terms.items():
            m[index[mono], j] += coeff
    return m


def invariant_count(symbol):
    group = gemmi.find_spacegroup_by_name(symbol)
    ms = monomials()
    index = {m: i for i, m in enumerate(ms)}
    ops = list(group.operations())
    average = sum(action(np.array(op.rot) / op.DEN, ms, index) for op in ops) / len(ops)
    return int(round(np.trace(average)))


for line in sys.stdin:
    symbol = line.strip()
    if symbol:
        print(f"{symbol}\t{invariant_count(symbol)}")
