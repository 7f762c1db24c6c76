// GDensel's density map: the binary map fourier writes read block by block
// with the message of the block that ends short, the two density arrays
// sized by the grid and kept while it stays, and the region map every
// drawing uses, interpolated from the cell's density with the 1e-4 rules
// of the map's limits.
#pragma once

#include <cstddef>
#include <string>

#include "programs/gdensel/model/gdensel_state.h"

namespace gdensel {

// The unit the readers open the binary map on.
inline constexpr int lun_map = 27;

// The outcome of a reading. ok false with an empty message is a failure
// without a message box (the sizing of the arrays).
struct Map_Read {
  bool ok = true;
  std::string message;  // the block's message, then ": " and the file
};

// Fields 1 to 27 of the binary map open on lun_map: title, version, cell,
// space group, atoms, files, variables, grid and statistics.
Map_Read read_map_header(Fourier_Map_Type& map);

// Sizes rho to ngrid and rho_region to ngrid + 1 (a negative number counts
// as 0), keeping an array whose extents do not change.
Map_Read allocate_map_arrays(Fourier_Map_Type& map);

// The density runs (z fastest within each x, y), then build_region_map.
Map_Read read_map_density(Fourier_Map_Type& map);

// The peak list that follows the density when n_peaks >= 1; it replaces
// the atoms.
Map_Read read_map_peaks(Fourier_Map_Type& map);

// rho_region from rho: the cell itself (last planes repeating the first)
// when the limits are 0 and 1 to 1e-4, else trilinear in rho with each
// point brought into the cell once; then rho_min, rho_max over the region
// and the oblique flags (gamma, alpha, beta off 90 by more than 1e-4).
void build_region_map(Fourier_Map_Type& map);

// Opens path (empty: map.bin_file), reads it whole (header, arrays,
// density, peaks) and closes it; messages name path. Any failure sets
// state.error_flag. Clears the oblique flags first, as a new reading does.
Map_Read read_binary_map(Front_End_State& state, Fourier_Map_Type& map, const std::string& path = {});

// Checks that the ASCII map at path can be opened for reading ("Opening
// the Ascii File"); its map is the binary map of the same stem.
Map_Read open_ascii_map(const std::string& path);

// Converts the MAP text map at text_path (line 1 skipped, the title, the
// six cell numbers, then in free format nx, ny, nz, six ignored integers
// and the density, x fastest) into the binary map at bin_path, in group
// P 1 over the whole cell, without peaks; written beside bin_path and
// renamed over it, so a failure leaves an existing map as it was.
Map_Read convert_map_file(Fourier_Map_Type& map, const std::string& text_path, const std::string& bin_path);

// The interval of the whole cell's grid of n intervals that holds t (in
// [0, 1)): the first whose lower edge equals t within 1e-4 or whose span
// (lower, upper] holds it; lo 1..n, hi its upper neighbour (n + 1 wraps
// to 1), frac the fraction within it (0 when at most 1e-4).
void grid_bracket(float t, int n, int& lo, int& hi, float& frac);

// rho(i, j, k), rho_region(i, j, k), 1-based.
inline float& rho_at(Fourier_Map_Type& m, int i, int j, int k) {
  return m.rho[static_cast<std::size_t>(i - 1) +
               static_cast<std::size_t>(m.rho_extent[0]) *
                   (static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(m.rho_extent[1]) * (k - 1))];
}
inline float rho_at(const Fourier_Map_Type& m, int i, int j, int k) {
  return m.rho[static_cast<std::size_t>(i - 1) +
               static_cast<std::size_t>(m.rho_extent[0]) *
                   (static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(m.rho_extent[1]) * (k - 1))];
}
inline float region_at(const Fourier_Map_Type& m, int i, int j, int k) {
  return m.rho_region[static_cast<std::size_t>(i - 1) +
                      static_cast<std::size_t>(m.region_extent[0]) *
                          (static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(m.region_extent[1]) * (k - 1))];
}

}  // namespace gdensel
