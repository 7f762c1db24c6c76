// The binary density map read back: the blocks in file order, each with
// its own message; the arrays; the region map.
#include "programs/gdensel/model/map_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "library/maps/density_maps.h"
#include "library/symmetry/crystal_metrics_checks.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "programs/gdensel/model/gdensel_text.h"

namespace gdensel {

namespace {

// One tolerance for fractions of the cell, weights between grid points and angles in degrees.
constexpr float tol = 1e-4f;

// The file being read, as opened (bin_file in the work folder).
std::string reading_file;

// reading_file is set only while read_binary_map runs; at other times messages name map.bin_file.
// It is shared state, as is the unit lun_map, so one read has to end before the next begins.
const std::string& file_of(const Fourier_Map_Type& map) { return reading_file.empty() ? map.bin_file : reading_file; }

// An empty message gives a failure without text or file name, which allocate_map_arrays uses when
// memory runs out.
Map_Read failed(const Fourier_Map_Type& map, const char* message) {
  return {false, message[0] == '\0' ? std::string() : std::string(message) + ": " + file_of(map)};
}

// Each call moves the position in lun_map forward, so the order of the get_ calls is the file
// format itself.
bool get_bytes(void* data, std::size_t n) { return rt::read_stream(lun_map, data, n) == 0; }

// Takes exactly length bytes and drops only trailing blanks; leading ones stay. On a short read
// out keeps its value.
bool get_text(std::size_t length, std::string& out) {
  std::string t(length, ' ');
  if (!get_bytes(t.data(), length)) return false;
  const std::size_t end = t.find_last_not_of(' ');
  out = end == std::string::npos ? std::string() : t.substr(0, end + 1);
  return true;
}

// Puts the number together from the low byte up, so the result does not depend on the machine's
// byte order: bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513.
bool get_int(int32_t& v) {
  unsigned char b[4];
  if (!get_bytes(b, 4)) return false;
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(b[i]) << (8 * i);
  v = static_cast<int32_t>(u);
  return true;
}

// Copies the bit pattern unchanged, so NaN and Infinity get through here; callers that cannot use
// them test for them.
bool get_real(float& v) {
  int32_t i = 0;
  if (!get_int(i)) return false;
  std::memcpy(&v, &i, 4);
  return true;
}

// The elements are read in order, and reading stops at the first failure; the later ones then keep
// their old values.
template <std::size_t N>
bool get_ints(std::array<int32_t, N>& a) {
  return std::all_of(a.begin(), a.end(), [](int32_t& v) { return get_int(v); });
}
template <std::size_t N>
bool get_reals(std::array<float, N>& a) {
  return std::all_of(a.begin(), a.end(), [](float& v) { return get_real(v); });
}

// The count of points of a grid, saturated at the largest size: the product
// of three extents of 2^22, 2^21 and 2^21 wrapped to 0 and passed every
// size test. A negative extent counts as 0.
std::size_t points(const std::array<int32_t, 3>& n) {
  std::size_t count = 1;
  for (const int32_t e : n) {
    const std::size_t v = e > 0 ? static_cast<std::size_t>(e) : 0;
    if (v == 0) return 0;
    // Dividing before multiplying finds the overflow without causing it.
    if (count > std::numeric_limits<std::size_t>::max() / v) return std::numeric_limits<std::size_t>::max();
    count *= v;
  }
  return count;
}

// A grid of at least one point along each axis (the sections are sized by
// it: a count of -1 asked for a section of a negative size), and limits
// and steps of the region that the interpolation can place (NaN or
// Infinity there filled the region with NaN).
bool grid_is_sound(const Fourier_Map_Type& map) {
  for (std::size_t i = 0; i < 3; ++i)
    if (map.ngrid[i] < 1 || !std::isfinite(map.limits[i][0]) || !std::isfinite(map.limits[i][1]) ||
        !std::isfinite(map.step[i]))
      return false;
  return true;
}

// Brings a coordinate into the cell, one shift at most.
float into_cell(float t) {
  // Values within tol of 0 or 1 are snapped first, so that rounding at an edge does not send a
  // point to the other side of the cell. Otherwise -0.25 becomes 0.75 and 1.25 becomes 0.25.
  if (std::fabs(t) <= tol) return 0.0f;
  if (std::fabs(t - 1.0f) <= tol) return 1.0f;
  if (t < 0.0f) return t + 1.0f;
  if (t > 1.0f) return t - 1.0f;
  return t;
}

}  // namespace

// Finds the grid points lo and hi (from 1) on both sides of the fraction t on an axis of n
// intervals, and the weight frac of hi. For n = 4 and t = 0.3 the interval from 0.25 gives lo = 2,
// hi = 3 and frac = 0.05 / 0.25 = 0.2.
void grid_bracket(float t, int n, int& lo, int& hi, float& frac) {
  const float g = 1.0f / static_cast<float>(n);
  // The last interval stands when the loop finds none, for instance when rounding puts t just
  // above the end of the last one.
  lo = n;
  for (int o = 1; o <= n; ++o) {
    const float start = static_cast<float>(o - 1) * g;
    // The intervals are open at their start, so t = 0 is in none of them; the test against start
    // catches it. A t on a later grid point usually ends the interval before it, with frac = 1,
    // which gives the same density.
    if (std::fabs(start - t) <= tol || (start < t && t <= static_cast<float>(o) * g)) {
      lo = o;
      break;
    }
  }
  // The point after the last is the first of the next cell: for n = 4 and t = 1, lo = 4, hi = 1
  // and frac = 1, so the density at 1 is that at 0.
  hi = lo + 1 == n + 1 ? 1 : lo + 1;
  frac = (t - static_cast<float>(lo - 1) * g) / g;
  if (std::fabs(frac) <= tol) frac = 0.0f;
}

namespace {

// Little-endian fields of the binary map, to a byte buffer.
struct Bin_Out {
  std::string bytes;
  // Fills or cuts to exactly n bytes, the fixed field that get_text reads back.
  void text(std::string_view t, std::size_t n) {
    std::string f(t.substr(0, std::min(n, t.size())));
    f.resize(n, ' ');
    bytes += f;
  }
  void word(uint32_t u) {
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((u >> (8 * b)) & 0xffu));
  }
  void i4(int32_t v) { word(static_cast<uint32_t>(v)); }
  void r4(float v) {
    uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    word(u);
  }
};

}  // namespace

