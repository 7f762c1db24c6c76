// The fit dialogs driven offscreen: the peak table and its read-only rows,
// the intensity shown and read back, an invalid row left out, values from
// a resolution file kept after Cancel, the starting values refused, and
// the fitting command of the menu.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "curvix/screens/peak_fit/peak_fit_dialogs.h"
#include "curvix/model/peak_fit/peak_fit_library.h"
#include "curvix/model/peak_fit/peak_fit_settings.h"
#include "curvix/screens/peak_fit/resources_peakfit.h"
#include "curvix/screens/state/win_root.h"
#include "tests/curvix/screens/plot/plot_session.h"

namespace {

using curvix_plot_test::add_profile;
using curvix_plot_test::Profile_Spec;
using klvr_gui_test::Modal;
namespace ids = crv::peakfit_ids;

class FitDialogs : public curvix_plot_test::PlotSession {
 protected:
  void SetUp() override {
    PlotSession::SetUp();
    crv::peakfitsettings = crv::Peak_Fit_Settings{};
    crv::peakfitprofile = crv::Peak_Fit_Profile{};
    crv::fitpeak_flags = {};
    crv::fitrange_flags = {};
  }
  // n peaks to fit at 30, 31, ... (height 1000, width 0.1) and the line.
  static void peaks(int n, bool tof = false) {
    crv::fitrange.a = {tof ? 9000.0f : 29.5f, 100.0f, true};
    crv::fitrange.b = {tof ? 11000.0f : 34.5f, 120.0f, true};
    crv::numfitpeaks = n;
    for (int k = 0; k < n; ++k) {
      crv::fitpeaks[k] = crv::Fit_Peak{};
      crv::fitpeaks[k].x = tof ? 9500.0f + 300.0f * k : 30.0f + k;
      crv::fitpeaks[k].height = 1000.0f;
      crv::fitpeaks[k].fwhm = tof ? 0.0f : 0.1f;
      crv::fitpeaks[k].set = true;
    }
  }
  // n points from x0 in steps of 0.01: a Gaussian of height 1000 and
  // half width hw at centre on 100 + slope per point.
  static Profile_Spec one_peak(float x0, int n, float centre, float hw, float slope) {
    Profile_Spec s;
    for (int i = 0; i < n; ++i) {
      const float x = x0 + 0.01f * i;
      const float d = (x - centre) / hw;
      s.x.push_back(x);
      s.y.push_back(100.0f + slope * i + 1000.0f * std::exp(-0.6931f * d * d));
      s.variance.push_back(s.y.back());
    }
    return s;
  }
  static void expect_box(const std::string& text) {
    klvr_gui_test::on_next_modal([text](Modal& m) {
      EXPECT_NE(m.text().find(text), std::string::npos) << m.text();
      m.press("OK");
    });
  }
};

TEST_F(FitDialogs, ConstantWavelengthTableIntensitiesAndRows) {
  peaks(3);
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Starting parameters for CWL data profile fitting procedure");
    EXPECT_EQ(gui::grid_row_count(ids::cw_peaks), 5);
    for (int c = 1; c <= 9; ++c) {
      EXPECT_EQ(gui::grid_cell_state(ids::cw_peaks, c, 3), gui::CellState::enabled);
      EXPECT_EQ(gui::grid_cell_state(ids::cw_peaks, c, 4), gui::CellState::read_only);
      EXPECT_EQ(gui::grid_cell_state(ids::cw_peaks, c, 5), gui::CellState::read_only);
    }
    EXPECT_EQ(m.cell_text(ids::cw_peaks, 2, 2), "31.00");
    EXPECT_EQ(m.cell_text(ids::cw_peaks, 4, 1), "160.64");  // 1000 x 1.6064467 x 0.1
    EXPECT_TRUE(m.cell_checked(ids::cw_peaks, 1, 1));
    EXPECT_TRUE(m.cell_checked(ids::cw_peaks, 5, 1));
    EXPECT_FALSE(m.cell_checked(ids::cw_peaks, 9, 1));
    m.set_cell(ids::cw_peaks, 4, 2, "abc");  // row 2 invalid: left out
    m.set_cell(ids::cw_profile, 5, 1, "0.004");
    m.tick_cell(ids::cw_profile, 6, 1, true);
    m.choose_radio(ids::cw_irf_file);
    m.set_spin(ids::cw_cycles, 12);
    m.press("OK");
  });
  expect_box(" Error in the Peak parameters on line:  2!");
  int status = 1;
  crv::CWLFit_Config(status);
  EXPECT_EQ(status, 0);
  const auto& fp = crv::fitparams;
  EXPECT_EQ(fp.n_par, 9 + 2 + 4 * 2);
  EXPECT_FLOAT_EQ(fp.value[11], 30.0f);
  EXPECT_NEAR(fp.value[12], 160.64467f, 1e-3);  // read back into the height
  EXPECT_FLOAT_EQ(crv::fitpeaks[0].height, fp.value[12]);
  EXPECT_FLOAT_EQ(fp.value[15], 32.0f);  // the third peak is the second used
  EXPECT_EQ(crv::fit_peak_flags(2).use, 0);
  EXPECT_FLOAT_EQ(fp.value[5], 0.004f);
  EXPECT_EQ(fp.refine_code[5], 1);
  EXPECT_FLOAT_EQ(fp.value[9], 100.0f);
  EXPECT_EQ(std::string(fp.par_name[15].trimmed()), "Bragg_Pos_2");
  EXPECT_TRUE(crv::peakfitprofile.irf_file);
  EXPECT_EQ(crv::fitconditions.max_cycles, 12);
  EXPECT_NEAR(crv::cw_diffraction_pv::wave_ratio, 1.54439f / 1.540599f, 1e-6);
}

