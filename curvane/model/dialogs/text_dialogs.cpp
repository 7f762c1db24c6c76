/*
 * Fills the legend, reflection-text and microstructure dialogs from the global plot settings and
 * writes the confirmed values back. The legend part runs on one row order shared by legends(), the
 * twelve rules and the log labels: field k belongs to legend k / 3 and to its X, Y or rotation by
 * k % 3. Fields are stored one by one as they pass, and the fonts are turned only after the last.
 * The reflection-text handlers end with a redraw, and the legend and microstructure ones report
 * acceptance through click_on_ok.
 */
#include "curvane/model/dialogs/text_dialogs.h"

#include <functional>

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

std::array<legend_t*, 4> legends() { return {&legend_X, &legend_Y, &legend_main, &legend_filename}; }

bool within(float v, float lo, float hi) { return lo <= v && v <= hi; }

}  // namespace

std::array<std::string, 12> legend_positions_opening() {
  std::array<std::string, 12> f;
  std::size_t k = 0;
  for (const legend_t* l : legends())
    for (float v : {l->position_X, l->position_Y, l->rotation}) f[k++] = transf_variable_text_formate(v);
  return f;
}

void legend_positions_closed(bool ok, const std::array<std::string, 12>& fields) {
  click_on_ok = false;
  if (!ok) return;
  const char* x_range = "!! X position in the 0. - 1. range !!";
  const char* y_range = "!! Y position in the 0. - 1. range !!";
  // The check and the refusal of each field, in row order.
  struct rule_t {
    std::function<bool(float)> accepted;
    const char* refusal;
  };
  const auto unit = [](float v) { return within(v, 0.0f, 1.0f); };
  const auto turn = [](float v) { return within(v, 0.0f, 360.0f); };
  // The main title's X has no lower bound, because a negative value selects the centered format.
  const rule_t rules[12] = {
      {unit, x_range}, {unit, y_range}, {turn, "!! Rotation value 0. - 360. range !!"},
      {unit, x_range}, {unit, y_range}, {turn, "!! Rotation value in the 0. - 360. range !!"},
      {[](float v) { return v <= 1.0f; }, "!! X < 1. !!"}, {unit, y_range}, {turn, "!! Rotation in the 0. - 360. range !!"},
      {unit, x_range}, {unit, y_range}, {turn, "!! Rotation in the 0. - 360. range !!"},
  };
  const auto all = legends();
  for (std::size_t k = 0; k < 12; ++k) {
    const auto v = read_real_field(fields[k]);
    // Fields accepted before this one stay stored, while the fonts keep their angles and
    // click_on_ok stays false.
    if (!v) return;
    if (!rules[k].accepted(*v)) {
      info_box = message_box(rules[k].refusal, "Curvane WARNING !");
      return;
    }
    legend_t& l = *all[k / 3];
    (k % 3 == 0 ? l.position_X : k % 3 == 1 ? l.position_Y : l.rotation) = *v;
    // Field 8 is the main title's rotation, so its X from field 6 is already stored. X = -1 with a
    // rotation of 90 is refused here.
    if (k == 8 && legend_main.position_X < 0.0f && legend_main.rotation > eps) {
      info_box = message_box("!! Centered format and non zero rotation value are incompatible !!", "Curvane WARNING !");
      return;
    }
  }
  legend_main.font.rotation = legend_main.rotation;
  legend_X.font.rotation = legend_X.rotation;
  // The symbol font has no fields of its own and follows the X legend.
  symbol_font.rotation = legend_X.rotation;
  legend_Y.font.rotation = legend_Y.rotation;
  legend_filename.font.rotation = legend_filename.rotation;
  click_on_ok = true;
  if (!log_file) return;
  const char* labels[] = {" X legend:       ", " Y legend:       ", " Main legend:    ", " files names:    "};
  for (std::size_t r = 0; r < 4; ++r) {
    log_texte = rt::fmt("(A,2F6.3,F5.1)", labels[r], all[r]->position_X, all[r]->position_Y, all[r]->rotation);
    write_log_file(rt::trim(log_texte));
  }
}

std::string reflexion_text_box1_caption() {
  return reflexion_file ? "Write reflexions comments" : "Write reflexions position";
}
bool reflexion_text_box1_state() { return reflexion_file ? indices_hkl.write : write_position; }

void reflexion_text_box1_closed(bool ok, bool checked) {
  if (!ok) return;
  (reflexion_file ? indices_hkl.write : write_position) = checked;
  dessin();
}

void reflexion_text_2t_d_closed(bool ok, bool position, bool d) {
  if (!ok) return;
  write_position = position;
  peak_search_write_d = d;
  dessin();
}

// Four items per phase and three more: two phases give 11.
int reflexion_text_phases_items() { return 4 * NPHASE + 3; }

std::vector<phase_boxes_t> reflexion_text_phases_opening() {
  std::vector<phase_boxes_t> b;
  for (int p = 1; p <= NPHASE; ++p) {
    // The flag arrays may be shorter than NPHASE; a phase beyond an array's end shows an unchecked
    // box.
    auto at = [p](const rt::Array1<char>& a) { return p <= a.size() && a(p) != 0; };
    b.push_back({at(write_indices_reflexion), at(write_position_reflexion), at(write_d_reflexion)});
  }
  return b;
}

void reflexion_text_phases_closed(bool ok, const std::vector<phase_boxes_t>& boxes) {
  click_on_ok = false;
  if (!ok) return;
  bool indices = false, positions = false;
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    const int p = static_cast<int>(k) + 1;
    if (p <= write_indices_reflexion.size()) write_indices_reflexion(p) = boxes[k].indices;
    if (p <= write_position_reflexion.size()) write_position_reflexion(p) = boxes[k].position;
    if (p <= write_d_reflexion.size()) write_d_reflexion(p) = boxes[k].d;
    // The two global flags are the OR over the phases, with position and d sharing one. An empty
    // list clears both.
    indices = indices || boxes[k].indices;
    positions = positions || boxes[k].position || boxes[k].d;
  }
  indices_hkl.write = indices;
  write_position = positions;
  dessin();
}

void tsxmic_closed(bool ok, bool williamson_hall) {
  click_on_ok = false;
  if (!ok) return;
  // The first confirmed kind is fixed here; a later call is accepted only for the same kind, until
  // both flags are cleared.
  if (!WHP_plot && !ASS_plot) {
    WHP_plot = williamson_hall;
    ASS_plot = !williamson_hall;
  } else if (!((williamson_hall && WHP_plot) || (!williamson_hall && ASS_plot))) {
    info_box = message_box("WHP and ASS plots can not be mixed: please Reset !!", "Curvane message:");
    return;
  }
  click_on_ok = true;
}

}  // namespace curvane
