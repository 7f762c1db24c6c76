// The cell record and its metrics.
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystal_metrics_checks.h"
#include "platform/runtime/quotient.h"

#include <cmath>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace klvr_crystal_metrics {

namespace mg = klvr_math_general;
namespace m3 = klvr_math_3d;

namespace {

// Derives the complete cell record from three edges and three angles, and answers questions about
// it. set_crystal_cell runs the steps in a fixed order: reciprocal cell, Cartesian matrix and its
// inverse, the two metric tensors, then the Busing-Levy pair. A failed inversion is reported
// through the module-wide crys_error and its message, not by a return value, so callers have to
// look there. cell_is_sound tests a finished record for consistency, and the remaining functions
// turn vectors into Cartesian components, word messages or estimate the volume's standard
// deviation. An absent or empty frame code counts as not "A".
bool frame_is_a(std::optional<std::string_view> code) {
  return code.has_value() && !code->empty() && ((*code)[0] == 'A' || (*code)[0] == 'a');
}

}  // namespace

void init_err_crys() { rt::clear_error(crys_error, crys_error_message); }

// For a = b = 4, c = 5 and gamma = 120, p is 0 and q is 0.75, so the volume is 80 * 0.866 = 69.28,
// a* = 20 / 69.28 = 0.2887 and gamma* = acos(0.5) = 60.
void recip(const Vec3f& lengths, const Vec3f& angles, Vec3f& rlengths, Vec3f& rangles, float& volume, float& rvolume) {
  float cs[3], sn[3];
  float p = 1.0f, q = 1.0f;
  for (int i = 0; i < 3; ++i) {
    cs[i] = mg::cosd_sp(angles.v[i]);
    sn[i] = mg::sind_sp(angles.v[i]);
    p = p * cs[i];
    q = q - cs[i] * cs[i];
  }
  const float a = lengths.v[0], b = lengths.v[1], c = lengths.v[2];
  // 2p + q is 1 minus the squared cosines plus twice their product. fabs keeps the root real even
  // for angles that close no cell, so a positive volume does not prove the angles valid.
  volume = a * b * c * std::sqrt(std::fabs(2.0f * p + q));
  rvolume = rt::quotient(1.0f, volume);
  rlengths(1) = rt::quotient(sn[0] * b * c, volume);
  rlengths(2) = rt::quotient(sn[1] * c * a, volume);
  rlengths(3) = rt::quotient(sn[2] * a * b, volume);
  // Each reciprocal angle uses its own direct cosine and the sines of the other two angles.
  rangles(1) = mg::acosd_sp(rt::quotient(cs[1] * cs[2] - cs[0], sn[1] * sn[2]));
  rangles(2) = mg::acosd_sp(rt::quotient(cs[2] * cs[0] - cs[1], sn[2] * sn[0]));
  rangles(3) = mg::acosd_sp(rt::quotient(cs[0] * cs[1] - cs[2], sn[0] * sn[1]));
}

void get_cryst_orthog_matrix(const Vec3f& lengths, const Vec3f& angles, Mat3f& matrix,
                             std::optional<std::string_view> frame_code) {
  const float a = lengths(1), b = lengths(2), c = lengths(3);
  const float ca = mg::cosd_sp(angles(1)), cb = mg::cosd_sp(angles(2)), cg = mg::cosd_sp(angles(3));
  const float sa = mg::sind_sp(angles(1)), sb = mg::sind_sp(angles(2)), sg = mg::sind_sp(angles(3));
  if (frame_is_a(frame_code)) {
    // cas is the cosine of alpha*. The matrix columns are the cell vectors: a along x, b in the xy
    // plane, and c completing the set with a positive z component.
    const float cas = rt::quotient(cb * cg - ca, sb * sg);
    const float sas = std::sqrt(1.0f - cas * cas);
    matrix = Mat3f::rows(a, b * cg, c * cb, 0.0f, b * sg, -c * sb * cas, 0.0f, 0.0f, c * sb * sas);
  } else {
    // cgs is the cosine of gamma*. Here c lies along z and b in the yz plane. For a = b = 4 and
    // gamma = 120, cgs is 0.5, which gives a = (3.464, -2, 0) and b = (0, 4, 0), whose dot product
    // is -8 as it should be.
    const float cgs = rt::quotient(ca * cb - cg, sa * sb);
    const float sgs = std::sqrt(1.0f - cgs * cgs);
    matrix = Mat3f::rows(a * sb * sgs, 0.0f, 0.0f, -a * sb * cgs, b * sa, 0.0f, a * cb, b * ca, c);
  }
}

