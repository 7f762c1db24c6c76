// The places and layouts of the instrument dialog (dialog 131) of a pattern
// and of the integrated-intensity dialog (dialog 194) of a phase in it.
#include "dossel/model/parameter_grids.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"

namespace dossel {

using namespace tessaro;

namespace {

// Slots count from 1 and are consecutive up to the crossover block: instrument_places reaches the
// first three as zero_slot + k and the five crossover ones as crossover_slot + k (4 to 8), so
// renumbering one breaks those loops.
constexpr int zero_slot = 1, second_slot = 2, third_slot = 3, crossover_slot = 4, lambda_slot = 9;

// The place holds the addresses of the value and its code in the global arrays, not copies, so it
// refers to the pattern's live parameters. The row is 1.
Grid_Place global_place(int grid, int column, int slot, int pattern, std::string_view format) {
  return {grid, column, 1, &pattern_parameters.value(slot, pattern), &pattern_parameters.code(slot, pattern), format};
}

}  // namespace

bool instrument_crossover(int pattern) {
  return pattern_control.uni(pattern) == 1 && pattern_control.npr(pattern) == 10;
}

std::string_view instrument_format(int pattern) { return pattern_control.uni(pattern) == 0 ? "(f11.6)" : "(f10.4)"; }

bool instrument_group_titled(int pattern) {
  return pattern_control.uni(pattern) >= 0 && pattern_control.uni(pattern) <= 2;
}

std::string_view instrument_help_topic(int pattern) {
  return pattern_control.uni(pattern) == 0 ? "refpatinstrum" : "refpatinstrum2";
}

std::string instrument_group_title(int pattern) {
  switch (pattern_control.uni(pattern)) {
    case 0: return "2_Theta";
    case 1:
      return instrument_crossover(pattern) ? "T.O.F. (TOF vs D_Spacing -> epithermal-thermal crossover)"
                                           : "T.O.F. (TOF vs D_Spacing -> quadratic)";
    case 2: return "Energy";
    default: return "2Theta/T.O.F. / Energy";
  }
}

// A uni outside 0 to 2 gives no places at all, while instrument_layouts still returns both grids.
std::vector<Grid_Place> instrument_places(int pattern) {
  std::vector<Grid_Place> v;
  const int uni = pattern_control.uni(pattern);
  if (uni < 0 || uni > 2) return v;
  const std::string_view f = instrument_format(pattern);
  // Values go in the odd columns, leaving the even one after each for its code: k = 2 puts slot 3
  // in column 5.
  for (int k = 0; k < 3; ++k) v.push_back(global_place(1415, 2 * k + 1, zero_slot + k, pattern, f));
  if (uni == 0) {
    v.push_back(global_place(1415, 7, lambda_slot, pattern, f));
  } else {
    // The bank angle has no code: its box stays clear and locked.
    v.push_back({1415, 7, 1, &pattern_blocks.bank_two_theta(pattern), nullptr, f});
  }
  // The test already implies uni 1, so these places are added only after the four of grid 1415.
  if (instrument_crossover(pattern))
    for (int k = 0; k < 5; ++k) v.push_back(global_place(1416, 2 * k + 1, crossover_slot + k, pattern, "(f14.6)"));
  return v;
}

// The labels and the locked box must match the columns instrument_places fills.
std::vector<Grid_Layout> instrument_layouts(int pattern) {
  const int uni = pattern_control.uni(pattern);
  Grid_Layout main{1415, 8}, crossover{1416, 10};
  crossover.enabled = instrument_crossover(pattern);
  // The window layer's texts are UTF-8: the ordinal indicator.
  const std::string bank = "2Theta(\u00BA)";
  switch (uni) {
    case 1:
      if (instrument_crossover(pattern))
        main.labels = {{1, "Zero-epithermal"}, {3, "Dtt1-epithermal"}, {5, "Dtt2 (not used)"}, {7, bank}};
      else
        main.labels = {{1, "Zero"}, {3, "Dtt1"}, {5, "Dtt2"}, {7, bank}};
      break;
    case 2: main.labels = {{3, "Energy Pos.1"}, {5, "Energy Pos.2"}, {7, bank}}; break;
    default: break;
  }
  // Column 8 is the code box of the bank angle in column 7, which has no code to point to. With
  // uni 0 that column belongs to the lambda slot's code and stays open.
  if (uni == 1 || uni == 2) main.read_only = {{8, 1}};
  // Both grids are returned for every uni; only the enabled flag tells whether the second is in
  // use.
  return {main, crossover};
}

std::vector<Grid_Place> intensity_places(int phase, int pattern) {
  std::vector<Grid_Place> v;
  // A reference is needed, since the places keep pointers to the cell's elements after this
  // function returns.
  auto& cell = phase_pattern_state.cell_parameters(phase)(pattern);
  for (int k = 0; k < 6; ++k)
    v.push_back({1267, k + 1, 1, &cell[static_cast<std::size_t>(k)], nullptr, k < 3 ? "(f10.5)" : "(f10.2)",
                 cell_values_group});
  // The sixth scale value is not contiguous with the others: k = 5 takes slot 12 into column 11.
  static constexpr int scale_slots[6] = {1, 2, 3, 4, 5, 12};
  for (int k = 0; k < 6; ++k)
    v.push_back({1359, 2 * k + 1, 1, &phase_pattern_parameters.value(phase, scale_slots[k], pattern),
                 &phase_pattern_parameters.code(phase, scale_slots[k], pattern), "(g10.5)", scale_factors_group});
  for (int k = 0; k < 7; ++k)
    v.push_back({1369, 2 * k + 1, 1, &phase_pattern_parameters.value(phase, 13 + k, pattern),
                 &phase_pattern_parameters.code(phase, 13 + k, pattern), "(g10.5)", extinction_group});
  return v;
}

}  // namespace dossel
