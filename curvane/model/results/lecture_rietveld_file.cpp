/*
 * Turns a result file (a calculated profile, a single-crystal list or a peak fit) into plotted
 * patterns. lecture_rietveld_file drives it: the file is read whole into lines, read_result hands
 * them to the reader of Num_file_format, and that reader fills a Profile_Result without storing
 * any points. Only when this succeeds does store_result copy it into the shared arrays (X, Y,
 * nombre_de_points, H_ref), after which the slots are counted, named and titled. That order
 * matters, since the titles depend on Npat, on data_file(1).name and on flags stored just before.
 * The small field parsers and refusal helpers at the top are shared with the format readers.
 */
#include "curvane/model/results/results_reading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "curvane/model/calc/placement.h"
#include "curvane/model/files/data_lines.h"
#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/files/reallocation.h"
#include "curvane/model/mouse/coordinates.h"
#include "curvane/model/plot/format_dialogs.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/results/profile_result.h"
#include "curvane/model/results/results_state.h"
#include "curvane/model/shell/profile_commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace results_detail {

// A negative status from next() is the end of the file and counts as success, so an empty file
// gives true with no lines. After a positive one the lines read so far stay in the vector, and the
// caller has to go by the return value.
bool read_all_lines(std::vector<std::string>& lines) {
  files_detail::Data_Lines in;
  lines.clear();
  for (std::string rec;;) {
    const int ios = in.next(rec);
    if (ios < 0) return true;
    if (ios > 0) {
      files_detail::line_error("! Error reading the file !", in.line() + 1);
      return false;
    }
    // One carriage return is taken off, so that lines ending in CR LF do not carry it into their
    // last field.
    if (!rec.empty() && rec.back() == '\r') rec.pop_back();
    lines.push_back(rec);
  }
}

// first and last are 1-based and both included: columns 11 to 20 are the ten characters from
// offset 10. A line that stops inside the field gives what there is of it, one that stops before
// it an empty view. The view points into the line, which must outlive it.
std::string_view columns(std::string_view line, int first, int last) {
  const auto from = static_cast<std::size_t>(first - 1);
  if (from >= line.size()) return {};
  return line.substr(from, static_cast<std::size_t>(last - first + 1));
}

namespace {
// Blanks inside a field go too, not just those around it: "-  1.5" becomes "-1.5".
std::string without_blanks(std::string_view s) {
  std::string t;
  for (char c : s)
    if (c != ' ' && c != '\t') t += c;
  return t;
}
}  // namespace

// Commas and slashes are refused before the free-format read, where they separate or end values,
// so that a word stands for one number or none.
std::optional<float> number(std::string_view word) {
  if (word.empty() || word.find_first_of(",/") != std::string_view::npos) return std::nullopt;
  float v = 0.0f;
  if (!files_detail::read_reals(word, &v, 1)) return std::nullopt;
  return v;
}

std::optional<int> whole_number(std::string_view word) {
  // from_chars takes a minus sign but no plus sign, hence the plus removed by hand.
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  long long v = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // The whole word has to be used up, so "12a" and "3.0" give none. The range is the same for both
  // signs, which leaves out -2147483648.
  if (word.empty() || ec != std::errc() || end != word.data() + word.size() || std::llabs(v) > 2147483647LL)
    return std::nullopt;
  return static_cast<int>(v);
}

// A fixed-column number with implied decimals: without a point or an exponent the last `decimals`
// digits are the fraction. With 2 decimals "12345" gives 123.45, while "123.4" stays as written. A
// blank field gives none, not 0.
std::optional<float> real_field(std::string_view line, int first, int last, int decimals) {
  const std::string f = without_blanks(columns(line, first, last));
  std::optional<float> v = number(f);
  if (v && decimals > 0 && f.find_first_of(".eEdD") == std::string::npos)
    *v = static_cast<float>(static_cast<double>(*v) * std::pow(10.0, -decimals));
  return v;
}

std::optional<int> int_field(std::string_view line, int first, int last) {
  return whole_number(without_blanks(columns(line, first, last)));
}

// Runs of separators count as one and no empty word is made: "1,,2" gives two words, so a value
// left out between commas shifts those after it.
std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> w;
  std::string cur;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!cur.empty()) w.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) w.push_back(cur);
  return w;
}