// The blocks have no marks or lengths of their own here, so each must be read in full and in this
// order for the next to start at its place. Fields go straight into map: after a failure it holds
// a mixture of new and old values.
Map_Read read_map_header(Fourier_Map_Type& map) {
  if (!get_text(80, map.title)) return failed(map, "Error reading the binary file...(Title)");
  // Fails only when the five bytes cannot be read; their value is stored, not compared.
  if (!get_text(5, map.version)) return failed(map, "Version of Fourier-Gdensel NOT FOUND in the binary file");
  bool ok = true;
  klvr_crystal_metrics::read_bin_crystal_cell(map.cell, lun_map, ok);
  // A damaged cell block (a length of 0, bytes that are no number) drew
  // every section with NaN.
  if (!ok || !klvr_crystal_metrics::cell_is_sound(map.cell)) return failed(map, "Error reading the binary file...(Cell...)");
  for (int i = 0; i < 3; ++i) {
    map.cell_lengths[static_cast<std::size_t>(i)] = map.cell.lengths(i + 1);
    map.cell_angles[static_cast<std::size_t>(i)] = map.cell.angles(i + 1);
  }
  klvr_crystallographic_symmetry::read_bin_spacegroup(map.spg, lun_map, ok);
  if (!ok) return failed(map, "Error reading the binary file...(Symmetry...)");
  klvr_atom_lists::read_bin_atom_site_list(map.map_atoms, lun_map, ok);
  if (!ok) return failed(map, "Error reading the binary file...(Number of Atoms ...)");
  // bin_file is read only to get past its 150 bytes; the value is not kept.
  std::string input_file, bin_file;
  if (!get_text(150, input_file) || !get_text(150, bin_file) || !get_text(150, map.fou_file) ||
      !get_text(150, map.atom_file) || !get_ints(map.columns) || !get_int(map.list_mode) || !get_reals(map.list_dist))
    return failed(map, "Error reading the binary file...(Files...)");
  // The names the run had; the file being read stays the one opened.
  map.input_file = input_file;
  if (!get_real(map.f000) || !get_real(map.scale) || !get_int(map.synthesis) || !get_reals(map.s_range) ||
      !get_real(map.sigma_cut) || !get_int(map.n_peaks))
    return failed(map, "Error reading the binary file...(Variables...)");
  // The || chain reads in file order and stops at the first failure. grid_is_sound has to be last,
  // as it tests the values just read.
  if (!get_ints(map.ngrid) || !get_real(map.rho_min) || !get_real(map.rho_max) || !get_reals(map.limits[0]) ||
      !get_reals(map.limits[1]) || !get_reals(map.limits[2]) || !get_reals(map.step) || !grid_is_sound(map))
    return failed(map, "Error reading the binary file...(Grid size of FFT...)");
  // A map that ends inside its mean and sigma is cut short like any other.
  if (!get_real(map.rho_mean) || !get_real(map.rho_sigma)) return failed(map, "Error reading the binary file");
  return {};
}

