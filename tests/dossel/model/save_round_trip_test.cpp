// Open and Save with no edit: every control file of the examples and of the
// tests' fixtures that the editor opens is written back with the values the
// user wrote, and the refinement program gives the same outputs on the
// original and on the saved file.
//
// Records are compared by their values: comment lines and the text after
// the values are left out, numbers compared as numbers. Where the editor
// rewrites a record the table names it with its reason.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dossel/model/codewords.h"
#include "platform/runtime/system.h"
#include "refinement/state/global_state.h"
#include "tests/dossel/model/model_fixture.h"

namespace {

// A record the editor writes otherwise, as the comparison sees it ("" for
// a record it drops, or one it adds), with the reason.
struct Rewrite {
  std::string from, to, reason;
};

struct Round_Trip_Case {
  const char* file;  // from the top of the tree
  bool runs;         // its data files are beside it: tessarun runs on both
  std::vector<Rewrite> rewrites;
};

// The count of refined parameters: the refinement program counts the codes
// (Aut 1), and the editor writes that count.
Rewrite refined_count(const char* from, const char* to) {
  return {from, to, "the count of refined parameters is the count of the codes"};
}

const std::vector<Round_Trip_Case>& cases() {
  static const std::vector<Round_Trip_Case> c{
      {"examples/flipping/feal.pcr", true, {}},
      {"examples/flipping/feal_sim.pcr", true, {}},
      {"examples/joint/joint.pcr", true, {refined_count("11", "10")}},
      {"examples/nacl/nacl.pcr", true, {}},
      // Its search starts from a random seed: no two runs agree.
      {"examples/search/pbso4.pcr", false, {}},
      {"examples/tof/caf2_tof.pcr", true, {}},
      {"tests/refinement/control_file/corpus/atoms_nuclear_sash.pcr", false, {}},
      {"tests/refinement/control_file/corpus/atoms_rigid_groups.pcr", false, {}},
      {"tests/refinement/control_file/corpus/atoms_symmetry_modes.pcr", false, {}},
      {"tests/refinement/control_file/corpus/atoms_two_phases.pcr", false, {}},
      {"tests/refinement/control_file/corpus/head_cry2_single.pcr", false, {}},
      {"tests/refinement/control_file/corpus/head_single_tof_points.pcr", false, {}},
      {"tests/refinement/control_file/corpus/instrument_cw.pcr", false, {}},
      {"tests/refinement/control_file/corpus/magnetic_jbt10_cw.pcr", false, {}},
      {"tests/refinement/control_file/corpus/magnetic_jbt15_cw.pcr", false, {}},
      {"tests/refinement/control_file/corpus/magnetic_jbt1_cw.pcr", false, {}},
      {"tests/refinement/control_file/corpus/phase_header_commands.pcr", false, {}},
      {"tests/refinement/control_file/corpus/phase_pattern_cw_multiaxial.pcr", false, {}},
      {"tests/refinement/control_file/corpus/phase_pattern_tof_npr10.pcr", false, {}},
      {"tests/refinement/control_file/corpus/phase_symmetry_matrices.pcr", false, {}},
      {"tests/refinement/control_file/corpus/phase_symmetry_text_hall.pcr", false, {}},
      {"tests/refinement/control_file/corpus/tail_models_cubic.pcr", false, {}},
      {"tests/refinement/control_file/corpus/tail_models_shifts.pcr", false, {}},
      {"tests/refinement/cycles/data/whole_profile_codes/caf2_n_cw.pcr", false, {}},
      {"tests/refinement/cycles/data/whole_profile_codes/caf2_n_tof.pcr", false, {}},
      {"tests/refinement/cycles/data/whole_profile_codes/caf2_x_ed.pcr", false, {}},
      {"tests/refinement/cycles/data/whole_profile/rutile_x_tch.pcr", true, {}},
      {"tests/refinement/cycles/data/whole_profile/zno_n_pv.pcr", true, {}},
      {"tests/refinement/cycles/data/whole_profile/zno_two_patterns.pcr",
       true,
       {{"0 0 1", "0 0 2", "every range line names the one pattern to plot, the one the last names"}}},
      {"tests/refinement/cycles/data/whole_profile/zno_x_pv.pcr", true, {}},
      {"tests/refinement/recovery/fixtures/nacl_n_true.pcr", false, {}},
      {"tests/refinement/recovery/fixtures/pbso4_sc_start.pcr", false, {}},
      {"tests/refinement/recovery/fixtures/pnma_x_true.pcr", false, {}},
      {"tests/refinement/rigid_bodies/fixtures/ring_n_rigid.pcr", false, {}},
      {"tests/refinement/run/fixtures/c92_n7.pcr", false, {}},
      {"tests/refinement/run/fixtures/c92_n7_true.pcr", false, {}},
      {"tests/refinement/run/fixtures/pbso4_x7.pcr", false, {}},
      {"tests/refinement/run/fixtures/pbso4_x7_true.pcr", false, {}},
      {"tests/refinement/front_window/data/kcl_calc.pcr", false, {}},
      {"tests/refinement/front_window/data/two_phase.pcr", false, {}},
      {"tests/refinement/rigid_bodies/fixtures/ring_n_true.pcr", false, {refined_count("0", "1")}},
      {"tests/refinement/setup/data/full_listing/bkg_1.pcr", false, {}},
      {"tests/refinement/setup/data/full_listing/bkg_3.pcr", false, {}},
      {"tests/refinement/setup/data/full_listing/bkg_m1.pcr", false, {}},
      {"tests/refinement/setup/data/full_listing/bkg_m2.pcr", false,
       {refined_count("9", "8"),
        {"91 91 91 0 0 0", "21 21 21 0 0 0", "the automatic numbering (Aut 1) gives the cell the number left free"}}},
      {"tests/refinement/setup/data/full_listing/bkg_m3.pcr", false, {}},
      {"tests/refinement/setup/data/full_listing/bkg_m4.pcr", false, {}},
      {"tests/refinement/setup/data/full_listing/bkg_m5.pcr", false, {}},
      {"tests/refinement/setup/data/full_listing/bkg_more.pcr", false, {}},
      {"tests/refinement/setup/data/full_listing/bkpos_zero.pcr", false, {}},
      {"tests/refinement/setup/data/full_listing/nacl.pcr", false, {}},
      {"tests/refinement/setup/data/full_listing/nacl_cry1.pcr", false, {}},
      {"tests/refinement/setup/data/full_listing/nacl_ions.pcr", false, {}},
      {"tests/refinement/setup/data/full_listing/nacl_job3.pcr", false, {}},
      {"tests/refinement/setup/data/full_listing/two_phases.pcr", false, {}},
  };
  return c;
}

bool is_number(const std::string& t, double& v) {
  char* end = nullptr;
  v = std::strtod(t.c_str(), &end);
  return !t.empty() && end == t.c_str() + t.size();
}

// A record as compared: its values (numbers written with 6 significant
// digits), without the text after them; comment and blank lines give "".
std::string record_values(const std::string& line) {
  std::istringstream in(line);
  std::string t, out;
  bool first = true, numeric = false;
  while (in >> t) {
    if (t[0] == '!' || t.rfind("<-", 0) == 0) break;
    double v = 0.0;
    const bool number = is_number(t, v);
    if (first) numeric = number;
    // A record of values ends at its first word (a label after them).
    if (numeric && !number) break;
    if (!out.empty()) out += ' ';
    if (number) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.6g", v == 0.0 ? 0.0 : v);
      out += buf;
    } else {
      out += t;
    }
    first = false;
  }
  return out;
}

