// The settings file written from the current state, in the layout its
// reader reads back: each section title is found by exactly one of the
// reader's keywords, and each keyword's first occurrence is its title.
#include <filesystem>
#include <fstream>

#include "curvane/model/settings/font_lines.h"
#include "curvane/model/settings/settings_file.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/init_param.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace {

char yn(bool on) { return on ? 'Y' : 'N'; }
const char* one_zero(bool on) { return on ? "1" : "0"; }

// Shifts the text left, then cuts the trailing blanks, so both ends come out clean. Names and
// commands pass through here before being joined to labels, which keeps stray padding from moving
// the columns that follow.
std::string trimmed(std::string_view s) { return std::string(rt::trim(rt::adjustl(s))); }

// One curve per line, shared by the pattern, PRF and PKR sections so that all three keep the same
// columns: number in 1-3, colour in 5-20, marker in 27-29, size in 36-39, style in 46-47, pen
// width in 58-59. The 16 columns of the colour are just enough for the longest form,
// RGB(255,255,255).
std::string curve_line(int n, const feature_t& f) {
  return rt::fmt("(I3,1X,A16,6X,I3,6X,F4.1,6X,I2,10X,I2)", n, get_rgb_color(f.color), f.type, f.size, f.style,
                 f.pen_width);
}

}  // namespace

