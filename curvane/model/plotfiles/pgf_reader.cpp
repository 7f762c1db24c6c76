// The .PGF reader: keyword-driven, each cleaned line matched against the
// keywords longest first, the pattern items after their PATTERN line, the
// data sections after their NUMBER OF POINTS line.
#include <array>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/plotfiles/pgf_file.h"
#include "curvane/model/plotfiles/plot_files.h"
#include "curvane/model/plotfiles/plot_lines.h"
#include "curvane/model/settings/font_lines.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/ftext.h"

namespace curvane {

// Reads a plot description into the global plot state, one keyword line at a time.
// lecture_fichier_pgf opens the source and hands each cleaned line to a Pgf_Reader, whose line
// method sets the matching state or passes a block of following lines to data_section. The
// reader's ip counts the PATTERN lines and picks the slot that later items fill, so
// check_pat_number refuses an item while ip is 0 and otherwise sets Lecture_ok to true. NUMBER OF
// POINTS must come before the DATA line of its pattern. Once END OF FILE is reached, finish
// settles the axis limits and the pattern count.
void check_pat_number(int ip) {
  if (ip == 0) {
    info_text = "PATTERN NUMBER NOT DEFINED !";
    message_box(info_text, std::string(message_caption) + std::string(rt::trim(current_file_name)));
    Lecture_ok = false;
  } else {
    Lecture_ok = true;
  }
}

namespace {

// A line as the reader cleans it: the "#" and ">" markers and the leading
// blanks dropped.
std::string cleaned(std::string line) {
  // Blanks after each dropped marker go too, so "#  > X SPACE: 1" becomes "X SPACE: 1". The "#"
  // markers are dropped before the ">" ones, so a "#" that follows a ">" stays in the line.
  auto drop = [&](char c) {
    while (!line.empty() && line[0] == c) line = std::string(adjustl_trim(line.substr(1)));
  };
  line = std::string(adjustl_trim(line));
  drop('#');
  drop('>');
  return std::string(adjustl_trim(line));
}

// The value: after the first ":" up to the last non-blank character.
std::string value_of(const std::string& line) {
  // Only the first colon separates, so a later one stays in the value: "FILE NAME: C:\a.dat" gives
  // " C:\a.dat". A line without a colon is its own value.
  const std::size_t colon = line.find(':');
  return std::string(rt::trim(colon == std::string::npos ? line : line.substr(colon + 1)));
}

// The length of the texts a value goes into (titles, names, comments).
constexpr std::size_t text_length = 256;

// Keeps the frame centred and its width between 0.2 and 0.8; a width outside that range becomes
// 0.7. A width of 0.9 thus gives 0.7, with the left edge at 0.15 and the right edge at 0.85.
void frame_checks() {
  if (cadre.largeur > 0.8f || cadre.largeur < 0.2f) cadre.largeur = 0.7f;
  cadre.largeur_tmp = cadre.largeur;
  cadre.gauche = 0.5f - 0.5f * cadre.largeur;
  cadre.droite = 0.5f + 0.5f * cadre.largeur;
  keep_ticks_in_range();
}

// Holds what must last from one line to the next while a single file is read. It keeps only a
// reference to the line source, which must outlive it.
struct Pgf_Reader {
  Line_Source& in;
  bool template_form;
  // The current pattern, counted from 1; 0 means that no PATTERN line has been met. It also
  // decides how a FILE NAME line is understood.
  int ip = 0;
  // Set only when the limits of that axis were read from this file; finish derives zoom and focus
  // from them.
  bool limits_X = false, limits_Y = false;
  bool x_legend_symbol = false;  // the X title's font line names the Symbol face

  enum class Step { go_on, stop, finish };

  // A template's markers, styles and widths go to the PRF_pattern entries and leave those of
  // pattern untouched. Call it only after pattern_defined, since ip is the index.
  feature_t& features() { return template_form ? PRF_pattern(ip) : pattern(ip); }

  // A pattern item's guard.
  bool pattern_defined() {
    check_pat_number(ip);
    return Lecture_ok;
  }

