#!/usr/bin/python3
"""Generate the Wyckoff-position table Wyckoff_Info.

Usage: gen_wyckoff_table.py [--check] [--sources] [FACTS] [OUTDIR]

Development tool, not a run-time dependency. Needs python3-cctbx.

Sources, in order of precedence:
 1. wyckoff_rows_facts.txt: the keys and counts of the 273 rows, and every
    row or entry that is stated there (whole rows, entries by slot, and
    triplets named for a setting without a slot, whose slot is the Wyckoff
    letter of the position they lie in).
 2. Monoclinic cell choices 2 and 3: entry n is entry n of the cell-choice-1
    row transformed into the other cell (cell 2: x' = -z, y' = y, z' = x - z;
    cell 3: x' = z - x, y' = y, z' = -x), constants reduced into [0, 1).
 3. The cctbx Wyckoff tables (cctbx.sgtbx space_group_info(...).wyckoff_table()).
    In the reference settings of cctbx (unique axis b cell choice 1, origin
    choice 2, hexagonal axes) cctbx's representative is the first triplet of
    the printed tables: it agrees with 368 of the 372 stated entries of those
    settings (the others are other points of the same orbit, or, for
    P n -3 m, the positions h and i exchanged). Its constants are reduced
    into [0, 1) and it is written in the canonical form.
    For origin choice 1 and rhombohedral axes the letters are those of the
    plain setting through the stated maps (origin shifts, rhombohedral to
    hexagonal axes); cctbx's own letters of these settings follow its own
    change of basis, which for P 42/n n m, P 42/n m c, P 42/n c m,
    I 41/a m d and P n -3 exchanges positions of equal multiplicity. The
    entry is the plain entry of its slot carried into the setting and then
    chosen among all points of its orbit (images under every operator with
    centring, constants reduced, free coordinates renamed after the first
    coordinates that vary): in cubic groups no constant added to a free
    coordinate except in the lines of CUBIC_SUMS, then the fewest minus signs,
    then free coordinates as early as possible, then the fewest distinct
    coordinates (3/4,3/4,3/4 before 1/4,1/4,3/4), then the smallest sum of
    constants, then the carried plain entry itself, then the larger constants
    first, then the text. The printed tables are not at hand for these settings; the rule
    reproduces 89 of the 109 stated entries of them, and every entry so
    chosen lies in the right Wyckoff position.

Every entry, whatever its source, is checked to lie in the Wyckoff position of
its slot (by cctbx's site symmetry), and every row to hold exactly the special
positions of its setting. Output: library/tables/generated/wyckoff_info_rows.h.
With --sources the source of each entry is printed; with --check nothing is
written and the exit status is 1 when the committed output differs.
"""
import os
import re
import sys
from fractions import Fraction as F

from cctbx import sgtbx

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "common"))

import klvr_gen as G  # noqa: E402
from klvr_gen import canonical_any, compose, inverse_affine, pivot_form  # noqa: E402

ROOT = G.ROOT
parse = G.parse_triplet
canonical = G.canonical_triplet
transform = G.transform_triplet

TWO_ORIGINS = {48, 50, 59, 68, 70, 85, 86, 88, 125, 126, 129, 130, 133, 134, 137, 138,
               141, 142, 201, 203, 222, 224, 227, 228}
RHOMBOHEDRAL = {146, 148, 155, 160, 161, 166, 167}
# Monoclinic cell choices: new coordinates from those of cell choice 1, and back.
CELL_TO = {2: "-z,y,x-z", 3: "z-x,y,-x"}
CELL_FROM = {2: "z-x,y,-x", 3: "-z,y,x-z"}
CELL_2 = {"A 2": "C 2", "A M": "C M", "A 2/M": "C 2/M", "P 2/N": "P 2/C", "P 21/N": "P 21/C",
          "A 2/N": "C 2/C"}
