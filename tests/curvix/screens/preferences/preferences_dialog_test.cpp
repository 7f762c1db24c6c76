// The preferences dialog driven offscreen as the user would: the tab it
// opens on per graph mode, the All row and "Same color", granularity and
// the palette swatches, the ranges shown, the Profile PRF tab without a
// .prf profile, Apply with and without the redraw, Exit dropping the
// working copy, the saves and the load of the local file, and the
// refinement program's 30-character slot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/preferences/preferences_dialog.h"
#include "curvix/screens/preferences/preferences_dialog_tables.h"
#include "tests/curvix/screens/plot/plot_session.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
namespace p = crv::pref_ids;
using klvr_gui_test::Modal;
using crv::rgb;

class CurvixPreferencesDialog : public curvix_plot_test::PlotSession {
 protected:
  void SetUp() override {
    PlotSession::SetUp();
    old_dir_ = fs::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder bears the test's name, so no two tests of this fixture share a preferences file.
    // The path is absolute and stays valid when the current folder changes.
    home_ = fs::current_path() / (std::string("prefs_home_") + info->name());
    // Files left by an interrupted run would otherwise be found by a test that expects none.
    fs::remove_all(home_);
    fs::create_directories(home_);
    // The final 1 replaces a HOME that is already set. This has to come before the dialog runs,
    // because the tests look for the local file below this folder.
    setenv("HOME", home_.c_str(), 1);
    rt::assign(crv::suitedir, "");
    crv::graphmode = rt::ftext(20, "none");
  }
  void TearDown() override {
    PlotSession::TearDown();
    fs::current_path(old_dir_);  // a file chooser makes its folder current
    // The overloads with an error code do not throw on a file system error, so a failed removal
    // cannot end the teardown with an exception.
    std::error_code ec;
    fs::permissions(home_, fs::perms::owner_all, ec);
    fs::remove_all(home_, ec);
  }
  // Queues the actions (the dialog's, and those of the boxes it opens) and
  // runs the dialog.
  static void run(const std::vector<std::function<void(Modal&)>>& actions) {
    // The actions are used up in order, one for each turn of the dialog or of a box it opens. A
    // list must therefore name the boxes in the order they appear, and its last action has to
    // close the dialog, or the call below does not come back.
    for (const auto& a : actions) klvr_gui_test::on_next_modal(a);
    crv::preferences_dialog();
    EXPECT_FALSE(gui::dialog_loaded(p::dialog));
  }
  static void exit_dialog(Modal& m) { m.press("Exit"); }
  // "Load local pref." pressed; the title and text of the box it shows.
  static std::string load_local_box() {
    // The second action fills this local by reference, which holds because run returns only after
    // the dialog has closed. The third action is needed since OK closes just the box and leaves
    // the dialog open.
    std::string box;
    run({
        [](Modal& m) { m.press_button(p::load_local); },
        [&box](Modal& b) {
          box = b.title() + ": " + b.text();
          b.press("OK");
        },
        exit_dialog,
    });
    return box;
  }
  fs::path local_file() const { return home_ / ".tsxs" / std::string(rt::trim(crv::setfilename)); }
  fs::path home_, old_dir_;
};

