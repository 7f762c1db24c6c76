/*
 * Prepares the input files of four indexing programs from the selected points and starts programs
 * on them. Each save command logs itself, passes indexing_entry_checks and opens a dialog through
 * indexing_hooks; the answer is read by position, a *_file_lines function builds the text and
 * write_input writes it. For DICVOL and TREOR, questions to edit and run the file follow. The
 * calcul commands instead take an existing file through choose_input and end in indexing_start.
 * The dialogs share click_on_ok, which ends true only when a file was written, and the wavelength
 * of the file on screen, which they change in place.
 */
#include "curvane/model/tools/indexing_frontends.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "curvane/model/calc/peak_search.h"
#include "curvane/model/exports/exports.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "curvane/model/shell/process_helpers.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace {

constexpr char caption[] = "Curvane message: ";

// A reference, not a copy: assigning to it, or reading a field into it, changes the wavelength
// held for the file on screen.
float& wavelength() { return longueur_d_onde(num_file_on_screen); }
float cu_Ka1() { return doublet_wavelengths[0][0]; }

std::string legend() { return std::string(rt::trim(data_file(num_file_on_screen).title)); }

// The dialog's title field: the first 64 characters of the main title.
std::string title_field() { return legend_main.text.substr(0, std::min<std::size_t>(64, legend_main.text.size())); }

// The common head of the DICVOL and TREOR files: data file, format code and
// the wavelengths of the peak search.
void head_lines(std::vector<std::string>& lines) {
  lines.push_back("! DATA FILE: " + legend());
  lines.push_back("! INSTRM:" + rt::fmt("(I3)", data_file(num_file_on_screen).format));
  // The wave line is left out when the peak search mode is none of 1 to 5, so the head has two or
  // three lines.
  if (auto w = indexing_wave_line(peak_search_jobtyp, wavelength())) lines.push_back(*w);
}

// Free-format reads of the fields in turn; false at the first that fails
// (the values read before kept).
bool read_real(const Indexing_Fields& f, std::size_t i, float& v) {
  // A missing field fails like an unreadable one, and v then keeps its previous value.
  const auto r = i < f.texts.size() ? read_real_field(f.texts[i]) : std::nullopt;
  if (!r) return false;
  v = *r;
  return true;
}
bool read_int(const Indexing_Fields& f, std::size_t i, int& v) {
  const auto r = i < f.texts.size() ? read_integer_field(f.texts[i]) : std::nullopt;
  if (!r) return false;
  v = *r;
  return true;
}
bool ticked(const Indexing_Fields& f, std::size_t i) { return i < f.checks.size() && f.checks[i]; }

// The program's input guide beside its dialog when the guides are on; its
// window closed at the command's end, whoever opened it.
void show_guide(std::string_view program) {
  if (help_files && indexing_hooks.show_guide) indexing_hooks.show_guide(program);
}
void indexing_close_guide(std::string_view program) {
  if (indexing_hooks.close_guide) indexing_hooks.close_guide(program);
}

// The dialog, asked again while no spacing type is chosen when none is
// held from an earlier use.
std::optional<Indexing_Fields> ask(
    const std::function<std::optional<Indexing_Fields>(const Indexing_Fields&)>& dialog, Indexing_Fields fields,
    bool needs_type) {
  // Without a dialog hook the result is the same as a cancel. On a repeat the user's own answer
  // fills the fields, so nothing typed is lost.
  for (;;) {
    if (!dialog) return std::nullopt;
    std::optional<Indexing_Fields> answer = dialog(fields);
    // needs_type is false once a type is held; radio 0 then passes, and the callers keep the held
    // type.
    if (!answer || !needs_type || answer->radio != 0) return answer;
    message_box("! Select a spacing data type !", caption, box_ok | box_icon_exclamation);
    fields = *answer;
  }
}

// The file written and announced; false after the writer's box.
bool write_input(const std::string& name, const std::vector<std::string>& lines) {
  if (!write_export_file(name, lines)) return false;
  message_box((name + " file has been created").substr(0, 128), "Curvane message:");
  // The one place here that sets click_on_ok to true; a failed write leaves the false set at the
  // start of the dialog.
  click_on_ok = true;
  return true;
}

