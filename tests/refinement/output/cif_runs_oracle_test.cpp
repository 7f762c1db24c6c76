// Whole refinements with CIF output (Rpa -1): a neutron NaCl pattern and an
// X-ray Pnma pattern made by the independent generator of the recovery tests
// are refined, and the reports are read back with gemmi and PyCifRW: cell,
// displacement and agreement values against the listing and the summary,
// the operators against gemmi's group, the point loop against the profile
// file.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/run/run_refinement.h"
#include "refinement/run/run_wiring.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/output/cif_oracle.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace tessaro;

// The fixture `fixture` with CIF output, its data generated (noise seed),
// refined as job `code`.
void refine(const std::string& fixture, const std::string& code, const std::string& dat, int seed) {
  std::string pcr = klvr_test::read_file(klvr_test::source_path("tests/refinement/recovery/fixtures/" + fixture));
  const std::string rpa = "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0   0";
  ASSERT_NE(pcr.find(rpa), std::string::npos);
  pcr.replace(pcr.find(rpa), rpa.size(), "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0  -1");
  klvr_test::write_file(code + ".pcr", pcr);
  const std::string cwd = std::filesystem::current_path().string() + "/";
  const klvr_test::ProcessResult g = klvr_test::run_python(
      "tests/refinement/recovery/make_pattern.py", {cwd + code + ".pcr", cwd + dat, "--seed", std::to_string(seed)});
  ASSERT_EQ(g.status, 0) << g.err;
  run_identity.file_code = rt::ftext(512, code);
  install_run_modules();
  run_refinement(0);
  rt::close_all_units();
}

struct Refined {
  double value = 0.0, esd = 0.0;
  bool found = false;
};

// Value and esd of a parameter in the final listing of the .out file.
Refined final_value(const std::string& out, const std::string& name) {
  Refined r;
  for (const std::string& line : klvr_test::split_lines(out)) {
    const std::size_t k = line.find(" : " + name + " ");
    if (line.find("->  Parameter number") == std::string::npos || k == std::string::npos) continue;
    r.value = std::strtod(line.c_str() + k + 3 + name.size(), nullptr);
    r.esd = std::strtod(line.c_str() + line.find("+/-") + 3, nullptr);
    r.found = true;
  }
  return r;
}

// Half a unit of the last digit of a CIF number ("5.640193(10)": 5e-7).
double half_digit(const std::string& text) {
  const std::string v = text.substr(0, text.find('('));
  const std::size_t dot = v.find('.');
  const int decimals = dot == std::string::npos ? 0 : static_cast<int>(v.size() - dot - 1);
  return 0.5 * std::pow(10.0, -decimals);
}
double su_of(const std::string& text) {
  const std::size_t k = text.find('(');
  if (k == std::string::npos) return 0.0;
  return std::stod(text.substr(k + 1)) * 2.0 * half_digit(text);
}

// The value text of a single data item of the file.
std::string item(const std::vector<std::string>& lines, const std::string& name) {
  const std::string l = cif_test::line_of(lines, name + " ");
  std::istringstream in(l.substr(std::min(l.size(), name.size())));
  std::string v;
  in >> v;
  return v;
}

// A number of the summary after `tag` within the block of all points.
double summary_value(const std::string& sum, const std::string& tag) {
  const std::size_t block = sum.find(" ==> RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS FOR PATTERN:");
  const std::size_t k = sum.find(tag, block);
  EXPECT_NE(k, std::string::npos) << tag;
  return k == std::string::npos ? 0.0 : std::strtod(sum.c_str() + k + tag.size(), nullptr);
}
// Half a unit in the third digit of an E10.3 value.
double e_digit(double v) { return 0.5e-3 * std::pow(10.0, std::ceil(std::log10(std::abs(v)) + 1e-12)); }

