// HKL Gen on the screen: the settings dialog 157, the generation from the
// plot window and dialog 156, the root window's command, and dialog 156
// with its stopped and running states.
#include "curvix/screens/hklgen/hklgen_dialogs.h"

#include <cmath>
#include <string>

#include "curvix/model/state/calc_overlays.h"
#include "curvix/model/hklgen/hklgen.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/mouse/mouse_contour.h"
#include "curvix/screens/mouse/mouse_drag.h"
#include "curvix/screens/mouse/mouse_edit_lists.h"
#include "curvix/screens/transform/mouse_scaling.h"
#include "curvix/screens/mouse/mouse_standard.h"
#include "curvix/screens/plot/plot_contour.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/screens/plot/plot_graph2d.h"
#include "curvix/screens/plot/plot_graph3d.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/screens/plot/plot_marks.h"
#include "curvix/model/state/profile_records.h"
#include "library/message_windows/message_windows.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

namespace h = hklgen_ids;

// The spelling matters: free_parameters and crystcalc_bar compare against the same literals, case
// included.
constexpr std::string_view seven_systems[] = {"Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal",
                                              "Trigonal",  "Hexagonal",  "Cubic"};

bool known_system(std::string_view s) {
  for (std::string_view k : seven_systems)
    if (s == k) return true;
  return false;
}

std::string_view current_xspace() { return rt::trim(xspace); }

// Which parameters the crystal system leaves free (a, b, c, alpha, beta,
// gamma).
std::array<bool, 6> free_parameters(std::string_view sys) {
  if (sys == "Triclinic") return {true, true, true, true, true, true};
  // Of the angles only beta is free, the setting with b as the unique axis.
  if (sys == "Monoclinic") return {true, true, true, false, true, false};
  if (sys == "Orthorhombic") return {true, true, true, false, false, false};
  // b is not free because it follows a; crystcalc_bar moves the two together.
  if (sys == "Tetragonal" || sys == "Trigonal" || sys == "Hexagonal") return {true, false, true, false, false, false};
  if (sys == "Cubic") return {true, false, false, false, false, false};
  // An unknown system locks every parameter.
  return {false, false, false, false, false, false};
}

void put_label_percent(int k, std::string_view pct) {
  gui::dialog_put_string(h::minus[static_cast<std::size_t>(k)], "-" + std::string(pct));
  gui::dialog_put_string(h::plus[static_cast<std::size_t>(k)], "+" + std::string(pct));
}

}  // namespace

// ------------------------------------------------------------ dialog 157

