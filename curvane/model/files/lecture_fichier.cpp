/*
 * Loads measured patterns into global arrays shared with the rest of the program, with one slot
 * per pattern and Npat as the slot being filled. lecture_fichier opens the file, reserves a slot,
 * skips the leading comment lines and calls the reader registered for Num_file_format. It then
 * sets flags, titles, legends and a snapshot. Readers take no arguments and return nothing: they
 * work on the globals and report failure by clearing Lecture_ok, upon which the counts, flags and
 * legends noted beforehand are put back. lecture_fichier_tampon fills the slots' names from a list
 * instead, and fetcha_file_features rebuilds pattern 1 from the snapshot.
 */
#include "curvane/model/files/lecture_fichier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "curvane/model/files/data_lines.h"
#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/pattern_readers.h"
#include "curvane/model/files/reallocation.h"
#include "curvane/model/files/vendor_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/init_param.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace {

using files_detail::data_unit;

// The readers by format number (0 .. 58).
std::array<Pattern_Reader, 59>& readers() {
  // Built on the first call, so a reader can be registered at any time. Numbers not assigned here
  // stay empty, and pattern_reader hands them out as null.
  static std::array<Pattern_Reader, 59> table = [] {
    std::array<Pattern_Reader, 59> t{};
    t[1] = t[16] = lecture_fichier_format1;
    t[2] = lecture_fichier_instrm0;
    t[3] = lecture_fichier_instrm1;
    t[4] = lecture_fichier_instrm3;
    t[5] = lecture_fichier_instrm4;
    t[6] = lecture_fichier_instrm5;
    t[7] = lecture_fichier_instrm6;
    t[8] = lecture_fichier_instrm8;
    t[10] = lecture_fichier_instrm11;
    t[11] = read_gsas;
    t[12] = data_cpi;
    t[15] = read_rigaku;
    t[14] = lecture_fichier_instrm14;
    t[51] = data_esrf_multi_analysers;
    t[52] = [] { read_multicounter_scan(); };
    t[53] = read_banked_counters;
    t[54] = read_cell_detector_file;
    t[55] = read_single_counter_scan;
    t[57] = read_sxtal_scans;
    t[9] = read_socabim;
    t[13] = read_panalytical;
    t[56] = [] {
      // Set here rather than by the caller because the extension check, which runs earlier, looks
      // at formats 9, 13 and 15 only. A failed load clears this flag again.
      file_type.UXD = true;
      data_socabim("multi");
    };
    t[58] = [] {
      // extension_fits empties PAN_file for every format, so the flag has to be raised at this
      // later moment, just before the reader that needs it.
      PAN_file.XRDML = true;
      data_panalytical_xrdml("multi");
    };
    return t;
  }();
  return table;
}

std::string left_adjusted_trimmed(std::string_view s) { return std::string(rt::trim(rt::adjustl(s))); }

// A number after a prefix: its digits only.
std::string numbered(std::string_view prefix, int i) { return std::string(prefix) + std::to_string(i); }

// The title of a pattern from its file: the name without its folder, the
// folder becoming the data folder.
std::string title_from_file(const std::string& path) {
  // Has a side effect besides the returned title: a path with a folder changes data_directory,
  // which lecture_fichier_tampon puts in front of listed names. A bare file name leaves
  // data_directory as it was.
  const Name_Directory nd = get_name_directory(path);
  if (!nd.dir.empty()) data_directory = nd.dir;
  return nd.name;
}

// What a failed load puts back.
struct Before_Load {
  int Npat, nb_pattern_to_plot, num_file_on_screen;
  bool sup_file, data_2theta, data_tof, data_energy;
  file_type_t file_type;
  std::string legend_main, legend_X, legend_Y;
  // The sigmas as they were (a reader writes column 1, the banks and scans
  // give every pattern its column).
  bool sigma_arrays = false, sigmas_kept = false;
  rt::Array2<float> sigY;
  rt::Array1<char> sigma, raw_sigma;
};

