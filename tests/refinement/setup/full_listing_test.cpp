// Whole listings of the set-up: what reading a control file and the
// preliminary stage write to the listing (.out) and the summary (.sum), for
// the control files of data/full_listing/, against the goldens that
// data/full_listing/make_goldens.f90 writes with gfortran.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycles/microstructure.h"
#include "refinement/cycles/profile_paths.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/profile_sums_tof_ed.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/run/run_wiring.h"
#include "refinement/run_files.h"
#include "refinement/setup/phase_setup.h"
#include "refinement/setup/prepare_run.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/reflection_state.h"
#include "tests/support/files.h"

namespace {

using namespace tessaro;
using Lines = std::vector<std::string>;

const std::string data_dir = "tests/refinement/setup/data/full_listing/";
const std::string end_line = " => End of preliminary calculations !";

Lines screen;  // message and value lines as the console writes them; stops start with "STOP:"

// The flipping-ratio simulation of the cycles stands in here with ratios
// of 1: the model is left as it is.
void unit_flipping_ratios(int, Per_Phase<float>& ratios) { ratios.fill(1.0f); }

// The modules a run links, installed as the program installs them.
void install_setup_modules() {
  install_profile_hooks();
  install_structure_factor_hook();
  install_cycle_results();
  install_fast_pv_profiles();
  install_tof_ed_profiles();
  install_end_of_run_writers();
  setup_hooks.read_intensity_file = read_intensity_file;
  setup_hooks.read_laue_intensities = read_laue_intensities;
  setup_hooks.simulate_flipping_ratios = unit_flipping_ratios;
}

// A title line and n values in free format, first + (i - 1) step.
std::string value_file(int n, float first, float step) {
  std::string t = "title\n";
  for (int i = 0; i < n; ++i) t += std::to_string(first + step * static_cast<float>(i)) + "\n";
  return t;
}

// A free-format pattern of 5001 points from 20 to 120 degrees, flat at 100
// counts (the listing shows no count).
std::string pattern_file() {
  std::string t = "NaCl, flat pattern\n  20.0000  0.0200  120.0000\n";
  for (int i = 1; i <= 5001; ++i) t += i % 10 == 0 || i == 5001 ? "100\n" : "100 ";
  return t;
}

// Copies the control file <code>.pcr (and the files it reads) into the
// scratch directory: the pattern its data-file line names, the
// background files of the models that read one and the two additional
// profiles.
void stage(const std::string& code) {
  klvr_test::write_file(code + ".pcr", klvr_test::read_file(klvr_test::source_path(data_dir + code + ".pcr")));
  klvr_test::write_file("nacl.dat", pattern_file());
  if (code == "nacl_cry1")
    klvr_test::write_file(code + ".int", klvr_test::read_file(klvr_test::source_path(data_dir + code + ".int")));
  if (code == "bkg_1" || code == "bkg_m2") klvr_test::write_file(code + ".bac", value_file(5001, 100.0f, 0.01f));
  if (code == "bkg_more") {
    klvr_test::write_file(code + "_1.bac", value_file(5001, 1.0f, 0.0f));
    klvr_test::write_file(code + "_2.bac", value_file(5001, 0.0f, 0.002f));
  }
}

// Reads <code>.pcr and runs the set-up, as the run driver does, with the
// listing and the summary on <code>.out and <code>.sum. Returns false when
// the program stopped.
bool run_setup(const std::string& code) {
  rt::throw_on_stop();
  rt::close_all_units();
  screen.clear();
  Sink_Bodies b;
  b.message_line = [](std::string_view s) { screen.push_back(prefixed_line(s, " => ")); };
  b.value_line = [](std::string_view s, std::int32_t i, float r, std::int32_t k) {
    screen.push_back(value_line_console(s, i, r, k));
  };
  b.stop_warning = [](std::string_view s, std::int32_t) { screen.push_back("STOP:" + std::string(s)); };
  install_sink_bodies(b);
  install_setup_modules();
  run_identity.file_code = rt::ftext(512, code);
  io_error = false;
  open_run_file(1, 0, 0);
  open_run_file(2, 0, 0);
  EXPECT_FALSE(io_error) << io_error_message;
  bool finished = true;
  try {
    read_control_file();
    EXPECT_EQ(klvr_string_utilities::findfmt_status, 0) << klvr_string_utilities::findfmt_message.lines[0].view();
    prepare_run();
  } catch (const rt::ProgramStopped&) {
    finished = false;
  }
  rt::close_all_units();
  reset_sink_bodies();
  return finished;
}

// A number written as a negative zero ("-0.0000") becomes a positive one:
// the sign of a zero left by rounding in the cell matrices is not part of
// what the goldens fix.
std::string unsigned_zeros(std::string s) {
  for (std::size_t i = 0; i + 2 < s.size(); ++i) {
    if (s[i] != '-' || s[i + 1] != '0' || s[i + 2] != '.') continue;
    std::size_t j = i + 3;
    while (j < s.size() && s[j] == '0') ++j;
    if (j == s.size() || s[j] == ' ') s[i] = ' ';
  }
  return s;
}

// The space-group report that follows the symmetry of a phase has the
// library's own format, fixed by the library's tests: the script cannot
// write it. The golden marks its place with "@spacegroup <symbol>", and the
// marker is replaced by what the library writes for a group built afresh
// from that symbol, so the listing is still compared whole and in order.
Lines space_group_report(const std::string& symbol, bool full = false) {
  namespace cs = klvr_crystallographic_symmetry;
  cs::Spg_Type group;
  cs::set_spacegroup(symbol, group);
  EXPECT_NE(group.number, 0) << symbol;
  constexpr int unit = 41;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  EXPECT_EQ(rt::open_unit(unit, "space_group_report.txt", o), 0);
  if (full) {
    cs::write_spacegroup(group, unit, true);
  } else {
    cs::write_spacegroup(group, unit);
  }
  rt::close_unit(unit);
  return klvr_test::read_lines("space_group_report.txt");
}

Lines with_space_group_reports(const Lines& golden) {
  const std::string marker = "@spacegroup ";
  Lines out;
  for (const std::string& l : golden) {
    if (l.rfind(marker, 0) != 0) {
      out.push_back(l);
      continue;
    }
    const Lines report = space_group_report(l.substr(marker.size()));
    EXPECT_FALSE(report.empty()) << l;
    out.insert(out.end(), report.begin(), report.end());
  }
  return out;
}

// The golden lines match the written ones to the character (zeros
// unsigned); a golden line "~<text>" stands for a reflection row that
// begins with <text> and a blank.
void expect_golden(const std::string& written_file, const std::string& golden_file) {
  SCOPED_TRACE(golden_file);
  const Lines got = klvr_test::read_lines(written_file);
  const Lines want =
      with_space_group_reports(klvr_test::read_lines(klvr_test::source_path(data_dir + "golden/" + golden_file)));
  ASSERT_FALSE(want.empty());
  const std::size_t n = std::min(got.size(), want.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& w = want[i];
    if (!w.empty() && w[0] == '~') {
      const std::string head = w.substr(1) + " ";
      ASSERT_EQ(got[i].substr(0, head.size()), head) << "line " << i + 1 << ": " << got[i];
      continue;
    }
    ASSERT_EQ(unsigned_zeros(got[i]), unsigned_zeros(w)) << "line " << i + 1;
  }
  EXPECT_EQ(got.size(), want.size()) << "first extra line: " << (got.size() > n ? got[n] : want[n]);
}

TEST(SetupFullListing, ListingAndSummaryMatchTheGoldens) {
  // nacl: the example; nacl_ions: X-ray ionic form factors; nacl_job3: a
  // neutron pattern calculated on 2801 points; nacl_cry1: single-crystal
  // intensities, the names shortened; bkg_*: every background model, the
  // file models, points in an excluded region and additional profiles;
  // two_phases: Ls1 = 1 over two phases, past 10000 reflections.
  for (const char* name : {"nacl", "nacl_ions", "nacl_job3", "nacl_cry1", "bkg_m1", "bkg_m2", "bkg_m3", "bkg_m4",
                           "bkg_m5", "bkg_1", "bkg_3", "bkg_m6", "bkg_more", "two_phases"}) {
    const std::string code = name;
    SCOPED_TRACE(code);
    stage(code);
    ASSERT_TRUE(run_setup(code)) << (screen.empty() ? "" : screen.back());
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(screen.back(), end_line);
    expect_golden(code + ".out", code + ".out");
    expect_golden(code + ".sum", code + ".sum");
  }
}

TEST(SetupFullListing, CalculationJobMakesItsPointsAndReturnsAfterTheEndLine) {
  stage("nacl_job3");
  ASSERT_TRUE(run_setup("nacl_job3"));
  EXPECT_EQ(pattern_input.npts(1), 2801);
  EXPECT_EQ(pattern_input.const_step(1), 1);
  const Lines out = klvr_test::read_lines("nacl_job3.out");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), "  ");  // no closing checks, no calculation modes
}

