/*
 * Runs a constant-wavelength profile fit and writes its results. cwl_profile_fitting() settles the
 * file names, opens the listing, counts the free parameters, rereads the data when pattern 1 does
 * not hold them and passes the points in range to run_fit_cycles(). If divergence() finds nothing
 * wrong, cwl_output_files() and cwl_pkr_output_window() write the results. The listing unit and
 * the three pending groups are shared by these functions, so an exit must close the one and commit
 * or drop the others. Parameters are numbered: nine global ones, the background heights, then four
 * per peak.
 */
#include "curvane/model/calc/cwl_engine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <initializer_list>
#include <new>

#include "curvane/model/calc/cwl_final_plot.h"
#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/cwl_pik.h"
#include "curvane/model/calc/cwl_simulation.h"
#include "curvane/model/calc/resolution_ipc.h"
#include "curvane/model/calc/tch_widths.h"
#include "curvane/model/files/data_lines.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "library/math/math_general.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace cw = cw_diffraction_pv;
namespace model = klvr_profile_fit::cw_diffraction_pv;

namespace {

constexpr char caption[] = "Curvane message:";

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// A per-peak result file: its head (written when the file is new) and the
// lines of this fit's group, appended at the end of the fit.
struct Group_File {
  std::string path;
  // True between open_group() and the commit or drop; commit_group() ignores a group that was not
  // opened for this fit.
  bool used = false;
  std::vector<std::string> head, lines;
};
// Opened by cwl_profile_fitting(), filled by cwl_pkr_output_window() and committed afterwards,
// hence kept outside both.
Group_File ref_file, irf_file, rst_file;
// Where each file's last group started, so that a repeated fit replaces it.
std::map<std::string, std::uintmax_t> group_start;

// A fit's group: the file is made (with its head when new) only when the
// fit ends with results, so that a fit that did not run leaves none.
void open_group(Group_File& g, const std::string& path, const std::vector<std::string>& head) {
  g.path = path;
  g.used = true;
  g.head = head;
  // Lines left by an earlier fit must not join this one.
  g.lines.clear();
}

void drop_group(Group_File& g) {
  g.used = false;
  g.lines.clear();
}

// Creates the file with its head if needed, cuts off this file's previous group when asked,
// appends the new lines and remembers where they begin. Cutting is possible only for a group
// written since the map was last emptied; otherwise the lines are simply added at the end.
void commit_group(Group_File& g, bool replace_previous) {
  if (!g.used) return;
  // Cleared first, so that an early return on a file error also ends the group and a second commit
  // writes nothing.
  g.used = false;
  std::error_code ec;
  if (!std::filesystem::exists(g.path, ec)) {
    std::ofstream made(g.path);
    if (!made) {
      message_box("! Cannot create the file: " + g.path + " !", caption);
      return;
    }
    for (const std::string& l : g.head) made << l << '\n';
  }
  const auto it = group_start.find(g.path);
  if (replace_previous && it != group_start.end()) {
    const std::uintmax_t size = std::filesystem::file_size(g.path, ec);
    // With a last group starting at byte 500 in a file of 800 bytes, the file is cut to 500 and
    // the new group starts there again. A file that has become shorter than the remembered start
    // is left as it is, since resizing would lengthen it.
    if (!ec && it->second <= size) std::filesystem::resize_file(g.path, it->second, ec);
  }
  // Measured after the cut and before the append, so it is the offset of this group's first line.
  const std::uintmax_t start = std::filesystem::exists(g.path, ec) ? std::filesystem::file_size(g.path, ec) : 0;
  std::ofstream f(g.path, std::ios::app);
  if (!f) {
    message_box("! Cannot write the file: " + g.path + " !", caption);
    return;
  }
  for (const std::string& l : g.lines) f << l << '\n';
  f.close();
  group_start[g.path] = start;
}

// A file written beside and renamed over the old one; a message naming it
// when it cannot be made.
bool write_whole(const std::string& path, const std::vector<std::string>& lines) {
  // The lines go to a neighbouring name first, so an error while writing leaves the existing file
  // at path untouched.
  const std::string tmp = path + ".part";
  {
    std::ofstream f(tmp);
    if (f)
      for (const std::string& l : lines) f << l << '\n';
    if (!f) {
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      message_box("! Cannot create the file: " + path + " !", caption);
      return false;
    }
  }
  // The block above has ended the stream's life, so the temporary file is closed here before it is
  // renamed.
  if (rt::rename_file(tmp, path, true) != 0) {
    message_box("! Cannot create the file: " + path + " !", caption);
    return false;
  }
  return true;
}

// A negative unit means no listing. out() then drops its lines, so a listing that could not be
// opened does not stop the fit.
int out_unit = -1;
void out(std::string_view line) {
  if (out_unit >= 0) rt::write_record(out_unit, line);
}
void out_log(std::string_view line) {
  out(line);
  if (log_file) write_log_file(line);
}

// Packs the refined values in parameter order, skipping the fixed ones: with codes 1, 0, 1 the
// values 5, 6, 7 become 5, 7.
std::vector<float> free_values() {
  std::vector<float> a;
  for (int k = 1; k <= cw::vs.n_par; ++k)
    if (cw::code(k) != 0) a.push_back(cw::pv(k));
  return a;
}

// Why the fit's values are no result, or empty: a refined value that is no
// number, a peak gone farther from the fitted range than the range is wide
// (a range of background alone lets a peak run off to any position), a
// refined Ka2/Ka1 ratio outside 0 to 1, or the automatic fit's mixing
// outside 0 to 1 (a false minimum, or a line that is no pseudo-Voigt).
std::string divergence(float lo, float hi) {
  for (int k = 1; k <= cw::vs.n_par; ++k)
    if (cw::code(k) != 0 && !std::isfinite(cw::pv(k)))
      return "! The fit diverged: a refined value is no number; no results are written !";
  const auto number = [](std::string_view format, float v) {
    const std::string t = rt::fmt(format, v);
    // Removes the padding of the fixed-width field for use inside a sentence. The min keeps the
    // start within the text when it is entirely blank, where the search returns npos and substr
    // would throw.
    return t.substr(std::min(t.find_first_not_of(' '), t.size()));
  };
  // A range from 20 to 30 is 10 wide, so positions from 10 to 40 are accepted.
  const float width = hi - lo;
  for (int j = 1; j <= npeak; ++j) {
    const float p = cw::pv(cw::peak_index(j));
    // A position that is not a number fails both comparisons and is therefore reported as well,
    // even if it was fixed.
    if (p >= lo - width && p <= hi + width) continue;
    return "! The fit diverged: peak " + std::to_string(j) + " went to " + number("(es12.4)", p) +
           ", far from the fitted range " + number("(f12.4)", lo) + " to " + number("(f12.4)", hi) +
           "; no results are written !";
  }
  // The K-alpha2 line is never stronger than K-alpha1.
  if (cw::code(1) != 0 && model::doublet() && !(cw::pv(1) >= 0.0f && cw::pv(1) <= 1.0f))
    return "! The fit diverged: the Ka2/Ka1 ratio went to " + number("(es12.4)", cw::pv(1)) +
           ", outside 0 to 1; no results are written !";
  // Each peak is a pseudo-Voigt function of a positive area: a refined
  // mixing lies within 0 to 1, a refined area is not below 0 (values the
  // user fixed are his model and stay as given).
  for (int j = 1; j <= npeak; ++j) {
    const int k = cw::peak_index(j);
    const std::string peak = npeak == 1 ? std::string("the peak") : "peak " + std::to_string(j);
    // The mixing of a peak is Eta0 + X * position + its own shift: 0.3 + 0.005 * 40 + 0.1 gives
    // 0.6. It is checked as a sum because one refined term is enough to push it out of range.
    const float eta = cw::pv(8) + cw::pv(9) * cw::pv(k) + cw::pv(k + 3);
    const bool eta_refined = cw::code(8) != 0 || cw::code(9) != 0 || cw::code(k + 3) != 0;
    if (eta_refined && !(eta >= 0.0f && eta <= 1.0f))
      return "! The fit diverged: the mixing (eta) of " + peak + " went to " + number("(f12.4)", eta) +
             ", outside 0 to 1; no results are written !";
    if (cw::code(k + 1) != 0 && cw::pv(k + 1) < 0.0f)
      return "! The fit diverged: the area of " + peak + " went to " + number("(es12.4)", cw::pv(k + 1)) +
             ", below 0; no results are written !";
  }
  return "";
}

// The title of the listing: the pattern's, or the data file's short name
// for a file-driven fit.
std::string listing_title() {
  if (fit_from_pik) return std::string(rt::file_name_part(trimmed(fit_file_name)));
  // The size test comes before the access because a fit can start with no pattern on screen.
  if (num_file_on_screen >= 1 && data_file.size() >= num_file_on_screen) return data_file(num_file_on_screen).title;
  return "";
}

void write_starting_model() {
  const auto& v = cw::vs;
  out(rt::fmt("(a,2f14.6)", " => Wave (A)               :", alpha1, alpha2));
  if (log_file) write_log_file(rt::fmt("(a,2f14.6)", " => Wave (A)                :", alpha1, alpha2));
  out("");
  out(" => Global parameters                 Flag");
  if (log_file) write_log_file(" => Global parameters                   Flag");
  static const char* const glob[] = {" => Kalph2/Kalph1 ratio    :", " => Asymmetry parameter S_L:",
                                     " => Asymmetry parameter D_L:"};
  static const char* const glob_log[] = {" => Kalph2/Kalph1 ratio     : ", " => Asymmetry parameter(S_L): ",
                                         " => Asymmetry parameter(D_L): "};
  for (int k = 1; k <= 3; ++k) {
    out(rt::fmt("(a,f14.6,i3)", glob[k - 1], cw::pv(k), cw::code(k)));
    if (log_file) write_log_file(rt::fmt("(a,f14.6,i3)", glob_log[k - 1], cw::pv(k), cw::code(k)));
  }
  out("");
  for (const char* l : {"      Profile Parameters for Pseudo-Voigt", "        pV(x) = ETA* L(x) + (1-ETA)* G(x)",
                        "    FWHM = SQRT((U tanT + V) tanT + W) + Z/cosT", "    ETA  = Eta0 + X * 2T "})
    out_log(l);
  out("");
  static const char* const prof[] = {" => Parameter  U           :", " => Parameter  V           :",
                                     " => Parameter  W           :", " => Parameter  Z           :",
                                     " => Parameter Eta0         :", " => Parameter  X           :"};
  static const char* const prof_log[] = {" => Parameter  U        :", " => Parameter  V        :",
                                         " => Parameter  W        :", " => Parameter  Z        :",
                                         " => Parameter Eta0      :", " => Parameter  X        :"};
  for (int k = 4; k <= 9; ++k) {
    out(rt::fmt("(a,f14.6,i3)", prof[k - 4], cw::pv(k), cw::code(k)));
    if (log_file) write_log_file(rt::fmt("(a,f14.6,i3)", prof_log[k - 4], cw::pv(k), cw::code(k)));
  }
  out("");
  out_log(" => Background parameters");
  out_log("      Scatt. Variable     Background  Flag");
  // Background point i has its height in parameter 9 + i, right after the nine global ones.
  for (int i = 1; i <= cw::n_ba; ++i) out_log(rt::fmt("(2f18.4,i4)", cw::bac_pos(i), cw::pv(9 + i), cw::code(9 + i)));
  out("");
  out_log("      Position      Intensity      D-Gamma         D-Eta          Flags");
  out("");
  for (int j = 1; j <= npeak; ++j) {
    const int k = cw::peak_index(j);
    out_log(rt::fmt("(f14.6,f14.2,2f14.6,5x,4i3)", cw::pv(k), cw::pv(k + 1), cw::pv(k + 2), cw::pv(k + 3), cw::code(k),
                    cw::code(k + 1), cw::code(k + 2), cw::code(k + 3)));
  }
  model::set_nampar(cw::n_ba, npeak);
  out("");
  // Uses the count that cwl_profile_fitting() stores in n_free, so this function has to be called
  // after that count is made.
  out_log(rt::fmt("(a,i4)", " => Total number of refined parameters: ", v.n_par > 0 ? cw::c.n_free : 0));
  out("");
}

// Sorts pattern p by increasing X, the ordinates and sigmas following.
void sort_pattern(int p) {
  const int n = nombre_de_points(p);
  if (n < 2) return;
  std::vector<float> xs(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) xs[static_cast<std::size_t>(i - 1)] = X(i, p);
  // Sorted data, the usual case, are left alone and need no copies.
  if (std::is_sorted(xs.begin(), xs.end())) return;
  std::vector<int32_t> idx(static_cast<std::size_t>(n));
  klvr_math_general::sort_r(rt::View1<const float>(xs.data(), n), n, rt::View1<int32_t>(idx.data(), n));
  const bool own_sigma = sigY.allocated() && sigY.cols() > 1 && n <= sigY.rows();
  // The old ordinates and sigmas are copied out first; writing the new order straight into the
  // pattern would destroy values still to be moved.
  std::vector<float> ys(xs.size()), ss(xs.size());
  for (int i = 1; i <= n; ++i) {
    ys[static_cast<std::size_t>(i - 1)] = Y(i, p);
    if (own_sigma) ss[static_cast<std::size_t>(i - 1)] = sigY(i, p);
  }
  for (int i = 1; i <= n; ++i) {
    // idx gives, for each new place, the old point number counted from 1. For abscissae 30, 10, 20
    // it is 2, 3, 1.
    const int k = idx[static_cast<std::size_t>(i - 1)];
    X(i, p) = xs[static_cast<std::size_t>(k - 1)];
    Y(i, p) = ys[static_cast<std::size_t>(k - 1)];
    if (own_sigma) sigY(i, p) = ss[static_cast<std::size_t>(k - 1)];
  }
}

void close_out() {
  if (out_unit >= 0) rt::close_unit(out_unit);
  // Back to -1, so later calls of out() are ignored and a second close does nothing.
  out_unit = -1;
}

}  // namespace

