// The settings file curvane.set: the round trip of every section through
// the writer, the reader's edge cases section by section, the font and
// position lines, bad input, the backup and a folder that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "curvane/model/settings/font_lines.h"
#include "curvane/model/settings/settings_file.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/init_param.h"
#include "curvane/model/shell/macros.h"
#include "tests/curvane/model/shell_fixture.h"
#include "platform/runtime/ftext.h"
#include "tests/support/files.h"

namespace {

using namespace curvane;
namespace fs = std::filesystem;

// The four flags are written as adjacent digits in the order italic, underline, strikeout, bold: a
// bold 16 point Times New Roman without rotation reads "Times New Roman|16|0001|0".
std::string text(const font_t& f) {
  std::ostringstream s;
  s << f.face << "|" << f.size << "|" << f.italic << f.underline << f.strikeout << f.bold << "|" << f.rotation;
  return s.str();
}
std::string text(const feature_t& f) {
  std::ostringstream s;
  s << f.color << " " << f.type << " " << f.size << " " << f.style << " " << f.pen_width;
  return s.str();
}
// Values without an overload of their own come here. The stream's default format gives six
// significant digits and writes a bool as 0 or 1, so the expected strings below can say 0.01 for a
// float, and differences past the sixth digit do not show.
template <class T>
std::string text(const T& v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Every value the settings set, by name.
std::map<std::string, std::string> dump() {
  // Comparisons of whole settings go through this map, so a new setting has to be added here
  // before the round trip tests can notice its loss.
  std::map<std::string, std::string> d;
  // A name put twice keeps only its last value, so the names must stay distinct.
  auto put = [&](const std::string& name, const auto& v) { d[name] = text(v); };
  put("cvq_window", text(cvq_window.x) + " " + text(cvq_window.y) + " " + text(cvq_window.width) + " " +
                        text(cvq_window.height));
  put("log_file", log_file);
  put("help_files", help_files);
  put("winhelp", winhelp);
  put("sigma_arrays", sigma_arrays);
  put("skip_exit_message", skip_exit_message);
  put("PCR_history", PCR_history);
  put("locked_cursor", locked_cursor);
  put("follow_sbr_folder", follow_sbr_folder);
  put("peak_search_write_d", peak_search_write_d);
  put("write_position", write_position);
  put("shift_x", shift_x);
  put("shift_y", shift_y);
  put("offset_X(1)", offset_X(1));
  put("offset_Y(MaxCourbes)", offset_Y(MaxCourbes));
  put("tics_space", text(tics_space[0]) + " " + text(tics_space[1]));
  put("prf_diff_shift", prf_diff_shift);
  put("peak_critere", peak_critere);
  put("shoulder_critere", shoulder_critere);
  put("background_critere", background_critere);
  // The accessors count from 1, so the loops run up to and including the size.
  for (int i = 1; i <= MaxCourbes; ++i) put("set_pattern(" + text(i) + ")", set_pattern(i));
  for (int i = 1; i <= 4; ++i) put("set_PRF_pattern(" + text(i) + ")", set_PRF_pattern(i));
  for (int i = 1; i <= 5; ++i) put("set_PKR_pattern(" + text(i) + ")", set_PKR_pattern(i));
  for (int i = 1; i <= MaxCourbes; ++i) put("set_MIC_pattern(" + text(i) + ")", set_MIC_pattern(i));
  put("write_neg_grad", write_neg_grad);
  put("legend_PRF_filename.write", legend_PRF_filename.write);
  put("exclude_CELL_from_title", exclude_CELL_from_title);
  put("colored_tics", colored_tics);
  put("nb_user_files", nb_user_files);
  for (int k = 1; k <= 4; ++k) put("user_file(" + text(k) + ")", user_file_extension(k) + "|" + user_file_name(k));
  for (int n = 1; n <= 16; ++n)
    put("curvane_data_file(" + text(n) + ")", curvane_data_file(n).extension + "|" + curvane_data_file(n).type);
  put("default formats", text(my_PAT_default_format) + " " + text(my_RAW_data_default_format) + " " +
                             text(my_PROF_default_format));
  put("command line formats", text(my_cmd_line_default_format_dat) + " " + text(my_cmd_line_default_format_uxd) +
                                  " " + text(my_cmd_line_default_format_prf));
  // The two plot kinds are set apart by blanks and the four flags are run together: "-2 1 0101"
  // means kinds -2 and 1, with sintheta_plot and sort_X_values on and the other two off.
  put("plot kinds", text(my_cmd_line_default_SINGLE_PRF) + " " + text(my_cmd_line_default_MIC_PLOT) + " " +
                        text(F2calc_F2obs_plot) + text(sintheta_plot) + text(Flipping_ratio_plot) +
                        text(sort_X_values));
  put("window colours", text(back_screen_color) + " " + text(back_text_color) + " " + text(back_plot_color) + " " +
                            text(frame_color));
  put("excluded_region_color", excluded_region_color);
  put("resolution", text(my_U) + " " + text(my_V) + " " + text(my_W) + " " + text(my_X) + " " + text(my_Y) + " " +
                        text(my_Z) + " " + text(IRESO) + " " + text(IRF_known));
  put("create_IPC_file", create_IPC_file);
  put("wavelengths", text(alpha1) + " " + text(alpha2) + " " + text(ratio_I) + " " + text(CTHM));
  put("scroll_name.irf", scroll_name.irf);
  put("cadre", text(cadre.largeur) + " " + text(cadre.largeur_tmp) + " " + text(cadre.hauteur));
  // The order is the frame line, the thickness of the major and then the minor tics, and their
  // lengths, with X before Y in each pair. The tables of expected strings below depend on it.
  put("frame", text(frame_line_thickness) + " " + text(major_X_tics.thickness) + " " + text(major_Y_tics.thickness) +
                   " " + text(minor_X_tics.thickness) + " " + text(minor_Y_tics.thickness) + " " +
                   text(major_X_tics.length) + " " + text(major_Y_tics.length) + " " + text(minor_X_tics.length) +
                   " " + text(minor_Y_tics.length));
  // The two automatic flags form one group: "0 6 10 5 5" is no fixed number for X, 6 for Y,
  // automatic on for X and off for Y, then 5 and 5 tics.
  put("graduations", text(grad_X.nb) + " " + text(grad_Y.nb) + " " + text(grad_auto_X) + text(grad_auto_Y) + " " +
                         text(X_tics_number) + " " + text(Y_tics_number));
  put("grid", text(grille_X) + text(grille_Y));
  put("text colours", text(legend_main.color) + " " + text(legend_X.color) + " " + text(legend_Y.color) + " " +
                          text(grad_X.color) + " " + text(grad_Y.color) + " " + text(indices_hkl.color));
  for (auto [name, l] : {std::pair{"legend_X", &legend_X}, std::pair{"legend_Y", &legend_Y},
                         std::pair{"legend_main", &legend_main}, std::pair{"legend_filename", &legend_filename}})
    put(std::string(name), text(l->position_X) + " " + text(l->position_Y) + " " + text(l->rotation) + " " +
                               text(l->font));
  for (auto [name, f] : {std::pair{"grad_X.font", &grad_X.font}, std::pair{"grad_Y.font", &grad_Y.font},
                         std::pair{"indices_hkl.font", &indices_hkl.font}, std::pair{"symbol_font", &symbol_font},
                         std::pair{"dialog_box_font", &dialog_box_font}, std::pair{"bold_font", &bold_font}})
    put(std::string(name), *f);
  // Programs by name, not by entry: the order of the entries follows the
  // order of the lines.
  for (auto [name, command, entry] :
       {std::tuple{"Tessaro", &Tessaro, &num_tessaro}, std::tuple{"Tsx_console", &Tsx_console, &num_tsx_console},
        std::tuple{"my_editor", &my_editor, &num_edit}, std::tuple{"dicvol", &dicvol, &num_dicvol},
        std::tuple{"cellmult", &cellmult, &num_cellmult}, std::tuple{"treor", &treor, &num_treor},
        std::tuple{"ito", &ito, &num_ito}, std::tuple{"dossel", &dossel, &num_dossel},
        std::tuple{"gvalsum", &gvalsum, &num_gvalsum}, std::tuple{"gdensel", &gdensel, &num_gdensel}})
    put(std::string(name), *command + "|" + version(*entry) + "|" + text(nb_dos_arg(*entry)));
  put("nb_progs", nb_progs);
  put("nb_user_progr", nb_user_progr);
  // User programs keep their kind and argument count in the same arrays as the built-in ones,
  // shifted by max_program_entries: user program 1 is at max_program_entries + 1.
  for (int k = 1; k <= 12; ++k)
    put("user_progr(" + text(k) + ")", user_progr_name(k) + "|" + user_progr(k) + "|" + user_progr_help(k) + "|" +
                                           version(max_program_entries + k) + "|" +
                                           text(nb_dos_arg(max_program_entries + k)) + "|" +
                                           text(bool(tessaro_progr(k))));
  put("system applications", system_browser + "|" + system_PS_viewer + "|" + system_PDF_reader + "|" +
                                 system_BMP_viewer + "|" + system_HGL_viewer + "|" + system_CIF_viewer);
  put("nb_web_sites", nb_web_sites);
  for (int k = 1; k <= 4; ++k)
    put("web_site(" + text(k) + ")", web_site_name(k) + "|" + web_site_address(k) + "|" + web_site_comment(k));
  put("after run", text(plot_prf) + text(edit_pcr) + text(edit_new) + text(edit_dossel) + text(draw_qvx));
  return d;
}

// Equal sizes together with each name of a being found in b mean that both maps hold the same
// names. A name missing from b makes at() throw, which fails the test.
void expect_same(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, value] : a) EXPECT_EQ(value, b.at(name)) << name;
}

