/*
 * Writes the current plot as a text description and reads such a description back into the same
 * settings. Saving builds the lines in cvq_lines and hands them to write_lines_beside; loading
 * takes the header, the file list, the colours, the fonts and the legend positions in that fixed
 * order. The sections are matched mostly by position, so writer and reader must change together.
 * The data files are only listed by name, format and appearance: their points are not stored.
 * Lecture_ok carries the outcome of a load, and message_line names the step it had reached.
 */
#include "curvane/model/plotfiles/cvq_file.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/plotfiles/plot_files.h"
#include "curvane/model/plotfiles/plot_lines.h"
#include "curvane/model/settings/font_lines.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

// The reader takes a header ending in "offset_Y" as the sign that each line closes with four
// factors. With another last word, those factors would be read as part of the title.
constexpr char column_header[] =
    "  File_name              format   color       marker_type   marker_size     style  pen_width         title      "
    "            coef_mult_X    coef_mult_Y       offset_X       offset_Y";

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

struct Colour_Row {
  const char* label;
  int* colour;
};
// Used by both writer and reader. The reader assigns by position and ignores the labels, so a new
// order would give old files the wrong colours.
std::array<Colour_Row, 9> colour_rows() {
  return {{{"   main title             :  ", &legend_main.color},
           {"   X legend               :  ", &legend_X.color},
           {"   Y legend               :  ", &legend_Y.color},
           {"   X graduations          :  ", &grad_X.color},
           {"   Y graduations          :  ", &grad_Y.color},
           {"   background screen color:  ", &back_screen_color},
           {"   background text color  :  ", &back_text_color},
           {"   background plot color  :  ", &back_plot_color},
           {"   plot frame color       :  ", &frame_color}}};
}
// Step names for message_line, in the order of colour_rows.
constexpr const char* colour_names[] = {"main title color",        "X legend color",        "Y legend color",
                                        "X graduations color",     "Y graduations color",   "background screen color",
                                        "background text color",   "background plot color", "plot frame color"};

std::string position_line(const char* label, const legend_t& l) { return label + position_fields(l); }

}  // namespace

