/*
 * Turns six typed texts into the current cell, computes its volume and words the result. The
 * dialog's texts go through take_cell_fields into unit_cell.param; volume_calculation then stores
 * unit_cell.volume, which unit_cell_volume_text only prints, so the steps must run in that order.
 */
#include "curvane/model/tools/cell_volume.h"

#include <cmath>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/tools/reflections_gen.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

std::optional<float> read_listed_real(std::string_view text) {
  if (rt::trim(text).empty()) return std::nullopt;
  float v = 0.0f;
  if (rt::list_read(std::string(text), rt::InList(&v)) != 0 || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::array<std::string, 6> cell_field_texts(const std::array<float, 6>& cell) {
  std::array<std::string, 6> t;
  for (int i = 0; i < 6; ++i) t[i] = rt::fmt(i < 3 ? "(F10.5)" : "(F10.3)", cell[i]);
  return t;
}

bool take_cell_fields(const std::array<std::string, 6>& typed, std::array<float, 6>& cell) {
  // All six are tested for blanks first, so a blank field leaves cell untouched.
  for (const auto& t : typed)
    if (rt::trim(t).empty()) return false;
  for (int i = 0; i < 6; ++i) {
    const auto v = read_listed_real(typed[i]);
    if (!v) return false;
    // Stored before the size test, so a value below eps also stays in cell.
    cell[i] = *v;
    if (*v < eps) return false;
  }
  return true;
}

std::array<std::string, 6> unit_cell_fields() { return cell_field_texts(unit_cell.param); }

bool get_unit_cell_parameters(const std::array<std::string, 6>& typed) {
  if (!take_cell_fields(typed, unit_cell.param)) return false;
  // Reached only when all six values were taken; after a refusal the generation's cell keeps its
  // old values even if unit_cell.param changed in part.
  hkl_gen_module::hkl_cell = unit_cell.param;
  return true;
}

std::optional<float> cell_volume_of(const std::array<float, 6>& p) {
  const float rad = 3.14159265f / 180.0f;
  const float ca = std::cos(p[3] * rad), cb = std::cos(p[4] * rad), cg = std::cos(p[5] * rad);
  // For a = b = c = 10 and angles 90, 90, 120 the radicand is 1 - 0.25 = 0.75 and the volume about
  // 866.03; three angles of 130 give about -0.77 and no volume.
  const float radicand = 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
  // Written as a negated comparison so that a NaN is refused too.
  if (!(radicand > 0.0f)) return std::nullopt;
  return p[0] * p[1] * p[2] * std::sqrt(radicand);
}

bool volume_calculation() {
  const auto v = cell_volume_of(unit_cell.param);
  if (!v) return false;
  unit_cell.volume = *v;
  return true;
}

std::string impossible_cell_text(const std::array<float, 6>& cell) {
  std::string t = impossible_cell_message + "\n Cell:";
  // The padding of the fixed-width texts is removed: "   5.00000" is added as "5.00000".
  for (const auto& v : cell_field_texts(cell)) t += ' ' + std::string(rt::trim(rt::adjustl(v)));
  return t;
}

std::string unit_cell_volume_text() {
  const auto& p = unit_cell.param;
  const std::string b15(15, ' '), lf = "\n";
  std::string t = std::string(25, ' ') + "--------- Unit cell volume calculation ---------------" + lf + lf;
  t += b15 + "     a (A) = " + rt::fmt("(F12.5)", p[0]) + b15 + "alpha (deg) = " + rt::fmt("(F12.3)", p[3]) + lf;
  t += b15 + "     b (A) = " + rt::fmt("(F12.5)", p[1]) + b15 + "beta  (deg) = " + rt::fmt("(F12.3)", p[4]) + lf;
  t += b15 + "     c (A) = " + rt::fmt("(F12.5)", p[2]) + b15 + "gamma (deg) = " + rt::fmt("(F12.3)", p[5]) + lf + lf;
  t += std::string(30, ' ') + "           >>>> VOLUME (A3) = " + rt::fmt("(F15.3)", unit_cell.volume);
  return t.substr(0, 1024);
}

}  // namespace curvane
