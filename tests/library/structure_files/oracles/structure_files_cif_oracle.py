"""Reads one data block of a CIF file with gemmi and PyCifRW.

Usage: structure_files_cif_oracle.py FILE [BLOCK_NAME]

Prints, one item per line:
  CELL a b c alpha beta gamma
  ATOM label x y z occ u_iso mult [u11 u22 u33 u12 u13 u23]   (gemmi read_small_structure)
  OP r11 r12 r13 r21 r22 r23 r31 r32 r33 t1 t2 t3              (gemmi GroupOps, t in 1/24)
  GROUP <xhm of find_spacegroup_by_ops>
  ROW label                                                    (PyCifRW, the atom-site loop)
"""
import collections
import sys

import CifFile
import gemmi


def main():
    path = sys.argv[1]
    name = sys.argv[2] if len(sys.argv) > 2 else None
    doc = gemmi.cif.read(path)
    block = doc.find_block(name) if name else doc[0]
    st = gemmi.make_small_structure_from_block(block)
    c = st.cell
    print("CELL %.6f %.6f %.6f %.6f %.6f %.6f" % (c.a, c.b, c.c, c.alpha, c.beta, c.gamma))

    triplets = list(block.find_values("_symmetry_equiv_pos_as_xyz")) or list(
        block.find_values("_space_group_symop_operation_xyz"))
    if triplets:
        ops = gemmi.GroupOps([gemmi.Op(gemmi.cif.as_string(t)) for t in triplets])
        ops.add_missing_elements()
    else:
        hm = block.find_value("_symmetry_space_group_name_H-M")
        hall = block.find_value("_symmetry_space_group_name_Hall")
        if hm and gemmi.cif.as_string(hm) not in ("", "?", "."):
            ops = gemmi.find_spacegroup_by_name(gemmi.cif.as_string(hm)).operations()
        else:
            ops = gemmi.symops_from_hall(gemmi.cif.as_string(hall))
    sg = gemmi.find_spacegroup_by_ops(ops)
    st.spacegroup_hm = sg.xhm() if sg else st.spacegroup_hm
    if sg:
        st.setup_cell_images()
    mult = collections.Counter(s.label for s in st.get_all_unit_cell_sites())
    for s in st.sites:
        a = s.aniso
        line = "ATOM %s %.7f %.7f %.7f %.7f %.7f %d" % (s.label, s.fract.x, s.fract.y, s.fract.z, s.occ, s.u_iso,
                                                       mult[s.label])
        if a.nonzero():
            line += " %.7f %.7f %.7f %.7f %.7f %.7f" % (a.u11, a.u22, a.u33, a.u12, a.u13, a.u23)
        print(line)
    for op in ops:
        r = [v // op.DEN for row in op.rot for v in row]
        t = [v % op.DEN for v in op.tran]
        print("OP " + " ".join(str(v) for v in r + t))
    print("GROUP " + (sg.xhm() if sg else "none"))

    cf = CifFile.ReadCif(path)
    key = name if name else cf.keys()[0]
    for label in cf[key]["_atom_site_label"]:
        print("ROW " + label)


main()
