// HKL Gen driven offscreen: the refusals of dialog 157, the cell dialog 156
// stopped and running (bars of the free parameters only, the scaling and
// its "Fine" divisors, b and c following a), and the markers on the main
// plot kept by Stop and hidden by Close.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curvix/model/state/calc_overlays.h"
#include "curvix/screens/main/curvix_main.h"
#include "curvix/model/hklgen/hklgen.h"
#include "curvix/screens/hklgen/hklgen_dialogs.h"
#include "tests/curvix/screens/plot/plot_session.h"

namespace {

namespace h = crv::hklgen_ids;
using curvix_plot_test::add_profile;
using curvix_plot_test::points;

class CurvixHklGenDialogs : public curvix_plot_test::PlotSession {
 protected:
  void SetUp() override {
    PlotSession::SetUp();
    crv::hklgen_cell = {4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f};
    crv::hklgen_spg_symbol = "P b m n";
    crv::hklgen_crystal_system = "";
  }
  void TearDown() override {
    if (gui::dialog_loaded(h::cell_dialog)) gui::dialog_unload(h::cell_dialog);
    crv::crystcalcopen = false;
    crv::hklgen_shown = false;
    PlotSession::TearDown();
  }
  // A 2theta profile 10 .. 120 degrees rising from 100 to 1200, lambda
  // 1.5406, drawn.
  static void two_theta_profile() {
    std::vector<float> y;
    for (int i = 0; i <= 1100; ++i) y.push_back(100.0f + static_cast<float>(i));
    add_profile(points(10.0f, 0.1f, y));
    crv::profiles(1).wavelengths = {1.5406f, 0.0f, 0.0f};
    crv::xspace = rt::ftext(20, "2theta");
    crv::plot_remake();
  }
  // The messages of dialog 156 to its handler.
  static void pump() {
    while (gui::pending_messages() > 0) {
      const gui::Message m = gui::poll_message();
      if (m.dialog == h::cell_dialog) crv::ihand_crystcalc(m);
    }
  }
  // Opens HKL Gen with the symbol through dialog 157.
  static void open_with(const std::string& symbol) {
    klvr_gui_test::on_next_modal([symbol](klvr_gui_test::Modal& m) {
      m.set_field_text(h::symbol, symbol);
      m.press("OK");
    });
    crv::hklgen_command();
    ASSERT_TRUE(crv::crystcalcopen);
    ASSERT_TRUE(gui::dialog_loaded(h::cell_dialog));
  }
  static klvr_gui_test::Modal cell() { return klvr_gui_test::loaded_dialog(h::cell_dialog); }
  static double edit(int k) { return std::stod(cell().field_text(h::edit[static_cast<std::size_t>(k)])); }
  // The user drags the bar of parameter k to position t.
  static void bar(int k, int t) {
    cell().move_track_bar(h::bar[static_cast<std::size_t>(k)], t);
    pump();
  }
  static int bar_at(int k) { return cell().track_position(h::bar[static_cast<std::size_t>(k)]); }
};

TEST_F(CurvixHklGenDialogs, ConfigRefusals) {
  struct Case {
    std::string label, space, symbol;
    std::string wavelength, dtt1, dtt2;
    bool cancel;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"bad wavelength", "2theta", "F m -3 m", "0", "", "", false, "Bad wavelength"},
      {"dtt1 <= 0, dtt2 = 0", "TOF", "F m -3 m", "", "-1", "0", false, "Error: if dtt2=0 then dtt1 must be > 0"},
      {"empty symbol", "2theta", "  ", "1.54", "", "", false, "Empty SPGR field"},
      {"unknown group", "2theta", "Q 9 9 9", "1.54", "", "", false, "Bad SPGR, unknow CrystalSys"},
      {"cancel", "d-space", "F m -3 m", "", "", "", true, "Cancelled"},
  };
  std::vector<float> y(11, 1.0f);
  add_profile(points(10.0f, 1.0f, y));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    crv::xspace = rt::ftext(20, c.space);
    crv::profiles(1).wavelengths = {1.5406f, 0.0f, 0.0f};
    klvr_gui_test::on_next_modal([&c](klvr_gui_test::Modal& m) {
      EXPECT_EQ(m.enabled(h::wavelength), c.space == "2theta");
      EXPECT_EQ(m.enabled(h::dtt1), c.space == "TOF");
      m.set_field_text(h::symbol, c.symbol);
      if (!c.wavelength.empty()) m.set_field_text(h::wavelength, c.wavelength);
      if (!c.dtt1.empty()) m.set_field_text(h::dtt1, c.dtt1);
      if (!c.dtt2.empty()) m.set_field_text(h::dtt2, c.dtt2);
      m.press(c.cancel ? "Cancel" : "OK");
    });
    bool error = false;
    std::string message;
    crv::hklgen_config(error, message);
    EXPECT_TRUE(error);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(crv::hklgen_spg_symbol.trimmed(), "P b m n");
    EXPECT_FALSE(gui::dialog_loaded(h::config_dialog));
  }
  // The name that failed stays as crystal system; no x-space, no dialog.
  EXPECT_EQ(crv::hklgen_crystal_system.trimmed(), "unknown");
  crv::xspace = rt::ftext(20, "----");
  bool error = false;
  std::string message;
  crv::hklgen_config(error, message);
  EXPECT_EQ(message, "xspace not permitted for this operation");
  // Accepted: the symbol, its system and the wavelength of the first profile.
  crv::xspace = rt::ftext(20, "2theta");
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    m.set_field_text(h::symbol, "F m -3 m");
    m.set_field_text(h::wavelength, "1.2");
    m.press("OK");
  });
  crv::hklgen_config(error, message);
  EXPECT_FALSE(error) << message;
  EXPECT_EQ(crv::hklgen_spg_symbol.trimmed(), "F m -3 m");
  EXPECT_EQ(crv::hklgen_crystal_system.trimmed(), "Cubic");
  EXPECT_FLOAT_EQ(crv::profiles(1).wavelengths[0], 1.2f);
}