// Besides building the text it calls select_plot_features for each listed curve, so the current_
// values afterwards are those of the last one.
std::vector<std::string> cvq_lines() {
  std::vector<std::string> out;
  bool directory_found = false;
  auto put = [&](std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    // Text is Latin-1 in the file; the reader turns titles and the directory back into UTF-8.
    out.push_back(latin1_text(s));
  };
  put("[X_space]: " + rt::fmt("(2I3)", X_space, x_space_kind(cvq_last_kind)));
  put("[Main legend]: " + trimmed(legend_main.text));
  put("[X legend]: " + trimmed(legend_X.text));
  put("[Y legend]: " + trimmed(legend_Y.text));
  put("[Xmin Xmax]:         " + limits_fields(1));
  put("[Ymin Ymax]:         " + limits_fields(2));
  put("[X_shift Y_shift]:   " + rt::fmt("(2(2X,F15.5))", total_shift_x, total_shift_y));
  put("[X and Y graduations]: " + graduations_fields());
  put("[Write text](X grad., Y grad. , Yneg. grad. , file_name): " + write_text_fields());
  put("[Grid (X and Y)]:          " + grid_fields());
  put("[Frame features]:          " + frame_fields());
  // The first number is inverted: 0 means hidden parts are on and 1 means off. read_header undoes
  // this.
  put("[Hidden part / 3Dlines step]:     " + rt::fmt("(2(2X,I3))", hidden_part ? 0 : 1, lines3D_step));
  // The names of the list are read back in this folder: that of the data
  // files (of the first one listed), else the plot file's.
  std::string directory = trimmed(data_directory);
  for_each_in_drawing_order([&](int i) {
    // The walk goes on over all curves, so directory_found makes the later ones do nothing. It is
    // set by the first drawn curve even when its name has no folder, and data_directory then
    // stands.
    if (i < 1 || i > MaxCourbes || !trace_pattern(i) || directory_found) return;
    const Name_Directory nd = get_name_directory(data_file(i).name);
    if (!nd.dir.empty()) directory = nd.dir;
    directory_found = true;
  });
  put("[Data directory]:                 " + directory);
  put(std::string(180, '-'));
  put(column_header);
  for_each_in_drawing_order([&](int i) {
    if (i < 1 || i > MaxCourbes || !trace_pattern(i)) return;
    // Must come before the line is put together, since it loads the current_ values used below.
    select_plot_features(i);
    const std::string name = trimmed(current_file);
    // A name of 10 characters is padded to 24 places and one of 30 to 48. The reader splits at
    // blanks, so the padding is free to vary.
    const std::size_t width = name.size() <= 24 ? 24 : 48;
    // The title has no quotes around it; the reader finds its end by counting the four factors
    // back from the end of the line.
    put("  " + rt::ftext(width, name) + " " + rt::fmt("(I4)", data_file(i).format) + "  " +
        get_rgb_color(current_color) + "  " + rt::fmt("(I6)", current_type) + "        " +
        rt::fmt("(F5.2)", current_size) + "        " + rt::fmt("(I3)", current_style) + "        " +
        rt::fmt("(I3)", current_pen_width) + "        " + trimmed(data_file(i).title) + "     " +
        rt::fmt("(4F15.5)", total_coef_mult_X(i), total_coef_mult_Y(i), total_offset_X(i), total_offset_Y(i)));
  });
  put(std::string(180, '-'));
  put("[COLORS]:");
  for (const Colour_Row& r : colour_rows()) put(r.label + get_rgb_color(*r.colour));
  // The fonts come between the colours and the positions, where the reader expects them.
  for (const std::string& l : write_text_fonts("cvq")) put(l);
  put("[LEGENDS POSITIONS AND ROTATION]");
  // X, Y, main title, file names: the reader's table of positions follows this order, not the
  // labels.
  put(position_line("   X legend:     ", legend_X));
  put(position_line("   Y legend:     ", legend_Y));
  put(position_line(" main title:     ", legend_main));
  put(position_line("files names:     ", legend_filename));
  return out;
}

// X_space must be 1 unless the data are MIC, which agrees with read_header: it accepts only spaces
// 0 and 1. Cancel or a blank name ends the save with no file written.
void save_as_cvq() {
  if (X_space != 1 && !file_type.MIC) {
    message_box("Please plot in 2Theta/TOF/Energy space !", message_caption);
    if (log_file) write_log_file("WARNING: Please plot in 2Theta/TOF/Energy space !");
    return;
  }
  if (!plotfile_hooks.get_save_file_name) return;
  const std::optional<std::string> chosen = plotfile_hooks.get_save_file_name(
      {"Select a file name to save the plot:", "Curvane file (*.cvq)", "*.CVQ", data_directory, scroll_name.cvq});
  if (!chosen) return;
  scroll_name.cvq = *chosen;
  if (trimmed(*chosen).empty()) return;
  current_file_name = chosen_path(*chosen, ".CVQ");
  // The chosen path is split so that the next dialog opens with this name and folder.
  const Name_Directory nd = get_name_directory(current_file_name);
  scroll_name.cvq = nd.name;
  data_directory = nd.dir;
  // A plot never drawn yet lists its patterns in the order a drawing
  // would take.
  if (first_file < 1 || last_file < 1 || first_file > Npat + sup || last_file > Npat + sup) {
    // With three patterns and no sup curves this gives 1, 3, 1 in positive order, or 3, 1, -1 in
    // the other. It has to be settled before cvq_lines walks the curves.
    if (plot_in_positive_order) first_file = 1, last_file = Npat + sup, step_file = 1;
    else first_file = Npat + sup, last_file = 1, step_file = -1;
  }
  const std::string path = current_file_name;
  const std::vector<std::string> lines = cvq_lines();
  // On failure the box shows the full path and no success message follows.
  if (!write_lines_beside(path, lines)) {
    message_box("! Problem !", std::string("Curvane message:") + path);
    return;
  }
  message_box(trimmed(nd.name) + " file has been created", "Curvane message:");
}

