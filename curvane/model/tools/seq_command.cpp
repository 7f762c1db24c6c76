/*
 * Runs a refinement over a numbered series of data files and plots what the series gave.
 * run_tsx_seq goes from the file choice and the dialog through backup, run and gathering to a
 * reader, and select_tsxseq_file enters the same readers with a file already on disk. They share
 * the global plot state: Npat counts the curves, each curve fills one column of X and Y, and
 * Lecture_ok tells whether a reading succeeded. The two list readers here raise Npat before they
 * read and lower it again on failure, while lecture_seq_file raises it last. The stepping
 * functions need the selection and the count that a list reader left behind.
 */
#include "curvane/model/tools/seq_command.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "curvane/model/exports/exports.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "curvane/model/tools/run_command.h"
#include "curvane/model/tools/run_hooks.h"
#include "curvane/model/tools/run_tessaro.h"
#include "curvane/model/tools/seq_driver.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace {

constexpr char seq_caption[] = "Curvane message: Sequential Tessaro:";

// The current folder set to the working one for the run's relative names,
// and put back after it.
class In_Folder {
 public:
  explicit In_Folder(const std::string& folder) : saved_(rt::current_directory()) {
    // A blank folder leaves the current one in force; the destructor then sets the same folder
    // again.
    if (!rt::trim(folder).empty()) rt::set_current_directory(without_final_separator(folder));
  }
  // Being a destructor, this also runs on the early returns of run_tsx_seq, so no exit leaves the
  // program in the working folder.
  ~In_Folder() { rt::set_current_directory(saved_); }
  // A copy would put the folder back a second time, at a moment nobody expects.
  In_Folder(const In_Folder&) = delete;
  In_Folder& operator=(const In_Folder&) = delete;

 private:
  std::string saved_;
};

void ensure_sigma_arrays() {
  // Arrays that are already wide enough are left alone, so the sigmas of curves loaded earlier
  // survive when another curve is added.
  if (sigma_arrays && sigY.cols() >= MaxCourbes) return;
  sigma_arrays = true;
  allocate_sigma_arrays();
  // After a new allocation the flags of all curves are cleared; the reader then sets the flag of
  // the curve it stores.
  for (int c = 1; c <= sigma.size(); ++c) sigma(c) = raw_sigma(c) = 0;
}

// The points of a curve that have a value, stored as curve c; false when
// the arrays cannot hold it.
bool store_curve(int c, const Seq_Curve& curve) {
  if (c < 1 || c > X.cols() || c > nombre_de_points.size()) return false;
  int j = 0;
  for (std::size_t k = 0; k < curve.x.size(); ++k) {
    // Points without a value are dropped and the rest move up: with values at entries 1 and 3
    // only, they land in rows 1 and 2 and the curve counts 2 points.
    if (!curve.has_value[k]) continue;
    // On this exit the rows filled so far stay in the column, but nombre_de_points is not updated;
    // the caller must not count the curve.
    if (++j > X.rows()) return false;
    X(j, c) = curve.x[k];
    Y(j, c) = curve.y[k];
    // sigY has its own size, so its bounds are tested apart; a point beyond them is stored without
    // a sigma.
    if (c <= sigY.cols() && j <= sigY.rows()) sigY(j, c) = curve.sig[k];
  }
  nombre_de_points(c) = j;
  if (c <= data_file.size()) data_file(c).title = curve.legend;
  return true;
}

// The fresh start of a first curve: arrays and settings as after a reset,
// the file's path, control file, working folder and X legend kept.
void fresh_start(std::string& path) {
  // The values are copied before reset_program runs. path may itself refer to one of the
  // scroll_name entries, as it does for the list readers, so it too is saved and written back.
  const std::string kept_path = path, pcr = file_name.PCR, folder = data_directory, legend = legend_X.text,
                    bare = fichier_reduit;
  const bool skip = SEQ_skip_background;
  const int format = Num_file_format;
  reset_program();
  path = kept_path;
  file_name.PCR = pcr;
  data_directory = folder;
  legend_X.text = legend;
  SEQ_skip_background = skip;
  Num_file_format = format;
  fichier_reduit = bare;
  current_file_name = scroll_name.selected = path;
}

