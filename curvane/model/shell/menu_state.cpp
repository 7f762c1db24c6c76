/*
 * Works out menu and button states from the shared flags of the loaded data and the plot, and
 * returns them as lists without touching a widget. Rules append entries in order, and a later
 * entry for the same item overrides an earlier one, so moving a rule can change the result. An
 * item that no entry names is left out of the update. The two toolbar functions differ in that
 * they also flip the flag they read, so each call switches the group over.
 */
#include "curvane/model/shell/menu_state.h"

#include <initializer_list>

#include "curvane/model/shell/curvane_params.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

// Collects the entries in call order; nothing is looked up or merged here, so an item may appear
// several times.
struct Updates {
  Menu_Update u;
  void set(std::initializer_list<int> ids, int state) {
    for (int id : ids) u.items.push_back({id, {}, state});
  }
  void range(int from, int to, int state) {
    for (int id = from; id <= to; ++id) u.items.push_back({id, {}, state});
  }
  // The entry holds only a view of the array's name, so the name must outlive the update, as the
  // string literals passed here do.
  void header(std::string_view array, int state) { u.items.push_back({0, array, state}); }
  void on_off(std::initializer_list<int> ids, bool on) { set(ids, on ? item_enabled : item_greyed); }
};

}  // namespace

// Many rules enable an item under a condition and add nothing when it fails; the greying of such
// items comes from redefinition_menus_states.
Menu_Update modification_menus_states() {
  Updates s;
  constexpr int on = item_enabled, off = item_greyed;
  const bool one_selected = nb_pattern_to_plot == 1;
  // The File menu from "View file" to "Exit", then the savers.
  if (Npat > 0) {
    s.set({115, 116, 117}, on);
    s.header("file_save_data_as_menu", on);
    s.header("file_save_graphics_menu", on);
    s.set({127, 128, 129, 130}, on);
    s.header("file_export_as_menu", on);
    s.set({16385, 119, 120, 121, 122, 125, 126, 132, 133, 134}, on);
    // Decides 117 anew after the general enabling above.
    s.on_off({117}, sup == 1 || one_selected);
  }
  // Must follow the block above, which enables 121 and 122 for any loaded pattern.
  if (!one_selected || !data_2theta || X_space != 1) s.set({121, 122}, off);
  if (Npat > 1) s.set({113}, on);
  if (pekra_calcul) s.set({125, 126}, on);
  if (file_type.MPD) {
    s.set({114}, on);
    // For MPD data the number of sections replaces the rule on Npat for 113.
    s.on_off({113}, nb_section_to_plot == 1);
  }
  // Plot.
  if (Npat > 0) {
    s.set({201, 202, 213}, on);
    s.on_off({216, 217, 218, 219}, X_space == 1);
  }
  if (Npat > 1) {
    s.set({204, 207, 208, 209, 210}, on);
    s.on_off({211}, !file_type.PKR && !prof_fit_type.Tessaro);
  }
  if (X_space == 1 && data_2theta) s.set({203}, on);
  s.set({205}, on);
  // Overrides the enabling of 213 above for MPD data and Tessaro fits.
  s.on_off({213}, !file_type.MPD && !prof_fit_type.Tessaro);
  s.on_off({216}, !prof_fit_type.Tessaro);
  // Options.
  s.set({306, 307, 308, 309, 310, 311, 316, 302, 303, 304, 305}, on);
  // Points Selection.
  if (!file_type.MIC) {
    s.range(401, 408, on);
    s.header("save_as_menu", on);
    s.range(410, 414, on);
    if (Npat != 1) s.set({401}, off);
    s.on_off({415, 416, 417}, peak_search || background_search);
  }
  // X space.
  s.on_off({501}, !prof_fit_type.Tessaro);
  if (!file_type.MIC) {
    // Three outcomes for 502 to 507: enabled in X space 1, no entry in another X space, and greyed
    // for TSX_Xtal data without sintheta_plot.
    if (!TSX_Xtal || sintheta_plot) {
      if (X_space == 1) s.range(502, 507, on);
    } else {
      s.range(502, 507, off);
    }
    if (one_selected) {
      if (data_2theta) s.set({512}, on);
    } else {
      s.set({512}, off);
    }
  }
  // WHP_plot takes precedence when both flags are set; with neither, 508 to 511 get no entry.
  if (!WHP_plot && ASS_plot) {
    s.set({508}, on);
    s.set({509, 510}, off);
    if (one_selected) s.set({511}, on);
  } else if (WHP_plot) {
    s.set({508}, off);
    if (one_selected) s.set({509}, on);
    s.set({510}, on);
    s.set({511}, off);
  }
  // Calculations.
  if (!file_type.MIC) {
    s.on_off({601, 603}, nb_pattern_to_plot >= 2);
    s.on_off({602}, nb_pattern_to_plot == 2);
    s.set({604, 608, 609}, on);
    if (one_selected) {
      // 605, the smoothing header with its two items, the whole range
      // 601 to 612 (which undoes the sums' step above), the fits.
      s.header("DATA_SMOOTH_menu", on);
      s.set({606, 607}, on);
      s.range(601, 605, on);
      s.range(608, 612, on);
      s.set({616, 617, 618, 619, 620, 627}, on);
      s.u.buttons.push_back({612, button_shown});
      // Item 612 and its button go together. Both were switched on just above, and the later
      // entries here take that back unless the data are PEKRA or X_space is 1, 6 or 7.
      if (!file_type.PEKRA && X_space != 1 && X_space != 6 && X_space != 7) {
        s.set({612}, off);
        s.u.buttons.push_back({612, button_hidden});
      }
      s.set({621, 622}, on);
    } else {
      s.set({605}, off);
      s.header("DATA_SMOOTH_menu", off);
      s.set({610, 611, 612, 616, 617, 618, 619, 620, 627, 621, 622}, off);
      s.u.buttons.push_back({612, button_hidden});
    }
    s.on_off({613}, file_type.PKR || pekra_calcul);
    s.set({626}, off);
  } else {
    s.on_off({626}, Npat == 1);
  }
  // Rietveld plot options.
  if (prof_fit_type.JANA2000_2006 || prof_fit_type.Tessaro) {
    s.range(701, 706, on);
    s.on_off({707}, TSX_Xtal && !sintheta_plot);
    s.set({708, 709}, on);
  }
  // Text.
  s.on_off({800}, one_selected || file_type.RIETVELD);
  s.on_off({801}, file_type.RIETVELD || file_type.MIC || peak_search || file_type.PKR || reflexion_file);
  s.on_off({802}, X_space == 1 && data_2theta && (file_type.PKR || file_type.RIETVELD || peak_search));
  // Checked also means enabled, so the item can be chosen either way and the mark shows whether
  // the legend is written.
  s.set({803}, legend_filename.write ? item_checked : on);
  s.set({804, 805, 806, 820}, on);
  s.range(807, 812, on);
  s.range(813, 818, on);
  if (indices_hkl.write) s.set({819}, on);
  // The list of the scans to choose from, while several are loaded.
  s.on_off({220}, file_type.SXTAL_SCANS && file_type.multi_scans && Npat > 1);
  return s.u;
}