class CurvaneSettings : public CurvaneModelTest {
 protected:
  void SetUp() override {
    CurvaneModelTest::SetUp();
    // The environment is fixed before init_param runs so that the default editor does not depend
    // on the machine; a test below expects my_editor to be vi.
    setenv("EDITOR", "vi", 1);
    unsetenv("VISUAL");
    allocate_arrays();
    init_param();
  }
  // The settings read from a file of these lines, made the working ones.
  void read_text(const std::string& contents) {
    write("curvane.set", contents);
    read_settings();
  }
  // The defaults are not restored by hand here, so a second read within one test starts from the
  // values that the first one left. Several tests rely on this to show that the reader itself puts
  // a value back.
  void read_settings() {
    read_curvane_set(false);
    definition_couleurs();
  }
  static fs::path fixture(const std::string& name) {
    return klvr_test::source_path("tests/curvane/model/settings/" + name);
  }
};

// ---------------------------------------------------------------- round trip

TEST_F(CurvaneSettings, EverySectionComesBackThroughTheWriter) {
  // The fixture is copied because the save further down replaces curvane.set and makes a backup
  // beside it; the file in the source tree stays as it is.
  fs::copy_file(fixture("all_sections.set"), "curvane.set");
  read_settings();
  const auto from_user = dump();
  // The default is 0.1, so 0.2 proves that the file was really read. Without this check, two dumps
  // of plain defaults would also compare equal at the end.
  EXPECT_EQ(cvq_window.x, 0.2f) << "the fixture was read";
  EXPECT_EQ(user_progr_name(2), "MYFIT");

  ASSERT_TRUE(write_curvane_set());
  const std::string written = klvr_test::read_file("curvane.set");
  const fs::path golden = fixture("written.set");
  // When the variable is set, even to nothing, the expected file is first rewritten from this
  // run's output, so the comparison after it cannot fail. The difference in the golden file then
  // has to be judged by eye.
  if (std::getenv("KLVR_UPDATE_GOLDENS")) klvr_test::write_file(golden, written);
  EXPECT_EQ(written, klvr_test::read_file(golden));
  EXPECT_EQ(klvr_test::read_file("curvane.bak"), klvr_test::read_file(fixture("all_sections.set")));

  // Going back to the defaults first means that the values compared next must come from the
  // written file and not from what was still in memory.
  init_param();
  read_settings();
  expect_same(from_user, dump());
}

