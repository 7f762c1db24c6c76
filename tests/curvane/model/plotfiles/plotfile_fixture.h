// The fixture of the plot-file tests: the plot model's fixture with a
// fixed clock, the save dialog answered by the test, and a plot of three
// patterns (one with standard deviations, one commented, one plain) with
// user titles, moved legends, a zoom, excluded regions, graduations,
// frame features, fonts and colours; a state dump to compare.
#pragma once

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_figures.h"
#include "curvane/model/plotfiles/plot_files.h"
#include "curvane/model/shell/init_param.h"
#include "platform/runtime/format.h"
#include "tests/curvane/model/plot/plot_model_fixture.h"
#include "tests/support/files.h"

// A reader's case: the file, whether it reads, what it gives.
struct Reader_Case {
  const char* what;
  std::string file;
  bool ok;
  std::function<void()> check;
};

// The helpers are static and act on the plot model's global state, so a test calls a plot builder
// first and then changes single globals before it exports or dumps. What one test leaves there is
// cleared by the reset in the next SetUp.
class PlotFileTest : public PlotModelTest {
 protected:
  // Empty until a test assigns it, so the dialog hook returns no name by default.
  std::optional<std::string> chosen;  // what the save dialog answers
  // Each call of the dialog hook appends its request here, in call order, whether or not a name is
  // returned.
  std::vector<curvane::Save_Request> requests;

  void SetUp() override {
    // The base fixture goes first; the clock, the hooks and the reset below build on what it sets
    // up.
    PlotModelTest::SetUp();
    using namespace curvane;
    // A time written into a file would otherwise differ from run to run and break a comparison to
    // the character.
    plot_file_clock = [] { return rt::DateTime{2026, 3, 7, 9, 5, 31, 0, 0}; };
    plotfile_hooks = {};
    // The lambda holds this fixture's address and reads chosen at the time of the call, so a test
    // may change the answer between two exports.
    plotfile_hooks.get_save_file_name = [this](const Save_Request& r) {
      requests.push_back(r);
      return chosen;
    };
    reset_plot();
  }
  void TearDown() override {
    // Dropped while the fixture still exists, since the hook points to it and would dangle in a
    // later test.
    curvane::plotfile_hooks = {};
    PlotModelTest::TearDown();
  }

  // The state a reset leaves before a plot file is read (the arrays
  // cleared, the start-up values).
  static void reset_plot() {
    using namespace curvane;
    // Freed and allocated again so that no curve of an earlier plot survives; the flags and counts
    // are set after that.
    deallocate_arrays();
    allocate_arrays();
    init_param();
    definition_couleurs();
    sigma_arrays = true;
    allocate_sigma_arrays();
    file_type = {};
    prof_fit_type = {};
    scale_Y = {};
    trace_sigma = fichier_pgf = fichier_pgf_comm = fichier_cvq = false;
    special_pat = 0;
    modif_pattern_color = modif_pattern_marker = modif_pattern_style = modif_pattern_pen_width = false;
    nombre_de_regions_exclues = 0;
    indices_hkl.write = write_position = false;
    zoom = focus = false;
    plot_in_positive_order = true;
    first_file = last_file = step_file = 1;
    current_file.clear();
    // The range starts inside out, so the first value compared with it, say 12, is both below the
    // minimum and above the maximum.
    Xmini = Ymini = 1.0e9f;
    Xmaxi = Ymaxi = -1.0e9f;
    for (int i = 1; i <= MaxCourbes; ++i) trace_pattern(i) = false;
  }

