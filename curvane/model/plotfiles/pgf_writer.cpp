// The .PGF writer: the settings block, one block per pattern with its data
// section, "# END OF FILE".
#include <functional>
#include <string>
#include <vector>

#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_figures.h"
#include "curvane/model/plotfiles/pgf_file.h"
#include "curvane/model/plotfiles/plot_files.h"
#include "curvane/model/settings/font_lines.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }
std::string f(const char* format, float v) { return rt::fmt(format, v); }

std::string position_line(const char* label, const legend_t& l) { return label + position_fields(l); }

// The reflection comment of point i: indices, phase, propagation vector.
std::string reflection_comment(int i) {
  const reflection_t& r = H_ref(i);
  std::string k;
  // A zero i_vk means no propagation vector, and the bounds tests keep an index outside vecteur_k
  // from being read; k is then empty. An hkl of "1 0 2" in phase 3 gives "1 0 2  3" and four
  // blanks, which the callers trim off.
  if (r.i_vk != 0 && vecteur_k.allocated() && r.i_phase >= 1 && r.i_phase <= vecteur_k.rows() && r.i_vk >= 1 &&
      r.i_vk <= vecteur_k.cols())
    k = trimmed(vecteur_k(r.i_phase, r.i_vk));
  return trimmed(r.hkl) + " " + rt::fmt("(I2)", r.i_phase) + "    " + k;
}

// The label of reflection i of pattern 4 in the text pattern.
std::string reflection_label(int i, float lambda) {
  // Either part stays empty when its switch is off. The position comes from the X of pattern 4, so
  // i must be a valid point there as well as a valid reflection.
  std::string index_part, position_part;
  if (indices_hkl.write) index_part = reflection_comment(i);
  if (write_position) position_part = reflection_position_text(X(i, 4), H_ref(i).i_phase, lambda);
  return trimmed(index_part) + "  " + trimmed(position_part);
}

// Two fixed columns of 15 characters: 1.5 is written as "1.5000000" with six blanks before it. The
// data lines that carry a text add it after these 30 characters.
std::string xy(float x, float y) { return rt::fmt("(F15.7,F15.7)", x, y); }
std::string with_text(float x, float y, const std::string& text) { return xy(x, y) + "     " + trimmed(text); }

}  // namespace

// Without curvane_getenv the name is relative, so the file lands in the working directory.
std::string last_pgf_path() { return curvane_getenv ? curvane_path_name + "/last.pgf" : std::string("last.pgf"); }

