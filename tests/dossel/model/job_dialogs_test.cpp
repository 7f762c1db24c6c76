// The job, pattern, phase, symmetry and output dialogs on the model side:
// OK without a change saves the file the editor saved before it, values
// the controls cannot show survive, edits read back through the reader,
// the count changes, the checks and their messages, and the groups a
// symbol gives against a table written from an independent library.
#include <algorithm>

#include "dossel/model/codewords.h"
#include "dossel/model/job_dialogs.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"
#include "tests/dossel/model/model_fixture.h"

namespace {

using namespace dossel;
using namespace tessaro;

constexpr std::string_view files_line = "! Files => DAT-file: ";

std::vector<std::string> without_files_line(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.rfind(files_line, 0) != 0) out.push_back(l);
  return out;
}

// A copy of the file's folder. The corpus's single-crystal and search
// files name the integrated-intensity file data3.int: an empty one stands
// beside them.
fs::path copy_folder(const fs::path& file, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(file.parent_path()))
    if (e.is_regular_file()) fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
  if (!fs::exists(to / "data3.int")) klvr_test::write_file(to / "data3.int", "");
  return to / file.filename();
}

fs::path corpus(std::string_view name) {
  return klvr_test::source_path("tests/refinement/control_file/corpus/" + std::string(name));
}
fs::path nacl() { return klvr_test::source_path("examples/nacl/nacl.pcr"); }

class JobDialogs : public DosselModel {
 protected:
  // Opens a copy of file (its folder beside it).
  fs::path open(const fs::path& file, const std::string& dir = "job") {
    const fs::path copy = copy_folder(file, home_ / dir);
    open_file(copy);
    return copy;
  }
  std::vector<std::string> save_as(const std::string& name) {
    const fs::path to = home_ / "job" / (name + ".pcr");
    save_file(to);
    return without_files_line(klvr_test::read_lines(to));
  }
  // Saves, then reads the saved file back into the model.
  void save_and_reload(const std::string& name) {
    save_as(name);
    open_file(home_ / "job" / (name + ".pcr"));
  }
};

// Every dialog opened and closed with OK on every pattern and phase,
// without a change.
void every_dialog_unchanged(std::string_view dialog) {
  const int npatt = run_dimensions.npatt, nph = run_control.nph;
  if (dialog == "general") store_general_information(open_general_information());
  if (dialog == "annealing") {
    ASSERT_EQ(store_annealing_options(open_annealing_options()), "");
  }
  for (int c = 1; c <= npatt; ++c) {
    if (dialog == "data") store_pattern_data(open_pattern_data(c));
    if (dialog == "geometry") {
      // The dialog refuses a blank resolution file; such a file keeps the
      // dialog open and the user cancels.
      Pattern_Geometry g = open_pattern_geometry(c);
      if (g.resolution.code == 0 || !g.irf_name.empty()) {
        ASSERT_EQ(store_pattern_geometry(g, false), "");
      }
    }
    if (dialog == "background") {
      store_background(c, background_position(pattern_control.nba(c)), pattern_control.bkpos(c),
                       pattern_blocks.fourier_window(c));
    }
    if (dialog == "regions") {
      std::vector<std::array<std::string, 2>> rows;
      for (int j = 1; j <= pattern_control.nex(c); ++j)
        rows.push_back(
            {real_text(control_file_head.exc_low(j, c), 12, 2), real_text(control_file_head.exc_high(j, c), 12, 2)});
      // The cells show two decimals: compare with the values as shown.
      for (int j = 1; j <= pattern_control.nex(c); ++j) {
        control_file_head.exc_low(j, c) = *typed_real(rows[static_cast<std::size_t>(j - 1)][0]);
        control_file_head.exc_high(j, c) = *typed_real(rows[static_cast<std::size_t>(j - 1)][1]);
      }
      ASSERT_EQ(store_excluded_regions(c, pattern_control.nex(c), rows), "");
    }
    // Sets the grids cannot read back (a table without points) refuse OK
    // or are left as they were: the file stays the same either way.
    if (dialog == "scattering" && pattern_control.nsc(c) != 0) store_scattering_sets(c, open_scattering_sets(c));
  }
  if (dialog == "phases" && nph > 0) {
    for (int p = 1; p <= nph; ++p) store_phase(show_phase(p, atz_given(phase_state.atz(p))));
  }
  if (dialog == "contributions")
    for (int p = 1; p <= nph; ++p)
      for (int k = 1; k <= std::min(npatt, 7); ++k) read_back_contribution(p, k, fill_contribution(p, k));
  if (dialog == "symmetry")
    for (int p = 1; p <= nph; ++p) {
      const int jbt = phase_control.jbt(p);
      ASSERT_EQ(store_phase_symmetry(p, jbt, open_phase_symmetry(p, jbt)), "") << "phase " << p;
    }
  if (dialog == "output") store_output_options(open_output_options());
}

// The first line that differs, with its number; blank when none does.
std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
    if (x != y) return "line " + std::to_string(i + 1) + ": \"" + x + "\" instead of \"" + y + "\"";
  }
  return {};
}

