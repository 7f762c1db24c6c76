// The .PGF plot description: the file of a fixed plot to the character,
// its round trip, the template form, and the reader's cases and refusals.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string_view>

#include "curvane/model/plotfiles/pgf_file.h"
#include "tests/curvane/model/plotfiles/plotfile_fixture.h"

namespace fs = std::filesystem;
using namespace curvane;

namespace {

class CurvanePgf : public PlotFileTest {
 protected:
  fs::path folder;
  void SetUp() override {
    PlotFileTest::SetUp();
    folder = fs::current_path() / "plots";
    fs::create_directories(folder);
  }
  // A file of the given lines read as a .PGF.
  void read_lines(const std::string& text, std::string_view mode = "PGF") {
    const fs::path p = folder / "read.pgf";
    write(p, text);
    (mode == "TPL" ? scroll_name.TPL : current_file_name) = p.string();
    data_directory = folder.string() + "/";
    lecture_fichier_pgf(mode);
  }
  static std::string pattern_block(const std::string& items) {
    return "# >>>>>>>> PATTERN #:      1\n" + items;
  }
};

// The three-pattern plot saved, reset and read back: the same settings,
// features, titles, comments and points; the file itself to the
// character.
TEST_F(CurvanePgf, SavedPlotReadsBackEqualAndMatchesItsGolden) {
  three_patterns("/data/run 7/");
  chosen = (folder / "plot").string();
  const std::string before = state_dump();
  save_as_pgf("save");
  const fs::path written = folder / "plot.PGF";
  ASSERT_TRUE(fs::exists(written)) << "the extension is added to a name without one";
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "Select a file name to save the plot as Curvane graphic file:");
  EXPECT_EQ(requests[0].filter_pattern, "*.PGF");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "plot.PGF file has been created");
  EXPECT_EQ(boxes.back().caption, "Curvane message:");
  EXPECT_EQ(current_file_name, written.string());
  EXPECT_EQ(data_directory, "/data/run 7/") << "the folder of the last pattern's data file";
  check_golden("three_patterns.pgf", klvr_test::read_file(written));

  reset_plot();
  current_file_name = written.string();
  lecture_fichier_pgf("PGF");
  ASSERT_TRUE(Lecture_ok);
  EXPECT_EQ(state_dump(), before);
  EXPECT_TRUE(zoom);
  EXPECT_FALSE(focus);
  EXPECT_TRUE(modif_pattern_color && modif_pattern_marker && modif_pattern_style && modif_pattern_pen_width);
}

// Only the whole stock title is written in its Symbol form: a title that
// begins with it keeps its own text and font.
TEST_F(CurvanePgf, XTitleIsWrittenInSymbolFormOnlyWhenItIsTheStockTitle) {
  struct Case {
    std::string title, line, face;
  } cases[] = {{"2 Theta (deg.)", "# X LEGEND TEXT   : 2q (\xb0)", "Symbol"},
               {"2 Theta (deg.) sample B", "# X LEGEND TEXT   : 2 Theta (deg.) sample B", "Arial"},
               {"d-spacing (\u00c5)", "# X LEGEND TEXT   : d-spacing (\xc5)", "Arial"}};
  for (const Case& c : cases) {
    three_patterns("/d/");
    legend_X.font = {"Arial", 12, false, false, false, false, 0.0f};
    legend_X.text = c.title;
    const std::vector<std::string> lines = pgf_lines(false);
    EXPECT_EQ(lines[6], c.line) << c.title;
    const auto font = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.starts_with("#      X LEGEND:  "); });
    ASSERT_NE(font, lines.end());
    EXPECT_EQ(font->substr(18, c.face.size()), c.face) << c.title;
    // Read back, the title is the same text: the stock one in its Symbol
    // letters is the stock title again (drawn as 2θ (°)).
    write(folder / "x.pgf", text_of(lines));
    reset_plot();
    current_file_name = (folder / "x.pgf").string();
    lecture_fichier_pgf("PGF");
    ASSERT_TRUE(Lecture_ok) << c.title;
    EXPECT_EQ(legend_X.text, c.title);
  }
  // The same letters under another face are a user's own title; a file
  // without the X title's font line is read as it says.
  for (const char* font : {"#      X LEGEND:  Arial                     12          F          F          F          F\n",
                           ""}) {
    reset_plot();
    read_lines("# X LEGEND TEXT   : 2q (\xb0)\n" + std::string(font) +
               "PATTERN\nNUMBER OF POINTS: 1\nDATA: X Y\n1 1\nEND OF FILE\n");
    ASSERT_TRUE(Lecture_ok);
    EXPECT_EQ(legend_X.text, "2q (\u00b0)") << font;
  }
}

