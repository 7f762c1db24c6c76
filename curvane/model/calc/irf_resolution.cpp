/*
 * Reads instrumental resolution files and turns their parameters into curves of peak width against
 * 2-theta. IRESO selects both the file layout and the width formula, so it has to be set before
 * read_irf_file or irf_calculation runs. The readers fill the shared my_U to my_Z, the
 * time-of-flight values or the width tables, and the constant-wavelength reader also loads the
 * fit's cw::pv. The curve routines evaluate these on a grid of whole degrees, write .xy files and
 * load them back as patterns. Lecture_ok carries failures between the routines, and a negative
 * width marks an angle without a solution.
 */
#include "curvane/model/calc/irf_resolution.h"

#include <cmath>
#include <fstream>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/tch_widths.h"
#include "curvane/model/exports/exports.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/shell/curvane_math.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "library/profile_fit/peak_fit_models.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace cw = cw_diffraction_pv;

namespace {

constexpr char caption[] = "Curvane message:";
// Degrees to radians; the formulas halve 2-theta before using it.
constexpr float deg = 3.14159265f / 180.0f;

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// The range last entered in the dialogs of the tables (0 .. 0 before).
float fwhm_min = 0.0f, fwhm_max = 0.0f, irf_min = 0.0f, irf_max = 0.0f;

// A first entry of 0 means that none is chosen. With one chosen, the calculations skip their
// dialog and use the range already held.
bool diffractometer_chosen() {
  return my_diffracto.size() >= 1 && my_diffracto(my_diffracto.lbound()) != 0;
}

// Start, step and end of the table. The ends are cut to whole degrees exactly as in
// irf_degree_grid, so that this line agrees with the rows below it: 10.7 to 150.2 is written as
// 10.0, 1.0, 150.0.
std::string range_line(float tth_min, float tth_max) {
  return "! " + rt::fmt("(3F6.1)", static_cast<float>(static_cast<int>(tth_min)), 1.0f,
                        static_cast<float>(static_cast<int>(tth_max)));
}

std::string point_line(int tth, float value) { return rt::fmt("(1X,F6.2,1X,F8.4)", static_cast<float>(tth), value); }
std::string problem_line(int tth) { return rt::fmt("(1X,F6.2,1X,A)", static_cast<float>(tth), "problem"); }

bool write_file(const std::string& path, const std::vector<std::string>& lines) {
  return write_export_file(path, lines);
}

// Loads a file of format 1 as a new pattern; true when it was read.
bool load_xy(const std::string& path) {
  // lecture_fichier takes its input from these globals, so name and format must be set before the
  // call.
  current_file_name = path;
  Num_file_format = 1;
  lecture_fichier();
  return Lecture_ok;
}

// A line shorter than the key simply does not match; the comparison is case-sensitive.
bool starts(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }
// The column counts from 1, and a line that ends before it gives an empty string instead of an
// exception from substr.
std::string from_column(const std::string& line, std::size_t col) {
  return col - 1 < line.size() ? line.substr(col - 1) : std::string();
}

}  // namespace

// fgau works on the shared cw::h and cw::hl and, with h at 0, returns minus the total width of the
// two parts. Both values are put back afterwards because the fit uses the same variables.
float tch_total_width(float hg, float hl) {
  const float h = cw::h, l = cw::hl;
  cw::h = 0.0f;
  cw::hl = hl;
  const float total = -fgau(hg);
  cw::h = h;
  cw::hl = l;
  return total;
}

// Works from the fit's pv(4) to pv(7), not from my_U to my_Z. With 0.2, -0.1, 0.05 and 0 at
// 2-theta = 90 the tangent is 1, the square 0.15 and the width 0.387. A negative square gives
// -0.1, which callers recognise by its sign since a real width cannot be negative.
float caglioti_formula(float two_theta) {
  const float th = 0.5f * two_theta * deg, t = std::tan(th);
  const float f = cw::pv(4) * t * t + cw::pv(5) * t + cw::pv(6) + cw::pv(7) / std::cos(th);
  if (f >= 0.0f) return std::sqrt(f);
  message_box("! Square of FWHM negative: check your U,V,W,Z parameters !", caption);
  return -0.1f;
}