// Finds which data file the fit belongs to and stores its name and format. For a fit driven by a
// parameter file the names are already set. When a fit result is displayed, the name and format
// come from the head of that result file, since the pattern on screen is not the raw data.
void fit_data_file_of_plot() {
  if (fit_from_pik) return;
  if (file_type.PKR) {
    std::ifstream f(cwl_result_file(fit_file_name));
    std::string l1, l2, l3;
    // Title, data file name and format code are the first three lines, in the order
    // cwl_output_files() writes them.
    if (std::getline(f, l1) && std::getline(f, l2) && std::getline(f, l3)) {
      // The first colon is the one of the label, so a path that contains a colon itself is kept
      // whole.
      const std::size_t a = l2.find(':'), b = l3.find(':');
      if (a != std::string::npos) current_file_name = trimmed(rt::adjustl(l2.substr(a + 1)));
      if (b != std::string::npos) {
        int fmt = 0;
        // If the format does not read, the current Num_file_format stays in force and is stored
        // below.
        if (rt::list_read(l3.substr(b + 1), rt::InList(&fmt)) == 0) Num_file_format = fmt;
      }
      fit_file_name = current_file_name;
      fit_file_format = Num_file_format;
    }
    return;
  }
  if (num_file_on_screen >= 1 && data_file.size() >= num_file_on_screen) {
    Num_file_format = data_file(num_file_on_screen).format;
    current_file_name = data_file(num_file_on_screen).name;
    fit_file_name = current_file_name;
    fit_file_format = Num_file_format;
  }
}