TEST_F(CurvaneSettings, TheFileOfTheWriterLayoutReadsAsOurWritersFile) {
  // Our writer's file for the same settings, then the layout made apart.
  fs::copy_file(fixture("all_sections.set"), "curvane.set");
  read_settings();
  ASSERT_TRUE(write_curvane_set());
  // Reading our own file back before the dump puts both sides on an equal footing: each is the
  // result of reading a file that has the writer's layout.
  read_settings();
  const auto ours = dump();
  // copy_file without options refuses to replace an existing file, so the one just saved has to go
  // first.
  fs::remove("curvane.set");
  fs::copy_file(fixture("writer_layout.set"), "curvane.set");
  read_settings();
  expect_same(ours, dump());
}

TEST_F(CurvaneSettings, ConsoleProgramAndControlFileEditorOfTheUserSurviveASave) {
  read_text("[RUN PROGRAMS]\n"
            " TSX_CONSOLE = /opt/tsx/tessarun-dev ! console ! DOS version (2)\n"
            " DOSSEL = /opt/tsx/dossel-dev ! editor ! Windows version\n");
  // This stops the test if the user's command was not read at all, as the checks after the save
  // would then say nothing about saving.
  ASSERT_EQ(Tsx_console, "/opt/tsx/tessarun-dev");
  ASSERT_TRUE(write_curvane_set());
  read_settings();
  EXPECT_EQ(Tsx_console, "/opt/tsx/tessarun-dev");
  // The argument count comes from the "(2)" after the kind, so this also checks that the writer
  // puts the number back into the line.
  EXPECT_EQ(nb_dos_arg(num_tsx_console), 2);
  EXPECT_EQ(dossel, "/opt/tsx/dossel-dev");
}

TEST_F(CurvaneSettings, WithoutASettingsFileEveryValueIsItsDefaultAndNothingIsCreated) {
  read_settings();
  const auto missing = dump();
  EXPECT_FALSE(fs::exists("curvane.set"));
  EXPECT_EQ(cvq_window.width, 0.8f);
  EXPECT_EQ(Tessaro, "wtessarun");
  EXPECT_EQ(my_editor, "vi");
  EXPECT_EQ(nb_progs, 10);
  // A colour is red + 256 * green + 65536 * blue, so 256 * 128 is a half-bright green, and three
  // times 192 in the check below is a light grey, 12632256.
  EXPECT_EQ(text(set_PRF_pattern(4)), text(feature_t{256 * 128, 8, 2.5f, 0, 1}));
  EXPECT_EQ(excluded_region_color, 192 + 256 * 192 + 65536 * 192);
  EXPECT_EQ(legend_main.font, (font_t{"Times New Roman", 16, false, false, false, true, 0.0f}));
  EXPECT_EQ(indices_hkl.font.rotation, 90.0f);
  read_text("");
  expect_same(missing, dump());
}

// ---------------------------------------------------------------- reader

TEST_F(CurvaneSettings, SectionsAreFoundByTheirKeywordAnywhereInALine) {
  struct Case {
    const char* name;
    const char* file;
    int expected;  // legend_main.color
  };
  // The words are enough to make a title, even in a comment line. In the third row the values are
  // therefore looked for right after that comment, where the real title stands, and the colour is
  // 0.
  const Case cases[] = {
      {"lower case", "[text colors]\n main: 255\n", 255},
      {"extra words", "== my TEXT COLORS here ==\n main: 255\n", 255},
      {"a comment first", "! TEXT COLORS below\n[TEXT COLORS]\n main: 255\n", 0},
      {"twice: the first", "[TEXT COLORS]\n main: 255\n\n[TEXT COLORS]\n main: 65280\n", 255},
      {"file ends after the title", "[TEXT COLORS]", 0},
      {"CR LF", "[TEXT COLORS]\r\n main: 255\r\n", 255},
  };
  // The rows run without a reset between them, and those expecting 0 directly follow rows that
  // left 255, so they also show that an unread colour goes back to 0.
  for (const Case& c : cases) {
    read_text(c.file);
    EXPECT_EQ(legend_main.color, c.expected) << c.name;
  }
  // Out of order: the last section of the writer's order first.
  read_text("[EXCLUDED REGION COLOR]\n RGB(  1,  2,  3)\n[MAIN WINDOW POSITION AND SIZE]\n 0.2 0.2 0.5 0.5\n");
  EXPECT_EQ(excluded_region_color, 1 + 2 * 256 + 3 * 65536);
  EXPECT_EQ(cvq_window.width, 0.5f);
}

