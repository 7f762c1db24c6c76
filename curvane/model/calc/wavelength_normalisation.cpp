/*
 * Recomputes the pattern on screen for another wavelength, and scales the displayed patterns to a
 * common maximum. The wavelength change fills a new pattern slot and a temporary file in the same
 * loop, then renames the file and makes the slot a loaded pattern by raising Npat. The
 * normalisation works in place on the intensities and their deviations. Dialogs are reached
 * through hooks, and both operations set click_on_ok once their work is done.
 */
#include "curvane/model/calc/wavelength_normalisation.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>

#include "curvane/model/calc/calculation_hooks.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

constexpr char angstrom = '\xC5';  // the file's one byte (ISO 8859-1)

// Succeeds only when the hook confirms through click_on_ok and leaves a wavelength above 0.1; with
// no hook installed the answer is no.
bool ask_wavelength(int i) {
  wl = click_on_ok = false;
  if (calculation_hooks.select_longueurdonde) calculation_hooks.select_longueurdonde(i);
  return click_on_ok && longueur_d_onde(i) > 0.1f;
}

}  // namespace

std::string nwl_file_name(const std::string& source) {
  if (rt::file_name_dot(source, rt::Dot::last) == 0) {
    // Without a dot only the folder is kept, so "data/run" gives "data/new_wave_length.NWL", while
    // "run.v2.dat" gives "run.v2.NWL".
    const std::string_view part = rt::file_name_part(source);
    return source.substr(0, source.size() - part.size()) + "new_wave_length.NWL";
  }
  return rt::file_code(source, rt::Dot::last) + ".NWL";
}

void change_wave_length() {
  const int c = num_file_on_screen, p = Npat + 1;
  click_on_ok = false;
  if (p > MaxCourbes) {
    message_box(" ! No free pattern for the new wavelength: close a pattern first !", message_caption);
    return;
  }
  const bool was_change = change_wl;
  change_wl = true;
  // Puts change_wl back on every way out, including the early returns when a wavelength is
  // refused.
  struct Restore {
    bool v;
    ~Restore() { change_wl = v; }
  } restore{was_change};
  // The old wavelength is asked for only when it is missing, the new one each time.
  if (longueur_d_onde(c) < 0.1f && !ask_wavelength(c)) return;
  if (!ask_wavelength(p)) return;
  const float old_wl = longueur_d_onde(c), new_wl = longueur_d_onde(p);
  // The text goes to a ".part" name and is renamed once complete, so a failed write does not leave
  // half a file under the final name.
  const std::string name = nwl_file_name(data_file(c).name), part = name + ".part";
  std::ofstream out(part, std::ios::binary);
  out << "! Powder Diffraction Pattern calculated from : " << data_file(c).name << '\n'
      << "! Old wavelength: " << rt::fmt("(F10.5)", old_wl) << ' ' << angstrom << '\n'
      << "! New wavelength: " << rt::fmt("(F10.5)", new_wl) << ' ' << angstrom << '\n';
  const float half_degree = static_cast<float>(std::numbers::pi / 360.0),
              to_degrees = static_cast<float>(180.0 / std::numbers::pi);
  int kept = 0;
  for (int j = 1; j <= nombre_de_points(c); ++j) {
    // Bragg's law at constant d: sin theta grows with the wavelength. At 2theta = 60, going from
    // 1.0 to 1.5 gives s = 0.75 and about 97.18 degrees; going to 2.5 gives 1.25, which no angle
    // satisfies, and the point is dropped before the square root.
    const float s = std::sin(X(j, c) * half_degree) * new_wl / old_wl;
    if (s * s >= 1.0f) continue;
    const float tth = 2.0f * std::atan(s / std::sqrt(1.0f - s * s)) * to_degrees;
    // A separate counter closes the gaps left by dropped points.
    ++kept;
    X(kept, p) = tth;
    Y(kept, p) = Y(j, c);
    out << rt::fmt("(2F15.5)", tth, Y(j, c)) << '\n';
  }
  // Closed before the test, because buffered output may fail only when it is flushed.
  out.close();
  if (!out || rt::rename_file(part, name, true) != 0) {
    rt::delete_file(part);
    message_box(" ! Cannot write " + name + " !", message_caption);
  } else {
    info_text = name + " has been created ";
    message_box(rt::trim(info_text), message_caption);
  }
  // The new pattern takes the slot of the supplementary curve.
  Npat = p;
  // The slot now counts in Npat; leaving sup set would make loops up to Npat + sup run one slot
  // too far.
  sup = 0;
  nombre_de_points(p) = kept;
  data_file(p).title = "new_wave_length";
  data_file(p).format = 1;
  data_file(p).name = name;
  trace_pattern(p) = true;
  // No deviations are computed for the new points, so a flag left by the slot's former curve must
  // not apply to them.
  if (sigma.allocated() && p <= sigma.ubound()) sigma(p) = false;
  nb_pattern_to_plot = Npat;
  click_on_ok = true;
}

void data_normalization() {
  click_on_ok = false;
  const std::optional<std::string> typed =
      calculation_hooks.normalization_rate ? calculation_hooks.normalization_rate(transf_variable_text_formate(100.0f))
                                           : std::nullopt;
  if (typed) {
    const std::optional<float> read = read_real_field(or_default(*typed, "1."));
    if (!read) return;
    // Zero, negative and tiny rates fall back to 100.
    const float rate = *read < eps ? 100.0f : *read;
    std::string refused;
    for (int i = 1; i <= Npat + sup; ++i) {
      const int n = nombre_de_points(i);
      if (!trace_pattern(i) || n < 1) continue;
      float m = Y(1, i);
      for (int j = 2; j <= n; ++j) m = std::max(m, Y(j, i));
      // A maximum of zero would divide by zero and a negative one would turn the curve over, so
      // such patterns are left alone and named together in one message.
      if (m <= 0.0f) {
        refused += (refused.empty() ? "" : ", ") + data_file(i).title;
        continue;
      }
      // With a maximum of 250 and a rate of 100 the factor is 0.4; the deviations take the same
      // factor, which keeps the relative errors.
      const float f = rate / m;
      const bool with_sigma = sigma_arrays && sigma.allocated() && sigma(i);
      for (int j = 1; j <= n; ++j) {
        Y(j, i) *= f;
        if (with_sigma) sigY(j, i) *= f;
      }
    }
    if (!refused.empty())
      message_box(" ! No positive intensity, left unchanged: " + refused + " !", message_caption);
    log_line(std::string(10, ' ') + " ===> normalization_rate: " + rt::fmt("(F10.4)", rate));
    click_on_ok = true;
  }
  if (calculation_hooks.calcul_extrema) calculation_hooks.calcul_extrema();
  // Copied after the extrema hook so that the user limits take up the values it leaves.
  user_zoom_ymax = zoom_Ymax;
  user_zoom_ymin = zoom_Ymin;
}

}  // namespace curvane
