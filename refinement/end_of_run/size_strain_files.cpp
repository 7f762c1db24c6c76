// The size and strain of a phase along every direction of space: the
// apparent size (.siz) from the size parameters and the maximum strain
// (.str) from the strain parameters, tabulated by polar and azimuthal
// angle, and each table drawn as a solid body in a density map file
// (.bin) of the suite's map viewer.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/microstructure.h"
#include "refinement/cycles/pseudo_voigt.h"
#include "refinement/end_of_run/output_fields.h"
#include "refinement/end_of_run/phase_files.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/chain_multipliers.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"

namespace tessaro {
namespace {

// Tabulates size and strain over a half sphere of directions in steps of one degree and turns each
// table into a solid whose radius follows the value. write_size_file and write_strain_file share
// one path: each direction becomes reciprocal coordinates, the broadening routines give its
// widths, combine merges them with their variances, and the result goes to the text file and the
// table. The table is then normalised and passed to write_direction_diagram. Text file and map use
// the same unit one after the other, so the first must be closed before the second is opened.
constexpr int dir_unit = 29;
constexpr float pi = 3.14159265f;
// The mixing enters the breadth through b = eta/pi + (1 - eta)/sqrt(pi/ln 2), which falls by this
// amount for a unit rise of eta. The sign does not matter, as the term is squared in the
// deviations.
constexpr float b_slope = 0.15140873f;  // 1/sqrt(pi/ln 2) - 1/pi
constexpr float sqrt_pi_ln2 = 2.1289341f;

float pp(int k, int slot, int p) { return phase_pattern_parameters.value(k, slot, p); }
int number(int k, int slot, int p) { return phase_pattern_parameters.number(k, slot, p); }
// The deviation of the quantity itself: its parameter's times its own
// multiplier.
float sigma(int k, int slot, int p) {
  return output_fields::quantity_sigma(number(k, slot, p), slot_multiplier(k, slot, p));
}
std::string label(int k, int slot, int p) {
  const int m = number(k, slot, p);
  // Number 0 means that the slot has no refined parameter; 20 blanks then stand in place of its
  // name.
  return m != 0 ? std::string(nampar(m).view()) : std::string(20, ' ');
}

// The field width follows the number so that no blank enters the file name: 3 gives "3" and 12
// gives "12". Two digits are the limit.
std::string phase_number(int k) { return rt::fmt(k < 10 ? "(i1)" : "(i2)", k); }

// The caller must give up its file on false; the warning has been issued here.
bool open_text(const std::string& name) {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::unknown;
  o.action = rt::OpenAction::write;
  if (rt::open_unit(dir_unit, name, o) == 0) return true;
  stop_warning_box(" => Error opening file: " + name + " Unit:" + rt::fmt("(i2)", dir_unit), 1);
  return false;
}

void put(const std::string& r) { rt::write_record(dir_unit, r); }

void cell_header(int k, int p) {
  put("  ");
  put(" => Unit cell parameters: ");
  const auto& c = phase_pattern_state.cell_parameters(k)(p);
  rt::write_formatted(dir_unit, "(6f10.4)", rt::OutList(c[0], c[1], c[2], c[3], c[4], c[5]));
}

// Lists count slots in a row from first on, numbered from 1 in the file: first = 51 and count = 9
// show slots 51 to 59 as P(1) to P(9).
void parameter_lines(int k, int p, int first, int count) {
  for (int n = 1; n <= count; ++n) {
    const int s = first + n - 1;
    rt::write_formatted(
        dir_unit, "(a,i2,a,f12.6,a,f12.6,a)",
        rt::OutList("             P(", n, ")  : ", pp(k, s, p), "   +/-", sigma(k, s, p), "    " + label(k, s, p)));
  }
}

// The direction of (theta, phi) and its reciprocal-lattice coordinates.
struct Direction {
  rt::Vec3<float> u, hkl;
};
// Theta is counted from the z axis and phi from x towards y, both in degrees. Theta 90 and phi 0
// give u = (1, 0, 0), and hkl is then the first column of pm.
Direction direction(const rt::Mat3<float>& pm, int theta, int phi) {
  const float st = klvr_math_general::sind_sp(static_cast<float>(theta)),
              ct = klvr_math_general::cosd_sp(static_cast<float>(theta));
  const float sp = klvr_math_general::sind_sp(static_cast<float>(phi)),
              cp = klvr_math_general::cosd_sp(static_cast<float>(phi));
  Direction d;
  d.u = rt::Vec3<float>(st * cp, st * sp, ct);
  for (int r = 1; r <= 3; ++r) d.hkl(r) = pm(r, 1) * d.u(1) + pm(r, 2) * d.u(2) + pm(r, 3) * d.u(3);
  return d;
}

// P = GD M: P u holds the scalar products of u with the cell vectors.
rt::Mat3<float> direction_matrix(int k) {
  const auto& cell = phase_cells(k);
  rt::Mat3<float> pm;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      float s = 0.0f;
      for (int m = 1; m <= 3; ++m) s += cell.GD(i, m) * cell.Orth_Cr_cel(m, j);
      pm(i, j) = s;
    }
  return pm;
}

// FWHM and mixing of a pseudo-Voigt of Gaussian and Lorentzian widths with
// their variances.
struct Pseudo_Voigt {
  float h = 0.0f, eta = 0.0f, var_h = 0.0f, var_eta = 0.0f;
};
// Two vanishing widths return all zeros, since the mixing and its derivatives are undefined there.
// Otherwise each variance is the sum of squared derivative times deviation; any correlation
// between the two widths is left out.
Pseudo_Voigt combine(float hg, float sg, float hl, float sl) {
  Pseudo_Voigt v;
  if (std::fabs(hl) + std::fabs(hg) < 1.0e-6f) return v;
  tch_fwhm_eta(hg, hl, v.h, v.eta);
  float dh_g = 0.0f, dh_l = 0.0f, de_g = 0.0f, de_l = 0.0f;
  tch_fwhm_eta_derivatives(hg, hl, v.h, dh_g, dh_l, de_g, de_l);
  v.var_h = (dh_g * sg) * (dh_g * sg) + (dh_l * sl) * (dh_l * sl);
  v.var_eta = (de_g * sg) * (de_g * sg) + (de_l * sl) * (de_l * sl);
  return v;
}

void table_header(const char* columns) {
  rt::write_formatted(dir_unit, "(/,a)", rt::OutList(columns));
  put(" " + std::string(92, '-'));
}

void direction_record(int theta, int phi, float value, float sig, const Direction& d) {
  rt::write_formatted(dir_unit, "(2f8.2,2f10.4,3f8.3,6x,3f9.5)",
                      rt::OutList(static_cast<float>(theta), static_cast<float>(phi), value, sig, d.hkl(1), d.hkl(2),
                                  d.hkl(3), d.u(1), d.u(2), d.u(3)));
}

void normalise(Direction_Table& t, float largest) {
  // A table without a positive value is left as it is, which avoids dividing by zero.
  if (largest <= 0.0f) return;
  // The greatest value becomes 1/1.05 = 0.952, so the solid stays inside the map, which runs from
  // -1 to 1, with a margin at its faces.
  for (int i = 1; i <= 91; ++i)
    for (int j = 1; j <= 361; ++j) t(i, j) /= 1.05f * largest;
}

// Little-endian stream writing of the map file, independent of the host.
class Stream_Writer {
 public:
  // Bytes pile up in the buffer and reach the file at flush, so anything else written to the unit
  // in between would land ahead of them.
  void bytes(const void* data, std::size_t n) {
    const auto* c = static_cast<const unsigned char*>(data);
    buffer_.insert(buffer_.end(), c, c + n);
  }
  // Fixed field of n characters: longer text is cut, shorter text is filled with blanks.
  void text(std::string_view s, std::size_t n) {
    std::string t(s.substr(0, std::min(s.size(), n)));
    t.resize(n, ' ');
    bytes(t.data(), n);
  }
  void i4(std::int32_t v) { u4(static_cast<std::uint32_t>(v)); }
  void r4(float v) {
    // The bits of the float are copied unchanged, then written through u4 in the same byte order
    // as the integers.
    std::uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    u4(u);
  }
  // The buffer is emptied whatever the status, so a failed write is not repeated by the next call;
  // the status is for the caller to check.
  int flush(int unit) {
    const int s = rt::write_stream(unit, buffer_.data(), buffer_.size());
    buffer_.clear();
    return s;
  }