TEST(SetupFullListing, ReflectionNumbersRunOnOverPhasesAndWidenPastFourDigits) {
  stage("two_phases");
  ASSERT_TRUE(run_setup("two_phases"));
  const Lines out = klvr_test::read_lines("two_phases.out");
  const int nacl_rows = reflection_phases.nrefl(1)(1);
  ASSERT_GT(nacl_rows, 0);
  ASSERT_GT(nacl_rows + reflection_phases.nrefl(2)(1), 10000);
  // The first row of the second phase carries the next number, without a
  // heading of its own unless that number starts a block of 60.
  const std::string first = rt::fmt("(1x,i4)", nacl_rows + 1) + " ";
  std::size_t k = 0;
  while (k < out.size() && out[k].rfind(" => X-ray scattering coeff.", 0) != 0) ++k;  // NaCl's species
  for (++k; k < out.size() && out[k].rfind(" => X-ray scattering coeff.", 0) != 0; ++k) {
  }
  ASSERT_LT(k + 3, out.size());
  EXPECT_EQ(out[k + 3].substr(0, first.size()), nacl_rows % 60 == 0 ? std::string("1No.") : first);
  // 10000 does not fit four columns: it takes five, never asterisks.
  bool found = false;
  for (const std::string& l : out) {
    EXPECT_EQ(l.find("****"), std::string::npos) << l;
    found = found || l.rfind(" 10000 ", 0) == 0;
  }
  EXPECT_TRUE(found);
}