# Stated entries whose letter order differs from cctbx's: for P n -3 m the
# stated rows put "1/2,y,y+1/2" (origin choice 2) and "1/4,y,-y+1/2" (origin
# choice 1) at h and the other axis at i; cctbx has them the other way round.
# Both positions have multiplicity 24 and site symmetry ..2; the stated order
# is kept.
LETTERS_EXCHANGED = {("P N -3 M:1", 9): 10, ("P N -3 M:1", 10): 9, ("P N -3 M", 9): 10, ("P N -3 M", 10): 9}
CUBIC_SUMS = {"1/4,y,-y+1/2", "1/4,y,y+1/2", "1/8,y,-y+1/4", "1/8,y,y+1/4", "1/2,y,y+1/2"}
CELL_3 = {"I 2": "C 2", "I M": "C M", "I 2/M": "C 2/M", "P 2/A": "P 2/C", "P 21/A": "P 21/C",
          "I 2/A": "C 2/C"}

# ---------------------------------------------------------------- settings


def cctbx_symbol(key):
    """cctbx's name of the setting of a key ("P 4/N B M:1" -> "P 4/n b m :1")."""
    body, suffix = key, ""
    if key.endswith((":1", ":R")):
        body, suffix = key[:-2], " :" + key[-1]
    parts = body.split(" ")
    body = " ".join([parts[0]] + [p.lower() for p in parts[1:]])
    if len(parts) == 2:
        try:
            mono = f"{parts[0]} 1 {parts[1].lower()} 1"
            if 3 <= sgtbx.space_group_info(mono).type().number() <= 15:
                return mono
        except RuntimeError:
            pass
    if suffix:
        return body + suffix
    n = sgtbx.space_group_info(body).type().number()
    if n in TWO_ORIGINS:
        return body + " :2"
    if n in RHOMBOHEDRAL:
        return body + " :H"
    return body


class Setting:
    def __init__(self, key):
        self.key = key
        self.cell = 2 if key in CELL_2 else 3 if key in CELL_3 else 1
        # Letters of the other monoclinic cells are those of cell choice 1.
        base = {2: CELL_2, 3: CELL_3}.get(self.cell, {}).get(key, key)
        self.sym = cctbx_symbol(base)
        self.sgi = sgtbx.space_group_info(self.sym)
        self.cell_uc = self.sgi.any_compatible_unit_cell(volume=1000)
        self.wt = self.sgi.wyckoff_table()
        self.number = self.sgi.type().number()
        self.plain, self.to_plain = None, None
        self.positions = [self.wt.position(i) for i in range(self.wt.size())][::-1][:-1]
        self.letters = [p.letter() for p in self.positions]
        self.ops = []
        for o in self.sgi.group().all_ops():
            rd, td = o.r().den(), o.t().den()
            self.ops.append(([[F(o.r().num()[3 * i + j], rd) for j in range(3)] for i in range(3)],
                             [F(o.t().num()[i], td) for i in range(3)]))

    def slot_of(self, text):
        """Slot (1-based) of the Wyckoff position a triplet lies in; 0 for
        the general position. Monoclinic cell choices 2 and 3 take the
        letters of cell choice 1; origin choice 1 and rhombohedral axes those
        of the plain setting, through the stated map."""
        M, t = parse(text)
        if self.cell != 1:
            M, t = compose(*parse(CELL_FROM[self.cell]), M, t)
        if self.plain is not None:
            return self.plain.slot_of(canonical_any(*compose(*self.to_plain, M, t)))
        u = (F(1231, 10000), F(2713, 10000), F(3317, 10000))
        site = [float(sum(M[i][j] * u[j] for j in range(3)) + t[i]) for i in range(3)]
        ss = sgtbx.site_symmetry(self.cell_uc, self.sgi.group(), site, 0.01, True)
        letter = self.wt.mapping(ss).position().letter()
        return self.letters.index(letter) + 1 if letter in self.letters else 0

    def cctbx_entry(self, slot):
        return canonical(*parse(str(self.positions[slot - 1].special_op_simplified())))

    def orbit_forms(self, text):
        M, t = parse(text)
        out = set()
        for R, s in self.ops:
            N, b = pivot_form(*compose(R, s, M, t))
            try:
                out.add(canonical(N, b))
            except ValueError:
                pass
        return out

    def chosen_entry(self, plain_entry):
        """The representative of the position that is plain_entry's in the
        plain setting, chosen among the points of its orbit here."""
        M, t = compose(*inverse_affine(*self.to_plain), *parse(plain_entry))
        own = canonical(*pivot_form(M, t))

        def rank_key(c):
            M, t = parse(c)
            free = [0 if any(M[i]) else 1 for i in range(3)]
            consts = [x % 1 for x in t]
            distinct = len({(tuple(M[i]), consts[i]) for i in range(3)})
            # In the cubic groups a constant is added to a free coordinate
            # only in the lines of CUBIC_SUMS.
            cubic_sum = (self.number >= 195 and re.search(r"[xyz][+-]\d", c) is not None
                         and c not in CUBIC_SUMS)
            return (cubic_sum, c.count("-"), free, distinct, sum(consts), c != own, [-x for x in consts], c)
        return min(self.orbit_forms(own), key=rank_key)