void expect_cell_and_agreement(const std::string& code, const std::string& block) {
  const std::vector<std::string> cif = klvr_test::read_lines(code + ".cif");
  const std::string out = klvr_test::read_file(code + ".out");
  for (const char* axis : {"A", "B", "C"}) {
    const Refined r = final_value(out, std::string("Cell_") + axis + "_ph1_pat1");
    if (!r.found) continue;
    const std::string text = item(cif, std::string("_cell_length_") + char(axis[0] + 32));
    SCOPED_TRACE(text);
    EXPECT_NEAR(std::stod(text), r.value, half_digit(text) + 1e-9);
    EXPECT_NEAR(su_of(text), r.esd, 0.5 * r.esd + half_digit(text));
  }
  const std::string sum = klvr_test::read_file(code + ".sum");
  const std::map<std::string, std::string> pairs{{"_pd_proc_ls_prof_R_factor", " => Rp:"},
                                                 {"_pd_proc_ls_prof_wR_factor", " Rwp:"},
                                                 {"_pd_proc_ls_prof_chi2", " Chi2:"}};
  for (const auto& [name, tag] : pairs) {
    const double v = summary_value(sum, tag);
    EXPECT_NEAR(std::stod(item(cif, name)), v, e_digit(v) + 5e-5) << name;
  }
  const double rexp = summary_value(sum, " Rexp:");
  EXPECT_NEAR(std::stod(item(cif, "_pd_proc_ls_prof_wR_expected")), rexp, 0.005 + 5e-5);
  const std::vector<std::string> report = cif_test::checked({code + ".cif"});
  EXPECT_EQ(cif_test::rows(report, "cell", block).size(), 1u);
}

// The point loop of the powder block against the profile file: observed,
// calculated and background values of every point outside the excluded
// regions, to the whole counts of the profile file. The profile file draws
// the background a quarter of its lowest value down: the difference of the
// two background columns is that constant.
void expect_points_match_profile(const std::string& code, const std::string& block) {
  const std::vector<std::string> report = cif_test::checked({block + "_prof.cif"});
  const klvr_test::ProcessResult prf =
      klvr_test::run_python("tests/refinement/end_of_run/oracles/prf_reader.py", {"columns", code + ".prf"});
  ASSERT_EQ(prf.status, 0) << prf.err;
  std::vector<std::vector<double>> points;  // x, yo, yc, bg
  for (const std::string& line : klvr_test::split_lines(prf.out)) {
    std::istringstream in(line);
    std::string tag;
    double x, yo, yc, diff, bg;
    if (in >> tag && tag == "point" && in >> x >> yo >> yc >> diff >> bg) points.push_back({x, yo, yc, bg});
  }
  const auto rows = cif_test::rows(report, "point", block);
  ASSERT_FALSE(rows.empty());
  int previous = 0;
  double lowest = 1e30;
  for (const auto& r : rows) lowest = std::min(lowest, std::stod(r[4]));
  for (const auto& r : rows) {
    const int id = std::stoi(r[0]);
    ASSERT_GT(id, previous);
    ASSERT_LE(id, static_cast<int>(points.size()));
    previous = id;
    const auto& p = points[static_cast<std::size_t>(id - 1)];
    EXPECT_NEAR(std::stod(r[1]), p[0], 0.5e-4 + 1e-6) << id;
    EXPECT_NEAR(std::stod(r[2]), p[1], 0.51) << id;
    EXPECT_NEAR(std::stod(r[3]), p[2], 0.51) << id;
    EXPECT_NEAR(std::stod(r[4]) - lowest / 4.0, p[3], 1.0) << id;
  }
  EXPECT_EQ(std::stoi(cif_test::rows(report, "points", block)[0][0]), static_cast<int>(rows.size()));
}

TEST(OutputCifRuns, NeutronNaClReportsTheRefinedModel) {
  refine("nacl_n_true.pcr", "ncif", "nacl_n.dat", 28);
  ASSERT_TRUE(std::filesystem::exists("ncif.cif"));
  expect_cell_and_agreement("ncif", "NaCl");
  const std::vector<std::string> report = cif_test::checked({"ncif.cif"});
  const std::string out = klvr_test::read_file("ncif.out");
  const auto sites = cif_test::rows(report, "site", "NaCl");
  ASSERT_EQ(sites.size(), 2u);
  const std::vector<std::string> cif = klvr_test::read_lines("ncif.cif");
  for (const auto& s : sites) {
    const Refined b = final_value(out, "Biso_" + s[0] + "_ph1");
    ASSERT_TRUE(b.found) << s[0];
    // The U text of the atom's row: B / 8 pi^2 with its su.
    const std::string row = cif_test::line_of(cif, " " + s[0] + " ");
    std::istringstream in(row);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    ASSERT_EQ(w.size(), 8u);
    const double eight_pi2 = 8.0 * M_PI * M_PI;
    EXPECT_NEAR(std::stod(w[4]), b.value / eight_pi2, half_digit(w[4]) + 1e-9) << row;
    EXPECT_NEAR(su_of(w[4]), b.esd / eight_pi2, 0.5 * b.esd / eight_pi2 + half_digit(w[4])) << row;
    EXPECT_EQ(w[5], "1.00000");
  }
  EXPECT_TRUE(cif_test::has_line(cif, "_diffrn_radiation_type   'Constant Wavelength Neutron Diffraction' "));
  // One refined a of a cubic cell: V = a^3, so su(V) = 3 a^2 su(a), with
  // a and its su as the listing gives them (not sqrt(3) a^2 su(a)).
  const Refined a = final_value(out, "Cell_A_ph1_pat1");
  ASSERT_TRUE(a.found);
  const std::string volume = item(cif, "_cell_volume");
  EXPECT_NEAR(std::stod(volume), a.value * a.value * a.value, half_digit(volume) + 1e-6 * std::stod(volume));
  EXPECT_NEAR(su_of(volume), 3.0 * a.value * a.value * a.esd, half_digit(volume) + 1e-9) << volume;
  expect_points_match_profile("ncif", "nacl_n");
}

