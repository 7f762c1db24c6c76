// The point lists: the peaks of the automatic search (.APS, .PRN), the
// background points (.BGR) and the selected points (.PIC), each appended
// to its file as a new block.
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/exports/exports.h"
#include "curvane/model/exports/export_texts.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

using namespace exports_text;
constexpr float pi = std::numbers::pi_v<float>;

// The Save dialog on a remembered name; the chosen name with its
// extension and the folder and short name taken from it.
std::optional<std::string> chosen_list_file(std::string& remembered, std::string_view description,
                                            std::string_view pattern, std::string_view ext) {
  // Without a Save dialog hook there is no way to obtain a name, so the caller gets nullopt, the
  // same answer as for a cancelled dialog, and leaves before it touches the file.
  if (!export_hooks.save_file_name) return std::nullopt;
  const std::optional<std::string> chosen =
      export_hooks.save_file_name(remembered, "", data_directory, description, pattern);
  if (!chosen || tr(*chosen).empty()) return std::nullopt;
  const std::string name = test_extension(tr(*chosen), ext);
  // From here on the shared names change, before the caller has written anything: a write that
  // fails later still leaves the new name remembered. fichier_reduit is what the callers quote in
  // their log lines and messages.
  remembered = name;
  const Name_Directory nd = get_name_directory(name);
  if (!nd.dir.empty()) data_directory = with_final_separator(nd.dir);
  fichier_reduit = nd.name;
  return name;
}

// The kinds of measured data of the .PIC table.
enum class Kind { none, two_theta, tof, energy };
// The flags are tested in a fixed order, so 2theta wins if several are set. The enumerator values
// matter as well: pic_heading uses the value minus one as an index into measured_titles.
Kind data_kind() {
  if (data_2theta) return Kind::two_theta;
  if (data_tof) return Kind::tof;
  if (data_energy) return Kind::energy;
  return Kind::none;
}

// 2theta of Bragg's law for s = sin(theta), 180 when s*s >= 1.
float bragg_get_2theta(float s) {
  // s = 0.5 gives asin 30 degrees and so 60. The strict test also sends a NaN or an infinite s to
  // 180 instead of into asin.
  if (s * s < 1.0f) return 2.0f * std::asin(s) * 180.0f / pi;
  return 180.0f;
}

}  // namespace

// The rows are kept apart from the header in peaks, because the file and the log share the rows
// but carry different header lines. The PRN form has rows only, in both places.
void save_peak_search_results() {
  const bool prn = save_as_PRN;
  const std::optional<std::string> name =
      prn ? chosen_list_file(scroll_name.APS, "Save results of peak search (*.PRN)", "*.PRN", ".prn")
          : chosen_list_file(scroll_name.APS, "Save results of peak search (*.APS)", "*.APS", ".aps");
  if (!name) return;
  std::vector<std::string> lines, peaks;
  if (!prn) {
    lines.push_back("! data file: " + tr(data_file(num_file_on_screen).title));
    lines.push_back("! Results of the automatic peaks search:  position   intensity    background");
    lines.push_back("!" + dashes(76));
  }
  // The point count comes from the last slot, Npat + sup, and the guard avoids reading slot 0 when
  // nothing is loaded. The loop below also stops at the end of position_pic, whichever comes
  // first.
  const int n = Npat + sup >= 1 ? nombre_de_points(Npat + sup) : 0;
  for (int i = 1; i <= n && i <= position_pic.size(); ++i)
    peaks.push_back(rt::fmt("(10X,3(2X,F12.5))", position_pic(i), intensite_pic(i), background_pic(i)));
  lines.insert(lines.end(), peaks.begin(), peaks.end());
  if (!write_export_file(*name, lines, true)) return;
  if (!log_file) return;
  if (!prn) {
    write_log_file(std::string(10, ' ') + "! " + fichier_reduit);
    write_log_file(std::string(10, ' ') + "! Results of the automatic peaks search:    position   intensity   background");
    write_log_file(std::string(10, ' ') + "!" + dashes(77));
  }
  for (const std::string& l : peaks) write_log_file(l);
}

