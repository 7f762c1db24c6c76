/*
 * Turns the plot state into lists a drawing routine can paint: clipped points, legend pieces, the
 * list of curve names and the reflection labels. Positions are portion coordinates from x_portion
 * and y_portion, so prepare_redraw must have set the transform, frame and drawing order first.
 * Excluded regions, the kind of file and the profile flags decide what is kept and how it is
 * coloured. Besides returning its labels, reflection_texts can store their heights in a free
 * column of Y.
 */
#include "curvane/model/plot/plot_figures.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "curvane/model/plot/graduations.h"
#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_state.h"

namespace curvane {

namespace {
std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }
bool refinement_profile() {
  return prof_fit_type.Tessaro || prof_fit_type.Rietan2000 || prof_fit_type.JANA2000_2006 || prof_fit_type.CIF;
}
}  // namespace

// The special styles cover only the first curves, 1 to 4 for RIETVELD and 1 to 5 for PKR; later
// curves of such files fall through to the general choice.
feature_t get_plot_features(int n) {
  if (n < 5 && file_type.RIETVELD) return PRF_pattern(n);
  if (n < 6 && file_type.PKR) return PKR_pattern(n);
  if (!file_type.MIC) return pattern(n);
  return MIC_pattern(n);
}

std::vector<plot_point_t> visible_points(int i, bool skip_excluded) {
  std::vector<plot_point_t> points;
  const bool regions = nombre_de_regions_exclues > 0;
  for (int j = 1; j <= nombre_de_points(i); ++j) {
    const float x = x_portion(X(j, i));
    // A point outside the frame in X is dropped, while one outside in Y is moved to the nearest
    // edge below, so a line through a tall peak runs along the frame instead of losing the point.
    if (!(cadre.gauche <= x && x <= cadre.droite)) continue;
    const bool excluded = regions && test_zone_exclue(j, i);
    if (excluded && skip_excluded) continue;
    const float y = std::fmin(std::fmax(y_portion(Y(j, i)), cadre.haut), cadre.bas);
    // j is kept with the point, since after skipping, the place in the list no longer gives the
    // index in the arrays.
    points.push_back({j, x, y, excluded});
  }
  return points;
}

bool profile_hides_excluded(int i) {
  return prof_fit_type.Tessaro || prof_fit_type.Rietan2000 || prof_fit_type.JANA2000_2006 ||
         (prof_fit_type.CIF && i == 3);
}

int point_color(int curve_color, bool excluded, bool profile_hides) {
  if (!excluded) return curve_color;
  // A hidden point is not removed here but painted in back_plot_color; leaving it out is the job
  // of skip_excluded in visible_points.
  return plot_in_excluded_regions && !profile_hides ? excluded_region_color : back_plot_color;
}

std::vector<text_piece_t> x_legend_pieces(bool greek_unicode) {
  const std::string text = rtrim(legend_X.text);
  if (text.empty()) return {};
  const std::size_t n = text.size();
  // The text matches when it is the beginning of a stock legend, so one cut short is still
  // recognised; an edited legend matches none and is returned as a single plain piece. Empty text,
  // which would match every legend, has been returned already.
  auto matches = [&](const std::string& stock) { return stock.compare(0, n, text) == 0 && n <= stock.size(); };
  // The flag true marks the pieces with Greek letters, given either as Unicode or as the letters
  // q, m and l for a symbol font.
  auto g = [&](const char* symbol, const char* unicode) { return text_piece_t{greek_unicode ? unicode : symbol, true}; };
  if (matches(legend_2theta)) return {g("2q (\u00b0)", "2\u03b8 (\u00b0)")};
  if (matches(legend_tof)) return {{"t.o.f. (", false}, g("m ", "\u00b5 "), {"sec.)", false}};
  if (matches(legend_stl))
    return {{"sin", false}, g("q ", "\u03b8 "), {"/", false}, g("l", "\u03bb"), {"(\u00c5-1) ", false}};
  return {{text, false}};
}