// Tells whether pattern 1 still holds the data file as read, so that the fit can skip reading it
// again. Fit results and patterns left by a final fit plot are refused even when the name matches.
bool fit_data_on_screen() {
  if (Npat < 1 || file_type.PKR || fit_plot_curves > 0 || data_file.size() < 1) return false;
  // A format of 0 is taken as not given, and then the name alone decides.
  if (fit_file_format != 0 && data_file(1).format != fit_file_format) return false;
  return trimmed(data_file(1).name) == trimmed(fit_file_name);
}

// A sigma table with several columns has one per pattern; a single column is used whatever the
// pattern. Without a stored sigma, counting statistics apply: 400 counts give 20. Negative
// ordinates give 0, which take_fit_points() replaces.
float fit_point_sigma(int i, int pat) {
  if (sigY.allocated() && i <= sigY.rows()) {
    const int col = sigY.cols() > 1 ? pat : 1;
    return sigY(i, col);
  }
  return std::sqrt(std::max(Y(i, pat), 0.0f));
}

// Copies the points of the closed range lo to hi in pattern order, with weights 1 / sigma^2, and
// leaves the calculated profile at zero. Returns false, with empty vectors, when memory runs out.
bool take_fit_points(Fit_Points& pts, int pat, float lo, float hi) {
  for (std::vector<float>* v : {&pts.x, &pts.y, &pts.w, &pts.yc}) v->clear();
  pts.zero_sigma = 0;
  try {
    for (int i = 1; i <= nombre_de_points(pat); ++i) {
      const float x = X(i, pat);
      if (!(lo <= x && x <= hi)) continue;
      float s = fit_point_sigma(i, pat);
      // Zero, negative and not-a-number sigmas would give an unusable weight; they count as 1 and
      // are tallied for the listing.
      if (!(s > 0.0f)) {
        s = 1.0f;
        ++pts.zero_sigma;
      }
      pts.x.push_back(x);
      pts.y.push_back(Y(i, pat));
      pts.w.push_back(1.0f / (s * s));
    }
    pts.yc.assign(pts.x.size(), 0.0f);
  } catch (const std::bad_alloc&) {
    // Assigning new vectors gives the memory back, which clear() need not do.
    for (std::vector<float>* v : {&pts.x, &pts.y, &pts.w, &pts.yc}) *v = std::vector<float>();
    pts.zero_sigma = 0;
    return false;
  }
  return true;
}

// Repeats the least-squares run until it converges or the user declines to go on, and returns the
// last chi2. The caller learns the outcome from is_converged in the shared conditions, not from
// the return value. The parameters keep their refined values between rounds, so Continue resumes
// from where the last run stopped.
float run_fit_cycles(const klvr_optimization_lsq::Point_Model& model, const std::vector<float>& x,
                     const std::vector<float>& y, std::vector<float>& w, std::vector<float>& yc, int unit,
                     const std::function<void(std::string_view)>& window_line, std::string_view converged_text,
                     std::string_view converged_caption, float lo, float hi,
                     const std::function<bool()>& acceptable) {
  namespace lsq = klvr_optimization_lsq;
  lsq::Lsq_Setup_Type& c = klvr_profile_fit::fitconditions;
  const int n = static_cast<int>(x.size());
  // The run's summary: max_cycles + 2 texts of 256 characters (it writes
  // into them keeping their length).
  std::vector<std::string> lines(static_cast<std::size_t>(std::max(c.max_cycles, 0) + 2), std::string(256, ' '));
  const rt::View1<const float> vx(x.data(), n), vy(y.data(), n);
  const rt::View1<float> vw(w.data(), n), vyc(yc.data(), n);
  float chi2 = 0.0f;
  for (;;) {
    // Blanked before each round, because the first blank line marks the end of the summary below
    // and an older, longer summary would otherwise show through.
    std::fill(lines.begin(), lines.end(), std::string(256, ' '));
    lsq::marquardt_fit_v1(model, vx, vy, vw, vyc, n, c, klvr_profile_fit::fitparams, unit, chi2,
                          rt::View1<std::string>(lines.data(), static_cast<int>(lines.size())));
    if (window_line)
      for (const std::string& l : lines) {
        if (trimmed(l).empty()) break;
        window_line(trimmed(l));
      }
    // A run may settle on values that are no result, such as a mixing of 1.4. The convergence is
    // then withdrawn before the message appears or the range is recorded.
    if (c.is_converged && acceptable && !acceptable()) {
      c.is_converged = false;
      return chi2;
    }
    if (c.is_converged) {
      if (!run_curvane_by_command_file) {
        message_box(converged_text, converged_caption);
        if (log_file) {
          write_log_file(" => Profile fitting:  Convergence Reached !");
          write_log_file(" ");
        }
      }
      // A first fit records its range as one more region while the table has room. A repeated fit
      // covers a range already recorded, so it adds none.
      if (!pekra_again && ALOW.allocated() && nombre_de_regions_exclues < ALOW.size()) {
        ++nombre_de_regions_exclues;
        ALOW(nombre_de_regions_exclues) = lo;
        AHIGH(nombre_de_regions_exclues) = hi;
        // Only the fitted pattern is greyed there, not one read later.
        if (fit_regions_first == 0) fit_regions_first = nombre_de_regions_exclues;
        fit_regions_curves = 1;
      }
      plot_in_excluded_regions = true;
      return chi2;
    }
    // A command-file run has nobody to answer, so it stops after a single round.
    if (run_curvane_by_command_file ||
        message_box("Continue ?", "Profile fitting", box_yes_no | box_icon_question) != answer_yes)
      return chi2;
  }
}