std::vector<fs::path> round_trip_files() {
  std::vector<fs::path> files{nacl()};
  for (const char* d : {"tests/refinement/control_file/corpus", "tests/refinement/control_file/fixtures",
                        "tests/refinement/cycles/data", "tests/refinement/setup/data/full_listing"})
    for (const auto& e : fs::recursive_directory_iterator(klvr_test::source_path(d)))
      if (e.path().extension() == ".pcr") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// OK without a change saves what the editor saved before the dialog: this
// is where a value a control cannot show would be replaced.
TEST_F(JobDialogs, OkWithoutChangeSavesTheSameFile) {
  const char* dialogs[] = {"general",    "annealing", "data",          "geometry", "background", "regions",
                           "scattering", "phases",    "contributions", "symmetry", "output"};
  int k = 0;
  for (const fs::path& file : round_trip_files()) {
    SCOPED_TRACE(file.filename().string());
    // A file the reader refuses is no case here.
    const fs::path oracle = copy_folder(file, home_ / "oracle");
    fs::current_path(oracle.parent_path());
    tessaro::run_identity = tessaro::Run_Identity{};
    const int status = tessaro::rewrite_control_file(oracle.stem().string(), true);
    fs::current_path(home_);
    fs::remove_all(home_ / "oracle");
    if (status != 0) continue;
    open(file, "job");
    // The phases dialog makes the one phase of a one-pattern job
    // contribute to it, also when it is cancelled.
    if (run_control.nph == 1 && run_dimensions.npatt == 1) phase_control.ph_contr(1)(1) = 1;
    const std::vector<std::string> before = save_as("before" + std::to_string(++k));
    for (const char* d : dialogs) {
      SCOPED_TRACE(d);
      every_dialog_unchanged(d);
      const std::vector<std::string> after = save_as(std::string("after_") + d + std::to_string(k));
      EXPECT_EQ(first_difference(after, before), "");
    }
    fs::remove_all(home_ / "job");
  }
}

// ---- General Information

TEST(JobDialogTables, TitleAndTheCommRule) {
  struct Case {
    std::string title;
    bool single;
    std::string shown, stored;
  };
  const std::string long_text(90, 'x');
  const Case cases[] = {
      {"COMM  NaCl at 300 K", true, "NaCl at 300 K", "COMM NaCl at 300 K"},
      {"COMM  NaCl at 300 K", false, "NaCl at 300 K", "NaCl at 300 K"},
      {"   Plain title", true, "Plain title", "COMM Plain title"},
      {"Plain title", false, "Plain title", "Plain title"},
      {"COMM" + long_text, false, std::string(80, 'x'), std::string(80, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(shown_title(c.title), c.shown);
    EXPECT_EQ(stored_title(shown_title(c.title), c.single), c.stored);
  }
}

// Kinds 2 and 4 have no button: OK with only the title edited keeps them
// (and with them the block the writer heads by the kind).
TEST_F(JobDialogs, JobKindsWithoutButtonSurviveATitleEdit) {
  for (const auto& [file, cry, heading] :
       {std::tuple{"pattern_loop_cry2.pcr", 2, "! Nconfg   Nsolu  Num_Ref  Nscalef"},
        {"pattern_loop_cry4.pcr", 4, "! Parameters for Single X-tal calculations"}}) {
    SCOPED_TRACE(file);
    open(corpus(file));
    ASSERT_EQ(run_control.cry, cry);
    General_Information g = open_general_information();
    EXPECT_EQ(g.message, cry == 2 ? "Option not available in Dossel" : "");
    EXPECT_FALSE(g.annealing_enabled);
    g.title = "Edited title";
    store_general_information(g);
    const std::vector<std::string> saved = save_as("edited");
    EXPECT_TRUE(
        std::any_of(saved.begin(), saved.end(), [&](const std::string& l) { return l.rfind(heading, 0) == 0; }));
    open_file(home_ / "job" / "edited.pcr");
    EXPECT_EQ(run_control.cry, cry);
    EXPECT_EQ(shown_title(control_file_head.title), "Edited title");
    // Marking a kind stores it.
    g = open_general_information();
    g.kind.pick(2);
    store_general_information(g);
    EXPECT_EQ(run_control.cry, 1);
    fs::remove_all(home_ / "job");
  }
}

TEST_F(JobDialogs, AnnealingOptionsReadBack) {
  open(corpus("pattern_loop_cry3.pcr"));
  EXPECT_TRUE(open_general_information().annealing_enabled);
  Annealing_Options a = open_annealing_options();
  a.algorithm.pick(2);  // Corana, whole interval: NAlgor 0
  a.t_ini = 7.5f;
  a.interchange = false;
  a.iswap = 40;  // ignored while interchange is off
  a.seed = 1234;
  a.nsolu = 3;
  ASSERT_EQ(store_annealing_options(a), "");
  save_and_reload("edited");
  EXPECT_EQ(tail_state.nalgor, 0);
  EXPECT_FLOAT_EQ(tail_state.t_ini, 7.5f);
  EXPECT_EQ(tail_state.iswap, 0);
  EXPECT_EQ(tail_state.seed_random, 1234);
  EXPECT_EQ(tail_state.nsolu, 3);
  EXPECT_EQ(open_annealing_options().accept_label, accept_step_label);
  // More switched coefficients than the model holds are refused.
  a = open_annealing_options();
  a.switch_count = switch_list_size() + 1;
  a.num_ref = 999;
  EXPECT_NE(store_annealing_options(a), "");
  EXPECT_NE(run_control.num_ref, 999);
}

// ---- Patterns

TEST(JobDialogTables, DataFileNamesAndAnodes) {
  struct Split {
    const char* text;
    const char* name;
    const char* extension;
  };
  const Split splits[] = {
      {"nacl.dat", "nacl", ".dat"},    {"run.2.xrdml", "run.2", ".xrdml"}, {"nacl", "nacl", ".old"}, {"", "", ".old"},
      {"a.toolongext", "a", ".toolo"},
  };
  for (const auto& s : splits) {
    const Data_File_Name n = split_data_file_name(s.text, ".old");
    EXPECT_EQ(n.name, s.name) << s.text;
    EXPECT_EQ(n.extension, s.extension) << s.text;
  }
  const std::pair<float, int> anodes[] = {{1.54060f, 4}, {1.6581f, 8}, {1.5f, 1}, {0.70932f, 5}, {2.28988f, 2}};
  for (const auto& [lambda, entry] : anodes) EXPECT_EQ(anode_entry(lambda), entry) << lambda;
  EXPECT_FLOAT_EQ(anode_wavelengths(5)[0], 0.70932f);
  EXPECT_FLOAT_EQ(anode_wavelengths(5)[1], 0.71360f);
}

TEST_F(JobDialogs, DataExtensionProbe) {
  const fs::path code = home_ / "probe";
  EXPECT_EQ(found_data_extension(code.string()), "");
  klvr_test::write_file(home_ / "probe.xrdml", "x");
  klvr_test::write_file(home_ / "probe.csv", "x");
  EXPECT_EQ(found_data_extension(code.string()), ".csv");
  klvr_test::write_file(home_ / "probe.dat", "x");
  EXPECT_EQ(found_data_extension(code.string()), ".dat");
}

TEST_F(JobDialogs, PatternEditsReadBack) {
  open(nacl());
  Pattern_Data d = open_pattern_data(1);
  EXPECT_TRUE(d.wavelengths_enabled);
  EXPECT_EQ(d.anode, 4);  // 1.54056 within 0.0001 of Cu
  d.peak_shape.pick(10);  // TCH pseudo-Voigt: Npr 7
  d.lambda1 = anode_wavelengths(5)[0];
  d.lambda2 = anode_wavelengths(5)[1];
  d.ratio = 0.5f;
  d.thmax = 110.0f;
  store_pattern_data(d);
  Pattern_Geometry g = open_pattern_geometry(1);
  g.geometry.pick(4);  // transmission: Ilo 2
  g.rpolarz = 0.25f;
  g.resolution.pick(2);  // a function without a file is refused
  EXPECT_EQ(store_pattern_geometry(g, false), irf_name_missing);
  g.resolution.pick(1);
  ASSERT_EQ(store_pattern_geometry(g, false), "");
  save_and_reload("edited");
  EXPECT_EQ(pattern_control.npr(1), 7);
  EXPECT_NEAR(pattern_control.lambda1(1), 0.70932f, 1e-5);
  EXPECT_FLOAT_EQ(pattern_control.thmax(1), 110.0f);
  EXPECT_EQ(pattern_control.ilo(1), 2);
  EXPECT_NEAR(pattern_control.rpolarz(1), 0.25f, 1e-4);
  EXPECT_EQ(pattern_control.res(1), 0);
  EXPECT_EQ(open_pattern_data(1).anode, 5);
}

// A time-of-flight pattern: the wavelength fields are not stored.
TEST_F(JobDialogs, TimeOfFlightKeepsItsWavelengths) {
  open(nacl());
  pattern_control.uni(1) = 1;
  const float lambda = pattern_control.lambda1(1);
  Pattern_Data d = open_pattern_data(1);
  EXPECT_FALSE(d.wavelengths_enabled);
  EXPECT_EQ(d.range_labels[0], "TOF_min:");
  d.lambda1 = 9.0f;
  d.thmax = 1.0e7f;
  store_pattern_data(d);
  EXPECT_EQ(pattern_control.lambda1(1), lambda);
  EXPECT_FLOAT_EQ(pattern_control.thmax(1), 1.0e7f);
}

TEST_F(JobDialogs, PatternCountChanges) {
  open(nacl());
  int c = 1;
  ASSERT_EQ(add_pattern(c), "");
  ASSERT_EQ(add_pattern(c), "");
  EXPECT_EQ(c, 3);
  EXPECT_EQ(run_dimensions.npatt, 3);
  EXPECT_FLOAT_EQ(control_file_head.w_pat(3), 1.0f);
  pattern_control.thmax(2) = 90.0f;
  pattern_control.thmax(3) = 100.0f;
  phase_pattern_parameters.value(1, 1 /* Scale */, 3) = 0.5f;
  c = 2;
  ASSERT_EQ(delete_pattern_at(c), "");
  EXPECT_EQ(c, 2);
  EXPECT_EQ(run_dimensions.npatt, 2);
  EXPECT_FLOAT_EQ(pattern_control.thmax(2), 100.0f);  // the former pattern 3
  EXPECT_FLOAT_EQ(phase_pattern_parameters.value(1, 1 /* Scale */, 2), 0.5f);
  c = 2;
  ASSERT_EQ(delete_pattern_at(c), "");  // the last: its slot keeps its values
  EXPECT_EQ(c, 1);
  EXPECT_EQ(run_dimensions.npatt, 1);
  // At 50 patterns "Add Pattern" is refused and pattern 50 keeps its weight.
  while (run_dimensions.npatt < limits::npatt) ASSERT_EQ(add_pattern(c), "");
  control_file_head.w_pat(50) = 0.25f;
  EXPECT_EQ(add_pattern(c), too_many_patterns);
  EXPECT_EQ(run_dimensions.npatt, 50);
  EXPECT_FLOAT_EQ(control_file_head.w_pat(50), 0.25f);
}

// A pattern added to a New model takes part in the refinement as a
// file's pattern does: a box ticked on it is numbered when saved, and the
// pattern is flagged in use.
TEST_F(JobDialogs, APatternAddedToANewModelRefinesWhatIsTicked) {
  new_empty_model();
  int c = 0;
  ASSERT_EQ(add_pattern(c), "");
  ASSERT_EQ(add_pattern(c), "");
  pattern_parameters.code(1, 2) = 1.0f;  // Zero of pattern 2
  number_model_for_writer(false, true);
  EXPECT_GT(split_codeword(pattern_parameters.code(1, 2)).n, 0);
  for (int d = 1; d <= 2; ++d) EXPECT_EQ(control_file_head.pattern_use_flag(d), 1) << d;
}

// Pattern 1 of two removed: the saved file reads back with the other one,
// its weight and the phases' contributions and values for it.
TEST_F(JobDialogs, DeletedPatternReadsBack) {
  open(klvr_test::source_path("tests/refinement/cycles/data/whole_profile/zno_two_patterns.pcr"));
  ASSERT_EQ(run_dimensions.npatt, 2);
  const int job = pattern_control.job(2);
  const float lambda = pattern_control.lambda1(2), scale = phase_pattern_parameters.value(1, 1 /* Scale */, 2);
  const float weight = control_file_head.w_pat(2);
  const int contributes = phase_control.ph_contr(1)(2);
  int c = 1;
  ASSERT_EQ(delete_pattern_at(c), "");
  EXPECT_EQ(c, 1);
  save_and_reload("one_pattern");
  ASSERT_EQ(run_dimensions.npatt, 1);
  EXPECT_EQ(pattern_control.job(1), job);
  EXPECT_FLOAT_EQ(pattern_control.lambda1(1), lambda);
  EXPECT_FLOAT_EQ(phase_pattern_parameters.value(1, 1 /* Scale */, 1), scale);
  EXPECT_NE(weight, 1.0f);
  EXPECT_FLOAT_EQ(control_file_head.w_pat(1), 1.0f);  // the one pattern takes the whole weight
  EXPECT_EQ(phase_control.ph_contr(1)(1), contributes);
}

// ---- background, excluded regions, scattering sets

TEST(JobDialogTables, BackgroundKinds) {
  struct Case {
    int nba, position, linear, splines, fourier;
  };
  const Case cases[] = {
      {7, background_linear, 7, -10, -4},
      {-8, background_splines, 10, -8, -4},
      {-4, 4, 10, -10, -4},
      {0, 1, 10, -10, -4},
      {-5, background_splines, 10, -5, -4},
      {2, background_linear, 2, -10, -4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nba);
    EXPECT_EQ(background_position(c.nba), c.position);
    EXPECT_EQ(background_code(c.position, c.nba), c.nba);
    EXPECT_EQ(background_code(background_linear, c.nba), c.linear);
    EXPECT_EQ(background_code(background_splines, c.nba), c.splines);
    EXPECT_EQ(background_code(4, c.nba), c.fourier);
  }
}

// The reader's sign flag follows the signed Nba: a kind changed from
// splines to linear interpolation reads back positive.
TEST_F(JobDialogs, BackgroundKindReadsBackWithItsSign) {
  open(nacl());
  store_background(1, background_splines, 12.5f, 0.0f);
  const int spline_points = pattern_control.nba(1);
  save_and_reload("splines");
  EXPECT_EQ(pattern_control.nba(1), spline_points);
  EXPECT_FLOAT_EQ(pattern_control.bkpos(1), 12.5f);
  store_background(1, background_linear, 12.5f, 0.0f);
  const int linear_points = pattern_control.nba(1);
  EXPECT_GT(linear_points, 0);
  save_and_reload("linear");
  EXPECT_EQ(pattern_control.nba(1), linear_points);
  store_background(1, background_fourier_filter, 12.5f, 333.5f);
  save_and_reload("fourier");
  EXPECT_EQ(pattern_control.nba(1), -2);
  EXPECT_FLOAT_EQ(pattern_blocks.fourier_window(1), 333.5f);
}

TEST_F(JobDialogs, ExcludedRegionsHoldThirtyRows) {
  open(nacl());
  std::vector<std::array<std::string, 2>> rows;
  for (int j = 1; j <= 31; ++j) rows.push_back({std::to_string(j * 3), std::to_string(j * 3 + 1)});
  EXPECT_NE(store_excluded_regions(1, 31, rows), "");
  EXPECT_EQ(pattern_control.nex(1), 1);
  ASSERT_EQ(store_excluded_regions(1, 30, rows), "");
  save_and_reload("regions");
  ASSERT_EQ(pattern_control.nex(1), 30);
  EXPECT_FLOAT_EQ(control_file_head.exc_low(30, 1), 90.0f);
  EXPECT_FLOAT_EQ(control_file_head.exc_high(26, 1), 79.0f);
  // An undefined cell: Nex is stored, column 1 too when the fault is in
  // column 2.
  rows[1][1] = "abc";
  rows[0][0] = "1.5";
  EXPECT_EQ(store_excluded_regions(1, 2, rows), cells_undefined);
  EXPECT_EQ(pattern_control.nex(1), 2);
  EXPECT_FLOAT_EQ(control_file_head.exc_low(1, 1), 1.5f);
  EXPECT_FLOAT_EQ(control_file_head.exc_high(2, 1), 7.0f);
  rows[0][0] = "";
  EXPECT_EQ(store_excluded_regions(1, 2, rows), cells_undefined);
}

TEST_F(JobDialogs, AnalyticScatteringRows) {
  open(nacl());
  auto row = [](int cells) {
    std::array<std::string, 12> r{};
    r[0] = "Fe";
    for (int j = 1; j < cells; ++j) r[static_cast<std::size_t>(j)] = std::to_string(j) + ".5";
    return r;
  };
  // An X-ray pattern: rows of 3, 10 and 12 cells; 5 cells, a b alone and
  // a zero third coefficient (read back as a table) are incompatible.
  Scattering_Grids g;
  std::array<std::string, 12> zero_third = row(12);
  zero_third[5] = "0.0";
  for (const auto& r : {row(3), row(10), row(12), row(5), row(2), zero_third}) g.analytic.push_back(r);
  g.analytic_count = 6;
  const int nsc = pattern_control.nsc(1);
  EXPECT_EQ(store_scattering_sets(1, g), std::vector<std::string>(3, std::string(format_incompatible)));
  EXPECT_EQ(pattern_control.nsc(1), nsc);  // the dialog stays open
  const int kinds[] = {2, 1, 0};
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(control_file_head.entry(k, 1).type, kinds[k - 1]) << k;
  EXPECT_FLOAT_EQ(control_file_head.entry(3, 1).f[8], 11.5f);  // coefficient 9 (C)
  EXPECT_FLOAT_EQ(control_file_head.entry(2, 1).f[6], 9.5f);   // coefficient 7 (D)
  g.analytic.resize(3);
  g.analytic_count = 3;
  ASSERT_TRUE(store_scattering_sets(1, g).empty());
  save_and_reload("analytic");
  EXPECT_EQ(pattern_control.nsc(1), 3);
  Scattering_Grids back = open_scattering_sets(1);
  ASSERT_EQ(back.analytic.size(), 3u);
  EXPECT_EQ(back.analytic[2][11], "    11.50000");
  EXPECT_EQ(back.analytic[0][3], "");  // a Df',Df'' set has three cells
  EXPECT_EQ(back.analytic[1][10], "");
  // A neutron pattern: a symbol and b make a set of kind 0, shown so.
  pattern_control.job(1) = 1;
  Scattering_Grids b;
  b.analytic = {{"Fe", "0.945"}, {"O", "0.58"}};
  b.analytic_count = 2;
  ASSERT_TRUE(store_scattering_sets(1, b).empty());
  EXPECT_EQ(pattern_control.nsc(1), 2);
  save_and_reload("neutron");
  back = open_scattering_sets(1);
  ASSERT_EQ(back.analytic.size(), 2u);
  EXPECT_EQ(back.analytic[1][0], "O");
  EXPECT_EQ(back.analytic[1][1], "     0.58000");
  EXPECT_EQ(back.analytic[1][2], "");
}

TEST_F(JobDialogs, TabulatedScatteringSets) {
  open(nacl());
  Scattering_Grids g;
  g.tabulated = {{"O", "0.1", "0.2", "0.0", "8.0"}, {"", "", "", "0.5", "4.0"}, {"", "", "", "1.0", "2.0"}, {}};
  g.tabulated_count = 1;
  ASSERT_TRUE(store_scattering_sets(1, g).empty());
  EXPECT_EQ(pattern_control.nsc(1), -1);
  const Scattering_Entry& s = control_file_head.entry(1, 1);
  EXPECT_EQ(s.count, 3);
  EXPECT_FLOAT_EQ(s.x[3], -100.0f);
  save_and_reload("tabulated");
  const Scattering_Grids back = open_scattering_sets(1);
  ASSERT_EQ(back.tabulated.size(), 4u);  // three points and one blank row
  EXPECT_EQ(back.tabulated_count, 1);
  EXPECT_EQ(back.tabulated[2][4], "     2.00000");
  EXPECT_EQ(back.tabulated[3], (std::array<std::string, 5>{}));
  // A set without points, too many sets, too many points.
  g.tabulated = {{"O", "0.1", "0.2", "", ""}};
  EXPECT_EQ(store_scattering_sets(1, g), std::vector<std::string>{std::string(input_incorrect)});
  EXPECT_EQ(pattern_control.nsc(1), -1);
  g.analytic_count = 10;
  g.tabulated_count = 7;
  EXPECT_EQ(store_scattering_sets(1, g), std::vector<std::string>{too_many_sets()});
  g.analytic_count = 0;
  g.tabulated_count = 1;
  g.tabulated = {{"O", "0", "0", "0", "1"}};
  for (int j = 1; j < 60; ++j) g.tabulated.push_back({"", "", "", std::to_string(j * 0.01), "1"});
  EXPECT_EQ(store_scattering_sets(1, g), std::vector<std::string>{too_many_points(1)});
  g.tabulated.pop_back();
  EXPECT_TRUE(store_scattering_sets(1, g).empty());
  EXPECT_EQ(control_file_head.entry(1, 1).count, 59);
  // Sets with coefficients cannot stand beside tables.
  g.analytic = {{"Fe", "1", "2", "3", "4", "5", "6", "7", "8", "9"}};
  g.analytic_count = 1;
  EXPECT_EQ(store_scattering_sets(1, g), std::vector<std::string>{std::string(coefficients_with_tables)});
}

// ---- Phases

TEST(JobDialogTables, CoefficientOfTheWeightPercentage) {
  EXPECT_FALSE(atz_given(0.0005f));
  EXPECT_TRUE(atz_given(0.002f));
  EXPECT_EQ(real_text(0.002f, 8, 2), "    0.00");
  for (const auto& e : calculation_kinds) EXPECT_EQ(choice_position(calculation_kinds, e.code), e.position);
  EXPECT_EQ(choice_position(calculation_kinds, 6), 0);
}

TEST_F(JobDialogs, KindsOutsideTheListSurvive) {
  open(corpus("atoms_symmetry_modes.pcr"));
  ASSERT_EQ(phase_control.jbt(1), 6);
  Phase_Information p = show_phase(1, atz_given(phase_state.atz(1)));
  EXPECT_EQ(p.kind.position, 0);
  p.name = "modes";
  store_phase(p);
  EXPECT_EQ(phase_control.jbt(1), 6);
  phase_control.jbt(1) = -5;
  store_phase(show_phase(1, false));
  EXPECT_EQ(phase_control.jbt(1), -5);
  p = show_phase(1, false);
  p.kind.pick(4);
  store_phase(p);
  EXPECT_EQ(phase_control.jbt(1), 2);
}

TEST_F(JobDialogs, PhaseCountChangesAndTheCoefficient) {
  open(corpus("atoms_two_phases.pcr"));
  ASSERT_EQ(run_control.nph, 2);
  int c = 2;
  ASSERT_EQ(add_phase(c), "");
  ASSERT_EQ(add_phase(c), "");
  EXPECT_EQ(c, 4);
  phase_texts.name(3) = "third";
  phase_texts.name(4) = "fourth";
  for (int p = 3; p <= 4; ++p) {
    Symmetry_Edit e = open_phase_symmetry(p, 0);
    e.symbol = "F m -3 m";
    ASSERT_EQ(store_phase_symmetry(p, 0, e), "");
  }
  phase_control.jbt(4) = 2;
  phase_state.atz(4) = 0.002f;
  // The coefficient shown with two decimals: OK keeps the stored value.
  Phase_Information p = show_phase(4, atz_given(phase_state.atz(4)));
  EXPECT_TRUE(p.atz_by_user);
  EXPECT_EQ(p.atz_text, "    0.00");
  store_phase(p);
  EXPECT_FLOAT_EQ(phase_state.atz(4), 0.002f);
  p.atz_text = "12.5";
  store_phase(p);
  EXPECT_FLOAT_EQ(phase_state.atz(4), 12.5f);
  phase_state.atz(3) = 0.0005f;
  EXPECT_FALSE(show_phase(3, atz_given(phase_state.atz(3))).atz_by_user);
  c = 2;
  ASSERT_EQ(delete_phase_at(c), "");
  EXPECT_EQ(run_control.nph, 3);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(phase_texts.name(2).trimmed(), "third");
  EXPECT_EQ(phase_texts.name(3).trimmed(), "fourth");
  EXPECT_EQ(phase_control.jbt(3), 2);
  // At 16 phases "Add Phase" is refused and phase 16 keeps its kind.
  while (run_control.nph < limits::npht) ASSERT_EQ(add_phase(c), "");
  phase_control.jbt(16) = -15;
  EXPECT_EQ(add_phase(c), too_many_phases);
  EXPECT_EQ(c, 16);
  store_phase(show_phase(16, false));
  EXPECT_EQ(phase_control.jbt(16), -15);
  // A phase other than the last removed from a file: the saved file reads
  // back with the one left.
  open(corpus("atoms_two_phases.pcr"), "job");
  const std::string second(phase_texts.name(2).trimmed());
  const int atoms = phase_control.nat(2);
  c = 1;
  ASSERT_EQ(delete_phase_at(c), "");
  save_and_reload("one_phase");
  ASSERT_EQ(run_control.nph, 1);
  EXPECT_EQ(phase_texts.name(1).trimmed(), second);
  EXPECT_EQ(phase_control.nat(1), atoms);
  EXPECT_EQ(phase_control.ph_contr(1)(1), 1);
}

TEST_F(JobDialogs, ContributionPages) {
  open(nacl());
  Contribution_Page page = fill_contribution(1, 1);
  EXPECT_TRUE(page.contributes);
  page.reflections.pick(6);
  page.special = true;
  page.rmua = 2.5f;
  page.peak_shape.pick(14);  // an entry without a code keeps Npr
  const int npr = phase_state.npr(1)(1);
  read_back_contribution(1, 1, page);
  EXPECT_EQ(phase_control.irf(1)(1), 4);
  EXPECT_FLOAT_EQ(phase_state.rmua(1)(1), 2.5f);
  EXPECT_EQ(phase_state.npr(1)(1), npr);
  EXPECT_EQ(phase_control.more(1), 1);
  // Irf -4 is shown as integrated intensities and kept.
  phase_control.irf(1)(1) = -4;
  page = fill_contribution(1, 1);
  EXPECT_EQ(page.reflections.position, 6);
  read_back_contribution(1, 1, page);
  EXPECT_EQ(phase_control.irf(1)(1), -4);
}

// ---- Symmetry

struct Expected_Group {
  std::string symbol;
  int laue, centric, multiplicity, reduced;
};

std::vector<Expected_Group> expected_groups() {
  std::vector<Expected_Group> out;
  for (const std::string& line :
       klvr_test::read_lines(klvr_test::source_path("tests/dossel/data/symmetry_groups.txt"))) {
    std::vector<std::string> f;
    std::string cur;
    for (char ch : line + "|") {
      if (ch == '|') {
        f.push_back(cur);
        cur.clear();
      } else {
        cur += ch;
      }
    }
    if (f.size() == 5) out.push_back({f[0], std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4])});
  }
  return out;
}

TEST(JobDialogSymmetry, GroupsOfSymbolsAgreeWithTheTable) {
  const auto groups = expected_groups();
  ASSERT_GE(groups.size(), 5u);
  for (const auto& e : groups) {
    SCOPED_TRACE(e.symbol);
    const Symbol_Group g = group_from_symbol(e.symbol);
    ASSERT_EQ(g.message, "");
    EXPECT_EQ(g.laue, e.laue);
    EXPECT_EQ(g.centric ? 1 : 0, e.centric);
    EXPECT_EQ(g.multiplicity, e.multiplicity);
    EXPECT_EQ(g.reduced, e.reduced);
    EXPECT_EQ(static_cast<int>(g.operators.size()), e.reduced);
  }
}

TEST_F(JobDialogs, SymbolsChangeTheGroupAndReflectionLists) {
  open(nacl());
  phase_control.jbt(1) = 2;
  phase_control.irf(1)(1) = 2;
  Symmetry_Edit e = open_phase_symmetry(1, 2);
  const std::string symbol = e.symbol;
  const int nsym = phase_control.nsym(1);
  // A symbol the library cannot read: its message, the symbol and counts
  // kept.
  e.symbol = "Q 9 9 9";
  const std::string refused = store_phase_symmetry(1, 2, e);
  EXPECT_NE(refused, "");
  EXPECT_EQ(phase_state.sg_symbol(1).trimmed(), symbol);
  EXPECT_EQ(phase_control.nsym(1), nsym);
  EXPECT_EQ(phase_control.irf(1)(1), 2);
  // One longer than the control file keeps, refused alike (cut to 20
  // characters it had been stored as P 21/c).
  e.symbol = "P 21/c              x";
  EXPECT_EQ(store_phase_symmetry(1, 2, e),
            "Spacegroup: the symbol P 21/c              x is longer than the 20 characters the control file takes");
  EXPECT_EQ(phase_state.sg_symbol(1).trimmed(), symbol);
  // The same symbol in lower case keeps Irf; another group resets it.
  e.symbol = "f m -3 m";
  ASSERT_EQ(store_phase_symmetry(1, 2, e), "");
  EXPECT_EQ(phase_control.irf(1)(1), 2);
  e.symbol = "P 21/c";
  ASSERT_EQ(store_phase_symmetry(1, 2, e), "");
  EXPECT_EQ(phase_control.irf(1)(1), 0);
  EXPECT_EQ(phase_control.nsym(1), 2);
  EXPECT_EQ(phase_control.cen(1), 2);
  phase_control.jbt(1) = 0;
  save_and_reload("group");
  EXPECT_EQ(phase_state.sg_symbol(1).trimmed(), "P 21/c");
}

TEST_F(JobDialogs, UserOperatorsWithMatrices) {
  open(corpus("phase_symmetry_text_hall.pcr"));
  ASSERT_EQ(phase_control.isy(1), -1);
  const int jbt = phase_control.jbt(1);
  Symmetry_Edit e = open_phase_symmetry(1, jbt);
  ASSERT_EQ(e.operators, (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"}));
  std::swap(e.operators[2], e.operators[3]);
  ASSERT_EQ(store_phase_symmetry(1, jbt, e), "");
  save_and_reload("operators");
  EXPECT_EQ(open_phase_symmetry(1, jbt).operators, e.operators);
  // One magnetic matrix per operator: each operator's line, then its
  // matrix; a phase of a kind the reader gives no magnetic matrices keeps
  // none (its "MSYM" lines would be read back as operators).
  e.magmat = 1;
  for (int k = 0; k < 4; ++k) e.magnetic.push_back({"u,v,w", k * 0.5f});
  ASSERT_EQ(store_phase_symmetry(1, 0, e), "");
  EXPECT_EQ(phase_control.magmat(1), 0);
  EXPECT_EQ(phase_state.n_symlines(1), 4);
  ASSERT_EQ(store_phase_symmetry(1, 1, e), "");
  const auto& lines = phase_state.sym_lines[0];
  ASSERT_EQ(phase_state.n_symlines(1), 8);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(lines[static_cast<std::size_t>(i)].view().substr(0, 4), i % 2 ? "MSYM" : "SYMM");
  EXPECT_EQ(lines[3].trimmed(), "MSYM u,v,w,   0.5");
  Symmetry_Edit back = open_phase_symmetry(1, 1);
  EXPECT_FLOAT_EQ(back.magnetic[3].second, 1.5f);
  // A matrix the reader cannot read (x, y, z are no moment components):
  // refused by its cell with the reason.
  back.magnetic[2].first = "x,y,z";
  EXPECT_EQ(store_phase_symmetry(1, 1, back),
            std::string(operators_undefined) +
                ": page Magnetic/Displacement Operators, magnetic matrices, row 3, column Rotation: Invalid "
                "character... x in Sym. Op.");
  back.magnetic[2].first = "u,v,w";
  // An operator left blank: refused, with the counts and the lines kept.
  back.operators[1] = "";
  EXPECT_EQ(store_phase_symmetry(1, 1, back),
            std::string(operators_undefined) + ": page Symmetry operators, row 1, column Symmetry (operator 2)");
  EXPECT_EQ(phase_state.n_symlines(1), 8);
  EXPECT_EQ(phase_control.nsym(1), 4);
}

// ---- Output options

TEST(JobDialogTables, LayoutOfTheTitle) {
  EXPECT_EQ(title_for_layout("COMM NaCl", false), "NaCl");
  EXPECT_EQ(title_for_layout("NaCl", true), "COMM NaCl");
  EXPECT_EQ(title_for_layout("COMM NaCl", true), "COMM NaCl");
  EXPECT_EQ(title_for_layout("NaCl", false), "NaCl");
}

TEST_F(JobDialogs, OutputCodesTheGridsCannotShowSurvive) {
  open(nacl());
  pattern_control.prf(1) = -3;
  pattern_control.ppl(1) = 1;
  pattern_control.hkl(1) = -2;
  pattern_control.fou(1) = 7;
  Output_Options o = open_output_options();
  EXPECT_TRUE(o.prf[0][0]);                                  // -3 shows the first layout
  EXPECT_EQ(o.ppl[0], (std::array<bool, 2>{false, false}));  // 1 has no row
  EXPECT_TRUE(o.hkl[0][1]);
  EXPECT_TRUE(o.plot_on_screen[0]);  // Ls2 4
  store_output_options(o);
  save_and_reload("kept");
  EXPECT_EQ(pattern_control.prf(1), -3);
  EXPECT_EQ(pattern_control.ppl(1), 1);
  EXPECT_EQ(pattern_control.hkl(1), -2);
  EXPECT_EQ(pattern_control.fou(1), 7);
  EXPECT_EQ(pattern_control.ls2(1), 4);
  // Rows set by the user are stored; the exclusive grids store 0 for two
  // rows.
  o = open_output_options();
  o.prf[0] = {false, false, false, false, true};
  o.hkl[0] = {true, false, true, false, false};
  o.ppl[0] = {false, true};
  o.touched[0] = {true, false, true, true};
  o.rpa_summary = true;
  o.list_reflections = true;  // the summary wins
  store_output_options(o);
  save_and_reload("edited");
  EXPECT_EQ(pattern_control.prf(1), 5);
  EXPECT_EQ(pattern_control.hkl(1), 0);
  EXPECT_EQ(pattern_control.ppl(1), 3);
  EXPECT_EQ(run_control.rpa, 1);
}

TEST_F(JobDialogs, OutputSingleLayoutAndPhaseFlags) {
  open(nacl());
  control_file_head.single_pattern_layout = true;
  control_file_head.title = rt::ftext(150, "COMM NaCl");
  Output_Options o = open_output_options();
  EXPECT_TRUE(o.single_layout_enabled);
  o.single_layout = false;
  o.gc[0] = true;
  o.distances[0] = {-1.0f, 3.5f};
  store_output_options(o);
  EXPECT_FALSE(control_file_head.single_pattern_layout);
  EXPECT_EQ(rt::trim(control_file_head.title), "NaCl");
  EXPECT_EQ(phase_control.jdi(1), 3);
  EXPECT_EQ(phase_control.more(1), 1);
  EXPECT_FLOAT_EQ(phase_state.max_dst_dist(1), 0.0f);
  o = open_output_options();
  o.single_layout = true;
  store_output_options(o);
  EXPECT_EQ(std::string(control_file_head.title).substr(0, 5), "COMM ");
}

}  // namespace

namespace {

// A phase's Npr 0 is its pattern's shape: the page shows that shape and
// keeps the 0; Gaussian, which the file cannot hold for a phase of a
// pattern of another shape (it would read back as the pattern's), is
// refused with the reason; a shape of its own is kept.
TEST_F(JobDialogs, ContributionPeakShapeIsWhatTheFileKeeps) {
  std::string text = klvr_test::read_file(nacl());
  const std::string line = "   0   5    0      0      0";  // Irf Npr Jtyp Nsp_Ref Ph_Shift
  ASSERT_NE(text.find(line), std::string::npos);
  text.replace(text.find(line), line.size(), "   0   0    0      0      0");
  fs::create_directories(home_ / "job");
  klvr_test::write_file(home_ / "job" / "nacl.pcr", text);
  fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), home_ / "job" / "nacl.dat");
  open_file(home_ / "job" / "nacl.pcr");
  ASSERT_EQ(pattern_control.npr(1), 5);
  ASSERT_EQ(phase_state.npr(1)(1), 0);

  Contribution_Page page = fill_contribution(1, 1);
  EXPECT_EQ(page.peak_shape.position, choice_position(phase_peak_shapes, 5)) << "the pattern's pseudo-Voigt";
  EXPECT_EQ(contribution_refusal(1, page), "");
  read_back_contribution(1, 1, page);
  EXPECT_EQ(phase_state.npr(1)(1), 0);

  page.peak_shape.pick(choice_position(phase_peak_shapes, 0));  // Gaussian
  EXPECT_NE(contribution_refusal(1, page).find("Gaussian"), std::string::npos);

  page.peak_shape.pick(choice_position(phase_peak_shapes, 7));  // TCH pseudo-Voigt
  EXPECT_EQ(contribution_refusal(1, page), "");
  read_back_contribution(1, 1, page);
  save_and_reload("shape");
  EXPECT_EQ(phase_state.npr(1)(1), 7);
}

}  // namespace

