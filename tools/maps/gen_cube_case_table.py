#!/usr/bin/python3
"""Generate the case table of the iso-surface polygons.

Usage: gen_cube_case_table.py [--check]

Writes library/maps/generated/cube_case_table_rows.h: 256 rows, one per
case number 0..255 (corner k flagged when bit k-1 is set), of 14 integers:
the group count, the polygon kind, then 12 edge slots (0 after the used
ones). With --check nothing is written and the exit status is 1 when the
committed output differs.

How a row is made:
- the cut edges of a case are the edges whose corners have different
  flags; on each cube face they are joined into segments: two cut edges of
  a face make one segment; four (flags alternating around the face) make two,
  each cutting off one corner. Case c and case 255 - c share one surface:
  where one of them is a shown row, the faces are cut as that row cuts them
  (row 90 cuts off its unflagged corners, row 5 its flagged ones); else the
  surface is resolved on the case of 0..127 (corner 8 not flagged), whose
  flagged corners are cut off singly, unless joining them on some faces
  gives fewer triangles (a triangle and a quad instead of a heptagon, three
  triangles instead of a hexagon and a triangle);
- the segments close into loops (triangles to hexagons);
- rows 0..127 list the loops as polygons: triangles only (kind 1), quads
  only (kind 2), a triangle then a quad, or a pentagon split into a triangle
  and a quad (kind 3), a triangle then a split pentagon (kind 4); a hexagon
  alone is cut into four triangles (kind 1), except in the rows that the
  description shows as two quads (kind 5); the three pentagon rows of kind 6
  are shown rows too;
- rows 128..255 list the same loops of the case 255 - c as triangles
  (kind 1), each loop as a fan from its first vertex;
- the rows of kinds 5 and 6 are all shown rows, whose groups of four are
  not all listed around their quad (rows 27 and 55): they are checked in
  the order of their loop;
- the twenty rows that the description shows are taken as shown.

Then every row is checked against the properties of the table: the edges
listed are exactly the cut edges, the polygons tile each loop (each side on
a cube face once, each inner diagonal twice, as many triangles as the loops
need), rows c and 255 - c describe the same surface, rows 128..255 hold
triangles only (at most four), kinds 5 and 6 only in their rows. A row that
fails stops the generator.
"""
import itertools
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "common"))

import klvr_gen as G  # noqa: E402

OUTPUT = os.path.join(G.ROOT, "library", "maps", "generated", "cube_case_table_rows.h")

EDGES = {1: (1, 2), 2: (2, 3), 3: (3, 4), 4: (4, 1), 5: (5, 6), 6: (6, 7), 7: (7, 8), 8: (8, 5),
         9: (1, 5), 10: (2, 6), 11: (4, 8), 12: (3, 7)}
# The six faces, corners in order around each.
FACES = [(1, 2, 3, 4), (5, 6, 7, 8), (1, 2, 6, 5), (4, 3, 7, 8), (1, 4, 8, 5), (2, 3, 7, 6)]
VERTICES = {1: 3, 2: 4, 3: 7, 4: 10, 5: 4, 6: 7}  # vertices per group by kind
KIND5_ROWS = {27, 39, 78, 114}
KIND6_ROWS = {31, 55, 59}

# The rows the description shows: case -> (count, kind, edges).
SHOWN = {
    1: (1, 1, [1, 4, 9]),
    3: (1, 2, [2, 4, 9, 10]),
    5: (2, 1, [1, 4, 9, 2, 3, 12]),
    7: (1, 3, [9, 10, 12, 3, 4, 9, 12]),
    15: (1, 2, [9, 10, 12, 11]),
    27: (2, 5, [2, 5, 10, 3, 8, 11, 3, 5]),
    30: (1, 4, [5, 8, 9, 10, 11, 12, 1, 10, 11, 4]),
    31: (1, 6, [5, 10, 8, 11, 12, 10, 8]),
    39: (2, 5, [4, 5, 9, 3, 6, 3, 12, 5]),
    55: (1, 6, [4, 8, 6, 12, 4, 3, 6]),
    59: (1, 6, [2, 6, 8, 11, 3, 2, 8]),
    78: (2, 5, [4, 7, 11, 1, 6, 10, 1, 7]),
    90: (4, 1, [1, 4, 9, 2, 3, 12, 5, 6, 10, 7, 8, 11]),
    114: (2, 5, [2, 7, 12, 1, 8, 9, 1, 7]),
    127: (1, 1, [7, 8, 11]),
    128: (1, 1, [7, 8, 11]),
    135: (4, 1, [3, 4, 11, 7, 8, 9, 7, 9, 12, 9, 10, 12]),
    165: (4, 1, [1, 4, 9, 2, 3, 12, 5, 6, 10, 7, 8, 11]),
    248: (3, 1, [3, 4, 12, 4, 9, 12, 9, 10, 12]),
    254: (1, 1, [1, 4, 9]),
}


