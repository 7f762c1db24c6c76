"""Reads a CIF geometry fragment (after a data_x line) with gemmi and PyCifRW.

Argument: the file. Output, one line per library:
  "<library> <operators> <bonds> <angles> <first bond distance> <first angle>"
with the row counts of the symmetry, bond and angle loops and the first
values as the file gives them.
"""
import sys

import CifFile
import gemmi

path = sys.argv[1]

block = gemmi.cif.read(path).sole_block()
ops = block.find_values("_symmetry_equiv_pos_as_xyz")
bonds = block.find(["_geom_bond_atom_site_label_1", "_geom_bond_atom_site_label_2", "_geom_bond_distance",
                    "_geom_bond_site_symmetry_2", "_geom_bond_publ_flag"])
angles = block.find(["_geom_angle_atom_site_label_1", "_geom_angle_atom_site_label_2",
                     "_geom_angle_atom_site_label_3", "_geom_angle", "_geom_angle_site_symmetry_1",
                     "_geom_angle_site_symmetry_3", "_geom_angle_publ_flag"])
print("gemmi", len(ops), len(bonds), len(angles), bonds[0][2] if len(bonds) else "-",
      angles[0][3] if len(angles) else "-")

cf = CifFile.ReadCif(path)
b = cf[cf.keys()[0]]
nops = len(b["_symmetry_equiv_pos_as_xyz"])
dist = b.get("_geom_bond_distance", [])
ang = b.get("_geom_angle", [])
print("pycifrw", nops, len(dist), len(ang), dist[0] if dist else "-", ang[0] if ang else "-")