// The points live in the last slot, Npat + sup, while num_file_on_screen names the pattern quoted
// in the header. A cancelled dialog or a failed write returns with the slot and BG_num untouched,
// so the save can be tried again.
void save_background_points() {
  if (BG_num == 0) return;
  info_box = message_box("Save background points ?", "", box_yes_no | box_icon_question);
  if (info_box == answer_no) {
    // Lowering Npat gives up the slot that held the points.
    --Npat;
    click_on_background_point = false;
    return;
  }
  const std::optional<std::string> name =
      chosen_list_file(scroll_name.background, "Save as background file (*.BGR)", "*.BGR; *.BF", ".BGR");
  if (!name) return;
  const int n = num_file_on_screen, P = Npat + sup, count = nombre_de_points(P);
  std::vector<std::string> lines{
      "! Data file : " + tr(data_file(n).name), "! Format:    " + rt::fmt("(I4)", data_file(n).format),
      "! Number of background points: " + rt::fmt("(I6)", count), "! background:  positions   intensity: ",
      "!" + dashes(38)};
  std::vector<std::string> points;
  for (int i = 1; i <= count; ++i) points.push_back(rt::fmt("(2(2X,F12.5))", X(i, P), Y(i, P)));
  lines.insert(lines.end(), points.begin(), points.end());
  if (!write_export_file(*name, lines, true)) return;
  info_box = message_box(" The " + fichier_reduit + " has been created: it contains " + rt::fmt("(I5)", count) +
                             " background points",
                         caption);
  const std::string ten(10, ' ');
  log_if(ten + "! background file: " + fichier_reduit + ": " + rt::fmt("(I5)", count) + " background points");
  // Entries 3 and 4 are the column heading and the dashes. They are picked by position, so a
  // header line inserted above them would shift what the log receives.
  log_if(ten + lines[3]);
  log_if(ten + lines[4]);
  for (const std::string& l : points) log_if(l);
  // State is released only after the file and the log are done: P was derived from Npat, so
  // lowering it earlier would make the rows come from another slot.
  BG_num = 0;
  --Npat;
  click_on_background_point = false;
  info_box = message_box("Edit background points file ?", "", box_yes_no | box_icon_question);
  // The editor gets the full name that chosen_list_file stored, not the short fichier_reduit.
  if (info_box != answer_no && export_hooks.edition_fichier) export_hooks.edition_fichier(tr(scroll_name.background));
}

// The headings of the derived X spaces 2 to 5: the first three columns,
// then the measured variable of 2theta, time-of-flight and energy data.
constexpr const char* derived_headings[] = {
    "#          Q(\xC5-1)        d(\xC5)      sinTh/l ", "#            d(\xC5)      Q(\xC5-1)      sinTh/l ",
    "#         sinTh/l      Q(\xC5-1)         d(\xC5) ", "#         sinTh/l      Q(\xC5-1)       1/d(\xC5) "};
// Order follows Kind without its none entry: two_theta, tof, energy.
constexpr const char* measured_titles[] = {"2Theta(deg.) intensity", "tof(micrsec) intensity",
                                           "Energy(Kev)  intensity"};

// An empty result means no heading exists for this data kind and X_space, and the caller then
// leaves the line out. lambda or c below eps counts as absent; eps is shared state that
// save_as_xy_file also sets.
std::string pic_heading(float lambda, float c) {
  const Kind kind = data_kind();
  const bool has_c = c >= eps;
  std::string h;
  switch (X_space) {
    case 1:
      if (kind == Kind::two_theta)
        h = lambda >= eps ? "#     2Theta(deg.)        d(\xC5)       Q(\xC5-1)      sinTh/l    intensity"
                          : "#     2Theta(deg.)   intensity";
      else if (kind == Kind::tof)
        h = has_c ? "#    tof(micrsec.)        d(\xC5)       Q(\xC5-1)      sinTh/l    intensity"
                  : "#    tof(micrsec.)   intensity";
      else if (kind == Kind::energy)
        h = has_c ? "#    Energy (KeV)         d(\xC5)       Q(\xC5-1)      sinTh/l    intensity"
                  : "#    Energy (KeV)    intensity";
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      if (kind != Kind::none)
        h = std::string(derived_headings[X_space - 2]) + measured_titles[static_cast<int>(kind) - 1];
      break;
    default:
      break;
  }
  if (h.empty()) return h;
  // Pads the heading with blanks to a fixed 128 characters; resize would also cut a longer one.
  h.resize(128, ' ');
  return h;
}