namespace {

// Pcr 0 (the run writes no control file) is kept through the Output
// dialog until the user picks a choice; each choice is saved as picked.
TEST_F(JobDialogs, OutputKeepsPcrUntilAChoiceIsPicked) {
  const fs::path tof = klvr_test::source_path("examples/tof/caf2_tof.pcr");
  struct Case {
    int pick;  // 0: none
    int pcr;
  } cases[] = {{0, 0}, {2, 2}, {1, 1}};
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pick);
    open(tof, "tof" + std::to_string(++k));
    ASSERT_EQ(run_control.pcr, 0);
    Output_Options o = open_output_options();
    if (c.pick != 0) o.pcr.pick(c.pick);
    store_output_options(o);
    save_file(home_ / ("tof" + std::to_string(k)) / "saved.pcr");
    open_file(home_ / ("tof" + std::to_string(k)) / "saved.pcr");
    EXPECT_EQ(run_control.pcr, c.pcr);
  }
}

}  // namespace

namespace {

// The run takes a phase's kind from its pattern's Job: the page shows the
// time-of-flight pattern's kind for the file's Jtyp 0, and OK without a
// pick keeps the 0.
TEST_F(JobDialogs, ContributionKindIsThePatternsAndJtypStays) {
  open(klvr_test::source_path("examples/tof/caf2_tof.pcr"));
  ASSERT_EQ(pattern_control.job(1), -1);
  ASSERT_EQ(phase_control.job_phase(1)(1), 0);
  Contribution_Page page = fill_contribution(1, 1);
  EXPECT_EQ(page.kind.position, choice_position(phase_pattern_kinds, -1));
  read_back_contribution(1, 1, page);
  EXPECT_EQ(phase_control.job_phase(1)(1), 0);
  page.kind.pick(choice_position(phase_pattern_kinds, -3));
  read_back_contribution(1, 1, page);
  EXPECT_EQ(phase_control.job_phase(1)(1), -3);
}

}  // namespace