int open_fit_listing(const std::string& path) {
  int unit = -1;
  // Takes the lowest unconnected unit from 1 to 499, passing over the one reserved for reading
  // data, which may be unconnected at this moment and be needed later in the fit.
  for (int u = 1; u <= 499 && unit < 0; ++u)
    if (u != files_detail::data_unit && !rt::unit_connected(u)) unit = u;
  rt::OpenOptions o;
  o.action = rt::OpenAction::write;
  // A listing of the same name from an earlier fit is replaced, not extended.
  o.status = rt::OpenStatus::replace;
  if (unit < 0 || rt::open_unit(unit, path, o) != 0) {
    message_box("! Cannot create the file: " + path + " !", caption);
    return -1;
  }
  return unit;
}

// Returns the reason why the background cannot be interpolated, or an empty text. k counts
// intervals from 1, so interval k lies between points k and k + 1, and its abscissa is at index k
// - 1 of fit_bx.
std::string background_points_refusal() {
  const int k = klvr_profile_fit::zero_width_background_interval();
  if (k == 0) return "";
  const std::string at = rt::fmt("(f16.4)", klvr_profile_fit::fit_bx[static_cast<std::size_t>(k - 1)]);
  return "! Background points " + std::to_string(k) + " and " + std::to_string(k + 1) + " lie at one abscissa, " +
         at.substr(std::min(at.find_first_not_of(' '), at.size())) + ": the background between them has no width; no fit !";
}

// After this no group start is known, so the next fit adds its groups after those already in the
// files, even when it is a repeated one.
void cwl_reset_result_groups() { group_start.clear(); }

