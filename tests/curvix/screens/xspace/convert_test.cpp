// The conversion of all loaded profiles: each refusal with its text and
// nothing changed, the way to d, Q and s space and back, the wavelength
// and dtt1/dtt2 tables driven as the user would ("Set all", OK, Cancel),
// and the X space commands of the root window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curvix/screens/state/win_root.h"
#include "curvix/screens/xspace/xspace_dialogs.h"
#include "curvix/screens/state/mode_setters.h"
#include "tests/curvix/screens/xspace/xspace_session.h"

namespace {

using curvix_xspace_test::add_pattern;
using curvix_xspace_test::Boxes;
using curvix_xspace_test::range;
namespace ids = crv::menu_ids;
namespace xi = crv::xspace_ids;

class CurvixXspaceConvert : public curvix_xspace_test::XspaceSession {};

std::vector<float> abscissae(int k) {
  std::vector<float> v;
  for (int i = 1; i <= crv::profiles(k).npts; ++i) v.push_back(crv::profiles(k).x(i));
  return v;
}

void menu(int id) {
  gui::Message m;
  m.type = gui::msg_menu;
  m.value1 = id;
  EXPECT_TRUE(crv::ihand_winroot(m));
}

struct Refusal {
  std::string label, space;
  std::vector<std::string> scat_vars;
  std::string target, message;
  // A last point at 2theta 0, or a TOF value without a real d, in the
  // second profile.
  bool broken_second = false;
};

TEST_F(CurvixXspaceConvert, RefusalsChangeNothing) {
  const std::string mixed =
      "Profiles with diferent scat_var were loaded.\rUnable to converter xspace to scar_var of origin.";
  const std::vector<Refusal> cases = {
      {"same", "2theta", {"2theta"}, "2theta", "Same xspace..."},
      {"TOF to 2theta", "TOF", {"TOF"}, "2theta", "Fault in Curvane: Impossible to convert TOF -> 2theta"},
      {"2theta to TOF", "2theta", {"2theta"}, "TOF", "Fault in Curvane: Impossible to convert 2theta -> TOF"},
      {"mixed to 2theta", "d-space", {"2theta", "TOF"}, "2theta", mixed},
      {"mixed to TOF", "d-space", {"2theta", "TOF"}, "TOF", mixed},
      {"mono", "mono", {"mono"}, "2theta", "Conversion not possible"},
      {"mono to s", "mono", {"mono"}, "s-space", "Conversion not posible"},
      {"Energy to TOF", "Energy", {"Energy"}, "TOF", "Curvane in unknown xspace : Energy              "},
      {"Energy to Q", "Energy", {"Energy"}, "q-space", "Curvane in unknown xspace  : Energy"},
      {"Energy to d", "Energy", {"Energy"}, "d-space", "Curvane in unknown xspace : Energy"},
      {"unknown target", "2theta", {"2theta"}, "x-space", "Unknown Xspace target"},
      {"2theta 0 at the end", "2theta", {"2theta", "2theta"}, "d-space",
       "The last point of p2.dat has 2theta = 0:\rno d-spacing can be given to it. The profile is not converted.",
       true},
      {"TOF without a root", "TOF", {"TOF", "TOF"}, "s-space",
       "No real d-spacing for the TOF value 3000 of p2.dat\rwith dtt1 = 100 and dtt2 = -1. The profile is not "
       "converted.",
       true},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.label);
    crv::reset_profiles();
    crv::set_graphmode_none();
    for (std::size_t i = 0; i < c.scat_vars.size(); ++i) {
      const bool tof = c.scat_vars[i] == "TOF";
      std::vector<float> x = tof ? std::vector<float>{1000.0f, 2000.0f, 3000.0f} : std::vector<float>{10.0f, 20.0f, 30.0f};
      float c1 = tof ? 6000.0f : 1.5406f, c2 = 0.0f;
      if (c.broken_second && i == 1) {
        if (tof) c1 = 100.0f, c2 = -1.0f;
        else x.back() = 0.0f;
      }
      add_pattern(c.scat_vars[i], x, {1.0f, 2.0f, 3.0f}, c1, c2, "p" + std::to_string(i + 1) + ".dat");
    }
    crv::plot_remake();  // finds the mixed variables
    crv::set_xspace(c.space);
    const std::vector<float> before = abscissae(1);
    bool error = false;
    std::string message;
    crv::convert_xspace(c.target, error, message);
    EXPECT_TRUE(error);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(rt::trim(crv::xspace), c.space);
    EXPECT_EQ(abscissae(1), before);
  }
}

