// Sites on every kind of special position, written by the suite's writers
// to the precision they use (value and standard uncertainty, so that a
// refined x and its 2x are each rounded on their own), read through the
// entry point: each site's multiplicity, the occupancies a CIF's are
// scaled to and the cell contents against gemmi's count of the operators
// that leave the site where it is.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/structure_files/structure_files.h"
#include "platform/runtime/ftext.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"
#include "tests/support/written_sites.h"

namespace sf = klvr_structure_files;

namespace {

struct Site {
  const char* label;
  const char* element;
  float x, y, z, sx, sy, sz;  // a zero uncertainty: a fixed coordinate
};

struct Structure {
  const char* name;
  const char* cell;  // a b c alpha beta gamma
  const char* group;
  std::vector<Site> sites;
};

// The kinds of special position: points (fixed coordinates, thirds among
// them), lines and planes whose relation (y = 2x, y = -x, x = y = z) holds
// between coordinates refined and rounded each on its own, beside general
// sites.
const Structure structures[] = {
    {"bafe",
     "5.8920 5.8920 23.1830 90 90 120",
     "P 63/m m c",
     {{"Ba1", "Ba", 1.0f / 3.0f, 2.0f / 3.0f, 0.75f, 0, 0, 0},
      {"Fe1", "Fe", 0, 0, 0, 0, 0, 0},
      {"Fe2", "Fe", 1.0f / 3.0f, 2.0f / 3.0f, 0.02752f, 0, 0, 0.00004f},
      {"Fe3", "Fe", 0, 0, 0.14613f, 0, 0, 0.00003f},
      {"O1", "O", 0.16987f, 0.33974f, 0.25f, 0.0003f, 0.0005f, 0},
      {"O2", "O", 0.15413f, 0.30826f, 0.05231f, 0.0002f, 0.0004f, 0.0001f},
      {"O3", "O", 0.33974f, 0.16987f, 0.25f, 0.0005f, 0.0003f, 0},
      {"O4", "O", 0.5f, 0, 0, 0, 0, 0},
      {"O5", "O", 0.2134f, 0, 0, 0.0004f, 0, 0},
      {"O6", "O", 0.38134f, 0.05112f, 0.14321f, 0.0003f, 0.0003f, 0.0001f}}},
    {"trig",
     "4.9130 4.9130 5.4050 90 90 120",
     "P -3 m 1",
     {{"M1", "Mg", 1.0f / 3.0f, 2.0f / 3.0f, 0.23317f, 0, 0, 0.00014f},
      {"M2", "Mg", 0, 0, 0.5f, 0, 0, 0},
      {"O1", "O", 0.16553f, -0.16553f, 0.27716f, 0.00013f, 0.00013f, 0.00021f},
      {"O2", "O", 0.5f, 0, 0, 0, 0, 0},
      {"O3", "O", 0.31047f, 0, 0.5f, 0.00025f, 0, 0},
      {"O4", "O", 0.12347f, 0.24694f, 0.61234f, 0.00017f, 0.00035f, 0.00022f}}},
    {"cubic",
     "5.6400 5.6400 5.6400 90 90 90",
     "F m -3 m",
     {{"Na1", "Na", 0, 0, 0, 0, 0, 0},
      {"Cl1", "Cl", 0.5f, 0.5f, 0.5f, 0, 0, 0},
      {"F1", "F", 0.25f, 0.25f, 0.25f, 0, 0, 0},
      {"F2", "F", 0.23456f, 0, 0, 0.00031f, 0, 0},
      {"F3", "F", 0.12347f, 0.12347f, 0.12347f, 0.00012f, 0.00012f, 0.00012f},
      {"F4", "F", 0, 0.17162f, 0.17162f, 0, 0.00027f, 0.00027f},
      {"F5", "F", 0.31234f, 0.31234f, 0.11876f, 0.00021f, 0.00021f, 0.00033f}}},
};

// value(uncertainty) as the writers put it (setnum_std, left adjusted).
std::string written(float value, float sigma) {
  std::string t(30, ' ');
  klvr_string_utilities::setnum_std(value, sigma, t);
  return std::string(rt::trim(rt::adjustl(t)));
}

// The structure as the refinement's CIF writer puts it: the cell, the
// group's symbol and the atom loop, occupancies 1 (the CIF convention).
std::string cif_text(const Structure& s) {
  std::istringstream cell(s.cell);
  const char* items[] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                         "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  std::string t = std::string("data_") + s.name + "\n";
  for (const char* item : items) {
    std::string v;
    cell >> v;
    t += std::string(item) + "  " + v + "\n";
  }
  t += std::string("_symmetry_space_group_name_H-M  '") + s.group + "'\n";
  t += "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
       "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_occupancy\n";
  for (const Site& a : s.sites)
    t += std::string(a.label) + " " + a.element + " " + written(a.x, a.sx) + " " + written(a.y, a.sy) + " " +
         written(a.z, a.sz) + " 0.0063 1.0\n";
  return t;
}

// The structure as a keyword file, its atom block written by the suite's
// keyword-file writer (occupancies as the refinement keeps them: the
// site's share of the general position, from the oracle's count).
std::string qzf_text(const Structure& s, const std::map<std::string, int>& mult, int order,
                     const std::string& block_file) {
  std::vector<klvr_test::Written_Site> sites;
  for (const Site& c : s.sites)
    sites.push_back({c.label, c.element, c.x, c.y, c.z, c.sx, c.sy, c.sz,
                     static_cast<float>(mult.at(c.label)) / static_cast<float>(order)});
  return std::string("Title ") + s.name + "\nCell " + s.cell + "\nSpgr " + s.group + "\n" +
         klvr_test::written_atom_block(sites, block_file);
}

struct Counted {
  int order = 0;
  std::map<std::string, int> mult;
};

Counted oracle(const std::string& file, const char* kind) {
  const klvr_test::ProcessResult r = klvr_test::run_python(
      "tests/library/structure_files/oracles/structure_files_special_positions.py", {file, kind});
  EXPECT_EQ(r.status, 0) << r.err;
  Counted c;
  for (const std::string& line : klvr_test::split_lines(r.out)) {
    std::istringstream in(line);
    std::string tag, label;
    in >> tag;
    if (tag == "ORDER") in >> c.order;
    if (tag == "SITE" && in >> label) in >> c.mult[label];
  }
  return c;
}

}  // namespace

