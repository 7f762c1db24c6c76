// The dialogs of symmetry-mode atoms (115), propagation vectors (170) and
// micro-absorption (132).
#include <algorithm>
#include <optional>
#include <tuple>

#include "dossel/model/atom_grids.h"
#include "dossel/screens/atom_dialog_frame.h"
#include "dossel/screens/atom_dialogs_internal.h"
#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/resources_atoms.h"
#include "platform/gui/dialogs.h"

namespace dossel {

namespace ad = atom_dialog;

namespace {

constexpr int grid_vectors = 1065, grid_modes = 1066, spin_vectors = 1062, spin_modes = 1061;
constexpr std::string_view mode_format = "(f11.6)";

// Adds no space: "Mode #" and 3 give "Mode #3".
std::string numbered(std::string_view head, int k) { return std::string(head) + std::to_string(k); }

// The vector grid has no refine boxes, so its columns follow one another: the integer, two texts,
// three components in 4 to 6 and the coefficient in 7. read_vector_rows depends on the same order.
void fill_vector_rows(const std::vector<Vector_Row>& vectors) {
  gui::dialog_put_integer(spin_vectors, static_cast<int>(vectors.size()));
  ad::label_rows(grid_vectors, static_cast<int>(vectors.size()), [](int r) { return numbered("Vector #", r); });
  for (std::size_t i = 0; i < vectors.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    const tessaro::Pol_Vector& v = vectors[i].v;
    gui::grid_put_cell_integer(grid_vectors, 1, r, v.nm);
    gui::grid_put_cell_string(grid_vectors, 2, r, rt::trim(v.atm.view()));
    gui::grid_put_cell_string(grid_vectors, 3, r, rt::trim(v.irrep.view()));
    for (int j = 0; j < 3; ++j)
      gui::grid_put_cell_real(grid_vectors, 4 + j, r, v.v[static_cast<std::size_t>(j)], mode_format);
    gui::grid_put_cell_real(grid_vectors, 7, r, v.coeff, mode_format);
  }
}

std::vector<Vector_Row> read_vector_rows() {
  std::vector<Vector_Row> out;
  for (int r = 1; r <= gui::dialog_get_integer(spin_vectors); ++r) {
    Vector_Row row;
    // Clears the mark before the row's reads, and the call after the last one asks about all of
    // them together: a coefficient without a value is enough to make the row not defined. Such a
    // row is still added, so entry i stays with grid row i + 1.
    gui::take_no_value();
    row.v.nm = gui::grid_get_cell_integer(grid_vectors, 1, r);
    row.v.atm = rt::trim(gui::grid_get_cell_string(grid_vectors, 2, r));
    row.v.irrep = rt::trim(gui::grid_get_cell_string(grid_vectors, 3, r));
    row.atm_cell = grid_cell_name(grid_vectors, 2, r);
    row.irrep_cell = grid_cell_name(grid_vectors, 3, r);
    for (int j = 0; j < 3; ++j)
      row.v.v[static_cast<std::size_t>(j)] = static_cast<float>(gui::grid_get_cell_real(grid_vectors, 4 + j, r));
    row.v.coeff = static_cast<float>(gui::grid_get_cell_real(grid_vectors, 7, r));
    row.defined = !gui::take_no_value();
    out.push_back(row);
  }
  return out;
}

// The amplitude in column 2 has its refine box in column 3, which is why the integer stands in
// column 4. The counting object covers the whole filling, as the amplitudes carry codes.
void fill_mode_rows(const std::vector<Mode_Row>& modes) {
  const Codewords_Counted counted;
  gui::dialog_put_integer(spin_modes, static_cast<int>(modes.size()));
  ad::label_rows(grid_modes, static_cast<int>(modes.size()), [](int r) { return numbered("Mode #", r); });
  for (std::size_t i = 0; i < modes.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    gui::grid_put_cell_string(grid_modes, 1, r, modes[i].label);
    ad::put_value(grid_modes, 2, r, modes[i].amplitude, mode_format);
    gui::grid_put_cell_integer(grid_modes, 4, r, modes[i].qvx);
  }
}

// Rows that were there at opening start from their stored entry, so the amplitude's code is at
// hand when its cell is read. Rows added since then start from an empty Mode_Row.
std::vector<Mode_Row> read_mode_rows(const std::vector<Mode_Row>& stored) {
  std::vector<Mode_Row> out;
  for (int r = 1; r <= gui::dialog_get_integer(spin_modes); ++r) {
    Mode_Row m = r <= static_cast<int>(stored.size()) ? stored[static_cast<std::size_t>(r - 1)] : Mode_Row{};
    m.label = rt::trim(gui::grid_get_cell_string(grid_modes, 1, r));
    m.label_cell = grid_cell_name(grid_modes, 1, r);
    m.amplitude = ad::get_value(grid_modes, 2, r, m.amplitude.code);
    // Called after the amplitude is read, so that qvx_defined speaks of column 4 alone.
    gui::take_no_value();
    m.qvx = gui::grid_get_cell_integer(grid_modes, 4, r);
    m.qvx_defined = !gui::take_no_value();
    m.qvx_cell = grid_cell_name(grid_modes, 4, r);
    out.push_back(m);
  }
  return out;
}

}  // namespace

// The atoms go through Atoms_Part, while the vectors and modes are handled here with counts of
// their own. The handlers refer to locals of this function, which stay alive because ad::run is
// the last call in it.
void edit_symmetry_mode_atoms(int phase) {
  ad::load(atom_resources::dialog_115, ad::caption("Atoms Information (Symmetry Modes): ", phase));
  const Symmetry_Mode_Atoms model = fill_symmetry_mode_atoms(phase);
  Atoms_Part atoms(phase, 1028, 1064);
  atoms.fill();
  // The vectors and the modes are the phase's whatever its atoms: a phase
  // without atoms keeps them in its file.
  fill_vector_rows(model.vectors);
  fill_mode_rows(model.modes);
  ad::Handlers h;
  h.ok = [&]() -> std::string {
    // Each OK starts from a fresh copy of the model, so a refused attempt leaves nothing behind
    // for the next one.
    Symmetry_Mode_Atoms g = model;
    g.atoms.atoms = atoms.read();
    g.vectors = read_vector_rows();
    g.modes = read_mode_rows(model.modes);
    return store_symmetry_mode_atoms(phase, g);
  };
  h.changed = [&](const gui::Message& m) {
    if (m.value1 == 1028 || m.value1 == 1064 || m.value1 == grid_modes) refine_checkbox_changed(m, 2, ad::value_format);
    // The vector and mode grids follow their own counts only.
    if (m.value1 == 1356) atoms.number_changed();
    // Column 13 of the atoms grid is the choice, and a change of it is passed to Atoms_Part.
    if (m.value1 == 1028 && m.column == 13) atoms.choice_changed();
    for (const auto& [spin, grid, head] : {std::tuple{spin_vectors, grid_vectors, "Vector #"},
                                           std::tuple{spin_modes, grid_modes, "Mode #"}})
      if (m.value1 == spin) {
        const int n = gui::dialog_get_integer(spin);
        // A count raised from zero switches the grid on again, and a count of zero switches it
        // off.
        gui::dialog_enable(grid, n > 0);
        ad::label_rows(grid, n, [head](int r) { return numbered(head, r); });
      }
  };
  h.button = [&](int id) {
    // 1060 marks all mode amplitudes for refinement and 1063 clears them; every other button goes
    // to the atoms. The else belongs to this if, as the loop between them has no if of its own.
    if (id == 1060 || id == 1063)
      for (int r = 1; r <= gui::dialog_get_integer(spin_modes); ++r)
        ad::mark_value(grid_modes, 2, r, id == 1060, mode_format);
    else
      atoms.mark(id);
  };
  ad::run(115, h);
}

// ---- propagation vectors

namespace {

constexpr int spin_k = 1347, box_minus_k = 1348, grid_k = 1349;
constexpr std::string_view k_format = "(f12.5)";

// Used both for the first filling and when the count changes. At zero the grid and the minus-k box
// are switched off and the rows are left as they are.
void k_rows(int n) {
  gui::dialog_enable(grid_k, n > 0);
  gui::dialog_enable(box_minus_k, n > 0);
  if (n > 0) ad::label_rows(grid_k, n, [](int r) { return numbered("Vec #", r); });
}

}  // namespace

void edit_propagation_vectors(int phase) {
  ad::load(atom_resources::dialog_170, ad::caption("Propagation vectors: ", phase));
  const Propagation_Vectors model = fill_propagation_vectors(phase);
  gui::dialog_put_background(spin_k, gui::colour_yellow);
  const int n = static_cast<int>(model.rows.size());
  gui::dialog_put_integer(spin_k, n);
  gui::dialog_put_check(box_minus_k, model.minus_k ? 1 : 0);
  k_rows(n);
  // Held in an optional so that it can end right after the filling. Without the reset it would
  // last until the function returns, and so through the whole time the user is editing.
  std::optional<Codewords_Counted> counted(std::in_place);  // for the filling
  // The three components go to columns 1, 3 and 5, with their refine boxes in 2, 4 and 6.
  for (int r = 1; r <= n; ++r)
    for (int c = 0; c < 3; ++c)
      ad::put_value(grid_k, 2 * c + 1, r, model.rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)],
                    k_format);
  counted.reset();
  ad::Handlers h;
  h.ok = [&]() -> std::string {
    // Built from nothing rather than from the model, so everything to be stored must be read here.
    Propagation_Vectors g;
    g.minus_k = gui::dialog_get_check(box_minus_k) == 1;
    for (int r = 1; r <= gui::dialog_get_integer(spin_k); ++r) {
      std::array<Grid_Value, 3> row{};
      for (int c = 0; c < 3; ++c) {
        // n is the count at opening, not the one now shown. If the dialog opened with one vector
        // and the count is raised to 2, row 1 passes its stored code and row 2 passes 0.
        const float code =
            r <= n ? model.rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)].code : 0.0f;
        row[static_cast<std::size_t>(c)] = ad::get_value(grid_k, 2 * c + 1, r, code);
      }
      g.rows.push_back(row);
    }
    return store_propagation_vectors(phase, g);
  };
  h.changed = [&](const gui::Message& m) {
    if (m.value1 == grid_k) refine_checkbox_changed(m, 2, k_format);
    if (m.value1 == spin_k) k_rows(gui::dialog_get_integer(spin_k));
  };
  h.button = [&](int id) {
    // 1342 marks every component of every vector shown, and 1343 clears them.
    if (id == 1342 || id == 1343)
      for (int r = 1; r <= gui::dialog_get_integer(spin_k); ++r)
        for (int c : {1, 3, 5}) ad::mark_value(grid_k, c, r, id == 1342, k_format);
  };
  h.help_topic = "refphapropvec";
  ad::run(170, h);
}