void hklgen_config(bool& error, std::string& message) {
  // Set first so that every early return reports failure; only the last line clears it.
  error = true;
  rt::FixedText<30> input = hklgen_spg_symbol;
  gui::dialog_load(hklgen_config_decl);
  gui::dialog_put_string(h::symbol, input.trimmed());
  const std::string_view xs = current_xspace();
  // A reference, so the constants accepted below land in the first pattern itself. wavelengths[0]
  // serves as the wavelength in 2theta and as dtt1 in TOF, where wavelengths[1] is dtt2.
  crv::Diffraction_Pattern& first = profiles(1);
  const bool two_theta = xs == "2theta", tof = xs == "TOF";
  // The abscissa of the plot decides which constants apply. The radio buttons only display it:
  // they are not read back after OK.
  if (two_theta || tof) {
    gui::dialog_enable(h::radio_2theta, two_theta);
    gui::dialog_enable(h::wavelength, two_theta);
    gui::dialog_enable(h::radio_tof, tof);
    gui::dialog_enable(h::dtt1, tof);
    gui::dialog_enable(h::dtt2, tof);
    gui::dialog_put_radio(h::radio_2theta, two_theta ? 1 : 2);
    if (two_theta) gui::dialog_put_real(h::wavelength, first.wavelengths[0], "(f10.5)");
    if (tof) {
      gui::dialog_put_real(h::dtt1, first.wavelengths[0], "(f10.4)");
      gui::dialog_put_real(h::dtt2, first.wavelengths[1], "(f10.4)");
    }
  } else if (xs == "d-space" || xs == "q-space" || xs == "s-space") {
    // In these spaces the constants are shown for information, chosen by the pattern's scat_var,
    // and are neither editable nor read back.
    for (int id : {h::radio_2theta, h::radio_tof, h::wavelength, h::dtt1, h::dtt2}) gui::dialog_enable(id, false);
    const std::string_view sv = first.scat_var.trimmed();
    if (sv == "2theta") gui::dialog_put_real(h::wavelength, first.wavelengths[0], "(f10.5)");
    if (sv == "TOF") {
      gui::dialog_put_real(h::dtt1, first.wavelengths[0], "(f10.4)");
      gui::dialog_put_real(h::dtt2, first.wavelengths[1], "(f10.4)");
    }
  } else {
    message = "xspace not permitted for this operation";
    gui::dialog_unload(h::config_dialog);
    return;
  }
  if (gui::dialog_show_modal() != gui::dialog_ok) {
    // The callers compare this exact text to keep a cancelled dialog from raising an error box.
    message = "Cancelled";
    gui::dialog_unload(h::config_dialog);
    return;
  }
  input = gui::dialog_get_string(h::symbol);
  if (two_theta) {
    const double lambda = gui::dialog_get_real(h::wavelength);
    // Written as a negation so that a NaN is refused along with zero and negative values.
    if (!(lambda > 0.0)) {
      message = "Bad wavelength";
      gui::dialog_unload(h::config_dialog);
      return;
    }
    first.wavelengths[0] = static_cast<float>(lambda);
  } else if (tof) {
    const double d1 = gui::dialog_get_real(h::dtt1), d2 = gui::dialog_get_real(h::dtt2);
    // Only the pair is refused: dtt1 = 0 passes with dtt2 = 5 but not with dtt2 = 0. The tolerance
    // 1e-20 stands for zero.
    if (std::fabs(d2) <= 1e-20 && d1 <= 0.0) {
      message = "Error: if dtt2=0 then dtt1 must be > 0";
      gui::dialog_unload(h::config_dialog);
      return;
    }
    first.wavelengths[0] = static_cast<float>(d1);
    first.wavelengths[1] = static_cast<float>(d2);
  }
  gui::dialog_unload(h::config_dialog);
  if (input.trimmed().empty()) {
    message = "Empty SPGR field";
    return;
  }
  klvr_crystallographic_symmetry::Spg_Type check;
  klvr_crystallographic_symmetry::set_spacegroup(input.trimmed(), check);
  hklgen_crystal_system = check.crystal_system.trimmed();
  // No status is taken from set_spacegroup; a symbol it could not resolve is recognised by a
  // crystal system outside the seven names.
  if (!known_system(hklgen_crystal_system.trimmed())) {
    message = "Bad SPGR, unknow CrystalSys";
    return;
  }
  // The symbol kept is the one set_spacegroup put in check, which may be spelled differently from
  // the typed one.
  hklgen_spg_symbol = check.hm_symbol.trimmed();
  error = false;
}

// ------------------------------------------------------------ generation

void hklgen_generate(bool& error, std::string& message) {
  error = true;
  message = " ";
  // The edits are read from the selected dialog further down, so dialog 156 must be loaded by now.
  gui::dialog_select(h::cell_dialog);
  const Diffraction_Pattern& first = profiles(1);
  HKLGen_Plot plot;
  plot.xspace = current_xspace();
  plot.xmin = main_window.plotxmin;
  plot.xmax = main_window.plotxmax;
  plot.lambda_or_dtt1 = first.wavelengths[0];
  plot.dtt2 = first.wavelengths[1];
  // Without a loaded profile the count is 0 and the x and y views stay unset.
  plot.npts = nperfiles >= 1 ? first.npts : 0;
  if (plot.npts >= 1) {
    plot.x = first.x.view();
    plot.y = first.y.view();
  }
  float smin = 0.0f, smax = 0.0f;
  if (!hklgen_limits(plot, smin, smax, message)) return;
  std::array<float, 6> typed{};
  // The cell comes from the edits even while the bars are in use: crystcalc_bar writes its value
  // there first. It therefore carries the three decimals of the display, 5.4321 becoming 5.432.
  for (std::size_t k = 0; k < 6; ++k) typed[k] = static_cast<float>(gui::dialog_get_real(h::edit[k]));
  // Applies the constraints of the crystal system, so dependent edits need not hold consistent
  // values.
  hklgen_fix_cell(hklgen_crystal_system.trimmed(), typed, hklgen_cell);
  std::vector<HKLGen_Tick> ticks;
  std::string system;
  // The marker arrays and their count are replaced only after this succeeds; on failure the
  // previous markers remain.
  if (!hklgen_markers(hklgen_cell, hklgen_spg_symbol.trimmed(), plot, ticks, system, message)) return;
  hklgen_crystal_system = system;
  const std::size_t n = ticks.size();
  // Three parallel arrays with one index per reflection; numhklgenrefl must equal their common
  // size.
  hklgen_x.resize(n);
  hklgen_top.resize(n);
  hklgen_label.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    hklgen_x[i] = ticks[i].x;
    hklgen_top[i] = ticks[i].height;
    hklgen_label[i] = ticks[i].label;
  }
  numhklgenrefl = static_cast<int32_t>(n);
  error = false;
}

