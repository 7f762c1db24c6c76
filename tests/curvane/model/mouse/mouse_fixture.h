// The fixture of the mouse modes' model tests: the plot model's fixture
// with a frame from 0.125 to 0.875 laid out for a 10-42 by 0-1024 window
// (scales exact in binary, so that clicks give back their data values), a
// free curve slot, the lists empty.
#pragma once

#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/mouse/picking.h"
#include "curvane/model/shell/status_layouts.h"
#include "tests/curvane/model/plot/plot_model_fixture.h"

class MouseModelTest : public PlotModelTest {
 protected:
  void SetUp() override {
    PlotModelTest::SetUp();
    using namespace curvane;
    cadre = {.gauche = 0.125f, .droite = 0.875f, .haut = 0.125f, .bas = 0.875f, .largeur = 0.75f, .hauteur = 0.75f};
    first_X = 10.0f, last_X = 42.0f, first_y = 0.0f, last_y = 1024.0f;
    coef_gr_X = cadre.largeur / (last_X - first_X);
    coef_gr_Y = cadre.hauteur / (last_y - first_y);
    Critere_x = 0.005f * cadre.largeur;
    critere_y = 0.01f * cadre.hauteur;
    Xmini = 10.0f, Xmaxi = 42.0f, Ymini = 0.0f, Ymaxi = 1024.0f;
    zoom_Xmin = 10.0f, zoom_Xmax = 42.0f, zoom_Ymin = 0.0f, zoom_Ymax = 1024.0f;
    sup_file = true;
    sup = 0;
    BG_num = selected_points_number = compteur = npeak = 0;
    create_Background = select_points = integration = add_peaks = remove_peaks = false;
    peak_search = background_search = auto_peak_search = auto_background_search = false;
    background_X.release(), background_Y.release(), select_point_X.clear(), select_point_Y.clear();
    position_pic.release(), intensite_pic.release(), background_pic.release();
    Profile_parameter.clear();
    picked_list_curve = 0;
    peak_list_items_enabled = write_reflexions_text_enabled = false;
    modif_pattern_marker = modif_pattern_color = false;
    scale_Y = {};
    locked_cursor = false;
    general_status_bar();
  }
  // Portions of a data point.
  static float px(float x) { return (x - curvane::first_X) * curvane::coef_gr_X + curvane::cadre.gauche; }
  static float py(float y) { return curvane::cadre.bas - (y - curvane::first_y) * curvane::coef_gr_Y; }
};