# ---------------------------------------------------------------- facts

KEY = r'"([A-Z][A-Z0-9 /:-]*)"'
TRIP = r'"([-+0-9xyz/]+,[-+0-9xyz/]+,[-+0-9xyz/]+)"'
LIST = r'("[-+0-9xyz/,]+"(?:(?:, | and )"[-+0-9xyz/,]+")*)'


def triplets(s):
    return re.findall(TRIP, s)


def read_facts(path):
    lines = [l.rstrip("\n") for l in open(path, encoding="utf-8") if not l.startswith("#")]
    keys = []
    for l in lines:
        if "Keys and counts" in l or l.startswith(("Trigonal:", "Hexagonal:")):
            for m in re.finditer(r'(?:(\d+)|No\. \d+) ' + KEY + r' (\d+)(?: and ' + KEY + r' (\d+))?', l):
                keys.append((int(m.group(1)) if m.group(1) else None, m.group(2), int(m.group(3))))
                if m.group(4):
                    keys.append((None, m.group(4), int(m.group(5))))
    count = {k: c for _, k, c in keys}
    slots, loose = {}, []

    def bind(key, slot, t):
        d = slots.setdefault(key, {})
        if d.get(slot, t) != t:
            raise SystemExit(f"{key} slot {slot}: {d[slot]} and {t}")
        d[slot] = t

    def bind_all(key, ts):
        if len(ts) != count[key]:
            raise SystemExit(f"{key}: {len(ts)} entries stated, count {count[key]}")
        for i, t in enumerate(ts, 1):
            bind(key, i, t)

    for l in lines:
        if "Keys and counts" in l or l.startswith(("Trigonal:", "Hexagonal:")):
            continue
        # Whole rows.
        for m in re.finditer(r'((?:' + KEY + r' \(row \d+\)(?: and )?)+)[^:"]*: ' + LIST, l):
            for k in re.findall(KEY, m.group(1)):
                bind_all(k, triplets(m.group(m.lastindex)))
        for m in re.finditer(r'Row \d+, ' + KEY + r', \d+ entries: ' + LIST, l):
            bind_all(m.group(1), triplets(m.group(2)))
        for m in re.finditer(r'((?:' + KEY + r'(?: and )?)+) (?:likewise share|has) ' + LIST +
                             r'(?=[;.]|$| and "[^",]*" has)', l):
            for k in re.findall(KEY, m.group(1)):
                bind_all(k, triplets(m.group(m.lastindex)))
        # Entries by slot.
        for m in re.finditer(KEY + r': entries (\d+) to (\d+) are ' + LIST, l):
            ts, a, b = triplets(m.group(4)), int(m.group(2)), int(m.group(3))
            if len(ts) != b - a + 1:
                raise SystemExit(l)
            for i, t in enumerate(ts):
                bind(m.group(1), a + i, t)
        for m in re.finditer(KEY + r' has ' + TRIP + r' before ' + TRIP + r' \(entries (\d+) and (\d+)\)', l):
            bind(m.group(1), int(m.group(4)), m.group(2))
            bind(m.group(1), int(m.group(5)), m.group(3))
        for m in re.finditer(KEY + r' begins ' + LIST + r', and its entries (\d+) and (\d+) are ' + LIST, l):
            for i, t in enumerate(triplets(m.group(2)), 1):
                bind(m.group(1), i, t)
            u = triplets(m.group(5))
            bind(m.group(1), int(m.group(3)), u[0])
            bind(m.group(1), int(m.group(4)), u[1])
        prev = None
        for m in re.finditer(KEY + r' returns ([^;]*?)(?=; "|$|\. "|\.$| and "[^",]*" returns)', l):
            k, rest = m.group(1), m.group(2)
            ts = triplets(rest)
            each = re.findall(TRIP + r' in slot (\d+)', rest)
            sl = re.search(r'in slots? (\d+)(?: and (\d+))?', rest)
            if len(each) > 1:
                for t, s in each:
                    bind(k, int(s), t)
                prev = [int(s) for _, s in each]
            elif sl:
                ss = [int(x) for x in sl.groups() if x]
                if len(ss) != len(ts):
                    raise SystemExit(l)
                for t, s in zip(ts, ss):
                    bind(k, s, t)
                prev = ss
            elif rest.endswith(" there") and prev:
                for t, s in zip(ts, prev):
                    bind(k, s, t)
            elif ts and not re.search(r'positions|same', rest):
                bind_all(k, ts)
        # Triplets named for a setting without a slot.
        for m in re.finditer(TRIP + r' in ((?:' + KEY + r'(?:, | and )?)+)', l):
            for k in re.findall(KEY, m.group(2)):
                loose.append((k, m.group(1)))
        for m in re.finditer(KEY + r' lists ' + TRIP, l):
            loose.append((m.group(1), m.group(2)))
        # A triplet named with its position for a setting: '"0,1/2,1/2" (6d)
        # of "P N -3:1"', '"1/4,1/2,0" (12d) in "I -4 3 M"'.
        for m in re.finditer(TRIP + r' \(\d+[a-z]\) (?:of|in) ' + KEY, l):
            loose.append((m.group(2), m.group(1)))
    return keys, slots, loose


