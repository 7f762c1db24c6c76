/*
 * Asks where the legends go and which texts accompany the reflections, and offers two
 * microstructure plots. The legend dialog is rebuilt on each call, while the others keep their
 * item records between calls in file-level variables. Three of those are shown through a copy that
 * replaces the record only after OK; the per-phase one is shown directly and its ticks are
 * refilled from the model first. After a dialog closes, its OK flag and contents go to the
 * matching closed function of the model, and the commands at the end pick the dialog from the kind
 * of data loaded.
 */
#include "curvane/screens/dialogs/text_dialogs.h"

#include <new>
#include <optional>
#include <string>

#include "curvane/model/dialogs/text_dialogs.h"
#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "panelo/dialogs.h"
#include "platform/runtime/format.h"

namespace curvane {

namespace {

using namespace panelo;

#define LEGEND_ROW(label, y)                                                                             \
  {DLG_STATIC, label, 10, y, 0, 0, true}, {DLG_EDIT, {}, 100, y, 50}, {DLG_EDIT, {}, 200, y, 50}, \
      {DLG_EDIT, {}, 300, y, 50}

constexpr Item_Row legend_rows[] = {
    {DLG_STATIC, "X position [0.-1.]:", 100, 10},
    {DLG_STATIC, "Y position [0.-1.]:", 200, 10},
    {DLG_STATIC, "Rotation [0.-360.]:", 300, 10},
    LEGEND_ROW("X legend:", 32),
    LEGEND_ROW("Y legend:", 43),
    LEGEND_ROW("Main legend:", 54),
    LEGEND_ROW("Files names:", 65),
    {DLG_OK, {}, 150, 87},
    {DLG_CANCEL, {}, 250, 87},
};
#undef LEGEND_ROW

// The field of row r (0 ... 3), column c (0 ... 2).
std::size_t legend_field(std::size_t r, std::size_t c) { return 3 + 4 * r + 1 + c; }

// The records built on the first call and shown again with the states
// the last confirmation left.
std::optional<Items> box1_items, box_2t_d_items, tsxmic_items;
// Item 0 is the heading; phase k, counted from 0, then has its label at 1 + 4k and its three boxes
// at 2 + 4k to 4 + 4k, so the second phase's boxes are items 6, 7 and 8.
Items phase_items;
int phase_count = 0;

}  // namespace

void select_legends_positions() {
  Items items = items_of(legend_rows);
  const auto texts = legend_positions_opening();
  // k runs row by row: k = 7 is row 2, column 1, the Y position of the main legend, and
  // legend_field gives 3 + 8 + 1 + 1 = item 13.
  for (std::size_t k = 0; k < 12; ++k) put_field(items[legend_field(k / 3, k % 3)], texts[k]);
  const bool ok = show_items(items, {.title = "Enter positions and rotation values:", .width = 400}) == DLG_OK;
  std::array<std::string, 12> typed;
  for (std::size_t k = 0; k < 12; ++k) typed[k] = field(items[legend_field(k / 3, k % 3)]);
  legend_positions_closed(ok, typed);
}

void reflexion_text_dialog_box1() {
  if (!box1_items) {
    box1_items = Items{};
    add_item(*box1_items, {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100});
    put_label(box1_items->front(), reflexion_text_box1_caption());
    box1_items->front().value = reflexion_text_box1_state() ? 1 : 0;
    add_item(*box1_items, {DLG_OK, {}, 30, 30});
    add_item(*box1_items, {DLG_CANCEL, {}, 80, 30});
  }
  // The box works on a copy, so a tick changed before a Cancel is dropped and the next showing
  // starts from the last confirmed state.
  Items shown = *box1_items;
  const bool ok = show_items(shown, {.title = "- Reflexion text -", .width = 150}) == DLG_OK;
  if (ok) *box1_items = shown;
  reflexion_text_box1_closed(ok, shown.front().value != 0);
}

void reflexion_text_dialog_box_2t_d() {
  if (!box_2t_d_items) {
    box_2t_d_items = Items{};
    add_item(*box_2t_d_items, {DLG_CHECKBOX, "Write reflexions position", 30, 10, 100});
    add_item(*box_2t_d_items, {DLG_CHECKBOX, "Write reflexions d_hkl", 30, 25, 100});
    (*box_2t_d_items)[0].value = write_position ? 1 : 0;
    (*box_2t_d_items)[1].value = peak_search_write_d ? 1 : 0;
    add_item(*box_2t_d_items, {DLG_OK, {}, 30, 45});
    add_item(*box_2t_d_items, {DLG_CANCEL, {}, 80, 45});
  }
  Items shown = *box_2t_d_items;
  const bool ok = show_items(shown, {.title = "- Reflexion text -", .width = 150}) == DLG_OK;
  if (ok) *box_2t_d_items = shown;
  reflexion_text_2t_d_closed(ok, shown[0].value != 0, shown[1].value != 0);
}

void reflexion_text_dialog_box3() {
  const int count = reflexion_text_phases_items();
  if (phase_items.empty() || count != phase_count) {
    try {
      phase_items.clear();
      phase_items.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
      info_box = message_box(" >> Allocation problem: dialog_item !", "Curvane message:");
      // phase_items was cleared before the reserve, so the next call finds it empty and builds it
      // again.
      return;
    }
    phase_count = count;
    add_item(phase_items, {DLG_STATIC, " Phase      Write indices     Write position     Write d(A)", 10, 10, 250, 0, true});
    int y = 20;
    for (int p = 1; p <= NPHASE; ++p) {
      y = 20 + 10 * p;
      add_item(phase_items, {DLG_STATIC, {}, 10, y, 10});
      put_label(phase_items.back(), rt::fmt("(I2)", p) + ": ");
      for (int x : {60, 110, 160}) add_item(phase_items, {DLG_CHECKBOX, {}, x, y, 10});
    }
    // y is still that of the last phase row: with three phases it is 50 and the buttons sit at 70.
    add_item(phase_items, {DLG_OK, {}, 100, y + 20, 30});
    add_item(phase_items, {DLG_CANCEL, {}, 150, y + 20, 30});
  }
  // Read from the model at each showing, so ticks left in phase_items by a Cancel are overwritten
  // here. The result must not hold more entries than there are phase rows, since each entry
  // indexes one.
  const std::vector<phase_boxes_t> at = reflexion_text_phases_opening();
  for (std::size_t k = 0; k < at.size(); ++k) {
    phase_items[2 + 4 * k].value = at[k].indices ? 1 : 0;
    phase_items[3 + 4 * k].value = at[k].position ? 1 : 0;
    phase_items[4 + 4 * k].value = at[k].d ? 1 : 0;
  }
  const bool ok = show_items(phase_items, {.title = "- Reflexion text -", .width = 250}) == DLG_OK;
  std::vector<phase_boxes_t> typed(at.size());
  for (std::size_t k = 0; k < at.size(); ++k)
    typed[k] = {phase_items[2 + 4 * k].value == 1, phase_items[3 + 4 * k].value == 1,
                phase_items[4 + 4 * k].value == 1};
  reflexion_text_phases_closed(ok, typed);
}

void tsxmic_dialog_box() {
  if (!tsxmic_items) {
    tsxmic_items = Items{};
    add_item(*tsxmic_items, {DLG_RADIOBUTTON, "Williamson Hall plot", 5, 10, 110});
    add_item(*tsxmic_items, {DLG_RADIOBUTTON, "Average size-strain plot", 5, 21, 110});
    (*tsxmic_items)[0].value = 1;
    add_item(*tsxmic_items, {DLG_OK, {}, 5, 43});
    add_item(*tsxmic_items, {DLG_CANCEL, {}, 55, 43});
  }
  Items shown = *tsxmic_items;
  const bool ok = show_items(shown, {.title = "- Select microstructural plot -", .width = 150}) == DLG_OK;
  if (ok) *tsxmic_items = shown;
  tsxmic_closed(ok, shown[0].value != 0);
}

void legends_positions_command() {
  select_legends_positions();
  if (click_on_ok) dessin();
}

void write_reflexions_text_command() {
  // With exactly one pattern plotted, the file on screen gives the wavelength; otherwise the first
  // traced pattern does.
  if (file_type.PKR || peak_search || reflexion_file) {
    int shown = num_file_on_screen;
    if (nb_pattern_to_plot != 1 || shown < 1)
      for (int i = 1; i <= Npat; ++i)
        if (trace_pattern(i)) {
          shown = i;
          break;
        }
    // A value of shown below 1 means no pattern was found; the wavelength of 0 then leads to the
    // dialog with a single check box.
    const float lambda = shown >= 1 ? longueur_d_onde(shown) : 0.0f;
    if (lambda > eps && X_space == 1)
      reflexion_text_dialog_box_2t_d();
    else
      reflexion_text_dialog_box1();
  } else if (file_type.RIETVELD) {
    reflexion_text_dialog_box3();
  } else if (file_type.MIC) {
    // reflexion_text_dialog_box3 builds one row per phase up to NPHASE, so it is 1 while the
    // dialog runs and 0 again afterwards.
    NPHASE = 1;
    if (hkl_indices)
      reflexion_text_dialog_box3();
    else
      reflexion_text_dialog_box1();
    NPHASE = 0;
  }
}

}  // namespace curvane