// Texts longer than the reader's 132 characters a line come back whole: a
// profile's title with its cell and space group, a data file deep in its
// folders, a reflection comment.
TEST_F(CurvanePgf, LongTextsComeBackWhole) {
  const std::string deep = "/data/2026/beamtime-march/sample-series-B/temperature-scan/300K/second-mounting/"
                           "after-annealing/";
  three_patterns(deep);
  legend_main.text =
      "NaCl, simulated Cu K-alpha data    CELL:    5.64019   5.64019   5.64019   90.0000   90.0000   90.0000   SPGR: F "
      "m -3 m";
  data_file(3).title = "sample C, " + std::string(130, 'c');
  H_ref(2).hkl = "(1 2 0) " + std::string(120, 'h') + " end";
  const std::string before = state_dump();
  const std::vector<std::string> lines = pgf_lines(false);
  ASSERT_GT(lines[5].size(), 132u) << "the title line runs past the reader's width";
  reset_plot();
  read_lines(text_of(lines));
  ASSERT_TRUE(Lecture_ok);
  EXPECT_EQ(state_dump(), before);
  EXPECT_EQ(legend_main.text.substr(legend_main.text.size() - 14), "SPGR: F m -3 m");
  EXPECT_EQ(data_file(1).name, deep + "alpha.dat");
  // A text is cut at the 256 characters of its record.
  reset_plot();
  read_lines("MAIN LEGEND TEXT: " + std::string(300, 't') + "\nPATTERN\nNUMBER OF POINTS: 1\nDATA: X Y\n1 1\nEND OF FILE\n");
  EXPECT_EQ(legend_main.text, std::string(256, 't'));
}

TEST_F(CurvanePgf, ChosenNamesCancelAndExtensions) {
  three_patterns("/d/");
  struct Case {
    std::string typed, written;
  } cases[] = {{"plain", "plain.PGF"}, {"kept.old", "kept.old"}, {"job.v2/fig", "job.v2/fig.PGF"}};
  fs::create_directories(folder / "job.v2");
  for (const Case& c : cases) {
    chosen = (folder / c.typed).string();
    save_as_pgf("save");
    EXPECT_TRUE(fs::exists(folder / c.written)) << c.typed;
  }
  const std::size_t shown = boxes.size();
  chosen.reset();
  save_as_pgf("save");
  chosen = "  ";
  save_as_pgf("save");
  EXPECT_EQ(boxes.size(), shown) << "a cancelled or blank name writes and says nothing";
  // An unwritable folder: the box names the file, nothing is left.
  chosen = (folder / "missing" / "fig").string();
  save_as_pgf("save");
  EXPECT_EQ(boxes.back().text, "! Problem !");
  EXPECT_NE(boxes.back().caption.find("missing/fig.PGF"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder / "missing"));
}

// A template keeps every pattern's header, drawn or not, without file
// names or points; read over a loaded profile it sets the profile's
// features.
TEST_F(CurvanePgf, TemplateKeepsHiddenPatternsAndSetsProfileFeatures) {
  three_patterns("/d/");
  trace_pattern(2) = false;
  const std::string plot = text_of(pgf_lines(false));
  EXPECT_EQ(plot.find("PATTERN #:      2"), std::string::npos) << "a hidden pattern is left out of a .PGF";
  EXPECT_NE(plot.find("PATTERN #:      3"), std::string::npos);
  const std::string tpl = text_of(pgf_lines(true));
  EXPECT_TRUE(tpl.starts_with("# PRF template file created by Curvane:\n"));
  EXPECT_NE(tpl.find("PATTERN #:      2"), std::string::npos);
  EXPECT_EQ(tpl.find("DATA:"), std::string::npos);
  EXPECT_EQ(tpl.find("FILE NAME  :"), std::string::npos);
  EXPECT_EQ(tpl.find("NUMBER OF POINTS"), std::string::npos);

  reset_plot();
  read_lines(tpl, "TPL");
  ASSERT_TRUE(Lecture_ok);
  EXPECT_EQ(Npat, 3);
  EXPECT_EQ(nb_pattern_to_plot, 3);
  EXPECT_EQ(PRF_pattern(2), (feature_t{65536 * 255, 2, 3.5f, 0, 2}));
  EXPECT_TRUE(legend_PRF_filename.write) << "the file-name flag goes to the profile plots";
  EXPECT_FALSE(legend_filename.write);
}