// Both ends are cut towards zero, so 10.7 to 13.2 gives 10, 11, 12 and 13. The last degree is
// included, and a reversed range gives an empty grid.
std::vector<int> irf_degree_grid(float tth_min, float tth_max) {
  std::vector<int> g;
  for (int t = static_cast<int>(tth_min); t <= static_cast<int>(tth_max); ++t) g.push_back(t);
  return g;
}

std::vector<std::string> caglioti_table_lines(float tth_min, float tth_max) {
  std::vector<std::string> l{
      "! Instrumental resolution fonction: U = " + rt::fmt("(F7.4)", my_U) + " V = " + rt::fmt("(F7.4)", my_V) +
          " W = " + rt::fmt("(F7.4)", my_W) + " Z = " + rt::fmt("(F7.4)", my_Z),
      "! Modified Caglioti formula: (FWHM)2 = U*TAN2(theta) + V.TAN(theta) + W +Z/cos(theta)",
      range_line(tth_min, tth_max)};
  for (int t : irf_degree_grid(tth_min, tth_max)) {
    const float f = caglioti_formula(static_cast<float>(t));
    // The table ends at the first angle without a width, so the message box appears once and not
    // again for each further degree.
    if (f < 0.0f) {
      l.push_back(problem_line(t));
      break;
    }
    l.push_back(point_line(t, f));
  }
  return l;
}

// The range goes back to 10 to 150 before the dialog opens. Clearing click_on_ok first makes a
// missing dialog act like Cancel.
void fwhm_calculation() {
  if (!diffractometer_chosen()) {
    fwhm_min = 10.0f;
    fwhm_max = 150.0f;
    click_on_ok = false;
    if (irf_hooks.caglioti_dialog) irf_hooks.caglioti_dialog(fwhm_min, fwhm_max);
  } else {
    click_on_ok = true;
  }
  if (!click_on_ok) return;
  if (!write_file("caglioti.xy", caglioti_table_lines(fwhm_min, fwhm_max))) return;
  message_box("Resolution fonction FWHM = f(theta) is stored in the \"caglioti.xy\" file", caption);
  caglioti_IRF = true;
  if (load_xy("caglioti.xy") && shell_hooks.dessin) shell_hooks.dessin();
}

// Gives the Gaussian and Lorentzian widths at one angle for IRESO 1, -1 and -2; with another value
// both arguments stay as they were. Callers must test hg for a negative value before using hl,
// because hl is not reset on failure.
void calcul_hg_hl(float two_theta, float& hg, float& hl) {
  const float th = 0.5f * two_theta * deg, t = std::tan(th);
  float hg2 = 0.0f;
  switch (IRESO) {
    case 1:
      hg2 = my_W + my_V * t + my_U * t * t;
      hl = my_Z + my_Y / std::cos(th) + my_X * t;
      break;
    case -2:
      // Here Z / cos(theta) belongs to the squared Gaussian width, and the profile has no
      // Lorentzian part.
      hg2 = my_Z / std::cos(th) + my_W + my_U * t * t + my_V * t;
      hl = 0.0f;
      break;
    case -1: {
      // This case gives the total width H, not its parts. tch_split divides it according to
      // cw::eta, which the caller must have set for the same angle.
      const float h2 = my_W + my_U * t * t + my_V * t;
      if (h2 < 0.0f) {
        message_box("! Square of H negative: check your U,V,W parameters !", caption);
        hg = -0.1f;
        return;
      }
      const float h = std::sqrt(h2);
      float g = 0.0f, l = 0.0f;
      tch_split(h, cw::eta, g, l);
      // tch_split reports a failure through Lecture_ok, not through its widths.
      if (!Lecture_ok) {
        message_box("! Problem to solve the TCH equations !", caption);
        hg = -0.1f;
        return;
      }
      hl = l;
      hg = g;
      return;
    }
    default: return;
  }
  if (hg2 >= 0.0f) {
    hg = std::sqrt(hg2);
  } else {
    message_box("! Square of HG negative: check U,V,W parameters !", caption);
    hg = -0.1f;
  }
}

