/*
 * Turns the typed answers of the treatment dialogs into the shared settings that the data
 * treatments use. The closing functions that read numbers clear click_on_ok first and set it again
 * once their conditions are met, so a caller can tell a usable answer from a cancelled or
 * unreadable one. Fields are read in order and stored one by one, so those before an unreadable
 * field keep their new values. Several functions also leave 0 or 1 in ier for the last field read.
 */
#include "curvane/model/plot/treatment_dialogs.h"

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

// A `what` shorter than the key never matches: "iter" is not taken for "iterations".
bool starts_with(std::string_view what, std::string_view key) {
  return what.substr(0, std::min(what.size(), key.size())) == key && what.size() >= key.size();
}

}  // namespace

// Text after the key does not change the case. Any other `what` keeps the defaults of the struct,
// a maximum of 100 among them, and a heading with no ending.
Integer_Case integer_case(std::string_view what) {
  Integer_Case c;
  std::string ending;
  if (starts_with(what, "iterations")) {
    ending = " for smoothing procedure:";
  } else if (starts_with(what, "excluded regions")) {
    ending = " (<10):";
    c.width = 150;
    c.high = 10;
  } else if (starts_with(what, "points in window")) {
    ending = " for Fourier filtering:";
    c.high = 1000;
  }
  c.heading = "Number of " + std::string(rt::trim(what)) + ending;
  // Headings are cut at 64 characters, ending included.
  if (c.heading.size() > 64) c.heading.resize(64);
  return c;
}

void enter_integer_closed(std::string_view what, bool ok, const std::string& text, int& value) {
  const Integer_Case c = integer_case(what);
  click_on_ok = false;
  if (ok) {
    const std::optional<int> v = read_integer_field(or_default(text, "0"));
    ier = v ? 0 : 1;
    // Leaves before the maximum is applied, so an unreadable text changes nothing in value.
    if (!v) return;
    value = *v;
    click_on_ok = true;
  }
  // Reached after Cancel as well, so value can change without an OK. For "points in window" an
  // entry of 1500 is stored, confirmed and then lowered to 1000.
  if (value > c.high) value = c.high;
}

void excluded_regions_closed(bool ok, const std::vector<std::array<std::string, 2>>& limits) {
  click_on_ok = false;
  if (!ok) return;
  click_on_ok = true;
  // Regions count from 1 in ALOW and AHIGH, rows from 0 in limits. An unreadable field stops here
  // with ier at 1; the regions before it are already stored and click_on_ok stays set.
  for (int r = 1; r <= static_cast<int>(limits.size()); ++r) {
    const auto& row = limits[static_cast<std::size_t>(r - 1)];
    const std::optional<float> low = read_real_field(or_default(row[0], "0.0"));
    ier = low ? 0 : 1;
    if (!low) return;
    ALOW(r) = *low;
    const std::optional<float> high = read_real_field(or_default(row[1], "0.0"));
    ier = high ? 0 : 1;
    if (!high) return;
    AHIGH(r) = *high;
    // Limits typed as 30 and 25 become the empty range 30 to 30.
    if (AHIGH(r) < ALOW(r)) AHIGH(r) = ALOW(r);
  }
  // Regions the user confirmed are the plot's, a fitted range among them.
  fit_regions_first = fit_regions_curves = 0;
  // Set only when every limit could be read.
  plot_in_excluded_regions = true;
}

void background_threshold_closed(bool ok, const std::array<std::string, 2>& texts) {
  click_on_ok = false;
  if (!ok) return;
  const std::optional<float> threshold = read_real_field(or_default(texts[0], "0.05"));
  if (!threshold) return;
  background_critere = *threshold;
  const std::optional<int> iterations = read_integer_field(texts[1]);
  if (!iterations) return;
  // 0 and 10 are kept, while -1 or 12 gives 3.
  nb_iter = *iterations < 0 || *iterations > 10 ? 3 : *iterations;
  click_on_ok = true;
}