TEST_F(CurvixPreferencesDialog, OpeningTabByGraphMode) {
  struct Case {
    std::string mode;
    bool prf_loaded, quickview;
    int tab;
    bool profiles_enabled;
  };
  // The same mode "graph3d" stands here twice: the quick view flag alone moves the opening tab
  // from the 3D page to the quick view page. In the same way a loaded refinement profile moves
  // "single" from the 2D page to the PRF page. The two profile tabs are disabled in the contour
  // and 3D modes.
  const std::vector<Case> cases = {
      {"none", false, false, p::environment, true},    {"single", false, false, p::graph2d, true},
      {"multi", false, false, p::graph2d, true},       {"graph2dcontour", false, false, p::contour, false},
      {"graph_2dcontour", false, false, p::contour, false}, {"graph3d", false, false, p::graph3d, false},
      {"graph3dsurf", false, false, p::surface, false}, {"graph3d", false, true, p::quickview, false},
      {"single", true, false, p::prf, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode + (c.quickview ? " quick view" : "") + (c.prf_loaded ? " prf" : ""));
    crv::graphmode = rt::ftext(20, c.mode);
    crv::quickviewopen = c.quickview;
    // The PRF tab reads its file and number from the active profile, so a real one is added and
    // the flags are set by hand. It is the first profile of the test, which gives the number 1,
    // shown right-aligned in five characters.
    if (c.prf_loaded) {
      std::vector<float> y(20, 1.0f);
      curvix_plot_test::add_profile(curvix_plot_test::points(1.0f, 1.0f, y, "PRF"));
      crv::profileprfloaded = true;
      crv::profileprfactive = crv::nperfiles;
    }
    run({[&c](Modal& m) {
      EXPECT_EQ(m.tab(p::tab), c.tab);
      EXPECT_EQ(gui::dialog_tab_enabled(p::tab, p::profiles), c.profiles_enabled);
      EXPECT_EQ(gui::dialog_tab_enabled(p::tab, p::prf), c.profiles_enabled);
      if (c.prf_loaded) {
        EXPECT_EQ(m.page(p::prf).field_text(p::prf_file), "test.dat");
        EXPECT_EQ(m.page(p::prf).field_text(p::prf_number), "    1");
      }
      m.press("Exit");
    }});
    // The flags are cleared after each case, so that those of one case cannot choose the tab of
    // the next.
    crv::quickviewopen = false;
    crv::profileprfloaded = false;
    crv::profileprfactive = 0;
  }
}

TEST_F(CurvixPreferencesDialog, AllRowSameColourAndApply) {
  // The line colours before the dialog runs. A slot that is still matched must end with its marker
  // in this colour.
  const std::vector<int32_t> lines = [] {
    std::vector<int32_t> v;
    for (const crv::ProfileStyle& s : crv::pref_profile) v.push_back(s.linecolour);
    return v;
  }();
  run({
      [](Modal& m) {
        Modal page = m.page(p::profiles);
        m.choose_tab(p::tab, p::profiles);
        // The All row has one entry more than the lists of the slots, the dashes in front that
        // stand for no choice. Its positions are thus shifted by one: option 5 here is option 4 in
        // a slot.
        EXPECT_EQ(page.options(p::all_style).front(), "------");
        EXPECT_EQ(page.options(p::all_style).size(), 7u);
        EXPECT_EQ(page.options(p::marker_type[0]).size(), 6u);
        EXPECT_EQ(page.options(p::marker_type[6]).size(), 8u);
        page.choose_option(p::all_style, 5);  // "Dashed"
        page.set_check(p::match[2], false);   // slot 3 no longer matched
      },
      [](Modal& m) {
        Modal page = m.page(p::profiles);
        // Once the choice is passed on to the slots, the All row falls back to its dashes.
        EXPECT_EQ(page.option(p::all_style), 1);
        for (int id : p::line_style) {
          EXPECT_EQ(page.option(id), 4) << id;  // "Dashed" in the slot lists
          EXPECT_EQ(page.options(id).size(), 6u) << id;
        }
        // A marker colour can be chosen by hand only in an unmatched slot. Index 2 is slot 3,
        // unmatched in the step before, and index 3 is a slot still matched.
        EXPECT_TRUE(page.enabled(p::marker_button[2]));
        EXPECT_FALSE(page.enabled(p::marker_button[3]));
        // This opens the colour chooser, which takes the next action in the list.
        page.press_button(p::all_marker_colour);
      },
      [](Modal& chooser) {
        EXPECT_TRUE(chooser.is_colour_dialog());
        chooser.set_colour(0x112233);
        chooser.press("OK");
      },
      [](Modal& m) {
        Modal page = m.page(p::profiles);
        // The colour chosen for all markers reaches only the unmatched slot, while slot 4 keeps
        // the green of its line. The window layer holds colours as 0xRRGGBB, so a colour of the
        // record goes through rgb_to_layer before it is compared.
        EXPECT_EQ(page.background(p::marker_swatch[2]), 0x112233);
        EXPECT_EQ(page.background(p::marker_swatch[3]), static_cast<int>(crv::rgb_to_layer(rgb(0, 255, 0))));
        m.press("Apply");
      },
      exit_dialog,
  });
  for (std::size_t k = 0; k < 12; ++k) {
    SCOPED_TRACE(k + 1);
    // The record keeps the code of the style, 2 for "Dashed", and not its position 4 in the list.
    EXPECT_EQ(crv::pref_profile[k].linestyle, 2);
    EXPECT_EQ(crv::pref_profile[k].matchcolour, k != 2);
    EXPECT_EQ(crv::pref_profile[k].markercolour, k == 2 ? rgb(0x11, 0x22, 0x33) : lines[k]);
  }
}