// ierr is set to 1 on failure and is not touched on success, so the caller must clear it
// beforehand. The steps depend on each other: names before groups, the free count before the
// starting model, the data before the final range, and the results before the groups are
// committed.
void cwl_profile_fitting(int& ierr) {
  cw::c.is_converged = false;
  fit_data_file_of_plot();
  cw::filecode = cwl_file_stem(fit_file_name);
  if (log_file) {
    write_log_file("");
    write_log_file(" > fit_file_name : " + trimmed(fit_file_name));
    write_log_file(" > file_code     : " + cw::filecode);
  }
  const std::string stem = cw::filecode;
  open_group(ref_file, stem + "_PF.REF", {});
  if (create_IRF_file)
    open_group(irf_file, stem + "_PF.IRF",
               {"! Resolution function (IRESO=8) : 2theta(deg.)  HG(deg.)   HL(deg.)     S_L    D_L",
                rt::fmt("(5x,i3,a)", npeak, "      ! <<== include number of points in the following list")});
  // Noted before the fit, so it tells whether the file was there already and not whether this fit
  // made it.
  if (create_IPC_file && IRF_known && X_space == 1) {
    std::error_code ec;
    IPC_file_exist = std::filesystem::exists(stem + "_PF.IPC", ec);
  }
  if (X_space == 1) {
    std::vector<std::string> head{"! Curvane profile fitting results:",
                                  "!   data file: " + std::string(rt::file_name_part(trimmed(fit_file_name)))};
    if (alpha1 > eps) {
      head.push_back(rt::fmt("(a,f8.5)", "!    wave (A): ", alpha1));
      head.push_back("!");
      head.push_back("!   2theta(deg.)     sig_2theta    d(A)        Intensity  sig_int");
    } else {
      head.push_back("!");
      head.push_back("!   2theta(deg.)     sig_2theta    Intensity  sig_int");
    }
    head.push_back("!" + std::string(80, '-'));
    open_group(rst_file, stem + "_PF.RST", head);
  }
  // Taken once at the start: the groups and the choice of final plot below both follow this value.
  const bool again = pekra_again;
  // Every fit adds its titled table of refined parameters; a repeated fit
  // replaces its own group of positions (and of widths when both fits
  // wrote one).
  const auto end_groups = [again] {
    commit_group(ref_file, false);
    commit_group(irf_file, again && create_IRF_file_previous_run);
    commit_group(rst_file, again);
  };
  // A fit that stops without results writes none of them.
  const auto drop_groups = [] {
    drop_group(ref_file);
    drop_group(irf_file);
    drop_group(rst_file);
  };

  // The listing's head.
  out_unit = open_fit_listing(stem + "_PF.OUT");
  const std::string ttl = listing_title();
  out(" ");
  out(" ");
  out("            ------------------------------------ ");
  out("                  --- PROGRAM: PEKRA ---");
  out("                 (version 3.0 October 1998) ");
  out("            ------------------------------------ ");
  out("");
  out(" => TITLE: " + ttl);
  out("");
  out(" => 2Theta range, peaks and cycles read ");
  const std::vector<std::string> range_lines{
      rt::fmt("(a,1x,f12.6)", " => 2Theta(init)    :", cw::ain), rt::fmt("(a,1x,f12.6)", " => 2Theta(fin )    :", cw::afin),
      rt::fmt("(a,1x,i5)", " => Number of peaks :", npeak),
      rt::fmt("(a,1x,i5)", " => Number of background points :", cw::n_ba),
      rt::fmt("(a,1x,i5)", " => Number of cycles:", cw::c.max_cycles)};
  for (const std::string& l : range_lines) out(l);
  // The writers of the results loop over npeakx, so it must be set before they are called.
  cw::npeakx = npeak;
  if (log_file) {
    write_log_file(" ");
    write_log_file(" ");
    for (const char* l : {"            ------------------------------------ ", "                  --- PROGRAM: PEKRA ---",
                          "                 (version 4.0 December 2003) ",
                          "            ------------------------------------ "})
      write_log_file(l);
    write_log_file(" => TITLE: " + trimmed(ttl));
    write_log_file(" => 2Theta range, peaks and cycles read ");
    for (const std::string& l : range_lines) write_log_file(l);
  }
  if (cwl_fit_hooks.chi2_window_line) {
    cwl_fit_hooks.chi2_window_line(" TITLE: " + trimmed(ttl));
    cwl_fit_hooks.chi2_window_line(" ");
  }
  // Three peaks and two background points make 12 + 2 + 9 = 23 parameters.
  cw::vs.n_par = 4 * npeak + cw::n_ba + 9;
  // Job types 2 and 4 have a single wavelength. The ratio must be fixed before the free parameters
  // are counted, or a parameter without effect would be refined.
  if (cw::jobtyp == 2 || cw::jobtyp == 4) {
    cw::pv(1) = 0.0f;
    cw::code(1) = 0;
  }
  int nfree = 0;
  for (int k = 1; k <= cw::vs.n_par; ++k)
    if (cw::code(k) != 0) ++nfree;
  cw::c.n_free = nfree;
  write_starting_model();

  // Simulations need no measured points and leave here, before the data file is read.
  if (cw::jobtyp == 3 || cw::jobtyp == 4) {
    cwl_profile_simulation();
    close_out();
    end_groups();
    return;
  }

  // The data file's folder and name are those the result files name (a
  // fit result on screen, loaded since, is not the data).
  if (!trimmed(fit_file_name).empty()) {
    const Name_Directory nd = get_name_directory(fit_file_name);
    fichier_reduit = nd.name;
    if (!nd.dir.empty()) data_directory = with_final_separator(nd.dir);
  }
  // The data: the file the fit names, read again unless the first pattern
  // holds it as read (a final fit plot keeps only the fitted range there,
  // a fit result its Yobs, and the plot may show another pattern).
  if (Npat == 0 || select_files || !fit_data_on_screen()) {
    select_files = false;
    // Reading starts from an empty plot state. These copies let a failed read put back the counts,
    // so that the program does not believe it has no pattern.
    const int kept_npat = Npat, kept_plotted = nb_pattern_to_plot, kept_shown = num_file_on_screen;
    const int kept_fit_curves = fit_plot_curves, kept_sup = sup;
    Npat = nb_pattern_to_plot = num_file_on_screen = sup = 0;
    fit_plot_curves = 0;
    current_file_name = fit_file_name;
    Num_file_format = fit_file_format;
    lecture_fichier();
    if (!Lecture_ok || Npat < 1) {
      Npat = kept_npat, nb_pattern_to_plot = kept_plotted, num_file_on_screen = kept_shown;
      fit_plot_curves = kept_fit_curves, sup = kept_sup;
      out(" => The data file " + trimmed(fit_file_name) + " cannot be read");
      if (log_file) write_log_file(" => The data file " + trimmed(fit_file_name) + " cannot be read");
      ierr = 1;
      close_out();
      drop_groups();
      return;
    }
    num_file_on_screen = 1;
  }
  // The data are the first pattern: after a final fit plot the later
  // slots hold the fit's own curves.
  const int pat = 1;
  Cwl_Fit_Points& pts = cwl_fit_points;
  pts = Cwl_Fit_Points{};
  if (Npat >= 1) {
    // Sorting has to come first: the first and last points taken are used below as the ends of the
    // fitted range.
    sort_pattern(pat);
    if (!take_fit_points(pts, pat, cw::ain, cw::afin)) {
      message_box(" => Decrease the X range", "Curvane message:  Error allocating arrays !");
      if (log_file) {
        write_log_file(" => Error allocating arrays:  Decrease the X range !");
        write_log_file(" ");
      }
      ierr = 1;
      close_out();
      drop_groups();
      return;
    }
  }
  const int n = static_cast<int>(pts.x.size());
  // There must be more points than refined parameters, or no degree of freedom remains: 12 points
  // with 12 parameters are refused. An empty selection stops here too, before front() and back()
  // are used on it.
  if (n <= cw::c.n_free) {
    message_box(" ! Not enough data points in the fitted range (" + std::to_string(n) + ") !", caption);
    out(rt::fmt("(a,i9)", " => Not enough data points in the fitted range: ", n));
    ierr = 1;
    close_out();
    drop_groups();
    return;
  }
  if (pts.zero_sigma > 0)
    out_log(rt::fmt("(a,i9)", " => Points with sigma <= 0, weighted with sigma = 1:", pts.zero_sigma));
  // The range shrinks to the points really taken. A start of 20.005 with points at 20.00 and 20.02
  // becomes 20.02, and the outer background points follow it.
  cw::ain = pts.x.front();
  cw::afin = pts.x.back();
  if (cw::ain > cw::afin) std::swap(cw::ain, cw::afin);
  cw::bac_pos(1) = cw::ain;
  cw::bac_pos(cw::n_ba) = cw::afin;
  // Checked after the ends have moved, because an end brought inwards can land on its neighbouring
  // background point and leave an interval of zero width.
  if (const std::string why = background_points_refusal(); !why.empty()) {
    message_box(why, caption);
    out(" " + why);
    ierr = 1;
    close_out();
    drop_groups();
    return;
  }

  const rt::View1<const float> vx(pts.x.data(), n);
  // The last argument makes run_fit_cycles() withdraw a convergence that divergence() objects to;
  // the reason itself is worked out again below.
  const float chi2 = run_fit_cycles(model::sum_pv_peaks, pts.x, pts.y, pts.w, pts.yc, out_unit,
                                    cwl_fit_hooks.chi2_window_line, " Convergence Reached!",
                                    "Curvane message: profile fitting", cw::ain, cw::afin,
                                    [] { return divergence(cw::ain, cw::afin).empty(); });
  cwl_chi2 = chi2;
  std::string why = divergence(cw::ain, cw::afin);
  // The text of divergence() has priority, being more precise than the plain statement that the
  // fit did not converge.
  if (why.empty() && !cw::c.is_converged) why = "! The fit did not converge: no results are written !";
  if (!why.empty()) {
    message_box(why, caption);
    out("");
    out(" " + why);
    if (log_file) write_log_file(" " + why);
    ierr = 1;
    close_out();
    drop_groups();
    return;
  }
  // The widths and mixings of the final values (the last pass of the run
  // may have been a rejected trial), then the single peak profiles.
  {
    // The model takes just the refined values, packed in parameter order, and not the whole
    // record.
    const std::vector<float> a = free_values();
    float yv = 0.0f;
    model::sum_pv_peaks(1, pts.x.front(), yv, rt::View1<const float>(a.data(), static_cast<int>(a.size())),
                        std::nullopt);
  }
  // Separate peak curves are made for up to 15 peaks. With more, sub stays empty, since the points
  // structure was reset above, and the final plot receives it that way.
  if (npeak < 16) {
    pts.sub.resize(n, npeak, 0.0f);
    model::cwl_sub_profile(n, vx, npeak, rt::View2<float>(&pts.sub(1, 1), n, npeak));
  }
  // A vanishing chi2 is treated as a failed fit: ierr is set and the pending groups are dropped.
  if (chi2 >= 1.0e-6f) {
    cwl_output_files(n, pts.x, pts.y, pts.yc, cw::itype, chi2);
    cwl_pkr_output_window(chi2, n, pts.y, pts.yc, pts.w);
    close_out();
    // The groups get their lines from cwl_pkr_output_window(), so they can be committed only after
    // that call.
    end_groups();
    if (create_IRF_file) {
      if (log_file) {
        write_log_file(" Create IRF file  : ");
        write_log_file("  > fit_file_name : " + trimmed(fit_file_name));
      }
      if (rt::file_name_dot(trimmed(fit_file_name), rt::Dot::last) != 0)
        message_box(stem + "_PF.IRF FILE has been created", caption);
    }
    // Remembered for the next fit: a repeated fit replaces its group of widths only if this one
    // wrote such a group.
    create_IRF_file_previous_run = create_IRF_file;
    // A peak search's first fit shows its result file instead.
    if (cw::icont != 1 && !fit_from_pik && !(peak_search && !again) && !run_curvane_by_command_file)
      cwl_fit_final_plot(pts.x, pts.y, pts.yc, pts.sub, n, 0);
  } else {
    ierr = 1;
    close_out();
    drop_groups();
  }
}

