/*
 * Turns a mouse click or a step command into text lines and highlighted points, working on shared
 * 1-based arrays where a column is a curve and a row a point. A click picks one curve from the
 * plot flags, compares its points with the click in window portions and formats a line for the
 * hits. With sup_file on, the points are also copied into column Npat+1, the supplementary curve.
 * Stepping reads its current selection back from that column and then leaves a single marker
 * there, so clicks and steps share this state.
 */
#include "curvane/model/mouse/readouts.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "curvane/model/mouse/coordinates.h"
#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "library/profile_fit/peak_width_roots.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// The k-vector of reflection j without trailing blanks (none when the
// reflection has no propagation vector).
std::string k_vector(int j) {
  const reflection_t& r = H_ref(j);
  // The table's size is tested before it is read, so a phase or vector number beyond vecteur_k
  // gives an empty text instead of an access outside the table.
  if (r.i_vk == 0 || vecteur_k.rows() < r.i_phase || vecteur_k.cols() < r.i_vk || r.i_phase < 1) return {};
  return trimmed(vecteur_k(r.i_phase, r.i_vk));
}

// XND counts only when its indices exist, and TSX_Xtal rules out every kind, because curve 4 is
// not what such a plot shows as its result.
bool profile_with_marks() {
  return (prof_fit_type.Tessaro || prof_fit_type.Rietan2000 || prof_fit_type.JANA2000_2006 || prof_fit_type.CIF ||
          (prof_fit_type.XND && XND_hkl_exist)) &&
         !TSX_Xtal;
}

// The line of reflection mark j of curve 4 by the profile's kind.
std::string mark_line(int j) {
  const reflection_t& r = H_ref(j);
  const std::string hkl = trimmed(r.hkl);
  if (prof_fit_type.CIF)
    return rt::fmt("(1X,I6,1X,F12.4,3X,A,1X,I2,4X,A,3F10.5)", j, X(j, 4), hkl, r.i_phase, k_vector(j), r.F2_obs,
                   r.F2_calc, r.F_phase);
  if (prof_fit_type.XND) return rt::fmt("(1X,I6,1X,F12.4,3X,A,2X,I3,2X,I3)", j, X(j, 4), hkl, r.i_phase, r.i_wave);
  return rt::fmt("(1X,I6,1X,F12.4,3X,A,1X,I2,4X,A,I3)", j, X(j, 4), hkl, r.i_phase, k_vector(j), r.i_wave);
}

// Against sin(theta)/lambda a line holds three numbers: X and Y of curve 1, then Y of curve 2 at
// the same point number. Otherwise X and Y of curve 1 are enough.
std::string single_crystal_line(int j, bool against_stl) {
  const reflection_t& r = H_ref(j);
  if (against_stl)
    return rt::fmt("(1X,I6,3(1X,F12.4),3X,A,1X,I2,4X,A)", j, X(j, 1), Y(j, 1), Y(j, 2), trimmed(r.hkl), r.i_phase,
                   k_vector(j));
  return rt::fmt("(1X,I6,2(1X,F12.4),3X,A,1X,I2,4X,A)", j, X(j, 1), Y(j, 1), trimmed(r.hkl), r.i_phase, k_vector(j));
}

std::string microstructure_line(int j, int c) {
  return rt::fmt("(1X,I6,2(1X,F12.4),5X,A)", j, X(j, c), Y(j, c), trimmed(H_ref(j).hkl));
}

// The distance is taken after conversion to window portions, so the tolerance stays the same on
// screen at any zoom. A distance equal to the tolerance is a hit only with inclusive, which
// affichage_hkl asks for and click_readout does not.
bool near_x(float px, int j, int c, bool inclusive) {
  float p = 0.0f;
  get_coord_pixel("X", X(j, c), p);
  const float d = std::fabs(px - p);
  return inclusive ? d <= Critere_x : d < Critere_x;
}
bool near_y(float py, int j, int c, bool inclusive) {
  float p = 0.0f;
  get_coord_pixel("Y", Y(j, c), p);
  const float d = std::fabs(py - p);
  return inclusive ? d <= critere_y : d < critere_y;
}

