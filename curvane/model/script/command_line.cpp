/*
 * Turns the program's arguments into a loaded, drawn plot, and supplies the field parsing, format
 * checks and loading that command files use as well. ligne_commande joins the arguments into one
 * text, splits it with free_fields, settles a file name and a format number, loads through
 * lecture_fichier_cmd and ends in plot_from_cmd. A lone name ending in .cmd goes to
 * run_command_file instead, which calls back into the helpers here. The steps pass their results
 * through shared globals, chiefly current_file_name, Lecture_ok and run_Curvane_by_command_line,
 * so the order of the calls matters.
 */
#include "curvane/model/script/command_line.h"

#include <filesystem>
#include <string>

#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plotfiles/plot_files.h"
#include "curvane/model/script/command_file.h"
#include "curvane/model/script/script_hooks.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace {

constexpr char warning_caption[] = "Curvane WARNING:";

bool blank_or_comma(char c) { return c == ' ' || c == '\t' || c == ','; }

// The text of a row of the extension table compared with the extension
// in lower case.
struct Extension_Row {
  std::string_view extension;
  int format;  // 0: the default format of the settings named by which
  enum Default { none, dat, uxd, prf } which = none;
  // Null where the format number says enough; otherwise the global flag that tells apart
  // extensions sharing a number, as udf and xrdml share 13.
  bool* flag = nullptr;
};

}  // namespace

