// The keyword-file readers on arbitrary files: the phase reader with its
// job description, the job reader alone, and the item readers over the
// whole file and over single lines.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/structure_files/structure_files.h"
#include "platform/runtime/ftext.h"
#include "tests/fuzz/common.h"

namespace sf = klvr_structure_files;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 16384) return 0;
  const int phase = static_cast<int>(data[0] % 24) - 1;  // -1 .. 22, outside the table too
  const int room = data[1] % 6;                          // a small caller's list for qzf_get_atoms
  std::vector<std::string> lines;
  for (const std::string& l : fuzz::split(data + 2, size - 2, '\n')) lines.push_back(rt::ftext(132, l));
  const int n = static_cast<int>(lines.size());
  const rt::View1<const std::string> v(lines.data(), n);

  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  sf::Job_Description_Type job;
  sf::read_qzf_structure(v, n, cell, spg, atoms, std::nullopt, phase, &job);
  sf::read_job_description(v, 1, n, job);

  sf::Atom_Site_List_Type small;
  klvr_atom_lists::alloc_atom_site_list(room, small);
  sf::qzf_get_atoms(v, 1, n, small);
  float a = 0, b = 0, c = 0, al = 0, be = 0, ga = 0;
  sf::qzf_get_cell_values(v, 1, n, a, b, c, al, be, ga);
  sf::qzf_get_cell(v, 1, n, cell, "C");
  sf::qzf_get_wavelength(v, 1, n, a, b, c);
  sf::qzf_get_sintl_range(v, 1, n, a, b);
  std::string symbol(20, ' ');
  sf::qzf_get_spacegroup_symbol(v, 1, n, symbol);
  sf::qzf_get_spacegroup_symbol(v, 1, n, symbol, true);
  rt::Mat3<float> m;
  rt::Vec3<float> o;
  sf::qzf_get_transformation(v, 1, n, m, o);
  for (int i = 1; i <= n && i <= 8; ++i) {
    std::string line = lines[static_cast<std::size_t>(i - 1)];
    sf::Atom_Site_Type atom;
    sf::qzf_read_atom_line(line, atom);
    sf::qzf_read_aniso_line(lines[static_cast<std::size_t>(i - 1)], atom, "u_ij");
    line = lines[static_cast<std::size_t>(i - 1)];
    sf::qzf_get_cell_line(line, a, b, c, al, be, ga);
  }
  return 0;
}
