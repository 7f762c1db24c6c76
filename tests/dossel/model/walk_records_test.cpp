// What the Patterns and Phases dialogs open and show, without a widget:
// the walk records by the counts, the single-crystal background rule, the
// weight kept within 0 .. 1, the coefficient as typed, the background
// kind and excluded regions of a pattern, the models New and Close leave,
// and what the output dialog opens.
#include <array>
#include <string>
#include <vector>

#include "dossel/model/job_dialogs.h"
#include "dossel/model/job_tables.h"
#include "dossel/model/model_file.h"
#include "platform/gui/fields.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "tests/dossel/model/model_fixture.h"

namespace {

using namespace dossel;
using namespace tessaro;

TEST_F(DosselModel, WalksOpenWhatTheCountsAllow) {
  new_empty_model();
  EXPECT_EQ(run_dimensions.npatt, 0);
  EXPECT_EQ(run_control.nph, 0);
  EXPECT_EQ(rt::trim(control_file_head.title), "COMM");
  EXPECT_TRUE(control_file_head.single_pattern_layout);

  Pattern_Walk none = pattern_walk(0, true);
  EXPECT_EQ(none.label, "Pattern: 0/0");
  EXPECT_FALSE(none.has_weight || none.back || none.forward || none.remove || none.sub_dialogs || none.background ||
               none.weight_open);
  const Phase_Walk no_phase = phase_walk(0);
  EXPECT_FALSE(no_phase.back || no_phase.forward || no_phase.remove || no_phase.phase_fields || no_phase.contributions);

  // One phase and no pattern: no contributions to edit.
  int ph = 0;
  ASSERT_EQ(add_phase(ph), "");
  EXPECT_TRUE(phase_walk(1).phase_fields);
  EXPECT_FALSE(phase_walk(1).contributions);

  int c = 0;
  ASSERT_EQ(add_pattern(c), "");
  // One pattern in the single-pattern layout: its weight stays closed.
  Pattern_Walk one = pattern_walk(1, false);
  EXPECT_EQ(one.label, "Pattern: 1/1");
  EXPECT_TRUE(one.has_weight && one.remove && one.sub_dialogs && one.background);
  EXPECT_FALSE(one.back || one.forward || one.weight_open);
  EXPECT_TRUE(phase_walk(1).contributions);

  ASSERT_EQ(add_pattern(c), "");
  const Pattern_Walk first = pattern_walk(1, false), second = pattern_walk(2, false);
  EXPECT_TRUE(first.forward && !first.back && first.weight_open);
  EXPECT_TRUE(second.back && !second.forward);

  // A single crystal: the background closed when the dialog opens, and
  // after a change while more than one pattern is held.
  run_control.cry = 1;
  EXPECT_FALSE(pattern_walk(1, true).background);
  EXPECT_FALSE(pattern_walk(1, false).background);
  c = 2;
  ASSERT_EQ(delete_pattern_at(c), "");
  EXPECT_FALSE(pattern_walk(1, true).background);
  EXPECT_TRUE(pattern_walk(1, false).background);
  run_control.cry = 0;

  // The weight typed is kept within 0 .. 1; OK with more than one
  // pattern ends the single-pattern layout.
  for (const auto& [typed, stored] : {std::pair{1.5f, 1.0f}, {-2.0f, 0.0f}, {0.25f, 0.25f}}) {
    store_pattern_weight(1, typed);
    EXPECT_FLOAT_EQ(control_file_head.w_pat(1), stored) << typed;
  }
  close_patterns();
  EXPECT_TRUE(control_file_head.single_pattern_layout);
  ASSERT_EQ(add_pattern(c), "");
  close_patterns();
  EXPECT_FALSE(control_file_head.single_pattern_layout);

  // The coefficient left as it was filled is the stored text in full.
  phase_state.atz(1) = 123.456789f;
  const std::string stored = real_text(phase_state.atz(1), 8, 2);
  EXPECT_EQ(atz_shown(1, true), std::string(rt::adjustl(stored)));
  EXPECT_EQ(atz_shown(1, false), std::string(rt::adjustl(real_text(0, 8, 2))));
  EXPECT_EQ(atz_typed(1, std::string(rt::adjustl(stored))), stored);
  EXPECT_EQ(atz_typed(1, "7.5"), "7.5");

  // The background's window shows for the Fourier filter only.
  store_background(1, background_fourier_filter, 2.0f, 30.0f);
  const Background_Kind fourier = open_background_kind(1);
  EXPECT_EQ(fourier.position, background_fourier_filter);
  ASSERT_TRUE(fourier.fourier_window);
  EXPECT_FLOAT_EQ(*fourier.fourier_window, 30.0f);
  EXPECT_FLOAT_EQ(fourier.origin, 2.0f);
  store_background(1, background_linear, 2.0f, 30.0f);
  EXPECT_FALSE(open_background_kind(1).fourier_window);

  // Excluded regions as stored, at most thirty rows shown.
  ASSERT_EQ(store_excluded_regions(1, 2, {{"5", "10"}, {"150", "180"}}), "");
  EXPECT_EQ(open_excluded_regions(1), (std::vector<std::array<float, 2>>{{5.0f, 10.0f}, {150.0f, 180.0f}}));
  pattern_control.nex(1) = 40;
  EXPECT_EQ(open_excluded_regions(1).size(), static_cast<std::size_t>(excluded_region_rows));

  // Close leaves no pattern and no phase.
  clear_model();
  EXPECT_EQ(run_dimensions.npatt, 0);
  EXPECT_EQ(run_control.nph, 0);
  EXPECT_EQ(run_control.pcr, 1);
}

// The output dialog opens the simulation box of a calculated pattern, the
// atom files of a phase without geometric or bond-valence calculations, and
// the integrated-intensity page when a phase is of that kind.
TEST_F(DosselModel, OutputOpensWhatThePatternsAndPhasesAllow) {
  new_empty_model();
  int c = 0, ph = 0;
  ASSERT_EQ(add_pattern(c), "");
  ASSERT_EQ(add_pattern(c), "");
  ASSERT_EQ(add_phase(ph), "");
  ASSERT_EQ(add_phase(ph), "");
  ASSERT_EQ(add_phase(ph), "");
  pattern_control.job(1) = 0;
  pattern_control.job(2) = -2;
  phase_control.jdi(1) = 3;
  phase_control.jdi(2) = 4;
  phase_control.jdi(3) = 1;
  phase_control.jbt(2) = -2;
  const Output_Options o = open_output_options();
  EXPECT_EQ(o.calculated, (std::vector<bool>{false, true}));
  EXPECT_EQ(o.atom_files_open, (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(o.integrated_intensity_phases);
  phase_control.jbt(2) = 0;
  EXPECT_FALSE(open_output_options().integrated_intensity_phases);
  clear_model();
}

}  // namespace