TEST_F(FitDialogs, ValuesOfAResolutionFileStayAfterCancel) {
  peaks(1);
  const std::string irf = std::filesystem::absolute("inst.irf").string();
  std::ofstream(irf) << "test instrument\nWAVE 1.2 1.21 0.4\nASYM 0.03 0.02\n0.1 -0.2 0.3 0.04 0.5 0.006\n";
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(ids::load_irf); });
  klvr_gui_test::on_next_modal([irf](Modal& m) {
    EXPECT_TRUE(m.is_file_dialog());
    m.choose_file(irf);
  });
  klvr_gui_test::on_next_modal([irf](Modal& m) {
    EXPECT_EQ(m.field_text(ids::cw_irf_name), irf);
    EXPECT_EQ(m.cell_text(ids::cw_waves, 1, 1), "1.200000");
    m.press("Cancel");
  });
  int status = 0;
  crv::CWLFit_Config(status);
  EXPECT_EQ(status, -1);
  EXPECT_FLOAT_EQ(crv::peakfitsettings.lambda2, 1.21f);
  EXPECT_FLOAT_EQ(crv::peakfitsettings.ratio, 0.4f);
  EXPECT_FLOAT_EQ(crv::peakfitprofile.dl, 0.02f);
  // U, V, W, X, Eta0, Z in the line's order.
  const auto& p = crv::peakfitprofile.profile;
  EXPECT_FLOAT_EQ(p[0], 0.1f);
  EXPECT_FLOAT_EQ(p[3], 0.006f);  // Z
  EXPECT_FLOAT_EQ(p[4], 0.5f);    // Eta0
  EXPECT_FLOAT_EQ(p[5], 0.04f);   // X
}

// The dialog proposes the wavelengths of the fitted profile's header (a
// .prf gives 1.54056 and 1.54439), not those of an earlier detection.
TEST_F(FitDialogs, TheWavelengthsOfTheProfilesHeader) {
  add_profile(one_peak(29.5f, 500, 31.0f, 0.05f, 0.0f));
  crv::profiles(1).wavelengths = {1.54056f, 1.54439f, 0.0f};
  peaks(1);
  std::string l1, l2, ratio;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    l1 = m.cell_text(ids::cw_waves, 1, 1);
    l2 = m.cell_text(ids::cw_waves, 2, 1);
    ratio = m.cell_text(ids::cw_waves, 3, 1);
    m.press("Cancel");
  });
  int status = 0;
  crv::CWLFit_Config(status);
  EXPECT_EQ(l1, "1.540560");
  EXPECT_EQ(l2, "1.544390");
  EXPECT_EQ(ratio, "0.500000");
}

TEST_F(FitDialogs, StartingValuesThatAreRefused) {
  // No background line, no peaks.
  expect_box("ERROR: The background line is not yet selected!");
  int status = 0;
  crv::CWLFit_Config(status);
  EXPECT_EQ(status, -1);
  crv::fitrange.a.set = crv::fitrange.b.set = true;
  crv::numfitpeaks = 0;
  expect_box("ERROR: No peak has been selected!");
  crv::TOFFit_Config(status);
  EXPECT_EQ(status, -1);
  // A Caglioti line with a negative argument at a used peak.
  peaks(2);
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.set_cell(ids::cw_profile, 1, 1, "0.004");
    m.set_cell(ids::cw_profile, 3, 1, "-0.1");
    m.set_cell(ids::cw_profile, 5, 1, "0.01");
    m.press("OK");
  });
  expect_box(" The widths of peak 1 at 30.000 are undefined");
  crv::CWLFit_Config(status);
  EXPECT_EQ(status, -1);
  // A d-to-TOF coefficient of 0.
  peaks(2, true);
  klvr_gui_test::on_next_modal([](Modal& m) { m.press("OK"); });
  expect_box("ERROR: d to TOF Coeff: must be a positive number!");
  crv::TOFFit_Config(status);
  EXPECT_EQ(status, -1);
}

