#!/usr/bin/python3
"""Generate the built-in bond-valence parameter table.

Usage: gen_bv_table.py [--check]

Reads tools/data/bvparm2011.cif (the accumulated table of bond-valence
parameters, version 2011-06-01, as distributed) and writes
library/geometry/generated/bv_par_table_rows.cpp: the 246 cation rows of
d0 (R0), b0 (B) and reference number against the 14 anion columns, and the
33 reference texts. With --check nothing is written and the exit status is
1 when the committed output differs.

How a cell is filled:
- reference letters are numbered a = 1 ... z = 26, aa = 27, ab = 28 ...;
  only the numbers of REFERENCES_USED are taken;
- the cell of cation key K and anion column A is the first entry of the
  file, in file order, for that cation, oxidation state and anion whose
  reference is taken;
- the rows of FIXED_ROWS replace the rows so made (each gives its whole
  row; cells it does not name are empty);
- texts 1 to 32 are the file's reference texts of those numbers, cut to 80
  characters; text 0 is "Unknown".

The table is then checked against its invariants (key order, filled cells,
the counts of the b0 values, the set of reference numbers). Every
difference between a fixed row and the file, every invariant that does not
hold and every cell or text that the file cannot give is printed; none of
them stops the generator.

The file's copyright notice is copied into the generated source, which
records the extraction as its change.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "common"))

import klvr_gen as G  # noqa: E402

ROOT = G.ROOT
SOURCE = os.path.join(ROOT, "tools", "data", "bvparm2011.cif")
OUTPUT = os.path.join(ROOT, "library", "geometry", "generated", "bv_par_table_rows.cpp")

ANION_KEYS = ["O-2", "F-1", "CL-1", "BR-1", "I-1", "S-2", "SE-2", "TE-2", "N-3", "P-3", "AS-3", "H-1",
              "O-1", "SE-1"]

# The cation keys of the rows, in row order.
KEYS = """
AC+3 AG+1 AG+2 AG+3 AG+9 AL+3 AM+3 AM+4 AM+5 AM+6 AS+2 AS+3 AS+5 AU+1 AU+3 AU+5 AU+9 B+3 BA+2 BE+2
BI+2 BI+3 BI+5 BI+9 BK+3 BK+4 BR+3 BR+5 BR+7 C+2 C+4 C+9 CA+2 CD+2 CE+3 CE+4 CE+9 CF+3 CF+4 CL+3
CL+5 CL+7 CM+3 CM+4 CO+1 CO+2 CO+3 CO+4 CO+9 CR+2 CR+3 CR+4 CR+5 CR+6 CR+9 CS+1 CU+1 CU+2 CU+3 DY+2
DY+3 DY+9 ER+2 ER+3 ER+9 ES+3 EU+2 EU+3 EU+9 FE+2 FE+3 FE+4 FE+6 FE+9 GA+1 GA+3 GA+9 GD+2 GD+3 GD+9
GE+4 GE+9 H+1 HF+3 HF+4 HF+9 HG+1 HG+2 HG+9 HO+3 HO+9 I+1 I+3 I+5 I+7 IN+1 IN+3 IN+9 IR+4 IR+5
IR+9 K+1 KR+2 LA+3 LI+1 LU+3 MG+2 MN+2 MN+3 MN+4 MN+6 MN+7 MN+9 MO+3 MO+4 MO+5 MO+6 MO+9 N+3 N+5
NA+1 NB+3 NB+4 NB+5 NB+9 ND+2 ND+3 NH+1 NI+2 NI+3 NI+4 NI+9 NP+3 NP+4 NP+5 NP+6 NP+7 O+2 OS+4 OS+5
OS+6 OS+8 P+3 P+4 P+5 P+9 PA+4 PA+5 PB+2 PB+4 PB+9 PD+2 PD+4 PD+9 PM+3 PO+4 PR+3 PT+2 PT+3 PT+4
PT+9 PU+3 PU+4 PU+5 PU+6 PU+7 RB+1 RE+1 RE+3 RE+4 RE+5 RE+6 RE+7 RE+9 RH+3 RH+4 RH+5 RH+9 RU+2 RU+3
RU+4 RU+5 RU+6 RU+7 RU+9 S+2 S+4 S+6 S+9 SB+3 SB+5 SB+9 SC+3 SE+2 SE+4 SE+6 SE+9 SI+4 SM+3 SN+2
SN+3 SN+4 SN+9 SR+2 TA+4 TA+5 TA+9 TB+3 TC+4 TC+7 TE+4 TE+6 TE+9 TH+4 TI+2 TI+3 TI+4 TI+9 TL+1 TL+3
TL+9 TM+3 U+2 U+3 U+4 U+5 U+6 U+9 V+1 V+2 V+3 V+4 V+5 V+9 W+5 W+6 W+9 XE+2 XE+4 XE+6 XE+8 Y+3
YB+3 ZN+2 ZR+2 ZR+4
""".split()

# The reference numbers the table uses (0: no parameter).
REFERENCES_USED = [0, 1, 2, 4, 5, 7, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 23, 26, 27, 32]

# Rows the suite fixes: anion -> (d0, b0, reference); the cells not named
# hold no parameter.
FIXED_ROWS = {
    "AC+3": {"O-2": (2.24, 0.37, 2), "F-1": (2.13, 0.37, 2), "CL-1": (2.63, 0.37, 2), "BR-1": (2.75, 0.40, 16)},
    "FE+3": {"O-2": (1.759, 0.37, 1), "F-1": (1.679, 0.37, 1), "CL-1": (2.09, 0.37, 2), "S-2": (2.149, 0.37, 1),
             "N-3": (1.815, 0.37, 10)},
    "FE+9": {"O-2": (1.74, 0.38, 15), "BR-1": (2.26, 0.37, 2), "I-1": (2.47, 0.37, 2), "S-2": (2.16, 0.37, 2),
             "SE-2": (2.28, 0.37, 2), "TE-2": (2.53, 0.37, 2), "N-3": (1.86, 0.37, 2), "P-3": (2.27, 0.37, 2),
             "AS-3": (2.35, 0.37, 2), "H-1": (1.53, 0.37, 2)},
    "H+1": {"O-2": (0.569, 0.94, 5)},
    "NH+1": {"O-2": (2.226, 0.37, 19), "F-1": (2.129, 0.37, 19), "CL-1": (2.619, 0.37, 19)},
    "O+2": {"O-2": (1.5, 0.35, 5)},
    "PB+2": {"O-2": (1.963, 0.49, 17), "F-1": (2.03, 0.37, 2), "CL-1": (2.53, 0.37, 2), "BR-1": (2.68, 0.37, 5),
             "I-1": (2.83, 0.37, 5), "S-2": (2.541, 0.37, 1), "SE-2": (2.69, 0.37, 5), "N-3": (2.18, 0.40, 5)},
    "U+6": {"O-2": (2.051, 0.519, 18), "F-1": (1.98, 0.40, 16), "CL-1": (2.42, 0.40, 16), "N-3": (1.93, 0.35, 5)},
    "MN+9": {"O-2": (1.754, 0.37, 7), "BR-1": (2.26, 0.37, 2), "I-1": (2.49, 0.37, 2), "S-2": (2.2, 0.37, 2),
             "TE-2": (2.55, 0.37, 2), "N-3": (1.87, 0.37, 2), "P-3": (2.24, 0.37, 2), "AS-3": (2.36, 0.37, 2),
             "H-1": (1.55, 0.37, 2), "SE-1": (2.32, 0.37, 2)},
    "ZR+4": {"O-2": (1.928, 0.37, 1), "F-1": (1.846, 0.37, 1), "CL-1": (2.33, 0.37, 2), "BR-1": (2.48, 0.37, 2),
             "I-1": (2.69, 0.37, 2), "S-2": (2.41, 0.37, 2), "SE-2": (2.53, 0.37, 2), "TE-2": (2.67, 0.37, 2),
             "N-3": (2.11, 0.37, 2), "P-3": (2.52, 0.37, 2), "AS-3": (2.57, 0.37, 2), "H-1": (1.79, 0.37, 2)},
}

# Invariants of the contents.
N_ROWS = 246
N_FILLED = 1310
B0_COUNTS = {0.37: 1180, 0.35: 66, 0.40: 56, 0.34: 2, 0.42: 1, 0.38: 1, 0.30: 1, 0.49: 1, 0.519: 1, 0.94: 1}
EMPTY = (0.0, 0.37, 0)


def ref_number(letters):
    """a = 1 ... z = 26, aa = 27, ab = 28 ... (bijective base 26)."""
    n = 0
    for ch in letters:
        if not "a" <= ch <= "z":
            raise G.GenError("reference id %r is not made of letters a-z" % letters)
        n = 26 * n + (ord(ch) - ord("a") + 1)
    return n


def species_key(symbol, valence):
    """FE+3, O-2, NH+1 from the symbol and the valence of the file."""
    v = int(valence)
    return "%s%s%d" % (symbol.upper(), "+" if v > 0 else "-", abs(v)) if v != 0 else symbol.upper() + "0"


def read_source(path, notes):
    """(notice lines, {ref id: text}, [(line number, cation, anion, R0, B, ref id, R0 and B
    as written)]); lines that cannot be read are noted and passed over."""
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    notice, refs, params = [], {}, []
    # The copyright notice: the comment lines from COPYRIGHT NOTICE to the
    # end of its starred block.
    start = next((i for i, l in enumerate(lines) if "COPYRIGHT NOTICE" in l), None)
    if start is None:
        raise G.GenError("%s: no copyright notice" % G.rel(path))
    for l in lines[start:]:
        if not l.startswith("#") or "DISCLAIMER" in l:
            break
        notice.append(l[1:].strip())
    while notice and notice[-1] == "":
        notice.pop()
    state = None
    ref_line = re.compile(r"^\s*([a-z]+)\s+'(.*)'\s*$")
    for no, raw in enumerate(lines, 1):
        l = raw.rstrip()
        s = l.strip()
        if s == "_valence_ref_reference":
            state = "refs"
            continue
        if s == "_valence_param_details":
            state = "params"
            continue
        if state == "refs":
            if s == "":
                continue
            if s == "loop_":
                state = None
                continue
            m = ref_line.match(l)
            if not m:
                raise G.GenError("%s:%d: reference line not understood: %r" % (G.rel(path), no, l))
            refs[m.group(1)] = m.group(2).strip()
        elif state == "params":
            if s == "" or s.startswith("#"):
                continue
            w = s.split()
            if len(w) < 7:
                raise G.GenError("%s:%d: parameter line not understood: %r" % (G.rel(path), no, l))
            nums = []
            for t in w[4:6]:
                # Two slips of the file: a decimal comma ("1,856") and a
                # marked value ("1.762*"); both are read as the number meant.
                u = t.replace(",", ".").rstrip("*")
                if u != t:
                    notes.append("%s:%d: %r read as %s: %s" % (G.rel(path), no, t, u, s))
                nums.append(u)
            try:
                r0, b = float(nums[0]), float(nums[1])
                v1, v2 = int(w[1]), int(w[3])
            except ValueError:
                notes.append("%s:%d: line not read (a number is not a number): %s" % (G.rel(path), no, s))
                continue
            params.append((no, species_key(w[0], v1), species_key(w[2], v2), r0, b, w[6], w[4], w[5]))
    if not refs or not params:
        raise G.GenError("%s: reference or parameter loop not found" % G.rel(path))
    return notice, refs, params


def build(params, notes):
    used = set(REFERENCES_USED) - {0}
    rows = {k: [EMPTY] * 14 for k in KEYS}
    texts = {k: [None] * 14 for k in KEYS}  # the file's own texts of R0 and B
    col = {a: i for i, a in enumerate(ANION_KEYS)}
    for no, cation, anion, r0, b, ref, r0_text, b_text in params:
        if cation not in rows or anion not in col:
            continue
        c = col[anion]
        if rows[cation][c] != EMPTY:
            continue
        n = ref_number(ref)
        if n not in used:
            continue
        rows[cation][c] = (r0, b, n)
        texts[cation][c] = (r0_text, b_text)
    # The fixed rows take precedence; report where they differ from the file.
    for key, cells in FIXED_ROWS.items():
        fixed = [EMPTY] * 14
        for anion, cell in cells.items():
            fixed[col[anion]] = cell
        for c in range(14):
            if fixed[c] != rows[key][c]:
                notes.append("fixed row %s, %s: %s, the file gives %s" %
                             (key, ANION_KEYS[c], cell_text(fixed[c]), cell_text(rows[key][c])))
        rows[key] = fixed
    # Cations of the file (with a taken reference and an anion column) that
    # have no row.
    missing = sorted({cation for _, cation, anion, _, _, ref, _, _ in params
                      if cation not in rows and anion in col and ref_number(ref) in used and "+" in cation})
    if missing:
        notes.append("cations of the file without a row: %s" % ", ".join(missing))
    return rows


def cell_text(cell):
    return "empty" if cell == EMPTY else "%g / %g / %d" % cell


def check_invariants(rows, notes):
    if len(KEYS) != N_ROWS:
        notes.append("%d keys, not %d" % (len(KEYS), N_ROWS))
    for a, b in zip(KEYS, KEYS[1:]):
        if not a.ljust(4).encode() < b.ljust(4).encode():
            notes.append("keys %s and %s out of byte order" % (a, b))
    if len(set(KEYS)) != len(KEYS):
        notes.append("keys repeated")
    for k in KEYS:
        if len(k) > 4 or not re.fullmatch(r"[A-Z]{1,2}\+[0-9]", k):
            notes.append("key %r is not a symbol, a plus sign and a digit" % k)
    filled = [cell for k in KEYS for cell in rows[k] if cell[2] != 0]
    for k in KEYS:
        for c, (d0, b0, ref) in enumerate(rows[k]):
            if (d0 == 0.0) != (ref == 0):
                notes.append("%s, %s: d0 %g with reference %d" % (k, ANION_KEYS[c], d0, ref))
            if ref == 0 and b0 != 0.37:
                notes.append("%s, %s: empty cell with b0 %g" % (k, ANION_KEYS[c], b0))
    if len(filled) != N_FILLED:
        notes.append("%d filled cells, not %d" % (len(filled), N_FILLED))
    counts = {}
    for _, b0, _ in filled:
        counts[b0] = counts.get(b0, 0) + 1
    for b0 in sorted(set(counts) | set(B0_COUNTS)):
        if counts.get(b0, 0) != B0_COUNTS.get(b0, 0):
            notes.append("b0 %g in %d filled cells, not %d" % (b0, counts.get(b0, 0), B0_COUNTS.get(b0, 0)))
    refs = sorted({ref for k in KEYS for _, _, ref in rows[k]})
    if refs != sorted(REFERENCES_USED):
        notes.append("reference numbers %s, not %s" % (
            ", ".join(map(str, refs)), ", ".join(map(str, sorted(REFERENCES_USED)))))


def reference_texts(refs, notes):
    by_number = {ref_number(r): t for r, t in refs.items()}
    out = ["Unknown"]
    for n in range(1, 33):
        t = by_number.get(n)
        if t is None:
            notes.append("reference %d: the file has no reference of that letter; its text is blank" % n)
            t = ""
        if len(t) > 80:
            notes.append("reference %d cut to 80 characters: %r" % (n, t))
            t = t[:80]
        out.append(t)
    return out


def emit(notice, rows, texts):
    what = ["The built-in bond-valence parameter table: d0 (R0), b0 and the",
            "reference number of every cation row against the anion columns",
            "O-2 F-1 CL-1 BR-1 I-1 S-2 SE-2 TE-2 N-3 P-3 AS-3 H-1 O-1 SE-1,",
            "and the reference texts 0 to 32.",
            "",
            "The copyright notice of the source table, kept as it asks:", ""]
    what += ["  " + l if l else "" for l in notice]
    what += ["",
             "Changes (made by the suite, not by the copyright owner): this file holds",
             "an extraction of the table. Per cation and anion it keeps one entry, the",
             "first in the file among the references used here (renumbered a = 1,",
             "b = 2, ..., z = 26, aa = 27, ...); ten rows are fixed by the suite",
             "(AC+3, FE+3, FE+9, H+1, NH+1, O+2, PB+2, U+6, MN+9, ZR+4); reference",
             "texts are cut to 80 characters. See NOTICE at the top of the tree."]
    out = [G.header_comment(OUTPUT_SCRIPT, G.rel(SOURCE), what), "\n"]
    out.append('#include <array>\n\n#include "library/geometry/bond_valence.h"\n\n')
    out.append("namespace klvr_bond_valence::generated {\n\n")
    out.append("constexpr std::array<Bv_Par_Type, %d> bv_par_table = {{\n" % len(KEYS))
    for k in KEYS:
        d0 = G.braces(G.float_lit(c[0]) for c in rows[k])
        b0 = G.braces(G.float_lit(c[1]) for c in rows[k])
        rn = G.braces(str(c[2]) for c in rows[k])
        out.append("    {%s,\n     %s,\n     %s,\n     %s},\n" % (G.text(k.ljust(4), 4), d0, b0, rn))
    out.append("}};\n\n")
    out.append("constexpr std::array<rt::FixedText<80>, 33> bv_reference_texts = {{\n")
    for i, t in enumerate(texts):
        out.append("    %s,  // %d\n" % (G.text(t, 80), i))
    out.append("}};\n\n")
    out.append("}  // namespace klvr_bond_valence::generated\n")
    return "".join(out)


OUTPUT_SCRIPT = os.path.abspath(__file__)


def main():
    check, _ = G.check_mode()
    notes = []
    notice, refs, params = read_source(SOURCE, notes)
    rows = build(params, notes)
    check_invariants(rows, notes)
    texts = reference_texts(refs, notes)
    for n in notes:
        print("gen_bv_table.py: note: %s" % n)
    outs = G.Outputs(__file__, check)
    outs.add(OUTPUT, emit(notice, rows, texts))
    outs.finish()


if __name__ == "__main__":
    G.run(main)