// Needs the ngrid that read_map_header has accepted. The cell's array has n points along each
// axis, the region's n + 1, because the region has a point at both ends.
Map_Read allocate_map_arrays(Fourier_Map_Type& map) {
  std::array<int32_t, 3> n{}, n1{};
  for (std::size_t i = 0; i < 3; ++i) {
    n[i] = std::max(map.ngrid[i], 0);
    // The largest int has no successor, so it is kept as it is; points then deals with the size.
    n1[i] = n[i] == std::numeric_limits<int32_t>::max() ? n[i] : n[i] + 1;
  }
  // A grid larger than the file's bytes is a damaged file, refused before
  // any memory is taken for it.
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(file_of(map), ec);
  // Each density takes 4 bytes, so a grid of 100 x 100 x 100 needs a file of at least 4000000.
  // When the size of the file cannot be found, only a count too large for memory is refused.
  if (points(n) > (ec ? std::numeric_limits<std::size_t>::max() / 8 : bytes / 4))
    return failed(map, "Error reading the binary file...(Density Map...)");
  try {
    // Arrays of the right size are kept with their old contents, which read_map_density then
    // replaces.
    if (map.rho_extent != n) {
      map.rho.assign(points(n), 0.0f);
      map.rho_extent = n;
    }
    if (map.region_extent != n1) {
      map.rho_region.assign(points(n1), 0.0f);
      map.region_extent = n1;
    }
  } catch (const std::exception&) {  // std::bad_alloc, std::length_error
    // Both arrays and both extents are reset together: an extent left behind would claim points
    // that are not there, and the next read would skip the allocation.
    map.rho.clear();
    map.rho_region.clear();
    map.rho_extent = {};
    map.region_extent = {};
    return failed(map, "");
  }
  return {};
}

// The file has z running fastest, while rho has x fastest, so each run of nz values is read whole
// and then spread over the layers. The region map is built only after the last value; on a failure
// rho is partly new.
Map_Read read_map_density(Fourier_Map_Type& map) {
  const int nx = map.rho_extent[0], ny = map.rho_extent[1], nz = map.rho_extent[2];
  std::vector<float> run(static_cast<std::size_t>(nz));
  for (int i = 1; i <= nx; ++i)
    for (int j = 1; j <= ny; ++j) {
      for (float& v : run)
        if (!get_real(v) || !std::isfinite(v)) return failed(map, "Error reading the binary file...(Density Map...)");
      for (int k = 1; k <= nz; ++k) rho_at(map, i, j, k) = run[static_cast<std::size_t>(k - 1)];
    }
  build_region_map(map);
  return {};
}

