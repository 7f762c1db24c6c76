// The arithmetic of the dynamic cell: trackbar positions to values, the
// constraints of the crystal systems, and cell 1 rebuilt in the view's
// orientation.
#include "programs/lumeno/model/lumn_dyncell.h"

#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/ftext.h"
#include "programs/lumeno/model/lumn_proc.h"

namespace lumn_dyncell {

namespace {

using namespace lumn_param;

bool is(std::string_view system, std::initializer_list<std::string_view> names) {
  const std::string_view s = rt::trim(system);
  for (std::string_view n : names)
    if (s == n) return true;
  return false;
}

}  // namespace

bool parameter_moves(int p, std::string_view system) {
  switch (p) {
    case 1:
      return is(system, {"Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal", "Trigonal", "Hexagonal", "Cubic"});
    case 2:
      return is(system, {"Triclinic", "Monoclinic", "Orthorhombic"});
    case 3:
      return is(system, {"Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal", "Trigonal", "Hexagonal"});
    case 4:
    case 6:
      return is(system, {"Triclinic"});
    case 5:
      return is(system, {"Triclinic", "Monoclinic"});
    default:
      return false;
  }
}

std::vector<int> moved_with(int p, std::string_view system) {
  if (p != 1) return {};
  if (is(system, {"Tetragonal", "Trigonal", "Hexagonal"})) return {2};
  if (is(system, {"Cubic"})) return {2, 3};
  return {};
}

Free_Controls free_controls(std::string_view system) {
  Free_Controls f;
  auto set = [&f](std::array<bool, 6> field, std::array<bool, 6> bar) {
    f.known = true;
    f.field = field;
    f.trackbar = bar;
  };
  if (is(system, {"Triclinic"})) set({1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1});
  if (is(system, {"Monoclinic"})) set({1, 1, 1, 0, 1, 0}, {1, 1, 1, 0, 1, 0});
  if (is(system, {"Orthorhombic"})) set({1, 1, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 0});
  if (is(system, {"Tetragonal", "Trigonal", "Hexagonal"})) set({1, 0, 1, 0, 0, 0}, {1, 0, 1, 0, 0, 0});
  if (is(system, {"Cubic"})) set({1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0});
  return f;
}

std::vector<int> trackbar_move(int p, int n) {
  if (p < 1 || p > 6 || !parameter_moves(p, dyncell_system)) return {};
  const std::size_t k = static_cast<std::size_t>(p - 1);
  dyncell_values[k] = dyncell_base[k] * (1.0f + static_cast<float>(n) / dyncell_scale[k]);
  std::vector<int> changed{p};
  for (int q : moved_with(p, dyncell_system)) {
    dyncell_values[static_cast<std::size_t>(q - 1)] = dyncell_values[0];
    changed.push_back(q);
  }
  return changed;
}

std::string fine_box(int p, bool ticked) {
  const std::size_t k = static_cast<std::size_t>(p - 1);
  dyncell_base[k] = dyncell_values[k];
  const bool length = p <= 3;
  dyncell_scale[k] = ticked ? (length ? 1000.0f : 200.0f) : 100.0f;
  return ticked ? (length ? "10%" : "20%") : "100%";
}

void constrain(std::array<float, 6>& v, std::string_view system) {
  if (is(system, {"Monoclinic"})) v[3] = v[5] = 90.0f;
  if (is(system, {"Orthorhombic"})) v[3] = v[4] = v[5] = 90.0f;
  if (is(system, {"Tetragonal"})) {
    v[1] = v[0];
    v[3] = v[4] = v[5] = 90.0f;
  }
  if (is(system, {"Trigonal", "Hexagonal"})) {
    v[1] = v[0];
    v[3] = v[4] = 90.0f;
    v[5] = 120.0f;
  }
  if (is(system, {"Cubic"})) {
    v[1] = v[2] = v[0];
    v[3] = v[4] = v[5] = 90.0f;
  }
}

void apply_to_cell1() {
  constrain(dyncell_values, dyncell_system);
  const auto& v = dyncell_values;
  klvr_crystal_metrics::set_crystal_cell(Vec3f(v[0], v[1], v[2]), Vec3f(v[3], v[4], v[5]), cells[0]);
  lumn_proc::recip_cell_3d();
  auto& drawn = cell_axes_3d[0];
  for (int j = 2; j <= 4; ++j) {
    const Vec3f a(drawn(1, j), drawn(2, j), drawn(3, j));
    for (int i = 1; i <= 3; ++i) drawn(i, j) = view_rotation(i, 1) * a(1) + view_rotation(i, 2) * a(2) + view_rotation(i, 3) * a(3);
  }
  cell_axes_ref[0] = drawn;
}

void init_values() {
  dyncell_scale.fill(100.0f);
  rt::assign(dyncell_system, rt::trim(spg.crystal_system.view()));
  const Cell_Type& c = cells[0];
  for (int i = 1; i <= 3; ++i) {
    dyncell_values[static_cast<std::size_t>(i - 1)] = c.lengths(i);
    dyncell_values[static_cast<std::size_t>(i + 2)] = c.angles(i);
  }
  dyncell_base = dyncell_values;
}

}  // namespace lumn_dyncell
