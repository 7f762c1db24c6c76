// The settings dialogs' effects on the program state.
#include "programs/lumeno/model/lumn_settings.h"

#include <cmath>
#include <sstream>
#include <string>

#include "library/math/string_utilities.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/format.h"
#include "programs/lumeno/model/lumn_proc.h"
#include "programs/lumeno/model/lumn_plot.h"

namespace lumn_settings {

namespace {

using namespace lumn_param;
namespace cm = klvr_crystal_metrics;

// The numbers of a text (getnum); their count.
int numbers_of(std::string_view text, std::array<float, 10>& v) {
  // getnum delivers integers beside the reals; they are dropped here.
  std::array<int32_t, 10> ints{};
  int n = 0;
  klvr_string_utilities::getnum(text, rt::View1<float>(v.data(), 10), rt::View1<int32_t>(ints.data(), 10), n);
  return n;
}

// Six reals read in free format, or nothing.
bool six_reals(std::string_view text, std::array<float, 6>& v) {
  // Reading stops after the sixth number, so text behind it is ignored. The numbers must be parted
  // by white space, as a comma ends the reading. On failure v may be partly filled.
  std::istringstream s{std::string(text)};
  for (float& x : v)
    if (!(s >> x)) return false;
  return true;
}

// The outcome is read from the error flag right after the call. On failure the message is shown
// and the caller puts a kept cell back.
bool set_cell(const std::array<float, 6>& v, Cell_Type& cell) {
  cm::set_crystal_cell(Vec3f(v[0], v[1], v[2]), Vec3f(v[3], v[4], v[5]), cell);
  if (!cm::crys_error) return true;
  lumn_proc::show_error(rt::trim(cm::crys_error_message));
  return false;
}

}  // namespace

void accept_resolution(float new_dmin, float new_dmax, float new_wavelength) {
  // The old limit is saved before it is overwritten, since the box follows only a finer
  // resolution: going from 0.8 to 0.5 sets it to -2 .. 2, while going from 0.5 to 0.8 leaves it
  // alone.
  const float old = d_min;
  d_min = new_dmin;
  d_max = new_dmax;
  wavelength = new_wavelength;
  if (d_min < old && d_min > 0.0f)
    for (int r = 1; r <= 3; ++r) {
      xyz_limits(r, 1) = -1.0f / d_min;
      xyz_limits(r, 2) = 1.0f / d_min;
    }
}

void accept_limits(bool defaults, const std::array<std::array<float, 2>, 3>& values) {
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 2; ++c)
      xyz_limits(r, c) = defaults && d_min > 0.0f ? (c == 1 ? -1.0f : 1.0f) / d_min
                                                  : values[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
}

void accept_spacegroup(std::string_view symbol) {
  const std::string_view t = rt::trim(symbol);
  if (t.empty()) return;
  // set_spacegroup writes straight into spg, so a copy is needed to restore the group after a
  // refused symbol.
  const Spg_Type kept = spg;
  klvr_crystallographic_symmetry::set_spacegroup(t, spg);
  if (klvr_crystallographic_symmetry::symm_error) {
    lumn_proc::show_error(rt::trim(klvr_crystallographic_symmetry::symm_error_message));
    spg = kept;
  }
}

void accept_cells(std::string_view cell1, bool multiple, std::string_view cell2, std::string_view cell3) {
  const Cell_Type kept = cells[0];
  if (!rt::trim(cell1).empty()) {
    std::array<float, 10> v{};
    // Fewer than six numbers leave the cell untouched; numbers beyond the sixth are ignored.
    if (numbers_of(cell1, v) < 6) {
      lumn_proc::show_error("6 real numbers should be given for the cell parameters");
    } else if (!set_cell({v[0], v[1], v[2], v[3], v[4], v[5]}, cells[0])) {
      cells[0] = kept;
    }
  }
  if (!multiple) return;
  const std::string_view lines[2] = {cell2, cell3};
  for (int p = 2; p <= 3; ++p) {
    std::array<float, 6> v{};
    const std::string_view t = lines[p - 2];
    // A blank or incomplete line is skipped, leaving both its cell and n_cells as they were.
    if (rt::trim(t).empty() || !six_reals(t, v)) continue;
    if (!set_cell(v, cells[static_cast<std::size_t>(p - 1)])) cells[static_cast<std::size_t>(p - 1)] = kept;
    n_cells = p;
  }
}

// Returns -1 when the text holds fewer than three numbers, 1 when no basis is found for the axis,
// and 0 on success. The zone state and the view direction change only on success.
int zone_axis_of_text(std::string_view text) {
  if (rt::trim(text).empty()) return -1;
  std::array<float, 10> v{};
  if (numbers_of(text, v) < 3) return -1;
  // Indices are rounded, not cut: 2.6 becomes 3.
  const Vec3i uvw(static_cast<int32_t>(std::lround(v[0])), static_cast<int32_t>(std::lround(v[1])),
                  static_cast<int32_t>(std::lround(v[2])));
  cm::Zone_Basis_Type zone;
  bool ok = false;
  cm::get_basis_from_uvw(d_min, uvw, cells[0], zone, ok);
  if (!ok) return 1;
  zone_axis = zone.uvw;
  zone_basis = {zone.basis_1, zone.basis_2};
  view_direction = 4;
  return 0;
}

std::optional<float> cell_real(std::string_view text) {
  const std::string t(rt::trim(rt::adjustl(text)));
  float v = 0.0f;
  // Zero is accepted; blank, unreadable, infinite and negative entries give no value.
  if (t.empty() || rt::io_detail::parse_real(t, v, true) != 0 || !std::isfinite(v) || v < 0.0f) return std::nullopt;
  return v;
}

void accept_circles(float new_dmin, const std::array<Circle_Row, 10>& rows) {
  d_min = new_dmin;
  int32_t n = 0;
  for (const Circle_Row& row : rows) {
    if (!row.on) continue;
    const std::optional<float> d = cell_real(row.d_text);
    if (!d) continue;
    // Accepted rows are packed to the front: if only the first and fourth rows count, they fill
    // slots 0 and 1.
    resolution_circles[static_cast<std::size_t>(n++)] = {row.colour, *d};
  }
  // The unused slots get -1, a value no accepted row can have because cell_real refuses negatives.
  for (int32_t k = n; k < 10; ++k) resolution_circles[static_cast<std::size_t>(k)].d = -1.0f;
  n_resolution_circles = n;
}

void read_ed_angles(const std::array<bool, max_ed_planes>& ticked, const std::array<std::string, max_ed_planes>& angles) {
  for (int32_t i = 0; i < std::min(n_ed_planes, max_ed_planes); ++i) {
    ED_Plane_Type& p = ed_planes[static_cast<std::size_t>(i)];
    p.selected = ticked[static_cast<std::size_t>(i)];
    // An unticked plane keeps its stored angle, so ticking it again later can bring that angle
    // back.
    if (!p.selected) continue;
    const std::string t(rt::trim(rt::adjustl(angles[static_cast<std::size_t>(i)])));
    float v = 0.0f;
    // Text that is blank or not a finite number leaves the former angle in place. Negative angles
    // are allowed, unlike in cell_real.
    if (!t.empty() && rt::io_detail::parse_real(t, v, true) == 0 && std::isfinite(v)) p.reference_angle = v;
  }
  lumn_plot::get_rotmat();
  // Rebuilds all the points from the planes, so the ticks and angles must be stored before this
  // call.
  lumn_proc::gen_cartesian_ed(ed_planes, n_ed_planes, d_min, points_rotation);
}

}  // namespace lumn_settings
