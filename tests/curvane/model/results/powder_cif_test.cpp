// The powder CIF with profile data (format 105): the file the built
// refinement program writes for the NaCl example (Rpa = -1) against
// gemmi's and xrayutilities' readings (oracles/cif_profile.py), small
// files written from the powder dictionary's loops, the values of a loop
// laid out on the lines in other ways than a row a line (against gemmi),
// the null values column by column, a file of three data blocks stepped
// through, time of flight with the marks in d, and the files refused.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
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

class CurvanePowderCif : public CurvaneResultsTest {
 protected:
  // What a load leaves of the curves and the marks' reflections.
  static std::string curves_and_marks() {
    std::string s = loaded_state();
    for (int k = 1; k <= nombre_de_points(4); ++k)
      s += "|" + H_ref(k).hkl + " " + std::to_string(H_ref(k).i_phase) + " " + std::to_string(H_ref(k).F2_obs);
    return s + " nphase=" + std::to_string(NPHASE);
  }
};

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

// with_xu: xrayutilities reads the file too (gemmi alone otherwise).
Cif_Oracle cif_oracle(const fs::path& cif, bool with_xu = true) {
  std::vector<std::string> args{cif.string()};
  if (with_xu) args.push_back((cif.parent_path() / "xu_copy.cif").string());
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/curvane/model/results/oracles/cif_profile.py", args);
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
    for (const auto* p :
         {&o.gemmi_points[static_cast<std::size_t>(i - 1)], &o.xu_points[static_cast<std::size_t>(i - 1)]})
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

// The values of a profile loop (point id, 2theta, observed, calculated,
// background) and of a reflection loop (h, k, l, phase, status, F2, d),
// row after row: quoted texts, null values in the columns that are not
// plotted or only shown, a "." abscissa that leaves its point out.
const std::vector<std::string> profile_values = {
    "'p 1'", "20.00", "1234(35)", "1200.5", "10.0", "p2", "20.10", "1500(40)", "1480.0", "?",
    ".",     "20.20", "1300",     "1290",   ".",    "p4", ".",     "1250",     "1240",   "10.2",
    "p5",    "20.40", "1100",     "1111",   "10.5", "p6", "20.50", "1000",     "1005",   "10.4"};
const std::vector<std::string> reflection_values = {"1", "1", "1", "1", "o",     "12.5(3)", "3.2564",
                                                    "2", "0", "0", "1", "'x y'", ".",       "2.8201",
                                                    "2", "2", "0", "2", "o",     "?",       "1.9940"};

// The values of a loop of n columns written per_line[0], per_line[1], ...
// (over again) a line, between sep.
std::string laid_out(const std::vector<std::string>& values, std::vector<int> per_line, const std::string& sep = " ") {
  std::string s;
  std::size_t i = 0;
  for (std::size_t turn = 0; i < values.size(); ++turn) {
    const int count = per_line[turn % per_line.size()];
    for (int k = 0; k < count && i < values.size(); ++k, ++i) s += (k > 0 ? sep : "") + values[i];
    s += "\n";
  }
  return s;
}

// A pattern whose loops' values are given as written.
std::string laid_out_block(const std::string& profile, const std::string& reflections) {
  return "data_q\n_pd_block_id q_block\n_diffrn_radiation_wavelength 1.5406\nloop_\n_pd_proc_point_id\n"
         "_pd_proc_2theta_corrected\n_pd_proc_intensity_total\n_pd_calc_intensity_total\n"
         "_pd_proc_intensity_bkg_calc\n\n" +
         profile +
         "_pd_proc_number_of_points 6\n\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n"
         "_pd_refln_phase_id\n_refln_observed_status\n_refln_F_squared_meas\n_refln_d_spacing\n" +
         reflections + "\n# The end of the file.\n";
}

TEST_F(CurvanePowderCif, LoopLayoutsGiveTheCurvesOfARowALine) {
  using Layout = std::function<std::string(const std::vector<std::string>&, int)>;
  const auto with_comments = [](std::string s) {
    std::string out;
    std::istringstream in(s);
    int n = 0;
    for (std::string line; std::getline(in, line); ++n)
      out += (n % 2 == 1 ? "# between lines of the loop\n" : "") + line + "   # a note\n";
    return out;
  };
  const struct {
    const char* name;
    Layout layout;
  } layouts[] = {
      {"a row a line", [](const auto& v, int n) { return laid_out(v, {n}); }},
      {"two rows a line", [](const auto& v, int n) { return laid_out(v, {2 * n}); }},
      {"a row over two lines",
       [](const auto& v, int n) {
         return laid_out(v, {2, n - 2});
       }},
      {"a mix",
       [](const auto& v, int n) {
         return laid_out(v, {n + 2, n - 3, 2 * n + 1, 1});
       }},
      {"the whole loop on a line", [](const auto& v, int) { return laid_out(v, {1000}); }},
      {"tabs",
       [](const auto& v, int n) {
         return laid_out(v, {n + 1, n - 1}, "\t \t");
       }},
      {"comments between rows, within a row and after values",
       [&](const auto& v, int n) {
         return with_comments(laid_out(v, {3, n - 3, n}));
       }},
      {"a blank line within a row",
       [](const auto& v, int n) {
         return laid_out(v, {n + 1, 0, n - 1});
       }},
      // Blank lines carry no meaning: the rows after them are the loop's.
      {"blank lines between rows",
       [](const auto& v, int n) {
         return laid_out(v, {n, 0, n, 0, 0});
       }},
      {"blank and comment lines between rows",
       [](const auto& v, int n) {
         std::string s = laid_out(v, {n, 0});
         for (std::size_t at = 0; (at = s.find("\n\n", at)) != std::string::npos; at += 30)
           s.insert(at + 1, "# between rows\n\n");
         return s;
       }},
      // A profile row led by "?", the point id Curvane does not plot.
      {"a row led by ?",
       [](const auto& v, int n) {
         std::vector<std::string> w = v;
         if (n == 5) w[static_cast<std::size_t>(n)] = "?";
         return laid_out(w, {n});
       }},
      // The reflection's status as a text field over lines of its own.
      {"a text field",
       [](const auto& v, int n) {
         std::string s = laid_out(v, {n});
         const std::size_t at = s.find(" 'x y' ");
         if (at != std::string::npos) s.replace(at, 7, "\n;x y\n  of two lines\n;\n");
         return s;
       }},
  };
  const std::string one_a_line = laid_out_block(laid_out(profile_values, {5}), laid_out(reflection_values, {7}));
  ASSERT_TRUE(load_result("layout.cif", 105, one_a_line)) << all_boxes();
  const std::string expected = curves_and_marks();
  ASSERT_EQ(nombre_de_points(1), 5);  // the point of "." as 2theta left out
  EXPECT_EQ(nombre_de_points(4), 3);
  EXPECT_EQ(NPHASE, 2);
  for (const auto& c : layouts) {
    SCOPED_TRACE(c.name);
    fresh(15, 100);
    const std::string text = laid_out_block(c.layout(profile_values, 5), c.layout(reflection_values, 7));
    ASSERT_TRUE(load_result("layout.cif", 105, text)) << all_boxes() << text;
    EXPECT_EQ(curves_and_marks(), expected) << text;
    // gemmi reads the same file to the same points and reflections.
    const Cif_Oracle o = cif_oracle("layout.cif", false);
    ASSERT_EQ(static_cast<int>(o.gemmi_points.size()), nombre_de_points(1));
    for (int i = 1; i <= nombre_de_points(1); ++i) {
      const auto& p = o.gemmi_points[static_cast<std::size_t>(i - 1)];
      EXPECT_EQ(X(i, 1), p[0]) << i;
      EXPECT_EQ(Y(i, 1), p[1]) << i;
      EXPECT_EQ(Y(i, 2), p[2]) << i;
    }
    ASSERT_EQ(static_cast<int>(o.refl.size()), nombre_de_points(4));
    for (int k = 1; k <= nombre_de_points(4); ++k) {
      const Cif_Oracle::Refl& f = o.refl[static_cast<std::size_t>(k - 1)];
      EXPECT_EQ(H_ref(k).h, f.h);
      EXPECT_EQ(H_ref(k).k, f.k);
      EXPECT_EQ(H_ref(k).i_phase, f.phase);
      EXPECT_NEAR(X(k, 4), 2.0 * std::asin(1.5406 / (2.0 * f.d)) * 180.0 / 3.14159265358979, 2e-4) << k;
    }
  }
}

// CIF's reserved words read in any case, as gemmi reads them: loops
// begun by "LOOP_", rows ended by "STOP_", a pattern ended by the next
// block's "DATA_" or by "GLOBAL_" (whose items are no longer the
// pattern's). gemmi's reading of the first block is what the file holds.
TEST_F(CurvanePowderCif, ReservedWordsInAnyCaseAsGemmiReadsThem) {
  const std::string block = laid_out_block(laid_out(profile_values, {5}), laid_out(reflection_values, {7}));
  const auto replaced = [](std::string s, const std::string& from, const std::string& to, bool all = true) {
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) {
      s.replace(at, from.size(), to);
      if (!all) break;
    }
    return s;
  };
  const std::string without_reflections = block.substr(0, block.find("\nloop_\n_refln") + 1);
  std::string second = replaced(replaced(block, "data_q\n", ""), "q_block", "r_block");
  second = replaced(second, " 20.", " 30.");
  const struct {
    const char* name;
    std::string text;
    int patterns;
  } cases[] = {
      {"LOOP_", replaced(block, "loop_\n", "LOOP_\n"), 4},
      {"Loop_ and lOOP_", replaced(replaced(block, "loop_\n", "Loop_\n", false), "loop_\n", "lOOP_\n"), 4},
      {"STOP_ after the points", replaced(block, "_pd_proc_number_of_points", "STOP_\n_pd_proc_number_of_points"), 4},
      {"Stop_ after the reflections", replaced(block, "\n# The end", "Stop_\n# The end"), 4},
      {"GLOBAL_ before the reflections",
       replaced(block, "_pd_proc_number_of_points", "GLOBAL_\n_pd_proc_number_of_points"), 3},
      {"the next block's DATA_", without_reflections + "DATA_r\n" + second, 3},
      {"the next block's Data_ in LOOP_s",
       replaced(without_reflections, "loop_\n", "LOOP_\n") + "Data_r\n" + replaced(second, "loop_\n", "LOOP_\n"), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh(15, 100);
    if (!load_result("reserved.cif", 105, c.text)) {
      ADD_FAILURE() << all_boxes() << c.text;
      continue;
    }
    EXPECT_EQ(Npat, c.patterns);
    EXPECT_EQ(legend_main.text, "q_block");
    const Cif_Oracle o = cif_oracle("reserved.cif", false);
    ASSERT_EQ(static_cast<int>(o.gemmi_points.size()), 5);
    EXPECT_EQ(nombre_de_points(1), 5);
    for (int i = 1; i <= std::min(nombre_de_points(1), 5); ++i) {
      const auto& p = o.gemmi_points[static_cast<std::size_t>(i - 1)];
      EXPECT_EQ(X(i, 1), p[0]) << i;
      EXPECT_EQ(Y(i, 1), p[1]) << i;
      EXPECT_EQ(Y(i, 2), p[2]) << i;
    }
    const int marks = Npat == 4 ? nombre_de_points(4) : 0;
    EXPECT_EQ(static_cast<int>(o.refl.size()), marks);
    if (static_cast<int>(o.refl.size()) != marks) continue;
    for (int k = 1; k <= marks; ++k) {
      const Cif_Oracle::Refl& f = o.refl[static_cast<std::size_t>(k - 1)];
      EXPECT_EQ(H_ref(k).h, f.h);
      EXPECT_EQ(H_ref(k).l, f.l);
      EXPECT_EQ(H_ref(k).i_phase, f.phase);
      EXPECT_NEAR(X(k, 4), 2.0 * std::asin(1.5406 / (2.0 * f.d)) * 180.0 / 3.14159265358979, 2e-4) << k;
    }
  }
}

// The first word of each line of text that begins with a data name (or
// only of the lines of the name `only`), its characters changed by f.
using Name_Change = std::function<char(char, std::size_t)>;
std::string with_names_changed(const std::string& text, const Name_Change& f, const std::string& only = "") {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    const std::size_t end = std::min(line.find(' '), line.size());
    if (!line.empty() && line[0] == '_' && (only.empty() || line.substr(0, end) == only))
      for (std::size_t k = 0; k < end; ++k) line[k] = f(line[k], k);
    out += line + "\n";
  }
  return out;
}
char to_upper(char c, std::size_t) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// CIF data names are read in any case, as the reserved words are: the
// block with every name in upper case, with names capitalised, and with
// each of the names that choose the abscissa, the wavelength and the
// reflection loop alone in upper case gives the curves and marks of the
// names as written in the dictionary.
TEST_F(CurvanePowderCif, DataNamesInAnyCase) {
  const std::string block = laid_out_block(laid_out(profile_values, {5}), laid_out(reflection_values, {7}));
  const auto names = [&block](const Name_Change& f, const std::string& only = "") {
    return with_names_changed(block, f, only);
  };
  const auto capitalised = [](char c, std::size_t k) { return k % 2 == 1 ? to_upper(c, k) : c; };
  const auto upper = to_upper;
  fresh(15, 100);
  ASSERT_TRUE(load_result("names.cif", 105, block)) << all_boxes();
  ASSERT_EQ(Npat, 4);
  const std::string want = curves_and_marks();
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"every name in upper case", names(upper)},
      {"names capitalised", names(capitalised)},
      {"_PD_PROC_2THETA_CORRECTED", names(upper, "_pd_proc_2theta_corrected")},
      {"_DIFFRN_RADIATION_WAVELENGTH", names(upper, "_diffrn_radiation_wavelength")},
      {"_REFLN_D_SPACING", names(upper, "_refln_d_spacing")},
      {"_PD_CALC_INTENSITY_TOTAL", names(upper, "_pd_calc_intensity_total")},
      {"_PD_BLOCK_ID", names(upper, "_pd_block_id")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh(15, 100);
    boxes.clear();
    ASSERT_TRUE(load_result("names.cif", 105, c.text)) << all_boxes() << c.text;
    EXPECT_EQ(Npat, 4);
    EXPECT_EQ(legend_main.text, "q_block");
    EXPECT_FLOAT_EQ(longueur_d_onde(1), 1.5406f);
    EXPECT_EQ(curves_and_marks(), want);
  }
}

