/*
 * Rereads a fit's data or a result file by preparing the shared globals that the readers take as
 * input, above all current_file_name and Num_file_format, then calling a reader through a hook.
 * The readers answer through Lecture_ok, which decides whether the plot is redrawn. Commands that
 * run the reinitialisation hook first copy what must survive it into locals, then put it back
 * before reading, so the order of these steps matters. Stepping takes its next pattern from a CIF,
 * a numbered family or a folder listing.
 */
#include "curvane/model/shell/profile_commands.h"

#include <fstream>
#include <vector>

#include "curvane/model/plot/plot_state.h"
#include "curvane/model/results/results_state.h"
#include "curvane/model/shell/command_state.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "curvane/model/shell/reading_entry.h"
#include "curvane/model/shell/toolbar_steps.h"
#include "curvane/model/calc/cwl_fit_state.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace {

constexpr char detail[] = "          ";

// Hooks are optional: an unset one is skipped, where calling an empty std::function would throw.
void call(const std::function<void()>& f) {
  if (f) f();
}

void log_line(const std::string& text) {
  if (log_file) write_log_file(text);
}

void log_format_and_name(int format, std::string_view name) {
  log_line(std::string(detail) + "format   : " + rt::fmt("(I3)", format));
  log_line(std::string(detail) + "file name: " + std::string(rt::trim(name)));
}

// The text after the first ":" of a line, trimmed; nothing without one.
std::optional<std::string> after_colon(const std::string& line) {
  // The search stops at the first colon, so later ones stay in the value: "file: a:b" gives "a:b".
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos) return std::nullopt;
  return std::string(rt::trim(rt::adjustl(std::string_view(line).substr(colon + 1))));
}

// The result read when its file exists, then drawn with the menus; a
// missing file said in a box, nothing read.
void read_existing_result() {
  if (!rt::file_exists(current_file_name)) {
    message_box(" ! The " + std::string(rt::trim(current_file_name)) + " doesn't exist !", message_caption);
    Lecture_ok = false;
    return;
  }
  // Cleared first, so that an unset reader hook counts as a failed read instead of leaving an
  // earlier success in place.
  Lecture_ok = false;
  call(profile_hooks.lecture_rietveld_file);
  if (!Lecture_ok) return;
  call(command_hooks.dessin);
  call(command_hooks.modification_menus);
}

// The result format of the profile files stepped through or opened: Jana's
// when the settings make it the default, else the refinement program's.
void default_prf_format() {
  // One flag is set and the other is left as it is, so both callers run the reinitialisation hook
  // beforehand.
  if (my_cmd_line_default_format_prf == 102) {
    prof_fit_type.JANA2000_2006 = true;
    Num_file_format = 102;
  } else {
    prof_fit_type.Tessaro = true;
    Num_file_format = 101;
  }
}

}  // namespace

// Callers must test file before bad_line, since bad_line is 0 both for a full success and for a
// file that could not be opened. Values 1 to 3 name the header line that failed.
Fit_Header_Read read_fit_header(std::string_view path) {
  std::ifstream in{std::string(rt::trim(path))};
  if (!in) return {};
  std::string line;
  // The first line must exist, but its text is not used.
  std::getline(in, line);
  if (!in) return {{}, 1};
  Fit_Data_File file;
  if (!std::getline(in, line)) return {{}, 2};
  const std::optional<std::string> name = after_colon(line);
  if (!name || name->empty()) return {{}, 2};
  file.name = *name;
  if (!std::getline(in, line)) return {{}, 3};
  const std::optional<std::string> number = after_colon(line);
  if (!number || number->empty() || rt::list_read(*number, rt::InList(&file.format)) != 0) return {{}, 3};
  return {file, 0};
}