// Reads the three thresholds, then the mode, then the iterations; click_on_ok is set only after
// the last. An empty threshold takes its own default: 0.02, 2. or 0.05.
void peak_thresholds_closed(bool ok, const Peak_Answer& a) {
  click_on_ok = false;
  if (!ok) return;
  float* targets[3] = {&peak_critere, &shoulder_critere, &background_critere};
  const char* defaults[3] = {"0.02", "2.", "0.05"};
  for (int k = 0; k < 3; ++k) {
    const std::optional<float> v = read_real_field(or_default(a.texts[static_cast<std::size_t>(k)], defaults[k]));
    ier = v ? 0 : 1;
    if (!v) return;
    *targets[k] = *v;
  }
  peak_search_jobtyp = a.mode;
  // Indexed by the mode itself, so mode 4 stores 1.79278 and mode 2 stores 0.0. Mode 1 leaves the
  // wavelength alone.
  constexpr float doublet_wavelength[6] = {0.0f, 0.0f, 0.0f, 0.71354f, 1.79278f, 1.94002f};
  // The bounds protect both the six-entry table and longueur_d_onde, since there may be no file on
  // screen.
  if (a.mode >= 2 && a.mode <= 5 && num_file_on_screen >= 1 && num_file_on_screen <= longueur_d_onde.size())
    longueur_d_onde(num_file_on_screen) = doublet_wavelength[a.mode];
  const std::optional<int> iterations = read_integer_field(a.texts[3]);
  ier = iterations ? 0 : 1;
  if (!iterations) return;
  nb_iter = *iterations < 0 || *iterations > 10 ? 3 : *iterations;
  write_position = a.positions;
  click_on_ok = true;
}

Line_Texts line_texts(std::string_view axis) {
  const bool y = axis == "Y";
  const float first = y ? first_y : first_X, last = y ? last_y : last_X;
  std::string label = "Enter " + std::string(axis) + " value (" + transf_variable_text_formate(first) + " - " +
                      transf_variable_text_formate(last) + ") : ";
  // Long limits can push the closing text out of the 32 characters kept.
  if (label.size() > 32) label.resize(32);
  if (y) return {label, "Draw horizontal line", "Draw horizontal line:"};
  return {label, "Draw vertical line", "Draw vertical line:"};
}

std::string line_value_text(std::string_view axis) {
  return transf_variable_text_formate(axis == "Y" ? Y_line_value : X_line_value);
}

bool line_switch(std::string_view axis) { return axis == "Y" ? draw_horiz_line : draw_vert_line; }

void line_value_closed(std::string_view axis, bool ok, const std::string& text, bool box) {
  click_on_ok = false;
  if (!ok) return;
  const bool y = axis == "Y";
  const std::optional<float> v = read_real_field(or_default(text, "0.0"));
  ier = v ? 0 : 1;
  if (!v) return;
  (y ? Y_line_value : X_line_value) = *v;
  const float first = y ? first_y : first_X, last = y ? last_y : last_X;
  // Both ends of the range count as inside. A value outside is stored all the same, but the line's
  // switch keeps its state and click_on_ok stays false.
  if (*v >= first && *v <= last) {
    (y ? draw_horiz_line : draw_vert_line) = box;
    click_on_ok = true;
  }
}

void two_theta_tof_closed(bool ok, bool constant_wavelength) {
  if (!ok) return;
  // A single pattern may take either kind. With more, the answer must agree with data_tof: two
  // patterns with data_tof set refuse constant wavelength.
  if (constant_wavelength ? (Npat == 1 || !data_tof) : (Npat == 1 || data_tof)) {
    data_tof = !constant_wavelength;
    return;
  }
  const std::string shown = constant_wavelength
                                ? "! Constant wavelength data can not be midex with time of flight data !"
                                : "! Time of flight data cannot be mixed with constant wavelength data !";
  info_box = message_box(shown, message_caption);
  log_texte = constant_wavelength ? " => ! Constant wavelength data cannot be mixed with time of flight data !"
                                  : " => ! Time of flight data cannot be mixed with constant wavelength data !";
  log_line(log_texte);
  log_line(" ");
  // Tells the caller that the bank was refused; data_tof keeps the kind already loaded.
  Lecture_ok = false;
}

}  // namespace curvane