file_name_list_t file_name_list() {
  file_name_list_t list;
  list.header_x = legend_filename.position_X - 0.025f;
  list.header_y = legend_filename.position_Y - 0.035f;
  if (file_type.RIETVELD) {
    list.header = rtrim(PRF_reduit) + ":";
    list.header_color = legend_main.color;
  } else if (file_type.INSTRM14 || file_type.PKR) {
    list.header = rtrim(fichier_reduit) + ":";
    list.header_color = 0;
  }
  int k = -1;
  // Works in both directions: 1 to 5 by 1 gives 5 / 1 and 5 to 1 by -1 gives -5 / -1, both 5.
  const int count = (last_file - first_file + step_file) / step_file;
  for (int c = 0, i = first_file; c < count; ++c, i += step_file) {
    if (!trace_pattern(i)) continue;
    // Counts drawn curves only, so hidden ones leave no empty row in the list.
    ++k;
    file_name_entry_t e;
    e.i = i;
    e.x = legend_filename.position_X;
    e.y = legend_filename.position_Y + 0.035f * static_cast<float>(k);
    // The name in the curve's colour and its sample as the curve is drawn.
    const feature_t drawn = get_plot_features(i);
    e.color = drawn.color;
    e.title = blank(data_file(i).title) ? std::string() : rtrim(data_file(i).title);
    e.sample = drawn;
    list.entries.push_back(std::move(e));
  }
  return list;
}

std::string position_text(float x) {
  char b[64];
  std::snprintf(b, sizeof b, "%12.4f", static_cast<double>(x));
  // A number too wide for its field becomes asterisks: 12345678 would need 13 characters with its
  // 4 decimals.
  return std::string(b).size() > 12 ? std::string(12, '*') : std::string(b);
}

std::string d_text(float x, float lambda) {
  // Bragg's law with x as 2theta in degrees, halved before conversion: x = 60 and lambda = 1.54
  // give sin 30 = 0.5 and d = 1.54.
  const double theta = static_cast<double>(x) / 2.0 * std::numbers::pi / 180.0;
  const float d = static_cast<float>(lambda / (2.0 * std::sin(theta)));
  char b[64];
  std::snprintf(b, sizeof b, "%.4f", static_cast<double>(d));
  std::string f = b;
  if (f.size() > 12) f = std::string(12, '*');
  return " [d = " + f + " A]";
}

namespace {
// Kept between calls: when none of the curves 1 to Npat is drawn, the curve found last supplies
// the wavelength, at first curve 1.
int lambda_curve = 1;

float reflection_lambda() {
  if (nb_pattern_to_plot == 1 && num_file_on_screen >= 1) return longueur_d_onde(num_file_on_screen);
  for (int i = 1; i <= Npat; ++i)
    if (trace_pattern(i)) {
      lambda_curve = i;
      break;
    }
  return longueur_d_onde(lambda_curve);
}

// Finds the curve whose points are the reflections; the order of the tests settles which rule wins
// when several flags are set. 0 makes reflection_texts return an empty list.
int reflection_curve() {
  // Every slot of a multi-scan file is a scan: no list of reflections.
  if (file_type.multi_scans) return 0;
  if (file_type.MIC) return num_file_on_screen;
  if (refinement_profile()) return reflexion_file ? nb_pattern_to_plot + 1 : 4;
  if (peak_search) return Npat;
  if (file_type.PKR) return 5;
  if (special_pat != 0 && fichier_pgf_comm) return special_pat;
  return nb_pattern_to_plot + 1;
}

// The position and d texts by the phase's flags.
std::string phase_position_text(float x, float lambda, int p) {
  // Without a usable wavelength, or with X_space other than 1, no d can be worked out, and the
  // position is given whatever the phase's flags say.
  if (lambda < eps || X_space != 1) return position_text(x);
  const bool with_d = write_d_reflexion(p);
  if (!write_position_reflexion(p)) return with_d ? d_text(x, lambda) : std::string();
  return position_text(x) + (with_d ? d_text(x, lambda) : std::string());
}
}  // namespace