// Builds the Gaussian, Lorentzian and total-width tables side by side, so that one pass over the
// angles fills them with matching rows. The parameter lines at the top depend on IRESO; the range
// line comes last, directly before the data.
Irf_Curves irf_curve_lines(float tth_min, float tth_max) {
  Irf_Curves c;
  const std::string dashes = "!  -----------------------------------------------------------------";
  const std::string uvw = "!      U = " + rt::fmt("(F7.4)", my_U) + ";  V = " + rt::fmt("(F7.4)", my_V) +
                          ";  W = " + rt::fmt("(F7.4)", my_W);
  const std::string xyz = "!      X = " + rt::fmt("(F7.4)", my_X) + ";  Y = " + rt::fmt("(F7.4)", my_Y) +
                          ";  Z = " + rt::fmt("(F7.4)", my_Z);
  const bool one = IRESO == 1, minus_one = IRESO == -1;
  c.hg = {"!  GAUSSIAN PART OF THE VOIGT PROFILE FONCTION USED FOR THE I.R.F.", dashes,
          "!  Instrumental resolution fonction:"};
  c.hl = {"!  LORENTZIAN PART OF THE VOIGT PROFILE FONCTION USED FOR THE I.R.F.", dashes,
          "!  Instrumental resolution fonction:"};
  c.hpv = {"!  VOIGT PROFILE FONCTION USED FOR THE I.R.F.", dashes, "!  Instrumental resolution fonction:"};
  if (one) {
    c.hg.insert(c.hg.end(), {"!   HG**2 = U.tan**2(theta) + V.tan(theta) + W", "!   (HL    = X.tan(theta) + Y/cos(theta) + Z)", uvw});
    c.hl.insert(c.hl.end(), {"!   (HG**2 = U.tan**2(theta) + V.tan(theta) + W)", "!   HL    = X.tan(theta) + Y/cos(theta) + Z"});
    c.hpv.insert(c.hpv.end(), {"!   HG**2 = U.tan**2(theta) + V.tan(theta) + W", "!   HL    = X.tan(theta) + Y/cos(theta) + Z"});
  } else if (minus_one) {
    c.hg.insert(c.hg.end(), {"!   FWHM**2 = U.tan**2(theta) + V.tan(theta) + W", "!   (ETA     = Eta_0 + X.2theta  + Y.2theta**2)", uvw});
    c.hl.insert(c.hl.end(), {"!   (FWHM**2 = U.tan**2(theta) + V.tan(theta) + W)", "!   ETA     = Eta_0 + X.2theta  + Y.2theta**2"});
    c.hpv.insert(c.hpv.end(), {"!   FWHM**2 = U.tan**2(theta) + V.tan(theta) + W", "!   ETA     = Eta_0 + X.2theta  + Y.2theta**2"});
  }
  c.hl.push_back(xyz);
  c.hpv.push_back("!   T.C.H.: H = f(HG; HL)");
  for (auto* f : {&c.hg, &c.hl, &c.hpv}) f->push_back(range_line(tth_min, tth_max));
  for (int t : irf_degree_grid(tth_min, tth_max)) {
    const float tt = static_cast<float>(t);
    float hg = 0.0f, hl = 0.0f;
    if (one || minus_one) {
      // In this mode my_X is the constant term of the mixing parameter, my_Y the linear and my_Z
      // the quadratic one: 0.1, 0.002 and 0 give 0.2 at 50 degrees. It must be set before
      // calcul_hg_hl, which reads it.
      if (minus_one) cw::eta = my_X + my_Y * tt + my_Z * tt * tt;
      calcul_hg_hl(tt, hg, hl);
      // Only the Gaussian table gets the problem line, and the three tables end together.
      if (hg < 0.0f) {
        c.hg.push_back(problem_line(t));
        break;
      }
    } else if (irf_point_count >= 2 && static_cast<int>(X_IRESO_4.size()) >= irf_point_count) {
      // The arrays are allocated at full table size, so the views are limited to the points read;
      // otherwise the unused tail would enter the spline.
      const rt::View1<const float> x(X_IRESO_4.data(), irf_point_count);
      hg = interpolation_cubic_spline(x, rt::View1<const float>(HG_IRESO_4.data(), irf_point_count), irf_point_count, tt)
               .value_or(0.0f);
      hl = interpolation_cubic_spline(x, rt::View1<const float>(HL_IRESO_4.data(), irf_point_count), irf_point_count, tt)
               .value_or(0.0f);
    }
    c.hg.push_back(point_line(t, hg));
    c.hl.push_back(point_line(t, hl));
    // The total is computed from the two parts in each mode, even where they were split from a
    // known total.
    c.hpv.push_back(point_line(t, tch_total_width(hg, hl)));
  }
  return c;
}

