// Magnetisation density of a phase from the refined orbital and multipolar
// coefficients of its atoms, on a grid over one cell: the density-map
// file (job code + "_dens_" + phase + ".bin") and a VTK StructuredGrid
// beside it.
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <string>

#include "library/atoms/atom_lists.h"
#include "library/geometry/export.h"
#include "library/math/harmonics.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/units.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/structure_factors/generalised_form_factors.h"

namespace tessaro {
namespace sf {

namespace {

// Used for two different checks: a distance from the atom's site, below which no direction v / r
// is formed, and a norm of orbital amplitudes, below which the atom adds nothing.
constexpr float tiny_length = 1.0e-5f;
constexpr float y00 = 0.2820948f;  // 1 / sqrt(4 pi)

// Returned as double because the arguments soon pass what a 32-bit integer holds (13! already
// does). Any n below 2 gives 1, so callers test for negative arguments themselves where these mean
// "no such function".
double factorial_of(int n) {
  double f = 1.0;
  for (int k = 2; k <= n; ++k) f *= k;
  return f;
}

std::string_view kind_of(int a) { return atom_texts.typ[static_cast<std::size_t>(a - 1)].view().substr(0, 4); }

// Kinds for which add_atom_densities has a formula. A kind added here without a branch there would
// fall into the orbital branch, with l = 1 and amplitudes read from slot 20.
bool adds_density(std::string_view k) {
  return k == "DIPO" || k == "QUAD" || k == "HXAP" || k == "DISP" || k == "MULT";
}
// Wider than adds_density: OCTU and MPOL atoms are written to the atom list of the file although
// they add nothing to the map.
bool listed(std::string_view k) { return adds_density(k) || k == "OCTU" || k == "MPOL"; }

// The map is still written after these messages; they go to the message
// line of the build (the library's error box exists in the windowed build
// only).
void report_map_message(std::string_view text) { window_message_writer(text); }

float slot(int a, int q) { return atom_parameters.value(a, q); }

// Radial function of model n (Slater type for n < 0, none for 0 and 1,
// hydrogen-like of order l from 2), principal number `principal` for the
// forms that take it from elsewhere.
double radial(int model, int principal, int l, double z, double r) {
  // Normalised so that the integral of R^2 r^2 dr is 1. Here n is the power of r itself, so n = 1
  // gives sqrt((2z)^5 / 4!) r exp(-zr).
  if (model < 0) {
    const int n = principal;
    return std::sqrt(std::pow(2.0 * z, 2 * n + 3) / factorial_of(2 * n + 2)) * std::pow(r, n) * std::exp(-z * r);
  }
  if (model < 2) return 0.0;
  const int n = principal;
  // The sum below needs n > l; n = 2 with l = 2 would ask for the factorial of -1, so such a pair
  // gives no density instead.
  if (n - l - 1 < 0 || z <= 0.0) return 0.0;
  const double rho = 2.0 * z * r / (n * 0.52917725);
  double sum = 0.0;
  // Associated Laguerre polynomial as a finite sum with alternating signs. For n = 3, l = 1 the
  // terms are 1/(0! 3! 1!) = 1/6 and -rho/(1! 4! 0!) = -rho/24.
  for (int k = 0; k <= n - l - 1; ++k)
    sum += std::pow(-rho, k) / (factorial_of(k) * factorial_of(2 * l + 1 + k) * factorial_of(n - l - 1 - k));
  return 2.0 * z * std::sqrt(z * factorial_of(n - l - 1) * factorial_of(n + l)) / (double(n) * n) *
         std::exp(-rho / 2.0) * std::pow(rho, l) * sum;
}

// Slater density function of the multipoles.
double slater_density(int n, double zeta, double r) {
  // A shell whose exponent is 0 is thereby switched off; this is also what an atom without a
  // form-factor object gets.
  if (n < 1) return 0.0;
  // Normalised as a density, not as an amplitude: the integral of this function times r^2 is 1, so
  // the caller does not square it.
  return std::pow(zeta, n + 3) * std::pow(r, n) * std::exp(-zeta * r) / factorial_of(n + 2);
}

// The harmonic (l, m, +/-) of component c (0-based) of a shell of order l:
// (l, l, +), (l, l, -), (l, l-1, +), ..., (l, 1, -), (l, 0, +).
void component(int l, int c, int& m, int& p) {
  m = l - (c + 1) / 2;
  p = (c % 2 == 0) ? 1 : 0;
}

// The angular amplitude of an orbital with components at the given slots
// (first amplitude without phase); false when the amplitudes vanish.
bool orbital_angular(int a, int l, int first, int ncomp, const rt::Vec3<float>& u, bool at_centre,
                     std::complex<double>& psi) {
  // Only amplitudes enter the norm. After the first, each amplitude is followed by its phase: with
  // first = 20 and three components the amplitudes are in 20, 21 and 23, the phases in 22 and 24.
  double norm = slot(a, first) * slot(a, first);
  for (int k = 1; k < ncomp; ++k) norm += double(slot(a, first + 1 + 2 * (k - 1))) * slot(a, first + 1 + 2 * (k - 1));
  norm = std::sqrt(norm);
  // psi is left unset here, so the caller must skip the point on false.
  if (norm < tiny_length) return false;
  // At the site the vector has no direction to give the harmonics, so a constant replaces the
  // angular part.
  if (at_centre) {
    psi = 0.2820948;
    return true;
  }
  const double deg = 3.14159265358979323846 / 180.0;
  int m, p;
  component(l, 0, m, p);
  // The first component is real and serves as the phase reference; a phase common to all
  // components would vanish in |psi|^2 anyway.
  psi = slot(a, first) / norm * double(klvr_harmonics::real_harmonic_unitvec(l, m, p, u));
  for (int k = 1; k < ncomp; ++k) {
    const int s = first + 1 + 2 * (k - 1);
    component(l, k, m, p);
    psi += slot(a, s) / norm * std::polar(1.0, slot(a, s + 1) * deg) *
           double(klvr_harmonics::real_harmonic_unitvec(l, m, p, u));
  }
  return true;
}

}  // namespace

// Five points per unit of cell length, truncated and held within 32 .. 61: an edge of 10.3 gives
// 51, an edge of 5 gives 32 and one of 20 gives 61. The count includes both end faces, so 51
// points make 50 intervals.
std::array<int, 3> density_grid_size(const klvr_crystal_metrics::Cell_Type& cell) {
  std::array<int, 3> n{};
  for (int i = 0; i < 3; ++i) {
    int v = static_cast<int>(5.0f * cell.lengths(i + 1));
    v = v > 61 ? 61 : v;
    n[static_cast<std::size_t>(i)] = v < 32 ? 32 : v;
  }
  return n;
}

// Adds the density of the listed atoms alone, without their symmetry images, to map.atoms. The
// array must already be sized and zeroed, and each dimension must be at least 2 because the grid
// step is 1 / (n - 1).
void add_atom_densities(int phase, int offset, int nat, Density_Map& map) {
  const auto& cell = phase_cells(phase);
  for (int a = offset + 1; a <= offset + nat; ++a) {
    const std::string_view k = kind_of(a);
    if (!adds_density(k)) continue;
    const float occupancy = slot(a, 5);
    const int spc = atom_state.spc[static_cast<std::size_t>(a - 1)];
    // The exponents stay 0 when the atom has no valid form-factor object; radial and
    // slater_density then return 0 and the atom adds nothing.
    std::array<int, 6> e{};
    if (spc >= 1 && spc <= limits::n_ff_objects) e = atom_state.ff_object[static_cast<std::size_t>(spc - 1)].ns;
    const rt::Mat3<float>& frame = phase_setup_state.local_rotation[static_cast<std::size_t>(a - 1)];
    const int l = k == "DIPO" ? 1 : (k == "QUAD" ? 2 : (k == "HXAP" ? 3 : 1));
    // Slot 19 is the orbital occupation except for MULT, where it is the coefficient of the first
    // spherical term and is used as such below.
    const float occ = (k == "MULT") ? 1.0f : slot(a, 19);
    if (k == "DIPO" && std::abs(occ) <= 1.0e-15f) report_map_message("    P-orbital without occupacy");
    if (k == "DISP" && std::abs(occ) <= 1.0e-15f) report_map_message("    S-P hybrid without occupacy");
    // radial returns 0 for models 0 and 1, so such an atom is reported here and then adds zero at
    // every point.
    if (k == "DISP" && (e[2] == 0 || e[2] == 1))
      report_map_message("    Radial part taken from ITB not accounted in the density");
    const rt::Vec3<float> site(slot(a, 1), slot(a, 2), slot(a, 3));
    for (int i = 1; i <= map.na; ++i)
      for (int j = 1; j <= map.nb; ++j)
        for (int kk = 1; kk <= map.nc; ++kk) {
          rt::Vec3<float> d(float(i - 1) / float(map.na - 1), float(j - 1) / float(map.nb - 1),
                            float(kk - 1) / float(map.nc - 1));
          // Takes the nearest periodic image along each axis: a point at 0.9 and a site at 0.1
          // give 0.8, moved to -0.2. Only one cell is added or subtracted, which suffices for
          // sites within 0 .. 1.
          for (int c = 1; c <= 3; ++c) {
            d(c) -= site(c);
            if (d(c) >= 0.5f) d(c) -= 1.0f;
            else if (d(c) < -0.5f)
              d(c) += 1.0f;
          }
          // The harmonics refer to the atom's local axes, so the Cartesian offset is turned by the
          // atom's frame before its direction is taken.
          const rt::Vec3<float> xc = klvr_crystal_metrics::cart_vector("D", d, cell);
          rt::Vec3<float> v;
          for (int r = 1; r <= 3; ++r) v(r) = frame(r, 1) * xc(1) + frame(r, 2) * xc(2) + frame(r, 3) * xc(3);
          const float r = std::sqrt(v(1) * v(1) + v(2) * v(2) + v(3) * v(3));
          const bool centre = r <= tiny_length;
          rt::Vec3<float> u = v;
          if (!centre)
            for (int c = 1; c <= 3; ++c) u(c) /= r;
          double add = 0.0;
          if (k == "MULT") {
            // Each order ll holds 2 ll + 1 coefficients from first[ll - 1], followed directly by
            // its exponent: ll = 2 uses 27 .. 31 and then 32. The two spherical terms before them
            // use 19 with 20, and 21 with 22.
            const int zed_slot[4] = {26, 32, 40, 50};
            const int first[4] = {23, 27, 33, 41};
            double sum = slater_density(e[0], slot(a, 20), r) * slot(a, 19) * y00 +
                         slater_density(e[1], slot(a, 22), r) * slot(a, 21) * y00;
            for (int ll = 1; ll <= 4; ++ll) {
              double hs = 0.0;
              if (centre) {
                // This constant carries little weight: slater_density is 0 for n below 1 and
                // otherwise falls as r^n, so the product vanishes at the site.
                hs = 0.28209478;
              } else {
                for (int c = 0; c < 2 * ll + 1; ++c) {
                  int m, p;
                  component(ll, c, m, p);
                  hs += slot(a, first[ll - 1] + c) * double(klvr_harmonics::real_harmonic_unitvec(ll, m, p, u));
                }
              }
              sum += slater_density(e[static_cast<std::size_t>(ll + 1)], slot(a, zed_slot[ll - 1]), r) * hs;
            }
            // The multipole sum is already a density, so it enters linearly and may be negative,
            // unlike the squared orbital terms.
            add = occupancy * sum;
          } else if (k == "DISP") {
            // p part: slots 20 .. 24; s part: 25, 26; amplitudes normalised together
            double norm = 0.0;
            for (int s : {20, 21, 23, 25}) norm += double(slot(a, s)) * slot(a, s);
            norm = std::sqrt(norm);
            if (norm < tiny_length) continue;
            std::complex<double> psi;
            if (centre) {
              psi = 0.2820948;
            } else {
              const double deg = 3.14159265358979323846 / 180.0;
              psi = slot(a, 20) / norm * double(klvr_harmonics::real_harmonic_unitvec(1, 1, 1, u)) +
                    slot(a, 21) / norm * std::polar(1.0, slot(a, 22) * deg) *
                        double(klvr_harmonics::real_harmonic_unitvec(1, 1, 0, u)) +
                    slot(a, 23) / norm * std::polar(1.0, slot(a, 24) * deg) *
                        double(klvr_harmonics::real_harmonic_unitvec(1, 0, 1, u));
            }
            const double deg = 3.14159265358979323846 / 180.0;
            // Both parts share the model e[2]; e[0] and slot 27 belong to the p part, e[1] and
            // slot 28 to the s part.
            const double rp = radial(e[2], std::abs(e[0]), 1, slot(a, 27), r);
            const double rs = radial(e[2], std::abs(e[1]), 0, slot(a, 28), r);
            // The parts are added as complex amplitudes before squaring, so their interference is
            // kept. Dividing by 3.5449078, which is sqrt(4 pi), gives the s part its spherical
            // harmonic.
            const std::complex<double> amp =
                rp * psi + rs * (slot(a, 25) / norm) * std::polar(1.0, slot(a, 26) * deg) / 3.5449078;
            add = occupancy * occ * std::norm(amp);
          } else {
            const int ncomp = 2 * l + 1;
            std::complex<double> psi;
            if (!orbital_angular(a, l, 20, ncomp, u, centre, psi)) continue;
            // One number selects both form and order: -2 means a Slater function with r^2, 3 a
            // hydrogen-like one with n = 3. The exponent follows the last phase, in slot 25, 29 or
            // 33 for l = 1, 2 or 3.
            const int model = e[1];
            const double rr = radial(model, model < 0 ? -model : model, l, slot(a, 21 + 2 * (ncomp - 1)), r);
            add = occupancy * occ * rr * rr * std::norm(psi);
          }
          map.atoms[map.idx(i, j, kk)] += static_cast<float>(add);
        }
  }
}

// Sends the value of each grid point to all its images and adds it there, so map.cell must be
// zeroed beforehand. A point that several operators send to the same image is added once for each
// of them.
void expand_density_by_symmetry(const klvr_crystallographic_symmetry::Spg_Type& group, Density_Map& map) {
  // Works on intervals, not points: the far faces are the same places as the near ones and would
  // otherwise be counted twice.
  const int n[3] = {map.na - 1, map.nb - 1, map.nc - 1};
  for (int i = 0; i < n[0]; ++i)
    for (int j = 0; j < n[1]; ++j)
      for (int k = 0; k < n[2]; ++k) {
        const float v = map.atoms[map.idx(i + 1, j + 1, k + 1)];
        const int x[3] = {i, j, k};
        for (int s = 0; s < group.multiplicity; ++s) {
          const auto& op = group.operators[static_cast<std::size_t>(s)];
          int y[3];
          for (int c = 0; c < 3; ++c) {
            int sum = 0;
            // Rotating indices equals rotating fractional coordinates only if the axes that the
            // operator mixes have the same number of intervals. density_grid_size ensures this for
            // equal edges; dimensions passed in by a caller must respect it.
            for (int b = 0; b < 3; ++b) sum += op.rotation(c + 1, b + 1) * x[b];
            // Translations are taken as whole 24ths and scaled in integers: 1/2 with 50 intervals
            // gives 12 * 50 / 24 = 25. A result between grid points is truncated.
            const int m = static_cast<int>(std::lround(24.0f * op.translation(c + 1)));
            sum += (m * n[c]) / 24;
            sum %= n[c];
            // The remainder keeps the sign of the sum, so with 50 intervals -3 becomes 47.
            if (sum < 0) sum += n[c];
            y[c] = sum;
          }
          map.cell[map.idx(y[0] + 1, y[1] + 1, y[2] + 1)] += v;
        }
      }
  // far faces repeat the near ones
  for (int j = 1; j <= map.nb; ++j)
    for (int k = 1; k <= map.nc; ++k) map.cell[map.idx(map.na, j, k)] = map.cell[map.idx(1, j, k)];
  // Runs to i = na so that it copies the face just filled; with the c face last, edges and corners
  // also end up with the value of the origin side.
  for (int i = 1; i <= map.na; ++i)
    for (int k = 1; k <= map.nc; ++k) map.cell[map.idx(i, map.nb, k)] = map.cell[map.idx(i, 1, k)];
  for (int i = 1; i <= map.na; ++i)
    for (int j = 1; j <= map.nb; ++j) map.cell[map.idx(i, j, map.nc)] = map.cell[map.idx(i, j, 1)];
}

std::string density_map_name(int phase) {
  // The run code is padded with blanks, which must not end up inside the file name. The name has
  // no extension; the caller adds ".bin" for the map and passes it bare to the grid export.
  std::string code(run_identity.file_code);
  while (!code.empty() && code.back() == ' ') code.pop_back();
  return code + "_dens_" + std::to_string(phase);
}

void magnetization_density_map(int phase, int offset, int nat, std::optional<std::array<int, 3>> dims) {
  const auto& cell = phase_cells(phase);
  const auto& group = phase_space_groups(phase);
  const std::array<int, 3> n = dims ? *dims : density_grid_size(cell);
  Density_Map map;
  // At least two points per axis, since later steps divide by n - 1 and take remainders by it.
  map.na = n[0] < 2 ? 2 : n[0];
  map.nb = n[1] < 2 ? 2 : n[1];
  map.nc = n[2] < 2 ? 2 : n[2];
  const std::size_t total = static_cast<std::size_t>(map.na) * map.nb * map.nc;
  // Both arrays start from zero because the two routines that fill them only add.
  map.atoms.assign(total, 0.0f);
  map.cell.assign(total, 0.0f);

  // The list is allocated to an exact size, so this count and the filling loop below must use the
  // same test.
  int count = 0;
  for (int a = offset + 1; a <= offset + nat; ++a)
    if (listed(kind_of(a))) ++count;
  klvr_atom_lists::Atom_Site_List_Type list;
  klvr_atom_lists::alloc_atom_site_list(count, list);
  int m = 0;
  for (int a = offset + 1; a <= offset + nat; ++a) {
    if (!listed(kind_of(a))) continue;
    auto& at = list.atoms(++m);
    at.label = rt::FixedText<20>(atom_texts.label[static_cast<std::size_t>(a - 1)].view());
    at.coords = rt::Vec3<float>(slot(a, 1), slot(a, 2), slot(a, 3));
  }

  // The order matters: the expansion reads map.atoms, which must be complete by then.
  add_atom_densities(phase, offset, nat, map);
  expand_density_by_symmetry(group, map);

  const std::string name = density_map_name(phase);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  o.access = rt::OpenAccess::stream;
  o.form = rt::OpenForm::unformatted;
  int unit = -1;
  klvr_string_utilities::get_logunit(unit);
  // A failure here costs only the binary file; the grid export at the end still runs.
  if (unit < 1 || rt::open_unit(unit, name + ".bin", o) != 0) {
    window_message_writer(" => Error opening file: " + name + ".bin");
  } else {
    // Pads with blanks or cuts to exactly w bytes; no length is stored, so a reader relies on the
    // fixed widths.
    auto put_text = [&](std::string t, std::size_t w) {
      t.resize(w, ' ');
      rt::write_unformatted(unit, t.data(), w);
    };
    auto put_int = [&](std::int32_t v) { rt::write_unformatted(unit, &v, 4); };
    auto put_real = [&](float v) { rt::write_unformatted(unit, &v, 4); };
    // From here the fields are told apart by position alone. Changing the order, number or width
    // of any of them shifts everything that follows, including the map values.
    put_text(" Magnetization Density map", 80);
    put_text("04.06", 5);
    klvr_crystal_metrics::write_bin_crystal_cell(cell, unit);
    klvr_crystallographic_symmetry::write_bin_spacegroup(group, unit);
    klvr_atom_lists::write_bin_atom_site_list(list, unit);
    for (int t = 0; t < 4; ++t) put_text("", 150);
    for (int t = 0; t < 9; ++t) put_int(0);
    put_int(0);
    put_real(2.0f);
    put_real(2.0f);
    put_real(0.0f);
    put_real(0.0f);
    put_real(0.0f);
    put_int(1);
    put_real(0.0f);
    put_real(1.0f);
    put_real(2.0f);
    put_int(0);
    put_int(map.na);
    put_int(map.nb);
    put_int(map.nc);
    put_real(1.0f);
    put_real(5.0f);
    for (int t = 0; t < 3; ++t) {
      put_real(0.0f);
      put_real(1.0f);
    }
    // Grid steps in fractions of the cell, the same 1 / (n - 1) that add_atom_densities uses.
    put_real(1.0f / float(map.na - 1));
    put_real(1.0f / float(map.nb - 1));
    put_real(1.0f / float(map.nc - 1));
    put_real(5.0f);
    put_int(0);
    // Values are gathered into runs along c, with b next and a slowest, so the order in the file
    // does not depend on how map.idx lays out memory.
    std::vector<float> column(static_cast<std::size_t>(map.nc));
    for (int i = 1; i <= map.na; ++i)
      for (int j = 1; j <= map.nb; ++j) {
        for (int k = 1; k <= map.nc; ++k) column[static_cast<std::size_t>(k - 1)] = map.cell[map.idx(i, j, k)];
        rt::write_unformatted(unit, column.data(), column.size() * 4);
      }
    rt::close_unit(unit);
  }
  klvr_export::export_vts_grid(map.cell, map.na, map.nb, map.nc, cell, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, name);
}

}  // namespace sf
}  // namespace tessaro
