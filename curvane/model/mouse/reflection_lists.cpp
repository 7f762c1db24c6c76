/*
 * Writes two text files about the reflections of the current plot, one with indices and one with
 * positions. Both functions take their points through the same view filter, collect the lines in
 * memory and hand them to one writer that replaces the file and copies lines to the log. What they
 * return is text for the window: a column header, or a message or refusal.
 */
#include "curvane/model/mouse/reflection_lists.h"

#include <cmath>
#include <fstream>
#include <vector>

#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/mouse/readouts.h"
#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/log_file.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

// Always 32 characters, blank when there is no vector, so the columns stay aligned; the read-outs
// use a trimmed text instead.
std::string k_vector_text(const reflection_t& r) {
  if (r.i_vk == 0 || r.i_phase < 1 || vecteur_k.rows() < r.i_phase || vecteur_k.cols() < r.i_vk)
    return std::string(32, ' ');
  return rt::ftext(32, vecteur_k(r.i_phase, r.i_vk));
}

bool listed(int j, int c) {
  // Points in an excluded region are left out first; both ends of the X range in view count as
  // inside.
  if (nombre_de_regions_exclues > 0 && test_zone_exclue(j, c)) return false;
  return first_X <= X(j, c) && X(j, c) <= last_X;
}

// The lines without trailing blanks, those from the first listed one on
// also logged.
void write_lines(const std::string& path, const std::vector<std::string>& lines, std::size_t first_listed = 0) {
  // The old content is dropped even when there are no lines. A first_listed equal to the number of
  // lines logs nothing.
  std::ofstream out(path, std::ios::trunc);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string t(rt::trim(lines[k]));
    out << t << '\n';
    if (log_file && k >= first_listed) write_log_file(t);
  }
}

}  // namespace

std::string liste_hkl(const std::string& folder) {
  // Single-crystal results stand in curve 1, the reflection marks of a profile in curve 4.
  const int c = TSX_Xtal ? 1 : 4;
  std::vector<std::string> lines;
  for (int j = 1; j <= nombre_de_points(c); ++j) {
    if (!listed(j, c)) continue;
    const reflection_t& r = H_ref(j);
    const std::string hkl = rt::ftext(24, r.hkl);
    const std::string tail = rt::fmt("(3X,A,1X,I2,4X,A)", hkl, r.i_phase, k_vector_text(r));
    std::string line;
    if (!TSX_Xtal) {
      line = rt::fmt("(1X,I6,1X,F12.4)", j, X(j, 4)) + tail;
      // The padding of the vector column is trimmed so that the three F values follow the last
      // text directly.
      if (prof_fit_type.CIF) line = std::string(rt::trim(line)) + rt::fmt("(3F10.5)", r.F2_obs, r.F2_calc, r.F_phase);
    } else if (F2calc_F2obs_plot) {
      line = rt::fmt("(1X,I6,2(1X,F12.4))", j, X(j, 1), Y(j, 1)) + tail;
    } else if (sintheta_plot) {
      line = rt::fmt("(1X,I6,3(1X,F12.4))", j, X(j, 1), Y(j, 1), Y(j, 2)) + tail;
    } else {
      line = rt::fmt("(1X,3(1X,F12.4))", X(j, 1), Y(j, 1), Y(j, 2)) + tail;
    }
    lines.push_back(line.substr(0, 128));
  }
  write_lines(folder + bragg_hkl_name, lines);
  if (TSX_Xtal) {
    if (F2calc_F2obs_plot) return " number   F2obs        F2calc    ( h k l)       phase    kx  ky  kz";
    if (sintheta_plot) return " number   sinTheta/lambda       F2obs        F2calc    ( h k l)       phase    kx  ky  kz";
    return " number   R+/-_obs     R+/-_calc ( h k l)       phase    kx  ky  kz";
  }
  return x_space_head() + "( h k l)             phase    kx  ky  kz";
}

positions_list_t display_liste_reflexions(const std::string& folder) {
  positions_list_t out;
  // The wavelength of the curve on screen, else of the first drawn curve.
  float lambda = 0.0f;
  // If no curve is drawn either, lambda stays 0, which selects the short header and lines without
  // d, Q and the rest.
  if (nb_pattern_to_plot == 1 && num_file_on_screen >= 1) {
    lambda = longueur_d_onde(num_file_on_screen);
  } else {
    for (int i = 1; i <= Npat; ++i)
      if (trace_pattern(i)) {
        lambda = longueur_d_onde(i);
        break;
      }
  }
  // These reflections carry their own wavelength, so it is used for each line and takes the last
  // column in place of the intensity.
  const bool own_wave = prof_fit_type.Tessaro;
  std::vector<std::string> lines;
  if (lambda >= eps)
    lines.emplace_back(own_wave ? " number  2Theta(deg.)             d(\u00c5)           Q(\u00c5-1)   sin_Th/l (A-1)        "
                                  "1/d (A-1)        wave"
                                : " number  2Theta(deg.)             d(\u00c5)           Q(\u00c5-1)   sin_Th/l (A-1)        "
                                  "i/d (A-1)        intensity");
  else
    lines.emplace_back(" number  2Theta(deg.)        intensity");
  lines.emplace_back(std::string(110, '-'));
  if (TSX_Xtal || data_single_crystal)
    out.refusal = "! Option not available with single crystal data !";
  else if (prof_fit_type.Rietan2000)
    out.refusal = "! Option not available with Rietan2000 data !";
  else if (prof_fit_type.JANA2000_2006)
    out.refusal = "! Option not available with Jana2000/Jana2006 data !";
  // The header lines are already collected here, so a refused list still replaces the file;
  // passing their number keeps them out of the log.
  if (!out.refusal.empty()) {
    write_lines(folder + reflections_positions_name, lines, lines.size());
    return out;
  }
  // 0 means that no curve holds positions. The loop tests it before asking for the number of
  // points, and the file then has only its header.
  const int n = prof_fit_type.Tessaro ? 4 : file_type.PKR ? 5 : peak_search ? 2 : 0;
  for (int j = 1; n != 0 && j <= nombre_de_points(n); ++j) {
    if (!listed(j, n)) continue;
    const float x = X(j, n);
    float intensity = Y(j, n);
    // For fitted peaks the fitted intensity replaces the height of the mark, where a record
    // exists.
    if (file_type.PKR && static_cast<std::size_t>(j) <= Profile_parameter.size())
      intensity = Profile_parameter[static_cast<std::size_t>(j - 1)].intensite;
    const float wave = own_wave ? H_ref(j).wave : lambda;
    if (lambda >= eps && wave >= eps) {
      // x is 2theta in degrees, so dividing by 360 gives theta in radians. For x = 60 and a
      // wavelength of 1.5, s is 0.5, d is 1.5, stl 0.3333, Q 4.18879 and 1/d 0.66667.
      const float s = std::sin(x * 3.14159265f / 360.0f);
      const float d = wave / (2.0f * s), stl = s / wave, q = 4.0f * 3.14159265f * s / wave;
      lines.push_back(rt::fmt("(1X,I3,6(1X,F16.5))", j, x, d, q, stl, 1.0f / d, own_wave ? wave : intensity));
    } else {
      lines.push_back(rt::fmt("(1X,I3,2(1X,F16.5))", j, x, intensity));
    }
  }
  // The title and the dashed rule are the first two lines; only what follows goes to the log.
  write_lines(folder + reflections_positions_name, lines, 2);
  out.message = std::string("! Position list is stored in the \"") + reflections_positions_name + "\" file";
  return out;
}

}  // namespace curvane