TEST(SetupFullListing, ZeroPolynomialOriginStopsNamingPatternAndControlFile) {
  // Bkpos 0 and a range of zero width: the reader's default origin,
  // (Thmax - Thmin) / 2, is 0 as well.
  stage("bkpos_zero");
  ASSERT_FALSE(run_setup("bkpos_zero"));
  ASSERT_GE(screen.size(), 2u);
  const std::string where =
      " Origin of the polynomial background (Bkpos) is zero for pattern 1 of the control file bkpos_zero.pcr";
  EXPECT_EQ(screen.back(), "STOP: Give a non-zero Bkpos for the polynomial background ");
  EXPECT_EQ(screen[screen.size() - 2], " => " + where);
  EXPECT_EQ(std::count(screen.begin(), screen.end(), end_line), 0);
  const Lines out = klvr_test::read_lines("bkpos_zero.out");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), where);
}

// nacl.pcr with some of its text replaced, staged as <code>.pcr.
void stage_variant(const std::string& code, const std::vector<std::pair<std::string, std::string>>& edits) {
  std::string pcr = klvr_test::read_file(klvr_test::source_path(data_dir + "nacl.pcr"));
  for (const auto& [from, to] : edits) {
    const std::size_t at = pcr.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    pcr.replace(at, from.size(), to);
  }
  klvr_test::write_file(code + ".pcr", pcr);
  klvr_test::write_file("nacl.dat", pattern_file());
}

std::size_t line_index(const Lines& l, const std::string& head, std::size_t from = 0) {
  for (std::size_t i = from; i < l.size(); ++i)
    if (l[i].rfind(head, 0) == 0) return i;
  return l.size();
}