Map_Read read_map_peaks(Fourier_Map_Type& map) {
  if (map.n_peaks < 1) return {};
  bool ok = true;
  // Read into a list of its own, so that a damaged block leaves the atoms from the header in
  // map_atoms.
  klvr_atom_lists::Atom_Site_List_Type peaks;
  klvr_atom_lists::read_bin_atom_site_list(peaks, lun_map, ok);
  if (!ok) return failed(map, "Error reading the binary file...( Peaks data...)");
  map.map_atoms = std::move(peaks);
  return {};
}

// Needs rho, limits, step and the cell angles in place. Besides filling rho_region it replaces
// rho_min and rho_max and sets the oblique flags.
void build_region_map(Fourier_Map_Type& map) {
  const int nx = map.rho_extent[0], ny = map.rho_extent[1], nz = map.rho_extent[2];
  const int mx = map.region_extent[0], my = map.region_extent[1], mz = map.region_extent[2];
  auto& lim = map.limits;
  // For limits of 0 to 1 on all axes the region's points are the grid points, so they are copied
  // without interpolation and the extra point of each axis takes the first: with nx = 4, i = 5
  // reads point 1.
  const bool whole = std::all_of(lim.begin(), lim.end(), [](const std::array<float, 2>& l) {
    return std::fabs(l[0]) <= tol && std::fabs(l[1] - 1.0f) <= tol;
  });
  // Runs along with the loops; x has to stay the innermost and z the outermost for the layout of
  // rho_region.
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
          // The weights do not follow the letters of the coordinates: r belongs to x, t to y and s
          // to z.
          grid_bracket(u, nx, o, o1, r);
          grid_bracket(v, ny, p, p1, t);
          grid_bracket(w, nz, q, q1, s);
          // Interpolates along z between the layers q and q1; the next line does the same along y
          // with t and then along x with r. Values of 2 and 6 with s = 0.25 give 2 * 0.75 + 6 *
          // 0.25 = 3.
          auto a = [&](int oi, int pj) { return rho_at(map, oi, pj, q) * (1 - s) + rho_at(map, oi, pj, q1) * s; };
          map.rho_region[at] = (a(o, p) * (1 - t) + a(o, p1) * t) * (1 - r) + (a(o1, p) * (1 - t) + a(o1, p1) * t) * r;
        }
  }
  if (!map.rho_region.empty() && nx > 0 && ny > 0 && nz > 0) {
    // From here on the extremes are those of the region, not those of the file's header; the mean
    // and sigma stay the header's.
    const auto [lo, hi] = std::minmax_element(map.rho_region.begin(), map.rho_region.end());
    map.rho_min = *lo;
    map.rho_max = *hi;
  }
  // The flags are in the order z, x, y of the section normals, so the angles are gamma, alpha,
  // beta: a section normal to z is spanned by x and y, which meet at gamma.
  map.oblique[0] = std::fabs(map.cell.angles(3) - 90.0f) > tol;
  map.oblique[1] = std::fabs(map.cell.angles(1) - 90.0f) > tol;
  map.oblique[2] = std::fabs(map.cell.angles(2) - 90.0f) > tol;
}

// Tests only that the file opens; its contents are first looked at in convert_map_file.
Map_Read open_ascii_map(const std::string& path) {
  std::ifstream in(path);
  if (!in) return {false, "Opening the Ascii File: " + path};
  return {};
}

