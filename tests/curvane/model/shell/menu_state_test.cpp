// The menu and toolbar state from what is loaded and how it is drawn: the
// final state of the items that each situation decides (the last rule
// naming an item wins), the reset's states, and the button groups that
// each call shows or hides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/init_param.h"
#include "curvane/model/shell/menu_state.h"
#include "tests/curvane/model/shell_fixture.h"

namespace {

using namespace curvane;

class CurvaneMenuState : public CurvaneModelTest {
 protected:
  void SetUp() override {
    CurvaneModelTest::SetUp();
    allocate_arrays();
    init_param();
  }
};

// The value -1 is what final_state gives for an item that no rule names, which differs from
// greyed: such an item keeps the state the menu already had.
constexpr int on = item_enabled, off = item_greyed, untouched = -1;

// An item is found by its id, or, for a submenu without one, by id 0 and the name in header.
struct Expect {
  int id;
  int state;
  const char* header = "";
};

// The last button state given to the profile-fit button, 0 when none.
int fit_button(const Menu_Update& u) {
  int state = 0;
  // The loop runs to the end instead of stopping at the first match, because a later rule
  // overrides an earlier one. The 0 remains when no rule names the button, as the microstructure
  // cases expect.
  for (const Button_State& b : u.buttons)
    if (b.id == 612) state = b.state;
  return state;
}

TEST_F(CurvaneMenuState, ItemsBySituation) {
  // The setter is a plain function pointer, so its lambda cannot capture and works on the
  // program's globals alone. The field button is the expected result of fit_button, 0 included.
  struct Case {
    const char* what;
    void (*set)();
    std::vector<Expect> expect;
    int button;
  };
  const std::vector<Case> cases = {
      {"one 2theta pattern",
       [] { Npat = nb_pattern_to_plot = 1; },
       {{121, on}, {122, on}, {203, on}, {216, on}, {217, on}, {218, on}, {219, on}, {401, on}, {605, on},
        {0, on, "DATA_SMOOTH_menu"}, {606, on}, {612, on}, {616, on}, {617, on}, {620, on}, {113, untouched},
        {601, on}, {602, on}, {603, on}, {117, on}, {123, untouched}, {502, on}, {512, on}, {800, on},
        {220, off}, {613, off}},
       button_shown},
      {"two patterns selected",
       [] { Npat = nb_pattern_to_plot = 2; },
       {{602, on}, {601, on}, {603, on}, {605, off}, {0, off, "DATA_SMOOTH_menu"}, {610, off}, {612, off},
        {616, off}, {617, off}, {627, off}, {621, off}, {622, off}, {113, on}, {401, off}, {121, off}, {117, off},
        {211, on}, {512, off}, {800, off}},
       button_hidden},
      {"one pattern in Q without fit data",
       [] {
         // Compared with the first case only X_space differs, and that is enough to grey 121, 217,
         // 218 and 612 and to hide the fit button.
         Npat = nb_pattern_to_plot = 1;
         X_space = 2;
       },
       // The excluded regions come back by the later rule that only a
       // refinement profile greys them; the lines stay greyed.
       {{612, off}, {616, on}, {216, on}, {217, off}, {218, off}, {121, off}, {203, untouched}, {502, untouched}},
       button_hidden},
      {"a refinement profile of three patterns",
       [] {
         // Three patterns are loaded but one is plotted, and 211, enabled for two selected
         // patterns, is greyed here.
         Npat = 3;
         nb_pattern_to_plot = 1;
         prof_fit_type.Tessaro = file_type.RIETVELD = true;
       },
       {{213, off}, {216, off}, {501, off}, {211, off}, {701, on}, {706, on}, {707, off}, {708, on}, {709, on},
        {800, on}, {801, on}},
       button_shown},
      {"single-crystal data drawn against sin(theta)/lambda",
       [] {
         // This case and the next differ only in sintheta_plot, which swaps 707 and 502: off and
         // on with it, on and off without.
         Npat = nb_pattern_to_plot = 1;
         prof_fit_type.Tessaro = TSX_Xtal = sintheta_plot = true;
       },
       {{707, off}, {502, on}},
       button_shown},
      {"single-crystal data drawn against F2",
       [] {
         Npat = nb_pattern_to_plot = 1;
         prof_fit_type.Tessaro = TSX_Xtal = true;
       },
       {{707, on}, {502, off}, {507, off}},
       button_shown},
      {"one microstructure plot",
       [] {
         // Items 509 and 510 are enabled for WHP_plot and 508 is greyed; the next case, with
         // ASS_plot and two patterns, reverses the three.
         Npat = nb_pattern_to_plot = 1;
         file_type.MIC = WHP_plot = true;
       },
       {{626, on}, {401, untouched}, {601, untouched}, {508, off}, {509, on}, {510, on}, {511, off}},
       0},
      {"two microstructure plots",
       [] {
         Npat = nb_pattern_to_plot = 2;
         file_type.MIC = ASS_plot = true;
       },
       {{626, off}, {508, on}, {509, off}, {510, off}, {511, untouched}},
       0},
      {"sections of a multi-detector file, two selected",
       [] {
         // Two sections are selected, so 114 is enabled, while 113 stays greyed although three
         // patterns are plotted.
         Npat = nb_pattern_to_plot = 3;
         file_type.MPD = true;
         nb_section_to_plot = 2;
       },
       {{114, on}, {113, off}, {213, off}},
       button_hidden},
      {"peaks shown, file names written",
       [] {
         // With both write flags set 803 ends up checked; in the last case, with both cleared, it
         // is merely enabled.
         Npat = 2;
         nb_pattern_to_plot = 1;
         peak_search = true;
         legend_filename.write = true;
         indices_hkl.write = true;
       },
       {{415, on}, {416, on}, {417, on}, {801, on}, {802, on}, {803, item_checked}, {819, on}},
       button_shown},
      {"several single-crystal scans, one shown",
       [] {
         // Item 220 needs more than the file type: it is enabled for three scans with multi_scans
         // set and greyed for the single scan that follows.
         Npat = 3;
         nb_pattern_to_plot = num_file_on_screen = 1;
         file_type.SXTAL_SCANS = file_type.multi_scans = true;
       },
       {{220, on}},
       button_shown},
      {"a single scan",
       [] {
         Npat = nb_pattern_to_plot = 1;
         file_type.SXTAL_SCANS = true;
       },
       {{220, off}},
       button_shown},
      {"a fit result",
       [] {
         Npat = 5;
         nb_pattern_to_plot = 1;
         file_type.PKR = true;
       },
       {{613, on}},
       button_shown},
      {"peaks being picked for a fit",
       [] {
         // Item 613 is enabled by pekra_calcul alone, without the PKR file type of the case
         // before; one ordinary pattern leaves it greyed.
         Npat = nb_pattern_to_plot = 1;
         pekra_calcul = true;
       },
       {{613, on}},
       button_shown},
      {"nothing loaded",
       [] {
         legend_filename.write = false;
         indices_hkl.write = false;
       },
       {{115, untouched}, {201, untouched}, {205, on}, {302, on}, {415, off}, {803, on}, {819, untouched},
        {612, off}},
       button_hidden},
  };
  for (const Case& c : cases) {
    // The order matters: the defaults come first, then the three flags are cleared, and the setter
    // runs last so that its values stand. Without this a flag from one case would leak into the
    // next.
    init_param();
    legend_filename.write = indices_hkl.write = sintheta_plot = false;
    c.set();
    const Menu_Update u = modification_menus_states();
    // Only the listed items are checked, so a rule that touches another item does not fail the
    // case.
    for (const Expect& e : c.expect)
      EXPECT_EQ(final_state(u.items, e.id, e.header), e.state) << c.what << ": item " << e.id << e.header;
    EXPECT_EQ(fit_button(u), c.button) << c.what;
  }
}

TEST_F(CurvaneMenuState, TheResetGreysTheDataItemsAndLeavesTheOthers) {
  const Menu_Update u = redefinition_menus_states();
  for (int id : {110, 127, 128, 129}) EXPECT_EQ(final_state(u.items, id), on) << id;
  for (int id : {113, 117, 123, 218, 219, 302, 417, 512, 613, 626, 709, 819})
    EXPECT_EQ(final_state(u.items, id), off) << id;
  // Untouched means that the reset does not mention these ids, so adding one to its list would
  // change what the user sees after a reset.
  for (int id : {115, 212, 220, 312, 315, 614, 615, 623, 627, 901, 1001, 1138})
    EXPECT_EQ(final_state(u.items, id), untouched) << id;
  // Submenus are looked up by name under id 0. Only the first of these three is greyed; the other
  // two are not named by the reset.
  EXPECT_EQ(final_state(u.items, 0, "file_save_data_as_menu"), off);
  EXPECT_EQ(final_state(u.items, 0, "save_as_menu"), untouched);
  EXPECT_EQ(final_state(u.items, 0, "file_export_as_menu"), untouched);
  EXPECT_EQ(fit_button(u), button_hidden);
}

TEST_F(CurvaneMenuState, ButtonGroupsToggleWithTheirFlags) {
  // Each call flips the flag of its group and returns the state that goes with the new value, so
  // the result depends on the calls made before: shown first, hidden on the second call.
  Button_Group g = modif_toolbar_states("prf");
  EXPECT_EQ(g.ids, (std::vector<int>{2015, 2016}));
  EXPECT_EQ(g.state, button_shown);
  EXPECT_TRUE(PRF_buttons);
  g = modif_toolbar_states("prf ");
  EXPECT_EQ(g.state, button_hidden) << "the blank-padded word is the same kind";
  EXPECT_FALSE(PRF_buttons) << "twice leaves the pair as it was";

  EXPECT_EQ(modif_toolbar_states("hkl").ids, (std::vector<int>{2013, 2014}));
  EXPECT_EQ(modif_toolbar_states("dist").ids, (std::vector<int>{2018, 2019}));
  EXPECT_TRUE(hkl_buttons && dist_buttons);
  // The word is matched in lower case. An unknown or empty word gives a group without ids, and the
  // flag checked below stays false.
  EXPECT_TRUE(modif_toolbar_states("PRF").ids.empty()) << "another word changes nothing";
  EXPECT_TRUE(modif_toolbar_states("").ids.empty());
  EXPECT_FALSE(PRF_buttons);

  g = modif_powder_toolbar_states();
  // This group is given by toolbar positions and not by ids: 10 to 22 inclusive makes 13.
  ASSERT_EQ(g.positions.size(), 13u) << "twelve buttons and the separator after them";
  EXPECT_EQ(g.positions.front(), 10);
  EXPECT_EQ(g.positions.back(), 22);
  EXPECT_EQ(g.state, button_shown);
  EXPECT_TRUE(powder_toolbar_enabled);
  EXPECT_EQ(modif_powder_toolbar_states().state, button_hidden);
  EXPECT_FALSE(powder_toolbar_enabled);
}

}  // namespace