TEST_F(CurvanePgf, MicrostructurePlotWritesSpaceZeroAndItsKind) {
  three_patterns("/d/");
  file_type.MIC = true;
  for (auto [whp, line] : {std::pair{true, "# X SPACE:           0 -1"}, std::pair{false, "# X SPACE:           0 -2"}}) {
    X_space = 1;
    WHP_plot = whp;
    ASS_plot = !whp;
    EXPECT_EQ(pgf_lines(false)[3], line);
    EXPECT_EQ(X_space, 0);
  }
}

TEST_F(CurvanePgf, EmptyPlotAndOverwideLimits) {
  three_patterns("/d/");
  Npat = 0;
  std::vector<std::string> lines = pgf_lines(false);
  EXPECT_EQ(lines.back(), "# END OF FILE");
  EXPECT_EQ(lines[lines.size() - 2], "# NUMBER OF PATTERNS:            0");
  // A limit too wide for its field is a row of asterisks, and a file
  // holding one is refused at that line.
  Npat = 3;
  zoom_Xmax = 1.0e12f;
  lines = pgf_lines(false);
  EXPECT_NE(lines[12].find(std::string(15, '*')), std::string::npos);
  reset_plot();
  read_lines(text_of(lines));
  EXPECT_FALSE(Lecture_ok);
  EXPECT_EQ(message_line, "line 13");
  EXPECT_EQ(Npat, 0);
}

// The reflection texts are on but there are none: no pattern of no point
// is written, and the file (last.pgf of a plain pattern) reads back.
TEST_F(CurvanePgf, NoTextPatternWithoutTexts) {
  three_patterns("/d/");
  indices_hkl.write = true;
  nombre_de_points(4) = 0;
  const std::vector<std::string> lines = pgf_lines(false);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "# NUMBER OF PATTERNS:            3"), lines.end());
  reset_plot();
  read_lines(text_of(lines));
  EXPECT_TRUE(Lecture_ok);
  EXPECT_EQ(Npat, 3);
  // With a text pattern of its own, it is the fourth.
  three_patterns("/d/");
  indices_hkl.write = true;
  nombre_de_points(4) = 2;
  trace_pattern(4) = true;
  X(1, 4) = 10.5f, X(2, 4) = 11.5f;
  const std::string text = text_of(pgf_lines(false));
  EXPECT_NE(text.find("# NUMBER OF PATTERNS:            4"), std::string::npos);
  reset_plot();
  read_lines(text);
  EXPECT_TRUE(Lecture_ok);
  EXPECT_EQ(Npat, 4);
}

// The text pattern of reflection positions comes back as the commented
// pattern with its texts shown; saved again it is a comment section.
TEST_F(CurvanePgf, TextSectionComesBackAsTheCommentedPattern) {
  read_lines(pattern_block("NUMBER OF POINTS: 2\nDATA: X Y TEXT\n 30.0 100.0   (1 1 0)  30.0000\n 31.5 80.0 (2 0 0)\n") +
             "# >>>>>>>> PATTERN #:      2\nNUMBER OF POINTS: 1\nDATA: X Y\n 1 2\nEND OF FILE\n");
  ASSERT_TRUE(Lecture_ok);
  EXPECT_EQ(special_pat, 1);
  EXPECT_TRUE(indices_hkl.write);
  EXPECT_EQ(H_ref(1).hkl, "(1 1 0)  30.0000");
  EXPECT_EQ(H_ref(2).hkl, "(2 0 0)");
  indices_hkl.write = false;
  trace_pattern(1) = trace_pattern(2) = true;
  const std::string again = text_of(pgf_lines(false));
  EXPECT_NE(again.find("#   DATA: X Y COMMENT\n     30.0000000    100.0000000     (1 1 0)  30.0000\n"),
            std::string::npos);
  read_lines(again);
  ASSERT_TRUE(Lecture_ok);
  EXPECT_FALSE(indices_hkl.write);
}