 private:
  void u4(std::uint32_t u) {
    // Lowest byte first, taken by shifts so that the host's own order plays no part: 61 is written
    // as 61, 0, 0, 0.
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    bytes(b, 4);
  }
  std::vector<unsigned char> buffer_;
};

// Rows are theta 0 to 90 and columns phi 0 to 360 in whole degrees, each stored at its angle plus
// one.
Direction_Table new_table() { return Direction_Table(91, 361, 0.0f); }

}  // namespace

void write_size_file(int k, int p) {
  const std::string base = phase_files::code() + "_size_" + phase_number(k);
  if (!open_text(base + ".siz")) return;
  const float gausiz = pp(k, 34, p), s_gausiz = sigma(k, 34, p);
  const float y = pp(k, 16, p), s_y = sigma(k, 16, p);
  put("  FILE containing size/correlation length (Angstroms) along any direction in space");
  put("  " + std::string(80, '-'));
  cell_header(k, p);
  put(" => Size parameters:  ");
  rt::write_formatted(dir_unit, "(2(a,f10.6))",
                      rt::OutList("        Isotropic   Gaussian size parameter: ", gausiz, "   +/-", s_gausiz));
  rt::write_formatted(dir_unit, "(2(a,f10.6))",
                      rt::OutList("        Isotropic Lorentzian size parameter: ", y, "   +/-", s_y));
  put("    Anisotropic size parameters  : ");
  parameter_lines(k, p, 51, 9);
  table_header("  Theta     Phi    Size       Sigma      h       k       l             Hc       Kc       Lc");
  // A negative Gaussian size parameter has no width: it counts as 0.
  const float hg = std::sqrt(std::max(gausiz, 0.0f));
  // The deviation of a square root is that of its argument over twice the root; a width near zero
  // gets 0 instead of a division by zero.
  const float s_hg = hg <= 1.0e-9f ? 0.0f : 0.5f * s_gausiz / hg;
  // Half a degree in radians over the wavelength, the half coming from the breadth formula. The
  // cosine that appears for single reflections cancels for a size and is absent here: a width of
  // 0.1 with eta = 0 and wavelength 1.54 gives the same size of about 829.
  const float c = 0.008726646f / pattern_control.lambda1(p);
  const rt::Mat3<float> pm = direction_matrix(k), qf = reciprocal_quadratic_form(k, p);
  Direction_Table t = new_table();
  float f_last = 10.0f, largest = 0.0f;
  Microstructure_Derivatives dd{};
  for (int theta = 0; theta <= 90; ++theta)
    for (int phi = 0; phi <= 360; ++phi) {
      const Direction d = direction(pm, theta, phi);
      float f = 0.0f;
      dd.fill(0.0f);
      anisotropic_size_broadening(p, 1, 1, d.hkl(1), d.hkl(2), d.hkl(3), k, f, 1.0f, qf,
                                  rt::View1<float>(dd.data(), static_cast<int>(dd.size())));
      // A negative anisotropic width is replaced by the last one that was not negative, in the
      // order of the loops, or by 10 if there has been none yet. The table therefore depends on
      // the order in which the directions are visited.
      if (f < 0.0f) f = f_last;
      else
        f_last = f;
      const float hl = f + y;
      // Variance of the Lorentzian width: the isotropic term plus, for each of the nine
      // anisotropic parameters, the square of its derivative times its deviation. dd is cleared
      // for each direction, so no derivative is carried over.
      float v = s_y * s_y;
      for (int n = 1; n <= 9; ++n) {
        const float e = dd[static_cast<std::size_t>(n - 1)] * sigma(k, 50 + n, p);
        v += e * e;
      }
      const Pseudo_Voigt pv = combine(hg, s_hg, hl, std::sqrt(v));
      const float b = pv.eta / pi + (1.0f - pv.eta) / sqrt_pi_ln2;
      const float beta = pv.h * c / b;
      // A direction with almost no broadening is listed as 99999 with deviation 0. This value also
      // enters the table and the maximum, so one such direction shrinks the rest of the drawn
      // solid.
      float size = 99999.0f, sig = 0.0f;
      if (!(beta < 1.0e-5f)) {
        size = 1.0f / beta;
        // The size is b / (c h), so a1 is its derivative by the width h and a2 its derivative by
        // eta, signs aside.
        const float a1 = b / (c * pv.h * pv.h), a2 = b_slope / (c * pv.h);
        sig = std::sqrt(a1 * a1 * pv.var_h + a2 * a2 * pv.var_eta);
      }
      direction_record(theta, phi, size, sig, d);
      t(theta + 1, phi + 1) = size;
      largest = std::max(largest, size);
    }
  // Needed before the diagram, which opens its own file on this unit.
  rt::close_unit(dir_unit);
  normalise(t, largest);
  write_direction_diagram(k, t, base, "size");
}