TEST_F(CurvaneSettings, ALongLineIsReadAsItsFirst132Characters) {
  // The value is past column 132: the line reads as a blank value.
  read_text("[TEXT COLORS]\n main:" + std::string(140, ' ') + "255\n");
  EXPECT_EQ(legend_main.color, 0);
  // The label takes 6 columns and the blanks 120, so 255 stands in columns 127 to 129 and three x
  // follow up to column 132. What is left, 255xxx, is not a number.
  read_text("[TEXT COLORS]\n main:" + std::string(120, ' ') + "255" + std::string(80, 'x') + "\n");
  EXPECT_EQ(legend_main.color, 0) << "cut inside the value";
}

TEST_F(CurvaneSettings, WindowFractionsAreKeptOnTheScreen) {
  struct Case {
    const char* line;
    window_fractions_t expected;
  };
  // In the first row 0.9 + 0.5 passes 1, and the position returns to 0.1 with the width kept. In
  // the second 0.3 + 0.9 passes 1, and the width is cut to 1 - 0.3 = 0.7. Three numbers drop the
  // line as a whole, while a negative y replaces only y.
  const Case cases[] = {{" 0.9 0.1 0.5 0.5", {0.1f, 0.1f, 0.5f, 0.5f}},
                        {" 0.3 0.3 0.9 0.9", {0.3f, 0.3f, 0.7f, 0.7f}},
                        {" 0.2 0.2 0.5", {0.1f, 0.1f, 0.8f, 0.8f}},
                        {" 0.2 -0.1 0.5 0.5", {0.2f, 0.1f, 0.5f, 0.5f}}};
  for (const Case& c : cases) {
    read_text(std::string("[MAIN WINDOW POSITION AND SIZE]\n") + c.line + "\n");
    // The comparison allows a few units in the last place, because a size such as 1 - 0.3 need not
    // equal the literal 0.7f exactly.
    EXPECT_FLOAT_EQ(cvq_window.x, c.expected.x) << c.line;
    EXPECT_FLOAT_EQ(cvq_window.y, c.expected.y) << c.line;
    EXPECT_FLOAT_EQ(cvq_window.width, c.expected.width) << c.line;
    EXPECT_FLOAT_EQ(cvq_window.height, c.expected.height) << c.line;
  }
}

TEST_F(CurvaneSettings, OptionsOfBothFormsSwitchFlagsOn) {
  read_text("[OPTIONS]\nWRITE_LOG_FILE = YES\nLocked_Cursor = Yes\npcr_history = N\n");
  EXPECT_TRUE(log_file);
  EXPECT_TRUE(locked_cursor);
  EXPECT_FALSE(PCR_history);
  // A "no" does not undo a "yes" from the other section: an option line can switch a flag on but
  // not off. The flag falls again only with the next read, as the last file here shows.
  read_text("[LOG FILE]\n Y\n[OPTIONS]\nwrite_log_file = no\n");
  EXPECT_TRUE(log_file) << "the old section switched it on";
  read_text("[OPTIONS]");
  EXPECT_FALSE(locked_cursor);
  EXPECT_FALSE(log_file);
}

TEST_F(CurvaneSettings, CurveFeaturesAndTheColourCycle) {
  // The second line writes its colour as RGB(255, 0, 0) with blanks inside the brackets. It must
  // still count as one field, equal to 255, or the columns after it would shift.
  read_text("[PATTERNS PLOT OPTIONS]\n! n color marker size style pen\n"
            "  1 255 2 1.0 1 1\n  2 RGB(255,  0,  0)      4       1.5       1           1\n  3 65280 3 2.0 0 2\n\n");
  EXPECT_EQ(text(set_pattern(1)), text(feature_t{255, 2, 1.0f, 1, 1}));
  EXPECT_EQ(text(set_pattern(2)), text(feature_t{255, 4, 1.5f, 1, 1}));
  EXPECT_EQ(set_pattern(3).color, 65280);
  // Curves without a line of their own take the colour from a repeating list and fixed values for
  // the rest: marker type 4, size 1.5, style 1 and pen width 1.
  EXPECT_EQ(set_pattern(4).color, 255 + 65536 * 255) << "magenta, entry 4 of the cycle";
  EXPECT_EQ(set_pattern(11).color, 65536 * 255) << "blue again";
  EXPECT_EQ(text(set_pattern(11)), text(feature_t{65536 * 255, 4, 1.5f, 1, 1}));

  // Three readable profile lines of four: all four take their defaults;
  // the flag lines are read after them.
  read_text("[PRF PLOT OPTIONS]\n! heading\n 1 1 1 1 1 1\n 2 2 2 2 2 2\n 3 3 3 3 3 3\nnot a curve\n"
            "colored_tics=1\nwrite_Y_negative_graduations=0\n");
  // The first line gave colour 1 and the second type 2, so 255 and 1 here show that lines which
  // read well were dropped along with the missing fourth one.
  EXPECT_EQ(set_PRF_pattern(1).color, 255);
  EXPECT_EQ(set_PRF_pattern(2).type, 1);
  EXPECT_TRUE(colored_tics);
  EXPECT_FALSE(write_neg_grad);
  read_text("[PRF PLOT OPTIONS]\n!\n 1 1 1 1 1 1\n 2 2 2 2 2 2\n 3 3 3 3 3 3\n 4 4 4 4 4 4\n"
            "write_Y_negative_graduations=1\n");
  EXPECT_EQ(set_PRF_pattern(4).color, 4);
  EXPECT_TRUE(write_neg_grad);

  // A pen width or a marker size that the plot files and the PostScript
  // line width cannot store ends the section with the line said: that
  // curve and those after it take their defaults.
  for (const char* bad : {"  2 RGB( 40, 50, 60)  3  1.0  2  -9999", "  2 255 3 100.0 2 2"}) {
    // The log lines gather over the reads, so without this the message of the first bad line could
    // satisfy the check for the second.
    window_lines.clear();
    read_text(std::string("[PATTERNS PLOT OPTIONS]\n! n color marker size style pen\n  1 255 2 1.0 1 1\n") + bad +
              "\n  3 65280 3 2.0 0 2\n");
    EXPECT_EQ(text(set_pattern(1)), text(feature_t{255, 2, 1.0f, 1, 1})) << bad;
    EXPECT_EQ(text(set_pattern(2)), text(feature_t{255, 4, 1.5f, 1, 1})) << bad << ": red, entry 2 of the cycle";
    // The line of curve 3 is valid and asks for pen width 2. The default 1 shows that reading
    // stopped at the line before it.
    EXPECT_EQ(set_pattern(3).pen_width, 1) << bad;
    EXPECT_NE(std::find(window_lines.begin(), window_lines.end(),
                        " curvane.set, line 4: a value of the section \"PATTERNS PLOT OPTIONS\" does not read (a "
                        "marker size outside 0 to 99.99, or a pen width outside 0 to 99); its defaults are used"),
              window_lines.end())
        << bad;
  }
}