// The text is checked in local variables first, so a failure in the header lines, the grid or the
// data leaves map untouched. After that map is filled, and the file is written in the layout
// read_map_header and read_map_density expect.
Map_Read convert_map_file(Fourier_Map_Type& map, const std::string& text_path, const std::string& bin_path) {
  std::ifstream in(text_path);
  if (!in) return {false, "Opening the Ascii File: " + text_path};
  std::string line1, title, cell_line;
  std::getline(in, line1);
  std::getline(in, title);
  std::getline(in, cell_line);
  if (!in) return {false, "Not found the Cell Parameters in the MAP File!: " + text_path};
  const Numbers cell = numbers_of(cell_line.substr(0, std::min<std::size_t>(80, cell_line.size())));
  if (cell.n != 6) return {false, "Not found the Cell Parameters in the MAP File!: " + text_path};
  // The rest in free format: blanks, commas and line ends separate.
  std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::replace(rest.begin(), rest.end(), ',', ' ');
  std::istringstream free(rest);
  std::array<int32_t, 9> grid{};
  for (int32_t& g : grid)
    if (!(free >> g)) return {false, "Opening the Ascii File in MAP format (Grid Dimensions): " + text_path};
  // Only the first three of the nine integers are used; the other six are read so that the
  // densities start at the right word.
  const std::array<int32_t, 3> n = {grid[0], grid[1], grid[2]};
  if (n[0] <= 0 || n[1] <= 0 || n[2] <= 0)
    return {false, "Opening the Ascii File in MAP format (Grid Dimensions): " + text_path};
  // Each value takes at least two characters of the text: a grid beyond
  // that is refused before any memory is taken for it.
  if (points(n) > rest.size() / 2 + 1)
    return {false, "Error reading the Ascii File in MAP format (data): " + text_path};
  std::vector<float> work(points(n), 0.0f);
  for (float& v : work) {
    std::string word;
    if (!(free >> word)) return {false, "Error reading the Ascii File in MAP format (data): " + text_path};
    char* end = nullptr;
    // The whole word has to be a number: "1.5x" stops before its end and is refused. strtof also
    // takes "nan" and "inf" and gives infinity on overflow, hence the test for finite values.
    v = std::strtof(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || !std::isfinite(v))
      return {false, "Error reading the Ascii File in MAP format (data): " + text_path};
  }
  map.title = std::string(rt::trim(title.substr(0, std::min<std::size_t>(80, title.size()))));
  klvr_crystal_metrics::set_crystal_cell({cell.r[0], cell.r[1], cell.r[2]}, {cell.r[3], cell.r[4], cell.r[5]},
                                         map.cell);
  if (!klvr_crystal_metrics::cell_is_sound(map.cell))
    return {false, std::string(rt::adjustl(klvr_crystal_metrics::unsound_cell_text(map.cell, " (line 3)"))) + ": " +
                       text_path};
  // No symmetry is taken from the text, so the map is treated as a whole cell in P 1.
  map.spg_symbol = "P 1";
  klvr_crystallographic_symmetry::set_spacegroup(map.spg_symbol, map.spg);
  map.synthesis = 1;
  map.f000 = 0.0f;
  map.scale = 1.0f;
  map.ngrid = n;
  // The maximum comes before the minimum in this call, the reverse of the order in which the file
  // stores them.
  klvr_density_maps::map_statistics(work, n[0], n[1], n[2], map.rho_max, map.rho_min, map.rho_mean, map.rho_sigma);
  for (std::size_t i = 0; i < 3; ++i) {
    // These limits make the map a whole cell, which build_region_map copies without interpolation;
    // 50 intervals give a step of 0.02.
    map.limits[i] = {0.0f, 1.0f};
    map.step[i] = 1.0f / static_cast<float>(n[i]);
  }
  map.bin_file = bin_path;
  // The new map grows under this name, so a file already at bin_path stays as it is until the
  // rename.
  const std::string beside = bin_path + ".new";
  // Reading and writing share this unit, so a connection left from before is closed first.
  if (rt::unit_connected(lun_map)) rt::close_unit(lun_map);
  if (rt::open_unit(lun_map, beside,
                    {rt::OpenStatus::replace, rt::OpenAction::write, rt::OpenAccess::stream, rt::OpenForm::unformatted}) !=
      0)
    return {false, "Opening the Binary File: " + bin_path};
  Bin_Out o;
  o.text(map.title, 80);
  o.text(version_text, 5);
  // The title and version have to be in the file before the library writes its three blocks
  // straight to the unit. The buffer is then cleared, or these bytes would be written twice.
  rt::write_stream(lun_map, o.bytes.data(), o.bytes.size());
  klvr_crystal_metrics::write_bin_crystal_cell(map.cell, lun_map);
  klvr_crystallographic_symmetry::write_bin_spacegroup(map.spg, lun_map);
  klvr_atom_lists::write_bin_atom_site_list(map.atoms, lun_map);
  o.bytes.clear();
  // The four names of 150 bytes are the input file, the binary file, fou_file and atom_file; the
  // two blank ones match the names cleared in map at the end.
  o.text("", 150);
  o.text(map.bin_file, 150);
  o.text("", 150);
  o.text(map.atom_file, 150);
  for (int32_t c : map.columns) o.i4(c);
  o.i4(map.list_mode);
  for (float d : map.list_dist) o.r4(d);
  o.r4(map.f000);
  o.r4(map.scale);
  o.i4(map.synthesis);
  for (float v : map.s_range) o.r4(v);
  o.r4(map.sigma_cut);
  // A peak count of 0 tells read_map_peaks that no peak block follows the densities.
  o.i4(0);
  for (int32_t v : n) o.i4(v);
  o.r4(map.rho_min);
  o.r4(map.rho_max);
  for (const auto& l : map.limits) {
    o.r4(l[0]);
    o.r4(l[1]);
  }
  for (float v : map.step) o.r4(v);
  o.r4(map.rho_mean);
  o.r4(map.rho_sigma);
  // For x, for y, the values along z.
  for (int i = 0; i < n[0]; ++i)
    for (int j = 0; j < n[1]; ++j)
      for (int k = 0; k < n[2]; ++k)
        o.r4(work[static_cast<std::size_t>(i) +
                  static_cast<std::size_t>(n[0]) * (static_cast<std::size_t>(j) + static_cast<std::size_t>(n[1]) * k)]);
  const bool written = rt::write_stream(lun_map, o.bytes.data(), o.bytes.size()) == 0;
  // Closing can fail as well, when the last bytes are put on the disk, so both results are needed
  // before the rename.
  const bool closed = rt::close_unit(lun_map) == 0;
  std::error_code ec;
  if (!written || !closed) {
    std::filesystem::remove(beside, ec);
    return {false, "Opening the Binary File: " + bin_path};
  }
  std::filesystem::rename(beside, bin_path, ec);
  if (ec) {
    std::filesystem::remove(beside, ec);
    return {false, "Opening the Binary File: " + bin_path};
  }
  // Brings map into line with the count and the blank names just written.
  map.n_peaks = 0;
  map.input_file.clear();
  map.fou_file.clear();
  return {};
}