std::vector<std::string> pgf_lines(bool template_form) {
  std::vector<std::string> out;
  // Lines go through here to lose their trailing blanks and to be turned from UTF-8 into the
  // single-byte form. A line whose last blank matters has to be pushed to out directly.
  auto put = [&](std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    out.push_back(latin1_text(s));
  };
  put(template_form ? "# PRF template file created by Curvane:" : "# .PGF (Curvane Graphics file) created by Curvane:");
  put("# " + plot_file_date());
  put("#");
  put("# X SPACE:         " + rt::fmt("(2I3)", X_space, x_space_kind(pgf_last_subtype)));
  // When none of the three flags is set, the scale name of the previous call is kept.
  if (scale_Y.linear) pgf_last_scale = "LINEAR";
  else if (scale_Y.LOG) pgf_last_scale = "LOG";
  else if (scale_Y.SQRT) pgf_last_scale = "SQRT";
  put("# Y SCALE:         " + pgf_last_scale);
  put("# MAIN LEGEND TEXT: " + trimmed(legend_main.text));
  // The stock 2theta title is written in its Symbol form (the font line
  // then says Symbol); a title that only begins with it keeps its text.
  const std::string x_title = trimmed(legend_X.text);
  put("# X LEGEND TEXT   : " + (x_title == legend_2theta ? std::string(pgf_symbol_2theta) : x_title));
  put("# Y LEGEND TEXT   : " + trimmed(legend_Y.text));
  put(position_line("#      X LEGEND POSITION AND ROTATION:     ", legend_X));
  put(position_line("#      Y LEGEND POSITION AND ROTATION:     ", legend_Y));
  put(position_line("#   MAIN LEGEND POSITION AND ROTATION:     ", legend_main));
  put(position_line("#      FILENAME POSITION AND ROTATION:     ", legend_filename));
  put("# XMIN XMAX:           " + limits_fields(1));
  put("# YMIN YMAX:           " + limits_fields(2));
  put("# NUMBER OF EXCLUDED REGIONS: " + rt::fmt("(I3)", nombre_de_regions_exclues));
  for (int k = 1; k <= nombre_de_regions_exclues; ++k)
    put("#        EXCLUDED REGION " + rt::fmt("(I2)", k) + ": " + rt::fmt("(2F15.5)", ALOW(k), AHIGH(k)));
  put("# X AND Y GRADUATIONS: " + graduations_fields());
  put("# WRITE TEXT (X grad., Y grad. , Yneg. grad. , file_name): " + write_text_fields());
  put("# GRID (X and Y):          " + grid_fields());
  put("# FRAME FEATURES:          " + frame_fields());
  put(trace_sigma ? "# DRAW ERROR BARRS       :  Y" : "# DRAW ERROR BARRS       :  N");
  const std::pair<const char*, int> colours[] = {
      {"# MAIN TITLE COLOR       :  ", legend_main.color}, {"# X LEGEND COLOR         :  ", legend_X.color},
      {"# Y LEGEND COLOR         :  ", legend_Y.color},    {"# X GRADUATIONS COLOR    :  ", grad_X.color},
      {"# Y GRADUATIONS COLOR    :  ", grad_Y.color},      {"# BACKGROUND SCREEN COLOR:  ", back_screen_color},
      {"# BACKGROUND TEXT COLOR  :  ", back_text_color},   {"# BACKGROUND PLOT COLOR  :  ", back_plot_color},
      {"# PLOT FRAME COLOR       :  ", frame_color}};
  for (const auto& [label, c] : colours) put(label + get_rgb_color(c));
  for (const std::string& l : write_text_fonts("pgf", legend_2theta)) put(l);
  // True for the profile formats whose patterns from 4 on get reflection texts below; a
  // single-crystal plot is ruled out because it has branches of its own.
  const bool profile_labels = (prof_fit_type.Tessaro || prof_fit_type.JANA2000_2006 || prof_fit_type.Rietan2000 ||
                               prof_fit_type.CIF) &&
                              !TSX_Xtal;
  // The text pattern of the reflection texts, written when it has texts
  // (a pattern of no point would make the file unreadable).
  auto points_of = [](int p) { return p >= 1 && p <= MaxCourbes ? nombre_de_points(p) : 0; };
  // The number of texts comes from pattern 4 when the profile labels apply and that pattern is
  // drawn, else from the pattern after the plotted ones, or from the one after the loaded ones
  // when positions are not asked for. points_of turns a number outside 1 to MaxCourbes into 0
  // points, which drops the text pattern.
  const int text_points = profile_labels && points_of(4) > 0 && trace_pattern(4) ? points_of(4)
                          : write_position                                       ? points_of(nb_pattern_to_plot + 1)
                                                                                 : points_of(Npat + 1);
  const bool text_pattern = (indices_hkl.write || write_position) && text_points > 0;
  // The text pattern takes the number after the last loaded one: with Npat = 5 it is pattern 6,
  // and ntot is 6.
  const int ntot = Npat + (text_pattern ? 1 : 0);
  put("# NUMBER OF PATTERNS:       " + rt::fmt("(I6)", ntot));

  // With ntot = 6 the bounds are 1, 6, 1 or 6, 1, -1. They must be set before the loop, since
  // select_plot_features looks at the sign of step_file to choose the file name.
  if (plot_in_positive_order) first_file = 1, last_file = ntot, step_file = 1;
  else first_file = ntot, last_file = 1, step_file = -1;
  const float lambda = label_wavelength();
  // A return inside this lambda ends one pattern, not the whole file. Undrawn patterns are left
  // out of a plot file but stay in a template, which describes their style too.
  for_each_in_drawing_order([&](int ip) {
    if (!template_form && !trace_pattern(ip)) return;
    // Fills the current_ variables that the block below prints, so it has to come before them.
    select_plot_features(ip);
    // The text pattern is the extra one after the loaded patterns, in
    // either drawing order.
    const bool is_text = text_pattern && ip == ntot;
    // The data section: its header, its number of points and its lines.
    std::string header = "#   DATA: X Y ";
    // The plain X Y section is the default; a branch below may replace the header, the count and
    // the line function. The three must agree, because n is both the count printed in the block
    // and the bound of the loop that calls line.
    int n = nombre_de_points(ip);
    std::function<std::string(int)> line = [&](int i) { return xy(X(i, ip), Y(i, ip)); };
    // The first matching branch wins, so the order of the tests matters: reflection texts take
    // precedence over the sigma column, which comes last.
    if (profile_labels && ip >= 4 && trace_pattern(4)) {
      if (is_text) {
        header = "#   DATA: X Y TEXT";
        n = nombre_de_points(4);
        // The texts take X from pattern 4 but Y from pattern 5, and the count set above is that of
        // pattern 4.
        line = [&](int i) { return with_text(X(i, 4), Y(i, 5), reflection_label(i, lambda)); };
      } else {
        header = "#   DATA: X Y COMMENT";
        line = [&](int i) { return with_text(X(i, ip), Y(i, ip), reflection_comment(i)); };
      }
    } else if (TSX_Xtal && F2calc_F2obs_plot && ip == 1) {
      header = "#   DATA: X Y COMMENT";
      line = [&](int i) { return with_text(X(i, 1), Y(i, 1), reflection_comment(i)); };
    } else if (TSX_Xtal && (sintheta_plot || Flipping_ratio_plot) && ip == 1) {
      header = "#   DATA: X Y COMMENT";
      line = [&](int i) {
        const std::string comment = reflection_comment(i);
        // The Y of pattern 2 goes in as a third number, between the coordinates and the reflection
        // text.
        return xy(X(i, 1), Y(i, 1)) + " " + f("(F12.4)", Y(i, 2)) + "     " + trimmed(comment);
      };
    } else if (ip == 5 && prof_fit_type.PEKRA) {
      // The fitted peaks of a fit result: position, intensity, FWHM, eta.
      header = "#   DATA: X Y COMMENT";
      line = [&](int i) {
        // Points count from 1 and the vector from 0, so point 1 reads element 0. With three fitted
        // peaks a fourth point falls past the end and gets a default record instead.
        const profile_parameter_t p = static_cast<std::size_t>(i) <= Profile_parameter.size()
                                          ? Profile_parameter[static_cast<std::size_t>(i - 1)]
                                          : profile_parameter_t{};
        return with_text(X(i, 5), Y(i, 5),
                         rt::fmt("(1X,F10.4,3X,F10.2,F8.4,F8.4)", X(i, 5), p.intensite, p.fwhm, p.eta));
      };
    } else if (ip == special_pat && fichier_pgf_comm) {
      header = "#   DATA: X Y COMMENT";
      line = [&](int i) { return with_text(X(i, ip), Y(i, ip), H_ref(i).hkl); };
    } else if (is_text && write_position) {
      const int m = nb_pattern_to_plot + 1;
      header = "#   DATA: X Y TEXT";
      n = nombre_de_points(m);
      // m is captured by value because it goes out of scope with this branch, while line is called
      // after it. The X is repeated as the third number, standing where a text would.
      line = [&, m](int i) { return rt::fmt("(3F15.7)", X(i, m), Y(i, m), X(i, m)); };
    } else if ((Npat == 1 && trace_sigma) || (sigma.allocated() && sigma(ip) && sigma_arrays)) {
      // Uses the pattern's own sigma column when there is one, else column 1: pattern 3 with two
      // columns in sigY reads column 1. Like m above, column is captured by value because line
      // outlives this branch.
      const int column = sigma_arrays && sigY.cols() >= ip ? ip : 1;
      header = "#   DATA: X Y SIGY";
      line = [&, column](int i) {
        // Unallocated sigmas are written as 0, so the line keeps the three numbers its header
        // announces.
        return rt::fmt("(3F15.7)", X(i, ip), Y(i, ip), sigY.allocated() ? sigY(i, column) : 0.0f);
      };
    }
    put("#" + std::string(128, '-'));
    put("# >>>>>>>> PATTERN #: " + rt::fmt("(I6)", ip));
    // The folder and name are those select_plot_features has just left. The text pattern has no
    // data file, so it gets no such line.
    if (!template_form && !is_text && !trimmed(current_file).empty())
      put("#        FILE NAME  : " + trimmed(data_directory) + trimmed(current_file));
    if (!trimmed(data_file(ip).title).empty()) put("#            TITLE  : " + trimmed(data_file(ip).title));
    // The count of the section's own lines, so that it reads back whole.
    if (!template_form) put("#  NUMBER OF POINTS : " + rt::fmt("(I10)", n));
    // The text pattern has no curve to draw, so its marker, size, colour, style and pen width are
    // written as zeros.
    put("#            MARKER : " + rt::fmt("(I6)", is_text ? 0 : current_type));
    put("#              SIZE : " + f("(F6.1)", is_text ? 0.0f : current_size));
    put("#          RGBCOLOR : " + get_rgb_color(is_text ? 0 : current_color));
    put("#             STYLE : " + rt::fmt("(I6)", is_text ? 0 : current_style));
    put("#         PEN WIDTH : " + rt::fmt("(I6)", is_text ? 0 : current_pen_width));
    // A template block ends with its style lines.
    if (template_form) return;
    // The plain header keeps its trailing blank.
    if (header == "#   DATA: X Y ") out.push_back(header);
    else put(header);
    for (int i = 1; i <= n; ++i) put(line(i));
  });
  put("# END OF FILE");
  return out;
}