void irf_calculation() {
  if (!diffractometer_chosen()) {
    irf_min = 10.0f;
    irf_max = 150.0f;
    click_on_ok = false;
    // The parameter dialog serves the formula modes and the plain range dialog the tabulated ones.
    // Other values of IRESO open no dialog, so click_on_ok stays false and nothing is written.
    if ((IRESO == 1 || IRESO == -1) && irf_hooks.irf_dialog) irf_hooks.irf_dialog(irf_min, irf_max, IRESO);
    if ((IRESO == 4 || IRESO == 8) && irf_hooks.irf_range_dialog) irf_hooks.irf_range_dialog(irf_min, irf_max);
  } else {
    click_on_ok = true;
  }
  if (!click_on_ok) return;
  const Irf_Curves c = irf_curve_lines(irf_min, irf_max);
  if (!write_file("IRF_HG.xy", c.hg) || !write_file("IRF_HL.xy", c.hl) || !write_file("IRF_Hpv.xy", c.hpv)) return;
  message_box("\"IRF_HG.xy\" (Gaussian part) and \"IRF_HL.xy\" (lorentzian part) files have been created", caption);
  NPROF7_IRF = true;
  IRF_known = true;
  bool read = true;
  // load_xy stands before the && so that the remaining files are still loaded after one has
  // failed. The plot is redrawn only when the three were read.
  for (const char* f : {"IRF_HG.xy", "IRF_HL.xy", "IRF_Hpv.xy"}) read = load_xy(f) && read;
  if (read && shell_hooks.dessin) shell_hooks.dessin();
}

void irf_calculation_command() {
  IRESO = 1;
  irf_calculation();
}

// The dialog is offered 5 for time-of-flight data and 4 otherwise. Cancel, or no dialog, sets
// IRESO to 0, which read_irf_file takes as nothing to read.
void select_ireso_value() {
  const std::optional<int> v = irf_hooks.ireso_dialog ? irf_hooks.ireso_dialog(data_tof ? 5 : 4) : std::nullopt;
  if (!v) {
    IRESO = 0;
    click_on_ok = false;
    return;
  }
  IRESO = *v;
  // The two flags are set from the same test, so the choice of 5 switches the data kind to time of
  // flight and another choice switches it back to 2-theta.
  data_tof = IRESO == 5;
  data_2theta = IRESO != 5;
  click_on_ok = true;
}

void select_irf_file(std::string_view mode) {
  click_on_ok = false;
  const std::string path = cwl_fit_hooks.choose_file ? cwl_fit_hooks.choose_file("Select an IRF file:", "IRF files", "*.IRF") : "";
  if (trimmed(path).empty()) return;
  scroll_name.irf = trimmed(path);
  select_ireso_value();
  if (click_on_ok) read_irf_file("yes");
  // After a Cancel in the second dialog Lecture_ok may still be true from an earlier reading, but
  // IRESO is then 0 and the calculation is skipped.
  if (Lecture_ok && (IRESO == 1 || IRESO == -1 || IRESO == 4 || IRESO == 8) && mode.substr(0, 4) == "calc")
    irf_calculation();
}

