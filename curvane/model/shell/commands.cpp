/*
 * Carries out the commands that open pattern, raw-data and buffer files, with the small rules they
 * share. The two single-file commands keep one order: reset if needed, choose a format, pick a
 * file, put the plot in 2theta, read, put the view back, then redraw. The steps report through
 * shared state rather than return values: format_correct after the format choice, Lecture_ok after
 * a read. A hook that is not set is skipped, and a missing open dialog counts as a cancel.
 */
#include "curvane/model/shell/commands.h"

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "curvane/model/shell/reading_entry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

constexpr char warning_caption[] = "Curvane Warning!";
constexpr char detail[] = "          ";

void call(const std::function<void()>& f) {
  if (f) f();
}

void log_line(std::string_view text) {
  if (log_file) write_log_file(text);
}

// A problem said in a box, and in the log as " => " and the log's text
// followed by a line of one blank.
void report(std::string_view text, std::string_view log_text, std::string_view caption = message_caption) {
  info_box = message_box(text, caption);
  if (!log_file) return;
  write_log_file(" => " + std::string(log_text));
  write_log_file(" ");
}

std::optional<std::string> open_dialog(std::string_view name, std::string_view title) {
  if (!command_hooks.select_open_file) return std::nullopt;
  return command_hooks.select_open_file(name, title);
}

void log_format_and_name() {
  log_line(std::string(detail) + "format:    " + std::string(rt::trim(file_filter[0])));
  log_line(std::string(detail) + "file name: " + std::string(rt::trim(current_file_name)));
}

void convert_x(std::string_view from, std::string_view to) {
  if (command_hooks.transf_x_space) command_hooks.transf_x_space(from, to);
}

void put_y_scale(int scale, std::string_view mode) {
  if (command_hooks.y_scale) command_hooks.y_scale(scale, mode);
}

// The closing steps shared by the open commands after a file was read.
void after_reading() {
  sup = 0;
  peak_search = background_search = false;
  call(command_hooks.modification_menus);
}

}  // namespace

std::string_view x_space_name(int space) {
  switch (space) {
    case 1: return "2theta";
    case 2: return "q";
    case 3: return "d";
    case 4: return "stl";
    case 5: return "1sd";
    default: return "";
  }
}

// A bare name without a folder leaves data_directory as it was; only fichier_reduit,
// current_file_name and scroll_name.selected change then.
void take_name(const std::string& chosen) {
  const Name_Directory nd = get_name_directory(chosen);
  fichier_reduit = nd.name;
  if (!nd.dir.empty()) data_directory = with_final_separator(nd.dir);
  current_file_name = chosen;
  scroll_name.selected = chosen;
}

// LOG wins over SQRT and SQRT over Y_Q2 if more than one flag is set; with none set the scale is
// linear.
int y_scale_code() { return scale_Y.LOG ? 1 : scale_Y.SQRT ? 2 : scale_Y.Y_Q2 ? 3 : 0; }

bool unassigned_command(int id) {
  // 0x4000 is 16384, so id 101 gets the message and true, while 16485 (0x4065) returns false in
  // silence.
  if ((id & 0x4000) != 0) return false;
  info_box = message_box("Command not yet implemented", message_caption);
  if (log_file) {
    write_log_file("=> WARNING: Command not yet implemented !");
    write_log_file(" ");
  }
  return true;
}

void choose_pattern_format(bool raw) {
  // Each mixing refusal below goes round again to the dialog; the loop ends on a full table, a
  // cancel (format_correct stays false) or an accepted format.
  for (;;) {
    if (Npat == MaxCourbes) {
      const std::string text = "!! Max_Patterns = " + rt::fmt("(I3)", MaxCourbes) + " in Curvane.set !!";
      report(text, "WARNING: " + text, warning_caption);
      format_correct = false;
      return;
    }
    sup_file = Npat + 2 != MaxCourbes;
    Num_file_format = 0;
    format_correct = false;
    call(raw ? command_hooks.dialog_box_format_raw_data : command_hooks.dialog_box_format);
    if (Num_file_format == 0) return;
    if (Npat == 0) {
      format_correct = true;
      return;
    }
    // Format 100 replaces what is loaded instead of joining it: the reset runs first, and the
    // format is stored again afterwards so that the choice holds whatever the reset does to it.
    if (!raw && Num_file_format == 100) {
      call(command_hooks.reinitialisation);
      sup_file = Npat + 1 != MaxCourbes;
      Num_file_format = 100;
      format_correct = true;
      return;
    }
    const bool tof_format = Num_file_format == 1 || Num_file_format == 11 || Num_file_format == 14;
    // With time-of-flight data loaded no choice in the raw dialog is accepted; the pattern dialog
    // still lets 1, 11 and 14 past this rule.
    if (data_tof && raw) {
      report("! Constant wavelength data cannot be mixed with time of flight data: please reset !",
             "! Constant wavelength data cannot be mixed with time of flight data: please reset !");
      continue;
    }
    if (data_tof && !tof_format) {
      report("! Constant wavelength data cannot be mixed with time of flight data !",
             "! Constant wavelength data can not be mixed with time of flight data !");
      continue;
    }
    if (NPROF7_IRF || caglioti_IRF) {
      report("! Diffraction data can not be mixed with a IRF file: please Reset !",
             "! Diffraction data can not be mixed with a IRF file: please Reset !");
      continue;
    }
    format_correct = true;
    return;
  }
}