bool question(const std::string& text) {
  // An answer other than No counts as yes.
  return message_box(text, "", box_yes_no | box_icon_question) != answer_no;
}

// The edit and run questions after a DICVOL or TREOR file.
void edit_and_run(const std::string& file, std::string_view label, int row, std::string_view program) {
  // Editing is offered first, since the run reads the same file.
  if (question("Edit " + std::string(label) + " input file ?")) edition_fichier(file);
  if (question("Run " + std::string(label) + " ?")) indexing_start(label, row, program, file);
}

// The chosen input file of a run command: its path kept, its folder the
// working directory; nothing when cancelled.
std::optional<std::string> choose_input(std::string_view title, std::string_view description,
                                        std::string_view pattern, std::string& kept) {
  // A missing hook counts as a cancel. kept and data_directory change only after a path is chosen;
  // a path without a folder leaves data_directory as it is.
  if (!indexing_hooks.open_file_name) return std::nullopt;
  std::optional<std::string> path = indexing_hooks.open_file_name(title, data_directory, description, pattern);
  if (!path) return std::nullopt;
  kept = *path;
  const Name_Directory nd = get_name_directory(*path);
  if (!nd.dir.empty()) data_directory = nd.dir;
  return path;
}

// The folder of a chosen file, where its program starts.
std::string folder_of(const std::string& path) {
  const Name_Directory nd = get_name_directory(path);
  return nd.dir.empty() ? std::string() : nd.dir;
}

bool program_found(std::string_view program) {
  const std::string p(rt::trim(program));
  if (p.empty()) return false;
  // A name with a slash is tested as a path that must exist and be executable; a bare name is
  // looked for among the sibling programs.
  if (p.find('/') != std::string::npos) return ::access(p.c_str(), X_OK) == 0 && rt::file_exists(p);
  return rt::find_sibling_program(p).found();
}

}  // namespace

// ---------------------------------------------------------------- the frame

std::string indexing_file_name(std::string_view ending) {
  // The name comes from the title of the file on screen, not from its path, and keeps no folder.
  std::string code = rt::file_code(legend(), rt::Dot::first);
  code = std::string(rt::file_name_part(code));
  // The cut to 256 characters comes before the ending is added, so the ending is kept whole.
  return code.substr(0, std::min<std::size_t>(256, code.size())) + std::string(ending);
}

std::string indexing_title(std::string_view field, std::string_view fallback) {
  const std::string_view t = rt::trim(field);
  // The field is trimmed before the cut to 64 characters, so leading blanks take up no room; the
  // fallback is trimmed but not cut.
  return std::string(t.empty() ? rt::trim(fallback) : t.substr(0, std::min<std::size_t>(64, t.size())));
}

std::optional<std::string> indexing_wave_line(int mode, float wave) {
  const auto line = [](float a, float b, std::string_view ratio) {
    return "! WAVE: " + rt::fmt("(2(1X,F8.5))", a, b) + std::string(ratio);
  };
  switch (mode) {
    // A single wavelength is written twice with ratio 1.0, for instance 1.54056 as "  1.54056
    // 1.54056  1.0".
    case 1: return line(wave, wave, "  1.0");
    case 2:
    case 3:
    case 4:
    case 5: {
      // Modes 2 to 5 pick doublets 0 to 3, so mode 2 is the pair whose first wavelength cu_Ka1
      // returns.
      const std::array<float, 2>& pair = doublet_wavelengths[static_cast<std::size_t>(mode - 2)];
      return line(pair[0], pair[1], "   0.5");
    }
    default: return std::nullopt;
  }
}

std::vector<std::string> indexing_peak_lines(const Indexing_Peaks& peaks) {
  std::vector<std::string> lines;
  for (const std::vector<float>& row : peaks.rows) {
    std::string line;
    for (float v : row) line += rt::fmt("(2X,F12.5)", v);
    lines.push_back(line);
  }
  return lines;
}