// Takes one, two or three numbers: 1.54 alone gives 1.54 twice with ratio 1, while 1.5406 and
// 1.5444 give ratio 0.5. Two values less than 1.0e-6 apart count as one wavelength. Lecture_ok is
// cleared first, so nombre_de_colonnes must set it for the reading to go on.
void read_wave(std::string_view text) {
  Lecture_ok = false;
  const int n = nombre_de_colonnes(text);
  if (!Lecture_ok) return;
  float l1 = 0.0f, l2 = 0.0f, r = 0.0f;
  switch (n) {
    case 1:
      Lecture_ok = rt::list_read(text, rt::InList(&l1)) == 0;
      l2 = l1;
      r = 1.0f;
      break;
    case 2:
      Lecture_ok = rt::list_read(text, rt::InList(&l1, &l2)) == 0;
      if (std::fabs(l2 - l1) >= 1.0e-6f) {
        r = 0.5f;
      } else {
        l2 = l1;
        r = 1.0f;
      }
      break;
    case 3: Lecture_ok = rt::list_read(text, rt::InList(&l1, &l2, &r)) == 0; break;
    default: return;
  }
  irf_seen[irf_WAVE] = true;
  if (!Lecture_ok) return;
  // Stored only after the whole line has been read, so a bad line leaves the earlier wavelengths
  // in place.
  alpha1 = l1;
  alpha2 = l2;
  ratio_I = r;
}

namespace {

// The file's lines, each with its number; the last one read.
class Irf_Lines {
 public:
  explicit Irf_Lines(const std::string& path) : path_(path), in_(path) {}
  bool open() const { return static_cast<bool>(in_); }
  // Removes the carriage return of files with Windows line ends and the leading blanks, so that
  // the keyword tests can look at the first column. Comment lines are returned and counted too;
  // the callers skip them.
  bool next(std::string& line) {
    if (!std::getline(in_, line)) return false;
    ++number_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = rt::adjustl(line);
    return true;
  }
  // The number shown is that of the last line read, so this has to be called before another
  // next().
  void fail(const std::string& text) {
    message_box(text + "\n" + path_ + ", line " + std::to_string(number_), caption);
    Lecture_ok = false;
  }

 private:
  std::string path_;
  std::ifstream in_;
  int number_ = 0;
};

bool comment(const std::string& l) { return !l.empty() && (l[0] == '!' || l[0] == '#'); }

// Succeeds only when the values can be read and are finite. Callers read into local variables and
// copy on success, so a bad line does not overwrite stored values.
template <typename... Ts>
bool read_reals(const std::string& text, Ts*... v) {
  const rt::InList items(v...);
  return rt::list_read(text, items) == 0 && rt::all_finite(items);
}

// Step 3: the keyword lines of a constant-wavelength file, then U .. Z.
bool read_cw_keywords(Irf_Lines& in, const std::string& name) {
  std::string l;
  static constexpr std::pair<const char*, Irf_Keyword> texts[] = {
      {"JOBT", irf_JOBT}, {"THRG", irf_THRG}, {"CTHM", irf_CTHM}, {"RKK", irf_RKK}, {"GEOM", irf_GEOM}, {"PROF", irf_PROF}};
  while (in.next(l)) {
    bool keyword = false;
    for (const auto& [key, k] : texts)
      if (starts(l, key)) {
        // The text is kept unparsed from column 5 on, for the information window.
        irf_texts[k] = from_column(l, 5);
        irf_seen[k] = keyword = true;
      }
    if (keyword || comment(l)) continue;
    if (starts(l, "ASYM")) {
      float s = 0.0f, d = 0.0f;
      // A line that cannot be read does not stop the file: the earlier pair stays and is what goes
      // into pv(2) and pv(3).
      if (read_reals(from_column(l, 6), &s, &d)) irf_asym = {s, d};
      irf_seen[irf_ASYM] = true;
      cw::pv(2) = irf_asym[0];
      cw::pv(3) = irf_asym[1];
      continue;
    }
    if (starts(l, "WAVE")) {
      read_wave(from_column(l, 5));
      if (!Lecture_ok) return false;
      continue;
    }
    // The first line that is neither keyword nor comment must hold the six parameters, and it ends
    // the reading; keyword lines after it are not seen.
    std::array<float, 6> v{};
    if (!read_reals(l, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5])) {
      in.fail("Problem reading " + name + " file ");
      return false;
    }
    my_U = v[0], my_V = v[1], my_W = v[2], my_X = v[3], my_Y = v[4], my_Z = v[5];
    cw::pv(4) = my_U;
    cw::pv(5) = my_V;
    cw::pv(6) = my_W;
    // With the width shifts at 0 the peaks take their width from the global parameters just read.
    for (int j = 1; j <= npeak; ++j) cw::pv(cw::peak_index(j) + 2) = 0.0f;
    if (IRESO == -1) {
      cw::pv(8) = my_X;
      cw::pv(9) = my_Y;
    }
    IRF_known = true;
    return true;
  }
  return true;
}