Kept_View view_before_read(bool linear_scale) {
  // The scale code is taken before any change, since put_y_scale alters scale_Y. From space 3 on a
  // logarithmic scale, a linear read converts "d" to "2theta", sets scale 0 and returns {3, 1,
  // true}; view_after_read then goes back to "d" and scale 1.
  Kept_View v{X_space, y_scale_code(), false};
  if (X_space >= 2 && X_space <= 5) convert_x(x_space_name(X_space), "2theta");
  if (linear_scale && v.scale != 0) {
    put_y_scale(0, "no_plot");
    v.scale_changed = true;
  }
  return v;
}

void view_after_read(const Kept_View& v) {
  if (v.space >= 2 && v.space <= 5) convert_x("2theta", x_space_name(v.space));
  if (v.scale_changed) put_y_scale(v.scale, "no_plot");
}

void open_pattern_file() {
  log_line("> Open a data file:");
  // The reset comes before the format choice, because that choice looks at Npat and the data
  // flags.
  if (file_type.MIC || TSX_Xtal || (data_single_crystal && !file_type.UXD)) call(command_hooks.reinitialisation);
  choose_pattern_format(false);
  if (!format_correct) return;
  // An empty proposal becomes the format's extension from the table. The bounds test matters: the
  // table is allocated with 16 entries, so format 100 has none and the proposal stays empty.
  if (rt::trim(scroll_name.pattern).empty() && Num_file_format >= curvane_data_file.lbound() &&
      Num_file_format <= curvane_data_file.ubound())
    scroll_name.pattern = curvane_data_file(Num_file_format).extension;
  const std::optional<std::string> chosen = open_dialog(scroll_name.pattern, "Select a data file:");
  // A cancel clears the proposal, so the next opening starts again from the extension of the
  // format chosen then.
  if (!chosen) {
    scroll_name.pattern.clear();
    return;
  }
  scroll_name.pattern = *chosen;
  take_name(*chosen);
  const Kept_View view = view_before_read(true);
  log_format_and_name();
  read_pattern_file();
  // The space and the scale come back whether the file was read or not:
  // a refused file leaves the plot as it was.
  view_after_read(view);
  if (!Lecture_ok) return;
  if (file_type.INSTRM14) scroll_name.INSTRM14 = current_file_name;
  call(command_hooks.dessin);
  call(command_hooks.display_file_infos);
  after_reading();
}

void open_raw_data_file() {
  log_line("> Open a raw data file:");
  if (file_type.MIC || TSX_Xtal || file_type.RIETVELD || file_type.multi_scans) call(command_hooks.reinitialisation);
  if (PAN_file.XRDML) call(command_hooks.reinitialisation);
  choose_pattern_format(true);
  if (!format_correct) return;
  if (rt::trim(scroll_name.raw).empty()) scroll_name.raw = tmp_file_name;
  const std::optional<std::string> chosen = open_dialog(scroll_name.raw, "Select a data file:");
  if (!chosen) return;
  scroll_name.raw = *chosen;
  take_name(*chosen);
  const Kept_View view = view_before_read(false);
  if (scale_Y.SQRT) put_y_scale(0, "plot");
  else if (scale_Y.LOG) put_y_scale(1, "plot");
  if (Num_file_format != 0) log_format_and_name();
  read_pattern_file();
  view_after_read(view);
  if (!Lecture_ok) return;
  file_type.RAW = true;
  call(command_hooks.dessin);
  call(command_hooks.display_file_infos);
  if (Num_file_format == file_format.UXD_multi || Num_file_format == file_format.XRDML_multi)
    if (command_hooks.menu_item_state) command_hooks.menu_item_state(123, 0);
  after_reading();
}

void open_buffer_file() {
  log_line("> Open a buffer file:");
  call(command_hooks.reinitialisation);
  file_filter = {"Buffer file", "*.buf"};
  const std::optional<std::string> chosen = open_dialog(scroll_name.buf, "Select a buffer file:");
  if (!chosen) return;
  scroll_name.buf = *chosen;
  take_name(*chosen);
  log_line(std::string(detail) + "buffer file name: " + std::string(rt::trim(current_file_name)));
  const std::string buffer = current_file_name;
  read_buffer_file();
  if (Lecture_ok && nb_pattern_to_plot <= 0) {
    // A list that names no file has nothing to read: said, and the command
    // ends before it asks for a format.
    report(" no data file listed in " + buffer, " no data file listed in " + buffer);
    Lecture_ok = false;
  }
  // fichier_tampon is cleared on this path as on each later exit, so that buffer mode does not
  // outlive the command.
  if (!Lecture_ok) {
    fichier_tampon = false;
    return;
  }
  Num_file_format = 0;
  call(command_hooks.dialog_box_format);
  if (Num_file_format == 0) {
    fichier_tampon = false;
    return;
  }
  log_line(std::string(detail) + "format:    " + std::string(rt::trim(file_filter[0])));
  // The count is copied so that the loop bound cannot move if a read changes nb_pattern_to_plot.
  const int listed = nb_pattern_to_plot;
  // Npat is itself the counter, so during each read it holds the number of the entry being read.
  // For three files the loop ends with Npat at 4, which is why it is set back to the count below.
  for (Npat = 1; Npat <= listed; ++Npat) {
    current_file_name = std::string(rt::trim(data_file(Npat).name));
    log_line(std::string(detail) + "file name: " + current_file_name);
    read_pattern_file();
    if (!Lecture_ok) break;
  }
  if (Lecture_ok) {
    Npat = nb_pattern_to_plot;
    legend_main.text = legend_buf_text;
    call(command_hooks.dessin);
    call(command_hooks.modification_menus);
  } else {
    // One unreadable file drops the whole list: no pattern counts as loaded, not even those read
    // before it.
    Npat = 0;
  }
  fichier_tampon = false;
}

}  // namespace curvane