std::vector<std::string> value_records(const fs::path& file) {
  std::vector<std::string> v;
  for (const std::string& line : klvr_test::read_lines(file)) {
    // The first record (the title) and the files comment are text.
    std::string r = record_values(line);
    if (!r.empty()) v.push_back(r);
  }
  return v;
}

// The records of a that b lacks and those of b that a lacks, by the
// longest common subsequence.
std::pair<std::vector<std::string>, std::vector<std::string>> unmatched(const std::vector<std::string>& a,
                                                                        const std::vector<std::string>& b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<int>> l(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;) l[i][j] = a[i] == b[j] ? l[i + 1][j + 1] + 1 : std::max(l[i + 1][j], l[i][j + 1]);
  std::vector<std::string> only_a, only_b;
  std::size_t i = 0, j = 0;
  while (i < n && j < m) {
    if (a[i] == b[j]) {
      ++i;
      ++j;
    } else if (l[i + 1][j] >= l[i][j + 1]) {
      only_a.push_back(a[i++]);
    } else {
      only_b.push_back(b[j++]);
    }
  }
  while (i < n) only_a.push_back(a[i++]);
  while (j < m) only_b.push_back(b[j++]);
  return {only_a, only_b};
}

// A copy of the file's folder (its data and resolution files) under dir;
// the data files the editor only names are made empty where the fixture
// has none.
fs::path copy_folder(const fs::path& src, const fs::path& dir) {
  fs::create_directories(dir);
  for (const auto& e : fs::directory_iterator(src.parent_path()))
    if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
  return dir / src.filename();
}

