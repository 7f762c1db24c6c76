// What the plot draws, as the screens record it: a curve's drawing
// features, the points of a curve inside the frame in portion coordinates
// with their excluded flag, the pieces of the X legend, the file-name list
// with its samples and the reflection texts. Computed from the state after
// the redraw's layout (prepare_redraw, limits.h).
#pragma once

#include <string>
#include <vector>

#include "curvane/model/shell/curvane_params.h"

namespace curvane {

// The features of curve n from the table of the plot kind: the refinement
// profile's for curves 1-4, the fit results' for 1-5, the microstructure
// plot's, else the patterns'.
feature_t get_plot_features(int n);

// A point of a curve inside the frame: its index, its place (y clamped
// into the frame) and whether it lies in an excluded region (tested only
// when regions exist).
struct plot_point_t {
  int j = 0;
  float x = 0.0f, y = 0.0f;
  bool excluded = false;
};
// The points j of curve i with gauche <= x' <= droite; with skip_excluded,
// the excluded ones left out.
std::vector<plot_point_t> visible_points(int i, bool skip_excluded = false);

// The colour a point is drawn in: the curve's, else the background's or
// the excluded regions' colour. A refinement profile of the refinement
// program (and Rietan2000, JANA, curve 3 of a CIF profile) hides its
// excluded stretches even when they are to be drawn.
int point_color(int curve_color, bool excluded, bool profile_hides = false);
bool profile_hides_excluded(int i);

// The X legend in its pieces: a Greek piece is drawn in the Greek font
// (its Symbol letters, or Unicode Greek in greek_unicode).
struct text_piece_t {
  std::string text;
  bool greek = false;
};
std::vector<text_piece_t> x_legend_pieces(bool greek_unicode);

// The file-name list: the header (empty when none) and one entry per shown
// curve, its name's place and colour and the sample's features.
struct file_name_entry_t {
  int i = 0;
  float x = 0.0f, y = 0.0f;
  int color = 0;
  std::string title;  // blank: neither name nor sample
  feature_t sample;
};
struct file_name_list_t {
  std::string header;
  int header_color = 0;
  float header_x = 0.0f, header_y = 0.0f;
  std::vector<file_name_entry_t> entries;
};
file_name_list_t file_name_list();

// The reflection texts: their places and texts (the position of a
// reflection merged into an earlier text gets none).
struct reflection_text_t {
  int j = 0;
  float x = 0.0f, y = 0.0f;
  std::string text;
};
std::vector<reflection_text_t> reflection_texts();
// The position text (F12.4) and the d text of a reflection at x.
std::string position_text(float x);
std::string d_text(float x, float lambda);

}  // namespace curvane