// Each index is right-aligned in `width` characters: 1, -1, 10 with width 4 gives "(   1  -1
// 10)". An index longer than the width is written whole, the max keeping the padding count from
// going negative.
std::string hkl_text(int h, int k, int l, int width) {
  std::string s = "(";
  for (int v : {h, k, l}) {
    const std::string d = std::to_string(v);
    s += std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(d.size()))), ' ') + d;
  }
  return s + ")";
}

// The result is false whatever happens, so that a reader can show the message and give up in one
// return statement; too_many and refuse_points work the same way.
bool bad_line(std::string_view text, int line) {
  files_detail::line_error(text, line);
  return false;
}

bool too_many(std::string_view what, int n, int limit, int line) {
  const std::string text = "! " + std::string(what) + " = " + std::to_string(n) + " at line " + std::to_string(line) +
                           ": more than the " + std::to_string(limit) + " the program holds !";
  files_detail::refuse(text, " => " + text);
  return false;
}

bool refuse_points(int n) {
  const std::string text = "! NPTS = " + std::to_string(n) + ". Please increase MaxPoints in \"curvane.set !";
  files_detail::refuse(text, " => ! Increase MaxPoints in \"Curvane.set\" to plot all data points ! ");
  return false;
}

// The message box appears only when the file could not be replaced; the caller gets false then.
bool write_beside(const std::string& path, const std::vector<std::string>& lines) {
  if (rt::replace_file_lines(path, lines)) return true;
  message_box(" ! Cannot write " + path + " !", message_caption);
  return false;
}

namespace {

// The zero-shift correction of the file's abscissa kind.
float corrected(float x) {
  if (data_2theta) return x - decalage_angulaire(x);
  if (data_tof) return calcul_tof(x).t;
  return x - GLB1;
}

}  // namespace