// Takes the file through header, arrays, density and peaks, each step only if the one before
// succeeded: the arrays need the header's grid, and the later steps need the file position their
// predecessor left. Any failure sets error_flag; the flag is not cleared on success.
Map_Read read_binary_map(Front_End_State& state, Fourier_Map_Type& map, const std::string& path) {
  map.oblique = {};
  reading_file = path.empty() ? map.bin_file : path;
  if (rt::unit_connected(lun_map)) rt::close_unit(lun_map);
  if (rt::open_unit(lun_map, reading_file,
                    {rt::OpenStatus::old_, rt::OpenAction::read, rt::OpenAccess::stream, rt::OpenForm::unformatted}) !=
      0) {
    state.error_flag = true;
    // The message is made before reading_file is cleared, since failed takes the name from it.
    const Map_Read r = failed(map, "Error opening the binary file");
    reading_file.clear();
    return r;
  }
  Map_Read r = read_map_header(map);
  if (r.ok) r = allocate_map_arrays(map);
  if (r.ok) r = read_map_density(map);
  if (r.ok) r = read_map_peaks(map);
  // Reached after success and failure alike, so the unit is free for the next read or conversion.
  rt::close_unit(lun_map);
  reading_file.clear();
  if (!r.ok) state.error_flag = true;
  return r;
}

}  // namespace gdensel