TEST_F(CurvixPreferencesDialog, ContourTabGranularityLevelsAndPalette) {
  // Above the upper limit of 50 on purpose: the spin box must open at 50.
  crv::pref_contour.granularity = 60;  // the number of levels
  run({
      [](Modal& m) {
        Modal page = m.page(p::contour);
        EXPECT_EQ(page.spin_value(p::levels), 50);
        m.choose_tab(p::tab, p::contour);
        page.choose_option(p::granularity, 2);  // 8 colours
      },
      [](Modal& m) {
        Modal page = m.page(p::contour);
        // With 8 colours chosen, the buttons at k = 0 to 7 work and show the default colours; the
        // other twelve are disabled and their swatches turn grey.
        for (int k = 0; k < 20; ++k) {
          SCOPED_TRACE(k + 1);
          EXPECT_EQ(page.enabled(p::palette_button_1 + k), k < 8);
          const int want = k < 8 ? static_cast<int>(crv::rgb_to_layer(crv::default_level_colours[k])) : 0xc0c0c0;
          EXPECT_EQ(page.background(p::palette_swatch_1 + k), want);
        }
        page.press_button(p::palette_a);
      },
      [](Modal& m) {
        Modal page = m.page(p::contour);
        // The palette is spread over the colours in use: its first colour falls on swatch 1 and
        // its last on swatch 8, and swatch 9 stays grey.
        EXPECT_EQ(page.background(p::palette_swatch_1), 0xffffc0);
        EXPECT_EQ(page.background(p::palette_swatch_1 + 7), 0xff0000);
        EXPECT_EQ(page.background(p::palette_swatch_1 + 8), 0xc0c0c0);
        m.press("Exit");
      },
  });
  EXPECT_EQ(crv::pref_contour.granularity, 50);  // brought into range in the record
  EXPECT_EQ(crv::pref_contour.customlevels, 20);  // the rest dropped by Exit
  EXPECT_EQ(crv::pref_contour.levelcolour, crv::default_level_colours);
  // The lower limit: 2 is raised to 3, in the spin box and, after Exit, in the record as well.
  crv::pref_contour.granularity = 2;
  run({[](Modal& m) {
    EXPECT_EQ(m.page(p::contour).spin_value(p::levels), 3);
    EXPECT_EQ(m.page(p::prf).field_text(p::prf_file), "--- No file PRF loaded --");
    EXPECT_EQ(m.page(p::prf).field_text(p::prf_number), "---");
    m.press("Exit");
  }});
  EXPECT_EQ(crv::pref_contour.granularity, 3);
}