TEST(StructureFilesSpecialPositionsOracle, EveryWriterSiteTakesItsPositionsMultiplicity) {
  for (const Structure& s : structures) {
    const std::string cif = std::string(s.name) + ".cif";
    klvr_test::write_file(cif, cif_text(s));
    const Counted from_cif = oracle(cif, "cif");
    ASSERT_EQ(from_cif.mult.size(), s.sites.size()) << s.name;
    const std::string qzf = std::string(s.name) + ".qzf";
    klvr_test::write_file(qzf, qzf_text(s, from_cif.mult, from_cif.order, std::string(s.name) + "_atoms.txt"));
    const Counted from_qzf = oracle(qzf, "qzf");
    EXPECT_EQ(from_qzf.mult, from_cif.mult) << s.name;

    for (const char* kind : {"cif", "qzf"}) {
      SCOPED_TRACE(std::string(s.name) + "." + kind);
      const std::string file = std::string(s.name) + "." + kind;
      const Counted& expected = std::string(kind) == "cif" ? from_cif : from_qzf;
      sf::Cell_Type cell;
      sf::Spg_Type spg;
      sf::Atom_Site_List_Type atoms;
      sf::read_structure_file(file, cell, spg, atoms, kind);
      ASSERT_FALSE(sf::structure_files_error) << rt::trim(sf::structure_files_message);
      ASSERT_EQ(spg.multiplicity, expected.order);
      ASSERT_EQ(atoms.n_atoms, static_cast<int32_t>(s.sites.size()));
      // The cell contents by element, the formula and the density follow.
      std::map<std::string, float> contents, oracle_contents;
      for (int i = 1; i <= atoms.n_atoms; ++i) {
        const auto& a = atoms.atoms(i);
        const std::string label(a.label.trimmed());
        const int m = expected.mult.at(label);
        EXPECT_EQ(a.site_multiplicity, m) << label << " " << a.coords(1) << " " << a.coords(2) << " " << a.coords(3);
        // The keyword file holds its occupancies to five decimals.
        EXPECT_NEAR(a.occupancy, static_cast<float>(m) / static_cast<float>(expected.order), 1.0e-5f) << label;
        contents[std::string(a.element_symbol.trimmed())] += a.occupancy * static_cast<float>(spg.multiplicity);
        oracle_contents[std::string(a.element_symbol.trimmed())] += static_cast<float>(m);
      }
      for (const auto& [element, n] : oracle_contents) EXPECT_NEAR(contents[element], n, 0.02f) << element;
    }
  }
}