TEST(OutputCifRuns, XrayPnmaReportsTheRefinedModel) {
  refine("pnma_x_true.pcr", "xcif", "pnma_x.dat", 30);
  ASSERT_TRUE(std::filesystem::exists("xcif.cif"));
  expect_cell_and_agreement("xcif", "Pnma_model");
  const std::vector<std::string> report = cif_test::checked({"xcif.cif"});
  const auto small = cif_test::rows(report, "small", "Pnma_model");
  EXPECT_EQ(small.size(), 5u);
  // The refined coordinates of Pb1 against the listing.
  const std::string out = klvr_test::read_file("xcif.out");
  const std::vector<std::string> cif = klvr_test::read_lines("xcif.cif");
  std::istringstream in(cif_test::line_of(cif, " Pb1 "));
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  ASSERT_EQ(w.size(), 8u);
  for (const auto& [k, name] : std::map<int, std::string>{{1, "X_Pb1_ph1"}, {3, "Z_Pb1_ph1"}}) {
    const Refined r = final_value(out, name);
    ASSERT_TRUE(r.found) << name;
    EXPECT_NEAR(std::stod(w[static_cast<std::size_t>(k)]), r.value, half_digit(w[static_cast<std::size_t>(k)]) + 1e-9);
    EXPECT_NEAR(su_of(w[static_cast<std::size_t>(k)]), r.esd, 0.5 * r.esd + half_digit(w[static_cast<std::size_t>(k)]));
  }
  expect_points_match_profile("xcif", "pnma_x");
}

// A single-crystal job (the flipping ratios of examples/flipping, measured
// at 0.84 A as the intensity file's header says, while the control file
// keeps the pattern line's 1.54056): its report gives the wavelength of its
// data, read back by gemmi.
TEST(OutputCifRuns, SingleCrystalReportGivesTheWavelengthOfItsData) {
  std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/flipping/feal.pcr"));
  const std::string rpa = "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0   0";
  ASSERT_NE(pcr.find(rpa), std::string::npos);
  pcr.replace(pcr.find(rpa), rpa.size(), "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0  -1");
  klvr_test::write_file("fcif.pcr", pcr);
  const std::string data = klvr_test::read_file(klvr_test::source_path("examples/flipping/feal.int"));
  klvr_test::write_file("feal.int", data);
  run_identity.file_code = rt::ftext(512, "fcif");
  install_run_modules();
  run_refinement(0);
  rt::close_all_units();
  // The header's wavelength: the first number of the line after "! Lambda".
  const std::vector<std::string> lines = klvr_test::split_lines(data);
  const auto head =
      std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("! Lambda", 0) == 0; });
  ASSERT_TRUE(head != lines.end() && head + 1 != lines.end());
  const double measured = std::stod(*(head + 1));
  const klvr_test::ProcessResult r = klvr_test::run_python_code(
      "import sys, gemmi\n"
      "for b in gemmi.cif.read(sys.argv[1]):\n"
      "    v = b.find_value('_diffrn_radiation_wavelength')\n"
      "    if v is not None: print(b.name, gemmi.cif.as_number(v))\n",
      {"fcif.cif"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> blocks = klvr_test::split_lines(r.out);
  ASSERT_EQ(blocks.size(), 1u) << r.out;
  std::istringstream in(blocks[0]);
  std::string block;
  double wavelength = 0.0;
  in >> block >> wavelength;
  EXPECT_NEAR(wavelength, measured, 5e-6) << blocks[0];
}

}  // namespace