// Builds the whole text in memory from the global state and touches no file, so write_curvane_set
// has every line ready before it replaces anything.
std::vector<std::string> curvane_set_lines() {
  std::vector<std::string> out;
  auto put = [&](std::string line) { out.push_back(std::move(line)); };
  auto blank = [&] { out.emplace_back(); };

  put("***********************************************");
  put("*                                             *");
  put("*      C u r v a n e   s e t t i n g s        *");
  put("*                                             *");
  put("***********************************************");
  blank();
  put("[MAIN WINDOW POSITION AND SIZE]");
  // Three decimals are kept, so a reload gives back a rounded position: 0.12345 is written as
  // 0.123.
  put(rt::fmt("(4X,4(1X,F6.3))", cvq_window.x, cvq_window.y, cvq_window.width, cvq_window.height));
  blank();
  blank();
  put("[DIMENSIONS OF ARRAYS]");
  // Five columns at the least, as many as the value needs beyond.
  const auto dimension = [](int v) {
    // 512 becomes two blanks and 512, while 1000000 keeps its seven digits; a fixed five-column
    // number field could not hold it.
    const std::string t = std::to_string(v);
    return t.size() < 5 ? std::string(5 - t.size(), ' ') + t : t;
  };
  put(" Max_Patterns = " + dimension(MaxCourbes) + "    ! max. number of patterns");
  put(" Max_Points   = " + dimension(MaxPoints) + "    ! max. number of data points");
  put(" Max_Refl     = " + dimension(MaxRefl) + "    ! max. number of Bragg reflexions");
  blank();
  put("[OPTIONS]");
  const std::pair<const char*, bool> options[] = {
      {"write_log_file", log_file},        {"help_file", help_files},
      {"sigma_arrays", sigma_arrays},      {"skip_exit_message", skip_exit_message},
      {"pcr_history", PCR_history},        {"locked_cursor", locked_cursor},
      {"follow_sbr_folder", follow_sbr_folder}, {"peak_search_write_2T", write_position},
      {"peak_search_write_d", peak_search_write_d}};
  // The key is padded to 21 columns, so the equal signs line up in column 22 and the Y or N stands
  // in column 24. The longest key, peak_search_write_2T, has 20 characters; a new one must not
  // exceed 21.
  for (const auto& [key, flag] : options) put(rt::ftext(21, key) + "= " + yn(flag));
  blank();
  put("[SHIFT AND OFFSET]");
  put("shift_x         = " + rt::fmt("(F12.5)", shift_x));
  put("shift_y         = " + rt::fmt("(F12.5)", shift_y));
  // Only the first pattern's offset is saved, and the common offset takes its place when no
  // pattern has one. The arrays count from 1, hence the size test before element 1 is read; the Y
  // offset below follows the same rule.
  put("offset_x        = " + rt::fmt("(F12.5)", offset_X.size() > 0 ? offset_X(1) : common_offset_X));
  put("offset_y        = " + rt::fmt("(F12.5)", offset_Y.size() > 0 ? offset_Y(1) : common_offset_Y));
  put("prf_tics        = " + rt::fmt("(2F12.5)", tics_space[0], tics_space[1]));
  put("prf_diff_shift  = " + rt::fmt("(F12.5)", prf_diff_shift));
  blank();
  blank();
  put("[PEAK SEARCH DETECTION THRESHOLDS]");
  put(rt::fmt("(5X,2(1X,F6.3))", peak_critere, shoulder_critere));
  blank();
  put("[BACKGROUND THRESHOLD]");
  put(rt::fmt("(5X,1X,F6.3)", background_critere));
  blank();

  put("[RUN PROGRAMS]");
  // The command is held by pointer, so the table reads the live global strings without copying
  // them; entry is the program's 1-based place in the version table.
  struct Program {
    const std::string* command;
    int entry;
    const char *label, *comment;
  };
  // The console refinement program and the control-file editor are
  // written too: the reader takes them from their keys, and a user's own
  // command would be lost at the next save otherwise.
  const Program programs[] = {{&Tessaro, num_tessaro, " Tessaro = ", "    ! Tessaro program  "},
                              {&Tsx_console, num_tsx_console, " Tsx_console = ", "    ! Console Tessaro  "},
                              {&my_editor, num_edit, "      Edit = ", "    ! My favorite editor"},
                              {&dicvol, num_dicvol, "    Dicvol = ", "    ! Dicvol program    "},
                              {&cellmult, num_cellmult, " Cellmult = ", "    ! Cellmult program "},
                              {&treor, num_treor, "     Treor = ", "    ! TREOR90 program   "},
                              {&ito, num_ito, "     ITO = ", "    ! ITO15 program     "},
                              {&dossel, num_dossel, "    Dossel = ", "    ! Dossel program    "}};
  // The bounds test covers entries outside the version table: these give an empty text, and the
  // program line then simply ends after its last exclamation mark.
  auto kind = [](int entry) { return entry >= 1 && entry <= version.size() ? trimmed(version(entry)) : std::string(); };
  // A program without a command gets no line at all. Labels are filled on the left to 16 columns
  // so that commands start in column 17: " Tessaro = " has 11 characters and gets 5 blanks. No
  // label may be longer than 16, because the subtraction is unsigned and would wrap to a huge
  // count.
  for (const Program& p : programs)
    if (!rt::trim(*p.command).empty())
      put(std::string(16 - std::string_view(p.label).size(), ' ') + p.label + trimmed(*p.command) + p.comment +
          "  !  " + kind(p.entry));
  // Names are cut to 13 characters and pushed right; with the 3 characters of the equal sign the
  // command again starts in column 17. User programs follow the built-in ones in the version
  // table, so user program 2 looks up entry max_program_entries + 2.
  for (int k = 1; k <= nb_user_progr; ++k)
    put(rt::adjustr(rt::ftext(13, trimmed(user_progr_name(k)).substr(0, 13))) + " = " + trimmed(user_progr(k)) +
        "  ! " + trimmed(user_progr_help(k)) + "  !  " + kind(max_program_entries + k));
  blank();
  put("[SYSTEM APPLICATIONS]");
  const std::pair<const char*, const std::string*> applications[] = {
      {"Browser          = ", &system_browser},    {"PostScriptViewer = ", &system_PS_viewer},
      {"PDFreader        = ", &system_PDF_reader}, {"BMPviewer        = ", &system_BMP_viewer},
      {"HGLviewer        = ", &system_HGL_viewer}, {"CIFviewer        = ", &system_CIF_viewer}};
  // Unlike the programs above, an application with no command still gets its line, with nothing
  // after the equal sign.
  for (const auto& [label, command] : applications) put(label + trimmed(*command));
  // With no web site the title is left out too, rather than written over an empty section.
  if (nb_web_sites != 0) {
    blank();
    put("[WEB SITES]");
    for (int k = 1; k <= nb_web_sites; ++k)
      put(rt::ftext(16, trimmed(web_site_name(k))) + " = " + trimmed(web_site_address(k)) + " ! " +
          trimmed(web_site_comment(k)));
  }
  blank();
  put("[AFTER TESSARO RUN]");
  // Each of the three words is written in its positive or negative form. The editing flags are
  // tried in order and the first one set wins: with edit_pcr and edit_dossel both on, the line
  // says edit_pcr. The leading std::string is needed because two plain literals cannot be added.
  put(std::string("  ") + (plot_prf ? "plot_prf" : "no_plot_prf") + "  " +
      (edit_pcr      ? "edit_pcr"
       : edit_new    ? "edit_new"
       : edit_dossel ? "dossel"
                     : "no_edit_pcr") +
      "  " + (draw_qvx ? "draw_qvx" : "no_draw_qvx"));
  blank();
  if (nb_user_files != 0) {
    blank();
    put("[EDIT FILES]");
    put("!    extension                            type");
    for (int k = 1; k <= nb_user_files; ++k)
      put("     " + trimmed(user_file_extension(k)) + "         !" + trimmed(user_file_name(k)));
    blank();
  }
  blank();

  put("[PATTERNS PLOT OPTIONS]");
  put("! n     color             marker    size    style    pen_width");
  // With no pattern loaded, five default curves are written; otherwise Npat + sup, so 3 and 1 give
  // four lines. The loop is also held to pattern.size(), so it never reads past the array.
  const int curves = Npat == 0 ? 5 : Npat + sup;
  for (int i = 1; i <= std::min(curves, pattern.size()); ++i) put(curve_line(i, pattern(i)));
  blank();
  put("[PRF PLOT OPTIONS]");
  put("! n     color             marker    size    style   pen_width");
  for (int i = 1; i <= 4; ++i) put(curve_line(i, PRF_pattern(i)));
  // These four switches are written as 1 or 0, not as the Y or N of the options section.
  put(std::string("write_Y_negative_graduations=") + one_zero(write_neg_grad));
  put(std::string("write_PRF_filename=") + one_zero(legend_PRF_filename.write));
  put(std::string("exclude_CELL_from_title=") + one_zero(exclude_CELL_from_title));
  put(std::string("colored_tics=") + one_zero(colored_tics));
  blank();
  put("[PKR PLOT OPTIONS]");
  put("! n     color             marker    size    style   pen_width");
  for (int i = 1; i <= 5; ++i) put(curve_line(i, PKR_pattern(i)));
  blank();
  put("[GRID]");
  // Grid on in X and off in Y gives 1 in column 4 and 0 in column 7.
  put(rt::fmt("(1X,2I3)", grille_X ? 1 : 0, grille_Y ? 1 : 0));
  blank();
  put("[GRADUATIONS]");
  // Zero stands for automatic graduations; otherwise the number itself is written. Automatic X
  // with 5 graduations in Y gives 0 and 5.
  put(rt::fmt("(1X,2I3)", grad_auto_X ? 0 : grad_X.nb, grad_auto_Y ? 0 : grad_Y.nb));
  blank();

  put("[TEXT COLORS]");
  const std::pair<const char*, int> text_colours[] = {
      {"  main title:      ", legend_main.color}, {"  X legend:        ", legend_X.color},
      {"  Y legend:        ", legend_Y.color},    {"  X graduations:   ", grad_X.color},
      {"  Y graduations:   ", grad_Y.color},      {"  indices:         ", indices_hkl.color}};
  for (const auto& [label, colour] : text_colours) put(label + get_rgb_color(colour));
  // The font lines follow the colours with no blank line or title between, so they belong to the
  // same section. The returned vector lives until the loop ends, which makes moving its strings
  // out sound.
  for (std::string& l : write_text_fonts("set")) put(std::move(l));
  blank();
  put("[LEGENDS POSITIONS AND ROTATION]");
  const std::pair<const char*, const legend_t*> positions[] = {{"   X legend:     ", &legend_X},
                                                               {"   Y legend:     ", &legend_Y},
                                                               {" main title:     ", &legend_main},
                                                               {"files names:     ", &legend_filename}};
  for (const auto& [label, text] : positions)
    put(label + rt::fmt("(2(1X,F6.3),1X,F5.1)", text->position_X, text->position_Y, text->rotation));
  blank();
  blank();
  put("[FRAME WIDTH (0.2-0.8)]");
  put(rt::fmt("(2X,F5.2)", cadre.largeur));
  blank();
  put("[FRAME FEATURES]");
  // Nine unlabelled numbers, known only by their place: the frame thickness, four tic thicknesses,
  // then four tic lengths, both groups in the order major X, major Y, minor X, minor Y. Changing
  // the order here means changing it in the reader as well.
  put(rt::fmt("(9(2X,I3))", frame_line_thickness, major_X_tics.thickness, major_Y_tics.thickness,
              minor_X_tics.thickness, minor_Y_tics.thickness, major_X_tics.length, major_Y_tics.length,
              minor_X_tics.length, minor_Y_tics.length));
  blank();
  put("[MY WAVELENGTHS (A)]");
  put(rt::fmt("(2X,4(1X,F8.5))", alpha1, alpha2, ratio_I, CTHM));
  blank();
  put("[MY RESOLUTION PARAMETERS (U,V,W,X,Y,Z)]");
  put("! HG**2= U.tan**2(theta) + V.tan(theta) + W");
  put("! HL   = X.tan(theta) + Y/cos(theta) + Z");
  // Four decimals are kept, so a parameter of 0.00004 is written as 0.0000 and comes back as zero.
  put(rt::fmt("(2X,6(1X,F7.4))", my_U, my_V, my_W, my_X, my_Y, my_Z));
  // The resolution file section exists only when a file is named; IRESO takes the first three
  // columns and the name starts in column 9.
  if (!rt::trim(scroll_name.irf).empty()) {
    blank();
    put("[MY IRF FILE (IRESO  IRF file name)]");
    put(rt::fmt("(I3)", IRESO) + "     " + trimmed(scroll_name.irf));
    blank();
  }
  blank();
  put("[DETERMINATION OF INTRINSIC PROFILE COMPONENTS]");
  put(create_IPC_file ? " Y" : " N");
  blank();

  put("[DATA FILES EXTENSIONS]");
  put("! format_number   extension                            type");
  // All 16 formats are written, numbered from 1. The extension starts in column 14 and the line is
  // filled to 49 columns before the type is added, which leaves 36 characters for the extension.
  for (int n = 1; n <= 16; ++n) {
    std::string line = "     " + rt::fmt("(I3)", n) + "     " + trimmed(curvane_data_file(n).extension);
    line = rt::ftext(49, line) + "! " + trimmed(curvane_data_file(n).type);
    put(line);
  }
  blank();
  put("[MY DEFAULT FORMATS (pattern, raw, Rietveld/profile)]");
  put(rt::fmt("(2X,3(1X,I3))", my_PAT_default_format, my_RAW_data_default_format, my_PROF_default_format));
  blank();
  put("[MY COMMAND LINE DEFAULT FORMATS (.dat, .prf, .uxd)]");
  put(rt::fmt("(3(2X,I3))", my_cmd_line_default_format_dat, my_cmd_line_default_format_prf,
              my_cmd_line_default_format_uxd));
  blank();
  put("[DEFAULT COMMAND LINE VALUES FOR SINGLE CRYSTAL .PRF (1-3) AND .MIC (1-2)]");
  put(rt::fmt("(2(2X,I3))", my_cmd_line_default_SINGLE_PRF, my_cmd_line_default_MIC_PLOT));
  blank();
  put("[BACKGROUND SCREEN]");
  put("  background screen color: " + get_rgb_color(back_screen_color));
  put("  background text color:   " + get_rgb_color(back_text_color));
  put("  background plot color:   " + get_rgb_color(back_plot_color));
  put("  plot frame color:        " + get_rgb_color(frame_color));
  blank();
  blank();
  put("[EXCLUDED REGION COLOR]");
  put(" " + get_rgb_color(excluded_region_color));
  return out;
}

