"""Independent check of symmetry-element symbols.

  ops [NAME...] prints every operator of the named space groups (gemmi
                names; every setting of gemmi's table when none is named),
                one per line: nine rotation integers row by row and
                the three translation components as fractions n/d.
  check         reads lines "R11 .. R33 t1 t2 t3 | symbol" from standard
                input and derives the element of each operator with numpy:
                kind, order, sense, intrinsic (screw or glide) part and its
                location, then compares them with the symbol. Prints one
                line per disagreement and "checked N" at the end.
"""
import re
import sys
from fractions import Fraction

import gemmi
import numpy as np

TOL = 2.5e-4


def list_ops(names):
    groups = []
    for name in names:
        sg = gemmi.find_spacegroup_by_name(name)
        if sg is None:
            print("unknown group " + name, file=sys.stderr)
            sys.exit(2)
        groups.append(sg)
    if not names:
        groups = list(gemmi.spacegroup_table())
    for sg in groups:
        for op in sg.operations():
            rot = [op.rot[i][j] // op.DEN for i in range(3) for j in range(3)]
            tr = [str(Fraction(op.tran[i], op.DEN)) for i in range(3)]
            print(" ".join(str(v) for v in rot) + " " + " ".join(tr))


def parse_value(text):
    return float(Fraction(text))


def parse_component(comp):
    """An affine component such as -x+1/2, 2x, x-1/4, 1/4 -> (coef[3], const)."""
    coef = [0.0, 0.0, 0.0]
    const = 0.0
    pos = 0
    if comp == "":
        raise ValueError("empty component")
    for m in re.finditer(r"([+-]?)(\d+(?:/\d+)?)?([xyz])?", comp):
        if m.end() == m.start():
            continue
        if m.start() != pos:
            raise ValueError("bad component " + comp)
        pos = m.end()
        sign = -1.0 if m.group(1) == "-" else 1.0
        num = m.group(2)
        letter = m.group(3)
        if letter:
            value = parse_value(num) if num else 1.0
            coef["xyz".index(letter)] += sign * value
        else:
            if num is None:
                raise ValueError("bad component " + comp)
            const += sign * parse_value(num)
    if pos != len(comp):
        raise ValueError("bad component " + comp)
    return coef, const


def parse_location(text):
    comps = text.split(",")
    if len(comps) != 3:
        raise ValueError("location without three components: " + text)
    m = np.zeros((3, 3))
    c = np.zeros(3)
    for i, comp in enumerate(comps):
        coef, const = parse_component(comp)
        m[i, :] = coef
        c[i] = const
    return c, m


def null_dim(a):
    return 3 - np.linalg.matrix_rank(a, tol=1e-6)


def same_fixed_set(w, t, text):
    """The points r with w r + t = r are exactly those of the location text."""
    c, m = parse_location(text)
    a = w - np.eye(3)
    if np.max(np.abs(a @ c + t)) > TOL:
        return False
    if np.max(np.abs(a @ m)) > 1e-6:
        return False
    return np.linalg.matrix_rank(m, tol=1e-6) == null_dim(a)


def direction(text):
    _, m = parse_location(text)
    cols = [m[:, k] for k in range(3) if np.max(np.abs(m[:, k])) > 1e-9]
    return cols[0] if len(cols) == 1 else None


def sense_of(w_proper, d):
    """'+' when the proper rotation turns counter-clockwise seen down d."""
    for q in (np.array([1.0, 0, 0]), np.array([0, 1.0, 0]), np.array([0, 0, 1.0])):
        if np.linalg.norm(np.cross(d, q)) > 1e-6:
            break
    det = np.linalg.det(np.array([d, q, w_proper @ q]))
    return "+" if det > 0 else "-"


def near(a, b):
    return np.max(np.abs(np.asarray(a, float) - np.asarray(b, float))) <= TOL


def check_one(w, t, symbol):
    det = round(np.linalg.det(w))
    tr = int(round(np.trace(w)))
    kinds = {(1, 3): 1, (1, -1): 2, (1, 0): 3, (1, 1): 4, (1, 2): 6,
             (-1, -3): -1, (-1, 1): -2, (-1, 0): -3, (-1, -1): -4, (-1, -2): -6}
    kind = kinds.get((det, tr), 0)
    if kind == 0:
        return symbol == "", "blank symbol expected"
    if kind == 1:
        if np.sum(np.abs(t)) <= 6e-4:
            return symbol == "1", "identity"
        m = re.fullmatch(r"t \((.*)\)", symbol)
        if not m:
            return False, "translation form"
        c, mm = parse_location(m.group(1))
        return near(c, t) and not mm.any(), "translation vector"
    if kind == -1:
        m = re.fullmatch(r"-1 (.*)", symbol)
        if not m:
            return False, "inversion form"
        c, mm = parse_location(m.group(1))
        return near(c, t / 2) and not mm.any(), "inversion centre"
    if kind == -2:
        g = (w @ t + t) / 2
        m = re.fullmatch(r"([mabcndg]) (?:\((.*?)\) )?(.*)", symbol)
        if not m:
            return False, "plane form"
        letter, gtext, loc = m.groups()
        if not same_fixed_set(w, t - g, loc):
            return False, "plane location"
        if letter == "m":
            return bool(np.all(np.abs(w @ t + t) <= 2e-4)), "mirror without glide"
        axes = {"a": [0.5, 0, 0], "b": [0, 0.5, 0], "c": [0, 0, 0.5]}
        if letter in axes:
            return near(g, axes[letter]) and gtext is None, "glide " + letter
        if gtext is None:
            return False, "glide vector missing"
        gc, gm = parse_location(gtext)
        if gm.any() or not near(gc, g):
            return False, "glide vector"
        if letter == "n":
            ok = all(min(abs(abs(v) - 0.5), abs(v)) <= TOL for v in g) and \
                sum(abs(v) > TOL for v in g) >= 2
            return ok, "n glide"
        if letter == "d":
            u = np.array([(v + 10) % 1 for v in g])
            u = np.where(u > 0.5, u - 1, u)
            ok = all(min(abs(abs(v) - 0.25), abs(v)) <= TOL for v in u) and \
                sum(abs(v) > TOL for v in u) >= 2
            return ok, "d glide"
        return not any(near(g, v) for v in axes.values()), "general glide"
    n = abs(kind)
    if kind > 0:
        s = np.zeros(3)
        p = np.eye(3)
        for _ in range(n):
            s += p @ t
            p = w @ p
        screw = np.max(np.abs(s)) > 2e-4
        g = s / n
        m = re.fullmatch(r"(\d)([+-]?) (?:\((.*?)\) )?(.*)", symbol)
        if not m:
            return False, "axis form"
        order, sense, gtext, loc = m.groups()
        if int(order) != n:
            return False, "order"
        if screw:
            if gtext is None:
                return False, "screw part missing"
            gc, gm = parse_location(gtext)
            if gm.any() or not near(gc, g):
                return False, "screw part"
        elif gtext is not None:
            return False, "screw part on a pure rotation"
        if not same_fixed_set(w, t - (g if screw else 0), loc):
            return False, "axis location"
        if n == 2:
            return sense == "", "no sense for twofold axes"
        d = direction(loc)
        if d is None:
            return False, "axis is not a line"
        return sense == sense_of(w, d), "sense"
    m = re.fullmatch(r"(-\d)([+-]) (.*); (.*)", symbol)
    if not m:
        return False, "rotoinversion form"
    order, sense, axis, point = m.groups()
    if int(order) != kind:
        return False, "order"
    c, mm = parse_location(point)
    if mm.any() or not near(w @ c + t, c):
        return False, "inversion point"
    w2 = w @ w
    t2 = w @ t + t
    if not same_fixed_set(w2, t2, axis):
        return False, "rotoinversion axis"
    d = direction(axis)
    if d is None:
        return False, "axis is not a line"
    return sense == sense_of(-w, d), "sense"


def check():
    count = 0
    bad = 0
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line.strip():
            continue
        numbers, symbol = line.split("|", 1)
        vals = numbers.split()
        w = np.array([int(v) for v in vals[:9]], float).reshape(3, 3)
        t = np.array([parse_value(v) for v in vals[9:12]])
        symbol = symbol.strip()
        try:
            ok, what = check_one(w, t, symbol)
        except ValueError as exc:
            ok, what = False, str(exc)
        count += 1
        if not ok:
            bad += 1
            print("MISMATCH (" + what + "): " + line)
    print("checked %d" % count)
    return 1 if bad else 0


if __name__ == "__main__":
    if len(sys.argv) >= 2 and sys.argv[1] == "ops":
        list_ops(sys.argv[2:])
    elif len(sys.argv) == 2 and sys.argv[1] == "check":
        sys.exit(check())
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