// The reader's cases: each file (its lines after the markers) and what it
// gives.
TEST_F(CurvanePgf, ReaderCases) {
  const std::string one_pattern = "PATTERN #: 9\nNUMBER OF POINTS: 2\nDATA: X Y\n 1.0 10.0\n 2.0 20.0\nEND OF FILE\n";
  const Reader_Case cases[] = {
      {"markers are optional and the PATTERN number is not used",
       "# >>>>>>>> PATTERN #: 7\nNUMBER OF POINTS: 1\nDATA: X Y\n 1 2\nPATTERN #: 3\n# NUMBER OF POINTS: 1\n# DATA: X Y\n 3 "
       "4\nEND OF FILE\n",
       true, [] { EXPECT_EQ(Npat, 2);
         EXPECT_EQ(X(1, 2), 3.0f); }},
      {"longer keywords are tested first",
       "X LEGEND TEXT   : Q\nX LEGEND COLOR : RGB(  0,  0,255)\nX LEGEND POSITION AND ROTATION: 0.3 0.8 5\nMAIN TITLE "
       "COLOR: 255\n" +
           one_pattern,
       true,
       [] {
         EXPECT_EQ(legend_X.text, "Q");
         EXPECT_EQ(legend_X.color, 16711680);
         EXPECT_FLOAT_EQ(legend_X.rotation, 5.0f);
         EXPECT_EQ(legend_main.color, 255);
         EXPECT_EQ(legend_X.font.face, "Arial") << "no colour line is a font line";
       }},
      {"FILE NAME before PATTERN is the font line, after it the data file",
       "#     FILE NAME:  Courier New               10          F          F          F          T\nPATTERN\nFILE NAME "
       ": nacl.dat\nPATTERN\nFILE NAME : /runs/kcl.dat\nNUMBER OF POINTS: 1\nDATA: X Y\n1 1\nEND OF FILE\n",
       true,
       [] {
         EXPECT_EQ(legend_filename.font.face, "Courier New");
         EXPECT_TRUE(legend_filename.font.bold);
         EXPECT_EQ(data_file(1).name, data_directory + "nacl.dat");
         EXPECT_EQ(data_file(2).name, "/runs/kcl.dat");
       }},
      {"a line of numbers is read as its first 132 characters",
       "XMIN XMAX: 1.5 1.8" + std::string(114, ' ') + " 7 8\n" + one_pattern, true,
       [] {
         EXPECT_TRUE(focus) << "two numbers: the X limits";
         EXPECT_FLOAT_EQ(zoom_Xmax, 1.8f);
       }},
      {"no END OF FILE line", "PATTERN\nNUMBER OF POINTS: 1\nDATA: X Y\n1 1\n", false, [] { EXPECT_EQ(Npat, 0); }},
      {"graduations a frame can show", "X AND Y GRADUATIONS:  4  100  4  2\n" + one_pattern, true,
       [] { EXPECT_EQ(grad_Y.nb, 100); }},
      {"more graduations than a frame can show refuse the file at their line",
       "Y SCALE: LINEAR\n# X AND Y GRADUATIONS:  4  2147483647  4  2\n" + one_pattern, false,
       [] {
         EXPECT_EQ(message_line, "line 2");
         EXPECT_EQ(Npat, 0);
       }},
      {"so do more minor intervals, or fewer than none", "X AND Y GRADUATIONS:  4  4  10000000  2\n" + one_pattern,
       false, [] { EXPECT_EQ(message_line, "line 1"); }},
      {"a negative count", "X AND Y GRADUATIONS:  -4  4\n" + one_pattern, false,
       [] { EXPECT_EQ(message_line, "line 1"); }},
      {"END OF FILE without a pattern", "Y SCALE: LOG\nEND OF FILE\n", false, [] { EXPECT_EQ(Npat, 0); }},
      {"X limits without Y limits: focus, Y from the data", "XMIN XMAX: 1.5 1.8\n" + one_pattern, true,
       [] {
         EXPECT_FALSE(zoom);
         EXPECT_TRUE(focus);
         EXPECT_FLOAT_EQ(zoom_Ymin, 10.0f);
         EXPECT_FLOAT_EQ(zoom_Ymax, 20.0f);
         EXPECT_FLOAT_EQ(user_zoom_xmin, 1.5f);
       }},
      {"neither: the data's limits, zoom and focus as they were", one_pattern, true,
       [] {
         EXPECT_FALSE(zoom || focus);
         EXPECT_FLOAT_EQ(zoom_Xmin, 1.0f);
         EXPECT_FLOAT_EQ(zoom_Xmax, 2.0f);
       }},
      {"six numbers: the first graduation fixed, the last automatic", "XMIN XMAX: 10.0 80.0 10.0 80.0 0 1\n" + one_pattern,
       true,
       [] {
         EXPECT_FLOAT_EQ(first_grad_X, 10.0f);
         EXPECT_FALSE(auto_first_grad_X);
         EXPECT_TRUE(auto_last_grad_X);
       }},
      {"frame width out of range and a tick of 12", "FRAME FEATURES: 0.95 3 3 3 1 1 12 4 3 3\n" + one_pattern, true,
       [] {
         EXPECT_FLOAT_EQ(cadre.largeur, 0.7f);
         EXPECT_FLOAT_EQ(cadre.largeur_tmp, 0.7f);
         EXPECT_FLOAT_EQ(cadre.gauche, 0.15f);
         EXPECT_EQ(major_X_tics.length, 4);
       }},
      {"the older six-number frame line", "FRAME FEATURES: 0.5 2 5 1 6 2\n" + one_pattern, true,
       [] {
         EXPECT_EQ(major_Y_tics.thickness, 5);
         EXPECT_EQ(minor_Y_tics.thickness, 1);
         EXPECT_EQ(major_Y_tics.length, 6);
         EXPECT_EQ(minor_Y_tics.length, 2);
       }},
      {"graduations 0 and 5", "X AND Y GRADUATIONS: 0 5\n" + one_pattern, true,
       [] {
         EXPECT_TRUE(grad_auto_X);
         EXPECT_FALSE(grad_auto_Y);
         EXPECT_EQ(grad_Y.nb, 5);
         EXPECT_EQ(X_tics_number, 0);
       }},
      {"a colour text of two numbers", "PLOT FRAME COLOR: RGB(1,2)\n" + one_pattern, false, [] {}},
      {"short data lines continue on the next",
       "PATTERN\nNUMBER OF POINTS: 3\nDATA: X Y SIGY\n1.0 10.0\n 0.5 2.0 20.0 0.7\nx y z\n3 30 1\nEND OF FILE\n", true,
       [] {
         EXPECT_FLOAT_EQ(sigY(1, 1), 0.5f) << "the first point ends on the second line";
         EXPECT_FLOAT_EQ(X(2, 1), 0.0f) << "a line that does not read leaves its point";
         EXPECT_FLOAT_EQ(X(3, 1), 3.0f);
         EXPECT_FLOAT_EQ(Y(3, 1), 30.0f);
         EXPECT_TRUE(sigma(1));
       }},
      {"a pattern item before any PATTERN line", "MARKER: 3\n" + one_pattern, false,
       [] { EXPECT_EQ(Npat, 0); }},
      {"more excluded regions than the table holds", "NUMBER OF EXCLUDED REGIONS: 101\n" + one_pattern, false, [] {}},
  };
  for (const Reader_Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_plot();
    legend_X.font.face = "Arial";
    read_lines(c.file);
    EXPECT_EQ(Lecture_ok, c.ok);
    c.check();
  }
  // The refusals that say so.
  std::vector<std::string> texts;
  for (const Recorded_Box& b : boxes) texts.push_back(b.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "PATTERN NUMBER NOT DEFINED !"), texts.end());
}