  // The limits of one axis from a 2- or 6-number value.
  enum class Limits { read, other_count, unreadable };
  // Parses every field before it assigns any, so an unreadable value leaves the limits as they
  // were. Six numbers are low, high, first and last graduation, then two flags that count as true
  // only when 1: "10 90 20 80 1 0" sets 10 to 90, graduations 20 and 80, auto_first true and
  // auto_last false. Two numbers leave the graduations and flags alone.
  static Limits limits(const std::string& v, float& lo, float& hi, float& first, float& last, bool& auto_first,
                       bool& auto_last) {
    const std::vector<std::string> f = fields_of(v);
    if (f.size() == 2) {
      std::array<float, 2> r{};
      if (!read_reals(f, r)) return Limits::unreadable;
      lo = r[0], hi = r[1];
      return Limits::read;
    }
    if (f.size() == 6) {
      std::array<float, 4> r{};
      std::array<int, 2> a{};
      if (!read_reals({f.begin(), f.begin() + 4}, r) || !read_ints({f.begin() + 4, f.end()}, a))
        return Limits::unreadable;
      lo = r[0], hi = r[1], first = r[2], last = r[3];
      auto_first = a[0] == 1;
      auto_last = a[1] == 1;
      return Limits::read;
    }
    return Limits::other_count;
  }

  // Consumes as many lines as the pattern has points, so a wrong count would make the keyword loop
  // take data for keywords or the reverse. Any refusal returns stop, and lecture_fichier_pgf then
  // records the line and sets Lecture_ok to false.
  Step data_section(const std::string& kind) {
    if (!pattern_defined()) return Step::stop;
    int n = nombre_de_points(ip);
    if (n == 0) {
      info_text = "NUMBER OF POINTS NOT DEFINED !";
      message_box(info_text, std::string(message_caption) + std::string(rt::trim(current_file_name)));
      return Step::stop;
    }
    if (kind == "SIGY") {
      if (!sigY.allocated() || !sigma.allocated()) allocate_sigma_arrays();
      for (int i = 1; i <= n; ++i) {
        // The array starts from the present values, so a number that read_numbers leaves untouched
        // keeps what the arrays held.
        std::array<float, 3> r{X(i, ip), Y(i, ip), sigY(i, 1)};
        if (!in.read_numbers(r)) return Step::stop;
        X(i, ip) = r[0], Y(i, ip) = r[1], sigY(i, 1) = r[2];
      }
      sigma(ip) = true;
      if (sigma_arrays && sigY.cols() >= ip)
        for (int i = 1; i <= n; ++i) sigY(i, ip) = sigY(i, 1);
    } else if (kind == "COMM" || kind == "TEXT") {
      // H_ref has to take one entry per line here, so the count is cut to MaxRefl before the loop.
      if (n > MaxRefl) {
        n = MaxRefl;
        message_box("! Increase MaxRefl and MaxPoints in \"Curvane.set\" to plot all data points !", message_caption);
      }
      for (int i = 1; i <= n; ++i) {
        if (!in.next()) return Step::stop;
        const std::string text(adjustl_trim(in.whole()));
        const std::vector<std::string> f = fields_of(text);
        std::array<float, 2> r{};
        // X and Y change only when both leading fields read as numbers; the text is stored either
        // way.
        if (f.size() >= 2 && read_reals({f.begin(), f.begin() + 2}, r)) X(i, ip) = r[0], Y(i, ip) = r[1];
        // H_ref is indexed by point and not by pattern, so a later COMM or TEXT section overwrites
        // these texts. special_pat names the pattern they belong to.
        H_ref(i).hkl = utf8_text(after_words(text, 2).substr(0, text_length));
      }
      fichier_pgf_comm = true;
      special_pat = ip;
      if (sigma.allocated()) sigma(ip) = false;
      indices_hkl.write = kind == "TEXT";
    } else {
      for (int i = 1; i <= n; ++i) {
        std::array<float, 2> r{X(i, ip), Y(i, ip)};
        if (!in.read_numbers(r)) return Step::stop;
        X(i, ip) = r[0], Y(i, ip) = r[1];
      }
      // Clears a flag that may be left from an earlier plot; otherwise the pattern would still be
      // marked as having sigma values.
      if (sigma.allocated()) sigma(ip) = false;
    }
    Lecture_ok = true;
    return Step::go_on;
  }

