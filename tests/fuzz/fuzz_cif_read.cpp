// The CIF readers on arbitrary files: the structure reader over every data
// block, the atom loops and the item readers over the whole file.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "library/structure_files/structure_files.h"
#include "platform/runtime/ftext.h"
#include "tests/fuzz/common.h"

namespace sf = klvr_structure_files;

// Feeds one input to each CIF reader in turn and checks no result, so a run fails only if a reader
// crashes, hangs or trips a sanitizer. The first byte picks the phase and the rest becomes the
// lines that the calls share.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 16384) return 0;
  // Byte 0 gives -1, byte 23 gives 22, and byte 25 wraps to 0.
  const int phase = static_cast<int>(data[0] % 24) - 1;  // -1 .. 22, outside the blocks too
  std::vector<std::string> lines;
  // split returns at least one part, so a one-byte input still yields one line and n is never 0.
  for (const std::string& l : fuzz::split(data + 1, size - 1, '\n')) lines.push_back(rt::ftext(132, l));
  const int n = static_cast<int>(lines.size());
  const rt::View1<const std::string> v(lines.data(), n);

  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  sf::init_err_structure_files();
  sf::cif_read_structure(v, n, cell, spg, atoms, std::nullopt, phase);

  // Set back to 1 before each later call, so that every reader searches from the top wherever the
  // last one stopped.
  int first = 1, na = 0;
  sf::cif_get_atoms(v, first, n, na, atoms);
  std::array<float, 6> c{}, s{};
  first = 1;
  sf::cif_get_cell(v, first, n, rt::View1<float>(c.data(), 6), rt::View1<float>(s.data(), 6));
  std::string text(40, ' ');
  first = 1;
  sf::cif_get_chemname(v, first, n, text);
  first = 1;
  sf::cif_get_title(v, first, n, text);
  first = 1;
  sf::cif_get_hm_symbol(v, first, n, text);
  first = 1;
  sf::cif_get_hall_symbol(v, first, n, text);
  std::vector<std::string> sym(15, std::string(2, ' '));
  std::array<float, 15> cnt{};
  int ne = 0;
  first = 1;
  sf::cif_get_formula(v, first, n, ne, rt::View1<std::string>(sym.data(), 15), rt::View1<float>(cnt.data(), 15));
  // Only eight slots: an input can easily list more operators than fit.
  std::vector<std::string> ops(8, std::string(40, ' '));
  int nops = 0;
  first = 1;
  sf::cif_get_symmetry_ops(v, first, n, nops, rt::View1<std::string>(ops.data(), 8));
  float w = 0;
  int z = 0;
  first = 1;
  sf::cif_get_wavelength(v, first, n, w);
  first = 1;
  sf::cif_get_z(v, first, n, z);
  return 0;
}