bool indexing_entry_checks(std::string_view program) {
  const int style = box_ok | box_icon_exclamation;
  if (npeak == 0 && selected_points_number == 0) {
    message_box("!No selected peaks !", caption, style);
    return false;
  }
  const bool ito = program == "ITO", mcmaille = program == "McMaille";
  if (mcmaille && X_space != 1) {
    message_box("! Data have to be displayed in 2theta!", caption, style);
    return false;
  }
  // Either count is enough by itself and the two are not added: 5 peaks with 20 selected points
  // pass, 19 with 19 do not.
  if ((ito || mcmaille) && npeak < 20 && selected_points_number < 20) {
    message_box("!20 selected peaks are necessary to run " + std::string(program) + "!", caption, style);
    return false;
  }
  if (!ito && !mcmaille) {
    const std::string& name = data_file(num_file_on_screen).name;
    // dot counts from 1, and a value of 0 or less means no dot: for "run.dat" it is 4, the first 3
    // characters are kept and the copy is "run_background.xy". This branch is reached for DICVOL06
    // and TREOR, not for the other two.
    const int dot = rt::file_name_dot(name, rt::Dot::last);
    if (dot > 0 && rt::file_exists("background.xy"))
      rt::copy_file("background.xy", name.substr(0, static_cast<std::size_t>(dot - 1)) + "_background.xy", true);
  }
  return true;
}

void indexing_start(std::string_view label, int row, std::string_view program, std::string_view file,
                    std::string_view directory) {
  // Tested before execute, so a program that is not there is named in a box and no launch is
  // tried.
  if (!program_found(program)) {
    message_box("! " + std::string(label) + " cannot be started: \"" + std::string(rt::trim(program)) +
                    "\" is not found or not executable !",
                caption, box_ok | box_icon_stop);
    return;
  }
  execute(row, program, {}, file, directory);
}

// ---------------------------------------------------------------- file contents

std::array<int, 6> local_clock() {
  const rt::DateTime t = rt::date_and_time();
  return {t.day, t.month, t.year, t.hour, t.minute, t.second};
}

std::vector<std::string> dicvol_file_lines(const Dicvol_Parameters& p, std::string_view title,
                                           const Indexing_Peaks& peaks, const std::array<int, 6>& clock) {
  std::vector<std::string> lines;
  lines.push_back("# Input file for Quenor06 (created by Curvane)");
  const auto two = [](int v) { return rt::fmt("(I2.2)", v); };
  lines.push_back("# created by Curvane: " + two(clock[0]) + "-" + two(clock[1]) + "-" + rt::fmt("(I4.4)", clock[2]) +
                  "  at " + two(clock[3]) + ":" + two(clock[4]) + ":" + two(clock[5]));
  // The head reads the wavelength of the file on screen while the WAVE column below comes from p,
  // so dialog_box_dicvol06 makes the two equal before it calls this.
  head_lines(lines);
  lines.push_back(" " + std::string(title));
  lines.push_back(rt::fmt("(8(1X,I3),22X,A)", p.N, p.ITYPE, p.J[0], p.J[1], p.J[2], p.J[3], p.J[4], p.J[5],
                          "! N,ITYPE,JC,JT,JH,JO,JM,JTR "));
  lines.push_back(rt::fmt("(3(1X,F5.1),2(1X,F8.1),2(1X,F5.1),6X,A)", p.AMAX, p.BMAX, p.CMAX, p.VOLMIN, p.VOLMAX,
                          p.BEMIN, p.BEMAX, "! AMAX,BMAX,CMAX,VOLMIN,VOLMAX,BEMIN,BEMAX"));
  lines.push_back(rt::fmt("(1X,F8.5,3(1X,F8.3),18X,A)", p.WAVE, p.POIMOL, p.DENS, p.DELDEN,
                          "! WAVE,POIMOL,DENS,DELDEN"));
  // ISUP is not the kind itself: kind 2 gives 2, kind 3 gives 1 and the rest give 0.
  const int isup = peaks.kind == 2 ? 2 : peaks.kind == 3 ? 1 : 0;
  lines.push_back(rt::fmt("(2(1X,F8.3),5(1X,I3),16X,A)", p.EPS, p.FOM, p.N_IMP, p.ZERO_search, p.ZERO_refinement,
                          p.DV06_option, isup,
                          "! EPS, FOM, N_IMP, ZERO_search, ZERO_refinement, DV06_option, ISUP"));
  for (std::string& l : indexing_peak_lines(peaks)) lines.push_back(std::move(l));
  return lines;
}

