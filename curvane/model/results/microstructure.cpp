// Microstructure files, one curve a file: the refinement program's .mic
// listing (201), Williamson-Hall (.WHP, 202) and average size-strain
// (.ASS, 203) point files, and the .IPC file of the program's own fits
// (204); the conversions between the two plot kinds and the writer of
// the curve on screen.
#include "curvane/model/results/microstructure.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/files/data_lines.h"
#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/results/profile_result.h"
#include "curvane/model/results/results_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace {

using results_detail::bad_line;

// Reads one microstructure file into a list of points, stores them as a curve, converts the loaded
// curves between the two plot kinds, and writes the curve on screen back to text. lecture_mic_file
// loads all the lines, skips the leading comments and hands the rest to the reader for
// Num_file_format. The readers fill a local list of Mic_Point, so X, Y and H_ref are untouched
// until the whole file has been accepted. The readers do set the shared flag hkl_indices as they
// go, so the caller saves it first and puts it back on a refusal. Stored curves are numbered from
// 1, whereas the vectors here count from 0.
struct Mic_Point {
  float x, y;
  std::optional<reflection_t> refl;
};

reflection_t indexed(int h, int k, int l) {
  reflection_t e;
  e.h = h;
  e.k = k;
  e.l = l;
  e.hkl = results_detail::hkl_text(h, k, l);
  return e;
}

// (d*, beta*) as the plot kind shows it: (beta*/d*2, (beta*/d*)2) for the
// average size-strain plot.
Mic_Point shown(float d_star, float beta, std::optional<reflection_t> refl) {
  // With d* = 0.5 and beta* = 0.01 this gives X = 0.01 / 0.25 = 0.04 and Y = 0.02 squared =
  // 0.0004. Both terms divide by d*, so the readers that call this stop at values below eps first.
  if (ASS_plot) return {beta / (d_star * d_star), (beta / d_star) * (beta / d_star), std::move(refl)};
  return {d_star, beta, std::move(refl)};
}

// The refinement program's listing: s in columns 1-10, beta in 71-80, h,
// k, l in 111-128; the list ends at a blank line or s below eps.
bool read_tsxmic(const std::vector<std::string>& lines, std::size_t from, std::vector<Mic_Point>& pts) {
  for (std::size_t at = from; at < lines.size(); ++at) {
    const std::string& line = lines[at];
    if (rt::trim(line).empty()) break;
    const std::optional<float> s = results_detail::real_field(line, 1, 10, 4);
    if (!s) return bad_line("!! Erroneous TSXMIC format !!", static_cast<int>(at) + 1);
    // Tested before beta and the indices are read, so a closing line needs only a readable s. It
    // also keeps a zero or negative s from reaching the divisions in shown.
    if (*s < eps) break;
    const std::optional<float> beta = results_detail::real_field(line, 71, 80, 4);
    const std::optional<int> h = results_detail::int_field(line, 111, 116), k = results_detail::int_field(line, 117, 122),
                             l = results_detail::int_field(line, 123, 128);
    if (!beta || !h || !k || !l) return bad_line("!! Erroneous TSXMIC format !!", static_cast<int>(at) + 1);
    pts.push_back(shown(*s, *beta, indexed(*h, *k, *l)));
  }
  // Set only once the list has been read through; each point stored above carries its indices.
  hkl_indices = true;
  return true;
}

// Points of two values, or five with h, k, l, in free format (a point may
// go on over the next line); stored as read.
bool read_whp_ass(const std::vector<std::string>& lines, std::size_t from, std::vector<Mic_Point>& pts) {
  // The first data line fixes the size of every point in the file. The caller guarantees that
  // lines[from] exists and is not a comment.
  const std::size_t first = results_detail::words(lines[from]).size();
  if (first != 2 && first != 5) {
    files_detail::refuse("!! Erroneous format !!", "");
    return false;
  }
  hkl_indices = first == 5;
  // Values collect here across line ends: in a file of five values, "0.5 0.01 1" followed by "1 0"
  // makes one point. begun keeps the line of the point's first value for the message about an
  // unfinished one.
  std::vector<float> pending;
  int begun = 0;
  for (std::size_t at = from; at < lines.size(); ++at) {
    if (is_comment_line(lines[at])) continue;
    for (const std::string& w : results_detail::words(lines[at])) {
      // The third value onwards must be a whole number, so "1.5" in place of h is an error and not
      // a truncation. In a file of two values this never applies, because pending is emptied at
      // the second.
      const bool index = pending.size() >= 2;
      std::optional<float> v = index ? std::optional<float>() : results_detail::number(w);
      if (index) {
        const std::optional<int> i = results_detail::whole_number(w);
        if (i) v = static_cast<float>(*i);
      }
      if (!v) return bad_line("! Problem !", static_cast<int>(at) + 1);
      if (pending.empty()) begun = static_cast<int>(at) + 1;
      pending.push_back(*v);
      if (pending.size() == first) {
        std::optional<reflection_t> e;
        if (hkl_indices)
          e = indexed(static_cast<int>(pending[2]), static_cast<int>(pending[3]), static_cast<int>(pending[4]));
        // No call to shown here: these files already hold the coordinates of their own plot kind,
        // whatever ASS_plot says.
        pts.push_back({pending[0], pending[1], e});
        pending.clear();
      }
    }
  }
  if (!pending.empty()) return bad_line("! The file ends in the middle of a point begun", begun);
  return true;
}