// The outputs of a run, without the lines that tell when it ran.
std::vector<std::string> run_outputs(const fs::path& dir, const std::string& code) {
  std::vector<std::string> all;
  for (const char* ext : {".out", ".sum", ".prf", ".hkl"}) {
    for (const std::string& line : klvr_test::read_lines(dir / (code + ext))) {
      if (line.find("Date:") != std::string::npos || line.find("CPU Time") != std::string::npos ||
          line.find(" minutes") != std::string::npos)
        continue;
      all.push_back(std::string(ext) + ": " + line);
    }
  }
  return all;
}

// The first line where two runs' outputs part ("" when they agree).
std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "(end)", y = i < b.size() ? b[i] : "(end)";
    if (x != y) return "line " + std::to_string(i + 1) + ":\n  " + x + "\n  " + y;
  }
  return {};
}

class SaveRoundTrip : public DosselModel {};

TEST_F(SaveRoundTrip, ASaveWithNoEditWritesTheValuesRead) {
  for (const Round_Trip_Case& c : cases()) {
    SCOPED_TRACE(c.file);
    const fs::path src = klvr_test::source_path(c.file);
    const std::string code = src.stem().string();
    const fs::path saved = copy_folder(src, home_ / code / "saved");
    fs::current_path(saved.parent_path());
    dossel::set_model_code(code);
    std::string message = dossel::load_model_file();
    // A fixture without its data file: the editor only wants it to exist.
    for (int k = 0; k < 3 && message.find("The data file: ") != std::string::npos; ++k) {
      const auto a = message.find("The data file: ") + 15;
      klvr_test::write_file(saved.parent_path() / message.substr(a, message.find(" does not exist", a) - a), "");
      message = dossel::load_model_file();
    }
    ASSERT_EQ(message, "");
    ASSERT_EQ(dossel::write_model_file(code + ".pcr"), "");

    auto [dropped, added] = unmatched(value_records(src), value_records(saved));
    std::multiset<std::string> want_dropped, want_added;
    for (const Rewrite& r : c.rewrites) {
      if (!r.from.empty()) want_dropped.insert(r.from);
      if (!r.to.empty()) want_added.insert(r.to);
    }
    EXPECT_EQ(std::multiset<std::string>(dropped.begin(), dropped.end()), want_dropped);
    EXPECT_EQ(std::multiset<std::string>(added.begin(), added.end()), want_added);

#ifdef TESSARUN_PROGRAM
    if (!c.runs) continue;
    const fs::path original = copy_folder(src, home_ / code / "original");
    ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {code}, true, original.parent_path().string(), true), 0);
    ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {code}, true, saved.parent_path().string(), true), 0);
    const auto want = run_outputs(original.parent_path(), code);
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(first_difference(want, run_outputs(saved.parent_path(), code)), "");
#endif
  }
}

}  // namespace

namespace {

// A box unticked in a file numbered by hand (Aut 0) left a hole in the
// numbers, and the run stopped on it; Save closes the numbers up.
TEST_F(SaveRoundTrip, AHoleInHandNumberedCodesIsClosedUp) {
  std::string text = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  const std::string aut = "   1   0   0   0   0   0   1\n!Job";
  ASSERT_NE(text.find(aut), std::string::npos);
  text.replace(text.find(aut), aut.size(), "   1   0   0   0   0   0   0\n!Job");
  klvr_test::write_file(home_ / "nacl.pcr", text);
  fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), home_ / "nacl.dat");
  open_file(home_ / "nacl.pcr");
  ASSERT_FALSE(tessaro::run_control.aut);
  // Na1's Biso (number 3 of 9) unticked.
  float& biso = tessaro::atom_parameters.code(1, 4);
  ASSERT_EQ(dossel::split_codeword(biso).n, 3);
  biso = 0.0f;
  save_model();
  reload_model();
  std::set<int> numbers;
  dossel::for_each_counted_quantity(dossel::Counted_Order::counting, [&](const tessaro::Refinable_Quantity& q) {
    if (const int n = dossel::split_codeword(*q.code).n) numbers.insert(n);
  });
  ASSERT_FALSE(numbers.empty());
  EXPECT_EQ(*numbers.rbegin(), static_cast<int>(numbers.size()));
  EXPECT_EQ(numbers.size(), 8u);
#ifdef TESSARUN_PROGRAM
  EXPECT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"nacl"}, true, home_.string(), true), 0);
  EXPECT_EQ(klvr_test::read_file(home_ / "nacl.out").find("Hole in the matrix"), std::string::npos);
#endif
}

}  // namespace