// Optional members that the file did not give leave the program's present values alone, whereas
// flags, counts and slots are overwritten. Each curve used needs as many y as x, and point_code at
// least as many entries as sig.
void store_result(const Profile_Result& r) {
  int points = 0;
  for (const Curve& c : r.curve) points = std::max(points, c.size());
  const int refl = static_cast<int>(r.refl.size());
  // A result is alone in the slots: what is loaded goes, and the arrays
  // grow to the file's counts.
  if (!fichier_tampon && (Npat > 0 || points > MaxPoints || refl > MaxRefl)) {
    // MaxRefl is raised before the reallocation, which is given the new point count as an
    // argument. Neither limit is ever lowered here: 3000 points under a limit of 5000 keep 5000.
    MaxRefl = std::max(MaxRefl, refl);
    // Both are carried across the reallocation; dir_prf_files may have set data_directory moments
    // earlier, while the file was being read.
    const scroll_name_t names = scroll_name;
    const std::string folder = data_directory;
    reallocate_patterns(MaxCourbes, std::max(MaxPoints, points));
    scroll_name = names;
    data_directory = folder;
  }
  if (r.glb) {
    GLB1 = (*r.glb)[0];
    GLB8 = (*r.glb)[1];
    GLB9 = (*r.glb)[2];
  }
  data_2theta = r.space == 0;
  data_tof = r.space == 1;
  data_energy = r.space == 2;
  if (r.lambda1) {
    for (int p = 1; p <= 4; ++p) longueur_d_onde(p) = *r.lambda1;
    wl = true;
  }
  if (r.p_coefficients) {
    for (int p = 1; p <= 4; ++p) {
      p1(p) = (*r.p_coefficients)[0];
      p2(p) = (*r.p_coefficients)[1];
    }
    coef_p1 = true;
  }
  if (r.title) legend_main.text = *r.title;
  if (r.x_space) X_space = *r.x_space;
  NPHASE = r.nphase;
  TSX_PRF_format = r.prf_layout;
  TSX_Xtal = r.xtal;
  XND_hkl_exist = r.xnd_hkl;
  // The slot that holds positions of marks or peaks instead of a curve: the fifth of five,
  // otherwise the fourth. It follows correct_marks, the others correct_x. With three slots the
  // loop does not reach it.
  const int marks = r.slots == 5 ? 5 : 4;
  for (int s = 1; s <= r.slots; ++s) {
    const Curve& c = r.curve[static_cast<std::size_t>(s - 1)];
    const bool correct = s == marks ? r.correct_marks : r.correct_x;
    for (int i = 1; i <= c.size(); ++i) {
      const float x = c.x[static_cast<std::size_t>(i - 1)];
      X(i, s) = correct ? corrected(x) : x;
      Y(i, s) = c.y[static_cast<std::size_t>(i - 1)];
    }
    nombre_de_points(s) = c.size();
  }
  for (int i = 1; i <= refl; ++i) H_ref(i) = r.refl[static_cast<std::size_t>(i - 1)];
  // The limits of the excluded regions get the same correction as the points, so that they still
  // cover the same part of the pattern.
  nombre_de_regions_exclues = static_cast<int>(r.excluded.size());
  for (int k = 1; k <= nombre_de_regions_exclues; ++k) {
    const auto [low, high] = r.excluded[static_cast<std::size_t>(k - 1)];
    ALOW(k) = r.correct_x ? corrected(low) : low;
    AHIGH(k) = r.correct_x ? corrected(high) : high;
  }
  if (r.slots == 5) Profile_parameter = r.peaks;
  // Marks set aside lie in column 4 of X while that pattern counts no points. With 120
  // reflections, X(1..120, 4) is filled, nombre_de_points(4) is 0 and tmp_npts is 120, the count
  // that passage_tof_d_cif gives back to pattern 4 when the plot goes over to d-spacings.
  if (r.marks_aside) {
    const Curve& marks = r.curve[3];
    for (int e = 1; e <= marks.size(); ++e) X(e, 4) = marks.x[static_cast<std::size_t>(e - 1)];
    nombre_de_points(4) = 0;
    tmp_npts = marks.size();
  }
  for (std::size_t i = 0; i < r.sig.size() && static_cast<int>(i) < sigY.rows(); ++i) {
    sigY(static_cast<int>(i + 1), 1) = r.sig[i];
    code(static_cast<int>(i + 1)) = r.point_code[i];
  }
  if (!r.d_spacings.empty()) {
    // tmp_X grows when needed but does not shrink, so it may be longer than the d-spacings just
    // stored.
    if (tmp_X.size() < static_cast<int>(r.d_spacings.size())) tmp_X.resize(static_cast<int>(r.d_spacings.size()));
    for (std::size_t i = 0; i < r.d_spacings.size(); ++i) tmp_X(static_cast<int>(i + 1)) = r.d_spacings[i];
  }
  for (std::size_t p = 0; p < r.vectors.size(); ++p)
    for (std::size_t v = 0; v < r.vectors[p].size(); ++v)
      vecteur_k(static_cast<int>(p + 1), static_cast<int>(v + 1)) = r.vectors[p][v];
  // A reload keeps the X window shown.
  if (!fichier_tampon && !reload_PRF && nombre_de_points(1) > 0) {
    // The window runs from the first to the last point as stored, corrections included; no minimum
    // or maximum is searched.
    zoom_Xmin = X(1, 1);
    zoom_Xmax = X(nombre_de_points(1), 1);
  }
}

}  // namespace results_detail

