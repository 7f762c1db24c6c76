// The .CVQ plot state: the file of a fixed plot to the character, the
// round trip through the data files it names, the list's layouts and the
// reader's cases and refusals.
#include <filesystem>

#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/plotfiles/cvq_file.h"
#include "curvane/model/plotfiles/plot_file_commands.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/reading_entry.h"
#include "tests/curvane/model/plotfiles/plotfile_fixture.h"

namespace fs = std::filesystem;
using namespace curvane;

namespace {

class CurvaneCvq : public PlotFileTest {
 protected:
  fs::path folder;
  std::optional<std::string> opened;
  void SetUp() override {
    PlotFileTest::SetUp();
    folder = fs::current_path() / "plots";
    fs::create_directories(folder);
    lecture_fichier_hook = lecture_fichier;
    command_hooks = {};
    command_hooks.reinitialisation = [] { reset_plot(); };
    command_hooks.select_open_file = [this](std::string_view, std::string_view) { return opened; };
  }
  void TearDown() override {
    lecture_fichier_hook = {};
    command_hooks = {};
    PlotFileTest::TearDown();
  }
  // The data files of the three patterns, as a two-column text.
  void write_data_files() {
    for (int k = 1; k <= 3; ++k) {
      std::string text;
      for (int i = 1; i <= nombre_de_points(k); ++i)
        text += rt::fmt("(2F12.4)", X(i, k), Y(i, k)) + "\n";
      write(data_file(k).name, text);
    }
  }
  void read_text(const std::string& text) {
    write(folder / "read.cvq", text);
    current_file_name = (folder / "read.cvq").string();
    lecture_fichier_cvq();
  }
  // The first fourteen lines of a file (the header sections).
  static std::string header(const std::string& x_space = "[X_space]:   1  0") {
    return x_space +
           "\n[Main legend]: main\n[X legend]: x\n[Y legend]: y\n[Xmin Xmax]:  10.0 80.0\n[Ymin Ymax]: 0 100\n"
           "[X_shift Y_shift]:  0 0\n[X and Y graduations]:  0 0 5 5\n[Write text](...):  1 1 1 1\n"
           "[Grid (X and Y)]:  0 0\n[Frame features]:   0.70\n[Hidden part / 3Dlines step]:  0 0\n"
           "[Data directory]:   /data/\n" +
           std::string(180, '-') + "\n";
  }
  static std::string list_header(bool newer = true) {
    return newer ? "  File_name  format  color  marker_type marker_size style pen_width title coef_mult_X coef_mult_Y "
                   "offset_X       offset_Y\n"
                 : "  File_name  format  color  marker_type marker_size style pen_width title\n";
  }
};

// The plot saved as a .CVQ, the program reset, the file opened by the
// command: its data files reloaded from disk with their multipliers and
// offsets applied again, the same plot.
TEST_F(CurvaneCvq, SavedStateReloadsTheSamePlot) {
  three_patterns((folder / "data").string() + "/");
  fs::create_directories(folder / "data");
  // A plot state keeps neither excluded regions, comments nor sigmas.
  fichier_pgf_comm = false;
  special_pat = 0;
  nombre_de_regions_exclues = 0;
  write_data_files();
  // Pattern 3 was scaled and shifted after loading: its file holds the
  // values before.
  total_coef_mult_Y(3) = 2.0f;
  total_offset_Y(3) = 10.0f;
  for (int i = 1; i <= nombre_de_points(3); ++i) Y(i, 3) = 2.0f * Y(i, 3) + 10.0f;
  first_file = 1, last_file = 3, step_file = 1;
  const std::string before = state_dump(false);
  chosen = (folder / "state").string();
  save_as_cvq();
  const fs::path written = folder / "state.CVQ";
  ASSERT_TRUE(fs::exists(written));
  EXPECT_EQ(requests.at(0).title, "Select a file name to save the plot:");
  EXPECT_EQ(boxes.back().text, "state.CVQ file has been created");
  std::string golden = klvr_test::read_file(written);
  // The folder of the run stands as a name of its own in the golden file.
  for (std::size_t at; (at = golden.find(folder.string())) != std::string::npos;)
    golden.replace(at, folder.string().size(), "/plots");
  check_golden("three_patterns.cvq", golden);

  reset_plot();
  opened = written.string();
  open_cvq_file();
  ASSERT_TRUE(Lecture_ok) << (boxes.empty() ? "" : boxes.back().text);
  EXPECT_TRUE(fichier_cvq);
  // The fonts the state file keeps, the reader's own fields aside.
  std::string after = state_dump(false);
  EXPECT_EQ(after, before);
}

TEST_F(CurvaneCvq, PatternLineFieldsAndNames) {
  three_patterns("/d/");
  first_file = 1, last_file = 3, step_file = 1;
  struct Case {
    std::string name;
    std::size_t format_column;  // where the format's last digit stands (1-based)
  } cases[] = {{std::string(24, 'a'), 31}, {std::string(25, 'b'), 55}, {std::string(60, 'c'), 55}};
  for (const Case& c : cases) {
    data_file(1).name = "/d/" + c.name;
    const std::vector<std::string> lines = cvq_lines();
    const std::string& l = lines[15];
    EXPECT_EQ(l[c.format_column - 1], '1') << c.name.size();
    EXPECT_EQ(l.substr(2, std::min<std::size_t>(c.name.size(), 48)), c.name.substr(0, 48));
  }
  // An empty title: the five blanks and the factors follow the 8-blank gap.
  data_file(1).name = "/d/a.dat";
  data_file(1).title.clear();
  const std::string line = cvq_lines()[15];
  EXPECT_EQ(line.substr(89, 3 + 8 + 5 + 15), "  1" + std::string(13, ' ') + "        1.00000");
  EXPECT_EQ(line.substr(33, 16), "RGB(255,  0,  0)");
}

TEST_F(CurvaneCvq, WritingRules) {
  three_patterns("/d/");
  first_file = 1, last_file = 3, step_file = 1;
  // Not in the data's own space: refused with its box, no dialog.
  X_space = 3;
  save_as_cvq();
  EXPECT_EQ(boxes.back().text, "Please plot in 2Theta/TOF/Energy space !");
  EXPECT_TRUE(requests.empty());
  X_space = 1;
  // The names: a dot in a folder counts for nothing.
  fs::create_directories(folder / "plots.old");
  for (auto [typed, file] : {std::pair{"plots.old/state", "plots.old/state.CVQ"}, std::pair{"s.cvq", "s.cvq"}}) {
    chosen = (folder / typed).string();
    save_as_cvq();
    EXPECT_TRUE(fs::exists(folder / file)) << typed;
  }
  // Hidden patterns are not listed; last-to-first drawing lists from the
  // last.
  trace_pattern(2) = false;
  first_file = 3, last_file = 1, step_file = -1;
  std::vector<std::string> lines = cvq_lines();
  EXPECT_NE(lines[15].find("gamma"), std::string::npos);
  EXPECT_NE(lines[16].find("alpha"), std::string::npos);
  EXPECT_EQ(lines[17], std::string(180, '-'));
  // Hidden-part removal on; a microstructure plot.
  hidden_part = true;
  EXPECT_EQ(cvq_lines()[11].substr(29, 10), std::string(9, ' ') + "0") << "the flag in columns 37 to 39";
  file_type.MIC = true;
  WHP_plot = true;
  EXPECT_EQ(cvq_lines()[0], "[X_space]:   0 -1");
  EXPECT_EQ(X_space, 0);
}

TEST_F(CurvaneCvq, ReaderCases) {
  const std::string item = "  data1.dat  1  RGB(255,  0,  0)  4  2.50  1  2  first  1.0 1.0 0.0 0.0\n";
  const std::string tail = std::string(180, '-') +
                           "\n[COLORS]:\n   main title             :  RGB(  0,  0,255)\n   X legend :  255\n   Y legend "
                           ":  0\n   X graduations :  0\n   Y graduations : 0\n   background screen color:  0\n   "
                           "background text color  :  0\n   background plot color  :  RGB(255,255,255)\n   plot frame "
                           "color       :  0\n";
  const Reader_Case cases[] = {
      {"an older list: integer colours, no factors",
       header() + list_header(false) + "  data1.dat  1  255  4  2.50  1  2  first\n" + tail, true,
       [] {
         EXPECT_EQ(set_pattern(1).color, 255);
         EXPECT_FLOAT_EQ(total_coef_mult_Y(1), 1.0f);
         EXPECT_FLOAT_EQ(total_offset_X(1), 0.0f);
         EXPECT_EQ(data_file(1).name, "/data/data1.dat");
       }},
      {"a colour text", header() + list_header() + item + tail, true,
       [] {
         EXPECT_EQ(set_pattern(1), (feature_t{255, 4, 2.5f, 1, 2}));
         EXPECT_EQ(legend_main.color, 16711680);
         EXPECT_EQ(legend_X.color, 255);
         EXPECT_EQ(common_color, 255);
       }},
      {"time of flight", header("[X_space]:   1  1") + list_header() + item + tail, true,
       [] { EXPECT_TRUE(data_tof && !data_2theta && !data_energy); }},
      {"one value: 2theta", header("[X_space]:   1") + list_header() + item + tail, true,
       [] { EXPECT_TRUE(data_2theta && !data_tof); }},
      {"a space that is no data space", header("[X_space]:   3  0") + list_header() + item + tail, false, [] {}},
      {"six limits: the first graduation fixed, the last automatic",
       [&] {
         std::string h = header();
         h.replace(h.find("[Xmin Xmax]:  10.0 80.0"), 23, "[Xmin Xmax]: 10.0 80.0 15.0 75.0 0 1");
         return h + list_header() + item + tail;
       }(),
       true,
       [] {
         EXPECT_FLOAT_EQ(first_grad_X, 15.0f);
         EXPECT_FALSE(auto_first_grad_X);
         EXPECT_TRUE(auto_last_grad_X);
       }},
      {"frame width out of range",
       [&] {
         std::string h = header();
         h.replace(h.find("[Frame features]:   0.70"), 24, "[Frame features]:  0.95  3  3  3  1  1  12  4  3  3");
         return h + list_header() + item + tail;
       }(),
       true,
       [] {
         EXPECT_FLOAT_EQ(cadre.largeur, 0.7f);
         EXPECT_FLOAT_EQ(cadre.largeur_tmp, 0.95f);
         EXPECT_EQ(major_X_tics.length, 4);
       }},
      {"hidden-part line 1 0",
       [&] {
         std::string h = header();
         h.replace(h.find("[Hidden part / 3Dlines step]:  0 0"), 34, "[Hidden part / 3Dlines step]:   1  0");
         return h + list_header() + item + tail;
       }(),
       true, [] { EXPECT_FALSE(hidden_part || lines_3d); }},
      {"a list without its closing line", header() + list_header() + item, true,
       [] {
         EXPECT_EQ(Npat, 1);
         EXPECT_EQ(legend_main.color, 12345) << "the colours stay";
       }},
      {"a file that ends after the closing line", header() + list_header() + item + std::string(180, '-') + "\n",
       false, [] {}},
      {"no file listed", header() + list_header() + std::string(180, '-') + "\n", false, [] {}},
  };
  for (const Reader_Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_plot();
    legend_main.color = 12345;
    read_text(c.file);
    EXPECT_EQ(Lecture_ok, c.ok);
    c.check();
  }
  // A list longer than MaxCourbes: the first ones, one warning.
  reset_plot();
  std::string many = header() + list_header();
  for (int k = 0; k < MaxCourbes + 3; ++k) many += item;
  const std::size_t shown = boxes.size();
  read_text(many + tail);
  EXPECT_TRUE(Lecture_ok);
  EXPECT_EQ(Npat, MaxCourbes);
  EXPECT_FALSE(sup_file);
  EXPECT_EQ(boxes.size(), shown + 1);
}

// Bad input: the command's message names the file and the line, and the
// plot is the reset one.
TEST_F(CurvaneCvq, RefusalsNameTheFileAndTheLine) {
  three_patterns((folder / "data").string() + "/");
  fs::create_directories(folder / "data");
  write_data_files();
  first_file = 1, last_file = 3, step_file = 1;
  chosen = (folder / "state.cvq").string();
  save_as_cvq();
  std::vector<std::string> lines = klvr_test::read_lines(folder / "state.cvq");
  // Truncated in its header.
  write(folder / "cut.cvq", text_of({lines.begin(), lines.begin() + 4}));
  reset_plot();
  opened = (folder / "cut.cvq").string();
  open_cvq_file();
  EXPECT_FALSE(Lecture_ok);
  EXPECT_EQ(boxes.back().text, "! Error reading the cut.cvq file: line 5 (Xmin Xmax) line !");
  EXPECT_EQ(Npat, 0);
  // A data file it names is missing.
  fs::remove(folder / "data" / "beta.dat");
  opened = (folder / "state.cvq").string();
  open_cvq_file();
  EXPECT_FALSE(Lecture_ok);
  EXPECT_EQ(boxes.back().text,
            "! Error reading the state.cvq file: \"File_name  format ...\" (beta.dat) line !");
  EXPECT_EQ(Npat, 0) << "no half-loaded pattern counted";
}

}  // namespace