TEST_F(CurvixXspaceConvert, TwoProfilesToDAndBack) {
  add_pattern("2theta", range(10.0f, 100.0f, 10), range(1.0f, 10.0f, 10), 1.5406f, 1.5444f, "a.dat");
  add_pattern("2theta", range(20.0f, 120.0f, 11), range(5.0f, 15.0f, 11), 1.5406f, 0.0f, "b.dat");
  const std::vector<float> a = abscissae(1), b = abscissae(2);
  crv::set_xspace("2theta");
  bool error = true;
  std::string message;
  crv::convert_xspace("d-space", error, message);  // no table: every lambda is there
  ASSERT_FALSE(error) << message;
  EXPECT_EQ(rt::trim(crv::xspace), "d-space");
  EXPECT_TRUE(gui::menu_checked(ids::to_d));
  EXPECT_NEAR(crv::profiles(1).x(1), 1.5406 / (2.0 * std::sin(50.0 * M_PI / 180.0)), 1e-6);
  // Through Q and s space and back to the angles the profiles started with.
  for (const char* target : {"q-space", "s-space", "d-space", "s-space", "q-space", "2theta"}) {
    crv::convert_xspace(target, error, message);
    ASSERT_FALSE(error) << target << ": " << message;
    EXPECT_EQ(rt::trim(crv::xspace), target);
  }
  const std::vector<float> a2 = abscissae(1), b2 = abscissae(2);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a2[i], a[i], 2e-6 * a[i]) << i;
  for (std::size_t i = 0; i < b.size(); ++i) EXPECT_NEAR(b2[i], b[i], 2e-6 * b[i]) << i;
  EXPECT_EQ(crv::profiles(2).y(1), 5.0f);
}

// A d-space plot of a 2theta profile and a TOF profile: Q space converts
// both; 2theta and TOF are refused (the test above).
TEST_F(CurvixXspaceConvert, MixedPlotGoesToQ) {
  add_pattern("2theta", {30.0f, 60.0f}, {1.0f, 2.0f}, 1.5406f, 0.0f, "x.dat");
  add_pattern("TOF", {6000.0f, 12000.0f}, {1.0f, 2.0f}, 6000.0f, 0.0f, "t.dat");
  crv::set_xspace("2theta");
  bool error = false;
  std::string message;
  // As a loader would: the first sets 2theta, the plot goes to d, the TOF
  // profile is admitted into d.
  crv::nperfiles = 1;
  crv::convert_xspace("d-space", error, message);
  ASSERT_FALSE(error) << message;
  crv::nperfiles = 2;
  crv::setup_profile_xspace(crv::profiles(2), crv::profiles_info(2), error, message);
  ASSERT_FALSE(error) << message;
  EXPECT_FLOAT_EQ(crv::profiles(2).x(2), 2.0f);
  crv::plot_remake();
  ASSERT_TRUE(crv::mixedscatvar);
  crv::convert_xspace("q-space", error, message);
  ASSERT_FALSE(error) << message;
  EXPECT_NEAR(crv::profiles(2).x(1), M_PI, 1e-6);
  EXPECT_NEAR(crv::profiles(1).x(2), 2.0 * M_PI / (1.5406 / (2.0 * std::sin(30.0 * M_PI / 180.0))), 2e-6);
}

TEST_F(CurvixXspaceConvert, CancelInTheWavelengthTable) {
  add_pattern("2theta", {10.0f, 20.0f}, {1.0f, 2.0f}, 0.0f, 0.0f, "zero.dat");
  crv::set_xspace("2theta");
  std::string caption;
  klvr_gui_test::on_next_modal([&caption](klvr_gui_test::Modal& m) {
    caption = m.title();
    m.press_button(gui::dialog_cancel);
  });
  bool error = false;
  std::string message;
  crv::convert_xspace("d-space", error, message);
  EXPECT_TRUE(error);
  EXPECT_EQ(message, "Conversion of xspace cancelled");
  EXPECT_EQ(caption, "Convert Xspace");
  EXPECT_EQ(rt::trim(crv::xspace), "2theta");
  EXPECT_EQ(crv::profiles(1).x(1), 10.0f);
  EXPECT_FALSE(gui::dialog_loaded(xi::lambda_table));
}

