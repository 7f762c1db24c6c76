/*
 * Asks for the instrumental resolution: a diffractometer from a list, the user's own U, V, W and
 * Z, or the parameters and 2theta range of a resolution function. Each dialog builds its items
 * once, in a static variable, so a later showing starts from the fields as they were left and not
 * from the model. After closing, defaults_into fills the empty fields, and the texts go with the
 * OK flag to the model, which interprets them. The index arrays tie the fields to the table rows
 * and have to follow a change in the tables.
 */
#include "curvane/screens/plot/resolution_dialogs.h"

#include <array>
#include <vector>

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/resolution_dialogs.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/dialog_tables.h"

namespace curvane {

namespace {

using namespace panelo;

constexpr std::uint32_t in = DLG_IN_GROUP;

// The radio buttons have no caption here; dialog_box_diffractometer takes the captions from the
// model's table. The empty statics at records 4, 10 and 12 hold no choice, which is why row_items
// skips them.
constexpr Item_Row diffractometer_rows[] = {
    {DLG_GROUPBOX, "X-Rays powder diffractometer:", DLG_AUTO, DLG_AUTO, 240, 0, true},
    {DLG_RADIOBUTTON, {}, DLG_AUTO, DLG_AUTO, 220, 0, false, in},
    {DLG_RADIOBUTTON, {}, DLG_AUTO, DLG_AUTO, 220, 0, false, in},
    {DLG_RADIOBUTTON, {}, DLG_AUTO, DLG_AUTO, 220, 0, false, in},
    {DLG_STATIC, {}, DLG_AUTO, DLG_AUTO, 0, 0, false, in},
    {DLG_STATIC, "Neutron powder diffractometer:", DLG_AUTO, DLG_AUTO, 220, 0, true, in},
    {DLG_RADIOBUTTON, {}, DLG_AUTO, DLG_AUTO, 220, 0, false, in},
    {DLG_RADIOBUTTON, {}, DLG_AUTO, DLG_AUTO, 220, 0, false, in},
    {DLG_RADIOBUTTON, {}, DLG_AUTO, DLG_AUTO, 220, 0, false, in},
    {DLG_RADIOBUTTON, {}, DLG_AUTO, DLG_AUTO, 220, 0, false, in},
    {DLG_STATIC, {}, DLG_AUTO, DLG_AUTO, 0, 0, false, in},
    {DLG_RADIOBUTTON, {}, DLG_AUTO, DLG_AUTO, 220, 0, false, in},
    {DLG_STATIC, {}, DLG_AUTO, DLG_AUTO, 0, 0, false, in},
    {DLG_OK},
    {DLG_CANCEL},
};
// The record of each row's radio button.
constexpr std::array<std::size_t, 8> row_items{1, 2, 3, 6, 7, 8, 9, 11};

constexpr Item_Row own_values_rows[] = {
    {DLG_STATIC, "Enter U,V,W,Z instrumental parameters:", DLG_AUTO, DLG_AUTO, 200, 0, true},
    {DLG_STATIC, "(Modified Caglioti formula: (FWHM)2 = U.tg2(q) + V.tg(q) + W  + Z/cos(q))", DLG_AUTO, DLG_AUTO, 200},
    {DLG_STATIC, "U:", 10, 34}, {DLG_EDIT, {}, 25, 34, 40},
    {DLG_STATIC, "V:", 10, 46}, {DLG_EDIT, {}, 25, 46, 40},
    {DLG_STATIC, "W:", 10, 58}, {DLG_EDIT, {}, 25, 58, 40},
    {DLG_STATIC, "Z:", 10, 70}, {DLG_EDIT, {}, 25, 70, 40},
    {DLG_OK, {}, 50, 82},
    {DLG_CANCEL, {}, 125, 82},
};

constexpr Item_Row caglioti_rows[] = {
    {DLG_STATIC, "Enter U,V,W,Z  instrumental parameters:", DLG_AUTO, DLG_AUTO, 250, 0, true},
    {DLG_STATIC, "[Modified Caglioti formula: (FWHM)2 = U.tg2(q) + V.tg(q) + W +Z/cos(q)]", DLG_AUTO, DLG_AUTO, 250},
    {DLG_STATIC, "U:", 10, 34}, {DLG_EDIT, {}, 25, 34, 40},
    {DLG_STATIC, "V:", 10, 46}, {DLG_EDIT, {}, 25, 46, 40},
    {DLG_STATIC, "W:", 10, 58}, {DLG_EDIT, {}, 25, 58, 40},
    {DLG_STATIC, "Z:", 10, 70}, {DLG_EDIT, {}, 25, 70, 40},
    {DLG_STATIC, "2theta_min (deg.):", 10, 94}, {DLG_EDIT, {}, 75, 94, 40},
    {DLG_STATIC, "2theta_max (deg.):", 10, 106}, {DLG_EDIT, {}, 75, 106, 40},
    {DLG_OK, {}, 75, 130},
    {DLG_CANCEL, {}, 150, 130},
};

// The empty statics are filled from irf_captions: records 1 and 2 with lines of explanation,
// records 9, 11 and 13 with the names of the fourth to sixth parameters, which depend on the kind.
constexpr Item_Row irf_rows[] = {
    {DLG_STATIC, "Enter IRF parameters:", DLG_AUTO, DLG_AUTO, 250, 0, true},
    {DLG_STATIC, {}, DLG_AUTO, DLG_AUTO, 250},
    {DLG_STATIC, {}, DLG_AUTO, DLG_AUTO, 250},
    {DLG_STATIC, "U:", 10, 58},  {DLG_EDIT, {}, 25, 58, 40},
    {DLG_STATIC, "V:", 80, 58},  {DLG_EDIT, {}, 95, 58, 40},
    {DLG_STATIC, "W:", 150, 58}, {DLG_EDIT, {}, 165, 58, 40},
    {DLG_STATIC, {}, 10, 70},    {DLG_EDIT, {}, 25, 70, 40},
    {DLG_STATIC, {}, 80, 70},    {DLG_EDIT, {}, 95, 70, 40},
    {DLG_STATIC, {}, 150, 70},   {DLG_EDIT, {}, 165, 70, 40},
    {DLG_STATIC, "2theta_min (deg.):", 10, 94}, {DLG_EDIT, {}, 75, 94, 40},
    {DLG_STATIC, "2theta_max (deg.):", 10, 106}, {DLG_EDIT, {}, 75, 106, 40},
    {DLG_OK, {}, 75, 130},
    {DLG_CANCEL, {}, 150, 130},
};

constexpr Item_Row range_rows[] = {
    {DLG_STATIC, "Enter 2theta limits for IRF calculation:", DLG_AUTO, DLG_AUTO, 250, 0, true},
    {DLG_STATIC, "2theta_min (deg.):", 10, 58}, {DLG_EDIT, {}, 75, 58, 40},
    {DLG_STATIC, "2theta_max (deg.):", 10, 70}, {DLG_EDIT, {}, 75, 70, 40},
    {DLG_OK, {}, 75, 94},
    {DLG_CANCEL, {}, 150, 94},
};

// The texts of the fields at the records given, put and read back.
template <std::size_t N>
void put_fields(Items& items, const std::array<std::size_t, N>& at, const std::array<std::string, N>& texts) {
  // Text k goes to record at[k]. Both arrays share N, so a list of texts of the wrong length does
  // not compile.
  for (std::size_t k = 0; k < N; ++k) put_field(items[at[k]], texts[k]);
}
template <std::size_t N>
std::array<std::string, N> fields(const Items& items, const std::array<std::size_t, N>& at) {
  std::array<std::string, N> texts;
  for (std::size_t k = 0; k < N; ++k) texts[k] = field(items[at[k]]);
  return texts;
}

// The empty-field rule applied to the shown fields: the parameters, then
// the range (none: n_range 0).
void defaults_into(Items& items, std::span<const std::size_t> parameters, std::span<const std::size_t> range) {
  // The texts are copied out, completed by the model's rule and put back, so the defaults also
  // appear when the dialog is shown again. The order of the parameters matters, as the rule sees
  // only their texts. It is called with an empty list when a dialog has no parameters.
  std::vector<std::string> p;
  for (std::size_t k : parameters) p.push_back(field(items[k]));
  default_parameter_texts(p);
  for (std::size_t k = 0; k < parameters.size(); ++k) put_field(items[parameters[k]], p[k]);
  // A range is either absent or exactly two records, the minimum first.
  if (range.size() == 2) {
    std::array<std::string, 2> r{field(items[range[0]]), field(items[range[1]])};
    default_range_texts(r);
    put_field(items[range[0]], r[0]);
    put_field(items[range[1]], r[1]);
  }
}

// Records of the edit fields, in the order in which the model gives and expects the texts. Where
// there is a range, its two fields come last, so that first() and last() can split the list.
constexpr std::array<std::size_t, 4> uvwz_fields{3, 5, 7, 9};
constexpr std::array<std::size_t, 6> caglioti_fields{3, 5, 7, 9, 11, 13};
constexpr std::array<std::size_t, 8> irf_fields{4, 6, 8, 10, 12, 14, 16, 18};
constexpr std::array<std::size_t, 2> range_fields{2, 4};

}  // namespace

// Shows the list of diffractometers and, when the row for own values is accepted, goes on to
// dialog_box_u_v_w before telling the model the result.
void dialog_box_diffractometer() {
  static Items items;
  if (items.empty()) {
    items = items_of(diffractometer_rows);
    for (std::size_t r = 0; r < 8; ++r) put_label(items[row_items[r]], diffractometers[r].caption);
    // The first row is checked only when the items are built; later showings keep the row chosen
    // before.
    items[row_items[0]].value = 1;
  }
  const bool ok = show_items(items, {.title = "      Select your diffractometer:", .width = 250,
                                     .place = Place{0.2f, 0.05f}}) == DLG_OK;
  // Rows count from 1, and 0 means that no button is checked. Record 6 is r = 3 and gives row 4.
  int row = 0;
  for (std::size_t r = 0; r < 8; ++r)
    if (items[row_items[r]].value != 0) row = static_cast<int>(r) + 1;
  bool own = false;
  if (ok && row == own_values_row) {
    dialog_box_u_v_w();
    // dialog_box_u_v_w returns nothing, so its answer is read from click_on_ok at once, before
    // another dialog can change it.
    own = click_on_ok;
  }
  diffractometer_closed(ok, row, own);
}

void dialog_box_u_v_w() {
  static Items items;
  if (items.empty()) {
    items = items_of(own_values_rows);
    put_fields(items, uvwz_fields, own_values_texts());
  }
  const bool ok = show_items(items, {.title = "Instrumental resolutions:", .width = 200}) == DLG_OK;
  // The empty fields are completed before they are read, so the model receives the defaults; this
  // happens on Cancel too, with ok false.
  defaults_into(items, uvwz_fields, {});
  own_values_closed(ok, fields(items, uvwz_fields));
}

// The two limits are passed by reference: they supply the starting texts when the items are first
// built and are handed to caglioti_closed together with the answers.
void dialog_box_caglioti_params(float& tth_min, float& tth_max) {
  static Items items;
  if (items.empty()) {
    items = items_of(caglioti_rows);
    put_fields(items, caglioti_fields, caglioti_texts(tth_min, tth_max));
  }
  const bool ok = show_items(items, {.title = "Instrumental resolutions:", .width = 250}) == DLG_OK;
  // The first four records, 3 to 9, are U, V, W and Z; the last two, 11 and 13, are the 2theta
  // range. The two groups have different rules for empty fields.
  defaults_into(items, std::span(caglioti_fields).first(4), std::span(caglioti_fields).last(2));
  caglioti_closed(ok, fields(items, caglioti_fields), tth_min, tth_max);
}

void dialog_box_irf_hg_hl(float& tth_min, float& tth_max, int kind) {
  static Items items;
  static int built_for = 0;
  // Another kind has other captions and values, so the items are rebuilt and the texts typed for
  // the previous kind are dropped. The same kind again keeps its fields.
  if (items.empty() || kind != built_for) {
    built_for = kind;
    const Irf_Captions c = irf_captions(kind);
    items = items_of(irf_rows);
    put_label(items[1], c.line_2);
    put_label(items[2], c.line_3);
    put_label(items[9], c.fourth);
    put_label(items[11], c.fifth);
    put_label(items[13], c.sixth);
    put_fields(items, irf_fields, irf_dialog_texts(tth_min, tth_max));
  }
  const bool ok = show_items(items, {.title = "Instrumental resolution:", .width = 250}) == DLG_OK;
  // Six parameters, records 4 to 14, then the range in 16 and 18.
  defaults_into(items, std::span(irf_fields).first(6), std::span(irf_fields).last(2));
  irf_closed(ok, fields(items, irf_fields), tth_min, tth_max);
}

// Asks for the 2theta limits alone, so the parameter list given to defaults_into is empty.
void dialog_box_irf_ireso_4(float& tth_min, float& tth_max) {
  static Items items;
  if (items.empty()) {
    items = items_of(range_rows);
    put_fields(items, range_fields,
               std::array<std::string, 2>{transf_variable_text_formate(tth_min), transf_variable_text_formate(tth_max)});
  }
  const bool ok = show_items(items, {.title = "Instrumental resolution:", .width = 250}) == DLG_OK;
  defaults_into(items, {}, range_fields);
  irf_range_closed(ok, fields(items, range_fields), tth_min, tth_max);
}

}  // namespace curvane
