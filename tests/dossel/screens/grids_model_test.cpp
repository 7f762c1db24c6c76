// The model side of the parameter grids: the Laue-class term tables, the
// background kinds and counts, the background point file, and the places
// behind the cells of every grid, checked through the refinement reader: an
// edit of one cell saved and read back lands at its slot and nowhere else.
#include <cmath>
#include <functional>

#include "dossel/screens/grid_screens.h"
#include "refinement/refinement_codes.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "tests/dossel/screens/grids_fixture.h"

namespace {

using namespace dossel;
using tessaro::pattern_parameters;
using tessaro::phase_pattern_parameters;

std::vector<std::string> labels_of(const Class_Terms& t) { return {t.labels.begin(), t.labels.end()}; }

TEST_F(Dossel, LaueClassTablesLabelTheTerms) {
  EXPECT_EQ(labels_of(strain_quartic_terms(strain_class_code(15))), (std::vector<std::string>{"S_400", "S_220"}));
  EXPECT_EQ(strain_quartic_terms(14).columns, 8);
  EXPECT_EQ(strain_quartic_terms(1).columns, 30);
  EXPECT_EQ(strain_quartic_terms(1).labels.back(), "S_031");
  EXPECT_EQ(labels_of(strain_quartic_terms(-2)).at(6), "S_112");
  EXPECT_TRUE(strain_quartic_terms(-1).labels.empty());
  EXPECT_TRUE(strain_quartic_terms(15).labels.empty());
  // m3m of the shifts: D2_200, then D4_400, D4_220 at coefficients 7, 8,
  // and a locked blank pair.
  const Shift_Terms cubic = shift_general_terms(shift_class_code(15));
  EXPECT_EQ(std::vector<std::string>(cubic.labels.begin(), cubic.labels.end()),
            (std::vector<std::string>{"D2_200", "D4_400", "D4_220"}));
  EXPECT_EQ(cubic.coefficients, (std::vector<int>{1, 7, 8}));
  EXPECT_EQ(cubic.columns, 8);
  const auto layout = shift_general_layout(114);
  ASSERT_EQ(layout.size(), 1u);
  EXPECT_EQ(layout[0].labels.back(), (std::pair<int, std::string>{7, " "}));
  EXPECT_EQ(layout[0].read_only, (std::vector<std::pair<int, int>>{{7, 0}, {8, 0}}));
  // Fourth-order terms start at coefficient 7 in every class.
  EXPECT_EQ(shift_general_terms(102).coefficients.at(4), 7);
  EXPECT_EQ(shift_general_terms(103).columns, 18);
  // The class box: codes stored, codes whose labels a change shows.
  const std::pair<int, std::pair<int, int>> entries[] = {
      {3, {-102, -102}}, {8, {107, 106}}, {11, {110, 108}}, {15, {114, 113}}};
  for (const auto& [entry, codes] : entries) {
    EXPECT_EQ(shift_class_code(entry), codes.first) << entry;
    EXPECT_EQ(shift_class_representative(entry), codes.second) << entry;
    EXPECT_EQ(shift_class_entry(codes.first), entry);
  }
  // Size harmonics: "m3" and "m3m" both give 17, shown as "m3".
  EXPECT_EQ(size_class_code(4), 17);
  EXPECT_EQ(size_class_code(5), 17);
  EXPECT_EQ(size_class_option(17), 4);
  EXPECT_EQ(labels_of(size_harmonic_terms(17)), (std::vector<std::string>{"K00", "K41", "K61", "K62", "K81"}));
  EXPECT_EQ(size_harmonic_terms(21).columns, 16);
  EXPECT_EQ(strain_class_option(-2), 3);
  // Codes outside the tables label nothing.
  EXPECT_EQ(size_harmonic_terms(14).columns, 0);
  EXPECT_EQ(shift_general_terms(115).columns, 0);
  // Unused quartic columns are blank and locked with their boxes.
  const Grid_Layout hex = strain_class_layout(9);
  EXPECT_EQ(hex.columns, 8);
  EXPECT_EQ(hex.labels.back(), (std::pair<int, std::string>{7, " "}));
  EXPECT_EQ(hex.read_only, (std::vector<std::pair<int, int>>{{7, 0}, {8, 0}}));
}

TEST_F(Dossel, BackgroundKindsOpenTheirDialog) {
  const std::pair<int, int> kinds[] = {{10, 127}, {2, 127},  {-10, 127}, {-6, 127}, {1, 128}, {0, 128},
                                       {-1, 128}, {-3, 128}, {-4, 128},  {-5, 128}, {-2, 0}};
  for (const auto& [nba, dialog] : kinds) EXPECT_EQ(background_dialog(nba), dialog) << nba;
  // Counts that would store another kind, or more than a pattern holds.
  EXPECT_NE(background_count_refusal(1, false), "");
  EXPECT_EQ(background_count_refusal(2, false), "");
  EXPECT_NE(background_count_refusal(5, true), "");
  EXPECT_EQ(background_count_refusal(6, true), "");
  EXPECT_EQ(background_count_refusal(277, true), "");
  EXPECT_NE(background_count_refusal(278, false), "");
  EXPECT_EQ(background_count_refusal(5, true).rfind("Number of Points", 0), 0u);
  // The Chebyshev kind: 24 coefficients over two rows of two grids.
  const auto cheb = background_coefficient_places(1, -5);
  ASSERT_EQ(cheb.size(), 24u);
  EXPECT_EQ(cheb.back().value, &pattern_parameters.value(37, 1));
  EXPECT_EQ(cheb.back().row, 2);
  EXPECT_FALSE(find_layout(background_coefficient_layouts(-5), 1042)->enabled);
  EXPECT_EQ(background_coefficient_places(1, 1).size(), 4u);
  EXPECT_EQ(find_layout(background_coefficient_layouts(1), 1042)->read_only.size(), 4u);
}

TEST_F(Dossel, BackgroundFileGivesPointsAndTheirMethod) {
  using tessaro::control_file_head;
  klvr_test::write_file("two.bgr", "  20.0  150.3\n 30.0 140.1 1.0\n");
  klvr_test::write_file("plain.bgr", "20.0 150.3\r\n30.0 140.1\r\n");
  klvr_test::write_file("mixed.bgr", "! heights\n\n  5.0\n10.0 1.0\nten 2.0\n20.0 2.0 0.0 7\n30.0 3.0\n");
  int count = 0;
  ASSERT_EQ(read_background_file("two.bgr", 2, count), 0);
  EXPECT_EQ(count, -2);  // a code was given: cubic splines
  EXPECT_FLOAT_EQ(background_position(1, 2), 20.0f);
  EXPECT_FLOAT_EQ(background_height(1, 2), 150.3f);
  EXPECT_FLOAT_EQ(background_height_code(1, 2), 0.0f);
  EXPECT_FLOAT_EQ(background_height(2, 2), 140.1f);
  EXPECT_FLOAT_EQ(background_height_code(2, 2), 1.0f);
  EXPECT_FLOAT_EQ(pattern_parameters.value(15, 2), 140.1f);
  ASSERT_EQ(read_background_file("plain.bgr", 2, count), 0);
  EXPECT_EQ(count, 2);  // linear
  std::vector<Background_File_Note> notes;
  ASSERT_EQ(read_background_file("mixed.bgr", 1, count, &notes), 0);
  EXPECT_EQ(count, 2);
  EXPECT_FLOAT_EQ(background_position(2, 1), 30.0f);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].line, 3);
  EXPECT_EQ(notes[1].line, 5);
  EXPECT_EQ(notes[2].line, 6);
  const std::string message = background_file_message("mixed.bgr", notes);
  EXPECT_NE(message.find("mixed.bgr"), std::string::npos);
  EXPECT_NE(message.find("line 5"), std::string::npos);
  // A missing file leaves the points as they were.
  background_position(1, 3) = 7.0f;
  EXPECT_NE(read_background_file("missing.bgr", 3, count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_FLOAT_EQ(background_position(1, 3), 7.0f);
  // More points than a pattern holds: the rest is noted, not stored.
  std::string many;
  for (int i = 0; i < 280; ++i) many += std::to_string(10 + i) + " 1.0\n";
  klvr_test::write_file("many.bgr", many);
  notes.clear();
  ASSERT_EQ(read_background_file("many.bgr", 4, count, &notes), 0);
  EXPECT_EQ(count, tessaro::limits::ibacp);
  EXPECT_EQ(notes.size(), 3u);
  EXPECT_FLOAT_EQ(background_position(277, 4), 286.0f);
  EXPECT_FLOAT_EQ(background_position(1, 5), 0.0f);
  (void)control_file_head;
}

// ---- layouts of the profile dialog by Uni, Npr, Nor and naxes

// A grid's layout in a line: column count, labels, locked columns (row 0)
// or cells, enabled.
std::string summary(const std::vector<Grid_Layout>& layouts, int grid) {
  const Grid_Layout* l = find_layout(layouts, grid);
  if (!l) return "none";
  std::string s = std::to_string(l->columns);
  for (const auto& [c, label] : l->labels) s += " " + std::to_string(c) + ":" + label;
  if (!l->read_only.empty()) s += " ro";
  for (const auto& [c, r] : l->read_only) s += " " + std::to_string(c) + (r ? "/" + std::to_string(r) : "");
  if (!l->enabled) s += " off";
  return s;
}

TEST_F(Dossel, ProfileLayoutsFollowTheKindAndTheFunction) {
  struct Case {
    int uni, npr;
    const char* fwhm;
    const char* shape;
    const char* decay;    // 1382
    const char* decay_t;  // 1384
    const char* lorentz;  // 1383
    int shape_values;     // value cells of the shape grid
  };
  const Case cases[] = {
      {0, 0, "8", "8 1:  3:  5:  7:  ro 1 2 3 4 5 6 7 8", "8 1:Asym1 3:Asym2 5:Asym3 7:Asym4", "8 off", "4 off", 0},
      {0, 3, "8", "8 1:  3:  5:  7:  ro 1 2 3 4 5 6 7 8", "8 1:Asym1 3:Asym2 5:Asym3 7:Asym4", "8 off", "4 off", 0},
      {0, 5, "8", "8 1:Eta_0 3:X 5:  7:  ro 5 6 7 8", "8 1:Asym1 3:Asym2 5:Asym3 7:Asym4", "8 off", "4 off", 2},
      {0, 7, "8", "8 1:X 3:Y 5:SZ 7:  ro 7 8", "8 1:Asym1 3:Asym2 5:Asym3 7:Asym4", "8 off", "4", 3},
      {0, 11, "18 1:Ul 3:Vl 5:Wl", "8 1:Eta_0l 3:X_l 5:Eta_0r 7:X_r ", "8 1:Asym1 3:Asym2 5:Asym3 7:Asym4", "8 off",
       "4 off", 4},
      {0, 13, "8", "8", "8 1:Asym1 3:Asym2 5:Asym3 7:Asym4", "8 off", "4 off", 0},
      {1, 5, "18 1:Sig_2 3:Sig_1 5:Sig_0 7:Z1 9:Gam_2 11:Gam_1 13:Gam_0 15:LStr 17:LSiz",
       "8 1:Extinc 3:Abs1 5:Abs2 7:  ro 7 8 3 4 5 6", "8 1:Alph0 3:Beta0 5:Alph1 7:Beta1", "8 off", "4 off", 1},
      {1, 9, "18 1:Sig_2 3:Sig_1 5:Sig_0 7:Z1 9:Gam_2 11:Gam_1 13:Gam_0 15:LStr 17:LSiz",
       "8 1:Extinc 3:Abs1 5:Abs2 7:  ro 7 8", "8 1:Alph0 3:Beta0 5:Alph1 7:Beta1", "8 off", "4 off", 3},
      {1, 10, "18 1:Sig_2 3:Sig_1 5:Sig_0 7:Z1 9:Gam_2 11:Gam_1 13:Gam_0 15:LStr 17:LSiz",
       "8 1:Extinc 3:Abs1 5:Abs2 7:  ro 7 8", "8 1:Alph0 3:Beta0 5:Alph1 7:Beta1",
       "8 1:Alph0T 3:Beta0T 5:Alph1T 7:Beta1T", "4 off", 3},
      {2, 7, "8", "8 1:X 3:Y 5:SZ 7:  ro 7 8", "8 1:Alph0 3:Beta0 5:Alph1 7:Beta1", "8 off", "4", 3},
      {2, 13, "8", "8", "8 1:Alph0 3:Beta0 5:Alph1 7:kappa", "8 off", "4 off", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Uni " + std::to_string(c.uni) + " Npr " + std::to_string(c.npr));
    tessaro::pattern_control.uni(1) = c.uni;
    tessaro::phase_state.npr(1)(1) = c.npr;
    const auto layouts = profile_layouts(1, 1);
    EXPECT_EQ(summary(layouts, 1381), c.fwhm);
    EXPECT_EQ(summary(layouts, 1380), c.shape);
    EXPECT_EQ(summary(layouts, 1382), c.decay);
    EXPECT_EQ(summary(layouts, 1384), c.decay_t);
    EXPECT_EQ(summary(layouts, 1383), c.lorentz);
    int shape_values = 0;
    for (const Grid_Place& p : profile_places(1, 1)) shape_values += p.grid == 1380;
    EXPECT_EQ(shape_values, c.shape_values);
  }
  // The axes: Nor 2 with 3 axes, and a single axis below Nor 2.
  tessaro::pattern_control.uni(1) = 0;
  tessaro::pattern_control.nor(1) = 2;
  tessaro::phase_pattern_state.naxes(1)(1) = 3;
  EXPECT_EQ(summary(profile_layouts(1, 1), 1069), "7 ro 7/3 1/4 2/4 3/4 4/4 5/4 6/4 7/4 1/5 2/5 3/5 4/5 5/5 6/5 7/5");
  tessaro::pattern_control.nor(1) = 0;
  EXPECT_EQ(summary(profile_layouts(1, 1), 1069),
            "7 ro 4/1 5/1 6/1 7/1 1/2 2/2 3/2 4/2 5/2 6/2 7/2 1/3 2/3 3/3 4/3 5/3 6/3 7/3 1/4 2/4 3/4 4/4 5/4 6/4 7/4 "
            "1/5 2/5 3/5 4/5 5/5 6/5 7/5");
}

// ---- places through the reader

// The grids of one dialog for a phase and a pattern of the model.
enum class Dialog { background, points, profile, size_strain, shifts, instrument, intensity };
std::vector<Grid_Place> places_of(Dialog d, int phase, int pattern) {
  switch (d) {
    case Dialog::background: return background_coefficient_places(pattern, tessaro::pattern_control.nba(pattern));
    case Dialog::points: {
      const int nba = tessaro::pattern_control.nba(pattern);
      return background_point_places(pattern, std::abs(nba), nba < 0);
    }
    case Dialog::profile: return profile_places(phase, pattern);
    case Dialog::size_strain: return size_strain_places(phase, pattern);
    case Dialog::shifts: {
      auto v = shift_parameter_places(phase, pattern);
      const auto m = shift_model_places(phase, pattern, tessaro::phase_model_state.mods(phase));
      v.insert(v.end(), m.begin(), m.end());
      return v;
    }
    case Dialog::instrument: return instrument_places(pattern);
    case Dialog::intensity: return intensity_places(phase, pattern);
  }
  return {};
}

struct Edit {
  const char* file;
  Dialog dialog;
  int phase, pattern;
  int grid, column, row;
  std::function<float*()> value;  // the field the cell edits, from the place map
  std::function<float*()> code;   // null when the cell has no refine box
};

float* ppv(int p, int s, int n) { return &phase_pattern_parameters.value(p, s, n); }
float* ppc(int p, int s, int n) { return &phase_pattern_parameters.code(p, s, n); }
float* gv(int s, int n) { return &pattern_parameters.value(s, n); }
float* gc(int s, int n) { return &pattern_parameters.code(s, n); }
std::function<float*()> pp(int p, int s, int n, bool code) {
  return [=] { return code ? ppc(p, s, n) : ppv(p, s, n); };
}
std::function<float*()> gl(int s, int n, bool code) {
  return [=] { return code ? gc(s, n) : gv(s, n); };
}

const char* const corpus = "tests/refinement/control_file/corpus/";
const char* const cycles = "tests/refinement/cycles/data/whole_profile/";

std::vector<Edit> edits() {
  using D = Dialog;
  auto cell = [](int p, int n, int k) {
    return std::function<float*()>(
        [=] { return &tessaro::phase_pattern_state.cell_parameters(p)(n)[static_cast<std::size_t>(k)]; });
  };
  return {
      // background coefficients (Nba -3, 1, -4, -5 in patterns 2 to 5; -1; 0)
      {"background_models.pcr", D::background, 1, 2, 1106, 1, 1, gl(14, 2, false), gl(14, 2, true)},
      {"background_models.pcr", D::background, 1, 2, 1197, 11, 1, gl(25, 2, false), gl(25, 2, true)},
      {"background_models.pcr", D::background, 1, 3, 1042, 3, 1, gl(15, 3, false), gl(15, 3, true)},
      {"background_models.pcr", D::background, 1, 4, 1197, 1, 1, gl(20, 4, false), gl(20, 4, true)},
      {"background_models.pcr", D::background, 1, 5, 1197, 11, 2, gl(37, 5, false), gl(37, 5, true)},
      {"background_models.pcr", D::background, 1, 5, 1106, 1, 2, gl(20, 5, false), gl(20, 5, true)},
      {"instrument_energy.pcr", D::background, 1, 1, 1106, 3, 1, gl(27, 1, false), gl(27, 1, true)},
      {"instrument_energy.pcr", D::background, 1, 1, 1197, 1, 1, gl(32, 1, false), gl(32, 1, true)},
      {"nacl.pcr", D::background, 1, 1, 1042, 11, 1, gl(19, 1, false), gl(19, 1, true)},
      // background points (cubic splines: no codes)
      {"head_single_tof_points.pcr", D::points, 1, 1, 1201, 2, 3, gl(16, 1, false), nullptr},
      // profile
      {"phase_pattern_cw_multiaxial.pcr", D::profile, 1, 1, 1381, 9, 1, pp(1, 46, 1, false), pp(1, 46, 1, true)},
      {"phase_pattern_cw_multiaxial.pcr", D::profile, 1, 1, 1380, 5, 1, pp(1, 49, 1, false), pp(1, 49, 1, true)},
      {"phase_pattern_cw_multiaxial.pcr", D::profile, 1, 1, 1069, 4, 2, pp(1, 87, 1, false), pp(1, 87, 1, true)},
      {"phase_pattern_cw_multiaxial.pcr", D::profile, 1, 1, 1069, 2, 1, [] { return &tessaro::pref_axis(1, 1, 1, 2); },
       nullptr},
      {"phase_pattern_cw_multiaxial.pcr", D::profile, 1, 1, 1068, 3, 1, pp(1, 13, 1, false), pp(1, 13, 1, true)},
      // the c of a tetragonal cell (a and b are tied by the symmetry)
      {"rutile_x_tch.pcr", D::profile, 1, 1, 1378, 5, 1, cell(1, 1, 2), pp(1, 8, 1, true)},
      {"phase_pattern_tof_npr10.pcr", D::profile, 1, 1, 1381, 17, 1, pp(1, 50, 1, false), pp(1, 50, 1, true)},
      {"phase_pattern_tof_npr10.pcr", D::profile, 1, 1, 1384, 1, 1, pp(1, 60, 1, false), pp(1, 60, 1, true)},
      {"phase_pattern_tof_npr10.pcr", D::profile, 1, 1, 1382, 3, 1, pp(1, 35, 1, false), pp(1, 35, 1, true)},
      {"phase_pattern_tof_npr10.pcr", D::profile, 1, 1, 1380, 3, 1, pp(1, 41, 1, false), pp(1, 41, 1, true)},
      {"rutile_x_tch.pcr", D::profile, 1, 1, 1266, 1, 1, pp(1, 1, 1, false), pp(1, 1, 1, true)},
      {"rutile_x_tch.pcr", D::profile, 1, 1, 1380, 5, 1, pp(1, 51, 1, false), pp(1, 51, 1, true)},
      {"rutile_x_tch.pcr", D::profile, 1, 1, 1383, 3, 1, pp(1, 42, 1, false), pp(1, 42, 1, true)},
      {"zno_two_patterns.pcr", D::profile, 1, 2, 1380, 3, 1, pp(1, 15, 2, false), pp(1, 15, 2, true)},
      // instrument
      {"instrument_cw.pcr", D::instrument, 1, 1, 1415, 7, 1, gl(9, 1, false), gl(9, 1, true)},
      {"phase_pattern_tof_npr10.pcr", D::instrument, 1, 1, 1415, 3, 1, gl(2, 1, false), gl(2, 1, true)},
      {"instrument_energy.pcr", D::instrument, 1, 1, 1415, 7, 1,
       [] { return &tessaro::pattern_blocks.bank_two_theta(1); }, nullptr},
      {"tof_crossover.pcr", D::instrument, 1, 1, 1416, 9, 1, gl(8, 1, false), gl(8, 1, true)},
      {"tof_crossover.pcr", D::instrument, 1, 1, 1415, 1, 1, gl(1, 1, false), gl(1, 1, true)},
      {"zno_two_patterns.pcr", D::instrument, 1, 2, 1415, 1, 1, gl(1, 2, false), gl(1, 2, true)},
      // size and strain
      {"tail_models_cubic.pcr", D::size_strain, 1, 1, 1402, 3, 1, pp(1, 19, 1, false), pp(1, 19, 1, true)},
      {"tail_models_cubic.pcr", D::size_strain, 1, 1, 1391, 9, 1, pp(1, 55, 1, false), pp(1, 55, 1, true)},
      {"tail_models_shifts.pcr", D::size_strain, 1, 1, 1402, 11, 1, pp(1, 23, 1, false), pp(1, 23, 1, true)},
      {"tail_models_shifts.pcr", D::size_strain, 1, 1, 1394, 3, 1, pp(1, 52, 1, false), pp(1, 52, 1, true)},
      {"tail_models_shifts.pcr", D::size_strain, 1, 1, 1414, 1, 1, pp(1, 33, 1, false), pp(1, 33, 1, true)},
      // shifts
      {"tail_models_shifts.pcr", D::shifts, 1, 1, 1259, 3, 1, pp(1, 39, 1, false), pp(1, 39, 1, true)},
      {"tail_models_shifts.pcr", D::shifts, 1, 1, 1412, 13, 1, pp(1, 70, 1, false), pp(1, 70, 1, true)},
      {"tail_models_shifts.pcr", D::shifts, 1, 1, 1412, 41, 1, pp(1, 84, 1, false), pp(1, 84, 1, true)},
      // integrated intensities
      {"tail_single_crystal.pcr", D::intensity, 1, 1, 1359, 11, 1, pp(1, 12, 1, false), pp(1, 12, 1, true)},
      {"tail_single_crystal.pcr", D::intensity, 1, 1, 1369, 13, 1, pp(1, 19, 1, false), pp(1, 19, 1, true)},
      {"tail_single_crystal.pcr", D::intensity, 1, 1, 1267, 2, 1, cell(1, 1, 1), nullptr},
  };
}

const Grid_Place* find_place(const std::vector<Grid_Place>& v, int grid, int column, int row) {
  for (const Grid_Place& p : v)
    if (p.grid == grid && p.column == column && p.row == row) return &p;
  return nullptr;
}

// The values and codes behind every place of a dialog.
std::vector<float> snapshot(Dialog d, int phase, int pattern) {
  std::vector<float> v;
  for (const Grid_Place& p : places_of(d, phase, pattern)) {
    v.push_back(*p.value);
    v.push_back(p.code ? *p.code : 0.0f);
  }
  return v;
}

class Grid_Places : public Grids {
 protected:
  // A time-of-flight pattern of the crossover form (pattern Npr 10): the
  // corpus file of that form without its resolution file and its VARY and
  // FIX lines, which the editor does not take.
  fs::path tof_crossover(const fs::path& dir) {
    copy_job(std::string(corpus) + "instrument_tof_res5.pcr", dir);
    std::string out;
    for (const std::string& line : klvr_test::read_lines(dir / "instrument_tof_res5.pcr")) {
      if (line.rfind("VARY", 0) == 0 || line.rfind("FIX", 0) == 0 || line == "res1.irf" ||
          line.find("Resolution file for") != std::string::npos)
        continue;
      out += (line.rfind("  -1  10  -4", 0) == 0 ? "  -1  10  -4   0   0   0   0   0   0   0   1   0   0   0" : line) +
             "\n";
    }
    klvr_test::write_file(dir / "tof_crossover.pcr", out);
    return dir / "tof_crossover.pcr";
  }
};

TEST_F(Grid_Places, OneEditPerGridLandsAtItsSlot) {
  ASSERT_TRUE(start(home_));
  int k = 0;
  for (const Edit& e : edits()) {
    const std::string_view name = e.file;
    const std::string source =
        std::string(name == "nacl.pcr"                                                  ? "examples/nacl/"
                    : name.find("rutile") != name.npos || name.find("zno") != name.npos ? cycles
                                                                                        : corpus) +
        e.file;
    SCOPED_TRACE(source + " grid " + std::to_string(e.grid) + " column " + std::to_string(e.column) + " row " +
                 std::to_string(e.row));
    const fs::path dir = home_ / ("edit" + std::to_string(++k));
    const fs::path file = name == "tof_crossover.pcr" ? tof_crossover(dir) : copy_job(source, dir);
    // The baseline: the file saved without an edit and read back.
    open(file);
    ASSERT_TRUE(session.has_model);
    save_as(dir / "plain.pcr");
    open(dir / "plain.pcr");
    const std::vector<float> before = snapshot(e.dialog, e.phase, e.pattern);
    auto places = places_of(e.dialog, e.phase, e.pattern);
    const Grid_Place* p = find_place(places, e.grid, e.column, e.row);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->value, e.value());
    ASSERT_EQ(p->code, e.code ? e.code() : nullptr);
    *p->value = 2.5f;
    if (p->code) *p->code = 991.0f;
    save_as(dir / "edited.pcr");
    open(dir / "edited.pcr");
    places = places_of(e.dialog, e.phase, e.pattern);
    p = find_place(places, e.grid, e.column, e.row);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(*e.value(), 2.5f);
    if (e.code) {
      // Automatic numbering renumbers; the multiplier stays.
      if (tessaro::run_control.aut) EXPECT_FLOAT_EQ(std::fmod(*e.code(), 10.0f), 1.0f);
      else
        EXPECT_FLOAT_EQ(*e.code(), 991.0f);
    }
    // Everything else the dialog shows is as it was.
    std::vector<float> after = snapshot(e.dialog, e.phase, e.pattern);
    ASSERT_EQ(after.size(), before.size());
    const std::size_t at = static_cast<std::size_t>(p - places.data());
    for (std::size_t i = 0; i < after.size(); ++i)
      if (i / 2 != at) {
        EXPECT_EQ(after[i], before[i]) << "place " << i / 2;
      }
  }
}

}  // namespace
