// The preferences dialog: opening on the tab of the graph mode, filling
// every tab from the records, the swatches, and Apply reading the fields.
#include "curvix/screens/preferences/preferences_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/model/state/modes.h"
#include "curvix/screens/mouse/mouse_contour.h"
#include "curvix/screens/mouse/mouse_drag.h"
#include "curvix/screens/mouse/mouse_edit_lists.h"
#include "curvix/screens/transform/mouse_scaling.h"
#include "curvix/screens/mouse/mouse_standard.h"
#include "curvix/screens/plot/plot_contour.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/screens/plot/plot_graph2d.h"
#include "curvix/screens/plot/plot_graph3d.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/screens/plot/plot_marks.h"
#include "curvix/screens/preferences/preferences_dialog_tables.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/quickview/quick_view.h"
#include "curvix/screens/state/win_root.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

namespace p = pref_ids;
using namespace pref_internal;

// Shown in place of a palette colour that is not in use. Its three parts are equal, so the
// exchange of red and blue in rgb_to_layer leaves it unchanged.
constexpr int32_t grey_entry = rgb(192, 192, 192);

// Builds the entries of a list: the fixed leading entries, then at most count entries of the
// table. A table of records gives its name fields, a table of plain strings the strings
// themselves, chosen when compiled. A count above the table's size is cut to it. Each leading
// entry moves the table's positions up: with one placeholder in front, the table's first entry is
// at position 2.
std::vector<std::string> names(std::initializer_list<std::string_view> first, auto const& table, std::size_t count) {
  std::vector<std::string> v;
  for (std::string_view f : first) v.emplace_back(f);
  for (std::size_t i = 0; i < count && i < table.size(); ++i) {
    if constexpr (requires { table[i].name; })
      v.emplace_back(table[i].name);
    else
      v.emplace_back(table[i]);
  }
  return v;
}

// The entries go in before the position, because the position (from 1) refers to the new list. The
// page holding the list must be selected already.
void put_list(int id, const std::vector<std::string>& entries, int position) {
  gui::dialog_put_options(id, entries);
  gui::dialog_put_option(id, position);
}

void put_text(int id, std::string_view t) { gui::dialog_put_string(id, rt::trim(t)); }

}  // namespace

// ------------------------------------------------------------ filling