def edge_of(a, b):
    for e, (p, q) in EDGES.items():
        if {p, q} == {a, b}:
            return e
    raise G.GenError("corners %d and %d share no edge" % (a, b))


def flags(case):
    return {k: (case >> (k - 1)) & 1 for k in range(1, 9)}


def cut_edges(case):
    f = flags(case)
    return {e for e, (p, q) in EDGES.items() if f[p] != f[q]}


def ambiguous_faces(case):
    f = flags(case)
    return sum(1 for face in FACES if all(f[face[i]] != f[face[(i + 1) % 4]] for i in range(4)))


def segments(case, cut_off):
    """The face segments of a case; cut_off gives, per ambiguous face in
    face order, the flag (1 or 0) of the corners cut off singly."""
    f, out, amb = flags(case), set(), 0
    for face in FACES:
        cut = [edge_of(face[i], face[(i + 1) % 4]) for i in range(4) if f[face[i]] != f[face[(i + 1) % 4]]]
        if len(cut) == 2:
            out.add(frozenset(cut))
        elif len(cut) == 4:
            alone = cut_off[amb]
            amb += 1
            for i in range(4):
                if f[face[i]] == alone:
                    out.add(frozenset((edge_of(face[i - 1], face[i]), edge_of(face[i], face[(i + 1) % 4]))))
    return out


def loops(segs):
    """The closed loops of a set of segments, each from its smallest edge
    towards its smaller neighbour; loops ordered by their first edge."""
    adj = {}
    for s in segs:
        a, b = sorted(s)
        adj.setdefault(a, []).append(b)
        adj.setdefault(b, []).append(a)
    seen, out = set(), []
    for start in sorted(adj):
        if start in seen:
            continue
        loop, prev, cur = [start], None, start
        seen.add(start)
        while True:
            nxt = sorted(x for x in adj[cur] if x != prev and x not in seen)
            if not nxt:
                break
            prev, cur = cur, nxt[0]
            loop.append(cur)
            seen.add(cur)
        out.append(loop)
    return out


def surface(case):
    """The face segments of the surface of case and 255 - case: those of the
    shown row of the pair, else the resolution of fewest triangles, the
    flagged corners of the case of 0..127 cut off singly where that ties."""
    base = case if case < 128 else 255 - case
    shown = [c for c in (base, 255 - base) if c in SHOWN]
    best = None
    for choice in itertools.product([1, 0], repeat=ambiguous_faces(base)):
        segs = segments(base, choice)
        if shown:
            if all(row_fault(c, SHOWN[c], segs) is None for c in shown):
                return segs
            continue
        tri = sum(len(loop) - 2 for loop in loops(segs))
        if best is None or tri < best[0]:
            best = (tri, segs)
    if best is None:
        raise G.GenError("the shown rows of cases %s describe no surface of the case" % shown)
    return best[1]


def fan(loop):
    return [[loop[0], loop[i], loop[i + 1]] for i in range(1, len(loop) - 1)]