// The lines are complete before the write begins. A failed write is reported here, so callers have
// only to stop.
bool write_pgf_file(const std::string& path, bool template_form) {
  if (!write_lines_beside(path, pgf_lines(template_form))) {
    message_box("! Problem !", std::string("Curvane message:") + path);
    return false;
  }
  return true;
}

// The mode is matched by its beginning: "last" writes the fixed file without a dialog,
// "PRF_template" writes a template, and other words, such as "save", write a .PGF file.
void save_as_pgf(std::string_view mode) {
  const bool template_form = mode.substr(0, 12) == "PRF_template";
  std::string path;
  if (mode.substr(0, 4) == "last") {
    path = last_pgf_path();
  } else {
    // Without a dialog hook there is no way to get a name, so nothing is written.
    if (!plotfile_hooks.get_save_file_name) return;
    const Save_Request request =
        template_form ? Save_Request{"Select a file name to create a PRF template file:", "PRF template file (*.TPL)",
                                     "*.TPL", data_directory, scroll_name.TPL}
                      : Save_Request{"Select a file name to save the plot as Curvane graphic file:",
                                     "Curvane file (*.PGF)", "*.PGF", data_directory, scroll_name.pgf};
    const std::optional<std::string> chosen = plotfile_hooks.get_save_file_name(request);
    // A cancelled or blank choice returns before the remembered names and the folder are touched.
    if (!chosen || trimmed(*chosen).empty()) return;
    path = chosen_path(*chosen, template_form ? ".TPL" : ".PGF");
    (template_form ? scroll_name.TPL : scroll_name.pgf) = path;
    current_file_name = path;
    data_directory = get_name_directory(path).dir;
  }
  if (!write_pgf_file(path, template_form)) return;
  // The "last" file is written without a success message; its failure is still shown by
  // write_pgf_file.
  if (mode.substr(0, 4) != "last") {
    info_text = get_name_directory(path).name + " file has been created";
    message_box(info_text, "Curvane message:");
  }
}

}  // namespace curvane
