// The SHELX instruction-file writer: title, cell, lattice code and
// operators, species and contents, the instruction block of the run and
// the atom lines.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/math/string_utilities.h"
#include "library/structure_files/structure_files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace klvr_structure_files {

namespace {

namespace su = klvr_string_utilities;

// The magnitude of the LATT code for a centring letter.
int latt_magnitude(char letter) {
  switch (letter) {
    case 'I': return 2;
    case 'R': return 3;
    case 'F': return 4;
    case 'A': return 5;
    case 'B': return 6;
    case 'C': return 7;
    default: return 1;
  }
}

// The element of an atom as SFAC names it: its element symbol, else the
// letters at the start of its label.
std::string species_of(const Atom_Site_Type& a) {
  std::string s(rt::trim(a.element_symbol.view()));
  if (!s.empty()) return s;
  const std::string_view l = rt::trim(a.label.view());
  if (l.empty()) return "X";
  s.push_back(l[0]);
  if (l.size() >= 2 && ((l[1] >= 'a' && l[1] <= 'z') || (l[1] >= 'A' && l[1] <= 'Z'))) {
    char c = l[1];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    s.push_back(c);
  }
  return s;
}

std::string unit_number(float x) {
  const float r = std::round(x);
  if (std::fabs(x - r) < 0.005f) return std::string(rt::trim(rt::fmt("(i0)", static_cast<int32_t>(r))));
  return std::string(rt::trim(rt::adjustl(rt::fmt("(f12.2)", x))));
}

}  // namespace

void write_shx_file(std::string_view file_name, int32_t job_code, std::string_view title, float wavelength, int32_t z,
                    const Cell_Type& cell, const Spg_Type& spg, const Atom_Site_List_Type& atoms) {
  detail::Output_File out = detail::open_output(file_name);
  detail::write_line(out, "TITL " + std::string(rt::trim(title)));
  detail::write_line(out, rt::fmt("(a,f8.5,3f8.4,3f7.3)", std::string_view("CELL "), wavelength, cell.lengths(1),
                                  cell.lengths(2), cell.lengths(3), cell.angles(1), cell.angles(2), cell.angles(3)));
  detail::write_line(
      out, rt::fmt("(a,i3,5x,3f8.4,3f7.3)", std::string_view("ZERR "), z, cell.lengths_sigma(1), cell.lengths_sigma(2),
                   cell.lengths_sigma(3), cell.angles_sigma(1), cell.angles_sigma(2), cell.angles_sigma(3)));

  // LATT: positive for a centre at the origin. A centre off the origin is
  // written as an acentric code with every operator of the coset
  // representatives, the inversion-related ones included.
  const int sign = spg.centre_code == 1 || spg.centre_code == 0 ? -1 : 1;
  const int code = sign * latt_magnitude(spg.lattice_letter[0]);
  detail::write_line(out, rt::fmt("(a,i2)", std::string_view("LATT "), static_cast<int32_t>(code)));
  int last_op = spg.reduced_count;
  if (spg.centre_code == 0) last_op = spg.multiplicity / std::max(spg.centring_count, 1);
  last_op = std::min(last_op, static_cast<int>(spg.operator_symbols.size()));
  for (int k = 2; k <= last_op; ++k)
    detail::write_line(out, "SYMM " + su::u_case(spg.operator_symbols[static_cast<std::size_t>(k - 1)].view()));

  // Species in order of first appearance, with the atoms per cell.
  std::vector<std::string> species;
  std::vector<float> contents;
  std::vector<int> number(static_cast<std::size_t>(std::max(atoms.n_atoms, 0)), 0);
  for (int i = 1; i <= atoms.n_atoms; ++i) {
    const Atom_Site_Type& a = atoms.atoms(i);
    const std::string s = species_of(a);
    std::size_t k = 0;
    while (k < species.size() && species[k] != s) ++k;
    if (k == species.size()) {
      species.push_back(s);
      contents.push_back(0.0f);
    }
    contents[k] += a.occupancy * static_cast<float>(spg.multiplicity);
    number[static_cast<std::size_t>(i - 1)] = static_cast<int>(k) + 1;
  }
  std::string sfac = "SFAC ", unit = "UNIT ";
  for (std::size_t k = 0; k < species.size(); ++k) {
    sfac += (k ? " " : "") + species[k];
    unit += (k ? " " : "") + unit_number(contents[k]);
  }
  detail::write_line(out, sfac);
  detail::write_line(out, unit);

  switch (job_code) {
    case 0: detail::write_line(out, "PATT "); break;
    case 1: detail::write_line(out, "TREF "); break;
    case 2:
      detail::write_line(out, "L.S. 10");
      detail::write_line(out, "FVAR 1.0");
      detail::write_line(out, "WGHT 0.2");
      detail::write_line(out, "FMAP 2");
      for (int i = 1; i <= atoms.n_atoms; ++i) {
        const Atom_Site_Type& a = atoms.atoms(i);
        detail::write_line(out, rt::fmt("(a4,i3,4f11.5)", a.label.view().substr(0, 4),
                                        static_cast<int32_t>(number[static_cast<std::size_t>(i - 1)]), a.coords(1),
                                        a.coords(2), a.coords(3), a.occupancy + 10.0f));
      }
      break;
    default: break;
  }
  detail::write_line(out, "HKLF 4");
  detail::write_line(out, "END ");
  detail::close_output(out);
}

}  // namespace klvr_structure_files
