/*
 * Applies what the user types in the shift, offset, X-space, wavelength and p1 dialogs. Text
 * builders show the current values, and the closing functions read the edited texts, update the
 * shared state and, for the shifts, move the points. Shifts act on the whole plot and offsets on
 * single curves, or on all traced curves when same_for_all is set. The last typed value and the
 * running total are kept apart, and the totals grow with each accepted entry. Flags such as
 * click_on_ok, wl and coef_p1 are lowered before the input is examined, so a rejected entry leaves
 * them false.
 */
#include "curvane/model/plot/shift_dialogs.h"

#include <cmath>

#include "curvane/model/plot/curve_moves.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

// The fields read in order into the targets; false at the first that
// cannot be read (those before it keep their new values).
template <std::size_t N>
bool read_in_order(const std::array<std::string, N>& texts, const std::array<float*, N>& targets,
                   std::string_view empty = {}) {
  // With a non-empty `empty` text, each field goes through or_default before it is read; otherwise
  // it is read as typed.
  for (std::size_t k = 0; k < N; ++k) {
    const std::optional<float> v = read_real_field(empty.empty() ? texts[k] : or_default(texts[k], empty));
    if (!v) return false;
    *targets[k] = *v;
  }
  return true;
}

std::string cut(std::string_view text, std::size_t n) { return std::string(text.substr(0, std::min(n, text.size()))); }

}  // namespace

std::array<std::string, 3> zero_shift_texts() {
  return {transf_variable_text_formate(GLB1), transf_variable_text_formate(GLB8), transf_variable_text_formate(GLB9)};
}

void zero_shifts_closed(bool ok, const std::array<std::string, 3>& texts) {
  if (!ok || !read_in_order(texts, {&GLB1, &GLB8, &GLB9}, "0.0")) return;
  // The correction is subtracted in place from the angle it was computed for, so confirming again
  // corrects the already corrected angles. For data not in 2theta the points stay put, but the
  // values are still stored and logged.
  if (data_2theta)
    for (int k = 1; k <= Npat + sup; ++k)
      for (int i = 1; i <= nombre_de_points(k); ++i) X(i, k) -= decalage_angulaire(X(i, k));
  log_value_line("Constant 2theta zero shift:", GLB1);
  log_value_line("Cos(Theta) zero shift:", GLB8);
  log_value_line("Sin(Theta) zero shift:", GLB9);
  dessin();
}

std::array<std::string, 2> shift_texts() {
  return {transf_variable_text_formate(shift_x), transf_variable_text_formate(shift_y)};
}

void shifts_closed(bool ok, const std::array<std::string, 2>& texts) {
  if (!ok) {
    shift_X_input = shift_Y_input = false;
    return;
  }
  if (!read_in_order(texts, {&shift_x, &shift_y}, "0.0")) return;
  // shift_x and shift_y hold only this move, while the totals add up: 0.1 followed by 0.2 gives a
  // total of 0.3. An unreadable field returns above, before the totals change.
  total_shift_x += shift_x;
  total_shift_y += shift_y;
  // A move of 1e-6 or less counts as none: the points are not touched and the input flag keeps its
  // earlier state.
  if (std::fabs(shift_x) > 1.0e-6f) {
    shift_calc("X", shift_x);
    shift_X_input = true;
  }
  if (std::fabs(shift_y) > 1.0e-6f) {
    shift_calc("Y", shift_y);
    shift_Y_input = true;
  }
  log_value_line("X:", shift_x);
  log_value_line("Y:", shift_y);
  dessin();
}

// Must follow the same same_for_all choice as offsets_closed, so that the values shown are the
// ones that will be overwritten.
std::array<std::string, 2> offset_texts(int i) {
  if (same_for_all) return {transf_variable_text_formate(common_offset_X), transf_variable_text_formate(common_offset_Y)};
  return {transf_variable_text_formate(offset_X(i)), transf_variable_text_formate(offset_Y(i))};
}

std::string offset_title(int i) { return same_for_all ? "Same offset values for all curves:" : curve_title(i); }

