// The model side of the parameter grids, without a widget: the Laue-class
// term tables, the background kinds and counts, the background point file,
// the layouts of the profile dialog and the switches beside its grids.
#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dossel/model/parameter_grids.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "platform/runtime/system.h"
#include "tests/dossel/model/model_fixture.h"

namespace {

using namespace dossel;
using tessaro::pattern_parameters;
using tessaro::phase_pattern_parameters;

std::vector<std::string> labels_of(const Class_Terms& t) { return {t.labels.begin(), t.labels.end()}; }

TEST_F(DosselModel, LaueClassTablesLabelTheTerms) {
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

TEST_F(DosselModel, BackgroundKindsOpenTheirDialog) {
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

TEST_F(DosselModel, BackgroundFileGivesPointsAndTheirMethod) {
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

TEST_F(DosselModel, ProfileLayoutsFollowTheKindAndTheFunction) {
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

// ---- the switches beside the profile grids

TEST_F(DosselModel, ProfileSwitchesFollowTheKindAndTheOrientationModel) {
  using tessaro::control_file_head;
  using tessaro::pattern_control;
  using tessaro::phase_pattern_state;
  struct Case {
    int uni, nor, ratio_negative;
    bool second, second_enabled;
    int axes;
    bool axes_enabled;
    int steps;
    bool steps_enabled;
    const char* help;
  };
  // The model holds 3 axes and 40 steps in each case.
  const Case cases[] = {
      {0, 0, 0, false, true, 1, false, 0, false, "refphapatprofile"},
      {0, 1, 1, true, true, 1, false, 0, false, "refphapatprofile"},
      {0, 2, 0, false, true, 3, true, 40, false, "refphapatprofile"},
      {0, 3, 1, true, true, 3, true, 40, true, "refphapatprofile"},
      {1, 3, 1, true, false, 3, true, 40, true, "refphapatprofiletof"},  // no second wavelength in time of flight
      {2, 0, 0, false, true, 1, false, 0, false, "refphapatprofiletof"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("uni " + std::to_string(c.uni) + " nor " + std::to_string(c.nor));
    pattern_control.uni(1) = c.uni;
    pattern_control.nor(1) = c.nor;
    control_file_head.ratio_negative(1) = c.ratio_negative;
    phase_pattern_state.naxes(1)(1) = 3;
    phase_pattern_state.n_int_steps(1)(1) = 40;
    const Profile_Switches s = profile_switches(1, 1);
    EXPECT_EQ(s.second_wavelength, c.second);
    EXPECT_EQ(s.second_wavelength_enabled, c.second_enabled);
    EXPECT_EQ(s.axes, c.axes);
    EXPECT_EQ(s.axes_enabled, c.axes_enabled);
    EXPECT_EQ(s.steps, c.steps);
    EXPECT_EQ(s.steps_enabled, c.steps_enabled);
    EXPECT_EQ(s.help_topic, c.help);
  }

  // OK stores the axes for Nor 2 and above, the steps for Nor 3 only; the
  // second-wavelength box opens the grid of U2 V2 W2.
  const std::pair<int, std::pair<int, int>> stores[] = {{1, {3, 40}}, {2, {5, 40}}, {3, {5, 9}}};
  for (const auto& [nor, stored] : stores) {
    pattern_control.uni(1) = 0;
    pattern_control.nor(1) = nor;
    phase_pattern_state.naxes(1)(1) = 3;
    phase_pattern_state.n_int_steps(1)(1) = 40;
    store_orientation_axes(1, 1, 5, 9);
    EXPECT_EQ(phase_pattern_state.naxes(1)(1), stored.first) << nor;
    EXPECT_EQ(phase_pattern_state.n_int_steps(1)(1), stored.second) << nor;
  }
  store_second_wavelength(1, true);
  EXPECT_EQ(control_file_head.ratio_negative(1), 1);
  EXPECT_TRUE(find_layout(profile_layouts(1, 1), 1222)->enabled);
  store_second_wavelength(1, false);
  EXPECT_EQ(control_file_head.ratio_negative(1), 0);
  EXPECT_FALSE(find_layout(profile_layouts(1, 1), 1222)->enabled);
  pattern_control.nor(1) = 0;

  // |Irf| 4 opens the integrated intensities in place of the profile.
  for (const int irf : {4, -4}) {
    tessaro::phase_control.irf(1)(1) = irf;
    EXPECT_TRUE(integrated_intensity_profile(1, 1)) << irf;
  }
  tessaro::phase_control.irf(1)(1) = 0;
  EXPECT_FALSE(integrated_intensity_profile(1, 1));
}

// ---- the size-strain dialog's boxes and OK's stores

TEST_F(DosselModel, SizeStrainSwitchesAndStores) {
  using tessaro::phase_control;
  using tessaro::phase_model_state;
  using tessaro::phase_pattern_state;
  struct Case {
    int str, strain, size;
    int formulation, strain_option, strain_class;
    bool general_strain_shown;
    int size_option, size_class, rules;
    bool general_size, size_known;
  };
  const Case cases[] = {
      {0, 0, 0, 1, 1, 0, false, 1, 0, 0, false, true},
      {0, 7, 1, 1, 2, 8, false, 2, 0, 0, false, true},  // the class box shows the entry of the code
      {0, 9, -3, 1, 3, 10, false, 3, 0, 3, false, true},
      {1, 0, 0, 2, 3, 0, false, 1, 0, 0, false, true},
      {1, 9, 17, 2, 4, strain_class_option(9), false, 4, size_class_option(17), 0, false, true},
      {3, 0, 0, 5, 3, 0, true, 1, 0, 0, true, true},
      {-1, 0, 0, 4, 3, 0, false, 1, 0, 0, true, true},
      {2, 0, 30, 3, 1, 0, false, 1, 0, 0, true, false},  // the quadratic size form the dialog does not offer
      {5, 0, 0, 1, 1, 0, false, 1, 0, 0, false, true},   // an Str of no option shows the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("str " + std::to_string(c.str) + " strain " + std::to_string(c.strain) + " size " +
                 std::to_string(c.size));
    phase_control.str(1) = c.str;
    phase_pattern_state.strain_model(1) = c.strain;
    phase_pattern_state.size_model(1) = c.size;
    for (int r = 1; r <= 9; ++r) phase_model_state.size_cond_n(1)[static_cast<std::size_t>(r - 1)] = {r, 0, 0, 0, 0};
    const Size_Strain_Switches s = size_strain_switches(1);
    EXPECT_EQ(s.formulation, c.formulation);
    EXPECT_EQ(s.strain, c.strain_option);
    EXPECT_EQ(s.strain_class, c.strain_class);
    EXPECT_EQ(s.general_strain_shown, c.general_strain_shown);
    EXPECT_EQ(s.size, c.size_option);
    EXPECT_EQ(s.size_class, c.size_class);
    ASSERT_EQ(static_cast<int>(s.size_rules.size()), c.rules);
    if (c.rules > 0) {
      EXPECT_EQ(s.size_rules.back()[0], c.rules);
    }
    EXPECT_EQ(s.general_size, c.general_size);
    EXPECT_EQ(s.size_known, c.size_known);
    // The formulation the box shows stores the phase's own Str back.
    if (c.str != 5) {
      EXPECT_EQ(formulation_str(s.formulation), c.str);
    }
  }

  // The strain box's choices.
  EXPECT_EQ(strain_model_of_choice(1, 0, 9), 0);
  EXPECT_EQ(strain_model_of_choice(2, 1, 9), 7);
  EXPECT_EQ(strain_model_of_choice(3, 0, 9), 9);
  EXPECT_EQ(strain_model_of_choice(3, 1, 9), 0);
  EXPECT_EQ(strain_model_of_choice(4, 1, 14), 14);

  // Str1 .. Str3 read before the formulation: stored only when it takes them.
  for (const auto& [str, strain, stored] : {std::tuple{0, 0, true}, {1, 9, false}, {1, 0, true}, {2, 0, false}}) {
    phase_control.str(1) = str;
    phase_pattern_state.strain_model(1) = strain;
    phase_pattern_parameters.value(1, 18, 1) = 5.0f;
    phase_pattern_parameters.code(1, 18, 1) = 31.0f;
    std::array<float, 6> held = isotropic_strain_held(1, 1);
    EXPECT_EQ(held[0], 0.0f);
    EXPECT_EQ(held[1], 31.0f);
    held[0] = 2.5f;
    held[1] = 0.0f;
    store_isotropic_strain(1, 1, held);
    EXPECT_EQ(phase_pattern_parameters.value(1, 18, 1), stored ? 2.5f : 5.0f) << str << " " << strain;
    EXPECT_EQ(phase_pattern_parameters.code(1, 18, 1), stored ? 0.0f : 31.0f) << str << " " << strain;
  }

  // The rules: nine places from slot 51; fewer than two complete ones are
  // refused, their count stored all the same.
  const auto rules = size_rule_places(1, 1);
  ASSERT_EQ(rules.size(), 9u);
  EXPECT_EQ(rules.front().value, &phase_pattern_parameters.value(1, 51, 1));
  EXPECT_EQ(rules.back().row, 9);
  EXPECT_EQ(store_size_rule_count(1, 1), "Incorrect number of rules");
  EXPECT_EQ(phase_pattern_state.size_model(1), -1);
  EXPECT_EQ(store_size_rule_count(1, 4), "");
  EXPECT_EQ(phase_pattern_state.size_model(1), -4);
  phase_control.str(1) = 0;
  phase_pattern_state.strain_model(1) = 0;
  phase_pattern_state.size_model(1) = 0;
}

// ---- the further parameters' names and the shift dialog's pages

TEST_F(DosselModel, FurtherNamesAndShiftPages) {
  using tessaro::phase_control;
  using tessaro::phase_model_state;
  // A name is one word of 1 to 9 characters; the first bad one is named.
  struct Names {
    std::vector<std::string> names;
    std::string refusal;
  };
  const std::string needed = ": a name of 1 to 9 characters without blanks is needed";
  const Names cases[] = {
      {{}, ""},
      {{"Amp1", "Amp2    "}, ""},  // trailing blanks are no part of the name
      {{"Amp1", "   "}, "Parameter #2" + needed},
      {{"TenLetters"}, "Parameter #1" + needed},
      {{"ok", "two words"}, "Parameter #2" + needed},
  };
  for (const Names& c : cases) EXPECT_EQ(further_names_refusal(c.names), c.refusal) << c.names.size();
  store_further_parameters(1, {"Amp1", "Amp2  "});
  EXPECT_EQ(phase_control.furth(1), 2);
  EXPECT_EQ(phase_control.isp_ref0(1), 99);
  EXPECT_EQ(further_parameter_names(1), (std::vector<std::string>{"Amp1", "Amp2"}));
  store_further_parameters(1, {});
  EXPECT_TRUE(further_parameter_names(1).empty());

  // The page of each ModS, and the rules' rows.
  const int general = shift_class_code(1);
  struct Shift_Case {
    int sol, mods;
    bool in_use;
    Shift_Page page;
    std::size_t rules;
    bool known;
  };
  const Shift_Case shifts[] = {
      {0, -3, false, Shift_Page::axis, 0, true},        {1, 1, true, Shift_Page::axis, 0, true},
      {1, -1, true, Shift_Page::axis, 0, true},         {1, -3, true, Shift_Page::rules, 3, true},
      {1, general, true, Shift_Page::general, 0, true}, {1, 7, true, Shift_Page::axis, 0, false},
  };
  for (int r = 1; r <= 3; ++r) store_shift_rule(1, r, {r, 1, 0, 0, 2});
  for (const Shift_Case& c : shifts) {
    SCOPED_TRACE(c.mods);
    store_shift_use(1, c.sol == 1);
    store_shift_model(1, c.mods);
    const Shift_Switches s = shift_switches(1);
    EXPECT_EQ(s.in_use, c.in_use);
    EXPECT_EQ(s.page, c.page);
    ASSERT_EQ(s.rules.size(), c.rules);
    if (c.rules > 0) {
      EXPECT_EQ(s.rules[2], (std::array<int, 5>{3, 1, 0, 0, 2}));
    }
    if (c.page == Shift_Page::general) {
      EXPECT_EQ(s.class_entry, 1);
    }
    EXPECT_EQ(s.known_model, c.known);
  }
  // Fewer than two complete rules are refused and leave ModS alone.
  store_shift_model(1, -1);
  EXPECT_EQ(store_shift_rule_count(1, 1), "Insufficient number of relations");
  EXPECT_EQ(phase_model_state.mods(1), -1);
  EXPECT_EQ(store_shift_rule_count(1, 3), "");
  EXPECT_EQ(phase_model_state.mods(1), -3);
  store_shift_use(1, false);
  store_shift_model(1, 0);
}

}  // namespace

// Shifts put in use travel to the file: the phase's More line carries Sol,
// so the saved block is read back (and by the refinement program).
TEST_F(DosselModel, ShiftsInUseAreReadBackFromTheSavedFile) {
  using tessaro::phase_control;
  fs::create_directories(home_ / "nacl");
  for (const char* f : {"nacl.pcr", "nacl.dat"})
    fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + f), home_ / "nacl" / f);
  open_file(home_ / "nacl" / "nacl.pcr");
  ASSERT_EQ(phase_control.more(1), 0);
  store_shift_use(1, true);
  store_shift_model(1, -1);
  tessaro::phase_pattern_state.shift_axis(1) = {0.0f, 0.0f, 1.0f, 0.0f};
  save_model();
  reload_model();
  EXPECT_EQ(phase_control.sol(1), 1);
  EXPECT_EQ(tessaro::phase_model_state.mods(1), -1);
#ifdef TESSARUN_PROGRAM
  ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"nacl"}, true, (home_ / "nacl").string(), true), 0);
  reload_model();
  EXPECT_EQ(phase_control.sol(1), 1) << "the run keeps the block it read";
#endif
}