TEST_F(CurvixHklGenDialogs, CubicBarsAndFine) {
  two_theta_profile();
  open_with("F m -3 m");
  EXPECT_EQ(crv::calcmode, 4);
  EXPECT_EQ(cell().field_text(h::spg_text), "F m -3 m");
  EXPECT_EQ(cell().field_text(h::system_text), "Cubic");
  // Stopped: only a typed, no bar.
  EXPECT_TRUE(cell().enabled(h::edit[0]));
  for (int k = 1; k < 6; ++k) EXPECT_FALSE(cell().enabled(h::edit[static_cast<std::size_t>(k)])) << k;
  for (int id : h::bar) EXPECT_FALSE(cell().enabled(id)) << id;
  EXPECT_FALSE(cell().enabled(h::stop));
  EXPECT_EQ(cell().field_text(h::minus[0]), "-50%");

  cell().press_button(h::start);
  pump();
  ASSERT_GT(crv::numhklgenrefl, 0);
  EXPECT_TRUE(cell().enabled(h::bar[0]));
  EXPECT_TRUE(cell().enabled(h::fine[0]));
  for (int k = 1; k < 6; ++k) {
    EXPECT_FALSE(cell().enabled(h::bar[static_cast<std::size_t>(k)])) << k;
    EXPECT_FALSE(cell().enabled(h::fine[static_cast<std::size_t>(k)])) << k;
  }
  EXPECT_FALSE(cell().enabled(h::edit[0]));
  EXPECT_FALSE(cell().enabled(h::start));
  EXPECT_TRUE(cell().enabled(h::stop));

  // The bars of b and c are not the user's to move.
  EXPECT_NONFATAL_FAILURE(cell().move_track_bar(h::bar[1], 10), "disabled");
  pump();
  EXPECT_FLOAT_EQ(crv::hklgen_cell[1], 4.0f);
  // A drag past the end stops at +40.
  bar(0, 55);
  EXPECT_EQ(bar_at(0), 40);
  EXPECT_FLOAT_EQ(crv::hklgen_cell[0], 4.8f);
  EXPECT_FLOAT_EQ(crv::hklgen_cell[1], 4.8f);
  EXPECT_FLOAT_EQ(crv::hklgen_cell[2], 4.8f);
  EXPECT_DOUBLE_EQ(edit(1), 4.8);
  EXPECT_EQ(bar_at(1), 40);
  EXPECT_EQ(bar_at(2), 40);
  bar(0, 0);
  EXPECT_FLOAT_EQ(crv::hklgen_cell[0], 4.0f);

  // Fine: reference = the value now, bar back to 0, "1%".
  cell().set_check(h::fine[0], true);
  pump();
  EXPECT_EQ(cell().field_text(h::minus[0]), "-1%");
  EXPECT_EQ(cell().field_text(h::plus[0]), "+1%");
  bar(0, 40);
  EXPECT_FLOAT_EQ(crv::hklgen_cell[0], 4.016f);
  // Unticking keeps the value as the new reference.
  cell().set_check(h::fine[0], false);
  pump();
  EXPECT_EQ(bar_at(0), 0);
  EXPECT_EQ(cell().field_text(h::minus[0]), "-50%");
  EXPECT_FLOAT_EQ(crv::hklgen_cell[0], 4.016f);
  bar(0, -20);
  EXPECT_FLOAT_EQ(crv::hklgen_cell[0], 4.016f * 0.9f);
}