// The refinement program's own plot files read to their points.
TEST_F(CurvanePgf, RefinementProgramPlotFilesRead) {
  for (const char* name : {"plot_anomalous.pgf", "plot_simulated.pgf"}) {
    SCOPED_TRACE(name);
    reset_plot();
    MaxPoints = 1000;
    current_file_name = klvr_test::source_path(std::string("tests/refinement/end_of_run/golden/") + name).string();
    lecture_fichier_pgf("PGF");
    ASSERT_TRUE(Lecture_ok);
    ASSERT_GE(Npat, 3);
    for (int p = 1; p <= Npat; ++p) EXPECT_GT(nombre_de_points(p), 0);
  }
  EXPECT_FLOAT_EQ(X(1, 1), X(1, 1));
  reset_plot();
  current_file_name = klvr_test::source_path("tests/refinement/end_of_run/golden/plot_anomalous.pgf").string();
  lecture_fichier_pgf("PGF");
  EXPECT_FLOAT_EQ(X(5, 1), 0.147856f);
  EXPECT_FLOAT_EQ(Y(5, 1), -10.147545f);
  EXPECT_FLOAT_EQ(cadre.largeur, 0.7f);
  EXPECT_EQ(major_Y_tics.thickness, 3) << "the six-number frame line";
  EXPECT_EQ(data_file(1).title, "Delta{Yobs(res)-Yobs(nres)}");
}