std::vector<std::string> treor_file_lines(const Treor_Values& v, int choice, float wave, std::string_view title,
                                          const Indexing_Peaks& peaks) {
  std::vector<std::string> lines;
  head_lines(lines);
  lines.push_back(" " + std::string(title));
  for (std::string& l : indexing_peak_lines(peaks)) lines.push_back(std::move(l));
  // A blank line ends the peak list before the keywords.
  lines.push_back(" ");
  lines.push_back(rt::fmt("(2X,A,I1,A)", "CHOICE=", choice, ","));
  lines.push_back(rt::fmt("(2X,A,F8.5,A)", "WAVE=", wave, ","));
  // MONO and MERIT are written only above zero; CEM is always written, with 20 in place of a value
  // of zero or less.
  if (v.MONO > 0.0f) lines.push_back(rt::fmt("(2X,A,F6.2,A)", "MONO=", v.MONO, ","));
  lines.push_back(rt::fmt("(2X,A,F7.0,A)", "VOL=", v.VOL, ","));
  lines.push_back(rt::fmt("(2X,A,F5.0,A)", "CEM=", v.CEM > 0.0f ? v.CEM : 20.0f, ","));
  if (v.MERIT > 0.0f) lines.push_back(rt::fmt("(2X,A,F5.0,A)", "MERIT=", v.MERIT, ","));
  lines.push_back("  END*");
  return lines;
}

std::vector<std::string> ito_file_lines(float wave, float zero_shift, std::string_view title,
                                        const Indexing_Peaks& peaks) {
  std::vector<std::string> lines;
  lines.push_back("NAME= " + std::string(title));
  // Below 0.001 the wavelength counts as not given and the line is a lone "9"; otherwise the
  // wavelength is the only value that varies among the fixed columns.
  if (wave >= 0.001f)
    lines.push_back(rt::fmt("(I1,2A1,I1,3I2,2F5.2,F10.5,I2,2I1,8I2)", 0, "0", " ", 4, 0, 0, 0, 3.0f, 4.5f, wave, 0,
                            0, 0, 3, 6, 6, 6, 0));
  else
    lines.push_back("9");
  lines.push_back(rt::fmt("(4F10.5)", zero_shift, 4.0f, 14.0f, 0.0f));
  // Only the first value of a row is written, so rows must not be empty; the "0.0" line then
  // closes the list.
  for (const std::vector<float>& row : peaks.rows) lines.push_back(rt::fmt("(F10.5)", row.front()));
  lines.push_back("0.0 ");
  lines.push_back("END");
  return lines;
}

std::vector<std::string> mcmaille_file_lines(float wave, float zero_shift, std::string_view title,
                                             const Indexing_Peaks& peaks) {
  std::vector<std::string> lines;
  lines.push_back(std::string(title));
  lines.push_back("! Wavelength, zeropoint and NGRID (NGRID=3: black box mode)");
  lines.push_back(rt::fmt("(F10.6,2X,F6.3,2X,A)", wave, zero_shift, "3"));
  lines.push_back("! List of 2theta positions, intensity (min.=20)");
  for (const std::vector<float>& row : peaks.rows) {
    // For kind 1 each position gets the fixed intensity 100.0; for the other kinds the second
    // value of the row is used, or 0 when the row has none.
    if (peaks.kind == 1)
      lines.push_back(rt::fmt("(F10.5,2X,A)", row.front(), " 100.0"));
    else
      lines.push_back(rt::fmt("(2(2X,F12.5))", row[0], row.size() > 1 ? row[1] : 0.0f));
  }
  return lines;
}

