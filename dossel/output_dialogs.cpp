// The output options of the job, its patterns and its phases, on the model
// side: the check-box grids filled from the flags and stored back, with the
// exclusive choices and the single-pattern layout of the title.
#include <algorithm>
#include <cmath>

#include "dossel/editor.h"
#include "dossel/job_dialogs.h"
#include "dossel/resources.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"

namespace dossel {

using namespace tessaro;

namespace {

// Clamped so that a pattern count outside the grids' width never leads to a column that does not
// exist; 0 patterns gives loops that run zero times.
int shown_patterns() { return std::clamp(run_dimensions.npatt, 0, output_pattern_columns); }
int phases() { return std::clamp(run_control.nph, 0, limits::npht); }

// The row set of an exclusive grid: its number, 0 when none or several.
template <std::size_t N>
int exclusive_row(const std::array<bool, N>& rows) {
  // Rows count from 1, so {false, true, false} gives 2. A second set row ends the search with 0,
  // the same answer as an empty column.
  int found = 0;
  for (std::size_t r = 0; r < N; ++r)
    if (rows[r]) {
      if (found != 0) return 0;
      found = static_cast<int>(r) + 1;
    }
  return found;
}

// The grid of one exclusive choice with row r for code, nothing when the
// code has no row.
template <std::size_t N>
std::array<bool, N> row_of(int r) {
  // All boxes start clear, so code 0, a negative code or one above N yields an empty column:
  // row_of<4>(3) sets only the third box, row_of<4>(5) none.
  std::array<bool, N> a{};
  if (r >= 1 && r <= static_cast<int>(N)) a[static_cast<std::size_t>(r - 1)] = true;
  return a;
}

// Asks about the whole job, not one phase: a single phase with atoms is enough for
// store_output_options to write the distance and bond-valence settings of every phase.
bool any_atoms() {
  for (int p = 1; p <= phases(); ++p)
    if (phase_control.nat(p) > 0) return true;
  return false;
}

}  // namespace

// The title carries the layout as a leading "COMM ". With single_layout "Sample" becomes "COMM
// Sample", cut to 150 characters; without it "COMM Sample" becomes "Sample". A title already in
// the wanted form comes back unchanged.
std::string title_for_layout(std::string_view title, bool single_layout) {
  std::string t(title);
  const auto at = t.find("COMM");
  if (single_layout) {
    if (at == std::string::npos) t = ("COMM " + t).substr(0, 150);
  } else if (at != std::string::npos) {
    // Skips the four letters and the character after them. The min keeps substr from throwing when
    // the title ends right after "COMM", which then gives an empty title.
    t = t.substr(std::min(t.size(), at + 5));
  }
  return t;
}

// Copies the global state into one plain structure, a vector entry per pattern or phase shown. The
// dialog works on that copy, and nothing global changes until store_output_options runs.
Output_Options open_output_options() {
  const Pattern_Control& pc = pattern_control;
  Output_Options o;
  // Any pcr other than 1 is shown as 2; the store writes back only these two values.
  o.pcr = show_choice(pcr_updates, run_control.pcr == 1 ? 1 : 2, 1);
  o.matrix = show_choice(matrix_outputs, run_control.mat, 1);
  // The layout choice exists only for fewer than two patterns. With more, the box is shown clear
  // and disabled, and the store leaves both the flag and the title alone.
  o.single_layout_enabled = run_dimensions.npatt < 2;
  o.single_layout = o.single_layout_enabled && control_file_head.single_pattern_layout;
  // One number, rpa, feeds three boxes: negative, 1 and 2. At most one of them is therefore set on
  // opening.
  o.rpa_cif = run_control.rpa < 0;
  o.rpa_summary = run_control.rpa == 1;
  o.sym = control_file_head.sym > 0;
  o.sho = run_control.sho > 0;
  o.dum = run_control.dum == 1;
  o.list_reflections = run_control.rpa == 2;
  for (int k = 1; k <= shown_patterns(); ++k) {
    // Six boxes in the row order of grid 1514. The last two share ioc: code 1 ticks the fifth,
    // code 2 ticks the fifth and sixth. Only ipr code 1 belongs here; codes 2 and 3 have their own
    // grid.
    o.listings.push_back({pc.ls1(k) == 1, pc.ls2(k) == 1, pc.ls3(k) == 1, pc.ipr(k) == 1,
                          pc.ioc(k) == 1 || pc.ioc(k) == 2, pc.ioc(k) == 2});
    o.analysis.push_back(control_file_head.ana(k) != 0);
    o.ppl.push_back({pc.ppl(k) == 2, pc.ppl(k) == 3});
    o.fou.push_back(row_of<4>(pc.fou(k)));
    // The sign of hkl has no box: -4 is shown on row 4, and the sign survives only through
    // hkl_code while the column is untouched.
    o.hkl.push_back(row_of<5>(std::abs(pc.hkl(k))));
    // Code -3 shares row 1 with code 1, so the row alone cannot tell them apart; prf_code keeps
    // the difference.
    o.prf.push_back(row_of<5>(pc.prf(k) == -3 ? 1 : pc.prf(k)));
    o.ipr.push_back({pc.ipr(k) == 2, pc.ipr(k) == 3});
    o.plot_on_screen.push_back(pc.ls2(k) == 4);
    o.limits.push_back({tail_state.th1_tof1(k), tail_state.th2_tof2(k)});
    // The raw codes are kept beside the boxes because the boxes cannot show every value. A ppl of
    // 1, for instance, leaves both of its boxes clear.
    o.ppl_code.push_back(pc.ppl(k));
    o.fou_code.push_back(pc.fou(k));
    o.hkl_code.push_back(pc.hkl(k));
    o.prf_code.push_back(pc.prf(k));
    // One flag for each of the grids 1517 to 1520, all false until the dialog loop sees a change
    // in that column.
    o.touched.push_back({});
  }
  for (int p = 1; p <= phases(); ++p) {
    const Phase_Control& ph = phase_control;
    // Code 11 is kept out of the two-row choice and gets the separate overlapped box on the next
    // line.
    o.jvi.push_back(row_of<2>(ph.jvi(p) == 1 || ph.jvi(p) == 2 ? ph.jvi(p) : 0));
    o.overlapped.push_back(ph.jvi(p) == 11);
    o.gc.push_back(ph.jdi(p) == 3);
    // Two signs lead to the same box, because the store can write jdi 3 together with the word
    // "BVS"; testing jdi alone would lose the tick on reopening.
    o.bvs.push_back(ph.jdi(p) == 4 || rt::eq_padded(phase_state.bvs_word(p).view(), "BVS"));
    o.distances.push_back({phase_state.max_dst_dist(p), phase_state.max_dst_angles(p)});
    o.n_cations.push_back(phase_state.n_cations(p));
    o.n_anions.push_back(phase_state.n_anions(p));
    o.tolerance.push_back(phase_state.tolerance(p));
    std::vector<std::string> cations, anions;
    // The stored count is clamped to the size of the name array before it is used as a loop bound,
    // so a bad count cannot index past the names.
    for (int i = 0; i < std::clamp(phase_state.n_cations(p), 0, phase_limits::bvs_names); ++i)
      cations.emplace_back(phase_state.cation_names(p)[static_cast<std::size_t>(i)].trimmed());
    for (int i = 0; i < std::clamp(phase_state.n_anions(p), 0, phase_limits::bvs_names); ++i)
      anions.emplace_back(phase_state.anion_names(p)[static_cast<std::size_t>(i)].trimmed());
    o.cations.push_back(cations);
    o.anions.push_back(anions);
    // The box order 1, -1, 2 must match atom_file_codes in the store.
    o.atom_files.push_back({ph.jdi(p) == 1, ph.jdi(p) == -1, ph.jdi(p) == 2});
  }
  return o;
}

// Writes the structure back in an order that matters: later steps replace codes set by earlier
// ones, as with rpa, ls2, ipr, jvi and jdi. Moving a block changes which choice wins.
void store_output_options(const Output_Options& o) {
  Pattern_Control& pc = pattern_control;
  // Cleared first and then rebuilt from three boxes, so that with none of them ticked the code
  // ends as 0.
  run_control.rpa = 0;
  // General page.
  run_control.sho = o.sho ? 1 : 0;
  // A negative result of chosen_code is stored as 0.
  run_control.mat = std::max(chosen_code(matrix_outputs, o.matrix), 0);
  // Bounded by the vector as well as by the pattern count, so the index stays valid even if the
  // count has grown since the structure was filled.
  for (int k = 1; k <= std::min<int>(shown_patterns(), static_cast<int>(o.listings.size())); ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    const auto& l = o.listings[i];
    pc.ls1(k) = l[0] ? 1 : 0;
    // Writes 0 or 1 only; the plot-on-screen loop below puts 4 over it where that box is ticked.
    pc.ls2(k) = l[1] ? 1 : 0;
    pc.ls3(k) = l[2] ? 1 : 0;
    pc.ipr(k) = l[3] ? 1 : 0;
    // The sixth box is tested first because it implies the fifth: both ticked gives 2, the fifth
    // alone 1, neither 0.
    pc.ioc(k) = l[5] ? 2 : (l[4] ? 1 : 0);
    control_file_head.ana(k) = o.analysis[i] ? 1 : 0;
  }
  if (o.dum) run_control.dum = 1;

  // Pattern page: an untouched grid gives back the code it was filled
  // from, also one it has no row for (Prf -3, Ppl 1, a negative Hkl).
  for (int k = 1; k <= std::min<int>(shown_patterns(), static_cast<int>(o.ppl.size())); ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    const auto& t = o.touched[i];
    // Indexed by the row found: no row gives 0, row 1 gives 2 and row 2 gives 3, the reverse of
    // how the two ppl boxes were filled.
    static constexpr std::array<int, 3> ppl_codes{0, 2, 3};
    pc.ppl(k) = t[0] ? ppl_codes[static_cast<std::size_t>(exclusive_row(o.ppl[i]))] : o.ppl_code[i];
    pc.fou(k) = t[1] ? exclusive_row(o.fou[i]) : o.fou_code[i];
    pc.hkl(k) = t[2] ? exclusive_row(o.hkl[i]) : o.hkl_code[i];
    pc.prf(k) = t[3] ? exclusive_row(o.prf[i]) : o.prf_code[i];
    // Rows 1 and 2 stand for codes 2 and 3. With no row set, the 0 or 1 written from the listings
    // above stays, so this line has to come after that loop.
    if (const int r = exclusive_row(o.ipr[i]); r != 0) pc.ipr(k) = r + 1;
  }
  if (o.list_reflections) {
    run_control.rpa = 2;
    // The limits reach the model only for a listing or a plot; otherwise the stored ones are left
    // as they are.
    for (int k = 1; k <= std::min<int>(shown_patterns(), static_cast<int>(o.limits.size())); ++k) {
      tail_state.th1_tof1(k) = o.limits[static_cast<std::size_t>(k - 1)][0];
      tail_state.th2_tof2(k) = o.limits[static_cast<std::size_t>(k - 1)][1];
    }
  }
  for (int k = 1; k <= std::min<int>(shown_patterns(), static_cast<int>(o.plot_on_screen.size())); ++k)
    if (o.plot_on_screen[static_cast<std::size_t>(k - 1)]) {
      // Replaces the 0 or 1 of the listing loop. The limits are written here too, since a plot
      // needs them even when no reflection list is asked for.
      pc.ls2(k) = 4;
      tail_state.th1_tof1(k) = o.limits[static_cast<std::size_t>(k - 1)][0];
      tail_state.th2_tof2(k) = o.limits[static_cast<std::size_t>(k - 1)][1];
    }

  // Phase page.
  for (int p = 1; p <= std::min<int>(phases(), static_cast<int>(o.jvi.size())); ++p) {
    const auto i = static_cast<std::size_t>(p - 1);
    Phase_Control& ph = phase_control;
    // Gives 0, 1 or 2 from the two rows; the overlapped box then overrides it with 11, but only in
    // a phase whose jbt is 2 or -2.
    ph.jvi(p) = exclusive_row(o.jvi[i]);
    if (std::abs(ph.jbt(p)) == 2 && o.overlapped[i]) ph.jvi(p) = 11;
    if (any_atoms()) {
      // Blanked first so that clearing the box also removes the word from an earlier setting.
      phase_state.bvs_word(p) = "   ";
      // gc wins when both boxes are ticked: jdi becomes 3 while the word "BVS" is still written,
      // so neither choice is lost.
      ph.jdi(p) = o.gc[i] ? 3 : (o.bvs[i] ? 4 : 0);
      if (o.bvs[i]) phase_state.bvs_word(p) = "BVS";
      // Tested before the atom-file choice below can replace jdi, so the distances are stored even
      // when that choice then takes the code over.
      if (ph.jdi(p) == 3 || ph.jdi(p) == 4) {
        phase_state.max_dst_dist(p) = std::max(o.distances[i][0], 0.0f);
        phase_state.max_dst_angles(p) = std::max(o.distances[i][1], 0.0f);
      }
      if (o.bvs[i]) {
        // The clamped counts bound the two name loops, so these lines must precede them. A count
        // larger than the list of names gives blank names for the rest: 3 cations with 2 names
        // leaves the third empty.
        phase_state.n_cations(p) = std::clamp(o.n_cations[i], 0, phase_limits::bvs_names);
        phase_state.n_anions(p) = std::clamp(o.n_anions[i], 0, phase_limits::bvs_names);
        phase_state.tolerance(p) = std::max(o.tolerance[i], 0.0f);
        for (int j = 0; j < phase_state.n_cations(p); ++j)
          phase_state.cation_names(p)[static_cast<std::size_t>(j)] =
              j < static_cast<int>(o.cations[i].size()) ? o.cations[i][static_cast<std::size_t>(j)].substr(0, 4) : "";
        for (int j = 0; j < phase_state.n_anions(p); ++j)
          phase_state.anion_names(p)[static_cast<std::size_t>(j)] =
              j < static_cast<int>(o.anions[i].size()) ? o.anions[i][static_cast<std::size_t>(j)].substr(0, 4) : "";
      }
      static constexpr std::array<int, 3> atom_file_codes{1, -1, 2};
      // Comes last and replaces whatever gc or bvs put into jdi; row 2, for example, stores -1.
      // With no row set, jdi keeps the earlier value.
      if (const int r = exclusive_row(o.atom_files[i]); r != 0)
        ph.jdi(p) = atom_file_codes[static_cast<std::size_t>(r - 1)];
    }
    // Raises more when the phase has either code; otherwise its value is left as it was.
    if (ph.jvi(p) != 0 || ph.jdi(p) != 0) ph.more(p) = 1;
  }

  run_control.pcr = chosen_code(pcr_updates, o.pcr) == 2 ? 2 : 1;
  if (o.single_layout_enabled) {
    control_file_head.single_pattern_layout = o.single_layout;
    // Fitted again to the 150 characters of the title field after the prefix has been added or
    // taken away.
    control_file_head.title = rt::ftext(150, title_for_layout(control_file_head.title, o.single_layout));
  }
  // The last word on rpa: the summary beats the CIF box, and either beats the 2 set for the
  // reflection list.
  if (o.rpa_summary) run_control.rpa = 1;
  else if (o.rpa_cif)
    run_control.rpa = -1;
  control_file_head.sym = o.sym ? 1 : 0;
}

}  // namespace dossel