// Step 4: the time-of-flight lines up to END (of the wanted bank).
bool read_tof_keywords(Irf_Lines& in, const std::string& name) {
  // Later banks overwrite the values of earlier ones, so stopping at the END of the wanted bank
  // leaves its values in place. Banks are counted by their SIGMA lines: with bank 2 selected, the
  // first END finds a count of 1 and is passed over, the second finds 2 and stops. Without a
  // selected bank the first END stops.
  std::string l;
  int banks = 0;
  const bool multi = selected_BANK > 0;
  while (in.next(l)) {
    if (starts(l, "END") && (!multi || banks == selected_BANK)) return true;
    if (l.empty() || comment(l)) continue;
    if (starts(l, "JOBT")) {
      irf_texts[irf_JOBT] = from_column(l, 5);
      irf_seen[irf_JOBT] = true;
    } else if (starts(l, "TOFRG") || starts(l, "TWOTH")) {
      const Irf_Keyword k = starts(l, "TOFRG") ? irf_TOFRG : irf_TWOTH;
      irf_texts[k] = from_column(l, 6);
      irf_seen[k] = true;
    } else if (starts(l, "D2TOF")) {
      float d = 0.0f;
      if (read_reals(from_column(l, 6), &d)) {
        klvr_profile_fit::tof_diffraction::dtt1 = d;
        irf_texts[irf_D2TOF] = from_column(l, 6);
        irf_seen[irf_D2TOF] = true;
      }
    } else if (starts(l, "SIGMA")) {
      std::array<float, 3> s{};
      if (read_reals(from_column(l, 6), &s[0], &s[1], &s[2])) tof_sigma = s;
      // The three values also go into the fit's parameter record, at indices 2 to 4.
      for (int k = 0; k < 3; ++k) klvr_profile_fit::fitparams.value[static_cast<std::size_t>(2 + k)] = tof_sigma[static_cast<std::size_t>(k)];
      ++banks;
    } else if (starts(l, "GAMMA")) {
      std::array<float, 3> g{};
      if (read_reals(from_column(l, 6), &g[0], &g[1], &g[2])) tof_gamma = g;
    } else if (starts(l, "ALFBE") || starts(l, "ALFBT")) {
      std::array<float, 4> a{};
      if (read_reals(from_column(l, 6), &a[0], &a[1], &a[2], &a[3])) (starts(l, "ALFBE") ? tof_alfbe : tof_alfbt) = a;
    }
  }
  if (multi && banks < selected_BANK) {
    in.fail("! NO IRF defined for the BANK #" + std::to_string(selected_BANK) + " in the " + name + " IRF file !");
    return false;
  }
  return true;
}