# ---------------------------------------------------------------- table


def read_maps(path):
    """The maps from the coordinates of origin choice 1 and of rhombohedral
    axes to those of the plain setting: key -> (M, t)."""
    maps = {}
    text = [l for l in open(path, encoding="utf-8") if not l.startswith("#")]

    def shift(key, v, sign):
        M = [[F(int(i == j)) for j in range(3)] for i in range(3)]
        maps[key + ":1"] = (M, [sign * F(x) for x in v])

    for l in text:
        if "The shifts (s1, s2, s3) are:" in l:        # x2 = x1 + s
            for m in re.finditer(r'No\. \d+ ' + KEY + r' \(([-0-9/]+), ([-0-9/]+), ([-0-9/]+)\)', l):
                shift(m.group(1), m.groups()[1:], 1)
        if "minus a shift v" in l:                     # x2 = x1 - v
            for m in re.finditer(r'\(([-0-9/]+),([-0-9/]+),([-0-9/]+)\) for ((?:' + KEY + r'(?:, | and )?)+)', l):
                for k in re.findall(KEY, m.group(4)):
                    shift(k, m.groups()[:3], -1)
        if "lies at p,p,p" in l:                       # x2 = x1 - p
            for m in re.finditer(r'p = ([0-9/]+) for ((?:No\. \d+ ' + KEY + r'(?:, | and )?)+)', l):
                for k in re.findall(KEY, m.group(2)):
                    shift(k, [m.group(1)] * 3, -1)
        m = re.search(r'xH = \(([^)]*)\)/3, yH = \(([^)]*)\)/3, zH = \(([^)]*)\)/3', l)
        if m:
            M, t = parse(",".join(g.replace("R", "").replace(" ", "") for g in m.groups()))
            maps[":R"] = ([[c / 3 for c in row] for row in M], t)
    return maps