// A marker size or a pen width is refused at its line unless the plot
// files and the PostScript line width can hold it.
TEST_F(CurvanePgf, AMarkerSizeOrPenWidthOutOfReachIsRefusedWithItsLine) {
  three_patterns("/d/");
  const std::vector<std::string> lines = pgf_lines(false);
  struct Case {
    const char* key;
    std::vector<std::pair<const char*, bool>> values;  // with whether it reads
  };
  const Case cases[] = {
      {"#              SIZE : ",
       {{"-1.0", false}, {"100.0", false}, {"2147483648", false}, {"NaN", false}, {"Inf", false}, {"0.0", true},
        {"99.9", true}}},
      {"#         PEN WIDTH : ", {{"-1", false}, {"100", false}, {"-9999", false}, {"0", true}, {"99", true}}},
  };
  for (const Case& c : cases) {
    std::size_t at = 0;
    while (at < lines.size() && lines[at].find(c.key) != 0) ++at;
    ASSERT_LT(at, lines.size()) << c.key;
    for (const auto& [value, reads] : c.values) {
      SCOPED_TRACE(std::string(c.key) + value);
      std::vector<std::string> changed = lines;
      changed[at] = std::string(c.key) + value;
      reset_plot();
      read_lines(text_of(changed));
      EXPECT_EQ(Lecture_ok, reads);
      if (!reads) EXPECT_EQ(message_line, "line " + std::to_string(at + 1));
    }
  }
}

// A truncated file: refused at its end, nothing counted.
TEST_F(CurvanePgf, TruncatedFileIsRefusedWithItsLine) {
  three_patterns("/d/");
  std::vector<std::string> lines = pgf_lines(false);
  lines.resize(lines.size() - 3);
  reset_plot();
  read_lines(text_of(lines));
  EXPECT_FALSE(Lecture_ok);
  EXPECT_EQ(Npat, 0);
  EXPECT_EQ(message_line, "line " + std::to_string(lines.size()));
}

// A name that is not a plain file that can be read: refused at once with
// the reason, which the refusal says (a pipe without a writer is not
// waited for). The superuser reads a file of mode 000: that case is left
// out for him.
TEST_F(CurvanePgf, AFileThatCannotBeOpenedIsRefusedWithTheReason) {
  fs::create_directories(folder / "dir.pgf");
  const fs::path pipe = folder / "pipe.pgf";
  fs::remove(pipe);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  write(folder / "locked.pgf", "PATTERN\nEND OF FILE\n");
  fs::permissions(folder / "locked.pgf", fs::perms::none);
  struct Case {
    const char* name;
    const char* reason;
  };
  const Case cases[] = {{"dir.pgf", "it is a folder"},
                        {"pipe.pgf", "it is not a plain file"},
                        {"gone.pgf", "it does not exist"},
                        {"locked.pgf", "permission denied"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string_view(c.name) == "locked.pgf" && ::geteuid() == 0) continue;
    message_line = "line 9";
    current_file_name = (folder / c.name).string();
    Lecture_ok = true;
    lecture_fichier_pgf("PGF");
    EXPECT_FALSE(Lecture_ok);
    EXPECT_TRUE(plot_file_refusal_due());
    EXPECT_EQ(plot_file_refusal(current_file_name), std::string("! Error reading the ") + c.name + " file: " + c.reason + " !");
  }
  fs::permissions(folder / "locked.pgf", fs::perms::owner_read | fs::perms::owner_write);
  fs::remove(pipe);
  // A file read again clears the reason: its refusal names its line.
  read_lines("Y SCALE: LINEAR\n");
  EXPECT_FALSE(Lecture_ok);
  EXPECT_EQ(plot_file_refusal(current_file_name), "! Error reading the read.pgf file: line 2 (END OF FILE) line !");
}

}  // namespace