TEST_F(CurvixPreferencesDialog, ApplyRedrawsExceptInTheViewersMode) {
  std::vector<float> y(20, 5.0f);
  curvix_plot_test::add_profile(curvix_plot_test::points(1.0f, 1.0f, y));
  // Plots once before the loop. The abscissae start at 1, which is the lower X limit a later
  // redraw must bring back.
  crv::plot_remake();
  for (const std::string mode : {"graph_2dcontour", "single"}) {
    SCOPED_TRACE(mode);
    crv::graphmode = rt::ftext(20, mode);
    // A value no redraw of this profile gives. If it is still there after Apply, the plot was not
    // made again; if it has become 1, it was.
    crv::main_window.dataxmin = -123.0f;
    run({
        [](Modal& m) {
          m.page(p::graph2d).set_field_text(p::title_multi, "Applied title");
          m.press("Apply");
        },
        exit_dialog,
    });
    // The title is stored in both modes; only the redraw depends on the mode.
    EXPECT_EQ(crv::pref_graph2d.titlemulti.trimmed(), "Applied title");
    if (mode == "single")
      EXPECT_FLOAT_EQ(crv::main_window.dataxmin, 1.0f);
    else
      EXPECT_FLOAT_EQ(crv::main_window.dataxmin, -123.0f);
  }
}

TEST_F(CurvixPreferencesDialog, ExitDropsColoursButNotTheEnvironmentBoxes) {
  const int32_t before = crv::pref_profile[0].linecolour;
  // The test switches this off and needs it on at the start, or the checks of the editor field
  // would prove nothing.
  ASSERT_TRUE(crv::useinternaleditor);
  run({
      [](Modal& m) {
        Modal env = m.page(p::environment);
        // The field for an external editor is disabled as long as the internal one is ticked, and
        // is enabled again in the third action.
        EXPECT_FALSE(env.enabled(p::editor));
        env.set_check(p::internal_editor, false);
        m.page(p::profiles).press_button(p::line_button[0]);
      },
      [](Modal& chooser) {
        chooser.set_colour(0x445566);
        chooser.press("OK");
      },
      [](Modal& m) {
        EXPECT_TRUE(m.page(p::environment).enabled(p::editor));
        // Slot 1 is matched: its marker takes the line colour too.
        EXPECT_EQ(m.page(p::profiles).background(p::marker_swatch[0]), 0x445566);
        m.press("Exit");
      },
  });
  // Colours are changed in the dialog's working copy, which Exit throws away. The check box of the
  // internal editor acts on the setting itself, so its change outlives Exit.
  EXPECT_EQ(crv::pref_profile[0].linecolour, before);
  EXPECT_FALSE(crv::useinternaleditor);
}

TEST_F(CurvixPreferencesDialog, SaveAndLoadLocal) {
  // Saved as applied, changed, loaded back: the file written again is the
  // same, line for line.
  crv::pref_graph2d.titlesize = 33;
  crv::pref_contour.levelcolour[4] = rgb(1, 2, 3);
  rt::assign(crv::browserprog, "/usr/bin/firefox-esr");
  run({[](Modal& m) { m.press_button(p::save_local); }, exit_dialog});
  ASSERT_TRUE(fs::is_regular_file(local_file()));
  const auto saved = klvr_test::read_lines(local_file().string());
  // The records and the browser are moved away from the saved values, so that only the load can
  // bring 33, the colour and the path back.
  crv::default_preferences();
  rt::assign(crv::browserprog, "other");
  run({
      [](Modal& m) { m.press_button(p::load_local); },
      [](Modal& m) {
        // A good load opens no box: the next turn belongs to the dialog again, with its fields
        // already refilled.
        EXPECT_EQ(m.page(p::graph2d).spin_value(p::row_size[0]), 33);
        EXPECT_EQ(m.page(p::environment).field_text(p::browser), "/usr/bin/firefox-esr");
        m.press("Exit");
      },
  });
  // The loaded values are in the records although the dialog was left by Exit and Apply was never
  // pressed.
  EXPECT_EQ(crv::pref_graph2d.titlesize, 33);
  EXPECT_EQ(crv::pref_contour.levelcolour[4], rgb(1, 2, 3));
  // Starts as true, so the check below holds only if the call clears it.
  bool error = true;
  std::string message;
  crv::write_preferences_file(error, message, "global");
  ASSERT_FALSE(error);
  EXPECT_EQ(klvr_test::read_lines(local_file().string()), saved);

  // A corrupt file: its message and the defaults.
  klvr_test::write_file(local_file().string(), "not a preferences file\n");
  std::string box = load_local_box();
  // rfind with position 0 can match only at the start, so this tests the beginning of the text and
  // leaves the rest open.
  EXPECT_EQ(box.rfind("Loading preferences file: ERROR: Reading local preferences file.", 0), 0u) << box;
  EXPECT_NE(box.find("The preferences default will be restore"), std::string::npos) << box;
  // The title size was 33 after the good load; 20 is the default the failed load puts back.
  EXPECT_EQ(crv::pref_graph2d.titlesize, 20);

  // A missing one: its message, nothing else.
  fs::remove(local_file());
  // 44 is neither the default 20 nor the saved 33, so finding it afterwards shows that nothing was
  // loaded and nothing reset.
  crv::pref_graph2d.titlesize = 44;
  box = load_local_box();
  EXPECT_EQ(box, "Loading preferences file: ERROR: Local preferences file not found");
  EXPECT_EQ(crv::pref_graph2d.titlesize, 44);
}

