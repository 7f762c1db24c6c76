// Orientation matrices: the Busing-Levy B of a cell, UB from two
// reflections or from a reciprocal plane, and the cell read back from UB.
#include <string>

#include "library/sxtal/sxtal_angles_internal.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace klvr_sxtal_angles {

using namespace detail;

// Computes the matrices that turn reflection indices into Cartesian vectors, and reads a cell back
// from such a matrix. The two UB builders check their input, place two reflections in the
// horizontal plane from one measured omega, and pass crystal and observed directions to
// ub_from_frames, which finds the rotation between them and multiplies it onto B. That rotation
// keeps lengths, which is why cell_from_ub can recover the cell from UB alone. The B built here is
// upper triangular, with x along a* and z along c.
void b_matrix_from_cell(const Cell_Type& cell, Mat3f& b) {
  const float as = cell.rlengths(1), bs = cell.rlengths(2), cs = cell.rlengths(3);
  b = Mat3f::rows(as, bs * cosd(cell.rangles(3)), cs * cosd(cell.rangles(2)), 0.0f, bs * sind(cell.rangles(3)),
                  -cs * sind(cell.rangles(2)) * cosd(cell.angles(1)), 0.0f, 0.0f, 1.0f / cell.lengths(3));
}

template <class T>
void ub_from_frames(const Mat3<T>& b, const Vec3<T>& h1, const Vec3<T>& h2, const Vec3<T>& u1, const Vec3<T>& u2,
                    Mat3<T>& ub, int32_t& err) {
  // Working copies, so the caller's observed directions stay as given.
  Vec3<T> h1c = mul(b, h1), h2c = mul(b, h2), v1 = u1, v2 = u2;
  Mat3<T> tc, tp;
  frame_from_two_vectors(h1c, h2c, tc, err);
  if (err == 0) frame_from_two_vectors(v1, v2, tp, err);
  if (err != 0) {
    ub = Mat3<T>();
    return;
  }
  // tp * transpose(tc) is the rotation U from the crystal frame to the observed one. The transpose
  // serves as the inverse of tc, which holds only while the frames are orthonormal.
  ub = mul(mul(tp, transpose(tc)), b);
  err = 0;
}

namespace {

// h^T G k.
float metric_product(const Vec3f& h, const Mat3f& g, const Vec3f& k) { return dot(h, mul(g, k)); }

// UB from reflection hb observed at omega in the horizontal plane and a
// second reflection ha of the same plane (steps shared by the two builders).
void ub_in_horizontal_plane(float lambda, const Cell_Type& cell, const Vec3f& ha, const Vec3f& hb, float omega,
                            Mat3f& ub, bool& ok, std::string& message) {
  // da and db are the reciprocal lengths 1/d of the two reflections, taken from the reciprocal
  // metric tensor.
  const float da = std::sqrt(metric_product(ha, cell.GR, ha));
  const float db = std::sqrt(metric_product(hb, cell.GR, hb));
  // Bragg's law, sin(theta) = lambda / (2 d). The argument must not exceed 1, so hb needs a
  // spacing of at least lambda / 2.
  const float theta_b = asind(lambda * db / 2.0f);
  const float alpha = acosd(metric_product(ha, cell.GR, hb) / (da * db));
  // At omega = theta_b the vector hb lies along +x, so the excess of omega is its angle from x.
  // For a cubic cell of edge 4, lambda = 1 and hb = (2, 0, 0), db is 0.5 and theta_b 14.48; omega
  // = 44.48 puts hb at 30 degrees.
  const float wb = omega - theta_b;
  const Vec3f ub_dir(db * cosd(wb), db * sind(wb), 0.0f);
  // alpha comes from acosd and has no sign, so ha is put on the side of increasing angle from hb.
  // In the example above, ha = (0, 1, 0) has alpha = 90 and lies at 120 degrees. Exchanging ha and
  // hb therefore changes the result.
  const Vec3f ua_dir(da * cosd(wb + alpha), da * sind(wb + alpha), 0.0f);
  int32_t err = 0;
  ub_from_frames(cell.BL_M, ha, hb, ua_dir, ub_dir, ub, err);
  // ok is written only on failure; both callers set it to true beforehand.
  if (err != 0) {
    ok = false;
    rt::assign(message, "Error in the calculation of UB-matrix ");
  }
}

bool collinear(const Vec3f& a, const Vec3f& b) { return klvr_math_general::co_linear_r(a, b, 3); }

}  // namespace

