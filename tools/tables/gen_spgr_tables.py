#!/usr/bin/python3
"""Generate the constant rows of the space-group information table and of the
generator table of klvr_symmetry_tables.

Inputs (beside this script):
  spgr_info_rows.md      row, number, HM symbol, Hall symbol, setting code
  spgr_asu_boxes.md      asymmetric-unit boxes (24ths) and the rows using them
  spgr_codes.md          Laue-class and point-group codes by number
  spgr_it_generators.md  generator texts of the 230 space-group types
  spgr_corrections.txt   rows whose content or box is replaced (see there)

Outputs (committed):
  library/tables/generated/spgr_info_rows.h
  library/tables/generated/it_generator_rows.h

Run: /usr/bin/python3 tools/tables/gen_spgr_tables.py   (from anywhere)
With --check nothing is written: the exit status is 1 when a committed
output differs from what the inputs give.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "common"))

import klvr_gen as G  # noqa: E402

OUT_DIR = os.path.join(G.ROOT, "library", "tables", "generated")

NUM_ROWS = 612
NUM_GROUPS = 230


def fail(msg):
    raise G.GenError(msg)


table_rows = G.markdown_rows


def unquote(cell, q):
    if cell == "":
        return ""
    if len(cell) < 2 or cell[0] != q or cell[-1] != q:
        fail("badly quoted cell: %r" % cell)
    return cell[1:-1]


ranges = G.number_ranges


def read_rows():
    rows = {}
    for cells in table_rows(os.path.join(HERE, "spgr_info_rows.md")):
        if len(cells) != 5:
            fail("row table: %r" % cells)
        idx = int(cells[0])
        if cells[1] == "":
            rows[idx] = None  # content given by the corrections file
            continue
        rows[idx] = dict(num=int(cells[1]), hm=unquote(cells[2], "`"),
                         hall=unquote(cells[3], "`"), setting=unquote(cells[4], "`"))
    if sorted(rows) != list(range(1, NUM_ROWS + 1)):
        fail("row indices are not 1..%d" % NUM_ROWS)
    return rows


def read_boxes():
    box = {}
    for cells in table_rows(os.path.join(HERE, "spgr_asu_boxes.md")):
        lo = [int(v) for v in cells[0].split()]
        hi = [int(v) for v in cells[1].split()]
        if len(lo) != 3 or len(hi) != 3:
            fail("box %r" % cells)
        for r in ranges(cells[2]):
            if r in box:
                fail("row %d has two boxes" % r)
            box[r] = lo + hi
    return box


def read_codes():
    """Per number: (laue, laue of the rhombohedral-axes rows or None, pg or
    'orientation')."""
    codes = {}
    for cells in table_rows(os.path.join(HERE, "spgr_codes.md")):
        nums = []
        for part in re.split(r",| and ", cells[0]):
            part = part.strip()
            if part:
                nums.extend(ranges(part))
        m = re.fullmatch(r"(\d+)(?:; (\d+) in the `R` rows?)?", cells[1])
        if not m:
            fail("laue cell %r" % cells[1])
        laue = int(m.group(1))
        laue_r = int(m.group(2)) if m.group(2) else None
        if re.fullmatch(r"\d+", cells[2]):
            pg = int(cells[2])
        elif cells[2].startswith("by the position of the only `2` or `21`"):
            m2 = re.search(r"third (\d+), second (\d+), first (\d+)", cells[2])
            pg = ("orientation", int(m2.group(3)), int(m2.group(2)), int(m2.group(1)))
        else:
            fail("pg cell %r" % cells[2])
        for n in nums:
            if n in codes:
                fail("number %d listed twice" % n)
            codes[n] = (laue, laue_r, pg)
    if sorted(codes) != list(range(1, NUM_GROUPS + 1)):
        fail("codes do not cover 1..230")
    return codes


def read_corrections():
    """Lines 'row <i> content <num> | <hm> | <hall> | <setting>',
    'row <i> setting <code>' and 'row <i> box <6 integers>'; '#' starts a
    comment."""
    content, boxes, settings = {}, {}, {}
    with open(os.path.join(HERE, "spgr_corrections.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            m = re.fullmatch(r"row (\d+) content (\d+) \| ([^|]*) \| ([^|]*) \| ([^|]*)", line)
            if m:
                content[int(m.group(1))] = dict(num=int(m.group(2)), hm=m.group(3).strip(),
                                                hall=m.group(4).strip(), setting=m.group(5).strip())
                continue
            m = re.fullmatch(r"row (\d+) setting (\S+)", line)
            if m:
                settings[int(m.group(1))] = m.group(2)
                continue
            m = re.fullmatch(r"row (\d+) box((?: -?\d+){6})", line)
            if m:
                boxes[int(m.group(1))] = [int(v) for v in m.group(2).split()]
                continue
            fail("correction line %r" % line)
    return content, boxes, settings


def pg_code(num, hm, pg):
    if isinstance(pg, int):
        return pg
    _, first, second, third = pg
    parts = hm.split(":")[0].split()[1:]
    if len(parts) != 3:
        fail("orientation rule needs three direction symbols: %r" % hm)
    pos = [i for i, p in enumerate(parts) if p in ("2", "21")]
    if len(pos) != 1:
        fail("no single two-fold axis in %r" % hm)
    return (first, second, third)[pos[0]]


def build_info():
    rows = read_rows()
    box = read_boxes()
    codes = read_codes()
    fix_content, fix_box, fix_setting = read_corrections()
    out = []
    for i in range(1, NUM_ROWS + 1):
        r = fix_content.get(i, rows[i])
        if r is None:
            fail("row %d has no content" % i)
        if i in fix_setting:
            r = dict(r, setting=fix_setting[i])
        if i not in box and i not in fix_box:
            fail("row %d has no box" % i)
        b = fix_box.get(i, box.get(i))
        laue, laue_r, pg = codes[r["num"]]
        if r["setting"] == "R":
            if laue_r is None:
                fail("row %d: no rhombohedral Laue code for %d" % (i, r["num"]))
            laue = laue_r
        rec = dict(r, laue=laue, pg=pg_code(r["num"], r["hm"], pg), asu=b)
        if len(rec["hm"]) > 12 or len(rec["hall"]) > 16 or len(rec["setting"]) > 5:
            fail("row %d: text too long" % i)
        if any(b[k] >= b[k + 3] for k in range(3)):
            fail("row %d: empty box" % i)
        out.append(rec)
    for a, b in zip(out, out[1:]):
        if b["num"] < a["num"]:
            fail("numbers decrease")
    if sorted(set(r["num"] for r in out)) != list(range(1, NUM_GROUPS + 1)):
        fail("not every number has a row")
    extra = sorted(set(box) - set(range(1, NUM_ROWS + 1)))
    if extra:
        fail("boxes for unknown rows %r" % extra)
    return out


def build_generators():
    gens = []
    for cells in table_rows(os.path.join(HERE, "spgr_it_generators.md")):
        n = int(cells[0])
        sym = unquote(cells[1], '"')
        text = unquote(cells[2], '"')
        if n != len(gens) + 1:
            fail("generator rows out of order at %d" % n)
        if len(sym) > 10:
            fail("symbol %r longer than 10" % sym)
        row = sym.ljust(10) + ": " + text
        if len(row) > 120:
            fail("generator row %d longer than 120" % n)
        gens.append(row)
    if len(gens) != NUM_GROUPS:
        fail("%d generator rows" % len(gens))
    return gens


def write_info(out, rows):
    lines = []
    for r in rows:
        lines.append("{%d, %s, %s, %d, %d, %s, %s}" % (
            r["num"], G.text(r["hm"], 12), G.text(r["hall"], 16), r["laue"], r["pg"],
            G.braces(str(v) for v in r["asu"]), G.text(r["setting"], 5)))
    out.add(os.path.join(OUT_DIR, "spgr_info_rows.h"), G.rows_header(
        __file__, "tools/tables/spgr_*.md and spgr_corrections.txt",
        ["The rows of the space-group information table, in table order (row i is",
         "element i - 1): number, HM symbol, Hall symbol, Laue class, point group,",
         "asymmetric-unit box in 24ths (lower x, y, z, upper x, y, z), setting."],
        ["<array>", "", '"library/tables/symmetry_tables.h"'], "klvr_symmetry_tables",
        [("Spgr_Entry_Type", "spgr_info", lines, [str(i) for i in range(1, len(lines) + 1)])]))


def write_generators(out, gens):
    lines = [G.text(g, 120) for g in gens]
    out.add(os.path.join(OUT_DIR, "it_generator_rows.h"), G.rows_header(
        __file__, "tools/tables/spgr_it_generators.md",
        ["The rows of the generator table: row n (element n - 1) is space group",
         "No. n, the symbol in characters 1 to 10, \": \", then the generators."],
        ["<array>", "", '"platform/runtime/ftext.h"'], "klvr_symmetry_tables",
        [("rt::FixedText<120>", "it_generator_table", lines, [str(i) for i in range(1, len(lines) + 1)])]))


def main():
    check, _ = G.check_mode()
    out = G.Outputs(__file__, check)
    write_info(out, build_info())
    write_generators(out, build_generators())
    out.finish()


if __name__ == "__main__":
    G.run(main)