  // Keywords are compared as prefixes, so the order of the tests matters: "X LEGEND TEXT" must be
  // tested before "X LEGEND", and "DATA: X Y SIGY" before "DATA: X Y", or the shorter one would
  // take the line. A new keyword has to go above any keyword that is its prefix.
  Step line(const std::string& l) {
    const std::string v = value_of(l);
    // A text value (a title, a file name) is taken from the whole line, up
    // to the 256 characters of its text: a profile's title with its cell
    // and space group runs past the line's first 132 characters.
    const std::string text = utf8_text(adjustl_trim(adjustl_trim(value_of(cleaned(in.whole()))).substr(0, text_length)));
    auto is = [&](const char* key) { return l.compare(0, std::char_traits<char>::length(key), key) == 0; };
    auto counted = [&](std::vector<std::string>& f) {
      f = fields_of(v);
      nombre_de_colonnes(v);
      return Lecture_ok;
    };
    // The target is written only after a successful read, so a refused line leaves the old value
    // in place.
    auto integer = [&](int& target) {
      std::array<int, 1> r{};
      if (!read_ints(fields_of(v), r)) return false;
      target = r[0];
      return true;
    };
    // The three numbers start from the legend's present position and rotation and are stored
    // together only once the read succeeds.
    auto position = [&](legend_t& legend) {
      std::array<float, 3> r{legend.position_X, legend.position_Y, legend.rotation};
      if (!read_reals(fields_of(v), r, true)) return Step::stop;
      legend.position_X = r[0], legend.position_Y = r[1], legend.rotation = r[2];
      return Step::go_on;
    };
    // Accepts two forms, an "RGB(" text that is decoded or a plain integer that is stored as it
    // is.
    auto colour = [&](int& target) {
      const std::string c(adjustl_trim(v));
      if (c.compare(0, 4, "RGB(") == 0) {
        const std::optional<int> decoded = decode_rgb_color(c);
        if (!decoded) return Step::stop;
        target = *decoded;
        return Step::go_on;
      }
      return integer(target) ? Step::go_on : Step::stop;
    };
    std::vector<std::string> f;

    if (is("X SPACE")) {
      if (!counted(f)) return Step::stop;
      std::array<int, 2> r{};
      // A single number leaves r[1] at 0, so "1" means the same as "1 0".
      if (f.size() == 1 ? !read_ints(f, std::span<int>(r.data(), 1)) : !read_ints({f.begin(), f.begin() + 2}, r))
        return Step::stop;
      X_space = r[0];
      const int subtype = r[1];
      if (X_space == 0) {
        file_type.MIC = true;
        if (subtype == -1) WHP_plot = true, ASS_plot = false;
        else if (subtype == -2) ASS_plot = true, WHP_plot = false;
        else Lecture_ok = false;
      } else if (X_space == 1) {
        // Set first and withdrawn by subtypes 0 and 2: "1 0" ends as 2theta, "1 1" keeps data_tof,
        // and "1 2" ends as energy.
        data_tof = true;
        if (subtype == 0) data_2theta = true, data_tof = false, data_energy = false;
        else if (subtype == 1) data_2theta = false, data_energy = false;
        else if (subtype == 2) data_2theta = false, data_tof = false, data_energy = true;
      } else if (X_space == 4) {
        sintheta_plot = true;
      } else if (X_space == -1) {
        F2calc_F2obs_plot = true;
      } else if (X_space == -2) {
        Flipping_ratio_plot = true;
      }
    } else if (is("Y SCALE")) {
      const std::string s = l_case(std::string(adjustl_trim(v)));
      if (s.compare(0, 6, "linear") == 0) scale_Y.linear = true;
      else if (s.compare(0, 3, "log") == 0) scale_Y.LOG = true;
      else if (s.compare(0, 4, "sqrt") == 0) scale_Y.SQRT = true;
    } else if (is("MAIN LEGEND TEXT")) {
      legend_main.text = text;
    } else if (is("X LEGEND TEXT")) {
      legend_X.text = text;
    } else if (is("Y LEGEND TEXT")) {
      legend_Y.text = text;
    } else if (is("X LEGEND POSITION AND ROTATION")) {
      return position(legend_X);
    } else if (is("Y LEGEND POSITION AND ROTATION")) {
      return position(legend_Y);
    } else if (is("MAIN LEGEND POSITION AND ROTATION")) {
      return position(legend_main);
    } else if (is("FILENAME POSITION AND ROTATION")) {
      return position(legend_filename);
    } else if (is("XMIN XMAX") || is("YMIN YMAX")) {
      if (!counted(f)) return Step::stop;
      const bool x = is("XMIN XMAX");
      const Limits read = x ? limits(v, zoom_Xmin, zoom_Xmax, first_grad_X, last_grad_X, auto_first_grad_X,
                                     auto_last_grad_X)
                            : limits(v, zoom_Ymin, zoom_Ymax, first_grad_Y, last_grad_Y, auto_first_grad_Y,
                                     auto_last_grad_Y);
      // A limit that does not read (a field of asterisks) refuses the
      // file; another count of numbers is passed over.
      if (read == Limits::unreadable) return Step::stop;
      // The else branch does not stop the reading, and the next pattern item sets Lecture_ok back
      // to true through check_pat_number.
      if (read == Limits::read) (x ? limits_X : limits_Y) = true;
      else Lecture_ok = false;
    } else if (is("NUMBER OF EXCLUDED REGIONS")) {
      int n = 0;
      // The count is checked against the size of ALOW before it is stored, because the loop below
      // writes one entry per region.
      if (!integer(n) || n < 0 || n > ALOW.size()) return Step::stop;
      nombre_de_regions_exclues = n;
      fit_regions_first = fit_regions_curves = 0;
      for (int k = 1; k <= n; ++k) {
        // The regions are on the lines that follow, so they are taken from the source here and
        // never reach the keyword tests.
        const std::optional<std::string> region = in.next();
        if (!region) return Step::stop;
        std::array<float, 2> r{};
        if (!read_reals(fields_of(value_of(cleaned(*region))), r, true)) return Step::stop;
        ALOW(k) = r[0], AHIGH(k) = r[1];
      }
    } else if (is("X AND Y GRADUATIONS")) {
      if (!counted(f)) return Step::stop;
      if (f.size() == 2 || f.size() == 4) {
        // With two numbers the tick counts stay 0: "5 0" gives 5 graduations on X, none fixed on Y
        // and no ticks on either, and Y becomes automatic below.
        std::array<int, 4> r{};
        if (!read_ints(f, std::span<int>(r.data(), f.size()))) return Step::stop;
        if (!graduation_counts_shown(r[0], r[1], r[2], r[3])) return Step::stop;
        grad_X.nb = r[0], grad_Y.nb = r[1], X_tics_number = r[2], Y_tics_number = r[3];
      }
      grad_auto_X = grad_X.nb == 0;
      grad_auto_Y = grad_Y.nb == 0;
    } else if (is("WRITE TEXT")) {
      std::array<int, 4> r{};
      if (!read_ints(fields_of(v), r, true)) return Step::stop;
      // Both file name legends are switched off first, so that at most one is on afterwards: the
      // profile's for a template, the ordinary one otherwise.
      legend_filename.write = legend_PRF_filename.write = false;
      grad_X.write = r[0] == 1;
      grad_Y.write = r[1] == 1;
      write_neg_grad = r[2] == 1;
      if (r[3] == 1) (template_form ? legend_PRF_filename.write : legend_filename.write) = true;
    } else if (is("GRID")) {
      std::array<int, 2> r{};
      if (!read_ints(fields_of(v), r, true)) return Step::stop;
      grille_X = r[0] == 1;
      grille_Y = r[1] == 1;
    } else if (is("FRAME FEATURES")) {
      if (!counted(f) || !read_frame_features(f)) return Step::stop;
      frame_checks();
    } else if (is("DRAW ERROR BARRS")) {
      const std::string c(adjustl_trim(v));
      trace_sigma = !c.empty() && (c[0] == 'Y' || c[0] == 'y');
    } else if (is("MAIN TITLE COLOR")) {
      return colour(legend_main.color);
    } else if (is("X LEGEND COLOR")) {
      return colour(legend_X.color);
    } else if (is("Y LEGEND COLOR")) {
      return colour(legend_Y.color);
    } else if (is("X GRADUATIONS COLOR")) {
      return colour(grad_X.color);
    } else if (is("Y GRADUATIONS COLOR")) {
      return colour(grad_Y.color);
    } else if (is("BACKGROUND SCREEN COLOR")) {
      return colour(back_screen_color);
    } else if (is("BACKGROUND TEXT COLOR")) {
      return colour(back_text_color);
    } else if (is("BACKGROUND PLOT COLOR")) {
      return colour(back_plot_color);
    } else if (is("PLOT FRAME COLOR")) {
      return colour(frame_color);
    } else if (is("MAIN TITLE")) {
      read_font_params(l, legend_main.font);
    } else if (is("X LEGEND")) {
      read_font_params(l, legend_X.font);
      // Only remembered here, because the title text may come before or after its font line;
      // finish compares the two once both are known.
      x_legend_symbol = legend_X.font.face == "Symbol";
    } else if (is("Y LEGEND")) {
      read_font_params(l, legend_Y.font);
    } else if (is("X GRADUATIONS")) {
      read_font_params(l, grad_X.font);
    } else if (is("Y GRADUATIONS")) {
      read_font_params(l, grad_Y.font);
    } else if (is("(hkl) INDICES")) {
      read_font_params(l, indices_hkl.font);
      // The rotation is fixed, not read from the line.
      indices_hkl.rotation = 90.0f;
    } else if (is("FILE NAME")) {
      // The same keyword has two meanings: before the first PATTERN line it gives the font of the
      // file name legend, after it the data file of the current pattern.
      if (ip == 0) {
        read_font_params(l, legend_filename.font);
      } else {
        if (!pattern_defined()) return Step::stop;
        current_file = text;
        // A name with its folder is used as written; a bare one lies
        // beside the plot file.
        data_file(ip).name = get_name_directory(text).dir.empty() ? data_directory + text : text;
      }
    } else if (is("NUMBER OF PATTERNS")) {
      int n = 0;
      if (!integer(n)) return Step::stop;
      // Provisional: finish replaces it with the number of PATTERN lines actually met.
      nb_pattern_to_plot = n;
      if (n > MaxCourbes) {
        message_box(" The number of patterns is larger than Max_Patterns in " + curvane_file_setup +
                        ": please increase it !",
                    "Curvane message: Read PGF file:");
        return Step::stop;
      }
      if (n == 1) num_file_on_screen = 1;
    } else if (is("PATTERN")) {
      // Patterns are numbered by their order in the file; anything else on the line is ignored.
      // The test protects the per-pattern arrays when there are more PATTERN lines than NUMBER OF
      // PATTERNS announced.
      if (++ip > MaxCourbes) return Step::stop;
    } else if (is("TITLE")) {
      if (!pattern_defined()) return Step::stop;
      data_file(ip).title = text;
    } else if (is("NUMBER OF POINTS")) {
      if (!pattern_defined()) return Step::stop;
      int n = 0;
      if (!integer(n)) return Step::stop;
      if (n == 0) {
        message_box("! NUMBER OF POINTS = 0 !", message_caption);
        return Step::stop;
      }
      if (n < 0) return Step::stop;
      if (n > MaxPoints) {
        increase_maxpoints(n);
        // Takes the limit as increase_maxpoints leaves it, so the stored count never exceeds
        // MaxPoints.
        n = MaxPoints;
      }
      nombre_de_points(ip) = n;
    } else if (is("FORMAT")) {
      if (!pattern_defined()) return Step::stop;
      if (!integer(data_file(ip).format)) return Step::stop;
    } else if (is("MARKER")) {
      // The guard has to come first: features() indexes with ip, and the short circuit keeps it
      // from being called with 0.
      if (!pattern_defined() || !integer(features().type)) return Step::stop;
      modif_pattern_marker = true;
    } else if (is("SIZE")) {
      if (!pattern_defined()) return Step::stop;
      std::array<float, 1> r{};
      // A marker size the plot files can store (F6.1 here, F5.2 in the
      // plot-state file): one of 2147483648 drew its markers at
      // coordinates no PostScript field holds.
      if (!read_reals(fields_of(v), r, true) || !marker_size_storable(r[0])) return Step::stop;
      features().size = r[0];
      modif_pattern_marker = true;
    } else if (is("RGBCOLOR")) {
      if (!pattern_defined()) return Step::stop;
      // Only the decoded form is tried here; the plain integer that the other colour lines accept
      // has no branch.
      const std::optional<int> c = decode_rgb_color(std::string(adjustl_trim(v)));
      if (!c) return Step::stop;
      features().color = *c;
      modif_pattern_color = true;
    } else if (is("STYLE")) {
      if (!pattern_defined() || !integer(features().style)) return Step::stop;
      modif_pattern_style = true;
    } else if (is("PEN WIDTH")) {
      if (!pattern_defined() || !integer(features().pen_width) || !pen_width_storable(features().pen_width))
        return Step::stop;
      modif_pattern_pen_width = true;
    } else if (is("DATA: X Y SIGY")) {
      return data_section("SIGY");
    } else if (is("DATA: X Y COMM")) {
      return data_section("COMM");
    } else if (is("DATA: X Y TEXT")) {
      return data_section("TEXT");
    } else if (is("DATA: X Y")) {
      return data_section("XY");
    }
    // A line that matches no keyword is passed over without an error.
    return Step::go_on;
  }