// Step 6: the tables of IRESO 4 and 8.
bool read_tables(Irf_Lines& in, const std::string& name) {
  // Allocated at full size on the first use and reused after that, so entries beyond
  // irf_point_count may be left from an earlier file.
  if (X_IRESO_4.empty()) {
    X_IRESO_4.assign(irf_table_size, 0.0f);
    HG_IRESO_4.assign(irf_table_size, 0.0f);
    HL_IRESO_4.assign(irf_table_size, 0.0f);
  }
  std::string l;
  do {
    if (!in.next(l)) {
      in.fail("Problem reading " + name + " file ");
      return false;
    }
  } while (comment(l));
  if (starts(l, "WAVE")) {
    read_wave(from_column(l, 5));
    // At the end of the file the line is emptied, so that the wavelength text is not taken for the
    // number of points.
    if (!in.next(l)) l.clear();
  }
  int n = 0;
  if (!read_reals(l, &n) || n < 0) {
    in.fail("Problem reading number of points in " + name + " file ");
    return false;
  }
  // Tested before the rows are read because the arrays hold irf_table_size values and the loop
  // writes without a further check.
  if (n > irf_table_size) {
    in.fail("Too many points (" + std::to_string(n) + ", at most " + std::to_string(irf_table_size) + ") in " +
            name + " file ");
    return false;
  }
  for (int i = 0; i < n; ++i) {
    float t = 0.0f, g = 0.0f, h = 0.0f;
    if (!in.next(l) || !read_reals(l, &t, &g, &h)) {
      in.fail("Problem reading values of HG,HL in " + name + " file ");
      return false;
    }
    const std::size_t k = static_cast<std::size_t>(i);
    X_IRESO_4[k] = t;
    HG_IRESO_4[k] = g;
    HL_IRESO_4[k] = h;
    // The count follows the rows as they are stored: a bad fourth row leaves it at 3, matching the
    // rows replaced so far.
    irf_point_count = i + 1;
  }
  // Needed for a file with 0 points, where the loop does not run and the old count would remain.
  irf_point_count = n;
  return true;
}

}  // namespace

// The first line is a title and is read past, so an empty file fails like one that cannot be
// opened. The text "yes" or "no" switches the information window on or off, and other text keeps
// the last choice. IRESO 4 and 8 read tables, 0 reads nothing more, and for the other values
// data_tof picks the keyword reader.
void read_irf_file(std::string_view info) {
  if (info == "yes") irf_info_wanted = true;
  if (info == "no") irf_info_wanted = false;
  for (Irf_Keyword k : {irf_JOBT, irf_THRG, irf_CTHM, irf_RKK, irf_GEOM, irf_PROF, irf_ASYM}) irf_seen[k] = false;
  const std::string name = trimmed(scroll_name.irf);
  Irf_Lines in(name);
  std::string title;
  if (!in.open() || !in.next(title)) {
    message_box("! Problem opening " + name + " file !", caption);
    Lecture_ok = false;
    return;
  }
  // Set to true before the readers run, since they only clear it on failure.
  Lecture_ok = true;
  if (IRESO == 4 || IRESO == 8) {
    if (!read_tables(in, name)) return;
  } else if (IRESO != 0) {
    const bool ok = data_tof ? read_tof_keywords(in, name) : read_cw_keywords(in, name);
    if (!ok) return;
    // The constant-wavelength fit starts from the file's values; in time-
    // of-flight mode the record holds the time-of-flight fit.
    if (!data_tof)
      for (int k = 1; k <= 9; ++k) cw::code(k) = 0;
  }
  if (IRESO != 0) {
    IRF_known = true;
    if (irf_info_wanted) write_irf_info();
  }
}

