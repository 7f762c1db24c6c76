// The binary density map file read back by the windowed Fourier program:
// little-endian stream, the head, cell, group and atoms of the library's
// binary writers, then the run's own fields, the density (z fastest) and,
// after a peak search, the atoms merged with the peaks.
#include <cstring>

#include "library/atoms/atom_lists.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "programs/fourier/fourier.h"

namespace fourier {

namespace {

// No length goes ahead of a text, so a reader depends on the exact widths passed here; changing
// one shifts every field after it.
void put_text(std::string_view text, std::size_t length) {
  const std::string t = rt::ftext(static_cast<int>(length), text);
  rt::write_stream(lun_binary, t.data(), t.size());
}

// The bytes are taken by shifts from the unsigned value, low byte first, so the file does not
// depend on the machine's byte order: 258 gives 2, 1, 0, 0.
void put_int(int32_t v) {
  unsigned char b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xffu);
  rt::write_stream(lun_binary, b, 4);
}

// Copies the bit pattern, not the rounded value: 1.0 is 0x3f800000 and goes out as 00 00 80 3f.
void put_real(float v) {
  uint32_t u = 0;
  std::memcpy(&u, &v, 4);
  put_int(static_cast<int32_t>(u));
}

}  // namespace

// Fields carry no tags and are found by position alone, so their order, widths and counts are the
// file format. A failed open leaves the error flag set and writes nothing.
void write_density_map_file() {
  state.error = false;
  if (rt::unit_connected(lun_binary)) rt::close_unit(lun_binary);
  if (rt::open_unit(
          lun_binary, state.binary_file,
          {rt::OpenStatus::replace, rt::OpenAction::write, rt::OpenAccess::stream, rt::OpenForm::unformatted}) != 0) {
    fourier_error("Opening the Binary File: " + state.binary_file);
    return;
  }
  put_text(state.title, 80);
  // Characters 32 to 36 of the version text, "04.06"; rewording the text before them moves this
  // slice.
  put_text(state.version.substr(32, 5), 5);
  klvr_crystal_metrics::write_bin_crystal_cell(state.cell, lun_binary);
  klvr_crystallographic_symmetry::write_bin_spacegroup(state.spg, lun_binary);
  klvr_atom_lists::write_bin_atom_site_list(state.atoms, lun_binary);
  put_text(state.input_file, 150);
  put_text(state.binary_file, 150);
  put_text(state.reflections_file, 150);
  put_text(state.atoms_file, 150);
  for (int c : state.columns) put_int(c);
  put_int(state.list_mode);
  put_real(state.dist_min);
  put_real(state.dist_max);
  put_real(state.angle_max);
  put_real(state.f000);
  put_real(state.scale);
  put_int(state.synthesis_type);
  put_real(state.smin);
  put_real(state.smax);
  put_real(state.sigma_cut);
  // Also tells a reader whether a second atom list follows the density: with 0 the file ends
  // there.
  put_int(state.peaks_found);
  for (int i = 0; i < 3; ++i) put_int(state.n[i]);
  put_real(state.rho_min);
  put_real(state.rho_max);
  for (float v : state.limits) put_real(v);
  for (float v : state.step) put_real(v);
  put_real(state.rho_mean);
  put_real(state.rho_sigma);
  // For x, for y, the values along z.
  const int nx = state.n[0], ny = state.n[1], nz = state.n[2];
  std::vector<unsigned char> column(4 * static_cast<std::size_t>(nz));
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) {
      for (int k = 0; k < nz; ++k) {
        uint32_t u = 0;
        // rho is stored x fastest, so neighbours in z lie nx*ny apart. With nx = ny = 8, the point
        // i=1, j=2, k=3 is element 1 + 8*(2 + 8*3) = 209 and fills bytes 12 to 15 of the column.
        std::memcpy(&u, &state.rho[i + static_cast<std::size_t>(nx) * (j + static_cast<std::size_t>(ny) * k)], 4);
        for (int b = 0; b < 4; ++b) column[4 * k + b] = static_cast<unsigned char>((u >> (8 * b)) & 0xffu);
      }
      rt::write_stream(lun_binary, column.data(), column.size());
    }
  if (state.peaks_found > 0) {
    const rt::Array2<float> table = peak_table();
    klvr_atom_lists::Atom_Site_List_Type merged;
    klvr_atom_lists::atom_site_list_from_peaks(state.cell, state.atoms, state.peaks_found, table, state.spg, merged);
    klvr_atom_lists::write_bin_atom_site_list(merged, lun_binary);
  }
  // A failed close also fails the step, although every field has been passed on by then.
  if (rt::close_unit(lun_binary) != 0) fourier_error("Writing the Binary File: " + state.binary_file);
}

}  // namespace fourier