TEST_F(CurvaneSettings, ShiftAndOffsetLines) {
  // The name x_shift works here, and a later test writes shift_x for the same value. A single
  // offset_x applies from the first curve to the last, and prf_tics takes two numbers, 10 and 3.
  read_text("[SHIFT AND OFFSET]\nx_shift = 1.5\noffset_x = 2.5\nprf_tics = 10 3\nshift_y 4\n\nprf_diff_shift = 0.3\n");
  EXPECT_EQ(shift_x, 1.5f);
  EXPECT_EQ(offset_X(1), 2.5f);
  EXPECT_EQ(offset_X(MaxCourbes), 2.5f);
  EXPECT_EQ(tics_space[1], 3.0f);
  EXPECT_EQ(shift_y, 0.0f) << "no \"=\"";
  EXPECT_EQ(prf_diff_shift, 0.3f) << "six lines examined, the blank one among them";
}

TEST_F(CurvaneSettings, ProgramLines) {
  read_text("[RUN PROGRAMS]\n TESSARO = /opt/Suite/WTessarun ! comment ! DOS version (2)\n");
  EXPECT_EQ(num_tessaro, 1);
  EXPECT_EQ(Tessaro, "/opt/Suite/WTessarun") << "commands keep their case";
  EXPECT_EQ(version(1), "DOS version (2)");
  EXPECT_EQ(nb_dos_arg(1), 2);
  // One line was read and took entry 1. The nine programs without a line are appended after it
  // with their default commands, which gives 10 entries in all.
  EXPECT_EQ(num_tsx_console, 2);
  EXPECT_EQ(num_dossel, 8);
  EXPECT_EQ(num_gvalsum, 9);
  EXPECT_EQ(num_gdensel, 10);
  EXPECT_EQ(nb_progs, 10);

  read_text("[RUN PROGRAMS]\n! the programs\n TESSARO = tsx.lnk ! shortcut ! Windows version\n"
            " MYTOOL = tool.lnk ! help ! DOS version (1)\n");
  EXPECT_EQ(nb_progs, 10) << "a \"!\" line ends the section";
  EXPECT_EQ(num_tessaro, 1);

  read_text("[RUN PROGRAMS]\n TESSARO = tsx.lnk ! shortcut ! Windows version\n"
            " MYTOOL = tool.lnk ! help ! DOS version (1)\n TESSARO = wtessarun.exe\n");
  EXPECT_EQ(Tessaro, "wtessarun");
  EXPECT_EQ(num_tessaro, 3) << "entries 1 and 2 were read (the shortcut, no command), the default appended";
  // Two TESSARO lines were read and took entries 1 and 2, then ten defaults were appended: 2 + 10
  // = 12. MYTOOL is a user program and is counted apart.
  EXPECT_EQ(nb_progs, 12);
  EXPECT_EQ(nb_user_progr, 1);
  EXPECT_EQ(user_progr(1), "tool.lnk");
  EXPECT_EQ(version(max_program_entries + 1), "") << "a shortcut has no kind";

  // A windowed user program takes its argument files from the settings too.
  read_text("[RUN PROGRAMS]\n PLOTTER = /opt/plotter ! plots two files ! Windows version (2)\n");
  EXPECT_EQ(nb_dos_arg(max_program_entries + 1), 2);

  std::string thirteen = "[RUN PROGRAMS]\n";
  // There are twelve places for user programs, so the line of P13 must be dropped without
  // disturbing P12. The lines end after the help text, which is allowed: the kind may be left out.
  for (int k = 1; k <= 13; ++k) thirteen += " P" + std::to_string(k) + " = prog" + std::to_string(k) + " ! help\n";
  thirteen += "\n CELLMULT = later ! not read\n";
  read_text(thirteen);
  EXPECT_EQ(nb_user_progr, 12);
  EXPECT_EQ(user_progr_name(12), "P12");
  EXPECT_EQ(user_progr_help(3), "help");
  EXPECT_EQ(cellmult, "cellmult") << "a blank line ends the section";
}

