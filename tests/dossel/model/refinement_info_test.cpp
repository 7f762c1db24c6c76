// Dialog 104 as it opens on models of every kind, and what OK stores,
// saved and read back.
#include <functional>

#include "dossel/model/refinement_info.h"
#include "refinement/refinement_arrays.h"
#include "tests/dossel/model/model_fixture.h"

namespace {

using namespace dossel;
using tessaro::pattern_control;
using tessaro::phase_control;
using tessaro::run_control;

// patterns and phases, every phase in every pattern.
void model(int patterns, int phases) {
  // Initialising comes first because the cases share these globals; the counts and flags set below
  // would otherwise sit on top of what the case before left behind.
  tessaro::init_global_state();
  tessaro::run_dimensions.npatt = patterns;
  run_control.nph = phases;
  // Indices run from 1, phase first and then pattern. With model(0, 1) the inner loop has nothing
  // to do, so no contribution flag is set.
  for (int f = 1; f <= phases; ++f)
    for (int p = 1; p <= patterns; ++p) phase_control.ph_contr(f)(p) = 1;
}

// Each case holds a function that builds the model and one that checks it, since the pages are
// computed from the globals and the expectations hold just for the model built immediately before.
TEST(RefinementInfo, OpenedStates) {
  const struct {
    const char* what;
    std::function<void()> make;
    std::function<void()> check;
  } cases[] = {
      {"no pattern", [] { model(0, 1); },
       [] {
         // Without a pattern the current pattern is 0, and that 0 is handed on to pattern_page,
         // which must still answer with dialog 124 and its four buttons off. The phase's atoms do
         // not depend on a pattern and stay reachable.
         const auto o = open_refinement_info();
         EXPECT_EQ(o.current_pattern, 0);
         for (bool on : o.pattern_pages) EXPECT_FALSE(on);
         const Pattern_Page g = pattern_page(o.current_pattern);
         EXPECT_EQ(g.dialog, 124);
         EXPECT_FALSE(g.controls || g.background || g.instrumental || g.micro_absorption);
         const Phase_Page f = phase_page(1);
         EXPECT_EQ(f.chosen_pattern, 0);
         EXPECT_FALSE(f.profile || f.micro_structure || f.hkl_shifts || f.further);
         EXPECT_TRUE(f.atoms);
       }},
      {"one pattern, one phase not contributing", [] { model(1, 1), phase_control.ph_contr(1)(1) = 0; },
       [] {
         // Called for its side effect: opening turns the contribution flag that was cleared above
         // back to 1, so the phase page then has pattern 1 to choose.
         open_refinement_info();
         EXPECT_EQ(phase_control.ph_contr(1)(1), 1);
         EXPECT_EQ(phase_page(1).chosen_pattern, 1);
       }},
      {"Dum 3", [] { model(1, 1), run_control.dum = 3; },
       [] {
         const auto f = open_refinement_info().fields;
         EXPECT_FALSE(f.others_enabled);
         EXPECT_TRUE(f.bragg_box);
       }},
      {"Dum 7", [] { model(1, 1), run_control.dum = 7; },
       [] {
         // Dum appears in two controls: 3 ticks the Bragg box and disables the others, while 7
         // leaves the box clear and selects the first of the others.
         const auto f = open_refinement_info().fields;
         EXPECT_EQ(f.others, 1);
         EXPECT_TRUE(f.others_enabled);
         EXPECT_FALSE(f.bragg_box);
       }},
      {"Ias 5", [] { model(1, 1), run_control.ias = 5; },
       [] { EXPECT_EQ(open_refinement_info().fields.reordering, 0); }},
      {"nine patterns", [] { model(9, 9); },
       [] {
         // More patterns and phases than the dialog can page through: the page flags are all on,
         // but pattern 8 and phase 9 get dialog 0.
         const auto o = open_refinement_info();
         for (bool on : o.pattern_pages) EXPECT_TRUE(on);
         for (bool on : o.phase_pages) EXPECT_TRUE(on);
         EXPECT_EQ(pattern_page(8).dialog, 0);
         EXPECT_EQ(phase_page(9).dialog, 0);
       }},
      {"Nba -2", [] { model(1, 1), pattern_control.nba(1) = -2; },
       [] {
         EXPECT_FALSE(pattern_page(1).background);
         EXPECT_EQ(background_grid(1), Background_Grid::none);
       }},
      {"Nba 5 and -5", [] { model(2, 1), pattern_control.nba(1) = 5, pattern_control.nba(2) = -5; },
       [] {
         // The sign alone does not choose the grid: 5 and -5 both mean points, whereas -3, set
         // here on pattern 1, means coefficients and -2 in the case above means none.
         EXPECT_EQ(background_grid(1), Background_Grid::points);
         EXPECT_EQ(background_grid(2), Background_Grid::points);
         pattern_control.nba(1) = -3;
         EXPECT_EQ(background_grid(1), Background_Grid::coefficients);
       }},
      {"Cry 1", [] { model(1, 1), run_control.cry = 1; },
       [] {
         const Pattern_Page g = pattern_page(1);
         EXPECT_FALSE(g.background || g.instrumental || g.micro_absorption);
         EXPECT_TRUE(g.controls);
       }},
      {"Job 1, Ilo 1", [] { model(2, 1), pattern_control.job(1) = 1, pattern_control.ilo(2) = 1; },
       [] {
         // Job is set on pattern 1 and Ilo on pattern 2, which shows that either one by itself
         // switches micro-absorption off.
         EXPECT_FALSE(pattern_page(1).micro_absorption);
         EXPECT_FALSE(pattern_page(2).micro_absorption);
         EXPECT_TRUE(pattern_page(2).instrumental);
       }},
      {"Irf -4 for the only pattern a phase is in",
       [] { model(2, 1), phase_control.ph_contr(1)(1) = 0, phase_control.irf(1)(2) = -4; },
       [] {
         // The radios count from 0 and the patterns from 1, so radio 1 stands for pattern 2, the
         // one the phase is in. Radio 2 is off because there is no third pattern.
         const Phase_Page f = phase_page(1);
         EXPECT_FALSE(f.pattern_radios[0]);
         EXPECT_TRUE(f.pattern_radios[1]);
         EXPECT_FALSE(f.pattern_radios[2]);
         EXPECT_EQ(f.chosen_pattern, 2);
         EXPECT_EQ(f.profile_text, "Intensities");
         EXPECT_FALSE(f.micro_structure);
         EXPECT_TRUE(profile_is_intensities(1, 2));
       }},
      {"Jbt 3, 7, 6 and -1",
       [] {
         model(1, 4), phase_control.jbt(1) = 3, phase_control.jbt(2) = 7, phase_control.jbt(3) = 6,
                      phase_control.jbt(4) = -1;
       },
       [] {
         EXPECT_FALSE(phase_page(1).atoms);
         EXPECT_EQ(atom_grid(1), Atom_Grid::none);
         EXPECT_EQ(atom_grid(2), Atom_Grid::none);
         EXPECT_EQ(atom_grid(3), Atom_Grid::symmetry_modes);
         EXPECT_EQ(atom_grid(4), Atom_Grid::nuclear);
       }},
      {"Further Parameters only where the file keeps them (rigid bodies)",
       [] {
         model(1, 6);
         // Both signs of 4 appear among other values, so the check below expects the button for
         // phases 4 and 5 and for no other.
         const int jbt[6] = {0, 1, 2, 4, -4, 6};
         for (int f = 1; f <= 6; ++f) phase_control.jbt(f) = jbt[f - 1];
       },
       [] {
         for (int f = 1; f <= 6; ++f)
           EXPECT_EQ(phase_page(f).further, std::abs(phase_control.jbt(f)) == 4) << "Jbt " << phase_control.jbt(f);
       }},
  };
  // Every make starts with model(), so the order of the cases does not matter; the trace adds the
  // case's name to a failure reported from inside its check.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    c.check();
  }
}

