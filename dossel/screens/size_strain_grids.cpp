// The size and strain model of a phase in a pattern (dialog 198): the
// formulation Str, the strain model with its isotropic, axial, additional,
// general or quartic-form terms, the size model with its platelet vector,
// selective rules, spherical-harmonic or generalised terms.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "dossel/model/atom_grids.h"
#include "dossel/model/kept_blocks.h"
#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/grid_screens.h"
#include "dossel/screens/resources_grids.h"
#include "platform/gui/dialogs.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"

namespace dossel {

namespace {

// Fills one dialog with the size and strain terms of a phase, keeps its nested tabs in step with
// the option boxes, and stores the fields on OK. When a model is picked, strain_model_chosen or
// size_model_chosen opens the sub-page it needs, and the label functions lay out the term grid for
// a class code. The helpers select the main dialog again before they return. On OK the formulation
// is stored first, then the strain model, then the size model, and the places are asked for again
// in between; a refused field restores the copied state.
constexpr int dialog = 198, formulation_box = 1413, main_tabs = 1208, strain_tab = 210, size_tab = 134;
constexpr int strain_box = 1310, strain_tabs = 1410, axial = 169, additional = 244, quartic = 269;
constexpr int quartic_box = 1392, size_box = 1255, size_tabs = 1290, platelet = 205, rules = 265, harmonics = 280,
              generalised = 286, harmonic_box = 1393;
// The grids of the pages.
constexpr int strain_grid = 1385, lorentz_strain_grid = 1414, axial_grid = 1247, additional_grid = 1398,
              quartic_grid = 1402, platelet_grid = 1294, rule_grid = 1387, harmonic_grid = 1391,
              generalised_grid = 1394;

// Besides naming the page to select, the 0 for unknown numbers lets the message callback tell
// these grids from other controls.
int microstructure_page(int grid) {
  switch (grid) {
    case strain_grid:
    case lorentz_strain_grid: return strain_tab;
    case axial_grid: return axial;
    case additional_grid: return additional;
    case quartic_grid: return quartic;
    case platelet_grid: return platelet;
    case rule_grid: return rules;
    case harmonic_grid: return harmonics;
    case generalised_grid: return generalised;
    default: return 0;
  }
}

int option_of(int box, int page) {
  gui::dialog_select(page);
  const int option = gui::dialog_get_option(box);
  gui::dialog_select(dialog);
  return option;
}

// Only the page given (0: none) of a set of sub-pages is open; shown is
// the page on show.
void open_only(int tabs, int owner, std::initializer_list<int> pages, int open, int shown) {
  // Tabs not in pages keep their state, which lets the generalised page be switched apart from the
  // other size pages. A shown of 0 leaves the tab on show alone.
  gui::dialog_select(owner);
  for (int page : pages) gui::dialog_tab_enable(tabs, page, page == open);
  if (shown) gui::dialog_put_tab(tabs, shown);
  gui::dialog_select(dialog);
}

void enable_grid(int grid, bool on) {
  gui::dialog_select(microstructure_page(grid));
  gui::dialog_enable(grid, on);
  gui::dialog_select(dialog);
}

// Option 1 opens no sub-page but still puts axial on show with its grid disabled; options 2 to 4
// open axial, additional and quartic in turn. Other values change nothing.
void strain_model_chosen(int option) {
  switch (option) {
    case 1:
      open_only(strain_tabs, strain_tab, {axial, additional, quartic}, 0, axial);
      enable_grid(1247, false);
      break;
    case 2:
      open_only(strain_tabs, strain_tab, {axial, additional, quartic}, axial, axial);
      enable_grid(1247, true);
      break;
    case 3:
      open_only(strain_tabs, strain_tab, {axial, additional, quartic}, additional, additional);
      enable_grid(1398, true);
      break;
    case 4:
      open_only(strain_tabs, strain_tab, {axial, additional, quartic}, quartic, quartic);
      gui::dialog_select(quartic);
      gui::dialog_enable(quartic_box, true);
      gui::dialog_select(dialog);
      enable_grid(1402, true);
      label_strain_terms(strain_class_code(option_of(quartic_box, quartic)));
      break;
    default: break;
  }
}

// The size counterpart of strain_model_chosen. The generalised page is left out of pages because
// the formulation, not the size model, opens it.
void size_model_chosen(int option) {
  const std::initializer_list<int> pages = {platelet, rules, harmonics};
  switch (option) {
    case 1:
      open_only(size_tabs, size_tab, pages, 0, platelet);
      enable_grid(1294, false);
      break;
    case 2:
      open_only(size_tabs, size_tab, pages, platelet, platelet);
      enable_grid(1294, true);
      break;
    case 3:
      open_only(size_tabs, size_tab, pages, rules, rules);
      enable_grid(1387, true);
      break;
    case 4:
      open_only(size_tabs, size_tab, pages, harmonics, harmonics);
      gui::dialog_select(harmonics);
      gui::dialog_enable(harmonic_box, true);
      gui::dialog_select(dialog);
      enable_grid(1391, true);
      label_size_harmonics(size_class_code(option_of(harmonic_box, harmonics)));
      break;
    default: break;
  }
}

// Keeps the order of places. The result is empty when the model in force has no cells in that
// grid.
std::vector<Grid_Place> of_grid(const std::vector<Grid_Place>& places, int grid) {
  std::vector<Grid_Place> v;
  for (const Grid_Place& p : places)
    if (p.grid == grid) v.push_back(p);
  return v;
}

// Refine All and Fix All over the odd columns of a grid.
void refine_columns(int grid, int last_column, bool refine, int only_column = 0) {
  gui::dialog_select(microstructure_page(grid));
  // A disabled grid is skipped, so the buttons do not touch terms the chosen model leaves out.
  // With last_column 5 the columns are 1, 3 and 5; only_column replaces that list, as the rule
  // grid needs for column 6.
  if (gui::dialog_enabled(grid)) {
    std::vector<int> columns;
    if (only_column) columns.push_back(only_column);
    else
      for (int c = 1; c <= last_column; c += 2) columns.push_back(c);
    set_all_refine_boxes(grid, columns, refine, "(f10.5)");
  }
  gui::dialog_select(dialog);
}

}  // namespace

// Brings the class box and the grid labels in line with a class code. A code with no entry, option
// 0, changes nothing.
void label_strain_terms(int code) {
  const int option = strain_class_option(code);
  if (option == 0) return;
  gui::dialog_select(quartic);
  // An entry already selected that gives the code stays selected.
  if (strain_class_code(gui::dialog_get_option(quartic_box)) != code) gui::dialog_put_option(quartic_box, option);
  gui::dialog_select(dialog);
  apply_grid_layouts({strain_class_layout(code)}, dialog, microstructure_page);
}

// Works as label_strain_terms does, on the harmonics page and its box.
void label_size_harmonics(int code) {
  const int option = size_class_option(code);
  if (option == 0) return;
  gui::dialog_select(harmonics);
  // An entry already selected that gives the code stays selected.
  if (size_class_code(gui::dialog_get_option(harmonic_box)) != code) gui::dialog_put_option(harmonic_box, option);
  gui::dialog_select(dialog);
  apply_grid_layouts({size_class_layout(code)}, dialog, microstructure_page);
}

// Opening goes from switches to layouts to values to open pages; after that the callback answers
// changes and buttons, and OK stores part by part in a fixed order.
void edit_size_strain_parameters(int phase, int pattern) {
  namespace res = grid_resources;
  const Size_Strain_Switches s = size_strain_switches(phase);
  load_grid_dialog(res::microstructure_dialog,
                   "Size / Strain Information: " + phase_caption(phase) + "   " + pattern_caption(pattern));
  gui::dialog_put_option(formulation_box, s.formulation);
  apply_grid_layouts(size_strain_layouts(phase, pattern), dialog, microstructure_page);
  const auto places = size_strain_places(phase, pattern);
  put_grid_places(places, dialog, microstructure_page);
  // OK reads columns 1, 3 and 5 of this row whatever the strain model, so a grid without places
  // gets fixed zeros to be read.
  if (of_grid(places, 1385).empty()) {
    gui::dialog_select(strain_tab);
    for (int c = 1; c <= 5; c += 2) put_parameter_cell(1385, c, 1, 0.0f, "fixed", "(f10.5)");
  }
  // Strain page.
  gui::dialog_select(strain_tab);
  gui::dialog_put_option(strain_box, s.strain);
  gui::dialog_select(quartic);
  if (s.strain_class != 0) gui::dialog_put_option(quartic_box, s.strain_class);
  gui::dialog_select(dialog);
  // The quartic page is opened directly, since strain_model_chosen would lay out the grid a second
  // time, from the class box.
  if (s.strain == 4) {
    open_only(strain_tabs, strain_tab, {axial, additional, quartic}, quartic, quartic);
  } else {
    strain_model_chosen(s.strain);
    // The additional page is put on show with its tab disabled, whatever page the strain model
    // opened before.
    if (s.general_strain_shown) open_only(strain_tabs, strain_tab, {axial, additional, quartic}, 0, additional);
  }
  // Size page.
  gui::dialog_select(size_tab);
  gui::dialog_put_option(size_box, s.size);
  gui::dialog_select(harmonics);
  if (s.size_class != 0) gui::dialog_put_option(harmonic_box, s.size_class);
  gui::dialog_select(rules);
  for (int r = 1; r <= static_cast<int>(s.size_rules.size()); ++r)
    for (int k = 0; k < 5; ++k)
      gui::grid_put_cell_integer(rule_grid, k + 1, r,
                                 s.size_rules[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(k)]);
  gui::dialog_select(dialog);
  // The generalised tab is set with shown 0, so the size model picks the page on show; only with
  // size option 1 does the generalised page come to the front further down.
  open_only(size_tabs, size_tab, {generalised}, s.general_size ? generalised : 0, 0);
  if (s.size == 4) open_only(size_tabs, size_tab, {platelet, rules, harmonics}, harmonics, harmonics);
  else
    size_model_chosen(s.size);
  if (s.general_size && s.size == 1) open_only(size_tabs, size_tab, {generalised}, generalised, generalised);

  // Remembers that the user touched the size box. Without it OK could not tell a chosen option 1
  // from one that was there at opening for a stored size model that is not known.
  bool size_chosen = false;
  run_grid_dialog(dialog, "refphapatmicrostruct", [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed) {
      switch (m.value1) {
        case formulation_box: {
          const int option = gui::dialog_get_option(formulation_box);
          open_only(size_tabs, size_tab, {generalised}, option >= 3 ? generalised : 0, 0);
          break;
        }
        case strain_box: strain_model_chosen(option_of(strain_box, strain_tab)); break;
        case quartic_box: label_strain_terms(strain_class_code(option_of(quartic_box, quartic))); break;
        case size_box:
          size_chosen = true;
          size_model_chosen(option_of(size_box, size_tab));
          break;
        case harmonic_box: label_size_harmonics(size_class_code(option_of(harmonic_box, harmonics))); break;
        // Five integers fill columns 1 to 5 of the rule grid, which puts its parameter in column 6
        // and the refine box in 7; in the other grids the first pair is columns 1 and 2.
        case rule_grid: refine_checkbox_changed(m, 7, "(f12.5)"); break;
        default:
          if (microstructure_page(m.value1) != 0) refine_checkbox_changed(m, 2, "(f12.5)");
          break;
      }
      return false;
    }
    if (m.type != gui::msg_push_button) return false;
    if (m.value1 == 1342 || m.value1 == 1343) {
      const bool refine = m.value1 == 1342;
      gui::dialog_select(dialog);
      if (gui::dialog_get_tab(main_tabs) == strain_tab) {
        // The isotropic and Lorentzian grids change with any strain sub-page, the others only when
        // their page is on show.
        refine_columns(1385, 5, refine);
        refine_columns(1414, 1, refine);
        gui::dialog_select(strain_tab);
        const int shown = gui::dialog_get_tab(strain_tabs);
        gui::dialog_select(dialog);
        if (shown == additional) refine_columns(1398, 23, refine);
        if (shown == quartic) refine_columns(1402, 29, refine);
      } else {
        gui::dialog_select(size_tab);
        const int shown = gui::dialog_get_tab(size_tabs);
        gui::dialog_select(dialog);
        if (shown == rules) refine_columns(1387, 6, refine, 6);
        if (shown == harmonics) refine_columns(1391, 17, refine);
        if (shown == generalised) refine_columns(1394, 11, refine);
      }
      return false;
    }
    if (m.value1 != gui::dialog_ok) return false;
    // Fields are stored as they are read; a refused one puts every field
    // back.
    Kept_Blocks kept(tessaro::phase_control, tessaro::phase_pattern_state, tessaro::phase_model_state,
                     tessaro::phase_pattern_parameters);
    std::string unread;
    // unread is captured by reference, so the message names the cell that the last read reported.
    const auto refuse = [&](std::string_view text) {
      kept.restore();
      error_box(naming_cell(text, unread));
      return false;
    };
    // A strain or size model the formulation makes the refinement read
    // otherwise (or not at all) is refused naming both boxes.
    const int formulation = gui::dialog_get_option(formulation_box);
    // This check runs before anything is stored, so it returns without a restore. readers lists
    // the formulations under which the choice is read; the box passes if the current one is among
    // them.
    for (const auto& [box, tab, entries, readers, what] :
         {std::tuple{strain_box, strain_tab, std::span<const std::string_view>(grid_resources::strain_entries),
                     &formulations_reading_strain, "Strain Model"},
          std::tuple{size_box, size_tab, std::span<const std::string_view>(grid_resources::size_entries),
                     &formulations_reading_size, "Size Model"}}) {
      const int choice = option_of(box, tab);
      const std::vector<int> fit = readers(choice);
      if (std::find(fit.begin(), fit.end(), formulation) != fit.end()) continue;
      std::string why = std::string(what) + " \"" + std::string(entries[static_cast<std::size_t>(choice - 1)]) +
                        "\" is not read with Model \"" +
                        std::string(grid_resources::formulation_entries[static_cast<std::size_t>(formulation - 1)]) +
                        "\": choose Model ";
      // Joins the fitting formulations as a list: three entries give "A", "B" or "C", since k = 1
      // takes the comma and k = 2, the last, takes the "or".
      for (std::size_t k = 0; k < fit.size(); ++k)
        why += (k == 0 ? "" : (k + 1 == fit.size() ? " or " : ", ")) + std::string("\"") +
               std::string(grid_resources::formulation_entries[static_cast<std::size_t>(fit[k] - 1)]) + "\"";
      error_box(why);
      return false;
    }
    const int new_str = formulation_str(formulation);
    store_formulation(phase, new_str);
    std::array<float, 6> held = isotropic_strain_held(phase, pattern);
    {
      // The isotropic values are read into held and stored only after the strain grids have been
      // read. Column c fills held[c - 1] and held[c], so column 3 goes to held[2] and held[3].
      const std::vector<Grid_Place> iso = {
          {1385, 1, 1, &held[0], &held[1], "(f10.5)"},
          {1385, 3, 1, &held[2], &held[3], "(f10.5)"},
          {1385, 5, 1, &held[4], &held[5], "(f10.5)"},
      };
      if (!read_grid_places(iso, -1, dialog, microstructure_page, &unread)) {
        return refuse("Undefine Values parameters");
      }
    }
    gui::dialog_select(strain_tab);
    const bool lorentz_open = gui::dialog_enabled(lorentz_strain_grid);
    gui::dialog_select(dialog);
    if (lorentz_open &&
        !read_grid_places(lorentzian_strain_places(phase, pattern), -1, dialog, microstructure_page, &unread)) {
      return refuse("Lorentzian Strain mixing is undefined");
    }
    const int strain_choice = option_of(strain_box, strain_tab);
    store_strain_model(
        phase, strain_model_of_choice(strain_choice, new_str,
                                      strain_choice == 4 ? strain_class_code(option_of(quartic_box, quartic)) : 0));
    // Asked again because the formulation and strain model just stored can change which places the
    // phase has.
    const auto now = size_strain_places(phase, pattern);
    const std::pair<int, std::string_view> strain_checks[] = {{1247, "Axial vector is undefined"},
                                                              {1398, "Additional Strain Parameters are undefined"},
                                                              {1402, "Broadening model was not completly fill"}};
    for (const auto& [grid, message] : strain_checks)
      if (!read_grid_places(of_grid(now, grid), -1, dialog, microstructure_page, &unread)) {
        return refuse(message);
      }
    store_isotropic_strain(phase, pattern, held);
    const int size_choice = option_of(size_box, size_tab);
    if (size_choice == 1) {
      // If the stored size model was not known at opening, option 1 writes 0 over it only when the
      // user has used the size box.
      if (s.size_known || size_chosen) store_size_model(phase, 0);
    } else if (size_choice == 2) {
      store_size_model(phase, size_vector_model(s.size_model));
      if (!read_grid_places(of_grid(size_strain_places(phase, pattern), 1294), -1, dialog, microstructure_page,
                            &unread)) {
        return refuse("Platelets vector is undefined");
      }
    } else if (size_choice == 3) {
      gui::dialog_select(rules);
      // Each row is stored as soon as it reads, and the count follows once the read has ended
      // without a refused row.
      const int read = read_rule_rows(
          rule_grid, size_rule_places(phase, pattern),
          [phase](int r, const std::array<int, 5>& n) { store_size_rule(phase, r, n); }, unread);
      gui::dialog_select(dialog);
      if (read < 0) return refuse("Some cells are undefined");
      if (const std::string refused = store_size_rule_count(phase, read); !refused.empty()) {
        // This refusal concerns the count, not a cell, so no cell name goes into the message.
        unread.clear();
        return refuse(refused);
      }
    } else {
      store_size_model(phase, size_class_code(option_of(harmonic_box, harmonics)));
      if (!read_grid_places(of_grid(size_strain_places(phase, pattern), 1391), -1, dialog, microstructure_page,
                            &unread)) {
        return refuse("Broadening Spherical Model are undefined");
      }
    }
    // The generalised terms are read last, and only under the Str values -1, 2 and 3.
    if ((new_str == -1 || new_str == 2 || new_str == 3) &&
        !read_grid_places(of_grid(size_strain_places(phase, pattern), 1394), -1, dialog, microstructure_page,
                          &unread)) {
      return refuse("Generalized Size Parameters undefined");
    }
    mark_modified();
    return true;
  });
}

}  // namespace dossel