// ---- micro-absorption

void edit_microabsorption(int pattern) {
  // The grid has a single row, with the three coefficients in columns 1, 3 and 5 and their refine
  // boxes beside them.
  constexpr int box_active = 1344, grid_p = 1103;
  ad::load(atom_resources::dialog_132, ad::caption("Micro-absorption parameters: ", pattern, "Pattern "));
  const Microabsorption model = fill_microabsorption(pattern);
  gui::grid_rows(grid_p, 1);
  gui::grid_put_row_header(grid_p, 1, "Coefficients");
  gui::dialog_put_check(box_active, model.active ? 1 : 0);
  gui::dialog_enable(grid_p, model.active);
  // The coefficients stand in the grid also while it is off, so that
  // ticking the box brings them back.
  for (int c = 0; c < 3; ++c) ad::put_value(grid_p, 2 * c + 1, 1, model.p[static_cast<std::size_t>(c)]);
  ad::Handlers h;
  h.ok = [&]() -> std::string {
    Microabsorption g = model;
    g.active = gui::dialog_get_check(box_active) == 1;
    // With the box off the cells are not read, so the coefficients go back as they were at
    // opening, even if the user edited them before clearing the box.
    if (g.active)
      for (int c = 0; c < 3; ++c)
        g.p[static_cast<std::size_t>(c)] =
            ad::get_value(grid_p, 2 * c + 1, 1, model.p[static_cast<std::size_t>(c)].code);
    return store_microabsorption(pattern, g);
  };
  h.changed = [&](const gui::Message& m) {
    if (m.value1 == box_active) gui::dialog_enable(grid_p, gui::dialog_get_check(box_active) == 1);
    if (m.value1 == grid_p) refine_checkbox_changed(m, 2, "(g12.5)");
  };
  h.button = [&](int id) {
    // The mark buttons do nothing while the grid is off, so a coefficient that is not in use keeps
    // its mark.
    if ((id == 1342 || id == 1343) && gui::dialog_enabled(grid_p))
      for (int c : {1, 3, 5}) ad::mark_value(grid_p, c, 1, id == 1342);
  };
  h.help_topic = "refpatmicroabs";
  ad::run(132, h);
}

}  // namespace dossel