// ---------------------------------------------------------------- commands

void save_points_for_dicvol06() {
  log_line("> Save selected points for DICVOL06");
  if (indexing_entry_checks("DICVOL06")) dialog_box_dicvol06();
}
void save_points_for_treor() {
  log_line("> Save selected points for TREOR");
  if (indexing_entry_checks("TREOR")) dialog_box_treor();
}
void save_points_for_ito() {
  log_line("> Save selected points for ITO");
  if (indexing_entry_checks("ITO")) dialog_box_ito();
}
void save_points_for_mcmaille() {
  log_line("> Save selected points for McMaille (black box mode");
  if (indexing_entry_checks("McMaille")) dialog_box_mcmaille();
}

// ---------------------------------------------------------------- DICVOL06

void dialog_box_dicvol06() {
  Dicvol_Parameters& p = dicvol_parameters;
  if (p.first_use) {
    p = Dicvol_Parameters{};
    // Set after the assignment, which overwrites the whole record, first_use included. Later uses
    // open on the values left by the one before.
    p.first_use = false;
    p.EPS = data_2theta ? 0.03f : 0.0f;
  }
  if (wavelength() < 0.01f) wavelength() = cu_Ka1();
  click_on_ok = false;
  // Taken before the dialog opens, so N is limited to the points selected at that time.
  const int entry_points = selected_points_number;
  const auto show = transf_variable_text_formate;
  Indexing_Fields f;
  // These positions are the contract with the dialog: 0 title, 1 N, 2 to 4 the lengths, 5 and 6
  // BEMIN and BEMAX, 7 and 8 the volumes, 9 the wavelength, 10 to 12 POIMOL, DENS and DELDEN, 13
  // EPS, 14 FOM, 15 N_IMP.
  f.texts = {title_field(),
             std::to_string(selected_points_number < 21 ? selected_points_number : 20),
             show(p.AMAX), show(p.BMAX), show(p.CMAX), show(p.BEMIN), show(p.BEMAX), show(p.VOLMIN), show(p.VOLMAX),
             show(wavelength()), show(p.POIMOL), show(p.DENS), show(p.DELDEN), show(p.EPS), show(p.FOM),
             std::to_string(p.N_IMP)};
  // X_space 1 preselects type 2 and X_space 3 type 3; other values preselect none, and ask then
  // insists on a choice unless ITYPE is already set.
  f.radio = X_space == 1 ? 2 : X_space == 3 ? 3 : 0;
  f.checks = {false, false, false, false, false, false, false, true, false};
  show_guide("DICVOL06");
  const std::optional<Indexing_Fields> a = ask(indexing_hooks.dialog_box_dicvol06, f, p.ITYPE == 0);
  const auto close_guide = [] { indexing_close_guide("DICVOL06"); };
  if (!a) return close_guide();
  const std::string title = indexing_title(a->texts[0], " DICVOL input parameters: ");
  // From here values go straight into dicvol_parameters: at a field that does not read the command
  // stops, and those read before it stay.
  if (!read_int(*a, 1, p.N)) return;
  // With 12 points selected, a typed 20 becomes 12.
  p.N = std::min(p.N, entry_points);
  if (a->radio >= 1 && a->radio <= 4) p.ITYPE = a->radio;
  bool any = false;
  for (std::size_t j = 0; j < 6; ++j) {
    p.J[j] = ticked(*a, j) ? 1 : 0;
    any = any || p.J[j] == 1;
  }
  // At least one flag is kept on: JC when none of the six boxes is ticked.
  if (!any) p.J[0] = 1;
  // The fields in the order they are read: AMAX, BMAX, CMAX, VOLMIN,
  // VOLMAX, BEMIN, BEMAX, WAVE, POIMOL, DENS, DELDEN, EPS, FOM.
  const std::pair<std::size_t, float*> reals[] = {{2, &p.AMAX},   {3, &p.BMAX},   {4, &p.CMAX},  {7, &p.VOLMIN},
                                                  {8, &p.VOLMAX}, {5, &p.BEMIN},  {6, &p.BEMAX}, {9, &p.WAVE},
                                                  {10, &p.POIMOL}, {11, &p.DENS}, {12, &p.DELDEN}};
  // The list order matters when a field fails: a bad BEMIN stops the reading after the new volumes
  // were stored.
  for (const auto& [i, v] : reals)
    if (!read_real(*a, i, *v)) return;
  wavelength() = p.WAVE;
  if (!read_real(*a, 13, p.EPS) || !read_real(*a, 14, p.FOM) || !read_int(*a, 15, p.N_IMP)) return;
  // The sign of N_IMP is ignored here: N = 3 is refused with N_IMP 3 or -3, while N = 4 is
  // accepted.
  if (p.N <= std::abs(p.N_IMP)) {
    message_box("! Number of impurity lines = Number of peaks !", "Curvane message: DICVOL input file");
    return;
  }
  p.ZERO_search = ticked(*a, 6) ? 1 : 0;
  p.ZERO_refinement = ticked(*a, 7) ? 1 : 0;
  p.DV06_option = ticked(*a, 8) ? 1 : 0;
  // A clock hook, when set, replaces the local time in the file's "created by" line.
  const std::array<int, 6> clock = indexing_hooks.clock ? indexing_hooks.clock() : local_clock();
  const std::string name = indexing_file_name(".dic");
  file_name.DIC = name;
  const bool written = write_input(name, dicvol_file_lines(p, title, indexing_current_peaks(), clock));
  close_guide();
  if (written) edit_and_run(name, "DICVOL06", num_dicvol, dicvol);
}

