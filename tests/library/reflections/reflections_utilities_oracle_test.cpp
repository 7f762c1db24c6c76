// ctest-labels: oracle
// Reflection generation, absences and multiplicities against gemmi, for
// every setting of the space-group table: the unique reflections of a cell
// of the group's metric map one to one onto gemmi's list of unique
// reflections in the same range, and absences and multiplicities agree on a
// table of reflections.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "library/reflections/reflections_utilities.h"
#include "library/tables/symmetry_tables.h"
#include "tests/support/oracle.h"

namespace {

namespace ru = klvr_reflections_utilities;
namespace cs = klvr_crystallographic_symmetry;
namespace cm = klvr_crystal_metrics;
namespace tab = klvr_symmetry_tables;

struct Metric {
  float p[6];
};

// Cells from the least to the most symmetric metric; a group gets the first
// whose reciprocal metric its rotations keep.
const Metric metrics[] = {
    {{5.1f, 6.2f, 7.3f, 81.0f, 97.0f, 103.0f}},  // triclinic
    {{5.1f, 6.2f, 7.3f, 104.0f, 90.0f, 90.0f}},  // monoclinic, a unique
    {{5.1f, 6.2f, 7.3f, 90.0f, 103.0f, 90.0f}},  // monoclinic, b unique
    {{5.1f, 6.2f, 7.3f, 90.0f, 90.0f, 97.0f}},   // monoclinic, c unique
    {{5.1f, 6.2f, 7.3f, 90.0f, 90.0f, 90.0f}},   // orthorhombic
    {{5.1f, 5.1f, 7.3f, 90.0f, 90.0f, 90.0f}},   // tetragonal
    {{5.1f, 5.1f, 7.3f, 90.0f, 90.0f, 120.0f}},  // hexagonal axes
    {{5.5f, 5.5f, 5.5f, 76.0f, 76.0f, 76.0f}},   // rhombohedral axes
    {{5.1f, 5.1f, 5.1f, 90.0f, 90.0f, 90.0f}},   // cubic
};

bool keeps_metric(const cs::Spg_Type& g, const cm::Cell_Type& cell) {
  const auto& G = cell.GR;
  for (int n = 0; n < g.reduced_count; ++n) {
    const auto& r = g.operators[static_cast<std::size_t>(n)].rotation;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        double v = 0.0;
        for (int p = 1; p <= 3; ++p)
          for (int q = 1; q <= 3; ++q) v += r(i, p) * G(p, q) * r(j, q);
        if (std::fabs(v - G(i, j)) > 1e-5) return false;
      }
  }
  return true;
}

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.7g", v);
  return b;
}

std::string hkl_text(const ru::Vec3i& h) {
  return std::to_string(h(1)) + " " + std::to_string(h(2)) + " " + std::to_string(h(3));
}

// The table of reflections for absences and multiplicities: a small box,
// the axes, the diagonals and the principal zones further out.
std::vector<ru::Vec3i> reflection_table() {
  std::vector<ru::Vec3i> t;
  for (int h = -2; h <= 2; ++h)
    for (int k = -2; k <= 2; ++k)
      for (int l = -2; l <= 2; ++l)
        if (h != 0 || k != 0 || l != 0) t.emplace_back(h, k, l);
  for (int n = -8; n <= 8; ++n) {
    if (n == 0 || (n >= -2 && n <= 2)) continue;
    t.emplace_back(n, 0, 0);
    t.emplace_back(0, n, 0);
    t.emplace_back(0, 0, n);
    t.emplace_back(n, n, 0);
    t.emplace_back(n, -n, 0);
    t.emplace_back(n, n, n);
    t.emplace_back(0, n, n);
    t.emplace_back(n, 0, n);
  }
  for (int a = -4; a <= 4; ++a)
    for (int b = -4; b <= 4; ++b) {
      if (std::abs(a) <= 2 && std::abs(b) <= 2) continue;
      t.emplace_back(a, 0, b);
      t.emplace_back(0, a, b);
      t.emplace_back(a, b, 0);
      t.emplace_back(a, a, b);
      t.emplace_back(a, -a, b);
    }
  return t;
}

