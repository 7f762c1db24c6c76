// The powder CIF with profile data (format 105): the file the built
// refinement program writes for the NaCl example (Rpa = -1) against
// gemmi's and xrayutilities' readings (oracles/cif_profile.py), small
// files written from the powder dictionary's loops, a file of three data
// blocks stepped through, time of flight with the marks in d, and the
// files refused.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/plot/plot_state.h"
#include "tests/curvane/model/results/nacl_runs.h"
#include "tests/curvane/model/results/results_fixture.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;
using namespace curvane;

class CurvanePowderCif : public CurvaneResultsTest {};

struct Cif_Oracle {
  float wavelength = 0.0f;
  std::vector<std::array<float, 3>> gemmi_points, xu_points;
  struct Refl {
    int h, k, l;
    float d;
    int phase;
  };
  std::vector<Refl> refl;
};

Cif_Oracle cif_oracle(const fs::path& cif) {
  const klvr_test::ProcessResult r = klvr_test::run_python(
      "tests/curvane/model/results/oracles/cif_profile.py", {cif.string(), (cif.parent_path() / "xu_copy.cif").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  Cif_Oracle o;
  std::istringstream s(r.out);
  for (std::string tag; s >> tag;) {
    if (tag == "W") {
      s >> o.wavelength;
    } else if (tag == "P" || tag == "X") {
      std::array<float, 3> p{};
      for (float& v : p) {
        std::string w;
        s >> w;
        v = std::stof(w);
      }
      (tag == "P" ? o.gemmi_points : o.xu_points).push_back(p);
    } else {
      Cif_Oracle::Refl f{};
      s >> f.h >> f.k >> f.l >> f.d >> f.phase;
      o.refl.push_back(f);
    }
  }
  return o;
}

TEST_F(CurvanePowderCif, TheNaClRunAsGemmiAndXrayutilitiesReadIt) {
  const fs::path dir = curvane_results_test::run_nacl(
      "run", {{"!Mat Pcr NLI Rpa Sym Sho\n   0   1   0   0", "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0  -1"}});
  ASSERT_TRUE(fs::exists(dir / "nacl_prof.cif"));

  ASSERT_TRUE(load_result((dir / "nacl_prof.cif").string(), 105)) << all_boxes();
  const Cif_Oracle o = cif_oracle(dir / "nacl_prof.cif");
  EXPECT_TRUE(prof_fit_type.CIF && file_type.RIETVELD);
  EXPECT_FALSE(multi_pattern);
  EXPECT_EQ(Npat, 4);
  EXPECT_EQ(legend_main.text, "'nacl'");
  EXPECT_FLOAT_EQ(longueur_d_onde(1), o.wavelength);
  ASSERT_EQ(nombre_de_points(1), static_cast<int>(o.gemmi_points.size()));
  ASSERT_EQ(o.xu_points.size(), o.gemmi_points.size());
  int differ = 0;
  for (int i = 1; i <= nombre_de_points(1); ++i) {
    for (const auto* p : {&o.gemmi_points[static_cast<std::size_t>(i - 1)], &o.xu_points[static_cast<std::size_t>(i - 1)]})
      if ((X(i, 1) != (*p)[0] || Y(i, 1) != (*p)[1] || Y(i, 2) != (*p)[2]) && ++differ < 4)
        ADD_FAILURE() << "point " << i << ": " << X(i, 1) << " " << Y(i, 1) << " " << Y(i, 2);
  }
  EXPECT_EQ(differ, 0);
  ASSERT_EQ(nombre_de_points(4), static_cast<int>(o.refl.size()));
  for (int k = 1; k <= nombre_de_points(4); ++k) {
    const Cif_Oracle::Refl& f = o.refl[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(H_ref(k).h, f.h);
    EXPECT_EQ(H_ref(k).l, f.l);
    EXPECT_EQ(H_ref(k).i_phase, f.phase);
    const double tt = 2.0 * std::asin(o.wavelength / (2.0 * f.d)) * 180.0 / 3.14159265358979;
    EXPECT_NEAR(X(k, 4), tt, 2e-4) << k;
  }
  EXPECT_EQ(H_ref(1).hkl, "(   1   1   1)");
}

// A pattern of the powder dictionary's loops, blocks named as given.
std::string cif_block(const std::string& id, float x0, bool wavelength = true, bool refl = true) {
  std::string s = "data_" + id + "\n_pd_block_id\n   " + id + "_block\n";
  if (wavelength) s += "_diffrn_radiation_wavelength\n   1.5406\n";
  s += "loop_\n_pd_proc_point_id\n_pd_proc_2theta_corrected\n_pd_proc_intensity_total\n_pd_calc_intensity_total\n\n";
  s += "1 " + std::to_string(x0) + " 1234(35) 1200.5\n";
  s += "2 " + std::to_string(x0 + 0.1f) + " 1500(40) 1480.0\n";
  s += "3 . 1300 1290\n";
  s += "4 " + std::to_string(x0 + 0.2f) + " 1100 1111\n\n";
  if (refl)
    s += "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_d_spacing\n"
         "1 1 1 3.2564\n2 0 0 2.8201\n\n";
  return s;
}

TEST_F(CurvanePowderCif, LoopsOfTheDictionary) {
  ASSERT_TRUE(load_result("one.cif", 105, cif_block("quartz", 20.0f))) << all_boxes();
  EXPECT_EQ(Npat, 4);
  EXPECT_EQ(legend_main.text, "quartz_block");
  EXPECT_FLOAT_EQ(longueur_d_onde(1), 1.5406f);
  ASSERT_EQ(nombre_de_points(1), 3);  // the line with "." passed
  EXPECT_FLOAT_EQ(Y(1, 1), 1234.0f);
  EXPECT_FLOAT_EQ(Y(1, 2), 1200.5f);
  EXPECT_FLOAT_EQ(X(3, 1), 20.2f);
  ASSERT_EQ(nombre_de_points(4), 2);
  EXPECT_EQ(H_ref(2).i_phase, 1);
  EXPECT_NEAR(X(2, 4), 2.0 * std::asin(1.5406 / (2.0 * 2.8201)) * 180.0 / 3.14159265358979, 1e-4);
  // Without reflections: three patterns.
  fresh(15, 100);
  ASSERT_TRUE(load_result("bare.cif", 105, cif_block("bare", 20.0f, true, false)));
  EXPECT_EQ(Npat, 3);
  EXPECT_EQ(data_file(3).title, "Yobs-Ycalc");
  // Indices of a modulated cell: two decimals a value; the wavelength on
  // the name's own line.
  fresh(15, 100);
  std::string half = cif_block("half", 20.0f);
  half.replace(half.find("_diffrn_radiation_wavelength\n   1.5406"), 37, "_diffrn_radiation_wavelength 1.5406");
  half.replace(half.find("1 1 1 3.2564"), 12, "0.5 1 1 3.2564");
  ASSERT_TRUE(load_result("half.cif", 105, half)) << all_boxes();
  EXPECT_EQ(H_ref(1).hkl, "(   0.50   1.00   1.00)");
}

TEST_F(CurvanePowderCif, ThreeBlocksSteppedThrough) {
  std::string s = "data_global\n_pd_block_diffractogram_id\n  first\n  second\n  third\n\n";
  s += cif_block("a", 10.0f) + cif_block("b", 20.0f) + cif_block("c", 30.0f);
  ASSERT_TRUE(load_result("three.cif", 105, s)) << all_boxes();
  EXPECT_EQ(multi_NPAT, 3);
  EXPECT_TRUE(multi_pattern);
  EXPECT_EQ(index_prf, 1);
  EXPECT_FLOAT_EQ(X(1, 1), 10.0f);
  EXPECT_EQ(legend_main.text, "a_block");
  for (int k : {2, 3, 1}) {
    index_prf = k;
    lecture_fichier_cif_profile();
    ASSERT_TRUE(Lecture_ok) << all_boxes();
    EXPECT_TRUE(multi_pattern);
    EXPECT_EQ(Npat, 4);
    EXPECT_FLOAT_EQ(X(1, 1), 10.0f * static_cast<float>(k));
  }
}

TEST_F(CurvanePowderCif, TimeOfFlightMarksInD) {
  const std::string s =
      "data_tof\n_pd_block_id tof\nloop_\n_pd_proc_point_id\n_pd_meas_time_of_flight\n_pd_proc_d_spacing\n"
      "_pd_meas_intensity_total\n_pd_calc_intensity_total\n"
      "1 5000.0 1.0 10 11\n2 6000.0 1.2 20 19\n3 7000.0 1.4 15 15\n\n"
      "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_pd_refln_phase_id\n_refln_d_spacing\n"
      "1 1 1 1 1.25\n2 0 0 2 1.05\n";
  ASSERT_TRUE(load_result("tof.cif", 105, s)) << all_boxes();
  EXPECT_TRUE(data_tof);
  EXPECT_EQ(legend_X.text, legend_tof);
  EXPECT_EQ(Npat, 3);
  EXPECT_EQ(nombre_de_points(4), 0);
  EXPECT_EQ(NPHASE, 2);
  EXPECT_FLOAT_EQ(X(2, 1), 6000.0f);
  passage_tof_d_cif();
  EXPECT_EQ(Npat, 4);
  EXPECT_EQ(nombre_de_points(4), 2);
  EXPECT_FLOAT_EQ(X(2, 1), 1.2f);
  EXPECT_FLOAT_EQ(X(2, 3), 1.2f);
  EXPECT_FLOAT_EQ(X(1, 4), 1.25f);
  EXPECT_EQ(data_file(4).title, "Bragg_position");
  passage_d_tof_cif();
  EXPECT_EQ(Npat, 3);
  EXPECT_EQ(nombre_de_points(4), 0);
  EXPECT_FLOAT_EQ(X(2, 1), 6000.0f);
}

TEST_F(CurvanePowderCif, RefusedFiles) {
  const std::string good = cif_block("q", 20.0f);
  const auto swap = [](std::string s, const std::string& from, const std::string& to) {
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  expect_refused("bad.cif", 105,
                 {{"no wavelength for the marks", cif_block("q", 20.0f, false), "Wavelength is missing in the CIF file."},
                  {"no block id", swap(good, "_pd_block_id", "_pd_other_id"), "'_pd_block_id' not detected"},
                  {"no calculated column", swap(good, "_pd_calc_intensity_total", "_pd_proc_intensity_bkg_calc"),
                   "No profile with calculated intensities"},
                  {"an unknown value", swap(good, "1500(40)", "?"), "(line 13)"},
                  {"a cut point line", swap(good, "1500(40) 1480.0", "1500(40)"), "(line 13)"},
                  {"a cut reflection line", swap(good, "2 0 0 2.8201", "2 0"), "(line 23)"},
                  {"a value that is not finite", swap(good, "1200.5", "inf"), "(line 12)"},
                  // A name that stops the loop's names short of the calculated
                  // column: the reading ends (it once went round for ever).
                  {"a line of quotes only", swap(good, "_pd_block_id\n", "''\n_pd_block_id\n").substr(0, 40),
                   "No profile with calculated intensities"},
                  {"names broken before the calculated column",
                   swap(good, "_pd_calc_intensity_total", "_p_x\n_pd_calc_intensity_total"),
                   "no abscissa, observed or calculated intensity column"}});
}

}  // namespace