void ub_from_two_reflections(float lambda, const Cell_Type& cell, const Vec3f& h1, const Vec3f& h2, float omega,
                             Mat3f& ub, bool& ok, std::string& message) {
  ok = true;
  rt::assign(message, "");
  if (collinear(h1, h2)) {
    ok = false;
    rt::assign(message, "The two provided reflections are co-linear, no UB-matrix can be calculated");
    return;
  }
  // h2 takes the place of hb, so omega must be the angle measured for h2; h1 only fixes the plane
  // and its sense.
  ub_in_horizontal_plane(lambda, cell, h1, h2, omega, ub, ok, message);
}

void ub_from_plane(float lambda, const Cell_Type& cell, Zone_Basis_Type& plane, const Vec3f& h, float omega, Mat3f& ub,
                   bool& ok, std::string& message) {
  ok = true;
  rt::assign(message, "");
  const Vec3f uvw(static_cast<float>(plane.uvw(1)), static_cast<float>(plane.uvw(2)), static_cast<float>(plane.uvw(3)));
  // The indices may be non-integer, hence a tolerance: for uvw = (0, 0, 1), l = 0.005 passes and l
  // = 0.02 is refused.
  if (std::fabs(dot(uvw, h)) > 0.01f) {
    ok = false;
    rt::assign(message, rt::fmt("(a,3f8.3,a,3f8.3)", "The given reflection: ", h(1), h(2), h(3),
                                " is not perpendicular to: ", uvw(1), uvw(2), uvw(3)));
    return;
  }
  // The two shortest reciprocal vectors h with h.uvw = 0 (the zone of uvw):
  // the search without a mode. With a mode it would look for direct vectors
  // shorter than 1 angstrom, which no real cell has.
  const rt::Vec3<int32_t> direction = plane.uvw;
  // plane receives the result as well, so the direction is handed over as a separate copy.
  klvr_crystal_metrics::get_basis_from_uvw(1.0f, direction, cell, plane, ok);
  if (!ok) {
    rt::assign(message, "Error in the calculation of reflection plane ");
    return;
  }
  const auto as_real = [](const rt::Vec3<int32_t>& v) {
    return Vec3f(static_cast<float>(v(1)), static_cast<float>(v(2)), static_cast<float>(v(3)));
  };
  Vec3f v = as_real(plane.basis_1);
  // Two parallel vectors span no plane. The basis vectors are independent, so if the first is
  // parallel to h the second is not. The sense of v matters, because it is placed at increasing
  // angle from h.
  if (collinear(h, v)) v = as_real(plane.basis_2);
  ub_in_horizontal_plane(lambda, cell, v, h, omega, ub, ok, message);
}

namespace {

// a, b, c, alpha, beta, gamma of a metric tensor.
std::array<float, 6> parameters_of_metric(const Mat3f& g) {
  // Diagonal terms are squared edges and the others are edge products times a cosine: g(1, 1) =
  // g(2, 2) = 16 with g(1, 2) = -8 gives a = b = 4 and gamma = 120.
  const float a = std::sqrt(g(1, 1)), b = std::sqrt(g(2, 2)), c = std::sqrt(g(3, 3));
  return {a, b, c, acosd(g(2, 3) / (b * c)), acosd(g(3, 1) / (c * a)), acosd(g(1, 2) / (a * b))};
}

}  // namespace

