"""Checks Orbitra's operator and Wyckoff reports against gemmi.

Reads from stdin, per setting of the space-group table:
  group <Hall symbol>
  the lines of the operator report (every operator)
  wyckoff
  the lines of the Wyckoff report
  end
and writes one line "bad ..." for each fault, then "checked <n>".

Each operator must stand whole between "Symm. Operator <i>: " and a blank
before "Symbol:", which starts in one column for the whole report; the
operators, read as x,y,z triplets, must be gemmi's operations of the Hall
symbol. Each Wyckoff position must stand whole, the positions of a line
separated by blanks and starting in the same three columns throughout; the
positions of an orbit must be the images of its first position under
gemmi's operations (centring translations excluded), and its multiplicity
their number times the number of centring vectors.
"""
import re
import sys
from fractions import Fraction

import gemmi

OPERATOR = re.compile(r"^Symm\. Operator +(\d+): (\S+) +Symbol: ")
FIRST_ROW = re.compile(r"^ +(\d+) +([a-z]) +(\S.*)$")


TERM = re.compile(r"([+-]?)(\d+(?:/\d+)?)?([xyz]?)")


class Triplet:
    """An x,y,z triplet (an operator, or a position with 2x and the like):
    rows of integer coefficients and constants in 24ths."""

    def __init__(self, rot, tran):
        self.rot, self.tran = rot, tran

    @staticmethod
    def read(text):
        parts = text.split(",")
        if len(parts) != 3:
            raise ValueError(text)
        rot, tran = [], []
        for part in parts:
            row, const, at = [0, 0, 0], Fraction(0), 0
            if not part:
                raise ValueError(text)
            while at < len(part):
                m = TERM.match(part, at)
                if not m or m.end() == at or not (m.group(2) or m.group(3)):
                    raise ValueError(text)
                sign = -1 if m.group(1) == "-" else 1
                if at > 0 and not m.group(1):
                    raise ValueError(text)
                value = Fraction(m.group(2)) if m.group(2) else Fraction(1)
                if m.group(3):
                    if value.denominator != 1:
                        raise ValueError(text)
                    row["xyz".index(m.group(3))] += sign * int(value)
                else:
                    const += sign * value
                at = m.end()
            if (const * 24).denominator != 1:
                raise ValueError(text)
            rot.append(row)
            tran.append(int(const * 24))
        return Triplet(rot, tran)

    @staticmethod
    def of(op):
        return Triplet([[v // 24 for v in row] for row in op.rot], list(op.tran))

    def after(self, other):
        """This operation applied to the points of other."""
        rot = [[sum(self.rot[i][k] * other.rot[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
        tran = [sum(self.rot[i][k] * other.tran[k] for k in range(3)) + self.tran[i] for i in range(3)]
        return Triplet(rot, tran)

    def key(self, shift=(0, 0, 0)):
        return (tuple(v for row in self.rot for v in row), tuple((t + c) % 24 for t, c in zip(self.tran, shift)))


def modulo_centring(t, centrings):
    return min(t.key(cen) for cen in centrings)


def starts(line):
    return [m.start() for m in re.finditer(r"\S+", line)]


def check_operators(hall, lines, group, out):
    ops, columns = [], set()
    for line in lines:
        m = OPERATOR.match(line)
        if not m:
            out.append("bad %s: operator line %r" % (hall, line))
            continue
        columns.add(line.index("Symbol: "))
        try:
            ops.append(Triplet.read(m.group(2)))
        except ValueError:
            out.append("bad %s: operator %r is not whole" % (hall, m.group(2)))
    if len(columns) > 1:
        out.append("bad %s: the symbols start in columns %s" % (hall, sorted(columns)))
    expected = set(Triplet.of(op).key() for op in group)
    if set(op.key() for op in ops) != expected or len(ops) != len(expected):
        out.append("bad %s: %d operators, gemmi %d" % (hall, len(ops), len(expected)))


def check_wyckoff(hall, lines, group, out):
    if not lines or not lines[0].startswith("Special Wyckoff Positions for "):
        out.append("bad %s: Wyckoff report %r" % (hall, lines[:1]))
        return
    centrings = [tuple(c) for c in group.cen_ops]
    coset = [Triplet.of(op) for op in group.sym_ops]
    orbits, columns = [], set()
    for line in lines[2:]:
        m = FIRST_ROW.match(line)
        if m:
            orbits.append((int(m.group(1)), m.group(2), []))
            texts = line[m.start(3):]
            first = m.start(3)
        elif orbits and line.startswith(" " * 29) and line[29] != " ":
            texts = line[29:]
            first = 29
        else:
            out.append("bad %s: Wyckoff line %r" % (hall, line))
            continue
        row = texts.split()
        if len(row) > 3:
            out.append("bad %s: %d positions on the line %r" % (hall, len(row), line))
        columns.update(first + s for s in starts(texts))
        orbits[-1][2].extend(row)
    if len(columns) > 3:
        out.append("bad %s: positions start in columns %s" % (hall, sorted(columns)))
    for m, letter, texts in orbits:
        try:
            positions = [Triplet.read(t) for t in texts]
        except ValueError:
            out.append("bad %s %s: a position is not whole in %s" % (hall, letter, texts))
            continue
        images = set(modulo_centring(op.after(positions[0]), centrings) for op in coset)
        listed = [modulo_centring(p, centrings) for p in positions]
        if set(listed) != images or len(listed) != len(images):
            out.append("bad %s %s: %d positions, gemmi %d images" % (hall, letter, len(listed), len(images)))
        if m != len(images) * len(centrings):
            out.append("bad %s %s: multiplicity %d, gemmi %d" % (hall, letter, m, len(images) * len(centrings)))


def main():
    out, n = [], 0
    blocks = sys.stdin.read().split("\nend\n")
    for block in blocks:
        lines = block.strip("\n").split("\n")
        if not lines or not lines[0].startswith("group "):
            continue
        hall = lines[0][6:]
        split = lines.index("wyckoff")
        group = gemmi.symops_from_hall(hall)
        check_operators(hall, lines[1:split], group, out)
        if len(lines) > split + 1:
            check_wyckoff(hall, lines[split + 1:], group, out)
        n += 1
    for line in out[:50]:
        print(line)
    print("checked %d" % n)


main()