def make_row(case):
    """(count, kind, edges) of a row not shown."""
    ls = sorted(loops(surface(case)), key=len)
    lens = [len(loop) for loop in ls]
    if case >= 128 or lens == [6] or all(n == 3 for n in lens):
        tris = [t for loop in ls for t in fan(loop)]
        return (len(tris), 1 if tris else 0, [e for t in tris for e in t])
    if all(n == 4 for n in lens):
        return (len(ls), 2, [e for loop in ls for e in loop])
    if lens == [5]:
        p = ls[0]
        return (1, 6 if case in KIND6_ROWS else 3, [p[0], p[1], p[2], p[2], p[3], p[4], p[0]])
    if lens == [3, 4]:
        return (1, 3, ls[0] + ls[1])
    if lens == [3, 5]:
        p = ls[1]
        return (1, 4, ls[0] + [p[0], p[1], p[2], p[2], p[3], p[4], p[0]])
    raise G.GenError("case %d: loops of %s have no kind" % (case, lens))


def polygons(count, kind, edges):
    """The polygons (lists of edges) that a row describes."""
    nv = VERTICES.get(kind, 0)
    groups = count if kind in (1, 2, 5) else (1 if kind else 0)
    used = edges[: nv * groups]
    out = []
    for g in range(groups):
        v = used[g * nv:(g + 1) * nv]
        if kind in (1, 2, 5):
            out.append(v)
        elif kind in (3, 6):
            out += [v[0:3], v[3:7]]
        else:
            out += [v[0:3], v[3:6], v[6:10]]
    return out, nv * groups


def row_fault(case, row, segs):
    """What is wrong with a row as the polygons over the face segments segs
    (None when nothing is)."""
    count, kind, edges = row
    if kind not in VERTICES and not (kind == 0 and count == 0):
        return "kind %d" % kind
    polys, used = polygons(count, kind, edges)
    if used > 12 or len(edges) != used:
        return "%d edge slots for %d groups of kind %d" % (len(edges), count, kind)
    if set(edges) != cut_edges(case):
        return "lists edges %s, the cut edges are %s" % (sorted(set(edges)), sorted(cut_edges(case)))
    if kind in (5, 6):
        # The groups of four of kinds 5 and 6 are not all listed around
        # their quad: each is taken in the order of its loop.
        order = {e: i for loop in loops(segs) for i, e in enumerate(loop)}
        polys = [sorted(p, key=lambda e: order[e]) for p in polys]
    sides = {}
    for p in polys:
        if len(set(p)) != len(p):
            return "polygon %s repeats an edge" % p
        for i in range(len(p)):
            s = frozenset((p[i], p[(i + 1) % len(p)]))
            sides[s] = sides.get(s, 0) + 1
    for s, n in sides.items():
        if n != (1 if s in segs else 2):
            return "side %s used %d times" % (sorted(s), n)
    if not segs <= set(sides):
        return "face segments %s not covered" % [sorted(s) for s in segs - set(sides)]
    if sum(len(p) - 2 for p in polys) != sum(len(loop) - 2 for loop in loops(segs)):
        return "the polygons do not tile its loops once"
    if case >= 128 and (kind not in (0, 1) or count > 4 or (kind == 0) != (case == 255)):
        return "rows 128..255 hold up to four triangles"
    if case in (0, 255) and count != 0:
        return "not empty"
    if (kind == 5) != (case in KIND5_ROWS) or (kind == 6) != (case in KIND6_ROWS):
        return "kind %d out of its rows" % kind
    return None


def table():
    rows = [SHOWN.get(c) or make_row(c) for c in range(256)]
    for c, row in enumerate(rows):
        fault = row_fault(c, row, surface(c))
        if fault:
            raise G.GenError("row %d: %s" % (c, fault))
    return rows


def main():
    check, _ = G.check_mode()
    rows = table()
    texts = [G.braces([str(count), str(kind)] + [str(e) for e in edges] + ["0"] * (12 - len(edges)))
             for count, kind, edges in rows]
    comments = ["%d%s" % (c, " (shown)" if c in SHOWN else "") for c in range(256)]
    what = ["Row c (at [c]) is case c: group count, polygon kind, 12 edge slots."]
    text = G.rows_header(__file__, "the properties of the case table and its shown rows", what,
                         ["<array>", "<cstdint>"], "klvr_density_maps",
                         [("std::array<int32_t, 14>", "cube_case_table", texts, comments)])
    out = G.Outputs(__file__, check)
    out.add(OUTPUT, text)
    out.finish()


if __name__ == "__main__":
    G.run(main)
