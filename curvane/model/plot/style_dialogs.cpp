/*
 * Opens and closes the style, pen width, colour and frame dialogs on the program's shared
 * settings. An opening function clears the matching modif_ flag, and the closing one raises it
 * again on OK, before it looks at what was chosen. A change for one curve or for all drawn curves
 * then goes through rule_a, or through rule_b for a single curve's colour, which pick the feature
 * table to write to. The frame settings are reached through lists of pointers, so reading, storing
 * and logging share one order.
 */
#include "curvane/model/plot/style_dialogs.h"

#include "curvane/model/plot/dialog_fields.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

// The first matching case wins, so the order of the tests matters. With Tessaro set, curve 3 gets
// PRF_pattern(3); curve 5 passes on to the PKR test, and without PKR to pattern(5), or
// MIC_pattern(5) for MIC data.
feature_t& rule_a(int j) {
  if (j <= 4 && prof_fit_type.Tessaro) return PRF_pattern(j);
  if (j <= 5 && file_type.PKR) return PKR_pattern(j);
  if (!file_type.MIC) return pattern(j);
  return MIC_pattern(j);
}

// Null for a RIETVELD plot's curves beyond its tables: from curve 5 on without PKR, from curve 6
// on with it. Callers must test the pointer.
feature_t* rule_b(int j) {
  if (!file_type.RIETVELD) return file_type.MIC ? &MIC_pattern(j) : &pattern(j);
  if (j <= 4 && !file_type.PKR) return &PRF_pattern(j);
  if (j <= 5 && file_type.PKR) return &PKR_pattern(j);
  return nullptr;
}

int style_opening(int i) {
  modif_pattern_style = false;
  const int style = pattern(i).style;
  return style >= 0 && style <= 5 ? style + 1 : 0;
}

std::string style_title(int i) { return same_for_all ? "Same style for all curves" : curve_title(i); }

// position counts from 1 as style_opening does, so button 1 stores style 0 and button 6 stores
// style 5.
void style_closed(bool ok, int i, int position) {
  if (!ok) return;
  modif_pattern_style = true;
  if (position < 1) return;
  if (!same_for_all) {
    rule_a(i).style = position - 1;
    return;
  }
  // The sup curves are numbered after the Npat patterns; curves not being drawn keep their style.
  for (int j = 1; j <= Npat + sup; ++j)
    if (trace_pattern(j)) rule_a(j).style = position - 1;
}

void pen_width_opening() { modif_pattern_pen_width = false; }

std::string pen_width_title(int i) { return same_for_all ? "For all curves:" : curve_title(i); }

void pen_width_closed(bool ok, int i, const std::string& text) {
  if (!ok) return;
  modif_pattern_pen_width = true;
  // The flag above is already raised when the width turns out unreadable; tables, common_pen_width
  // and log then stay as they were.
  const std::optional<int> width = read_integer_field(text);
  if (!width) return;
  if (!same_for_all) {
    rule_a(i).pen_width = *width;
  } else {
    for (int j = 1; j <= Npat + sup; ++j)
      if (trace_pattern(j)) rule_a(j).pen_width = *width;
    common_pen_width = *width;
  }
  // The width is read back from the table of curve i, which also heads the line when the change
  // was for all curves.
  log_line(std::string(10, ' ') + rt::fmt("(I3)", i) + std::string(rt::trim(data_file(i).title)) + " " +
           std::to_string(rule_a(i).pen_width));
}

void colour_of_curve(int j, int colour) {
  if (colour < 0) return;
  modif_pattern_color = true;
  // With no table for the curve, the colour is dropped although modif_pattern_color is set.
  if (feature_t* f = rule_b(j)) f->color = colour;
}

void colour_for_all(int colour) {
  if (colour < 0) return;
  modif_pattern_color = true;
  for (int j = 1; j <= Npat + sup; ++j)
    if (trace_pattern(j)) rule_a(j).color = colour;
  common_color = colour;
}

namespace {

// Pointers to the live settings, in the order of Frame_Features::values and bar_log_labels. A
// setting moved here alone would be stored and logged under another's name.
std::array<int*, 9> bar_settings() {
  return {&frame_line_thickness,      &major_X_tics.thickness, &major_Y_tics.thickness,
          &minor_X_tics.thickness,    &minor_Y_tics.thickness, &major_X_tics.length,
          &major_Y_tics.length,       &minor_X_tics.length,    &minor_Y_tics.length};
}
// Same order as Frame_Features::sides and side_log_labels.
std::array<bool*, 4> side_settings() { return {&X_line_down, &X_line_up, &Y_line_left, &Y_line_right}; }

constexpr std::array<std::string_view, 9> bar_log_labels{
    "Frame line thickness   : ", "Major X tics thickness : ", "Major Y tics thickness : ",
    "Minor X tics thickness : ", "Minor Y tics thickness : ", "Major X tics length    : ",
    "Major Y tics length    : ", "Minor X tics length    : ", "Minor Y tics length    : "};
constexpr std::array<std::string_view, 4> side_log_labels{"Draw down  X line    : ", "Draw up    X line    : ",
                                                          "Draw left  Y line    : ", "Draw right Y line    : "};

}  // namespace

Frame_Features frame_features() {
  Frame_Features f;
  const auto bars = bar_settings();
  const auto sides = side_settings();
  for (std::size_t k = 0; k < 9; ++k) f.values[k] = *bars[k];
  for (std::size_t k = 0; k < 4; ++k) f.sides[k] = *sides[k];
  return f;
}

// The log lines read through the pointers after any storing, so OK logs the new values and Cancel
// the unchanged ones.
void frame_features_closed(bool ok, const Frame_Features& f) {
  click_on_ok = ok;
  const auto bars = bar_settings();
  const auto sides = side_settings();
  if (ok) {
    for (std::size_t k = 0; k < 9; ++k) *bars[k] = f.values[k];
    for (std::size_t k = 0; k < 4; ++k) *sides[k] = f.sides[k];
  }
  if (!log_file) return;
  log_line("> New frame features:");
  for (std::size_t k = 0; k < 9; ++k)
    log_line(std::string(5, ' ') + std::string(bar_log_labels[k]) + rt::fmt("(I4)", *bars[k]));
  for (std::size_t k = 0; k < 4; ++k)
    log_line(std::string(5, ' ') + std::string(side_log_labels[k]) + (*sides[k] ? "yes" : "no "));
}

}  // namespace curvane