namespace pref_internal {

// The table is built once, on the first call, and holds addresses inside pref_working. A colour
// written through it therefore lands in the working copy, and refilling the copy in place needs no
// new table. The colours must keep their storage for the whole run: a member turned into a growing
// vector would leave these pointers dangling. Text row 3, the legend, has no colour and so no
// entry.
const std::vector<Colour_Pair>& colour_pairs() {
  static const std::vector<Colour_Pair> pairs = [] {
    Pref_Working& w = pref_working;
    std::vector<Colour_Pair> v = {
        {p::graph2d, p::back2d_button, p::back2d_swatch, &w.graph2d.backcolour},
        {p::graph2d, p::fore2d_button, p::fore2d_swatch, &w.graph2d.areacolour},
        {p::graph2d, p::row_button[0], p::row_swatch[0], &w.graph2d.titlecolour},
        {p::graph2d, p::row_button[1], p::row_swatch[1], &w.graph2d.xlabelcolour},
        {p::graph2d, p::row_button[2], p::row_swatch[2], &w.graph2d.ylabelcolour},
        {p::graph2d, p::row_button[4], p::row_swatch[4], &w.graph2d.xscalecolour},
        {p::graph2d, p::row_button[5], p::row_swatch[5], &w.graph2d.yscalecolour},
        {p::graph3d, p::back3d_button, p::back3d_swatch, &w.graph3d.backcolour},
        {p::surface, p::surface_button[0], p::surface_swatch[0], &w.surface.backcolour},
        {p::surface, p::surface_button[1], p::surface_swatch[1], &w.surface.latticecolour},
        {p::surface, p::surface_button[2], p::surface_swatch[2], &w.surface.minzcolour},
        {p::surface, p::surface_button[3], p::surface_swatch[3], &w.surface.maxzcolour},
        {p::prf, p::refl_button, p::refl_swatch, &w.prf.tickcolour},
        {p::prf, p::calc_button, p::calc_swatch, &w.prf.calccolour},
        {p::prf, p::diff_button, p::diff_swatch, &w.prf.diffcolour},
        {p::prf, p::excl_button, p::excl_swatch, &w.prf.exclcolour},
        {p::quickview, p::qv_back_button, p::qv_back_swatch, &w.quickview.backcolour},
        {p::quickview, p::qv_fore_button, p::qv_fore_swatch, &w.quickview.areacolour},
        {p::contour, p::contour_button[0], p::contour_swatch[0], &w.contour.backcolour},
        {p::contour, p::contour_button[1], p::contour_swatch[1], &w.contour.areacolour},
        {p::contour, p::contour_button[2], p::contour_swatch[2], &w.contour.minzcolour},
        {p::contour, p::contour_button[3], p::contour_swatch[3], &w.contour.maxzcolour},
    };
    for (std::size_t k = 0; k < n_profile_styles; ++k) {
      v.push_back({p::profiles, p::line_button[k], p::line_swatch[k], &w.profile[k].linecolour});
      v.push_back({p::profiles, p::marker_button[k], p::marker_swatch[k], &w.profile[k].markercolour});
    }
    // The ids of the palette's buttons and swatches must run consecutively from the first, since
    // the id of level k is formed by adding k.
    for (int k = 0; k < n_contour_levels; ++k)
      v.push_back({p::contour, p::palette_button_1 + k, p::palette_swatch_1 + k,
                   &w.contour.levelcolour[static_cast<std::size_t>(k)]});
    return v;
  }();
  return pairs;
}

// Paints each swatch from the working copy, so it must follow any change made to a colour there.
// The walk selects page after page; the page that was current on entry is selected again at the
// end, so callers can go on with their own fields.
void refresh_swatches() {
  const int current = gui::dialog_current();
  for (const Colour_Pair& c : colour_pairs()) {
    gui::dialog_select(c.page);
    int32_t colour = *c.colour;
    // The palette level from 1 of this swatch: the id palette_swatch_1 + 7 gives level 8. Swatches
    // outside the palette can give any number here, hence the test of page and range below. With 8
    // levels shown, level 8 keeps its colour and level 9 turns grey. Only the local colour is
    // replaced, so the stored one comes back when the granularity is raised.
    const int entry = c.swatch - p::palette_swatch_1 + 1;
    if (c.page == p::contour && entry >= 1 && entry <= n_contour_levels &&
        entry > granularity_shown(pref_working.contour.customlevels))
      colour = grey_entry;
    gui::dialog_put_background(c.swatch, static_cast<int>(rgb_to_layer(colour)));
  }
  if (current != 0) gui::dialog_select(current);
}

// Buttons 1 to 4 stay enabled whatever the granularity; above that a button is enabled up to the
// granularity, so 12 enables 1 to 12. The contour page is left selected for the caller.
void enable_palette_buttons(int granularity) {
  gui::dialog_select(p::contour);
  for (int k = 1; k <= n_contour_levels; ++k)
    gui::dialog_enable(p::palette_button_1 + k - 1, k <= 4 || k <= granularity);
}

// Fills the slot lists from the working copy, then puts the three lists that act on all slots back
// on their placeholder. The swatches come last because a marker colour may be changed on the way.
void fill_profiles_data_tab() {
  gui::dialog_select(p::profiles);
  for (std::size_t k = 0; k < n_profile_styles; ++k) {
    ProfileStyle& s = pref_working.profile[k];
    // The five styles of the slots; all six once a slot holds the sixth.
    std::vector<std::string> styles(profile_line_style_options.begin(), profile_line_style_options.end());
    // Styles count from -1 (none) through 0 (solid), so the list position is the style plus 2.
    // DotDotDash is style 4 and needs position 6, which exists only after this entry is added.
    if (s.linestyle > 3) styles.emplace_back("DotDotDash");
    put_list(p::line_style[k], styles, s.linestyle + 2);
    put_list(p::line_pitch[k], names({}, line_width_options, 5), s.linewidth);
    // A slot without a line has no use for a line width, so its list is disabled at style -1.
    gui::dialog_enable(p::line_pitch[k], s.linestyle != -1);
    gui::dialog_put_check(p::match[k], s.matchcolour ? 1 : 0);
    gui::dialog_enable(p::marker_button[k], !s.matchcolour);
    // A matching marker takes over the line colour in the working copy here, which keeps the
    // swatch painted below and a later Apply in agreement.
    if (s.matchcolour) s.markercolour = s.linecolour;
    // Six marker types are offered as a rule, and all eight for the seventh slot or where a slot
    // already holds type 7 or 8; otherwise the position set below would lie outside the list.
    const std::size_t shown = (k == 6 || s.markertype > 6) ? 8 : 6;
    put_list(p::marker_type[k], names({}, marker_options, shown), s.markertype);
    gui::dialog_put_integer(p::marker_size[k], s.markersize);
  }
  // Position 1 of these lists is a placeholder that the change handler ignores. The real choices
  // start at 2, which is why the handler subtracts 3 for a style and 1 for a width or marker.
  put_list(p::all_style, {"------", "-None-", "Solid", "Dotted", "Dashed", "DotDash", "DotDotDash"}, 1);
  put_list(p::all_pitch, names({"---"}, line_width_options, 5), 1);
  put_list(p::all_marker, names({"--------"}, marker_options, 8), 1);
  refresh_swatches();
}

// Shows the file and number of the active refinement profile, then the PRF settings of the working
// copy. The settings are filled even when no PRF file is loaded.
void putfieldsubd_pref_prf() {
  gui::dialog_select(p::prf);
  if (!profileprfloaded) {
    gui::dialog_put_string(p::prf_file, "--- No file PRF loaded --");
    gui::dialog_put_string(p::prf_number, "---");
  } else {
    // The active profile is counted from 1, so 0 and any number above nperfiles are reported as
    // internal faults ahead of the look-up of its record.
    if (profileprfactive == 0)
      internal_fault("Fault: /crv_preferences/PutFieldSubD_Pref_PRF/020 ProfilePRFactive=0");
    if (profileprfactive > nperfiles)
      internal_fault("Fault: /crv_preferences/PutFieldSubD_Pref_PRF/020 ProfilePRFactive>nperfiles");
    gui::dialog_select(p::prf);
    const Profile_Info& info = profiles_info(profileprfactive);
    put_text(p::prf_file, info.filename);
    // The number shown is the style slot, not the profile's running number: it wraps round, so
    // profile n_profile_styles + 1 shows 1 again.
    gui::dialog_put_string(p::prf_number, rt::fmt("(i5)", (profileprfactive - 1) % n_profile_styles + 1));
    // For a MONO profile the styles and widths of the calculated and difference curves are
    // disabled. They are enabled explicitly otherwise, because this routine can run again in the
    // same dialog after another profile became active.
    const bool mono = rt::trim(info.prof_type) == "MONO";
    for (int id : {p::calc_style, p::calc_pitch, p::diff_style, p::diff_pitch}) gui::dialog_enable(id, !mono);
  }
  const PRF_Preferences& r = pref_working.prf;
  const std::vector<std::string> four(prf_line_style_options.begin(), prf_line_style_options.end());
  // Here style 0 is the first entry, so the position is the style plus 1, unlike the profile
  // slots, where -1 takes the first place. The change handler subtracts the same 1.
  put_list(p::calc_style, four, r.calclinestyle + 1);
  put_list(p::diff_style, four, r.difflinestyle + 1);
  put_list(p::calc_pitch, names({}, line_width_options, 5), r.calclinewidth);
  put_list(p::diff_pitch, names({}, line_width_options, 5), r.difflinewidth);
  put_list(p::refl_pitch, names({}, line_width_options, 5), r.ticklinewidth);
  put_list(p::calc_marker, names({}, marker_options, 8), r.calcmarker);
  put_list(p::diff_marker, names({}, marker_options, 8), r.diffmarker);
  gui::dialog_put_integer(p::calc_size, r.calcmarkersize);
  gui::dialog_put_integer(p::diff_size, r.diffmarkersize);
  gui::dialog_put_check(p::live, r.livereflections ? 1 : 0);
  gui::dialog_put_check(p::show_excl, r.showexclregions ? 1 : 0);
  gui::dialog_put_check(p::excl_match, r.exclmatcharea ? 1 : 0);
  gui::dialog_put_check(p::excl_sides, r.excltrimsides ? 1 : 0);
  gui::dialog_put_check(p::hide_negative, r.hidenegative ? 1 : 0);
  // While the excluded regions take the area colour, their own colour button is disabled.
  gui::dialog_enable(p::excl_button, !r.exclmatcharea);
  refresh_swatches();
}

void fill_preferences_dialog() {
  // This comes first because all that follows, the swatches included, reads pref_working. It also
  // replaces edits not yet applied, which is what happens when a local file is loaded into the
  // open dialog.
  take_working_copy();
  Pref_Working& w = pref_working;

  // Every swatch only shows its colour.
  for (const Colour_Pair& c : colour_pairs()) {
    gui::dialog_select(c.page);
    gui::dialog_enable(c.swatch, false);
  }

  gui::dialog_select(p::environment);
  put_text(p::suite_dir, suitedir);
  put_text(p::program, programtable(1));
  put_text(p::editor, editorprog);
  put_text(p::browser, browserprog);
  put_text(p::pdf, pdfviewerprog);
  put_text(p::cif, cifviewerprog);
  put_text(p::ps, psviewerprog);
  put_text(p::compression, archiverprog);
  put_text(p::prefix, terminalprefix);
  gui::dialog_put_check(p::always_save, alwayssavecontext ? 1 : 0);
  gui::dialog_put_check(p::internal_editor, useinternaleditor ? 1 : 0);
  // The field and its browse button count only for an external editor, so both are disabled while
  // the internal one is in use.
  gui::dialog_enable(p::editor, !useinternaleditor);
  gui::dialog_enable(p::select_editor, !useinternaleditor);

  fill_profiles_data_tab();
  putfieldsubd_pref_prf();

  gui::dialog_select(p::contour);
  put_text(p::title_contour, w.contour.title.view());
  put_list(p::type_contour, names({}, contour_type_options, 5), w.contour.contourtype);
  // The level count is passed through levels_shown and written back to the live preference as
  // well, so that the record, the copy and the field hold the same number.
  pref_contour.granularity = levels_shown(pref_contour.granularity);
  w.contour.granularity = pref_contour.granularity;
  gui::dialog_put_integer(p::levels, w.contour.granularity);
  w.contour.customlevels = granularity_shown(w.contour.customlevels);
  // The list counts in fours: 12 levels select entry 3, and the change handler stores 4 times the
  // chosen position again.
  put_list(p::granularity, names({}, custom_levels_options, 5), w.contour.customlevels / 4);
  enable_palette_buttons(w.contour.customlevels);

  gui::dialog_select(p::graph2d);
  const Graph2D_Preferences& g = w.graph2d;
  put_text(p::title_single, g.titlesingle.view());
  put_text(p::title_multi, g.titlemulti.view());
  // The arrays follow the six rows of the tab: title, x label, y label, legend, x scale, y scale.
  // Apply reads the rows back by the same index, so the order must agree. The two scales have no
  // position; their zeros are never put into a list and those controls are disabled.
  const std::array<int32_t, 6> pos{g.titlepos, g.xlabelpos, g.ylabelpos, g.legendpos, 0, 0};
  const std::array<int32_t, 6> font{g.titlefont, g.xlabelfont, g.ylabelfont, g.legendfont, g.xscalefont, g.yscalefont};
  const std::array<int32_t, 6> style{g.titlestyle,  g.xlabelstyle, g.ylabelstyle,
                                     g.legendstyle, g.xscalestyle, g.yscalestyle};
  const std::array<int32_t, 6> size{g.titlesize, g.xlabelsize, g.ylabelsize, g.legendsize, g.xscalesize, g.yscalesize};
  put_list(p::row_position[0], names({}, title_position_options, 4), pos[0]);
  put_list(p::row_position[1], names({}, title_position_options, 4), pos[1]);
  put_list(p::row_position[2], names({}, ylabel_position_options, 10), pos[2]);
  put_list(p::row_position[3], names({}, legend_position_options, 4), pos[3]);
  gui::dialog_enable(p::row_position[4], false);
  gui::dialog_enable(p::row_position[5], false);
  for (std::size_t k = 0; k < 6; ++k) {
    put_list(p::row_font[k], names({}, font_options, 4), font[k]);
    put_list(p::row_style[k], names({}, text_style_options, 9), style[k]);
    gui::dialog_put_integer(p::row_size[k], size[k]);
  }

  gui::dialog_select(p::graph3d);
  put_text(p::title3d, w.graph3d.title.view());
  gui::dialog_enable(p::type3d, false);
  gui::dialog_select(p::surface);
  put_text(p::title_surface, w.surface.title.view());
  put_list(p::type_surface, names({}, surface_type_options, 4), w.surface.surfacetype);
  // One more painting after every tab is filled, since the calls made earlier by the profile and
  // PRF tabs ran before the contour granularity was settled, and that decides which palette
  // swatches are grey.
  refresh_swatches();
}

// ------------------------------------------------------------ Apply

void apply_dialog() {
  // Gathers only what the change events do not track, such as marker types, sizes, titles and text
  // styles. Colours, line styles and line widths are in pref_working already. Each group is read
  // with its own page selected, because the field calls work on the selected page.
  Pref_Fields f;
  gui::dialog_select(p::profiles);
  for (std::size_t k = 0; k < n_profile_styles; ++k) {
    f.markertype[k] = gui::dialog_get_option(p::marker_type[k]);
    f.markersize[k] = gui::dialog_get_integer(p::marker_size[k]);
  }
  gui::dialog_select(p::graph2d);
  f.titlemulti = gui::dialog_get_string(p::title_multi);
  f.titlesingle = gui::dialog_get_string(p::title_single);
  for (std::size_t k = 0; k < f.position.size(); ++k) f.position[k] = gui::dialog_get_option(p::row_position[k]);
  for (std::size_t k = 0; k < f.font.size(); ++k) {
    f.font[k] = gui::dialog_get_option(p::row_font[k]);
    f.style[k] = gui::dialog_get_option(p::row_style[k]);
    f.size[k] = gui::dialog_get_integer(p::row_size[k]);
  }
  gui::dialog_select(p::prf);
  f.calcmarker = gui::dialog_get_option(p::calc_marker);
  f.diffmarker = gui::dialog_get_option(p::diff_marker);
  f.calcmarkersize = gui::dialog_get_integer(p::calc_size);
  f.diffmarkersize = gui::dialog_get_integer(p::diff_size);
  // These boxes reach the settings only through Apply. The live reflections box is not read here,
  // as its change event stores it in the working copy.
  f.showexclregions = gui::dialog_get_check(p::show_excl) == 1;
  f.exclmatcharea = gui::dialog_get_check(p::excl_match) == 1;
  f.excltrimsides = gui::dialog_get_check(p::excl_sides) == 1;
  f.hidenegative = gui::dialog_get_check(p::hide_negative) == 1;
  gui::dialog_select(p::graph3d);
  f.title3d = gui::dialog_get_string(p::title3d);
  gui::dialog_select(p::contour);
  f.title_contour = gui::dialog_get_string(p::title_contour);
  f.contour_levels = gui::dialog_get_integer(p::levels);
  gui::dialog_select(p::surface);
  f.title_surface = gui::dialog_get_string(p::title_surface);
  gui::dialog_select(p::environment);
  f.suitedir = gui::dialog_get_string(p::suite_dir);
  f.program = gui::dialog_get_string(p::program);
  f.editor = gui::dialog_get_string(p::editor);
  f.browser = gui::dialog_get_string(p::browser);
  f.pdfviewer = gui::dialog_get_string(p::pdf);
  f.cifviewer = gui::dialog_get_string(p::cif);
  f.psviewer = gui::dialog_get_string(p::ps);
  f.archiver = gui::dialog_get_string(p::compression);
  f.terminalprefix = gui::dialog_get_string(p::prefix);
  // The settings must be stored before anything is redrawn, since the views below are to show the
  // new values.
  apply_preferences(f);
  // The Quick View window, and the plot.
  if (quickviewopen) redraw_quickview();
  // The ranges are worked out ahead of the redraw that uses them. Both are left out in the frame
  // viewer's mode.
  if (rt::trim(graphmode) != "graph_2dcontour") {
    profiles_range();
    plot_redraw();
  }
  // The reading above left a tab page selected; the main dialog is selected again for whatever
  // comes next.
  gui::dialog_select(p::dialog);
}

}  // namespace pref_internal

