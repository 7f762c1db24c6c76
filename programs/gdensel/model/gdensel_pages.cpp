// The pages of the Input Data dialog (see gdensel_pages.h).
#include "programs/gdensel/model/gdensel_pages.h"

#include <algorithm>

#include "library/math/string_utilities.h"
#include "library/tables/symmetry_tables.h"
#include "platform/runtime/ftext.h"

namespace gdensel {

namespace {

namespace st = klvr_symmetry_tables;

// Carries values between a Fourier_Map_Type and the dialog's pages, and serves the space group
// table the pages choose from. write_pages fills the pages from the model; read_pages checks them
// in a fixed order and stores them back, stopping at the first incomplete page with its number and
// a message. Page fields are optionals, so an emptied field differs from a zero. Lookups in the
// group table go through this accessor, which loads the shared table when it is not filled;
// read_pages releases it again, so references returned here must not be kept across that call.
const st::Spgr_Entry_Type& row_entry(int row) {
  if (st::spgr_info.size() < st::num_spgr_info) st::set_spgr_info();
  return st::spgr_info(row);
}

// Compares whole trimmed symbols, case and inner spaces included, so the caller brings the symbol
// to upper case first. Rows count from 1, which leaves 0 free for "not found".
int row_of_symbol(std::string_view symbol) {
  const std::string wanted(rt::trim(symbol.substr(0, std::min<std::size_t>(symbol.size(), 12))));
  for (int r = 1; r <= st::num_spgr_info; ++r)
    if (std::string(row_entry(r).hm.trimmed()) == wanted) return r;
  return 0;
}

// For containers of optionals: true when no element is empty, and so also for a container without
// elements.
template <class T>
bool all_given(const T& values) {
  return std::all_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
}

}  // namespace

// Element 0 is table row 1, so a list position plus one is the row the group page stores. The Hall
// list keeps the same order, and one row serves both.
std::vector<std::string> hermann_mauguin_symbols() {
  std::vector<std::string> out;
  for (int r = 1; r <= st::num_spgr_info; ++r) out.emplace_back(row_entry(r).hm.trimmed());
  return out;
}
std::vector<std::string> hall_symbols() {
  std::vector<std::string> out;
  for (int r = 1; r <= st::num_spgr_info; ++r) out.emplace_back(row_entry(r).hall.trimmed());
  return out;
}
// A row outside the table gives 0 without touching it.
int number_of_row(int row) { return row >= 1 && row <= st::num_spgr_info ? row_entry(row).num : 0; }
// Several rows can carry one number, for the different settings of a group; the first in table
// order stands for the number.
int first_row_of_number(int number) {
  for (int r = 1; r <= st::num_spgr_info; ++r)
    if (row_entry(r).num == number) return r;
  return 0;
}

void set_atom_count(Atoms_Page& page, int count) {
  page.count = count;
  // At least three rows exist whatever the count: 1 gives three rows, 5 gives five. Rows that
  // remain keep their contents, those beyond the new size are lost.
  page.rows.resize(static_cast<std::size_t>(std::max(count, 3)));
}

void set_peaks_active(Peaks_Page& page, bool active) {
  page.active = active;
  page.peaks_file = active ? "codefil.pks" : "";
}

Input_Pages init_pages() {
  Input_Pages p;
  p.group.number = 0;
  return p;
}

// The model is not const because its space group symbol is brought to upper case on the way.
Input_Pages write_pages(Fourier_Map_Type& m) {
  Input_Pages p;
  p.title = m.title;
  p.files = {m.code_file, m.work_dir, m.output_file, m.binary_flag};
  for (int i = 0; i < 3; ++i) {
    p.cell.values[static_cast<std::size_t>(i)] = m.cell_lengths[static_cast<std::size_t>(i)];
    p.cell.values[static_cast<std::size_t>(i + 3)] = m.cell_angles[static_cast<std::size_t>(i)];
  }
  // The row lookup is exact in case, so "p 21/c" would not be found as it stands.
  m.spg_symbol = klvr_string_utilities::u_case(m.spg_symbol);
  p.group.choice = 2;
  p.group.row = row_of_symbol(m.spg_symbol);
  // An unknown symbol still needs a valid row to show, so row 1 is selected, while the message and
  // the empty number tell that it was not recognised.
  if (p.group.row == 0) {
    p.group.message = "Space Group undetermined";
    p.group.row = 1;
    p.group.number = std::nullopt;
  } else {
    p.group.number = number_of_row(p.group.row);
  }
  p.fourier.synthesis = m.synthesis;
  p.fourier.f000 = m.f000;
  p.fourier.scale = m.scale;
  // The user's grid needs three non-zero steps; otherwise the page's grid keeps its initial
  // values.
  p.fourier.user_grid = m.ngrid[0] != 0 && m.ngrid[1] != 0 && m.ngrid[2] != 0;
  if (p.fourier.user_grid) p.fourier.grid = {m.ngrid[0], m.ngrid[1], m.ngrid[2]};
  // The same precedence as in the written input file: a named atom file hides the atom list.
  if (!rt::trim(m.atom_file).empty()) {
    p.atoms.choice = 2;
    p.atoms.file = m.atom_file;
  } else if (m.atoms.n_atoms >= 1) {
    p.atoms.choice = 3;
    // Sizes the rows before the loop below assigns to them by index.
    set_atom_count(p.atoms, m.atoms.n_atoms);
    for (int i = 1; i <= m.atoms.n_atoms; ++i) {
      const auto& a = m.atoms.atoms(i);
      p.atoms.rows[static_cast<std::size_t>(i - 1)] = {std::string(a.label.trimmed()), a.coords(1), a.coords(2),
                                                       a.coords(3), a.occupancy, a.b_iso};
    }
  }
  p.reflections.file = m.fou_file;
  for (std::size_t k = 0; k < 9; ++k) p.reflections.columns[k] = m.columns[k];
  p.reflections.smin = m.s_range[0];
  p.reflections.smax = m.s_range[1];
  p.reflections.sigma = m.sigma_cut;
  p.reflections.values_enabled = true;
  if (m.n_peaks != 0) {
    p.peaks.active = true;
    p.peaks.count = m.n_peaks;
    p.peaks.peaks_file = std::string(rt::trim(m.code_file)) + ".pks";
  }
  // The mode is a sum, 1 for atoms and 2 for geometry; read_pages puts it together the same way.
  p.list.atoms = m.list_mode == 1 || m.list_mode == 3;
  p.list.geometry = m.list_mode == 2 || m.list_mode == 3;
  for (std::size_t k = 0; k < 3; ++k) p.list.dist[k] = m.list_dist[k];
  return p;
}

// Values are stored as the checks go, so after a failure the pages before the failing one are
// already in the model and the later ones are not. A caller that needs all or nothing has to pass
// a copy.
Pages_Read read_pages(const Input_Pages& p, Fourier_Map_Type& m) {
  m.title = p.title;
  const auto fail = [](int page, const char* message) { return Pages_Read{page, message}; };
  // Data Files
  if (rt::trim(p.files.code).empty()) return fail(102, "Some fields are undefined on Data File Dialog");
  m.code_file = std::string(rt::trim(p.files.code));
  m.binary_flag = p.files.binary;
  m.work_dir = std::string(rt::trim(p.files.work_dir));
  m.output_file = std::string(rt::trim(p.files.output));
  // Cell Parameters
  if (!all_given(p.cell.values)) return fail(103, "Some fields are undefined on Cell parameters");
  for (std::size_t i = 0; i < 3; ++i) {
    m.cell_lengths[i] = *p.cell.values[i];
    m.cell_angles[i] = *p.cell.values[i + 3];
  }
  // Space Group
  m.spg_symbol.clear();
  if (p.group.choice == 1) {
    // An empty number and one that no row carries both end as row 0, leaving the symbol empty for
    // the check further down.
    const int row = p.group.number ? first_row_of_number(*p.group.number) : 0;
    if (row > 0) m.spg_symbol = std::string(row_entry(row).hm.trimmed());
  } else if (p.group.row >= 1 && p.group.row <= st::num_spgr_info) {
    m.spg_symbol = std::string(row_entry(p.group.row).hm.trimmed());
  }
  // Comes after the symbol has been copied into the model, since the rows belong to the table
  // released here.
  st::remove_spgr_info();
  if (m.spg_symbol.empty()) return fail(104, "The SpaceGroup Information is undefined");
  // Fourier Calculations
  m.ngrid = {};
  const auto& f = p.fourier;
  // Grid fields are required only when the user's grid is chosen. The grid was zeroed before this
  // test, so a failure here leaves it at zero.
  if (!f.f000 || !f.scale || (f.user_grid && !all_given(f.grid)))
    return fail(106, "Some fields on Fourier FFT are undefined");
  m.synthesis = f.synthesis;
  m.f000 = *f.f000;
  m.scale = *f.scale;
  if (f.user_grid) m.ngrid = {*f.grid[0], *f.grid[1], *f.grid[2]};
  // Atoms List
  const auto& a = p.atoms;
  if (a.choice == 2) {
    if (rt::trim(a.file).empty()) return fail(118, "Some fields on Atoms informations are undefined");
    m.atom_file = std::string(rt::trim(a.file));
  } else if (a.choice == 3) {
    if (!a.count) return fail(118, "Some fields on Atoms informations are undefined");
    const int n = std::clamp(*a.count, 0, max_input_atoms);
    // Gaps are noted and reported only after the list is stored, so that the values that were
    // typed are kept.
    bool undefined = false;
    for (int i = 0; i < n; ++i) {
      // A count larger than the rows on the page gives empty rows, which then count as undefined.
      const Atom_Row& r = i < static_cast<int>(a.rows.size()) ? a.rows[static_cast<std::size_t>(i)] : Atom_Row{};
      undefined = undefined || !r.x || !r.y || !r.z || !r.occupancy || !r.b;
    }
    // The atoms that exist keep their other fields; new ones are the
    // library's new atom.
    klvr_atom_lists::Atom_Site_List_Type list;
    if (n > 0) {
      klvr_atom_lists::alloc_atom_site_list(n, list);
      for (int i = 1; i <= n; ++i) {
        auto& atom = list.atoms(i);
        // Copies from the old list, which therefore must not be freed until this loop is done.
        if (i <= m.atoms.n_atoms) atom = m.atoms.atoms(i);
        const Atom_Row& r = i <= static_cast<int>(a.rows.size()) ? a.rows[static_cast<std::size_t>(i - 1)] : Atom_Row{};
        // Four characters, the width a label has in the input file.
        atom.label = r.label.substr(0, std::min<std::size_t>(r.label.size(), 4));
        atom.coords = {r.x.value_or(0.0f), r.y.value_or(0.0f), r.z.value_or(0.0f)};
        atom.occupancy = r.occupancy.value_or(0.0f);
        atom.b_iso = r.b.value_or(0.0f);
      }
      list.n_atoms = n;
    }
    klvr_atom_lists::free_atom_site_list(m.atoms);
    m.atoms = std::move(list);
    if (n == 0) m.atoms.n_atoms = 0;
    if (undefined) return fail(118, "Some fields on Atoms informations are undefined");
  }
  // Reflections
  const auto& r = p.reflections;
  if (rt::trim(r.file).empty()) return fail(115, "You need select a reflection file");
  m.fou_file = std::string(rt::trim(r.file));
  if (!r.smin || !r.smax || !r.sigma || !all_given(r.columns))
    return fail(115, "Some fields are undefined on Reflections Information");
  m.s_range = {*r.smin, *r.smax};
  m.sigma_cut = *r.sigma;
  for (std::size_t k = 0; k < 9; ++k) m.columns[k] = *r.columns[k];
  // Search Peaks
  m.n_peaks = 0;
  m.scan_peaks = p.peaks.active;
  if (p.peaks.active) {
    if (!p.peaks.count) return fail(109, "Some fields are undefined on Peaks Dialog");
    m.n_peaks = *p.peaks.count;
  }
  // Output Information
  m.list_mode = (p.list.atoms ? 1 : 0) + (p.list.geometry ? 2 : 0);
  if (p.list.geometry) {
    // Limits are checked and stored only with geometry on; otherwise the model keeps those it had.
    if (!all_given(p.list.dist)) return fail(105, "Some fields are undefined on List Information");
    for (std::size_t k = 0; k < 3; ++k) m.list_dist[k] = *p.list.dist[k];
  }
  return {};
}

}  // namespace gdensel