// The patterns a multi-scan file replaces, put back when it fails.
struct Replaced_Patterns {
  // Stays false unless replaced_patterns() filled the structure, which makes put_back do nothing.
  // The failure path can therefore call it for any format.
  bool kept = false;
  rt::Array2<float> X, Y;
  rt::Array1<int> counts, tsx;
  rt::Array1<float> Moniteur, step_size, longueur_d_onde, temperature, Xmin, Xmax, Ymin, Ymax;
  decltype(curvane::data_file) data_file;
};

// Copies whole arrays, so it is called only for formats 56 and 58, whose scans overwrite the slots
// from 1 on. The values follow the order of the fields and must be kept in step with them.
Replaced_Patterns replaced_patterns() {
  return {true,      X,       Y,          nombre_de_points, TSX_format, Moniteur, step_size, longueur_d_onde,
          temperature, Xmin, Xmax, Ymin, Ymax, data_file};
}

void put_back(const Replaced_Patterns& r) {
  if (!r.kept) return;
  X = r.X;
  Y = r.Y;
  nombre_de_points = r.counts;
  TSX_format = r.tsx;
  Moniteur = r.Moniteur;
  step_size = r.step_size;
  longueur_d_onde = r.longueur_d_onde;
  temperature = r.temperature;
  Xmin = r.Xmin;
  Xmax = r.Xmax;
  Ymin = r.Ymin;
  Ymax = r.Ymax;
  data_file = r.data_file;
}

// Must run before the counts are advanced. The sigmas are left out here and added later by
// keep_sigmas, so a load refused early does not pay for copying them.
Before_Load before_load() {
  Before_Load b{Npat,      nb_pattern_to_plot, num_file_on_screen, sup_file, data_2theta, data_tof, data_energy,
                file_type, legend_main.text,   legend_X.text,      legend_Y.text};
  return b;
}

void keep_sigmas(Before_Load& b) {
  b.sigma_arrays = sigma_arrays;
  b.sigY = sigY;
  b.sigma = sigma;
  b.raw_sigma = raw_sigma;
  b.sigmas_kept = true;
}

void put_back(const Before_Load& b) {
  Npat = b.Npat;
  nb_pattern_to_plot = b.nb_pattern_to_plot;
  num_file_on_screen = b.num_file_on_screen;
  sup_file = b.sup_file;
  data_2theta = b.data_2theta;
  data_tof = b.data_tof;
  data_energy = b.data_energy;
  // The flag comes back only if it was set both before the load and now. lecture_fichier clears it
  // before reading, so a load that fails between that point and the reader leaves it cleared.
  const bool multicolonnes = file_type.multicolonnes;
  file_type = b.file_type;
  file_type.multicolonnes = multicolonnes && b.file_type.multicolonnes;
  legend_main.text = b.legend_main;
  legend_X.text = b.legend_X;
  legend_Y.text = b.legend_Y;
  // Without kept sigmas the arrays are left alone: either the load had not reached the reader, or
  // the arrays were renewed and the old columns no longer belong to them.
  if (b.sigmas_kept) {
    sigma_arrays = b.sigma_arrays;
    sigY = b.sigY;
    sigma = b.sigma;
    raw_sigma = b.raw_sigma;
  }
}