// ------------------------------------------------------------ the dialog

void preferences_dialog() {
  gui::dialog_load(preferences_decl);
  fill_preferences_dialog();
  gui::dialog_select(p::dialog);
  const std::string_view mode = rt::trim(graphmode);
  // The tests below run in order and a later one overrides an earlier one, so an open Quick View
  // window wins over every graph mode. A mode that matches none leaves page at 0, and the dialog
  // keeps its initial tab.
  int page = 0;
  bool no_profiles = false;
  if (mode == "none") page = p::environment;
  // A loaded refinement profile opens its own tab in the one-dimensional modes; without it the
  // general 2D tab is shown.
  if (mode == "single" || mode == "multi") page = profileprfloaded ? p::prf : p::graph2d;
  if (mode == "graph2dcontour" || mode == "graph_2dcontour") page = p::contour, no_profiles = true;
  if (mode == "graph3d") page = p::graph3d, no_profiles = true;
  if (mode == "graph3dsurf") page = p::surface, no_profiles = true;
  if (quickviewopen) page = p::quickview;
  if (page != 0) gui::dialog_put_tab(p::tab, page);
  // Contour and 3D graphs do not use the profile styles, so those two tabs are disabled, even when
  // Quick View has chosen the page.
  if (no_profiles) {
    gui::dialog_tab_enable(p::tab, p::profiles, false);
    gui::dialog_tab_enable(p::tab, p::prf, false);
  }
  gui::dialog_show_own_loop();
  // Until it ends, this loop takes the messages of the whole program, not only of the dialog. Exit
  // and a close request leave it without applying; the next opening takes a fresh working copy, so
  // pending edits are gone.
  for (;;) {
    const gui::Message m = gui::wait_message();
    if (m.type == gui::msg_push_button && m.dialog == p::dialog && m.value1 == p::exit) break;
    if (m.type == gui::msg_close_request && m.dialog == p::dialog) break;
    // m.dialog is the page the control lies on, and both handlers need it to select that page and
    // to tell the controls apart.
    if (m.type == gui::msg_push_button && m.dialog != 0) preferences_button(m.dialog, m.value1);
    if (m.type == gui::msg_field_changed && m.dialog != 0) preferences_field_changed(m.dialog, m.value1);
    // With the main loop waiting, an uncovered plot window has to be repainted from here, together
    // with the swatches.
    if (m.type == gui::msg_expose) {
      refresh_swatches();
      plot_repaint();
    }
  }
  // The dialog may have been unloaded already by the time the loop ends, hence the question first.
  if (gui::dialog_loaded(p::dialog)) gui::dialog_unload(p::dialog);
}

}  // namespace crv
