// The SHELX reader on arbitrary files: the structure reader and the item
// readers in the order an importer calls them, with small arrays.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "library/structure_files/structure_files.h"
#include "platform/runtime/ftext.h"
#include "tests/fuzz/common.h"

namespace sf = klvr_structure_files;

// The input is cut into lines, and one view of them serves every reader. The structure reader goes
// first and works on the whole file; the item readers then go over the same lines, each with its
// own outputs. The cell and atom list handed to the structure reader are used again by the atom
// reader at the end. Nothing is checked here, so a fault shows only as a crash or a sanitizer
// report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 16384) return 0;
  // Between 1 and 8: a first byte of 10 gives 1 + 10 % 8 = 3.
  const int room = 1 + data[0] % 8;  // room in the item readers' arrays
  std::vector<std::string> lines;
  for (const std::string& l : fuzz::split(data + 1, size - 1, '\n')) lines.push_back(rt::ftext(132, l));
  const int n = static_cast<int>(lines.size());
  // The view is built on the vector's own storage, so lines must not grow or shrink from here on.
  const rt::View1<const std::string> v(lines.data(), n);

  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  sf::init_err_structure_files();
  sf::read_shx_structure(v, n, cell, spg, atoms);

  int first = 1;
  std::string title(30, ' ');
  sf::shx_get_title(v, first, n, title);
  std::array<float, 6> c{}, s{};
  float w = 0;
  int z = 0;
  sf::shx_get_cell(v, first, n, rt::View1<float>(c.data(), 6), rt::View1<float>(s.data(), 6), &w, &z);
  int latt = 0;
  sf::shx_get_latt(v, first, n, latt);
  std::vector<std::string> ops(static_cast<std::size_t>(room), std::string(60, ' '));
  int nops = 0;
  sf::shx_get_symmetry_ops(v, first, n, nops, rt::View1<std::string>(ops.data(), room));
  std::vector<std::string> sp(static_cast<std::size_t>(room), std::string(2, ' '));
  std::vector<float> contents(static_cast<std::size_t>(room));
  int nsp = 0;
  sf::shx_get_species(v, first, n, nsp, rt::View1<std::string>(sp.data(), room),
                      rt::View1<float>(contents.data(), room));
  std::vector<float> fv(static_cast<std::size_t>(room));
  int nfv = 0;
  sf::shx_get_fvar(v, first, n, nfv, rt::View1<float>(fv.data(), room));
  // Comes last because it takes the free variables with their count, the species and the cell that
  // the calls above filled.
  sf::shx_get_atoms(v, first, n, nfv, rt::View1<const float>(fv.data(), room),
                    rt::View1<const std::string>(sp.data(), room), cell, atoms);
  return 0;
}