void reload_data_file() {
  log_line("> Reload data file");
  // The snapshot of the last single pattern read serves only when it is
  // of the file reloaded.
  const std::string snapshot_of = std::string(rt::trim(tmp_file_name));
  if (file_type.PKR) {
    const Fit_Header_Read header = read_fit_header(current_file_name);
    if (!header.file) {
      const std::string file(rt::trim(current_file_name));
      message_box(header.bad_line == 0
                      ? "! ERROR OPENING THE " + file + " FILE !"
                      : " ! No data file name and format in " + file + " (line " + std::to_string(header.bad_line) + ")",
                  message_caption);
      return;
    }
    // The fit result gives way to the data file its header names; from here on the name and format
    // are those of the data.
    current_file_name = header.file->name;
    Num_file_format = header.file->format;
    tmp_file_format = Num_file_format;
    tmp_file_name = header.file->name;
    tmp_fichier_reduit = get_name_directory(header.file->name).name;
  } else {
    tmp_file_name = fit_file_name;
    tmp_file_format = fit_file_format;
  }
  std::string name(rt::trim(tmp_file_name));
  const int format = tmp_file_format;
  if (name.empty()) return;

  // What the fit keeps across the reset.
  const float kept_alpha1 = alpha1, kept_alpha2 = alpha2, kept_ratio = ratio_I;
  const int kept_ireso = IRESO;
  const std::string kept_irf = scroll_name.irf;
  const bool multi_bank = file_type.INSTRM14, scans = file_type.SXTAL_SCANS;
  const int kept_scan = num_file_on_screen;
  int ranges = 0;
  std::vector<float> low, high;
  bool kept_plot_excluded = plot_in_excluded_regions;
  const int kept_fit_first = fit_regions_first, kept_fit_curves = fit_regions_curves;
  // A multi-bank or scan file is reread under its own stored name when there is one. Excluded
  // ranges are saved for the other files alone, so ranges stays 0 here.
  if (multi_bank) {
    if (!rt::trim(scroll_name.INSTRM14).empty()) name = rt::trim(scroll_name.INSTRM14);
  } else if (scans) {
    if (!rt::trim(scroll_name.raw).empty()) name = rt::trim(scroll_name.raw);
  } else {
    // The count is held within both arrays: a count of 12 with arrays of 10 saves 10 ranges.
    ranges = std::clamp(nombre_de_regions_exclues, 0, std::min(ALOW.size(), AHIGH.size()));
    for (int r = 1; r <= ranges; ++r) {
      low.push_back(ALOW(r));
      high.push_back(AHIGH(r));
    }
  }
  // Decided before the reset, while tmp_npts still describes the snapshot.
  const bool from_snapshot = !multi_bank && !scans && tmp_npts > 0 && snapshot_of == name;

  // Values needed later are in locals by now; anything read from the globals after this call is
  // whatever the reset left there.
  call(command_hooks.reinitialisation);

  Num_file_format = format;
  current_file_name = scroll_name.pattern = fit_file_name = name;
  fit_file_format = format;
  tmp_file_name = name;
  fichier_reduit = tmp_fichier_reduit;
  const std::string folder = get_name_directory(name).dir;
  // A name without a folder leaves data_directory unchanged.
  if (!folder.empty()) data_directory = with_final_separator(folder);
  scroll_name.irf = kept_irf;
  alpha1 = kept_alpha1;
  alpha2 = kept_alpha2;
  ratio_I = kept_ratio;
  IRESO = kept_ireso;
  // Must follow the restoring of scroll_name.irf, since the reader takes the file name from there.
  if (!rt::trim(scroll_name.irf).empty()) call(profile_hooks.read_irf_file);
  ranges = std::min(ranges, std::min(ALOW.size(), AHIGH.size()));
  nombre_de_regions_exclues = ranges;
  for (int r = 1; r <= ranges; ++r) {
    // ALOW and AHIGH count from 1 but the saved vectors from 0, so range 1 comes back from low[0]
    // and high[0].
    ALOW(r) = low[static_cast<std::size_t>(r - 1)];
    AHIGH(r) = high[static_cast<std::size_t>(r - 1)];
  }
  plot_in_excluded_regions = kept_plot_excluded;
  // The fit's regions are put back when their first one still lies within the restored ranges: a
  // first of 3 with 2 ranges is dropped.
  if (kept_fit_first <= ranges) fit_regions_first = kept_fit_first, fit_regions_curves = kept_fit_curves;
  log_format_and_name(Num_file_format, name);

  // The type flags are set again after the reset and before the read. These files take no excluded
  // ranges, which overrides the plot setting restored above.
  if (multi_bank || scans) {
    file_type.INSTRM14 = multi_bank;
    file_type.SXTAL_SCANS = scans;
    if (multi_bank) scroll_name.INSTRM14 = name;
    if (scans) {
      scroll_name.raw = name;
      num_file_on_screen = kept_scan;
    }
    plot_in_excluded_regions = false;
    nombre_de_regions_exclues = 0;
  }
  // A multi-bank or scan file, or a data file the snapshot is not of
  // (the data file of a fit result loaded alone), is read again.
  if (from_snapshot) {
    call(profile_hooks.fetcha_file_features);
  } else {
    read_pattern_file();
  }
  if (!Lecture_ok) return;
  // True while Npat is at least two below MaxCourbes: with a limit of 10, 8 patterns give true and
  // 9 give false.
  sup_file = Npat + 1 < MaxCourbes;
  call(command_hooks.dessin);
  call(command_hooks.modification_menus);
}

