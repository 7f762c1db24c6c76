// Golden files of a whole normode run of one site: the listing from the
// data about atoms to its end and the whole block file, for an axial case
// (P 21/c at k = (1/2, 0, 1/2), four atoms, twelve functions) and a polar
// case (P 63/m m c at K, complex functions with real constants). Each case
// first checks the record of the run against golden/<case>.in (which
// make_site_goldens.f90 reads), then the listing and the block file
// against golden/<case>.nrbx and golden/<case>.tsx, written by that program
// with the layouts of the listing and of the block file.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "tests/programs/normode/normode_run_fixture.h"
#include "tests/support/files.h"

namespace {

using normode::run;

std::string number(double x) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", x);
  return b;
}

bool starts(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

// The record of the run of code: the site's atoms and the action of G_k
// on them from the run state; the functions as the block file gives them,
// the real constants and the Sk(j) texts as the listing gives them.
std::string record_text(const std::string& code) {
  normode::Little_Group_Irreps& g = normode::gk_data;
  const normode::Site& site = run.sites[1];
  std::ostringstream s;
  s << number(run.kvec(1)) << " " << number(run.kvec(2)) << " " << number(run.kvec(3)) << "\n";
  s << run.k_equiv_minus_k << " " << run.polar_vectors << " " << g.n_gk << " " << g.n_irreps << " " << site.natoms
    << " 1 " << run.basir_given << " " << run.n_sites << "\n";
  s << run.spgr_symbol << "\n";
  for (int j = 0; j < site.natoms; ++j)
    s << site.label[size_t(j)] << "\n"
      << number(site.xyz[size_t(j)](1)) << " " << number(site.xyz[size_t(j)](2)) << " "
      << number(site.xyz[size_t(j)](3)) << "\n"
      << site.op_text[size_t(j)] << "\n"
      << site.symop[size_t(j)] << "\n";
  for (int e = 1; e <= g.n_gk; ++e) {
    const normode::Mat3i& v = run.vec_matrix[size_t(e - 1)];
    std::string rot(30, ' '), vec(60, ' ');
    klvr_crystallographic_symmetry::get_symkov(g.gk_rot[size_t(e - 1)], rot);
    klvr_crystallographic_symmetry::get_symsymbi(v, normode::Vec3f(0.0f, 0.0f, 0.0f), vec);
    s << g.gk_symbol[size_t(e - 1)].str() << "\n" << g.gk_xyz[size_t(e - 1)] << "\n" << rot << "\n" << vec << "\n";
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) s << v(i, j) << (i == 3 && j == 3 ? "\n" : " ");
    for (int j = 0; j < site.natoms; ++j) {
      const normode::Vec3f& a = run.return_vec[size_t(e - 1)][size_t(j)];
      s << run.atom_image[size_t(e - 1)][size_t(j)] << " " << number(a(1)) << " " << number(a(2)) << " " << number(a(3))
        << "\n";
    }
  }
  for (int i = 1; i <= g.n_irreps; ++i) {
    s << g.irrep_dim[size_t(i - 1)];
    for (int e = 1; e <= g.n_gk; ++e) s << " " << number(g.irrep_char_re(i, e)) << " " << number(g.irrep_char_im(i, e));
    s << "\n";
  }
  // Functions, constants and Sk(j) texts, irrep by irrep.
  struct Irrep_Out {
    std::string e, nb;
    std::vector<std::string> bas, sk, constants;
  };
  std::vector<Irrep_Out> irreps;
  for (const std::string& l : klvr_test::read_lines(code + ".tsx")) {
    if (starts(l, "    Representation number    : ")) irreps.push_back({l.substr(31, 2), "", {}, {}, {}});
    else if (starts(l, "    Number of basis functions: "))
      irreps.back().nb = l.substr(31);
    else if (starts(l, "BASR") || starts(l, "BASI"))
      irreps.back().bas.push_back(l);
  }
  long at = -1;
  bool constants = false;
  for (const std::string& l : klvr_test::read_lines(code + ".nrbx")) {
    if (starts(l, " => Basis functions of Representation IRrep(")) {
      ++at;
      constants = false;
    } else if (starts(l, "       Sk(") && l.size() > 10 && std::isdigit(static_cast<unsigned char>(l[10]))) {
      irreps.at(size_t(at)).sk.push_back(l.substr(7));
    } else if (starts(l, "        Values of real constants")) {
      constants = true;
    } else if (constants && l.find(" = ") != std::string::npos) {
      std::istringstream in(l);
      std::string name, eq, value;
      while (in >> name >> eq >> value) irreps.at(size_t(at)).constants.push_back(value);
    } else if (constants && !l.empty()) {
      constants = false;
    }
  }
  for (const Irrep_Out& r : irreps) {
    s << r.e << " " << r.nb << "\n";
    for (const std::string& b : r.bas) s << b << "\n";
    s << r.constants.size() << "\n";
    if (!r.constants.empty()) {
      for (size_t i = 0; i < r.constants.size(); ++i) s << (i ? " " : "") << r.constants[i];
      s << "\n";
    }
    for (const std::string& k : r.sk) s << k << "\n";
  }
  return s.str();
}

std::string golden(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/programs/normode/golden/" + name));
}

TEST(NormodeListingGolden, ListingAndBlockFileOfOneSite) {
  struct Case {
    const char* name;
    const char* input;
  };
  const Case cases[] = {
      {"site_p21c_axial", "TITLE axial golden\nSPGR P 21/c\nKVEC 0.5 0 0.5 D\nBASIR AXI\nATOM Co1 Co 0.1 0.2 0.3\n"},
      {"site_p63mmc_polar",
       "TITLE polar golden\nSPGR P 63/m m c\nKVEC 0.3333 0.3333 0 K\nATOM Fe Fe 0.333333 0.666667 0.25\n"},
  };
  for (const Case& c : cases) {
    normode_test::write_input(std::string(c.name) + ".smb", c.input);
    ASSERT_EQ(normode_test::run_normode(c.name), 0) << c.name;
    ASSERT_EQ(run.n_sites, 1) << c.name;
    const std::string record = record_text(c.name);
    klvr_test::write_file(std::string(c.name) + ".in", record);
    EXPECT_EQ(record, golden(std::string(c.name) + ".in")) << c.name;
    const std::string listing = klvr_test::read_file(std::string(c.name) + ".nrbx");
    const size_t data = listing.find("\n\n\n      DATA ABOUT ATOMS \n");
    ASSERT_NE(data, std::string::npos) << c.name;
    EXPECT_EQ(listing.substr(data + 1), golden(std::string(c.name) + ".nrbx")) << c.name;
    EXPECT_EQ(klvr_test::read_file(std::string(c.name) + ".tsx"), golden(std::string(c.name) + ".tsx")) << c.name;
  }
}

}  // namespace
