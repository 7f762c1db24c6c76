// Every kind of pattern against every output that names or draws its data:
// powder patterns at constant wavelength, by time of flight and energy
// dispersive; monochromatic, Laue and flipping-ratio intensities in a job
// of Cry 0 (the pattern's Int set) and of Cry 1; a joint job of a powder
// pattern and monochromatic intensities, its plot on pattern 2. Each job
// runs with Ls2 4 (Iwg 0) and with Ls2 -4 (Iwg 2), Fou 1 and Rpa -1; then
// the live plot's model (presentation, range, points, axis titles), the
// CIFs written, the .fou, the .sum and the listing's weighting lines are
// each what the kind of pattern is, and the result line of a series of one
// file gives the pattern's Chi2 of the listing, the same in the window and
// on the console (tessarun run as a child process).
//
// Before, a pattern of integrated intensities in a job of Cry 0 was drawn
// as a profile (no axis titles for Laue data, "2Theta" for the joint job),
// its .fou held the header line alone and a one-pattern job wrote a
// powder-profile CIF; Ls2 -4 stored no point of integrated intensities;
// the console's series line said Chi2 0.00 for every integrated pattern;
// powder Iwg 2 was listed as unit weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/front_window/model/plot_data.h"
#include "refinement/front_window/model/sequential_series.h"
#include "refinement/run/run_refinement.h"
#include "refinement/run_files.h"
#include "refinement/state/global_state.h"
#include "refinement/state/tail_state.h"
#include "tests/refinement/front_window/model/kind_files.h"
#include "tests/refinement/run/nacl_runs.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;
using front_window_test::laue_observations;
using front_window_test::run_job_here;
using front_window_test::set_column;
using front_window_test::window_series;

struct Kind {
  const char* name;
  std::string pcr;                                         // the control file, from the top of the tree
  int cry;                                                 // -1: as the file gives it
  std::vector<std::pair<std::string, std::string>> files;  // name, source ("" empty, "laue" generated)
  std::vector<std::pair<std::string, std::string>> edits;  // of the control file
  std::string series_data;                                 // the data file a series of one file copies ("" no series)
  int shown = 1;
  std::vector<bool> integrated;  // per pattern
  int uni = 0;                   // of the shown pattern
  bool refined = true;           // a refinement (not a calculation)
  // Iwg 2 in the run with Ls2 -4 (the joint example's X-ray pattern does not
  // converge from its start with Iwg 2: its scale goes negative).
  bool modified_weights = true;
};

std::vector<Kind> kinds() {
  const std::string nacl = "examples/nacl/", tof = "examples/tof/", flip = "examples/flipping/",
                    joint = "examples/joint/", fix = "tests/refinement/run/fixtures/";
  const std::string mono = fix + "mono_nacl.pcr", laue = fix + "laue_nacl.pcr", feal = flip + "feal.pcr";
  const std::vector<std::pair<std::string, std::string>> mono_files = {{"nacl_sc.int", joint + "nacl_sc.int"}};
  const std::vector<std::pair<std::string, std::string>> mono_edits = {{"nacl.int\n", "nacl_sc.int\n"}};
  const std::vector<std::pair<std::string, std::string>> laue_files = {{"nacl.dat", "laue"}};
  const std::vector<std::pair<std::string, std::string>> flip_files = {{"feal.int", flip + "feal.int"}};
  return {
      {"powder, constant wavelength",
       "examples/nacl/nacl.pcr",
       -1,
       {{"nacl.dat", nacl + "nacl.dat"}},
       {},
       "nacl.dat",
       1,
       {false},
       0},
      {"powder, time of flight",
       "examples/tof/caf2_tof.pcr",
       -1,
       {{"caf2_tof.dat", tof + "caf2_tof.dat"}},
       {},
       "caf2_tof.dat",
       1,
       {false},
       1},
      {"powder, energy dispersive (a calculation)",
       "tests/refinement/cycles/data/whole_profile_codes/caf2_x_ed.pcr",
       -1,
       {{"caf2_x_ed.dat", ""}},
       {},
       "caf2_x_ed.dat",
       1,
       {false},
       2,
       false},
      {"monochromatic, Cry 1", mono, 1, mono_files, mono_edits, "nacl_sc.int", 1, {true}, 0},
      {"monochromatic, Cry 0", mono, 0, mono_files, mono_edits, "nacl_sc.int", 1, {true}, 0},
      {"Laue, Cry 1", laue, 1, laue_files, {}, "nacl.dat", 1, {true}, 10},
      {"Laue, Cry 0", laue, 0, laue_files, {}, "nacl.dat", 1, {true}, 10},
      {"flipping ratios, Cry 1", feal, 1, flip_files, {}, "feal.int", 1, {true}, 0},
      {"flipping ratios, Cry 0", feal, 0, flip_files, {}, "feal.int", 1, {true}, 0},
      {"joint powder and monochromatic, plot on pattern 2",
       "examples/joint/joint.pcr",
       -1,
       {{"nacl_xray.dat", joint + "nacl_xray.dat"}, {"nacl_sc.int", joint + "nacl_sc.int"}},
       {{"!  2Th1/TOF1    2Th2/TOF2  Pattern # 1\n       0.000       0.000       1",
         "!  2Th1/TOF1    2Th2/TOF2  Pattern # 1\n       0.000       0.000       2"}},
       "",
       2,
       {false, true},
       0,
       true,
       false},
  };
}