// Profile 2 of 3 without a wavelength: the table lists all three; "Set
// all" fills column 2 only, OK stores it and the conversion runs.
TEST_F(CurvixXspaceConvert, WavelengthTableSetAll) {
  add_pattern("2theta", {10.0f, 20.0f}, {1.0f, 2.0f}, 1.5406f, 1.5444f, "one.dat");
  add_pattern("2theta", {10.0f, 20.0f}, {1.0f, 2.0f}, 0.0f, 0.0f, "two.dat");
  add_pattern("2theta", {10.0f, 20.0f}, {1.0f, 2.0f}, 0.7f, 0.5f, "three.dat");
  crv::set_xspace("2theta");
  std::vector<std::string> names, column3;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    for (int r = 1; r <= 3; ++r) {
      names.push_back(m.cell_text(xi::lambda_grid, 1, r));
      EXPECT_EQ(gui::grid_cell_state(xi::lambda_grid, 1, r), gui::CellState::read_only) << r;
    }
    EXPECT_EQ(m.cell_text(xi::lambda_grid, 2, 2), "0.0000");
    m.set_field_text(xi::set_lambda, "1.5406");
    m.press_button(xi::set_all);
  });
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    for (int r = 1; r <= 3; ++r) {
      EXPECT_EQ(m.cell_text(xi::lambda_grid, 2, r), "1.5406") << r;
      column3.push_back(m.cell_text(xi::lambda_grid, 3, r));
    }
    m.press_button(gui::dialog_ok);
  });
  bool error = true;
  std::string message;
  crv::convert_xspace("d-space", error, message);
  ASSERT_FALSE(error) << message;
  EXPECT_EQ(names, (std::vector<std::string>{"one.dat", "two.dat", "three.dat"}));
  EXPECT_EQ(column3, (std::vector<std::string>{"1.5444", "0.0000", "0.5000"}));
  for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(crv::profiles(k).wavelengths[0], 1.5406f) << k;
  EXPECT_FLOAT_EQ(crv::profiles(1).wavelengths[1], 1.5444f);
  EXPECT_EQ(rt::trim(crv::xspace), "d-space");
}

// OK with wavelengths still 0: refused with the files one per line; the
// values typed in stay stored.
TEST_F(CurvixXspaceConvert, WavelengthTableRefusalListsTheFiles) {
  struct Case {
    std::vector<float> lambdas;
    std::string listed;
  };
  const Case cases[] = {
      {{0.0f, 0.0f, 0.0f}, "one.dat\rthree.dat\r"},  // row 2 typed in
      {{0.0f, 1.5f, 2.0f}, "one.dat\r"},
  };
  for (const Case& c : cases) {
    crv::reset_profiles();
    add_pattern("2theta", {10.0f, 20.0f}, {1.0f, 2.0f}, c.lambdas[0], 0.0f, "one.dat");
    add_pattern("2theta", {10.0f, 20.0f}, {1.0f, 2.0f}, c.lambdas[1], 0.0f, "two.dat");
    add_pattern("2theta", {10.0f, 20.0f}, {1.0f, 2.0f}, c.lambdas[2], 0.0f, "three.dat");
    crv::set_xspace("2theta");
    klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
      m.set_cell(xi::lambda_grid, 2, 2, "1.25");
      m.press_button(gui::dialog_ok);
    });
    bool error = false;
    std::string message;
    crv::convert_xspace("d-space", error, message);
    EXPECT_TRUE(error);
    EXPECT_EQ(message, "Invalid value of wavelength found in:\r" + c.listed);
    EXPECT_FLOAT_EQ(crv::profiles(2).wavelengths[0], 1.25f);
    EXPECT_EQ(crv::profiles(1).x(1), 10.0f);
    EXPECT_EQ(rt::trim(crv::xspace), "2theta");
  }
}