void reload_rietveld_file() {
  log_line("> Reload PRF file");
  call(profile_hooks.clear_plot);
  // The reader adds its patterns to those counted.
  Npat = nb_pattern_to_plot = 0;
  if (prof_fit_type.Tessaro)
    Num_file_format = 101;
  else if (prof_fit_type.JANA2000_2006)
    Num_file_format = 102;
  // The name is taken after clear_plot has run, so that hook must leave data_file(1) intact.
  current_file_name = data_file(1).name;
  log_format_and_name(Num_file_format, current_file_name);
  // Raised around the reader call alone, so that other reads do not see it.
  reload_PRF = true;
  Lecture_ok = false;
  call(profile_hooks.lecture_rietveld_file);
  reload_PRF = false;
  if (Lecture_ok) call(command_hooks.dessin);
}

void profile_file_step(int step) {
  log_line(step < 0 ? "> Load previous PRF file" : "> Load next PRF file");
  // A pattern family or CIF takes precedence over the folder listing. Steps do not wrap: past
  // either end nothing changes but the log.
  if (multi_pattern) {
    const int to = index_prf + step;
    if (to < 1 || to > multi_NPAT) return;
    if (prof_fit_type.CIF) {
      // The pattern is read by its number: no search through the blocks.
      const int before = index_prf;
      // The reader finds its pattern through index_prf, so the number is set first and put back on
      // failure: a failed step from 3 to 4 returns to 3.
      index_prf = to;
      Lecture_ok = false;
      call(profile_hooks.lecture_fichier_cif_profile);
      if (Lecture_ok)
        call(command_hooks.dessin);
      else
        index_prf = before;
      return;
    }
    // The name and count are taken before the reset and the stepping state is rebuilt after it, so
    // the next step still knows its place in the family.
    const std::string name = family_member_name(data_file(1).name, to);
    const int count = multi_NPAT;
    call(command_hooks.reinitialisation);
    index_prf = to;
    multi_NPAT = count;
    current_file_name = name;
    Num_file_format = 101;
    multi_pattern = true;
    read_existing_result();
  } else if (multi_prf_in_folder) {
    const int to = index_prf + step;
    // Checked against the real length of the list as well as the count, since to - 1 indexes the
    // vector: file 1 is element 0.
    if (to < 1 || to > nb_prf_in_folder || to > static_cast<int>(prf_file_name.size())) return;
    // The listing holds bare names of the folder of the file shown.
    std::string folder = get_name_directory(data_file(1).name).dir;
    if (folder.empty()) folder = rt::trim(data_directory);
    const std::string name =
        (folder.empty() ? std::string() : with_final_separator(folder)) + prf_file_name[static_cast<std::size_t>(to - 1)];
    const int count = nb_prf_in_folder;
    call(command_hooks.reinitialisation);
    index_prf = to;
    nb_prf_in_folder = count;
    current_file_name = name;
    multi_prf_in_folder = true;
    default_prf_format();
    read_existing_result();
  }
}

void open_prf_file() {
  log_line("> Open a .PRF file:");
  call(command_hooks.reinitialisation);
  default_prf_format();
  // Table rows count from 1: a format equal to PROF_start gives row 1, the next format row 2.
  const file_kind_t& kind = prof_fit_file(Num_file_format - file_format.PROF_start + 1);
  file_filter = {kind.type, kind.extension};
  const char* title = Num_file_format == 102 ? "Select a Jana2000/2006 .PRF file :" : "Select a Tessaro .PRF file :";
  if (!command_hooks.select_open_file) return;
  const std::optional<std::string> chosen = command_hooks.select_open_file(scroll_name.rietveld, title);
  if (!chosen) return;
  take_name(*chosen);
  scroll_name.rietveld = *chosen;
  Lecture_ok = false;
  call(profile_hooks.lecture_rietveld_file);
  if (Lecture_ok) call(command_hooks.dessin);
  // Done even when the read failed, so the search modes are off and the menus match the state
  // either way.
  sup = 0;
  peak_search = background_search = false;
  call(command_hooks.modification_menus);
}

}  // namespace curvane
