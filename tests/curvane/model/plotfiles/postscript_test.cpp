// The PostScript export: a small plot's file to the character, the pages
// of a table of plots rendered by Ghostscript and probed at the pixels the
// data, the frame fraction and the page size give, the texts and fonts,
// the curves' styles and markers, the names and the failures.
#include <cmath>
#include <filesystem>

#include "curvane/model/graphics/postscript.h"
#include "platform/runtime/ftext.h"
#include "tests/curvane/model/plotfiles/page_render.h"
#include "tests/curvane/model/plotfiles/plotfile_fixture.h"

namespace fs = std::filesystem;
using namespace curvane;

namespace {

constexpr std::array<int, 3> red{255, 0, 0}, blue{0, 0, 255}, black{0, 0, 0}, white{255, 255, 255};

class CurvanePostScript : public PlotFileTest {
 protected:
  void SetUp() override {
    PlotFileTest::SetUp();
    back_screen_color = 166 + 256 * 202 + 65536 * 240;
    back_plot_color = 255 + 256 * 255 + 65536 * 255;
    frame_color = 0;
    cadre = {};
  }
  // The frame of the page as the page size and the frame fraction give it.
  struct Frame {
    float x1, x2, y1, y2;
  };
  static Frame expected_frame(bool landscape) {
    const float W = landscape ? 792.0f : 612.0f, H = landscape ? 612.0f : 396.0f, y0 = landscape ? 0.0f : 396.0f;
    const float g = grad_Y.write ? 50.0f : 0.0f;
    const float width = std::floor(0.7f * W + 0.5f) * cadre.largeur * 1.42857f;
    const float dx = std::floor((W - width - g - 25.0f) * 0.5f + 0.5f);
    const float h = std::floor(0.7f * H + 0.5f), dy = std::floor((H - h) * 0.5f + 0.5f);
    return {dx + g + 25.0f, W - dx, y0 + dy, y0 + H - dy};
  }
  // A data point on the page, then its pixel (column, row) at 72 dpi.
  static std::array<int, 2> pixel_of(const Frame& f, bool landscape, float x, float y) {
    const float u = f.x1 + (x - first_X) / (last_X - first_X) * (f.x2 - f.x1);
    const float v = f.y1 + (y - first_y) / (last_y - first_y) * (f.y2 - f.y1);
    return page_pixel(landscape, u, v);
  }
  static std::array<int, 2> page_pixel(bool landscape, float u, float v) {
    if (landscape) return {static_cast<int>(std::lround(612.0f - v)), static_cast<int>(std::lround(792.0f - u))};
    return {static_cast<int>(std::lround(u)), static_cast<int>(std::lround(792.0f - v))};
  }
  std::string export_to(const std::string& name) {
    chosen = (fs::current_path() / name).string();
    create_postscript_file("");
    return chosen_path(*chosen, ".EPS");
  }
};

TEST_F(CurvanePostScript, SmallPlotMatchesItsGolden) {
  spike_plot();
  orientation_paysage = true;
  const std::string file = export_to("spike");
  check_golden("spike.EPS", klvr_test::read_file(file));
  EXPECT_EQ(boxes.back().text, "PostScript spike.EPS file has been created");
}

// Each plot of the table rendered: no error, the curve's colour at the
// spike's column and on the line's row, the frame's edges where the page
// and the fraction put them, the backgrounds elsewhere, the ink within
// the declared box.
TEST_F(CurvanePostScript, RenderedPagesShowTheCurveAndTheFrameWhereTheyBelong) {
  struct Case {
    const char* name;
    bool landscape;
    float fraction;
    bool grid;
  } cases[] = {{"landscape", true, 0.7f, false}, {"portrait", false, 0.7f, false}, {"narrow_grid", true, 0.4f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cadre.largeur = cadre.largeur_tmp = c.fraction;
    grille_X = grille_Y = c.grid;
    orientation_paysage = c.landscape;
    spike_plot();
    const std::string file = export_to(c.name);
    EXPECT_EQ(klvr_test::read_lines(file)[5], "%%BoundingBox: 0  0  612  792                  ");
    const Rendered_Page page = render_postscript(file);
    ASSERT_TRUE(page.ok) << page.errors;
    EXPECT_EQ(page.errors, "");
    ASSERT_EQ(page.width, 612);
    ASSERT_EQ(page.height, 792);
    const Frame f = expected_frame(c.landscape);
    EXPECT_FLOAT_EQ(X1PS, f.x1);
    EXPECT_FLOAT_EQ(Y2PS, f.y2);
    // The line's row at x = 12, the spike's top at x = 15.
    const auto line = pixel_of(f, c.landscape, 12.0f, 100.0f);
    EXPECT_TRUE(page.near(line[0], line[1], red)) << line[0] << "," << line[1];
    const auto top = pixel_of(f, c.landscape, 15.0f, 1000.0f);
    if (!c.grid) EXPECT_TRUE(page.near(top[0], top[1], red)) << top[0] << "," << top[1];
    // The frame's left edge half-way up, the frame's background inside,
    // the page's outside (below the frame).
    const auto edge = page_pixel(c.landscape, f.x1, 0.5f * (f.y1 + f.y2) + 3.0f);
    EXPECT_TRUE(page.near(edge[0], edge[1], black)) << edge[0] << "," << edge[1];
    const auto inside = pixel_of(f, c.landscape, 17.5f, 600.0f);
    if (!c.grid) EXPECT_EQ(page.at(inside[0], inside[1]), white);
    const auto outside = page_pixel(c.landscape, 0.5f * (f.x1 + f.x2), f.y1 - 5.0f);
    // The colour's intensities are written with two decimals.
    const auto screen = page.at(outside[0], outside[1]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(screen[k], (std::array<int, 3>{166, 202, 240})[k], 2);
    // The page's background covers the page: the ink's box is the page,
    // give or take the device's pixel.
    const std::array<int, 4> box = ink_box(file);
    EXPECT_GE(box[0], -1);
    EXPECT_GE(box[1], -1);
    EXPECT_LE(box[2], 613);
    EXPECT_LE(box[3], 793);
    if (!c.landscape) EXPECT_GE(Y1PS, 396.0f) << "portrait: the upper half";
  }
}

// Two patterns with the eight markers, error bars, a logarithmic scale:
// rendered without error, each marker's ink around its point.
TEST_F(CurvanePostScript, MarkersErrorBarsAndLogScaleRender) {
  orientation_paysage = true;
  std::vector<float> x;
  for (int i = 0; i < 8; ++i) x.push_back(11.0f + static_cast<float>(i));
  load_test_curves(2, x);
  for (int i = 1; i <= 8; ++i) Y(i, 1) = 300.0f, Y(i, 2) = 700.0f, sigY(i, 2) = 50.0f;
  pattern(1) = {255, 1, 4.0f, 0, 2};
  pattern(2) = {65536 * 255, 5, 4.0f, 0, 2};
  sigma_arrays = true;
  sigma(2) = true;
  trace_sigma = true;
  for (int kind = 1; kind <= 8; ++kind) {
    SCOPED_TRACE(kind);
    pattern(1).type = pattern(2).type = kind;
    show_window(10.0f, 20.0f, 0.0f, 1000.0f);
    const std::string file = export_to("markers" + std::to_string(kind));
    const Rendered_Page page = render_postscript(file);
    ASSERT_TRUE(page.ok) << page.errors;
    const Frame f = expected_frame(true);
    for (int i = 1; i <= 8; i += 3) {
      const auto p1 = pixel_of(f, true, X(i, 1), 300.0f), p2 = pixel_of(f, true, X(i, 2), 700.0f);
      EXPECT_TRUE(page.near(p1[0], p1[1], red, 5)) << "pattern 1 point " << i;
      EXPECT_TRUE(page.near(p2[0], p2[1], blue, 5)) << "pattern 2 point " << i;
    }
  }
  // The error bar's end above pattern 2's points (the bars take the last
  // pattern's colour).
  const Frame f = expected_frame(true);
  const Rendered_Page page = render_postscript("markers8.EPS");
  const auto bar = pixel_of(f, true, X(1, 2), 750.0f);
  EXPECT_TRUE(page.near(bar[0], bar[1], blue));
  // A logarithmic scale: the values as the scale leaves them (the bars,
  // taller than the frame, kept on its edges).
  scale_Y = {false, false, true, false};
  for (int i = 1; i <= 8; ++i) Y(i, 1) = std::log10(300.0f), Y(i, 2) = std::log10(700.0f);
  show_window(10.0f, 20.0f, 2.0f, 3.0f);
  const Rendered_Page log_page = render_postscript(export_to("log"));
  ASSERT_TRUE(log_page.ok) << log_page.errors;
  const auto p = pixel_of(f, true, X(1, 1) + 0.3f, std::log10(300.0f));
  EXPECT_TRUE(log_page.near(p[0], p[1], white)) << "beside the bar";
  const auto bar_top = pixel_of(f, true, X(1, 2), 2.97f);
  EXPECT_TRUE(log_page.near(bar_top[0], bar_top[1], blue, 2)) << "the bar up to the frame's top";
  trace_sigma = false;
  const Rendered_Page no_bars = render_postscript(export_to("log"));
  EXPECT_TRUE(no_bars.near(pixel_of(f, true, X(1, 1), std::log10(300.0f))[0],
                           pixel_of(f, true, X(1, 1), std::log10(300.0f))[1], red, 5));
}

// The font prolog and the texts' escapes to the character, the "Å" of a
// title rendered.
TEST_F(CurvanePostScript, TextsAndFonts) {
  ps_file.clear();
  definition_new_font();
  for (const char* text : {"Fe2O3 (300 K)", "r\u00e9sultat", "angle 30\u00b0", "   ", "Cu K\u00e0 \u00c5"}) ecrire_ps(text);
  ecrire_ps("centred", "center");
  struct Font_Case {
    font_t font;
    const char* line;
  } fonts[] = {{{"Courier New", 10, false, false, false, true}, "/Courier-Bold findfont  7.50 scalefont setfont"},
               {{"Calibri Light", 12, false, false, false, false}, "/Arial findfont  9.00 scalefont setfont"},
               {{"Calibri", 10, true, false, false, true}, "/Arial-Italic-Bold findfont  7.50 scalefont setfont"},
               {{"Times New Roman", 14, true, false, false, false}, "/Times-Italic findfont 10.50 scalefont setfont"},
               {{"Arial", 10, false, true, true, false}, "/Arial-Underline-Strikeout findfont  7.50 scalefont setfont"}};
  for (const Font_Case& c : fonts) select_font_ps(c.font);
  check_golden("prolog_and_texts.ps", text_of(ps_file));
  // Each font re-encoded under its own name before its first use.
  for (std::size_t k = 0; k < std::size(fonts); ++k) {
    const std::size_t at = ps_file.size() - 3 * (std::size(fonts) - k);
    const std::string face = std::string(fonts[k].line).substr(1, std::string(fonts[k].line).find(' ') - 1);
    EXPECT_EQ(ps_file[at], " /" + face + " /" + face + " symbolvec");
    EXPECT_EQ(ps_file[at + 1], "  ReEncodeSmall");
    EXPECT_EQ(ps_file[at + 2], fonts[k].line);
  }
  select_font_ps(fonts[0].font);
  EXPECT_EQ(ps_file.back(), fonts[0].line) << "once a file";
  EXPECT_EQ(ps_file[ps_file.size() - 2], fonts[4].line);

  // A main title with Å, rendered: ink where its centre is.
  spike_plot();
  orientation_paysage = true;
  legend_main.text = "\u00c5\u00c5\u00c5";
  legend_main.font = {"Times", 40, false, false, false, true};
  const std::string file = export_to("angstrom");
  EXPECT_NE(klvr_test::read_file(file).find("( \\301\\301\\301)  "), std::string::npos);
  const Rendered_Page page = render_postscript(file);
  ASSERT_TRUE(page.ok) << page.errors;
  const Frame f = expected_frame(true);
  const float ty = f.y2 + 0.075f * (f.y2 - f.y1);
  int ink = 0;
  for (float u = 0.5f * (f.x1 + f.x2) - 20.0f; u <= 0.5f * (f.x1 + f.x2) + 20.0f; u += 1.0f)
    for (float v = ty; v <= ty + 20.0f; v += 1.0f) {
      const auto px = page_pixel(true, u, v);
      if (page.at(px[0], px[1]) == black) ++ink;
    }
  EXPECT_GT(ink, 20) << "the letters drawn above the frame";
}

// The titles' accented letters read back from the rendered page, whatever
// font shows them: the d and Q titles in a bold italic Times (which the
// prolog's four fonts are not) showed "d (`)".
TEST_F(CurvanePostScript, AccentedTitlesReadBackFromTheRenderedPage) {
  spike_plot();
  orientation_paysage = true;
  legend_X.text = "d (\u00c5)";
  legend_X.font = {"Times New Roman", 12, true, false, false, true};
  legend_Y.text = "Q (\u00c5-1)";
  legend_Y.font = {"Arial", 12, false, false, false, true};
  legend_main.text = "r\u00e9sultat \u00e0 300\u00b0";
  legend_main.font = {"Courier New", 14, true, false, false, false};
  const std::string file = export_to("accents");
  ASSERT_EQ(klvr_test::run_process("/usr/bin/ps2pdf", {file, "accents.pdf"}).status, 0);
  const klvr_test::ProcessResult text = klvr_test::run_process("/usr/bin/pdftotext", {"-enc", "UTF-8", "accents.pdf", "-"});
  ASSERT_EQ(text.status, 0) << text.err;
  for (const char* shown : {"d (\u00c5)", "r\u00e9sultat", "\u00e0"})
    EXPECT_NE(text.out.find(shown), std::string::npos) << shown << " in:\n" << text.out;
  // The Y title runs upward: its letters come out one a line.
  std::string upward;
  for (char c : text.out)
    if (c != '\n' && c != ' ') upward += c;
  EXPECT_NE(upward.find("Q(\u00c5-1)"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find('`'), std::string::npos) << text.out;
}

// The composed X titles of the stock spaces and a user's title.
TEST_F(CurvanePostScript, XTitles) {
  spike_plot();
  struct Case {
    std::string title, first_piece;
  } cases[] = {{"", "( 2)  show"},
               {"2 The", "( 2)  show"},
               {"t.o.f. (microsec.)", "( t.o.f.\\040\\50)  show"},
               {"my (own) title", "( my\\040\\050own\\051\\040title)  show"}};
  for (const Case& c : cases) {
    legend_X.text = c.title;
    ps_file.clear();
    ecrire_texte_ps();
    EXPECT_EQ(ps_file.at(3), c.first_piece) << c.title;
  }
  legend_X.text = "";
  ps_file.clear();
  ecrire_texte_ps();
  EXPECT_EQ(ps_file.at(4), "/Symbol findfont 15.00 scalefont setfont");
  EXPECT_EQ(ps_file.at(5), "( q)  show");
  EXPECT_EQ(ps_file.at(7), "( \\040\\050\\353\\051)  show");
}

// Graduations: 4 major intervals of 5 minor ones give 5 major ticks and
// 4 x 4 minor ones; Y labels below 0 are left out.
TEST_F(CurvanePostScript, GraduationsAndMinorTicks) {
  spike_plot();
  grad_auto_X = false;
  grad_X.nb = 4;
  X_tics_number = 5;
  show_window(10.0f, 20.0f, -100.0f, 100.0f);
  grad_X.nb = 4, div_x = 2.5f, borne_inf_x = 10.0f;
  auto_first_grad_X = auto_last_grad_X = true;
  grad_Y.nb = 4, div_y = 50.0f, borne_inf_y = -100.0f;
  write_neg_grad = false;
  ps_file.clear();
  place_frame_ps();
  trace_cadre_ps();
  int minor = 0, labels = 0;
  for (std::size_t k = 0; k + 1 < ps_file.size(); ++k) {
    if (ps_file[k].ends_with(" moveto") && ps_file[k + 1].ends_with(" lineto")) {
      const float y0 = std::stof(ps_file[k].substr(10, 8)), y1 = std::stof(ps_file[k + 1].substr(10, 8));
      if (std::fabs(y1 - y0) == 4.0f && std::fabs(std::stof(ps_file[k].substr(1, 8)) -
                                                   std::stof(ps_file[k + 1].substr(1, 8))) < 0.01f)
        ++minor;
    }
    if (ps_file[k].ends_with(")  show")) ++labels;
  }
  EXPECT_EQ(minor, 2 * 4 * 4) << "4 x 4 minor ticks at the bottom and at the top";
  EXPECT_EQ(labels, 5 + 3) << "5 X labels, the Y labels 0, 50 and 100";
}

// Graduations fixed beyond the window shown (the window of a fit that was
// refused, or ends typed wide): only the ticks and labels on the frame are
// written, never a coordinate outside it (a field of '*' that a
// PostScript reader refuses).
TEST_F(CurvanePostScript, TicksOffTheFrameAreLeftOut) {
  spike_plot();
  grad_auto_X = false;
  grad_X.nb = 10;
  X_tics_number = 5;
  show_window(28.0f, 28.01f, 0.0f, 1100.0f);
  borne_inf_x = 20.0f, div_x = 10.0f;  // the graduations of 20 to 120
  auto_first_grad_X = auto_last_grad_X = false;
  ps_file.clear();
  place_frame_ps();
  trace_cadre_ps();
  int inside = 0;
  for (const std::string& l : ps_file) {
    if (!l.ends_with(" moveto") && !l.ends_with(" lineto")) continue;
    ASSERT_EQ(l.find('*'), std::string::npos) << l;
    const float x = std::stof(l.substr(0, 9)), y = std::stof(l.substr(9, 9));
    EXPECT_TRUE(x >= X1PS - 0.5f - 40.0f && x <= X2PS + 0.5f) << l;  // Y labels stand left of the frame
    EXPECT_TRUE(y >= Y1PS - 20.5f && y <= Y2PS + 0.5f) << l;           // X labels below it
    ++inside;
  }
  EXPECT_GT(inside, 8) << "the frame's Y ticks are still written";
}

// The styles and markers: which lines a pattern writes.
TEST_F(CurvanePostScript, StylesAndMarkersWriteTheirLines) {
  spike_plot();
  struct Case {
    int type;
    float size;
    int style;
    bool newpath, polyline, sticks;
  } cases[] = {{0, 0.0f, 1, false, true, false},  {3, 2.0f, 0, true, false, false}, {3, 2.0f, 2, true, false, false},
               {3, 2.0f, 3, true, false, false}, {9, 2.0f, 1, true, true, false},  {0, 0.0f, 4, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    pattern(1) = {255, c.type, c.size, c.style, 2};
    ps_file.clear();
    place_frame_ps();
    plot_ps();
    const std::string t = text_of(ps_file);
    EXPECT_EQ(ps_file.at(0), " 1.0 setlinewidth");
    EXPECT_EQ(ps_file.at(1), " 1.00 0.00 0.00  setrgbcolor");
    EXPECT_EQ(t.find("newpath") != std::string::npos, c.newpath);
    const std::size_t lines = static_cast<std::size_t>(std::count(ps_file.begin(), ps_file.end(), "stroke"));
    if (c.polyline && c.type == 0) EXPECT_EQ(lines, 1u);
    if (c.sticks) EXPECT_EQ(std::count_if(ps_file.begin(), ps_file.end(), [](const std::string& l) {
                    return l.ends_with(" lineto");
                  }), 11);
  }
  // Points outside the frame in X are dropped, in Y put on its edge.
  pattern(1) = {255, 0, 0.0f, 1, 2};
  Y(6, 1) = 5000.0f;
  X(1, 1) = 9.0f;
  ps_file.clear();
  place_frame_ps();
  plot_ps();
  EXPECT_EQ(std::count_if(ps_file.begin(), ps_file.end(), [](const std::string& l) { return l.ends_with("to"); }),
            10);
  EXPECT_NE(text_of(ps_file).find(rt::fmt("(1X,F8.2)", Y2PS) + " lineto"), std::string::npos);
  // Every marker kind's lines.
  ps_file.clear();
  pixel_X = 100.0f, pixel_Y = 200.0f;
  for (int kind = 0; kind <= 9; ++kind) trace_symbole_ps(kind, 3.0f, 1);
  check_golden("markers.ps", text_of(ps_file));
}

// The d-spacing label, against numpy's lambda / (2 sin theta).
TEST_F(CurvanePostScript, ReflectionLabelWithItsDSpacing) {
  spike_plot();
  write_position = true;
  indices_hkl.write = false;
  X_space = 1;
  longueur_d_onde(1) = 1.5406f;
  write_position_reflexion(1) = write_d_reflexion(1) = true;
  nombre_de_points(2) = 1;
  X(1, 2) = 15.0f;
  H_ref(1).i_phase = 1;
  const klvr_test::ProcessResult d = klvr_test::run_python_code(
      "import numpy as np\nprint('%.4f' % (1.5406 / (2 * np.sin(np.radians(15.0 / 2)))))");
  ASSERT_EQ(d.status, 0) << d.err;
  ps_file.clear();
  place_frame_ps();
  ecrire_texte_ps();
  const std::string expected = "( " + escaped_ps("     15.0000 [d = " + std::string(rt::trim(d.out.substr(0, d.out.find('\n')))) + " A]") + ")  show";
  EXPECT_NE(std::find(ps_file.begin(), ps_file.end(), expected), ps_file.end()) << expected;
  // A plain case by hand: 30 degrees at 1.5406 A is d = 1.5406 / (2 sin 15) = 2.9762 A.
  EXPECT_EQ(reflection_position_text(30.0f, 1, 1.5406f), "     30.0000 [d = 2.9762 A]");
}

// A command file's export is the menu's, in landscape.
TEST_F(CurvanePostScript, CommandFileWritesTheMenusFile) {
  spike_plot();
  orientation_paysage = true;
  const std::string menu = klvr_test::read_file(export_to("menu"));
  current_file_name = (fs::current_path() / "script.dat").string();
  create_postscript_file("CMD");
  EXPECT_EQ(klvr_test::read_file("script.EPS"), menu);
}

TEST_F(CurvanePostScript, NamesAndFailures) {
  spike_plot();
  struct Case {
    std::string typed, written;
  } cases[] = {{"fig", "fig.EPS"}, {"fig.ps", "fig.ps"}, {"my.plots/fig", "my.plots/fig.EPS"}};
  fs::create_directories("my.plots");
  for (const Case& c : cases) {
    chosen = (fs::current_path() / c.typed).string();
    create_postscript_file("");
    EXPECT_TRUE(fs::exists(c.written)) << c.typed;
  }
  // The command files: the current name's code, or curvane_eps.EPS.
  for (auto [current, written] : {std::pair{"nac.dat", "nac.EPS"}, std::pair{"nac", "curvane_eps.EPS"}}) {
    current_file_name = (fs::current_path() / current).string();
    const std::size_t shown = boxes.size();
    create_postscript_file("CMD");
    EXPECT_TRUE(fs::exists(written)) << current;
    EXPECT_EQ(boxes.size(), shown) << "nothing shown";
  }
  // An unwritable folder: the message names the file, no file is left.
  chosen = (fs::current_path() / "missing" / "fig").string();
  create_postscript_file("");
  EXPECT_EQ(boxes.back().text, "! Error opening the fig.EPS file !");
  EXPECT_FALSE(fs::exists("missing"));
}

}  // namespace