// The control file of a kind with Ls2 and Iwg on every pattern, Fou 1 and
// Rpa -1.
std::string control_file(const Kind& k, int ls2, int iwg) {
  std::string pcr = klvr_test::read_file(klvr_test::source_path(k.pcr));
  for (const auto& [from, to] : k.edits) pcr = run_text::replace_once(pcr, from, to);
  if (k.cry >= 0) pcr = set_column(pcr, "!Nph Dum Ias Nre Cry", "Cry", std::to_string(k.cry));
  pcr = set_column(pcr, "!Job Npr", "Iwg", std::to_string(iwg));
  pcr = set_column(pcr, "!Ipr Ppl Ioc", "Ls2", std::to_string(ls2));
  pcr = set_column(pcr, "!Ipr Ppl Ioc", "Fou", "1");
  pcr = set_column(pcr, "!Mat Pcr NLI Rpa", "Rpa", "-1");
  return pcr;
}

void write_files(const fs::path& dir, const Kind& k, int ls2, int iwg) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  klvr_test::write_file(dir / "job.pcr", control_file(k, ls2, iwg));
  for (const auto& [name, source] : k.files)
    klvr_test::write_file(dir / name, source.empty()     ? std::string()
                                      : source == "laue" ? laue_observations(700.0)
                                                         : klvr_test::read_file(klvr_test::source_path(source)));
}

std::set<std::string> files_ending(const fs::path& dir, const std::string& tail) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n.size() >= tail.size() && n.compare(n.size() - tail.size(), tail.size(), tail) == 0) names.insert(n);
  }
  return names;
}

std::string i3(int p) { return rt::fmt("(i3)", p); }

// The Chi2 of pattern p in the summary: that of the intensities
// (" =>    Chi2(Intens): ", or of flipping ratios " =>    Chi2(I+/I-) ... = "),
// or of all points of a profile (its first block).
double listed_chi2(const std::string& sum, bool integrated, int p) {
  const std::string key = integrated ? "R-Factors and Chi2 for Integrated Intensity Pattern #" + i3(p)
                                     : "=>  R-factors (not corrected for background) for Pattern:" + i3(p);
  const std::size_t at = sum.find(key);
  if (at == std::string::npos) return -1.0;
  const std::size_t v = sum.find(integrated ? " =>    Chi2(" : "Chi2:", at);
  if (v == std::string::npos) return -1.0;
  const std::string line = sum.substr(v, sum.find('\n', v) - v);
  const std::size_t mark = line.find_last_of(integrated ? ":=" : ":");
  return std::strtod(line.c_str() + mark + 1, nullptr);
}

// The value after ": Chi2 = " of a series' result line of `data`.
std::string series_field(const std::string& text, const std::string& data) {
  for (const std::string& l : klvr_test::split_lines(text)) {
    if (l.find("## Tessaro processing " + data) == std::string::npos) continue;
    const std::size_t k = l.find(": Chi2 = ");
    if (k != std::string::npos) return l.substr(k + 9);
  }
  return "(no line)";
}