void hklgen_command() {
  bool error = false;
  std::string message;
  hklgen_config(error, message);
  if (error) {
    if (rt::trim(message) != "Cancelled") klvr_message_windows::error_box(rt::trim(message));
    return;
  }
  // With dialog 156 already open only the settings have been taken; it is not loaded a second
  // time.
  if (crystcalcopen) return;
  numhklgenrefl = 0;
  set_calcmode(4);
  gui::dialog_load(hklgen_cell_decl);
  // The order counts: crystcalc_crystalsystem adjusts the dependent cell values that
  // crystcalc_putcell then displays.
  crystcalc_init();
  crystcalc_crystalsystem();
  crystcalc_putcell();
  gui::dialog_show_modeless();
  crystcalcopen = true;
  hklgen_shown = true;
}

// ------------------------------------------------------------ dialog 156

void crystcalc_init() {
  gui::dialog_select(h::cell_dialog);
  for (int k = 0; k < 6; ++k) {
    put_label_percent(k, "50%");
    gui::dialog_put_check(h::fine[static_cast<std::size_t>(k)], 0);
    // Label, Fine box and divisor describe one state and must be reset together.
    hklgen_divisor[static_cast<std::size_t>(k)] = 200.0f;
  }
  hklgen_running = false;
}

void crystcalc_crystalsystem() {
  gui::dialog_select(h::cell_dialog);
  gui::dialog_enable(h::start, true);
  gui::dialog_enable(h::change, true);
  gui::dialog_enable(h::stop, false);
  gui::dialog_put_string(h::spg_text, hklgen_spg_symbol.trimmed());
  gui::dialog_put_string(h::system_text, hklgen_crystal_system.trimmed());
  for (std::size_t k = 0; k < 6; ++k) {
    gui::dialog_enable(h::bar[k], false);
    gui::dialog_enable(h::fine[k], false);
  }
  const std::string_view sys = hklgen_crystal_system.trimmed();
  if (!known_system(sys)) return;
  // Input and output are the same array here, so hklgen_fix_cell has to keep working in place.
  hklgen_fix_cell(sys, hklgen_cell, hklgen_cell);
  const std::array<bool, 6> free = free_parameters(sys);
  for (std::size_t k = 0; k < 6; ++k) gui::dialog_enable(h::edit[k], free[k]);
  hklgen_running = false;
}

void crystcalc_putcell() {
  gui::dialog_select(h::cell_dialog);
  for (std::size_t k = 0; k < 6; ++k) gui::dialog_put_real(h::edit[k], hklgen_cell[k], "(f10.3)");
}