TEST_F(CurvaneSettings, SystemApplicationsEndAtAnUnknownKey) {
  // The PDFreader line is well formed and is passed over only because the unknown Printer line
  // stands before it.
  read_text("[SYSTEM APPLICATIONS]\nBrowser = firefox\nPrinter = lp\nPDFreader = evince\n");
  EXPECT_EQ(system_browser, "firefox");
  EXPECT_EQ(system_PDF_reader, "");
}

TEST_F(CurvaneSettings, FormatsAndPlotKinds) {
  struct Case {
    const char* section;
    const char* line;
    const char* expected;  // the dump entry
    const char* entry;
  };
  // One number that is not accepted, like 110 in the second row, drops the whole line and not just
  // that number. On the command line section, two numbers set the .dat and .prf formats and leave
  // .uxd at 56, as 3 and 102 do.
  const Case cases[] = {
      {"[MY DEFAULT FORMATS]", " 2 52 102", "2 52 102", "default formats"},
      {"[MY DEFAULT FORMATS]", " 2 52 110", "1 56 101", "default formats"},
      {"[MY COMMAND LINE DEFAULT FORMATS]", " 1 101 56", "1 56 101", "command line formats"},
      {"[MY COMMAND LINE DEFAULT FORMATS]", " 1 56 101", "1 56 101", "command line formats"},
      {"[MY COMMAND LINE DEFAULT FORMATS]", " 3 102", "3 56 102", "command line formats"},
      {"[DEFAULT COMMAND LINE VALUES FOR]", " -2", "-2 1 0101", "plot kinds"},
      {"[DEFAULT COMMAND LINE VALUES FOR]", " 4 2", "1 1 1000", "plot kinds"},
  };
  for (const Case& c : cases) {
    read_text(std::string(c.section) + "\n" + c.line + "\n");
    // Indexing the map with a misspelt entry name yields an empty string, so a typing error in the
    // table shows up as a failed comparison and not as an exception.
    EXPECT_EQ(dump()[c.entry], c.expected) << c.section << c.line;
  }
  // The number in front is the place in a list of 16, so a file can start at 7 and leave the
  // places before it alone.
  read_text("[DATA FILES EXTENSIONS]\n! heading\n   7  *.DAT;*.XYE   ! my columns\n  17 *.X ! seventeen\n"
            "   8 *.Y ! not read\n");
  EXPECT_EQ(curvane_data_file(7).extension, "*.DAT;*.XYE");
  EXPECT_EQ(curvane_data_file(7).type, "my columns");
  EXPECT_EQ(curvane_data_file(8).extension, "*.DAT") << "17 ended the list";
  EXPECT_EQ(prof_fit_file(2).type, "101: Tessaro PRF file");
}

TEST_F(CurvaneSettings, ColoursResolutionWavelengthsAndFrame) {
  // Both ways of writing blue must give one number: 255 * 65536 = 16711680.
  read_text("[BACKGROUND SCREEN]\n screen: 16711680\n text: RGB(  0,  0,255)\n plot: oops\n frame:\n");
  EXPECT_EQ(back_screen_color, 16711680);
  EXPECT_EQ(back_text_color, 16711680);
  EXPECT_EQ(back_plot_color, 255 + 255 * 256 + 255 * 65536) << "unreadable: its default";

  struct Case {
    const char* file;
    const char* entry;
    const char* expected;
  };
  // The expected strings follow the order of the dump. Three resolution numbers give IRESO -2, and
  // six give 1. Two equal wavelengths give the ratio 1, two different ones 0.5. A frame width of
  // 0.5 changes only the middle value, and 0.9 is out of range. Five frame numbers are shared by X
  // and Y, while nine ending in 10 are dropped together.
  const Case cases[] = {
      {"[MY RESOLUTION PARAMETERS]\n! comment\n 0.01 -0.02 0.03\n", "resolution", "0.01 -0.02 0.03 0 0 0 -2 1"},
      {"[MY RESOLUTION PARAMETERS]\n 0.01 -0.02 0.03 0.1 0.2 0.3\n", "resolution", "0.01 -0.02 0.03 0.1 0.2 0.3 1 1"},
      {"[MY RESOLUTION PARAMETERS]\n 0.01 -0.02\n", "resolution", "0 0 0 0 0 0 0 0"},
      {"[MY WAVELENGTHS (A)]\n 0.7093 0.7136\n", "wavelengths", "0.7093 0.7136 0.5 0"},
      {"[MY WAVELENGTHS (A)]\n 0.7093 0.7093\n", "wavelengths", "0.7093 0.7093 1 0"},
      {"[MY WAVELENGTHS (A)]\n 1 2 3 4 5\n", "wavelengths", "1.5406 1.54439 0.5 0"},
      // A wavelength the fit's log cannot list, or none: the defaults.
      {"[MY WAVELENGTHS (A)]\n 99999999 0.71359 0.52 0.8\n", "wavelengths", "1.5406 1.54439 0.5 0"},
      {"[MY WAVELENGTHS (A)]\n 0.7093 -0.7136\n", "wavelengths", "1.5406 1.54439 0.5 0"},
      {"[MY WAVELENGTHS (A)]\n 0\n", "wavelengths", "1.5406 1.54439 0.5 0"},
      {"[MY WAVELENGTHS (A)]\n 999999 0.7136\n", "wavelengths", "999999 0.7136 0.5 0"},
      {"[FRAME WIDTH (0.2-0.8)]\n 0.9\n", "cadre", "0.7 0.7 0.7"},
      {"[FRAME WIDTH (0.2-0.8)]\n 0.5\n", "cadre", "0.7 0.5 0.7"},
      {"[FRAME FEATURES]\n 1 2 3 4 5\n", "frame", "1 2 2 3 3 4 4 5 5"},
      {"[FRAME FEATURES]\n 1 2 3 4 5 6 7 8 10\n", "frame", "3 3 3 1 1 4 4 3 3"},
      {"[GRADUATIONS]\n 0 6\n", "graduations", "0 6 10 5 5"},
      // More than a frame can show: the defaults, said with the line.
      {"[GRADUATIONS]\n 0 10000000 5 5\n", "graduations", "0 0 11 5 5"},
      {"[GRID]\n 1 2\n", "grid", "10"},
      {"[AFTER TESSARO RUN]\n DOSSEL EDIT_PCR\n", "after run", "11010"},
  };
  for (const Case& c : cases) {
    // The third row expects IRESO 0 right after rows that expect -2 and 1, so the value is put
    // back by hand before each read.
    IRESO = 0;
    read_text(c.file);
    EXPECT_EQ(dump()[c.entry], c.expected) << c.file;
  }
  window_lines.clear();
  read_text("! settings\n[MY WAVELENGTHS (A)]\n    99999999  0.71359  0.52000  0.80000\n");
  EXPECT_NE(std::find(window_lines.begin(), window_lines.end(),
                      " curvane.set, line 3: a value of the section \"MY WAVELENGTHS (A)\" does not read (a wavelength "
                      "that is not positive, or of 1.0E+07 A or more); its defaults are used"),
            window_lines.end());
}