TEST_F(FitDialogs, TimeOfFlightIntensityUnchangedAndTheCoefficientUsed) {
  peaks(2, true);
  const std::string irf = std::filesystem::absolute("tof.irf").string();
  std::ofstream(irf) << "tof instrument\nD2TOF 7000.5\nSIGMA 1.0 20.0 3.0\n";
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Starting parameters for TOF data profile fitting procedure");
    EXPECT_EQ(m.cell_text(ids::tof_peaks, 4, 1), "0.100E+04");  // the height as it is (G12.3)
    EXPECT_EQ(gui::grid_cell_state(ids::tof_peaks, 13, 3), gui::CellState::read_only);
    m.press_button(ids::load_irf);
  });
  klvr_gui_test::on_next_modal([irf](Modal& m) { m.choose_file(irf); });
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.cell_text(ids::tof_profile, 7, 1), "20.000000");
    m.set_field_text(ids::tof_dtt1, "7100.25");
    m.press("OK");
  });
  int status = 1;
  crv::TOFFit_Config(status);
  EXPECT_EQ(status, 0);
  EXPECT_FLOAT_EQ(crv::tof_diffraction::dtt1, 7100.25f);
  EXPECT_FLOAT_EQ(crv::fitparams.value[3], 20.0f);
  EXPECT_FLOAT_EQ(crv::fitparams.value[9], 1000.0f);
  EXPECT_EQ(crv::fitparams.n_par, 6 + 2 + 12);
  EXPECT_EQ(std::string(crv::fitparams.par_name[14].trimmed()), "TOF___Pos_2");
}

TEST_F(FitDialogs, StartRefinementRunsTheDialogOfTheProfilesKind) {
  add_profile(one_peak(29.5f, 500, 30.0f, 0.05f, 0.0f));
  peaks(1);
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Starting parameters for CWL data profile fitting procedure");
    m.press("Cancel");
  });
  gui::post_message(gui::Message{.type = gui::msg_menu, .window = 0, .value1 = crv::menu_ids::fit_start});
  while (gui::pending_messages() > 0) crv::ihand_winroot(gui::poll_message());
}

// The user's road: a pattern with one peak, the line and the peak placed,
// Start Refinement, OK; the fit is drawn as a refinement profile (the
// calculated curve over the points, the difference band and the tick).
TEST_F(FitDialogs, StartRefinementFitsAndDrawsTheResult) {
  add_profile(one_peak(29.0f, 300, 30.02f, 0.06f, 0.5f));
  crv::fitrange.a = {29.1f, 105.0f, true};
  crv::fitrange.b = {31.9f, 240.0f, true};
  crv::fitrange_flags = {1, 1};
  crv::numfitpeaks = 1;
  crv::fitpeaks[0] = crv::Fit_Peak{};
  crv::fitpeaks[0].x = 30.0f;
  crv::fitpeaks[0].height = 900.0f;
  crv::fitpeaks[0].fwhm = 0.1f;
  crv::peakfitsettings = {1.5406f, 1.5406f, 0.0f};
  klvr_gui_test::on_next_modal([](Modal& m) { m.press("OK"); });
  gui::post_message(gui::Message{.type = gui::msg_menu, .window = 0, .value1 = crv::menu_ids::fit_start});
  while (gui::pending_messages() > 0) crv::ihand_winroot(gui::poll_message());
  EXPECT_TRUE(crv::fitconditions.is_converged);
  EXPECT_NEAR(crv::fitpeaks[0].x, 30.02f, 1e-3);
  EXPECT_NEAR(crv::fitpeaks[0].fwhm, 0.12f, 2e-3);
  EXPECT_TRUE(std::filesystem::exists("test_pf.out"));
  gui::pump_display(true);
  EXPECT_EQ(klvr_gui_test::compare_with_golden(gui::grab(crv::main_window.pane),
                                               "tests/curvix/screens/peak_fit/goldens/fit_cw.png", false),
            "");
}

}  // namespace
