/*
 * Turns the shared plot state into the field texts of the plot files, and holds the small rules
 * their readers and writers have in common. A writer calls select_plot_features for a curve and
 * then prints the current_ variables it has set, while the functions ending in _fields format the
 * settings lines. In the other direction, read_frame_features takes a frame line back into the
 * same variables that frame_fields prints. The two text converters stand between the program's
 * UTF-8 and the single-byte files.
 */
#include "curvane/model/plotfiles/plot_files.h"

#include <array>
#include <fstream>

#include "curvane/model/plot/plot_figures.h"
#include "curvane/model/plotfiles/plot_lines.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

std::string plot_file_date() {
  // The clock is read once, so the six numbers belong to the same moment. I2.2 pads with a zero: 7
  // is written as 07.
  const rt::DateTime t = plot_file_clock();
  return rt::fmt("(I2.2,'-',I2.2,'-',I4.4,'  at ',I2.2,':',I2.2,':',I2.2)", t.day, t.month, t.year, t.hour,
                 t.minute, t.second);
}

std::string plot_file_refusal(const std::string& file) {
  const std::string name = get_name_directory(file).name;
  // The reason for a failed opening goes first, since no line has been read in that case.
  if (!unopened_reason.empty()) return "! Error reading the " + name + " file: " + unopened_reason + " !";
  return "! Error reading the " + name + " file: " + message_line + " line !";
}

bool plot_file_refusal_due() { return !unopened_reason.empty() || !message_line.empty(); }

void select_plot_features(int i) {
  const feature_t f = get_plot_features(i);
  current_color = f.color;
  current_type = f.type;
  current_size = f.size;
  current_style = f.style;
  current_pen_width = f.pen_width;
  const bool profile = prof_fit_type.Tessaro || prof_fit_type.Rietan2000 || prof_fit_type.JANA2000_2006 ||
                       prof_fit_type.CIF || prof_fit_type.XND;
  // Low-numbered curves of a profile file share one source file, so its reduced name is used and
  // data_directory is left alone. With Tessaro, curve 4 stops here and curve 5 goes on; with
  // Debvin, the last to stop is curve 3. A negative step_file skips this route and the next.
  if (step_file > 0 && ((i <= 4 && profile) || (i <= 3 && prof_fit_type.Debvin))) {
    current_file = PRF_reduit;
    return;
  }
  if (step_file > 0 && i <= 5 && file_type.PKR) {
    current_file = fichier_reduit;
    return;
  }
  const bool microstructure = step_file > 0 && file_type.MIC && !plot_linear_fit;
  // For raw data or a plot read from a .PGF file, current_file keeps its earlier value, except in
  // a microstructure plot drawn in positive order without the linear fit.
  if (!microstructure && (file_type.RAW || fichier_pgf)) return;
  const Name_Directory nd = get_name_directory(data_file(i).name);
  current_file = nd.name;
  // A name without a folder (a file named on the command line) is the data
  // folder's: the folder stays, and the file is named in it.
  if (!nd.dir.empty()) data_directory = nd.dir;
}

// Updates the caller's variable and returns it, so a plot with no matching flag repeats the
// previous kind. The microstructure test comes first and therefore wins over the data flags.
int x_space_kind(int& last) {
  if (file_type.MIC) {
    X_space = 0;
    if (WHP_plot) last = -1;
    else if (ASS_plot) last = -2;
  } else if (data_2theta) {
    last = 0;
  } else if (data_tof) {
    last = 1;
  } else if (data_energy) {
    last = 2;
  }
  return last;
}

bool read_frame_features(const std::vector<std::string>& f) {
  std::array<float, 1> w{};
  if (f.empty() || !read_reals(f, w)) return false;
  const std::vector<std::string> rest(f.begin() + 1, f.end());
  if (f.size() == 6) {
    std::array<int, 5> v{};
    if (!read_ints(rest, v)) return false;
    frame_line_thickness = v[0];
    major_X_tics.thickness = major_Y_tics.thickness = v[1];
    minor_X_tics.thickness = minor_Y_tics.thickness = v[2];
    major_X_tics.length = major_Y_tics.length = v[3];
    minor_X_tics.length = minor_Y_tics.length = v[4];
  } else if (f.size() == 10) {
    std::array<int, 9> v{};
    if (!read_ints(rest, v)) return false;
    frame_line_thickness = v[0];
    major_X_tics.thickness = v[1], major_Y_tics.thickness = v[2];
    minor_X_tics.thickness = v[3], minor_Y_tics.thickness = v[4];
    major_X_tics.length = v[5], major_Y_tics.length = v[6];
    minor_X_tics.length = v[7], minor_Y_tics.length = v[8];
  } else if (f.size() != 1) {
    return false;
  }
  cadre.largeur = w[0];
  return true;
}

namespace {
int flag(bool b) { return b ? 1 : 0; }
}  // namespace