  void finish() {
    const int N = ip;
    auto extrema = [&](const rt::Array2<float>& a, float& lo, float& hi) {
      // Starting from the opposite ends of the float range lets the first point replace both
      // bounds.
      lo = std::numeric_limits<float>::max();
      hi = -std::numeric_limits<float>::max();
      for (int p = 1; p <= N; ++p)
        for (int i = 1; i <= nombre_de_points(p); ++i) lo = std::min(lo, a(i, p)), hi = std::max(hi, a(i, p));
    };
    // A minimum above the maximum means no usable limits, so the extent of the data is taken
    // instead: 90 and 10 would be replaced by the smallest and largest X of all patterns read.
    if (zoom_Xmin <= zoom_Xmax) {
      Xmini = zoom_Xmin, Xmaxi = zoom_Xmax;
    } else {
      extrema(X, Xmini, Xmaxi);
      zoom_Xmin = Xmini, zoom_Xmax = Xmaxi;
    }
    if (zoom_Ymin <= zoom_Ymax) {
      Ymini = zoom_Ymin, Ymaxi = zoom_Ymax;
    } else {
      extrema(Y, Ymini, Ymaxi);
      zoom_Ymin = Ymini, zoom_Ymax = Ymaxi;
    }
    user_zoom_xmin = Xmini, user_zoom_xmax = Xmaxi, user_zoom_ymin = Ymini, user_zoom_ymax = Ymaxi;
    // The stock 2theta title in its Symbol letters is the stock title
    // again, which the plot draws as 2θ (°) whatever faces the screen has;
    // the same letters in another face are the user's own text.
    if (x_legend_symbol && rt::trim(legend_X.text) == pgf_symbol_2theta) legend_X.text = legend_2theta;
    // Limits on both axes set zoom, limits on X alone set focus. With Y alone, or neither, the two
    // flags keep their earlier values.
    if (limits_X) {
      zoom = limits_Y;
      focus = !limits_Y;
    }
    Npat = nb_pattern_to_plot = N;
    // A file without any PATTERN line is refused even though it reached its end line.
    if (N == 0) Lecture_ok = false;
    sup_file = N != MaxCourbes;
  }
};

}  // namespace

void lecture_fichier_pgf(std::string_view mode) {
  const bool template_form = mode.substr(0, 3) == "TPL";
  const std::string path = template_form ? scroll_name.TPL : current_file_name;
  F2calc_F2obs_plot = false;
  // Emptied at the start so that a failure to open does not show the line of an earlier file.
  message_line.clear();
  // Lines from next() are cut at 132 characters; whole() gives the full line for titles, names and
  // comments.
  Line_Source in(path, 132);
  unopened_reason = in.why_not_open();
  if (!in.is_open()) {
    Lecture_ok = false;
    return;
  }
  Pgf_Reader reader{in, template_form};
  for (;;) {
    const std::optional<std::string> raw = in.next();
    if (!raw) {
      // The file ends before its END OF FILE line.
      message_line = "line " + std::to_string(in.number() + 1) + " (END OF FILE)";
      Lecture_ok = false;
      return;
    }
    const std::string l = cleaned(*raw);
    // Anything after this line is left unread.
    if (l.compare(0, 11, "END OF FILE") == 0) break;
    // Every stop is turned into a failure here, so the branches of line need not clear Lecture_ok
    // themselves. State set by earlier lines is not restored, and finish is not run.
    if (reader.line(l) == Pgf_Reader::Step::stop) {
      message_line = "line " + std::to_string(in.number());
      Lecture_ok = false;
      return;
    }
  }
  reader.finish();
}

}  // namespace curvane