  // The three patterns of the fixture, their data files named in folder.
  static void three_patterns(const std::string& folder) {
    using namespace curvane;
    const std::vector<float> x{10.0f, 10.5f, 11.0f, 11.5f, 12.0f};
    // Loads the curves before the lines below overwrite part of their values; indices start at 1
    // for both points and patterns.
    load_test_curves(3, x);
    for (int i = 1; i <= 5; ++i) {
      Y(i, 2) = 50.25f + static_cast<float>(i);
      sigY(i, 1) = sigY(i, 1) = 0.5f * static_cast<float>(i);
      H_ref(i).hkl = "(1 " + std::to_string(i) + " 0) ref";
    }
    // Pattern 1 alone carries standard deviations, and pattern 2 alone the reflection texts, so a
    // reader that mixes up the patterns changes the dump.
    sigma(1) = true;
    sigma(2) = sigma(3) = false;
    special_pat = 2;
    fichier_pgf_comm = true;
    // The folder is joined as it stands, so it must end with its separator.
    data_file(1).name = folder + "alpha.dat";
    data_file(2).name = folder + "beta.dat";
    data_file(3).name = folder + "gamma.dat";
    data_file(1).title = "sample A (300 K)";
    data_file(2).title = "sample B";
    data_file(3).title = "sample C";
    for (int k = 1; k <= 3; ++k) {
      data_file(k).format = 1;
      // Colours keep red in the low byte, then green, then blue: pattern 1 is red, 2 blue (65536 *
      // 255), 3 a half green (256 * 128). The other fields are marker type, size, style and pen
      // width, so pattern 2 gets type 2, size 3.5, style 0 and width 2.
      pattern(k) = {k == 1 ? 255 : k == 2 ? 65536 * 255 : 256 * 128, k, 1.5f + static_cast<float>(k), k % 2, k};
    }
    nb_pattern_to_plot = 3;
    num_file_on_screen = 1;
    legend_main.text = "NaCl at 300 K";
    legend_X.text = "2 Theta (deg.) sample B";
    legend_Y.text = "Counts";
    legend_X.position_X = 0.55f, legend_X.position_Y = 0.9f;
    legend_Y.position_X = 0.04f, legend_Y.position_Y = 0.45f, legend_Y.rotation = 90.0f;
    legend_main.position_X = 0.4f, legend_main.position_Y = 0.06f;
    legend_filename.position_X = 0.72f, legend_filename.position_Y = 0.2f;
    legend_main.color = 255;
    legend_X.color = 65536 * 255;
    grad_X.color = 256 * 100;
    // The window cuts off the end points 10 and 12 and keeps the three between them. The
    // graduation ends below differ from it, so swapping the two sets shows in the dump.
    zoom_Xmin = 10.25f, zoom_Xmax = 11.75f, zoom_Ymin = 100.0f, zoom_Ymax = 310.0f;
    borne_inf_x = first_grad_X = 10.5f, borne_sup_x = last_grad_X = 11.5f;
    borne_inf_y = first_grad_Y = 150.0f, borne_sup_y = last_grad_Y = 300.0f;
    auto_first_grad_X = false, auto_last_grad_X = true, auto_first_grad_Y = true, auto_last_grad_Y = false;
    nombre_de_regions_exclues = 2;
    // The first region surrounds the point at 10.5; the second falls between the points 11.5 and
    // 12 and holds none. The count above must match the pairs filled here.
    ALOW(1) = 10.4f, AHIGH(1) = 10.6f, ALOW(2) = 11.6f, AHIGH(2) = 11.7f;
    grad_auto_X = false, grad_X.nb = 4, grad_auto_Y = true, grad_Y.nb = 3;
    X_tics_number = 4, Y_tics_number = 2;
    grad_Y.write = false, write_neg_grad = false, legend_filename.write = true;
    grille_X = true;
    cadre.largeur = cadre.largeur_tmp = 0.6f;
    frame_line_thickness = 2, major_X_tics = {3, 5}, minor_Y_tics = {2, 2};
    trace_sigma = true;
    // Blue 255 and red 200 with no green, as 256 * 255 * 256 equals 65536 * 255.
    back_plot_color = 256 * 255 * 256 + 200;
    legend_main.font = {"Times New Roman", 14, false, false, false, true, 0.0f};
    grad_Y.font = {"Arial", 9, true, false, false, false, 0.0f};
    zoom = true;
  }