TEST_F(CurvaneSettings, ListsOfUserFilesAndWebLinks) {
  // Unlike in the programs section, a blank line does not end this list. It uses up place 3, so
  // the viewer line after it lands in place 4.
  read_text("[EDIT FILES]\n! heading\n *.SUM ! summaries\n *.OUT ! outputs\n\n *.FST ! viewer\n");
  EXPECT_EQ(user_file_name(2), "outputs");
  EXPECT_EQ(user_file_extension(3), "");
  EXPECT_EQ(user_file_extension(4), "*.FST");
  std::string links = "[WEB SITES]\n";
  // Five links are written for four places, and the fifth must be ignored without replacing the
  // fourth.
  for (int k = 1; k <= 5; ++k) links += "site" + std::to_string(k) + " = https://x/" + std::to_string(k) + " ! c\n";
  read_text(links);
  EXPECT_EQ(nb_web_sites, 4);
  EXPECT_EQ(web_site_address(4), "https://x/4");
}

// ---------------------------------------------------------------- fonts

TEST_F(CurvaneSettings, FontLines) {
  // The face has 24 characters and its column holds 20, so "r ch" is cut off. The flags alternate
  // so that two of them swapped in the line would show.
  legend_main.font = {"A face of twenty-four ch", 16, true, false, true, false, 30.0f};
  const std::string line = write_text_fonts("set")[2];
  EXPECT_EQ(line, " main title   :  A face of twenty-fou      16          T          F          T          F");
  font_t back;
  read_font_params(line, back);
  EXPECT_EQ(back, (font_t{"A face of twenty-fou", 16, true, false, true, false, 0.0f})) << "no rotation kept";

  // A line of the written columns: the blanks after the colon, the face,
  // the size and the four flag characters.
  auto line_of = [](const char* after_colon, const char* face, const char* size, const char* flags) {
    // The columns are fixed: the face is padded to 20, five blanks and a size of three characters
    // follow, and ten blanks stand before each flag.
    std::string l = std::string(" x:") + after_colon + rt::ftext(20, face) + "     " + size;
    for (const char* c = flags; *c; ++c) l += std::string(10, ' ') + *c;
    return l;
  };
  struct Case {
    const char* name;
    std::string line;
    font_t expected;
  };
  // Its values differ from those in the lines, so a font that was changed in part can be told from
  // one left alone.
  const font_t before{"Before", 9, false, false, false, false, 0.0f};
  // The face is taken from the second column after the colon, so with one blank Courier loses its
  // C. Letters in the size leave the whole font as it was, the readable face included.
  const Case cases[] = {
      {"lower-case t is off", line_of("  ", "Courier", " 10", "tTFT"), {"Courier", 10, false, true, false, true, 0.0f}},
      {"one blank after the colon", line_of(" ", "Courier", " 10", "FFFF"), {"ourier", 10, false, false, false, false, 0.0f}},
      {"blank description", " x:      ", before},
      {"letters in the size", line_of("  ", "Courier", " ab", "FFFF"), before},
  };
  for (const Case& c : cases) {
    font_t f = before;
    read_font_params(c.line, f);
    EXPECT_EQ(f, c.expected) << c.name;
  }
}

