// Helpers of the tests of the normode run: an input file in the scratch
// directory, the run itself, and the record of G_k, the site and the block
// file as text for the decomposition oracle.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "programs/normode/normode_run.h"
#include "tests/programs/normode/normode_fixture.h"
#include "tests/support/files.h"

namespace normode_test {

inline void write_input(const std::string& name, const std::string& text) { std::ofstream(name) << text; }

// Runs the program on the code; the exit status.
inline int run_normode(const std::string& code) { return normode::normode_main(code); }

// The case for decomp_check.py after a run of one site.
inline std::string dump_case(const std::string& name, const std::string& cctbx_symbol, const std::string& code,
                             int site = 1) {
  std::string g = dump_gk(name, cctbx_symbol, normode::run.kvec(1), normode::run.kvec(2), normode::run.kvec(3));
  // dump_gk's head is case/symbol/k; the vector kind follows k.
  std::istringstream in(g);
  std::string l1, l2, l3, rest;
  std::getline(in, l1);
  std::getline(in, l2);
  std::getline(in, l3);
  std::ostringstream out;
  out << l1 << "\n" << l2 << "\n" << l3 << "\n" << (normode::run.polar_vectors == 1 ? "polar" : "axial") << "\n";
  std::string line;
  while (std::getline(in, line) && line != "end") out << line << "\n";
  const normode::Site& s = normode::run.sites[size_t(site)];
  out << "atoms " << s.natoms << "\n";
  out.precision(9);
  for (int j = 0; j < s.natoms; ++j)
    out << s.xyz[size_t(j)](1) << " " << s.xyz[size_t(j)](2) << " " << s.xyz[size_t(j)](3) << "\n";
  out << "counts";
  for (int i = 0; i < normode::gk_data.n_irreps; ++i) out << " " << normode::run.irrep_count[size_t(i)];
  out << "\n" << klvr_test::read_file(code + ".tsx") << "\nendtsx\n";
  return out.str();
}

}  // namespace normode_test