std::vector<reflection_text_t> reflection_texts() {
  std::vector<reflection_text_t> out;
  const float lambda = reflection_lambda();
  const int n = reflection_curve();
  // Guards the column index, since nb_pattern_to_plot + 1 or a fixed curve number may exceed the
  // columns present.
  if (n < 1 || n > X.cols()) return out;
  const bool own_profile = prof_fit_type.Tessaro;
  const bool d_allowed = lambda >= eps && X_space == 1;
  int skip = 0;
  for (int j = 1; j <= nombre_de_points(n); ++j) {
    const reflection_t& r = H_ref(j);
    if (r.i_wave == 2) continue;
    // Phase numbers below 1 use the flags of phase 1, which keeps the index valid.
    const int p = std::max(1, r.i_phase);
    if (own_profile && !reflexion_file && !write_indices_reflexion(p) && !write_position) continue;
    // Passes over reflections whose indices an earlier label has already joined. It counts entries
    // and does not compare X, so it relies on reflections with equal X being neighbours.
    if (skip > 0) {
      --skip;
      continue;
    }
    if (nombre_de_regions_exclues > 0 && test_zone_exclue(j, n)) continue;
    const float x = X(j, n);
    const float px = x_portion(x);
    if (!(cadre.gauche <= px && px <= cadre.droite)) continue;
    float y;
    if (file_type.MIC || (special_pat != 0 && fichier_pgf_comm)) {
      y = Y(j, n);
    } else {
      // The label is put at the top of the nearby profile: m is the first point of curve 1 beyond
      // x, or its last point. With X of 10, 20, 30, 40 and x = 25, m is 3, and the highest of
      // curves 1 and 2 at point 3 and curve 1 at points 2 and 1 is taken. The search expects X to
      // increase along curve 1.
      const int n1 = nombre_de_points(1);
      int m = n1;
      for (int q = 2; q <= n1; ++q)
        if (X(q, 1) > x) {
          m = q;
          break;
        }
      y = -1.0e30f;
      // The tests on m keep the indices at 1 or more when curve 1 has fewer than three points.
      if (m >= 1) y = std::max({Y(m, 1), Y(m, 2)});
      if (m - 1 >= 1) y = std::max(y, Y(m - 1, 1));
      if (m - 2 >= 1) y = std::max(y, Y(m - 2, 1));
    }
    // The label's height for the plot files, in the slot after the
    // reflections; never in a loaded pattern.
    if ((indices_hkl.write || write_position) && n + 1 > Npat + sup && n + 1 <= Y.cols()) Y(j, n + 1) = y;
    float py = y_portion(y);
    // A top above the frame would put the label outside, so it is brought a little below the upper
    // edge: 0.1 becomes 0.12.
    if (py < cadre.haut) py = cadre.haut * 1.2f;

    std::string text;
    if (!indices_hkl.write) {
      if (!write_position) {
        // Removes the 6 characters " [d = " and puts them back without the leading blank, as no
        // position stands before the d value here.
        if (peak_search && peak_search_write_d && d_allowed) text = "[d = " + d_text(x, lambda).substr(6);
      } else if (!d_allowed) {
        text = position_text(x);
      } else if (!peak_search) {
        text = phase_position_text(x, lambda, p);
      } else {
        text = position_text(x) + (peak_search_write_d ? d_text(x, lambda) : std::string());
      }
      if (own_profile && !write_position) text.clear();
    } else {
      text = rtrim(r.hkl);
      int merged = 0;
      for (int k = j + 1; k <= nombre_de_points(n); ++k)
        if (std::fabs(X(k, n) - x) < 1e-5f && write_indices_reflexion(std::max(1, H_ref(k).i_phase))) {
          text += "  " + rtrim(H_ref(k).hkl);
          ++merged;
        }
      // Three reflections at one X give a single label with three sets of indices, and the next
      // two are then skipped.
      skip = merged;
      if (refinement_profile() && !reflexion_file && r.i_vk != 0) text += " + k" + std::to_string(r.i_vk);
      // Clears the joined indices too when the phase does not show them; the position can still be
      // added afterwards.
      if (!own_profile && !reflexion_file && !write_indices_reflexion(p)) text.clear();
      if (write_position) text += "  " + phase_position_text(x, lambda, p);
    }
    // An entry is added even when its text is empty, so the caller may receive labels with nothing
    // to write; j links each one to its reflection.
    out.push_back({j, px - 0.01f, py - 0.025f, rtrim(text)});
  }
  return out;
}

}  // namespace curvane