void cell_from_ub(const Mat3f& ub, std::optional<int32_t> unit, std::array<float, 6>* direct,
                  std::array<float, 6>* reciprocal) {
  // With UB = U * B, the rotation cancels in the product and leaves the reciprocal metric tensor;
  // its inverse is the direct one.
  const Mat3f gr = mul(transpose(ub), ub);
  const std::array<float, 6> rec = parameters_of_metric(gr);
  const std::array<float, 6> dir = parameters_of_metric(klvr_math_3d::invert_sp(gr));
  if (direct) *direct = dir;
  if (reciprocal) *reciprocal = rec;
  // Without a unit the call ends here: nothing is printed and cell_from_ub_angles, which is not
  // local to this function, keeps its values.
  if (!unit) return;
  const int32_t lun = *unit;
  rt::write_formatted(lun, "(/,a)", rt::OutList(" => Parameters deduced from the UB matrix "));
  rt::write_formatted(lun, "(a,3f12.5,4x,3f9.4)",
                      rt::OutList(" => Direct     cell dimensions: ", dir[0], dir[1], dir[2], dir[3], dir[4], dir[5]));
  rt::write_formatted(lun, "(a,3f12.8,4x,3f9.4)",
                      rt::OutList(" => Reciprocal cell dimensions: ", rec[0], rec[1], rec[2], rec[3], rec[4], rec[5]));
  rt::write_formatted(lun, "(/,a,/)", rt::OutList(" =>  Inverse of UB-Matrix "));
  rt::write_formatted(lun, "(a)", rt::OutList("             X(PH=0,CH=0)  Y(PH=90,CH=0)    Z(CHI=90)"));
  // Maps a Cartesian vector back to indices, so each column holds the h, k, l of one
  // diffractometer axis.
  const Mat3f ubi = klvr_math_3d::invert_sp(ub);
  const char* const row_names[3] = {"          H", "          K", "          L"};
  for (int i = 1; i <= 3; ++i)
    // + 0 writes a zero cofactor as 0, not -0.
    rt::write_formatted(lun, "(a,3f14.8)",
                        rt::OutList(row_names[i - 1], ubi(i, 1) + 0.0f, ubi(i, 2) + 0.0f, ubi(i, 3) + 0.0f));
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      // Column j of UB is a reciprocal axis and rec[j - 1] its length, so x is the cosine of its
      // angle to diffractometer axis i. For an axis of length 0.25, a component of 0.25 gives 0
      // degrees and a component of 0 gives 90.
      const float x = ub(i, j) / rec[j - 1];
      if (x > 1.0f) {
        rt::write_formatted(lun, "(a,3e12.4)",
                            rt::OutList(" Error x >1.0! Values of x,ub,acal: ", x, ub(i, j), dir[i - 1]));
        continue;
      }
      cell_from_ub_angles(i, j) = acosd(x);
    }
  }
  rt::write_formatted(lun, "(/,a)",
                      rt::OutList("    With all diffractometer angles set to 0, the angles between the "));
  rt::write_formatted(lun, "(a)", rt::OutList("    reciprocal (A*,B*,C*) and diffractometer (X,Y,Z) axes are ..."));
  const char* const axis_rows[3] = {"    (A*-X  B*-X  C*-X)  (", "    (A*-Y  B*-Y  C*-Y)  (",
                                    "    (A*-Z  B*-Z  C*-Z)  ("};
  for (int i = 1; i <= 3; ++i)
    rt::write_formatted(lun, "(a,3f12.4,a)",
                        rt::OutList(axis_rows[i - 1], cell_from_ub_angles(i, 1), cell_from_ub_angles(i, 2),
                                    cell_from_ub_angles(i, 3), ")"));
}

#define KLVR_SXTAL_UB(T)                                                                                          \
  template void ub_from_frames<T>(const Mat3<T>&, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&, \
                                  Mat3<T>&, int32_t&);
KLVR_SXTAL_UB(float)
KLVR_SXTAL_UB(double)

}  // namespace klvr_sxtal_angles