// Element (i, j) is the dot product of cell vectors i and j, so each off-diagonal term takes the
// angle numbered by the remaining index: (1, 2) goes with gamma.
Mat3f metrics(const Vec3f& lengths, const Vec3f& angles) {
  const float a = lengths(1), b = lengths(2), c = lengths(3);
  Mat3f g;
  g(1, 1) = a * a;
  g(2, 2) = b * b;
  g(3, 3) = c * c;
  g(1, 2) = g(2, 1) = a * b * mg::cosd_sp(angles(3));
  g(1, 3) = g(3, 1) = a * c * mg::cosd_sp(angles(2));
  g(2, 3) = g(3, 2) = b * c * mg::cosd_sp(angles(1));
  return g;
}

// Meant for a record already filled by set_crystal_cell, since it compares derived members with
// the parameters. Tests are written as negated comparisons so that NaN, which fails every ordered
// comparison, is refused too.
bool cell_is_sound(const Cell_Type& c) {
  for (int k = 1; k <= 3; ++k) {
    // The square is tested as well because the metric tensor holds it: an edge of 1e20 is a finite
    // float but its square is not.
    if (!(c.lengths(k) > 0.0f) || !std::isfinite(c.lengths(k) * c.lengths(k))) return false;
    if (!(c.angles(k) > 0.0f && c.angles(k) < 180.0f)) return false;
    if (!(c.rlengths(k) > 0.0f) || !std::isfinite(c.rlengths(k))) return false;
  }
  // An angle given below 1e-5 degrees is listed as 90 but the metrics are
  // built from it as given: a cell of such an angle (0, or 1e-38, whose sine
  // is no longer a normal number) has a direct metric its listed angles do
  // not give, and NaN in its Cartesian matrices.
  const int pair[3][2] = {{2, 3}, {1, 3}, {1, 2}};
  for (int k = 1; k <= 3; ++k) {
    const int i = pair[k - 1][0], j = pair[k - 1][1];
    const float listed = c.lengths(i) * c.lengths(j) * mg::cosd_sp(c.angles(k));
    // Scaling by both edges makes this a tolerance of 1e-4 on the cosine, whatever the cell size.
    if (!(std::fabs(c.GD(i, j) - listed) <= 1.0e-4f * c.lengths(i) * c.lengths(j))) return false;
  }
  // The Cartesian matrices are each other's inverse (a singular one, whose
  // inversion failed, left the metrics of the cell before; NaN fails too).
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      const float unit = c.Orth_Cr_cel(i, 1) * c.Cr_Orth_cel(1, j) + c.Orth_Cr_cel(i, 2) * c.Cr_Orth_cel(2, j) +
                         c.Orth_Cr_cel(i, 3) * c.Cr_Orth_cel(3, j);
      if (!(std::fabs(unit - (i == j ? 1.0f : 0.0f)) <= 1.0e-2f)) return false;
    }
  // The three angles must close a parallelepiped (each below the sum of the
  // other two, the three below 360 degrees): the volume formula takes the
  // size of its radicand and gives a volume to angles that close none.
  constexpr double deg = 3.14159265358979323846 / 180.0;
  // Angles of 30, 30 and 90 give 1 - 0.75 - 0.75 = -0.5 and are refused, though recip would give
  // them a volume; 120, 120 and 120 give 0, a flat cell, and are refused too. Double precision
  // keeps the cancelling terms apart near the limit.
  const double ca = std::cos(c.angles(1) * deg), cb = std::cos(c.angles(2) * deg), cg = std::cos(c.angles(3) * deg);
  if (!(1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg > 1.0e-6)) return false;
  return std::isfinite(c.lengths(1) * c.lengths(2) * c.lengths(3)) && c.volume > 0.0f && std::isfinite(c.volume);
}