// The extension check of the formats that serve several kinds of file;
// false after the warning.
bool extension_fits(int format, const std::string& name) {
  // Emptied for every format, so that no flag from an earlier file reaches the next reader.
  PAN_file = {};
  RIGAKU_file = {};
  BAXS_file = {};
  if (format != 9 && format != 13 && format != 15) return true;
  // A result of 0 means no dot. Otherwise it is a position counted from 1, which as an index
  // counted from 0 is the character after the dot: "a.udf" gives 2, and substr(2) is "udf".
  const int dot = rt::file_name_dot(name, rt::Dot::last);
  const std::string ext = dot == 0 ? std::string() : l_case(name.substr(static_cast<std::size_t>(dot)));
  const std::pair<std::string_view, bool*> flags[] = {
      {"udf", &PAN_file.UDF},   {"csv", &PAN_file.CSV},   {"jcp", &PAN_file.JCP},   {"xrdml", &PAN_file.XRDML},
      {"txt", &RIGAKU_file.TXT}, {"asc", &RIGAKU_file.ASC}, {"uxd", &BAXS_file.UXD}, {"dql", &BAXS_file.DQL}};
  bool known = ext.empty();
  for (auto [e, flag] : flags)
    if (ext == e) *flag = known = true;
  bool served = false;
  if (known) {
    // format_entry cannot give null here, since lecture_fichier has already refused numbers
    // without an entry.
    const std::string_view served_by = format_entry(format)->extensions;
    // A name without extension is looked up as the word "none", so a format accepts such files
    // only if its list of extensions holds that word.
    const std::string word = ext.empty() ? std::string("none") : ext;
    std::size_t pos = 0;
    // Compares whole words separated by blanks, so that an extension which is only part of a
    // listed word does not match.
    while (pos < served_by.size()) {
      std::size_t end = served_by.find(' ', pos);
      if (end == std::string_view::npos) end = served_by.size();
      if (served_by.substr(pos, end - pos) == word) served = true;
      pos = end + 1;
    }
  }
  if (served) return true;
  PAN_file = {};
  RIGAKU_file = {};
  BAXS_file = {};
  message_box("Extension and data file format not compatible", "Curvane warning: ");
  return false;
}

// The sigmas of a single pattern read after the first one, when each
// pattern has its column: the reader's column 1 moves to column Npat and
// column 1 gets back what it held before the load, the first pattern's
// sigmas as the calculations since its reading left them (scaled with its
// intensities by a multiplication or a normalisation), never the copy
// taken when it was read.
void move_later_sigmas(int format, const Before_Load& before) {
  if (!sigma_arrays || Npat <= 1 || !sigY.allocated() || sigY.cols() < Npat) return;
  if (!before.sigmas_kept || !before.sigma_arrays || before.sigY.cols() < 1) return;
  if (file_type.multicolonnes) return;
  // Formats whose patterns are not moved: their column 1 is not a single later pattern's sigmas
  // waiting for a column.
  static constexpr int own_columns[] = {11, 14, 51, 52, 53, 56, 57, 58};
  if (std::find(std::begin(own_columns), std::end(own_columns), format) != std::end(own_columns)) return;
  if (format == 13 && file_type.Old_Philips_multi) return;
  const int n = std::min(nombre_de_points(Npat), sigY.rows());
  // The copy to column Npat must come before column 1 is overwritten. With Npat = 3 and 500
  // points, rows 1 to 500 go to column 3, then column 1 gets back all its earlier rows, including
  // those beyond 500 that a longer first pattern uses.
  for (int i = 1; i <= n; ++i) sigY(i, Npat) = sigY(i, 1);
  const int m = std::min(before.sigY.rows(), sigY.rows());
  for (int i = 1; i <= m; ++i) sigY(i, 1) = before.sigY(i, 1);
}

// first_new is the first slot taken by the file just read. If two patterns were loaded and a
// format 14 file brings four banks, first_new is 3, Npat is 6, and slots 3 to 6 become BANK_1 to
// BANK_4. This can lower Npat, so the steps of lecture_fichier that depend on the final count come
// after it.
void set_titles(int format, int first_new) {
  const auto all = [](std::string_view prefix, int from, int to) {
    for (int i = from; i <= to; ++i) data_file(i).title = numbered(prefix, i);
  };
  if (format == 52 || format == 53) {
    all("counter_", 1, Npat);
  } else if (format == 51) {
    all("analyser_", 1, Npat);
  } else if (format == 11) {
    // The reader titles each bank (the file's name, or "BANK_" and the
    // bank's number in the file); an untitled one takes the file's name.
    for (int b = first_new; b <= Npat; ++b)
      if (rt::trim(data_file(b).title).empty()) data_file(b).title = title_from_file(data_file(b).name);
  } else if (format == 56 || format == 58) {
    all("scan_#", 1, Npat);
  } else if (format == 13 && file_type.Old_Philips_multi) {
    // The blocks of this file only, numbered from its first.
    for (int b = first_new; b <= Npat; ++b) data_file(b).title = numbered("scan_#", b - first_new + 1);
  } else if (format == 14) {
    // Only the banks of this file, numbered as the file numbers them.
    for (int b = first_new; b <= Npat; ++b) data_file(b).title = numbered("BANK_", b - first_new + 1);
  } else if (file_type.multicolonnes) {
    // Pattern i is column i + 1 of the file because column 1 is x. The two-character format pads
    // small numbers and has no room for three digits, hence the other conversion from 100 on.
    for (int i = 1; i <= Npat; ++i) data_file(i).title = "column " + (i + 1 < 100 ? rt::fmt("(I2)", i + 1) : std::to_string(i + 1));
    if (run_curvane_by_command_file) {
      // Nobody is there to choose the columns: the first two, x and the
      // first y, said in the log.
      if (log_file)
        write_log_file(" => " + std::string(rt::trim(data_file(1).name)) + ": " + std::to_string(Npat + 1) +
                       " columns; a command file takes the first two (x and the first y)");
      Npat = nb_pattern_to_plot = num_file_on_screen = 1;
      trace_pattern(1) = true;
    } else if (Npat < 81) {
      nb_item = 2 * (Npat + sup) + 2;
      if (file_hooks.select_files) file_hooks.select_files();
    }
  } else if (format != 57) {
    // Format 57 is left out above, so its titles stay as its reader set them.
    data_file(Npat).title = title_from_file(data_file(Npat).name);
  }
}

