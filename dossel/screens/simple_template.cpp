// The simple-calculation template on the screens: dialog 213, its pages
// filled from the model, and OK through the model's template.
#include <string>

#include "dossel/screens/editor.h"
#include "dossel/screens/importers.h"
#include "dossel/screens/resources.h"
#include "dossel/screens/templates.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace dossel {

// Runs the template dialog in a message loop of its own. The three import buttons call an importer
// and refill the pages, the other controls enable or disable the fields that depend on them, and
// OK passes the radiation and resolution-file choices to the model's template. The session is
// marked as having a new model only when the outcome is done, so a refused template leaves both
// flags as they were and the dialog open.
Template_Outcome apply_simple_template(const Template_Choices& choices, bool imported) {
  const Template_Outcome outcome = template_into_model(choices, imported);
  if (!outcome.done) return outcome;
  session.new_model = true;
  session.has_model = true;
  return outcome;
}

namespace {

namespace tr = template_resources;

// Dialog 213, its pages and their controls.
enum : int {
  dialog = 213,
  page_cell = 252,
  page_atoms = 259,
  button_ascii = 1456,
  button_cif = 1452,
  button_shelx = 1451,
  grid_cell = 1372,
  field_group = 1373,
  box_magnetic = 1375,
  spin_operators = 1390,
  grid_operators = 1376,
  grid_atoms = 1374,
  grid_moments = 1395,
  radio_xray = 1377,
  radio_defaults = 1245,
  field_irf = 1370,
  button_browse = 1105,
};

// The count field keeps its yellow whatever the toolkit did to it.
void colour_operators() { gui::dialog_put_background(spin_operators, gui::colour_yellow); }

// A count of 0 with magnetic on disables the grid without resizing it. On return page_cell is
// still selected.
void show_operators(bool magnetic) {
  gui::dialog_select(page_cell);
  const int n = gui::dialog_get_integer(spin_operators);
  gui::dialog_enable(spin_operators, magnetic);
  const bool rows = magnetic && n > 0;
  if (rows) gui::grid_rows(grid_operators, n);
  gui::dialog_enable(grid_operators, rows);
}

void browse_resolution_file() {
  gui::dialog_select(dialog);
  gui::dialog_put_string(field_irf, "");
  const auto path =
      gui::select_open_file("IRF Files", model_folder(), "Name of Intrumental Resolution File|*.irf|");
  // A cancelled choice gives an empty name, so the old file name is not kept.
  std::string name = path ? *path : std::string();
  // The ending is added only when the returned text has no dot: "lab" becomes "lab.irf", while
  // "lab.irf" stays.
  if (path && name.find('.') == std::string::npos) name += ".irf";
  gui::dialog_put_string(field_irf, name);
}

}  // namespace

// Called at opening when a source is given and again after each import; it needs the dialog
// loaded, and leaves the main dialog selected. The operator and moment grids are disabled each
// time.
void fill_template_pages() {
  const Template_Pages pages = template_pages();
  gui::dialog_select(page_cell);
  // Cells 1 to 3 get six decimals and 4 to 6 three; column 4, for example, takes pages.cell[3].
  for (int c = 1; c <= 6; ++c)
    gui::grid_put_cell_real(grid_cell, c, 1, pages.cell[static_cast<std::size_t>(c - 1)],
                            c <= 3 ? "(f11.6)" : "(f11.3)");
  gui::dialog_put_string(field_group, pages.group);
  gui::dialog_enable(spin_operators, false);
  gui::dialog_enable(grid_operators, false);
  gui::dialog_select(page_atoms);
  const int nat = static_cast<int>(pages.atoms.size());
  gui::grid_rows(grid_atoms, nat);
  for (int j = 1; j <= nat; ++j) {
    const Template_Atom& a = pages.atoms[static_cast<std::size_t>(j - 1)];
    gui::grid_put_row_header(grid_atoms, j, "Atom #" + std::to_string(j));
    gui::grid_put_cell_string(grid_atoms, 1, j, a.label);
    gui::grid_put_cell_string(grid_atoms, 2, j, a.type);
    // The five values follow label and type, in columns 3 to 7.
    for (int c = 0; c < 5; ++c)
      gui::grid_put_cell_real(grid_atoms, 3 + c, j, a.values[static_cast<std::size_t>(c)], "(f10.5)");
  }
  gui::dialog_enable(grid_moments, false);
  gui::dialog_select(dialog);
}

void run_simple_calculation_template(std::optional<std::string_view> source) {
  gui::dialog_load(tr::dialog_213);
  gui::dialog_select(page_cell);
  colour_operators();
  gui::dialog_enable(spin_operators, false);
  gui::dialog_enable(grid_operators, false);
  gui::dialog_select(dialog);
  gui::dialog_enable(field_irf, false);
  gui::dialog_enable(button_browse, false);
  bool imported = false, magnetic = false;
  // Only the presence of a source counts; its text is not used here.
  if (source) {
    fill_template_pages();
    imported = true;
  }
  gui::dialog_select(dialog);
  gui::dialog_show_own_loop();
  for (bool open = true; open;) {
    const gui::Message m = gui::wait_message();
    if (m.dialog == 0) continue;
    if (m.type == gui::msg_push_button) {
      gui::dialog_select(dialog);
      switch (m.value1) {
        case button_shelx:
        case button_cif:
        case button_ascii:
          if (m.value1 == button_shelx) select_shelx_file();
          else if (m.value1 == button_cif)
            select_cif_file();
          else
            select_keyword_file();
          fill_template_pages();
          imported = true;
          break;
        case button_browse: browse_resolution_file(); break;
        case gui::dialog_help: show_help_page("dialog_template.htm"); break;
        case gui::dialog_ok: {
          Template_Choices c;
          c.radiation = gui::dialog_get_radio(radio_xray);
          c.use_irf = gui::dialog_get_radio(radio_defaults) == 2;
          c.irf_file = gui::dialog_get_string(field_irf);
          const Template_Outcome out = apply_simple_template(c, imported);
          if (!out.message.empty()) error_box(out.message);
          // The dialog closes only when the template was applied; after a refusal the user can
          // change the choices and press OK again.
          open = !out.done;
          break;
        }
        case gui::dialog_cancel: open = false; break;
        default: break;
      }
    } else if (m.type == gui::msg_field_changed) {
      if (m.dialog == dialog) {
        // Option 2 is the choice that uses a resolution file, the same test as for use_irf on OK.
        const bool irf = gui::dialog_get_radio(radio_defaults) == 2;
        gui::dialog_enable(field_irf, irf);
        gui::dialog_enable(button_browse, irf);
      } else if (m.dialog == page_cell) {
        colour_operators();
        // Kept across messages because the moment grid, on the other page, depends on it too.
        if (m.value1 == box_magnetic) magnetic = gui::dialog_get_check(box_magnetic) == 1;
        if (m.value1 == box_magnetic || m.value1 == spin_operators) show_operators(magnetic);
      } else if (m.dialog == page_atoms) {
        gui::dialog_enable(grid_moments, magnetic);
      }
    }
  }
  gui::dialog_unload(dialog);
}

}  // namespace dossel