void calcul_dicvol() {
  if (auto path = choose_input("Select DICVOL input file:", "DICVOL input files", "*.DIC;*.DIC04;*.in", file_name.DIC))
    indexing_start("DICVOL06", num_dicvol, dicvol, *path, folder_of(*path));
}

// ---------------------------------------------------------------- TREOR90

void dialog_box_treor() {
  // A fresh record at each call: only treor_choice and the wavelength carry over to the next use.
  Treor_Values v;
  click_on_ok = false;
  if (wavelength() < 0.01f) wavelength() = cu_Ka1();
  const auto show = transf_variable_text_formate;
  Indexing_Fields f;
  f.texts = {title_field(), show(v.VOL), show(v.MONO), show(v.CEM), show(wavelength()), show(v.zero_shift),
             show(v.MERIT)};
  f.radio = X_space == 1 ? 2 : X_space == 3 ? 3 : 0;
  show_guide("TREOR");
  const auto close_guide = [] { indexing_close_guide("TREOR"); };
  const std::optional<Indexing_Fields> a = ask(indexing_hooks.dialog_box_treor, f, treor_choice == 0);
  if (!a) return close_guide();
  const std::string title = indexing_title(a->texts[0], " TREOR input parameters: ");
  // Buttons 1 to 3 give choices 2 to 4, so the button 2 preselected for X_space 1 writes CHOICE=3;
  // a choice of 0 means none was made yet.
  if (a->radio >= 1 && a->radio <= 3) treor_choice = a->radio + 1;
  if (!read_real(*a, 1, v.VOL) || !read_real(*a, 2, v.MONO) || !read_real(*a, 3, v.CEM)) return;
  // Read straight into the held wavelength, so it stays even if a field after it fails; below eps
  // the first doublet wavelength replaces it.
  if (!read_real(*a, 4, wavelength())) return;
  if (wavelength() < eps) wavelength() = cu_Ka1();
  if (!read_real(*a, 5, v.zero_shift) || !read_real(*a, 6, v.MERIT)) return;
  const std::string name = indexing_file_name(".inp");
  file_name.TREOR = name;
  const bool written =
      write_input(name, treor_file_lines(v, treor_choice, wavelength(), title, indexing_current_peaks()));
  close_guide();
  if (written) edit_and_run(name, "Borvan90", num_treor, treor);
}

void calcul_treor() {
  if (auto path = choose_input("Select TREOR input file:", "TREOR input files", "*.INP", file_name.TREOR))
    indexing_start("Borvan90", num_treor, treor, *path, folder_of(*path));
}