// The .IPC reflection lines: 19 values (22 with h, k, l), d* the 2nd and
// Beta* the 15th; the list ends at a blank line.
bool read_ipc(const std::vector<std::string>& lines, std::size_t from, std::vector<Mic_Point>& pts) {
  const std::size_t count = results_detail::words(lines[from]).size();
  // Exactly 22 words on the first line mean indices are present. Any other count is read as 19
  // values, and words beyond those are ignored.
  hkl_indices = count == 22;
  for (std::size_t at = from; at < lines.size(); ++at) {
    const std::vector<std::string> w = results_detail::words(lines[at]);
    if (w.empty()) break;
    const std::size_t need = hkl_indices ? 22 : 19;
    if (w.size() < need) return bad_line("!! Erroneous IPC format !!", static_cast<int>(at) + 1);
    std::vector<float> v;
    for (std::size_t k = 0; k < 19; ++k) {
      const std::optional<float> x = results_detail::number(w[k]);
      if (!x) return bad_line("!! Erroneous IPC format !!", static_cast<int>(at) + 1);
      v.push_back(*x);
    }
    std::optional<reflection_t> e;
    if (hkl_indices) {
      const std::optional<int> h = results_detail::whole_number(w[19]), k = results_detail::whole_number(w[20]),
                               l = results_detail::whole_number(w[21]);
      if (!h || !k || !l) return bad_line("!! Erroneous IPC format !!", static_cast<int>(at) + 1);
      e = indexed(*h, *k, *l);
    }
    // Comes after the whole line has been parsed, so even the line that ends the list must be well
    // formed. As in the listing reader, it keeps shown from dividing by a vanishing d*.
    if (v[1] < eps) break;
    pts.push_back(shown(v[1], v[14], e));
  }
  return true;
}

// Every point of the loaded curves through the conversion; a point of X 0
// has no image: left as it is and counted in one log line.
template <class F>
void convert_all(F convert) {
  // convert receives references into the stored arrays and changes the points in place. Both
  // conversions divide by X, hence the test for zero before the call.
  int skipped = 0;
  for (int p = 1; p <= Npat; ++p)
    for (int i = 1; i <= nombre_de_points(p); ++i) {
      if (X(i, p) == 0.0f) {
        ++skipped;
        continue;
      }
      convert(X(i, p), Y(i, p));
    }
  if (skipped > 0 && log_file) write_log_file(" => " + std::to_string(skipped) + " point(s) of X = 0 left unconverted");
}

}  // namespace