// Depends on no flag and gives the same list each time. It greys the items by blocks, and also
// hides button 612 together with its item.
Menu_Update redefinition_menus_states() {
  Updates s;
  constexpr int off = item_greyed;
  s.set({110, 127, 128, 129}, item_enabled);
  s.set({113, 114, 116, 117}, off);
  s.header("file_save_data_as_menu", off);
  s.header("file_save_graphics_menu", off);
  s.range(119, 123, off);
  s.set({125, 126, 130, 132, 133, 134}, off);
  s.range(201, 205, off);
  s.set({213, 216, 217, 218, 219}, off);
  s.range(207, 211, off);
  s.range(306, 311, off);
  s.set({316}, off);
  s.range(302, 305, off);
  s.range(401, 408, off);
  s.set({415, 416, 417}, off);
  s.range(410, 414, off);
  s.range(501, 512, off);
  s.range(601, 605, off);
  s.header("DATA_SMOOTH_menu", off);
  s.range(606, 613, off);
  s.range(616, 622, off);
  s.set({626}, off);
  s.range(701, 709, off);
  s.range(800, 806, off);
  s.set({820}, off);
  s.range(807, 819, off);
  s.u.buttons.push_back({612, button_hidden});
  return s.u;
}

Button_Group modif_powder_toolbar_states() {
  Button_Group g;
  // Thirteen positions go with twelve ids, because the separator has a position but no id.
  for (int pos = 10; pos <= 22; ++pos) g.positions.push_back(pos);
  for (int id = 2001; id <= 2012; ++id) g.ids.push_back(id);
  // The state is taken from the flag before the flip: a false flag gives button_shown and becomes
  // true.
  g.state = powder_toolbar_enabled ? button_hidden : button_shown;
  powder_toolbar_enabled = !powder_toolbar_enabled;
  return g;
}

Button_Group modif_toolbar_states(std::string_view kind) {
  const std::string_view k = rt::trim(kind);
  bool* flag = k == "hkl" ? &hkl_buttons : k == "prf" ? &PRF_buttons : k == "dist" ? &dist_buttons : nullptr;
  Button_Group g;
  // An unknown kind returns before any flag changes. Its state still reads button_shown, so the
  // empty ids are what tells the caller that there is nothing to do.
  if (!flag) return g;
  // The ids are not evenly spaced: 2017 belongs to none of the three pairs.
  const int first = k == "hkl" ? 2013 : k == "prf" ? 2015 : 2018;
  g.ids = {first, first + 1};
  g.state = *flag ? button_hidden : button_shown;
  *flag = !*flag;
  return g;
}

// Runs through the whole list without stopping, so the last match stands. Id and header must both
// agree: a sub-menu is asked for with id 0 and its array name, a command with its id and no
// header.
int final_state(const std::vector<Item_State>& items, int id, std::string_view header) {
  int state = -1;
  for (const Item_State& i : items)
    if (i.id == id && i.header == header) state = i.state;
  return state;
}

}  // namespace curvane