// The backup has to come first, since after the replacement the path holds the new text. The
// result tells only how the replacement went.
bool write_curvane_set() {
  const std::string& path = curvane_file_setup;
  // A first save has no earlier file and so makes no backup. The length test keeps the subtraction
  // below from going under zero; curvane.set gives curvane.bak.
  if (rt::file_exists(path) && path.size() > 4) {
    // A failed backup does not stop the saving.
    const std::string backup = path.substr(0, path.size() - 4) + ".bak";
    rt::copy_file(path, backup, true);
  }
  return rt::replace_file_lines(path, curvane_set_lines());
}

// Every path returns 0, whether the user declines, the writing fails or the file is saved, so a
// caller learns nothing of the outcome from the result.
int save_curvane_setup() {
  if (message_box("Do you want to save settings ? ", "Save Curvane settings:", box_yes_no | box_icon_question) !=
      answer_yes)
    return 0;
  if (!write_curvane_set()) {
    message_box(" The settings file " + curvane_file_setup + " can not be written: please check the folder's properties !",
                message_caption, box_ok | box_icon_exclamation);
    return 0;
  }
  // The folder is whatever stands before the file name, its last separator included:
  // /home/u/curvane.set gives /home/u/. It is cut to 220 characters for the box, and stays empty
  // when the path does not contain that name.
  const std::size_t at = curvane_file_setup.find("curvane.set");
  const std::string folder = at == std::string::npos ? std::string() : curvane_file_setup.substr(0, std::min<std::size_t>(at, 220));
  message_box("Curvane.set file has been saved in " + folder + " folder.", "Save Curvane settings:",
              box_ok | box_icon_information);
  return 0;
}

// A cancelled choice returns before anything is touched, leaving both the current path and the
// state as they were.
int load_setting_file(const std::string& chosen) {
  if (rt::trim(chosen).empty()) return 0;
  // The path must be set before the reset, which reads the settings from it. Later saves go to
  // this file too, as write_curvane_set uses the same global.
  curvane_file_setup = chosen;
  // Exactly one reset runs: the shell's own when it has been installed, otherwise the plain reset
  // of the state.
  if (shell_hooks.full_reset)
    shell_hooks.full_reset();
  else
    reset_state();
  return 0;
}

}  // namespace curvane
