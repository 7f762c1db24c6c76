// The profile files the built refinement program writes for the NaCl
// example in each layout it has (Prf = 1, 2 the IGOR text, 3, -3), read
// as a result: the observed pattern against the data file read by numpy
// (oracles/dat_points.py), the difference, the marks against the run's
// reflection list and, for the tab-separated layouts, every point against
// numpy's reading of the profile lines (Curvix's oracle, prf_points.py).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/plot/plot_state.h"
#include "tests/curvane/model/results/nacl_runs.h"
#include "tests/curvane/model/results/results_fixture.h"
#include "tests/curvix/screens/prf/prf_oracle.h"
#include "platform/runtime/ftext.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;
using namespace curvane;

class CurvaneTessarunProfiles : public CurvaneResultsTest {};

// The example run with the profile-file flag Prf.
fs::path run_nacl(const std::string& prf) {
  const std::string field = "   4   0   3   0   5";
  return curvane_results_test::run_nacl(
      "prf" + prf, {{field, "   4   0" + std::string(4 - prf.size(), ' ') + prf + "   0   5"}});
}

struct Point {
  float x, y;
};
std::vector<Point> data_points(const fs::path& dat) {
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/curvane/model/results/oracles/dat_points.py", {dat.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<Point> v;
  std::istringstream s(r.out);
  for (std::string x, y; s >> x >> y;) v.push_back({std::stof(x), std::stof(y)});
  return v;
}

struct Loaded {
  std::vector<float> x, obs, calc, marks;
};

