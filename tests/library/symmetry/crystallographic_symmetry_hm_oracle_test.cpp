// Every Hermann-Mauguin symbol of the space-group table, decoded by the
// Hermann-Mauguin route and completed by the inversion and the centring
// vectors, against the operators gemmi builds from the row's Hall symbol;
// the crystal system, lattice symbol, point group and Laue class of the
// same groups against gemmi's classification.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/symmetry_tables.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace cs = klvr_crystallographic_symmetry;
namespace st = klvr_symmetry_tables;

namespace {

struct Decoded {
  int32_t system = 0, centre = 0, lattice = 0, n = 0;
  std::vector<cs::Mat3i> rot = std::vector<cs::Mat3i>(48);
  std::vector<cs::Vec3f> tra = std::vector<cs::Vec3f>(48);
  std::string lattice_symbol = std::string(2, ' ');
};

Decoded decode(std::string_view symbol) {
  Decoded d;
  d.centre = -7;
  cs::get_so_from_hms(d.system, d.centre, d.lattice, d.n, rt::View1<cs::Mat3i>(d.rot.data(), 48),
                      rt::View1<cs::Vec3f>(d.tra.data(), 48), d.lattice_symbol, rt::ftext(20, symbol));
  return d;
}

// The complete operator set: reduced operators, their inversion images
// when the centre is at the origin, then the centring copies of the
// current lattice.
std::string complete_set(const Decoded& d) {
  std::vector<std::pair<cs::Mat3i, cs::Vec3f>> ops;
  for (int k = 0; k < d.n; ++k)
    ops.emplace_back(d.rot[static_cast<std::size_t>(k)], d.tra[static_cast<std::size_t>(k)]);
  if (d.centre == 2) {
    for (int k = 0; k < d.n; ++k) {
      cs::Mat3i r = d.rot[static_cast<std::size_t>(k)];
      for (int& e : r.m) e = -e;
      const cs::Vec3f& t = d.tra[static_cast<std::size_t>(k)];
      ops.emplace_back(r, cs::Vec3f(-t(1), -t(2), -t(3)));
    }
  }
  const std::size_t base = ops.size();
  for (int c = 2; c <= cs::current_lattice_count; ++c) {
    const cs::Vec3f& v = cs::current_lattice_vectors[static_cast<std::size_t>(c - 1)];
    for (std::size_t k = 0; k < base; ++k) {
      const cs::Vec3f& t = ops[k].second;
      ops.emplace_back(ops[k].first, cs::Vec3f(t(1) + v(1), t(2) + v(2), t(3) + v(3)));
    }
  }
  std::ostringstream os;
  os.precision(9);
  for (std::size_t k = 0; k < ops.size(); ++k) {
    if (k) os << ';';
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) os << ops[k].first(i, j) << ' ';
    os << ops[k].second(1) << ' ' << ops[k].second(2) << ' ' << ops[k].second(3);
  }
  return os.str();
}

TEST(CrystSymHmOracle, TableSymbolsMatchHallOperatorsAndClasses) {
  st::set_spgr_info();
  auto spg = std::make_unique<cs::Spg_Type>();
  std::ostringstream dump;
  int lines = 0;
  for (int i = 1; i <= st::num_spgr_info; ++i) {
    const st::Spgr_Entry_Type& row = st::spgr_info(i);
    std::string hm(row.hm.trimmed());
    const std::size_t colon = hm.find(':');
    if (colon != std::string::npos) {
      // Origin choice 1 and rhombohedral axes are not Hermann-Mauguin
      // settings; their twins (":2", ":H") are checked without the suffix.
      const std::string suffix = hm.substr(colon + 1);
      if (suffix == "1" || suffix == "R") continue;
      hm.resize(colon);
    }
    const Decoded d = decode(hm);
    ASSERT_FALSE(cs::symm_error) << hm << ": " << rt::trim(cs::symm_error_message);

    *spg = cs::Spg_Type();
    spg->reduced_count = d.n;
    spg->centre_code = d.centre;
    spg->hexagonal = d.system == 5 || d.system == 6;
    for (int k = 0; k < d.n; ++k)
      spg->operators[static_cast<std::size_t>(k)].rotation = d.rot[static_cast<std::size_t>(k)];
    std::string laue(5, ' '), pg(5, ' ');
    cs::get_laue_pg(*spg, laue, pg);
    EXPECT_FALSE(cs::symm_error) << hm;
    // The table's point-group code names the orientation too (m2m, -4m2,
    // 312, ...); the Laue class of the 3m1 orientation is written -3m. The
    // rows C -4 B 2 (No. 117) and F -4 D 2 (No. 122) carry the code of the
    // standard cell, whose axes are turned by 45 degrees against theirs.
    if (hm != "C -4 B 2" && hm != "F -4 D 2") {
      EXPECT_EQ(rt::trim(pg), cs::point_group_symbols[static_cast<std::size_t>(row.pg - 1)]) << hm;
    }
    const std::string_view table_laue = cs::laue_class_symbols[static_cast<std::size_t>(row.laue - 1)];
    EXPECT_EQ(rt::trim(laue), table_laue == "-3m1" ? std::string_view("-3m") : table_laue) << hm;

    dump << "G|" << i << '|' << row.num << '|' << row.hall.trimmed() << '|' << hm << '|' << d.system << '|'
         << d.lattice_symbol << '|' << rt::trim(pg) << '|' << rt::trim(laue) << '|' << complete_set(d) << '\n';
    ++lines;
  }
  EXPECT_GT(lines, 500);
  klvr_test::write_file("hm_groups.txt", dump.str());
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/library/symmetry/oracles/symmetry_hm_check.py", {"hm_groups.txt"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

}  // namespace