std::string limits_fields(int axis) {
  return axis == 1 ? rt::fmt("(4(2X,F15.5),2(2X,I2))", zoom_Xmin, zoom_Xmax, borne_inf_x, borne_sup_x,
                             flag(auto_first_grad_X), flag(auto_last_grad_X))
                   : rt::fmt("(4(2X,F15.5),2(2X,I2))", zoom_Ymin, zoom_Ymax, borne_inf_y, borne_sup_y,
                             flag(auto_first_grad_Y), flag(auto_last_grad_Y));
}
std::string graduations_fields() {
  // An automatic graduation is written as 0 in place of its number.
  return rt::fmt("(4I3)", grad_auto_X ? 0 : grad_X.nb, grad_auto_Y ? 0 : grad_Y.nb, X_tics_number, Y_tics_number);
}
std::string write_text_fields() {
  return rt::fmt("(4I3)", flag(grad_X.write), flag(grad_Y.write), flag(write_neg_grad), flag(legend_filename.write));
}
std::string grid_fields() { return rt::fmt("(2I3)", flag(grille_X), flag(grille_Y)); }
std::string frame_fields() {
  // One real and nine integers, in the order that the ten-field case of read_frame_features
  // expects; the two must change together.
  return rt::fmt("(F5.2,9(2X,I3))", cadre.largeur, frame_line_thickness, major_X_tics.thickness,
                 major_Y_tics.thickness, minor_X_tics.thickness, minor_Y_tics.thickness, major_X_tics.length,
                 major_Y_tics.length, minor_X_tics.length, minor_Y_tics.length);
}
std::string position_fields(const legend_t& l) {
  return rt::fmt("(1X,F6.3,1X,F6.3,1X,F5.1)", l.position_X, l.position_Y, l.rotation);
}

void keep_ticks_in_range() {
  // A value out of range is replaced, not clamped: a major tick length of 12 becomes 4, not 9.
  auto keep = [](int& v, int by_default) {
    if (v < 0 || v > 9) v = by_default;
  };
  keep(frame_line_thickness, 3);
  keep(major_X_tics.thickness, 3);
  keep(major_Y_tics.thickness, 3);
  keep(minor_X_tics.thickness, 1);
  keep(minor_Y_tics.thickness, 1);
  keep(major_X_tics.length, 4);
  keep(major_Y_tics.length, 4);
  keep(minor_X_tics.length, 3);
  keep(minor_Y_tics.length, 3);
}

// Gives 0 when there is no wavelength at all.
float label_wavelength() {
  if (nb_pattern_to_plot == 1 && num_file_on_screen >= 1) return longueur_d_onde(num_file_on_screen);
  for (int p = 1; p <= Npat; ++p)
    if (trace_pattern(p)) return longueur_d_onde(p);
  return longueur_d_onde.size() >= 1 ? longueur_d_onde(1) : 0.0f;
}

std::string reflection_position_text(float x, int phase, float lambda) {
  // Here the position is given whatever the phase's switches say, because no d can be worked out.
  if (lambda < eps || X_space != 1) return position_text(x);
  // A phase outside a switch array counts as switched off, so the text may come back empty.
  auto on = [&](const rt::Array1<char>& a) { return phase >= 1 && phase <= a.size() && a(phase); };
  std::string p;
  if (on(write_position_reflexion)) p = position_text(x);
  if (on(write_d_reflexion)) p += d_text(x, lambda);
  return p;
}

std::string latin1_text(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t k = 0; k < utf8.size(); ++k) {
    const auto c = static_cast<unsigned char>(utf8[k]);
    // The characters U+0080 to U+00FF are the ones UTF-8 writes with a lead byte C2 or C3. For
    // "é", C3 A9, the low two bits of C3 give C0 and the low six of A9 give 29, which makes E9.
    // Other bytes are copied unchanged, so characters beyond Latin-1 keep their UTF-8 bytes.
    if ((c == 0xC2 || c == 0xC3) && k + 1 < utf8.size() && (static_cast<unsigned char>(utf8[k + 1]) & 0xC0) == 0x80) {
      out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[k + 1]) & 0x3F));
      ++k;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string utf8_text(std::string_view latin1) {
  // A text that already holds UTF-8 sequences (a file written by hand in
  // UTF-8) is kept as it is.
  bool ascii = true, utf8 = true;
  for (std::size_t k = 0; k < latin1.size(); ++k) {
    const auto c = static_cast<unsigned char>(latin1[k]);
    if (c < 0x80) continue;
    ascii = false;
    // The lead byte tells how many bytes must follow. A Latin-1 E9 ending a text asks for two
    // more, finds none, and so marks the text as Latin-1.
    int follow = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (follow < 0 || k + static_cast<std::size_t>(follow) >= latin1.size() + 0) {
      utf8 = false;
      break;
    }
    for (int f = 1; f <= follow; ++f)
      if ((static_cast<unsigned char>(latin1[k + static_cast<std::size_t>(f)]) & 0xC0) != 0x80) utf8 = false;
    if (!utf8) break;
    k += static_cast<std::size_t>(follow);
  }
  // The choice is made for the whole text: one bad sequence and its high bytes are all converted
  // one by one.
  if (ascii || utf8) return std::string(latin1);
  std::string out;
  for (char ch : latin1) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // The reverse of latin1_text: E9 becomes C3, from its top two bits, then A9, from its low
      // six.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool write_lines_beside(const std::string& path, const std::vector<std::string>& lines) {
  return rt::replace_file_lines(path, lines);
}

std::string chosen_path(std::string_view typed, std::string_view extension) {
  std::string path(typed);
  // Done first, so that test_extension sees "/" as the only separator: "data\run" is passed on as
  // "data/run".
  for (char& c : path)
    if (c == '\\') c = '/';
  return test_extension(path, extension);
}

}  // namespace curvane