std::string phase_title(std::string_view base, std::string_view text) {
  // The phase is the second character of the suffix: a suffix whose second character is 2 gives
  // "... for phase #2:". With "?" or a text too short to hold it, the title names no phase.
  if (text.starts_with("?") || text.size() < 2) return std::string(base) + ":";
  return std::string(base) + " for phase #" + std::string(1, text[1]) + ":";
}

void set_file_order_legend(bool file_order) {
  SEQ_file_order = file_order;
  // With the external parameter as abscissa the X legend is left as the user or the dialog set it.
  if (file_order) legend_X.text = legend_file_order;
}

void set_sigma(int c, bool on) {
  // trace_sigma is one switch for the whole plot and follows the curve read last; sigma(c) holds
  // the choice for curve c.
  trace_sigma = on;
  if (c >= 1 && c <= sigma.size()) sigma(c) = on ? 1 : 0;
}

void show_single_curve() {
  X_space = 0;
  // The curve just read becomes the one on screen. Npat must already count it.
  num_file_on_screen = nb_pattern_to_plot = Npat;
  if (Npat >= 1 && Npat <= trace_pattern.size()) trace_pattern(Npat) = 1;
  Lecture_ok = true;
}

// The chosen reflection of the gathered file read into curve Npat.
void read_hkl_into_curve() {
  const Seq_Series_Curve r =
      read_tsxseq_hkl_file(scroll_name.TSXSEQ_hkl, TSXSEQ.selected_hkl, TSXSEQ.mode, MaxPoints);
  // Cleared before the first exit, so that any return short of show_single_curve tells the caller
  // the reading failed.
  Lecture_ok = false;
  if (!r.ok) return;
  Seq_Curve curve = r.curve;
  // The selection counts from 1 and the labels from 0, hence the s - 1. A selection outside the
  // list gives an empty legend.
  const int s = TSXSEQ.selected_hkl;
  curve.legend = s >= 1 && s <= static_cast<int>(TSXSEQ_labels.size())
                     ? std::string(rt::trim(TSXSEQ_labels[static_cast<std::size_t>(s - 1)]))
                     : std::string();
  if (!store_curve(Npat, curve)) return;
  // Only a first curve gives the plot its title. From the second curve on it stays empty, since
  // one label would not fit them all.
  legend_main.text.clear();
  if (Npat == 1)
    legend_main.text = r.m == 0 ? curve.legend
                                : curve.legend.substr(0, 13) + "  \\ k#" + std::string(rt::trim(curve.legend.substr(13)));
  // Any mode other than "position" and "fwhm" is shown as an intensity.
  legend_Y.text = TSXSEQ.mode == "position" ? legend_bragg_position
                  : TSXSEQ.mode == "fwhm"   ? legend_fwhm
                                            : legend_intensity;
  set_file_order_legend(r.file_order);
  set_sigma(Npat, r.sigma);
  // plot_following_hkl looks at this flag to know which file to read again.
  file_type.TSXSEQ_hkl = true;
  show_single_curve();
}

// The chosen distance read into curve Npat.
void read_dis_into_curve() {
  const Seq_Series_Curve r = read_seq_dis_file(scroll_name.TSXSEQ_dist, SEQ_dis.selected_dist, MaxPoints);
  // The same rule as for a reflection: false until the curve is stored and shown.
  Lecture_ok = false;
  if (!r.ok) return;
  Seq_Curve curve = r.curve;
  const int s = SEQ_dis.selected_dist;
  curve.legend = s >= 1 && s <= SEQ_dis.nb_dist ? SEQ_dis.dist[static_cast<std::size_t>(s - 1)] : std::string();
  if (!store_curve(Npat, curve)) return;
  // A distance added to others clears the title, as it would name just one of them.
  legend_main.text = Npat == 1 ? "dist_" + curve.legend : std::string();
  legend_Y.text = legend_distance;
  set_file_order_legend(r.file_order);
  set_sigma(Npat, r.sigma);
  file_type.TSXSEQ_dist = true;
  show_single_curve();
}

