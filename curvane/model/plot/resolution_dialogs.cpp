/*
 * Fills the fields of the resolution dialogs with text and takes the edited texts back into the
 * shared parameters when a dialog closes. The text builders choose the starting values, and the
 * matching closing functions parse them through read_in_order, which stores values as it goes. In
 * the closing functions that use click_on_ok, the flag is lowered first and raised last, so it is
 * true only when the whole input was read. Widths pass between vs.pv(4 .. 7), the current fit
 * parameters, and my_U .. my_Z, the user's own values. Ranges typed by the user go through
 * clamp_range before the caller sees success.
 */
#include "curvane/model/plot/resolution_dialogs.h"

#include "curvane/model/calc/peak_search.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

// The order is the dialog's row order: row r is entry r - 1. The last entry must stay at
// own_values_row, because the rows below that number are applied as presets and its zeros are not.
// A new preset therefore goes before it and raises both own_values_row and the array size.
const std::array<Diffractometer, 8> diffractometers{{
    {"  conventionnal diffractometer (U=0.008; V=-0.008; W=0.009)", 0.008f, -0.008f, 0.009f},
    {"  INEL CPS120 (U=0.016; V=-0.01; W=0.008)", 0.015f, -0.01f, 0.008f},
    {"  synchrotron radiation (U=0.0; V=0.0; W=0.002)", 0.0f, 0.0f, 0.002f},
    {"  instrument A (QWB) l=2.343A (U=0.113; V=-0.208; W=0.223)", 0.113f, -0.208f, 0.223f},
    {"  instrument B (QWB) l=2.42A  (U=0.81 ; V=-0.28 ; W=0.08)", 0.81f, -0.28f, 0.08f},
    {"  instrument C (QWB) l=1.225A (U=0.306; V=-0.468; W=0.236)", 0.306f, -0.468f, 0.236f},
    {"  instrument D (ZQH) l=1.59A  (U=0.086; V=-0.229; W=0.254)", 0.086f, -0.229f, 0.254f},
    {"  other diffractometer (enter your own U,V,W values)", 0.0f, 0.0f, 0.0f},
}};

namespace {

// The fields read in order into the targets; false at the first that
// cannot be read.
bool read_in_order(std::span<const std::string> texts, std::span<float* const> targets) {
  // Each value is stored as soon as it is read, so when the third text fails the first two targets
  // are already changed and the later ones are untouched. ier ends at 1 on failure and 0 on
  // success.
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::optional<float> v = read_real_field(texts[k]);
    ier = v ? 0 : 1;
    if (!v) return false;
    *targets[k] = *v;
  }
  return true;
}

std::string text_of(float v) { return transf_variable_text_formate(v); }

}  // namespace

void diffractometer_closed(bool ok, int row, bool own_values_confirmed) {
  const int current = num_file_on_screen;
  int choice = 0;
  if (ok && row >= 1 && row < own_values_row) {
    const Diffractometer& d = diffractometers[static_cast<std::size_t>(row - 1)];
    vs.pv(4) = d.U;
    vs.pv(5) = d.V;
    vs.pv(6) = d.W;
    choice = row;
  } else if (ok && row == own_values_row && own_values_confirmed) {
    choice = own_values_row;
  }
  // A choice of 0 is stored too, so Cancel or unconfirmed own values clear the pattern's earlier
  // choice. The vs.pv widths stay as they were in that case.
  if (current >= 1 && current <= my_diffracto.size()) my_diffracto(current) = choice;
  if (choice == 0) return;
  // For the own-values row nothing was written above, so the lines below log the widths vs.pv
  // already holds.
  log_line(" => diffractometer: " + std::string(rt::trim(diffractometers[static_cast<std::size_t>(choice - 1)].caption)));
  log_line("    => instrumental resolution parameters: ");
  const std::string blanks(17, ' ');
  log_line(blanks + "U:" + rt::fmt("(F10.5)", vs.pv(4)));
  log_line(blanks + "V:" + rt::fmt("(F10.5)", vs.pv(5)));
  log_line(blanks + "W:" + rt::fmt("(F10.5)", vs.pv(6)));
}

void default_parameter_texts(std::vector<std::string>& p) {
  // Blanks are filled before the test below because that test compares text: four blank fields
  // become 0.0, 0.0, 0.05, 0.0, whereas a typed "0" or "0.00" does not match and W is left alone.
  for (std::string& t : p)
    if (rt::trim(t).empty()) t = "0.0";
  if (p.size() >= 4 && p[0] == "0.0" && p[1] == "0.0" && p[2] == "0.0" && p[3] == "0.0") p[2] = "0.05";
}

void default_range_texts(std::array<std::string, 2>& range) {
  if (rt::trim(range[0]).empty()) range[0] = "0.0";
  if (rt::trim(range[1]).empty()) range[1] = "179.";
}