// Writes two files: the parameters in the layout of an input file, for a further fit, and the
// observed and calculated profiles. Both go through write_whole(), so each replaces its
// predecessor in one rename.
void cwl_output_files(int n, const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& yc,
                      int itype, float chi2) {
  std::vector<std::string> f;
  f.push_back(" => TITLE: " + trimmed(fichier_reduit));
  f.push_back("! Ang_init   Ang_fin  Nbac Npeak  Ncyc  Inte  Inst  Jobt  Cont Weight Corr Constr  Percent   IRF");
  const int percent = static_cast<int>(std::lround(cw::c.box_percent));
  f.push_back(rt::fmt("(2f10.4,9i6,1x,i6,3x,i6,i6)", cw::ain, cw::afin, cw::n_ba, cw::npeakx, cw::c.max_cycles,
                      cw::inter, itype, cw::jobtyp, cw::icont, cw::c.weight_scheme, cw::c.corr_threshold,
                      cw::c.use_box ? 1 : 0, percent, create_IRF_file ? 1 : 0));
  f.push_back(rt::fmt("(2f12.6,a)", cw::rla1, cw::rla2, "  <=  Lambda1 & Lambda2"));
  f.push_back("!  Global Profile Parameters:");
  static const char* const labels[] = {" <= Asymmetry parameter(S_L) &", " <= Asymmetry parameter(D_L) &",
                                       " <= Parameter  U             &", " <= Parameter  V             &",
                                       " <= Parameter  W             &", " <= Parameter  Z             &",
                                       " <= Parameter Eta0           &", " <= Parameter  X             &"};
  // labels starts with parameter 2, because the line of parameter 1 also carries the column
  // heading; hence k - 2.
  for (int k = 1; k <= 9; ++k) {
    const std::string label =
        k == 1 ? std::string(" <= Kalph2/Kalph1 ratio      &  Flag ") : std::string(labels[k - 2]) + "    \"  ";
    f.push_back(rt::fmt("(f16.6,4x,i2,5x,a)", cw::pv(k), cw::code(k), label));
  }
  f.push_back("!  Background Parameters:");
  f.push_back("!    2Theta/TOF/Energy   Background    Flag");
  for (int i = 1; i <= cw::n_ba; ++i) f.push_back(rt::fmt("(2f14.4,i6)", cw::bac_pos(i), cw::pv(9 + i), cw::code(9 + i)));
  f.push_back("!  Reflection Parameters:");
  f.push_back("!       2Theta     Intensity    Shift-FWHM     Shift-Eta    Flags ");
  for (int j = 1; j <= cw::npeakx; ++j) {
    const int k = cw::peak_index(j);
    f.push_back(rt::fmt("(f14.6,f14.2,2f14.6,4i3)", cw::pv(k), cw::pv(k + 1), cw::pv(k + 2), cw::pv(k + 3), cw::code(k),
                        cw::code(k + 1), cw::code(k + 2), cw::code(k + 3)));
  }
  f.push_back(rt::fmt("(a,g14.6)", "!  Chi2 = ", chi2));
  write_whole(cw::filecode + "_PF.new", f);

  // Start values beyond ordinary intensities, so the first points set both limits.
  float ymin = 1.0e9f, ymax = -1.0e9f;
  for (int i = 0; i < n; ++i) {
    ymin = std::min(ymin, y[static_cast<std::size_t>(i)]);
    ymax = std::max(ymax, y[static_cast<std::size_t>(i)]);
  }
  // Places the difference curve and the reflection marks below the data. For intensities from 100
  // to 1100, d is -100 and p is 0, so a perfect fit draws its difference as a flat line at -100.
  const float d = ymin - 0.2f * (ymax - ymin), p = ymin - 0.1f * (ymax - ymin);
  std::vector<std::string> r;
  if (!fit_from_pik) {
    r.push_back(" => TITLE: " + trimmed(legend_main.text));
  } else {
    // A title that already has the label is written unchanged, so the label is not doubled.
    const std::string t = trimmed(cw::title);
    r.push_back(t.find("=> TITLE:") != std::string::npos ? t : " => TITLE: " + t);
  }
  // fit_data_file_of_plot() reads the name and the format back from this line and the next, after
  // their first colon. Their place and that colon must stay.
  r.push_back(" => Data file name: " + trimmed(data_directory) + trimmed(fichier_reduit));
  r.push_back(rt::fmt("(a,i4)", " => Instrm        : ", Num_file_format));
  r.push_back(rt::fmt("(a,2f9.5)", " => Lambda(1&2)   : ", cw::rla1, cw::rla2));
  r.push_back(rt::fmt("(a,i9)", " => Numb.of.points: ", n));
  r.push_back(rt::fmt("(a,i9)", " => Numb.of.peaks : ", cw::npeakx));
  r.push_back("    2Theta     Yobs     Ycalc  Yobs-Ycal    Backg    Bragg     Posr  Intensity   FWHM    Eta");
  // Peaks share the rows of the first points: with 5000 points and 3 peaks, rows 1 to 3 have the
  // extra columns for position, intensity, width and mixing, and the others stop after the
  // background.
  const int m = std::min(n, cw::npeakx);
  for (int i = 1; i <= n; ++i) {
    const std::size_t s = static_cast<std::size_t>(i - 1);
    const float xi = x[s];
    if (i <= m) {
      const int k = cw::peak_index(i);
      r.push_back(rt::fmt("(f10.4,4f10.2,f10.4,f10.2,1x,f10.2,2f8.4)", xi, y[s], yc[s], d + y[s] - yc[s], backa_cwl(xi),
                          cw::pv(k), p, cw::pv(k + 1), model::fwhm1[s], model::eta1[s]));
    } else {
      r.push_back(rt::fmt("(f10.4,4f10.2)", xi, y[s], yc[s], d + y[s] - yc[s], backa_cwl(xi)));
    }
  }
  write_whole(cwl_result_file(fit_file_name), r);
}