// ---- dialog 326 on the screen

namespace dossel {

namespace {

// Consulted twice: to lock unused columns and, in the dialog loop, to know where ticking one row
// clears the others of its column.
constexpr std::array<int, 5> exclusive_pattern_grids{1517, 1518, 1519, 1520, 1521};
// Grid 1513 has a single box per phase, so exclusiveness has no effect there; it is listed for the
// column locking.
constexpr std::array<int, 3> exclusive_phase_grids{1523, 1522, 1513};

template <std::size_t N>
void put_column(int grid, int column, const std::array<bool, N>& rows) {
  for (std::size_t r = 0; r < N; ++r) gui::grid_put_cell_check(grid, column, static_cast<int>(r) + 1, rows[r] ? 1 : 0);
}
template <std::size_t N>
void take_column(int grid, int column, std::array<bool, N>& rows) {
  for (std::size_t r = 0; r < N; ++r) rows[r] = gui::grid_get_cell_check(grid, column, static_cast<int>(r) + 1) != 0;
}

// Columns past the patterns or phases shown: "-" and out of reach.
void lock_columns(int grid, int from, int columns) {
  // When every column is in use, from lies past columns and nothing is locked.
  for (int col = from; col <= columns; ++col) {
    gui::grid_put_column_header(grid, col, "-");
    for (int r = 1; r <= gui::grid_row_count(grid); ++r) gui::grid_state_cell(grid, col, r, gui::CellState::disabled);
  }
}

// The controls are spread over the main dialog and the pages 108, 327 and 328. Each must be
// selected before its controls are addressed, and the main dialog is made current again at the
// end.
void fill_output(Output_Options& o) {
  gui::dialog_select(dialog_output);
  put_choice(1016, o.pcr, false);
  gui::dialog_put_check(1299, o.single_layout ? 1 : 0);
  gui::dialog_enable(1299, o.single_layout_enabled);
  gui::dialog_put_check(1019, o.rpa_summary ? 1 : 0);
  gui::dialog_put_check(1020, o.rpa_cif ? 1 : 0);
  gui::dialog_put_check(1018, o.sym ? 1 : 0);
  const int np = static_cast<int>(o.listings.size()), nph = static_cast<int>(o.jvi.size());
  gui::dialog_select(108);
  gui::dialog_put_check(1031, o.sho ? 1 : 0);
  put_choice(1032, o.matrix, false);
  for (int k = 1; k <= np; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    put_column(1514, k, o.listings[i]);
    gui::grid_put_cell_check(1516, k, 1, o.analysis[i] ? 1 : 0);
    // Patterns whose job code lies between -1 and 1 get a cleared, disabled box, whatever dum
    // says.
    const bool calculated = std::abs(pattern_control.job(k)) >= 2;
    gui::grid_put_cell_check(1515, k, 1, calculated && o.dum ? 1 : 0);
    if (!calculated) gui::grid_state_cell(1515, k, 1, gui::CellState::disabled);
  }
  for (int g : {1514, 1515, 1516}) lock_columns(g, np + 1, output_pattern_columns);
  gui::dialog_select(327);
  for (int k = 1; k <= np; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    put_column(1517, k, o.ppl[i]);
    put_column(1518, k, o.fou[i]);
    put_column(1519, k, o.hkl[i]);
    put_column(1520, k, o.prf[i]);
    put_column(1521, k, o.ipr[i]);
  }
  for (int g : exclusive_pattern_grids) lock_columns(g, np + 1, output_pattern_columns);
  for (int g : {1525, 1526}) {
    // Keeps at least four rows. With 2 patterns, rows 3 and 4 get an empty header and disabled
    // cells.
    gui::grid_rows(g, std::max(np, 4));
    for (int k = 1; k <= std::max(np, 4); ++k) {
      gui::grid_put_row_header(g, k, k <= np ? "Pattern " + std::to_string(k) : "");
      if (k > np) {
        for (int col = 1; col <= 3; ++col) gui::grid_state_cell(g, col, k, gui::CellState::disabled);
        continue;
      }
      // list_reflections is one flag for the whole job, so it ticks every pattern's row in 1525,
      // while 1526 has a flag for each pattern.
      const bool on = g == 1525 ? o.list_reflections : o.plot_on_screen[static_cast<std::size_t>(k - 1)];
      gui::grid_put_cell_check(g, 1, k, on ? 1 : 0);
      // Both grids start from the same pair of limits; read_output later decides which of the two
      // grids counts.
      gui::grid_put_cell_real(g, 2, k, o.limits[static_cast<std::size_t>(k - 1)][0], "(f10.3)");
      gui::grid_put_cell_real(g, 3, k, o.limits[static_cast<std::size_t>(k - 1)][1], "(f10.3)");
    }
  }
  gui::dialog_select(328);
  // Unlike the other phase grids, 1524 has a row for each phase and a column for each setting,
  // which swaps the cell indices below.
  gui::grid_rows(1524, std::max(nph, 3));
  for (int p = 1; p <= nph; ++p) {
    const auto i = static_cast<std::size_t>(p - 1);
    put_column(1523, p, o.jvi[i]);
    gui::grid_put_cell_check(1513, p, 1, o.overlapped[i] ? 1 : 0);
    put_column(1522, p, o.atom_files[i]);
    gui::grid_put_row_header(1524, p, "Phase " + std::to_string(p));
    gui::grid_put_cell_check(1524, 1, p, o.gc[i] ? 1 : 0);
    gui::grid_put_cell_real(1524, 2, p, o.distances[i][0], "(f8.4)");
    gui::grid_put_cell_real(1524, 3, p, o.distances[i][1], "(f8.4)");
    gui::grid_put_cell_check(1524, 4, p, o.bvs[i] ? 1 : 0);
    gui::grid_put_cell_integer(1524, 5, p, o.n_cations[i]);
    gui::grid_put_cell_integer(1524, 6, p, o.n_anions[i]);
    gui::grid_put_cell_real(1524, 7, p, o.tolerance[i], "(f8.3)");
  }
  for (int g : exclusive_phase_grids) lock_columns(g, nph + 1, limits::npht);
  gui::dialog_select(dialog_output);
}

// Expects the structure that filled the dialog: the vector sizes set the loop bounds, and no
// entries are added or removed. The touched flags are not read here, as the dialog loop keeps
// them.
void read_output(Output_Options& o) {
  gui::dialog_select(dialog_output);
  take_choice(1016, o.pcr, false);
  o.single_layout = gui::dialog_get_check(1299) != 0;
  o.rpa_summary = gui::dialog_get_check(1019) != 0;
  o.rpa_cif = gui::dialog_get_check(1020) != 0;
  o.sym = gui::dialog_get_check(1018) != 0;
  const int np = static_cast<int>(o.listings.size()), nph = static_cast<int>(o.jvi.size());
  gui::dialog_select(108);
  o.sho = gui::dialog_get_check(1031) != 0;
  take_choice(1032, o.matrix, false);
  for (int k = 1; k <= np; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    take_column(1514, k, o.listings[i]);
    o.analysis[i] = gui::grid_get_cell_check(1516, k, 1) != 0;
    if (gui::grid_get_cell_check(1515, k, 1) != 0) o.dum = true;
  }
  gui::dialog_select(327);
  // Reset before the loop, since one ticked row is enough to set the flag and none must leave it
  // false.
  o.list_reflections = false;
  for (int k = 1; k <= np; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    take_column(1517, k, o.ppl[i]);
    take_column(1518, k, o.fou[i]);
    take_column(1519, k, o.hkl[i]);
    take_column(1520, k, o.prf[i]);
    take_column(1521, k, o.ipr[i]);
    if (gui::grid_get_cell_check(1525, 1, k) != 0) o.list_reflections = true;
    o.plot_on_screen[i] = gui::grid_get_cell_check(1526, 1, k) != 0;
    // The plot grid supplies the limits when its box is ticked, the reflection grid otherwise.
    // Each pattern has only one stored pair, so one grid has to win.
    const int limits_grid = o.plot_on_screen[i] ? 1526 : 1525;
    o.limits[i] = {static_cast<float>(gui::grid_get_cell_real(limits_grid, 2, k)),
                   static_cast<float>(gui::grid_get_cell_real(limits_grid, 3, k))};
  }
  gui::dialog_select(328);
  for (int p = 1; p <= nph; ++p) {
    const auto i = static_cast<std::size_t>(p - 1);
    take_column(1523, p, o.jvi[i]);
    o.overlapped[i] = gui::grid_get_cell_check(1513, p, 1) != 0;
    take_column(1522, p, o.atom_files[i]);
    o.gc[i] = gui::grid_get_cell_check(1524, 1, p) != 0;
    o.distances[i] = {static_cast<float>(gui::grid_get_cell_real(1524, 2, p)),
                      static_cast<float>(gui::grid_get_cell_real(1524, 3, p))};
    o.bvs[i] = gui::grid_get_cell_check(1524, 4, p) != 0;
    o.n_cations[i] = gui::grid_get_cell_integer(1524, 5, p);
    o.n_anions[i] = gui::grid_get_cell_integer(1524, 6, p);
    o.tolerance[i] = static_cast<float>(gui::grid_get_cell_real(1524, 7, p));
  }
  // Drops the note of an empty cell that the numeric reads may have left, so that a later check
  // does not take it for its own.
  gui::take_no_value();
}

}  // namespace

// All edits stay in the controls and in o until OK, which reads, stores and marks the file
// modified in that order. Cancel ends the loop without touching the model. The handler returns
// true to go on and false to finish.
void edit_output_options() {
  Output_Options o = open_output_options();
  gui::dialog_load(dialog_326);
  fill_output(o);
  run_own_loop(dialog_output, [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed) {
      // The change may come from one of the pages, so that page is selected for the cell calls and
      // the main dialog is restored before returning.
      gui::dialog_select(m.dialog);
      const int grid = m.value1, col = m.column, row = m.row;
      // Only a message with a real column and row is a grid cell; the test comes first, so plain
      // check boxes never reach the cell call.
      const bool set = col > 0 && row > 0 && gui::grid_get_cell_check(grid, col, row) != 0;
      const bool exclusive =
          std::find(exclusive_pattern_grids.begin(), exclusive_pattern_grids.end(), grid) !=
              exclusive_pattern_grids.end() ||
          std::find(exclusive_phase_grids.begin(), exclusive_phase_grids.end(), grid) != exclusive_phase_grids.end();
      // Only ticking clears the other rows. Unticking leaves the column empty, which is allowed
      // and is stored as no row.
      if (exclusive && set)
        for (int r = 1; r <= gui::grid_row_count(grid); ++r)
          if (r != row) gui::grid_put_cell_check(grid, col, r, 0);
      // The grids of codes they may not show give them up once changed.
      if (grid >= 1517 && grid <= 1520 && col >= 1 && col <= static_cast<int>(o.touched.size()))
        o.touched[static_cast<std::size_t>(col - 1)][static_cast<std::size_t>(grid - 1517)] = true;
      // Keeps row 6 from standing without row 5: clearing row 5 clears row 6, and ticking row 6
      // ticks row 5, matching ioc codes 1 and 2.
      if (grid == 1514 && row == 5 && !set) gui::grid_put_cell_check(1514, col, 6, 0);
      if (grid == 1514 && row == 6 && set) gui::grid_put_cell_check(1514, col, 5, 1);
      // Summary and CIF share rpa, so ticking one clears the other; both may be clear.
      if (m.dialog == dialog_output && (grid == 1019 || grid == 1020) && gui::dialog_get_check(grid) != 0)
        gui::dialog_put_check(grid == 1019 ? 1020 : 1019, 0);
      gui::dialog_select(dialog_output);
      return true;
    }
    if (m.type != gui::msg_push_button || m.dialog != dialog_output) return true;
    if (m.value1 == gui::dialog_cancel) return false;
    if (m.value1 != gui::dialog_ok) return true;
    read_output(o);
    store_output_options(o);
    mark_modified();
    return false;
  });
}

}  // namespace dossel