TEST_F(CurvaneSettings, LegendPositionLines) {
  // Start values that differ from one another and from the numbers in the lines make any unwanted
  // store visible.
  float x = 1, y = 2, r = 3;
  bool ok = true;
  read_legende_positions(std::string(" X legend: 0.5 0.6"), x, y, r, ok);
  EXPECT_FALSE(ok) << "two numbers";
  // The flag is raised again by hand, since the failed line before has just lowered it. A blank
  // description counts as readable and changes nothing.
  ok = true;
  read_legende_positions(std::string(" X legend:    "), x, y, r, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(x, 1.0f);
  // The X line lacks its rotation and falls back to its defaults, yet the Y and main lines after
  // it are still read. The -1 marks a centred main title, for which the 30 degrees are dropped.
  read_text("[LEGENDS POSITIONS AND ROTATION]\n X: 0.5 0.6\n Y: 0.1 0.2 45\n main: -1 0.1 30\n");
  EXPECT_EQ(legend_X.position_X, 0.6f) << "its defaults";
  EXPECT_EQ(legend_Y.rotation, 45.0f);
  EXPECT_EQ(legend_main.rotation, 0.0f) << "a centred title is not rotated";
}

// ---------------------------------------------------------------- bad input, saving

TEST_F(CurvaneSettings, AValueLineThatDoesNotReadGivesItsSectionsDefaultsAndALogLine) {
  read_text("[OPTIONS]\nlocked_cursor = Y\n\n[SHIFT AND OFFSET]\nshift_x = 1.5\nshift_y = abc\n\n"
            "[MAIN WINDOW POSITION AND SIZE]\n 0.2 x 0.5 0.5\n");
  EXPECT_TRUE(locked_cursor) << "other sections are read";
  // The value read before the bad line stays. In the window section all the numbers stand on one
  // line, so there the readable 0.2 is lost together with the x after it.
  EXPECT_EQ(shift_x, 1.5f);
  EXPECT_EQ(shift_y, 0.0f);
  EXPECT_EQ(cvq_window.x, 0.1f);
  ASSERT_EQ(window_lines.size(), 2u);
  EXPECT_NE(window_lines[0].find("curvane.set, line 9:"), std::string::npos) << window_lines[0];
  EXPECT_NE(window_lines[1].find("curvane.set, line 6:"), std::string::npos) << window_lines[1];
}

TEST_F(CurvaneSettings, SavingTwiceKeepsTheFirstSavedFileAsTheBackup) {
  read_settings();
  ASSERT_EQ(save_curvane_setup(), 0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Do you want to save settings ? ");
  EXPECT_EQ(boxes[1].text, "Curvane.set file has been saved in  folder.");
  EXPECT_FALSE(fs::exists("curvane.bak")) << "no earlier file";
  const std::string first = klvr_test::read_file("curvane.set");
  // A changed setting makes the second file differ from the first; otherwise the last check could
  // not tell whether the save had written anything.
  cvq_window.x = 0.3f;
  save_curvane_setup();
  EXPECT_EQ(klvr_test::read_file("curvane.bak"), first);
  EXPECT_NE(klvr_test::read_file("curvane.set"), first);

  // The setting is changed once more before the refusal, so a save that ignored the answer would
  // alter the file.
  answer = answer_no;
  cvq_window.x = 0.4f;
  const std::string second = klvr_test::read_file("curvane.set");
  save_curvane_setup();
  EXPECT_EQ(klvr_test::read_file("curvane.set"), second) << "No writes nothing";
}

TEST_F(CurvaneSettings, AFileLoadedFromAnotherFolderIsTheOneSaved) {
  write("other/curvane.set", "[MAIN WINDOW POSITION AND SIZE]\n 0.2 0.2 0.5 0.5\n");
  write("other/my.set", "[MAIN WINDOW POSITION AND SIZE]\n 0.3 0.3 0.5 0.5\n");
  load_setting_file("other/curvane.set");
  EXPECT_EQ(cvq_window.x, 0.2f);
  save_curvane_setup();
  EXPECT_EQ(boxes.back().text, "Curvane.set file has been saved in other/ folder.");
  EXPECT_TRUE(fs::exists("other/curvane.bak"));
  // The save must go to the file that was loaded, so nothing may appear in the current folder.
  EXPECT_FALSE(fs::exists("curvane.set"));
  load_setting_file("other/my.set");
  EXPECT_EQ(cvq_window.x, 0.3f);
  save_curvane_setup();
  EXPECT_EQ(boxes.back().text, "Curvane.set file has been saved in  folder.");
  // The backup takes its name and folder from the loaded file: other/my.set gives other/my.bak.
  EXPECT_TRUE(fs::exists("other/my.bak"));
  load_setting_file("");
  EXPECT_EQ(curvane_file_setup, "other/my.set") << "cancelled";
}

TEST_F(CurvaneSettings, AFolderThatCannotBeWrittenLeavesTheFileAndItsBackup) {
  write("locked/curvane.set", "[MAIN WINDOW POSITION AND SIZE]\n 0.2 0.2 0.5 0.5\n");
  write("locked/curvane.bak", "the earlier backup\n");
  curvane_file_setup = "locked/curvane.set";
  read_settings();
  // The owner can still enter the folder and read in it, but cannot create, rename or remove
  // entries. The settings file itself keeps its mode, so the checks at the end also rule out a
  // writer that overwrites it in place.
  fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
  // The superuser writes in a read-only folder: a write that fails stops
  // the writing there too.
  std::optional<klvr_test::WritesFail> no_bytes;
  // Folder modes do not hold back the superuser, so the failure is brought about by other means
  // when the tests run as root.
  if (geteuid() == 0) no_bytes.emplace();
  cvq_window.x = 0.4f;
  save_curvane_setup();
  // The failing writes end and the folder's mode is restored before the checks, so a failed check
  // cannot leave a locked folder behind.
  no_bytes.reset();
  fs::permissions("locked", fs::perms::owner_all);
  ASSERT_EQ(boxes.size(), 2u);
  // The second box must name the file that could not be saved, so the user learns where the
  // problem lies.
  EXPECT_NE(boxes[1].text.find("locked/curvane.set"), std::string::npos) << boxes[1].text;
  EXPECT_EQ(klvr_test::read_file("locked/curvane.set"), "[MAIN WINDOW POSITION AND SIZE]\n 0.2 0.2 0.5 0.5\n");
  EXPECT_EQ(klvr_test::read_file("locked/curvane.bak"), "the earlier backup\n");
}

}  // namespace
