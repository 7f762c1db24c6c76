// The molecule-block reader on arbitrary lines: every block of the lines in
// turn, from a first line and up to a last line chosen by the input, and
// the molecule-block reader of keyword files over the same lines.
#include <cstdint>
#include <string>
#include <vector>

#include "library/molecules/molecules.h"
#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/ftext.h"
#include "tests/fuzz/common.h"

namespace km = klvr_molecules;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 16384) return 0;
  const int first = static_cast<int>(data[0] % 8) - 1;  // 0 and -1 too
  const int cut = data[1] % 4;                          // last line short of the end, or past it
  std::vector<std::string> lines;
  for (const std::string& l : fuzz::split(data + 2, size - 2, '\n')) lines.push_back(rt::ftext(132, l));
  const int n = static_cast<int>(lines.size());
  const rt::View1<const std::string> v(lines.data(), n);
  const int last = n - cut + 1;

  int line_no = first;
  for (int guard = 0; guard <= n + 1; ++guard) {
    km::Molecule_Desc_Type mol;
    const int before = line_no;
    km::molecule_from_lines(v, line_no, last, mol);
    if (km::err_molecules || line_no < before) break;
    // Every per-atom array holds n_atoms entries.
    if (mol.atom_coor.size() != mol.n_atoms || mol.atom_conn.size() != mol.n_atoms) __builtin_trap();
    ++line_no;
  }

  km::Molecular_Crystal_Type crystal;
  klvr_crystal_metrics::set_crystal_cell(km::Vec3f(7, 8, 9), km::Vec3f(80, 95, 100), crystal.cell);
  km::read_molecule_blocks(v, n, crystal);
  if (crystal.n_mol > crystal.molecules.size()) __builtin_trap();
  return 0;
}