// ---------------------------------------------------------------- reader

namespace {

// Holds one current line. starts, value and fields look at that line, so a call of next must have
// succeeded before them.
struct Cvq_Reader {
  Line_Source in;
  std::optional<std::string> line;

  explicit Cvq_Reader(const std::string& path) : in(path, 0) {}

  // The next line for the step named; false (Lecture_ok cleared) at the
  // end of the file.
  bool next(const std::string& step) {
    // Set before reading, so that after a failure it still names the step that was being tried.
    message_line = step;
    line = in.next();
    if (!line) Lecture_ok = false;
    return line.has_value();
  }
  bool starts(const char* key) const {
    // Blanks before the key are ignored, and a line shorter than the key does not match.
    const std::string l(adjustl_trim(*line));
    return l.compare(0, std::char_traits<char>::length(key), key) == 0;
  }
  std::string value() const {
    // Only the first colon separates, so a path such as C:/data keeps its own colon. A line
    // without one has an empty value.
    const std::size_t colon = line->find(':');
    return colon == std::string::npos ? std::string() : line->substr(colon + 1);
  }
  std::vector<std::string> fields() const { return fields_of(value()); }
};

// Takes two fields (the limits) or six (limits, first and last graduation, two automatic flags).
// "0 100 10 90 1 0" gives limits 0 and 100, graduations 10 and 90, af true and al false. Values go
// to the outputs only after the whole line has been read, so a failure leaves them as they were.
bool axis_limits(const std::vector<std::string>& f, float& lo, float& hi, float& first, float& last, bool& af,
                 bool& al) {
  if (f.size() == 2) {
    std::array<float, 2> r{};
    if (!read_reals(f, r)) return false;
    lo = r[0], hi = r[1];
    return true;
  }
  if (f.size() != 6) return false;
  std::array<float, 4> r{};
  std::array<int, 2> a{};
  if (!read_reals(f, r) || !read_ints({f.begin() + 4, f.end()}, a)) return false;
  lo = r[0], hi = r[1], first = r[2], last = r[3];
  af = a[0] == 1;
  al = a[1] == 1;
  return true;
}

// The header sections; false when the reading fails.
bool read_header(Cvq_Reader& r) {
  // Most steps use up one line whether or not it starts with the expected key; a line with another
  // key just leaves its settings alone. A line with the right key but unreadable values generally
  // fails the whole file.
  if (!r.next("line 1 (X_space:)")) return false;
  if (r.starts("[X_space]")) {
    const std::vector<std::string> f = r.fields();
    std::array<int, 2> v{};
    // A line with a single number is also accepted; its kind then counts as 0.
    if (f.size() == 2 ? !read_ints(f, v) : !read_ints(f, std::span<int>(v.data(), 1))) return false;
    X_space = v[0];
    const int kind = f.size() == 2 ? v[1] : 0;
    // MIC data need kind -1 or -2, so a lone 0 on the line is refused.
    if (X_space == 0) {
      file_type.MIC = true;
      if (kind == -1) WHP_plot = true, ASS_plot = false;
      else if (kind == -2) ASS_plot = true, WHP_plot = false;
      else return false;
    } else if (X_space == 1) {
      // Set first because kind 1 relies on it; kinds 0 and 2 clear it again.
      data_tof = true;
      if (kind == 0) data_2theta = true, data_tof = false, data_energy = false;
      else if (kind == 1) data_2theta = false, data_energy = false;
      else if (kind == 2) data_2theta = false, data_tof = false, data_energy = true;
    } else {
      return false;
    }
  }
  const std::pair<const char*, legend_t*> titles[] = {
      {"[Main legend]", &legend_main}, {"[X legend]", &legend_X}, {"[Y legend]", &legend_Y}};
  const char* steps[] = {"line 2 (Main legend)", "line 3 (X legend)", "line 4 (Y legend)"};
  for (int k = 0; k < 3; ++k) {
    if (!r.next(steps[k])) return false;
    // The title as written after the colon and its blank.
    if (r.starts(titles[k].first)) {
      std::string v = r.value();
      // Drops just the one blank that the writer puts after the colon.
      if (!v.empty() && v[0] == ' ') v.erase(0, 1);
      titles[k].second->text = utf8_text(rt::trim(v));
    }
  }
  for (int axis = 0; axis < 2; ++axis) {
    if (!r.next(axis == 0 ? "line 5 (Xmin Xmax)" : "line 6 (Ymin Ymax)")) return false;
    if (r.starts(axis == 0 ? "[Xmin Xmax]" : "[Ymin Ymax]")) {
      const bool read = axis == 0 ? axis_limits(r.fields(), zoom_Xmin, zoom_Xmax, first_grad_X, last_grad_X,
                                                auto_first_grad_X, auto_last_grad_X)
                                  : axis_limits(r.fields(), zoom_Ymin, zoom_Ymax, first_grad_Y, last_grad_Y,
                                                auto_first_grad_Y, auto_last_grad_Y);
      if (!read) return false;
    }
  }
  // The limits in the file become the zoom, the data range and the user's zoom alike, so all three
  // agree from here on.
  zoom = true;
  Xmini = user_zoom_xmin = zoom_Xmin;
  Xmaxi = user_zoom_xmax = zoom_Xmax;
  Ymini = user_zoom_ymin = zoom_Ymin;
  Ymaxi = user_zoom_ymax = zoom_Ymax;
  if (!r.next("line 7 (X_shift Y_shift)")) return false;
  if (r.starts("[X_shift Y_shift]")) {
    std::array<float, 2> v{};
    if (!read_reals(r.fields(), v)) return false;
    total_shift_x = v[0], total_shift_y = v[1];
  }
  if (!r.next("line 8 (X_offset Y_offset)")) return false;
  // cvq_lines writes no such line. Whatever else stands here goes back to the source; otherwise
  // the graduations line would be lost and all later steps would be one line off.
  if (!r.starts("[X_offset Y_offset]")) r.in.give_back();
  if (!r.next("line 9 (X and Y graduations)")) return false;
  if (r.starts("[X and Y graduations]")) {
    const std::vector<std::string> f = r.fields();
    // Two counts leave both tics numbers at 0. Unlike the other sections, unreadable counts do not
    // fail the file: the current ones stay.
    std::array<int, 4> v{grad_X.nb, grad_Y.nb, 0, 0};
    if ((f.size() == 2 || f.size() == 4) && read_ints(f, std::span<int>(v.data(), f.size()))) {
      // A count no frame can show refuses the file at its line.
      if (!graduation_counts_shown(v[0], v[1], v[2], v[3])) return false;
      grad_X.nb = v[0], grad_Y.nb = v[1], X_tics_number = v[2], Y_tics_number = v[3];
    }
    // A count of 0 stands for automatic graduations.
    grad_auto_X = grad_X.nb == 0;
    grad_auto_Y = grad_Y.nb == 0;
  }
  if (!r.next("line 10 (Write text (X grad ...))")) return false;
  if (r.starts("[Write text]")) {
    std::array<int, 4> v{};
    if (!read_ints(r.fields(), v)) return false;
    // Only 1 switches an item on; any other number switches it off.
    grad_X.write = v[0] == 1, grad_Y.write = v[1] == 1, write_neg_grad = v[2] == 1, legend_filename.write = v[3] == 1;
  }
  if (!r.next("line 11 (Grid (X and Y))")) return false;
  if (r.starts("[Grid (X and Y)]")) {
    std::array<int, 2> v{};
    if (!read_ints(r.fields(), v)) return false;
    grille_X = v[0] == 1, grille_Y = v[1] == 1;
  }
  if (!r.next("line 12 (Frame features)")) return false;
  if (r.starts("[Frame features]")) {
    if (!read_frame_features(r.fields())) return false;
    // The width as read is kept in largeur_tmp, while the one used falls back to 0.7 outside 0.2
    // to 0.8. The frame is centred: a width of 0.9 gives 0.7, with the left side at 0.15 and the
    // right at 0.85.
    const float w = cadre.largeur;
    cadre.largeur_tmp = w;
    cadre.largeur = w > 0.8f || w < 0.2f ? 0.7f : w;
    cadre.gauche = 0.5f - 0.5f * cadre.largeur;
    cadre.droite = 0.5f + 0.5f * cadre.largeur;
    keep_ticks_in_range();
  }
  if (!r.next("line 13 (Hidden part ...)")) return false;
  if (r.starts("[Hidden part / 3Dlines step]")) {
    const std::vector<std::string> f = r.fields();
    std::array<int, 2> v{};
    // With one number only, the step is 0 and the joining lines are off.
    if (f.size() == 2 ? !read_ints(f, v) : !read_ints(f, std::span<int>(v.data(), 1))) return false;
    lines3D_step = f.size() == 2 ? v[1] : 0;
    hidden_part = v[0] != 1;
    lines_3d = lines3D_step != 0;
  }
  if (!r.next("line 14 (Data directory)")) return false;
  if (r.starts("[Data directory]")) {
    data_directory = utf8_text(adjustl_trim(r.value()));
    // File names are appended directly to the directory, so it must end in a separator unless it
    // is empty.
    if (!data_directory.empty() && data_directory.back() != '/' && data_directory.back() != '\\')
      data_directory += '/';
  }
  return true;
}

// One line of the file list; false when it reads in neither form.
struct Listed_File {
  std::string name, title;
  int format = 0;
  feature_t features;
  // Multipliers of 1 and offsets of 0, which stay for lines of the older layout.
  std::array<float, 4> factors{1.0f, 1.0f, 0.0f, 0.0f};
};
// Splits at blanks and works inward from both ends: name, format, colour and four features from
// the front, the factors from the back, the title from what is left. The newer flag comes from the
// column header, not from the line itself.
std::optional<Listed_File> listed_file(const std::string& line, bool newer) {
  Listed_File file;
  std::vector<std::string> f = fields_of(line);
  std::string rest;
  std::size_t first_after = 3;
  if (f.size() < 2) return std::nullopt;
  file.name = f[0];
  std::array<int, 1> format{};
  if (!read_ints({f.begin() + 1, f.begin() + 2}, format)) return std::nullopt;
  file.format = format[0];
  std::array<int, 1> colour{};
  const std::size_t rgb = line.find("RGB(");
  // A whole number in the third field is the colour. Otherwise the RGB( ) text is decoded and the
  // line split again after its bracket, so that blanks inside the brackets cannot shift the later
  // fields.
  if (f.size() >= 3 && read_ints({f.begin() + 2, f.begin() + 3}, colour)) {
    file.features.color = colour[0];
  } else {
    const std::size_t close = rgb == std::string::npos ? std::string::npos : line.find(')', rgb);
    if (close == std::string::npos) return std::nullopt;
    const std::optional<int> decoded = decode_rgb_color(line.substr(rgb, close - rgb + 1));
    if (!decoded) return std::nullopt;
    file.features.color = *decoded;
    f = fields_of(line.substr(close + 1));
    // The new split starts at the marker type, so there is nothing left to skip.
    first_after = 0;
  }
  // Marker type, size, style and pen width, then the title up to the four
  // factors of the newer layout (a title may hold blanks, or be empty).
  std::vector<std::string> tail(f.begin() + static_cast<std::ptrdiff_t>(std::min(first_after, f.size())), f.end());
  if (tail.size() < 4) return std::nullopt;
  std::array<int, 1> type{}, style{}, pen{};
  std::array<float, 1> size{};
  if (!read_ints({tail.begin(), tail.begin() + 1}, type) || !read_reals({tail.begin() + 1, tail.begin() + 2}, size) ||
      !read_ints({tail.begin() + 2, tail.begin() + 3}, style) || !read_ints({tail.begin() + 3, tail.begin() + 4}, pen))
    return std::nullopt;
  // One size or pen width that cannot be stored refuses the line, and with it the file.
  if (!marker_size_storable(size[0]) || !pen_width_storable(pen[0])) return std::nullopt;
  file.features.type = type[0], file.features.size = size[0], file.features.style = style[0];
  file.features.pen_width = pen[0];
  std::size_t title_end = tail.size();
  if (newer) {
    // Four features and four factors make the minimum of eight; the title is then empty. With ten
    // fields title_end is 6, and fields 4 and 5 form the title.
    if (tail.size() < 8) return std::nullopt;
    title_end = tail.size() - 4;
    if (!read_reals({tail.begin() + static_cast<std::ptrdiff_t>(title_end), tail.end()}, file.factors))
      return std::nullopt;
  }
  // The words are joined by single blanks, so a longer run of blanks within a title shrinks to
  // one.
  for (std::size_t k = 4; k < title_end; ++k) file.title += (file.title.empty() ? "" : " ") + tail[k];
  file.title = utf8_text(file.title);
  return file;
}

}  // namespace