// Only words the message and tests nothing; where is inserted in mid-sentence, straight after the
// six parameters.
std::string unsound_cell_text(const Cell_Type& c, const std::string& where) {
  return " The cell" +
         rt::fmt("(3f10.4,3f9.3)", c.lengths(1), c.lengths(2), c.lengths(3), c.angles(1), c.angles(2), c.angles(3)) +
         where + " is no cell: the edges must be above zero and the angles strictly between 0 and 180 degrees, "
                 "each below the sum of the other two and the three below 360 in all";
}

std::string unlisted_cell_edge_text(const Vec3f& lengths, const std::string& where) {
  constexpr int width = 12, places = 4;
  static constexpr const char* names[3] = {"a", "b", "c"};
  for (int k = 1; k <= 3; ++k) {
    const float edge = lengths(k);
    // Edges of zero or less are passed over here; they are what the unsound_cell_text message is
    // about. Twelve places with four decimals leave seven digits before the point, so 12345678
    // does not fit. Only the first edge beyond the field is named, and an empty text means none
    // was found.
    if (edge <= 0.0f || rt::fixed_field_holds(edge, width, places)) continue;
    return std::string(" The cell edge ") + names[k - 1] + " lies beyond " +
           rt::fixed_field_bound(false, width, places) + " A (its listing field)" +
           where;
  }
  return {};
}

void set_crystal_cell(const Vec3f& lengths, const Vec3f& angles, Cell_Type& cell,
                      std::optional<std::string_view> frame_code, std::optional<Vec3f> lengths_sigma,
                      std::optional<Vec3f> angles_sigma) {
  init_err_crys();
  // With just one of the two sets given, both are stored as zero, so a record never carries half
  // its deviations.
  if (lengths_sigma.has_value() && angles_sigma.has_value()) {
    cell.lengths_sigma = *lengths_sigma;
    cell.angles_sigma = *angles_sigma;
  } else {
    cell.lengths_sigma = Vec3f();
    cell.angles_sigma = Vec3f();
  }
  cell.lengths = lengths;
  cell.angles = angles;
  // The test is a plain lower bound, so negative angles are stored as 90 too.
  for (float& x : cell.angles.v)
    if (x < 1.0e-5f) x = 90.0f;

  recip(lengths, angles, cell.rlengths, cell.rangles, cell.volume, cell.rvolume);

  get_cryst_orthog_matrix(lengths, angles, cell.Cr_Orth_cel, frame_code);
  // An empty code is stored as a blank, not as "C". The matrix is then still the z // c one, but
  // the Busing-Levy branch below treats a blank like any code other than "C".
  if (frame_code.has_value() && !frame_code->empty()) cell.frame_code = frame_code->substr(0, 1);
  else if (frame_code.has_value())
    cell.frame_code = " ";
  else
    cell.frame_code = "C";

  int ifail = 0;
  m3::matrix_inverse(cell.Cr_Orth_cel, cell.Orth_Cr_cel, ifail);
  // Returning here leaves GD, GR, BL_M and BL_Minv as they were before the call, while the
  // parameters, volume and reciprocal cell are already new. After an error the record is a mixture
  // and must not be used.
  if (ifail != 0) {
    rt::set_error(crys_error, crys_error_message, " Bad cell parameters ");
    return;
  }

  cell.GD = metrics(lengths, angles);

  const Vec3f& rl = cell.rlengths;
  const Vec3f& ra = cell.rangles;
  Mat3f gr;
  // The same pattern as metrics, but with reciprocal lengths and angles; recip must have run
  // first.
  gr(1, 1) = rl(1) * rl(1);
  gr(2, 2) = rl(2) * rl(2);
  gr(3, 3) = rl(3) * rl(3);
  gr(1, 2) = gr(2, 1) = rl(1) * rl(2) * mg::cosd_sp(ra(3));
  gr(1, 3) = gr(3, 1) = rl(1) * rl(3) * mg::cosd_sp(ra(2));
  gr(2, 3) = gr(3, 2) = rl(2) * rl(3) * mg::cosd_sp(ra(1));
  cell.GR = gr;

  // In the z // c frame the Busing-Levy matrix is the transposed inverse of Cr_Orth_cel, so no
  // second inversion is needed. Only a capital "C" takes this branch; a lower-case "c" goes on to
  // the explicit formula.
  if (cell.frame_code[0] == 'C') {
    cell.BL_M = m3::mat3_transpose(cell.Orth_Cr_cel);
    cell.BL_Minv = m3::mat3_transpose(cell.Cr_Orth_cel);
    return;
  }
  // The columns are a*, b* and c* in a frame with x along a* and z along c, whichever frame
  // Cr_Orth_cel uses.
  cell.BL_M = Mat3f::rows(rl(1), rl(2) * mg::cosd_sp(ra(3)), rl(3) * mg::cosd_sp(ra(2)), 0.0f,
                          rl(2) * mg::sind_sp(ra(3)), -rl(3) * mg::sind_sp(ra(2)) * mg::cosd_sp(cell.angles(1)), 0.0f,
                          0.0f, rt::quotient(1.0f, cell.lengths(3)));
  m3::matrix_inverse(cell.BL_M, cell.BL_Minv, ifail);
  if (ifail != 0) rt::set_error(crys_error, crys_error_message, " Bad cell parameters ");
}