// Runs of blanks, tabs and commas count as one separator, so a.xy,,1 gives two fields and an empty
// field can only be written as a quoted pair. A quote opens a quoted field only as its first
// character; one inside a bare word is kept as text. A quote that is not closed takes the rest of
// the text.
std::vector<std::string> free_fields(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && blank_or_comma(text[i])) ++i;
    if (i >= text.size()) break;
    std::string field;
    if (text[i] == '"' || text[i] == '\'') {
      const char quote = text[i++];
      while (i < text.size()) {
        if (text[i] == quote) {
          // A doubled quote stands for one quote character and the field goes on: 'it''s' gives
          // it's.
          if (i + 1 < text.size() && text[i + 1] == quote) {
            field += quote;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
    } else {
      while (i < text.size() && !blank_or_comma(text[i])) field += text[i++];
    }
    fields.push_back(field);
  }
  return fields;
}

// In Fortran list-directed input a slash ends the read and leaves the variable untouched, so a
// path could pass for the initial 0. Hence the slash test before the read, and none for an empty
// field.
std::optional<int> integer_field(std::string_view field) {
  if (field.empty() || field.find('/') != std::string_view::npos) return std::nullopt;
  int n = 0;
  if (rt::list_read(field, rt::InList(&n)) != 0) return std::nullopt;
  return n;
}

// Infinite and NaN values count as unreadable too. Callers choose the fallback: the SHIFT and
// OFFSET keywords turn none into 0, which changes nothing.
std::optional<float> real_field(std::string_view field) {
  if (field.empty() || field.find('/') != std::string_view::npos) return std::nullopt;
  float x = 0.0f;
  const rt::InList items(&x);
  if (rt::list_read(field, items) != 0 || !rt::all_finite(items)) return std::nullopt;
  return x;
}

// Running it twice gives the same path, which matters because run_command_file converts again a
// name that ligne_commande has already converted.
std::string file_path(std::string_view name) {
  std::string path(rt::trim(name));
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// Quotes again what the shell had unquoted, so that free_fields returns each argument as one
// field: my file.xy followed by 1 becomes "my file.xy" 1. An empty argument becomes a quoted pair,
// as it would otherwise vanish and shift the later fields.
std::string command_line_text() {
  std::string line;
  for (int i = 1; i <= rt::command_argument_count(); ++i) {
    const std::string arg = rt::get_command_argument(i);
    if (!line.empty()) line += ' ';
    if (arg.find_first_of(" \t,'\"") == std::string::npos && !arg.empty()) {
      line += arg;
      continue;
    }
    line += '"';
    for (char c : arg) line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
  }
  return line;
}

void get_numero_format(std::string_view name, int& format) {
  const int dot = rt::file_name_dot(name, rt::Dot::last);
  // The position counts from 1, with 0 for no dot, so it is also the offset of the first character
  // after the dot: 2 for a.xy, giving xy. Without a dot the caller's format stays as it was.
  if (dot == 0) return;
  const std::string ext = l_case(rt::trim(name.substr(static_cast<std::size_t>(dot))));
  // The flags of each record a row may set, all cleared before one is set.
  BAXS_file = {};
  PAN_file = {};
  RIGAKU_file = {};
  file_type.PKR = false;
  const Extension_Row rows[] = {
      {"xy", 1},
      {"int", 1},
      {"sub", 2},
      {"sim", 2},
      {"dat", 0, Extension_Row::dat},
      {"uxd", 0, Extension_Row::uxd, &BAXS_file.UXD},
      {"dql", 9, Extension_Row::none, &BAXS_file.DQL},
      {"cpi", 12},
      {"udf", 13, Extension_Row::none, &PAN_file.UDF},
      {"jcp", 13, Extension_Row::none, &PAN_file.JCP},
      {"csv", 13, Extension_Row::none, &PAN_file.CSV},
      {"xrdml", 13, Extension_Row::none, &PAN_file.XRDML},
      {"txt", 15, Extension_Row::none, &RIGAKU_file.TXT},
      {"asc", 15, Extension_Row::none, &RIGAKU_file.ASC},
      {"spc", 16},
      {"cnt", 52},  // the multi-counter raw files of format 52
      {"mpd", 53},
      {"00", 55},
      {"pkr", 100, Extension_Row::none, &file_type.PKR},
      {"prf", 0, Extension_Row::prf},
      {"pat", 103},
      {"gra", 104},
      {"cif", 105},
      {"plg", 106},
      {"mic", 201},
      {"whp", 202},
      {"ass", 203},
      {"pgf", -1},
      {"xyy", -2},
      {"seq", -10},
  };
  for (const Extension_Row& row : rows) {
    if (row.extension != ext) continue;
    switch (row.which) {
      case Extension_Row::dat: format = my_cmd_line_default_format_dat; break;
      case Extension_Row::uxd: format = my_cmd_line_default_format_uxd; break;
      case Extension_Row::prf: format = my_cmd_line_default_format_prf; break;
      case Extension_Row::none: format = row.format; break;
    }
    if (row.flag) *row.flag = true;
    return;
  }
  // 999 lies above every known format, so lecture_fichier_cmd takes it to its erroneous-format
  // branch.
  format = 999;
}

bool data_file_missing(const std::string& name) {
  // A folder or a file that cannot be read is there: its reader says why.
  std::error_code ec;
  if (std::filesystem::exists(name, ec) || ec) return false;
  script_report(" ==> " + name + " does not exist in the current directory", warning_caption);
  return true;
}

bool format_refused(int format) {
  bool ok = false;
  test_format(format, ok);
  if (!ok) script_report("! Erroneous Curvane format number !", message_caption);
  return !ok;
}

// 0 is refused here, so it cannot be typed as a format; it reaches lecture_fichier_cmd only as a
// default from the settings.
void test_format(int format, bool& ok) {
  ok = format == -2 || format == -1 || (format >= 1 && format <= 16) || (format >= 51 && format <= 58) ||
       (format >= 100 && format <= 106) || (format >= 201 && format <= 204);
}

namespace {

void run_reader(const std::function<void()>& reader, std::string_view what) {
  // Cleared first so that a routine that is absent counts as a failed read; a true left by an
  // earlier load would otherwise pass for this one's success.
  Lecture_ok = false;
  if (reader) reader();
  else missing_routine(what);
}

}  // namespace

// The caller sets error to 0 beforehand and looks at Lecture_ok as well. Numbers in the gaps
// between the ranges, such as 17 or 107, match no branch and change nothing, so a typed number has
// to pass format_refused first.
void lecture_fichier_cmd(int format, int& error) {
  if (format >= 100 && format <= 106) {
    file_type.RIETVELD = true;
    // The order of this array is tied to the format numbers: 100 picks the first flag and 105, the
    // cif format, picks CIF.
    bool* kinds[] = {&prof_fit_type.PEKRA,     &prof_fit_type.Tessaro, &prof_fit_type.JANA2000_2006,
                     &prof_fit_type.Rietan2000, &prof_fit_type.Debvin,  &prof_fit_type.CIF,
                     &prof_fit_type.XND};
    *kinds[format - 100] = true;
    Num_file_format = format;
    run_reader(script_hooks.lecture_rietveld_file, "The reader of profile-result files");
  } else if (format >= 201 && format <= 204) {
    file_type.MIC = true;
    click_on_ok = true;
    Num_file_format = format;
    run_reader(script_hooks.lecture_mic_file, "The reader of microstructure files");
  } else if (format >= 1 && format <= 16) {
    Num_file_format = format;
    if (!fichier_tampon) {
      lecture_fichier();
      return;
    }
    // Taken before the loop so that the bound stays fixed whatever the reader does to
    // nb_pattern_to_plot.
    const int listed = nb_pattern_to_plot;
    for (Npat = 1; Npat <= listed; ++Npat) {
      current_file_name = std::string(rt::trim(data_file(Npat).name));
      lecture_fichier();
      if (!Lecture_ok) break;
    }
    // The loop counts on the global Npat and leaves it past the last file, such as 4 after a list
    // of 3, so it is set back here. After a failure it becomes 0, which pattern_loaded in the
    // command file runner takes as nothing loaded.
    Npat = Lecture_ok ? nb_pattern_to_plot : 0;
    // The list serves once; the next read of formats 1 to 16 takes current_file_name alone.
    fichier_tampon = false;
  } else if (format >= 51 && format <= 58) {
    if (format == 57) file_type.SXTAL_SCANS = true;
    Num_file_format = format;
    lecture_fichier();
  } else if (format == -1) {
    Lecture_ok = false;
    message_line.clear();
    if (script_hooks.lecture_fichier_pgf) script_hooks.lecture_fichier_pgf("PGF");
    else missing_routine("The reader of plot-description files");
    // The reader says nothing itself: the file and its line, or why it
    // could not be opened, as the open dialog's route says them.
    if (!Lecture_ok && plot_file_refusal_due()) script_report(plot_file_refusal(current_file_name), message_caption);
  } else if (format == -2) {
    run_reader(script_hooks.lecture_fichier_xyy, "The reader of XYY files");
  } else if (format > 204 || format < -2) {
    script_report("! Erroneous format in command line !", message_caption);
    run_Curvane_by_command_line = false;
    // Stops a command file at this line even if Lecture_ok is still true from an earlier one.
    error = 1;
  } else if (format == 0) {
    script_report(
        "!! Undetermined format !! (complete the line [MY COMMAND LINE DEFAULT FORMATS] in curvane.set)",
        warning_caption);
    run_Curvane_by_command_line = false;
  }
}

void plot_from_cmd(bool ok) {
  if (!ok) {
    run_Curvane_by_command_line = false;
    return;
  }
  if (script_hooks.rw_main) script_hooks.rw_main();
  dessin();
  // A CIF load sets RIETVELD as well, so this case has to be tested first or the branch below
  // would take it.
  if (prof_fit_type.CIF && multi_pattern) {
    PRF_buttons = false;
    if (script_hooks.multi_profile_buttons) script_hooks.multi_profile_buttons();
  } else if (file_type.RIETVELD) {
    if (script_hooks.dir_prf_files) script_hooks.dir_prf_files();
  }
  sup = 0;
  peak_search = background_search = false;
  if (command_hooks.modification_menus) command_hooks.modification_menus();
  // Called last, once the drawing, the search flags and the menus are settled.
  if (script_hooks.panelo_loop) script_hooks.panelo_loop();
}

namespace {

bool begins_with_last(std::string_view name) { return l_case(name.substr(0, 4)) == "last"; }
bool ends_with_cmd(std::string_view name) {
  // The length test must come first: on a shorter name size() - 4 would wrap round and substr
  // would throw.
  return name.size() >= 4 && l_case(name.substr(name.size() - 4)) == ".cmd";
}

}  // namespace

// Parses the arguments afresh and changes no shared state, so it can be asked before
// ligne_commande runs.
bool started_on_command_file() {
  const std::vector<std::string> fields = free_fields(command_line_text());
  return fields.size() == 1 && ends_with_cmd(file_path(fields[0]));
}

// Without arguments nothing is touched. Otherwise the run flag is raised at once, and each early
// return that reports a bad argument lowers it again.
void ligne_commande() {
  const std::string text = command_line_text();
  if (rt::trim(text).empty()) return;
  run_Curvane_by_command_line = true;
  const std::vector<std::string> fields = free_fields(text);
  int format = Num_file_format;
  if (fields.size() == 1) {
    current_file_name = file_path(fields[0]);
    if (current_file_name.empty()) {
      script_report("! Problem in reading first argument !", message_caption);
      run_Curvane_by_command_line = false;
      return;
    }
    if (begins_with_last(current_file_name)) {
      format = -1;
      current_file_name = curvane_path_name.empty() ? std::string("last.pgf") : curvane_path_name + "/last.pgf";
      data_directory = with_final_separator(curvane_path_name);
      scroll_name.pgf = current_file_name;
    } else if (ends_with_cmd(current_file_name)) {
      run_curvane_by_command_file = true;
      run_command_file(current_file_name);
      return;
    } else {
      get_numero_format(current_file_name, format);
    }
  } else {
    // (name, format, n), (format, name, n), (name, format), (format, name).
    struct Order {
      int name, format, screen;
    };
    // Rows are tried in turn and the first whose numbers read wins; -1 means no screen number.
    // With 1 a.xy the three-field rows are passed over, a.xy fails as a format in the third, and
    // the fourth takes format 1. When both fields are numbers, the first is the name. A third
    // field that is no integer is ignored by the two-field rows.
    static constexpr Order orders[] = {{0, 1, 2}, {1, 0, 2}, {0, 1, -1}, {1, 0, -1}};
    bool read = false;
    for (const Order& o : orders) {
      if (o.screen >= 0 && fields.size() < 3) continue;
      const std::optional<int> f = integer_field(fields[static_cast<std::size_t>(o.format)]);
      const std::optional<int> n =
          o.screen >= 0 ? integer_field(fields[static_cast<std::size_t>(o.screen)]) : std::optional<int>(0);
      if (!f || !n) continue;
      current_file_name = file_path(fields[static_cast<std::size_t>(o.name)]);
      format = *f;
      if (o.screen >= 0) num_file_on_screen = *n;
      read = true;
      break;
    }
    if (!read) {
      script_report("! Problem in reading the arguments !", message_caption);
      run_Curvane_by_command_line = false;
      return;
    }
    if (format_refused(format)) {
      run_Curvane_by_command_line = false;
      return;
    }
  }
  // Applies even when the format was typed; the last plot passes because its name was replaced by
  // last.pgf above.
  if (rt::file_name_dot(current_file_name, rt::Dot::last) == 0) {
    script_report("! No extension in the data file name !", message_caption);
    run_Curvane_by_command_line = false;
    return;
  }
  if (data_file_missing(current_file_name)) {
    run_Curvane_by_command_line = false;
    return;
  }
  // Format -1 is left out because the last plot has already set data_directory to
  // curvane_path_name.
  if (format != -1) {
    // A data file named here is the data folder's, as one chosen in the
    // open dialog is: the results of its calculations go beside it.
    const Name_Directory nd = get_name_directory(current_file_name);
    std::error_code ec;
    const std::filesystem::path folder = nd.dir.empty() ? std::filesystem::current_path(ec) : std::filesystem::absolute(nd.dir, ec);
    fichier_reduit = nd.name;
    // If the folder cannot be resolved, data_directory keeps its former value, though
    // fichier_reduit has already changed.
    if (!ec) data_directory = with_final_separator(folder.string());
  }
  Lecture_ok = true;
  // Has to precede lecture_fichier_cmd, which reads the listed files when fichier_tampon is set.
  // The text .buf is looked for anywhere in the path, in any case.
  if (l_case(current_file_name).find(".buf") != std::string::npos) {
    lecture_fichier_tampon();
    if (!Lecture_ok) {
      run_Curvane_by_command_line = false;
      return;
    }
  }
  int error = 0;
  lecture_fichier_cmd(format, error);
  // Assigned after the load because reading a list moves current_file_name from file to file, so
  // the last one read ends up selected.
  scroll_name.pattern = scroll_name.selected = current_file_name;
  plot_from_cmd(Lecture_ok);
}

}  // namespace curvane