// dtt1 = 0 with dtt2 set passes without a table; dtt1 = dtt2 = 0 opens
// it and the refusal names the file.
TEST_F(CurvixXspaceConvert, DttCheck) {
  add_pattern("TOF", {2000.0f, 8000.0f}, {1.0f, 2.0f}, 0.0f, 2.0f, "a.tof");
  crv::set_xspace("TOF");
  bool error = true;
  std::string message;
  crv::check_dtt_all(error, message);
  EXPECT_FALSE(error);
  add_pattern("TOF", {2000.0f, 8000.0f}, {1.0f, 2.0f}, 0.0f, 0.0f, "b.tof");
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "Convert Xspace from TOF");
    EXPECT_EQ(m.cell_text(xi::dtt_grid, 1, 2), "b.tof");
    m.press_button(gui::dialog_ok);
  });
  crv::convert_xspace("d-space", error, message);
  EXPECT_TRUE(error);
  EXPECT_EQ(message, "Invalid values of ddt1/dtt2 found for:\rb.tof\r");
}

// The X space commands of the root window: "d-space" converts and
// rebuilds, "2theta" on a 2theta plot shows "Same xspace..."; "Change
// ddt1/dtt2" with "Set all" 6000 and -1.5 sets every profile, and
// neither converts nor checks.
TEST_F(CurvixXspaceConvert, MenuCommands) {
  add_pattern("2theta", range(10.0f, 40.0f, 4), {1.0f, 2.0f, 3.0f, 4.0f}, 1.5406f, 0.0f, "a.dat");
  crv::set_xspace("2theta");
  crv::plot_remake();
  ASSERT_TRUE(gui::command_enabled(ids::to_d));
  menu(ids::to_d);
  EXPECT_EQ(rt::trim(crv::xspace), "d-space");
  EXPECT_NEAR(crv::main_window.dataxmax, 1.5406 / (2.0 * std::sin(5.0 * M_PI / 180.0)), 1e-5);
  EXPECT_FALSE(gui::command_enabled(ids::change_wavelength));
  menu(ids::to_2theta);
  EXPECT_EQ(rt::trim(crv::xspace), "2theta");
  Boxes boxes;
  boxes.expect(1);
  menu(ids::to_2theta);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Same xspace...");
  EXPECT_NEAR(crv::main_window.dataxmin, 10.0f, 2e-5f);

  crv::reset_profiles();
  crv::set_graphmode_none();
  add_pattern("TOF", {1000.0f, 2000.0f}, {1.0f, 2.0f}, 5000.0f, 0.0f, "a.tof");
  add_pattern("TOF", {1000.0f, 2000.0f}, {1.0f, 2.0f}, 0.0f, 0.0f, "b.tof");
  crv::set_xspace("TOF");
  ASSERT_TRUE(gui::command_enabled(ids::change_dtt));
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    m.set_field_text(xi::set_dtt1, "6000");
    m.set_field_text(xi::set_dtt2, "-1.5");
    m.press_button(xi::set_all);
  });
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.cell_text(xi::dtt_grid, 2, 1), "6000.00");
    EXPECT_EQ(m.cell_text(xi::dtt_grid, 3, 2), "-1.5000");
    m.press_button(gui::dialog_ok);
  });
  menu(ids::change_dtt);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_FLOAT_EQ(crv::profiles(k).wavelengths[0], 6000.0f) << k;
    EXPECT_FLOAT_EQ(crv::profiles(k).wavelengths[1], -1.5f) << k;
  }
  EXPECT_EQ(rt::trim(crv::xspace), "TOF");
  EXPECT_EQ(crv::profiles(1).x(1), 1000.0f);

  // A d-space plot of a 2theta and a TOF profile: "2theta" is refused by
  // the command itself.
  crv::reset_profiles();
  crv::set_graphmode_none();
  add_pattern("2theta", {1.0f, 2.0f}, {1.0f, 2.0f}, 1.5406f, 0.0f, "a.dat");
  add_pattern("TOF", {1.5f, 2.5f}, {1.0f, 2.0f}, 6000.0f, 0.0f, "b.tof");
  crv::set_xspace("d-space");
  crv::plot_remake();
  Boxes mixed;
  mixed.expect(1);
  menu(ids::to_2theta);
  ASSERT_EQ(mixed.texts.size(), 1u);
  EXPECT_EQ(mixed.texts[0],
            "Profiles with diferent scat_var were loaded.\rUnable to converter xspace to scar_var of origin.");
  EXPECT_EQ(rt::trim(crv::xspace), "d-space");
  EXPECT_EQ(crv::profiles(1).x(1), 1.0f);
}

}  // namespace