Vec3f cart_vector(std::string_view code, const Vec3f& v, const Cell_Type& cell) {
  // Codes must match exactly once trailing blanks are gone; a mixed-case "Bl" ends in the zero
  // vector.
  const std::string_view c = code.substr(0, rt::len_trim(code));
  if (c == "d" || c == "D") return m3::mat3_vec(cell.Cr_Orth_cel, v);
  // GR turns reciprocal components into direct ones, which Cr_Orth_cel can take; for "bld" GD does
  // the opposite ahead of BL_M.
  if (c == "r" || c == "R") return m3::mat3_vec(cell.Cr_Orth_cel, m3::mat3_vec(cell.GR, v));
  if (c == "bl" || c == "BL") return m3::mat3_vec(cell.BL_M, v);
  if (c == "bld" || c == "BLD") return m3::mat3_vec(cell.BL_M, m3::mat3_vec(cell.GD, v));
  return Vec3f();
}

Vec3f cart_u_vector(std::string_view code, const Vec3f& v, const Cell_Type& cell) {
  Vec3f w = cart_vector(code, v, cell);
  const float len = std::sqrt(w(1) * w(1) + w(2) * w(2) + w(3) * w(3));
  // Keeps the zero vector of an unknown code from being divided into NaN.
  if (len > 0.0f)
    for (float& x : w.v) x = x / len;
  return w;
}