// The supplementary curve's point n from point j of curve c.
void highlight(int n, int j, int c) {
  // A column or row beyond the arrays is dropped silently. sup is set only once a point is really
  // copied; step_reflexion reads it to know whether a selection exists.
  const int h = Npat + 1;
  if (h > X.cols() || n > X.rows()) return;
  sup = 1;
  X(n, h) = X(j, c);
  Y(n, h) = Y(j, c);
}

// Red unless the source is itself red, then blue, so the highlight stands out from the marks it
// covers. Type, size and pen width stay those of the source.
feature_t red_or_blue(const feature_t& from) {
  feature_t f = from;
  f.color = from.color == rgb_red ? rgb_blue : rgb_red;
  f.style = 0;
  return f;
}

// The multiple m (2 ... 5) with indices of a = m times those of b.
std::optional<int> multiple(const reflection_t& a, const reflection_t& b, bool descending) {
  // With a = (4 0 2) and b = (2 0 1) the answer is 2. For a nonzero b at most one m can fit, so
  // the direction matters only when both are (0 0 0): 2 ascending, 5 descending.
  for (int k = 0; k < 4; ++k) {
    const int m = descending ? 5 - k : 2 + k;
    if (a.h == m * b.h && a.k == m * b.k && a.l == m * b.l) return m;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> popup_of(const std::vector<std::string>& hit_lines) {
  std::vector<std::string> entries;
  const int n = static_cast<int>(hit_lines.size());
  // One entry is given up for the closing count: 24 hits are all shown, while 30 hits give 23
  // lines and "... 7 more".
  const int shown = n > popup_entries ? popup_entries - 1 : n;
  for (int k = 0; k < shown; ++k) entries.push_back(trimmed(rt::adjustl(hit_lines[static_cast<std::size_t>(k)])).substr(0, 128));
  if (n > popup_entries) entries.push_back("... " + std::to_string(n - shown) + " more");
  return entries;
}

std::string fitted_peak_line(int j) {
  // Peaks are numbered from 1 and the vector from 0. A number without a record falls back to a
  // default one, so the line can still be written.
  const profile_parameter_t p = j >= 1 && static_cast<std::size_t>(j) <= Profile_parameter.size()
                                    ? Profile_parameter[static_cast<std::size_t>(j - 1)]
                                    : profile_parameter_t{};
  const float H = p.fwhm, eta = p.eta;
  // Without a usable width, or with eta above 1, the split into Gaussian and Lorentzian parts is
  // not attempted and asterisks stand in for the widths.
  if (H < 1.0e-6f || eta > 1.0f)
    return rt::fmt("(1X,I6,1X,F10.4,3X,F10.2,2F8.4,2A)", j, X(j, 5), p.intensite, H, eta, "  ******", "  ******");
  // The Lorentzian width comes first, as a fraction of H found from eta; the Gaussian width is
  // then solved from H and that Lorentzian width, so the two calls can't be swapped.
  const float q = klvr_profile_fit::feta_root(eta);
  const float GL = q * H;
  const float GG = klvr_profile_fit::fgau_root(H, GL);
  constexpr float pi = 3.14159265f;
  // From here on widths become integral breadths (area over height). The last one is that of the
  // whole pseudo-Voigt: with H = 0.1 it is about 0.106 for eta = 0 and 0.157 for eta = 1, matching
  // the pure Gaussian and Lorentzian formulas.
  const float bL = 0.5f * pi * GL;
  const float bG = 0.5f * GG * std::sqrt(pi / std::log(2.0f));
  const float b = 0.5f * pi * H / (eta + (1.0f - eta) * std::sqrt(pi * std::log(2.0f)));
  return rt::fmt("(1X,I6,1X,F10.4,3X,F10.2,7F8.4)", j, X(j, 5), p.intensite, H, eta, GG, GL, bG, bL, b);
}

// Serves both the click and the hover: the hits are counted and highlighted either way, but lines
// are written only with click on and a non-null lines.
int affichage_hkl(bool click, float px, float py, std::vector<std::string>* lines) {
  int count = 0;
  const int h = Npat + 1;
  std::vector<int> phases;
  for (int j = 1; j <= nombre_de_points(4); ++j) {
    if (nombre_de_regions_exclues > 0 && test_zone_exclue(j, 4)) continue;
    if (!near_x(px, j, 4, true) || !near_y(py, j, 4, true)) continue;
    ++count;
    if (click && lines) lines->push_back(mark_line(j));
    if (!sup_file) continue;
    // The running count is the row, so the hits fill rows 1 ... count without gaps, and phases
    // keeps the same order.
    highlight(count, j, 4);
    phases.push_back(H_ref(j).i_phase);
    pattern(h) = red_or_blue(PRF_pattern(4));
    copy_x_space_values(h);
  }
  // With no hit, the supplementary curve, the highlight arrays and tmp_integer keep what they held
  // before.
  if (count != 0 && sup_file) {
    nombre_de_points(h) = count;
    trace_pattern(h) = true;
    highlight_X.assign(count, 0.0f), highlight_Y.assign(count, 0.0f);
    for (int k = 1; k <= count && k <= X.rows(); ++k)
      highlight_X[static_cast<std::size_t>(k - 1)] = X(k, h), highlight_Y[static_cast<std::size_t>(k - 1)] = Y(k, h);
    highlight_phase = phases;
    tmp_integer = count;
  }
  return count;
}

readout_click_t click_readout(float px, float py) {
  click_on_tic = true;
  readout_click_t r;
  const int h = Npat + 1;
  // Profile marks come before every other kind and are left entirely to affichage_hkl. The size is
  // tested first because curve 4 may not exist.
  if (trace_pattern.size() >= 4 && trace_pattern(4) && profile_with_marks()) {
    r.searched = r.reflection_marks = true;
    r.hits = affichage_hkl(true, px, py, &r.lines);
    r.popup = popup_of(r.lines);
    return r;
  }
  // The curve searched and whether the click's height matters.
  enum class kind { f2, stl, peaks, mic, comments } k;
  int c = 1;
  bool by_y = true;
  // The first condition that holds wins, so the order ranks the kinds when several flags are on.
  // Without by_y, a click at any height above or below a point finds it.
  if (TSX_Xtal && F2calc_F2obs_plot) {
    k = kind::f2;
  } else if (TSX_Xtal && (sintheta_plot || Flipping_ratio_plot)) {
    k = kind::stl, by_y = false;
  } else if (trace_pattern.size() >= 5 && trace_pattern(5) && file_type.PKR) {
    k = kind::peaks, c = 5;
  } else if (nb_pattern_to_plot == 1 && file_type.MIC && hkl_indices) {
    k = kind::mic, c = num_file_on_screen, by_y = false;
    // The fit line is switched off by the click itself, even if it hits no point.
    plot_linear_fit = false;
  } else if (fichier_pgf_comm) {
    k = kind::comments, c = special_pat;
  } else {
    return r;
  }
  r.searched = true;
  r.pkr_window = k == kind::peaks;
  r.full_redraw = k == kind::f2 || k == kind::stl;
  // The curve number comes from shared state and may be below 1 when no curve is chosen; the click
  // then counts as searched, with no hits.
  if (c < 1) return r;
  int n = 0;  // points copied into the supplementary curve
  std::vector<std::string> hit_lines;
  // n grows with each copied point, harmonics included, so it can exceed r.hits.
  auto copy = [&](int j) {
    if (sup_file) highlight(++n, j, c);
  };
  for (int j = 1; j <= nombre_de_points(c); ++j) {
    if (!near_x(px, j, c, false) || (by_y && !near_y(py, j, c, false))) continue;
    std::string line;
    switch (k) {
      case kind::f2: line = single_crystal_line(j, false); break;
      case kind::stl: line = single_crystal_line(j, true); break;
      case kind::peaks: line = fitted_peak_line(j); break;
      case kind::mic: line = microstructure_line(j, c); break;
      case kind::comments: line = rt::fmt("(1X,I6,1X,F12.4,3X,A)", j, X(j, c), trimmed(H_ref(j).hkl)); break;
    }
    ++r.hits;
    // The line is kept twice: r.lines also receives the harmonics for the window, while the popup
    // is built from the direct hits alone.
    hit_lines.push_back(line);
    r.lines.push_back(line);
    copy(j);
    if (sup_file) {
      switch (k) {
        case kind::f2:
        case kind::stl:
          longueur_d_onde(h) = longueur_d_onde(1);
          PRF_pattern(h) = {.color = rgb_red, .type = 5, .size = PRF_pattern(1).size, .style = 0,
                            .pen_width = PRF_pattern(h).pen_width};
          break;
        case kind::peaks: pattern(h) = red_or_blue(PKR_pattern(5)); break;
        case kind::comments:
          pattern(h) = red_or_blue(pattern(special_pat));
          // red_or_blue has cleared the style, so the curve's own one is put back for commented
          // marks.
          pattern(h).style = pattern(special_pat).style;
          if (F2calc_F2obs_plot && TSX_Xtal) pattern(h).color = rgb_red, pattern(h).type = 5, pattern(h).style = 0;
          break;
        case kind::mic:
          MIC_pattern(h) = {.color = rgb_red, .type = MIC_pattern(c).type, .size = MIC_pattern(c).size, .style = 0,
                            .pen_width = MIC_pattern(c).pen_width};
          break;
      }
    }
    if (k != kind::mic) continue;
    // The harmonics of the hit, then its base and the base's other orders.
    const reflection_t& hit = H_ref(j);
    // For a hit (1 1 1) this adds (2 2 2) as n = 2 and so on up to n = 5, where these are present
    // in the curve.
    for (int i = 1; i <= nombre_de_points(c); ++i)
      if (const auto m = multiple(H_ref(i), hit, false)) {
        r.lines.push_back(microstructure_line(i, c) + "     " + " << n = " + rt::fmt("(I1)", *m));
        copy(i);
      }
    // For a hit (2 2 2) with (1 1 1) in the curve, (1 1 1) is the base and (3 3 3) is added as 1/n
    // = 3. The search ends at the first base in point order: for (4 0 0), whichever of (2 0 0) and
    // (1 0 0) stands first.
    for (int b = 1; b <= nombre_de_points(c); ++b) {
      const auto mb = multiple(hit, H_ref(b), true);
      if (!mb) continue;
      for (int i = nombre_de_points(c) - 1; i >= 1; --i)
        if (const auto m = multiple(H_ref(i), H_ref(b), false); m && H_ref(i).hkl != hit.hkl) {
          r.lines.push_back(microstructure_line(i, c) + "     " + " << 1/n = " + rt::fmt("(I1)", *m));
          copy(i);
        }
      // The base comes after its other orders and carries the hit's own multiple, 2 for the hit (2
      // 2 2).
      r.lines.push_back(microstructure_line(b, c) + "     " + " << 1/n = " + rt::fmt("(I1)", *mb));
      copy(b);
      break;
    }
  }
  if (sup_file) {
    // Unlike affichage_hkl, a search without hits empties the supplementary curve, since n is then
    // 0.
    nombre_de_points(h) = n;
    trace_pattern(h) = true;
    data_file(h).title = k == kind::comments ? "selected_point" : "selected_(hkl)";
    if (r.full_redraw) selected_tics_file = h;
    if (n != 0) hkl_buttons = false;
  }
  r.popup = popup_of(hit_lines);
  return r;
}

// ---------------------------------------------------------------- stepping

std::string x_space_head() {
  static const char* spaces[] = {" number  Bragg position     ", " number  Q (\u00c5-1)            ",
                                 " number  d (\u00c5)              ", " number  sinTheta/lambda    ",
                                 " number  1/d (\u00c5-1)          "};
  // X_space counts from 1; values outside 1 ... 5 take the nearest end, so 0 reads as the Bragg
  // position.
  return spaces[std::clamp(X_space, 1, 5) - 1];
}

std::string reflexions_window_title() {
  const std::string head = x_space_head();
  if (prof_fit_type.Tessaro) {
    if (TSX_Xtal) {
      if (F2calc_F2obs_plot) return " number   F2obs        F2calc    (h k l)       phase    kx  ky  kz";
      if (sintheta_plot) return " number   sinTheta/lambda       F2obs        F2calc    (h k l)       phase    kx  ky  kz";
      return " number   R+/-_obs     R+/-_calc ( h k l)       phase    kx  ky  kz";
    }
    return head + "(h k l)       phase    kx  ky  kz" + (X_space == 1 ? "     wave_id" : "");
  }
  if (prof_fit_type.Rietan2000 || prof_fit_type.JANA2000_2006 || prof_fit_type.CIF) {
    std::string t = head + "(h k l)       phase";
    if (prof_fit_type.JANA2000_2006) t += "     wave_id";
    // The three F columns are announced only when curve 4 has points, as their values come from
    // its reflections.
    if (prof_fit_type.CIF && nombre_de_points(4) > 0) t += "     F2_obs     F2_calc     F_phase";
    return t;
  }
  if (prof_fit_type.XND && XND_hkl_exist) return head + "(h k l)       phase      wave_id";
  if (file_type.MIC && WHP_plot) return " number  1/d (\u00c5-1)          beta_star x1000      (h k l)";
  if (file_type.MIC && ASS_plot) return " number  beta*/d*2 (\u00c5-1)    (beta*/d*)**2        (h k l)";
  if (fichier_pgf_comm) return " number    Bragg_position   comment";
  return {};
}

namespace {

enum class step_kind { none, profile, single_crystal, peaks, mic };

// Sets n to the curve to step through and returns its kind; n is untouched for none. When fitted
// peaks and single-crystal results are both present, fit_first decides which goes first;
// step_reflexion sets it for backward steps.
step_kind stepping_curve(int& n, bool fit_first) {
  const bool profile = (prof_fit_type.Tessaro || prof_fit_type.Rietan2000 || prof_fit_type.JANA2000_2006 ||
                        prof_fit_type.CIF) &&
                       !data_single_crystal && !TSX_Xtal;
  const bool shown4 = trace_pattern.size() >= 4 && trace_pattern(4);
  const bool shown5 = trace_pattern.size() >= 5 && trace_pattern(5);
  if (shown4 && profile) return n = 4, step_kind::profile;
  if (fit_first && shown5 && file_type.PKR) return n = 5, step_kind::peaks;
  if (TSX_Xtal && prof_fit_type.Tessaro) return n = 1, step_kind::single_crystal;
  if (!fit_first && shown5 && file_type.PKR) return n = 5, step_kind::peaks;
  if (file_type.MIC) return n = 1, step_kind::mic;
  return step_kind::none;
}

std::string step_line(step_kind k, int j, int n) {
  switch (k) {
    case step_kind::profile:
      if (prof_fit_type.CIF) return mark_line(j);
      return rt::fmt("(1X,I6,1X,F12.4,3X,A,1X,I2,4X,A)", j, X(j, n), trimmed(H_ref(j).hkl), H_ref(j).i_phase,
                     k_vector(j));
    case step_kind::single_crystal: return single_crystal_line(j, sintheta_plot);
    case step_kind::peaks: {
      const profile_parameter_t p = static_cast<std::size_t>(j) <= Profile_parameter.size()
                                        ? Profile_parameter[static_cast<std::size_t>(j - 1)]
                                        : profile_parameter_t{};
      // Only the fitted values are shown here; the split widths and breadths belong to
      // fitted_peak_line.
      return rt::fmt("(1X,I6,1X,F10.4,3X,F10.2,2F8.4)", j, X(j, n), p.intensite, p.fwhm, p.eta);
    }
    case step_kind::mic: return rt::fmt("(1X,I6,2(1X,F12.4),5X,A)", j, X(j, 1), Y(j, 1), trimmed(H_ref(j).hkl));
    case step_kind::none: break;
  }
  return {};
}

// The point last reached in each direction, kept between calls. Without sup_file no search is made
// and the marker goes back to this point.
int last_forward = 0, last_backward = 0;

step_t step_reflexion(bool forward) {
  step_t out;
  click_on_tic = true;
  int n = 0;
  const step_kind k = stepping_curve(n, !forward);
  // The kind is tested first: with none, n is still 0 and is no curve number.
  if (k == step_kind::none || nombre_de_points(n) < 1) return out;
  out.stepped = true;
  out.pkr_window = k == step_kind::peaks;
  const int h = Npat + 1;
  const int count = nombre_de_points(n);
  const bool d_space = X_space == 3;
  int& kept = forward ? last_forward : last_backward;
  int j = std::max(kept, 1);
  // Beyond the selection by eps, told by the difference (in single
  // precision selection + eps is the selection itself past 16).
  auto beyond = [&](float x, float selection) {
    // d falls where the Bragg angle rises, so in d space a forward step looks for smaller values
    // and a backward step for larger ones.
    const bool up = forward != d_space;
    return up ? x - selection >= eps : selection - x >= eps;
  };
  if (sup_file) {
    // The selection is the last point of the supplementary curve, left by a click or an earlier
    // step. With none it is 0, so outside d space a forward step takes the first point in view at
    // eps or more.
    const float selection = nombre_de_points(h) > 0 && sup == 1 ? X(nombre_de_points(h), h) : 0.0f;
    bool found = false;
    for (int t = 0; t < count; ++t) {
      // The scan starts from the end opposite to the movement, so with points in positional order
      // the first one beyond the selection is the nearest. For 10, 20, 30 and a selection at 20,
      // forward meets 30 and backward meets 10.
      const int i = forward ? 1 + t : count - t;
      if (nombre_de_regions_exclues > 0 && !plot_in_excluded_regions && test_zone_exclue(i, n)) continue;
      if (X(i, n) < first_X || X(i, n) > last_X) continue;
      if (!beyond(X(i, n), selection)) continue;
      j = i;
      found = true;
      break;
    }
    if (!found) {
      j = forward ? count : 1;
    } else {
      out.lines.push_back(step_line(k, j, n));
      if (k == step_kind::profile) {
        const int next = forward ? 1 : -1;
        // Reflections sharing a position are reported together, since the next step would pass
        // over them as not beyond the selection. For 20, 30, 30, 40 from 20, both at 30 are
        // listed, the marker lands on the second, and the next step reaches 40.
        while (j + next >= 1 && j + next <= count && !beyond(X(j + next, n), X(j, n))) {
          j += next;
          out.lines.push_back(step_line(k, j, n));
        }
      }
    }
  }
  kept = j;
  sup = 1;
  // The marker replaces the whole supplementary curve by one point, which the next step reads back
  // as its selection.
  X(1, h) = X(j, n);
  Y(1, h) = Y(j, n);
  longueur_d_onde(h) = longueur_d_onde(1);
  feature_t& f = (k == step_kind::single_crystal && !sintheta_plot) ? PRF_pattern(h) : pattern(h);
  const feature_t& from = k == step_kind::peaks ? PKR_pattern(n) : k == step_kind::mic ? MIC_pattern(n) : PRF_pattern(n);
  f.type = (k == step_kind::single_crystal && !sintheta_plot) ? 5 : from.type;
  f.size = from.size;
  // If the source curve is red, the marker keeps the colour it already had.
  if (from.color != rgb_red) f.color = rgb_red;
  f.style = 0;
  nombre_de_points(h) = 1;
  trace_pattern(h) = true;
  data_file(h).title = "selected_(hkl)";
  return out;
}

}  // namespace

step_t affichage_reflexion_suivante() { return step_reflexion(true); }
step_t affichage_reflexion_precedente() { return step_reflexion(false); }

}  // namespace curvane