// Keeps a copy of a lone pattern for fetcha_file_features. With several patterns, or with single
// crystal scans, the earlier snapshot stays untouched.
void take_snapshot() {
  if (Npat != 1 || file_type.SXTAL_SCANS) return;
  if (tmp_X.size() < MaxPoints) allocate_tmp_arrays();
  const int n = std::clamp(nombre_de_points(1), 0, MaxPoints);
  for (int i = 1; i <= n; ++i) {
    tmp_X(i) = X(i, 1);
    tmp_Y(i) = Y(i, 1);
    // Zeros are stored when there are no sigmas, so values of a previous snapshot cannot remain
    // beside the new points.
    tmp_sigY(i) = sigY.allocated() ? sigY(i, 1) : 0.0f;
  }
  tmp_npts = n;
  tmp_data_2theta = data_2theta;
  tmp_data_tof = data_tof;
  tmp_legende_principale = legend_main.text;
  if (num_file_on_screen != 0 && num_file_on_screen <= data_file.size()) {
    tmp_file_format = data_file(num_file_on_screen).format;
    tmp_file_name = data_file(num_file_on_screen).name;
  }
  tmp_fichier_reduit = std::string(rt::trim(fichier_reduit));
}

// The points of patterns first .. Npat are finite numbers (a scaling by a
// monitor, a counting time or a bin width can overflow).
bool finite_points(int first) {
  for (int p = std::max(first, 1); p <= std::min(Npat, MaxCourbes); ++p) {
    // With sigma_arrays set each pattern has its own column of sigmas; otherwise all share column
    // 1.
    const int column = sigma_arrays && sigY.cols() >= p ? p : 1;
    const int n = std::min(nombre_de_points(p), MaxPoints);
    for (int i = 1; i <= n; ++i)
      if (!std::isfinite(X(i, p)) || !std::isfinite(Y(i, p)) || (sigY.allocated() && !std::isfinite(sigY(i, column))))
        return false;
  }
  return true;
}

void close_boxes() {
  if (file_hooks.close_reading_box) file_hooks.close_reading_box();
}

}  // namespace

// Returns a pointer into the reader_formats table, or null for an unknown number. An entry alone
// does not mean that a reader is registered.
const Format_Entry* format_entry(int number) {
  for (const Format_Entry& e : reader_formats)
    if (e.number == number) return &e;
  return nullptr;
}

Pattern_Reader pattern_reader(int number) {
  if (number < 0 || number >= static_cast<int>(readers().size())) return nullptr;
  return readers()[static_cast<std::size_t>(number)];
}

// Replaces the reader of a format for later loads. A number outside 0 to 58 is ignored without a
// message.
void set_pattern_reader(int number, Pattern_Reader reader) {
  if (number >= 0 && number < static_cast<int>(readers().size())) readers()[static_cast<std::size_t>(number)] = reader;
}