float cell_volume_sigma(const Cell_Type& cell) {
  const Vec3f& sl = cell.lengths_sigma;
  const Vec3f& sa = cell.angles_sigma;
  const float s_l = std::fabs(sl(1)) + std::fabs(sl(2)) + std::fabs(sl(3));
  const float s_a = std::fabs(sa(1)) + std::fabs(sa(2)) + std::fabs(sa(3));
  // Deviations that are all practically zero give exactly 0, before any division by an edge.
  if (s_l < 1.0e-5f && s_a < 1.0e-5f) return 0.0f;
  float s = 0.0f;
  for (int i = 1; i <= 3; ++i) {
    const float r = sl(i) / cell.lengths(i);
    // Squared relative errors add up and the root is scaled by the volume at the end: an edge of
    // 10 with sigma 0.01, and no other deviations, contributes 1e-6, which makes sigma one
    // thousandth of the volume.
    s = s + r * r;
  }
  if (s_a > 1.0e-5f) {
    float cs[3], sn[3];
    for (int i = 0; i < 3; ++i) {
      cs[i] = mg::cosd_sp(cell.angles.v[i]);
      sn[i] = mg::sind_sp(cell.angles.v[i]);
    }
    const float d = 1.0f - cs[0] * cs[0] - cs[1] * cs[1] - cs[2] * cs[2] + 2.0f * cs[0] * cs[1] * cs[2];
    constexpr double rad = 0.017453292519943295;
    const float w[3] = {cs[0] - cs[1] * cs[2], cs[1] - cs[0] * cs[2], cs[2] - cs[0] * cs[1]};
    for (int i = 0; i < 3; ++i) {
      const double sr = double(sa.v[i]) * rad;
      const float f = static_cast<float>(sr * sr / double(d));
      s = s + f * sn[i] * sn[i] * w[i] * w[i];
    }
  }
  return cell.volume * std::sqrt(s);
}

void volume_sigma_from_cell(const Vec3f& lengths, const Vec3f& angles, const Vec3f& lengths_sigma,
                            const Vec3f& angles_sigma, float& volume, float& volume_sigma) {
  const float a = lengths(1), b = lengths(2), c = lengths(3);
  const float ca = mg::cosd_sp(angles(1)), cb = mg::cosd_sp(angles(2)), cg = mg::cosd_sp(angles(3));
  const float sa = mg::sind_sp(angles(1)), sb = mg::sind_sp(angles(2)), sg = mg::sind_sp(angles(3));
  // Unlike in recip, the radicand is used without fabs, so the angles must close a real cell or
  // the volume is NaN.
  const float aa = std::sqrt(1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg);
  volume = a * b * c * aa;
  const float s_l = std::fabs(lengths_sigma(1)) + std::fabs(lengths_sigma(2)) + std::fabs(lengths_sigma(3));
  const float s_a = std::fabs(angles_sigma(1)) + std::fabs(angles_sigma(2)) + std::fabs(angles_sigma(3));
  // The volume has been written by now, so this early return still hands back a valid first
  // result.
  if (s_l < 1.0e-5f && s_a < 1.0e-5f) {
    volume_sigma = 0.0f;
    return;
  }
  constexpr double rad = 0.017453292519943295;
  const float abc = a * b * c;
  // Each term is one parameter's sigma times the derivative of the volume by that parameter. For a
  // cube of edge 10 and a sigma of 0.01 on a, ta is 0.01 * 100 = 1 cubic angstrom.
  const double ta = lengths_sigma(1) * b * c * aa;
  const double tb = lengths_sigma(2) * a * c * aa;
  const double tc = lengths_sigma(3) * a * b * aa;
  // The derivative by an angle is abc * sin * (cosine minus the product of the other two) / aa,
  // with rad turning the sigma from degrees into radians. At three right angles these terms
  // vanish. For a = b = 4, c = 5, gamma = 120 and a sigma of 0.1 degrees on gamma, tga is about
  // -0.07; its sign is lost in the square.
  const double tal = double(ca - cb * cg) * double(angles_sigma(1)) * double(abc) * double(sa / aa) * rad;
  const double tbe = double(cb - ca * cg) * double(angles_sigma(2)) * double(abc) * double(sb / aa) * rad;
  const double tga = double(cg - ca * cb) * double(angles_sigma(3)) * double(abc) * double(sg / aa) * rad;
  // Adding squares treats the six parameters as uncorrelated.
  const double sum = ta * ta + tb * tb + tc * tc + tal * tal + tbe * tbe + tga * tga;
  volume_sigma = std::sqrt(static_cast<float>(sum));
}

}  // namespace klvr_crystal_metrics