class PatternKinds : public front_window_test::Run_Fixture {};

TEST_F(PatternKinds, EveryOutputNamesOrDrawsTheDataAsWhatTheyAre) {
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    const int npatt = static_cast<int>(k.integrated.size());
    const bool shown_integrated = k.integrated[static_cast<std::size_t>(k.shown - 1)];
    double chi2_of_listing = -1.0;
    for (const int ls2 : {4, -4}) {
      const int iwg = ls2 == 4 || !k.modified_weights ? 0 : 2;
      SCOPED_TRACE("Ls2 " + std::to_string(ls2) + ", Iwg " + std::to_string(iwg));
      const fs::path dir = fs::current_path() / "kinds" / "run";
      write_files(dir, k, ls2, iwg);
      run_job_here(dir);
      ASSERT_TRUE(fs::exists(dir / "job.sum"));

      // The live plot: integrated intensities as markers over sin(theta)/
      // lambda from its smallest - 0.02 to its largest + 0.02; a profile over
      // its abscissa.
      tessaro::live_plot = tessaro::Live_Plot_State{};
      ASSERT_EQ(tessaro::live_plot_pattern(), k.shown);
      tessaro::live_plot_ranges();
      const tessaro::Plot_Curves c = tessaro::live_plot_curves(k.shown);
      const tessaro::Plot_Titles t = tessaro::live_plot_titles(k.shown);
      const tessaro::Zoom_Box& z = tessaro::live_plot.zoom_box;
      ASSERT_FALSE(c.x.empty());
      EXPECT_EQ(c.integrated, shown_integrated);
      EXPECT_TRUE(t.shown);
      if (shown_integrated) {
        const auto [lo, hi] = std::minmax_element(c.x.begin(), c.x.end());
        EXPECT_GT(*lo, 0.0f);
        EXPECT_LT(*hi, 2.0f);
        EXPECT_FLOAT_EQ(z.x_min, *lo - 0.02f);
        EXPECT_FLOAT_EQ(z.x_max, *hi + 0.02f);
        EXPECT_FLOAT_EQ(z.y_min, 0.0f);
        EXPECT_EQ(t.x, "sin(Theta)/Lambda");
        EXPECT_TRUE(tessaro::live_plot_marks(k.shown).empty());
      } else {
        EXPECT_EQ(t.x, k.uni == 0 ? "2Theta" : k.uni == 1 ? "TOF (usec)" : "Energy (KeV)");
        EXPECT_TRUE(std::is_sorted(c.x.begin(), c.x.end()));
      }
      EXPECT_EQ(t.y, k.uni == 2 && !shown_integrated ? "" : "Intensity (arb. units)");

      // The CIFs: the structure report, and a powder-profile CIF for each
      // powder pattern only.
      std::set<std::string> cifs = {npatt == 1 ? std::string("job.cif") : std::string()};
      if (npatt > 1)
        for (int p = 1; p <= npatt; ++p) cifs.insert("job_" + std::to_string(p) + ".cif");
      cifs.erase("");
      for (int p = 1; p <= npatt; ++p)
        if (!k.integrated[static_cast<std::size_t>(p - 1)])
          cifs.insert(fs::path(k.files[static_cast<std::size_t>(p - 1)].first).stem().string() + "_prof.cif");
      EXPECT_EQ(files_ending(dir, ".cif"), cifs);

      // Each pattern's .fou: its phase's header and a line per reflection.
      for (int p = 1; p <= npatt; ++p) {
        SCOPED_TRACE("pattern " + std::to_string(p));
        const fs::path fou = dir / (npatt == 1 ? std::string("job.fou") : "job_" + std::to_string(p) + ".fou");
        const std::vector<std::string> lines = klvr_test::read_lines(fou);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind(" Phase no.:   1", 0), 0u) << lines[0];
        EXPECT_GT(lines.size(), 5u);
      }

      // The .sum: the agreement of each pattern as what its data are.
      const std::string sum = klvr_test::read_file(dir / "job.sum");
      const std::string out = klvr_test::read_file(dir / "job.out");
      for (int p = 1; p <= npatt; ++p) {
        SCOPED_TRACE("pattern " + std::to_string(p));
        const bool integrated = k.integrated[static_cast<std::size_t>(p - 1)];
        const bool intensity_block =
            sum.find("R-Factors and Chi2 for Integrated Intensity Pattern #" + i3(p)) != std::string::npos;
        const bool profile_block =
            sum.find("R-factors (not corrected for background) for Pattern:" + i3(p)) != std::string::npos;
        EXPECT_EQ(intensity_block, integrated);
        EXPECT_EQ(profile_block, !integrated && k.refined);
      }

      // The listing's weighting lines: the profile's (set-up) and the
      // intensities' (intensity file) of what the run applies.
      const bool any_profile = std::count(k.integrated.begin(), k.integrated.end(), false) > 0;
      const bool cry0_integrated = k.cry != 1 && std::count(k.integrated.begin(), k.integrated.end(), true) > 0;
      const std::vector<std::string> want_profile =
          iwg == 0
              ? std::vector<std::string>{" => Conventional weights: w=1.0/Variance(yobs)"}
              : std::vector<std::string>{" => Modified weights: w=1.0/(1.0+(0.2*(yobs+2ycal)/3)^2) (unit variances)"};
      const std::string setup_integrated =
          iwg == 0 ? " => Conventional weights: w=1.0/Variance(yobs)"
                   : " => Modified weights: w(H)=1.0/(Variance(GobsH)+(0.1*(GobsH+2GcalH)/3)^2)";
      const std::string reader_integrated =
          iwg == 0 ? " => Conventional weight: w(H)=1.0/Variance(GobsH)"
                   : " => Modified weight: w(H)=1.0/(Variance(GobsH)+(0.1*(GobsH+2GcalH)/3)^2)";
      if (any_profile) {
        EXPECT_NE(out.find("\n" + want_profile[0] + "\n"), std::string::npos) << want_profile[0];
      }
      EXPECT_EQ(out.find(" => Unit weights will be applied"), std::string::npos);
      if (cry0_integrated) {
        EXPECT_NE(out.find("\n" + setup_integrated + "\n"), std::string::npos) << setup_integrated;
      }
      if (shown_integrated || cry0_integrated) {
        EXPECT_NE(out.find("\n" + reader_integrated + "\n"), std::string::npos) << reader_integrated;
      }

      // The pattern's Chi2 as the caption and the series give it is the
      // listing's (three significant digits).
      if (ls2 == 4 && k.refined) {
        chi2_of_listing = listed_chi2(sum, shown_integrated, k.shown);
        EXPECT_GT(chi2_of_listing, 0.0);
        EXPECT_NEAR(tessaro::pattern_chi2(k.shown), chi2_of_listing, 0.006 * chi2_of_listing);
      }
    }

    // A series of one file (ser1 + the data file's extension), in the window
    // and on the console: the same result line, the listing's Chi2.
    if (k.series_data.empty()) continue;
    const std::string ext = fs::path(k.series_data).extension().string();
    const fs::path dir = fs::current_path() / "kinds" / "series";
    write_files(dir, k, 4, 0);
    fs::copy_file(dir / k.series_data, dir / ("ser1" + ext), fs::copy_options::overwrite_existing);
    const std::string window_text = window_series(dir, "job ser" + ext + " 1 1 nnnnn");
    klvr_test::write_file(dir / "job.pcr", control_file(k, 4, 0));
    const fs::path back = fs::current_path();
    fs::current_path(dir);
    const klvr_test::ProcessResult r =
        klvr_test::run_process(KLVR_TESSARUN, {"seq", "job", "ser" + ext, "1", "1", "nnnnn", "n"});
    fs::current_path(back);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::string console = series_field(r.out, "ser1" + ext);
    EXPECT_EQ(series_field(window_text, "ser1" + ext), console) << window_text;
    if (k.refined) {
      EXPECT_NEAR(std::strtod(console.c_str(), nullptr), chi2_of_listing, 0.006 * chi2_of_listing) << console;
    } else {
      EXPECT_EQ(console, rt::fmt("(g12.3)", 0.0f));
    }
  }
}

}  // namespace