TEST_F(CurvixHklGenDialogs, TetragonalBarsAndAngleFine) {
  two_theta_profile();
  crv::hklgen_cell = {4.0f, 4.0f, 6.0f, 90.0f, 90.0f, 90.0f};
  open_with("P 4/m m m");
  EXPECT_EQ(cell().field_text(h::system_text), "Tetragonal");
  cell().press_button(h::start);
  pump();
  const std::array<bool, 6> free{true, false, true, false, false, false};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(cell().enabled(h::bar[k]), free[k]) << k;
  bar(0, 20);
  EXPECT_FLOAT_EQ(crv::hklgen_cell[0], 4.4f);
  EXPECT_FLOAT_EQ(crv::hklgen_cell[1], 4.4f);
  EXPECT_FLOAT_EQ(crv::hklgen_cell[2], 6.0f);
  EXPECT_EQ(bar_at(1), 20);
  bar(2, -40);
  EXPECT_FLOAT_EQ(crv::hklgen_cell[2], 4.8f);
  // Stop: the stopped state, a and c typed again.
  cell().press_button(h::stop);
  pump();
  EXPECT_TRUE(cell().enabled(h::edit[0]));
  EXPECT_FALSE(cell().enabled(h::edit[1]));
  EXPECT_TRUE(cell().enabled(h::edit[2]));
  EXPECT_FALSE(cell().enabled(h::bar[0]));
  EXPECT_TRUE(cell().enabled(h::start));
}

TEST_F(CurvixHklGenDialogs, StopKeepsMarkersCloseHidesThem) {
  two_theta_profile();
  crv::hklgen_cell = {5.4309f, 5.4309f, 5.4309f, 90.0f, 90.0f, 90.0f};
  open_with("F m -3 m");
  const uint32_t green = layer(crv::rgb(0, 128, 0));
  const float ylow = crv::main_window.plotymin;
  cell().press_button(h::start);
  pump();
  ASSERT_GT(crv::numhklgenrefl, 2);
  // 111 of silicon at 28.44 degrees; its line from the bottom up to the
  // profile's point before it.
  const float x = crv::hklgen_x[0];
  EXPECT_NEAR(x, 28.44f, 0.01f);
  const crv::Diffraction_Pattern& pat = crv::profiles(1);
  int j = 1;
  while (j < pat.npts && !(pat.x(j) < x && x <= pat.x(j + 1))) ++j;
  EXPECT_FLOAT_EQ(crv::hklgen_top[0], pat.y(j));
  ASSERT_GT(crv::hklgen_top[0] - ylow, 100.0f);
  const float ymid = ylow + 0.5f * (crv::hklgen_top[0] - ylow);
  // Beside the line the pane shows no green.
  EXPECT_NE(at_data(x + 3.0f, ymid), green);
  EXPECT_EQ(at_data(x, ymid), green);
  const int count = crv::numhklgenrefl;
  cell().press_button(h::stop);
  pump();
  EXPECT_EQ(at_data(x, ymid), green);
  cell().press_button(h::close);
  pump();
  EXPECT_FALSE(gui::dialog_loaded(h::cell_dialog));
  EXPECT_FALSE(crv::crystcalcopen);
  EXPECT_EQ(crv::calcmode, 0);
  EXPECT_EQ(crv::numhklgenrefl, count);
  EXPECT_NE(at_data(x, ymid), green);
}

// The root window's menu command and the main loop's hand-over of dialog
// 156, as the program runs them.
TEST_F(CurvixHklGenDialogs, ThroughTheMainLoop) {
  two_theta_profile();
  const auto handle_all = [] {
    while (gui::pending_messages() > 0) ASSERT_TRUE(crv::curvix_handle(gui::poll_message()));
  };
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.field_text(h::symbol), "P b m n");
    m.set_field_text(h::symbol, "F m -3 m");
    m.press("OK");
  });
  klvr_gui_test::click_menu(crv::menu_ids::hkl_gen);
  handle_all();
  ASSERT_TRUE(crv::crystcalcopen);
  cell().press_button(h::start);
  handle_all();
  EXPECT_GT(crv::numhklgenrefl, 0);
  EXPECT_TRUE(cell().enabled(h::stop));
  // A second entry while the dialog is open (the menu item is greyed in
  // the calculation mode, the entry itself allows it) takes the settings
  // only.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    m.set_field_text(h::symbol, "P m -3 m");
    m.press("OK");
  });
  crv::hklgen_command();
  handle_all();
  EXPECT_EQ(crv::hklgen_spg_symbol.trimmed(), "P m -3 m");
  EXPECT_EQ(cell().field_text(h::spg_text), "F m -3 m");
  cell().press_button(h::close);
  handle_all();
  EXPECT_FALSE(gui::dialog_loaded(h::cell_dialog));
  EXPECT_FALSE(crv::crystcalcopen);
}

}  // namespace