void lecture_mic_file() {
  current_file_name = std::string(rt::trim(rt::adjustl(current_file_name)));
  // With no free slot the file is still opened, so a name that cannot be opened ends there and
  // only an existing file reaches the message about too many patterns.
  if (!fichier_tampon && Npat + 1 > MaxCourbes) {
    if (!files_detail::open_data_file(current_file_name)) return;
    rt::close_unit(files_detail::data_unit);
    files_detail::too_many_patterns(1);
    return;
  }
  if (!files_detail::open_data_file(current_file_name)) return;
  if (!run_Curvane_by_command_line && file_hooks.reading_box) file_hooks.reading_box("read");
  std::vector<std::string> lines;
  const bool read = results_detail::read_all_lines(lines);
  rt::close_unit(files_detail::data_unit);
  if (!read) return;
  std::size_t from = 0;
  while (from < lines.size() && is_comment_line(lines[from])) ++from;
  if (from == lines.size()) {
    files_detail::refuse(std::string(rt::trim(current_file_name)) + " file contains no data !!", "");
    return;
  }
  // Saved because the readers overwrite the flag, even in a file they go on to refuse.
  const bool had_indices = hkl_indices;
  std::vector<Mic_Point> pts;
  const int format = Num_file_format;
  bool ok = format == MIC_format.TSXMIC ? read_tsxmic(lines, from, pts)
            : format == MIC_format.IPC  ? read_ipc(lines, from, pts)
                                        : read_whp_ass(lines, from, pts);
  if (ok && static_cast<int>(pts.size()) > MaxPoints) ok = results_detail::refuse_points(static_cast<int>(pts.size()));
  if (!ok) {
    hkl_indices = had_indices;
    Lecture_ok = false;
    return;
  }
  // With fichier_tampon set the curve replaces pattern Npat and the counters stay as they are.
  // Otherwise it goes after the last one: with Npat = 2, slot is 3 and Npat becomes 3.
  const int slot = fichier_tampon ? Npat : Npat + 1;
  if (!fichier_tampon) {
    Npat = slot;
    ++nb_pattern_to_plot;
    if (nb_pattern_to_plot == 1) num_file_on_screen = 1;
    sup_file = Npat != MaxCourbes;
  }
  sup = 0;
  // There is one H_ref for all curves, so indices read here take the place of those of an earlier
  // file. An .IPC file without indices leaves the table alone.
  if (hkl_indices || format != MIC_format.IPC) H_ref.resize(std::max(MaxPoints, 1));
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const int j = static_cast<int>(i) + 1;
    X(j, slot) = pts[i].x;
    Y(j, slot) = pts[i].y;
    if (pts[i].refl) H_ref(j) = *pts[i].refl;
  }
  nombre_de_points(slot) = static_cast<int>(pts.size());
  data_file(slot).format = format;
  data_file(slot).name = current_file_name;
  sigma(slot) = false;
  file_type.PEKRA = false;
  X_space = 0;
  const Name_Directory nd = get_name_directory(current_file_name);
  if (!nd.dir.empty()) data_directory = with_final_separator(nd.dir);
  data_file(slot).title = nd.name;
  if (!change_legende) {
    // Formats 202 and 203 fix the legend by themselves. The other two follow the plot flags, since
    // shown has already converted their points by ASS_plot.
    const bool whp = format == MIC_format.WHP || (format != MIC_format.ASS && WHP_plot);
    const bool ass = format == MIC_format.ASS || (format != MIC_format.WHP && ASS_plot);
    if (whp) {
      legend_X.text = WHP_X_legende;
      legend_Y.text = WHP_Y_legende;
    } else if (ass) {
      legend_X.text = ASS_X_legende;
      legend_Y.text = ASS_Y_legende;
    }
  }
  Lecture_ok = true;
  if (!run_Curvane_by_command_line && file_hooks.reading_box) file_hooks.reading_box("process");
}

void change_from_whp_to_ass() {
  convert_all([](float& x, float& y) {
    // b keeps the old Y because y is a reference and is overwritten first. X must change last, as
    // both formulas need its old value: (0.5, 0.01) becomes (0.04, 0.0004).
    const float b = y;
    y = (b / x) * (b / x);
    x = b / (x * x);
  });
  legend_X.text = ASS_X_legende;
  legend_Y.text = ASS_Y_legende;
}

void change_from_ass_to_whp() {
  convert_all([](float& x, float& y) {
    // Undoes the other conversion: (0.04, 0.0004) gives Y = 0.0004 / 0.04 = 0.01, then X = 0.02 /
    // 0.04 = 0.5. Again X is replaced last.
    const float v = y;
    y = v / x;
    x = std::sqrt(v) / x;
  });
  legend_X.text = WHP_X_legende;
  legend_Y.text = WHP_Y_legende;
}

void save_as_mic_file() {
  // This flag alone chooses the heading and the file kind; X and Y are written as stored, without
  // conversion, so it has to agree with the kind the curve is in.
  const bool whp = WHP_plot;
  const std::string_view filter = whp ? "Save data as a file for a Williamson Hall plot"
                                      : "Save data as a file for a Average Size-Strain plot";
  if (!results_hooks.save_file_name) return;
  const std::optional<std::string> chosen = results_hooks.save_file_name(filter, whp ? "*.WHP" : "*.ASS");
  if (!chosen) return;
  const Name_Directory nd = get_name_directory(*chosen);
  if (!nd.dir.empty()) data_directory = with_final_separator(nd.dir);
  fichier_reduit = nd.name;
  const int p = num_file_on_screen;
  std::vector<std::string> out{"! data file: " + std::string(rt::trim(data_file(p).title)),
                               whp ? "! beta_star (A-1) = f[d_star(A-1)]"
                                   : "! (beta_star / d_star)**2) = f[beta_star / (d_star**2)]",
                               "!" + std::string(64, '-')};
  for (int i = nombre_de_points(p); i >= 1; --i) {
    std::string line = "  " + rt::fmt("(F12.5)", X(i, p)) + "  " + rt::fmt("(F12.5)", Y(i, p));
    if (hkl_indices && i <= H_ref.size()) {
      const std::string& t = H_ref(i).hkl;
      // Drops the first and last characters of the label: "(  1  1  0)" is written as "  1  1  0".
      // The line then has five separate words, the layout read_whp_ass takes for a point with
      // indices.
      line += "     " + (t.size() >= 2 ? t.substr(1, t.size() - 2) : t);
    }
    out.push_back(line);
  }
  if (results_detail::write_beside(*chosen, out))
    message_box(*chosen + " file has been created", message_caption);
}

}  // namespace curvane