bool is_comment_line(std::string_view line) {
  const std::string s = left_adjusted_trimmed(line);
  if (s.empty()) return true;
  if (s[0] == '!' || s[0] == '#') return true;
  // Only the first three letters count, in any case, so "rem", "REMARK" and every other word
  // starting that way mark a comment.
  return s.size() >= 3 && u_case(s.substr(0, 3)) == "REM";
}

// Counts the leading comment lines, then restarts the unit with that count so that the reader
// meets the first data line. With two "#" lines before the data, k ends as 2. A file holding
// nothing but comments is a failure, and passed is not written after a read error.
void lecture_lignes_commentaires(int unit, std::string_view file, int* passed) {
  files_detail::Data_Lines lines(unit);
  std::string rec;
  int k = 0;
  for (;;) {
    const int ios = lines.next(rec);
    if (ios > 0) {
      ier = ios;
      gestion_des_erreurs(file, "Error reading comment line (line " + std::to_string(k + 1) + ")");
      // The code is needed only while gestion_des_erreurs reports it; it is cleared so that later
      // steps do not see an old error.
      ier = 0;
      Lecture_ok = false;
      return;
    }
    if (ios < 0) {
      message_box(std::string(rt::trim(file)) + " file contains no data !!", message_caption);
      Lecture_ok = false;
      if (passed) *passed = k;
      return;
    }
    // Only the first 132 characters decide: a line that is blank up to there counts as a comment
    // whatever follows.
    if (rec.size() > 132) rec.resize(132);
    if (!is_comment_line(rec)) break;
    ++k;
  }
  if (lines.restart(k) != 0) {
    Lecture_ok = false;
    return;
  }
  if (passed) *passed = k;
  Lecture_ok = true;
}

// Clearing Lecture_ok is what makes lecture_fichier discard the load; the reader that calls this
// still has to return by itself. With more_than set, n is not used and the message gives MaxPoints
// as the lower bound.
void increase_maxpoints(int n, bool more_than) {
  const std::string file(rt::trim(current_file_name));
  const std::string count = (more_than ? "more than " + std::to_string(MaxPoints) : std::to_string(n)) +
                            " points; MaxPoints is " + std::to_string(MaxPoints);
  message_box("! The file " + file + " holds " + count + ": please increase MaxPoints in \"curvane.set\" !",
              message_caption);
  if (log_file) {
    write_log_file(" => ! Increase MaxPoints in \"Curvane.set\" to plot all data points !");
    write_log_file(" ");
  }
  Lecture_ok = false;
}