namespace {

using results_detail::Profile_Result;

void reading_box(std::string_view stage) {
  if (!run_Curvane_by_command_line && file_hooks.reading_box) file_hooks.reading_box(stage);
}

// The bare name of a path.
std::string bare_name(const std::string& path) { return get_name_directory(path).name; }

// The titles of a result loaded alone and of each kind's slots.
void result_titles(int format) {
  // Relies on the name of slot 1 and on the final Npat, both set by lecture_rietveld_file before
  // the call.
  const Name_Directory nd = get_name_directory(data_file(1).name);
  if (!nd.dir.empty()) data_directory = with_final_separator(nd.dir);
  PRF_reduit = nd.name;
  const auto name = [](std::initializer_list<const char*> titles) {
    int p = 1;
    for (const char* t : titles) {
      data_file(p).title = t;
      data_file(p).format = Num_file_format;
      ++p;
    }
  };
  if (format == 100) {
    fichier_reduit = bare_name(data_file(1).name);
    if (Npat == 5)
      name({"Yobs", "Ycalc", "Yobs-Ycalc", "Background_points", "Bragg_position"});
    else
      data_file(Npat).title = bare_name(data_file(Npat).name);
    return;
  }
  // Format 104, and 106 without reflections, have background points in slot 4 where the others
  // have Bragg positions.
  const bool with_marks = format == 101 || format == 102 || format == 103 || format == 105 ||
                          (format == 106 && XND_hkl_exist);
  if (!with_marks) {
    fichier_reduit = bare_name(data_file(Npat).name);
    if (Npat == 4) {
      name({"Yobs", "Ycalc", "Yobs-Ycalc", "Background_points"});
      // Only the first slot was given the file's path; the others take it from there.
      for (int p = 2; p <= 4; ++p) data_file(p).name = data_file(1).name;
    } else {
      data_file(Npat).title = bare_name(data_file(Npat).name);
    }
    return;
  }
  if (TSX_Xtal) {
    if (sintheta_plot) {
      name({"F2obs", "F2calc", "F2obs-F2calc"});
      X_space = 4;
    } else if (Flipping_ratio_plot) {
      name({"R+/-_obs", "R+/-_calc", "R+/-_obs - R+/-_calc"});
      X_space = -2;
    } else {
      // The observed F2 is the abscissa of this plot, as axis_titles labels it, so one curve title
      // is enough.
      name({"F2calc"});
      X_space = -1;
    }
    return;
  }
  if (Npat == 3)
    name({"Yobs", "Ycalc", "Yobs-Ycalc"});
  else if (Npat == 4)
    name({"Yobs", "Ycalc", "Yobs-Ycalc", "Bragg_position"});
  else
    data_file(Npat).title = bare_name(data_file(Npat).name);
}

// Titles changed by the user's setting change_legende are left untouched. The order of the tests
// counts: time of flight and energy come before the single-crystal kinds.
void axis_titles() {
  if (change_legende) return;
  legend_Y.text = legend_intensity;
  if (data_tof) {
    legend_X.text = legend_tof;
  } else if (data_energy) {
    legend_X.text = legend_energy;
  } else if (TSX_Xtal && sintheta_plot) {
    legend_X.text = legend_stl;
  } else if (TSX_Xtal && Flipping_ratio_plot) {
    legend_X.text = legend_ref_numor;
    legend_Y.text = legend_flipping_ratio;
  } else if (TSX_Xtal) {
    legend_X.text = legend_F2obs;
    legend_Y.text = legend_F2calc;
  } else {
    legend_X.text = legend_2theta;
  }
}

void set_kind_flags(int format) {
  file_type.PEKRA = false;
  file_type.RIETVELD = true;
  if (format == 100) file_type.PKR = true;
  set_result_flag(format);
}

// The slots a result fills, read from its lines; false after the reader's
// box. cancelled: the single-crystal plot-kind dialog was cancelled.
bool read_result(int format, const std::vector<std::string>& lines, Profile_Result& r, bool& cancelled) {
  cancelled = false;
  switch (format) {
    case 100: return results_detail::read_fit_result(lines, r);
    case 101: {
      if (!run_Curvane_by_command_line && !multi_pattern) dir_prf_files();
      const bool ok = results_detail::read_profile_file(lines, r);
      cancelled = !ok && results_detail::plot_kind_cancelled;
      return ok;
    }
    case 102:
      if (!run_Curvane_by_command_line && !multi_pattern) dir_prf_files();
      return results_detail::read_jana(lines, r);
    case 103: return results_detail::read_rietan(lines, r);
    case 104: return results_detail::read_debvin(lines, r);
    case 106: return results_detail::read_xnd(lines, r);
    case 105: {
      std::size_t start = 0;
      const int count = results_detail::cif_patterns(lines, start);
      // This must come before multi_pattern is overwritten below: its old value tells browsing
      // from a first opening. A file of 3 patterns opens at pattern 1; read again with index_prf
      // at 2 it gives the second. A file without a list of identifiers has count 0 and is read as
      // pattern 1.
      if (!multi_pattern || count < 2) index_prf = 1;
      multi_NPAT = count;
      multi_pattern = count > 1;
      return results_detail::read_cif_pattern(lines, start, index_prf, r);
    }
    default:
      files_detail::refuse("! Format " + std::to_string(format) + " cannot be read !", "");
      return false;
  }
}

}  // namespace

void info_erroneous_format() {
  message_box("! Erroneous format!", files_detail::caption());
  Lecture_ok = false;
}

