// Peak search on the map and the peaks file.
#include <algorithm>
#include <cstdint>

#include "library/maps/density_maps.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "programs/fourier/fourier.h"

namespace fourier {

// Finds the maxima of the density in state.rho, keeps them in state.peaks and writes them to the
// peaks file. search_fourier_peaks sets state.peaks and state.peaks_found together; peak_table and
// write_peak_list walk the list by that count, so both need a finished search and a list not yet
// cleared. An entry holds x, y, z, site occupancy and density, in that order.
void search_fourier_peaks() {
  state.error = false;
  state.peaks.clear();
  state.peaks_found = 0;
  if (state.peaks_wanted <= 0) {
    fourier_error("Number of peaks to found is zero");
    return;
  }
  // A map has no more maxima than points: the table holds at most these.
  const int64_t points = int64_t(state.n[0]) * state.n[1] * state.n[2];
  // The product is formed in 64 bits, so a large grid does not overflow before the clamp. 50 peaks
  // wanted on a 4 x 4 x 2 grid give 32 columns; an empty grid still gives one.
  const auto capacity = static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(state.peaks_wanted, points)));
  rt::Array2<float> table(5, capacity);
  int32_t found = capacity;
  // found goes in as the table's capacity and is read back as the number of peaks.
  klvr_density_maps::map_peak_search(state.rho, state.n[0], state.n[1], state.n[2], state.spg, state.cell, found, table,
                                     true);
  state.peaks_found = found;
  for (int k = 1; k <= found; ++k) {
    const Vec3f x(table(1, k), table(2, k), table(3, k));
    state.peaks.push_back({x(1), x(2), x(3), klvr_crystallographic_symmetry::get_occ_site(x, state.spg), table(4, k)});
  }
  if (rt::open_unit(lun_peaks, state.peaks_file, {rt::OpenStatus::replace, rt::OpenAction::write}) != 0) {
    fourier_error("Opening the Peaks Information File: " + state.peaks_file, 6);
    return;
  }
  write_peak_list(lun_peaks);
  rt::close_unit(lun_peaks);
}

rt::Array2<float> peak_table() {
  rt::Array2<float> table(4, std::max(state.peaks_found, 1));
  for (int k = 1; k <= state.peaks_found; ++k) {
    const auto& p = state.peaks[k - 1];
    table(1, k) = p[0];
    table(2, k) = p[1];
    table(3, k) = p[2];
    // Row 4 takes the density, p[4]; the occupancy, p[3], is left out of this table.
    table(4, k) = p[4];
  }
  return table;
}

void write_peak_list(int unit) {
  rt::write_record(unit, "       Number of Peaks = " + rt::fmt("(i5)", state.peaks_found));
  rt::write_record(unit, "");
  rt::write_record(unit, "       Peak    x/a       y/b       z/c      Occ      Density");
  rt::write_record(unit, "");
  for (int k = 1; k <= state.peaks_found; ++k) {
    const auto& p = state.peaks[k - 1];
    rt::write_record(unit, rt::fmt("(a11,5f10.4)", "Pk_" + std::to_string(k), p[0], p[1], p[2], p[3], p[4]));
  }
}

}  // namespace fourier
