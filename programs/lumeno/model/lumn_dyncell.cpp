// The arithmetic of the dynamic cell: trackbar positions to values, the
// constraints of the crystal systems, and cell 1 rebuilt in the view's
// orientation.
#include "programs/lumeno/model/lumn_dyncell.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystal_metrics_checks.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/number_text.h"
#include "programs/lumeno/model/lumn_proc.h"

namespace lumn_dyncell {

namespace {

using namespace lumn_param;

// Blanks at the end of the system name are ignored, but the match is otherwise exact and
// case-sensitive, so "Monoclinic" does not match "Monoclinic a".
bool is(std::string_view system, std::initializer_list<std::string_view> names) {
  const std::string_view s = rt::trim(system);
  for (std::string_view n : names)
    if (s == n) return true;
  return false;
}

}  // namespace

// Parameters that are fixed or follow another one give false, as does an unknown system, and
// trackbar_move and type_value then change nothing. This table, moved_with, free_controls and
// constrain describe the same rules and must be changed together.
bool parameter_moves(int p, std::string_view system) {
  switch (p) {
    case 1:
      return is(system, {"Triclinic", "Monoclinic", "Monoclinic a", "Monoclinic c", "Orthorhombic", "Tetragonal",
                         "Trigonal", "Hexagonal", "Rhombohedral", "Cubic"});
    case 2:
      return is(system, {"Triclinic", "Monoclinic", "Monoclinic a", "Monoclinic c", "Orthorhombic"});
    case 3:
      return is(system, {"Triclinic", "Monoclinic", "Monoclinic a", "Monoclinic c", "Orthorhombic", "Tetragonal",
                         "Trigonal", "Hexagonal"});
    case 4:
      return is(system, {"Triclinic", "Monoclinic a", "Rhombohedral"});
    case 5:
      return is(system, {"Triclinic", "Monoclinic"});
    case 6:
      return is(system, {"Triclinic", "Monoclinic c"});
    default:
      return false;
  }
}

std::vector<int> moved_with(int p, std::string_view system) {
  if (p == 1 && is(system, {"Tetragonal", "Trigonal", "Hexagonal"})) return {2};
  if (p == 1 && is(system, {"Cubic", "Rhombohedral"})) return {2, 3};
  if (p == 4 && is(system, {"Rhombohedral"})) return {5, 6};
  return {};
}

Free_Controls free_controls(std::string_view system) {
  Free_Controls f;
  // The 1s and 0s stand for a, b, c, alpha, beta, gamma in that order. A name that matches none of
  // the tests below never reaches this, so known stays false.
  auto set = [&f](std::array<bool, 6> field, std::array<bool, 6> bar) {
    f.known = true;
    f.field = field;
    f.trackbar = bar;
  };
  if (is(system, {"Triclinic"})) set({1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1});
  if (is(system, {"Monoclinic"})) set({1, 1, 1, 0, 1, 0}, {1, 1, 1, 0, 1, 0});
  if (is(system, {"Monoclinic a"})) set({1, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 0, 0});
  if (is(system, {"Monoclinic c"})) set({1, 1, 1, 0, 0, 1}, {1, 1, 1, 0, 0, 1});
  if (is(system, {"Orthorhombic"})) set({1, 1, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 0});
  if (is(system, {"Tetragonal", "Trigonal", "Hexagonal"})) set({1, 0, 1, 0, 0, 0}, {1, 0, 1, 0, 0, 0});
  if (is(system, {"Rhombohedral"})) set({1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 0, 0});
  if (is(system, {"Cubic"})) set({1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0});
  return f;
}

std::string system_of(const Spg_Type& group, const Cell_Type& cell) {
  const std::string system(rt::trim(group.crystal_system.view()));
  const auto right = [](float angle) { return std::fabs(angle - 90.0f) < 1.0e-3f; };
  if (system == "Monoclinic") {
    // The unique angle: the one the cell gives other than 90 degrees, else
    // the axis the full symbol names (P 1 1 21: c).
    if (!right(cell.angles(1)) && right(cell.angles(2)) && right(cell.angles(3))) return "Monoclinic a";
    if (right(cell.angles(1)) && right(cell.angles(2)) && !right(cell.angles(3))) return "Monoclinic c";
    // An oblique beta settles the b-unique case before the symbol is looked at; the symbol decides
    // when beta is 90 within the tolerance.
    if (!right(cell.angles(2))) return system;
    std::istringstream words{std::string(rt::trim(group.hm_symbol.view()))};
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    // Four words are needed, the lattice letter and one per axis. "P 1 1 21" gives w[3] = "21" and
    // so c, while "P 21" has two words and falls through to the b-unique default.
    if (w.size() == 4 && w[1] != "1" && w[2] == "1" && w[3] == "1") return "Monoclinic a";
    if (w.size() == 4 && w[1] == "1" && w[2] == "1" && w[3] != "1") return "Monoclinic c";
    return system;
  }
  if (system == "Trigonal") {
    // On hexagonal axes gamma is 120 and alpha, beta 90; otherwise the cell
    // is given on rhombohedral axes.
    if (right(cell.angles(1)) && right(cell.angles(2)) && std::fabs(cell.angles(3) - 120.0f) < 1.0e-3f) return system;
    return "Rhombohedral";
  }
  return system;
}

std::vector<int> trackbar_move(int p, int n) {
  if (p < 1 || p > 6 || !parameter_moves(p, dyncell_system)) return {};
  const std::size_t k = static_cast<std::size_t>(p - 1);
  // Computed from the base and not from the present value, so repeated moves do not add up: with
  // base 10 and scale 100, position 20 gives 12 and position 0 gives 10 again.
  dyncell_values[k] = dyncell_base[k] * (1.0f + static_cast<float>(n) / dyncell_scale[k]);
  std::vector<int> changed{p};
  for (int q : moved_with(p, dyncell_system)) {
    dyncell_values[static_cast<std::size_t>(q - 1)] = dyncell_values[k];
    changed.push_back(q);
  }
  return changed;
}

Typed_Value type_value(int p, std::string_view text) {
  static constexpr std::array<std::string_view, 6> names = {"a", "b", "c", "alpha", "beta", "gamma"};
  Typed_Value r;
  if (p < 1 || p > 6 || !parameter_moves(p, dyncell_system)) return r;
  const std::size_t k = static_cast<std::size_t>(p - 1);
  const std::string name(names[k]);
  const std::string t(rt::trim(rt::adjustl(text)));
  float v = 0.0f;
  if (!rt::read_number_word(t, v)) {
    r.refusal = name + ": a number is expected";
    return r;
  }
  const bool length = p <= 3;
  // Written as the negation of the valid range, so that a NaN, for which every comparison is
  // false, is refused too.
  if (length ? !(v > 0.0 && v <= 1000.0) : !(v > 0.0 && v < 180.0)) {
    r.refusal = name + ": " + t + " is outside the range " + (length ? "0 to 1000 A" : "0 to 180 degrees");
    return r;
  }
  // The work is done on a copy, so a refusal further down leaves dyncell_values as they were.
  std::array<float, 6> next = dyncell_values;
  next[k] = static_cast<float>(v);
  std::vector<int> changed{p};
  for (int q : moved_with(p, dyncell_system)) {
    next[static_cast<std::size_t>(q - 1)] = next[k];
    changed.push_back(q);
  }
  constrain(next, dyncell_system);
  Cell_Type trial;
  // Angles can each be in range and still enclose no volume: 60, 60 and 130 do so, because the
  // third exceeds the sum of the other two. Hence the trial cell before anything is stored.
  klvr_crystal_metrics::set_crystal_cell(Vec3f(next[0], next[1], next[2]), Vec3f(next[3], next[4], next[5]), trial);
  if (!klvr_crystal_metrics::cell_is_sound(trial) || !(trial.volume > 0.0f)) {
    r.refusal = name + ": " + t + " leaves no cell (its angles give no volume)";
    return r;
  }
  dyncell_values = next;
  // The base of p alone is enough: the parameters tied to it do not move by themselves in these
  // systems, so their bases are not read.
  dyncell_base[k] = next[k];
  r.taken = true;
  r.changed = changed;
  return r;
}

std::string fine_box(int p, bool ticked) {
  const std::size_t k = static_cast<std::size_t>(p - 1);
  // p must be 1 to 6, as it is not checked here. Position 0 now stands for the value reached, so
  // the new scale works around it. For a length, positions -50 to 50 at scale 1000 span 5% either
  // way, the 10% of the label.
  dyncell_base[k] = dyncell_values[k];
  const bool length = p <= 3;
  dyncell_scale[k] = ticked ? (length ? 1000.0f : 200.0f) : 100.0f;
  return ticked ? (length ? "10%" : "20%") : "100%";
}

// The names exclude one another, so at most one block applies. Triclinic and unknown names leave
// the values alone. Where lengths or angles are tied, a and alpha are the ones copied from.
void constrain(std::array<float, 6>& v, std::string_view system) {
  if (is(system, {"Monoclinic"})) v[3] = v[5] = 90.0f;
  if (is(system, {"Monoclinic a"})) v[4] = v[5] = 90.0f;
  if (is(system, {"Monoclinic c"})) v[3] = v[4] = 90.0f;
  if (is(system, {"Rhombohedral"})) {
    v[1] = v[2] = v[0];
    v[4] = v[5] = v[3];
  }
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
  // The cell has to be set first, and the rotation below has to come after, since it turns the
  // axes found in cell_axes_3d.
  lumn_proc::recip_cell_3d();
  auto& drawn = cell_axes_3d[0];
  // Column 1 is the origin and is not turned. Each axis is copied to a before its column is
  // overwritten, because all three components enter each new one.
  for (int j = 2; j <= 4; ++j) {
    const Vec3f a(drawn(1, j), drawn(2, j), drawn(3, j));
    for (int i = 1; i <= 3; ++i) drawn(i, j) = view_rotation(i, 1) * a(1) + view_rotation(i, 2) * a(2) + view_rotation(i, 3) * a(3);
  }
  // The reference takes the turned axes, so both copies agree on the present orientation.
  cell_axes_ref[0] = drawn;
}

// cells[0] and spg must be filled beforehand. The system is derived from the angles as they are;
// constrain is first applied later, by type_value or apply_to_cell1.
void init_values() {
  dyncell_scale.fill(100.0f);
  const Cell_Type& c = cells[0];
  rt::assign(dyncell_system, system_of(spg, c));
  for (int i = 1; i <= 3; ++i) {
    dyncell_values[static_cast<std::size_t>(i - 1)] = c.lengths(i);
    // Angles follow the lengths: i = 1 puts alpha in slot 3.
    dyncell_values[static_cast<std::size_t>(i + 2)] = c.angles(i);
  }
  dyncell_base = dyncell_values;
}

}  // namespace lumn_dyncell