// A loop's names may share lines, as its values do: the columns are those
// of a name a line (the names after the first on a line had been lost, and
// the values read into the wrong columns), and the loop is found whichever
// name of its line the calculated column or the d-spacing is.
TEST_F(CurvanePowderCif, LoopNamesSharingLinesGiveTheColumnsOfANameALine) {
  const std::string one_a_line = laid_out_block(laid_out(profile_values, {5}), laid_out(reflection_values, {7}));
  ASSERT_TRUE(load_result("names.cif", 105, one_a_line)) << all_boxes();
  const std::string expected = curves_and_marks();
  std::string shared = one_a_line;
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"_pd_proc_point_id\n_pd_proc_2theta_corrected\n", "_pd_proc_point_id _pd_proc_2theta_corrected\n"},
           {"_pd_proc_intensity_total\n_pd_calc_intensity_total\n_pd_proc_intensity_bkg_calc\n",
            "_pd_proc_intensity_total _pd_calc_intensity_total _pd_proc_intensity_bkg_calc\n"},
           {"_refln_index_h\n_refln_index_k\n_refln_index_l\n", "_refln_index_h _refln_index_k\t_refln_index_l\n"},
           {"_refln_F_squared_meas\n_refln_d_spacing\n", "_refln_F_squared_meas _refln_d_spacing\n"}}) {
    const std::size_t at = shared.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    shared.replace(at, from.size(), to);
  }
  fresh(15, 100);
  ASSERT_TRUE(load_result("names.cif", 105, shared)) << all_boxes() << shared;
  EXPECT_EQ(curves_and_marks(), expected) << shared;
}