// Returns two lines, the heading and the values. The sums are in double because thousands of float
// terms would lose digits. chi2_edit is the format of the last field, so that callers can choose
// its precision.
std::vector<std::string> cwl_agreement_lines(float chi2, int n, const std::vector<float>& y,
                                             const std::vector<float>& yc, const std::vector<float>& w, int npvar,
                                             std::string_view chi2_edit) {
  double sy = 0, sd = 0, swd = 0;
  for (int i = 0; i < n; ++i) {
    const std::size_t s = static_cast<std::size_t>(i);
    const double dif = static_cast<double>(y[s]) - yc[s];
    sy += y[s];
    sd += std::fabs(dif);
    swd += w[s] * dif * dif;
  }
  std::vector<std::string> l{"!     Rp(%)    Rwp(%)     Rexp(%)       Chi2 "};
  // A zero sum of intensities would divide by zero, so the three R factors are given as undefined
  // while chi2 is still shown.
  if (sy == 0.0) {
    l.push_back(rt::fmt("(2a10,2x,a10,2x," + std::string(chi2_edit) + ")", " undefined", " undefined", " undefined", chi2));
  } else {
    // For a sum of intensities of 10000 and a sum of absolute differences of 500, Rp is 5. The
    // weighted factor also divides by the sum of y, which equals the sum of w y^2 when the weights
    // are 1 / y.
    const float rp = static_cast<float>(100.0 * sd / sy), rwp = static_cast<float>(100.0 * std::sqrt(swd / sy));
    // With 1000 points, 10 refined parameters and a sum of 10000, this is 100 * sqrt(990 / 10000)
    // = 31.5. The max keeps the root real when there are more parameters than points.
    const float rexp = static_cast<float>(100.0 * std::sqrt(std::max(0.0, (n - npvar) / sy)));
    l.push_back(rt::fmt("(2f10.1,2x,f10.4,2x," + std::string(chi2_edit) + ")", rp, rwp, rexp, chi2));
  }
  return l;
}