TEST(RefinementInfo, OkStoresSevenPatternsAtMost) {
  model(9, 1);
  // A starting value of 1, different from the 3 stored below, tells patterns that were written
  // from those left alone.
  for (int p = 1; p <= 9; ++p) pattern_control.ste(p) = 1;
  std::array<Pattern_Values, info_pattern_pages> v{};
  v.fill({3, 3});
  Refinement_Info_Fields f = open_refinement_info().fields;
  f.bragg_box = false;
  f.others = 0;  // none chosen: Dum stays
  // Set after the fields were read, so the 2 can survive the store solely by being left untouched.
  run_control.dum = 2;
  store_refinement_info(f, v);
  EXPECT_EQ(run_control.dum, 2);
  for (int p = 1; p <= 9; ++p) {
    EXPECT_EQ(pattern_control.ste(p), p <= 7 ? 3 : 1) << p;
    // The weighting choice is stored less one: 3 becomes Iwg 2. Patterns 8 and 9 keep their 0.
    EXPECT_EQ(pattern_control.iwg(p), p <= 7 ? 2 : 0) << p;
  }
}

TEST_F(DosselModel, RefinementInfoSavedAndReadBack) {
  for (const char* n : {"nacl.pcr", "nacl.dat"})
    fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + n), home_ / n);
  open_file(home_ / "nacl.pcr");
  Refinement_Info_Fields f = open_refinement_info().fields;
  EXPECT_EQ(f.ncy, 15);
  f.ncy = 7;
  f.eps = 0.05f;
  // Four different factors, so that two of them swapped in the store, the writer or the reader
  // would show.
  f.r_at = 0.5f;
  f.r_an = 0.6f;
  f.r_pr = 0.7f;
  f.r_gl = 0.8f;
  // Stored less one, so choice 2 comes back as Ias 1; the ticked Bragg box comes back as Dum 3.
  f.reordering = 2;
  f.bragg_box = true;
  std::array<Pattern_Values, info_pattern_pages> v{};
  v[0] = {2, 3};
  store_refinement_info(f, v);
  save_model();
  // Loading replaces the model in memory with the file's content, so the expectations below test
  // what was written and not what was merely stored.
  reload_model();
  const auto& rc = run_control;
  EXPECT_EQ(rc.ncy, 7);
  EXPECT_FLOAT_EQ(rc.eps, 0.05f);
  EXPECT_FLOAT_EQ(rc.r_at, 0.5f);
  EXPECT_FLOAT_EQ(rc.r_an, 0.6f);
  EXPECT_FLOAT_EQ(rc.r_pr, 0.7f);
  EXPECT_FLOAT_EQ(rc.r_gl, 0.8f);
  EXPECT_EQ(rc.ias, 1);
  EXPECT_EQ(rc.dum, 3);
  EXPECT_EQ(pattern_control.ste(1), 2);
  EXPECT_EQ(pattern_control.iwg(1), 2);
}

}  // namespace