// One more curve for a list's choice; false (Npat as before) when the
// arrays hold no more.
bool add_list_curve(std::string& path) {
  if (Npat + 1 > MaxCourbes) {
    message_box("No room for one more curve", message_caption, box_icon_exclamation);
    return false;
  }
  if (++Npat == 1) {
    // fresh_start runs reset_program, so the count is set again after it. From here on Npat
    // includes a curve not read yet, and a caller that fails must take it off.
    fresh_start(path);
    Npat = 1;
  }
  // This comes after the reset, so that the arrays are there for the curve about to be stored.
  ensure_sigma_arrays();
  return true;
}

// What a series that did not run whole leaves to say: its log names files
// it could not process (the program then ends with status 1, after the
// other files ran), or the program ended before its last file (a status
// other than 0); empty when every file was run.
std::string seq_shortfall(int status, const std::string& code) {
  // The log is named relative to the current folder, so the call must come while In_Folder is in
  // force.
  const std::string log = code + ".log";
  // The line the refinement program ends such a series with, "    n: name
  // name ..." after its head (the log of a series that ran to its end is
  // that series').
  constexpr std::string_view not_processed = " => Files that could not be processed:";
  std::ifstream in(log);
  // With a status above 1 the log is not searched, as the series did not reach its end and the
  // line could belong to another one.
  for (std::string line; status <= 1 && std::getline(in, line);)
    if (line.starts_with(not_processed)) {
      // The count before the colon is cut off: "    2: a.dat b.dat" gives "a.dat b.dat". Without a
      // colon the whole rest is taken as names.
      const std::string rest = line.substr(not_processed.size());
      const std::size_t colon = rest.find(':');
      const std::string names(rt::trim(rt::adjustl(colon == std::string::npos ? rest : rest.substr(colon + 1))));
      return "Tessaro could not process these files of the series: " + names + ". See " + log + ".";
    }
  // Status 1 also comes here when the log holds no such line. A negative status, a program that
  // did not start, is reported by the caller.
  if (status > 0)
    return "Tessaro ended before the end of the series (status " + std::to_string(status) +
           "): the results are those of the runs finished. See " + log + ".";
  return {};
}