void lecture_rietveld_file() {
  current_file_name = std::string(rt::trim(rt::adjustl(current_file_name)));
  const int format = Num_file_format;
  if (format < file_format.PROF_start || format > file_format.PROF_end) {
    files_detail::refuse("! Format " + std::to_string(format) + " is not a result format !",
                         " => ! Format " + std::to_string(format) + " is not a result format !");
    return;
  }
  if (!files_detail::open_data_file(current_file_name)) return;
  reading_box("read");
  std::vector<std::string> lines;
  const bool read = results_detail::read_all_lines(lines);
  // The unit is closed whether or not the lines could be read, before any of the ways out below.
  rt::close_unit(files_detail::data_unit);
  Profile_Result r;
  bool cancelled = false;
  // When the lines could not be read, no format reader is called.
  Lecture_ok = read && read_result(format, lines, r, cancelled);
  // A cancelled dialog is no error: the box is closed without the failure message and nothing has
  // been stored.
  if (cancelled) {
    if (file_hooks.close_reading_box) file_hooks.close_reading_box();
    TSX_Xtal = false;
    Lecture_ok = false;
    return;
  }
  if (Lecture_ok && format != 100 && format != 101 && r.curve[static_cast<std::size_t>(r.slots - 1)].size() == 1) {
    files_detail::refuse("! Erroneous format: NPTS = 1 !", " => ! Erroneous format: NPTS = 1 !");
  }
  if (!Lecture_ok) {
    if (format != 100 && format != 105) prof_fit_type.Tessaro = false;
    message_box("Problem reading the data file: erroneous format ?", files_detail::caption());
    return;
  }

  // Kept over store_result, whose reallocation may touch shared state; read_result has just set it
  // for a CIF file.
  const bool several = multi_pattern;
  results_detail::store_result(r);
  Lecture_ok = true;
  multi_pattern = several;
  // Taken before Npat grows: with no pattern loaded and a result of 4 slots, first is 1 and Npat
  // becomes 4. With fichier_tampon set no slots are added and the counts stay.
  const int first = fichier_tampon ? Npat : Npat + 1;
  if (!fichier_tampon) {
    const int before = Npat;
    Npat += r.slots;
    nb_pattern_to_plot += r.slots;
    if (nb_pattern_to_plot == r.slots) num_file_on_screen = 1;
    sup_file = before + 3 != MaxCourbes;
  }
  sup = 0;
  data_file(first).name = current_file_name;
  data_file(first).format = format;
  data_file(Npat).format = format;
  set_kind_flags(format);
  for (int p = 1; p <= sigma.size(); ++p) sigma(p) = false;
  if (format != 100) position_y3y4();
  result_titles(format);
  axis_titles();
  // The reload watch starts from the time of the profile read.
  if (prof_fit_type.Tessaro) note_profile_read(current_file_name);
  reading_box("process");
}

void lecture_fichier_cif_profile() {
  const bool several = multi_pattern;
  Num_file_format = 105;
  lecture_rietveld_file();
  // read_result changes multi_pattern before the pattern itself is read, so a failed reading has
  // to put the former value back.
  if (!Lecture_ok) multi_pattern = several;
}

void dir_prf_files() {
  namespace fs = std::filesystem;
  prf_file_name.clear();
  const Name_Directory nd = get_name_directory(current_file_name);
  const fs::path folder = nd.dir.empty() ? fs::path(".") : fs::path(nd.dir);
  std::error_code ec;
  // With the error code a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".prf") == 0 && e.is_regular_file(ec))
      prf_file_name.push_back(name);
  }
  // A directory is listed in no set order; sorting makes index_prf a stable rank, such as 2 for
  // b.prf among a.prf, b.prf and c.prf.
  std::sort(prf_file_name.begin(), prf_file_name.end());
  nb_prf_in_folder = static_cast<int>(prf_file_name.size());
  if (nb_prf_in_folder < 2) return;
  if (!nd.dir.empty()) data_directory = with_final_separator(nd.dir);
  fichier_reduit = nd.name;
  index_prf = 0;
  // index_prf stays 0 when the current file is not in the list, for instance because its extension
  // is in capitals.
  for (int i = 1; i <= nb_prf_in_folder && index_prf == 0; ++i)
    if (prf_file_name[static_cast<std::size_t>(i - 1)] == rt::trim(fichier_reduit)) index_prf = i;
  multi_prf_in_folder = true;
  if (results_hooks.toggle_prf_buttons) results_hooks.toggle_prf_buttons();
}

}  // namespace curvane