TEST_F(CurvaneTessarunProfiles, EveryLayoutOfTheNaClRun) {
  std::vector<Loaded> layouts;
  curvix_prf_test::Oracle o;
  for (const std::string prf : {"3", "-3", "1", "2"}) {
    SCOPED_TRACE("Prf " + prf);
    const fs::path dir = run_nacl(prf);
    fresh(15, 100);
    exclude_CELL_from_title = true;
    ASSERT_TRUE(load_result((dir / "nacl.prf").string(), 101)) << all_boxes();
    EXPECT_EQ(TSX_PRF_format, prf == "1" ? 1 : prf == "2" ? 2 : std::stoi(prf));
    ASSERT_EQ(Npat, 4);
    EXPECT_EQ(data_file(4).title, "Bragg_position");
    if (prf != "2") {
      EXPECT_EQ(legend_main.text, "NaCl, simulated Cu K-alpha data");
      EXPECT_FLOAT_EQ(longueur_d_onde(1), 1.54056f);
    }
    ASSERT_EQ(nombre_de_regions_exclues, 1);
    EXPECT_NEAR(AHIGH(1), 20.0f, 1e-4f);

    // The observed pattern is the data file's, point for point.
    const std::vector<Point> dat = data_points(dir / "nacl.dat");
    ASSERT_EQ(nombre_de_points(1), static_cast<int>(dat.size()));
    const float x_tolerance = prf == "1" ? 1e-6f : prf == "2" ? 5e-4f : 5e-5f;
    int differ = 0;
    for (int i = 1; i <= nombre_de_points(1); ++i) {
      const Point& d = dat[static_cast<std::size_t>(i - 1)];
      if (std::abs(X(i, 1) - d.x) > x_tolerance || Y(i, 1) != d.y) {
        if (++differ < 4) ADD_FAILURE() << "point " << i << ": " << X(i, 1) << " " << Y(i, 1) << " against " << d.x << " " << d.y;
      }
      if (std::abs(Y(i, 3) - (Y(i, 1) - Y(i, 2) + decalage_difference)) > 1e-2f && ++differ < 4)
        ADD_FAILURE() << "difference at " << i;
    }
    EXPECT_EQ(differ, 0);

    // The marks are the reflections of the run's list, phase 1, once for
    // each of the two wavelengths of the example's data.
    if (prf == "3" || prf == "-3") o = curvix_prf_test::oracle(dir / "nacl.prf", dir / "nacl.hkl");
    ASSERT_FALSE(o.hkl.empty());
    EXPECT_EQ(nombre_de_points(4), 2 * static_cast<int>(o.hkl.size()));
    const float tolerance = prf == "1" || prf == "2" ? 6e-4f : 6e-5f;
    for (const curvix_prf_test::Oracle::Hkl& h : o.hkl) {
      bool found = false;
      for (int k = 1; k <= nombre_de_points(4) && !found; ++k)
        found = std::abs(X(k, 4) - h.tt) <= tolerance && H_ref(k).i_phase == h.phase &&
                (prf == "2" || H_ref(k).h == h.h && H_ref(k).k == h.k && H_ref(k).l == h.l);
      EXPECT_TRUE(found) << "(" << h.h << " " << h.k << " " << h.l << ") at " << h.tt;
    }

    // The tab-separated layouts as numpy reads their lines.
    if (prf == "3" || prf == "-3") {
      ASSERT_EQ(o.points.size(), static_cast<std::size_t>(nombre_de_points(1)));
      int off = 0;
      for (int i = 1; i <= nombre_de_points(1); ++i) {
        const auto& p = o.points[static_cast<std::size_t>(i - 1)];
        if ((X(i, 1) != p[0] || Y(i, 1) != p[1] || Y(i, 2) != p[2]) && ++off < 4)
          ADD_FAILURE() << "point " << i << ": " << X(i, 1) << " " << Y(i, 1) << " " << Y(i, 2);
      }
      EXPECT_EQ(off, 0);
    }
    Loaded l;
    for (int i = 1; i <= nombre_de_points(1); ++i) {
      l.x.push_back(X(i, 1));
      l.obs.push_back(Y(i, 1));
      l.calc.push_back(Y(i, 2));
    }
    for (int k = 1; k <= nombre_de_points(4); ++k) l.marks.push_back(X(k, 4));
    layouts.push_back(l);
  }
  // The layouts give the same patterns, to the decimals they write.
  ASSERT_EQ(layouts.size(), 4u);
  for (std::size_t k = 1; k < layouts.size(); ++k) {
    SCOPED_TRACE("layout " + std::to_string(k));
    ASSERT_EQ(layouts[k].x.size(), layouts[0].x.size());
    for (std::size_t i = 0; i < layouts[0].x.size(); ++i) {
      ASSERT_NEAR(layouts[k].x[i], layouts[0].x[i], 5e-4f) << i;
      ASSERT_EQ(layouts[k].obs[i], layouts[0].obs[i]) << i;
      ASSERT_NEAR(layouts[k].calc[i], layouts[0].calc[i], 0.06f + 1e-5f * layouts[0].calc[i]) << i;
    }
    ASSERT_EQ(layouts[k].marks.size(), layouts[0].marks.size());
  }
}

// The longest first line the refinement program writes: a title of its
// 150 characters, the cell and the space group of phase 1; the main title
// is that whole line, the group at its end.
TEST_F(CurvaneTessarunProfiles, TheLongestTitleIsReadWhole) {
  std::string title;
  while (title.size() < 150) title += "NaCl, simulated Cu K-alpha data, a long title; ";
  title.resize(150);
  for (const std::string prf : {"3", "1"}) {
    SCOPED_TRACE("Prf " + prf);
    const std::string field = "   4   0   3   0   5";
    const fs::path dir = curvane_results_test::run_nacl(
        "long" + prf, {{"NaCl, simulated Cu K-alpha data", title},
                       {field, "   4   0" + std::string(4 - prf.size(), ' ') + prf + "   0   5"}});
    const std::string line = klvr_test::split_lines(klvr_test::read_file((dir / "nacl.prf").string())).front();
    ASSERT_EQ(line.rfind(title, 0), 0u) << line;
    ASSERT_GT(line.size(), 200u);
    fresh(15, 100);
    exclude_CELL_from_title = false;
    ASSERT_TRUE(load_result((dir / "nacl.prf").string(), 101)) << all_boxes();
    EXPECT_EQ(legend_main.text, std::string(rt::trim(line)));
    EXPECT_TRUE(legend_main.text.ends_with("SPGR: F m -3 m")) << legend_main.text;
  }
}

}  // namespace