// Formats the results peak by peak for the window and, at the same time, adds lines to the pending
// groups. The window is optional: without its hook the lines are discarded but the groups are
// filled all the same.
void cwl_pkr_output_window(float chi2, int n, const std::vector<float>& y, const std::vector<float>& yc,
                           const std::vector<float>& w) {
  const auto show = [](const std::string& line) {
    if (cwl_fit_hooks.result_window_line) cwl_fit_hooks.result_window_line(std::string(rt::trim(line)));
  };
  const auto show_whole = [](const std::string& line) {
    if (cwl_fit_hooks.result_window_line) cwl_fit_hooks.result_window_line(rt::ftext(256, line));
  };
  std::vector<std::string>& ref = ref_file.lines;
  std::vector<std::string>& irf = irf_file.lines;
  std::vector<std::string>& rst = rst_file.lines;
  ref.push_back("");
  ref.push_back(" => TITLE: " + trimmed(fit_file_name));
  if (pekra_again) {
    show("");
    show(std::string(120, '-'));
    show("");
  }
  show("");
  show(" Data file            : " + trimmed(fit_file_name));
  if (!fit_from_pik) {
    show(" => TITLE: " + trimmed(fit_file_name));
  } else {
    show(" Input parameters file: " + trimmed(file_name.PIK));
    show(" ");
    show(" => TITLE: " + trimmed(fichier_reduit));
  }
  show("! 2Theta(in)    2Theta(fin)    No. of Peaks");
  show(rt::fmt("(2f12.4,i9)", cw::ain, cw::afin, cw::npeakx));
  show(rt::fmt("(a,2f14.6)", " => Wave (A)                :", alpha1, alpha2));
  static const char* const labels[] = {" => Kalph2/Kalph1 ratio     :", " => Asymmetry parameter(S_L):",
                                       " => Asymmetry parameter(D_L):", " => Parameter  U            :",
                                       " => Parameter  V            :", " => Parameter  W            :",
                                       " => Parameter  Z            :", " => Parameter Eta0          :",
                                       " => Parameter  X            :"};
  for (int k = 1; k <= 9; ++k) show(rt::fmt("(a,2f14.6)", labels[k - 1], cw::pv(k), cw::spv(k)));
  show("   Scatt. Variable       Background           Sigma");
  for (int i = 1; i <= cw::n_ba; ++i) show(rt::fmt("(3f18.4)", cw::bac_pos(i), cw::pv(9 + i), cw::spv(9 + i)));
  ref.push_back(
      "!   Position      Sigma     Intensity       Sigma       FWHM        Sigma       Eta         Sigma"
      "       HG**2          HG        HL       Beta_G       Beta_L       Beta        Imax");
  show("");
  show("!   Position      Sigma     Intensity       Sigma     Shf_FWHM       Sigma     Shf_Eta       Sigma"
       "        FWHM       Sigma         eta       Sigma       HG**2          HG          HL      Beta_G"
       "      Beta_L        Beta        Imax");
  constexpr float pi = 3.14159265f, ln2 = 0.69314718f;
  // A peak that is no Voigt function (no width, or a mixing outside 0..1)
  // has no Gaussian and Lorentzian parts: its fields are starred.
  const std::string stars = "    ******";
  for (int j = 1; j <= cw::npeakx; ++j) {
    const std::size_t s = static_cast<std::size_t>(j - 1);
    const int k = cw::peak_index(j);
    const float p = cw::pv(k), inten = cw::pv(k + 1), sp = cw::spv(k), si = cw::spv(k + 1);
    // Widths and mixings exist for the first max_peaks peaks; a later one gets zeros here and so
    // takes the starred form below.
    const float hh = j <= cw::max_peaks ? model::fwhm1[s] : 0.0f, et = j <= cw::max_peaks ? model::eta1[s] : 0.0f;
    const auto sq = [](float v) { return v * v; };
    // Combines the sigmas of U, V, W, Z and of the peak's own shift, each scaled by the width's
    // derivative, as a root of squares. Contributions of 0.003 and 0.004 give 0.005; correlations
    // between the parameters do not enter. The shift has derivative 1.
    const float sh = std::sqrt(sq(cw::spv(4) * model::der_u[s]) + sq(cw::spv(5) * model::der_v[s]) +
                               sq(cw::spv(6) * model::der_w[s]) + sq(cw::spv(7) * model::der_z[s]) + sq(cw::spv(k + 2)));
    // The same for the mixing, where Eta0 and the peak's shift enter directly and X is scaled by
    // its derivative.
    const float se = std::sqrt(sq(cw::spv(9) * model::der_x[s]) + sq(cw::spv(8)) + sq(cw::spv(k + 3)));
    float imax = 0.0f;
    model::sum_pv_peaks(2, p, imax, rt::View1<const float>(), std::nullopt);
    // Integral breadth as area over height: 50 / 200 gives 0.25. A zero height gives 0 instead of
    // a division by zero. A peak with a proper mixing gets the analytical value further down.
    float beta = imax != 0.0f ? inten / imax : 0.0f;
    const bool non_voigt = hh < 1.0e-6f || et > 1.0f || et < 0.0f;
    if (non_voigt) {
      ref.push_back(rt::fmt("(2f12.6,1x,2f12.2,1x,4f12.6,4a,f12.6,1x,f12.1)", p, sp, inten, si, hh, sh, et, se, stars,
                            stars, stars, stars, beta, imax));
      show(rt::fmt("(2f12.6,1x,2f12.2,1x,8f12.6,4a,f12.6,1x,f12.2)", p, sp, inten, si, cw::pv(k + 2), cw::spv(k + 2),
                   cw::pv(k + 3), cw::spv(k + 3), hh, sh, et, se, stars, stars, stars, stars, beta, imax));
      if (create_IRF_file)
        irf.push_back(rt::fmt("(1x,f12.6,1x,2a,2f12.6)", p, stars, stars, cw::pv(2), cw::pv(3)));
    } else {
      float hg = 0.0f, hl = 0.0f;
      // Splits the pseudo-Voigt width and mixing into the Gaussian and Lorentzian widths hg and
      // hl, which the breadths below are built from.
      tch_split(hh, et, hg, hl);
      if (!Lecture_ok) return;
      // Integral breadths from full widths: the Lorentzian factor is pi / 2, so 0.1 gives 0.157,
      // and the Gaussian factor is about 1.0645, so 0.1 gives 0.106.
      const float beta_l = 0.5f * pi * hl, beta_g = 0.5f * hg * std::sqrt(pi / ln2);
      // Agrees with the two pure shapes: a mixing of 1 gives pi / 2 times the width, and a mixing
      // of 0 gives the Gaussian 1.0645 times the width.
      beta = 0.5f * pi * hh / (et + (1.0f - et) * std::sqrt(pi * ln2));
      ref.push_back(rt::fmt("(2f12.6,1x,2f12.2,1x,10f12.6,f12.2)", p, sp, inten, si, hh, sh, et, se, hg * hg, hg, hl,
                            beta_g, beta_l, beta, imax));
      show(rt::fmt("(2f12.6,1x,2f12.2,1x,14f12.6,f12.2)", p, sp, inten, si, cw::pv(k + 2), cw::spv(k + 2), cw::pv(k + 3),
                   cw::spv(k + 3), hh, sh, et, se, hg * hg, hg, hl, beta_g, beta_l, beta, imax));
      if (create_IRF_file) irf.push_back(rt::fmt("(1x,f12.6,1x,4f12.6)", p, hg, hl, cw::pv(2), cw::pv(3)));
    }
    if (X_space == 1) {
      // Bragg's law with the position as 2theta in degrees: p * pi / 360 is theta in radians. At
      // 60 degrees the sine is 0.5, so d equals the wavelength. Without a wavelength the d column
      // is left out, as it is in the head written by cwl_profile_fitting().
      if (alpha1 > eps)
        rst.push_back(rt::fmt("(2f12.6,f12.5,2f12.2)", p, sp, alpha1 / (2.0f * std::sin(p * pi / 360.0f)), inten, si));
      else
        rst.push_back(rt::fmt("(2f12.6,2f12.2)", p, sp, inten, si));
    }
  }
  const std::vector<std::string> agree = cwl_agreement_lines(chi2, n, y, yc, w, cw::c.n_free);
  show(agree[0]);
  show_whole(agree[1]);
  // The intrinsic components need a known resolution function and angular data; for another
  // abscissa the message below takes their place.
  if (IRF_known && create_IPC_file && X_space == 1) intrinsic_profile_components();
  if (IRF_known && create_IPC_file && X_space != 1)
    message_box("!! Data are not angular dispersive: IRF corrections can not be performed !!", caption);
  show(" ");
  show(" Output files:");
  const std::string r = [] {
    const std::string s = trimmed(fichier_reduit);
    const std::size_t d = s.find('.');
    return d == std::string::npos ? std::string() : s.substr(0, d);
  }();
  for (const char* l : {"_PF.new:  input file with refined parameters", "_PF.out:  summary of the fitting procedure",
                        "_PF.ref:  refined profile parameters (positions, intensities, H ... and sigmas)",
                        "_PF.pkr:  calculated and observed profiles"})
    show("    . " + r + l);
  if (create_IRF_file)
    show("    . " + r + "_PF.IRF:  instrumental resolution file");
  else if (create_IPC_file)
    show("    . " + r + "_PF.IPC:  intrinsic profile components");
  show(std::string(80, '*'));
}

}  // namespace curvane