// A null value read by its column: in a column that is not plotted it is
// taken as it stands; a "." where the point or the mark needs a number
// leaves the row out, said in the log; an F2 not given reads as 0.
TEST_F(CurvanePowderCif, NullValuesByColumn) {
  log_file = true;
  const std::string s = laid_out_block(
      "1 20.0 100 101 ?\n. 20.1 110 111 .\n3 20.2 120 . 5\n4 20.3 . 131 5\n"
      "5 20.4 140 141 5\n",
      "1 1 1 1 o . 3.2564\n2 0 0 1 o ? 2.8201\n2 2 0 . o 7 1.9940\n"
      "3 1 1 1 o 8 .\n");
  ASSERT_TRUE(load_result("nulls.cif", 105, s)) << all_boxes();
  ASSERT_EQ(nombre_de_points(1), 3);
  EXPECT_FLOAT_EQ(X(2, 1), 20.1f);
  EXPECT_FLOAT_EQ(X(3, 1), 20.4f);
  ASSERT_EQ(nombre_de_points(4), 2);
  EXPECT_EQ(H_ref(1).F2_obs, 0.0f);
  EXPECT_EQ(H_ref(2).hkl, "(   2   0   0)");
  EXPECT_EQ(H_ref(2).F2_obs, 0.0f);
  std::string log;
  for (const std::string& l : window_lines) log += l + "\n";
  EXPECT_NE(log.find("=> 2 point(s) left out: \".\" (no value) where a number is needed, the first its "
                     "_pd_calc_intensity_total at line 13 of nulls.cif"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("=> 2 reflection(s) left out: \".\" (no value) where a number is needed, the first its "
                     "_pd_refln_phase_id at line 28 of nulls.cif"),
            std::string::npos)
      << log;
  EXPECT_TRUE(boxes.empty()) << all_boxes();
}

// The list of blocks under its data name in either case.
TEST_F(CurvanePowderCif, ThreeBlocksSteppedThrough) {
  for (const std::string name : {"_pd_block_diffractogram_id", "_PD_BLOCK_DIFFRACTOGRAM_ID"}) {
    SCOPED_TRACE(name);
    fresh(15, 100);
    std::string s = "data_global\n" + name + "\n  first\n  second\n  third\n\n";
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
}

// Its names in upper case too.
TEST_F(CurvanePowderCif, TimeOfFlightMarksInD) {
  const std::string as_written =
      "data_tof\n_pd_block_id tof\nloop_\n_pd_proc_point_id\n_pd_meas_time_of_flight\n_pd_proc_d_spacing\n"
      "_pd_meas_intensity_total\n_pd_calc_intensity_total\n"
      "1 5000.0 1.0 10 11\n2 6000.0 1.2 20 19\n3 7000.0 1.4 15 15\n\n"
      "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_pd_refln_phase_id\n_refln_d_spacing\n"
      "1 1 1 1 1.25\n2 0 0 2 1.05\n";
  for (const std::string& s : {as_written, with_names_changed(as_written, to_upper)}) {
    SCOPED_TRACE(s == as_written ? "names as written" : "names in upper case");
    fresh(15, 100);
    data_tof = false;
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
}

TEST_F(CurvanePowderCif, RefusedFiles) {
  const std::string good = cif_block("q", 20.0f);
  const auto swap = [](std::string s, const std::string& from, const std::string& to) {
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  expect_refused(
      "bad.cif", 105,
      {{"no wavelength for the marks", cif_block("q", 20.0f, false), "Wavelength is missing in the CIF file."},
       {"no block id", swap(good, "_pd_block_id", "_pd_other_id"), "'_pd_block_id' not detected"},
       {"no calculated column", swap(good, "_pd_calc_intensity_total", "_pd_proc_intensity_bkg_calc"),
        "No profile with calculated intensities"},
       {"an unknown value", swap(good, "1500(40)", "?"), "(line 13)"},
       // The values go on into the next rows: the last one is short.
       {"a cut point line", swap(good, "1500(40) 1480.0", "1500(40)"),
        "The last row of the profile loop is incomplete (3 of its 4 values) ! (line 15)"},
       {"a cut reflection line", swap(good, "2 0 0 2.8201", "2 0"), "(line 23)"},
       {"a value that is not finite", swap(good, "1200.5", "inf"), "(line 12)"},
       {"an unknown abscissa", swap(good, std::to_string(20.1f), "?"),
        "its _pd_proc_2theta_corrected is unknown (?) (line 13)"},
       // A row over two lines whose last value is missing; a value
       // lost within the loop leaves the last row short.
       {"a cut last row over two lines",
        laid_out_block(laid_out({profile_values.begin(), profile_values.end() - 1}, {2, 3}),
                       laid_out(reflection_values, {7})),
        "The last row of the profile loop is incomplete (4 of its 5 values) ! (line 21)"},
       {"a value lost before a blank line",
        laid_out_block(laid_out(profile_values, {5}), swap(laid_out(reflection_values, {7, 0}), " 2.8201", "")),
        "The last row of the reflection loop is incomplete (6 of its 7 values) ! (line 31)"},
       {"a value lost within the loop",
        laid_out_block(laid_out(profile_values, {5}), swap(laid_out(reflection_values, {7}), " 2.8201", "")),
        "The last row of the reflection loop is incomplete (6 of its 7 values) ! (line 29)"},
       // A name that stops the loop's names short of the calculated
       // column: the reading ends (it once went round for ever).
       {"a line of quotes only", swap(good, "_pd_block_id\n", "''\n_pd_block_id\n").substr(0, 40),
        "No profile with calculated intensities"},
       {"a value among the loop's names", swap(good, "_pd_calc_intensity_total\n", "_pd_calc_intensity_total 12\n"),
        "A value among the names of the profile loop"},
       {"names broken before the calculated column",
        swap(good, "_pd_calc_intensity_total", "_p_x\n_pd_calc_intensity_total"),
        "no abscissa, observed or calculated intensity column"}});
}

}  // namespace