TEST(SetupFullListing, HexagonalGroupNumbersItsRotationsOneToTwelve) {
  // P 6/m m m keeps the twelve rotations of 6/mmm (codes 25 to 36), each
  // listed with its own number in the hexagonal tables.
  stage_variant("nacl_hex",
                {{"F m -3 m", "P 6/m m m"}, {"90.000000  90.000000  90.000000", "90.000000  90.000000 120.000000"}});
  ASSERT_TRUE(run_setup("nacl_hex")) << (screen.empty() ? "" : screen.back());
  const Lines out = klvr_test::read_lines("nacl_hex.out");
  const std::size_t head = line_index(out, "  No.  IT   Symmetry symbol    Rotation part");
  ASSERT_LT(head + 12, out.size());
  std::vector<int> numbers;
  for (std::size_t i = head + 1; i <= head + 12; ++i) {
    const std::string& l = out[i];
    SCOPED_TRACE(l);
    ASSERT_EQ(l.substr(0, 7), rt::fmt("(i4)", static_cast<int>(i - head)) + ": (");
    ASSERT_EQ(l.find('?'), std::string::npos);
    numbers.push_back(std::stoi(l.substr(7, 2)));
  }
  EXPECT_EQ(out[head + 13].rfind("  13:", 0), std::string::npos);
  std::sort(numbers.begin(), numbers.end());
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(numbers[static_cast<std::size_t>(n - 1)], n);
  EXPECT_EQ(out[head + 1], "   1: ( 1)   1            --> ( x  ,   y, z) + {  0.0000  0.0000  0.0000}");
  // A crystal structure: no matrices after the operators and no
  // magnetic-centrosymmetry line.
  EXPECT_EQ(line_index(out, " => The magnetic structure is"), out.size());
}

TEST(SetupFullListing, SymmetryFileHoldsTheListingBlockAndTheFullReport) {
  stage_variant("nacl_sym", {{"!Mat Pcr NLI Rpa Sym Sho\n   0   1   0   0   0   0",
                              "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0   0   1   0"}});
  ASSERT_TRUE(run_setup("nacl_sym")) << (screen.empty() ? "" : screen.back());
  const Lines out = klvr_test::read_lines("nacl_sym.out");
  const Lines sym = klvr_test::read_lines("nacl_sym.sym");
  // The listing's block: from the empty line before its first line to the
  // two empty lines that open the space-group report.
  const std::size_t first = line_index(out, " => Symmetry information on space group: F m -3 m");
  const std::size_t report = line_index(out, "        Information on Space Group:", first);
  ASSERT_LT(report, out.size());
  ASSERT_GE(first, 1u);
  Lines want(out.begin() + static_cast<std::ptrdiff_t>(first - 1),
             out.begin() + static_cast<std::ptrdiff_t>(report - 2));
  const Lines full = space_group_report("F m -3 m", true);
  want.insert(want.end(), full.begin(), full.end());
  const std::string dashes = "            " + std::string(32, '-');
  const std::string dashes2 = "       " + std::string(49, '-');
  const std::size_t h = line_index(sym, "            SYMMETRY INFORMATION ON PHASE:");
  ASSERT_LT(h + 1, sym.size());
  ASSERT_GE(h, 1u);
  EXPECT_EQ(sym[h], "            SYMMETRY INFORMATION ON PHASE: 1");
  EXPECT_EQ(sym[h - 1], dashes);
  EXPECT_EQ(sym[h + 1], dashes);
  const Lines got(sym.begin() + static_cast<std::ptrdiff_t>(std::min(h + 2, sym.size())),
                  sym.begin() + static_cast<std::ptrdiff_t>(std::min(h + 2 + want.size(), sym.size())));
  EXPECT_EQ(got, want);
  const std::size_t s = h + 2 + want.size();
  ASSERT_LT(s + 2, sym.size());
  EXPECT_EQ(sym[s], dashes2);
  EXPECT_EQ(sym[s + 1], "       INFORMATION ON SITE SYMMETRY OF ATOMS IN PHASE: 1");
  EXPECT_EQ(sym[s + 2], dashes2);
}

}  // namespace
