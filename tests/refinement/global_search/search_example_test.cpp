// The bundled search example runs as a user runs it: the control file and
// intensities of examples/search, the program's own wiring, a Monte Carlo
// search that puts Pb and S back where the structure has them, the files
// of best solutions, and the control file rewritten with its search lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/global_search/example_run.h"
#include "tests/support/files.h"

namespace tessaro {
namespace {

// x, y, z of the atom line that starts with label.
std::vector<float> atom_position(const std::vector<std::string>& lines, const std::string& label) {
  for (const std::string& l : lines)
    if (l.rfind(label, 0) == 0) {
      std::istringstream in(l.substr(12));
      std::vector<float> x(3);
      in >> x[0] >> x[1] >> x[2];
      return x;
    }
  return {};
}

// The lines under the limits header.
std::vector<std::string> limits_of(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  std::size_t k = 0;
  while (k < lines.size() && lines[k].rfind("! Limits for selected parameters", 0) != 0) ++k;
  for (++k; k < lines.size() && lines[k][0] != '!'; ++k) out.push_back(lines[k]);
  return out;
}

// KLVR_SEARCH_SEED replaces the seed, to try others by hand.
std::int32_t search_seed() {
  const char* e = std::getenv("KLVR_SEARCH_SEED");
  return e != nullptr ? static_cast<std::int32_t>(std::atol(e)) : 4711;
}

TEST(SearchExample, MonteCarloSearchPutsLeadAndSulphurBack) {
  search_test::copy_search_example();
  const auto limit_lines = limits_of(klvr_test::read_lines("pbso4.pcr"));
  std::string said;
  // A fixed seed: the best-ranked trial is chosen mostly by how close Pb
  // is, so S lands within 0.02 on most but not all seeds.
  const std::int32_t seed = search_seed();
  ASSERT_TRUE(search_test::run_job("pbso4", said, seed)) << said;

  // Solution 1 within 0.02 of the published Pb (0.188, 0.167) and S
  // (x = 0.437); the limits hold one copy of the structure.
  const auto so1 = klvr_test::read_lines("pbso4.so1");
  const auto pb = atom_position(so1, "Pb1"), s = atom_position(so1, "S1");
  ASSERT_EQ(pb.size(), 3u);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_NEAR(pb[0], 0.188f, 0.02f);
  EXPECT_NEAR(pb[2], 0.167f, 0.02f);
  EXPECT_NEAR(s[0], 0.437f, 0.02f);
  for (const char* f : {"pbso4.so2", "pbso4.so3"}) EXPECT_FALSE(klvr_test::read_file(f).empty()) << f;
  // The rewritten control file keeps the search and its settings, Num_Ref
  // clamped to the reflections searched.
  const auto pcr = klvr_test::read_lines("pbso4.pcr");
  std::size_t k = 0;
  while (k < pcr.size() && pcr[k] != "! Nconfg   Nsolu  Num_Ref  Nscalef") ++k;
  ASSERT_LT(k + 1, pcr.size());
  EXPECT_EQ(pcr[k + 1], "  100000       3     141       1");
  // Its limit lines keep their steps, BoundCond and names as the file gave
  // them (the names padded to 20 characters).
  const auto written = limits_of(pcr);
  ASSERT_EQ(written.size(), limit_lines.size());
  for (std::size_t m = 0; m < written.size(); ++m)
    EXPECT_EQ(written[m], limit_lines[m] + std::string(66 - limit_lines[m].size(), ' '));
  // The seed of the search is in the listing.
  const std::string seed_text = std::to_string(seed);
  EXPECT_NE(klvr_test::read_file("pbso4.out")
                .find(" => Seed_Random of this search:" + std::string(11 - seed_text.size(), ' ') + seed_text),
            std::string::npos);

  // Each file of best solutions is a phase block that the control-file
  // reader takes back: pasted into a single-pattern control file, it gives
  // the atoms at that solution's values.
  std::string head =
      klvr_test::read_file(klvr_test::source_path("tests/refinement/control_file/corpus/head_cry2_single.pcr"));
  const std::size_t at_phase = head.find("!  Data for PHASE"), at_scale = head.find("!-------> Scale");
  ASSERT_NE(at_phase, std::string::npos);
  const std::string before = head.substr(0, at_phase);
  std::string after = head.substr(at_scale);
  after.replace(after.find("   5.640000   5.640000   5.640000"), 33, "   8.482000   5.398000   6.959000");
  for (int k = 1; k <= 3; ++k) {
    const std::string so = "pbso4.so" + std::to_string(k);
    const auto lines = klvr_test::read_lines(so);
    klvr_test::write_file("readback.pcr", before + klvr_test::read_file(so) + after);
    run_identity.file_code = rt::ftext(512, "readback");
    rt::OpenOptions o;
    o.status = rt::OpenStatus::old_;
    ASSERT_EQ(rt::open_unit(1, "readback.pcr", o), 0);
    std::string said;
    Sink_Bodies m;
    m.message_line = [&](std::string_view t) { said += std::string(t) + "\n"; };
    m.stop_warning = [&](std::string_view t, std::int32_t) { said += std::string(t) + "\n"; };
    install_sink_bodies(m);
    read_control_file();
    reset_sink_bodies();
    rt::close_unit(1);
    for (int i = 0; i < klvr_string_utilities::findfmt_message.count; ++i)
      said += std::string(klvr_string_utilities::findfmt_message.lines[static_cast<std::size_t>(i)].view()) + "\n";
    ASSERT_EQ(phase_control.nat(1), 5) << so << " status " << klvr_string_utilities::findfmt_status << "\n" << said;
    const auto pbk = atom_position(lines, "Pb1"), sk = atom_position(lines, "S1");
    EXPECT_FLOAT_EQ(atom_parameters.value(1, 1), pbk[0]) << so;
    EXPECT_FLOAT_EQ(atom_parameters.value(1, 3), pbk[2]) << so;
    EXPECT_FLOAT_EQ(atom_parameters.value(2, 1), sk[0]) << so;
    EXPECT_EQ(std::string(rt::trim(atom_texts.label[4].view())), "O3") << so;
  }
}

// A search draws a limited coordinate anywhere between its limits: limits
// beyond 100 cells would put the atom where single precision cannot place
// it, and the rewritten control file would hold a position its reader
// refuses. They are refused at their line before the search; the control
// file is kept and no solution is written. Limits of 100 cells search.
TEST(SearchExample, CoordinateLimitsBeyondAHundredCellsAreRefusedAtTheirLine) {
  struct Case {
    int line;  // of the limits block: 0 X_Pb1, 1 Z_Pb1
    const char* limits;
    const char* refusal;  // empty: the search runs
  };
  const Case cases[] = {
      {0, "  -9999.0000      0.5000", "would place the x of atom Pb1 beyond 100 cells"},
      {1, "      0.0000    150.0000", "would place the z of atom Pb1 beyond 100 cells"},
      {0, "   -100.0000    100.0000", ""},
  };
  for (const Case& c : cases) {
    search_test::copy_search_example();
    auto lines = klvr_test::read_lines("pbso4.pcr");
    std::size_t k = 0;
    while (k < lines.size() && lines[k].rfind("! Limits for selected parameters", 0) != 0) ++k;
    std::string& limit = lines[k + 1 + static_cast<std::size_t>(c.line)];
    limit.replace(4, 24, c.limits);
    const int at = static_cast<int>(k + 2) + c.line;
    for (std::string& l : lines)
      if (l.rfind("  100000 ", 0) == 0) l.replace(0, 8, "     200");
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    klvr_test::write_file("pbso4.pcr", text);
    for (const char* f : {"pbso4.so1", "pbso4.out"}) std::remove(f);
    std::string said;
    const bool ran = search_test::run_job("pbso4", said, 4711);
    if (*c.refusal == '\0') {
      EXPECT_TRUE(ran) << c.limits << ": " << said;
      EXPECT_FALSE(klvr_test::read_file("pbso4.so1").empty()) << c.limits;
      continue;
    }
    EXPECT_FALSE(ran) << c.limits;
    EXPECT_EQ(klvr_test::read_file("pbso4.pcr"), text) << c.limits;
    EXPECT_TRUE(klvr_test::read_file("pbso4.so1").empty()) << c.limits;
    const std::string out = klvr_test::read_file("pbso4.out");
    EXPECT_NE(out.find(c.refusal), std::string::npos) << c.limits << "\n"
                                                      << out.substr(out.size() > 600 ? out.size() - 600 : 0);
    EXPECT_NE(out.find(" Line" + rt::fmt("(i6)", at) + ": "), std::string::npos) << c.limits;
  }
}

// The grid forms of the searches (Cry -2 and -3) run on the settings
// lines of their search, as Cry 2 and 3 do: the search uses them, the
// rewritten control file keeps them, and settings the search cannot use
// are refused at their line by name, limits that would place an atom
// beyond single precision among them.
TEST(SearchExample, GridFormsSearchOnTheSettingsOfTheirLines) {
  const std::string monte_carlo = "! Nconfg   Nsolu  Num_Ref  Nscalef\n  100000       3       0       1\n";
  const std::string annealing =
      "! T_ini   Anneal  Accept NumTemps NumThCyc InitConf  Seed_Random\n"
      "   8.000   0.900   0.010        6        2        0         4711\n"
      "! NCyclM   Nsolu Num_Ref Nscalef  NAlgor\n"
      "      20       3       0       1       0\n"
      "! ISwap     Var-Real/Imag\n"
      "       0       0\n";
  struct Case {
    const char* what;
    int cry;
    std::string settings;
    const char* listed;   // in the listing of a search that ran
    const char* refusal;  // empty: the search runs
    int line;             // of the refused setting
    std::string limit = "   1      0.0000      0.5000";  // the start of the X_Pb1 limit line
  };
  const Case cases[] = {
      {"grid Monte Carlo", -2, "! Nconfg   Nsolu  Num_Ref  Nscalef\n     300       3       0       1\n",
       " Sol#: 3 RF2=", "", 0},
      {"grid annealing", -3, annealing, " => NT:  1 Temp:  8.00 (%Acc):", "", 0},
      {"grid Monte Carlo, Nconfg 0", -2, "! Nconfg   Nsolu  Num_Ref  Nscalef\n       0       3       0       1\n", "",
       " Nconfg =           0: a search needs at least one configuration", 68},
      {"grid annealing, Anneal 0", -3,
       "! T_ini   Anneal  Accept NumTemps NumThCyc InitConf  Seed_Random\n"
       "   8.000   0.000   0.010        6        2        0         4711\n"
       "! NCyclM   Nsolu Num_Ref Nscalef  NAlgor\n      20       3       0       1       0\n"
       "! ISwap     Var-Real/Imag\n       0       0\n",
       "", " Anneal = 0.000: the factor of each next temperature must be above 0 and at most 1", 68},
      {"grid annealing, limits beyond 100 cells", -3, annealing, "", "would place the x of atom Pb1 beyond 100 cells",
       64, "   1  -9999.0000      0.5000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    search_test::copy_search_example();
    std::string text = klvr_test::read_file("pbso4.pcr");
    const std::string job = "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   3   2   0   0\n";
    ASSERT_NE(text.find(job), std::string::npos);
    text.replace(text.find(job), job.size(),
                 "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   3" + rt::fmt("(i4)", c.cry) + "   0   0\n");
    ASSERT_NE(text.find(monte_carlo), std::string::npos);
    text.replace(text.find(monte_carlo), monte_carlo.size(), c.settings);
    text.replace(text.find("   1      0.0000      0.5000"), c.limit.size(), c.limit);
    klvr_test::write_file("pbso4.pcr", text);
    for (const char* f : {"pbso4.so1", "pbso4.out"}) std::remove(f);
    std::string said;
    const bool ran = search_test::run_job("pbso4", said, 4711);
    const std::string out = klvr_test::read_file("pbso4.out");
    if (*c.refusal != '\0') {
      EXPECT_FALSE(ran);
      EXPECT_EQ(klvr_test::read_file("pbso4.pcr"), text);
      EXPECT_TRUE(klvr_test::read_file("pbso4.so1").empty());
      EXPECT_NE(out.find(c.refusal), std::string::npos) << out.substr(out.size() > 600 ? out.size() - 600 : 0);
      EXPECT_NE(out.find(" Line" + rt::fmt("(i6)", c.line) + ": "), std::string::npos)
          << out.substr(out.size() > 600 ? out.size() - 600 : 0);
      continue;
    }
    ASSERT_TRUE(ran) << said;
    EXPECT_NE(out.find(c.listed), std::string::npos) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_EQ(out.find("No trial configuration could be ranked"), std::string::npos);
    EXPECT_EQ(out.find("NaN"), std::string::npos);
    // Solutions ranked by their cost, solution 1 the best.
    const auto so1 = klvr_test::read_lines("pbso4.so1");
    EXPECT_EQ(atom_position(so1, "Pb1").size(), 3u);
    // The rewritten file keeps the settings lines, Num_Ref clamped to the
    // 141 reflections searched, and ends with the plot-range lines.
    const std::string pcr = klvr_test::read_file("pbso4.pcr");
    std::string kept = c.settings;
    kept.replace(kept.find("       0       1"), 16, "     141       1");
    EXPECT_NE(pcr.find(kept + "!  2Th1/TOF1    2Th2/TOF2  Pattern # 1\n"), std::string::npos) << pcr;
  }
}

}  // namespace
}  // namespace tessaro