// Moves the selection and holds it within 1 to count. At 5 of 5 a step of 1 gives 6, is put back
// to 5 and returns false, which tells the caller to draw nothing.
bool stepped(int& selected, int count, int step) {
  selected += step;
  if (selected < 1) {
    selected = 1;
    return false;
  }
  if (selected > count) {
    selected = count;
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- dialog

Tsxseq_Arguments get_tsxseq_arguments() {
  Tsxseq_Arguments out;
  // Set true only at the end, so cancelling and refused entries both leave it false; run_tsx_seq
  // tests it before it touches any file.
  click_on_ok = false;
  Tsxseq_Entries shown;
  shown.pcr = std::string(rt::trim(file_name.PCR));
  // A number not set yet is offered as 1 for the first file and 2 for the last.
  shown.first_text = std::to_string(SEQ_first_numor <= 0 ? 1 : SEQ_first_numor);
  shown.last_text = std::to_string(SEQ_last_numor <= 0 ? 2 : SEQ_last_numor);
  shown.run = SEQ_run_TSX;
  shown.script = SEQ_create_script;
  shown.legend = std::string(rt::trim(legend_X.text));
  const auto entries = run_hooks.tsxseq_dialog ? run_hooks.tsxseq_dialog(shown) : std::nullopt;
  if (!entries) return out;
  if (rt::trim(entries->pcr).empty()) {
    message_box(" ! Please fill the PCR input file !", message_caption, box_icon_exclamation);
    return out;
  }
  // Both required entries are checked before any setting is written, so a refused dialog leaves
  // the former control file and data code in place.
  const Seq_Code code = split_seq_code(entries->data_code);
  if (code.code.empty()) {
    message_box(" ! Please fill the data file code !", message_caption, box_icon_exclamation);
    return out;
  }
  file_name.PCR = std::string(rt::trim(entries->pcr));
  SEQ_dat_code = code.code;
  SEQ_dat_extension = code.extension;
  // A text that is no number, or one outside 1 to 9999, leaves the value as it was: with 12 in
  // force, typing 0 or 10000 keeps 12.
  const auto number = [](const std::string& text, int& value) {
    int n = 0;
    if (rt::list_read(text, rt::InList(&n)) == 0 && n >= 1 && n <= 9999) value = n;
  };
  // The defaults are stored first because number may leave the value untouched, and the series
  // needs positive bounds.
  if (SEQ_first_numor <= 0) SEQ_first_numor = 1;
  if (SEQ_last_numor <= 0) SEQ_last_numor = 2;
  number(entries->first_text, SEQ_first_numor);
  number(entries->last_text, SEQ_last_numor);
  // The letters keep the order of the dialog: profile, reflection, microstructure, distance.
  // run_tsx_seq relies on these positions when it gathers.
  for (std::size_t k = 0; k < 4; ++k) out.save[k] = entries->save[k] ? 'y' : 'n';
  // plot holds one number, so at most one of the four flags is true and at most one result is
  // drawn after the run.
  out.plot_seq = entries->plot == 1;
  out.plot_dist = entries->plot == 2;
  out.plot_hkl = entries->plot == 3;
  out.plot_mic = entries->plot == 4;
  SEQ_run_TSX = entries->run;
  SEQ_create_script = entries->script;
  legend_X.text = entries->legend;
  click_on_ok = true;
  return out;
}

// ---------------------------------------------------------------- run

void run_tsx_seq_command() {
  reset_program();
  run_tsx_seq();
}

void run_tsx_seq() {
  if (SEQ_first_numor == -1) SEQ_first_numor = 1;
  if (SEQ_last_numor == -1) SEQ_last_numor = 2;
  // Without TESSARO the user is told and the run goes on; only the shared last-directory file is
  // neither read nor written.
  if (!tessaro_getenv) {
    message_box("No TESSARO environment variable has been defined:", message_caption, box_icon_information);
  } else if (const auto dir = read_tessaro_dir(tessaro_dir_file())) {
    data_directory = dir->directory;
  }
  const auto chosen = run_hooks.open_file ? run_hooks.open_file({"Select Tessaro input file", "PCR files", "*.PCR",
                                                                 data_directory, file_name.PCR})
                                          : std::nullopt;
  if (!chosen) return;
  const Name_Directory split = get_name_directory(*chosen);
  // A choice without a folder keeps the working folder found before.
  if (!split.dir.empty()) data_directory = split.dir;
  file_name.PCR = split.name;
  // Only the last three letters are tested, in either case, so NACL.PCR passes.
  if (!l_case(file_name.PCR).ends_with("pcr")) {
    message_box("Incorrect Tessaro input file !", message_caption, box_icon_exclamation);
    return;
  }

  // The backup and the old results concern the control file the run uses,
  // once the dialog is confirmed.
  const Tsxseq_Arguments args = get_tsxseq_arguments();
  if (!click_on_ok) return;
  // From here to the end of the function the control file, the results and the log are named
  // relative to this folder.
  const In_Folder folder(data_directory);
  const std::string pcr = file_name.PCR;
  const std::string code = tessaro_job_code(pcr);
  // The backup comes before the old results are deleted and before the program runs, because the
  // control file is put back from it afterwards.
  if (rt::copy_file(pcr, code + "_save.pcr", true) != 0) {
    message_box("The control file " + pcr + " cannot be copied to " + code + "_save.pcr: nothing is run",
                seq_caption, box_icon_exclamation);
    return;
  }
  // With the old files gone, a .seq file found after the run comes from this series. Both
  // spellings go, since tessaro_result_file accepts either.
  for (const char* ext : {".seq", ".SEQ"})
    if (rt::file_exists(code + ext)) rt::delete_file(code + ext);

  const Seq_Series series{SEQ_dat_code, SEQ_dat_extension, SEQ_first_numor, SEQ_last_numor};
  const Seq_Numbering numbering = find_seq_numbering(series);
  if (!numbering.found) return;
  SEQ_nb_datafile = count_seq_files(series, numbering);

  if (tessaro_getenv) {
    const std::string dir_file = tessaro_dir_file();
    // An empty name means HOME is not set and the step is passed over, while a file that cannot be
    // written ends the command before the run. The separator taken off here is added again by
    // read_tessaro_dir.
    if (!dir_file.empty() && !write_tessaro_dir(dir_file, without_final_separator(data_directory), code)) return;
  }
  const std::string program = suite_program(Tsx_console);
  const std::string line = seq_command_line(program, tessaro_job_argument(code), series, args.save);
  // The script is written before the run is decided, so it can be had without running anything.
  // Its line differs from the one run here by the extra "seq" argument.
  if (SEQ_create_script) {
    const std::string script = write_seq_script(
        data_directory, code, seq_command_line(program, tessaro_job_argument(code), series, args.save, "seq"));
    if (!script.empty()) message_box(script + " script file has been created.", seq_caption, box_icon_information);
  }
  if (!SEQ_run_TSX) return;
  const int status = run_and_wait(line, data_directory);
  if (status < 0) message_box("The program cannot be started: " + line, message_caption, box_icon_exclamation);
  else if (const std::string said = seq_shortfall(status, code); !said.empty())
    message_box(said, seq_caption, box_icon_exclamation);
  // The order matters: the control file as the run left it is kept as _final.pcr first, then the
  // backup is put back. The other way round, _final.pcr would hold the starting values.
  rt::copy_file(pcr, code + "_final.pcr", true);
  rt::copy_file(code + "_save.pcr", pcr, true);

  // The remembered names get the full folder, because In_Folder puts the former one back on return
  // and a relative name would then point elsewhere.
  const std::string here = with_final_separator(rt::current_directory());
  const auto gathered = [&](Seq_Kind kind, std::string& remembered) {
    const Seq_Gathering g = gather_seq_results(series, numbering, kind, pcr, SEQ_nb_datafile);
    // Only the first summary is remembered for plotting. When nothing was gathered the earlier
    // name stays.
    if (!g.summaries.empty()) remembered = here + g.summaries.front();
    return g;
  };
  // A result is gathered, and so can be plotted, only if its files were asked for: choosing the
  // reflection plot without saving reflection files draws nothing.
  if (args.save[1] == 'y') {
    const Seq_Gathering g = gathered(Seq_Kind::hkl, scroll_name.TSXSEQ_hkl);
    if (args.plot_hkl && !g.summaries.empty()) lecture_tsxseq_hkl_list(g.first_suffix);
  }
  if (args.save[3] == 'y') {
    const Seq_Gathering g = gathered(Seq_Kind::dis, scroll_name.TSXSEQ_dist);
    if (args.plot_dist && !g.summaries.empty()) lecture_seq_dist(g.first_suffix);
  }
  // Position 2 is the microstructure and 3 the distances; the blocks do not follow the order of
  // the array.
  if (args.save[2] == 'y') {
    const Seq_Gathering g = gathered(Seq_Kind::mic, scroll_name.TSXSEQ_mic);
    if (args.plot_mic && !g.summaries.empty() && run_hooks.lecture_seq_mic) run_hooks.lecture_seq_mic(g.first_suffix);
  }
  if (args.plot_seq) {
    const std::string seq = tessaro_result_file(code, ".SEQ");
    if (rt::file_exists(seq)) {
      scroll_name.TSXSEQ_seq = here + seq;
      // fichier_reduit takes the name without its folder, which lecture_seq_file shows in the
      // title of its dialog.
      fichier_reduit = seq;
      lecture_seq_file();
    }
  }
}

// ---------------------------------------------------------------- file choice

void select_tsxseq_file(std::string_view kind) {
  struct Kind {
    const char *name, *filter, *pattern;
    std::string* path;
    bool* loaded;
  };
  // The pointers lead to the global path and flag of each kind, so the code below serves all four
  // without knowing which one it has.
  const Kind kinds[] = {
      {"seq", "SEQ files (Sequential Tessaro output)", "*.SEQ", &scroll_name.TSXSEQ_seq, &file_type.TSXSEQ_SEQ},
      {"hkl", "Sequential Tessaro HKL files", "*_tsxseq.hkl", &scroll_name.TSXSEQ_hkl, &file_type.TSXSEQ_hkl},
      {"dis", "Sequential Tessaro .dis files", "*_seq.dis", &scroll_name.TSXSEQ_dist, &file_type.TSXSEQ_dist},
      {"mic", "Sequential Tessaro .mic files", "*_seq.mic", &scroll_name.TSXSEQ_mic, &file_type.TSXSEQ_mic},
  };
  const Kind* k = nullptr;
  for (const Kind& c : kinds)
    if (kind == c.name) k = &c;
  // A kind that is not in the table is ignored before any dialog opens.
  if (!k) return;
  const auto chosen = run_hooks.open_file ? run_hooks.open_file({"Select sequential " + std::string(kind) + " file",
                                                                 k->filter, k->pattern, data_directory,
                                                                 fichier_reduit})
                                          : std::nullopt;
  if (!chosen) return;
  *k->path = *chosen;
  *k->loaded = true;
  const Name_Directory split = get_name_directory(*chosen);
  fichier_reduit = split.name;
  if (!split.dir.empty()) data_directory = split.dir;
  // Cleared here because the microstructure reader may not be set; the test at the end then sees a
  // failure and not the result of an earlier reading.
  Lecture_ok = false;
  if (kind == "seq") {
    Num_file_format = file_format.SEQ;
    lecture_seq_file();
  } else if (kind == "hkl") {
    // The phase of a file picked by hand is not known, so "?" keeps it out of the dialog title.
    lecture_tsxseq_hkl_list("?");
  } else if (kind == "dis") {
    lecture_seq_dist("?");
  } else if (run_hooks.lecture_seq_mic) {
    run_hooks.lecture_seq_mic("?");
  }
  // The flag was raised before the reading, so it is taken back when that failed or the list was
  // cancelled.
  if (!Lecture_ok) *k->loaded = false;
}

// ---------------------------------------------------------------- readers

void lecture_seq_file() {
  Lecture_ok = false;
  // A copy, since fresh_start resets the program and the remembered name has to be written again
  // after it.
  std::string path = scroll_name.TSXSEQ_seq;
  // The file is scanned before anything is reset: an unreadable file leaves the curves on screen
  // untouched, and the background question is asked only if there are such parameters. Without the
  // box they are skipped.
  const Seq_Results head = scan_seq_file(path);
  if (!head.ok) return;
  if (head.backgrounds > 0) SEQ_skip_background = run_hooks.skip_background_box ? run_hooks.skip_background_box() : true;
  // With curves already loaded nothing is reset and the new ones go behind them.
  if (Npat == 0) {
    fresh_start(path);
    scroll_name.TSXSEQ_seq = path;
  }
  ensure_sigma_arrays();
  // The last argument is the number of free columns: with room for 50 curves and 10 loaded, 40 may
  // still be read.
  const Seq_Results r = read_seq_file(path, SEQ_skip_background, X.rows(), std::min(MaxCourbes, X.cols()) - Npat);
  if (!r.ok) return;
  file_type.TSXSEQ_SEQ = true;
  SEQ_first_datafile = r.first_datafile;
  SEQ_last_datafile = r.last_datafile;
  const int n = static_cast<int>(r.curves.size());
  for (int c = 1; c <= n; ++c) {
    // Npat keeps its old value until the curves are accepted, so it serves as the offset
    // throughout: with 10 loaded, the first new curve is number 11.
    const int at = Npat + c;
    store_curve(at, r.curves[static_cast<std::size_t>(c - 1)]);
    // Stored but not shown; the curves ticked in the dialog are switched on below.
    if (at <= trace_pattern.size()) trace_pattern(at) = 0;
    if (at <= sigma.size()) sigma(at) = (c == 2 || c == 3) ? 0 : 1;
  }
  Lecture_ok = true;
  X_space = 0;
  modif_pattern_style = true;
  trace_sigma = true;
  SEQ_file_order = r.file_order;

  Seq_Curves_Request request;
  request.title = "SEQ file: " + std::string(rt::trim(fichier_reduit));
  for (const Seq_Curve& c : r.curves) request.legends.push_back(c.legend);
  request.file_order = SEQ_file_order;
  request.legend = std::string(rt::trim(legend_X.text));
  const auto choice = run_hooks.seq_curves_dialog ? run_hooks.seq_curves_dialog(request) : std::nullopt;
  if (!choice) {
    select_files = false;
    // Cancelling gives up the curves loaded before as well: with Npat at 0 the next file begins
    // with fresh_start.
    Npat = 0;
    return;
  }
  select_files = true;
  for (int c = 1; c <= n; ++c) {
    // A list of ticks shorter than the curves counts as not ticked for the rest.
    const bool on = c <= static_cast<int>(choice->ticked.size()) && choice->ticked[static_cast<std::size_t>(c - 1)];
    if (Npat + c <= trace_pattern.size()) trace_pattern(Npat + c) = on ? 1 : 0;
    if (!on) continue;
    // The count carries on from curves already plotted. One curve alone lends its name to the Y
    // axis; the second clears it, because the axis then serves several quantities.
    if (++nb_pattern_to_plot == 1) {
      num_file_on_screen = Npat + c;
      legend_Y.text = r.curves[static_cast<std::size_t>(c - 1)].legend;
    } else {
      legend_Y.text.clear();
    }
  }
  SEQ_file_order = choice->file_order;
  legend_X.text = choice->legend;
  // A blank legend is filled according to the abscissa just chosen, so SEQ_file_order must be set
  // before this line.
  if (rt::trim(legend_X.text).empty()) legend_X.text = SEQ_file_order ? legend_file_order : legend_ext_parameter;
  if (SEQ_file_order)
    for (int c = 1; c <= n; ++c)
      for (int j = 1; j <= r.npts && j <= static_cast<int>(r.file_numbers.size()) && j <= X.rows(); ++j)
        X(j, Npat + c) = static_cast<float>(r.file_numbers[static_cast<std::size_t>(j - 1)]);
  if (command_hooks.modification_menus) command_hooks.modification_menus();
  // With nothing ticked Npat is not raised, and the next file writes over these columns.
  if (nb_pattern_to_plot == 0) return;
  legend_main.text.clear();
  // Copied before the loop, which changes legend_X.text: each stock legend must be compared with
  // what the user had. A text that equals one of them or is the start of one is replaced.
  const std::string shown(rt::trim(rt::adjustl(legend_X.text)));
  for (const std::string* stock : {&legend_2theta, &legend_tof, &legend_energy, &legend_stl, &legend_F2obs,
                                   &legend_ref_numor})
    if (shown.empty() || stock->starts_with(shown)) legend_X.text = "PARVAL";
  if (shown.empty()) legend_X.text = "PARVAL";
  change_legende = true;
  // Raised only now, after the last use of Npat as the offset and before the drawing.
  Npat += n;
  dessin();
  if (command_hooks.modification_menus) command_hooks.modification_menus();
}

// Takes a column for the curve, reads the list, asks for the choice and reads the series. Each
// exit after add_list_curve has to lower Npat, or an empty curve would remain counted. text serves
// only for the dialog title.
void lecture_tsxseq_hkl_list(std::string_view text) {
  Lecture_ok = false;
  if (!add_list_curve(scroll_name.TSXSEQ_hkl)) return;
  const Hkl_List list = read_tsxseq_hkl_list(scroll_name.TSXSEQ_hkl, MaxRefl);
  if (!list.ok) {
    --Npat;
    return;
  }
  TSXSEQ_labels = list.labels;
  TSXSEQ.nb_ref = static_cast<int>(list.labels.size());
  // H_ref has a fixed extent here, so labels beyond it are left out of it; TSXSEQ_labels keeps the
  // whole list.
  for (int i = 1; i <= TSXSEQ.nb_ref && i <= H_ref.size(); ++i) H_ref(i).hkl = list.labels[static_cast<std::size_t>(i - 1)];
  // The last selection is offered again, and 0, nothing chosen yet, becomes the first entry.
  Seq_List_Request request{phase_title("Select reflexion to plot", text), list.labels,
                           TSXSEQ.selected_hkl == 0 ? 1 : TSXSEQ.selected_hkl, std::string(rt::trim(legend_X.text)),
                           true};
  const auto choice = run_hooks.seq_list_dialog ? run_hooks.seq_list_dialog(request) : std::nullopt;
  click_on_ok = static_cast<bool>(choice);
  if (!choice) {
    --Npat;
    return;
  }
  // std::clamp needs its upper bound not below the lower one, so an empty list is treated as
  // having one entry.
  TSXSEQ.selected_hkl = std::clamp(choice->selected, 1, std::max(TSXSEQ.nb_ref, 1));
  TSXSEQ.mode = choice->mode;
  legend_X.text = choice->legend;
  read_hkl_into_curve();
  if (!Lecture_ok) {
    --Npat;
    return;
  }
  dessin();
  if (command_hooks.modification_menus) command_hooks.modification_menus();
  // Asked for only while the buttons are not there, so a second curve does not call for them
  // again.
  if (!hkl_buttons && run_hooks.modif_toolbar) run_hooks.modif_toolbar("hkl");
}

// The same path as for the reflections, with SEQ_dis in place of TSXSEQ and without the mode
// buttons, as a distance has one quantity to show.
void lecture_seq_dist(std::string_view text) {
  Lecture_ok = false;
  if (!add_list_curve(scroll_name.TSXSEQ_dist)) return;
  const Dist_List list = read_seq_dist_list(scroll_name.TSXSEQ_dist);
  if (!list.ok) {
    --Npat;
    return;
  }
  SEQ_dis.dist = list.labels;
  SEQ_dis.nb_dist = static_cast<int>(list.labels.size());
  Seq_List_Request request{phase_title("Select calculated distance to plot", text), list.labels,
                           SEQ_dis.selected_dist == 0 ? 1 : SEQ_dis.selected_dist,
                           std::string(rt::trim(legend_X.text)), false};
  const auto choice = run_hooks.seq_list_dialog ? run_hooks.seq_list_dialog(request) : std::nullopt;
  click_on_ok = static_cast<bool>(choice);
  if (!choice) {
    --Npat;
    return;
  }
  // The choice is held within the list, since read_dis_into_curve uses it both to read the file
  // and to find the label.
  SEQ_dis.selected_dist = std::clamp(choice->selected, 1, std::max(SEQ_dis.nb_dist, 1));
  legend_X.text = choice->legend;
  read_dis_into_curve();
  if (!Lecture_ok) {
    --Npat;
    return;
  }
  dessin();
  if (command_hooks.modification_menus) command_hooks.modification_menus();
  if (!dist_buttons && run_hooks.modif_toolbar) run_hooks.modif_toolbar("dist");
}

void plot_following_hkl(int step) {
  if (!stepped(TSXSEQ.selected_hkl, TSXSEQ.nb_ref, step)) return;
  // Stepping shows one curve at a time: the new one goes into column 1, and curves added beside it
  // are no longer counted.
  Npat = 1;
  // Both kinds of file share TSXSEQ.selected_hkl. The reflection file comes first when both flags
  // are set.
  if (file_type.TSXSEQ_hkl)
    read_hkl_into_curve();
  else if (file_type.TSXSEQ_mic && run_hooks.read_tsxseq_mic_file)
    run_hooks.read_tsxseq_mic_file();
  dessin();
}

void plot_next_dist(int step) {
  // At either end of the list the plot stays as it is, without a new reading or drawing.
  if (!stepped(SEQ_dis.selected_dist, SEQ_dis.nb_dist, step)) return;
  Npat = 1;
  read_dis_into_curve();
  dessin();
}

}  // namespace curvane