void lecture_fichier() {
  current_file_name = left_adjusted_trimmed(current_file_name);
  const std::string name = current_file_name;
  // Returns without calling fail, because no count or flag has been changed yet.
  if (!files_detail::open_data_file(name)) return;
  const int format = Num_file_format;
  Before_Load before = before_load();
  Replaced_Patterns replaced;
  files_detail::arrays_renewed = false;
  // The common way out of a load that fails after opening. It may run before or after the reader,
  // so each step has to cope with work that was not done.
  const auto fail = [&] {
    rt::close_unit(data_unit);
    if (XRDML_buffers) release_xrdml_buffers();
    put_back(replaced);
    if (files_detail::arrays_renewed) {
      // The earlier patterns are gone once the arrays are renewed, so their counts and sigmas must
      // not come back. The current state is taken instead, with zero patterns and no kept sigmas.
      before = before_load();
      before.Npat = before.nb_pattern_to_plot = before.num_file_on_screen = 0;
    }
    put_back(before);
    // Must follow put_back, which restores the whole file_type and could bring these flags back
    // from an earlier file.
    file_type.MPD = file_type.COUNTERS = file_type.UXD = false;
    PAN_file.XRDML = false;
    close_boxes();
    Lecture_ok = false;
  };
  if (format_entry(format) == nullptr) {
    message_box("! Format " + std::to_string(format) + " cannot be read !", files_detail::caption());
    fail();
    return;
  }

  // Normally a new file takes the next slot. A multi-column or multi-scan state keeps Npat where
  // it is, and with fichier_tampon set the slot has to be chosen before the call.
  if (!fichier_tampon) {
    if (!file_type.multicolonnes && !file_type.multi_scans) {
      ++Npat;
      ++nb_pattern_to_plot;
    }
    if (nb_pattern_to_plot == 1 && !file_type.SXTAL_SCANS) num_file_on_screen = 1;
    sup_file = Npat + 2 != MaxCourbes;
  }
  if (Npat < 1 && (format == 57 || format == 51 || format == 52 || format == 53)) Npat = 1;
  // The scans of a multi-scan file take the slots from the first.
  if (format == 56 || format == 58) {
    replaced = replaced_patterns();
    Npat = 1;
  }
  // Has to come before the first use of data_file(Npat), which would otherwise be indexed outside
  // its range.
  if (Npat < 1 || Npat > MaxCourbes || Npat > data_file.size()) {
    files_detail::too_many_patterns(0);
    fail();
    return;
  }
  const int first_new = Npat;

  // Cleared only now because the slot choice above still needed the previous file's value. The
  // reader sets it again for a multi-column file.
  file_type.multicolonnes = false;
  data_file(Npat).name = name;
  data_file(Npat).format = format;
  sup = 0;

  if (!extension_fits(format, name)) {
    fail();
    return;
  }
  files_detail::lines_passed = 0;
  if (!PAN_file.JCP) {
    lecture_lignes_commentaires(data_unit, name, &files_detail::lines_passed);
    if (!Lecture_ok) {
      fail();
      return;
    }
  }
  // A second check, for a format that has an entry in the table but no registered reader.
  if (pattern_reader(format) == nullptr) {
    message_box("! Format " + std::to_string(format) + " cannot be read !", files_detail::caption());
    fail();
    return;
  }
  if (!run_Curvane_by_command_line && file_hooks.reading_box) file_hooks.reading_box("read");
  // Last moment at which the sigmas are untouched: the steps below may reallocate them and the
  // reader writes over column 1.
  keep_sigmas(before);

  // The arrays some formats need before their reader.
  if ((format == 11 || format == 14) && !sigma_arrays) own_sigma_columns();
  if (format == 51) {
    // The reset can wipe the globals, so the name, the format and the two run flags are carried
    // across it in locals. The flags are two distinct variables whose names differ by little more
    // than "line" and "file".
    const std::string file = current_file_name;
    // A command file's run stays unattended through the reset, and has no
    // windows to reset.
    const bool by_line = run_Curvane_by_command_line, by_file = run_curvane_by_command_file;
    if (shell_hooks.full_reset && !by_file)
      shell_hooks.full_reset();
    else
      reset_state();
    run_Curvane_by_command_line = by_line;
    run_curvane_by_command_file = by_file;
    current_file_name = file;
    Num_file_format = format;
    // The analysers take the slots from the first: the reset emptied them.
    files_detail::arrays_renewed = true;
    Npat = nb_pattern_to_plot = 1;
    data_file(Npat).name = name;
    data_file(Npat).format = format;
  }
  if (format == 52 || format == 53) {
    if (!resize_for_raw_data(format == 52 ? 50 : 70, format == 52 ? 80 : 75, format == 52 ? 5000 : 2500)) {
      fail();
      return;
    }
    data_file(Npat).name = name;
    data_file(Npat).format = format;
  }
  if (Npat > raw_sigma.size() || Npat > sigma.size()) allocate_sigma_arrays();
  // Set before the reader runs, so that the slot does not inherit the mark of a pattern that used
  // it earlier.
  raw_sigma(Npat) = false;

  // Readers only clear this flag on failure, so it must be true when they start.
  Lecture_ok = true;
  pattern_reader(format)();
  if (XRDML_buffers) release_xrdml_buffers();
  if (Lecture_ok) {
    const auto pekra = [](bool on) { file_type.PEKRA = on; };
    const auto with_sigma = [] {
      if (Npat >= 1 && Npat <= sigma.size()) sigma(Npat) = true;
    };
    const int tsx = format_entry(format)->tsx_format;
    switch (format) {
      case 1:
        pekra(true);
        if (!file_type.multicolonnes) with_sigma();
        break;
      case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 10:
        pekra(true);
        TSX_format(Npat) = tsx;
        with_sigma();
        break;
      case 11:
        // Every bank is a pattern to plot, none a list of reflections.
        pekra(true);
        for (int p = first_new; p <= Npat; ++p) {
          TSX_format(p) = tsx;
          if (p <= sigma.size()) sigma(p) = true;
        }
        // The slot first_new was already counted when it was reserved, so only the further banks
        // are added: from slot 3 to slot 6 this adds 3.
        nb_pattern_to_plot += Npat - first_new;
        break;
      case 9:
        if (BAXS_file.UXD) TSX_format(Npat) = 9;
        pekra(true);
        with_sigma();
        break;
      case 12: case 15: case 54: case 55:
        pekra(true);
        with_sigma();
        break;
      case 13:
        pekra(true);
        with_sigma();
        for (int p = first_new; p <= Npat; ++p) TSX_format(p) = 13;
        nb_pattern_to_plot += Npat - first_new;
        break;
      case 14:
        file_type.INSTRM14 = true;
        pekra(true);
        break;
      case 16:
        pekra(false);
        with_sigma();
        break;
      case 51: case 52: case 53:
        if (format == 51) file_type.ESRF_multi_anal = true;
        else if (format == 52) file_type.COUNTERS = true;
        else file_type.MPD = true;
        pekra(false);
        // Assigned, not added: the detectors take the slots from 1 on, so Npat is the whole count.
        nb_pattern_to_plot = Npat;
        for (int i = 1; i <= std::min(Npat, sigma.size()); ++i) sigma(i) = false;
        // Every detector's pattern is of this file: its exports name it.
        for (int i = 1; i <= std::min(Npat, data_file.size()); ++i) {
          data_file(i).name = name;
          data_file(i).format = format;
        }
        break;
      case 56: case 58:
        pekra(true);
        for (int p = 1; p <= Npat; ++p) TSX_format(p) = format == 56 ? 9 : 13;
        with_sigma();
        nb_pattern_to_plot = Npat;
        num_file_on_screen = 1;
        break;
      case 57:
        pekra(true);
        file_type.SXTAL_SCANS = true;
        with_sigma();
        // Makes definition_legendes return at once, so the legends in place after the reader are
        // kept.
        change_legende = true;
        data_single_crystal = true;
        break;
      default:
        break;
    }
  }
  rt::close_unit(data_unit);
  // Multi-column files and renewed arrays are checked from slot 1. In the second case first_new
  // may still be the slot number from before the reset, above the present Npat, and the check
  // would look at nothing.
  if (Lecture_ok && !finite_points(file_type.multicolonnes || files_detail::arrays_renewed ? 1 : first_new)) {
    message_box("! A value of the file gives a number out of range (too large or not a number) !",
                files_detail::caption());
    Lecture_ok = false;
  }
  if (!Lecture_ok) {
    fail();
    return;
  }
  set_titles(format, first_new);
  // Comes before the snapshot, which stores data_2theta and data_tof as this call may change them.
  definition_legendes();
  // Formats that leave the wavelength near zero get alpha1.
  if (Npat <= longueur_d_onde.size() && longueur_d_onde(Npat) < eps) longueur_d_onde(Npat) = alpha1;
  take_snapshot();
  move_later_sigmas(format, before);
  if (!run_Curvane_by_command_line && file_hooks.reading_box) file_hooks.reading_box("process");
  Lecture_ok = true;
}

