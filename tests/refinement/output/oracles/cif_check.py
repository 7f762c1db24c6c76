"""Reads CIF files with two independent readers (gemmi and PyCifRW) and checks
what consumers of the files need. Prints one line per fault ("fault <file>:
<text>") and, per data block, "block <file> <name>", then values asked for:

  cif_check.py FILE...

Structure blocks (those with _cell_length_a): the cell, the space-group
symbol, an _atom_type_symbol loop covering every _atom_site_type_symbol
(case-insensitive), the _atom_site_ loop with its eight names, an
_atom_site_aniso_ row for every Uani atom, the operator list generating the
group gemmi names for the H-M symbol, and gemmi's small-structure sites.
A block with neither an atom-site nor an atom-type loop prints "noatoms
<block>". Printed: "cell <block> <six values and their su>", "site <block> <label> x y z
U occ", "aniso <block> <label> U11..U23".
Powder blocks (those with _pd_proc_point_id): the point and reflection loops
and _pd_proc_number_of_points equal to the rows. Printed: "points <block>
<rows>", "point <block> id x yobs ycalc bkg", "refln <block> h k l F2calc".
"""
import re
import sys

import gemmi
import CifFile

SITE_TAGS = ["_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
             "_atom_site_U_iso_or_equiv", "_atom_site_occupancy", "_atom_site_adp_type",
             "_atom_site_type_symbol"]
POINT_TAGS = ["_pd_proc_point_id", "_pd_proc_intensity_total", "_pd_calc_intensity_total",
              "_pd_proc_intensity_bkg_calc"]


def number(text):
    """Value and su of a CIF number such as 5.6402(2)."""
    m = re.fullmatch(r"([-+]?[0-9.]+(?:[eE][-+]?\d+)?)(?:\((\d+)\))?", text)
    if not m:
        return None, None
    v = m.group(1)
    if m.group(2) is None:
        return float(v), 0.0
    decimals = len(v.split(".")[1]) if "." in v else 0
    return float(v), int(m.group(2)) * 10.0 ** (-decimals)


def fault(name, text):
    print(f"fault {name}: {text}")


def structure_block(name, b):
    tag = lambda t: b.find_value(t)
    for t in ["_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha", "_cell_angle_beta",
              "_cell_angle_gamma", "_symmetry_space_group_name_H-M"]:
        if tag(t) is None:
            fault(name, f"block {b.name} lacks {t}")
    cell = []
    for t in ["_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha", "_cell_angle_beta",
              "_cell_angle_gamma"]:
        v, s = number(tag(t) or "?")
        cell += [v, s]
    if None not in cell:
        print("cell", b.name, " ".join(repr(x) for x in cell))
    sites = b.find(SITE_TAGS)
    if not sites:
        if len(b.find_values("_atom_site_label")) == 0 and len(b.find_values("_atom_type_symbol")) == 0:
            print("noatoms", b.name)  # a block without atoms: neither loop
        else:
            fault(name, f"block {b.name} lacks the atom-site loop")
        return
    types = {gemmi.cif.as_string(v).strip().lower() for v in b.find_values("_atom_type_symbol")}
    uani = set()
    for row in sites:
        if row[0] == "?":
            continue
        label, symbol = gemmi.cif.as_string(row[0]), gemmi.cif.as_string(row[7]).strip().lower()
        if symbol not in types:
            fault(name, f"block {b.name}: type {symbol} of {label} not in the atom-type loop")
        if row[6] == "Uani":
            uani.add(label)
        values = [number(row[k])[0] if row[k] != "?" else "nan" for k in (1, 2, 3, 4, 5)]
        print("site", b.name, label, " ".join(repr(v) for v in values))
    aniso = b.find(["_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22",
                    "_atom_site_aniso_U_33", "_atom_site_aniso_U_12", "_atom_site_aniso_U_13",
                    "_atom_site_aniso_U_23"])
    have = set()
    for row in aniso:
        have.add(row[0])
        print("aniso", b.name, row[0], " ".join(repr(number(row[k])[0]) for k in range(1, 7)))
    if have != uani:
        fault(name, f"block {b.name}: aniso rows {sorted(have)} for Uani atoms {sorted(uani)}")
    raw = tag("_symmetry_space_group_name_H-M") or "?"
    hm = gemmi.cif.as_string(raw)
    if raw != "?":
        ops = [gemmi.Op(gemmi.cif.as_string(v)) for v in b.find_values("_symmetry_equiv_pos_as_xyz")]
        sg = gemmi.find_spacegroup_by_name(hm)
        if sg is None:
            fault(name, f"gemmi does not know {hm}")
        else:
            # GroupOps equality of the listed operators and of the group.
            listed = {op.wrap().triplet() for op in ops}
            group = {op.wrap().triplet() for op in sg.operations()}
            if len(listed) != len(ops) or listed != group:
                fault(name, f"block {b.name}: operators do not make {hm}")
        small = gemmi.make_small_structure_from_block(b)
        if len(small.sites) != len([r for r in sites if r[0] != "?"]):
            fault(name, f"block {b.name}: small structure has {len(small.sites)} sites")
        for s in small.sites:
            print("small", b.name, s.label, repr(s.fract.x), repr(s.fract.y), repr(s.fract.z), repr(s.occ))


def powder_block(name, b):
    for t in POINT_TAGS + ["_refln_index_h", "_refln_index_k", "_refln_index_l"]:
        if len(b.find_loop(t)) == 0:
            fault(name, f"block {b.name} lacks the loop of {t}")
    x_tag = None
    for t in ["_pd_proc_2theta_corrected", "_pd_proc_d_spacing", "_pd_proc_energy_incident"]:
        if len(b.find_loop(t)) > 0:
            x_tag = t
    if x_tag is None:
        fault(name, f"block {b.name} has no abscissa column")
        return
    points = b.find(POINT_TAGS[:1] + [x_tag] + POINT_TAGS[1:])
    n = b.find_value("_pd_proc_number_of_points")
    if n is None or int(n) != len(points):
        fault(name, f"block {b.name}: _pd_proc_number_of_points {n} for {len(points)} rows")
    print("points", b.name, len(points))
    for row in points:
        print("point", b.name, row[0], repr(float(row[1])), repr(number(row[2])[0]), row[3], row[4])
    for row in b.find(["_refln_index_h", "_refln_index_k", "_refln_index_l", "_refln_F_squared_calc"]):
        print("refln", b.name, row[0], row[1], row[2], row[3])


def main():
    for name in sys.argv[1:]:
        try:
            doc = gemmi.cif.read(name)
        except Exception as e:  # the reader's message names the line
            fault(name, f"gemmi: {e}")
            continue
        try:
            CifFile.ReadCif(name)
        except Exception as e:
            fault(name, f"PyCifRW: {e}")
        for b in doc:
            print("block", name, b.name)
            if b.find_value("_cell_length_a") is not None:
                structure_block(name, b)
            if len(b.find_loop("_pd_proc_point_id")):
                powder_block(name, b)


if __name__ == "__main__":
    main()