void write_strain_file(int k, int p) {
  const std::string base = phase_files::code() + "_strain_" + phase_number(k);
  if (!open_text(base + ".str")) return;
  const int uni = pattern_control.uni(p);
  float g = 0.0f, s_g = 0.0f, l = 0.0f, s_l = 0.0f;
  if (uni == 0) {
    g = pp(k, 3, p);
    s_g = sigma(k, 3, p);
    l = pp(k, 15, p);
    s_l = sigma(k, 15, p);
  } else {
    if (uni == 1) {
      g = pp(k, 4, p);
      s_g = sigma(k, 4, p);
    }
    l = pp(k, 47, p) + pp(k, 49, p);
    // l is the sum of two slots, but one deviation is carried: that of slot 49 if it has a
    // parameter number, otherwise that of slot 47.
    s_l = number(k, 49, p) != 0 ? sigma(k, 49, p) : sigma(k, 47, p);
  }
  const float xi = pp(k, 33, p), s_xi = sigma(k, 33, p);
  // For uni 0 the factor is 10000 times a degree in radians over 8: one half each from the breadth
  // formula, the strain definition and s = 2 sin(theta)/lambda. A width of 0.1 with eta = 0 gives
  // 21.8166 * 0.1 / 0.46972 = 4.64. For a unit other than 0 or 1 the factor is 0, and so is the
  // strain.
  const float fa = uni == 0 ? 21.816616f : (uni == 1 ? 1250.0f : 0.0f);
  const float fb = uni == 0 ? 1.0f : (uni == 1 ? 2.35482f : 0.0f);
  put("  FILE containing strain along any direction in space");
  put("  " + std::string(51, '-'));
  cell_header(k, p);
  put(" => Strain parameters:  ");
  rt::write_formatted(dir_unit, "(2(a,f10.6))", rt::OutList("        Isotropic   Gaussian strain: ", g, "   +/-", s_g));
  rt::write_formatted(dir_unit, "(2(a,f10.6))", rt::OutList("        Isotropic Lorentzian strain: ", l, "   +/-", s_l));
  rt::write_formatted(dir_unit, "(2(a,f10.6))",
                      rt::OutList("    Anisotropic mixing parameter Xi: ", xi, "   +/-", s_xi));
  put("    Anisotropic strain parameters  : ");
  parameter_lines(k, p, 18, 15);
  table_header("  Theta     Phi    Strain      Sigma     h       k       l            Hc       Kc       Lc");
  const rt::Mat3<float> pm = direction_matrix(k), qf = reciprocal_quadratic_form(k, p);
  Direction_Table t = new_table();
  float largest = 0.0f;
  Microstructure_Derivatives dd{};
  for (int theta = 0; theta <= 90; ++theta)
    for (int phi = 0; phi <= 360; ++phi) {
      const Direction d = direction(pm, theta, phi);
      float dst2 = 0.0f;
      dd.fill(0.0f);
      strain_broadening_laue(p, 1, d.hkl(1), d.hkl(2), d.hkl(3), k, dst2, 1.0f, qf,
                             rt::View1<float>(dd.data(), static_cast<int>(dd.size())));
      const float dst = std::sqrt(std::fabs(dst2));
      float var_dst = 0.0f;
      if (dst2 > 0.0f) {
        for (int n = 1; n <= 15; ++n) {
          const float e = dd[static_cast<std::size_t>(n - 1)] * sigma(k, 17 + n, p);
          var_dst += e * e;
        }
        // dst is the root of dst2, so its variance is that of dst2 over 4 dst2. The test above
        // keeps a zero or negative dst2 out of this division.
        var_dst = 0.25f * var_dst / dst2;
      }
      const float hl = l + xi * dst;
      // The width is l + xi dst, so the three terms are the shares of xi, of l and of dst.
      const float s_hl = std::sqrt(dst2 * s_xi * s_xi + s_l * s_l + xi * xi * var_dst);
      const float om = 1.0f - xi;
      const float hg = fb * std::sqrt(std::fabs(g + om * om * dst2));
      float s_hg = 0.0f;
      if (hg > 0.0f)
        s_hg = 0.5f * fb * std::sqrt((4.0f * dst2 * dst2 * s_xi * s_xi + om * om * var_dst) * om * om + s_g * s_g) / hg;
      const Pseudo_Voigt pv = combine(hg, s_hg, hl, s_hl);
      const float b = pv.eta / pi + (1.0f - pv.eta) / sqrt_pi_ln2;
      const float strain = fa * pv.h / b;
      // Here b stands in the denominator, unlike in the size, so the derivative by eta carries b
      // squared.
      const float a1 = fa / b, a2 = b_slope * fa * pv.h / (b * b);
      const float sig = std::sqrt(a1 * a1 * pv.var_h + a2 * a2 * pv.var_eta);
      direction_record(theta, phi, strain, sig, d);
      t(theta + 1, phi + 1) = strain;
      largest = std::max(largest, strain);
    }
  rt::close_unit(dir_unit);
  normalise(t, largest);
  write_direction_diagram(k, t, base, "strain");
}