// Lists what the last reading left in the shared state. Keyword lines appear only when their
// irf_seen mark is set, and the parameter part follows IRESO and data_tof as in read_irf_file.
std::vector<std::string> irf_info_lines() {
  std::vector<std::string> l{" => Instrumental Resolution read from file: " + trimmed(scroll_name.irf), " "};
  if (irf_seen[irf_WAVE]) l.push_back(" WAVE " + trimmed(rt::fmt("(3F10.5)", alpha1, alpha2, ratio_I)));
  static constexpr std::pair<const char*, Irf_Keyword> texts[] = {{" JOBT ", irf_JOBT}, {" THRG ", irf_THRG},
                                                                  {" CTHM ", irf_CTHM}, {" RKK  ", irf_RKK},
                                                                  {" GEOM ", irf_GEOM}, {" PROF ", irf_PROF}};
  for (const auto& [head, k] : texts)
    if (irf_seen[k]) l.push_back(head + trimmed(irf_texts[k]));
  if (irf_seen[irf_ASYM]) l.push_back(" ASYM " + trimmed(rt::fmt("(2(2X,F8.4))", irf_asym[0], irf_asym[1])));
  if (irf_seen[irf_TOFRG]) l.push_back(" TOFRG " + trimmed(irf_texts[irf_TOFRG]));
  if (irf_seen[irf_D2TOF]) l.push_back(" D2TOF " + trimmed(irf_texts[irf_D2TOF]));
  if (irf_seen[irf_TWOTH]) l.push_back(" TWOTH " + trimmed(irf_texts[irf_TWOTH]));
  l.push_back(" ");
  l.push_back(" => The resolution function is IRESOL:" + rt::fmt("(I4)", IRESO));
  l.push_back("    Input resolution parameters:");
  if (IRESO == 4 || IRESO == 8) {
    l.insert(l.end(), {" ", "    2-Theta    Gaussian-HW   Lorentzian-HW", " "});
    for (int i = 0; i < irf_point_count; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      l.push_back(rt::fmt("(F12.4,2X,F12.6,3X,F12.6)", X_IRESO_4[k], HG_IRESO_4[k], HL_IRESO_4[k]));
    }
    l.push_back(" ");
  } else if (!data_tof) {
    // Only the formula text depends on IRESO; the six parameters below are listed in each of these
    // cases, also where no formula is known.
    switch (IRESO) {
      case -1:
        l.insert(l.end(), {"   H**2 = (UINS tan(q)+VINS)*tan(q)+WINS   ", "   ETA  = XINS +YINS *q +ZINS *q*q",
                           "   (HG and HL are calculated for each reflection)"});
        break;
      case 1:
        l.insert(l.end(), {"   HG**2 = UINS tan2(q) + VINS*tan(q) + WINS   ", "   HL    = XINS*tan(q)  + YINS/cos(q) + ZINS"});
        break;
      case 2:
        l.insert(l.end(), {"   HG**2 = (UINS tan(q)+VINS)*tan(q)+WINS   ", "   HL    = (XINS*2q+YINS)*2q+ZINS"});
        break;
      case 3:
        l.insert(l.end(), {"   HG**2 = (UINS*2q+VINS)*2q+WINS   ", "   HL    = (XINS*2q+YINS)*2q+ZINS"});
        break;
      default: break;
    }
    l.insert(l.end(), {" ", "   U-inst    V-inst     W-inst     X-inst     Y-inst     Z-inst", " "});
    l.push_back(rt::fmt("(6F11.5)", my_U, my_V, my_W, my_X, my_Y, my_Z));
  } else if (IRESO == 5) {
    l.insert(l.end(), {" ", "        Dtt1_i", rt::fmt("(F14.5)", klvr_profile_fit::tof_diffraction::dtt1), " ",
                       "        Sig2          Sig1          Sig0",
                       rt::fmt("(3F14.5)", tof_sigma[0], tof_sigma[1], tof_sigma[2]), " ",
                       "      Gamma2        Gamma1        Gamma0",
                       rt::fmt("(3F14.5)", tof_gamma[0], tof_gamma[1], tof_gamma[2]), " ",
                       "      Alpha0         Beta0         Alpha1        Beta1",
                       rt::fmt("(4F14.5)", tof_alfbe[0], tof_alfbe[1], tof_alfbe[2], tof_alfbe[3]), " "});
  }
  return l;
}

// Without an installed window the lines are not even built.
void write_irf_info() {
  if (irf_hooks.info_window) irf_hooks.info_window(irf_info_lines());
}

}  // namespace curvane