def build(facts_path):
    keys, stated, loose = read_facts(facts_path)
    if len(keys) != 273:
        raise SystemExit(f"{len(keys)} keys, expected 273")
    for i, (row, key, _) in enumerate(keys, 1):
        if row is not None and row != i:
            raise SystemExit(f"{key}: row {row} stands at position {i}")
    if len({k for _, k, _ in keys}) != 273:
        raise SystemExit("keys repeat")
    settings = {key: Setting(key) for _, key, _ in keys}
    maps = read_maps(facts_path)
    for _, key, _ in keys:
        if key.endswith((":1", ":R")):
            m = maps.get(key if key.endswith(":1") else ":R")
            if m is None:
                raise SystemExit(f"{key}: no map to {key[:-2]}")
            settings[key].plain, settings[key].to_plain = settings[key[:-2]], m
    if len([k for k in maps if k != ":R"]) != 24 or ":R" not in maps:
        raise SystemExit(f"maps for {sorted(maps)}")
    for key, t in loose:
        s = settings[key].slot_of(t)
        if s == 0:
            raise SystemExit(f"{key}: {t} is a general point")
        stated.setdefault(key, {}).setdefault(s, t)
    rows, sources = {}, {}
    # Cell choice 1 and hexagonal rows stand before the rows that derive from
    # them; origin choice 1 rows before their plain rows, so they come last.
    for _, key, count in sorted(keys, key=lambda k: k[1].endswith(":1")):
        st = settings[key]
        if len(st.positions) != count:
            raise SystemExit(f"{key}: {len(st.positions)} special positions in {st.sym}, count {count}")
        entries, src = [], []
        for slot in range(1, count + 1):
            if slot in stated.get(key, {}):
                e, how = stated[key][slot], "w"
            elif st.cell != 1:
                base = CELL_2.get(key) or CELL_3.get(key)
                e, how = transform(rows[base][slot - 1], CELL_TO[st.cell]), "m"
            elif key.endswith((":1", ":R")):
                e, how = st.chosen_entry(rows[key[:-2]][slot - 1]), "h"
            else:
                e, how = st.cctbx_entry(slot), "c"
            if canonical(*parse(e)) != e:
                raise SystemExit(f"{key} slot {slot}: {e} not canonical")
            if len(e) > 15:
                raise SystemExit(f"{key} slot {slot}: {e} too long")
            if st.slot_of(e) != LETTERS_EXCHANGED.get((key, slot), slot):
                raise SystemExit(f"{key} slot {slot}: {e} lies in slot {st.slot_of(e)}")
            entries.append(e)
            src.append(how)
        rows[key], sources[key] = entries, src
        extra = set(stated.get(key, {})) - set(range(1, count + 1))
        if extra:
            raise SystemExit(f"{key}: stated slots {sorted(extra)} beyond the count")
    return keys, rows, sources


def write(out, outdir, keys, rows, sources):
    lines, comments = [], []
    for i, (_, key, count) in enumerate(keys, 1):
        lines.append("{%s, %d, %s}" % (G.text(key, 12), count, G.braces(G.text(e, 15) for e in rows[key])))
        comments.append("%d %s" % (i, "".join(sources[key]) or "-"))
    out.add(os.path.join(outdir, "wyckoff_info_rows.h"), G.rows_header(
        __file__, "tools/tables/wyckoff_rows_facts.txt and the cctbx Wyckoff tables",
        ["The 273 rows of the Wyckoff-position table: the key, the number of special",
         "positions and one representative per position in letter order. After each",
         "row, the source of each entry: w stated for the row, c the cctbx",
         "representative, m transformed from monoclinic cell choice 1, h chosen among",
         "the cctbx orbit points (origin choice 1, rhombohedral axes)."],
        ["<array>", "", '"library/tables/symmetry_tables_wyckoff.h"'], "klvr_symmetry_tables",
        [("Wyckoff_Entry_Type", "wyckoff_info", lines, comments)]))


def main():
    check, args = G.check_mode()
    facts = args[0] if args else os.path.join(HERE, "wyckoff_rows_facts.txt")
    outdir = args[1] if len(args) > 1 else os.path.join(ROOT, "library", "tables", "generated")
    keys, rows, sources = build(facts)
    out = G.Outputs(__file__, check)
    write(out, outdir, keys, rows, sources)
    out.finish()
    tally = {}
    for key in rows:
        for s in sources[key]:
            tally[s] = tally.get(s, 0) + 1
    print(f"273 rows; entries by source: {tally}")
    if "--sources" in sys.argv:
        for _, key, _ in keys:
            print(f"{key:12s} " + " ".join(f"{e}[{s}]" for e, s in zip(rows[key], sources[key])))


if __name__ == "__main__":
    G.run(main)
