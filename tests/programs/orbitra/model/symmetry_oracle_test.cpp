// The groups against gemmi, spglib and cctbx (oracles/symmetry_oracle.py),
// for every setting of the space-group table built from its Hall symbol:
// the operators as sets, the orbit of a general point, and for every
// Wyckoff orbit its letter, multiplicity and site symmetry at a point of
// the orbit's representative; and the reports of every setting, as the
// text box shows them.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <sstream>

#include "library/tables/symmetry_tables.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "programs/orbitra/model/orbitra_model.h"
#include "tests/support/oracle.h"

namespace {

namespace cs = klvr_crystallographic_symmetry;

int orbit_size(const cs::Spg_Type& g, const cs::Vec3f& p) {
  std::array<cs::Vec3f, cs::max_operators> images{};
  int32_t m = 0;
  cs::get_orbit(p, g, m, rt::View1<cs::Vec3f>(images.data(), cs::max_operators));
  return m;
}

TEST(OrbitraAgainstOracles, EverySettingOfTheTable) {
  klvr_symmetry_tables::set_spgr_info();
  std::ostringstream dump;
  const cs::Vec3f free_point(0.1371f, 0.2913f, 0.4127f);
  for (int row = 1; row <= klvr_symmetry_tables::num_spgr_info; ++row) {
    const std::string hall(rt::trim(klvr_symmetry_tables::spgr_info(row).hall.view()));
    cs::Spg_Type g;
    cs::set_spacegroup(hall, g, std::nullopt, std::nullopt, "HAL");
    ASSERT_FALSE(cs::symm_error) << hall << ": " << cs::symm_error_message;
    dump << "row " << row << ' ' << hall << '\n';
    for (int i = 0; i < g.multiplicity; ++i) {
      const cs::Symop_Type& op = g.operators[i];
      dump << "op";
      for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b) dump << ' ' << op.rotation(a, b);
      for (int a = 1; a <= 3; ++a) dump << ' ' << op.translation(a);
      dump << '\n';
    }
    dump << "general " << orbit_size(g, free_point) << '\n';
    for (int k = 1; k <= g.wyckoff.orbit_count; ++k) {
      const cs::Wyckoff_Orbit_Type& w = g.wyckoff.orbits[k - 1];
      cs::Mat3i r;
      std::array<float, 3> t{};
      cs::read_xsym(w.positions[0].view(), 1, r, rt::View1<float>(t.data(), 3), false);
      ASSERT_FALSE(cs::symm_error) << hall << ": " << w.positions[0].view();
      cs::Vec3f p;
      for (int a = 1; a <= 3; ++a)
        p(a) = r(a, 1) * free_point(1) + r(a, 2) * free_point(2) + r(a, 3) * free_point(3) + t[a - 1];
      dump << "wyckoff " << cs::wyckoff_letters[k - 1] << ' ' << orbit_size(g, p) << ' ' << p(1) << ' ' << p(2)
           << ' ' << p(3) << '\n';
      EXPECT_EQ(orbit_size(g, p), w.multiplicity) << hall << ' ' << cs::wyckoff_letters[k - 1];
    }
  }
  const auto checked = klvr_test::run_python("tests/programs/orbitra/oracles/symmetry_oracle.py", {}, dump.str());
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(checked.out, "checked 612\n");
}

// The reports as the text box shows them, against gemmi
// (oracles/reports_oracle.py), for every setting of the table built from
// its Hall symbol: every operator of the full list and every Wyckoff
// position whole, in aligned columns with a blank between them, and the
// very operations and images gemmi gives.
TEST(OrbitraAgainstOracles, TheReportsOfEverySetting) {
  klvr_symmetry_tables::set_spgr_info();
  std::ostringstream dump;
  for (int row = 1; row <= klvr_symmetry_tables::num_spgr_info; ++row) {
    const std::string hall(rt::trim(klvr_symmetry_tables::spgr_info(row).hall.view()));
    cs::Spg_Type g;
    cs::set_spacegroup(hall, g, std::nullopt, std::nullopt, "HAL");
    ASSERT_FALSE(cs::symm_error) << hall << ": " << cs::symm_error_message;
    std::string ops = orbitra::operators_report(g, true);
    std::erase(ops, '\r');
    dump << "group " << hall << '\n' << ops << "\nwyckoff\n";
    if (g.wyckoff.orbit_count > 0) {
      std::string w = orbitra::wyckoff_report(g);
      std::erase(w, '\r');
      dump << w;
    }
    dump << "end\n";
  }
  const auto checked = klvr_test::run_python("tests/programs/orbitra/oracles/reports_oracle.py", {}, dump.str());
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(checked.out, "checked 612\n");
}

}  // namespace