// without_number: the group is given number 0 and the Laue class that
// get_laue_pg finds, as a group built from operators without a table entry,
// so that the asymmetric unit is chosen by the class.
void check_every_setting(bool without_number) {
  tab::set_spgr_info();
  const auto table = reflection_table();
  std::string input;
  int blocks = 0;
  std::vector<ru::Hkl_Entry_Type> refl(20000);
  for (int i = 1; i <= tab::num_spgr_info; ++i) {
    const auto& row = tab::spgr_info(i);
    const std::string hm(row.hm.trimmed());
    cs::Spg_Type g;
    cs::set_spacegroup(hm, g);
    if (cs::symm_error) {
      ADD_FAILURE() << "row " << i << " [" << hm << "]: " << rt::trim(cs::symm_error_message);
      continue;
    }
    if (without_number) {
      std::string laue(5, ' '), pg(5, ' ');
      cs::get_laue_pg(g, laue, pg);
      g.number = 0;
      g.laue_class = laue;
    }
    cm::Cell_Type cell;
    const Metric* chosen = nullptr;
    for (const Metric& m : metrics) {
      cm::set_crystal_cell(cs::Vec3f(m.p[0], m.p[1], m.p[2]), cs::Vec3f(m.p[3], m.p[4], m.p[5]), cell);
      if (keeps_metric(g, cell)) {
        chosen = &m;
        break;
      }
    }
    if (chosen == nullptr) {
      ADD_FAILURE() << "row " << i << " [" << hm << "]: no cell of its metric";
      continue;
    }
    const bool friedel = i % 2 == 1;
    const float smin = i % 3 == 0 ? 0.12f : 0.0f;
    const float smax = 0.45f;
    int32_t n = 0;
    ru::hkl_gen(cell, g, friedel, smin, smax, n,
                rt::View1<ru::Hkl_Entry_Type>(refl.data(), static_cast<int>(refl.size())));
    ASSERT_LT(n, static_cast<int32_t>(refl.size()));
    std::string id = std::to_string(i) + "[" + hm + "]";
    for (char& c : id)
      if (c == ' ') c = '_';
    input += "G " + id + " " + std::string(row.hall.trimmed()) + "\n";
    input += "C";
    for (float p : chosen->p) input += " " + num(p);
    input += " " + num(smin) + " " + num(smax) + (friedel ? " 1\n" : " 0\n");
    for (int32_t j = 0; j < n; ++j)
      input += "R " + hkl_text(refl[static_cast<std::size_t>(j)].indices) + " " +
               std::to_string(refl[static_cast<std::size_t>(j)].multiplicity) + " " +
               num(refl[static_cast<std::size_t>(j)].stl) + "\n";
    for (const auto& h : table)
      input += "A " + hkl_text(h) + (ru::hkl_absenti(h, g) ? " 1 " : " 0 ") +
               std::to_string(ru::hkl_multi(h, g, false)) + " " + std::to_string(ru::hkl_multi(h, g, true)) + "\n";
    input += "E\n";
    ++blocks;
  }
  const auto r = klvr_test::run_python("tests/library/reflections/oracles/reflections_utilities_check.py", {}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = klvr_test::split_lines(r.out);
  ASSERT_FALSE(lines.empty());
  for (const auto& l : lines)
    if (l.rfind("MISMATCH", 0) == 0) ADD_FAILURE() << l;
  EXPECT_EQ(lines.back(), "CHECKED " + std::to_string(blocks));
}

TEST(ReflectionsUtilitiesOracle, EveryTableSettingAgreesWithGemmi) { check_every_setting(false); }

TEST(ReflectionsUtilitiesOracle, EveryTableSettingWithoutItsNumberAgreesWithGemmi) { check_every_setting(true); }

}  // namespace