void write_direction_diagram(int phase, const Direction_Table& table, std::string_view base_name,
                             std::string_view kind) {
  namespace cm = klvr_crystal_metrics;
  // The title is brought to 80 characters; any kind other than "size" gets the strain title.
  const std::string title = rt::ftext(80, kind == "size" ? "Average-Size Diagram" : " Micro-Strain Diagram");
  cm::Cell_Type cell;
  // The map has its own cubic cell with an edge of 5, whatever the cell of the phase; the space
  // group written below is the phase's.
  cm::set_crystal_cell(rt::Vec3<float>(5.0f, 5.0f, 5.0f), rt::Vec3<float>(90.0f, 90.0f, 90.0f), cell,
                       std::string_view("A"));
  klvr_atom_lists::Atom_Site_List_Type atoms;
  klvr_atom_lists::alloc_atom_site_list(1, atoms);
  atoms.atoms(1).label = "Fedum";
  atoms.atoms(1).element_symbol = "Fe";
  atoms.atoms(1).scattering_symbol = "Fe";

  const std::string name = std::string(rt::trim(base_name)) + ".bin";
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  o.form = rt::OpenForm::unformatted;
  o.access = rt::OpenAccess::stream;
  if (rt::open_unit(dir_unit, name, o) != 0) {
    stop_warning_box(" => Error opening file: " + name + " Unit:" + rt::fmt("(i2)", dir_unit), 1);
    return;
  }
  Stream_Writer w;
  w.text(title, 80);
  w.text("04.06", 5);
  // The library routines that follow write to the unit themselves, so the title and the text after
  // it must leave the buffer first. From here on the order and width of the fields are the layout
  // of the file.
  w.flush(dir_unit);
  cm::write_bin_crystal_cell(cell, dir_unit);
  klvr_crystallographic_symmetry::write_bin_spacegroup(phase_space_groups(phase), dir_unit);
  klvr_atom_lists::write_bin_atom_site_list(atoms, dir_unit);
  for (int n = 0; n < 4; ++n) w.text("", 150);
  for (int n = 0; n < 9; ++n) w.i4(0);
  w.i4(0);
  for (float v : {2.0f, 2.0f, 0.0f}) w.r4(v);
  w.r4(0.0f);
  w.r4(0.0f);
  w.i4(1);
  for (float v : {0.0f, 1.0f, 2.0f}) w.r4(v);
  w.i4(0);
  // The number of grid points along each axis; it must agree with the loops below, with the step
  // of 1/60 and with coordinate.
  for (int n = 0; n < 3; ++n) w.i4(61);
  w.r4(0.0f);
  w.r4(5.0f);
  for (int n = 0; n < 3; ++n) {
    w.r4(0.0f);
    w.r4(1.0f);
  }
  for (int n = 0; n < 3; ++n) w.r4(1.0f / 60.0f);
  w.r4(5.0f);
  w.r4(0.0f);
  // Point 1 lies at -1, point 31 at 0 and point 61 at 1, so the centre of the solid is itself a
  // grid point.
  const auto coordinate = [](int i) { return -1.0f + static_cast<float>(i - 1) * 2.0f / 60.0f; };
  // m, the z index, runs fastest. The 61 * 61 * 61 = 226981 values, nearly a megabyte, are held in
  // the buffer until the final flush.
  for (int i = 1; i <= 61; ++i)
    for (int j = 1; j <= 61; ++j)
      for (int m = 1; m <= 61; ++m) {
        float r = 0.0f, theta = 0.0f, phi = 0.0f;
        klvr_math_3d::get_spheric_coord_sp(rt::Vec3<float>(coordinate(i), coordinate(j), coordinate(m)), r, theta, phi,
                                           "D");
        // The table ends at theta 90, so a point below the plane reads the row of the mirrored
        // angle, 120 becoming 60; without this the row index would leave the table.
        if (theta > 90.0f) theta = 180.0f - theta;
        if (phi < 0.0f) phi += 360.0f;
        // Rounded to the nearest degree: phi 359.7 becomes 360 and reads column 361, which is why
        // the table holds both 0 and 360.
        const int it = static_cast<int>(std::lround(theta)), ip = static_cast<int>(std::lround(phi));
        // Points farther out than the table value for their direction are 0, the others 5. The
        // centre has r = 0 and is inside even where the table holds 0.
        w.r4(r > table(it + 1, ip + 1) ? 0.0f : 5.0f);
      }
  // The flush must come before the close, and both results are tested, so a write that fails at
  // either step is reported.
  const int s = w.flush(dir_unit);
  if (rt::close_unit(dir_unit) != 0 || s != 0)
    stop_warning_box(" => Error writing file: " + name + " Unit:" + rt::fmt("(i2)", dir_unit), 1);
}

}  // namespace tessaro
