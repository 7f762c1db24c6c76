// A parameter grid of a dialog as the editor fills and reads it, offscreen:
// every value cell written with its format, coloured by its state and its
// refine box set, the dialog shown, then every cell and box read back.
#include <benchmark/benchmark.h>

#include <array>
#include <climits>
#include <cstdlib>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace {

// Six value columns, each followed by its refine box, as the atom grids.
constexpr std::array<gui::GridColumn, 12> columns{{
    {gui::ColumnKind::real, "X"},
    {gui::ColumnKind::check, ""},
    {gui::ColumnKind::real, "Y"},
    {gui::ColumnKind::check, ""},
    {gui::ColumnKind::real, "Z"},
    {gui::ColumnKind::check, ""},
    {gui::ColumnKind::real, "Biso"},
    {gui::ColumnKind::check, ""},
    {gui::ColumnKind::real, "Occ"},
    {gui::ColumnKind::check, ""},
    {gui::ColumnKind::real, "U"},
    {gui::ColumnKind::check, ""},
}};
constexpr std::array<gui::ControlDecl, 3> controls{{
    {50, gui::ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, columns},
    {gui::dialog_ok, gui::ControlKind::ok, "OK"},
    {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
}};
constexpr gui::DialogDecl grid_dialog{200, "Atoms", controls};

void BM_ParameterGridFillAndRead(benchmark::State& state) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!gui::init()) {
    state.SkipWithError("no display");
    return;
  }
  const int rows = static_cast<int>(state.range(0));
  gui::root_open("Bench", 800, 600);
  double sum = 0.0;
  for (auto _ : state) {
    gui::dialog_load(grid_dialog);
    gui::grid_rows(50, rows);
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= 11; c += 2) {
        const bool refined = (r + c) % 3 == 0;
        gui::grid_colour_cell(50, c, r, refined ? 0x0000ff : 0x000000, -1);
        gui::grid_put_cell_real(50, c, r, 0.001 * r + c, "(f10.5)");
        gui::grid_put_cell_check(50, c + 1, r, refined ? 1 : 0);
      }
    gui::dialog_show_modeless();
    gui::pump_display(true);
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= 11; c += 2)
        sum += gui::grid_get_cell_real(50, c, r) + gui::grid_get_cell_check(50, c + 1, r);
    gui::take_no_value();
    gui::dialog_unload();
  }
  benchmark::DoNotOptimize(sum);
  gui::finish();
  state.SetItemsProcessed(state.iterations() * rows * 6);
}
BENCHMARK(BM_ParameterGridFillAndRead)->Arg(50)->Arg(830)->Unit(benchmark::kMillisecond);

}  // namespace