void clamp_range(float& tth_min, float& tth_max) {
  if (tth_min < -179.0f) tth_min = 0.0f;
  if (tth_max > 179.0f) tth_max = 179.0f;
  if (tth_max < tth_min || tth_max - tth_min < 1.0f) {
    tth_min = 0.0f;
    tth_max = 179.0f;
  }
}

std::array<std::string, 4> own_values_texts() { return {text_of(my_U), text_of(my_V), text_of(my_W), text_of(my_Z)}; }

// my_U .. my_Z are copied only after all four texts were read, so an unreadable field leaves the
// user's values as they were even if some of vs.pv has changed.
void own_values_closed(bool ok, const std::array<std::string, 4>& texts) {
  click_on_ok = false;
  if (!ok) return;
  float* targets[4] = {&vs.pv(4), &vs.pv(5), &vs.pv(6), &vs.pv(7)};
  if (!read_in_order(texts, targets)) return;
  my_U = vs.pv(4);
  my_V = vs.pv(5);
  my_W = vs.pv(6);
  my_Z = vs.pv(7);
  click_on_ok = true;
}

std::array<std::string, 6> caglioti_texts(float tth_min, float tth_max) {
  // The last fit's widths when a fit has set them (a peak search's fit
  // keeps them fixed), over its range when it refined all four; before any
  // fit, those a peak search leaves its fit to start from.
  if (vs.code(4) != 0 && vs.code(5) != 0 && vs.code(6) != 0 && vs.code(7) != 0)
    return {text_of(vs.pv(4)), text_of(vs.pv(5)), text_of(vs.pv(6)), text_of(vs.pv(7)), text_of(ain), text_of(afin)};
  if (vs.holds_widths())
    return {text_of(vs.pv(4)), text_of(vs.pv(5)), text_of(vs.pv(6)), text_of(vs.pv(7)), text_of(tth_min),
            text_of(tth_max)};
  // This list counts from 0, so entries 3 .. 6 are the counterparts of vs.pv(4 .. 7); the size
  // test protects the last of them.
  if (const Peak_Fit_Start& s = peak_fit_start; s.set && s.parameters.size() >= 7)
    return {text_of(s.parameters[3].value), text_of(s.parameters[4].value), text_of(s.parameters[5].value),
            text_of(s.parameters[6].value), text_of(tth_min), text_of(tth_max)};
  return {text_of(my_U), text_of(my_V), text_of(my_W), text_of(my_Z), text_of(tth_min), text_of(tth_max)};
}

// Works in two stages. Once the four widths are read they are kept in my_U .. my_Z, even if a
// range text then fails; click_on_ok stays false in that case, and the range is not clamped.
void caglioti_closed(bool ok, const std::array<std::string, 6>& texts, float& tth_min, float& tth_max) {
  click_on_ok = false;
  if (!ok) return;
  float* parameters[4] = {&vs.pv(4), &vs.pv(5), &vs.pv(6), &vs.pv(7)};
  if (!read_in_order(std::span(texts).first(4), parameters)) return;
  my_U = vs.pv(4);
  my_V = vs.pv(5);
  my_W = vs.pv(6);
  my_Z = vs.pv(7);
  float* range[2] = {&tth_min, &tth_max};
  if (!read_in_order(std::span(texts).last(2), range)) return;
  clamp_range(tth_min, tth_max);
  click_on_ok = true;
}

Irf_Captions irf_captions(int kind) {
  if (kind == -1)
    return {"  FWHM** = U.tan**2(theta) + V.tan(theta) + W", "  ETA    = Eta0 + X.2theta + Y.2theta**", "Eta0:",
            "X:", "Y:"};
  return {"  HG**2 = U.tan**2(theta) + V.tan(theta) + W", "  HL    = X.tan(theta) + Y/cos(theta) + Z", "X:", "Y:",
          "Z:"};
}

std::array<std::string, 8> irf_dialog_texts(float tth_min, float tth_max) {
  return {text_of(my_U), text_of(my_V), text_of(my_W), text_of(my_X),
          text_of(my_Y), text_of(my_Z), text_of(tth_min), text_of(tth_max)};
}

// Writes straight into the my_ values and the caller's range, without passing through vs.pv as the
// own-values and Caglioti dialogs do.
void irf_closed(bool ok, const std::array<std::string, 8>& texts, float& tth_min, float& tth_max) {
  click_on_ok = false;
  if (!ok) return;
  float* targets[8] = {&my_U, &my_V, &my_W, &my_X, &my_Y, &my_Z, &tth_min, &tth_max};
  if (!read_in_order(texts, targets)) return;
  clamp_range(tth_min, tth_max);
  click_on_ok = true;
}

void irf_range_closed(bool ok, const std::array<std::string, 2>& texts, float& tth_min, float& tth_max) {
  click_on_ok = false;
  if (!ok) return;
  float* targets[2] = {&tth_min, &tth_max};
  if (!read_in_order(texts, targets)) return;
  clamp_range(tth_min, tth_max);
  click_on_ok = true;
}

}  // namespace curvane
