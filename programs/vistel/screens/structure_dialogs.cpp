// The crystal-structure dialogs Symmetry (102), Box limits (103), Lattice
// parameters (105), Axes (106, inert), Atoms (107 with its pages General,
// Display and Thermal par.) and Bonds (112 with General and Display): loaded at start, filled from
// the model after every reading, shown modeless by their commands; their
// changes take effect at the next frame.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "library/message_windows/message_windows.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/fields.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "programs/vistel/model/vistel_model.h"
#include "programs/vistel/screens/resources.h"
#include "programs/vistel/screens/vistel_screens.h"

namespace vistel {

using namespace resources;

namespace {

// The cast cuts toward zero, so 0.999 shows as 99. A bar read back is divided by 100, which gives
// colours in steps of 0.01.
int percent(float v) { return static_cast<int>(100.0f * v); }

// Red, green, blue and alpha on their bars, in hundredths.
void put_colour_bars(const std::array<int, 4>& bars, const Colour& c) {
  for (std::size_t i = 0; i < bars.size(); ++i) gui::dialog_put_integer(bars[i], percent(c[i]));
}

// A real field; `fallback` for a blank field or one holding no number.
float real_or(int id, float fallback) {
  // The no-value flag is asked for right after the read because it tells of that read; another
  // field read in between would replace its answer.
  const double v = gui::dialog_get_real(id);
  return gui::take_no_value() ? fallback : static_cast<float>(v);
}

// The entry chosen in the atoms list (from 1, 0 for none).
int chosen_atom() { return gui::dialog_select(atoms_107.number) ? gui::dialog_get_option(f_atom_list) : 0; }

void enable_atom_colour(bool on) {
  for (int id : atom_colour_controls) gui::dialog_enable(id, on);
}

// The list again from the model, its last entry ("-New atom-") chosen.
void fill_atom_list() {
  // The calls that fill controls name no dialog and act on the selected one, so each routine
  // selects its dialog first and leaves when it cannot.
  if (!gui::dialog_select(atoms_107.number)) return;
  const std::vector<std::string> names = atom_name_list();
  gui::dialog_put_options(f_atom_list, names);
  // Options count from 1, so the list's size is also the number of its last entry: with two atoms
  // and the new-atom entry, option 3 is chosen.
  gui::dialog_put_option(f_atom_list, static_cast<int>(names.size()));
}

// A blank field keeps the limit in force, or 0 to 1 along that axis when the model has no box yet.
// With xmin at -0.5 and its field emptied, -0.5 is passed on again.
void apply_box() {
  if (!gui::dialog_select(box_103.number)) return;
  const Box_Limits old = model().box_limits.value_or(Box_Limits{0, 1, 0, 1, 0, 1});
  const std::array<float, 6> was{old.xmin, old.xmax, old.ymin, old.ymax, old.zmin, old.zmax};
  std::array<float, 6> v{};
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = real_or(box_fields[i], was[i]);
  set_box(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// Works on whichever dialog is selected and does not select Symmetry itself, so a caller must have
// done so. Mode 1 opens the symbol field and closes the operator grid; any other mode does the
// reverse.
void symmetry_mode_changed() {
  const bool by_symbol = gui::dialog_get_radio(f_symbol_mode) == 1;
  gui::dialog_enable(f_symbol_label, by_symbol);
  gui::dialog_enable(f_symbol, by_symbol);
  gui::dialog_enable(f_generators_group, !by_symbol);
  gui::dialog_enable(f_operators, !by_symbol);
}

// The group's operators one per row, its symbols and system.
void show_symmetry() {
  if (!gui::dialog_select(symmetry_102.number)) return;
  const std::optional<Spg_Type>& g = model().space_group;
  if (!g) {
    gui::grid_rows(f_operators, 0);
    return;
  }
  const int n = g->multiplicity;
  // A group without operators is shown as not valid, with the identity X,Y,Z as its one row.
  if (n > 0) {
    gui::grid_rows(f_operators, n);
    for (int i = 1; i <= n; ++i) {
      // Grid rows count from 1 and operator_symbols from 0, so row 1 takes symbol 0.
      gui::grid_put_row_header(f_operators, i, rt::fmt("(i3)", i));
      gui::grid_put_cell_string(f_operators, 1, i, rt::trim(g->operator_symbols[i - 1].view()));
    }
    gui::dialog_enable(f_operators, false);
    gui::dialog_put_radio(f_symbol_mode, 1);
    const std::string_view hm = g->hm_symbol.view();
    // The Hall symbol stands in when the Hermann-Mauguin one is blank. This is the field
    // apply_symmetry reads back on OK, while the two fields below it only display.
    gui::dialog_put_string(f_symbol, rt::trim(rt::trim(hm).empty() ? g->hall_symbol.view() : hm));
    gui::dialog_put_string(f_hm_symbol, rt::trim(hm));
    gui::dialog_put_string(f_hall_symbol, rt::trim(g->hall_symbol.view()));
    gui::dialog_put_string(f_crystal_system, rt::trim(g->crystal_system.view()));
  } else {
    gui::dialog_put_string(f_symbol, "--Non valid--");
    for (int id : {f_hm_symbol, f_hall_symbol, f_crystal_system}) gui::dialog_put_string(id, "-NA-");
    gui::grid_rows(f_operators, 1);
    gui::grid_put_cell_string(f_operators, 1, 1, "X,Y,Z");
  }
}

// Whether the symbol is accepted or refused, the dialog is filled again from the model at the end,
// so a refused symbol does not stay in the field as if it were in force.
void apply_symmetry() {
  if (!gui::dialog_select(symmetry_102.number)) return;
  symmetry_mode_changed();
  std::string symbol = gui::dialog_get_string(f_symbol);
  // The cut comes before the trim, so leading blanks count toward the 80: of 85 characters that
  // start with 3 blanks, 77 are left. A blank symbol leaves the group as it is.
  if (symbol.size() > 80) symbol.resize(80);
  if (rt::trim(symbol).empty()) return;
  if (const std::string refused = set_space_group_symbol(rt::trim(symbol)); !refused.empty())
    klvr_message_windows::error_box("Space group " + std::string(rt::trim(symbol)) + ": " + refused);
  show_symmetry();
  show_atom_fields();
}

// The six cell fields, each a number in its range, and angles that close
// a cell; else the refusal naming the field (the cell keeps its values).
std::string read_cell_fields(std::array<float, 6>& v) {
  static constexpr std::array<std::string_view, 6> names{"a", "b", "c", "\u03b1", "\u03b2", "\u03b3"};
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Drops a flag left by an earlier read, so that the one taken after dialog_get_real speaks for
    // this field alone.
    gui::take_no_value();
    const double value = gui::dialog_get_real(cell_fields[i]);
    const bool none = gui::take_no_value();
    // The first three fields are lengths and the last three are angles in degrees, kept off 0 and
    // 180, where two axes would fall on one line.
    const gui::Real_Range range = i < 3 ? gui::Real_Range{0.001, 10000.0} : gui::Real_Range{0.01, 179.99};
    const std::string refused = gui::real_field_refusal(names[i], none ? std::nullopt : std::optional<double>(value),
                                                        gui::dialog_get_string(cell_fields[i]), range);
    // The first bad field ends the check with v only partly filled, so v may be used only when the
    // returned text is empty.
    if (!refused.empty()) return "Lattice parameters, " + refused;
    v[i] = static_cast<float>(value);
  }
  const float rad = 0.0174533f;
  const float ca = std::cos(v[3] * rad), cb = std::cos(v[4] * rad), cg = std::cos(v[5] * rad);
  // This is the squared volume of a cell with unit edges, so it must be above zero. Angles of 90,
  // 90, 90 give 1; 150, 60, 60 give 1 - 1.25 - 0.433 = -0.683 and are refused, since 150 exceeds
  // 60 + 60.
  if (1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg <= 0.0f)
    return "Lattice parameters: the angles " + rt::fmt("(3f9.3)", v[3], v[4], v[5]) + " close no cell";
  return {};
}

// The model is written only after all six fields have passed. On a refusal the fields are not
// refilled, so the user can correct what was typed.
void apply_cell() {
  if (!gui::dialog_select(lattice_105.number)) return;
  std::array<float, 6> v{};
  if (const std::string refused = read_cell_fields(v); !refused.empty()) {
    klvr_message_windows::error_box(refused);
    return;
  }
  set_cell(Vec3f(v[0], v[1], v[2]), Vec3f(v[3], v[4], v[5]));
}

// Without a cell in the model the fields keep what they hold. The order, three lengths and then
// three angles, must match the one read_cell_fields expects.
void show_cell() {
  if (!model().cell_display || !gui::dialog_select(lattice_105.number)) return;
  const Cell_Display_Type& c = *model().cell_display;
  const std::array<float, 6> v{c.lengths(1), c.lengths(2), c.lengths(3), c.angles(1), c.angles(2), c.angles(3)};
  for (std::size_t i = 0; i < v.size(); ++i) gui::dialog_put_real(cell_fields[i], v[i], "(f10.4)");
}

void atom_insert() {
  const int n = chosen_atom();
  const std::vector<std::string> names = atom_name_list();
  // The range tests come first because they guard names[n - 1]. No choice at all, n = 0, also
  // counts as a new atom here, whereas bond_insert does nothing in that case.
  const bool is_new = n < 1 || n > static_cast<int>(names.size()) || rt::trim(names[n - 1]) == new_atom_entry;
  // Fetched for a new atom too, because its numbers replace blank fields below. Label and symbol
  // have no such fallback and are taken as typed.
  const Atom_Fields old = get_atom(n);
  if (!gui::dialog_select(atom_general_109.number)) return;
  const std::string label = gui::dialog_get_string(f_atom_label), symbol = gui::dialog_get_string(f_atom_symbol);
  const Vec3f position(real_or(f_atom_x, old.position(1)), real_or(f_atom_y, old.position(2)),
                       real_or(f_atom_z, old.position(3)));
  gui::dialog_select(atom_display_114.number);
  const float radius = real_or(f_atom_radius, old.radius);
  if (is_new) {
    const bool hidden = gui::dialog_get_check(f_atom_shown) == 0;
    add_atom(label, symbol, position, 0.5f, radius, hidden, std::nullopt);
  } else {
    // The shown/hidden state stays the atom's.
    Atom_Changes c;
    c.label = label;
    c.symbol = symbol;
    c.position = position;
    c.radius = radius;
    // The colour bars are not read here; their values reach an atom through atom_display_changed
    // as they move.
    c.colour_from_table = gui::dialog_get_radio(f_atom_from_table) == 1;
    set_atom(n, c);
  }
  // Refilling moves the choice to the new-atom entry, so the fields shown next are that entry's
  // and a second Insert adds an atom instead of changing the same one.
  fill_atom_list();
  show_atom_fields();
}

void atom_delete() {
  const int n = chosen_atom();
  if (n == 0) return;
  delete_atom(n);
  // The list comes before the fields, because show_atom_fields looks up whichever entry is chosen
  // in it.
  fill_atom_list();
  show_atom_fields();
}

// A change on the Display page, for the atom chosen in the list.
void atom_display_changed(int id) {
  // chosen_atom selects the Atoms dialog as a side effect, so it has to run before the Display
  // page is selected for the reads below.
  const int n = chosen_atom();
  if (!gui::dialog_select(atom_display_114.number)) return;
  Atom_Changes c;
  switch (id) {
    case f_atom_shown: c.hidden = gui::dialog_get_check(f_atom_shown) == 0; break;
    case f_atom_radius: c.radius = real_or(f_atom_radius, get_atom(n).radius); break;
    case f_atom_red:
    case f_atom_green:
    case f_atom_blue:
    case f_atom_alpha:
      // A colour is set whole, so all four bars are read whichever one moved; a bar at 25 gives
      // 0.25.
      c.colour = Colour{static_cast<float>(gui::dialog_get_integer(f_atom_red)) / 100.0f,
                        static_cast<float>(gui::dialog_get_integer(f_atom_green)) / 100.0f,
                        static_cast<float>(gui::dialog_get_integer(f_atom_blue)) / 100.0f,
                        static_cast<float>(gui::dialog_get_integer(f_atom_alpha)) / 100.0f};
      break;
    case f_atom_from_table:
    case f_atom_user_colour:
      // Both radio buttons lead here and the group's state decides. The atom is set before the
      // fields are shown, so the bars take the colour the model then holds.
      if (gui::dialog_get_radio(f_atom_from_table) == 1) {
        c.colour_from_table = true;
        set_atom(n, c);
        enable_atom_colour(false);
        show_atom_fields();
      } else {
        // No change to the atom until a bar moves.
        enable_atom_colour(true);
      }
      return;
    // Changes on the General page arrive here as well and are passed over; those fields are
    // applied by Insert.
    default: return;
  }
  set_atom(n, c);
}

// Counts from 1, with 0 when the Bonds dialog cannot be selected. It leaves that dialog selected,
// so callers select the page they need afterwards.
int chosen_bond_set() { return gui::dialog_select(bonds_112.number) ? gui::dialog_get_option(f_bond_list) : 0; }

void fill_bond_list() {
  if (!gui::dialog_select(bonds_112.number)) return;
  const std::vector<std::string> names = bond_name_list();
  gui::dialog_put_options(f_bond_list, names);
  gui::dialog_put_option(f_bond_list, static_cast<int>(names.size()));
}

// Insert (or OK) adds a set with "-New bond-" chosen and applies the
// fields to the set chosen otherwise, which is searched again.
void bond_insert() {
  const int n = chosen_bond_set();
  const std::vector<std::string> names = bond_name_list();
  if (n < 1 || n > static_cast<int>(names.size())) return;
  const bool is_new = rt::trim(names[n - 1]) == new_bond_entry;
  // Set 0 supplies the starting values for a new set, and these stand in for number fields left
  // blank.
  Bond_Set_Fields f = get_bond_set(is_new ? 0 : n);
  if (!gui::dialog_select(bond_display_116.number)) return;
  f.radius = real_or(f_bond_radius, f.radius);
  f.hidden = gui::dialog_get_check(f_bond_shown) == 0;
  // Button 1 takes the colours from the atoms, button 2 gives the set its own. The bars are read
  // in both cases but used only with button 2.
  const bool own_colour = gui::dialog_get_radio(f_bond_from_atoms) == 2;
  const Colour colour{static_cast<float>(gui::dialog_get_integer(f_bond_red)) / 100.0f,
                      static_cast<float>(gui::dialog_get_integer(f_bond_green)) / 100.0f,
                      static_cast<float>(gui::dialog_get_integer(f_bond_blue)) / 100.0f,
                      static_cast<float>(gui::dialog_get_integer(f_bond_alpha)) / 100.0f};
  gui::dialog_select(bond_general_115.number);
  const std::string name_1 = gui::dialog_get_string(f_bond_name_1), name_2 = gui::dialog_get_string(f_bond_name_2);
  f.minimum = real_or(f_bond_minimum, f.minimum);
  f.maximum = real_or(f_bond_maximum, f.maximum);
  f.by_symbol = gui::dialog_get_radio(f_bond_by_symbol) == 1;
  if (is_new) {
    const std::optional<Colour> given = own_colour ? std::optional<Colour>(colour) : std::nullopt;
    if (f.by_symbol) add_bond_set_by_symbol(name_1, name_2, f.minimum, f.maximum, f.radius, f.hidden, given);
    else
      add_bond_set_by_label(name_1, name_2, f.minimum, f.maximum, f.radius, f.hidden, given);
    fill_bond_list();
  } else {
    f.name_1 = rt::trim(name_1);
    f.name_2 = rt::trim(name_2);
    f.own_colour = own_colour;
    // Without an own colour the set keeps its stored one, whatever the bars say.
    if (own_colour) f.colour = colour;
    set_bond_set(n, f);
    // The names may have changed with the set, so the list is built again. Entry n is chosen once
    // more, where fill_bond_list would jump to the new-bond entry; the Bonds dialog must be
    // reselected because the General page was the last one read.
    const std::vector<std::string> again = bond_name_list();
    gui::dialog_select(bonds_112.number);
    gui::dialog_put_options(f_bond_list, again);
    gui::dialog_put_option(f_bond_list, n);
  }
  show_bond_fields();
}

void bond_delete() {
  const int n = chosen_bond_set();
  if (n == 0) return;
  delete_bond_set(n);
  fill_bond_list();
  show_bond_fields();
}

// The pages send messages under their own numbers, so a change in Atoms can carry any of these
// four.
bool is_atoms_dialog(int number) {
  return number == atoms_107.number || number == atom_general_109.number || number == atom_display_114.number ||
         number == atom_thermal_113.number;
}

}  // namespace

// The atom is fetched first, since finding the chosen entry changes the selected dialog. Each page
// is then filled on its own, so one that cannot be selected does not hold back the other.
void show_atom_fields() {
  const Atom_Fields f = get_atom(chosen_atom());
  if (gui::dialog_select(atom_general_109.number)) {
    gui::dialog_put_string(f_atom_label, rt::trim(f.label.view()));
    gui::dialog_put_string(f_atom_symbol, rt::trim(f.symbol.view()));
    gui::dialog_put_real(f_atom_x, f.position(1), "(f10.4)");
    gui::dialog_put_real(f_atom_y, f.position(2), "(f10.4)");
    gui::dialog_put_real(f_atom_z, f.position(3), "(f10.4)");
    gui::dialog_put_string(f_atom_multiplicity, std::to_string(f.multiplicity));
  }
  if (gui::dialog_select(atom_display_114.number)) {
    gui::dialog_put_check(f_atom_shown, f.hidden ? 0 : 1);
    gui::dialog_put_real(f_atom_radius, f.radius, "(f10.4)");
    put_colour_bars({f_atom_red, f_atom_green, f_atom_blue, f_atom_alpha}, f.colour);
    gui::dialog_put_radio(f_atom_from_table, f.colour_from_table ? 1 : 2);
    // The bars can be moved only while the atom has a colour of its own; otherwise they just show
    // the one in use.
    enable_atom_colour(!f.colour_from_table);
  }
}

// Follows show_atom_fields: the set is fetched first, then each page is selected and filled.
void show_bond_fields() {
  const Bond_Set_Fields f = get_bond_set(chosen_bond_set());
  if (gui::dialog_select(bond_general_115.number)) {
    gui::dialog_put_radio(f_bond_by_symbol, f.by_symbol ? 1 : 2);
    gui::dialog_put_string(f_bond_name_1, rt::trim(f.name_1.view()));
    gui::dialog_put_string(f_bond_name_2, rt::trim(f.name_2.view()));
    gui::dialog_put_real(f_bond_minimum, f.minimum, "(f10.4)");
    gui::dialog_put_real(f_bond_maximum, f.maximum, "(f10.4)");
  }
  if (gui::dialog_select(bond_display_116.number)) {
    gui::dialog_put_check(f_bond_shown, f.hidden ? 0 : 1);
    gui::dialog_put_real(f_bond_radius, f.radius, "(f10.4)");
    put_colour_bars({f_bond_red, f_bond_green, f_bond_blue, f_bond_alpha}, f.colour);
    gui::dialog_put_radio(f_bond_from_atoms, f.own_colour ? 2 : 1);
    for (int id : bond_colour_controls) gui::dialog_enable(id, f.own_colour);
  }
}

// Each list is filled before its fields, because the fields follow the chosen entry. After a
// refresh both lists therefore stand on their new entry. A model without box limits leaves the box
// fields untouched.
void refresh_structure_dialogs() {
  show_symmetry();
  show_cell();
  if (model().box_limits && gui::dialog_select(box_103.number)) {
    const Box_Limits& b = *model().box_limits;
    const std::array<float, 6> v{b.xmin, b.xmax, b.ymin, b.ymax, b.zmin, b.zmax};
    for (std::size_t i = 0; i < v.size(); ++i) gui::dialog_put_real(box_fields[i], v[i], "(f7.2)");
  }
  fill_atom_list();
  show_atom_fields();
  fill_bond_list();
  show_bond_fields();
}

void load_structure_dialogs() {
  gui::dialog_load(symmetry_102);
  // Relies on dialog_load leaving the new dialog selected, so it must stay ahead of the next load.
  symmetry_mode_changed();
  gui::dialog_load(box_103);
  gui::dialog_load(lattice_105);
  gui::dialog_load(atoms_107);
  gui::dialog_load(axes_106);
  gui::dialog_load(bonds_112);
  if (gui::dialog_select(bonds_112.number)) gui::dialog_put_background(f_bond_list, 0xFFC1C1);
  // The multiplicity is display only: show_atom_fields writes it and atom_insert does not read it.
  if (gui::dialog_select(atom_general_109.number)) gui::dialog_enable(f_atom_multiplicity, false);
  if (gui::dialog_select(atom_thermal_113.number))
    for (const gui::ControlDecl& c : atom_thermal_113_controls) gui::dialog_enable(c.id, false);
  // Comes last because it fills the dialogs loaded above. vistel_start reads the structure file
  // before this, so the first values shown are already the file's.
  refresh_structure_dialogs();
}

void show_structure_dialog_values(int number) {
  // What a cancelled edit left in the fields goes: the model's values.
  if (number == symmetry_102.number) show_symmetry();
  // Other dialog numbers change nothing here.
  if (number == lattice_105.number) show_cell();
}

// vistel_handle passes every message it goes on to process through here, so each test filters by
// dialog or control. Nothing is drawn here: the caller redraws after field changes and button
// presses.
void structure_dialog_message(const gui::Message& m) {
  const bool changed = m.type == gui::msg_field_changed, pushed = m.type == gui::msg_push_button;
  const bool ok = pushed && m.value1 == gui::dialog_ok;
  if (m.dialog == symmetry_102.number && changed && gui::dialog_select(symmetry_102.number)) symmetry_mode_changed();
  if (m.dialog == symmetry_102.number && ok) apply_symmetry();
  if (m.dialog == lattice_105.number && ok) apply_cell();
  // The box follows each change at once, while Symmetry and Lattice parameters wait for OK, as a
  // half-typed symbol or cell could be refused.
  if (m.dialog == box_103.number && (changed || ok)) apply_box();
  if (pushed && m.value1 == b_atom_insert) atom_insert();
  if (pushed && m.value1 == b_atom_delete) atom_delete();
  const bool bonds_dialog =
      m.dialog == bonds_112.number || m.dialog == bond_general_115.number || m.dialog == bond_display_116.number;
  // OK on the Bonds dialog or either of its pages does the same as Insert. For Atoms only the
  // Insert button does this.
  if (pushed && (m.value1 == b_bond_insert || (ok && bonds_dialog))) bond_insert();
  if (pushed && m.value1 == b_bond_delete) bond_delete();
  if (changed && m.dialog == bonds_112.number && m.value1 == f_bond_list) show_bond_fields();
  // A new choice in the list only shows that atom; a change to another control may alter the
  // chosen atom.
  if (changed && is_atoms_dialog(m.dialog)) {
    if (m.value1 == f_atom_list) show_atom_fields();
    else
      atom_display_changed(m.value1);
  }
}

}  // namespace vistel