  // One pattern from 10 to 20 at 100 with a spike of 1000 at 15, red,
  // continuous, no markers; the window 10-20 by 0-1100.
  static void spike_plot() {
    using namespace curvane;
    std::vector<float> x;
    for (int i = 0; i <= 10; ++i) x.push_back(10.0f + static_cast<float>(i));
    load_test_curves(1, x);
    // Points count from 1, so point 6 is the one at 10 + 5 = 15.
    for (int i = 1; i <= 11; ++i) Y(i, 1) = i == 6 ? 1000.0f : 100.0f;
    pattern(1) = {255, 0, 0.0f, 1, 2};
    nb_pattern_to_plot = 1;
    legend_X.text = "2 Theta (deg.)";
    legend_Y.text = "Counts";
    legend_main.text = "Spike";
    // Comes last so that the redraw is prepared with the curve, its features and the titles
    // already in place.
    show_window(10.0f, 20.0f, 0.0f, 1100.0f);
  }
  // Sets the current and the user's zoom alike, then prepares the redraw. A failed ASSERT_TRUE
  // leaves this function but not its caller, which carries on with the test marked as failed.
  static void show_window(float x0, float x1, float y0, float y1) {
    using namespace curvane;
    zoom = true;
    zoom_Xmin = user_zoom_xmin = x0, zoom_Xmax = user_zoom_xmax = x1;
    zoom_Ymin = user_zoom_ymin = y0, zoom_Ymax = user_zoom_ymax = y1;
    ASSERT_TRUE(prepare_redraw());
  }
  // Everything a plot file carries, one line per value (with_sigma: the
  // standard deviations, which a plot state leaves to its data files).
  static std::string state_dump(bool with_sigma = true) {
    using namespace curvane;
    // Floats are written with the stream's default six significant digits, so smaller differences
    // don't show in a comparison.
    std::ostringstream s;
    auto legend = [&](const char* n, const legend_t& l) {
      s << n << " '" << l.text << "' " << l.position_X << " " << l.position_Y << " " << l.rotation << " " << l.color
        << " " << l.font.face << " " << l.font.size << l.font.italic << l.font.underline << l.font.strikeout
        << l.font.bold << "\n";
    };
    s << "X_space " << X_space << " " << data_2theta << data_tof << data_energy << "\n";
    s << "scale " << scale_Y.linear << scale_Y.LOG << scale_Y.SQRT << "\n";
    legend("main", legend_main);
    legend("X", legend_X);
    legend("Y", legend_Y);
    legend("file", legend_filename);
    s << "zoom " << zoom_Xmin << " " << zoom_Xmax << " " << zoom_Ymin << " " << zoom_Ymax << " grad " << first_grad_X
      << " " << last_grad_X << " " << first_grad_Y << " " << last_grad_Y << " " << auto_first_grad_X
      << auto_last_grad_X << auto_first_grad_Y << auto_last_grad_Y << "\n";
    s << "regions " << nombre_de_regions_exclues;
    // Bounds stored beyond the count are left out, so stale ones cannot make two dumps differ.
    for (int k = 1; k <= nombre_de_regions_exclues; ++k) s << " " << ALOW(k) << ":" << AHIGH(k);
    // An automatic axis writes 0 for its number of intervals: the three-pattern plot gives 4 for X
    // and 0 for Y, although grad_Y.nb is 3.
    s << "\ngraduations " << grad_auto_X << grad_auto_Y << " " << (grad_auto_X ? 0 : grad_X.nb) << " "
      << (grad_auto_Y ? 0 : grad_Y.nb) << " " << X_tics_number << " " << Y_tics_number << "\n";
    s << "write " << grad_X.write << grad_Y.write << write_neg_grad << legend_filename.write << " grid " << grille_X
      << grille_Y << "\n";
    s << "frame " << cadre.largeur << " " << frame_line_thickness;
    for (const tics_t* t : {&major_X_tics, &major_Y_tics, &minor_X_tics, &minor_Y_tics})
      s << " " << t->thickness << "/" << t->length;
    s << "\ncolours " << grad_X.color << " " << grad_Y.color << " " << back_screen_color << " " << back_text_color
      << " " << back_plot_color << " " << frame_color << "\n";
    s << "fonts " << grad_X.font.face << grad_X.font.size << " " << grad_Y.font.face << grad_Y.font.size
      << grad_Y.font.italic << "\n";
    s << "Npat " << Npat << " " << nb_pattern_to_plot << "\n";
    // A side effect of dumping: the global step stays at 1 afterwards, and the features below are
    // fetched with that step.
    step_file = 1;
    for (int i = 1; i <= Npat; ++i) {
      const feature_t f = get_plot_features(i);
      s << "pattern " << i << " '" << data_file(i).title << "' " << data_file(i).name << " " << nombre_de_points(i)
        << " features " << f.color << " " << f.type << " " << f.size << " " << f.style << " " << f.pen_width
        << " sigma " << (with_sigma && sigma(i)) << "\n";
      for (int j = 1; j <= nombre_de_points(i); ++j)
        s << "  " << X(j, i) << " " << Y(j, i) << (with_sigma && sigma(i) ? " " + std::to_string(sigY(j, i)) : "")
          << "\n";
    }
    s << "commented " << fichier_pgf_comm << " " << special_pat;
    // The special pattern is used as an index only when the plot is commented; after a reset it is
    // 0, which is no pattern's number.
    if (fichier_pgf_comm)
      for (int j = 1; j <= nombre_de_points(special_pat); ++j) s << " '" << H_ref(j).hkl << "'";
    s << "\n";
    return s.str();
  }

  // Ends every line with a newline, the last one included, as the golden files must; an empty list
  // gives an empty text.
  static std::string text_of(const std::vector<std::string>& lines) {
    std::string t;
    for (const std::string& l : lines) t += l + "\n";
    return t;
  }
  static void check_golden(const std::string& name, const std::string& text) {
    const std::filesystem::path golden = klvr_test::source_path("tests/curvane/model/plotfiles/golden/" + name);
    // When the variable is set, whatever its value, the golden is rewritten first and the
    // comparison below then reads back the new text.
    if (std::getenv("KLVR_UPDATE_GOLDENS")) klvr_test::write_file(golden, text);
    EXPECT_EQ(text, klvr_test::read_file(golden)) << "golden " << name;
  }
};
