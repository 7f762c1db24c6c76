"""Multiplicity of every site of a structure file, as gemmi counts its images.

Usage: structure_files_special_positions.py FILE KIND   (KIND: cif or qzf)

A CIF is read by gemmi. A keyword file is read here: its "Cell", "Spgr" and
"Atom" lines (x, y and z are the fourth to sixth words, a standard
uncertainty in brackets dropped). For each site, its multiplicity is the
group's order over the number of operators that move it by less than
0.1 A (to the nearest lattice translation): one line "SITE label multiplicity", after "ORDER n".
"""
import re
import sys

import gemmi


def number(word):
    return float(re.sub(r"\(.*\)$", "", word))


def keyword_file(path):
    cell, group, sites = None, None, []
    for line in open(path):
        words = line.split()
        if not words:
            continue
        key = words[0].lower()
        if key == "cell":
            cell = gemmi.UnitCell(*[float(w) for w in words[1:7]])
        elif key == "spgr":
            group = gemmi.SpaceGroup(" ".join(words[1:]))
        elif key == "atom":
            sites.append((words[1], gemmi.Fractional(*[number(w) for w in words[3:6]])))
    return cell, group, sites


def main(path, kind):
    if kind == "cif":
        st = gemmi.read_small_structure(path)
        cell, group = st.cell, st.find_spacegroup()
        sites = [(s.label, s.fract) for s in st.sites]
    else:
        cell, group, sites = keyword_file(path)
    ops = list(group.operations())
    order = len(ops)
    print("ORDER %d" % order)
    for label, fract in sites:
        x = [fract.x, fract.y, fract.z]
        images = 0
        for op in ops:
            d = [a - b for a, b in zip(op.apply_to_xyz(x), x)]
            d = gemmi.Fractional(*[v - round(v) for v in d])
            if cell.orthogonalize(d).length() < 0.1:
                images += 1
        print("SITE %s %d" % (label, order // images))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