// Loads the file named by current_file_name. The header and file list are required; the fonts and
// positions may be missing. Settings are stored as they are read, so a failed load leaves the
// earlier sections already changed.
void lecture_fichier_cvq() {
  Cvq_Reader r(current_file_name);
  unopened_reason = r.in.why_not_open();
  if (!r.in.is_open()) {
    Lecture_ok = false;
    return;
  }
  Lecture_ok = true;
  if (!read_header(r)) {
    Lecture_ok = false;
    return;
  }
  if (!r.next("line 15 (-----...)")) return;
  if (!r.next("line 16 (File_name...)")) return;
  const bool newer = rt::trim(*r.line).ends_with("offset_Y");
  // The old list is given up only here, after the header sections have been read.
  Npat = 0;
  int dropped = 0, same_colour = 0, candidate = 0;
  auto end_of_list = [&] {
    // The colour of the first curve becomes the common one only if all loaded curves have it.
    // Three curves with two alike give 0.
    if (Npat > 0) common_color = same_colour == Npat ? candidate : 0;
    if (dropped > 0)
      message_box(" Only the first " + std::to_string(MaxCourbes) +
                      " files of the list are loaded: please increase Max_Patterns in " + curvane_file_setup + " !",
                  message_caption);
  };
  auto finish = [&] {
    // There is room for one more file unless the list is full.
    sup_file = Npat != MaxCourbes;
    nb_pattern_to_plot = Npat;
    if (Npat == 0) Lecture_ok = false;
  };
  for (;;) {
    message_line = "\"File_name  format ...\"";
    r.line = r.in.next();
    // A file that ends inside the list still loads with the patterns read so far; colours, fonts
    // and positions keep their present values.
    if (!r.line) {
      end_of_list();
      finish();
      return;
    }
    // The writer's line of 180 dashes closes the list; ten are enough to be recognised.
    if (adjustl_trim(*r.line).starts_with("----------")) break;
    const std::optional<Listed_File> file = listed_file(*r.line, newer);
    if (!file) {
      Lecture_ok = false;
      return;
    }
    Lecture_ok = true;
    // Lines beyond the limit are still checked, then counted for the message. They take no part in
    // the comparison of colours.
    if (Npat == MaxCourbes) {
      ++dropped;
      continue;
    }
    const int n = ++Npat;
    data_file(n).name = trimmed(data_directory) + file->name;
    data_file(n).format = file->format;
    data_file(n).title = file->title;
    total_coef_mult_X(n) = file->factors[0];
    total_coef_mult_Y(n) = file->factors[1];
    total_offset_X(n) = file->factors[2];
    total_offset_Y(n) = file->factors[3];
    // The format sets the kind of data. These flags are not cleared between lines, so one
    // refinement file also affects which table the later lines use.
    if (file->format >= 100 && file->format <= 106) {
      file_type.RIETVELD = true;
    } else if (file->format >= 201 && file->format <= 204) {
      file_type.MIC = true;
      MIC_Format_Fichier(n) = file->format;
    }
    // Order matters: format 100 is tested before the general refinement case. A format 103 in
    // second place goes to PRF_pattern(2); a format 100 in sixth place falls through to
    // pattern(6), or to MIC_pattern(6) for MIC data.
    if (file->format == 100 && n <= 5) PKR_pattern(n) = file->features;
    else if (file_type.RIETVELD && n <= 4) PRF_pattern(n) = file->features;
    // The settings' table of the pattern and the one the plot draws.
    else if (!file_type.MIC) set_pattern(n) = pattern(n) = file->features;
    else MIC_pattern(n) = file->features;
    if (n == 1) candidate = file->features.color;
    if (file->features.color == candidate) ++same_colour;
  }
  end_of_list();
  // The colours.
  if (!r.next("separator")) return;
  {
    int k = 0;
    for (const auto& row : colour_rows()) {
      if (!r.next(colour_names[k++])) return;
      const std::string text(adjustl_trim(r.value()));
      // A colour may stand as RGB( ) text or as a plain number; anything else fails the load.
      if (text.starts_with("RGB(")) {
        const std::optional<int> c = decode_rgb_color(text);
        if (!c) {
          Lecture_ok = false;
          return;
        }
        *row.colour = *c;
      } else {
        std::array<int, 1> c{};
        if (!read_ints(fields_of(text), c)) {
          Lecture_ok = false;
          return;
        }
        *row.colour = c[0];
      }
    }
  }
  message_line = "TEXT FONTS";
  // Reads straight from the source because Cvq_Reader::next would clear Lecture_ok at the end of
  // the file, and a file that stops here is still accepted.
  if (r.in.next()) {
    // One line per font, matched by order; a missing line leaves its font unchanged.
    font_t* fonts[] = {&legend_main.font, &legend_X.font,        &legend_Y.font,      &grad_X.font,
                       &grad_Y.font,      &legend_filename.font, &indices_hkl.font, &dialog_box_font};
    for (font_t* font : fonts)
      if (const std::optional<std::string> l = r.in.next()) read_font_params(*l, *font);
    message_line = "LEGENDS POSITIONS AND ROTATION";
    if (r.in.next()) {
      struct Position {
        legend_t* legend;
        float x, y, rotation;
      };
      // Fallback place and rotation for each legend, in the order in which cvq_lines writes them.
      const Position positions[] = {{&legend_X, 0.6f, 0.92f, 0.0f},
                                    {&legend_Y, 0.05f, 0.5f, 90.0f},
                                    {&legend_main, -1.0f, 0.05f, 0.0f},
                                    {&legend_filename, 0.7f, 0.25f, 0.0f}};
      for (const Position& p : positions) {
        bool ok = true;
        read_legende_positions(r.in.next(), p.legend->position_X, p.legend->position_Y, p.legend->rotation, ok);
        // A negative X for the main title is accepted only without rotation; combined with one,
        // the title returns to its fallback.
        if (!ok || (p.legend == &legend_main && p.legend->position_X < 0.0f && p.legend->rotation > eps)) {
          p.legend->position_X = p.x, p.legend->position_Y = p.y, p.legend->rotation = p.rotation;
        }
      }
    }
  }
  // Must come before finish, which clears it again when the list held no file.
  Lecture_ok = true;
  finish();
}

}  // namespace curvane