// Reads a list of file names, not the patterns themselves. An optional header may hold comments,
// COMMENT and TITLE lines; a blank line ends the list, and at most MaxCourbes names are kept. An
// empty list still counts as read, with zero patterns to plot.
void lecture_fichier_tampon() {
  const std::string name = left_adjusted_trimmed(current_file_name);
  if (!files_detail::open_data_file(name)) return;
  files_detail::Data_Lines lines;
  std::string rec;
  bool ended = false;  // a blank line in the header ends the whole file
  int k = 0;
  for (;;) {
    const int ios = lines.next(rec);
    if (ios != 0) {
      ended = true;
      break;
    }
    const std::string s = left_adjusted_trimmed(rec);
    if (s.empty()) {
      ended = true;
      break;
    }
    if (s[0] == '!' || s[0] == '#') continue;
    if (s.compare(0, 7, "COMMENT") == 0) {
      // Skips the keyword and the one character after it, so "COMMENT abc" gives "abc". A later
      // COMMENT or TITLE line replaces the text of an earlier one.
      legend_buf_text = s.size() > 8 ? std::string(rt::trim(s.substr(8))) : std::string();
      continue;
    }
    if (s.compare(0, 5, "TITLE") == 0) {
      legend_buf_text = s.size() > 6 ? std::string(rt::trim(s.substr(6))) : std::string();
      continue;
    }
    // The first line that is not part of the header is already a file name; it is handed back so
    // that the loop below reads it.
    lines.unread();
    break;
  }
  while (!ended && k < MaxCourbes && k < data_file.size()) {
    if (lines.next(rec) != 0) break;
    const std::string s = left_adjusted_trimmed(rec);
    if (s.empty()) break;
    std::string word;
    if (s[0] == '"' || s[0] == '\'') {
      const std::size_t close = s.find(s[0], 1);
      // Quotes allow blanks in a name: for "a b.dat" in quotes the closing one is at index 8, and
      // 7 characters are taken from index 1. Without a closing quote the rest of the line is the
      // name.
      word = s.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else {
      word = s.substr(0, s.find_first_of(" \t"));
    }
    ++k;
    std::string full = data_directory + word;
    if (full.size() > 256) full.resize(256);
    data_file(k).name = full;
  }
  nb_pattern_to_plot = k;
  sup_file = k != MaxCourbes;
  if (k == 1) num_file_on_screen = 1;
  rt::close_unit(data_unit);
  // From now on lecture_fichier leaves the counts alone, since they come from this list.
  fichier_tampon = true;
  Lecture_ok = true;
}

// Puts the pattern kept by take_snapshot back into slot 1 without reading the file again.
void fetcha_file_features() {
  Npat = 1;
  if (!file_type.SXTAL_SCANS) num_file_on_screen = 1;
  nb_pattern_to_plot = num_file_on_screen;
  // Bounded by both arrays, as MaxPoints may have changed since the snapshot was taken.
  const int n = std::clamp(tmp_npts, 0, std::min(MaxPoints, tmp_X.size()));
  nombre_de_points(1) = n;
  for (int i = 1; i <= n; ++i) {
    X(i, 1) = tmp_X(i);
    Y(i, 1) = tmp_Y(i);
    if (sigY.allocated()) sigY(i, 1) = tmp_sigY(i);
  }
  Lecture_ok = true;
  data_file(1).name = tmp_file_name;
  data_file(1).title = title_from_file(tmp_file_name);
  // Restored before definition_legendes, which chooses the x legend from these flags.
  data_2theta = tmp_data_2theta;
  data_tof = tmp_data_tof;
  X_space = 1;
  file_type.PEKRA = true;
  definition_legendes();
  legend_main.text = tmp_legende_principale;
}

void definition_legendes() {
  if (change_legende) return;
  // A 2theta angle cannot exceed 180 degrees, so a larger start value is taken as time of flight.
  // This changes the data flags themselves, not just the legend.
  if (THmin > 180.0f) {
    data_tof = true;
    data_2theta = data_energy = false;
  }
  // The order gives the priority: time of flight wins over energy, energy over crystal data, and
  // 2theta is what remains.
  if (data_tof)
    legend_X.text = legend_tof;
  else if (data_energy)
    legend_X.text = legend_energy;
  else if (TSX_Xtal)
    legend_X.text = sintheta_plot ? legend_stl : legend_F2obs;
  else
    legend_X.text = legend_2theta;
  if (caglioti_IRF || NPROF7_IRF)
    legend_Y.text = legend_fwhm;
  else if (TSX_Xtal && !sintheta_plot)
    legend_Y.text = legend_F2calc;
  else
    legend_Y.text = legend_intensity;
}

}  // namespace curvane
