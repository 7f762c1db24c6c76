// The binary density map read back: the blocks in file order, each with
// its own message; the arrays; the region map.
#include "programs/gdensel/model/map_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/runtime/units.h"

namespace gdensel {

namespace {

constexpr float tol = 1e-4f;

// The file being read, as opened (bin_file in the work folder).
std::string reading_file;

const std::string& file_of(const Fourier_Map_Type& map) { return reading_file.empty() ? map.bin_file : reading_file; }

Map_Read failed(const Fourier_Map_Type& map, const char* message) {
  return {false, message[0] == '\0' ? std::string() : std::string(message) + ": " + file_of(map)};
}

bool get_bytes(void* data, std::size_t n) { return rt::read_stream(lun_map, data, n) == 0; }

bool get_text(std::size_t length, std::string& out) {
  std::string t(length, ' ');
  if (!get_bytes(t.data(), length)) return false;
  const std::size_t end = t.find_last_not_of(' ');
  out = end == std::string::npos ? std::string() : t.substr(0, end + 1);
  return true;
}

bool get_int(int32_t& v) {
  unsigned char b[4];
  if (!get_bytes(b, 4)) return false;
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(b[i]) << (8 * i);
  v = static_cast<int32_t>(u);
  return true;
}

bool get_real(float& v) {
  int32_t i = 0;
  if (!get_int(i)) return false;
  std::memcpy(&v, &i, 4);
  return true;
}

template <std::size_t N>
bool get_ints(std::array<int32_t, N>& a) {
  return std::all_of(a.begin(), a.end(), [](int32_t& v) { return get_int(v); });
}
template <std::size_t N>
bool get_reals(std::array<float, N>& a) {
  return std::all_of(a.begin(), a.end(), [](float& v) { return get_real(v); });
}

std::size_t points(const std::array<int32_t, 3>& n) {
  return static_cast<std::size_t>(n[0]) * static_cast<std::size_t>(n[1]) * static_cast<std::size_t>(n[2]);
}

// Brings a coordinate into the cell, one shift at most.
float into_cell(float t) {
  if (std::fabs(t) <= tol) return 0.0f;
  if (std::fabs(t - 1.0f) <= tol) return 1.0f;
  if (t < 0.0f) return t + 1.0f;
  if (t > 1.0f) return t - 1.0f;
  return t;
}

// The grid interval holding t (lower index 1-based, its upper neighbour
// folded onto 1 past the last) and the fraction within it.
void bracket(float t, int n, int& lo, int& hi, float& frac) {
  const float g = 1.0f / static_cast<float>(n);
  lo = n;
  for (int o = 1; o <= n; ++o) {
    const float start = static_cast<float>(o - 1) * g;
    if (std::fabs(start - t) <= tol || (start < t && t <= static_cast<float>(o) * g)) {
      lo = o;
      break;
    }
  }
  hi = lo + 1 == n + 1 ? 1 : lo + 1;
  frac = (t - static_cast<float>(lo - 1) * g) / g;
  if (std::fabs(frac) <= tol) frac = 0.0f;
}

}  // namespace

Map_Read read_map_header(Fourier_Map_Type& map) {
  if (!get_text(80, map.title)) return failed(map, "Error reading the binary file...(Title)");
  if (!get_text(5, map.version)) return failed(map, "Version of Fourier-Gdensel NOT FOUND in the binary file");
  bool ok = true;
  klvr_crystal_metrics::read_bin_crystal_cell(map.cell, lun_map, ok);
  if (!ok) return failed(map, "Error reading the binary file...(Cell...)");
  for (int i = 0; i < 3; ++i) {
    map.cell_lengths[static_cast<std::size_t>(i)] = map.cell.lengths(i + 1);
    map.cell_angles[static_cast<std::size_t>(i)] = map.cell.angles(i + 1);
  }
  klvr_crystallographic_symmetry::read_bin_spacegroup(map.spg, lun_map, ok);
  if (!ok) return failed(map, "Error reading the binary file...(Symmetry...)");
  klvr_atom_lists::read_bin_atom_site_list(map.atoms, lun_map, ok);
  if (!ok) return failed(map, "Error reading the binary file...(Number of Atoms ...)");
  std::string input_file, bin_file;
  if (!get_text(150, input_file) || !get_text(150, bin_file) || !get_text(150, map.fou_file) ||
      !get_text(150, map.atom_file) || !get_ints(map.columns) || !get_int(map.list_mode) || !get_reals(map.list_dist))
    return failed(map, "Error reading the binary file...(Files...)");
  // The names the run had; the file being read stays the one opened.
  map.input_file = input_file;
  if (!get_real(map.f000) || !get_real(map.scale) || !get_int(map.synthesis) || !get_reals(map.s_range) ||
      !get_real(map.sigma_cut) || !get_int(map.n_peaks))
    return failed(map, "Error reading the binary file...(Variables...)");
  if (!get_ints(map.ngrid) || !get_real(map.rho_min) || !get_real(map.rho_max) || !get_reals(map.limits[0]) ||
      !get_reals(map.limits[1]) || !get_reals(map.limits[2]) || !get_reals(map.step))
    return failed(map, "Error reading the binary file...(Grid size of FFT...)");
  if (!get_real(map.rho_mean) || !get_real(map.rho_sigma)) return failed(map, "");
  return {};
}

Map_Read allocate_map_arrays(Fourier_Map_Type& map) {
  std::array<int32_t, 3> n{}, n1{};
  for (std::size_t i = 0; i < 3; ++i) {
    n[i] = std::max(map.ngrid[i], 0);
    n1[i] = std::max(map.ngrid[i], 0) + 1;
  }
  // A grid larger than the file's bytes is a damaged file, refused before
  // any memory is taken for it.
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(file_of(map), ec);
  if (!ec && points(n) > bytes / 4) return failed(map, "Error reading the binary file...(Density Map...)");
  try {
    if (map.rho_extent != n) {
      map.rho.assign(points(n), 0.0f);
      map.rho_extent = n;
    }
    if (map.region_extent != n1) {
      map.rho_region.assign(points(n1), 0.0f);
      map.region_extent = n1;
    }
  } catch (const std::bad_alloc&) {
    map.rho.clear();
    map.rho_region.clear();
    map.rho_extent = {};
    map.region_extent = {};
    return failed(map, "");
  }
  return {};
}

Map_Read read_map_density(Fourier_Map_Type& map) {
  const int nx = map.rho_extent[0], ny = map.rho_extent[1], nz = map.rho_extent[2];
  std::vector<float> run(static_cast<std::size_t>(nz));
  for (int i = 1; i <= nx; ++i)
    for (int j = 1; j <= ny; ++j) {
      for (float& v : run)
        if (!get_real(v)) return failed(map, "Error reading the binary file...(Density Map...)");
      for (int k = 1; k <= nz; ++k) rho_at(map, i, j, k) = run[static_cast<std::size_t>(k - 1)];
    }
  build_region_map(map);
  return {};
}

Map_Read read_map_peaks(Fourier_Map_Type& map) {
  if (map.n_peaks < 1) return {};
  bool ok = true;
  klvr_atom_lists::Atom_Site_List_Type peaks;
  klvr_atom_lists::read_bin_atom_site_list(peaks, lun_map, ok);
  if (!ok) return failed(map, "Error reading the binary file...( Peaks data...)");
  map.atoms = std::move(peaks);
  return {};
}

void build_region_map(Fourier_Map_Type& map) {
  const int nx = map.rho_extent[0], ny = map.rho_extent[1], nz = map.rho_extent[2];
  const int mx = map.region_extent[0], my = map.region_extent[1], mz = map.region_extent[2];
  auto& lim = map.limits;
  const bool whole = std::all_of(lim.begin(), lim.end(), [](const std::array<float, 2>& l) {
    return std::fabs(l[0]) <= tol && std::fabs(l[1] - 1.0f) <= tol;
  });
  std::size_t at = 0;
  if (nx > 0 && ny > 0 && nz > 0) {
    for (int k = 1; k <= mz; ++k)
      for (int j = 1; j <= my; ++j)
        for (int i = 1; i <= mx; ++i, ++at) {
          if (whole) {
            map.rho_region[at] = rho_at(map, i > nx ? 1 : i, j > ny ? 1 : j, k > nz ? 1 : k);
            continue;
          }
          const float u = into_cell(static_cast<float>(i - 1) * map.step[0] + lim[0][0]);
          const float v = into_cell(static_cast<float>(j - 1) * map.step[1] + lim[1][0]);
          const float w = into_cell(static_cast<float>(k - 1) * map.step[2] + lim[2][0]);
          int o = 0, o1 = 0, p = 0, p1 = 0, q = 0, q1 = 0;
          float r = 0, s = 0, t = 0;
          bracket(u, nx, o, o1, r);
          bracket(v, ny, p, p1, t);
          bracket(w, nz, q, q1, s);
          auto a = [&](int oi, int pj) { return rho_at(map, oi, pj, q) * (1 - s) + rho_at(map, oi, pj, q1) * s; };
          map.rho_region[at] = (a(o, p) * (1 - t) + a(o, p1) * t) * (1 - r) + (a(o1, p) * (1 - t) + a(o1, p1) * t) * r;
        }
  }
  if (!map.rho_region.empty() && nx > 0 && ny > 0 && nz > 0) {
    const auto [lo, hi] = std::minmax_element(map.rho_region.begin(), map.rho_region.end());
    map.rho_min = *lo;
    map.rho_max = *hi;
  }
  map.oblique[0] = std::fabs(map.cell.angles(3) - 90.0f) > tol;
  map.oblique[1] = std::fabs(map.cell.angles(1) - 90.0f) > tol;
  map.oblique[2] = std::fabs(map.cell.angles(2) - 90.0f) > tol;
}

Map_Read open_ascii_map(const std::string& path) {
  std::ifstream in(path);
  if (!in) return {false, "Opening the Ascii File: " + path};
  return {};
}

Map_Read read_binary_map(Front_End_State& state, Fourier_Map_Type& map, const std::string& path) {
  map.oblique = {};
  reading_file = path.empty() ? map.bin_file : path;
  if (rt::unit_connected(lun_map)) rt::close_unit(lun_map);
  if (rt::open_unit(lun_map, reading_file,
                    {rt::OpenStatus::old_, rt::OpenAction::read, rt::OpenAccess::stream, rt::OpenForm::unformatted}) !=
      0) {
    state.error_flag = true;
    const Map_Read r = failed(map, "Error opening the binary file");
    reading_file.clear();
    return r;
  }
  Map_Read r = read_map_header(map);
  if (r.ok) r = allocate_map_arrays(map);
  if (r.ok) r = read_map_density(map);
  if (r.ok) r = read_map_peaks(map);
  rt::close_unit(lun_map);
  reading_file.clear();
  if (!r.ok) state.error_flag = true;
  return r;
}

}  // namespace gdensel