namespace {

void crystcalc_close() {
  if (gui::dialog_loaded(h::cell_dialog)) gui::dialog_unload(h::cell_dialog);
  // The flags and the modes are reset before the redraw, so that it works on the closed state.
  crystcalcopen = false;
  hklgen_shown = false;
  hklgen_running = false;
  set_calcmode(0);
  set_graphmode_single();
  plot_redraw();
}

void crystcalc_start() {
  bool error = false;
  std::string message;
  // Runs before any control changes: after a failure the dialog is still stopped and the cell can
  // be corrected.
  hklgen_generate(error, message);
  if (error) {
    klvr_message_windows::error_box(rt::trim(message));
    return;
  }
  hklgen_running = true;
  plot_redraw();
  gui::dialog_select(h::cell_dialog);
  // Taken after the generation, which has stored the constrained cell. With the bars set to 0
  // below, each scaled value equals its reference.
  hklgen_cell_ref = hklgen_cell;
  const std::array<bool, 6> free = free_parameters(hklgen_crystal_system.trimmed());
  for (std::size_t k = 0; k < 6; ++k) {
    gui::dialog_put_integer(h::bar[k], 0);
    gui::dialog_enable(h::bar[k], free[k]);
    gui::dialog_enable(h::fine[k], free[k]);
    gui::dialog_enable(h::edit[k], false);
  }
  gui::dialog_enable(h::start, false);
  gui::dialog_enable(h::change, false);
  gui::dialog_enable(h::stop, true);
  crystcalc_putcell();
}

void crystcalc_stop() {
  crystcalc_crystalsystem();
  crystcalc_putcell();
  // Needed although crystcalc_crystalsystem clears the flag as well, since that returns early for
  // an unknown system.
  hklgen_running = false;
  plot_redraw();
}

void crystcalc_change() {
  bool error = false;
  std::string message;
  hklgen_config(error, message);
  // hklgen_config loaded and unloaded dialog 157, so 156 has to be selected again before its
  // controls are touched.
  gui::dialog_select(h::cell_dialog);
  if (!error) {
    crystcalc_crystalsystem();
    crystcalc_putcell();
  } else if (rt::trim(message) != "Cancelled") {
    klvr_message_windows::error_box(rt::trim(message));
  }
}

float scaled(std::size_t k, int t) {
  // With reference 5.0 and position 20, divisor 200 gives (0.1 + 1) x 5.0 = 5.5, and the fine
  // divisor 10000 gives 5.01.
  return (static_cast<float>(t) / hklgen_divisor[k] + 1.0f) * hklgen_cell_ref[k];
}

void put_value(std::size_t k, float v) { gui::dialog_put_real(h::edit[k], v, "(f10.3)"); }

void crystcalc_bar(std::size_t k) {
  gui::dialog_select(h::cell_dialog);
  const int t = gui::dialog_get_integer(h::bar[k]);
  const std::string_view sys = hklgen_crystal_system.trimmed();
  const bool low = sys == "Triclinic" || sys == "Monoclinic" || sys == "Orthorhombic";
  const bool axial = sys == "Tetragonal" || sys == "Trigonal" || sys == "Hexagonal";
  const float v = scaled(k, t);
  switch (k) {
    case 0:
      if (low || axial || sys == "Cubic") put_value(0, v);
      // Equal axes move together, value and bar: in a tetragonal cell a at 5.5 sets b to 5.5 and
      // leaves c alone, while a cubic cell carries c along too.
      if (axial || sys == "Cubic") {
        put_value(1, v);
        gui::dialog_put_integer(h::bar[1], t);
      }
      if (sys == "Cubic") {
        put_value(2, v);
        gui::dialog_put_integer(h::bar[2], t);
      }
      break;
    case 1:
      if (low) put_value(1, v);
      break;
    case 2:
      if (low || axial) put_value(2, v);
      break;
    case 3:
    case 5:
      if (sys == "Triclinic") put_value(k, v);
      break;
    case 4:
      if (sys == "Triclinic" || sys == "Monoclinic") put_value(4, v);
      break;
    default: break;
  }
  bool error = false;
  std::string message;
  // The result is ignored on purpose of continuity: no box interrupts the moving bar, and the last
  // good markers are drawn when a trial cell fails.
  hklgen_generate(error, message);
  plot_redraw();
}

void crystcalc_fine(std::size_t k) {
  gui::dialog_select(h::cell_dialog);
  // The current value becomes the new reference and the bar returns to its middle, so changing the
  // divisor does not make the parameter jump. After 5.5 is reached, ticking Fine continues from
  // 5.5, one step adding 0.00055.
  hklgen_cell_ref[k] = hklgen_cell[k];
  gui::dialog_put_integer(h::bar[k], 0);
  const bool length = k < 3;
  std::string_view pct = "50%";
  if (gui::dialog_get_check(h::fine[k]) == 1) {
    // One step is then 0.01% of a length or 0.05% of an angle, against 0.5% with divisor 200; for
    // 90 degrees that is 0.045 instead of 0.45.
    hklgen_divisor[k] = length ? 10000.0f : 2000.0f;
    pct = length ? "1%" : "5%";
  } else {
    hklgen_divisor[k] = 200.0f;
  }
  put_label_percent(static_cast<int>(k), pct);
}

}  // namespace

void ihand_crystcalc(const gui::Message& m) {
  switch (m.type) {
    case gui::msg_close_request: crystcalc_close(); return;
    case gui::msg_push_button:
      if (m.value1 == h::close) crystcalc_close();
      if (m.value1 == h::start) crystcalc_start();
      if (m.value1 == h::stop) crystcalc_stop();
      if (m.value1 == h::change) crystcalc_change();
      return;
    case gui::msg_field_changed:
      // While stopped, typing in the edits generates nothing; the cell is read when Start is
      // pushed.
      if (!hklgen_running) return;
      // Changes of the edits match neither table and fall through, including any caused by
      // put_value.
      for (std::size_t k = 0; k < 6; ++k) {
        if (m.value1 == h::bar[k]) crystcalc_bar(k);
        if (m.value1 == h::fine[k]) crystcalc_fine(k);
      }
      return;
    default: return;
  }
}

}  // namespace crv