// Returns one table row whose length depends on what can be derived: two, four or five values,
// intensity last. nullopt depends only on the data kind and X_space, never on the point, so the
// caller skips either every row or none.
std::optional<std::vector<float>> pic_columns(float x, float intensity, float lambda, float c) {
  const Kind kind = data_kind();
  if (kind == Kind::none || X_space < 1 || X_space > 5) return std::nullopt;
  const bool has_c = c >= eps;
  // A d of zero gives no derived value: its columns are written as 0.
  const auto over = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  const bool at_zero = std::abs(x) <= eps;
  if (X_space == 1) {
    if (kind == Kind::two_theta) {
      if (lambda < eps) return std::vector<float>{x, intensity};
      // x is 2theta in degrees, hence the half. With lambda 1.54 and x = 60, s is 0.5, d is 1.54,
      // Q is about 4.08 and s / lambda about 0.325. At x = 0, s is 0 and over turns the infinite d
      // into 0.
      const float s = std::sin(x / 2.0f * pi / 180.0f);
      const float d = over(lambda, 2.0f * s);
      return std::vector<float>{x, d, 4.0f * pi * s / lambda, s / lambda, intensity};
    }
    if (!has_c) return std::vector<float>{x, intensity};
    // Time of flight grows with d and energy falls with it, so c divides in one case and is
    // divided in the other.
    const float d = kind == Kind::tof ? x / c : over(c, x);
    return std::vector<float>{x, d, over(2.0f * pi, d), over(1.0f, 2.0f * d), intensity};
  }
  // The d, Q and sin(theta)/lambda of the abscissa, 0 for x = 0.
  float d = 0.0f, q = 0.0f, stl = 0.0f;
  if (!at_zero) {
    switch (X_space) {
      // d has to be set before stl, which is computed from it: x = 2 gives d = 3.14 and stl =
      // 0.159.
      case 2: q = x, d = 2.0f * pi / x, stl = 1.0f / (2.0f * d); break;
      case 3: d = x, q = 2.0f * pi / x, stl = 1.0f / (2.0f * x); break;
      case 4: stl = x, q = 4.0f * pi * x, d = 1.0f / (2.0f * x); break;
      default: stl = x, q = 2.0f * pi * x, d = 1.0f / x; break;
    }
  }
  float measured = 0.0f;
  if (kind == Kind::two_theta) {
    // Converts d back to an angle: lambda 1.54 with d 1.54 gives s = 0.5 and 60 degrees, while d =
    // 0.7 gives s = 1.1, beyond Bragg's limit, and 180. The at_zero test keeps the zero d out of
    // the division.
    measured = at_zero ? 0.0f : bragg_get_2theta(lambda / (2.0f * d));
  } else if (kind == Kind::tof) {
    if (!has_c) {
      if (X_space <= 3) return std::vector<float>{x, intensity};
      return std::vector<float>{x, q, d, intensity};
    }
    measured = c * d;
  } else {
    if (!has_c && X_space == 2) return std::vector<float>{x, intensity};
    measured = over(c, d);
  }
  switch (X_space) {
    case 2: return std::vector<float>{x, d, stl, measured, intensity};
    case 3: return std::vector<float>{x, q, stl, measured, intensity};
    default: return std::vector<float>{x, q, d, measured, intensity};
  }
}

void save_selected_points() {
  if (selected_points_number == 0) return;
  info_box = message_box("Save selected points ?", caption, box_yes_no | box_icon_question);
  if (info_box == answer_no) {
    --Npat;
    click_on_point = false;
    return;
  }
  // lambda and c come from the pattern on screen, or, when the number of plotted patterns is not
  // one, from the first one traced. If none is traced, r keeps the pattern on screen.
  int r = num_file_on_screen;
  if (nb_pattern_to_plot != 1)
    for (int k = 1; k <= Npat; ++k)
      if (trace_pattern(k)) {
        r = k;
        break;
      }
  // With no valid pattern both become 0, which falls below a positive eps and selects the short
  // forms in X_space 1.
  const float lambda = r >= 1 ? longueur_d_onde(r) : 0.0f, c = r >= 1 ? p1(r) : 0.0f;
  const std::optional<std::string> name = chosen_list_file(scroll_name.PIC, "Save selected points (.PIC)", "*.PIC", ".PIC");
  if (!name) return;
  std::vector<std::string> lines, table;
  const std::string heading = pic_heading(lambda, c);
  // These wavelength lines go into lines and not table, so the file has them and the log does not.
  if (X_space == 1 && data_kind() == Kind::two_theta && lambda >= eps) {
    lines.push_back("#");
    lines.push_back("# Wave (A): " + rt::fmt("(F15.5)", lambda));
    lines.push_back("#");
  }
  if (!heading.empty()) table.push_back(heading);
  table.push_back("#" + std::string(80, '-'));
  const int P = Npat + sup;
  for (int i = 1; i <= nombre_de_points(P); ++i) {
    const std::optional<std::vector<float>> cols = pic_columns(X(i, P), Y(i, P), lambda, c);
    if (!cols) continue;
    std::string line = " " + rt::fmt("(I3)", i);
    // The explicit blank keeps neighbouring values apart even when one fills its twelve columns.
    for (float v : *cols) line += " " + rt::fmt("(F12.5)", v);
    table.push_back(tr(line));
  }
  lines.insert(lines.end(), table.begin(), table.end());
  if (!write_export_file(*name, lines, true)) return;
  log_if("! PIC file: " + fichier_reduit);
  for (const std::string& l : table) log_if(l);
  // Reached only after a successful write; a cancelled or failed save keeps the points and their
  // slot.
  selected_points_number = 0;
  --Npat;
  click_on_point = false;
}

}  // namespace curvane
