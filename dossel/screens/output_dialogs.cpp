// The output options of the job, its patterns and its phases on the screen.
#include <algorithm>
#include <cmath>

#include "dossel/model/atom_grids.h"
#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/job_screens.h"
#include "dossel/screens/resources.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"

// ---- dialog 326 on the screen

namespace dossel {

using namespace tessaro;

namespace {

// Moves the output options between an Output_Options record and the pages of dialog 326.
// edit_output_options opens a record, fill_output puts it on the pages, changed_output keeps
// dependent cells in step while the user edits, and read_output takes the pages back before the
// record is stored. Grid calls act on the page selected at that moment, so select_grid or
// dialog_select has to come before them. The column layout of the bond-valence grid depends on the
// ion counts; one Ion_Columns value carries it through filling, editing and reading, and has to
// match what is on the screen.
constexpr std::array<int, 5> exclusive_pattern_grids{dialog326::bac_grid, dialog326::fou_grid, dialog326::hkl_grid,
                                                     dialog326::prf_grid, dialog326::sub_grid};
// In these grids and the pattern ones above, a column holds at most one check: changed_output
// clears the other rows when one is set. Clearing a check sets no other, so a column may also be
// empty.
constexpr std::array<int, 3> exclusive_phase_grids{dialog326::sch_grid, dialog326::atm_grid, dialog326::int_grid};

// The sub-page that holds each grid.
constexpr std::array<std::array<int, 2>, 14> grid_pages{{{dialog326::out_grid, dialog326::out_page},
                                                         {dialog326::sim_grid, dialog326::sim_page},
                                                         {dialog326::sum_grid, dialog326::sum_page},
                                                         {dialog326::bac_grid, dialog326::bac_page},
                                                         {dialog326::fou_grid, dialog326::fou_page},
                                                         {dialog326::hkl_grid, dialog326::hkl_page},
                                                         {dialog326::prf_grid, dialog326::prf_page},
                                                         {dialog326::sub_grid, dialog326::sub_page},
                                                         {dialog326::sav_grid, dialog326::sav_page},
                                                         {dialog326::plot_grid, dialog326::plot_page},
                                                         {dialog326::sch_grid, dialog326::sch_page},
                                                         {dialog326::int_grid, dialog326::int_page},
                                                         {dialog326::dis_grid, dialog326::dis_page},
                                                         {dialog326::atm_grid, dialog326::atm_page}}};

// A grid that is missing from grid_pages leaves the selection as it was, and later calls would
// then go to the wrong page; a new grid needs its pair in the table.
void select_grid(int grid) {
  for (const auto& g : grid_pages)
    if (g[0] == grid) gui::dialog_select(g[1]);
}

// The rows of each check-box grid, by its choices.
struct Grid_Rows {
  int grid;
  // Room for the longest list, six rows. Shorter lists leave the remaining entries as empty
  // strings, and label_rows indexes by the grid's own row count, so a grid listed here may not
  // have more than six rows.
  std::array<std::string_view, 6> rows;
};
constexpr std::array<Grid_Rows, 11> grid_rows{{
    {dialog326::out_grid,
     {"Reflection list is written before starting cycle", "Corrected profile intensities are written",
      "Merged reflections list is written", "Cal. and Obs. profile intensities are written",
      "Cal. and Obs. integrated intensities are written", "List reflec. from second wavelength is written"}},
    {dialog326::sum_grid, {"Analysis of the goodness of the refinement"}},
    {dialog326::bac_grid, {"Background File", "Difference pattern File"}},
    {dialog326::fou_grid, {"CAMBRIDGE", "SHELX (hkl, ins)", "FOURIER (fou, inp)", "GDENSEL (fou,inp)"}},
    {dialog326::hkl_grid,
     {"Code, h,k,l,mult,d,2TH,FWHM, I_o, I_c, (I_o - I_c)", "h,k,l,mult,sin_TH/Lambda,2TH, FWHM,F**2,Sigm(F**2)",
      "h,k,l,mult,F_real,F_imag,2Theta,Intensity", "h,k,l,F**2,Sigma(F**2)", "h,k,l,mult,F_calc,T_hkl,d_hkl,Q_hkl"}},
    {dialog326::prf_grid, {"CURVANE", "CURVANE+IGOR", "CURVANE+KALEINDAGRAPH", "GRAFOLI, XVGR", "XGRACE"}},
    {dialog326::sub_grid, {"Calculate Profile for each Phase", "Calculate Profile + Backgrounf for each Phase"}},
    {dialog326::sch_grid, {"SCHAKAL Format", "STRUPLO Format"}},
    {dialog326::int_grid, {"Overlapped peaks"}},
    {dialog326::atm_grid,
     {"Atoms within a primitive cell for magnetic phase", "Magnetic phase information for MOMENT program",
      "Atoms inside a conventional cell"}},
}};
// Takes the place of the first hkl_grid label when a calculated pattern has the code 1 or -1; see
// fill_output.
constexpr std::string_view calculated_hkl_row = "h,k,l,mult,I_calc,2TH,d_hkl";

// Element r of the array goes to grid row r + 1, since grid rows and columns count from 1. The
// array's length decides how many rows are written, so it has to agree with the rows of the grid.
template <std::size_t N>
void put_column(int grid, int column, const std::array<bool, N>& rows) {
  for (std::size_t r = 0; r < N; ++r) gui::grid_put_cell_check(grid, column, static_cast<int>(r) + 1, rows[r] ? 1 : 0);
}
// The inverse of put_column: grid rows 1 to N come back as elements 0 to N - 1.
template <std::size_t N>
void take_column(int grid, int column, std::array<bool, N>& rows) {
  for (std::size_t r = 0; r < N; ++r) rows[r] = gui::grid_get_cell_check(grid, column, static_cast<int>(r) + 1) != 0;
}

void cell_open(int grid, int column, int row, bool on) {
  gui::grid_state_cell(grid, column, row, on ? gui::CellState::enabled : gui::CellState::disabled);
}

// Columns past the patterns or phases shown: "-" and out of reach.
void lock_columns(int grid, int from, int columns) {
  // Nothing happens when from is past columns, as when all the columns are in use. Calling with
  // from equal to columns locks that single column, which fill_output does for the atom files.
  for (int col = from; col <= columns; ++col) {
    gui::grid_put_column_header(grid, col, "-");
    for (int r = 1; r <= gui::grid_row_count(grid); ++r) cell_open(grid, col, r, false);
  }
}

// ---- grid 1524: distances, bond-valence counts and ion names

struct Ion_Columns {
  // The names start at column 8, cations first and anions directly after them. With 3 cations and
  // 2 anions, the cations take columns 8 to 10 and the anions 11 and 12. All phases share this
  // layout, so the phase with the largest count sets the width.
  int cations = 0, anions = 0;  // the largest counts of the phases
  int cation(int j) const { return 7 + j; }
  int anion(int j) const { return 7 + cations + j; }
};

// Counts typed by the user can be negative or too large; clamping keeps the layout within 0 and
// bvs_names of either kind, whatever the cells hold.
Ion_Columns ion_columns(int largest_cations, int largest_anions) {
  return {std::clamp(largest_cations, 0, phase_limits::bvs_names),
          std::clamp(largest_anions, 0, phase_limits::bvs_names)};
}

// anion(1) is the first column past the cations and anion(anions + 1) the first past the anions.
// With 2 cations and 1 anion, columns 8 and 9 read "Cation", column 10 "Anion", and the rest are
// blanked so that no heading of an earlier layout remains.
void label_ion_columns(const Ion_Columns& c) {
  for (int col = 8; col <= 7 + job_tables::ion_name_columns; ++col)
    gui::grid_put_column_header(dialog326::dis_grid, col,
                                col < c.anion(1) ? "Cation" : (col < c.anion(c.anions + 1) ? "Anion" : ""));
}

// The cells of a phase's row open to the user: the distances with "GC" or
// "BVS", the counts, tolerance and the names of its own counts with "BVS".
void open_bond_valence_row(int p, const Ion_Columns& c) {
  // Works from the check boxes as they stand in the grid, not from the options, so it serves both
  // after filling and after a click. The cells of the row must be filled before the call.
  const bool gc = gui::grid_get_cell_check(dialog326::dis_grid, 1, p) != 0,
             bvs = gui::grid_get_cell_check(dialog326::dis_grid, 4, p) != 0;
  for (int col : {2, 3}) cell_open(dialog326::dis_grid, col, p, gc || bvs);
  // Everything from the counts onwards is closed first and only the needed part reopened below.
  // Without this, cells opened for a larger count or for a "BVS" since cleared would stay open.
  for (int col = 5; col <= 7 + job_tables::ion_name_columns; ++col) cell_open(dialog326::dis_grid, col, p, false);
  if (!bvs) return;
  for (int col : {5, 6, 7}) cell_open(dialog326::dis_grid, col, p, true);
  // The phase's own count may be smaller than the shared width, in which case its spare columns
  // stay closed. With a width of 3 and a count of 2, cation columns 8 and 9 open and 10 does not.
  // A count of 0 or less opens none.
  const int nc = std::min(gui::grid_get_cell_integer(dialog326::dis_grid, 5, p), c.cations);
  const int na = std::min(gui::grid_get_cell_integer(dialog326::dis_grid, 6, p), c.anions);
  for (int j = 1; j <= nc; ++j) cell_open(dialog326::dis_grid, c.cation(j), p, true);
  for (int j = 1; j <= na; ++j) cell_open(dialog326::dis_grid, c.anion(j), p, true);
  // Reading a count cell without a number leaves a mark that take_no_value reports and clears. It
  // is dropped here so that a later read is not blamed for it.
  gui::take_no_value();
}

// The grid rebuilt for new largest counts, every row keeping its names.
void relay_ion_columns(Ion_Columns& c, const Ion_Columns& wanted, int nph) {
  // Names are held by position within their kind, not by grid column, because a new cation count
  // shifts the anions. Going from 2 to 3 cations moves the first anion from column 10 to 11; left
  // in place, its name would appear as the third cation.
  std::vector<std::vector<std::string>> cations(static_cast<std::size_t>(nph)), anions(static_cast<std::size_t>(nph));
  for (int p = 1; p <= nph; ++p) {
    for (int j = 1; j <= c.cations; ++j)
      cations[static_cast<std::size_t>(p - 1)].push_back(
          gui::grid_get_cell_string(dialog326::dis_grid, c.cation(j), p));
    for (int j = 1; j <= c.anions; ++j)
      anions[static_cast<std::size_t>(p - 1)].push_back(gui::grid_get_cell_string(dialog326::dis_grid, c.anion(j), p));
    // Blanking the whole range, not just the old columns in use, ensures that cells gained by the
    // new layout start empty.
    for (int col = 8; col <= 7 + job_tables::ion_name_columns; ++col)
      gui::grid_put_cell_string(dialog326::dis_grid, col, p, "");
  }
  // The new layout may take effect only now: the loop above had to read the cells through the old
  // one, and all that follows writes through the new one.
  c = wanted;
  label_ion_columns(c);
  for (int p = 1; p <= nph; ++p) {
    const auto& pc = cations[static_cast<std::size_t>(p - 1)];
    const auto& pa = anions[static_cast<std::size_t>(p - 1)];
    // The smaller of the two counts applies: when the width grows, the added cells stay blank, and
    // when it shrinks, the names past the new width are dropped for good.
    for (int j = 1; j <= std::min<int>(c.cations, static_cast<int>(pc.size())); ++j)
      gui::grid_put_cell_string(dialog326::dis_grid, c.cation(j), p, pc[static_cast<std::size_t>(j - 1)]);
    for (int j = 1; j <= std::min<int>(c.anions, static_cast<int>(pa.size())); ++j)
      gui::grid_put_cell_string(dialog326::dis_grid, c.anion(j), p, pa[static_cast<std::size_t>(j - 1)]);
    open_bond_valence_row(p, c);
  }
}

// The largest counts typed into the rows.
Ion_Columns typed_ion_counts(int nph) {
  // The counts of all rows take part, including phases whose "BVS" is off, whereas
  // fill_bond_valence looks only at phases with it on. Starting from 0 means negative entries
  // never lower the result.
  int nc = 0, na = 0;
  for (int p = 1; p <= nph; ++p) {
    nc = std::max(nc, gui::grid_get_cell_integer(dialog326::dis_grid, 5, p));
    na = std::max(na, gui::grid_get_cell_integer(dialog326::dis_grid, 6, p));
  }
  gui::take_no_value();
  return ion_columns(nc, na);
}

void fill_bond_valence(const Output_Options& o, Ion_Columns& c) {
  const int nph = static_cast<int>(o.jvi.size());
  select_grid(dialog326::dis_grid);
  // At least three rows are kept so the grid does not collapse for few phases; the rows past the
  // last phase get a blank header and closed cells below.
  gui::grid_rows(dialog326::dis_grid, std::max(nph, 3));
  int nc = 0, na = 0;
  for (int p = 1; p <= nph; ++p) {
    // Phases without bond-valence calculations show no names, so their stored counts must not
    // widen the layout.
    if (!o.bvs[static_cast<std::size_t>(p - 1)]) continue;
    nc = std::max(nc, o.n_cations[static_cast<std::size_t>(p - 1)]);
    na = std::max(na, o.n_anions[static_cast<std::size_t>(p - 1)]);
  }
  // The layout has to be settled from all phases before any name is put, since the column of an
  // anion depends on the largest cation count.
  c = ion_columns(nc, na);
  label_ion_columns(c);
  for (int p = 1; p <= std::max(nph, 3); ++p) {
    if (p > nph) {
      gui::grid_put_row_header(dialog326::dis_grid, p, "");
      for (int col = 1; col <= 7 + job_tables::ion_name_columns; ++col) cell_open(dialog326::dis_grid, col, p, false);
      continue;
    }
    const auto i = static_cast<std::size_t>(p - 1);
    gui::grid_put_row_header(dialog326::dis_grid, p, "Phase " + std::to_string(p));
    gui::grid_put_cell_check(dialog326::dis_grid, 1, p, o.gc[i] ? 1 : 0);
    gui::grid_put_cell_check(dialog326::dis_grid, 4, p, o.bvs[i] ? 1 : 0);
    // Values not in use are left off the grid, so a phase with neither check shows blank distances
    // instead of stored numbers.
    if (o.gc[i] || o.bvs[i]) {
      gui::grid_put_cell_real(dialog326::dis_grid, 2, p, o.distances[i][0], "(f8.4)");
      gui::grid_put_cell_real(dialog326::dis_grid, 3, p, o.distances[i][1], "(f8.4)");
    }
    if (o.bvs[i]) {
      gui::grid_put_cell_integer(dialog326::dis_grid, 5, p, o.n_cations[i]);
      gui::grid_put_cell_integer(dialog326::dis_grid, 6, p, o.n_anions[i]);
      gui::grid_put_cell_real(dialog326::dis_grid, 7, p, o.tolerance[i], "(f8.3)");
      // The stored list can be shorter than the width shared by the phases; bounding by its size
      // keeps the index inside it.
      for (int j = 1; j <= std::min<int>(c.cations, static_cast<int>(o.cations[i].size())); ++j)
        gui::grid_put_cell_string(dialog326::dis_grid, c.cation(j), p, o.cations[i][static_cast<std::size_t>(j - 1)]);
      for (int j = 1; j <= std::min<int>(c.anions, static_cast<int>(o.anions[i].size())); ++j)
        gui::grid_put_cell_string(dialog326::dis_grid, c.anion(j), p, o.anions[i][static_cast<std::size_t>(j - 1)]);
    }
    // Comes last for the row because it reads back the checks and counts that were just put there.
    open_bond_valence_row(p, c);
  }
}

// The rows of grid 1524 into the options; the name of the first cell that
// cannot be stored as shown: a distance, count or tolerance that holds a
// word (a blank one reads 0), or an ion the counts name without a name
// (its line of names would be blank, and a blank line is no line to the
// reader). Empty when every cell was read.
std::string read_bond_valence(Output_Options& o, const Ion_Columns& c) {
  select_grid(dialog326::dis_grid);
  std::string refused;
  // Tells a blank cell from a word: both leave the no-value mark, but only text with something
  // other than spaces is refused. "abc" is refused, while "   " passes and its value stays 0. Only
  // the first refused cell is kept, so the user is sent to the earliest one.
  const auto worded = [&](int col, int p) {
    const std::string text = gui::grid_get_cell_string(dialog326::dis_grid, col, p);
    const bool word = gui::take_no_value() && text.find_first_not_of(' ') != std::string::npos;
    if (word && refused.empty()) refused = grid_cell_name(dialog326::dis_grid, col, p);
  };
  const auto real = [&](int col, int p) {
    // A mark left by an earlier cell has to be cleared before the read, or worded would take it
    // for a failure of this cell.
    gui::take_no_value();
    const auto v = static_cast<float>(gui::grid_get_cell_real(dialog326::dis_grid, col, p));
    worded(col, p);
    return v;
  };
  const auto integer = [&](int col, int p) {
    gui::take_no_value();
    const int v = gui::grid_get_cell_integer(dialog326::dis_grid, col, p);
    worded(col, p);
    return v;
  };
  for (int p = 1; p <= static_cast<int>(o.jvi.size()); ++p) {
    const auto i = static_cast<std::size_t>(p - 1);
    o.gc[i] = gui::grid_get_cell_check(dialog326::dis_grid, 1, p) != 0;
    o.bvs[i] = gui::grid_get_cell_check(dialog326::dis_grid, 4, p) != 0;
    // The braces evaluate from left to right, so column 2 is checked before column 3 and the first
    // refused cell is the leftmost one.
    if (o.gc[i] || o.bvs[i]) o.distances[i] = {real(2, p), real(3, p)};
    // Counts, tolerance and names of a phase without "BVS" are not read; the record keeps what it
    // held for them.
    if (!o.bvs[i]) continue;
    o.n_cations[i] = integer(5, p);
    o.n_anions[i] = integer(6, p);
    o.tolerance[i] = real(7, p);
    auto names = [&](int count, auto column) {
      std::vector<std::string> out;
      for (int j = 1; j <= std::clamp(count, 0, phase_limits::bvs_names); ++j) {
        const int col = column(j);
        // A closed cell counts as having no name even if text remains in it. The entry is still
        // added, so the list stays as long as the count; a count of 3 with two names filled in
        // gives a third, empty entry and the refusal of its cell.
        out.push_back(gui::grid_cell_state(dialog326::dis_grid, col, p) == gui::CellState::enabled
                          ? std::string(rt::trim(gui::grid_get_cell_string(dialog326::dis_grid, col, p)))
                          : std::string());
        if (out.back().empty() && refused.empty()) refused = grid_cell_name(dialog326::dis_grid, col, p);
      }
      return out;
    };
    // The typed count is kept whole in n_cations while the names stop at the columns laid out. A
    // count over the limit thus reaches output_count_refusal unchanged, yet no column outside the
    // layout is read.
    o.cations[i] = names(std::min(o.n_cations[i], c.cations), [&](int j) { return c.cation(j); });
    o.anions[i] = names(std::min(o.n_anions[i], c.anions), [&](int j) { return c.anion(j); });
  }
  gui::take_no_value();
  return refused;
}

// ---- the pages

// List-reflections file (dialog326::sav_grid, one switch for all patterns) and the plot
// on screen (dialog326::plot_grid, per pattern): limits open only where they are used.
void open_limits(int grid, int np) {
  // Here patterns are rows, not columns: column 1 holds the switch and columns 2 and 3 the two
  // limits. The caller has to select the page of the grid first.
  for (int k = 1; k <= np; ++k) {
    const bool on = gui::grid_get_cell_check(grid, 1, k) != 0;
    for (int col : {2, 3}) cell_open(grid, col, k, on);
  }
}

void label_rows() {
  for (const Grid_Rows& g : grid_rows) {
    select_grid(g.grid);
    for (int r = 1; r <= gui::grid_row_count(g.grid); ++r)
      gui::grid_put_row_header(g.grid, r, g.rows[static_cast<std::size_t>(r - 1)]);
  }
}

// Values go in before the unused columns are locked, and the dependent cells are opened or closed
// after the checks they depend on. The main dialog is selected again at the end, as the message
// loop expects.
void fill_output(Output_Options& o, Ion_Columns& ions) {
  gui::dialog_select(dialog_output);
  put_choice(dialog326::pcr, o.pcr, false);
  gui::dialog_put_check(dialog326::single_layout, o.single_layout ? 1 : 0);
  gui::dialog_enable(dialog326::single_layout, o.single_layout_enabled);
  gui::dialog_put_check(dialog326::rpa_summary, o.rpa_summary ? 1 : 0);
  gui::dialog_put_check(dialog326::rpa_cif, o.rpa_cif ? 1 : 0);
  gui::dialog_put_check(dialog326::sym, o.sym ? 1 : 0);
  label_rows();
  const int np = static_cast<int>(o.listings.size()), nph = static_cast<int>(o.jvi.size());
  gui::dialog_select(dialog326::general_page);
  gui::dialog_put_check(dialog326::last_cycle, o.sho ? 1 : 0);
  put_choice(dialog326::matrix, o.matrix, false);
  for (int k = 1; k <= np; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    select_grid(dialog326::out_grid);
    put_column(dialog326::out_grid, k, o.listings[i]);
    select_grid(dialog326::sum_grid);
    gui::grid_put_cell_check(dialog326::sum_grid, k, 1, o.analysis[i] ? 1 : 0);
    select_grid(dialog326::sim_grid);
    const bool calculated = o.calculated[i];
    // The option is a single value for the job, but it is shown only in the columns of calculated
    // patterns; the others are shown clear and closed.
    gui::grid_put_cell_check(dialog326::sim_grid, k, 1, calculated && o.dum ? 1 : 0);
    if (!calculated) cell_open(dialog326::sim_grid, k, 1, false);
  }
  for (int g : {dialog326::out_grid, dialog326::sim_grid, dialog326::sum_grid}) {
    select_grid(g);
    lock_columns(g, np + 1, output_pattern_columns);
  }
  gui::dialog_select(dialog326::patterns_page);
  // The reflection list is unavailable while either summary is chosen. changed_output applies the
  // same rule when one of those boxes is clicked.
  gui::dialog_tab_enable(dialog326::pattern_tabs, dialog326::sav_page, !o.rpa_summary && !o.rpa_cif);
  for (int g : exclusive_pattern_grids) {
    select_grid(g);
    for (int k = 1; k <= np; ++k) {
      const auto i = static_cast<std::size_t>(k - 1);
      if (g == dialog326::bac_grid) put_column(g, k, o.ppl[i]);
      if (g == dialog326::fou_grid) put_column(g, k, o.fou[i]);
      if (g == dialog326::hkl_grid) put_column(g, k, o.hkl[i]);
      if (g == dialog326::prf_grid) put_column(g, k, o.prf[i]);
      if (g == dialog326::sub_grid) put_column(g, k, o.ipr[i]);
      // A row header belongs to the whole grid, so one calculated pattern with this code changes
      // the label for all the pattern columns.
      if (g == dialog326::hkl_grid && o.calculated[i] && std::abs(o.hkl_code[i]) == 1)
        gui::grid_put_row_header(dialog326::hkl_grid, 1, calculated_hkl_row);
    }
    lock_columns(g, np + 1, output_pattern_columns);
  }
  for (int g : {dialog326::sav_grid, dialog326::plot_grid}) {
    select_grid(g);
    gui::grid_rows(g, std::max(np, 4));
    for (int k = 1; k <= std::max(np, 4); ++k) {
      gui::grid_put_row_header(g, k, k <= np ? "Pattern " + std::to_string(k) : "");
      if (k > np) {
        for (int col = 1; col <= 3; ++col) cell_open(g, col, k, false);
        continue;
      }
      // The reflection list has one switch for the job, so its value is repeated in the row of
      // each pattern; the plot has one per pattern.
      const bool on = g == dialog326::sav_grid ? o.list_reflections : o.plot_on_screen[static_cast<std::size_t>(k - 1)];
      gui::grid_put_cell_check(g, 1, k, on ? 1 : 0);
      gui::grid_put_cell_real(g, 2, k, o.limits[static_cast<std::size_t>(k - 1)][0], "(f10.3)");
      gui::grid_put_cell_real(g, 3, k, o.limits[static_cast<std::size_t>(k - 1)][1], "(f10.3)");
    }
    open_limits(g, np);
  }
  gui::dialog_select(dialog326::phases_page);
  // Both the distances page and the atom files need atoms. The bond-valence grid is filled only in
  // this case, and read_output tests the same condition before reading it.
  const bool atoms = output_any_atoms();
  gui::dialog_tab_enable(dialog326::phase_tabs, dialog326::dis_page, atoms);
  gui::dialog_tab_enable(dialog326::phase_tabs, dialog326::atm_page, atoms);
  gui::dialog_tab_enable(dialog326::phase_tabs, dialog326::int_page, o.integrated_intensity_phases);
  for (int p = 1; p <= nph; ++p) {
    const auto i = static_cast<std::size_t>(p - 1);
    select_grid(dialog326::sch_grid);
    put_column(dialog326::sch_grid, p, o.jvi[i]);
    select_grid(dialog326::int_grid);
    gui::grid_put_cell_check(dialog326::int_grid, p, 1, o.overlapped[i] ? 1 : 0);
    select_grid(dialog326::atm_grid);
    put_column(dialog326::atm_grid, p, o.atom_files[i]);
  }
  for (int g : exclusive_phase_grids) {
    select_grid(g);
    lock_columns(g, nph + 1, limits::npht);
  }
  // The atom files of a phase with geometric or bond-valence calculations
  // are out of reach.
  select_grid(dialog326::atm_grid);
  // Locking the single column p also replaces its header by "-", as for a column without a phase.
  for (int p = 1; p <= nph; ++p)
    if (!o.atom_files_open[static_cast<std::size_t>(p - 1)]) lock_columns(dialog326::atm_grid, p, p);
  if (atoms) fill_bond_valence(o, ions);
  gui::dialog_select(dialog_output);
}

// The pages into the options; the name of a cell refused, empty when all
// were read.
std::string read_output(Output_Options& o, const Ion_Columns& ions) {
  gui::dialog_select(dialog_output);
  take_choice(dialog326::pcr, o.pcr, false);
  o.single_layout = gui::dialog_get_check(dialog326::single_layout) != 0;
  o.rpa_summary = gui::dialog_get_check(dialog326::rpa_summary) != 0;
  o.rpa_cif = gui::dialog_get_check(dialog326::rpa_cif) != 0;
  o.sym = gui::dialog_get_check(dialog326::sym) != 0;
  const int np = static_cast<int>(o.listings.size()), nph = static_cast<int>(o.jvi.size());
  gui::dialog_select(dialog326::general_page);
  o.sho = gui::dialog_get_check(dialog326::last_cycle) != 0;
  take_choice(dialog326::matrix, o.matrix, false);
  // Cleared first because the loop can only turn it on: a check in any pattern's row is enough.
  o.list_reflections = false;
  for (int k = 1; k <= np; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    select_grid(dialog326::out_grid);
    take_column(dialog326::out_grid, k, o.listings[i]);
    select_grid(dialog326::sum_grid);
    o.analysis[i] = gui::grid_get_cell_check(dialog326::sum_grid, k, 1) != 0;
    select_grid(dialog326::sim_grid);
    if (gui::grid_get_cell_check(dialog326::sim_grid, k, 1) != 0) o.dum = true;
    select_grid(dialog326::bac_grid);
    take_column(dialog326::bac_grid, k, o.ppl[i]);
    select_grid(dialog326::fou_grid);
    take_column(dialog326::fou_grid, k, o.fou[i]);
    select_grid(dialog326::hkl_grid);
    take_column(dialog326::hkl_grid, k, o.hkl[i]);
    select_grid(dialog326::prf_grid);
    take_column(dialog326::prf_grid, k, o.prf[i]);
    select_grid(dialog326::sub_grid);
    take_column(dialog326::sub_grid, k, o.ipr[i]);
    select_grid(dialog326::sav_grid);
    if (gui::grid_get_cell_check(dialog326::sav_grid, 1, k) != 0) o.list_reflections = true;
    // Read now, while the page of this grid is selected; the next step moves to the plot's page.
    std::array<float, 2> listed = {static_cast<float>(gui::grid_get_cell_real(dialog326::sav_grid, 2, k)),
                                   static_cast<float>(gui::grid_get_cell_real(dialog326::sav_grid, 3, k))};
    select_grid(dialog326::plot_grid);
    o.plot_on_screen[i] = gui::grid_get_cell_check(dialog326::plot_grid, 1, k) != 0;
    // Both grids show the same limits; the plot's are stored last.
    o.limits[i] = o.plot_on_screen[i]
                      ? std::array<float, 2>{static_cast<float>(gui::grid_get_cell_real(dialog326::plot_grid, 2, k)),
                                             static_cast<float>(gui::grid_get_cell_real(dialog326::plot_grid, 3, k))}
                      : listed;
  }
  for (int p = 1; p <= nph; ++p) {
    const auto i = static_cast<std::size_t>(p - 1);
    select_grid(dialog326::sch_grid);
    take_column(dialog326::sch_grid, p, o.jvi[i]);
    select_grid(dialog326::int_grid);
    o.overlapped[i] = gui::grid_get_cell_check(dialog326::int_grid, p, 1) != 0;
    select_grid(dialog326::atm_grid);
    take_column(dialog326::atm_grid, p, o.atom_files[i]);
  }
  // Without atoms the bond-valence grid was never filled, so reading it would replace the stored
  // values with those of an unused grid.
  const std::string refused = output_any_atoms() ? read_bond_valence(o, ions) : std::string();
  gui::take_no_value();
  return refused;
}

// A change the user made on a page.
void changed_output(const gui::Message& m, Output_Options& o, Ion_Columns& ions) {
  // The message comes from the page that holds the grid, or from the main dialog for its own
  // boxes. This selection makes the cell calls below reach the right page; the caller restores the
  // main dialog afterwards.
  gui::dialog_select(m.dialog);
  const int grid = m.value1, col = m.column, row = m.row;
  if (m.dialog == dialog_output) {
    if ((grid == dialog326::rpa_summary || grid == dialog326::rpa_cif) && gui::dialog_get_check(grid) != 0)
      gui::dialog_put_check(grid == dialog326::rpa_summary ? 1020 : dialog326::rpa_summary, 0);
    const bool summary =
        gui::dialog_get_check(dialog326::rpa_summary) != 0 || gui::dialog_get_check(dialog326::rpa_cif) != 0;
    gui::dialog_select(dialog326::patterns_page);
    gui::dialog_tab_enable(dialog326::pattern_tabs, dialog326::sav_page, !summary);
    return;
  }
  // Column and row count from 1, so a smaller number means the change names no cell and there is
  // nothing to adjust.
  if (col < 1 || row < 1) return;
  const bool set = gui::grid_get_cell_check(grid, col, row) != 0;
  const bool exclusive =
      std::find(exclusive_pattern_grids.begin(), exclusive_pattern_grids.end(), grid) !=
          exclusive_pattern_grids.end() ||
      std::find(exclusive_phase_grids.begin(), exclusive_phase_grids.end(), grid) != exclusive_phase_grids.end();
  // Only setting a check clears the others. Checking row 3 in column 2 clears the other rows of
  // column 2 and leaves the other columns alone.
  if (exclusive && set)
    for (int r = 1; r <= gui::grid_row_count(grid); ++r)
      if (r != row) gui::grid_put_cell_check(grid, col, r, 0);
  // The grids of codes they may not show give them up once changed.
  if (grid >= dialog326::bac_grid && grid <= dialog326::prf_grid && col <= static_cast<int>(o.touched.size()))
    o.touched[static_cast<std::size_t>(col - 1)][static_cast<std::size_t>(grid - dialog326::bac_grid)] = true;
  // The second-wavelength list in row 6 depends on the integrated intensities in row 5. Clearing
  // row 5 takes row 6 with it, and setting row 6 sets row 5, so a click cannot leave row 6 on
  // alone.
  if (grid == dialog326::out_grid && row == 5 && !set) gui::grid_put_cell_check(dialog326::out_grid, col, 6, 0);
  if (grid == dialog326::out_grid && row == 6 && set) gui::grid_put_cell_check(dialog326::out_grid, col, 5, 1);
  const int np = static_cast<int>(o.listings.size());
  if (grid == dialog326::sav_grid && col == 1) {
    // The rows act as one switch, so the click is copied to all patterns. If they could differ,
    // clearing one would have no effect, since read_output accepts a check in any row.
    for (int k = 1; k <= np; ++k) gui::grid_put_cell_check(dialog326::sav_grid, 1, k, set ? 1 : 0);
    open_limits(dialog326::sav_grid, np);
  }
  // The plot's switches are independent; only the limits have to follow the check that changed.
  if (grid == dialog326::plot_grid && col == 1) open_limits(dialog326::plot_grid, np);
  // Columns 1 and 4 are "GC" and "BVS"; they change which cells of this row are open but not the
  // layout. A changed count in column 5 or 6 may alter the width for all phases, so the whole grid
  // is laid out again.
  if (grid == dialog326::dis_grid && (col == 1 || col == 4)) open_bond_valence_row(row, ions);
  if (grid == dialog326::dis_grid && (col == 5 || col == 6))
    relay_ion_columns(ions, typed_ion_counts(static_cast<int>(o.jvi.size())), static_cast<int>(o.jvi.size()));
}

}  // namespace

// Works on a local record that is stored only after an accepted OK; Cancel leaves without calling
// store_output_options. The handler returns true to keep the dialog running and false to end it.
void edit_output_options() {
  Output_Options o = open_output_options();
  // Stays at zero counts when there are no atoms. Otherwise fill_output sets it, changed_output
  // updates it as counts are typed, and read_output uses it to find the names.
  Ion_Columns ions;
  gui::dialog_load(dialog_326);
  fill_output(o, ions);
  run_own_loop(dialog_output, [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed) {
      // Handling a change leaves one of the pages selected, so the main dialog is selected again
      // before the loop goes on.
      changed_output(m, o, ions);
      gui::dialog_select(dialog_output);
      return true;
    }
    if (m.type != gui::msg_push_button || m.dialog != dialog_output) return true;
    if (m.value1 == gui::dialog_cancel) return false;
    if (m.value1 != gui::dialog_ok) return true;
    // A cell that cannot be stored as shown is named, and nothing stored:
    // a count beyond the reader's limit first (its names are not all
    // shown).
    const std::string refused = read_output(o, ions);
    // Both checks are made before anything is reported, because the count message takes precedence
    // over a refused cell. After the message the dialog stays open with the user's entries still
    // in place.
    const std::string beyond = output_count_refusal(o);
    if (!beyond.empty() || !refused.empty()) {
      error_box(beyond.empty() ? naming_cell("Some fields are undefined", refused) : beyond);
      gui::dialog_select(dialog_output);
      return true;
    }
    store_output_options(o);
    mark_modified();
    return false;
  });
}

}  // namespace dossel