// ---------------------------------------------------------------- ITO15 and McMaille

namespace {

// The two small dialogs: title, wavelength, zero shift; false when
// cancelled or a field is not a number.
bool small_dialog(const std::function<std::optional<Indexing_Fields>(const Indexing_Fields&)>& dialog,
                  std::string_view fallback, float& zero_shift, std::string& title) {
  click_on_ok = false;
  Indexing_Fields f;
  // zero_shift refers to the caller's global, so the value typed is offered again next time.
  f.texts = {title_field(), transf_variable_text_formate(wavelength()), transf_variable_text_formate(zero_shift)};
  const std::optional<Indexing_Fields> a = ask(dialog, f, false);
  if (!a) return false;
  title = indexing_title(a->texts[0], fallback);
  return read_real(*a, 1, wavelength()) && read_real(*a, 2, zero_shift);
}

}  // namespace

void dialog_box_ito() {
  std::string title;
  if (!small_dialog(indexing_hooks.dialog_box_ito, " ITO input parameters: ", ito_zero_shift, title)) return;
  const std::string name = indexing_file_name(".ito");
  file_name.ITO = name;
  // No edit and run questions follow here, unlike DICVOL and TREOR.
  write_input(name, ito_file_lines(wavelength(), ito_zero_shift, title, indexing_current_peaks()));
}

void calcul_ito() {
  std::optional<std::string> path = choose_input("Select ITO input file:", "ITO input files", "*.ITO", file_name.ITO);
  if (!path) return;
  // The file name is joined directly to nd.dir, so dir must end with its separator or be empty.
  const Name_Directory nd = get_name_directory(*path);
  // A failed copy would leave ITO15 an older ito_inp.dat: said, nothing started.
  if (rt::copy_file(*path, nd.dir + "ito_inp.dat", true) != 0) {
    message_box("! " + nd.dir + "ito_inp.dat cannot be written: ITO15 is not started !", caption,
                box_ok | box_icon_stop);
    return;
  }
  // ITO15 reads ito_inp.dat in the folder it starts in.
  indexing_start("ITO15", num_ito, ito, {}, folder_of(*path));
}

void dialog_box_mcmaille() {
  std::string title;
  if (!small_dialog(indexing_hooks.dialog_box_mcmaille, " McMaille input parameters: ", mcmaille_zero_shift, title))
    return;
  // ito_file_lines has a line of its own for a wavelength not given; the McMaille text has none,
  // so a value below 0.001 is replaced first.
  if (wavelength() < 0.001f) wavelength() = cu_Ka1();
  const std::string name = indexing_file_name("_mcmy.dat");
  file_name.MCMY = name;
  write_input(name, mcmaille_file_lines(wavelength(), mcmaille_zero_shift, title, indexing_current_peaks()));
}

void mcmaille_hkl_exist(std::string_view full_name, bool exists) {
  const std::size_t slash = full_name.find_last_of("/\\");
  // A name without a separator is refused with no box.
  if (slash == std::string_view::npos) {
    Lecture_ok = false;
    return;
  }
  Lecture_ok = exists;
  if (!exists)
    message_box("! " + std::string(rt::trim(full_name.substr(slash + 1))) + " file is missing in the current directory!",
                "Curvane message: launching McMaille");
}

void test_mcmaille_files() {
  std::string dir(rt::trim(data_directory));
  if (dir.empty()) dir = "./";
  // The added slash gives every tested name the separator that mcmaille_hkl_exist requires.
  if (dir.back() != '/') dir += '/';
  for (const char* hkl : {"cub.hkl", "hex.hkl", "mon.hkl", "ort.hkl", "rho.hkl", "tet.hkl", "tri.hkl"}) {
    const std::string full = dir + hkl;
    mcmaille_hkl_exist(full, rt::file_exists(full));
    // Stops at the first missing file, so one box appears and the next file cannot set Lecture_ok
    // back to true.
    if (!Lecture_ok) return;
  }
}

}  // namespace curvane