TEST_F(CurvixPreferencesDialog, SaveWhereNothingCanBeWritten) {
  // HOME/.tsxs is a file: no folder, no preferences file can be made there.
  klvr_test::write_file((home_ / ".tsxs").string(), "in the way\n");
  // A plain file in the folder's place makes both saves fail even for a user whom file permissions
  // do not stop.
  for (const int button : {p::save_global, p::save_local}) {
    std::string box;
    run({
        [button](Modal& m) { m.press_button(button); },
        [&box](Modal& b) {
          box = b.text();
          b.press("OK");
        },
        exit_dialog,
    });
    EXPECT_EQ(box, "Trouble saving preferences! Check file!") << button;
  }
}

TEST_F(CurvixPreferencesDialog, ProgramPathOfThirtyCharactersAtMost) {
  const fs::path dir = home_ / "a_folder_deep_enough_for_a_long_path";
  fs::create_directories(dir);
  const fs::path long_program = dir / "tessarun";
  klvr_test::write_file(long_program.string(), "#!/bin/sh\n");
  // The length depends on where the tests run, so it is checked first: a path of 30 characters or
  // fewer would be accepted and the queued message box would never come.
  ASSERT_GT(long_program.string().size(), 30u);
  rt::assign(crv::programtable(1), "wtessarun");
  std::string box;
  // The turns go: dialog, file chooser, message box, dialog, file chooser, dialog. Only the path
  // that is too long brings a message box; the short one returns straight to the dialog.
  run({
      [](Modal& m) { m.page(p::environment).press_button(p::select_program); },
      [&long_program](Modal& f) {
        EXPECT_EQ(f.title(), "Select Tessaro Executable file");
        f.choose_file(long_program.string());
      },
      [&box](Modal& b) {
        box = b.text();
        b.press("OK");
      },
      [](Modal& m) {
        // The refused path leaves the earlier program in the field, and the button can be used
        // again at once.
        EXPECT_EQ(m.page(p::environment).field_text(p::program), "wtessarun");
        m.page(p::environment).press_button(p::select_program);
      },
      [](Modal& f) { f.choose_file("/usr/bin/env"); },
      [](Modal& m) {
        EXPECT_EQ(m.page(p::environment).field_text(p::program), "/usr/bin/env");
        m.press("Exit");
      },
  });
  EXPECT_EQ(box, crv::path_too_long);
  // The 12 characters of the second path fit. The choice is in the table after Exit without Apply,
  // held as a text of fixed length 30, which is why it is compared with one.
  EXPECT_EQ(crv::programtable(1), rt::ftext(30, "/usr/bin/env"));
}

}  // namespace