void offsets_closed(bool ok, int i, const std::array<std::string, 2>& texts) {
  click_on_ok = false;
  if (!same_for_all) {
    if (!ok || !read_in_order(texts, {&offset_X(i), &offset_Y(i)})) return;
    // This branch adds the offset to the curve's totals and raises click_on_ok, but does not call
    // offset_calc, unlike the common branch below.
    total_offset_X(i) += offset_X(i);
    total_offset_Y(i) += offset_Y(i);
    log_line("     . " + curve_title(i));
    log_value_line("X:", offset_X(i));
    log_value_line("Y:", offset_Y(i));
    click_on_ok = true;
    return;
  }
  if (!ok || !read_in_order(texts, {&common_offset_X, &common_offset_Y}, "0.0")) return;
  // The common offsets go to the totals of every curve they moved, as the
  // plot-state file keeps them per pattern.
  const bool move_x = std::fabs(common_offset_X) > 1.0e-6f, move_y = std::fabs(common_offset_Y) > 1.0e-6f;
  // Every curve receives the common value as its own offset, but only traced curves move and add
  // to their totals. With 0.5 in X and curve 2 of three not traced, all three store 0.5 while the
  // totals of 1 and 3 alone grow.
  for (int k = 1; k <= Npat + sup; ++k) {
    if (move_x) {
      offset_X(k) = common_offset_X;
      if (trace_pattern(k)) {
        offset_calc("X", common_offset_X, k);
        total_offset_X(k) += common_offset_X;
      }
    }
    if (move_y) {
      offset_Y(k) = common_offset_Y;
      if (trace_pattern(k)) {
        offset_calc("Y", common_offset_Y, k);
        total_offset_Y(k) += common_offset_Y;
      }
    }
  }
  log_value_line("X:", common_offset_X);
  log_value_line("Y:", common_offset_Y);
  click_on_ok = true;
}

// Only one of the three data flags is true afterwards; the X values themselves are not converted
// here.
void x_space_closed(bool ok, int choice) {
  if (!ok || choice < 1 || choice > 3) return;
  legend_X.text = choice == 1 ? legend_2theta : choice == 2 ? legend_tof : legend_energy;
  data_2theta = choice == 1;
  data_tof = choice == 2;
  data_energy = choice == 3;
}

std::string wavelength_label(int i) {
  if (prof_fit_type.Tessaro && TSX_Xtal) return std::string(rt::trim(PRF_reduit));
  return curve_title(i);
}

std::string wavelength_title(int i) {
  return i != num_file_on_screen && change_wl ? " Enter new wavelength (\u00c5):" : " Enter wavelength (\u00c5):";
}

// Tries the pattern's own wavelength, then the first pattern holding one above 0.1, and gives 0 if
// there is none. If pattern 3 has none and pattern 2 is the first with one, 1.54, then 1.54 is
// offered.
float offered_wavelength(int i) {
  const auto usable = [](int k) { return k >= 1 && k <= longueur_d_onde.size() && longueur_d_onde(k) > 0.1f; };
  if (usable(i)) return longueur_d_onde(i);
  for (int k = 1; k <= Npat + sup; ++k)
    if (usable(k)) return longueur_d_onde(k);
  return 0.0f;
}

void wavelength_closed(bool ok, int i, const std::string& text) {
  wl = click_on_ok = false;
  if (rt::trim(text).empty() || !ok) return;
  const std::optional<float> v = read_real_field(text);
  // selected_lambda takes any readable number, even one refused just below; the pattern's own
  // wavelength changes only after the test. Writing that test as a negated comparison makes it
  // refuse NaN too.
  if (v) selected_lambda = *v;
  if (!v || !(selected_lambda > 0.1f)) {
    // Said, not passed over: no conversion follows.
    message_box(" ! " + std::string(rt::trim(text)) + " is no wavelength: enter one above 0.1 \u00c5 !",
                "Curvane message:");
    return;
  }
  wl = click_on_ok = true;
  longueur_d_onde(i) = selected_lambda;
}

std::string p1_title() {
  if (data_tof) return "Enter p1 coefficient: t.o.f. = p1 . d(\u00c5):";
  if (data_energy) return "Enter p1 coefficient: energy (KeV) = p1 / d(\u00c5):";
  return {};
}

void p1_closed(bool ok, int i, const std::string& text) {
  coef_p1 = false;
  if (rt::trim(text).empty() || !ok) return;
  const std::optional<float> v = read_real_field(text);
  if (!v) return;
  p1(i) = *v;
  // The coefficient is stored whatever its size; coef_p1 says whether it is large enough to use.
  coef_p1 = p1(i) > eps;
}

std::array<std::string, 3> same_for_all_texts(std::string_view name) {
  const std::string trimmed(rt::trim(name));
  // The outer cut to 32 characters can shorten the ending: "same " and " for all files" take 19,
  // so only names of up to 13 characters show the caption in full.
  return {cut("same " + cut(trimmed, 27) + " for all files", 32), "one file, one " + cut(name, 18),
          "Select " + cut(trimmed, 32)};
}

void same_for_all_closed(bool ok, bool first) {
  click_on_ok = ok;
  // Cancel keeps the earlier mode, which the offset dialog then goes on using.
  if (ok) same_for_all = first;
}

}  // namespace curvane
